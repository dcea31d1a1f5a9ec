/*
 * Builds the shared state for the supplier-price tests on top of CotizacionTest. SetUp gives buyer
 * 3 the keys 235 and 126, adds foreign supplier 914 with key E-01, two always-imported articles
 * with tax 991, and a single company data row, then checks the temporary folder. solicitud()
 * stores header 7000 and one detail per Linea, with ids 7001, 7002 and so on in the given order;
 * this numbering is what lets columna and cifra reach line n as kSolicitud + n. A test calls
 * solicitud before abrir, and calls borrarSolicitud before storing a different request in the same
 * test.
 */
#pragma once

#include "purchasing/cotizaciones/PreciosProveedores.h"
#include "tests/purchasing/cotizaciones/CotizacionFixture.h"

#include <QTemporaryDir>

namespace rq::test {

// A stored request "SC0000012" for three suppliers (911 P-01 national, 912 S-01, 914 E-01
// foreign), in currency 1, with the lines a test gives, opened by the buyer COMPRADOR
// (USUARIO_ID 3) who holds keys 235 and 126 unless a test takes them away. The company has
// its own data, imported articles and mail addresses for its suppliers.
class PreciosTest : public CotizacionTest
{
public:
    static constexpr int kComprador3 = 3;
    static constexpr int kExtranjero = 914;    // foreign supplier, key E-01
    static constexpr int kToner = 953;         // always imported, with import tracking
    static constexpr int kRefaccion = 954;     // always imported, without import tracking
    // Header id of the request. The detail of line n is stored as kSolicitud + n, so the first
    // line is 7001.
    static constexpr int kSolicitud = 7000;

    // One detail row. The three prices and three discounts fill the columns of suppliers 1, 2 and
    // 3 in order, given as text that Decimal::parse reads.
    struct Linea
    {
        int articuloId = 0; // 0: a line described only by text
        // nullptr stores a NULL key rather than an empty one.
        const char *clave = nullptr;
        const char *descripcion = "";
        const char *cantidad = "1";
        const char *precios[3] = {"0", "0", "0"};
        const char *descuentos[3] = {"0", "0", "0"};
    };

protected:
    void SetUp() override
    {
        CotizacionTest::SetUp();
        modulo.setUsuario(kComprador3, QStringLiteral("COMPRADOR"));
        permiso(QStringLiteral("235"), kComprador3);
        permiso(QStringLiteral("126"), kComprador3);
        // With N, a chosen supplier price applies to every line whatever row is given; tests that
        // need a single row set S.
        preferencia("PROV_DETALLE", "N");
        exec("UPDATE PROVEEDORES SET EMAIL = 'ventas@papeleria.mx' WHERE PROVEEDOR_ID = 911");
        exec("UPDATE PROVEEDORES SET EMAIL = 'contacto@servicios.mx' WHERE PROVEEDOR_ID = 912");
        exec("INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID, CARGA_IMPUESTOS, "
             "RETENER_IMPUESTOS, EXTRANJERO, EMAIL) VALUES (914, 'Importadora Ext', 2, 'N', "
             "'N', 'S', 'sales@import.example')");
        exec("INSERT INTO CLAVES_PROVEEDORES (CLAVE_PROV_ID, CLAVE_PROV, PROVEEDOR_ID) "
             "VALUES (994, 'E-01', 914)");
        exec("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, UNIDAD_COMPRA, "
             "ES_IMPORTADO, ES_SIEMPRE_IMPORTADO) VALUES (953, 'Tóner importado', 'PZA', 'PZA', "
             "'S', 'S')");
        exec("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, UNIDAD_COMPRA, "
             "ES_IMPORTADO, ES_SIEMPRE_IMPORTADO) VALUES (954, 'Refacción sin pedimento', "
             "'PZA', 'PZA', 'N', 'S')");
        // Each imported article gets tax 991, with IMPUESTO_ART_ID equal to the article id, so the
        // rows for 953 and 954 cannot collide.
        for (int articulo : {953, 954})
            exec(QStringLiteral("INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, "
                                "IMPUESTO_ID) VALUES (%1, %1, 991)")
                     .arg(articulo));
        // Emptied first so the exported header line reads this single company row.
        exec("DELETE FROM DATOS_EMPRESA");
        exec("INSERT INTO DATOS_EMPRESA (NOMBRE, CALLE, TELEFONO1) "
             "VALUES ('Industrias Prueba', 'Av. Central 5', '555-0101')");
        // Fails here when the temporary folder could not be made, before any test writes a
        // workbook to it.
        ASSERT_TRUE(m_carpeta.isValid());
    }

