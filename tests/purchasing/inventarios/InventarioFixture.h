/*
 * Test fixture that builds on CotizacionTest's company. SetUp runs the base SetUp first, swaps in
 * its own warehouses, concepts, cost centres, articles, stock and lots, then sets preferences and
 * permissions, and last creates the two documents and their lines, whose ids it keeps in lineaReq
 * and lineaCot. The helpers drive the inventory dialog the way the windows do. mover opens
 * DoctoInventarios on a transaction, lets the test choose lines, saves, and hands the dialog's
 * choice to GeneracionInventario on that same transaction. The other helpers read single values or
 * a stock figure back, each on its own transaction.
 */
#pragma once

#include "purchasing/inventarios/DoctoInventarios.h"
#include "purchasing/inventarios/GeneracionInventario.h"
#include "purchasing/inventarios/LotesComp.h"
#include "purchasing/inventarios/TablasInventario.h"
#include "tests/purchasing/cotizaciones/CotizacionFixture.h"

#include <functional>

namespace rq::test {

// A company ready for inventory documents: warehouses "General" (951, principal), "Refacciones"
// (952) and a hidden one; the host's transfer concept 36 (series "TR", next 5), the exit
// concepts "Salida por consumo" (41, series "@", next 7) and "Salida a obra" (42, series "a",
// needs a cost centre) and the concepts never offered (39, 40, one without automatic folio, a
// hidden one, an entry); two host cost centres; articles "Hojas carta cot" (951, stock 20 in
// General, 3 in Refacciones, last cost 100), "Caja de clips" (954, boxes of 12, stock 30),
// the lot-tracked "Reactivo" (955, stock 9: lot L-01 with 5, L-02 with 4, L-03 exhausted) and
// a service that is not stored (957). A requisition (REQ000015) and a request (COT000001) with
// lines of them. Exit concept 41 in the preferences, supply controlled (OC2 "S"), stock checked
// (ACEPTAR_SIN_EXIS "N"). The acting user holds the inventory keys.
class InventarioTest : public CotizacionTest
{
protected:
    // These ids must match the literal ids in SetUp's SQL and in the trigger of
    // rechazarMarcaDelReactivo (955); changing a constant alone leaves the data pointing
    // elsewhere.
    static constexpr int kGeneral = 951;
    static constexpr int kRefacciones = 952;
    static constexpr int kClips = 954;
    static constexpr int kReactivo = 955;
    static constexpr int kServicio = 957;
    // 8001 and 8002 also appear literally in the QZRQ_DOCTOS_RQ_LIGAS insert below, which links
    // the requisition as source to the request as destination.
    static constexpr int kReq = 8001;
    static constexpr int kCot = 8002;
    // Lot ids of ARTICULOS_DISCRETOS for article 955: L-01 holds 5, L-02 holds 4 and L-03 holds 0
    // in General, so 9 in all, matching the article's stock row.
    static constexpr int kLote1 = 971;
    static constexpr int kLote2 = 972;
    static constexpr int kLote3 = 973;

