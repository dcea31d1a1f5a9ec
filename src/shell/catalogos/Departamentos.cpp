/*
 * Backs the department catalog editor: it loads one department row, its article and line
 * authorization grids and one budget year into the single transaction `trTrans`, lets the user
 * edit them, and writes them back. Abrir fills the option lists and the copies `datos`,
 * `m_cargado` and `m_presupuesto`, and Actualizar turns editing on. Guardar runs EscribirGuardado
 * under a savepoint, which posts the department (an insert, or a column-wise update checked
 * against the locked row), then the budget and the grid rows held while the id was unknown, and
 * then commits. `m_cargado` and `m_presupuestoLeido` are the last-read copies that every conflict
 * check compares with, so they are replaced only after a successful write. Eliminar, the
 * budget-year moves and the budget query all run in the same transaction, and Cerrar rolls back
 * whatever was not committed.
 */
#include "shell/catalogos/Departamentos.h"

#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "common/modulo/Modulo.h"
#include "common/host/ServiciosHost.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/preferencias/FoliosModulo.h"
#include "common/tablas/Eliminacion.h"
#include "platform/dialogs/HeldMessages.h"
#include "shell/catalogos/DeptosAutorizados.h"
#include "shell/catalogos/DeptosPresupuestos.h"

#include <utility>

#include <functional>

