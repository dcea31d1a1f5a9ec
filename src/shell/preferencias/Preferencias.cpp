/*
 * Module preferences kept as named rows: the catalogue of keys with defaults, a load that reads
 * every key and creates the missing ones, the mapping from stored strings to the form the
 * preferences window edits, and the validation and save of that form. CargarPreferencias calls
 * AsegurarPreferencias, which keeps each value as read in PreferenciasLeidas, then
 * formularioDesdeValores and the series read. GuardarPreferencias validates, queues each key's
 * value in an Escritor, and writes only the keys changed since the load, after rereading them
 * under a lock to check that none changed meanwhile. The writes run under savepoint "GUARDAR" and
 * end in a commit; a conflict returns to the savepoint and reports kMensajeModificado.
 */
#include "shell/preferencias/Preferencias.h"

#include "common/preferencias/PreferenciasModulo.h"

#include "common/errores/MensajeError.h"
#include "common/host/ServiciosHost.h"
#include "common/textos/LimitesCaptura.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "shell/preferencias/PreferenciasCorreo.h"
#include "shell/preferencias/SeriesFolios.h"

#include <tuple>

namespace rq::preferencias {
namespace {

const QString S = QStringLiteral("S");
const QString N = QStringLiteral("N");

// A plain key: AsegurarPreferencias creates it with an id from NuevoCatalogoId, and it is read
// whether budgets are on or off.
ClavePreferencia clave(const char *nombre, const QString &defecto = {})
{
    return {QString::fromUtf8(nombre), defecto, false, false};
}

// A key of the budget tab, created with id -1 so the table's trigger gives the id; with
// soloConPresupuestos it is neither read nor created unless HAB_PRESUPUESTOS is "S".
ClavePreferencia presupuestal(const char *nombre, const QString &defecto = {},
                              bool soloConPresupuestos = false)
{
    return {QString::fromUtf8(nombre), defecto, true, soloConPresupuestos};
}

QString sn(bool valor)
{
    return valor ? S : N;
}

// The stored value when it is one of the choices, else the first choice's.
QString elegida(const std::vector<Opcion> &opciones, const QString &valor)
{
    for (const Opcion &o : opciones) {
        if (o.valor == valor)
            return valor;
    }
    // The list must not be empty, since the fallback is its first entry. Example: COSTO_COMPRA
    // stored as "X" is not among "U" and "L", so "U" is shown and later saved.
    return opciones.front().valor;
}

} // namespace

const std::vector<ClavePreferencia> &clavesPreferencias()
{
    // Order matters: HAB_PRESUPUESTOS comes before every key marked soloConPresupuestos, so
    // AsegurarPreferencias knows whether budgets are on when it reaches them.
    static const std::vector<ClavePreferencia> claves{
        clave("TIPO_FOLIO", QStringLiteral("M")),
        clave("RUTA", kRutaPorDefecto),
        clave("REN1", QStringLiteral("1")),
        clave("OC1", S),
        clave("OC2", S),
        clave("OC3", S),
        clave("ACEPTAR_SIN_EXIS", N),
        clave("A1", S),
        clave("A2", S),
        clave("A3", S),
        clave("A4", S),
        clave("A5", S),
        clave("R1", S),
        clave("R2", S),
        clave("R3", S),
        clave("CL1", N),
        clave("CL2", N),
        clave("R4", N),
        clave("R5", N),
        clave("R6", N),
        clave("MOV_INV_TRASPASO", S),
        clave("MOV_INV_CONCEPTO_ID", QStringLiteral("0")),
        clave("PROV_DETALLE", N),
        clave("COSTO_COMPRA", QStringLiteral("U")),
        clave("CIERRE_AUT", N),
        clave("MIN_CIERRRE", QStringLiteral("0")),
        clave("DESC_SC"),
        clave("DESC_RQ"),
        clave("ActNotifAutN1", N),
        clave("HrN1"),
        clave("MailsN1"),
        clave("MsjN1"),
        clave("ActNotifAutN1C", N),
        clave("ActNotifAutN2", N),
        clave("HrN2"),
        clave("MailsN2"),
        clave("MsjN2"),
        clave("ActNotifAutN2C", N),
        clave("ActivSerieDepto", N),
        clave("ActPreDep", S),
        clave("PreDepOpcEjercido", QStringLiteral("O")),
        clave("ActPreUsu", S),
        clave("DecimalesUsar", QStringLiteral("3")),
        clave("RUTA_ARCHIVOS"),
        clave("ActNotifIFRN1", N),
        clave("MailsIFRN1"),
        clave("MsjIFRN1"),
        clave("ActNotifIFRN2", N),
        clave("MailsIFRN2"),
        clave("MsjIFRN2"),
        presupuestal("HAB_PRESUPUESTOS", N),
        presupuestal("SUBPROGRAMA"),
        presupuestal("OFICIO"),
        presupuestal("CLASE"),
        presupuestal("INC_IMPUESTO", N),
        presupuestal("PERM_TRASP_CENTROS_COSTOS", {}, true),
        presupuestal("PERM_TRASP_TIPO_FONDOS", {}, true),
        presupuestal("ACTIVAR_AUT_PRESUP_AUTOM", N),
        presupuestal("CREAR_POL_FISCALES", {}, true),
        presupuestal("TIPO_POLIZA", {}, true),
        clave("MAIL_SERVIDOR"),
        clave("MAIL_CORREOEMISOR"),
        clave("MAIL_USUARIO"),
        clave("MAIL_CONTRASENIA"),
        clave("MAIL_PUERTO"),
        clave("SSL", QStringLiteral("0")),
        clave("TLS", QStringLiteral("0")),
        clave("nR1", N),
        clave("nR2", N),
        clave("nC1", N),
        clave("nC2", N),
        clave("nRC1", N),
        clave("enR1"),
        clave("enR2"),
        clave("enC1"),
        clave("enC2"),
        clave("enRC1"),
        clave("nR3", N),
        clave("enR3", kDireccionWebPorDefecto),
        clave("MensajeNReq"),
    };
    return claves;
}

const std::array<std::pair<QString, QString>, 6> &clavesNotificaciones()
{
    // Each pair is the on/off key and the text key of one notification; index i matches
    // f.notificaciones[i] in both the load and the save.
    static const std::array<std::pair<QString, QString>, 6> claves{{
        {QStringLiteral("nR1"), QStringLiteral("enR1")},
        {QStringLiteral("nR2"), QStringLiteral("enR2")},
        {QStringLiteral("nC1"), QStringLiteral("enC1")},
        {QStringLiteral("nC2"), QStringLiteral("enC2")},
        {QStringLiteral("nRC1"), QStringLiteral("enRC1")},
        {QStringLiteral("nR3"), QStringLiteral("enR3")},
    }};
    return claves;
}

const std::vector<Opcion> &opcionesCostoCompra()
{
    static const std::vector<Opcion> o{
        {QStringLiteral("U"), QStringLiteral("Precio de última compra")},
        {QStringLiteral("L"), QStringLiteral("Precio de lista de proveedor")}};
    return o;
}

const std::vector<Opcion> &opcionesEjercido()
{
    static const std::vector<Opcion> o{{QStringLiteral("O"), QStringLiteral("Ordenes de compra")},
                                       {S, QStringLiteral("Solicitud de cotización (Autorizada)")}};
    return o;
}

namespace {

// The three transfer rules, between cost centres or between fund types.
std::vector<Opcion> opcionesTraspaso(const QString &entre)
{
    // With "centros de costos" the values are "S" for different ones, "N" for equal ones and "G"
    // for no restriction.
    return {{S, QStringLiteral("Permitir traspasos sólo entre %1 diferentes").arg(entre)},
            {N, QStringLiteral("Permitir traspasos sólo entre %1 iguales").arg(entre)},
            {QStringLiteral("G"),
             QStringLiteral("Permitir traspasos sin restricciones entre %1").arg(entre)}};
}

} // namespace

const std::vector<Opcion> &opcionesTraspasoCentros()
{
    static const std::vector<Opcion> o = opcionesTraspaso(QStringLiteral("centros de costos"));
    return o;
}

const std::vector<Opcion> &opcionesTraspasoFondos()
{
    static const std::vector<Opcion> o = opcionesTraspaso(QStringLiteral("tipos de fondos"));
    return o;
}

QString LeerOCrearPreferencia(Transaction &transaction, const QString &nombre,
                              const QString &defecto)
{
    // What was just stored is what the control shows.
    return PreferenciasModulo(transaction).LeerOCrear(nombre, defecto);
}

QHash<QString, QString> AsegurarPreferencias(Transaction &transaction, PreferenciasLeidas *leidas)
{
    // Started here so the load can run on a transaction the caller has not started.
    transaction.ensureStarted();
    PreferenciasModulo preferencias(transaction);
    QHash<QString, QString> valores;
    // False until HAB_PRESUPUESTOS is read: keys marked soloConPresupuestos are then skipped
    // altogether, so they appear neither in the result nor in leidas.
    bool conPresupuestos = false;
    for (const ClavePreferencia &c : clavesPreferencias()) {
        if (c.soloConPresupuestos && !conPresupuestos)
            continue;
        std::optional<Value> leido = preferencias.LeerValor(c.nombre);
        if (!leido) {
            // The budget tab's keys take their id from the table's trigger, as
            // LeerOCrearPreferencia creates them; the others from the host's catalogue
            // generator. A key another workstation stored meanwhile shows what it stored.
            if (preferencias.Crear(c.nombre, c.defecto,
                                   c.leerOCrear ? -1 : NuevoCatalogoId(transaction)))
                leido = Value(c.defecto);
            else
                leido = preferencias.LeerValor(c.nombre).value_or(Value(c.defecto));
        }
        // Created keys report their default, e.g. a new OC1 gives "S".
        const QString valor = leido->asString();
        valores.insert(c.nombre, valor);
        // leidas keeps the Value itself, which the save compares the form's values against to find
        // the changed keys.
        if (leidas)
            leidas->valores.insert(c.nombre, *leido);
        // Only "S" turns budgets on; "N", an empty value or anything else leaves the budget-only
        // keys unread.
        if (c.nombre == QStringLiteral("HAB_PRESUPUESTOS"))
            conPresupuestos = valor == S;
    }
    return valores;
}

std::vector<ConceptoSalida> LeerConceptosSalida(Transaction &transaction)
{
    transaction.ensureStarted();
    // Exit concepts with automatic folio, ordered by name for the form's list.
    Query q(transaction, QStringLiteral("SELECT I.NOMBRE, I.CONCEPTO_IN_ID \n"
                                        "FROM CONCEPTOS_IN I\n"
                                        "WHERE I.NATURALEZA = 'S' AND I.CONCEPTO_IN_ID <> 36\n"
                                        "AND I.FOLIO_AUTOM = 'S'\n"
                                        "ORDER BY I.NOMBRE"));
    q.execute();
    std::vector<ConceptoSalida> conceptos;
    for (; !q.eof(); q.next())
        conceptos.push_back({q.field(QStringLiteral("CONCEPTO_IN_ID")).asInt(),
                             q.field(QStringLiteral("NOMBRE")).asString()});
    return conceptos;
}

QString NombreConcepto(Transaction &transaction, int conceptoInId)
{
    transaction.ensureStarted();
    Query q(transaction, QStringLiteral("SELECT I.NOMBRE FROM CONCEPTOS_IN I \n"
                                        "WHERE I.CONCEPTO_IN_ID = :CONCEPTO_IN_ID"));
    q.bind(QStringLiteral("CONCEPTO_IN_ID"), conceptoInId).execute();
    // The name shown for the concept id stored in MOV_INV_CONCEPTO_ID.
    return q.field(QStringLiteral("NOMBRE")).asString();
}

std::vector<TipoPoliza> LeerTiposPolizas(Transaction &transaction)
{
    transaction.ensureStarted();
    Query q(transaction, QStringLiteral("SELECT A.TIPO_POLIZA_ID, A.NOMBRE, A.CLAVE\n"
                                        "FROM TIPOS_POLIZAS A\n"
                                        "ORDER BY A.NOMBRE ASC"));
    q.execute();
    std::vector<TipoPoliza> tipos;
    for (; !q.eof(); q.next()) {
        tipos.push_back({q.field(QStringLiteral("TIPO_POLIZA_ID")).asInt(),
                         q.field(QStringLiteral("NOMBRE")).asString(),
                         q.field(QStringLiteral("CLAVE")).asString()});
    }
    return tipos;
}

FormularioPreferencias formularioDesdeValores(const QHash<QString, QString> &valores,
                                              const std::vector<TipoPoliza> &tipos,
                                              const std::function<QString(int)> &conceptoNombre,
                                              const QString &claveCifrado)
{
    // A key missing from valores gives an empty string, as the budget-only keys do while budgets
    // are off.
    auto v = [&](const char *nombre) { return valores.value(QString::fromUtf8(nombre)); };
    // esS is true only for exactly "S", while noEsN is also true for an empty or missing value:
    // PROV_DETALLE stored empty loads ticked.
    auto esS = [&](const char *nombre) { return v(nombre) == S; };
    // Check boxes ticked for any value but "N".
    auto noEsN = [&](const char *nombre) { return v(nombre) != N; };

    FormularioPreferencias f;
    const QString tipoFolio = v("TIPO_FOLIO");
    // Any other value, empty included, loads as Ninguno.
    f.tipoFolio = tipoFolio == QStringLiteral("M")   ? TipoFolio::Manual
                  : tipoFolio == QStringLiteral("A") ? TipoFolio::Automatico
                                                     : TipoFolio::Ninguno;
    f.ruta = v("RUTA");
    f.ren1 = v("REN1");
    f.oc1 = esS("OC1");
    f.oc2 = esS("OC2");
    f.oc3 = esS("OC3");
    f.aceptarSinExis = esS("ACEPTAR_SIN_EXIS");
    f.a1 = esS("A1");
    f.a2 = esS("A2");
    f.a3 = esS("A3");
    f.a4 = esS("A4");
    f.a5 = esS("A5");
    f.r1 = esS("R1");
    f.r2 = esS("R2");
    f.r3 = esS("R3");
    f.cl1 = esS("CL1");
    f.cl2 = esS("CL2");
    f.r4 = esS("R4");
    f.r5 = esS("R5");
    f.r6 = esS("R6");
    f.movimiento = v("MOV_INV_TRASPASO") == S   ? MovimientoInventario::Traspaso
                   : v("MOV_INV_TRASPASO") == N ? MovimientoInventario::Salida
                                                : MovimientoInventario::Ninguno;
    // A concept id other than "0" wins over the transfer flag: MOV_INV_TRASPASO "S" with
    // MOV_INV_CONCEPTO_ID "12" loads as Salida with concept 12 and the name conceptoNombre gives
    // for it.
    if (v("MOV_INV_CONCEPTO_ID") != QStringLiteral("0")) {
        f.movimiento = MovimientoInventario::Salida;
        f.conceptoSalidaId = v("MOV_INV_CONCEPTO_ID").toInt();
        f.conceptoSalidaNombre = conceptoNombre(f.conceptoSalidaId);
    }
    f.provDetalle = noEsN("PROV_DETALLE");
    // One supplier per line needs the automatic folio.
    if (f.provDetalle)
        f.tipoFolio = TipoFolio::Automatico;
    f.costoCompra = elegida(opcionesCostoCompra(), v("COSTO_COMPRA"));
    f.cierreAut = esS("CIERRE_AUT");
    f.minCierre = v("MIN_CIERRRE");
    f.descSc = v("DESC_SC");
    f.descRq = v("DESC_RQ");
    f.nivel1 = {noEsN("ActNotifAutN1"), v("HrN1"), v("MailsN1"), v("MsjN1"),
                noEsN("ActNotifAutN1C")};
    f.nivel2 = {noEsN("ActNotifAutN2"), v("HrN2"), v("MailsN2"), v("MsjN2"),
                noEsN("ActNotifAutN2C")};
    f.activSerieDepto = esS("ActivSerieDepto");
    f.actPreDep = noEsN("ActPreDep");
    f.preDepOpcEjercido = elegida(opcionesEjercido(), v("PreDepOpcEjercido"));
    f.actPreUsu = noEsN("ActPreUsu");
    bool esEntero = false;
    // toInt fails on text, so "x" gives 3, and so does an out-of-range "7".
    const int decimales = v("DecimalesUsar").toInt(&esEntero);
    // The combo offers 0 to 5: anything else shows (and saves) the default.
    f.decimalesUsar = esEntero && decimales >= 0 && decimales <= 5 ? decimales : 3;
    f.rutaArchivos = v("RUTA_ARCHIVOS");
    f.fueraDeRango1 = {noEsN("ActNotifIFRN1"), v("MailsIFRN1"), v("MsjIFRN1")};
    f.fueraDeRango2 = {noEsN("ActNotifIFRN2"), v("MailsIFRN2"), v("MsjIFRN2")};

    f.habPresupuestos = esS("HAB_PRESUPUESTOS");
    f.subprograma = v("SUBPROGRAMA");
    f.oficio = v("OFICIO");
    f.clase = v("CLASE");
    // With budgets off their controls show unticked.
    f.incImpuesto = f.habPresupuestos && esS("INC_IMPUESTO");
    f.activarAutPresupAutom = f.habPresupuestos && esS("ACTIVAR_AUT_PRESUP_AUTOM");
    if (f.habPresupuestos) {
        // Read as the movement rule reads them: an empty value is "only equal ones".
        f.permTraspCentrosCostos = elegida(opcionesTraspasoCentros(),
                                           PermisoTraspaso(v("PERM_TRASP_CENTROS_COSTOS")));
        f.permTraspTipoFondos =
            elegida(opcionesTraspasoFondos(), PermisoTraspaso(v("PERM_TRASP_TIPO_FONDOS")));
        // A missing or empty value counts as on; only "N" is off.
        f.crearPolFiscales = v("CREAR_POL_FISCALES") != N;
        const QString clavePoliza =
            v("TIPO_POLIZA").isEmpty() ? QStringLiteral("D") : v("TIPO_POLIZA");
        for (const TipoPoliza &t : tipos) {
            if (t.clave == clavePoliza) {
                f.tipoPoliza = t.nombre;
                break;
            }
        }
        if (f.tipoPoliza.isEmpty() && !tipos.empty())
            f.tipoPoliza = tipos.front().nombre;
    }

    f.mailServidor = v("MAIL_SERVIDOR");
    f.mailCorreoEmisor = v("MAIL_CORREOEMISOR");
    f.mailPuerto = v("MAIL_PUERTO");
    // Without a readable password the field shows empty and contraseniaLegible is false, which
    // makes an untouched password keep its stored value at save.
    const auto contrasenia = descifrarContraseniaCorreo(v("MAIL_CONTRASENIA"), claveCifrado);
    f.contraseniaLegible = contrasenia.has_value();
    f.contraseniaCorreo = contrasenia.value_or(QString());
    f.ssl = v("SSL") != QStringLiteral("0");
    f.tls = v("TLS") != QStringLiteral("0");
    for (size_t i = 0; i < clavesNotificaciones().size(); ++i) {
        const auto &[marca, texto] = clavesNotificaciones()[i];
        // Unlike the check boxes above, a notification is on only for exactly "S".
        f.notificaciones[i] = {valores.value(marca) == S, valores.value(texto)};
    }
    f.mensajeNReq = v("MensajeNReq");
    return f;
}

FormularioPreferencias CargarPreferencias(Transaction &transaction, const QString &claveCifrado)
{
    PreferenciasLeidas leidas;
    // leidas is filled with the same values the form is built from, so the save compares against
    // exactly what was shown.
    const QHash<QString, QString> valores = AsegurarPreferencias(transaction, &leidas);
    FormularioPreferencias f = formularioDesdeValores(
        valores, LeerTiposPolizas(transaction),
        [&](int id) { return NombreConcepto(transaction, id); }, claveCifrado);
    f.serieOrdenCompra = LeerSerieOrdenCompra(transaction);
    // The series as read is kept apart, so the save can tell whether the form changed it.
    leidas.serieOrdenCompra = f.serieOrdenCompra;
    f.leidas = std::move(leidas);
    return f;
}

std::optional<QString> numeroEntero(const QString &texto, const QString &campo, QString *mensaje)
{
    // Returns nullopt with the message when the text is not a whole number, an empty string for an
    // empty edit, and otherwise the digits alone: an edit reading "1,440" is stored as "1440".
    const NumeroCapturado leido = leerNumeroCapturado(texto, kNumEntero, false, campo);
    if (!leido.valido) {
        if (mensaje)
            *mensaje = leido.mensaje;
        return std::nullopt;
    }
    // Stored as its digits alone: the module window and the reminders read it as a whole
    // number, and "1,440" would read as none at all.
    return leido.vacio ? QString() : QString::number(leido.valor.toInt64());
}

std::optional<QString> ValidarHoras(const QString &horas, const QString &campo)
{
    const NumeroCapturado leido = leerNumeroCapturado(horas, kNumEntero, false, campo);
    if (!leido.valido)
        return leido.mensaje;
    // An empty edit counts as no hours at all.
    if (leido.vacio || leido.valor <= Decimal(1))
        return kHorasMinimas;
    return std::nullopt;
}

namespace {

// The keys a save writes, in its order, each with the value the form gives it; written at the
// end, only those the form changed.
class Escritor
{
public:
    // Nothing is written here; the queue keeps the save's order for the check and the writes.
    void operator()(const QString &nombre, const Value &valor)
    {
        m_claves.push_back({nombre, valor});
    }

