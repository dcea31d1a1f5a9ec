#pragma once

#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "tests/purchasing/RequisicionFixture.h"

namespace rq::test {

// A company ready for requests for quotation: the requisition's departments and requesters,
// a QZRQ_FOLIOS series "SC" for requests, currencies with a rate, payment terms, a warehouse,
// suppliers with and without taxes and retentions, articles with keys, taxes, last costs and
// list prices, and the host's variation test at 10%.
class CotizacionTest : public RequisicionTest
{
protected:
    static constexpr int kPapeleria = 101;  // charges taxes, no retentions, key P-01
    static constexpr int kServicios = 102;  // charges taxes and has them withheld, key S-01
    static constexpr int kExento = 103;     // charges no taxes
    static constexpr int kHojas = 501;      // VAT 16%, last cost 100, list price from 101: 95
    static constexpr int kSinImpuestos = 502;

    void SetUp() override
    {
        RequisicionTest::SetUp();
        exec("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'SC', 5, 'C')");
        exec("INSERT INTO MONEDAS (MONEDA_ID, NOMBRE, ES_PREDET, ES_MONEDA_LOCAL) VALUES (1, 'Pesos', 'S', 'S')");
        exec("INSERT INTO MONEDAS (MONEDA_ID, NOMBRE, ES_PREDET, ES_MONEDA_LOCAL) VALUES (2, 'Dólares', 'N', 'N')");
        exec("INSERT INTO TIPOS_CAMBIO (MONEDA_ID, FECHA, TIPO_CAMBIO) VALUES (2, '2000-01-01', 17.25)");
        exec("INSERT INTO CONDICIONES_PAGO_CP (COND_PAGO_ID, NOMBRE) VALUES (41, 'Contado')");
        exec("INSERT INTO CONDICIONES_PAGO_CP (COND_PAGO_ID, NOMBRE) VALUES (42, 'Crédito 30 días')");
        exec("INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE, ES_PPAL) VALUES (51, 'General', 'S')");
        exec("INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID, COND_PAGO_ID, CARGA_IMPUESTOS, "
             "RETENER_IMPUESTOS) VALUES (101, 'Papelería', 1, 42, 'S', 'N')");
        exec("INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID, COND_PAGO_ID, CARGA_IMPUESTOS, "
             "RETENER_IMPUESTOS) VALUES (102, 'Servicios', 2, 41, 'S', 'S')");
        exec("INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID, CARGA_IMPUESTOS, "
             "RETENER_IMPUESTOS) VALUES (103, 'Exento', 1, 'N', 'N')");
        exec("INSERT INTO CLAVES_PROVEEDORES (CLAVE_PROV_ID, CLAVE_PROV, PROVEEDOR_ID) VALUES (1, 'P-01', 101)");
        exec("INSERT INTO CLAVES_PROVEEDORES (CLAVE_PROV_ID, CLAVE_PROV, PROVEEDOR_ID) VALUES (2, 'S-01', 102)");
        exec("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, UNIDAD_COMPRA) "
             "VALUES (501, 'Hojas carta', 'PZA', 'CAJA')");
        exec("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, UNIDAD_COMPRA) "
             "VALUES (502, 'Sin impuestos', 'PZA', 'PZA')");
        exec("INSERT INTO IMPUESTOS (IMPUESTO_ID, NOMBRE, PCTJE_IMPUESTO, TIPO_IMPUESTO) VALUES (1, 'IVA', 16, 'I')");
        exec("INSERT INTO IMPUESTOS (IMPUESTO_ID, NOMBRE, PCTJE_IMPUESTO, TIPO_IMPUESTO) "
             "VALUES (2, 'Retención IVA', 10.666667, 'R')");
        exec("INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, IMPUESTO_ID) VALUES (1, 501, 1)");
        exec("INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, IMPUESTO_ID) VALUES (2, 501, 2)");
        exec("INSERT INTO COSTOS_ULTIMA_COMPRA (ARTICULO_ID, COSTO_ULTIMA_COMPRA) VALUES (501, 100)");
        exec("INSERT INTO PRECIOS_ARTICULOS_PROV (PROVEEDOR_ID, ARTICULO_ID, PRECIO_UVEN) VALUES (101, 501, 95)");
        exec("INSERT INTO ULTIMAS_COMPRAS_PROV (ARTICULO_ID, PROVEEDOR_ID, PRECIO_UVEN) VALUES (501, 101, 100)");
        exec("INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, VALOR) VALUES (1, 'RECHAZAR_VAR_COSTO', 'S')");
        exec("INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, VALOR) VALUES (2, 'PCTJE_VAR_COSTO', '10')");
    }

    // A new line with a description (and article), posted.
    static bool lineaNueva(cotizaciones::Cotizacion &c, const QString &descripcion, int articuloId = 0,
                           const Decimal &cantidad = Decimal(1), const Decimal &precio = Decimal(0))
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
