/*
 * Base of the dialogs that turn a requisition into a new request for quotation. The constructor
 * lays out a toolbar, the supplier table and the lines grid. FormShow clears everything, fills the
 * suppliers and opens the conversion's listing into the lines model. Guardar hands the chosen
 * lines and the current supplier to the conversion. The subclasses supply the listing's process,
 * whether lines are editable, the search's caller code and window name, and an opening hook.
 * m_conversion must be set before showing: without it the dialog lists nothing and saves nothing.
 */
#include "purchasing/conversion/ui/DialogoConversion.h"

#include "common/errores/MensajeError.h"
#include "common/ui/AnchoColumnas.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"
#include "purchasing/conversion/ui/RejillaRenglones.h"
#include "purchasing/conversion/ui/TfmLocalizar.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::conversion {

DialogoConversion::DialogoConversion(ListaRenglones::Tipo tipo, const QString &titulo,
                                     QWidget *parent)
    : VentanaModulo(parent)
    , m_lista(tipo)
{
    setWindowTitle(titulo);
    auto *layout = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    tbGuardar = new QToolButton(barra);
    tbGuardar->setText(QStringLiteral("Guardar"));
    tbGuardar->setToolTip(QStringLiteral("Crear cotización"));
    tbSalir = new QToolButton(barra);
    tbSalir->setText(QStringLiteral("Salir"));
    tbSalir->setToolTip(QStringLiteral("Cancelar y salir"));
    barra->addWidget(tbGuardar);
    barra->addWidget(tbSalir);
    layout->addWidget(barra);

    gbProveedores =
        new QGroupBox(QStringLiteral("Proveedores a cotizar (F4 para búsqueda por Nombre)"), this);
    auto *p = new QVBoxLayout(gbProveedores);
    dbgProveedores = new QTableWidget(0, ListaProveedores::kColumnas, gbProveedores);
    QStringList titulos;
    for (int c = 0; c < ListaProveedores::kColumnas; ++c)
        titulos << ListaProveedores::Titulo(c);
    dbgProveedores->setHorizontalHeaderLabels(titulos);
    dbgProveedores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgProveedores->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgProveedores->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgProveedores->verticalHeader()->setFixedWidth(16);
    dbgProveedores->horizontalHeader()->setStretchLastSection(true);
    dbgProveedores->installEventFilter(this);
    // The list's top-left corner button locates instead of selecting everything.
    btnLocalizar = dbgProveedores->findChild<QAbstractButton *>();
    if (btnLocalizar) {
        // The button's own connections, including the select-all one, are dropped before ours is
        // added, so a click only opens the locate dialog.
        btnLocalizar->disconnect();
        btnLocalizar->setToolTip(QStringLiteral("Localizar"));
        connect(btnLocalizar, &QAbstractButton::clicked, this,
                &DialogoConversion::btnLocalizarClick);
    }
    connect(dbgProveedores->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &DialogoConversion::OrdenarProveedores);
    // Keys and names whole; the list tall enough to read several suppliers at once.
    ui::ajustarColumna(dbgProveedores, ListaProveedores::colClave, ui::Contenido::Texto, 12);
    ui::ajustarColumna(dbgProveedores, ListaProveedores::colNombre, ui::Contenido::Texto, 45);
    // Room for the header, six rows and both frame edges, so at least six suppliers show without
    // scrolling.
    dbgProveedores->setMinimumHeight(dbgProveedores->horizontalHeader()->sizeHint().height() +
                                     6 * dbgProveedores->verticalHeader()->defaultSectionSize() +
                                     2 * dbgProveedores->frameWidth());
    p->addWidget(dbgProveedores);
    // Both group boxes take stretch 1, so extra height is split evenly between suppliers and
    // lines.
    layout->addWidget(gbProveedores, 1);

    gbArticulos = new QGroupBox(QStringLiteral("Artículos por cotizar del proveedor"), this);
    auto *a = new QVBoxLayout(gbArticulos);
    dbgArticulos = new RejillaRenglones(gbArticulos);
    dbgArticulos->setLista(&m_lista);
    a->addWidget(dbgArticulos);
    layout->addWidget(gbArticulos, 1);

    fmLocalizar = new TfmLocalizar(this);

    connect(tbGuardar, &QToolButton::clicked, this, &DialogoConversion::tbGuardarClick);
    connect(tbSalir, &QToolButton::clicked, this, &DialogoConversion::tbSalirClick);
    resize(960, 640);
}

