/*
 * Shows one notification process: its department, user, CC, recipient grid, and either an editable
 * plain text or a read-only HTML preview. `Preparar` builds a new `Notificacion`, runs
 * `PrepararNotificacion` and loads every widget from it. Handlers call into that process and then
 * rebuild the grid through `mostrarNotificados`, which raises `m_mostrando` so that its own
 * `setItem` calls do not reach the check handler. The attachments dialog is created once, as a
 * child, for the process's id. `FormClose` calls `Cerrar` and drops the process, so each showing
 * starts from `Preparar`.
 */
#include "purchasing/notificaciones/ui/TfmNotificacion.h"

#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/notificaciones/ui/TfmArchivosAdjuntos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace rq::notificaciones {

namespace {
// Column indices of the recipients grid; `colSel` holds the check box.
enum Columna {
    colUsuario,
    colMail,
    colSel
};
} // namespace

TfmNotificacion::TfmNotificacion(QWidget *parent)
    : VentanaModulo(parent)
{
    setWindowTitle(QStringLiteral("Notificación"));
    auto *layout = new QVBoxLayout(this);
    auto *forma = new QFormLayout;
    m_dbcDeptos = new QComboBox;
    m_dbcDeptos->setObjectName(QStringLiteral("dbcDeptos"));
    forma->addRow(QStringLiteral("Departamento:"), m_dbcDeptos);
    m_eUsuario = new QLineEdit;
    m_eUsuario->setReadOnly(true);
    forma->addRow(QStringLiteral("Usuario:"), m_eUsuario);
    m_dbeCC = new QLineEdit;
    m_dbeCC->setObjectName(QStringLiteral("dbeCC"));
    // QZRQ_NOTIFICACIONES.CC
    m_dbeCC->setMaxLength(200);
    forma->addRow(QStringLiteral("CC:"), m_dbeCC);
    layout->addLayout(forma);

    layout->addWidget(new QLabel(QStringLiteral("Usuarios a notificar:")));
    m_dbgNotificados = new QTableWidget(0, 3);
    m_dbgNotificados->setObjectName(QStringLiteral("dbgNotificados"));
    m_dbgNotificados->setHorizontalHeaderLabels(
        {QStringLiteral("Usuario"), QStringLiteral("Mail"), QStringLiteral("Sel.")});
    m_dbgNotificados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dbgNotificados->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dbgNotificados->horizontalHeader()->setSectionResizeMode(colMail, QHeaderView::Stretch);
    layout->addWidget(m_dbgNotificados, 1);
    // `itemChanged` also fires for items set while filling the grid. Those are skipped through
    // `m_mostrando`, and only the "Sel." column goes on to `dbgNotificadosMarcar`.
    connect(m_dbgNotificados, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_mostrando || item->column() != colSel)
            return;
        dbgNotificadosMarcar(item->row(), item->checkState() == Qt::Checked);
    });

    m_pnTexto = new QWidget;
    auto *texto = new QVBoxLayout(m_pnTexto);
    texto->setContentsMargins(0, 0, 0, 0);
    texto->addWidget(new QLabel(QStringLiteral("Mensaje: ")));
    m_mMensaje = new QPlainTextEdit;
    m_mMensaje->setObjectName(QStringLiteral("mMensaje"));
    texto->addWidget(m_mMensaje);
    layout->addWidget(m_pnTexto, 2);

    m_pnHtml = new QWidget;
    auto *html = new QVBoxLayout(m_pnHtml);
    html->setContentsMargins(0, 0, 0, 0);
    m_lblAutWeb = new QLabel(QStringLiteral("Autorización por email habilitado"));
    html->addWidget(m_lblAutWeb);
    // Shows HTML without a script engine, fetches nothing and follows no link.
    m_webBrowser = new QTextBrowser;
    m_webBrowser->setObjectName(QStringLiteral("WebBrowser1"));
    // Clicking a link in the preview neither navigates nor opens it outside.
    m_webBrowser->setOpenLinks(false);
    m_webBrowser->setOpenExternalLinks(false);
    html->addWidget(m_webBrowser);
    layout->addWidget(m_pnHtml, 2);

    m_lblTotArchivos = new QLabel;
    m_lblTotArchivos->setObjectName(QStringLiteral("lblTotArchivos"));
    m_button6 = new QPushButton(QStringLiteral("Adjuntar archivos"));
    m_button3 = new QPushButton(QStringLiteral("Enviar"));
    m_button2 = new QPushButton(QStringLiteral("Cancelar"));
    auto *botones = filaBotones({m_button6, m_button3, m_button2});
    // The file-count label sits first in the button row, before "Adjuntar archivos".
    botones->insertWidget(0, m_lblTotArchivos);
    layout->addLayout(botones);

    // `activated` fires only on the user's choice, not on `setCurrentIndex`, so filling the combo
    // in `Preparar` changes no department.
    connect(m_dbcDeptos, QOverload<int>::of(&QComboBox::activated), this,
            &TfmNotificacion::dbcDeptosCloseUp);
    connect(m_button6, &QPushButton::clicked, this, &TfmNotificacion::Button6Click);
    connect(m_button3, &QPushButton::clicked, this, &TfmNotificacion::Button3Click);
    connect(m_button2, &QPushButton::clicked, this, &TfmNotificacion::Button2Click);
    resize(720, 600);
}

