#include "budget/informacion/ListasPresupuesto.h"

#include "common/errores/MensajeError.h"
#include "common/host/ServiciosHost.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <functional>
#include <optional>
#include <variant>

namespace rq::presupuesto {

using catalogos::Columna;
using catalogos::Opcion;
using catalogos::Registro;
using catalogos::TablaEditable;

const QString kIndiqueArticulo = QStringLiteral("Indique el artículo antes de continuar.");
const QString kIndiqueUnidades = QStringLiteral("Indique las unidades antes de continuar.");
const QString kIndiqueLinea = QStringLiteral("Indique la línea de artículo antes de continuar.");
const QString kUnidadesNegativas = QStringLiteral("Las unidades no pueden ser negativas.");
const QString kPorcentajeNegativo = QStringLiteral("El porcentaje de aviso no puede ser negativo.");
const QString kPresioneModificar = QStringLiteral("Presione \"Modificar\" antes de continuar. ");
const QString kPreguntaEliminarRegistro =
    QStringLiteral("¿Desea eliminar permanentemente el registro seleccionado?");
const QString kNoEsPosibleEliminar = QStringLiteral(
    "No es posible eliminar el registro porque está relacionada a otro registro. \r Error: ");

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
const QString kSqlDeptosArticulos =
    QStringLiteral("SELECT A.*, B.NOMBRE ARTICULO FROM QZRQ_DEPTOS_ARTICULOS A "
                   "INNER JOIN ARTICULOS B ON (A.ARTICULO_ID = B.ARTICULO_ID) "
                   "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID  ");
const QString kSqlDeptosLineas =
    QStringLiteral("SELECT A.*, B.NOMBRE LINEA FROM QZRQ_DEPTOS_LINEAS A "
                   "INNER JOIN LINEAS_ARTICULOS B ON (A.LINEA_ARTICULO_ID = B.LINEA_ARTICULO_ID) "
                   "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID  ");
const QString kSqlDeptosPickArticulos =
    QStringLiteral("SELECT ARTICULO_ID, NOMBRE FROM ARTICULOS ORDER BY NOMBRE");
const QString kSqlDeptosPickLineas =
    QStringLiteral("SELECT LINEA_ARTICULO_ID, NOMBRE FROM LINEAS_ARTICULOS ORDER BY NOMBRE");
const TablaLista kTablaDeptosArticulos{
    QStringLiteral("DEPTO_ARTICULO_ID"),
    {QStringLiteral("DEPARTAMENTO_ID"), QStringLiteral("ARTICULO_ID"),
     QStringLiteral("PCTJE_AVISO")},
    QStringLiteral("INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, "
                   "ARTICULO_ID, PCTJE_AVISO) VALUES (:DEPTO_ARTICULO_ID, :DEPARTAMENTO_ID, "
                   ":ARTICULO_ID, :PCTJE_AVISO)"),
    QStringLiteral("UPDATE QZRQ_DEPTOS_ARTICULOS SET DEPARTAMENTO_ID = :DEPARTAMENTO_ID, "
                   "ARTICULO_ID = :ARTICULO_ID, PCTJE_AVISO = :PCTJE_AVISO WHERE "
                   "DEPTO_ARTICULO_ID = :DEPTO_ARTICULO_ID"),
    QStringLiteral("DELETE FROM QZRQ_DEPTOS_ARTICULOS WHERE DEPTO_ARTICULO_ID = "
                   ":DEPTO_ARTICULO_ID"),
    QStringLiteral("SELECT DEPARTAMENTO_ID, ARTICULO_ID, PCTJE_AVISO FROM QZRQ_DEPTOS_ARTICULOS "
                   "WHERE DEPTO_ARTICULO_ID = :DEPTO_ARTICULO_ID WITH LOCK")};
const TablaLista kTablaDeptosLineas{
    QStringLiteral("DEPTO_LINEA_ID"),
    {QStringLiteral("DEPARTAMENTO_ID"), QStringLiteral("LINEA_ARTICULO_ID"),
     QStringLiteral("PCTJE_AVISO")},
    QStringLiteral("INSERT INTO QZRQ_DEPTOS_LINEAS (DEPTO_LINEA_ID, DEPARTAMENTO_ID, "
                   "LINEA_ARTICULO_ID, PCTJE_AVISO) VALUES (:DEPTO_LINEA_ID, :DEPARTAMENTO_ID, "
                   ":LINEA_ARTICULO_ID, :PCTJE_AVISO)"),
    QStringLiteral("UPDATE QZRQ_DEPTOS_LINEAS SET DEPARTAMENTO_ID = :DEPARTAMENTO_ID, "
                   "LINEA_ARTICULO_ID = :LINEA_ARTICULO_ID, PCTJE_AVISO = :PCTJE_AVISO WHERE "
                   "DEPTO_LINEA_ID = :DEPTO_LINEA_ID"),
    QStringLiteral("DELETE FROM QZRQ_DEPTOS_LINEAS WHERE DEPTO_LINEA_ID = :DEPTO_LINEA_ID"),
    QStringLiteral("SELECT DEPARTAMENTO_ID, LINEA_ARTICULO_ID, PCTJE_AVISO FROM "
                   "QZRQ_DEPTOS_LINEAS WHERE DEPTO_LINEA_ID = :DEPTO_LINEA_ID WITH LOCK")};

const LugarError kListasLugarError{
    QStringLiteral("Ocurrió un error al trabajar con la lista."), {}, true};

Columna columnaLista(const char *campo, const char *titulo, Columna::Tipo tipo, int ancho)
{
    Columna c;
    c.campo = QString::fromLatin1(campo);
    c.titulo = QString::fromUtf8(titulo);
    c.tipo = tipo;
    c.ancho = ancho;
    return c;
}

Columna columnaCifra(const char *campo, const char *titulo)
{
    Columna c = columnaLista(campo, titulo, Columna::Tipo::Texto, 10);
    c.soloLectura = true;
    c.decimales = 2;
    return c;
}

QList<Columna> columnasUnidades()
{
    Columna unidad = columnaLista("UNIDAD_COMPRA", "Unidad", Columna::Tipo::Texto, 10);
    unidad.soloLectura = true;
    // A tilde of a title breaks it over two lines.
    return {columnaLista("ARTICULO_ID", "Nombre del artículo", Columna::Tipo::Busqueda, 40),
            unidad,
            columnaLista("UNIDADES", "Unidades", Columna::Tipo::Entero, 10),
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
    for (int fila = 0; fila < tabla.filas(); ++fila) {
        const int id = tabla.valor(fila, campoId).asInt();
        if (id > 0 && catalogos::nombreDe(opciones, id).isEmpty())
            opciones << Opcion{id, tabla.valor(fila, campoNombre).asString()};
    }
    return opciones;
}

QList<Opcion> leerLista(Transaction &tr, const QString &sql)
{
    Query q(tr, sql);
    q.execute();
    return catalogos::leerOpciones(q);
}

// Runs `trabajo` on the list's transaction; a database error is shown with the lists' message.
bool enLista(const std::function<void()> &trabajo)
{
    return catalogos::mostrandoErrores(
        [&] {
            trabajo();
            return true;
        },
        kListasLugarError);
}

Value ceroSiVacio(const Value &v)
{
    return v.isNull() ? Value(0) : v;
}

} // namespace

namespace {

// The written columns of a row: `definicion.releer` run for `id`; nullopt when the row is gone.
std::optional<Registro> releerFila(Transaction &tr, const TablaLista &definicion, const Value &id)
{
    Query q(tr, definicion.releer);
    q.bind(definicion.campoId, id).execute();
    if (q.eof())
        return std::nullopt;
    Registro fila;
    for (const QString &campo : definicion.campos)
        fila.insert(campo, q.field(campo));
    return fila;
}

// Two values of one column: numbers by value (a list may read a key through a join as
// another numeric type), the rest as text.
bool mismoValor(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const auto numero = [](const Value &v) {
        return std::holds_alternative<qint64>(v.data()) ||
               std::holds_alternative<Decimal>(v.data());
    };
    if (numero(a) && numero(b))
        return a.asDecimal() == b.asDecimal();
    return a.asString() == b.asString();
}

} // namespace

void FilasLeidas::Recordar(const TablaEditable &tabla, const TablaLista &definicion)
{
    m_filas.clear();
    for (int fila = 0; fila < tabla.filas(); ++fila) {
        Registro leida;
        for (const QString &campo : definicion.campos)
            leida.insert(campo, tabla.valor(fila, campo));
        m_filas.insert(tabla.valor(fila, definicion.campoId).asString(), leida);
    }
}

bool FilasLeidas::SigueIgual(Transaction &tr, const TablaLista &definicion, const Value &id)
{
    const std::optional<Registro> fresca = releerFila(tr, definicion, id);
    const auto leida = m_filas.constFind(id.asString());
    if (!fresca || leida == m_filas.constEnd())
        return false;
    for (const QString &campo : definicion.campos) {
        if (!mismoValor(fresca->value(campo), leida->value(campo)))
            return false;
    }
    return true;
}

void FilasLeidas::Escrita(Transaction &tr, const TablaLista &definicion, const Value &id)
{
    if (const std::optional<Registro> escrita = releerFila(tr, definicion, id))
        m_filas.insert(id.asString(), *escrita);
}

bool EscribirFilaLista(Transaction &tr, const TablaLista &definicion, bool nuevo,
                       const Registro &valores, FilasLeidas &leidas,
                       const std::function<void()> &despues)
{
    const Value id = valores.value(definicion.campoId);
    // The check, the write and what follows it are one step: a refusal or a failure at any
    // point leaves nothing of the row in the transaction, so a post tried again after it
    // cannot store it twice.
    Savepoint fila(tr, QStringLiteral("FILA_LISTA"));
    if (!nuevo && !leidas.SigueIgual(tr, definicion, id)) {
        dialogs().information(kMensajeModificado);
        return false;
    }
    Query q(tr, nuevo ? definicion.insertar : definicion.actualizar);
    q.bind(definicion.campoId, id);
    for (const QString &campo : definicion.campos)
        q.bind(campo, valores.value(campo));
    q.execute();
    if (despues)
        despues();
    leidas.Escrita(tr, definicion, id);
    fila.release();
    return true;
}

bool EliminarFilaLista(TablaEditable &tabla, Transaction &tr, int fila,
                       const TablaLista &definicion, FilasLeidas &leidas)
{
    if (!tabla.puedeInsertar() && !tabla.puedeModificar()) {
        dialogs().error(kPresioneModificar);
        return false;
    }
    if (!tabla.post())
        return false;
    if (!dialogs().question(kPreguntaEliminarRegistro))
        return false;
    if (fila >= 0 && fila < tabla.filas()) {
        const Value id = tabla.valor(fila, definicion.campoId);
        try {
            if (leidas.SigueIgual(tr, definicion, id)) {
                Query q(tr, definicion.borrar);
                q.bind(definicion.campoId, id).execute();
                tr.commit();
            } else {
                dialogs().information(kMensajeModificado);
            }
        } catch (const DbError &e) {
            dialogs().error(kNoEsPosibleEliminar + mensajeServidor(e));
        }
    }
    tabla.permitir(true, true, false);
    return true;
}

// ---------------------------------------------------------------- unit budgets

ArtsUnidsPresu::ArtsUnidsPresu(Database &database)
    : trTrans(database)
    , m_tabla(columnasUnidades())
{
    m_tabla.antesDePost = [this](Registro &r, bool nuevo) { return AntesDePost(r, nuevo); };
    m_tabla.errorGuardar = kListasLugarError;
}

bool ArtsUnidsPresu::Abrir(int ano)
{
    return enLista([&] {
        trTrans.ensureStarted();
        m_tabla.permitir(false, false, false);
        RefrescarRegistros(ano, -1);
    });
}

int ArtsUnidsPresu::RefrescarRegistros(int ano, int idActual)
{
    m_ano = ano;
    Query q(trTrans, kSqlUnidsLista);
    q.bind(QStringLiteral("ANO"), ano).execute();
    m_tabla.cargar(q);
    q.close();
    m_leidas.Recordar(m_tabla, kTablaUnids);
    m_articulos = conNombresDeFilas(leerLista(trTrans, kSqlUnidsArticulos), m_tabla,
                                    QStringLiteral("ARTICULO_ID"), QStringLiteral("ARTICULO"));
    m_tabla.setOpciones(QStringLiteral("ARTICULO_ID"), m_articulos);
    return idActual > 0 ? m_tabla.buscar(QStringLiteral("PRESUPUESTO_UNID_ID"), idActual) : -1;
}

bool ArtsUnidsPresu::CambiarAno(int ano)
{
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
    if (registro.value(QStringLiteral("PRESUPUESTO_UNID_ID")).asInt() <= 0)
        registro.insert(QStringLiteral("PRESUPUESTO_UNID_ID"), NuevoDoctoId(trTrans));
    registro.insert(QStringLiteral("ANO"), m_ano);
    // The row shows its unit and the year's figures as soon as it is written, the way a
    // reopened list would show them.
    return EscribirFilaLista(trTrans, kTablaUnids, nuevo, registro, m_leidas, [&] {
        Query cifras(trTrans, kSqlUnidsCifras);
        cifras.bind(QStringLiteral("ANO"), m_ano)
            .bind(QStringLiteral("ARTICULO_ID"), registro.value(QStringLiteral("ARTICULO_ID")))
            .execute();
        if (cifras.eof())
            return;
        for (const char *campo : {"UNIDAD_COMPRA", "CANTIDAD_SURT_REQ", "CANTIDAD_SURT_COT",
                                  "CANTIDAD_SURT", "CANTIDAD_PRES", "DIFERENCIA"})
            registro.insert(QString::fromLatin1(campo), cifras.field(QString::fromLatin1(campo)));
    });
}

bool ArtsUnidsPresu::Eliminar(int fila, int *filaActual)
{
    if (!EliminarFilaLista(m_tabla, trTrans, fila, kTablaUnids, m_leidas))
        return false;
    return enLista([&] {
        const int nueva = RefrescarRegistros(m_ano, -1);
        if (filaActual)
            *filaActual = nueva;
    });
}

bool ArtsUnidsPresu::Guardar()
{
    return m_tabla.post() && enLista([&] { trTrans.commit(); });
}

namespace {

// The window's transaction ended as it closes; a failure to end it (a lost server) is told,
// never thrown out of the window's hide event.
void terminarTransaccionLista(Transaction &tr)
{
    try {
        if (tr.active())
            tr.rollback();
    } catch (const DbError &e) {
        avisarError(e);
    }
}

} // namespace

void ArtsUnidsPresu::Cerrar()
{
    m_tabla.cancelar();
    m_tabla.permitir(false, false, false);
    terminarTransaccionLista(trTrans);
}

// ---------------------------------------------------------------- articles per department

DeptosArts::DeptosArts(Database &database)
    : trTrans(database)
    , m_articulos({columnaLista("ARTICULO_ID", "Nombre Articulo", Columna::Tipo::Busqueda, 40),
                   columnaLista("PCTJE_AVISO", "Pctje Aviso", Columna::Tipo::Entero, 10)})
    , m_lineas({columnaLista("LINEA_ARTICULO_ID", "Línea", Columna::Tipo::Busqueda, 40),
                columnaLista("PCTJE_AVISO", "Pctje Aviso", Columna::Tipo::Entero, 10)})
{
    const auto escritor = [this](const TablaLista &definicion, const QString &campoArticulo,
                                 const QString &mensaje, FilasLeidas &leidas) {
        return [this, &definicion, campoArticulo, mensaje, &leidas](Registro &r, bool nuevo) {
            const QString &id = definicion.campoId;
            if (r.value(id).asInt() <= 0)
                r.insert(id, NuevoDoctoId(trTrans));
            r.insert(QStringLiteral("DEPARTAMENTO_ID"), departamentoId());
            if (r.value(campoArticulo).asInt() <= 0) {
                dialogs().information(mensaje);
                return false;
            }
            // An empty percentage is the column's default: no warning.
            r.insert(QStringLiteral("PCTJE_AVISO"),
                     ceroSiVacio(r.value(QStringLiteral("PCTJE_AVISO"))));
            if (r.value(QStringLiteral("PCTJE_AVISO")).asInt() < 0) {
                dialogs().information(kPorcentajeNegativo);
                return false;
            }
            return EscribirFilaLista(trTrans, definicion, nuevo, r, leidas);
        };
    };
    m_articulos.antesDePost = escritor(kTablaDeptosArticulos, QStringLiteral("ARTICULO_ID"),
                                       kIndiqueArticulo, m_articulosLeidos);
    m_lineas.antesDePost = escritor(kTablaDeptosLineas, QStringLiteral("LINEA_ARTICULO_ID"),
                                    kIndiqueLinea, m_lineasLeidas);
    m_articulos.errorGuardar = kListasLugarError;
    m_lineas.errorGuardar = kListasLugarError;
}

int DeptosArts::departamentoId() const
{
    return m_departamento >= 0 && m_departamento < m_departamentos.size()
               ? m_departamentos.at(m_departamento).id
               : 0;
}

bool DeptosArts::Abrir()
{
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
    struct Detalle
    {
        TablaEditable *tabla;
        const QString *sql;
        const TablaLista *definicion;
        FilasLeidas *leidas;
    };
    for (const Detalle &d :
         {Detalle{&m_articulos, &kSqlDeptosArticulos, &kTablaDeptosArticulos, &m_articulosLeidos},
          Detalle{&m_lineas, &kSqlDeptosLineas, &kTablaDeptosLineas, &m_lineasLeidas}}) {
        if (id <= 0) {
            d.tabla->vaciar();
        } else {
            Query q(trTrans, *d.sql);
            q.bind(QStringLiteral("DEPARTAMENTO_ID"), id).execute();
            d.tabla->cargar(q);
        }
        d.leidas->Recordar(*d.tabla, *d.definicion);
    }
}

bool DeptosArts::postAmbas()
{
    return m_articulos.post() && m_lineas.post();
}

bool DeptosArts::ElegirDepartamento(int indice)
{
    if (indice == m_departamento)
        return true;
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
    TablaEditable &t = tabla(pestana);
    const bool borrado =
        pestana == 0 ? EliminarFilaLista(t, trTrans, fila, kTablaDeptosArticulos, m_articulosLeidos)
                     : EliminarFilaLista(t, trTrans, fila, kTablaDeptosLineas, m_lineasLeidas);
    if (!borrado)
        return false;
    // The commit stored the other grid's posted rows too; both keep accepting changes.
    Actualizar();
    return enLista([&] { RefrescarRegistros(); });
}

bool DeptosArts::Guardar()
{
    return postAmbas() && enLista([&] { trTrans.commit(); });
}

void DeptosArts::Cerrar()
{
    m_articulos.cancelar();
    m_lineas.cancelar();
    m_articulos.permitir(false, false, false);
    m_lineas.permitir(false, false, false);
    terminarTransaccionLista(trTrans);
}

} // namespace rq::presupuesto
