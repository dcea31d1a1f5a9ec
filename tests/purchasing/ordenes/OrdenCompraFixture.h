/*
 * Builds the purchase-order scenario on top of the quotation fixture. SetUp stores the
 * preferences, the order series, a taxed article and request 7001 with four lines over three
 * suppliers, committing each piece at once so that any transaction opened later can see it.
 * cotizacion and renglon each insert a request header or line in a committed transaction of their
 * own, and renglon stores a net it works out itself. generar repeats a window run, PrepararTotal
 * and then GenerarOrdenCompra in one transaction, and turns a database error in the preparation
 * into a returned result. contar and decimal read a single value.
 */
#pragma once

#include "common/modulo/Modulo.h"
#include "purchasing/ordenes/GeneracionOC.h"
#include "tests/purchasing/cotizaciones/CotizacionFixture.h"

namespace rq::test {

// A request for quotation ready to become purchase orders: authorised at level 1 (A3 "S",
// A5 "N"), units controlled (OC1 "S"), folios from the module's series "T", which the host
// numbers from 5, three suppliers with lines of articles that carry taxes. The acting user
// holds key 125.
class OrdenCompraTest : public CotizacionTest
{
protected:
    // Request ids: SetUp builds 7001 for every test, and 7002 is free for tests that need a second
    // request.
    static constexpr int kCot = 7001;
    static constexpr int kCot2 = 7002;
    static constexpr int kCinta = 953; // VAT 16%, unit "ROLLO" of 6

    void SetUp() override
    {
        CotizacionTest::SetUp();
        preferencia("TIPO_FOLIO", "A");
        preferencia("A3", "S");
        preferencia("A5", "N");
        preferencia("A4", "N");
        preferencia("OC1", "S");
        // Makes "T" the module's order series. The numbers come from the FOLIOS_COMPRAS row of
        // series T below, which starts at 5, so the first automatic folio is T00000005.
        exec("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
             "VALUES (-1, 'T', 1, 'O')");
        exec("INSERT INTO FOLIOS_COMPRAS (FOLIO_COMPRAS_ID, TIPO_DOCTO, SERIE, CONSECUTIVO) "
             "VALUES (801, 'O', 'T', 5)");
        exec("INSERT INTO FOLIOS_COMPRAS (FOLIO_COMPRAS_ID, TIPO_DOCTO, SERIE, CONSECUTIVO) "
             "VALUES (802, 'O', 'X', 1)");
        exec("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, UNIDAD_COMPRA, "
             "CONTENIDO_UNIDAD_COMPRA) VALUES (953, 'Cinta cot', 'PZA', 'ROLLO', 6)");
        exec("INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, IMPUESTO_ID) "
             "VALUES (993, 953, 991)");
        permiso(QStringLiteral("125"));
        cotizacion(kCot, QStringLiteral("COT000001"));
        // Supplier 911: two lines (one with a discount); 912: one; 913: one.
        renglon(kCot, 1, 951, 911, "10", "100", "10", "Hojas para oficina", "Entregar en almacén");
        renglon(kCot, 2, kCinta, 911, "2", "50");
        renglon(kCot, 3, 951, 912, "3", "20");
        renglon(kCot, 4, kCinta, 913, "4", "5");
    }

    // A committed request for quotation, authorised at level 1, in local currency.
    void cotizacion(int id, const QString &folio, int monedaId = 1, const char *tipoCambio = "1",
                    const QString &descripcion = QStringLiteral("Material de oficina"))
    {
        Transaction tr(modulo.IBDatabase1);
        Query(tr, QStringLiteral(
                      "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, FECHA_ENTREGA, "
                      "DEPARTAMENTO_ID, REQUISITANTE_ID, COND_PAGO_ID, ALMACEN_ID, DESCRIPCION, "
                      "TIPO_DOCTO, ESTATUS, NIVEL_AUT1, NIVEL_AUT2, NIVEL_AUT_COT, NIVEL_AUT_COT2, "
                      "MONEDA_ID, TIPO_CAMBIO, USUARIO_CREADOR) VALUES (:ID, :FOLIO, CURRENT_DATE, "
                      "CURRENT_DATE + 7, 10, 20, 941, 951, :DESCRIPCION, 'C', 'N', 'N', 'N', 'S', "
                      "'N', :MONEDA, :TIPO_CAMBIO, 'SOLICITANTE')"))
            .bind("ID", id)
            .bind("FOLIO", folio)
            .bind("DESCRIPCION", descripcion)
            .bind("MONEDA", monedaId)
            .bind("TIPO_CAMBIO", Decimal::parse(QString::fromLatin1(tipoCambio)))
            .execute();
        // Committed here so that a run's transaction, opened afterwards, sees the header.
        tr.commit();
    }