TfmNotificacion::~TfmNotificacion() = default;

TfmArchivosAdjuntos &TfmNotificacion::fmArchivosAdjuntos()
{
    // Created on first use and reused afterwards; as a child, it is deleted with this window.
    if (!m_fmArchivosAdjuntos)
        m_fmArchivosAdjuntos = new TfmArchivosAdjuntos(this);
    return *m_fmArchivosAdjuntos;
}

bool TfmNotificacion::Preparar(Modulo &modulo, EntornoNotificacion entorno,
                               const SolicitudNotificacion &s)
{
    // Any process from an earlier showing is replaced here.
    m_notificacion = std::make_unique<Notificacion>(modulo, std::move(entorno));
    Notificacion &n = *m_notificacion;
    n.setSolicitud(s);
    try {
        n.PrepararNotificacion();
    } catch (const DbError &e) {
        avisarError(
            e, LugarError{QStringLiteral("No fue posible preparar la notificación."), {}, true});
        // On failure the process is dropped, so every handler sees null and does nothing.
        m_notificacion.reset();
        return false;
    }
    {
        // No signal leaves the combo while it is refilled. Item i is department i of
        // `Departamentos`, which is the order `dbcDeptosCloseUp` relies on.
        const QSignalBlocker bloqueo(m_dbcDeptos);
        m_dbcDeptos->clear();
        for (const Row &d : n.Departamentos())
            m_dbcDeptos->addItem(d[QStringLiteral("NOMBRE")].asString());
        m_dbcDeptos->setCurrentIndex(n.departamentoActual());
    }
    m_dbcDeptos->setEnabled(n.departamentoEditable());
    m_eUsuario->setText(n.usuario());
    m_dbeCC->setText(n.CC);
    m_mMensaje->setPlainText(n.textoMensaje());
    // Exactly one of the two panels is visible, and the "authorization by email" label shows only
    // with the HTML form.
    const bool htmlForma = n.formaHtml();
    m_lblAutWeb->setVisible(htmlForma);
    m_pnTexto->setVisible(!htmlForma);
    m_pnHtml->setVisible(htmlForma);
    // Cleared so that no earlier showing's HTML remains when this one is plain.
    m_webBrowser->clear();
    if (htmlForma)
        m_webBrowser->setHtml(n.vistaHtml());
    mostrarNotificados();
    mostrarArchivos();
    return true;
}

void TfmNotificacion::Mostrar(Modulo &modulo, EntornoNotificacion entorno,
                              const SolicitudNotificacion &s)
{
    if (Preparar(modulo, std::move(entorno), s))
        exec();
}

