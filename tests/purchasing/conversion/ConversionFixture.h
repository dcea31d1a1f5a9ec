/*
 * Builds on the quotation fixture a stored requisition of three lines whose id is kept in `req`
 * and whose line ids are kept in `lineas`, in insertion order. SetUp also upserts three currencies
 * and adds supplier 914, priced in currency 3, for which this SetUp stores no exchange rate. The
 * helpers read each requisition line's quoted and to-quote units back as "0"-decimal strings and
 * map the lines of a request back to their source requisition lines through the link table.
 * `convertir` runs a whole conversion in one transaction: Abrir, the caller's row choice, Guardar,
 * Crear, then commit. Tests address lines by position in `lineas`, so the order of the
 * agregarLinea calls is part of the fixture's contract.
 */
#pragma once

#include "purchasing/conversion/Conversion.h"
#include "tests/purchasing/cotizaciones/CotizacionFixture.h"

#include <functional>
#include <map>

namespace rq::test {

using conversion::ConversionRequisicion;
using conversion::Renglon;
using Via = ConversionRequisicion::Via;

// A stored requisition with three lines: 10 sheets (article 951, no price of its own, suggested
// supplier 911), 5 exempt articles at 20 (supplier 913) and 4 sheets more.
class ConversionTest : public CotizacionTest
{
protected:
    // Id of the requisition under test; 0 until SetUp stores it.
    int req = 0;
    // Line ids in insertion order: [0] the 10 sheets, [1] the 5 exempt articles, [2] the 4 sheets;
    // tests index expectations by this position.
    std::vector<int> lineas;

    void SetUp() override
    {
        CotizacionTest::SetUp();
        // UPDATE OR INSERT keeps SetUp working whether or not the base fixture already stored
        // these currency ids.
        exec(
            "UPDATE OR INSERT INTO MONEDAS (MONEDA_ID, NOMBRE, ES_MONEDA_LOCAL) VALUES (1, 'Pesos', 'S')");
        exec(
            "UPDATE OR INSERT INTO MONEDAS (MONEDA_ID, NOMBRE, ES_MONEDA_LOCAL) VALUES (2, 'Dólares', 'N')");
        exec(
            "UPDATE OR INSERT INTO MONEDAS (MONEDA_ID, NOMBRE, ES_MONEDA_LOCAL) VALUES (3, 'Euros', 'N')");
        exec(
            "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID) VALUES (914, 'Sin cambio', 3)");
        // Also sets `lineas`, since requisicionConLineas fills it as a side effect.
        req = requisicionConLineas(QStringLiteral("REQ000001"));
    }

    // A stored requisition with the three lines above; `req` and `lineas` become its own.
    int requisicionConLineas(const QString &folio)
    {
        // The delete below drops whatever detail lines requisicionGuardada stored, so exactly the
        // three lines added here remain.
        req = requisicionGuardada(folio);
        lineas.clear();
        // All three inserts share this transaction and become visible together at the commit;
        // nothing is kept if an insert throws first.
        Transaction tr(modulo.IBDatabase1);
        Query(tr, QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID"))
            .bind("ID", req)
            .execute();
        // A price of 0 leaves the line without a price of its own, so the conversion derives one
        // from the article's cost.
        agregarLinea(tr, 951, 10, 0, 911);
        agregarLinea(tr, 952, 5, 20, 913);
        agregarLinea(tr, 951, 4, 0, 911);
        tr.commit();
        return req;
    }

    void agregarLinea(Transaction &tr, int articulo, int cantidad, int precio, int proveedor)
    {
        // GEN_DOCTO_ID supplies the new line's id in its first output field.
        Query id(tr, QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID"));
        id.execute();
        const int linea = id.field(0).asInt();
        Query(tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, "
                                 "ARTICULO_ID, DESCRIPCION_ARTICULO, CANTIDAD, PRECIO_UNITARIO, "
                                 "PROVEEDOR_ID, FECHA_SOLICITADA) VALUES (:L, :D, :A, 'Linea', :C, "
                                 ":P, :PR, CURRENT_DATE)"))
            .bind("L", linea)
            .bind("D", req)
            .bind("A", articulo)
            .bind("C", cantidad)
            .bind("P", precio)
            .bind("PR", proveedor)
            .execute();
        // Appended only after the insert ran, so `lineas` holds ids in the same order as the rows
        // were stored.
        lineas.push_back(linea);
    }

    // CANTIDAD_COT_DEV / CANTIDAD_A_COT of each requisition line, as other workstations see.
    std::vector<std::pair<QString, QString>> cantidadesRequisicion()
    {
        std::vector<std::pair<QString, QString>> v;
        // One pair per line in `lineas` order; toString(0) yields "10" rather than "10.00",
        // matching the tests' literals.
        for (int l : lineas)
            v.emplace_back(
                leer("SELECT CANTIDAD_COT_DEV FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                     l)
                    .asDecimal()
                    .toString(0),
                leer("SELECT CANTIDAD_A_COT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID", l)
                    .asDecimal()
                    .toString(0));
        return v;
    }

    // Units of each request line, by requisition line.
    std::map<int, QString> cantidadesCotizacion(Transaction &tr, int cot)
    {
        // Each row is a line D of request `cot` paired with its source requisition line from the
        // link's FTE side; a line without a link is not returned.
        Query q(
            tr,
            QStringLiteral(
                "SELECT L.DOCTO_RQ_DET_FTE_ID, D.CANTIDAD FROM QZRQ_DOCTOS_RQ_DET D "
                "INNER JOIN QZRQ_DOCTOS_RQ_LIGAS_DET L ON (L.DOCTO_RQ_DET_DEST_ID = D.DOCTO_RQ_DET_ID) "
                "WHERE D.DOCTO_RQ_ID = :ID"));
        q.bind("ID", cot).execute();
        std::map<int, QString> m;
        for (; !q.eof(); q.next())
            m[q.field(0).asInt()] = q.field(1).asDecimal().toString(0);
        return m;
    }

    // Marks a row chosen and sets its units; `indice` must lie within `renglones`, since it is not
    // checked.
    static void elegir(std::vector<Renglon> &renglones, int indice, int unidades)
    {
        renglones[size_t(indice)].seleccionado = QStringLiteral("S");
        renglones[size_t(indice)].cantidadACot = Decimal(unidades);
    }

    // Binds `req` as the one parameter, so `sql` must use :ID for the requisition id.
    int contar(const char *sql) { return leer(QString::fromUtf8(sql), req).asInt(); }

    // A whole conversion; the new request saved (committed).
    int convertir(Via via, const QString &modo, int proveedor,
                  const std::function<void(std::vector<Renglon> &)> &elegirRenglones)
    {
        // Abrir, Guardar and Crear all run in this one transaction, so nothing they write is seen
        // elsewhere before the commit.
        Transaction trCot(modulo.IBDatabase1);
        ConversionRequisicion c(trCot, QStringLiteral("SOLICITANTE"));
        std::vector<Renglon> r = c.Abrir(via, req, modo);
        elegirRenglones(r);
        const conversion::ResultadoConversion g = c.Guardar(r, proveedor);
        // EXPECT rather than ASSERT: a failed save is reported, yet Crear and the commit still
        // run.
        EXPECT_TRUE(g.ok) << g.mensaje.toStdString();
        int nuevo = 0;
        const conversion::ResultadoConversion cr = c.Crear(&nuevo);
        EXPECT_TRUE(cr.ok) << cr.mensaje.toStdString();
        trCot.commit();
        // Stays 0 when Crear does not set it; callers assert it is positive.
        return nuevo;
    }
};

} // namespace rq::test
