/*
 * The "Agregar gasto" dialog takes a folio, a charge concept and a supplier, and `Buscar` asks
 * `m_captura` for the host charge they name, showing its date, description and amounts read-only.
 * `Agregar` is enabled only while a charge is held. It asks `m_captura` for a confirmation
 * question and, once answered yes, inserts the expense, leaving its id in `GastoAgregado` and
 * `Aceptado` true before accepting. Any user edit to the folio, the concept or the supplier drops
 * the held charge. `FormShow` resets the capture; `FormClose` drops the charge and rolls back the
 * capture's transaction if it is still active. Database errors are caught and reported through
 * `avisarError`.
 */
#include "budget/gastos/ui/TfmAgregarGasto.h"

#include "common/modulo/Modulo.h"
#include "common/ui/LimiteCaracteres.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

namespace rq::presupuesto::gastos {

namespace {

QLineEdit *campoLecturaGasto(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

QString importeGasto(const Value &v)
{
    return formats::groupedNumber(v.asDecimal(), 2);
}

} // namespace

// An empty message shows nothing; any type other than `Error` is shown as information.
void mostrarRespuesta(const Respuesta &r)
{
    if (r.mensaje.isEmpty())
        return;
    if (r.tipo == Respuesta::Tipo::Error)
        dialogs().error(r.mensaje);
    else
        dialogs().information(r.mensaje);
}

// Returns true only for F4 on an enabled box, which it consumes after running `buscar`; every
// other event goes on to the box.
bool filtroCajaBusqueda(QLineEdit *caja, QEvent *evento, const std::function<void()> &buscar,
                        const std::function<bool()> &salir)
{
    // The search's own window takes the focus while it is open: that is not leaving the box.
    static QLineEdit *buscando = nullptr;
    if (evento->type() == QEvent::KeyPress && caja->isEnabled() &&
        static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F4) {
        // The previous box is restored afterwards, so a search opened from inside another search
        // still leaves the outer box marked as searching.
        QLineEdit *const anterior = buscando;
        buscando = caja;
        buscar();
        buscando = anterior;
        return true;
    }
    // A focus loss while that box's own search runs, or while its window is hidden, is ignored.
    if (evento->type() != QEvent::FocusOut || buscando == caja || !caja->window()->isVisible())
        return false;
    // Another window (a message, a search, another program) taking the focus is not leaving
    // the box either; only the focus moving to another control of this window is.
    const Qt::FocusReason razon = static_cast<QFocusEvent *>(evento)->reason();
    if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
        return false;
    // The focus goes back once the move that took it is over.
    if (!salir())
        QTimer::singleShot(0, caja, [caja] { caja->setFocus(); });
    // Returns false even here, so the box still handles its own focus loss.
    return false;
}

TfmAgregarGasto::TfmAgregarGasto(Modulo &modulo, BuscadorProveedor buscarProveedor,
                                 QWidget *parent)
    : VentanaModulo(parent)
    , m_captura(modulo)
    , m_buscarProveedor(std::move(buscarProveedor))
{
    // `BuscarProveedor` calls the search without checking it, so a dialog without one is refused
    // here.
    if (!m_buscarProveedor)
        throw std::invalid_argument("the expense dialog needs its supplier search");
    setObjectName(QStringLiteral("fmAgregarGasto"));
    setWindowTitle(QStringLiteral("Agregar gasto"));
    // The boxes take what their columns hold, counted as the database counts characters.
    eFolio = new QLineEdit(this);
    limitarCaracteres(eFolio, kLargoFolioGasto);
    dbcConceptoCP = new QComboBox(this);
    dbNombreProv = new QLineEdit(this);
    limitarCaracteres(dbNombreProv, kLargoNombreProveedor);
    btnBuscarProv = new QToolButton(this);
    btnBuscarProv->setText(QStringLiteral("..."));
    btnBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnAgregar = new QPushButton(QStringLiteral("Agregar"), this);
    // With auto-default off, focusing a push button does not make it the dialog's default.
    for (QPushButton *b : {btnBuscar, btnCancelar, btnAgregar})
        b->setAutoDefault(false);
    dbFecha = campoLecturaGasto(this);
    dbDescripcion = campoLecturaGasto(this);
    dbImporte = campoLecturaGasto(this);
    dbImpuesto = campoLecturaGasto(this);
    dbIvaRetenido = campoLecturaGasto(this);
    dbIsrRetenido = campoLecturaGasto(this);
    dbTotal = campoLecturaGasto(this);

    auto *proveedor = new QHBoxLayout;
    proveedor->addWidget(dbNombreProv, 1);
    proveedor->addWidget(btnBuscarProv);
    auto *captura = new QFormLayout;
    captura->addRow(QStringLiteral("Folio: "), eFolio);
    captura->addRow(QStringLiteral("Concepto:"), dbcConceptoCP);
    captura->addRow(QStringLiteral("Proveedor:"), proveedor);
    auto *cargo = new QFormLayout;
    cargo->addRow(QStringLiteral("Fecha:"), dbFecha);
    cargo->addRow(QStringLiteral("Descripción:"), dbDescripcion);
    cargo->addRow(QStringLiteral("Importe:"), dbImporte);
    cargo->addRow(QStringLiteral("Impuesto:"), dbImpuesto);
    cargo->addRow(QStringLiteral("IVA retenido:"), dbIvaRetenido);
    cargo->addRow(QStringLiteral("ISR retenido:"), dbIsrRetenido);
    cargo->addRow(QStringLiteral("Total:"), dbTotal);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(captura);
    layout->addLayout(filaBotones({btnBuscar}));
    layout->addLayout(cargo);
    layout->addLayout(filaBotones({btnCancelar, btnAgregar}));
    resize(520, 420);

    dbNombreProv->installEventFilter(this);
    connect(btnBuscarProv, &QToolButton::clicked, this, [this] { BuscarProveedor(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    connect(btnAgregar, &QPushButton::clicked, this, [this] { btnAgregarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    // What was found belongs to the folio, concept and supplier it was found with.
    connect(eFolio, &QLineEdit::textEdited, this, [this] {
        m_captura.OlvidarCargo();
        MostrarCargo();
    });
    connect(dbcConceptoCP, &QComboBox::activated, this, [this] {
        m_captura.OlvidarCargo();
        MostrarCargo();
    });
    connect(dbNombreProv, &QLineEdit::textEdited, this, [this] {
        // A typed name no longer names the chosen supplier, so its id is cleared until a search or
        // leaving the box settles it again.
        m_captura.ProveedorId = 0;
        m_captura.OlvidarCargo();
        MostrarCargo();
    });
}

bool TfmAgregarGasto::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only the supplier box is filtered; the filter claims only F4 there.
    if (objeto == dbNombreProv && filtroCajaBusqueda(
                                      dbNombreProv, evento, [this] { BuscarProveedor(); },
                                      [this] { return dbNombreProvExit(); }))
        return true;
    return VentanaModulo::eventFilter(objeto, evento);
}

void TfmAgregarGasto::FormShow()
{
    GastoAgregado = 0;
    Aceptado = false;
    LimpiarCaptura();
}

void TfmAgregarGasto::FormClose()
{
    m_captura.OlvidarCargo();
    try {
        if (m_captura.tr().active())
            m_captura.tr().rollback();
    } catch (const DbError &e) {
        avisarError(e);
    }
}

void TfmAgregarGasto::LimpiarCaptura()
{
    try {
        // The boxes are still emptied and the concepts reloaded after an error, from whatever
        // `m_captura.conceptos` then holds.
        m_captura.LimpiarCaptura();
    } catch (const DbError &e) {
        avisarError(e);
    }
    dbcConceptoCP->clear();
    for (const rq::catalogos::Opcion &c : m_captura.conceptos)
        dbcConceptoCP->addItem(c.nombre, c.id);
    // The first concept is preselected; with no concepts the combo is left with no selection and
    // `conceptoActual` gives 0.
    dbcConceptoCP->setCurrentIndex(dbcConceptoCP->count() > 0 ? 0 : -1);
    eFolio->clear();
    dbNombreProv->clear();
    MostrarCargo();
    eFolio->setFocus();
}

int TfmAgregarGasto::conceptoActual() const
{
    return dbcConceptoCP->currentIndex() >= 0 ? dbcConceptoCP->currentData().toInt() : 0;
}

void TfmAgregarGasto::BuscarProveedor()
{
    // An id of 0 or less means no supplier was chosen, and the box is left as typed.
    const int proveedorId = m_buscarProveedor(dbNombreProv->text());
    if (proveedorId <= 0)
        return;
    // A different supplier invalidates the charge found with the previous one; choosing the same
    // one keeps it.
    if (proveedorId != m_captura.ProveedorId) {
        m_captura.OlvidarCargo();
        MostrarCargo();
    }
    m_captura.ProveedorId = proveedorId;
    try {
        dbNombreProv->setText(m_captura.NombreProveedor(m_captura.ProveedorId));
    } catch (const DbError &e) {
        avisarError(e);
    }
}

// Returning false makes the search-box filter put the focus back in the box. On a database error
// it returns true, so the focus is free to leave.
bool TfmAgregarGasto::dbNombreProvExit()
{
    try {
        QString nombre;
        const Respuesta r = m_captura.SalirProveedor(dbNombreProv->text(), nombre);
        if (!r.ok) {
            mostrarRespuesta(r);
            return false;
        }
        // `SalirProveedor` may supply the stored name, which replaces what was typed; an empty
        // name leaves the text as it is.
        if (!nombre.isEmpty())
            dbNombreProv->setText(nombre);
    } catch (const DbError &e) {
        avisarError(e);
    }
    return true;
}

void TfmAgregarGasto::btnBuscarClick()
{
    QString folio = eFolio->text();
    try {
        // `Buscar` may rewrite `folio`; the box takes the new value only when it is not empty.
        const Respuesta r = m_captura.Buscar(folio, conceptoActual(), dbNombreProv->text());
        if (!folio.isEmpty())
            eFolio->setText(folio);
        if (!r.ok) {
            mostrarRespuesta(r);
            // A charge that was found but refused resets the dialog.
            if (r.limpiar)
                LimpiarCaptura();
            return;
        }
    } catch (const DbError &e) {
        // After a database error the display still refreshes from whatever charge `m_captura` now
        // holds.
        avisarError(e);
    }
    MostrarCargo();
}

void TfmAgregarGasto::MostrarCargo()
{
    const std::optional<CargoCp> &c = m_captura.cargo();
    dbFecha->setText(c ? formats::date(c->fecha) : QString());
    dbDescripcion->setText(c ? c->descripcion : QString());
    dbImporte->setText(c ? importeGasto(c->importe) : QString());
    dbImpuesto->setText(c ? importeGasto(c->impuesto) : QString());
    dbIvaRetenido->setText(c ? importeGasto(c->ivaRetenido) : QString());
    dbIsrRetenido->setText(c ? importeGasto(c->isrRetenido) : QString());
    dbTotal->setText(c ? formats::groupedNumber(c->total, 2) : QString());
    // The insert needs a held charge, so `Agregar` follows its presence.
    btnAgregar->setEnabled(c.has_value());
}

void TfmAgregarGasto::btnAgregarClick()
{
    // When adding is allowed, the response's message is the confirmation question put to the user.
    const Respuesta pregunta = m_captura.PuedeAgregar(eFolio->text());
    if (!pregunta.ok) {
        mostrarRespuesta(pregunta);
        return;
    }
    if (!dialogs().question(pregunta.mensaje))
        return;
    int id = 0;
    const Respuesta r = m_captura.InsertarGasto(conceptoActual(), id);
    if (!r.ok) {
        mostrarRespuesta(r);
        // A failed insert may have changed the held charge, so the display and the `Agregar`
        // button are refreshed.
        MostrarCargo();
        return;
    }
    GastoAgregado = id;
    Aceptado = true;
    accept();
}

} // namespace rq::presupuesto::gastos
