/*
 * Builds the price comparison tab of a quotation request on the request's PreciosProveedores
 * model. The tab has three supplier slots, each with a key, a name, a search and export, import
 * and mail buttons, plus a preview button above the price grid. A supplier field is validated by
 * the model when editing finishes or after a search (F4 or the field's button), and Refrescar then
 * redraws the slots from the model. A double click on a supplier's price column gives the line
 * that supplier's price, and the lines are then read again. Keys (other than F4) and the context
 * menu on the grid first move the lines grid to the same DOCTO_RQ_DET_ID, so the lines grid's
 * handlers act on that line.
 */
#include "purchasing/cotizaciones/ui/PestanaPrecios.h"

#include "common/errores/MensajeError.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "common/ui/LimiteCaracteres.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "purchasing/cotizaciones/PreciosProveedores.h"
#include "purchasing/cotizaciones/ui/ControlesComunes.h"
#include "purchasing/cotizaciones/ui/RejillaLineas.h"
#include "purchasing/cotizaciones/ui/TfmMail.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace rq::cotizaciones {

namespace {

// The highlight of the price a line took.
const QColor kColorElegido(248, 218, 7);

// Paints the price cell of the supplier whose price the line took.
class DelegadoPrecios : public catalogos::DelegadoTabla
{
public:
    // The delegate keeps a reference to the request's model, which must outlive the grid.
    DelegadoPrecios(PreciosProveedores &precios, QObject *parent)
        : catalogos::DelegadoTabla(parent)
        , m_precios(precios)
    {}

protected:
    // Only the cell in the chosen supplier's price column is painted. For example, when
    // ProveedorElegido gives 2, the cell at ColumnaPrecio(2) turns yellow. A value of 0 or less
    // means no choice, and nothing is painted. The text is set to black, both plain and selected,
    // so it stays readable on the yellow background.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        catalogos::DelegadoTabla::initStyleOption(option, index);
        const int elegido = m_precios.ProveedorElegido(index.row());
        if (elegido > 0 && index.column() == PreciosProveedores::ColumnaPrecio(elegido)) {
            option->backgroundBrush = kColorElegido;
            option->palette.setColor(QPalette::Text, Qt::black);
            option->palette.setColor(QPalette::HighlightedText, Qt::black);
        }
    }

private:
    PreciosProveedores &m_precios;
};

const QString kFiltroGuardar = QStringLiteral("Excel (*.xlsx);;Todos (*.*)");
const QString kFiltroAbrir = QStringLiteral("Archivos Excel (*.xlsx);;Todos (*.*)");

} // namespace

