#include "budget/catalogos/CatalogosPresupuesto.h"

#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "db/DbError.h"
#include "db/Transaction.h"

#include <QHash>

#include <functional>

namespace rq::presupuesto::catalogos {

namespace {

ResultadoCatalogo rechazo(const QString &mensaje, const QString &foco = {}, bool esError = false)
{
    return {false, mensaje, foco, esError};
}

ResultadoCatalogo rechazo(const char *mensaje, const char *foco = "", bool esError = false)
{
    return rechazo(QString::fromUtf8(mensaje), QString::fromUtf8(foco), esError);
}

// Runs a rule; a database error becomes its message and the rule's partial work is undone by
// the rule's own savepoint.
ResultadoCatalogo protegido(const std::function<ResultadoCatalogo()> &regla,
                            const QString &mensajeBloqueo = kMensajeBloqueo)
{
    try {
        return regla();
    } catch (const DbError &e) {
        return rechazo(mensajeServidor(e, mensajeBloqueo), {}, true);
    }
}

// A rule on an editor's transaction, which stays open while the window shows a refusal: the
// rule runs under a savepoint that a refusal or a database error rolls back, so nothing it
// re-read under a lock (or wrote) is held while the user reads why.
ResultadoCatalogo protegidoEn(Transaction &tr, const QString &paso,
                              const std::function<ResultadoCatalogo()> &regla)
{
    return protegido([&] {
        Savepoint sp(tr, paso);
        const ResultadoCatalogo r = regla();
        if (r.ok)
            sp.release();
        else
            sp.rollback();
        return r;
    });
}

int idDeFila(int id)
{
    return id <= 0 ? -1 : id;
}

// `vacioEsNulo`: an empty text is stored as null (a cost centre's optional key).
void agregarSiCambia(Cambios &cambios, const char *campo, const QString &nuevo,
                     const QString &anterior, bool vacioEsNulo = false)
{
    if (nuevo == anterior)
        return;
    const bool nulo = vacioEsNulo && nuevo.trimmed().isEmpty();
    cambios.append({QString::fromLatin1(campo), nulo ? Value() : Value(nuevo)});
}

void agregarIdSiCambia(Cambios &cambios, const char *campo, int nuevo, int anterior)
{
    if (nuevo != anterior)
        cambios.append({QString::fromLatin1(campo), nuevo > 0 ? Value(nuevo) : Value()});
}

// What another workstation may have changed under an editor: the columns its window edits.
bool mismosDatos(const TipoCuenta &a, const TipoCuenta &b)
{
    return a.nombre == b.nombre && a.clave == b.clave;
}

bool mismosDatos(const Fondo &a, const Fondo &b)
{
    return a.nombre == b.nombre && a.clave == b.clave;
}

bool mismosDatos(const CentroCosto &a, const CentroCosto &b)
{
    return a.nombre == b.nombre && a.clave == b.clave && a.fondoId == b.fondoId &&
           a.deptoCoId == b.deptoCoId;
}

// The save of a catalogue row once its checks passed. A new row (`id` -1) is inserted. An
// existing one is re-read under a no-wait lock and refused when another workstation removed it
// or changed what the window read (`original`; without it the fresh row is the base); then
// only the columns `cambios` finds changed against that base are written.
template <typename Tabla, typename Fila, typename FuncionCambios>
ResultadoCatalogo guardarFila(Tabla &tabla, int id, const Fila &fila,
                              const std::optional<Fila> &original, FuncionCambios cambios)
{
    if (id == -1) {
        tabla.Insertar(fila);
        return ResultadoCatalogo{};
    }
    const std::optional<Fila> actual = tabla.Bloquear(id);
    if (!actual)
        return rechazo(kMensajeModificado, {}, true);
    const Fila base = original.value_or(*actual);
    if (!mismosDatos(*actual, base))
        return rechazo(kMensajeModificado, {}, true);
    tabla.Actualizar(id, cambios(base));
    return ResultadoCatalogo{};
}

const QHash<QString, QString> &mensajesPermiso()
{
    static const QHash<QString, QString> mensajes{
        {QString::fromLatin1(permisos::kModificarCentroCosto),
         QStringLiteral("Necesita tener permisos para modificar un centro de costos.")},
        {QString::fromLatin1(permisos::kEliminarCentroCosto),
         QStringLiteral("Necesita tener permisos para eliminar un centro de costos.")},
        {QString::fromLatin1(permisos::kModificarFondo),
         QStringLiteral("Necesita tener permisos para modificar un tipo de fondo.")},
        {QString::fromLatin1(permisos::kEliminarFondo),
         QStringLiteral("Necesita tener permisos para eliminar un tipo de fondo.")},
        {QString::fromLatin1(permisos::kEliminarCuenta),
         QStringLiteral("Necesita tener permisos para eliminar el centro de costos de la(s) "
                        "cuenta(s) contable(s).")},
    };
    return mensajes;
}

} // namespace

ResultadoCatalogo RequierePermiso(Modulo &modulo, const QString &clave)
{
    return protegido([&] {
        if (modulo.TienePermiso(clave) < 1)
            return rechazo(mensajesPermiso().value(clave));
        return ResultadoCatalogo{};
    });
}

// ---- Account types ----

ResultadoCatalogo GuardarTipoCuenta(Transaction &tr, const TipoCuenta &tipo,
                                    const std::optional<TipoCuenta> &original)
{
    return protegidoEn(tr, QStringLiteral("GUARDAR_TIPO_CUENTA"), [&] {
        TiposCuentas tabla(tr);
        const int id = idDeFila(tipo.id);
        if (tabla.ContarNombre(tipo.nombre, id) > 0)
            return rechazo("Ya se encuentra registrado este nombre para tipo de cuenta.", "NOMBRE");
        if (tabla.ContarClave(tipo.clave, id) > 0)
            return rechazo("Ya se encuentra registrado esta clave para tipo de cuenta.", "CLAVE");
        if (tipo.nombre.trimmed().isEmpty())
            return rechazo("Debe indicar el nombre.", "NOMBRE");
        if (tipo.clave.trimmed().isEmpty())
            return rechazo("Debe indicar la clave.", "CLAVE");
        return guardarFila(tabla, id, tipo, original, [&](const TipoCuenta &base) {
            Cambios cambios;
            agregarSiCambia(cambios, "NOMBRE", tipo.nombre, base.nombre);
            agregarSiCambia(cambios, "CLAVE_TIPO_CUENTA", tipo.clave, base.clave);
            return cambios;
        });
    });
}

ResultadoCatalogo EliminarTipoCuenta(Transaction &tr, int tipoCuentaId)
{
    return protegidoEn(tr, QStringLiteral("ELIMINAR_TIPO_CUENTA"), [&] {
        TiposCuentas tabla(tr);
        if (!tabla.Bloquear(tipoCuentaId))
            return rechazo(kMensajeModificado, {}, true);
        if (CuentasCoAfec(tr).ContarDeTipo(tipoCuentaId) != 0)
            return rechazo("No es posible eliminar este tipo de cuenta porque está relacionado "
                           "a otro registro.",
                           "", true);
        tabla.Eliminar(tipoCuentaId);
        return ResultadoCatalogo{};
    });
}

// ---- Funds ----

ResultadoCatalogo GuardarFondo(Transaction &tr, const Fondo &fondo,
                               const std::optional<Fondo> &original)
{
    return protegidoEn(tr, QStringLiteral("GUARDAR_FONDO"), [&] {
        Fondos tabla(tr);
        const int id = idDeFila(fondo.id);
        if (fondo.nombre.trimmed().isEmpty())
            return rechazo("Indique un nombre para el fondo.", "NOMBRE");
        if (fondo.clave.trimmed().isEmpty())
            return rechazo("Indique una clave para el fondo.", "CLAVE");
        if (tabla.ContarNombre(fondo.nombre, id) > 0)
            return rechazo("Ya se encuentra registrado este nombre para un tipo de fondo.",
                           "NOMBRE");
        if (tabla.ContarClave(fondo.clave, id) > 0)
            return rechazo("Ya se encuentra registrada esta clave para un tipo de fondo.", "CLAVE");
        return guardarFila(tabla, id, fondo, original, [&](const Fondo &base) {
            Cambios cambios;
            agregarSiCambia(cambios, "NOMBRE", fondo.nombre, base.nombre);
            agregarSiCambia(cambios, "CLAVE_FONDO", fondo.clave, base.clave);
            return cambios;
        });
    });
}

ResultadoCatalogo EliminarFondo(Transaction &tr, int fondoId)
{
    return protegidoEn(tr, QStringLiteral("ELIMINAR_FONDO"), [&] {
        Fondos tabla(tr);
        if (!tabla.Bloquear(fondoId))
            return rechazo(kMensajeModificado, {}, true);
        if (CentrosCostos(tr).ContarDeFondo(fondoId) != 0)
            return rechazo("No es posible eliminar este tipo de fondo porque está relacionado a "
                           "otro registro.",
                           "", true);
        tabla.Eliminar(fondoId);
        return ResultadoCatalogo{};
    });
}

// ---- Cost centres ----

ResultadoCatalogo GuardarCentroCosto(Transaction &tr, const CentroCosto &centro,
                                     const std::optional<CentroCosto> &original)
{
    return protegidoEn(tr, QStringLiteral("GUARDAR_CENTRO"), [&] {
        CentrosCostos tabla(tr);
        const int id = idDeFila(centro.id);
        if (centro.nombre.trimmed().isEmpty())
            return rechazo("Indique un nombre para el centro de costos.", "NOMBRE");
        if (tabla.ContarNombre(centro.nombre, id) > 0)
            return rechazo("Ya se encuentra registrado este nombre para un centro de costos.",
                           "NOMBRE");
        if (!centro.clave.trimmed().isEmpty() && tabla.ContarClave(centro.clave, id) > 0)
            return rechazo("Ya se encuentra registrada esta clave para un centro de costos.",
                           "CLAVE");
        return guardarFila(tabla, id, centro, original, [&](const CentroCosto &base) {
            Cambios cambios;
            agregarIdSiCambia(cambios, "FONDO_ID", centro.fondoId, base.fondoId);
            agregarSiCambia(cambios, "NOMBRE", centro.nombre, base.nombre);
            agregarSiCambia(cambios, "CLAVE_CENTRO", centro.clave, base.clave, true);
            agregarIdSiCambia(cambios, "DEPTO_CO_ID", centro.deptoCoId, base.deptoCoId);
            return cambios;
        });
    });
}

ResultadoCatalogo EliminarCentroCosto(Transaction &tr, int centroCostoId)
{
    return protegidoEn(tr, QStringLiteral("ELIMINAR_CENTRO"), [&] {
        CentrosCostos tabla(tr);
        if (!tabla.Bloquear(centroCostoId))
            return rechazo(kMensajeModificado, {}, true);
        if (CuentasCoAfec(tr).ContarDeCentro(centroCostoId) != 0)
            return rechazo("No es posible eliminar este centro de costos porque está "
                           "relacionado a otro registro.",
                           "", true);
        tabla.Eliminar(centroCostoId);
        return ResultadoCatalogo{};
    });
}

// ---- Budget accounts ----

ResultadoCatalogo ValidarCuentaElegida(const QString &tipo)
{
    if (tipo == QStringLiteral("T"))
        return rechazo(kMensajeCuentaTitulo);
    return {};
}

namespace {

// The stage-account and type columns whose value differs between two states.
Cambios cambiosCuenta(const CuentasEtapa &e, int tipo, const CuentasEtapa &b, int tipoBase)
{
    Cambios c;
    agregarSiCambia(c, "CTA_POREJERCER", e.porEjercer, b.porEjercer);
    agregarSiCambia(c, "CTA_COMPROMETIDO", e.comprometido, b.comprometido);
    agregarSiCambia(c, "CTA_DEVENGADO", e.devengado, b.devengado);
    agregarSiCambia(c, "CTA_EJERCIDO", e.ejercido, b.ejercido);
    agregarSiCambia(c, "CTA_PAGADO", e.pagado, b.pagado);
    agregarSiCambia(c, "CTA_PRESMODIFICADO", e.presModificado, b.presModificado);
    agregarSiCambia(c, "CTA_PRESAPROBADO", e.presAprobado, b.presAprobado);
    agregarIdSiCambia(c, "TIPO_CUENTA_ID", tipo, tipoBase);
    return c;
}

// Every column, as a new binding writes them over a row that exists.
Cambios todasLasColumnas(const CuentasEtapa &e, int tipo)
{
    return {{QStringLiteral("CTA_POREJERCER"), e.porEjercer},
            {QStringLiteral("CTA_COMPROMETIDO"), e.comprometido},
            {QStringLiteral("CTA_DEVENGADO"), e.devengado},
            {QStringLiteral("CTA_EJERCIDO"), e.ejercido},
            {QStringLiteral("CTA_PAGADO"), e.pagado},
            {QStringLiteral("CTA_PRESMODIFICADO"), e.presModificado},
            {QStringLiteral("CTA_PRESAPROBADO"), e.presAprobado},
            {QStringLiteral("TIPO_CUENTA_ID"), tipo > 0 ? Value(tipo) : Value()}};
}

// Whether the pair's stored row (`actual`, none when missing) is still what the window read
// of it: the binding it opened, or its row among the bindings it read when shown. A window
// that read nothing relies on nothing.
bool sinCambios(const Asignacion &a, int cuentaId, const std::optional<CuentaPresupuesto> &actual)
{
    const bool abierta = a.original && a.original->cuentaId == cuentaId &&
                         a.original->centroCostoId == a.centroCostoId;
    if (!abierta && !a.leidas)
        return true;
    const CuentaPresupuesto *leida = abierta ? &*a.original : nullptr;
    if (!abierta)
        for (const CuentaPresupuesto &c : *a.leidas)
            if (c.cuentaId == cuentaId && c.centroCostoId == a.centroCostoId)
                leida = &c;
    if (!leida || !actual)
        return !leida && !actual;
    return leida->etapas == actual->etapas && leida->tipoCuentaId == actual->tipoCuentaId;
}

} // namespace

QList<CuentaPresupuesto> LeerAsignaciones(Transaction &tr, const QList<int> &cuentas)
{
    QList<CuentaPresupuesto> leidas;
    CuentasCoAfec tabla(tr);
    for (const int cuentaId : cuentas)
        leidas << tabla.DeCuenta(cuentaId);
    return leidas;
}

ResultadoCatalogo AsignarCentroCostos(Transaction &tr, const Asignacion &a)
{
    if (a.centroCostoId <= 0)
        return rechazo("Para continuar es necesario indicar el centro de costos que se "
                       "asignará a las cuentas contables.",
                       "CENTRO_COSTOS");
    try {
        Savepoint guardar(tr, QStringLiteral("GUARDAR"));
        CuentasCoAfec tabla(tr);
        for (const int cuentaId : a.cuentas) {
            // The row is locked before it is read: two workstations never interleave their
            // writes of one pair.
            const std::optional<CuentaPresupuesto> actual =
                tabla.Bloquear(cuentaId, a.centroCostoId);
            // Bound, changed or removed by another workstation since the window read it: the
            // window's values would silently replace that work.
            if (!sinCambios(a, cuentaId, actual))
                return rechazo(kMensajeModificado, {}, true); // the savepoint undoes all
            if (!actual) {
                tabla.Insertar(cuentaId, a.centroCostoId, a.etapas, a.tipoCuentaId);
            } else if (a.original) {
                // An existing binding: only what the user changed on screen is written.
                tabla.Actualizar(cuentaId, a.centroCostoId,
                                 cambiosCuenta(a.etapas, a.tipoCuentaId, a.original->etapas,
                                               a.original->tipoCuentaId));
            } else {
                tabla.Actualizar(cuentaId, a.centroCostoId,
                                 todasLasColumnas(a.etapas, a.tipoCuentaId));
            }
        }
        guardar.release();
        return ResultadoCatalogo{};
    } catch (const DbError &e) {
        // The pair is unique: an insert that meets it was bound by another workstation at the
        // same moment, still uncommitted or committed just now.
        if (e.isUniqueViolation())
            return rechazo(kMensajeCuentaEnUso, {}, true);
        return rechazo(mensajeServidor(e, kMensajeCuentaEnUso), {}, true);
    }
}

ResultadoEliminacion EliminarAsignacion(Transaction &tr, int centroCostoId,
                                        const QList<CuentaPresupuesto> &cuentas)
{
    ResultadoEliminacion r;
    try {
        Savepoint eliminar(tr, QStringLiteral("ELIMINAR"));
        CuentasCoAfec tabla(tr);
        MovimientosCuenta movimientos(tr);
        for (const CuentaPresupuesto &cuenta : cuentas) {
            // Locked first: a movement being saved elsewhere recomputes this row, so it
            // cannot slip in between the check and the delete.
            if (!tabla.Bloquear(cuenta.cuentaId, centroCostoId))
                continue; // this account was never bound to the centre: nothing to remove
            if (movimientos.TieneMovimientos(cuenta.cuentaId, centroCostoId)) {
                r.avisos << QStringLiteral("La Cuenta Contable:  ") + cuenta.nombreCuenta +
                                QStringLiteral(" tiene movimientos. No es posible eliminarla.");
                continue;
            }
            tabla.Eliminar(cuenta.cuentaId, centroCostoId);
            ++r.eliminadas;
        }
        eliminar.release();
    } catch (const DbError &e) {
        return {false, mensajeServidor(e, kMensajeCuentaEnUso), {}, 0, {}};
    }
    if (r.eliminadas > 0)
        r.mensajeFinal = QStringLiteral("Se elimino: ") + QString::number(r.eliminadas) +
                         QStringLiteral(" cuenta(s) contable(s) correctamente.");
    return r;
}

// ---- Searches ----

QString PatronCuentas(const QString &texto)
{
    return texto.isEmpty() ? QStringLiteral("%")
                           : QStringLiteral("%") + texto + QStringLiteral("%");
}

Value PatronCuentasPresupuesto(const QString &texto, bool cualquierPosicion)
{
    if (texto.isEmpty())
        return {};
    return cualquierPosicion ? QStringLiteral("%") + texto + QStringLiteral("%")
                             : texto + QStringLiteral("%");
}

} // namespace rq::presupuesto::catalogos
