/*
 * Edits the binding of an account, and of the affectable accounts listed under it, to a fund's
 * cost centre, together with an account type and seven stage fields. NuevaAsignacion or
 * AbrirCuenta restarts the window's single transaction m_tr through iniciar. iniciar fills the
 * fund and type lists, the account grid and m_leidas, which holds the bindings as they stood. The
 * combos and stage edits are then filled from the host account or from the stored row. Saving
 * passes the form, m_original and m_leidas to AsignarCentroCostos, and removal passes the chosen
 * centre and listed accounts to EliminarAsignacion; each commits m_tr only after the rule
 * succeeds. FormClose rolls back whatever is still open.
 */
#include "budget/catalogos/ui/TfmCuentasCo.h"

#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::presupuesto::catalogos {

namespace {

// Both columns are read-only. The grid shows the accounts a binding will touch but does not let
// the user edit them.
QList<rq::catalogos::Columna> columnasCuentas()
{
    rq::catalogos::Columna numero;
    numero.campo = QStringLiteral("CUENTA_PT");
    numero.titulo = QStringLiteral("Número de cuenta");
    numero.ancho = 25;
    numero.soloLectura = true;
    rq::catalogos::Columna nombre;
    nombre.campo = QStringLiteral("NOMBRE");
    nombre.titulo = QStringLiteral("Nombre");
    nombre.ancho = 50;
    nombre.soloLectura = true;
    return {numero, nombre};
}

// Each of the seven stage edits is capped at 80 characters.
QLineEdit *edicionEtapa(QWidget *padre)
{
    auto *e = new QLineEdit(padre);
    e->setMaxLength(80);
    return e;
}

} // namespace

// Everything runs on one transaction opened on the module's database. m_ctasAfect is given the
// window as parent, so Qt deletes it along with the window.
TfmCuentasCo::TfmCuentasCo(QWidget *parent)
    : VentanaModulo(parent)
    , barra(nuevaBarraEditor(this))
    , m_tr(Form1().IBDatabase1)
    , m_ctasAfect(new TablaEditable(columnasCuentas(), this))
{
    setWindowTitle(QStringLiteral("Cuentas contables"));
    eNoCuenta = new QLineEdit(this);
    eNoCuenta->setReadOnly(true);
    eNomCuenta = new QLineEdit(this);
    eNomCuenta->setReadOnly(true);
    dblcFondo = new QComboBox(this);
    dblcCentroCostos = new QComboBox(this);
    dblcTipoCuenta = new QComboBox(this);
    dbPorEjercer = edicionEtapa(this);
    dbComprometido = edicionEtapa(this);
    dbDevengado = edicionEtapa(this);
    dbEjercido = edicionEtapa(this);
    dbPagado = edicionEtapa(this);
    dbPresAprobado = edicionEtapa(this);
    dbPresModificado = edicionEtapa(this);
    m_ctasAfect->permitir(false, false, false);
    gbCtasAfect =
        new QGroupBox(QStringLiteral("Cuentas  a las que se asignará el centro de costos"), this);
    dbgCtasAfect = new rq::catalogos::RejillaEditable(gbCtasAfect);
    dbgCtasAfect->setTabla(m_ctasAfect);
    auto *grupo = new QVBoxLayout(gbCtasAfect);
    grupo->addWidget(dbgCtasAfect);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("No. cuenta:"), eNoCuenta);
    form->addRow(QStringLiteral("Nombre:"), eNomCuenta);
    form->addRow(QStringLiteral("Fondo:"), dblcFondo);
    form->addRow(QStringLiteral("Centro de costos:"), dblcCentroCostos);
    form->addRow(QStringLiteral("Tipo de cuenta:"), dblcTipoCuenta);
    form->addRow(QString(),
                 new QLabel(QStringLiteral("El tipo de cuenta es solamente informativo."), this));
    form->addRow(QStringLiteral("Por ejercer"), dbPorEjercer);
    form->addRow(QStringLiteral("Comprometido"), dbComprometido);
    form->addRow(QStringLiteral("Devengado"), dbDevengado);
    form->addRow(QStringLiteral("Ejercido"), dbEjercido);
    form->addRow(QStringLiteral("Pagado"), dbPagado);
    form->addRow(QStringLiteral("Pres aprobado"), dbPresAprobado);
    form->addRow(QStringLiteral("Pres modificado"), dbPresModificado);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(barra.tbBotonera);
    layout->addLayout(form);
    layout->addWidget(gbCtasAfect, 1);
    resize(560, 620);

    rq::catalogos::conectarBarra(barra, this);
    // activated fires only when the user picks an entry, not on setCurrentIndex. That is why
    // NuevaAsignacion and AbrirCuenta load the cost centres themselves.
    connect(dblcFondo, &QComboBox::activated, this, [this] { dblcFondoChange(); });
}

TfmCuentasCo::~TfmCuentasCo() = default;

// The same seven edits in the order etapas() and mostrarEtapas use. habilitar walks this list to
// enable or disable them together.
QList<QLineEdit *> TfmCuentasCo::edicionesEtapa() const
{
    return {dbPorEjercer, dbComprometido, dbDevengado,     dbEjercido,
            dbPagado,     dbPresAprobado, dbPresModificado};
}

