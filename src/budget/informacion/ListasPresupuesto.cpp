/*
 * Drives two editable list windows, each on its own transaction that stays open until the window
 * commits or closes. ArtsUnidsPresu edits the unit budgets of one year, one article per row, and
 * fills each row's computed figures. DeptosArts edits, for the chosen department, the articles and
 * the article lines it is authorised, each in its own grid, with DeptosAutorizados writing rows.
 * Both follow one sequence: Abrir opens the grids read-only, Actualizar allows edits, the grids'
 * antesDePost hooks validate and write each posted row, Eliminar deletes through EliminarFilaLista
 * and commits, Guardar posts and commits, and Cerrar cancels and rolls back. Database errors go
 * through enLista.
 */
#include "budget/informacion/ListasPresupuesto.h"

#include "common/errores/MensajeError.h"
#include "common/host/ServiciosHost.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <functional>
#include <utility>

namespace rq::presupuesto {

using catalogos::Columna;
using catalogos::Opcion;
using catalogos::Registro;
using catalogos::TablaEditable;

const QString kIndiqueArticulo = QStringLiteral("Indique el artículo antes de continuar.");
const QString kIndiqueUnidades = QStringLiteral("Indique las unidades antes de continuar.");
const QString kIndiqueLinea = QStringLiteral("Indique la línea de artículo antes de continuar.");
const QString kUnidadesNegativas = QStringLiteral("Las unidades no pueden ser negativas.");
// Shown when a delete is asked while the grid still refuses inserts and changes.
const QString kPresioneModificar = QStringLiteral("Presione \"Modificar\" antes de continuar. ");
const QString kPreguntaEliminarRegistro =
    QStringLiteral("¿Desea eliminar permanentemente el registro seleccionado?");
// The server's text is appended after "Error: ".
const QString kNoEsPosibleEliminar = QStringLiteral(
    "No es posible eliminar el registro porque está relacionada a otro registro. \r Error: ");

// Statements for one unit-budget row keyed by PRESUPUESTO_UNID_ID: insert, update and delete. The
// last select re-reads one row by its key under a lock.
const TablaLista kTablaUnids{
    QStringLiteral("PRESUPUESTO_UNID_ID"),
    {QStringLiteral("ARTICULO_ID"), QStringLiteral("UNIDADES"), QStringLiteral("ANO")},
    QStringLiteral("INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, "
                   "UNIDADES, ANO) VALUES (:PRESUPUESTO_UNID_ID, :ARTICULO_ID, :UNIDADES, :ANO)"),
    QStringLiteral("UPDATE QZRQ_PRESUPUESTOS_UNIDS SET ARTICULO_ID = :ARTICULO_ID, UNIDADES = "
                   ":UNIDADES, ANO = :ANO WHERE PRESUPUESTO_UNID_ID = :PRESUPUESTO_UNID_ID"),
    QStringLiteral("DELETE FROM QZRQ_PRESUPUESTOS_UNIDS WHERE PRESUPUESTO_UNID_ID = "
                   ":PRESUPUESTO_UNID_ID"),
    QStringLiteral("SELECT ARTICULO_ID, UNIDADES, ANO FROM QZRQ_PRESUPUESTOS_UNIDS WHERE "
                   "PRESUPUESTO_UNID_ID = :PRESUPUESTO_UNID_ID WITH LOCK")};

namespace {

// ---- unit budgets

const QString kSqlUnidsLista = QStringLiteral(
    "SELECT A.*, B.NOMBRE ARTICULO, B.UNIDAD_COMPRA, C.* FROM QZRQ_PRESUPUESTOS_UNIDS A "
    "INNER JOIN ARTICULOS B ON (A.ARTICULO_ID = B.ARTICULO_ID) "
    "LEFT JOIN QZRQ_CALC_PRESUPUESTO_UNIDS(A.ARTICULO_ID, :ANO, 0, 0) C ON (A.ARTICULO_ID = "
    "C.ARTICULO_ID) WHERE A.ANO = :ANO  ");
// Only active articles are offered; conNombresDeFilas adds back the ones already budgeted.
const QString kSqlUnidsArticulos = QStringLiteral(
    "SELECT ARTICULO_ID, NOMBRE, ESTATUS FROM ARTICULOS WHERE ESTATUS = 'A' ORDER BY NOMBRE");
// What a unit-budget row shows besides its own columns: the article's unit and the year's
// figures of the article, as the list reads them.
const QString kSqlUnidsCifras = QStringLiteral(
    "SELECT B.UNIDAD_COMPRA, C.* FROM ARTICULOS B "
    "LEFT JOIN QZRQ_CALC_PRESUPUESTO_UNIDS(B.ARTICULO_ID, :ANO, 0, 0) C ON (B.ARTICULO_ID = "
    "C.ARTICULO_ID) WHERE B.ARTICULO_ID = :ARTICULO_ID");

// ---- articles and lines per department

const QString kSqlDeptosDepartamentos =
    QStringLiteral("SELECT DEPARTAMENTO_ID,NOMBRE,USUARIO_CREADOR,FECHA_HORA_CREACION,"
                   "USUARIO_ULT_MODIF,FECHA_HORA_ULT_MODIF, MAIL FROM QZRQ_DEPARTAMENTOS "
                   "ORDER BY NOMBRE");
// Unlike the unit-budget pick list, these two lists do not filter by status.
const QString kSqlDeptosPickArticulos =
    QStringLiteral("SELECT ARTICULO_ID, NOMBRE FROM ARTICULOS ORDER BY NOMBRE");
const QString kSqlDeptosPickLineas =
    QStringLiteral("SELECT LINEA_ARTICULO_ID, NOMBRE FROM LINEAS_ARTICULOS ORDER BY NOMBRE");
// Carries no second text.
const LugarError kListasLugarError{
    QStringLiteral("Ocurrió un error al trabajar con la lista."), {}, true};

// The field name is read as Latin-1 and the title as UTF-8, so titles may carry accented letters.
Columna columnaLista(const char *campo, const char *titulo, Columna::Tipo tipo, int ancho)
{
    Columna c;
    c.campo = QString::fromLatin1(campo);
    c.titulo = QString::fromUtf8(titulo);
    c.tipo = tipo;
    c.ancho = ancho;
    return c;
}

// A whole-number column, named in its refusals by `nombre` (with its article).
Columna columnaEntero(const char *campo, const char *titulo, const char *nombre)
{
    // Whole-number columns share a width of 10.
    Columna c = columnaLista(campo, titulo, Columna::Tipo::Entero, 10);
    c.nombre = QString::fromUtf8(nombre);
    return c;
}

Columna columnaCifra(const char *campo, const char *titulo)
{
    // Computed figures are read-only text shown with two decimals.
    Columna c = columnaLista(campo, titulo, Columna::Tipo::Texto, 10);
    c.soloLectura = true;
    c.decimales = 2;
    return c;
}

QList<Columna> columnasUnidades()
{
    // The purchase unit comes from the article and cannot be edited in the row.
    Columna unidad = columnaLista("UNIDAD_COMPRA", "Unidad", Columna::Tipo::Texto, 10);
    unidad.soloLectura = true;
    // A tilde of a title breaks it over two lines.
    return {columnaLista("ARTICULO_ID", "Nombre del artículo", Columna::Tipo::Busqueda, 40),
            unidad,
            columnaEntero("UNIDADES", "Unidades", "Las unidades"),
            columnaCifra("CANTIDAD_SURT_REQ", "Surtidas\nReq."),
            columnaCifra("CANTIDAD_SURT_COT", "Surtidas\nCot."),
            columnaCifra("CANTIDAD_SURT", "Surtidas\nTotal"),
            columnaCifra("CANTIDAD_PRES", "Presupuesto\nTotal"),
            columnaCifra("DIFERENCIA", "Diferencia")};
}

// The pick list plus the names of the rows whose article it leaves out (an article made
// inactive still shows its name in the rows that budget it).
QList<Opcion> conNombresDeFilas(QList<Opcion> opciones, const TablaEditable &tabla,
                                const QString &campoId, const QString &campoNombre)
{
    // For example, with options 1 and 2 and a row budgeting article 5, a {5, row's name} option is
    // appended. A second row with article 5 finds it already present, and rows with an id of 0 or
    // less are skipped.
    for (int fila = 0; fila < tabla.filas(); ++fila) {
        const int id = tabla.valor(fila, campoId).asInt();
        if (id > 0 && catalogos::nombreDe(opciones, id).isEmpty())
            opciones << Opcion{id, tabla.valor(fila, campoNombre).asString()};
    }
    return opciones;
}

// Runs `sql` on `tr` and turns its rows into pick options with catalogos::leerOpciones.
QList<Opcion> leerLista(Transaction &tr, const QString &sql)
{
    Query q(tr, sql);
    q.execute();
    return catalogos::leerOpciones(q);
}

// Runs `trabajo` on the list's transaction; a database error is shown with the lists' message.
bool enLista(const std::function<void()> &trabajo)
{
    // The lambda returns true only if `trabajo` finishes. The result is whatever mostrandoErrores
    // gives back after showing kListasLugarError.
    return catalogos::mostrandoErrores(
        [&] {
            trabajo();
            return true;
        },
        kListasLugarError);
}

} // namespace

// The steps run in order: the grid must be in edit mode, pending edits must post, and the user
// must confirm. Refusing any step returns false with nothing deleted. After confirmation the
// result is true even when `fila` is out of range or the delete failed.
bool EliminarFilaLista(TablaEditable &tabla, Transaction &tr, int fila, const QString &campoId,
                       const std::function<bool(const Value &id)> &borrar)
{
    if (!tabla.puedeInsertar() && !tabla.puedeModificar()) {
        dialogs().error(kPresioneModificar);
        return false;
    }
    if (!tabla.post())
        return false;
    if (!dialogs().question(kPreguntaEliminarRegistro))
        return false;
    // An out-of-range row skips the delete but still re-enables editing below.
    if (fila >= 0 && fila < tabla.filas()) {
        const Value id = tabla.valor(fila, campoId);
        try {
            // Commit runs only when `borrar` reports success. It also commits every row already
            // posted on this transaction.
            if (borrar(id))
                tr.commit();
        } catch (const DbError &e) {
            // A failed delete or commit is shown with the server's text and not thrown.
            dialogs().error(kNoEsPosibleEliminar + mensajeServidor(e));
        }
    }
    // Inserts and changes stay allowed after a delete, whatever its outcome.
    tabla.permitir(true, true, false);
    return true;
}

// ---------------------------------------------------------------- unit budgets

ArtsUnidsPresu::ArtsUnidsPresu(Database &database)
    : trTrans(database)
    , m_tabla(columnasUnidades())
{
    // Every posted row passes through AntesDePost, which validates it and writes it.
    m_tabla.antesDePost = [this](Registro &r, bool nuevo) { return AntesDePost(r, nuevo); };
    m_tabla.errorGuardar = kListasLugarError;
}

bool ArtsUnidsPresu::Abrir(int ano)
{
    return enLista([&] {
        // The list reads and writes on this transaction until Guardar, Eliminar or Cerrar ends it.
        trTrans.ensureStarted();
        // The grid opens read-only; Actualizar enables inserts and changes.
        m_tabla.permitir(false, false, false);
        RefrescarRegistros(ano, -1);
    });
}

int ArtsUnidsPresu::RefrescarRegistros(int ano, int idActual)
{
    // The year is kept because AntesDePost stamps it on every written row.
    m_ano = ano;
    Query q(trTrans, kSqlUnidsLista);
    q.bind(QStringLiteral("ANO"), ano).execute();
    m_tabla.cargar(q);
    // The list query is closed before the pick-list query runs on the same transaction.
    q.close();
    // m_leidas records the rows as just loaded, and is passed to both EscribirFilaLista and
    // BorrarFilaLista.
    m_leidas.Recordar(m_tabla, kTablaUnids);
    m_articulos = conNombresDeFilas(leerLista(trTrans, kSqlUnidsArticulos), m_tabla,
                                    QStringLiteral("ARTICULO_ID"), QStringLiteral("ARTICULO"));
    m_tabla.setOpciones(QStringLiteral("ARTICULO_ID"), m_articulos);
    // With an id above 0 this gives that row's position in the reloaded grid; otherwise -1. Every
    // call shown passes -1.
    return idActual > 0 ? m_tabla.buscar(QStringLiteral("PRESUPUESTO_UNID_ID"), idActual) : -1;
}

bool ArtsUnidsPresu::CambiarAno(int ano)
{
    // If pending edits do not post, the list stays on the current year.
    if (!m_tabla.post())
        return false;
    return enLista([&] { RefrescarRegistros(ano, -1); });
}

void ArtsUnidsPresu::Actualizar()
{
    m_tabla.permitir(true, true, false);
}

bool ArtsUnidsPresu::AntesDePost(Registro &registro, bool nuevo)
{
    // Checks run in this order: an article must be chosen, units must be present and not negative.
    // The first failure shows its message and stops the write.
    if (registro.value(QStringLiteral("ARTICULO_ID")).asInt() <= 0) {
        dialogs().information(kIndiqueArticulo);
        return false;
    }
    if (registro.value(QStringLiteral("UNIDADES")).isNull()) {
        dialogs().information(kIndiqueUnidades);
        return false;
    }
    if (registro.value(QStringLiteral("UNIDADES")).asInt() < 0) {
        dialogs().information(kUnidadesNegativas);
        return false;
    }
    // A new row, with an id of 0 or less, gets its key from NuevoDoctoId before it is written.
    if (registro.value(QStringLiteral("PRESUPUESTO_UNID_ID")).asInt() <= 0)
        registro.insert(QStringLiteral("PRESUPUESTO_UNID_ID"), NuevoDoctoId(trTrans));
    // The row's year is always the list's year, whatever the record held.
    registro.insert(QStringLiteral("ANO"), m_ano);
    // The row shows its unit and the year's figures as soon as it is written, the way a
    // reopened list would show them.
    return EscribirFilaLista(trTrans, kTablaUnids, nuevo, registro, m_leidas, [&] {
        Query cifras(trTrans, kSqlUnidsCifras);
        cifras.bind(QStringLiteral("ANO"), m_ano)
            .bind(QStringLiteral("ARTICULO_ID"), registro.value(QStringLiteral("ARTICULO_ID")))
            .execute();
        // If the article yields no row, the record keeps the figures it had.
        if (cifras.eof())
            return;
        // The listed fields are copied under the same names the list query gives them, so the
        // written row matches a reloaded one.
        for (const char *campo : {"UNIDAD_COMPRA", "CANTIDAD_SURT_REQ", "CANTIDAD_SURT_COT",
                                  "CANTIDAD_SURT", "CANTIDAD_PRES", "DIFERENCIA"})
            registro.insert(QString::fromLatin1(campo), cifras.field(QString::fromLatin1(campo)));
    });
}

bool ArtsUnidsPresu::Eliminar(int fila, int *filaActual)
{
    const bool borrado = EliminarFilaLista(
        m_tabla, trTrans, fila, kTablaUnids.campoId, [this](const Value &id) {
            return catalogos::BorrarFilaLista(trTrans, kTablaUnids, id, m_leidas);
        });
    if (!borrado)
        return false;
    return enLista([&] {
        // Reloading with -1 makes `*filaActual` -1 after every successful delete.
        const int nueva = RefrescarRegistros(m_ano, -1);
        if (filaActual)
            *filaActual = nueva;
    });
}

bool ArtsUnidsPresu::Guardar()
{
    // If posting fails, nothing is committed.
    return m_tabla.post() && enLista([&] { trTrans.commit(); });
}

namespace {

// The window's transaction ended as it closes; a failure to end it (a lost server) is told,
// never thrown out of the window's hide event.
void terminarTransaccionLista(Transaction &tr)
{
    try {
        // Only an active transaction is rolled back. Everything posted but not committed is
        // dropped.
        if (tr.active())
            tr.rollback();
    } catch (const DbError &e) {
        avisarError(e);
    }
}

} // namespace

void ArtsUnidsPresu::Cerrar()
{
    // Unposted edits are dropped before the grid is locked and the transaction ends.
    m_tabla.cancelar();
    m_tabla.permitir(false, false, false);
    terminarTransaccionLista(trTrans);
}

// ---------------------------------------------------------------- articles per department

DeptosArts::DeptosArts(Database &database)
    : trTrans(database)
    , m_articulos({columnaLista("ARTICULO_ID", "Nombre Articulo", Columna::Tipo::Busqueda, 40),
                   columnaEntero("PCTJE_AVISO", "Pctje Aviso", "El porcentaje de aviso")})
    , m_lineas({columnaLista("LINEA_ARTICULO_ID", "Línea", Columna::Tipo::Busqueda, 40),
                columnaEntero("PCTJE_AVISO", "Pctje Aviso", "El porcentaje de aviso")})
{
    // Builds one antesDePost hook per grid. The hook captures `autorizados` by reference, which is
    // safe because it is a member, and copies the message. Each posted row needs an id above 0 and
    // a passing percentage check, and is then written for the department chosen at that moment.
    const auto escritor = [this](catalogos::DeptosAutorizados &autorizados,
                                 const QString &mensaje) {
        return [this, &autorizados, mensaje](Registro &r, bool) {
            if (r.value(autorizados.campo()).asInt() <= 0) {
                dialogs().information(mensaje);
                return false;
            }
            return catalogos::DeptosAutorizados::RevisarPorcentaje(r) &&
                   autorizados.Escribir(trTrans, r, departamentoId());
        };
    };
    m_articulos.antesDePost = escritor(m_articulosAutorizados, kIndiqueArticulo);
    m_lineas.antesDePost = escritor(m_lineasAutorizadas, kIndiqueLinea);
    m_articulos.errorGuardar = kListasLugarError;
    m_lineas.errorGuardar = kListasLugarError;
}

int DeptosArts::departamentoId() const
{
    // Gives 0 when no department is chosen (index -1) or the index is out of range; leerDetalle
    // then empties both grids.
    return m_departamento >= 0 && m_departamento < m_departamentos.size()
               ? m_departamentos.at(m_departamento).id
               : 0;
}

bool DeptosArts::Abrir()
{
    // With m_departamento set to -1, RefrescarRegistros has no department to keep and chooses the
    // first one.
    return enLista([&] {
        trTrans.ensureStarted();
        m_articulos.permitir(false, false, false);
        m_lineas.permitir(false, false, false);
        m_departamento = -1;
        RefrescarRegistros();
    });
}

void DeptosArts::RefrescarRegistros()
{
    // The chosen department is taken by id before the list reloads, so it is found again even if
    // its position changes. For example, id 12 at index 3 that moves to index 2 stays chosen; if
    // id 12 is gone, index 0 is chosen; an empty list gives -1.
    const int recordado = departamentoId();
    m_articulos.setOpciones(QStringLiteral("ARTICULO_ID"),
                            leerLista(trTrans, kSqlDeptosPickArticulos));
    m_lineas.setOpciones(QStringLiteral("LINEA_ARTICULO_ID"),
                         leerLista(trTrans, kSqlDeptosPickLineas));
    m_departamentos = leerLista(trTrans, kSqlDeptosDepartamentos);
    m_departamento = m_departamentos.isEmpty() ? -1 : 0;
    for (int i = 0; recordado > 0 && i < m_departamentos.size(); ++i)
        if (m_departamentos.at(i).id == recordado)
            m_departamento = i;
    leerDetalle();
}

void DeptosArts::leerDetalle()
{
    const int id = departamentoId();
    // Pairs each grid with the object that reads, writes and deletes its rows.
    const std::pair<TablaEditable *, catalogos::DeptosAutorizados *> grids[] = {
        {&m_articulos, &m_articulosAutorizados}, {&m_lineas, &m_lineasAutorizadas}};
    for (const auto &[tabla, autorizados] : grids) {
        if (id <= 0) {
            // Without a department both grids are emptied, and Recordar records the empty grid.
            tabla->vaciar();
            autorizados->Recordar(*tabla);
        } else {
            autorizados->LeerConNombres(trTrans, id, *tabla);
        }
    }
}

bool DeptosArts::postAmbas()
{
    return m_articulos.post() && m_lineas.post();
}

bool DeptosArts::ElegirDepartamento(int indice)
{
    // Choosing the department already shown does nothing and posts nothing.
    if (indice == m_departamento)
        return true;
    // If either grid's edits do not post, the current department stays chosen.
    if (!postAmbas())
        return false;
    m_departamento = indice;
    return enLista([&] { leerDetalle(); });
}

void DeptosArts::Actualizar()
{
    m_articulos.permitir(true, true, false);
    m_lineas.permitir(true, true, false);
}

bool DeptosArts::Eliminar(int pestana, int fila)
{
    // Tab 0 is the article grid; any other tab is the line grid.
    catalogos::DeptosAutorizados &autorizados = this->autorizados(pestana);
    const bool borrado = EliminarFilaLista(tabla(pestana), trTrans, fila, autorizados.campoId(),
                                           [&](const Value &id) {
                                               return autorizados.Borrar(trTrans, id);
                                           });
    if (!borrado)
        return false;
    // The commit stored the other grid's posted rows too; both keep accepting changes.
    Actualizar();
    // Reloading keeps the same department chosen by its id.
    return enLista([&] { RefrescarRegistros(); });
}

catalogos::DeptosAutorizados &DeptosArts::autorizados(int pestana)
{
    // Any value other than 0 selects the line grid.
    if (pestana == 0)
        return m_articulosAutorizados;
    return m_lineasAutorizadas;
}

bool DeptosArts::Guardar()
{
    // Both grids must post before the commit; the article grid posts first.
    return postAmbas() && enLista([&] { trTrans.commit(); });
}

void DeptosArts::Cerrar()
{
    // Both grids drop unposted edits before the transaction is rolled back.
    m_articulos.cancelar();
    m_lineas.cancelar();
    m_articulos.permitir(false, false, false);
    m_lineas.permitir(false, false, false);
    terminarTransaccionLista(trTrans);
}

} // namespace rq::presupuesto
