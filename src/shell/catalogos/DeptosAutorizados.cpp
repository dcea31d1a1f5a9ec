/*
 * Reads and writes the rows that authorise articles or article lines for a department, one table
 * per subclass. The base class holds that table's column, its TablaLista (key, columns, insert,
 * update, delete and a re-read `WITH LOCK`) and four SELECTs. The two constructors at the end of
 * the file supply these. Leer and LeerConNombres fill a grid and then record its rows in m_leidas.
 * Escribir and Borrar pass that record to EscribirFilaLista and BorrarFilaLista, so rows must be
 * read through this object before they are written or deleted. PrimerId, Ids and Contiene run the
 * department list statements in the caller's transaction.
 */
#include "shell/catalogos/DeptosAutorizados.h"

#include "common/host/ServiciosHost.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <utility>

namespace rq::catalogos {

// Shown by RevisarPorcentaje when a row's PCTJE_AVISO is below zero.
const QString kPorcentajeNegativo = QStringLiteral("El porcentaje de aviso no puede ser negativo.");

// Protected, so only the subclasses can build one. The four trailing strings are all QString, so
// passing them in a different order still compiles but sends the wrong statement to each method.
// The order is: grid read, read with names, id list, count.
DeptosAutorizados::DeptosAutorizados(QString campo, TablaLista definicion, QString leer,
                                     QString leerConNombres, QString ids, QString contar)
    : m_campo(std::move(campo))
    , m_definicion(std::move(definicion))
    , m_leer(std::move(leer))
    , m_leerConNombres(std::move(leerConNombres))
    , m_ids(std::move(ids))
    , m_contar(std::move(contar))
{}

void DeptosAutorizados::Leer(Transaction &tr, int departamentoId, TablaEditable &tabla)
{
    Query q(tr, m_leer);
    q.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId).execute();
    // The grid is loaded first and recorded after. This makes m_leidas hold exactly the rows the
    // grid now shows, which is what a later Escribir or Borrar is checked against.
    tabla.cargar(q);
    Recordar(tabla);
}

void DeptosAutorizados::LeerConNombres(Transaction &tr, int departamentoId, TablaEditable &tabla)
{
    Query q(tr, m_leerConNombres);
    q.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId).execute();
    tabla.cargar(q);
    Recordar(tabla);
}

// Changes the row itself, so the value that gets posted is the 0 and not an empty value. For
// example, empty becomes 0 and returns true, 15 returns true, and -5 shows kPorcentajeNegativo and
// returns false.
bool DeptosAutorizados::RevisarPorcentaje(Registro &fila)
{
    const QString pctje = QStringLiteral("PCTJE_AVISO");
    if (fila.value(pctje).isNull())
        fila.insert(pctje, 0);
    if (fila.value(pctje).asInt() < 0) {
        dialogs().information(kPorcentajeNegativo);
        return false;
    }
    return true;
}

bool DeptosAutorizados::Escribir(Transaction &tr, Registro &fila, int departamentoId)
{
    const QString &id = m_definicion.campoId;
    // A key of 0 or below marks a row never stored. It gets a key from NuevoDoctoId before the
    // write, so the insert and m_leidas both see its final id.
    const bool nuevo = fila.value(id).asInt() <= 0;
    if (nuevo)
        fila.insert(id, NuevoDoctoId(tr));
    // Overwrites whatever department the grid row carried, so the row is always stored under the
    // department passed in.
    fila.insert(QStringLiteral("DEPARTAMENTO_ID"), departamentoId);
    return EscribirFilaLista(tr, m_definicion, nuevo, fila, m_leidas);
}

bool DeptosAutorizados::Borrar(Transaction &tr, const Value &id)
{
    return BorrarFilaLista(tr, m_definicion, id, m_leidas);
}

int DeptosAutorizados::PrimerId(Transaction &tr, int departamentoId) const
{
    // m_ids has no ORDER BY, so the "first" row is whichever one the server returns first. Its
    // m_campo column is taken as the result.
    Query q(tr, m_ids);
    q.bind(QStringLiteral("DEPTO_ID"), departamentoId).execute();
    return q.field(m_campo).asInt();
}

QSet<int> DeptosAutorizados::Ids(Transaction &tr, int departamentoId) const
{
    QSet<int> ids;
    Query q(tr, m_ids);
    // Column 0 is the only column m_ids selects (the article or line id). Null ids are skipped,
    // and repeated ids collapse into one entry of the set.
    for (q.bind(QStringLiteral("DEPTO_ID"), departamentoId).execute(); !q.eof(); q.next())
        if (!q.field(0).isNull())
            ids.insert(q.field(0).asInt());
    return ids;
}

bool DeptosAutorizados::Contiene(Transaction &tr, int departamentoId, int id) const
{
    Query q(tr, m_contar);
    // m_campo is used as the parameter name. It matches the `:ARTICULO_ID` and
    // `:LINEA_ARTICULO_ID` placeholders of the count statements, so a subclass must keep the two
    // names equal.
    q.bind(QStringLiteral("DEPTO_ID"), departamentoId).bind(m_campo, id).execute();
    return q.field(QStringLiteral("NREG")).asInt() > 0;
}