    void SetUp() override
    {
        // The base SetUp must run first, since the statements below delete from and add to the
        // company it prepares.
        CotizacionTest::SetUp();
        // Each statement goes through the base exec one at a time, in list order. The deletes come
        // before inserts that reuse concept ids, the key role comes before the key that refers to
        // it, and the lots come before their stock rows.
        for (const char *sql : {
                 // The company's own warehouses and concepts give way to the fixture's.
                 "DELETE FROM ALMACENES WHERE ALMACEN_ID <> 951",
                 "DELETE FROM CONCEPTOS_IN",
                 "DELETE FROM FOLIOS_CONCEPTOS",
                 "DELETE FROM CENTROS_COSTO",
                 "DELETE FROM REGISTRY WHERE NOMBRE = 'METODO_COSTEO'",
                 "INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE) VALUES (952, 'Refacciones')",
                 "INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE, OCULTO) VALUES (953, 'Cerrado', 'S')",
                 "INSERT INTO CONCEPTOS_IN (CONCEPTO_IN_ID, NOMBRE, NATURALEZA) "
                 "VALUES (36, 'Traspaso entre almacenes', 'S')",
                 "INSERT INTO CONCEPTOS_IN (CONCEPTO_IN_ID, NOMBRE, NATURALEZA) "
                 "VALUES (41, 'Salida por consumo', 'S')",
                 "INSERT INTO CONCEPTOS_IN (CONCEPTO_IN_ID, NOMBRE, NATURALEZA, CENTROS_COSTO) "
                 "VALUES (42, 'Salida a obra', 'S', 'S')",
                 "INSERT INTO CONCEPTOS_IN (CONCEPTO_IN_ID, NOMBRE, NATURALEZA) "
                 "VALUES (39, 'Salida 39', 'S')",
                 "INSERT INTO CONCEPTOS_IN (CONCEPTO_IN_ID, NOMBRE, NATURALEZA) "
                 "VALUES (40, 'Salida 40', 'S')",
                 "INSERT INTO CONCEPTOS_IN (CONCEPTO_IN_ID, NOMBRE, NATURALEZA, FOLIO_AUTOM) "
                 "VALUES (43, 'Salida manual', 'S', 'N')",
                 "INSERT INTO CONCEPTOS_IN (CONCEPTO_IN_ID, NOMBRE, NATURALEZA, OCULTO) "
                 "VALUES (44, 'Salida oculta', 'S', 'S')",
                 "INSERT INTO CONCEPTOS_IN (CONCEPTO_IN_ID, NOMBRE, NATURALEZA) "
                 "VALUES (27, 'Entrada por compra', 'E')",
                 "INSERT INTO FOLIOS_CONCEPTOS (FOLIO_CONCEPTO_ID, SISTEMA, CONCEPTO_ID, "
                 "SUCURSAL_ID, SERIE, CONSECUTIVO) VALUES (1, 'IN', 36, 1, 'TR', 5)",
                 "INSERT INTO FOLIOS_CONCEPTOS (FOLIO_CONCEPTO_ID, SISTEMA, CONCEPTO_ID, "
                 "SUCURSAL_ID, SERIE, CONSECUTIVO) VALUES (2, 'IN', 41, 1, '@', 7)",
                 "INSERT INTO FOLIOS_CONCEPTOS (FOLIO_CONCEPTO_ID, SISTEMA, CONCEPTO_ID, "
                 "SUCURSAL_ID, SERIE, CONSECUTIVO) VALUES (3, 'IN', 42, 1, 'a', 1)",
                 "INSERT INTO CENTROS_COSTO (CENTRO_COSTO_ID, NOMBRE) VALUES (961, 'Mantenimiento')",
                 "INSERT INTO CENTROS_COSTO (CENTRO_COSTO_ID, NOMBRE) VALUES (962, 'Obra')",
                 "INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, VALOR) VALUES (993, "
                 "'METODO_COSTEO', 'P')",
                 "INSERT INTO ROLES_CLAVES_ARTICULOS (ROL_CLAVE_ART_ID, NOMBRE, ES_PPAL) "
                 "VALUES (9901, 'Principal inv', 'S')",
                 "INSERT INTO CLAVES_ARTICULOS (CLAVE_ARTICULO_ID, CLAVE_ARTICULO, ARTICULO_ID, "
                 "ROL_CLAVE_ART_ID) VALUES (9902, 'HOJ-01', 951, 9901)",
                 "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, UNIDAD_COMPRA, "
                 "CONTENIDO_UNIDAD_COMPRA) VALUES (954, 'Caja de clips', 'PZA', 'CAJA', 12)",
                 "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, UNIDAD_COMPRA, "
                 "SEGUIMIENTO) VALUES (955, 'Reactivo', 'LT', 'LT', 'L')",
                 "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, UNIDAD_COMPRA, "
                 "ES_ALMACENABLE) VALUES (957, 'Servicio de limpieza', 'SERV', 'SERV', 'N')",
                 "INSERT INTO EXISTENCIAS_ALMACEN (ARTICULO_ID, ALMACEN_ID, EXISTENCIA) "
                 "VALUES (951, 951, 20)",
                 "INSERT INTO EXISTENCIAS_ALMACEN (ARTICULO_ID, ALMACEN_ID, EXISTENCIA) "
                 "VALUES (951, 952, 3)",
                 "INSERT INTO EXISTENCIAS_ALMACEN (ARTICULO_ID, ALMACEN_ID, EXISTENCIA) "
                 "VALUES (954, 951, 30)",
                 "INSERT INTO EXISTENCIAS_ALMACEN (ARTICULO_ID, ALMACEN_ID, EXISTENCIA) "
                 "VALUES (955, 951, 9)",
                 "INSERT INTO COSTOS_ULTIMA_COMPRA (ARTICULO_ID, COSTO_ULTIMA_COMPRA) "
                 "VALUES (954, 2.5)",
                 "INSERT INTO ARTICULOS_DISCRETOS (ART_DISCRETO_ID, ARTICULO_ID, CLAVE) "
                 "VALUES (971, 955, 'L-01')",
                 "INSERT INTO ARTICULOS_DISCRETOS (ART_DISCRETO_ID, ARTICULO_ID, CLAVE) "
                 "VALUES (972, 955, 'L-02')",
                 "INSERT INTO ARTICULOS_DISCRETOS (ART_DISCRETO_ID, ARTICULO_ID, CLAVE) "
                 "VALUES (973, 955, 'L-03')",
                 "INSERT INTO EXIS_DISCRETOS (ALMACEN_ID, ART_DISCRETO_ID, EXISTENCIA) "
                 "VALUES (951, 971, 5)",
                 "INSERT INTO EXIS_DISCRETOS (ALMACEN_ID, ART_DISCRETO_ID, EXISTENCIA) "
                 "VALUES (951, 972, 4)",
                 "INSERT INTO EXIS_DISCRETOS (ALMACEN_ID, ART_DISCRETO_ID, EXISTENCIA) "
                 "VALUES (951, 973, 0)",
             })
            exec(sql);
        // Preferences and permission keys are written after the data, through the base class's
        // helpers; concept 41 is the default exit concept and ACEPTAR_SIN_EXIS "N" makes stock
        // shortages count.
        preferencia("MOV_INV_CONCEPTO_ID", "41");
        preferencia("MOV_INV_TRASPASO", "N");
        preferencia("OC2", "S");
        preferencia("ACEPTAR_SIN_EXIS", "N");
        preferencia("A4", "N");
        preferencia("A5", "N");
        permisos({"411", "412", "413", "401", "553", "554", "556", "557"});

        // Documents are created before any line, since each line names its DOCTO_RQ_ID. The link
        // row uses id -1, which stays apart from generator-made ids as long as those are positive.
        documento(kReq, QStringLiteral("REQ000015"), QStringLiteral("R"));
        documento(kCot, QStringLiteral("COT000001"), QStringLiteral("C"));
        exec("INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, DOCTO_RQ_FTE_ID, "
             "DOCTO_RQ_DEST_ID) VALUES (-1, 8001, 8002)");
        // lineaReq[i] holds the line at position i + 1; tests find a line's dialog row through
        // these ids with fila.
        lineaReq[0] = linea(kReq, 1, kHojas, "10");
        lineaReq[1] = linea(kReq, 2, kClips, "3");
        lineaReq[2] = linea(kReq, 3, kReactivo, "10");
        lineaReq[3] = linea(kReq, 4, kServicio, "1");
        lineaCot[0] = linea(kCot, 1, kHojas, "4", kPapeleria);
        lineaCot[1] = linea(kCot, 2, kReactivo, "6", kPapeleria);
    }

