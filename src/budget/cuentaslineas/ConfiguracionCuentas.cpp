/*
 * Keeps the rules that give a department a cost centre or an article line an account, edited in
 * two grids and imported from a workbook. ConfiguracionCuentasLineas holds one transaction for the
 * window's life. AbrirDatos restarts it, fills the drop-down lists and loads both grids through
 * leerListas, which also records each rule as read in m_leidas. Each posted or deleted row is
 * written at once inside a savepoint, after sigueIgual locks the stored rule and compares it with
 * m_leidas. GuardarConfiguracion only commits. ImportarCuentasLineas adds rules from workbook rows
 * inside one savepoint, which is released only after the last row.
 */
#include "budget/cuentaslineas/ConfiguracionCuentas.h"

#include "budget/cuentaslineas/TablaCuentasLineas.h"
#include "common/errores/MensajeError.h"
#include "common/host/ServiciosHost.h"
#include "common/libros/CeldasImportacion.h"
#include "common/libros/LibroTexto.h"
#include "common/textos/LimiteTexto.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "platform/dialogs/DialogService.h"

namespace rq::presupuesto::cuentaslineas {

const QString kGuardadoCorrectamente =
    QStringLiteral("La información se ha guardado correctamente.");
const QString kErrorGeneralGuardar = QStringLiteral("Se ha producido un error general. ");
const QString kDebeDepartamento = QStringLiteral("Debe indicar un departamento.");
const QString kDebeCentro = QStringLiteral("Debe indicar un centro de costos.");
const QString kDepartamentoRegistrado = QStringLiteral("Este departamento ya está registrado.");
const QString kDebeLinea = QStringLiteral("Debe indicar una línea.");
const QString kDebeCuenta = QStringLiteral("Debe indicar una cuenta contable.");
const QString kLineaRegistrada = QStringLiteral("Esta línea ya está registrada.");
const QString kIgnorarCambios = QStringLiteral("¿Desea ignorar los cambios realizados?");
const QString kEliminarRegla = QStringLiteral("¿Desea eliminar el registro?");
const QString kIndiqueArchivo = QStringLiteral("Indique un archivo.");
const QString kVerifiqueArchivo =
    QStringLiteral("Verifique que el archivo exista o esté disponible.");
// Each import failure starts with this line; falla appends the reason, then another carriage
// return and the row number.
const QString kErrorImportarReglas =
    QStringLiteral("No fue posible importar las cuentas por línea.\r");
// Columns A to F here are cells 0 to 5 as ImportarCuentasLineas reads them.
const QStringList kLayoutReglas{
    QStringLiteral("Archivo tipo Excel, con un renglón de encabezado.  Columnas:"),
    QStringLiteral("A: Clave de departamento"),
    QStringLiteral("B: Clave de centro de costos"),
    QStringLiteral("C: Clave de fondo"),
    QStringLiteral("D: Clave de línea"),
    QStringLiteral("E: Cuenta"),
    QStringLiteral("F: Tipo (1: departamento y centro de costos; 2: línea y cuenta)")};

namespace {

using catalogos::Columna;
using catalogos::Opcion;
using catalogos::Registro;

// Field names of the grid records. kCampoIdRegla holds the rule id, which is 0 until antesDePost
// assigns one.
const QString kCampoIdRegla = QStringLiteral("CUENTA_LINEA_ID");
const QString kCampoDepto = QStringLiteral("DEPARTAMENTO_ID");
const QString kCampoCentro = QStringLiteral("CENTRO_COSTO_ID");
const QString kCampoLinea = QStringLiteral("LINEA_ARTICULO_ID");
const QString kCampoCuenta = QStringLiteral("CUENTA_ID");

// The drop-down lists of the editor.
const char *const kSqlConfigDeptos = "SELECT * FROM QZRQ_DEPARTAMENTOS ORDER BY NOMBRE";
// Centres are ordered by fund and then by name, matching the "name - fund" labels that AbrirDatos
// builds.
const char *const kSqlConfigCentros =
    "SELECT A.CENTRO_COSTO_ID, A.NOMBRE, A.FONDO_ID, B.NOMBRE FONDO FROM QZRQ_CENTROS_COSTOS A "
    "INNER JOIN QZRQ_FONDOS B ON ( A.FONDO_ID = B.FONDO_ID ) ORDER BY B.NOMBRE, A.NOMBRE";
const char *const kSqlConfigLineas = "SELECT * FROM LINEAS_ARTICULOS ORDER BY NOMBRE";
// GROUP BY makes an account with several budget-account rows appear only once.
const char *const kSqlConfigCuentas =
    "SELECT A.CUENTA_ID,B.CUENTA_PT,B.NOMBRE FROM QZRQ_CUENTAS_CO_AFEC A INNER JOIN CUENTAS_CO B "
    "ON ( A.CUENTA_ID = B.CUENTA_ID ) GROUP BY A.CUENTA_ID,B.CUENTA_PT,B.NOMBRE";

// Both grids use lookup columns of width 40. Their choices come from setOpciones in AbrirDatos and
// leerListas.
Columna columnaBusquedaConfig(const QString &campo, const QString &titulo)
{
    Columna c;
    c.campo = campo;
    c.titulo = titulo;
    c.tipo = Columna::Tipo::Busqueda;
    c.ancho = 40;
    return c;
}

// Each result row becomes an Opcion, with the id from campoId and the text from nombre. Errors are
// left to the caller.
QList<Opcion> opcionesConfig(Transaction &tr, const char *sql, const QString &campoId,
                             const std::function<QString(const Query &)> &nombre)
{
    Query q(tr, QString::fromUtf8(sql));
    q.execute();
    QList<Opcion> opciones;
    for (; !q.eof(); q.next())
        opciones.append({q.field(campoId).asInt(), nombre(q)});
    return opciones;
}

// A row that holds nothing in any of the six columns: a blank line of the sheet.
bool filaVaciaReglas(const libros::FilaLibro &fila)
{
    for (int c = 0; c < kColumnasReglas; ++c) {
        // A formula without a value also counts as filled, so that row is not skipped and the
        // formula check below refuses it.
        if (!fila.celda(c).trimmed().isEmpty() || fila.formulaSinValor(c))
            return false;
    }
    return true;
}

// The columns of the rule workbook, as the failures name them, and what their keys' columns
// hold (QZRQ_DEPARTAMENTOS.CLAVE, CLAVE_CENTRO, CLAVE_FONDO, CLAVES_CAT_SEC.CLAVE, CUENTA_PT).
// (The labels of kLayoutReglas.)
const QString kEtiquetasReglas[kColumnasReglas] = {
    QStringLiteral("Clave de departamento"), QStringLiteral("Clave de centro de costos"),
    QStringLiteral("Clave de fondo"),        QStringLiteral("Clave de línea"),
    QStringLiteral("Cuenta"),                QStringLiteral("Tipo")};
// Maximum characters per key column. The type's entry is not used by the length loop, which stops
// before the last column.
constexpr int kLargoReglas[kColumnasReglas] = {20, 20, 20, 20, 30, 1};

} // namespace

ResultadoImportacionReglas ImportarCuentasLineas(Transaction &tr, libros::FuenteFilas &filas,
                                                 Progress *progreso)
{
    ResultadoImportacionReglas r;
    libros::RenglonesImportacion renglones(filas, progreso, true);
    libros::FilaLibro fila;
    // r is reset, so counts of rows already added are dropped and only the message is reported.
    // fila.numero is the row being read at the time; for example, a bad type in row 7 ends the
    // message with "Renglón: 7".
    const auto falla = [&](const QString &razon) {
        r = {};
        r.ok = false;
        r.mensaje = kErrorImportarReglas + razon + QStringLiteral("\rRenglón: %1").arg(fila.numero);
        return r;
    };
    try {
        // The savepoint is released only after the last row; every earlier return or throw leaves
        // it unreleased.
        Savepoint importar(tr, QStringLiteral("IMPORTAR"));
        CuentasLineas reglas(tr);
        ClavesReglas claves(tr);
        while (renglones.siguiente(fila)) {
            if (filaVaciaReglas(fila))
                continue;
            for (int c = 0; c < kColumnasReglas; ++c) {
                if (fila.formulaSinValor(c))
                    return falla(libros::MensajeFormulaSinValor(c, kEtiquetasReglas[c]));
            }
            // Keys are compared trimmed, so spaces around a cell do not stop a lookup.
            const QString claveDepto = fila.celda(0).trimmed();
            const QString claveCentro = fila.celda(1).trimmed();
            const QString claveFondo = fila.celda(2).trimmed();
            const QString claveLinea = fila.celda(3).trimmed();
            const QString cuenta = fila.celda(4).trimmed();
            const QString tipo = fila.celda(5).trimmed();
            // The type is compared as text: "1.0", "1,0" or " 2x" are no type.
            if (tipo != kTipoDepartamento && tipo != kTipoLinea)
                return falla(QStringLiteral("El tipo debe ser 1 o 2: ") + citarEnMensaje(tipo));
            // Every key is looked up whatever the type: one longer than its column names
            // nothing, and the server refuses to compare it.
            for (int c = 0; c < kColumnasReglas - 1; ++c) {
                if (libros::ExcedeCaracteres(fila.celda(c).trimmed(), kLargoReglas[c]))
                    return falla(libros::MensajeTextoLargo(c, kEtiquetasReglas[c], kLargoReglas[c]));
            }

            // All four lookups run for every row, whatever its type. The unused ones still feed
            // ExisteCombinacion below, as 0 when they found nothing.
            const std::optional<int> depto = claves.Departamento(claveDepto);
            const std::optional<int> centro = claves.CentroCosto(claveCentro, claveFondo);
            const std::optional<int> linea = claves.LineaArticulo(claveLinea);
            const std::optional<int> cuentaId = claves.Cuenta(cuenta);

            // A key of the row's own type that finds nothing would store a rule pointing at no
            // row (id 0): the row is refused instead.
            ReglaCuenta regla;
            // The trimmed type text is what gets stored.
            regla.tipo = tipo;
            if (tipo == kTipoDepartamento) {
                if (!depto)
                    return falla(QStringLiteral("No se encuentra registrado el departamento: ") +
                                 citarEnMensaje(claveDepto));
                if (!centro)
                    return falla(QStringLiteral("No se encuentra registrado el centro de costos: ") +
                                 citarEnMensaje(claveCentro) + QStringLiteral(" del fondo: ") +
                                 citarEnMensaje(claveFondo));
                // A department that already has a rule, stored earlier or by an earlier row of
                // this sheet in the same transaction, is counted in omitidas rather than failing.
                if (reglas.ExisteDepartamento(*depto)) {
                    ++r.omitidas;
                    continue;
                }
                regla.departamentoId = *depto;
                regla.centroCostoId = *centro;
            } else {
                if (!linea)
                    return falla(QStringLiteral("No se encuentra registrada la línea: ") +
                                 citarEnMensaje(claveLinea));
                if (!cuentaId)
                    return falla(QStringLiteral("No se encuentra registrada la cuenta: ") +
                                 citarEnMensaje(cuenta));
                // The same applies to an article line that already has a rule.
                if (reglas.ExisteLinea(*linea)) {
                    ++r.omitidas;
                    continue;
                }
                regla.lineaArticuloId = *linea;
                regla.cuentaId = *cuentaId;
            }
            // The combination check uses all three ids found for the row, with 0 for a key that
            // found nothing, whatever the type.
            if (reglas.ExisteCombinacion(cuentaId.value_or(0), linea.value_or(0),
                                         depto.value_or(0))) {
                ++r.omitidas;
                continue;
            }
            // The id is taken only after the row passed every check, so skipped rows consume none.
            regla.cuentaLineaId = NuevoCatalogoId(tr);
            try {
                reglas.Importar(regla);
            } catch (const DbError &e) {
                // Another workstation stored a rule of this department or line after it was
                // looked up here (committed since, or not yet): the database keeps one.
                if (!e.isUniqueViolation())
                    throw;
                // This refusal ends the whole import, not just this row.
                return falla(tipo == kTipoDepartamento ? kDepartamentoRegistrado
                                                       : kLineaRegistrada);
            }
            ++r.agregadas;
        }
        // A cancelled import reports cancelado and no counts; the savepoint stays unreleased, as
        // it does on any failure.
        if (renglones.cancelado()) {
            r = {};
            r.ok = false;
            r.cancelado = true;
            return r;
        }
        renglones.terminar();
        // The imported rows stay in tr uncommitted; committing is left to the caller.
        importar.release();
    } catch (const DbError &e) {
        // The server's message becomes the reason, followed by the number of the row being read.
        return falla(mensajeServidor(e));
    }
    return r;
}

// ---------------------------------------------------------------- the editor

ConfiguracionCuentasLineas::ConfiguracionCuentasLineas(Modulo &modulo)
    : trTrans(modulo.IBDatabase1)
    , m_deptosCentros({columnaBusquedaConfig(kCampoDepto, QStringLiteral("Departamento")),
                       columnaBusquedaConfig(kCampoCentro, QStringLiteral("Centro de costo"))})
    , m_lineasCuentas({columnaBusquedaConfig(kCampoLinea, QStringLiteral("Línea artículo")),
                       columnaBusquedaConfig(kCampoCuenta, QStringLiteral("Cuenta"))})
{
    // New rows start with 0 in every field. antesDePost reads 0 as "no id yet" or "nothing
    // chosen".
    m_deptosCentros.valoresIniciales = [] {
        return Registro{{kCampoIdRegla, 0}, {kCampoDepto, 0}, {kCampoCentro, 0}};
    };
    m_lineasCuentas.valoresIniciales = [] {
        return Registro{{kCampoIdRegla, 0}, {kCampoLinea, 0}, {kCampoCuenta, 0}};
    };
    // Both grids share antesDePost and borrar; only the type passed tells them apart.
    m_deptosCentros.antesDePost = [this](Registro &r, bool nuevo) {
        return antesDePost(r, nuevo, kTipoDepartamento);
    };
    m_lineasCuentas.antesDePost = [this](Registro &r, bool nuevo) {
        return antesDePost(r, nuevo, kTipoLinea);
    };
    m_deptosCentros.alBorrar = [this](const Registro &r) { return borrar(r); };
    m_lineasCuentas.alBorrar = [this](const Registro &r) { return borrar(r); };
    for (catalogos::TablaEditable *t : {&m_deptosCentros, &m_lineasCuentas})
        t->permitir(true, true, true);
}

ConfiguracionCuentasLineas::~ConfiguracionCuentasLineas() = default;

bool ConfiguracionCuentasLineas::AbrirDatos()
{
    Guardado = QStringLiteral("S");
    try {
        // Rolling back first drops rows that were posted but never saved, so the grids reload what
        // is actually stored.
        if (trTrans.active())
            trTrans.rollback();
        trTrans.start();
        m_deptosCentros.setOpciones(
            kCampoDepto, opcionesConfig(trTrans, kSqlConfigDeptos, kCampoDepto, [](const Query &q) {
                return q.field(QStringLiteral("NOMBRE")).asString();
            }));
        // Cost centres of different funds may share a name: the fund tells them apart.
        m_deptosCentros.setOpciones(
            kCampoCentro,
            opcionesConfig(trTrans, kSqlConfigCentros, kCampoCentro, [](const Query &q) {
                return q.field(QStringLiteral("NOMBRE")).asString() + QStringLiteral(" - ") +
                       q.field(QStringLiteral("FONDO")).asString();
            }));
        m_lineasCuentas.setOpciones(
            kCampoLinea, opcionesConfig(trTrans, kSqlConfigLineas, kCampoLinea, [](const Query &q) {
                return q.field(QStringLiteral("NOMBRE")).asString();
            }));
        // leerListas runs last: it loads the grids and builds the account list itself.
        leerListas();
    } catch (const DbError &e) {
        avisarError(e);
        return false;
    }
    return true;
}

void ConfiguracionCuentasLineas::leerListas()
{
    CuentasLineas reglas(trTrans);
    Query deptos(trTrans);
    // Both grids are reloaded, and m_leidas is rebuilt from every row, keyed by rule id, as the
    // baseline that sigueIgual compares against.
    m_deptosCentros.cargar(reglas.DeptosCentros(deptos));
    Query lineas(trTrans);
    m_lineasCuentas.cargar(reglas.LineasCuentas(lineas));
    m_leidas.clear();
    for (const catalogos::TablaEditable *t : {&m_deptosCentros, &m_lineasCuentas}) {
        for (int f = 0; f < t->filas(); ++f) {
            ReglaCuenta r;
            r.cuentaLineaId = t->valor(f, kCampoIdRegla).asInt();
            r.tipo = t->valor(f, QStringLiteral("TIPO")).asString();
            r.departamentoId = t->valor(f, kCampoDepto).asInt();
            r.centroCostoId = t->valor(f, kCampoCentro).asInt();
            r.lineaArticuloId = t->valor(f, kCampoLinea).asInt();
            r.cuentaId = t->valor(f, kCampoCuenta).asInt();
            m_leidas.insert(r.cuentaLineaId, r);
        }
    }

    // Only accounts with a budget account are offered; a rule loaded from a workbook may name
    // another, which is still shown by its number.
    QList<Opcion> cuentas =
        opcionesConfig(trTrans, kSqlConfigCuentas, kCampoCuenta, [](const Query &q) {
            return q.field(QStringLiteral("CUENTA_PT")).asString() + QStringLiteral(" - ") +
                   q.field(QStringLiteral("NOMBRE")).asString();
        });
    // Example: a line rule naming account 57, which has no budget account, gets an option with id
    // 57 and its CUENTA_PT as text. Because the option is appended before the next row is checked,
    // an id repeated in several rows is added only once.
    for (int f = 0; f < m_lineasCuentas.filas(); ++f) {
        const int id = m_lineasCuentas.valor(f, kCampoCuenta).asInt();
        if (catalogos::nombreDe(cuentas, id).isEmpty())
            cuentas.append({id, m_lineasCuentas.valor(f, QStringLiteral("CUENTA_PT")).asString()});
    }
    m_lineasCuentas.setOpciones(kCampoCuenta, cuentas);
}

bool ConfiguracionCuentasLineas::antesDePost(Registro &r, bool nuevo, const QString &tipo)
{
    // A department rule gives its department a cost centre; a line rule gives its article line
    // an account. Both are checked and written alike.
    const bool departamento = tipo == kTipoDepartamento;
    const QString &campoClave = departamento ? kCampoDepto : kCampoLinea;
    const QString &campoValor = departamento ? kCampoCentro : kCampoCuenta;
    const QString &registrada = departamento ? kDepartamentoRegistrado : kLineaRegistrada;
    CuentasLineas reglas(trTrans);
    // A new row, or any row whose id is still 0, gets a fresh id before the checks run.
    if (nuevo || r.value(kCampoIdRegla).asInt() <= 0)
        r.insert(kCampoIdRegla, NuevoCatalogoId(trTrans));
    const int id = r.value(kCampoIdRegla).asInt();
    const int clave = r.value(campoClave).asInt();
    const int valor = r.value(campoValor).asInt();
    // Both a key and a value are required; a 0 in either refuses the post before anything is
    // written.
    if (clave == 0) {
        dialogs().information(departamento ? kDebeDepartamento : kDebeLinea);
        return false;
    }
    if (valor == 0) {
        dialogs().information(departamento ? kDebeCentro : kDebeCuenta);
        return false;
    }
    // A count above zero refuses the post. A rule stored meanwhile by another workstation is still
    // caught by the unique constraint in escribir.
    if ((departamento ? reglas.ContarDepartamento(clave, id) : reglas.ContarLinea(clave, id)) > 0) {
        dialogs().information(registrada);
        return false;
    }
    ReglaCuenta regla;
    regla.cuentaLineaId = id;
    regla.tipo = tipo;
    (departamento ? regla.departamentoId : regla.lineaArticuloId) = clave;
    (departamento ? regla.centroCostoId : regla.cuentaId) = valor;
    return escribir(regla, nuevo, registrada);
}

bool ConfiguracionCuentasLineas::sigueIgual(CuentasLineas &reglas, int cuentaLineaId)
{
    // Bloquear both reads and locks the stored rule. A rule that is gone, or that was never read
    // into m_leidas, makes the result false.
    const std::optional<ReglaCuenta> fresca = reglas.Bloquear(cuentaLineaId);
    const auto leida = m_leidas.constFind(cuentaLineaId);
    if (!fresca || leida == m_leidas.constEnd())
        return false;
    // tipo is compared trimmed, so padding in the stored text does not count as a change.
    return fresca->tipo.trimmed() == leida->tipo.trimmed() &&
           fresca->departamentoId == leida->departamentoId &&
           fresca->centroCostoId == leida->centroCostoId &&
           fresca->lineaArticuloId == leida->lineaArticuloId &&
           fresca->cuentaId == leida->cuentaId;
}

bool ConfiguracionCuentasLineas::escribir(const ReglaCuenta &regla, bool nuevo,
                                          const QString &repetida)
{
    CuentasLineas reglas(trTrans);
    const bool departamento = regla.tipo == kTipoDepartamento;
    std::optional<ReglaCuenta> escrita;
    try {
        // The check, the write and its reading back are one step: a refusal, a refused
        // statement or a failure after it leaves nothing of this rule behind, neither for a
        // post tried again nor locked while the window stays open.
        Savepoint sp(trTrans, QStringLiteral("REGLA"));
        // For an update, the rule must still match what was read, so a row changed or deleted
        // elsewhere is not overwritten.
        if (!nuevo && !sigueIgual(reglas, regla.cuentaLineaId)) {
            sp.rollback();
            dialogs().warning(kMensajeModificado);
            return false;
        }
        if (nuevo && departamento)
            reglas.InsertarDepartamento(regla.cuentaLineaId, regla.departamentoId,
                                        regla.centroCostoId);
        else if (nuevo)
            reglas.InsertarLinea(regla.cuentaLineaId, regla.lineaArticuloId, regla.cuentaId);
        else if (departamento)
            reglas.ActualizarDepartamento(regla.cuentaLineaId, regla.departamentoId,
                                          regla.centroCostoId);
        else
            reglas.ActualizarLinea(regla.cuentaLineaId, regla.lineaArticuloId, regla.cuentaId);
        // The rule is locked and read back after the write, so m_leidas holds the stored row as
        // the baseline for its next edit.
        escrita = reglas.Bloquear(regla.cuentaLineaId);
        sp.release();
    } catch (const DbError &e) {
        // Another workstation stored a rule of the same department or line after this window
        // counted them (committed or not yet): the database refuses the second one.
        if (!e.isUniqueViolation())
            throw;
        dialogs().information(repetida);
        return false;
    }
    // When the read-back finds nothing, m_leidas keeps its old entry, or has none for a new rule,
    // and a later edit of that row fails sigueIgual.
    if (escrita)
        m_leidas.insert(regla.cuentaLineaId, *escrita);
    return true;
}

bool ConfiguracionCuentasLineas::borrar(const Registro &r)
{
    // Declining leaves the row in place.
    if (!dialogs().question(kEliminarRegla))
        return false;
    const int id = r.value(kCampoIdRegla).asInt();
    CuentasLineas reglas(trTrans);
    // A refusal lets the rule's row go before the user reads why: the window's transaction
    // stays open.
    Savepoint sp(trTrans, QStringLiteral("BORRAR_REGLA"));
    // The rule must still match what was read, and Eliminar must report it removed; otherwise the
    // user is told it changed.
    if (!sigueIgual(reglas, id) || !reglas.Eliminar(id)) {
        sp.rollback();
        dialogs().warning(kMensajeModificado);
        return false;
    }
    sp.release();
    // Only m_leidas forgets the rule here; the deletion itself waits for the commit in
    // GuardarConfiguracion.
    m_leidas.remove(id);
    return true;
}

void ConfiguracionCuentasLineas::CancelarEdicion()
{
    // Only the department grid is cancelled; Cerrar also cancels the line grid.
    m_deptosCentros.cancelar();
}

ResultadoGuardar ConfiguracionCuentasLineas::GuardarConfiguracion()
{
    Guardado = QStringLiteral("S");
    // Each grid's pending row is posted first. A refusal, whose message the post already showed,
    // returns a default result without committing, and the line grid is then not posted at all.
    if (!m_deptosCentros.post() || !m_lineasCuentas.post())
        return {};
    try {
        // The rows were written as they were posted: the savepoint marks the save itself, and
        // the message is said only once the commit holds.
        Savepoint guardar(trTrans, QStringLiteral("GUARDAR"));
        guardar.release();
        trTrans.commit();
    } catch (const DbError &e) {
        // A failed commit is turned into a message led by kErrorGeneralGuardar.
        return {false, mensajeError(e, {kErrorGeneralGuardar, {}, true})};
    }
    return {true, kGuardadoCorrectamente};
}

ResultadoImportacionReglas ConfiguracionCuentasLineas::Importar(libros::FuenteFilas &filas,
                                                                Progress *progreso)
{
    // A pending row is written first, so that the import sees it.
    if (!m_deptosCentros.post() || !m_lineasCuentas.post()) {
        // A refused post is reported as cancelled; the post has already shown its own message.
        ResultadoImportacionReglas r;
        r.ok = false;
        r.cancelado = true;
        return r;
    }
    ResultadoImportacionReglas r = ImportarCuentasLineas(trTrans, filas, progreso);
    if (r.ok) {
        try {
            // The grids and m_leidas are reloaded so the imported rules appear and can be edited.
            // A reload failure turns the result into a failure, even though the rows remain
            // written in trTrans.
            leerListas();
        } catch (const DbError &e) {
            r.ok = false;
            r.mensaje = mensajeError(e);
        }
    }
    return r;
}

void ConfiguracionCuentasLineas::Cerrar()
{
    // Both grids drop their pending edits, and everything not saved is rolled back. A rollback
    // failure is reported rather than thrown, so closing goes on.
    CancelarEdicion();
    m_lineasCuentas.cancelar();
    try {
        if (trTrans.active())
            trTrans.rollback();
    } catch (const DbError &e) {
        avisarError(e);
    }
}

} // namespace rq::presupuesto::cuentaslineas
