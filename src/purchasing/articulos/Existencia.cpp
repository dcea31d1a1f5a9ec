/*
 * Reads the stock figures of one article for the stock window. Abrir starts the window's
 * read-committed, read-only transaction, lists the warehouses that are not hidden and reads the
 * figures in the first one. ElegirAlmacen reads them again for another warehouse, and Aceptar
 * commits. ArticuloId must be set before Abrir, since every figure read binds it.
 */
#include "purchasing/articulos/Existencia.h"

#include "db/Query.h"

namespace rq::busquedas {

Existencia::Existencia(Database &database)
    : trTrans(database, Transaction::Mode::ReadCommittedReadOnly)
{}

void Existencia::Abrir()
{
    // ElegirAlmacen does not start the transaction itself, so Abrir must run before it.
    trTrans.ensureStarted();
    Query almacenes(trTrans, QStringLiteral("SELECT ALMACEN_ID,NOMBRE\nFROM ALMACENES\n"
                                            "WHERE OCULTO <> 'S'\nORDER BY ES_PPAL DESC,NOMBRE"));
    almacenes.execute();
    m_almacenes = catalogos::leerOpciones(almacenes);
    // With no visible warehouse, the figures are read for warehouse 0.
    ElegirAlmacen(m_almacenes.isEmpty() ? 0 : m_almacenes.first().id);
}

void Existencia::ElegirAlmacen(int almacenId)
{
    m_almacenId = almacenId;
    Query q(trTrans,
            QStringLiteral("SELECT A.ARTICULO_ID,A.ALMACEN_ID,A.EXIS_ACTUAL,A.EXIS_COMPROM,\n"
                           "A.EXIS_DISP,B.NOMBRE,B.UNIDAD_VENTA\n"
                           "FROM CALC_DISP_ARTALM_S(:ARTICULO_ID,:ALMACEN_ID) A\n"
                           "INNER JOIN ARTICULOS B ON(A.ARTICULO_ID = B.ARTICULO_ID)"));
    // The procedure takes both ids; the join adds the article's name and sale unit.
    q.bind(QStringLiteral("ARTICULO_ID"), ArticuloId)
        .bind(QStringLiteral("ALMACEN_ID"), almacenId)
        .execute();
    m_figuras.articulo = q.field(QStringLiteral("NOMBRE")).asString();
    m_figuras.unidad = q.field(QStringLiteral("UNIDAD_VENTA")).asString();
    m_figuras.actual = q.field(QStringLiteral("EXIS_ACTUAL")).asDecimal();
    m_figuras.comprometida = q.field(QStringLiteral("EXIS_COMPROM")).asDecimal();
    m_figuras.disponible = q.field(QStringLiteral("EXIS_DISP")).asDecimal();
}

void Existencia::Aceptar()
{
    // Commits only a started transaction, so Aceptar before Abrir, or a second Aceptar, does
    // nothing.
    if (trTrans.active())
        trTrans.commit();
}

} // namespace rq::busquedas