    // Writes (UPDATE, and an INSERT when the key has no row) each key whose value differs from
    // what the window read, after reading all of them again under a lock. False, with nothing
    // written, when one of them no longer holds what the window read.
    bool escribir(Transaction &transaction, const PreferenciasLeidas &leidas)
    {
        // nullopt for a key the load did not read, such as a budget-only key while budgets were
        // off.
        auto leida = [&](const QString &nombre) -> std::optional<Value> {
            const auto it = leidas.valores.constFind(nombre);
            return it == leidas.valores.constEnd() ? std::nullopt : std::optional<Value>(*it);
        };
        std::vector<const Clave *> cambiadas;
        for (const Clave &c : m_claves) {
            // A key absent from leidas counts as changed; a key whose new value equals the one
            // read is never touched, so another workstation's save of it survives.
            if (leida(c.nombre) != std::optional<Value>(c.valor))
                cambiadas.push_back(&c);
        }
        PreferenciasModulo preferencias(transaction);
        for (const Clave *c : cambiadas) {
            // Every changed key is checked before any is written, so a conflict found on the last
            // one leaves all of them untouched; a key the load did not read must likewise still
            // read as no value.
            if (preferencias.LeerValorConBloqueo(c->nombre) != leida(c->nombre))
                return false;
        }
        for (const Clave *c : cambiadas)
            preferencias.Escribir(c->nombre, c->valor);
        return true;
    }

private:
    struct Clave
    {
        QString nombre;
        Value valor;
    };
    std::vector<Clave> m_claves;
};

// What MAIL_CONTRASENIA is to become: nullopt to keep what is stored, or the refusal.
struct ContraseniaAGuardar
{
    // nullopt keeps what is stored; a value, possibly empty, replaces it.
    std::optional<QString> valor;
    // The message shown when the password cannot be stored.
    std::optional<QString> rechazo;
};

ContraseniaAGuardar contraseniaAGuardar(const FormularioPreferencias &f,
                                        const QString &claveCifrado)
{
    // Worked for every case: untouched and readable with a valid key and allowed length gives a
    // new cipher; untouched otherwise keeps what is stored; cleared gives an empty string; changed
    // without a valid key is refused; changed and too long is refused.
    const bool puedeCifrar = claveCifradoValida(claveCifrado);
    if (!f.contraseniaModificada) {
        // Untouched: enciphered again when possible (a password an earlier version stored in
        // clear gets enciphered), else left as it is.
        if (f.contraseniaLegible && puedeCifrar &&
            f.contraseniaCorreo.toUtf8().size() <= kMaximoContraseniaCorreo)
            return {cifrarContraseniaCorreo(f.contraseniaCorreo, claveCifrado), {}};
        return {};
    }
    // A cleared password stores an empty string and needs no cipher key.
    if (f.contraseniaCorreo.isEmpty())
        return {QString(), {}};
    // The key is checked before the length, so with no valid key a long password reports
    // kSinClaveCifrado.
    if (!puedeCifrar)
        return {{}, kSinClaveCifrado};
    if (f.contraseniaCorreo.toUtf8().size() > kMaximoContraseniaCorreo)
        return {{}, kContraseniaLarga};
    return {cifrarContraseniaCorreo(f.contraseniaCorreo, claveCifrado), {}};
}

} // namespace

ResultadoGuardar GuardarPreferencias(Transaction &transaction, const FormularioPreferencias &f,
                                     const QString &claveCifrado)
{
    using Foco = ResultadoGuardar::Foco;
    // The checks run in this order and the first failure returns with the control to focus;
    // nothing has touched the transaction yet.
    if (!f.r1 && !f.r2)
        return {false, kFaltaArticuloODescripcion, Foco::R1};
    if (f.tipoFolio == TipoFolio::Automatico && f.serieOrdenCompra.trimmed().isEmpty())
        return {false, kFaltaSerieOrdenCompra, Foco::SerieOrdenCompra};
    const ContraseniaAGuardar contrasenia = contraseniaAGuardar(f, claveCifrado);
    if (contrasenia.rechazo)
        return {false, *contrasenia.rechazo, Foco::Contrasenia};
    // size() counts UTF-16 units: 100 is accepted, 101 refused.
    if (f.mensajeNReq.size() > 100)
        return {false, kMensajeNotificacionLargo, Foco::MensajeNReq};
    // The window's edit takes no more than this; a save from elsewhere is held to the same.
    const NumeroCapturado renglones =
        leerNumeroCapturado(f.ren1, kNumRenglones, false, kCampoRenglones);
    if (!renglones.valido)
        return {false, renglones.mensaje, Foco::Renglones};
    // The minutes and hours are written only while their check box is ticked. Hours are held to
    // what leaving their edit holds them to: the save is a tool-bar button that leaves no edit,
    // and the reminders take no hours, or 1, as no reminder at all.
    QString mensaje;
    // With closing off, an empty string (not nullopt) lets the save go on, and MIN_CIERRRE is not
    // queued at all, so its stored value stays.
    const std::optional<QString> minutos =
        f.cierreAut ? numeroEntero(f.minCierre, kCampoMinutosCierre, &mensaje) : QString();
    if (!minutos)
        return {false, mensaje, Foco::MinCierre};
    if (f.nivel1.activo) {
        // ValidarHoras runs before numeroEntero, so "1" is refused as too few hours though it is a
        // valid whole number.
        if (const auto aviso = ValidarHoras(f.nivel1.horas, kCampoHorasNivel1))
            return {false, *aviso, Foco::HorasNivel1};
    }
    if (f.nivel2.activo) {
        if (const auto aviso = ValidarHoras(f.nivel2.horas, kCampoHorasNivel2))
            return {false, *aviso, Foco::HorasNivel2};
    }
    const std::optional<QString> horas1 =
        f.nivel1.activo ? numeroEntero(f.nivel1.horas, kCampoHorasNivel1, &mensaje) : QString();
    if (!horas1)
        return {false, mensaje, Foco::HorasNivel1};
    const std::optional<QString> horas2 =
        f.nivel2.activo ? numeroEntero(f.nivel2.horas, kCampoHorasNivel2, &mensaje) : QString();
    if (!horas2)
        return {false, mensaje, Foco::HorasNivel2};

    transaction.ensureStarted();
    // The savepoint lets a conflict undo the series write, which GuardarSerieOrdenCompra makes at
    // once, without ending the transaction.
    Savepoint guardar(transaction, QStringLiteral("GUARDAR"));
    Escritor escribir;
    // A default-constructed Value, stored for the hours, mails and message of a reminder or notice
    // that is off.
    const Value nulo;

    escribir(QStringLiteral("OC1"), sn(f.oc1));
    escribir(QStringLiteral("OC2"), sn(f.oc2));
    escribir(QStringLiteral("OC3"), sn(f.oc3));
    escribir(QStringLiteral("ACEPTAR_SIN_EXIS"), sn(f.aceptarSinExis));
    escribir(QStringLiteral("A1"), sn(f.a1));
    escribir(QStringLiteral("A5"), sn(f.a5));
    escribir(QStringLiteral("A2"), sn(f.a2));
    escribir(QStringLiteral("A3"), sn(f.a3));
    escribir(QStringLiteral("A4"), sn(f.a4));
    escribir(QStringLiteral("R1"), sn(f.r1));
    escribir(QStringLiteral("R2"), sn(f.r2));
    escribir(QStringLiteral("R3"), sn(f.r3));
    escribir(QStringLiteral("CL1"), sn(f.cl1));
    escribir(QStringLiteral("CL2"), sn(f.cl2));
    escribir(QStringLiteral("R4"), sn(f.r4));
    escribir(QStringLiteral("R5"), sn(f.r5));
    escribir(QStringLiteral("R6"), sn(f.r6));
    escribir(QStringLiteral("RUTA"), f.ruta);
    escribir(QStringLiteral("REN1"), f.ren1);

    // With TipoFolio::Ninguno no TIPO_FOLIO is queued and the stored value stays.
    if (f.tipoFolio == TipoFolio::Manual)
        escribir(QStringLiteral("TIPO_FOLIO"), QStringLiteral("M"));
    escribir(QStringLiteral("PROV_DETALLE"), sn(f.provDetalle));
    escribir(QStringLiteral("COSTO_COMPRA"), f.costoCompra);
    if (f.tipoFolio == TipoFolio::Automatico) {
        escribir(QStringLiteral("TIPO_FOLIO"), QStringLiteral("A"));
        // The series as the window read it is left alone: another administrator may have
        // chosen another one meanwhile.
        const QString serie = f.serieOrdenCompra.trimmed();
        // Written only when the trimmed series differs from the one read; GuardarSerieOrdenCompra
        // receives the read value and a false result means it changed meanwhile, which is reported
        // like any other conflict.
        if (serie != f.leidas.serieOrdenCompra.trimmed() &&
            !GuardarSerieOrdenCompra(transaction, serie, f.leidas.serieOrdenCompra)) {
            guardar.rollback();
            return {false, kMensajeModificado, Foco::Ninguno};
        }
    }

    // Traspaso clears the concept to "0", which the load needs to show Traspaso again, since any
    // other id loads as Salida.
    if (f.movimiento == MovimientoInventario::Traspaso) {
        escribir(QStringLiteral("MOV_INV_TRASPASO"), S);
        escribir(QStringLiteral("MOV_INV_CONCEPTO_ID"), QStringLiteral("0"));
    } else {
        escribir(QStringLiteral("MOV_INV_TRASPASO"), N);
        // Any other movement stores "N" and the concept id as text, e.g. 12 becomes "12".
        escribir(QStringLiteral("MOV_INV_CONCEPTO_ID"), QString::number(f.conceptoSalidaId));
    }

    escribir(QStringLiteral("CIERRE_AUT"), sn(f.cierreAut));
    if (f.cierreAut)
        escribir(QStringLiteral("MIN_CIERRRE"), *minutos);
    escribir(QStringLiteral("DESC_SC"), f.descSc);
    escribir(QStringLiteral("DESC_RQ"), f.descRq);

    const std::tuple<const Recordatorio *, QString, QString> niveles[] = {
        {&f.nivel1, QStringLiteral("1"), *horas1}, {&f.nivel2, QStringLiteral("2"), *horas2}};
    for (const auto &[r, n, h] : niveles) {
        escribir(QStringLiteral("ActNotifAutN") + n, sn(r->activo));
        // h is the hours text numeroEntero gave, empty when the level is off.
        escribir(QStringLiteral("HrN") + n, r->activo ? Value(h) : nulo);
        escribir(QStringLiteral("MailsN") + n, r->activo ? Value(r->correos) : nulo);
        escribir(QStringLiteral("MsjN") + n, r->activo ? Value(r->mensaje) : nulo);
        // Consolidation is stored as "S" only while the level itself is on.
        escribir(QStringLiteral("ActNotifAutN") + n + QStringLiteral("C"),
                 sn(r->activo && r->consolidar));
    }

    escribir(QStringLiteral("ActivSerieDepto"), sn(f.activSerieDepto));
    escribir(QStringLiteral("ActPreDep"), sn(f.actPreDep));
    escribir(QStringLiteral("PreDepOpcEjercido"), f.preDepOpcEjercido);
    escribir(QStringLiteral("ActPreUsu"), sn(f.actPreUsu));
    escribir(QStringLiteral("DecimalesUsar"), QString::number(f.decimalesUsar));
    escribir(QStringLiteral("RUTA_ARCHIVOS"), f.rutaArchivos);
    const std::pair<const AvisoFueraDeRango *, QString> avisos[] = {
        {&f.fueraDeRango1, QStringLiteral("1")}, {&f.fueraDeRango2, QStringLiteral("2")}};
    // Each notice writes its on/off key, then mails and message, null while off.
    for (const auto &[a, n] : avisos) {
        escribir(QStringLiteral("ActNotifIFRN") + n, sn(a->activo));
        escribir(QStringLiteral("MailsIFRN") + n, a->activo ? Value(a->correos) : nulo);
        escribir(QStringLiteral("MsjIFRN") + n, a->activo ? Value(a->mensaje) : nulo);
    }

    escribir(QStringLiteral("HAB_PRESUPUESTOS"), sn(f.habPresupuestos));
    // The transfer and journal settings are neither read nor shown while budgets are off.
    if (f.habPresupuestos) {
        escribir(QStringLiteral("PERM_TRASP_TIPO_FONDOS"), f.permTraspTipoFondos);
        escribir(QStringLiteral("PERM_TRASP_CENTROS_COSTOS"), f.permTraspCentrosCostos);
    }
    escribir(QStringLiteral("SUBPROGRAMA"), f.subprograma);
    escribir(QStringLiteral("OFICIO"), f.oficio);
    escribir(QStringLiteral("CLASE"), f.clase);
    // Already false at load while budgets were off, so an off budget stores "N" here.
    escribir(QStringLiteral("INC_IMPUESTO"), sn(f.incImpuesto));
    escribir(QStringLiteral("ACTIVAR_AUT_PRESUP_AUTOM"), sn(f.activarAutPresupAutom));
    if (f.habPresupuestos) {
        escribir(QStringLiteral("CREAR_POL_FISCALES"), sn(f.crearPolFiscales));
        // The form holds the type's name; the key stores that type's CLAVE, found by the name.
        Query poliza(transaction, QStringLiteral("SELECT A.CLAVE\n"
                                                 "FROM TIPOS_POLIZAS A\n"
                                                 "WHERE A.NOMBRE = :NOMBRE"));
        poliza.bind(QStringLiteral("NOMBRE"), f.tipoPoliza).execute();
        const QString clavePoliza = poliza.field(QStringLiteral("CLAVE")).asString();
        poliza.close();
        escribir(QStringLiteral("TIPO_POLIZA"), clavePoliza);
    }

    escribir(QStringLiteral("MAIL_SERVIDOR"), f.mailServidor);
    escribir(QStringLiteral("MAIL_CORREOEMISOR"), f.mailCorreoEmisor);
    escribir(QStringLiteral("MAIL_USUARIO"), f.mailCorreoEmisor);
    // MAIL_CONTRASENIA is queued only when contraseniaAGuardar gave a value; otherwise the stored
    // password stays.
    if (contrasenia.valor)
        escribir(QStringLiteral("MAIL_CONTRASENIA"), *contrasenia.valor);
    escribir(QStringLiteral("MAIL_PUERTO"), f.mailPuerto);
    escribir(QStringLiteral("SSL"), f.ssl ? QStringLiteral("1") : QStringLiteral("0"));
    escribir(QStringLiteral("TLS"), f.tls ? QStringLiteral("1") : QStringLiteral("0"));

    // Index i pairs the keys of clavesNotificaciones with f.notificaciones[i], as at load.
    for (size_t i = 0; i < clavesNotificaciones().size(); ++i) {
        const auto &[marca, texto] = clavesNotificaciones()[i];
        escribir(marca, sn(f.notificaciones[i].activa));
        escribir(texto, f.notificaciones[i].texto);
    }

    escribir(QStringLiteral("MensajeNReq"), f.mensajeNReq);
    // Only once every key is queued are the changed ones reread under lock and written.
    if (!escribir.escribir(transaction, f.leidas)) {
        guardar.rollback();
        return {false, kMensajeModificado, Foco::Ninguno};
    }
    // Releasing keeps the savepoint's writes; the commit then ends the transaction, and success
    // carries no message.
    guardar.release();
    transaction.commit();
    return {true, {}, Foco::Ninguno};
}

} // namespace rq::preferencias