    // A committed line, authorised at level 1 and in the budget.
    void renglon(int doctoRqId, int posicion, int articuloId, int proveedorId, const char *cantidad,
                 const char *precio, const char *descuento = "0", const char *descripcion = "",
                 const char *notas = nullptr)
    {
        // An articuloId of 0 stores no article and no key (otherwise the key is K-<id>), a
        // proveedorId of 0 stores no supplier, and null notas store null. The ordered and to-quote
        // counters start at 0.
        Transaction tr(modulo.IBDatabase1);
        // Parsing from text keeps every digit, such as the five decimals of 12.34567.
        const Decimal c = Decimal::parse(QString::fromLatin1(cantidad));
        const Decimal p = Decimal::parse(QString::fromLatin1(precio));
        const Decimal d = Decimal::parse(QString::fromLatin1(descuento));
        // NETO is cantidad × precio × (100 − descuento) / 100, rounded to two places. For example,
        // 10 × 100 × 90 / 100 = 900.
        Query(tr,
              QStringLiteral(
                  "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, "
                  "ARTICULO_ID, PROVEEDOR_ID, CLAVE_ARTICULO, DESCRIPCION_ARTICULO, NOTAS, "
                  "CANTIDAD, CANTIDAD_COT_DEV, CANTIDAD_A_COT, PRECIO_UNITARIO, PCTJE_DSCTO, "
                  "PRECIO_TOTAL_NETO, NIVEL_AUT1, VAL_VS_PPTOS, FECHA_SOLICITADA) VALUES "
                  "(GEN_ID(ID_DOCTOS, 1), :DOCTO, :POSICION, :ARTICULO, :PROVEEDOR, :CLAVE, "
                  ":DESCRIPCION, :NOTAS, :CANTIDAD, 0, 0, :PRECIO, :DESCUENTO, :NETO, 'S', 'S', "
                  "CURRENT_DATE)"))
            .bind("DOCTO", doctoRqId)
            .bind("POSICION", posicion)
            .bind("ARTICULO", articuloId == 0 ? Value() : Value(articuloId))
            .bind("PROVEEDOR", proveedorId == 0 ? Value() : Value(proveedorId))
            .bind("CLAVE",
                  articuloId == 0 ? Value() : Value(QStringLiteral("K-%1").arg(articuloId)))
            .bind("DESCRIPCION", QString::fromUtf8(descripcion))
            .bind("NOTAS", notas ? Value(QString::fromUtf8(notas)) : Value())
            .bind("CANTIDAD", c)
            .bind("PRECIO", p)
            .bind("DESCUENTO", d)
            .bind("NETO", (c * p * (Decimal(100) - d)).divided(Decimal(100), 2))
            .execute();
        tr.commit();
    }

    // A whole run as the window drives it after its checks: the total preparation and the run,
    // in the window's transaction.
    ordenes::ResultadoGeneracion generar(Transaction &tr, int doctoRqId = kCot,
                                         ordenes::GeneracionOC::Opciones opciones = {})
    {
        // A run given no date uses today's.
        if (!opciones.fecha.isValid())
            opciones.fecha = QDate::currentDate();
        ordenes::GeneracionOC generacion(tr, modulo, doctoRqId);
        // Only the preparation is guarded here. A DbError there, such as a lock held by another
        // connection, comes back in errorGeneral with ok left false.
        try {
            generacion.PrepararTotal();
        } catch (const DbError &e) {
            // The error may already have ended the transaction, so it is rolled back only while
            // still active.
            if (tr.active())
                tr.rollback();
            ordenes::ResultadoGeneracion r;
            r.errorGeneral = e;
            return r;
        }
        return generacion.GenerarOrdenCompra(opciones);
    }
    ordenes::ResultadoGeneracion generar(int doctoRqId = kCot,
                                         ordenes::GeneracionOC::Opciones opciones = {})
    {
        // Opens a transaction of its own on the module's connection for the whole run.
        Transaction tr(modulo.IBDatabase1);
        return generar(tr, doctoRqId, std::move(opciones));
    }

    // Both read the single value of a query through the base fixture's leer: contar as an int and
    // decimal as a Decimal.
    int contar(const char *sql) { return leer(QString::fromUtf8(sql)).asInt(); }
    Decimal decimal(const QString &sql) { return leer(sql).asDecimal(); }
};

} // namespace rq::test