void DialogoConversion::mostrar(const ResultadoConversion &r)
{
    // A successful result, or one with nothing to say, shows no dialog.
    if (r.ok || r.mensaje.isEmpty())
        return;
    if (r.tipo == ResultadoConversion::Tipo::Error)
        dialogs().error(r.mensaje);
    else
        dialogs().information(r.mensaje);
}

int DialogoConversion::proveedorActual() const
{
    const int fila = dbgProveedores->currentRow();
    // currentRow is -1 when there is no current row; that, and any row past the list, answer 0.
    if (fila < 0 || fila >= m_proveedores.filas())
        return 0;
    return m_proveedores.proveedores()[size_t(fila)].proveedorId;
}

void DialogoConversion::llenarProveedores(int fila)
{
    // Every item is rebuilt from the list's texts, so the same call also shows a new order after
    // sorting.
    dbgProveedores->setRowCount(m_proveedores.filas());
    for (int f = 0; f < m_proveedores.filas(); ++f)
        for (int c = 0; c < ListaProveedores::kColumnas; ++c)
            dbgProveedores->setItem(f, c, new QTableWidgetItem(m_proveedores.texto(f, c)));
    // A row outside the list clears the current index, leaving no supplier chosen.
    if (fila >= 0 && fila < m_proveedores.filas())
        dbgProveedores->setCurrentCell(fila, 0);
    else
        dbgProveedores->setCurrentIndex(QModelIndex());
}

