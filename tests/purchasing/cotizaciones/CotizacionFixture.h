#pragma once

#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "tests/purchasing/requisiciones/RequisicionFixture.h"

namespace rq::test {

// A company ready for requests for quotation: the requisition's departments and requesters,
// a QZRQ_FOLIOS series "SC" for requests, currencies with a rate, payment terms, a warehouse,
// suppliers with and without taxes and retentions, articles with keys, taxes, last costs and
// list prices, and the host's variation test at 10%.
class CotizacionTest : public RequisicionTest
{
protected:
    static constexpr int kPapeleria = 911; // charges taxes, no retentions, key P-01
    static constexpr int kServicios = 912; // charges taxes and has them withheld, key S-01
    static constexpr int kExento = 913;    // charges no taxes
    static constexpr int kHojas = 951;     // VAT 16%, last cost 100, list price from 101: 95
    static constexpr int kSinImpuestos = 952;

    void SetUp() override
    {
        RequisicionTest::SetUp();
        exec(
            "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'SC', 5, 'C')");
        // The host stand-in has currency 1 (local, default) and 2.
        exec(
            "INSERT INTO TIPOS_CAMBIO (MONEDA_ID, FECHA, TIPO_CAMBIO) VALUES (2, CURRENT_DATE - 1, 17.25)");
        exec("INSERT INTO CONDICIONES_PAGO_CP (COND_PAGO_ID, NOMBRE) VALUES (941, 'Contado')");
        exec(
            "INSERT INTO CONDICIONES_PAGO_CP (COND_PAGO_ID, NOMBRE) VALUES (942, 'Crédito 30 días')");
        exec("INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE, ES_PPAL) VALUES (951, 'General', 'S')");
        exec(
            "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID, COND_PAGO_ID, CARGA_IMPUESTOS, "
            "RETENER_IMPUESTOS) VALUES (911, 'Papelería Cot', 1, 942, 'S', 'N')");
        exec(
            "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID, COND_PAGO_ID, CARGA_IMPUESTOS, "
            "RETENER_IMPUESTOS) VALUES (912, 'Servicios Cot', 2, 941, 'S', 'S')");
        exec("INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID, CARGA_IMPUESTOS, "
             "RETENER_IMPUESTOS) VALUES (913, 'Exento Cot', 1, 'N', 'N')");
        exec(
            "INSERT INTO CLAVES_PROVEEDORES (CLAVE_PROV_ID, CLAVE_PROV, PROVEEDOR_ID) VALUES (991, 'P-01', 911)");
        exec(
            "INSERT INTO CLAVES_PROVEEDORES (CLAVE_PROV_ID, CLAVE_PROV, PROVEEDOR_ID) VALUES (992, 'S-01', 912)");
        exec("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, UNIDAD_COMPRA) "
             "VALUES (951, 'Hojas carta cot', 'PZA', 'CAJA')");
        exec("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, UNIDAD_COMPRA) "
             "VALUES (952, 'Sin impuestos cot', 'PZA', 'PZA')");
        exec(
            "INSERT INTO IMPUESTOS (IMPUESTO_ID, NOMBRE, PCTJE_IMPUESTO, TIPO_IMPUESTO) VALUES (991, 'IVA cot', 16, 'I')");
        exec("INSERT INTO IMPUESTOS (IMPUESTO_ID, NOMBRE, PCTJE_IMPUESTO, TIPO_IMPUESTO) "
             "VALUES (992, 'Retención IVA cot', 10.666667, 'R')");
        exec(
            "INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, IMPUESTO_ID) VALUES (991, 951, 991)");
        exec(
            "INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, IMPUESTO_ID) VALUES (992, 951, 992)");
        exec(
            "INSERT INTO COSTOS_ULTIMA_COMPRA (ARTICULO_ID, COSTO_ULTIMA_COMPRA) VALUES (951, 100)");
        exec(
            "INSERT INTO PRECIOS_ARTICULOS_PROV (PROVEEDOR_ID, ARTICULO_ID, PRECIO_UVEN) VALUES (911, 951, 95)");
        exec(
            "INSERT INTO ULTIMAS_COMPRAS_PROV (ARTICULO_ID, PROVEEDOR_ID, PRECIO_UVEN) VALUES (951, 911, 100)");
        exec("DELETE FROM REGISTRY WHERE NOMBRE IN ('RECHAZAR_VAR_COSTO', 'PCTJE_VAR_COSTO')");
        exec(
            "INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, VALOR) VALUES (991, 'RECHAZAR_VAR_COSTO', 'S')");
        exec(
            "INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, VALOR) VALUES (992, 'PCTJE_VAR_COSTO', '10')");
    }

    // A new line with a description (and article), posted.
    static bool lineaNueva(cotizaciones::Cotizacion &c, const QString &descripcion,
                           int articuloId = 0, const Decimal &cantidad = Decimal(1),
                           const Decimal &precio = Decimal(0))
    {
        cotizaciones::DetalleCotizacion &l = c.lineas();
        const int f = l.insertar();
        if (f < 0)
            return false;
        l.ponerValor(f, QStringLiteral("DESCRIPCION_ARTICULO"), descripcion);
        if (articuloId > 0)
            l.ponerValor(f, QStringLiteral("ARTICULO_ID"), articuloId);
        l.ponerValor(f, QStringLiteral("CANTIDAD"), cantidad);
        l.ponerValor(f, QStringLiteral("PRECIO_UNITARIO"), precio);
        l.CalcularImportesRenglon(f);
        return l.post();
    }
};

} // namespace rq::test