PestanaPrecios::PestanaPrecios(Cotizacion &documento, Modulo &modulo, RejillaLineas &lineas,
                               QMenu *menuArticulos, QWidget *parent)
    : QWidget(parent)
    , m_documento(documento)
    , m_modulo(modulo)
    , m_lineas(lineas)
    , m_menuArticulos(menuArticulos)
{
    auto *layout = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Comparativo de precios"));
    auto *g = new QGridLayout(grupo);
    // `n` (1 to 3) numbers the names, labels and callbacks, and `i` indexes the arrays and the
    // grid rows.
    for (int n = 1; n <= 3; ++n) {
        const int i = n - 1;
        auto *clave = new QLineEdit;
        clave->setObjectName(QStringLiteral("dbClaveProv%1").arg(n));
        clave->setMaxLength(20); // CLAVE_PROV
        auto *nombre = new QLineEdit;
        nombre->setObjectName(QStringLiteral("dbNombreProv%1").arg(n));
        nombre->setMaxLength(200); // PROVEEDORES.NOMBRE
        // Each field's search action opens the supplier search for slot `n`.
        BotonBusqueda(clave, [this, n] { dbClaveProvCustomDlg(n); });
        BotonBusqueda(nombre, [this, n] { dbNombreProvCustomDlg(n); });
        // The filter turns F4 on either field into a supplier search.
        clave->installEventFilter(this);
        nombre->installEventFilter(this);
        connect(clave, &QLineEdit::editingFinished, this, [this, n] { dbClaveProvExit(n); });
        connect(nombre, &QLineEdit::editingFinished, this, [this, n] { dbNombreProvExit(n); });
        // Object names take the slot number, so slot 2 gets, for example, "btnExpProv2". Each
        // tooltip repeats the caption.
        const auto boton = [n](const char *nombreObjeto, const char *texto) {
            auto *b = new QPushButton(QString::fromUtf8(texto));
            b->setObjectName(QString::fromLatin1(nombreObjeto) + QString::number(n));
            b->setToolTip(QString::fromUtf8(texto));
            return b;
        };
        m_exportar[i] = boton("btnExpProv", "Exportar");
        m_importar[i] = boton("btnImp", "Importar");
        m_correo[i] = boton("btnMail", "Exportar a mail");
        connect(m_exportar[i], &QPushButton::clicked, this, [this, n] { btnExpProvClick(n); });
        connect(m_importar[i], &QPushButton::clicked, this, [this, n] { btnImpClick(n); });
        connect(m_correo[i], &QPushButton::clicked, this, [this, n] { btnMailClick(n); });
        m_claves[i] = clave;
        m_nombres[i] = nombre;
        g->addWidget(new QLabel(QStringLiteral("Proveedor %1 (No.):").arg(n)), i, 0);
        g->addWidget(clave, i, 1);
        g->addWidget(new QLabel(QStringLiteral("Nombre %1:").arg(n)), i, 2);
        g->addWidget(nombre, i, 3);
        g->addWidget(m_exportar[i], i, 4);
        g->addWidget(m_importar[i], i, 5);
        g->addWidget(m_correo[i], i, 6);
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 3);
    layout->addWidget(grupo);

    auto *barra = new QHBoxLayout;
    m_vistaPreliminar = new QPushButton(QStringLiteral("Vista preliminar"));
    m_vistaPreliminar->setObjectName(QStringLiteral("ToolButton2"));
    m_vistaPreliminar->setToolTip(QStringLiteral("Vista preliminar"));
    // The preview callback is called only when the window has set it.
    connect(m_vistaPreliminar, &QPushButton::clicked, this, [this] {
        if (VistaPreliminar)
            VistaPreliminar();
    });
    barra->addWidget(m_vistaPreliminar);
    barra->addStretch();
    layout->addLayout(barra);

    PreciosProveedores &modelo = precios();
    // Every message from the model is shown through this tab.
    modelo.Avisar = [this](const ResultadoReglaCotizacion &r) { mostrar(r); };
    m_dbgPrecios = new catalogos::RejillaEditable;
    m_dbgPrecios->setObjectName(QStringLiteral("dbgPrecios"));
    // The delegate is parented to the grid.
    m_dbgPrecios->setItemDelegate(new DelegadoPrecios(modelo, m_dbgPrecios));
    m_dbgPrecios->setTabla(&modelo);
    // A double click chooses a supplier's prices; a figure is edited by typing over it.
    m_dbgPrecios->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    // The article's name takes the width the figures leave; the supplier keeps its own.
    m_dbgPrecios->horizontalHeader()->setStretchLastSection(false);
    m_dbgPrecios->horizontalHeader()->setSectionResizeMode(PreciosProveedores::colNombre,
                                                           QHeaderView::Stretch);
    connect(m_dbgPrecios, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { dbgPreciosDblClick(i.row(), i.column()); });
    layout->addWidget(m_dbgPrecios, 1);

    auto *pie = new QHBoxLayout;
    pie->addWidget(new QLabel(QStringLiteral(
        " *   Para asignar precios a la cotización general presione doble clic en la columna "
        "del proveedor.")));
    pie->addStretch();
    // The sample square uses the same color as the chosen price, so it acts as the legend.
    auto *muestra = new QLabel;
    muestra->setFixedSize(14, 14);
    muestra->setAutoFillBackground(true);
    QPalette paleta = muestra->palette();
    paleta.setColor(QPalette::Window, kColorElegido);
    muestra->setPalette(paleta);
    pie->addWidget(muestra);
    pie->addWidget(new QLabel(QStringLiteral("Precio seleccionado para cotización general")));
    layout->addLayout(pie);

    // Made once and reused for every supplier's mail.
    m_fmMail = new TfmMail(m_modulo, this);

    m_dbgPrecios->installEventFilter(this);
    m_dbgPrecios->setContextMenuPolicy(Qt::CustomContextMenu);
    // The line is synced before the articles menu opens at the click point, which is mapped to
    // screen coordinates.
    connect(m_dbgPrecios, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        seguirLinea();
        m_menuArticulos->popup(m_dbgPrecios->viewport()->mapToGlobal(p));
    });
}

// Finds the price row's DOCTO_RQ_DET_ID among the request's lines. The lines grid moves only when
// the line is found and is not already current.
void PestanaPrecios::seguirLinea()
{
    const int fila = m_dbgPrecios->filaActual();
    const Value linea = precios().valor(fila, QStringLiteral("DOCTO_RQ_DET_ID"));
    const int enLineas = m_documento.lineas().buscar(QStringLiteral("DOCTO_RQ_DET_ID"), linea);
    if (enLineas >= 0 && enLineas != m_lineas.filaActual())
        m_lineas.irAFila(enLineas);
}