void TfmNotificacion::mostrarNotificados()
{
    m_mostrando = true;
    // `setRowCount(0)` drops every old item, so the grid is rebuilt from scratch each time; with
    // no process it stays empty.
    m_dbgNotificados->setRowCount(0);
    if (m_notificacion) {
        const std::vector<Row> &filas = m_notificacion->Notificados();
        m_dbgNotificados->setRowCount(int(filas.size()));
        for (int i = 0; i < int(filas.size()); ++i) {
            const Row &f = filas[size_t(i)];
            m_dbgNotificados->setItem(
                i, colUsuario, new QTableWidgetItem(f[QStringLiteral("NOTIFICADO")].asString()));
            m_dbgNotificados->setItem(
                i, colMail,
                new QTableWidgetItem(f[QStringLiteral("CORREO_ELECTRONICO")].asString()));
            auto *sel = new QTableWidgetItem;
            // The check box is user-checkable but not editable as text. A stored "S" is checked,
            // and any other value is unchecked.
            sel->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            sel->setCheckState(f[QStringLiteral("SELECCION")].asString() == u'S' ? Qt::Checked
                                                                                 : Qt::Unchecked);
            m_dbgNotificados->setItem(i, colSel, sel);
        }
    }
    m_mostrando = false;
}

void TfmNotificacion::mostrarArchivos()
{
    if (!m_notificacion)
        return;
    try {
        m_lblTotArchivos->setText(m_notificacion->TextoArchivos());
    } catch (const DbError &e) {
        dialogs().information(mensajeServidor(e));
    }
}

void TfmNotificacion::dbcDeptosCloseUp(int indice)
{
    if (!m_notificacion)
        return;
    const std::vector<Row> &deptos = m_notificacion->Departamentos();
    // Index -1 (an empty combo) or an index past the list is ignored.
    if (indice < 0 || indice >= int(deptos.size()))
        return;
    try {
        m_notificacion->CambiarDepartamento(
            deptos[size_t(indice)][QStringLiteral("DEPARTAMENTO_ID")].asInt());
    } catch (const DbError &e) {
        dialogs().information(mensajeServidor(e));
    }
    // Redrawn after success or failure, because the recipients depend on the department.
    mostrarNotificados();
}

void TfmNotificacion::dbgNotificadosMarcar(int fila, bool seleccion)
{
    if (!m_notificacion)
        return;
    try {
        // A non-empty notice means the mark was refused. The grid is redrawn first, so the box
        // returns to its stored state, then the notice is shown and focus goes back to the grid.
        const QString aviso = m_notificacion->Marcar(fila, seleccion);
        if (!aviso.isEmpty()) {
            mostrarNotificados();
            dialogs().information(aviso);
            if (m_dbgNotificados->isVisible())
                m_dbgNotificados->setFocus();
            return;
        }
    } catch (const DbError &e) {
        dialogs().information(mensajeServidor(e));
    }
    // Redrawn in every case, so the grid matches what the process holds.
    mostrarNotificados();
}

void TfmNotificacion::Button6Click()
{
    if (!m_notificacion)
        return;
    // After the modal dialog closes, the label is read again, because the files may have changed.
    fmArchivosAdjuntos().Mostrar(m_notificacion->modulo().IBDatabase1, m_notificacion->ProcesoId);
    mostrarArchivos();
}

void TfmNotificacion::Button3Click()
{
    if (!m_notificacion)
        return;
    // The mails go off the window thread under a progress that offers to stop them.
    const ResultadoEnvio r = m_notificacion->Enviar(m_mMensaje->toPlainText(), m_dbeCC->text());
    for (const QString &m : r.mensajes)
        dialogs().information(m);
    // `cerrar` decides between closing and staying open with the recipients redrawn.
    if (r.cerrar)
        close();
    else
        mostrarNotificados();
}

void TfmNotificacion::Button2Click()
{
    close();
}

void TfmNotificacion::FormClose()
{
    if (!m_notificacion)
        return;
    try {
        // A failure of `Cerrar` is shown, but the process is still dropped below.
        m_notificacion->Cerrar();
    } catch (const DbError &e) {
        dialogs().information(mensajeServidor(e));
    }
    // The process ends with the showing: its transaction never outlives the company
    // connection the single instance of this window may outlive.
    m_notificacion.reset();
    // With no process, this leaves the grid empty for the next showing.
    mostrarNotificados();
}

} // namespace rq::notificaciones