    using CotizacionTest::exec;
    // A statement with bound values, committed.
    void exec(const char *sql, const QMap<QString, Value> &valores)
    {
        // Its own transaction, committed at once, so later transactions see the change; each map
        // entry is bound by its key as the parameter name.
        Transaction tr(modulo.IBDatabase1);
        Query q(tr, QString::fromUtf8(sql));
        for (auto v = valores.cbegin(); v != valores.cend(); ++v)
            q.bind(v.key(), v.value());
        q.execute();
        tr.commit();
    }

    // From here on the server refuses to tick the reactive's line ("Renglón bloqueado para
    // marcar."), as a failure halfway through "Marcar todos los  registros".
    void rechazarMarcaDelReactivo()
    {
        // The exception is created before the trigger that raises it. The trigger fires only when
        // article 955's line changes SELECCIONADO from 'N' to 'S', so unticking and other lines
        // are not affected.
        for (const char *sql :
             {"CREATE EXCEPTION EX_PRUEBA_MARCA 'Renglón bloqueado para marcar.'",
              "CREATE TRIGGER PRUEBA_MARCA_BU FOR QZRQ_DOCTOS_RQ_DET ACTIVE BEFORE UPDATE "
              "POSITION 5 AS BEGIN IF (NEW.ARTICULO_ID = 955 AND NEW.SELECCIONADO = 'S' AND "
              "OLD.SELECCIONADO = 'N') THEN EXCEPTION EX_PRUEBA_MARCA; END"})
            exec(sql);
    }