PreciosProveedores &PestanaPrecios::precios()
{
    return m_documento.precios();
}

bool PestanaPrecios::mostrar(const ResultadoReglaCotizacion &r)
{
    return MostrarResultado(r);
}

QString PestanaPrecios::carpeta() const
{
    // An empty working folder falls back to the process's current directory.
    return CarpetaTrabajo.isEmpty() ? QDir::currentPath() : CarpetaTrabajo;
}

void PestanaPrecios::Refrescar()
{
    const bool cabeceraEditable = !m_documento.soloLectura();
    for (int n = 1; n <= 3; ++n) {
        const PreciosProveedores::Proveedor p = precios().ProveedorTab(n);
        // Signals are blocked while the texts are loaded from the model, so loading them does not
        // fire the slot's field handlers.
        const QSignalBlocker b1(m_claves[n - 1]);
        const QSignalBlocker b2(m_nombres[n - 1]);
        m_claves[n - 1]->setText(p.clave);
        m_nombres[n - 1]->setText(p.nombre);
        m_claves[n - 1]->setReadOnly(!cabeceraEditable);
        m_nombres[n - 1]->setReadOnly(!cabeceraEditable);
        // The export, import and mail buttons follow the same read-only rule as the fields.
        for (QPushButton *b : {m_exportar[n - 1], m_importar[n - 1], m_correo[n - 1]})
            b->setEnabled(cabeceraEditable);
    }
}

void PestanaPrecios::tsPreciosShow()
{
    // A read-only request does not reopen its prices.
    if (m_documento.soloLectura())
        return;
    try {
        precios().Abrir(m_documento.DoctoRqId);
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e));
    }
}

void PestanaPrecios::lineasCambiadas()
{
    try {
        // A failed reopen is shown as a server error, and AlCambiarLineas is still called.
        m_documento.lineas().Abrir(m_documento.DoctoRqId);
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e));
    }
    if (AlCambiarLineas)
        AlCambiarLineas();
}

// ---------------------------------------------------------------- suppliers

void PestanaPrecios::dbClaveProvExit(int n)
{
    // Skipped while m_buscando is set; its address goes to BuscarProveedorEn, and buscarProveedor
    // calls this exit itself once the search returns.
    if (m_buscando || m_documento.soloLectura())
        return;
    bool vaciarNombre = false;
    const ResultadoReglaCotizacion r = precios().SalirClaveProveedor(
        n, m_claves[n - 1]->text(), m_nombres[n - 1]->text(), &vaciarNombre);
    // A rejection with a message puts focus back on the key. A rejection without a message just
    // stops. The name is cleared after Refrescar, which would otherwise show it again.
    if (!mostrar(r)) {
        if (!r.mensaje.isEmpty())
            m_claves[n - 1]->setFocus();
        return;
    }
    Refrescar();
    if (vaciarNombre)
        m_nombres[n - 1]->clear();
}

void PestanaPrecios::dbNombreProvExit(int n)
{
    if (m_buscando || m_documento.soloLectura())
        return;
    const ResultadoReglaCotizacion r = precios().SalirNombreProveedor(n, m_nombres[n - 1]->text());
    if (!mostrar(r)) {
        if (!r.mensaje.isEmpty())
            m_nombres[n - 1]->setFocus();
        return;
    }
    Refrescar();
}

void PestanaPrecios::buscarProveedor(int n, bool porClave)
{
    if (m_documento.soloLectura())
        return;
    // Caller codes "21" to "23": supplier 1 to 3 of this tab.
    QLineEdit *edit = porClave ? m_claves[n - 1] : m_nombres[n - 1];
    // When BuscarProveedorEn returns false, the field is not validated.
    if (!BuscarProveedorEn(edit, porClave, QString::number(20 + n), &m_buscando))
        return;
    if (porClave)
        dbClaveProvExit(n);
    else
        dbNombreProvExit(n);
}

void PestanaPrecios::dbClaveProvCustomDlg(int n)
{
    buscarProveedor(n, true);
}

void PestanaPrecios::dbNombreProvCustomDlg(int n)
{
    buscarProveedor(n, false);
}

// ---------------------------------------------------------------- the choice