// listas covers the fund and cost centre; etapas covers the type and the stage edits. Mode 1 opens
// both, mode 2 opens neither, and Actualizar opens only the second.
void TfmCuentasCo::habilitar(bool listas, bool etapas)
{
    dblcFondo->setEnabled(listas);
    dblcCentroCostos->setEnabled(listas);
    dblcTipoCuenta->setEnabled(etapas);
    for (QLineEdit *e : edicionesEtapa())
        e->setEnabled(etapas);
}

CuentasEtapa TfmCuentasCo::etapas() const
{
    // Aggregate initialisation fills CuentasEtapa in its declaration order, so reordering either
    // this list or the struct would silently swap stages.
    return {dbPorEjercer->text(),    dbComprometido->text(), dbDevengado->text(),
            dbEjercido->text(),      dbPagado->text(),       dbPresAprobado->text(),
            dbPresModificado->text()};
}

void TfmCuentasCo::mostrarEtapas(const CuentasEtapa &e)
{
    dbPorEjercer->setText(e.porEjercer);
    dbComprometido->setText(e.comprometido);
    dbDevengado->setText(e.devengado);
    dbEjercido->setText(e.ejercido);
    dbPagado->setText(e.pagado);
    dbPresAprobado->setText(e.presAprobado);
    dbPresModificado->setText(e.presModificado);
}

// A fresh transaction with the fund and type lists, the accounts under `cuentaId` and their
// bindings as they stand now.
bool TfmCuentasCo::iniciar(int cuentaId)
{
    QList<Opcion> fondos;
    QList<Opcion> tipos;
    m_leidas.clear();
    // Rolling back an open transaction first lets go of what the previous opening read. m_leidas
    // was cleared just before, so a failed read leaves no stale bindings behind.
    const bool ok = conErrores([&] {
        if (m_tr.active())
            m_tr.rollback();
        m_tr.start();
        fondos = Fondos(m_tr).Lista();
        tipos = TiposCuentas(m_tr).Lista();
        CuentasCo(m_tr).Afectables(*m_ctasAfect, cuentaId);
        QList<int> cuentas;
        for (const CuentaPresupuesto &c : cuentasDe(*m_ctasAfect))
            cuentas << c.cuentaId;
        m_leidas = LeerAsignaciones(m_tr, cuentas);
    });
    // The combos are refilled even after a failure, from whatever was read before it. The type
    // list always starts with an empty entry of id 0, which tbGuardarClick stores as tipoCuentaId
    // 0 (no type).
    dblcFondo->clear();
    for (const Opcion &o : fondos)
        dblcFondo->addItem(o.nombre, o.id);
    dblcTipoCuenta->clear();
    dblcTipoCuenta->addItem(QString(), 0);
    for (const Opcion &o : tipos)
        dblcTipoCuenta->addItem(o.nombre, o.id);
    return ok;
}

void TfmCuentasCo::cargarCentros(int fondoId)
{
    QList<Opcion> centros;
    conErrores([&] { centros = CentrosCostos(m_tr).DeFondo(fondoId); });
    dblcCentroCostos->clear();
    for (const Opcion &o : centros)
        dblcCentroCostos->addItem(o.nombre, o.id);
    // An empty list leaves no centre selected (index -1), which saving and removal turn into
    // centre id 0. A failed read is reported by conErrores and shows an empty combo.
    dblcCentroCostos->setCurrentIndex(centros.isEmpty() ? -1 : 0);
}

bool TfmCuentasCo::NuevaAsignacion(int cuentaId)
{
    ModoApertura = 1;
    m_original.reset();
    std::optional<CuentaPresupuesto> cuenta;
    // The short-circuit order matters: the host account is read only inside the transaction that
    // iniciar has just started.
    if (!iniciar(cuentaId) || !conErrores([&] { cuenta = CuentasCo(m_tr).Leer(cuentaId); }) ||
        !cuenta)
        return false;
    eNoCuenta->setText(cuenta->cuentaPt);
    eNomCuenta->setText(cuenta->nombreCuenta);
    mostrarEtapas({});
    dblcTipoCuenta->setCurrentIndex(0);
    // With no funds the index is -1, currentData() is an invalid QVariant and toInt() gives 0, so
    // cargarCentros asks for the centres of fund 0.
    dblcFondo->setCurrentIndex(dblcFondo->count() > 0 ? 0 : -1);
    cargarCentros(dblcFondo->currentData().toInt());
    habilitar(true, true);
    // In mode 1 nothing is stored yet, so there is nothing to update or remove.
    barra.tbActualizar->setEnabled(false);
    barra.tbEliminar->setEnabled(false);
    return true;
}

