/*
 * Shows the linked files of a request in an editable grid bound to `m_archivos`, and mirrors the
 * current row's name and path into two edits below it. A typed name goes back through the name
 * edit's `editingFinished`, which writes it into the current row or into a new one. A file is
 * chosen through the path edit's trailing action: it asks for the attachments folder, lets the
 * user pick a file, confirms the copy and hands the file to `ElegirArchivo`. Every row change and
 * model signal calls `Refrescar`, and F5 on the grid or the button opens the current file through
 * `AbrirConSistema`.
 */
#include "purchasing/notificaciones/ui/PaginaDocumentosLigados.h"

#include "common/errores/MensajeError.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"

#include <QAction>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace rq::notificaciones {

namespace {
// Column names of the linked-files table, used with `valor` and `ponerValor`.
const QString kNombre = QStringLiteral("NOMBRE");
const QString kRuta = QStringLiteral("RUTA_ARCHIVO");
} // namespace

PaginaDocumentosLigados::PaginaDocumentosLigados(Transaction &tr, QWidget *parent)
    : QWidget(parent)
    , m_archivos(tr)
{
    auto *layout = new QVBoxLayout(this);
    m_dbgArchivos = new catalogos::RejillaEditable(this);
    m_dbgArchivos->setObjectName(QStringLiteral("dbgArchivos"));
    m_dbgArchivos->setTabla(&m_archivos);
    // The page filters the grid's events so that F5 on it reaches `AbrirArchivo` (see
    // `eventFilter`).
    m_dbgArchivos->installEventFilter(this);
    layout->addWidget(m_dbgArchivos, 1);

    auto *grupo = new QGroupBox(QStringLiteral("Adjuntar archivos"), this);
    auto *forma = new QFormLayout(grupo);
    m_dbeNombreArchivo = new QLineEdit;
    m_dbeNombreArchivo->setObjectName(QStringLiteral("dbeNombreArchivo"));
    m_dbeNombreArchivo->setMaxLength(250); // QZRQ_DOCTOS_RQ_ARCHIVOS.NOMBRE
    forma->addRow(QStringLiteral("Nombre:"), m_dbeNombreArchivo);
    m_dbBuscaArchivo = new QLineEdit;
    m_dbBuscaArchivo->setObjectName(QStringLiteral("dbBuscaArchivo"));
    // The path is never typed; it changes only through the chosen file and `Refrescar`.
    m_dbBuscaArchivo->setReadOnly(true);
    m_elegir = m_dbBuscaArchivo->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                           QLineEdit::TrailingPosition);
    m_elegir->setToolTip(QStringLiteral("Elegir el archivo"));
    forma->addRow(QStringLiteral("Archivo:"), m_dbBuscaArchivo);
    m_btnBuscarArchivo = new QPushButton(QStringLiteral("Buscar archivo"));
    forma->addRow(QString(), m_btnBuscarArchivo);
    layout->addWidget(grupo);

    connect(m_elegir, &QAction::triggered, this, &PaginaDocumentosLigados::dbBuscaArchivoCustomDlg);
    connect(m_btnBuscarArchivo, &QPushButton::clicked, this,
            &PaginaDocumentosLigados::AbrirArchivo);
    // Leaving the name edit with no current row and no text inserts nothing, so no empty row is
    // made. With text and no row, `insertar` adds one, and a negative result means no row was
    // added. The name is written only when it differs, but `SalirNombre` runs on every exit,
    // changed or not.
    connect(m_dbeNombreArchivo, &QLineEdit::editingFinished, this, [this] {
        if (!m_archivos.editable())
            return;
        int fila = m_dbgArchivos->filaActual();
        if (fila < 0 && m_dbeNombreArchivo->text().isEmpty())
            return;
        if (fila < 0)
            fila = m_archivos.insertar();
        if (fila < 0)
            return;
        if (m_archivos.valor(fila, kNombre).asString() != m_dbeNombreArchivo->text())
            m_archivos.ponerValor(fila, kNombre, m_dbeNombreArchivo->text());
        m_archivos.SalirNombre(fila);
        // Keeps the grid on the row just written, which makes a freshly inserted row the current
        // one.
        m_dbgArchivos->irAFila(fila);
    });
    // Every row change and model signal redraws the edits, so they never show a row that is gone
    // or stale.
    connect(m_dbgArchivos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Refrescar(); });
    connect(&m_archivos, &QAbstractItemModel::modelReset, this, [this] { Refrescar(); });
    connect(&m_archivos, &QAbstractItemModel::rowsInserted, this, [this] { Refrescar(); });
    connect(&m_archivos, &QAbstractItemModel::rowsRemoved, this, [this] { Refrescar(); });
    connect(&m_archivos, &QAbstractItemModel::dataChanged, this, [this] { Refrescar(); });
    // The default opener; it may be reassigned, and `AbrirArchivo` uses only its bool result.
    AbrirConSistema = [](const QString &ruta) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
    };
    Refrescar();
}