void PestanaPrecios::dbgPreciosDblClick(int fila, int columna)
{
    // Only the three suppliers' price columns count. A double click anywhere else, or on a model
    // that is not editable, does nothing.
    int n = 0;
    for (int i = 1; i <= 3; ++i)
        if (columna == PreciosProveedores::ColumnaPrecio(i))
            n = i;
    if (n == 0 || !precios().editable())
        return;
    if (!entregarEdiciones(this))
        return;
    // The result is shown, and the lines are read again in every case. The grid then goes back to
    // the clicked row.
    mostrar(precios().ElegirPrecioProveedor(n, fila));
    lineasCambiadas();
    m_dbgPrecios->irAFila(fila);
}

// ---------------------------------------------------------------- workbooks and mail

void PestanaPrecios::btnExpProvClick(int n)
{
    if (!entregarEdiciones(this))
        return;
    QString archivo = dialogs().saveFile(QStringLiteral("Exportar"),
                                         precios().ArchivoPorOmision(carpeta()), kFiltroGuardar);
    if (archivo.isEmpty())
        return;
    // A name without a suffix gets ".xlsx", so "precios" is saved as "precios.xlsx".
    if (QFileInfo(archivo).suffix().isEmpty())
        archivo += QStringLiteral(".xlsx");
    ResultadoReglaCotizacion r;
    {
        // The wait cursor covers only the export and is gone before any message appears.
        WaitCursor espera;
        r = precios().ExportarPrecios(m_claves[n - 1]->text(), m_nombres[n - 1]->text(), archivo);
    }
    if (mostrar(r))
        dialogs().information(PreciosProveedores::kExportado);
}

void PestanaPrecios::btnImpClick(int n)
{
    if (!entregarEdiciones(this))
        return;
    const QString archivo = dialogs().openFile(QStringLiteral("Importar"), carpeta(), kFiltroAbrir);
    if (archivo.isEmpty())
        return;
    ResultadoReglaCotizacion r;
    {
        WaitCursor espera;
        // Imports into supplier `n`. On success the lines are read again before the model's
        // message is shown.
        r = precios().ImportarPrecios(n, archivo);
    }
    if (!mostrar(r))
        return;
    lineasCambiadas();
    dialogs().information(r.mensaje);
}

void PestanaPrecios::btnMailClick(int n)
{
    if (!entregarEdiciones(this))
        return;
    const QString nombre = m_nombres[n - 1]->text();
    // With a blank name, the user is told and nothing is exported.
    if (nombre.trimmed().isEmpty()) {
        dialogs().information(PreciosProveedores::kSinProveedor);
        return;
    }
    // The mail sends the workbook written to the default file in the working folder, with no file
    // dialog.
    const QString archivo = precios().ArchivoPorOmision(carpeta());
    {
        WaitCursor espera;
        if (!mostrar(precios().ExportarPrecios(m_claves[n - 1]->text(), nombre, archivo)))
            return;
    }
    PreciosProveedores::DatosCorreo datos;
    try {
        // A database error while reading the mail settings is shown and the mail window does not
        // open.
        datos = precios().PrepararCorreoProveedor(archivo, nombre);
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e));
        return;
    }
    TfmMail &fm = *m_fmMail;
    fm.MailServidor = datos.servidor;
    fm.MailUsuario = datos.usuario;
    fm.MailContrasenia = datos.contrasenia;
    fm.MailCorreoEmisor = datos.correoEmisor;
    fm.MailPuerto = datos.puerto;
    fm.MailSSL = datos.ssl;
    fm.MailTLS = datos.tls;
    fm.ArchivoPrecios = datos.archivo;
    fm.eCorreoProv()->setText(datos.correoProveedor);
    fm.exec();
}

bool PestanaPrecios::eventFilter(QObject *watched, QEvent *event)
{
    const auto *control = qobject_cast<QWidget *>(watched);
    // The grid's keys other than F4 are the lines grid's, on the same line.
    if (watched == m_dbgPrecios && event->type() == QEvent::KeyPress && control->isEnabled() &&
        static_cast<QKeyEvent *>(event)->key() != Qt::Key_F4) {
        // The lines grid is synced first. A key that the lines grid handles is consumed here; any
        // other key goes on to the price grid.
        seguirLinea();
        if (m_lineas.dbgArticulosKeyDown(static_cast<QKeyEvent *>(event)->key()))
            return true;
    }
    // F4 on one of the six supplier fields opens the search and is consumed. F4 anywhere else
    // falls through to the default handling.
    if (event->type() == QEvent::KeyPress && control && control->isEnabled() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4) {
        for (int n = 1; n <= 3; ++n) {
            if (watched == m_claves[n - 1]) {
                dbClaveProvCustomDlg(n);
                return true;
            }
            if (watched == m_nombres[n - 1]) {
                dbNombreProvCustomDlg(n);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rq::cotizaciones