    // A committed document of kind `tipo`, open, without levels, dated today.
    void documento(int id, const QString &folio, const QString &tipo)
    {
        // Department 10, requisitioner 20, warehouse 951 and currency 1 are fixed for every
        // document; only id, folio and kind vary.
        Transaction tr(modulo.IBDatabase1);
        Query(tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, "
                                 "DEPARTAMENTO_ID, REQUISITANTE_ID, ALMACEN_ID, DESCRIPCION, "
                                 "TIPO_DOCTO, ESTATUS, NIVEL_AUT1, NIVEL_AUT2, NIVEL_AUT_COT, "
                                 "NIVEL_AUT_COT2, MONEDA_ID, TIPO_CAMBIO, USUARIO_CREADOR) VALUES "
                                 "(:ID, :FOLIO, CURRENT_DATE, 10, 20, 951, 'Material', :TIPO, "
                                 "'N', 'N', 'N', 'N', 'N', 1, 1, 'SOLICITANTE')"))
            .bind("ID", id)
            .bind("FOLIO", folio)
            .bind("TIPO", tipo)
            .execute();
        tr.commit();
    }

    // A committed line with its units, authorised at level 1; its id.
    int linea(int docto, int posicion, int articuloId, const char *cantidad, int proveedorId = 0)
    {
        Transaction tr(modulo.IBDatabase1);
        // The id is drawn from ID_DOCTOS inside the same transaction that inserts the line, so the
        // returned id is the stored DOCTO_RQ_DET_ID.
        Query id(tr, QStringLiteral("SELECT GEN_ID(ID_DOCTOS, 1) FROM RDB$DATABASE"));
        id.execute();
        const int detId = id.field(0).asInt();
        Query(tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, "
                                 "POSICION, ARTICULO_ID, PROVEEDOR_ID, CANTIDAD, NIVEL_AUT1, "
                                 "FECHA_SOLICITADA) VALUES (:DET, :DOCTO, :POSICION, :ARTICULO, "
                                 ":PROVEEDOR, :CANTIDAD, 'S', CURRENT_DATE)"))
            .bind("DET", detId)
            .bind("DOCTO", docto)
            .bind("POSICION", posicion)
            .bind("ARTICULO", articuloId)
            .bind("PROVEEDOR", proveedorId == 0 ? Value() : Value(proveedorId))
            .bind("CANTIDAD", Decimal::parse(QString::fromLatin1(cantidad)))
            .execute();
        tr.commit();
        return detId;
    }

    // The dialog's row of a line (-1 when not listed).
    static int fila(const inventarios::DoctoInventarios &d, int doctoRqDetId)
    {
        // Linear search over the dialog's current rows; the index it returns is what PonerCantidad
        // and PonerSeleccion take.
        const auto &r = d.Renglones();
        for (int i = 0; i < int(r.size()); ++i)
            if (r[size_t(i)].doctoRqDetId == doctoRqDetId)
                return i;
        return -1;
    }

    // Ticks a line with `unidades` as the user would.
    static void elegir(inventarios::DoctoInventarios &d, int doctoRqDetId, const char *unidades)
    {
        const int f = fila(d, doctoRqDetId);
        // A fatal assertion here ends only this helper, so a missing line leaves nothing ticked,
        // and the test goes on with the failure recorded.
        ASSERT_GE(f, 0);
        // The units are set and checked before ticking, as the user types them and then marks the
        // row.
        ASSERT_TRUE(d.PonerCantidad(f, Decimal::parse(QString::fromLatin1(unidades))).ok);
        d.PonerSeleccion(f, true);
    }

    // A lot assignment posted for a line, as the lot dialog posts it.
    void lote(Transaction &tr, int doctoRqDetId, const char *clave, const char *unidades)
    {
        // The lot dialog is opened for the reactive in General, with the units as text and unit
        // "LT", on the caller's transaction, so the posting is kept only if the caller commits it.
        inventarios::LotesComp lotes(tr);
        lotes.Abrir(QStringLiteral("Reactivo"), QString::fromLatin1(unidades), QStringLiteral("LT"),
                    kReactivo, doctoRqDetId, kGeneral);
        inventarios::LotesComp::Lote l = lotes.Nuevo();
        l.clave = QString::fromLatin1(clave);
        ASSERT_TRUE(lotes.Publicar(l).ok);
    }

    // One movement as the windows drive it: the dialog opened on the window's transaction,
    // `preparar` chooses, "Guardar" (with `opcion` as the shortage choice), then the run.
    struct Movimiento
    {
        inventarios::DoctoInventarios::ResultadoGuardar guardar;
        inventarios::ResultadoMovimiento generacion;
    };
    Movimiento mover(Transaction &tr, inventarios::Origen origen, int docto,
                     const std::function<void(inventarios::DoctoInventarios &)> &preparar,
                     bool traspaso = false, const QString &opcion = {})
    {
        // Returned as is when the dialog fails to open, leaving both results default-constructed.
        Movimiento m;
        inventarios::DoctoInventarios dialogo(tr, modulo, origen);
        dialogo.DoctoRqId = docto;
        // traspaso picks the transfer form of the dialog; the open result must be ok before
        // preparar runs.
        const inventarios::ResultadoReglaCotizacion abierto = dialogo.FormShow(traspaso);
        EXPECT_TRUE(abierto.ok) << abierto.mensaje.toStdString();
        if (!abierto.ok)
            return m;
        preparar(dialogo);
        // The callback ignores the list it is offered and answers every shortage question with
        // opcion; an empty opcion is passed through unchanged.
        m.guardar = dialogo.Guardar([&](const QStringList &) { return opcion; });
        if (!m.guardar.ok) {
            // A failed save rolls the caller's transaction back and skips generation, so
            // m.generacion stays default.
            tr.rollback();
            return m;
        }
        // Generation runs on the same transaction as the dialog and uses the choice Guardar
        // settled; nothing in this helper commits.
        m.generacion = inventarios::GeneracionInventario(tr, modulo, origen, docto)
                           .GenerarMovimientoInventario(dialogo.eleccion());
        return m;
    }
    Movimiento mover(inventarios::Origen origen, int docto,
                     const std::function<void(inventarios::DoctoInventarios &)> &preparar,
                     bool traspaso = false, const QString &opcion = {})
    {
        // Overload for tests that need no transaction of their own: a fresh one on IBDatabase1,
        // which ends when this returns, and it is never committed here.
        Transaction tr(modulo.IBDatabase1);
        return mover(tr, origen, docto, preparar, traspaso, opcion);
    }

    // The messages of a run, one per line.
    static QString mensajes(const inventarios::ResultadoMovimiento &r)
    {
        QStringList m;
        // The general error, if any, comes first, followed by one entry per line message, joined
        // with newlines.
        if (r.errorGeneral)
            m << r.errorGeneral->message();
        for (const inventarios::Mensaje &x : r.mensajes)
            m << x.texto;
        return m.join(u'\n');
    }

    // Each reader passes the SQL and an optional id to the base class's leer and converts the
    // single value it returns.
    Decimal decimal(const char *sql, int id = 0) { return leer(QString::fromUtf8(sql), id).asDecimal(); }
    int entero(const char *sql, int id = 0) { return leer(QString::fromUtf8(sql), id).asInt(); }
    QString texto(const char *sql, int id = 0)
    {
        // Trimmed of surrounding spaces, so the text compares equal to a literal without them.
        return leer(QString::fromUtf8(sql), id).asString().trimmed();
    }
    Decimal existencia(int articulo, int almacen)
    {
        // Read-committed and read-only, so it sees whatever other transactions have committed by
        // the time it reads, such as a movement just generated.
        Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        Query q(tr, QStringLiteral("SELECT EXISTENCIA FROM EXISTENCIAS_ALMACEN WHERE "
                                   "ARTICULO_ID = :A AND ALMACEN_ID = :B"));
        q.bind("A", articulo).bind("B", almacen).execute();
        return q.field(0).asDecimal();
    }

    // Zero until SetUp stores the generated line ids; four requisition lines and two request
    // lines, in position order.
    int lineaReq[4] = {};
    int lineaCot[2] = {};
};

} // namespace rq::test