void DialogoConversion::FormShow()
{
    // State is reset before the conversion check, so a dialog shown without a conversion lists
    // nothing and Aceptado stays false.
    Aceptado = false;
    ProveedorId = 0;
    m_lista.vaciar();
    m_proveedores.cargar({});
    llenarProveedores(-1);
    if (!m_conversion)
        return;
    try {
        std::vector<ListaProveedores::Proveedor> proveedores;
        for (const PartidasConversion::Proveedor &p :
             PartidasConversion(m_conversion->transaccion()).Proveedores())
            proveedores.push_back({p.proveedorId, p.clave, p.nombre, p.tipo});
        m_proveedores.cargar(std::move(proveedores));
        // No supplier chosen for the user: the request goes to the one the user picks.
        llenarProveedores(-1);
        // Only the simple list type takes the simple via; any other type takes unit control.
        const ConversionRequisicion::Via via = m_lista.tipo() == ListaRenglones::Tipo::Simple
                                                   ? ConversionRequisicion::Via::Simple
                                                   : ConversionRequisicion::Via::ControlUnidades;
        // The listing runs in the conversion's transaction; whether the lines may be edited comes
        // from the subclass.
        m_lista.cargar(m_conversion->Abrir(via, DoctoRqId, proceso()), lineasEditables());
        alAbrir();
    } catch (const DbError &e) {
        // Most often another workstation is converting the same requisition: its lines are
        // locked and the dialog cannot list them.
        avisarError(e, LugarError{kErrorPartidas, {}, true});
        m_lista.vaciar();
        // Queued so that the rejection runs from the event loop once the showing has returned,
        // instead of closing the dialog while it is still being shown.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void DialogoConversion::FormClose()
{
    dbgArticulos->terminarEdicion();
}

void DialogoConversion::tbGuardarClick()
{
    // Units the cell refused stay in it, as typed: nothing is saved without them.
    if (!dbgArticulos->terminarEdicion())
        return;
    // Taken from the current row, so it is 0 when no supplier is selected; the conversion's answer
    // decides what happens then.
    ProveedorId = proveedorActual();
    // The list's edits are published before renglones() is read for the save.
    m_lista.publicar();
    // Stays false on every exit except the successful one.
    Aceptado = false;
    if (!m_conversion)
        return;
    ResultadoConversion r;
    try {
        r = m_conversion->Guardar(m_lista.renglones(), ProveedorId);
    } catch (const DbError &e) {
        avisarError(e, LugarError{kErrorPartidas, {}, true});
        // A database failure closes the dialog as rejected, while a refusal keeps it open for
        // another try.
        reject();
        return;
    }
    if (!r.ok) {
        // A refusal that names a line moves the grid to it before the message is shown.
        if (r.renglon >= 0)
            dbgArticulos->setCurrentIndex(m_lista.index(r.renglon, 0));
        mostrar(r);
        return;
    }
    Aceptado = true;
    accept();
}

void DialogoConversion::tbSalirClick()
{
    dbgArticulos->terminarEdicion();
    // The list's edits are discarded before the dialog is rejected.
    m_lista.cancelar();
    Aceptado = false;
    reject();
}

void DialogoConversion::BuscarProveedor()
{
    TfmBuscProvNom &fm = fmBuscProvNom();
    fm.Origen = origen();
    fm.DepartamentoId = 0;
    fm.ArmarBusqueda();
    fm.exec();
    const busquedas::Seleccion &seleccion = fm.Seleccion();
    // Only a selection made for this window and for the supplier field is taken; a cancelled
    // search returns here.
    if (!seleccion.para(nombreVentana(), QStringLiteral("ProveedorId")))
        return;
    // ProveedorId takes the chosen supplier even when it is missing from the list; in that case
    // the current row stays where it was.
    ProveedorId = seleccion.valor.asInt();
    const int fila = m_proveedores.fila(ProveedorId);
    if (fila >= 0)
        dbgProveedores->setCurrentCell(fila, 0);
}

void DialogoConversion::btnLocalizarClick()
{
    QStringList titulos;
    // Only visible columns are offered to the locate dialog.
    for (int c = 0; c < ListaProveedores::kColumnas; ++c)
        if (!dbgProveedores->isColumnHidden(c))
            titulos << ListaProveedores::Titulo(c);
    fmLocalizar->setColumnas(titulos);
    if (fmLocalizar->exec() != QDialog::Accepted)
        return;
    // The chosen combo index and text go to Localizar; an unmatched text leaves the current row as
    // it was.
    Localizar(fmLocalizar->columna(), fmLocalizar->texto());
}

bool DialogoConversion::Localizar(int columna, const QString &texto)
{
    const int fila = m_proveedores.localizar(columna, texto);
    if (fila < 0)
        return false;
    // The current column is kept, or column 0 when there is none.
    dbgProveedores->setCurrentCell(
        fila, dbgProveedores->currentColumn() < 0 ? 0 : dbgProveedores->currentColumn());
    return true;
}

void DialogoConversion::OrdenarProveedores(int columna)
{
    // The supplier is remembered by id, not by row, so the same supplier stays current after the
    // rows move.
    const int actual = proveedorActual();
    m_proveedores.ordenar(columna);
    llenarProveedores(m_proveedores.fila(actual));
}

bool DialogoConversion::eventFilter(QObject *watched, QEvent *event)
{
    // F4 is handled only while the supplier list is enabled, and it is consumed so the table never
    // receives it.
    if (watched == dbgProveedores && dbgProveedores->isEnabled() &&
        event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4) {
        BuscarProveedor();
        return true;
    }
    return VentanaModulo::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the two dialogs

TfmRelReqCot::TfmRelReqCot(QWidget *parent)
    : DialogoConversion(ListaRenglones::Tipo::Simple, QStringLiteral("Convertir en cotización"),
                        parent)
{}

TfmReqCot::TfmReqCot(QWidget *parent)
    : DialogoConversion(ListaRenglones::Tipo::ControlUnidades,
                        QStringLiteral("Convertir en cotización (Control de unidades)"), parent)
{
    // The unit-controlled dialog shows its lines box without a title.
    gbArticulos->setTitle(QString());
    // Every accepted units entry in the grid then runs the OC3 bound for that row.
    dbgArticulos->alSalirUnidades = [this](int fila) { SalirUnidades(fila); };
}

void TfmReqCot::alAbrir()
{
    // Relies on m_conversion, which FormShow has already checked before calling alAbrir.
    OC3 = LeerPreferencia(m_conversion->transaccion(), QStringLiteral("OC3"));
}

void TfmReqCot::SalirUnidades(int fila)
{
    // The list's answer for the row is shown; an ok result shows nothing.
    mostrar(lista().salirUnidades(fila, OC3));
}

} // namespace rq::conversion