    // The stored request with `lineas`, in their order.
    void solicitud(const std::vector<Linea> &lineas)
    {
        // Suppliers 911, 912 and 914 take slots 1 to 3 with their keys; the currency is 1 at rate
        // 1.
        exec(QStringLiteral(
                 "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS, "
                 "DEPARTAMENTO_ID, REQUISITANTE_ID, PROVEEDOR_ID, CLAVE_PROV, PROVEEDOR_ID2, "
                 "CLAVE_PROV2, PROVEEDOR_ID3, CLAVE_PROV3, MONEDA_ID, TIPO_CAMBIO, COND_PAGO_ID, "
                 "ALMACEN_ID, USUARIO_CREADOR, NIVEL_AUT_COT, NIVEL_AUT_COT2) VALUES (%1, "
                 "'SC0000012', CURRENT_DATE, 'C', 'N', 10, 21, 911, 'P-01', 912, 'S-01', 914, "
                 "'E-01', 1, 1, 942, 951, 'COMPRADOR', 'N', 'N')")
                 .arg(kSolicitud));
        int id = kSolicitud;
        // Ids grow from kSolicitud + 1 in the order of lineas. Each insert commits on its own, so
        // the rows are stored before a Cotizacion opens them.
        for (const Linea &l : lineas) {
            ++id;
            Transaction tr(modulo.IBDatabase1);
            // Every line starts with the header's supplier 911 and no chosen price.
            Query q(tr, QStringLiteral(
                            "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, "
                            "PROVEEDOR_ID, ARTICULO_ID, CLAVE_ARTICULO, DESCRIPCION_ARTICULO, "
                            "CANTIDAD, FECHA_SOLICITADA, PRECIO_UNITARIO_P1, PCTJE_DSCTO1, "
                            "PRECIO_UNITARIO_P2, PCTJE_DSCTO2, PRECIO_UNITARIO_P3, PCTJE_DSCTO3) "
                            "VALUES (:ID, :DOCTO, 911, :ARTICULO, :CLAVE, :DESCRIPCION, "
                            ":CANTIDAD, CURRENT_DATE, :P1, :D1, :P2, :D2, :P3, :D3)"));
            q.bind("ID", id)
                .bind("DOCTO", kSolicitud)
                .bind("ARTICULO", l.articuloId > 0 ? Value(l.articuloId) : Value())
                .bind("CLAVE", l.clave ? Value(QString::fromUtf8(l.clave)) : Value())
                .bind("DESCRIPCION", QString::fromUtf8(l.descripcion))
                .bind("CANTIDAD", Decimal::parse(QString::fromLatin1(l.cantidad)));
            for (int n = 0; n < 3; ++n) {
                q.bind(QStringLiteral("P%1").arg(n + 1),
                       Decimal::parse(QString::fromLatin1(l.precios[n])));
                q.bind(QStringLiteral("D%1").arg(n + 1),
                       Decimal::parse(QString::fromLatin1(l.descuentos[n])));
            }
            q.execute();
            tr.commit();
        }
    }

    void borrarSolicitud()
    {
        exec(QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = %1").arg(kSolicitud));
        exec(QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = %1").arg(kSolicitud));
    }

    // The request opened and put in edit ("Modificar"), as the buyer does.
    void abrir(cotizaciones::Cotizacion &c)
    {
        // Actualizar puts the opened request in edit; if it refuses, its message is shown when the
        // assertion fails.
        c.DoctoRqId = kSolicitud;
        c.FormShow();
        const cotizaciones::ResultadoReglaCotizacion r = c.Actualizar();
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    }

    // A column of line `n` (1 for the first) as the request's transaction sees it.
    static Value columna(cotizaciones::Cotizacion &c, int n, const char *nombre)
    {
        // Reads through the window's own transaction, so posted but unsaved edits are visible; n =
        // 1 reads detail 7001.
        Query q(c.trTrans(), QStringLiteral("SELECT %1 FROM QZRQ_DOCTOS_RQ_DET "
                                            "WHERE DOCTO_RQ_DET_ID = :ID")
                                 .arg(QString::fromLatin1(nombre)));
        q.bind("ID", kSolicitud + n).execute();
        return q.field(0);
    }
    static QString cifra(cotizaciones::Cotizacion &c, int n, const char *nombre)
    {
        // Gives two decimals as text; for example, a stored 90 gives 90.00.
        return columna(c, n, nombre).asDecimal().toString(2);
    }

    QString archivo(const QString &nombre) const { return m_carpeta.filePath(nombre); }
    QString carpeta() const { return m_carpeta.path(); }

private:
    // Removed together with the fixture, along with every workbook written under it.
    QTemporaryDir m_carpeta;
};

} // namespace rq::test
