#pragma once

#include "budget/gastos/TablasGastos.h"
#include "db/Transaction.h"

#include <QHash>

#include <functional>
#include <optional>
#include <vector>

namespace rq {
class Modulo;
}

// Expenses: host payables charges taken into the module, given a budget account and
// authorised against its balance, after which the budget engine counts them as exercised.
// Rules answer with a Respuesta and never ask; the windows ask and show.
namespace rq::presupuesto::gastos {

extern const QString kSinPermisoAgregar;
extern const QString kSinPermisoAutorizar;
extern const QString kSinPermisoDesautorizar;
extern const QString kSinPermisoEliminar;
extern const QString kFechaInicialFueraDePeriodo;
extern const QString kFechaFinalFueraDePeriodo;
extern const QString kGuardeAntes;
extern const QString kImporteModificado;
extern const QString kSinCuenta;
extern const QString kSinRegistroAutorizar;
extern const QString kSinRegistroDesautorizar;
extern const QString kSinRegistroEliminar;
extern const QString kRenglonAutorizado;
extern const QString kSinCentroCostos;
extern const QString kSaldoInsuficiente;
extern const QString kBuscarCuentaF4;
extern const QString kBuscarProveedorF4;
extern const QString kIndiqueFolio;
extern const QString kIndiqueConcepto;
extern const QString kIndiqueProveedor;
extern const QString kSinCargoBuscado;
extern const QString kErrorInsertar;

struct Respuesta
{
    enum class Tipo {
        Informacion,
        Error
    };
    bool ok = true;
    // A refusal's message; for a step that needs the user's yes, the question.
    QString mensaje;
    Tipo tipo = Tipo::Informacion;
    // The dialog starts again after showing it (a charge found but refused).
    bool limpiar = false;

    static Respuesta Rechazo(const QString &mensaje, Tipo tipo = Tipo::Informacion)
    {
        return {false, mensaje, tipo};
    }
    static Respuesta Pregunta(const QString &pregunta) { return {true, pregunta}; }
};

// What the budget test compares: the expense's total, which already holds its tax, whatever
// the preference INC_IMPUESTO says (adding the tax again would count it twice).
Decimal ImporteAutorizable(const Gasto &gasto);

// Authorises an expense on `tr` without committing: the expense row is re-read under a lock
// (refused with kMensajeModificado when it is gone or its account changed since `leido`, and
// with its own message when already authorised or its host charge changed), then the budget
// account's row is locked (no wait) before its balance is computed and stored, the total must
// not exceed that balance, the flag is set and the account recalculated. The account stays
// held until `tr` ends, so a second workstation authorising against the same balance gets
// the lock message at once instead of passing on figures the first is spending. `cuentaPt`
// names the account in the messages. Throws DbError.
Respuesta AutorizarGasto(Transaction &tr, Modulo &modulo, const Gasto &leido,
                         const QString &cuentaPt);
// Clears the authorisation on `tr` (the row re-read under a lock) and recalculates its
// account. Throws DbError.
Respuesta DesautorizarGasto(Transaction &tr, Modulo &modulo, const Gasto &leido);

// The expense window's list and actions, without widgets. Two transactions: trTrans holds the
// list with its unsaved account changes and deletions (each row it changes stays locked until
// the save), trPresupuestos the account list and the authorisations, committed at once.
class ControlGastos
{
public:
    // `avisar` shows a refusal met while the list posts a row.
    ControlGastos(Modulo &modulo, std::function<void(const Respuesta &)> avisar);

    Modulo &modulo() { return m_modulo; }
    rq::catalogos::TablaEditable &gastos() { return m_gastos; }
    // The budget accounts (CUENTA_ID, CENTRO_COSTO_ID, CUENTA_PT, NOMBRE_CENTRO_COSTOS,
    // NOMBRE_FONDO, FONDO_ID) by number and cost centre.
    const std::vector<Row> &cuentasCoAfec() const { return m_cuentas; }
    Transaction &trTrans() { return m_trTrans; }
    Transaction &trPresupuestos() { return m_trPresupuestos; }

    QString IncImpuesto = QStringLiteral("N");
    QString Guardado = QStringLiteral("S");
    int CuentaId = 0;
    int CentroCostoId = 0;
    int FondoId = 0;
    QString NombreCentroCostos;
    QString NombreFondo;
    int TipoOrden = 0;
    QString CampoOrden;
    // The range of the list (the date pickers).
    QDate FechaIni;
    QDate FechaFin;

    // Showing the window: preference read, empty list; returns the server's date for the
    // pickers. Throws DbError.
    QDate FormShow();
    // "Abrir": the range must lie inside the budget period; unsaved changes are dropped.
    Respuesta Abrir(const QDate &inicio, const QDate &fin);
    // Throw DbError.
    void ReiniciarDatos();
    void AbrirGastos();
    // Posts a pending row; false when it was refused.
    bool TerminarEdicion();
    // Closing the window: what was not saved is rolled back now, so no row stays held by a
    // closed window. Throws DbError.
    void Cerrar();
    // Commits the list's work and reopens it; returns the row of the expense that was current
    // (-1 when gone). Throws DbError.
    int GuardarGastos(int filaActual);