// The id list and count statements bind the department as `:DEPTO_ID`, while the grid reads bind
// `:DEPARTAMENTO_ID`. Each method above binds the name its statement uses.
DeptosArticulos::DeptosArticulos()
    : DeptosAutorizados(
          QStringLiteral("ARTICULO_ID"),
          TablaLista{
              QStringLiteral("DEPTO_ARTICULO_ID"),
              {QStringLiteral("DEPARTAMENTO_ID"), QStringLiteral("ARTICULO_ID"),
               QStringLiteral("PCTJE_AVISO")},
              QStringLiteral("INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, "
                             "ARTICULO_ID, PCTJE_AVISO) VALUES (:DEPTO_ARTICULO_ID, "
                             ":DEPARTAMENTO_ID, :ARTICULO_ID, :PCTJE_AVISO)"),
              QStringLiteral("UPDATE QZRQ_DEPTOS_ARTICULOS SET DEPARTAMENTO_ID = :DEPARTAMENTO_ID, "
                             "ARTICULO_ID = :ARTICULO_ID, PCTJE_AVISO = :PCTJE_AVISO WHERE "
                             "DEPTO_ARTICULO_ID = :DEPTO_ARTICULO_ID"),
              QStringLiteral("DELETE FROM QZRQ_DEPTOS_ARTICULOS WHERE DEPTO_ARTICULO_ID = "
                             ":DEPTO_ARTICULO_ID"),
              QStringLiteral("SELECT DEPARTAMENTO_ID, ARTICULO_ID, PCTJE_AVISO FROM "
                             "QZRQ_DEPTOS_ARTICULOS WHERE DEPTO_ARTICULO_ID = :DEPTO_ARTICULO_ID "
                             "WITH LOCK")},
          QStringLiteral(
              "SELECT A.DEPTO_ARTICULO_ID, A.DEPARTAMENTO_ID, A.ARTICULO_ID, A.PCTJE_AVISO "
              "FROM QZRQ_DEPTOS_ARTICULOS A WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID "
              "ORDER BY A.DEPTO_ARTICULO_ID"),
          QStringLiteral("SELECT A.*, B.NOMBRE ARTICULO FROM QZRQ_DEPTOS_ARTICULOS A "
                         "INNER JOIN ARTICULOS B ON (A.ARTICULO_ID = B.ARTICULO_ID) "
                         "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID  "),
          QStringLiteral("SELECT ARTICULO_ID FROM QZRQ_DEPTOS_ARTICULOS "
                         "WHERE DEPARTAMENTO_ID = :DEPTO_ID"),
          QStringLiteral("SELECT COUNT(*) NREG FROM QZRQ_DEPTOS_ARTICULOS "
                         "WHERE DEPARTAMENTO_ID = :DEPTO_ID AND ARTICULO_ID = :ARTICULO_ID"))
{}

// Same layout as DeptosArticulos over QZRQ_DEPTOS_LINEAS. Here the row key is DEPTO_LINEA_ID and
// the authorised column is LINEA_ARTICULO_ID.
DeptosLineas::DeptosLineas()
    : DeptosAutorizados(
          QStringLiteral("LINEA_ARTICULO_ID"),
          TablaLista{
              QStringLiteral("DEPTO_LINEA_ID"),
              {QStringLiteral("DEPARTAMENTO_ID"), QStringLiteral("LINEA_ARTICULO_ID"),
               QStringLiteral("PCTJE_AVISO")},
              QStringLiteral("INSERT INTO QZRQ_DEPTOS_LINEAS (DEPTO_LINEA_ID, DEPARTAMENTO_ID, "
                             "LINEA_ARTICULO_ID, PCTJE_AVISO) VALUES (:DEPTO_LINEA_ID, "
                             ":DEPARTAMENTO_ID, :LINEA_ARTICULO_ID, :PCTJE_AVISO)"),
              QStringLiteral("UPDATE QZRQ_DEPTOS_LINEAS SET DEPARTAMENTO_ID = :DEPARTAMENTO_ID, "
                             "LINEA_ARTICULO_ID = :LINEA_ARTICULO_ID, PCTJE_AVISO = :PCTJE_AVISO "
                             "WHERE DEPTO_LINEA_ID = :DEPTO_LINEA_ID"),
              QStringLiteral(
                  "DELETE FROM QZRQ_DEPTOS_LINEAS WHERE DEPTO_LINEA_ID = :DEPTO_LINEA_ID"),
              QStringLiteral("SELECT DEPARTAMENTO_ID, LINEA_ARTICULO_ID, PCTJE_AVISO FROM "
                             "QZRQ_DEPTOS_LINEAS WHERE DEPTO_LINEA_ID = :DEPTO_LINEA_ID WITH LOCK")},
          QStringLiteral("SELECT A.DEPTO_LINEA_ID, A.DEPARTAMENTO_ID, A.LINEA_ARTICULO_ID, "
                         "A.PCTJE_AVISO FROM QZRQ_DEPTOS_LINEAS A WHERE A.DEPARTAMENTO_ID = "
                         ":DEPARTAMENTO_ID ORDER BY A.DEPTO_LINEA_ID"),
          QStringLiteral("SELECT A.*, B.NOMBRE LINEA FROM QZRQ_DEPTOS_LINEAS A "
                         "INNER JOIN LINEAS_ARTICULOS B ON (A.LINEA_ARTICULO_ID = "
                         "B.LINEA_ARTICULO_ID) WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID  "),
          QStringLiteral("SELECT LINEA_ARTICULO_ID FROM QZRQ_DEPTOS_LINEAS "
                         "WHERE DEPARTAMENTO_ID = :DEPTO_ID"),
          QStringLiteral("SELECT COUNT(*) NREG FROM QZRQ_DEPTOS_LINEAS "
                         "WHERE DEPARTAMENTO_ID = :DEPTO_ID "
                         "AND LINEA_ARTICULO_ID = :LINEA_ARTICULO_ID"))
{}

} // namespace rq::catalogos