bool TfmCuentasCo::AbrirCuenta(int cuentaCoAfecId)
{
    ModoApertura = 2;
    m_original.reset();
    std::optional<CuentaPresupuesto> fila;
    // The row is first read in a transaction of its own, to check that it exists and that its type
    // is eligible. iniciar then rolls that transaction back and starts another. As a result,
    // m_original comes from this first read, while the lists and m_leidas come from the second.
    if (!conErrores([&] {
            if (m_tr.active())
                m_tr.rollback();
            m_tr.start();
            fila = CuentasCoAfec(m_tr).Leer(cuentaCoAfecId);
        }))
        return false;
    if (!fila) {
        // A row that is gone gets the shared kMensajeModificado message.
        dialogs().error(kMensajeModificado);
        return false;
    }
    const ResultadoCatalogo elegible = ValidarCuentaElegida(fila->tipo);
    if (!elegible.ok) {
        mostrarResultado(elegible);
        return false;
    }
    if (!iniciar(fila->cuentaId))
        return false;
    m_original = fila;
    eNoCuenta->setText(fila->cuentaPt);
    eNomCuenta->setText(fila->nombreCuenta);
    mostrarEtapas(fila->etapas);
    // findData returns -1 when the stored fund or centre is missing from its list, leaving that
    // combo with no selection. The type falls back to entry 0, no type, through qMax.
    dblcFondo->setCurrentIndex(dblcFondo->findData(fila->fondoId));
    cargarCentros(fila->fondoId);
    dblcCentroCostos->setCurrentIndex(dblcCentroCostos->findData(fila->centroCostoId));
    dblcTipoCuenta->setCurrentIndex(qMax(0, dblcTipoCuenta->findData(fila->tipoCuentaId)));
    habilitar(false, false);
    barra.tbActualizar->setEnabled(true);
    barra.tbEliminar->setEnabled(true);
    return true;
}

void TfmCuentasCo::dblcFondoChange()
{
    // In mode 2 the fund is fixed, so the centre list stays as loaded.
    if (ModoApertura == 1)
        cargarCentros(dblcFondo->currentData().toInt());
}

void TfmCuentasCo::tbActualizarClick()
{
    // The fund and cost centre of an existing binding cannot change.
    habilitar(false, true);
    dbPorEjercer->setFocus();
}

void TfmCuentasCo::tbGuardarClick()
{
    // The Asignacion carries the form's values and the listed accounts. It also carries m_original
    // (empty in mode 1) and m_leidas, so the rule can compare against what was read.
    Asignacion a;
    a.centroCostoId =
        dblcCentroCostos->currentIndex() >= 0 ? dblcCentroCostos->currentData().toInt() : 0;
    a.tipoCuentaId = dblcTipoCuenta->currentData().toInt();
    a.etapas = etapas();
    for (const CuentaPresupuesto &c : cuentasDe(*m_ctasAfect))
        a.cuentas << c.cuentaId;
    a.original = m_original;
    a.leidas = m_leidas;
    const ResultadoCatalogo r = AsignarCentroCostos(m_tr, a);
    if (!r.ok) {
        // A non-empty foco sends the focus to the cost-centre combo. On a refusal nothing is
        // committed and m_tr stays open, so the user can try again.
        mostrarResultado(r, r.foco.isEmpty() ? nullptr : dblcCentroCostos);
        return;
    }
    // A failed commit is reported with kMensajeCuentaEnUso and the window stays open; the window
    // closes only after a successful commit.
    if (conErrores([&] { m_tr.commit(); }, kMensajeCuentaEnUso))
        accept();
}

void TfmCuentasCo::tbEliminarClick()
{
    // Permission is checked before the question, so a user without it is never asked.
    if (!permitido(QString::fromLatin1(permisos::kEliminarCuenta)))
        return;
    if (!dialogs().question(QStringLiteral(
            "¿Desea eliminar permanentemente el centro de costos ligado a las cuentas contables?")))
        return;
    // With no centre selected, id 0 is sent.
    const int centro =
        dblcCentroCostos->currentIndex() >= 0 ? dblcCentroCostos->currentData().toInt() : 0;
    const ResultadoEliminacion r = EliminarAsignacion(m_tr, centro, cuentasDe(*m_ctasAfect));
    if (!r.ok) {
        dialogs().error(r.mensaje);
        return;
    }
    // The removal holds every binding it read until the commit, those it refused too: the
    // accounts it could not remove are told once it was committed, with nothing held while the
    // user reads them.
    if (!conErrores([&] { m_tr.commit(); }, kMensajeCuentaEnUso))
        return;
    for (const QString &aviso : r.avisos)
        dialogs().information(aviso);
    if (!r.mensajeFinal.isEmpty())
        dialogs().information(r.mensajeFinal);
    accept();
}

void TfmCuentasCo::tbSalirClick()
{
    reject();
}

void TfmCuentasCo::FormClose()
{
    // Every way out that did not commit is rolled back here. A rollback failure is reported, and
    // closing goes on.
    if (m_tr.active())
        conErrores([&] { m_tr.rollback(); });
    dblcTipoCuenta->setCurrentIndex(-1);
    // The account number, not the name, goes to AlCerrar when one is set.
    if (AlCerrar)
        AlCerrar(eNoCuenta->text());
}

} // namespace rq::presupuesto::catalogos