PaginaDocumentosLigados::~PaginaDocumentosLigados()
{
    // Members are destroyed before the base `QWidget` deletes its child grid, so the grid is
    // detached here and never points at a destroyed `m_archivos`.
    m_dbgArchivos->setTabla(nullptr);
}

void PaginaDocumentosLigados::Refrescar()
{
    const int fila = m_dbgArchivos->filaActual();
    // Guards against a current row past the end, for example right after rows were removed.
    const bool hay = fila >= 0 && fila < m_archivos.filas();
    const QString nombre = hay ? m_archivos.valor(fila, kNombre).asString() : QString();
    // While the user is typing, a model signal must not overwrite the text in progress.
    if (!m_dbeNombreArchivo->hasFocus())
        m_dbeNombreArchivo->setText(nombre);
    m_dbBuscaArchivo->setText(hay ? m_archivos.valor(fila, kRuta).asString() : QString());
    m_dbeNombreArchivo->setReadOnly(!m_archivos.editable());
    m_elegir->setEnabled(m_archivos.editable());
}

void PaginaDocumentosLigados::dbBuscaArchivoCustomDlg()
{
    // Reached from a button and a key: a database failure is told here.
    try {
        if (!m_archivos.editable())
            return;
        // An empty folder means there is nowhere to copy to, and `mensaje` tells why.
        const ArchivosCotizacion::Repositorio repositorio = m_archivos.CarpetaRepositorio();
        if (repositorio.carpeta.isEmpty()) {
            dialogs().information(repositorio.mensaje);
            return;
        }
        const QString elegido = dialogs().openFile(QStringLiteral("Elegir el archivo"), programFolder(),
                                                   QStringLiteral("*.*"));
        // A cancelled file dialog or a "no" to the copy question stops before the table is
        // touched.
        if (elegido.isEmpty() || !dialogs().question(ArchivosCotizacion::kPreguntaCopia))
            return;
        int fila = m_dbgArchivos->filaActual();
        // `fila` may be -1. A refusal flagged `error` is shown as an error, and any other refusal
        // shows its message only when there is one.
        const ArchivosCotizacion::Respuesta r = m_archivos.ElegirArchivo(fila, elegido);
        if (!r.ok) {
            if (r.error)
                dialogs().error(r.mensaje);
            else if (!r.mensaje.isEmpty())
                dialogs().information(r.mensaje);
            return;
        }
        // With no valid current row, the new file is taken to be in the last row: with 3 rows and
        // `fila` -1, the grid moves to row 2.
        if (fila < 0 || fila >= m_archivos.filas())
            fila = m_archivos.filas() - 1;
        m_dbgArchivos->irAFila(fila);
        Refrescar();
    } catch (const DbError &e) {
        avisarError(e);
    }
}

void PaginaDocumentosLigados::AbrirArchivo()
{
    // Reached from a button and a key: a database failure is told here.
    try {
        QString ruta;
        // On success `ruta` holds the current row's file; on refusal `r.mensaje` explains why.
        const ArchivosCotizacion::Respuesta r =
            m_archivos.AbrirArchivo(m_dbgArchivos->filaActual(), &ruta);
        if (!r.ok) {
            dialogs().information(r.mensaje);
            return;
        }
        if (!AbrirConSistema(ruta))
            dialogs().information(
                QStringLiteral("No fue posible abrir el archivo con el programa del sistema."));
    } catch (const DbError &e) {
        avisarError(e);
    }
}

bool PaginaDocumentosLigados::eventFilter(QObject *watched, QEvent *event)
{
    // F5 counts only while the grid is enabled, and it is consumed (true) so the grid does not
    // also handle the key.
    if (watched == m_dbgArchivos && m_dbgArchivos->isEnabled() &&
        event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        AbrirArchivo();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rq::notificaciones