    // What the current row allows: account changes and deletion while not authorised.
    void IrAFila(int fila);
    bool Editable(int fila) const;

    // The account search's choice (its window writes these fields).
    void CuentaElegida(int cuentaId, int centroCostoId, int fondoId,
                       const QString &nombreCentroCostos, const QString &nombreFondo);
    // Leaving the account box with `texto`: empty clears the row's account, a chosen account
    // is put on the row, anything else asks for the search (kBuscarCuentaF4).
    Respuesta SalirCuenta(int fila, const QString &texto);
    // The centre drop-down closed on the budget account at `indice` of cuentasCoAfec().
    bool ElegirCentro(int fila, int indice);

    // "Agregar" of the window: key 501.
    Respuesta PermisoAgregar();
    // Each action in two steps: the checks (a refusal, or the question to ask), then the work
    // after a yes. The work returns the row to stand on in `fila`.
    Respuesta PuedeAutorizar(int fila);
    Respuesta Autorizar(int &fila);
    Respuesta PuedeDesautorizar(int fila);
    Respuesta Desautorizar(int &fila);
    Respuesta PuedeEliminar(int fila);
    Respuesta Eliminar(int &fila);

    // A click on a column title: direction toggled, column saved under "AutGastos", list
    // sorted.
    void ClickTitulo(int columna);
    void AplicarOrden(int columna);

private:
    struct Leido
    {
        int cuentaId = 0;
        int centroCostoId = 0;
        int fondoId = 0;
    };
    bool AntesDePost(rq::catalogos::Registro &registro);
    bool ponerCuenta(int fila, int cuentaId, int centroCostoId, int fondoId,
                     const QString &centro, const QString &fondo, const QString &cuentaPt);
    Gasto gastoDeFila(int fila) const;
    int filaDeId(int id) const;
    Respuesta permiso(const char *clave, const QString &mensaje);
    Respuesta refrescarTras(int id, int &fila, Respuesta r);
    // Runs `trabajo` on the row's expense in trPresupuestos, restarted for it, committed when
    // it answers ok and rolled back otherwise; then the list is read again.
    Respuesta enPresupuestos(int &fila,
                             const std::function<Respuesta(Transaction &, const Gasto &)> &trabajo);

    Modulo &m_modulo;
    std::function<void(const Respuesta &)> m_avisar;
    Transaction m_trTrans;
    Transaction m_trPresupuestos;
    rq::catalogos::TablaEditable m_gastos;
    std::vector<Row> m_cuentas;
    QHash<int, Leido> m_leidos;
};

// The dialog "Agregar gasto" without widgets: finds a host charge by folio, concept and
// supplier, checks it, and takes it in. Runs on its own transaction.
class CapturaGasto
{
public:
    explicit CapturaGasto(Modulo &modulo);

    Transaction &tr() { return m_tr; }
    int ProveedorId = 0;
    QList<rq::catalogos::Opcion> conceptos;
    // The charge the last "Buscar" found and checked; nothing to add until there is one.
    const std::optional<CargoCp> &cargo() const { return m_cargo; }

    // Restarts the transaction and the concept list; no supplier, no charge. Throws DbError.
    void LimpiarCaptura();
    // Forgets the charge found (the folio, concept or supplier changed).
    void OlvidarCargo() { m_cargo.reset(); }
    // The supplier of that exact name (0 when none) with its stored name. Throws DbError.
    struct Proveedor
    {
        int id = 0;
        QString nombre;
    };
    Proveedor DatosProveedor(const QString &nombre);
    // The name of a supplier chosen in the search. Throws DbError.
    QString NombreProveedor(int proveedorId);
    // Leaving the supplier box.
    Respuesta SalirProveedor(const QString &texto, QString &nombreGuardado);

    // "Buscar": folio, concept and supplier given, then the charge checked. `folio` comes
    // back normalised. A refusal leaves no charge. Throws DbError.
    Respuesta Buscar(QString &folio, int conceptoCpId, const QString &nombreProveedor);
    // The charge's checks: its id when it may be added, else 0 with the message (none for a
    // purchase-born charge whose purchase has no budgeted request). Throws DbError.
    int ValidarCargo(const QString &folio, int conceptoCpId, int proveedorId,
                     const QString &nombreProveedor, QString &mensaje);
    int GastoRegistrado(const QString &folio, int conceptoCpId, int proveedorId);
    int CompraDelCargo(int doctoCpId);
    QString FolioSolicitudCompra(int compraId);

    // The question of "Agregar", or the refusal when no charge was found.
    Respuesta PuedeAgregar(const QString &folio);
    // Inserts the expense of the charge found and commits: the charge's row is held and
    // checked again first, so two workstations cannot both take it in, and the amounts stored
    // are the charge's as they are now. A failure leaves nothing and gives kErrorInsertar
    // with the server's reason. `id` receives the new expense's id.
    Respuesta InsertarGasto(int conceptoCpId, int &id);

private:
    Modulo &m_modulo;
    Transaction m_tr;
    std::optional<CargoCp> m_cargo;
    int m_conceptoCargo = 0;
    int m_proveedorCargo = 0;
    QString m_nombreCargo;
};

} // namespace rq::presupuesto::gastos