namespace rq::catalogos {

// Messages the checks below show through dialogs(); the text is what the user reads.
const QString Departamentos::kSinPermisoModificar =
    QStringLiteral("Necesita tener permisos para modificar un departamento.");
const QString Departamentos::kSinPermisoEliminar =
    QStringLiteral("Necesita tener permisos para eliminar un departamento.");
const QString Departamentos::kPreguntaEliminar =
    QStringLiteral("¿Desea eliminar permanentemente este departamento?");
const QString Departamentos::kRelacionado = QStringLiteral(
    "No es posible eliminar este departamento porque está relacionado a otro registro.");
const QString Departamentos::kFaltanDatos = QStringLiteral(
    "Necesita ingresar todos los datos para poder guardar el registro del departamento.");
const QString Departamentos::kFaltaSerieReq =
    QStringLiteral("Necesita ingresar una serie para requisiciones.");
const QString Departamentos::kFaltaSerieCot =
    QStringLiteral("Necesita ingresar una serie para cotizaciones.");
const QString Departamentos::kFaltaConsecReq =
    QStringLiteral("Necesita ingresar un consecutivo para requisiciones.");
const QString Departamentos::kFaltaConsecCot =
    QStringLiteral("Necesita ingresar una consecutivo para cotizaciones.");
const QString Departamentos::kSerieReqUsada =
    QStringLiteral("La serie indicada para requisiciones, ya está asiganada a otro departamento.");
const QString Departamentos::kSerieCotUsada =
    QStringLiteral("La serie indicada para cotizaciones, ya está asiganada a otro departamento.");
const QString Departamentos::kIndiqueArticulo =
    QStringLiteral("Indique el artículo antes de continuar.");
const QString Departamentos::kIndiqueLinea =
    QStringLiteral("Indique la línea de artículo antes de continuar.");
const QString Departamentos::kGuardarSiguiente =
    QStringLiteral("Para guardar presupuesto de clic en icono guardar y salir. ");
const QString Departamentos::kGuardarAnterior =
    QStringLiteral("Dar clic en botón guardar para guardar presupuesto. ");
const QString Departamentos::kErrorConsulta = QStringLiteral("Error al consultar presupuesto.\r");

namespace {

// Builds the two columns both authorization grids share: a lookup column over `campo`, whose
// options Abrir fills through setOpciones, and an integer warning-percentage column.
QList<Columna> columnasDetalle(const QString &campo, const QString &titulo)
{
    Columna nombre;
    nombre.campo = campo;
    nombre.titulo = titulo;
    nombre.tipo = Columna::Tipo::Busqueda;
    nombre.ancho = 50;
    Columna aviso;
    aviso.campo = QStringLiteral("PCTJE_AVISO");
    aviso.titulo = QStringLiteral("Pctje Aviso");
    aviso.tipo = Columna::Tipo::Entero;
    aviso.nombre = QStringLiteral("El porcentaje de aviso");
    aviso.ancho = 10;
    return {nombre, aviso};
}

// Copies the current row of `depto`, so callers must check eof first. The series are trimmed so
// that a padded stored value compares equal to a typed one. A NULL consecutive leaves the optional
// empty rather than 0, and PostDepartamento reads an empty one as not entered.
DatosDepartamento leerDatos(const Query &depto)
{
    DatosDepartamento d;
    d.DEPARTAMENTO_ID = depto.field(QStringLiteral("DEPARTAMENTO_ID")).asInt();
    d.NOMBRE = depto.field(QStringLiteral("NOMBRE")).asString();
    d.MAIL = depto.field(QStringLiteral("MAIL")).asString();
    d.CLAVE = depto.field(QStringLiteral("CLAVE")).asString();
    d.ACTIVO = depto.field(QStringLiteral("ACTIVO")).asString();
    d.SERIE_REQ = depto.field(QStringLiteral("SERIE_REQ")).asString().trimmed();
    d.SERIE_COT = depto.field(QStringLiteral("SERIE_COT")).asString().trimmed();
    const Value consecReq = depto.field(QStringLiteral("CONSEC_REQ"));
    const Value consecCot = depto.field(QStringLiteral("CONSEC_COT"));
    if (!consecReq.isNull())
        d.CONSEC_REQ = consecReq.asInt();
    if (!consecCot.isNull())
        d.CONSEC_COT = consecCot.asInt();
    d.ALMACEN_ID = depto.field(QStringLiteral("ALMACEN_ID")).asInt();
    return d;
}

// The stored columns of the window's department row with the value the window gives each.
QList<std::pair<QString, Value>> columnasDepartamento(const DatosDepartamento &d)
{
    // An empty consecutive becomes a NULL value, the reverse of leerDatos, so an unset consecutive
    // and a stored NULL compare equal in mismoValor.
    const auto consecutivo = [](const std::optional<int> &v) { return v ? Value(*v) : Value(); };
    // The order of this list is relied on: SigueIgual and ActualizarDepartamento compare three
    // such lists index by index, so every DatosDepartamento yields the columns in the same
    // positions. DEPARTAMENTO_ID is not among them and is bound separately. ACTIVO is normalized
    // so that anything other than "N" is stored as "S".
    return {
        {QStringLiteral("NOMBRE"), d.NOMBRE},
        {QStringLiteral("MAIL"), textoONulo(d.MAIL)},
        {QStringLiteral("CLAVE"), textoONulo(d.CLAVE)},
        {QStringLiteral("ACTIVO"),
         d.ACTIVO == QStringLiteral("N") ? QStringLiteral("N") : QStringLiteral("S")},
        {QStringLiteral("SERIE_REQ"), textoONulo(d.SERIE_REQ)},
        {QStringLiteral("SERIE_COT"), textoONulo(d.SERIE_COT)},
        {QStringLiteral("CONSEC_REQ"), consecutivo(d.CONSEC_REQ)},
        {QStringLiteral("CONSEC_COT"), consecutivo(d.CONSEC_COT)},
        {QStringLiteral("ALMACEN_ID"), idONulo(d.ALMACEN_ID)},
    };
}

// Two NULLs are equal, and a NULL never equals a non-NULL. Other values are compared by their
// text, so an integer 5 and the string "5" count as the same.
bool mismoValor(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.asString() == b.asString();
}

// The refusal of a series of the department whose next consecutive would give a folio the
// series already issued, among the series whose series or consecutive `cambio` says are being
// written; nullopt when none.
std::optional<QString> consecutivoEmitido(Transaction &tr, const DatosDepartamento &d,
                                          const std::function<bool(const QString &)> &cambio)
{
    // One entry per folio series, pairing the series and consecutive held in `d` with the column
    // names `cambio` is asked about and the document type code passed to
    // RechazoConsecutivoEmitido.
    const struct
    {
        QString serie;
        std::optional<int> consecutivo;
        const char *columnaSerie;
        const char *columnaConsecutivo;
        QString tipoDocto;
    } series[] = {
        {d.SERIE_REQ, d.CONSEC_REQ, "SERIE_REQ", "CONSEC_REQ", QStringLiteral("R")},
        {d.SERIE_COT, d.CONSEC_COT, "SERIE_COT", "CONSEC_COT", QStringLiteral("C")},
    };
    FoliosModulo folios(tr);
    for (const auto &s : series) {
        // A series is skipped when it is blank, has no consecutive, or `cambio` reports neither of
        // its two columns. For example, an update that only renamed the department checks no
        // series at all.
        if (s.serie.trimmed().isEmpty() || !s.consecutivo ||
            !(cambio(QString::fromLatin1(s.columnaSerie)) ||
              cambio(QString::fromLatin1(s.columnaConsecutivo))))
            continue;
        // The first refusal found is returned, so a refused requisition series is reported before
        // the quotation one is even checked.
        if (auto rechazo = RechazoConsecutivoEmitido(folios, s.serie, s.tipoDocto, *s.consecutivo))
            return rechazo;
    }
    return std::nullopt;
}

} // namespace

// Builds the two grids with their columns and wires their callbacks. The callbacks capture `this`
// and references to the two DeptosAutorizados helpers, so the grids must not call them after this
// object is gone.
Departamentos::Departamentos(Modulo &modulo)
    : m_modulo(modulo)
    , trTrans(modulo.IBDatabase1)
    , m_articulos(columnasDetalle(QStringLiteral("ARTICULO_ID"), QStringLiteral("Nombre Articulo")))
    , m_lineas(columnasDetalle(QStringLiteral("LINEA_ARTICULO_ID"), QStringLiteral("Línea")))
    , m_articulosAutorizados(std::make_unique<DeptosArticulos>())
    , m_lineasAutorizadas(std::make_unique<DeptosLineas>())
{
    const auto nuevaFila = [](const QString &campo) {
        // Each new grid row starts with 0 in its lookup column, which AntesDePostDetalle rejects
        // until the user picks a value, and with a warning percentage of 0.
        return [campo] { return Registro{{campo, 0}, {QStringLiteral("PCTJE_AVISO"), 0}}; };
    };
    m_articulos.valoresIniciales = nuevaFila(QStringLiteral("ARTICULO_ID"));
    m_lineas.valoresIniciales = nuevaFila(QStringLiteral("LINEA_ARTICULO_ID"));
    // Before a grid row is posted it is validated and, for a stored department, written at once;
    // the bool argument is not used.
    m_articulos.antesDePost = [this](Registro &r, bool) {
        return AntesDePostDetalle(*m_articulosAutorizados, r, kIndiqueArticulo);
    };
    m_lineas.antesDePost = [this](Registro &r, bool) {
        return AntesDePostDetalle(*m_lineasAutorizadas, r, kIndiqueLinea);
    };
    const auto borrar = [this](DeptosAutorizados &autorizados) {
        // Produces the grid's delete callback for one helper. A row with a positive id is deleted
        // in `trTrans` and its result decides the delete; a row with id 0 or less is simply
        // dropped and reports success.
        return [this, &autorizados](const Registro &r) {
            const Value id = r.value(autorizados.campoId());
            // A row of a department not stored yet was never written.
            return id.asInt() <= 0 || autorizados.Borrar(trTrans, id);
        };
    };
    m_articulos.alBorrar = borrar(*m_articulosAutorizados);
    m_lineas.alBorrar = borrar(*m_lineasAutorizadas);
}

Departamentos::~Departamentos() = default;

// Loads everything for the department with id `m_parametroId` inside mostrandoErrores. When no row
// matches, `datos` stays default and the window works as a new department. Every later read and
// write goes through the transaction started here.
bool Departamentos::Abrir()
{
    return mostrandoErrores([&] {
        trTrans.ensureStarted();
        m_actualizarHabilitado = true;
        // Series fields are shown, and required on save, only when the module preference
        // ActivSerieDepto is "S".
        m_seriesVisibles =
            m_modulo.LeerPreferencia(QStringLiteral("ActivSerieDepto")) == QStringLiteral("S");
        // The server's date, not the workstation's, supplies the default budget year everywhere in
        // this editor.
        m_fechaServidor = FechaHoraServidor(trTrans).date();

        Query articulos(trTrans, QStringLiteral("SELECT ARTICULO_ID, NOMBRE\n"
                                                "FROM ARTICULOS\n"
                                                "ORDER BY NOMBRE"));
        m_articulos.setOpciones(QStringLiteral("ARTICULO_ID"), leerOpciones(articulos.execute()));
        Query lineas(trTrans, QStringLiteral("SELECT LINEA_ARTICULO_ID, NOMBRE\n"
                                             "FROM LINEAS_ARTICULOS\n"
                                             "WHERE OCULTO <> 'S'\n"
                                             "ORDER BY NOMBRE"));
        m_lineas.setOpciones(QStringLiteral("LINEA_ARTICULO_ID"), leerOpciones(lineas.execute()));
        Query almacenes(trTrans, QStringLiteral("SELECT ALMACEN_ID,NOMBRE\n"
                                                "FROM ALMACENES\n"
                                                "WHERE OCULTO <> 'S'\n"
                                                "ORDER BY ES_PPAL DESC,NOMBRE"));
        // Warehouses are kept as a plain option list, main warehouse first; nombreAlmacen resolves
        // ALMACEN_ID against it.
        m_almacenes = leerOpciones(almacenes.execute());

        datos = {};
        Query depto(trTrans, QStringLiteral("SELECT * FROM QZRQ_DEPARTAMENTOS "
                                            "WHERE DEPARTAMENTO_ID = :DEPARTAMENTO_ID"));
        depto.bind(QStringLiteral("DEPARTAMENTO_ID"), m_parametroId).execute();
        if (!depto.eof())
            datos = leerDatos(depto);
        // `m_cargado` is the baseline that ActualizarDepartamento and SigueIgual compare the
        // freshly read row with.
        m_cargado = datos;
        // A new department is being inserted from the start; an existing one is read-only
        // until "Actualizar".
        m_editando = esNuevo();
        // All three grid permissions follow `m_editando`, so an existing department's grids stay
        // locked until Actualizar.
        m_articulos.permitir(m_editando, m_editando, m_editando);
        m_lineas.permitir(m_editando, m_editando, m_editando);
        CargarDetalles();

        int ejercicio = 0;
        if (!esNuevo()) {
            // An existing department opens on the budget year UltimoEjercicio returns for it.
            ejercicio = DeptosPresupuestos::UltimoEjercicio(trTrans, datos.DEPARTAMENTO_ID);
        } else {
            // What a new department's budget tab receives is stored for the server's year
            // when the department is saved.
            ejercicio = m_fechaServidor.year();
        }
        CargarPresupuesto(ejercicio);
        // "N" lets the year arrows move once. A successful move sets it to "S", which blocks
        // further moves until Guardar resets it.
        EjercicioNuevo = QStringLiteral("N");
        NombreDepartamento = datos.NOMBRE;
        return true;
    });
}

// Refills both grids from the stored authorization rows of DEPARTAMENTO_ID, and replaces whatever
// the grids held.
void Departamentos::CargarDetalles()
{
    m_articulosAutorizados->Leer(trTrans, datos.DEPARTAMENTO_ID, m_articulos);
    m_lineasAutorizadas->Leer(trTrans, datos.DEPARTAMENTO_ID, m_lineas);
}

QString Departamentos::nombreAlmacen() const
{
    return nombreDe(m_almacenes, datos.ALMACEN_ID);
}

// Months are 1-based: mes 3 sets PPTO[2]. An out-of-range month or a budget that is not editable
// is ignored without a message. The amount is rounded to two decimals, so 1234.567 becomes
// 1234.57, and setting `modificado` is what makes PostPresupuesto write it.
void Departamentos::ponerImporteMes(int mes, const Decimal &importe)
{
    if (mes < 1 || mes > 12 || !presupuestoEditable())
        return;
    m_presupuesto.PPTO[static_cast<size_t>(mes - 1)] = importe.rounded(2);
    m_presupuesto.modificado = true;
}

// Switches an opened department into edit mode only when TienePermiso returns 1 or more for the
// modify permission.
bool Departamentos::Actualizar()
{
    return mostrandoErrores([&] {
        if (m_modulo.TienePermiso(QString::fromLatin1(permisos::kModificarDepartamento)) < 1) {
            dialogs().information(kSinPermisoModificar);
            return false;
        }
        // The Actualizar action is turned off once editing has started.
        m_actualizarHabilitado = false;
        m_editando = true;
        m_articulos.permitir(true, true, true);
        m_lineas.permitir(true, true, true);
        // With no budget year loaded, the tab moves to the server year through CambiarEjercicio,
        // which for a stored department inserts an empty row for that year. EjercicioNuevo is set
        // to "S" so the year arrows refuse to move until the next save.
        if (m_presupuesto.EJERCICIO == 0) {
            EjercicioNuevo = QStringLiteral("S");
            CambiarEjercicio(m_fechaServidor.year());
        }
        return true;
    });
}

// Rejects a row with no article or line chosen (value 0), then a row whose percentage
// RevisarPorcentaje refuses. It then stamps the department id on the row. For a stored department
// the row is written at once into `trTrans`, which still needs Guardar's commit to keep it.
bool Departamentos::AntesDePostDetalle(DeptosAutorizados &autorizados, Registro &registro,
                                       const QString &mensaje)
{
    if (registro.value(autorizados.campo()).asInt() == 0) {
        dialogs().information(mensaje);
        return false;
    }
    if (!DeptosAutorizados::RevisarPorcentaje(registro))
        return false;
    registro.insert(QStringLiteral("DEPARTAMENTO_ID"), datos.DEPARTAMENTO_ID);
    // The rows of a department not stored yet are written once it has its id.
    return esNuevo() || autorizados.Escribir(trTrans, registro, datos.DEPARTAMENTO_ID);
}

// Called by EscribirGuardado after the department row is posted, so a new department already has
// its id. Every grid row whose id column is 0 or less is written with that id. If any row was
// written, both grids are reloaded from the database.
void Departamentos::GuardarDetallesNuevos()
{
    // The rows held while the department had no id; reading them back gives them theirs.
    bool escritos = false;
    const std::pair<TablaEditable *, DeptosAutorizados *> grids[] = {
        {&m_articulos, m_articulosAutorizados.get()}, {&m_lineas, m_lineasAutorizadas.get()}};
    for (const auto &[tabla, autorizados] : grids) {
        for (int fila = 0; fila < tabla->filas(); ++fila) {
            Registro r = tabla->registro(fila);
            if (r.value(autorizados->campoId()).asInt() <= 0) {
                autorizados->Escribir(trTrans, r, datos.DEPARTAMENTO_ID);
                escritos = true;
            }
        }
    }
    if (escritos)
        CargarDetalles();
}

// Validates and writes the department row, and returns false after telling the user why. A name is
// always required. With series visible, both series and both consecutives are required, and
// neither series may belong to another department.
bool Departamentos::PostDepartamento()
{
    if (datos.NOMBRE.trimmed().isEmpty()) {
        dialogs().information(kFaltanDatos);
        return false;
    }
    // -1 stands for "no row of its own" in the <> filters of the series queries below.
    const int id = esNuevo() ? -1 : datos.DEPARTAMENTO_ID;
    if (m_seriesVisibles) {
        const struct
        {
            bool vacio;
            const QString &mensaje;
        } obligatorios[] = {
            {datos.SERIE_REQ.trimmed().isEmpty(), kFaltaSerieReq},
            {datos.SERIE_COT.trimmed().isEmpty(), kFaltaSerieCot},
            {!datos.CONSEC_REQ.has_value(), kFaltaConsecReq},
            {!datos.CONSEC_COT.has_value(), kFaltaConsecCot},
        };
        for (const auto &o : obligatorios) {
            if (o.vacio) {
                dialogs().information(o.mensaje);
                return false;
            }
        }
        Query serieReq(
            trTrans,
            QStringLiteral(
                "SELECT A.DEPARTAMENTO_ID FROM QZRQ_DEPARTAMENTOS A "
                "WHERE A.DEPARTAMENTO_ID <> :DEPARTAMENTO_ID AND A.SERIE_REQ = :SERIE_REQ "));
        serieReq.bind(QStringLiteral("DEPARTAMENTO_ID"), id)
            .bind(QStringLiteral("SERIE_REQ"), datos.SERIE_REQ)
            .execute();
        if (!serieReq.eof()) {
            dialogs().information(kSerieReqUsada);
            return false;
        }
        Query serieCot(
            trTrans,
            QStringLiteral(
                "SELECT A.DEPARTAMENTO_ID FROM QZRQ_DEPARTAMENTOS A "
                "WHERE A.DEPARTAMENTO_ID <> :DEPARTAMENTO_ID AND A.SERIE_COT = :SERIE_COT "));
        serieCot.bind(QStringLiteral("DEPARTAMENTO_ID"), id)
            .bind(QStringLiteral("SERIE_COT"), datos.SERIE_COT)
            .execute();
        if (!serieCot.eof()) {
            dialogs().information(kSerieCotUsada);
            return false;
        }
    }
    if (esNuevo()) {
        if (m_seriesVisibles) {
            // A new department has no loaded copy to compare with, so both series are checked
            // whatever was typed; the lambda always answers true.
            if (auto rechazo =
                    consecutivoEmitido(trTrans, datos, [](const QString &) { return true; })) {
                dialogs().information(*rechazo);
                return false;
            }
        }
        // The stored id is read back from RETURNING rather than kept as bound. The later steps of
        // the same save use it to write the budget and the held grid rows.
        Query q(
            trTrans,
            QStringLiteral(
                "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, MAIL, CLAVE, ACTIVO, SERIE_REQ, "
                "SERIE_COT, CONSEC_REQ, CONSEC_COT, ALMACEN_ID) VALUES (:DEPARTAMENTO_ID, :NOMBRE, :MAIL, "
                ":CLAVE, :ACTIVO, :SERIE_REQ, :SERIE_COT, :CONSEC_REQ, :CONSEC_COT, :ALMACEN_ID) "
                "RETURNING DEPARTAMENTO_ID"));
        q.bind(QStringLiteral("DEPARTAMENTO_ID"), id);
        for (const auto &[columna, valor] : columnasDepartamento(datos))
            q.bind(columna, valor);
        q.execute();
        datos.DEPARTAMENTO_ID = q.field(QStringLiteral("DEPARTAMENTO_ID")).asInt();
        // The inserted values become the baseline for the next update of this department.
        m_cargado = datos;
        return true;
    }
    return ActualizarDepartamento();
}

// Re-reads this department's row WITH LOCK inside `trTrans`. Returns nullopt when the row no
// longer exists, for example after another workstation deleted it.
std::optional<DatosDepartamento> Departamentos::LeerBloqueado()
{
    Query fresca(trTrans, QStringLiteral("SELECT * FROM QZRQ_DEPARTAMENTOS "
                                         "WHERE DEPARTAMENTO_ID = :DEPARTAMENTO_ID WITH LOCK"));
    fresca.bind(QStringLiteral("DEPARTAMENTO_ID"), datos.DEPARTAMENTO_ID).execute();
    if (fresca.eof())
        return std::nullopt;
    return leerDatos(fresca);
}

// True only when the row still exists and each of its stored columns equals the `m_cargado` copy,
// compared by position through columnasDepartamento. The re-read takes the same lock as
// LeerBloqueado.
bool Departamentos::SigueIgual()
{
    const std::optional<DatosDepartamento> fresca = LeerBloqueado();
    bool igual = fresca.has_value();
    if (igual) {
        const auto ahora = columnasDepartamento(*fresca);
        const auto antes = columnasDepartamento(m_cargado);
        for (int i = 0; i < ahora.size(); ++i)
            igual = igual && mismoValor(ahora[i].second, antes[i].second);
    }
    return igual;
}

bool Departamentos::Rechazar(Savepoint &paso, const QString &mensaje, bool error)
{
    // Requisitions and requests of the department take their folios from its row: it is let
    // go before the user reads why, and the editor's transaction holds nothing of the step.
    paso.rollback();
    // `error` chooses the error dialog over the information one; Eliminar uses it for the
    // related-records refusal. Rechazar always returns false, so callers can return its result
    // directly.
    if (error)
        dialogs().error(mensaje);
    else
        dialogs().information(mensaje);
    return false;
}

bool Departamentos::ActualizarDepartamento()
{
    // Requisitions and requests take folios from this row while the editor is open, and
    // another workstation may edit it too. The row is read again under a no-wait lock; only
    // the columns this window changed are written (the consecutives above all: a copy loaded
    // minutes ago would send the numbering back), and a column changed here and elsewhere
    // refuses the save.
    Savepoint paso(trTrans, QStringLiteral("ACTUALIZAR_DEPARTAMENTO"));
    // A row that has disappeared refuses the save with kMensajeModificado.
    const std::optional<DatosDepartamento> fresca = LeerBloqueado();
    if (!fresca)
        return Rechazar(paso, kMensajeModificado);
    const auto ahora = columnasDepartamento(*fresca);
    const auto antes = columnasDepartamento(m_cargado);
    const auto nuevos = columnasDepartamento(datos);
    QStringList asignaciones;
    QStringList cambiadas;
    // Three-way compare per column. A column this window left unchanged (new equals loaded) is
    // skipped, whatever the database now holds. A column changed here that the database also
    // changed since loading refuses the save. Any other changed column is queued. Example: NOMBRE
    // loaded "A" and typed "B" is written when the row still says "A", and refused when it now
    // says "C".
    for (int i = 0; i < nuevos.size(); ++i) {
        if (mismoValor(nuevos[i].second, antes[i].second))
            continue;
        if (!mismoValor(ahora[i].second, antes[i].second))
            return Rechazar(paso, kMensajeModificado);
        cambiadas << nuevos[i].first;
        asignaciones << nuevos[i].first + QStringLiteral(" = :") + nuevos[i].first;
    }
    // A series or consecutive typed here is checked against the folios its series issued,
    // while the row's lock keeps the department's documents from taking another one. It is
    // checked as it will be stored: the row read now with this window's changes over it (a
    // series renamed here keeps the consecutive the documents moved on since it was loaded).
    const auto cambiada = [&](const QString &columna) { return cambiadas.contains(columna); };
    DatosDepartamento escrita = *fresca;
    if (cambiada(QStringLiteral("SERIE_REQ")))
        escrita.SERIE_REQ = datos.SERIE_REQ;
    if (cambiada(QStringLiteral("SERIE_COT")))
        escrita.SERIE_COT = datos.SERIE_COT;
    if (cambiada(QStringLiteral("CONSEC_REQ")))
        escrita.CONSEC_REQ = datos.CONSEC_REQ;
    if (cambiada(QStringLiteral("CONSEC_COT")))
        escrita.CONSEC_COT = datos.CONSEC_COT;
    if (m_seriesVisibles) {
        // Only the series whose series or consecutive column is listed in `cambiadas` are checked.
        if (auto rechazo = consecutivoEmitido(trTrans, escrita, cambiada))
            return Rechazar(paso, *rechazo);
    }
    // With nothing changed, no UPDATE is issued and the step still succeeds.
    if (!asignaciones.isEmpty()) {
        Query q(trTrans, QStringLiteral("UPDATE QZRQ_DEPARTAMENTOS SET ") +
                             asignaciones.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE DEPARTAMENTO_ID = :DEPARTAMENTO_ID"));
        // Only the columns placed into the SET list are bound, picked by the statement's own
        // parameter names.
        for (const auto &[columna, valor] : nuevos)
            if (q.parameterNames().contains(columna))
                q.bind(columna, valor);
        q.bind(QStringLiteral("DEPARTAMENTO_ID"), datos.DEPARTAMENTO_ID).execute();
    }
    paso.release();
    return true;
}

// Saves the whole editor in one savepoint and commits `trTrans` on success. `almacen` is the
// warehouse name chosen in the window, which EscribirGuardado resolves to its id.
bool Departamentos::Guardar(const QString &almacen)
{
    return mostrandoErrores([&] {
        // A change being typed into a grid is part of what is saved.
        if (!m_articulos.post() || !m_lineas.post())
            return false;
        // The department, its budget row and its new grid rows are one write: a refusal or a
        // failure halfway takes back what this save wrote before it, and the window keeps the
        // copies it read, so that the next "Guardar" compares with them again rather than with
        // its own half-written row.
        const int idAntes = datos.DEPARTAMENTO_ID;
        const QString nombreAntes = NombreDepartamento;
        const DatosDepartamento cargadoAntes = m_cargado;
        const PresupuestoDepartamento presupuestoAntes = m_presupuesto;
        const PresupuestoDepartamento leidoAntes = m_presupuestoLeido;
        const auto deshacer = [&] {
            datos.DEPARTAMENTO_ID = idAntes;
            NombreDepartamento = nombreAntes;
            m_cargado = cargadoAntes;
            m_presupuesto = presupuestoAntes;
            m_presupuestoLeido = leidoAntes;
        };
        // A step that refuses says why from inside the save; the user reads it once the save
        // was undone, with the department's row free for its documents' folios meanwhile.
        HeldMessages mensajes;
        // Everything EscribirGuardado writes belongs to this savepoint, and a false result rolls
        // it back before the copies are restored.
        Savepoint savepoint(trTrans, QStringLiteral("GUARDAR_DEPARTAMENTO"));
        try {
            if (!EscribirGuardado(almacen)) {
                savepoint.rollback();
                deshacer();
                return false;
            }
            savepoint.release();
        } catch (const DbError &) {
            // The savepoint takes the writes back as it goes.
            deshacer();
            throw;
        }
        // The year arrows are allowed again only once the save is committed.
        EjercicioNuevo = QStringLiteral("N");
        trTrans.commit();
        // Only after the commit does the edited copy become the new baseline for conflict checks.
        m_cargado = datos;
        return true;
    });
}

// The steps of one save, in order: resolve the warehouse, post the department, enforce the budget
// amounts when required, default a new department's budget year, post the budget, then write the
// grid rows held for a new department. The first step that returns false stops the save, and
// Guardar undoes it.
bool Departamentos::EscribirGuardado(const QString &almacen)
{
    // The warehouse id is looked up by exact name, and only while editing and when a name was
    // given.
    if (m_editando && !almacen.isEmpty()) {
        Query q(trTrans, QStringLiteral("SELECT A.ALMACEN_ID \n"
                                        "FROM ALMACENES A \n"
                                        "WHERE A.NOMBRE = :NOMBRE "));
        q.bind(QStringLiteral("NOMBRE"), almacen).execute();
        datos.ALMACEN_ID = q.field(QStringLiteral("ALMACEN_ID")).asInt();
    }
    // Captured before PostDepartamento gives a new department its id, so the budget rule below
    // applies only to departments stored before this save.
    const bool existia = !esNuevo();
    if (m_editando && !PostDepartamento())
        return false;
    NombreDepartamento = datos.NOMBRE;
    // The amounts are required only for an existing department, and only when HAB_PRESUPUESTOS is
    // "N" and ActPreDep is "S".
    if (m_modulo.LeerPreferencia(QStringLiteral("HAB_PRESUPUESTOS")) == QStringLiteral("N") &&
        m_modulo.LeerPreferencia(QStringLiteral("ActPreDep")) == QStringLiteral("S") && existia) {
        // Taken as whole numbers: an amount under half a unit counts as none.
        bool todosCero = true;
        // Example: 0.40 in every month counts as all zero and refuses the save.
        for (const Decimal &importe : m_presupuesto.PPTO)
            todosCero = todosCero && importe.toInt64() == 0;
        if (todosCero) {
            dialogs().information(QStringLiteral("Los importes del presupuesto del departamento ") +
                                  datos.NOMBRE + QStringLiteral(" no han sido indicados.") +
                                  QStringLiteral("\r") +
                                  QStringLiteral("Indíquelo antes de continuar."));
            return false;
        }
    }
    // A new department whose budget has no year yet gets the server year.
    if (!existia && m_presupuesto.EJERCICIO <= 0)
        m_presupuesto.EJERCICIO = m_fechaServidor.year();
    if (!PostPresupuesto())
        return false;
    GuardarDetallesNuevos();
    return true;
}

// Deletes the department after the permission check; EliminarRegistro asks kPreguntaEliminar and
// runs the callback. The callback works in its own savepoint and refuses when the row changed
// since loading or when any row of QZRQ_REQUISITANTES still points to the department. A DbError is
// reported through avisarError with kErrorCatalogo.
bool Departamentos::Eliminar()
{
    return mostrandoErrores([&] {
        if (m_modulo.TienePermiso(QString::fromLatin1(permisos::kEliminarDepartamento)) < 1) {
            dialogs().information(kSinPermisoEliminar);
            return false;
        }
        return EliminarRegistro(
            kPreguntaEliminar, trTrans,
            [&] {
                Savepoint paso(trTrans, QStringLiteral("ELIMINAR_DEPARTAMENTO"));
                // The department as this window read it must still be there, unchanged:
                // another workstation's change is not deleted unseen.
                if (!esNuevo() && !SigueIgual())
                    return Rechazar(paso, kMensajeModificado);
                Query cuenta(trTrans,
                             QStringLiteral(
                                 "SELECT COUNT(REQUISITANTE_ID) AS NOREGS FROM QZRQ_REQUISITANTES\n"
                                 "WHERE DEPARTAMENTO_ID =:DEPARTAMENTO_ID"));
                cuenta.bind(QStringLiteral("DEPARTAMENTO_ID"), datos.DEPARTAMENTO_ID).execute();
                if (cuenta.field(QStringLiteral("NOREGS")).asInt() > 0) {
                    cuenta.close();
                    return Rechazar(paso, kRelacionado, true);
                }
                // Pending grid edits are discarded before the row goes. A department never stored
                // has no row, so nothing is deleted and the callback just succeeds.
                m_articulos.cancelar();
                m_lineas.cancelar();
                if (!esNuevo()) {
                    Query borrar(trTrans,
                                 QStringLiteral("DELETE FROM QZRQ_DEPARTAMENTOS "
                                                "WHERE DEPARTAMENTO_ID = :DEPARTAMENTO_ID"));
                    borrar.bind(QStringLiteral("DEPARTAMENTO_ID"), datos.DEPARTAMENTO_ID).execute();
                }
                paso.release();
                return true;
            },
            [](const DbError &e) { avisarError(e, kErrorCatalogo); });
    });
}

// Discards pending grid edits and rolls back everything in `trTrans` not yet committed. That
// includes grid rows written by AntesDePostDetalle and budget rows inserted by CambiarEjercicio
// since the last commit.
void Departamentos::Cerrar()
{
    m_articulos.cancelar();
    m_lineas.cancelar();
    if (trTrans.active())
        trTrans.rollback();
}

// For a new department only the year is set and the amounts are left empty; otherwise that year's
// stored budget is read. Either way `m_presupuestoLeido` becomes the baseline that
// DeptosPresupuestos::Escribir is given.
void Departamentos::CargarPresupuesto(int ejercicio)
{
    m_presupuesto = {};
    m_presupuesto.EJERCICIO = ejercicio;
    if (!esNuevo())
        m_presupuesto = DeptosPresupuestos::Leer(trTrans, datos.DEPARTAMENTO_ID, ejercicio);
    m_presupuestoLeido = m_presupuesto;
}

// Writes only an edited budget, and only for a stored department. With no stored row (id 0 or
// less) it inserts one and keeps the returned id. Otherwise Escribir gets the read copy and the
// new one, and a false result refuses with kMensajeModificado. After success the written copy
// becomes the baseline.
bool Departamentos::PostPresupuesto()
{
    if (!m_presupuesto.modificado || esNuevo())
        return true;
    if (m_presupuesto.DEPTO_PRESUPUESTO_ID <= 0) {
        m_presupuesto.DEPTO_PRESUPUESTO_ID =
            DeptosPresupuestos::Insertar(trTrans, datos.DEPARTAMENTO_ID, m_presupuesto.EJERCICIO,
                                         m_presupuesto.PPTO, m_modulo.usuarioNombre());
    } else if (!DeptosPresupuestos::Escribir(trTrans, m_presupuestoLeido, m_presupuesto,
                                             m_modulo.usuarioNombre())) {
        dialogs().information(kMensajeModificado);
        return false;
    }
    m_presupuesto.modificado = false;
    m_presupuestoLeido = m_presupuesto;
    return true;
}

// Switches the budget tab to `ejercicio`. For a stored department, pending amounts are posted
// first. A year with no row gets an empty row inserted; an existing row is loaded and passed
// through PostPresupuesto with `modificado` forced. The year is then reloaded so `m_presupuesto`
// matches what is stored.
bool Departamentos::CambiarEjercicio(int ejercicio)
{
    return mostrandoErrores([&] {
        if (esNuevo()) {
            // Kept with the amounts typed, and stored with the department.
            m_presupuesto.EJERCICIO = ejercicio;
            return true;
        }
        // Amounts typed for the year shown are not lost by showing another; refused, the
        // year shown stays.
        if (!PostPresupuesto())
            return false;
        if (DeptosPresupuestos::IdDelEjercicio(trTrans, datos.DEPARTAMENTO_ID, ejercicio) == 0) {
            DeptosPresupuestos::Insertar(trTrans, datos.DEPARTAMENTO_ID, ejercicio, {},
                                         m_modulo.usuarioNombre());
        } else {
            CargarPresupuesto(ejercicio);
            m_presupuesto.modificado = true;
            if (!PostPresupuesto())
                return false;
        }
        CargarPresupuesto(ejercicio);
        return true;
    });
}

// Moves the budget one year forward, from year N to N+1, when the budget is editable. A successful
// move sets EjercicioNuevo to "S", so a second press shows kGuardarSiguiente until Guardar resets
// it.
void Departamentos::EjercicioSiguiente()
{
    if (!presupuestoEditable())
        return;
    if (EjercicioNuevo == QStringLiteral("N")) {
        if (CambiarEjercicio(m_presupuesto.EJERCICIO + 1))
            EjercicioNuevo = QStringLiteral("S");
    } else {
        dialogs().information(kGuardarSiguiente);
    }
}

// Mirror of EjercicioSiguiente: moves from year N to N-1, once per save.
void Departamentos::EjercicioAnterior()
{
    if (!presupuestoEditable())
        return;
    if (EjercicioNuevo == QStringLiteral("N")) {
        if (CambiarEjercicio(m_presupuesto.EJERCICIO - 1))
            EjercicioNuevo = QStringLiteral("S");
    } else {
        dialogs().information(kGuardarAnterior);
    }
}

// Normalizes the typed year. Non-numeric text falls back to the server year, and anything below
// 1900 becomes 1900, so "1850" gives "1900". When the switch is refused, the year already shown is
// returned so the field reverts. When the budget is not editable, the value is returned without
// loading that year.
QString Departamentos::ValidarEjercicio(const QString &texto)
{
    bool entero = false;
    int ejercicio = texto.trimmed().toInt(&entero);
    if (!entero)
        ejercicio = m_fechaServidor.year();
    if (ejercicio < 1900)
        ejercicio = 1900;
    if (presupuestoEditable() && !CambiarEjercicio(ejercicio))
        return QString::number(m_presupuesto.EJERCICIO);
    return QString::number(ejercicio);
}

// The budget query tab depends on the stored procedure QZRQ_CALC_PRESUPUESTO, whose presence is
// looked up in the database's procedure catalog RDB$PROCEDURES.
bool Departamentos::consultaDisponible()
{
    try {
        Query q(trTrans, QStringLiteral("SELECT COUNT(*) AS N FROM RDB$PROCEDURES "
                                        "WHERE RDB$PROCEDURE_NAME = 'QZRQ_CALC_PRESUPUESTO'"));
        q.execute();
        return q.field(QStringLiteral("N")).asInt() > 0;
    } catch (const DbError &e) {
        // The tab stays off, and the user learns why rather than finding it disabled.
        avisarError(e,
                    {QStringLiteral(
                        "No fue posible revisar si la consulta de presupuesto está disponible.")});
        return false;
    }
}

// Runs the procedure for one month and year, and returns the spent, budgeted and variation figures
// as text grouped with two decimals. A year text that does not parse to a positive number, such as
// "abc" (toInt gives 0), returns nullopt without querying. A DbError rolls the savepoint back, is
// reported with kErrorConsulta and yields nullopt.
std::optional<ConsultaPresupuesto> Departamentos::Mostrar(int mes, const QString &ejercicio)
{
    Savepoint savepoint(trTrans, QStringLiteral("CALCULAR_PRESUPUESTO"));
    try {
        const int anio = ejercicio.trimmed().toInt();
        if (anio <= 0) {
            savepoint.release();
            return std::nullopt;
        }
        Query q(trTrans,
                QStringLiteral(
                    "SELECT A.EJERCIDO, A.PRESUPUESTO, A.VARIACION\n"
                    "FROM QZRQ_CALC_PRESUPUESTO(:V_DEPARTAMENTO_ID, :V_MES, :V_EJERCICIO)A;"));
        q.bind(QStringLiteral("V_DEPARTAMENTO_ID"), datos.DEPARTAMENTO_ID)
            .bind(QStringLiteral("V_MES"), mes)
            .bind(QStringLiteral("V_EJERCICIO"), anio)
            .execute();
        ConsultaPresupuesto c{
            formats::groupedNumber(q.field(QStringLiteral("EJERCIDO")).asDecimal(), 2),
            formats::groupedNumber(q.field(QStringLiteral("PRESUPUESTO")).asDecimal(), 2),
            formats::groupedNumber(q.field(QStringLiteral("VARIACION")).asDecimal(), 2),
        };
        savepoint.release();
        return c;
    } catch (const DbError &e) {
        savepoint.rollback();
        avisarError(e, {kErrorConsulta});
        return std::nullopt;
    }
}

// Month names in calendar order, so position i is month i+1 in the 1-based numbering
// ponerImporteMes uses.
QStringList Departamentos::meses()
{
    return {QStringLiteral("Enero"),   QStringLiteral("Febreo"),    QStringLiteral("Marzo"),
            QStringLiteral("Abril"),   QStringLiteral("Mayo"),      QStringLiteral("Junio"),
            QStringLiteral("Julio"),   QStringLiteral("Agosto"),    QStringLiteral("Septiembre"),
            QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
}

} // namespace rq::catalogos
