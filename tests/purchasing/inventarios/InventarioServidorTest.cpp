#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "hostdb/HostDb.h"
#include "purchasing/inventarios/CancelacionDocumento.h"
#include "tests/purchasing/inventarios/InventarioFixture.h"
#include "tests/support/ProcesoHijo.h"
#include "tools/enlazor/Enlazor.h"

#include <gtest/gtest.h>

#include <map>

namespace rq::test {
namespace {

using inventarios::DoctoInventarios;
using inventarios::Origen;

// The buyer's work as the buyer does it: COMPRADOR attached through the server under the host
// role, so every host table and procedure the movement touches is reached with the role's
// grants. The fixture's rows are written by SYSDBA on another attachment.
class InventarioServidorTest : public InventarioTest
{
protected:
    TestServer server = testServer();
    static constexpr int kCompradorId = 1;

    void SetUp() override
    {
        InventarioTest::SetUp();
        if (!server.configured())
            return;
        m_clave = ensureServerUser(server, QStringLiteral("COMPRADOR"));
        // The server opens the company now; the embedded engine cannot share the file.
        modulo.IBDatabase1.detach();
        ConnectParams admin;
        admin.path = server.remotePath(companyPath());
        admin.user = QStringLiteral("SYSDBA");
        admin.password = server.sysdbaPassword;
        modulo.IBDatabase1.attach(admin);
        modulo.setUsuario(kCompradorId, QStringLiteral("COMPRADOR"));
        // Without key 556 a lot line may leave a rest to the catch-all lot.
        for (const char *clave : {"411", "401", "553", "554"})
            permiso(QString::fromLatin1(clave), kCompradorId);
    }

    ConnectParams comprador() const
    {
        ConnectParams p;
        p.path = server.remotePath(companyPath());
        p.user = QStringLiteral("COMPRADOR");
        p.password = m_clave;
        p.role = QStringLiteral("USUARIO_CORVANTA");
        return p;
    }

    // A workstation of the buyer: its own attachment.
    std::unique_ptr<Database> estacion()
    {
        auto db = std::make_unique<Database>();
        db->attach(comprador());
        return db;
    }

    struct LineaDeCajas;
    struct Surtidor;

    // The clips in General, none committed.
    void ponerPiezas(const char *piezas)
    {
        exec("UPDATE EXISTENCIAS_ALMACEN SET EXISTENCIA = :E, COMPROMETIDA = 0 WHERE "
             "ARTICULO_ID = 954 AND ALMACEN_ID = 951",
             {{QStringLiteral("E"), Decimal::parse(QString::fromLatin1(piezas))}});
    }

private:
    QString m_clave;
};

TEST_F(InventarioServidorTest, TheBuyerIssuesTransfersAndCancelsUnderTheHostRole)
{
    RQ_REQUIRE_SERVER(server);
    std::unique_ptr<Database> db = estacion();
    {
        // An exit of the requisition with lots, one of them leaving a rest for the catch-all.
        Transaction tr(*db);
        lote(tr, lineaReq[2], "L-01", "3");
        const Movimiento m = mover(tr, Origen::Requisicion, kReq, [this](DoctoInventarios &d) {
            elegir(d, lineaReq[0], "2");
            elegir(d, lineaReq[2], "4");
        });
        ASSERT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
        ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
        EXPECT_EQ(m.generacion.FolioInventario, QStringLiteral("000000007"));

        // Cancelled again, its units go back.
        Transaction cancelacion(*db);
        inventarios::CancelacionDocumento c(cancelacion, modulo, Origen::Requisicion);
        const inventarios::DocumentoRelacionado d{QStringLiteral("Salida por consumo"),
                                                  m.generacion.FolioInventario};
        ASSERT_TRUE(c.PermitirCancelar(d).ok);
        c.CancelarDoctoRelacionado(d);
        cancelacion.commit();
    }
    EXPECT_EQ(existencia(kHojas, kGeneral), Decimal(20));
    EXPECT_EQ(decimal("SELECT SUM(CANTIDAD_SURT) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID",
                      kReq),
              Decimal(0));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ARTICULOS_DISCRETOS WHERE CLAVE = 'SIN LOTE'"), 1);

    // A transfer of the request.
    preferencia("MOV_INV_TRASPASO", "S");
    Transaction tr(*db);
    const Movimiento m = mover(tr, Origen::Cotizacion, kCot, [this](DoctoInventarios &d) {
        d.setDestino(1);
        ASSERT_TRUE(d.PonerCantidad(fila(d, lineaCot[0]), Decimal(2)).ok);
    });
    ASSERT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
    ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
    EXPECT_EQ(existencia(kHojas, kRefacciones), Decimal(5));
}

TEST_F(InventarioServidorTest, TwoWorkstationsCannotBothIssueTheLastUnitsOfAnArticle)
{
    RQ_REQUIRE_SERVER(server);
    exec("UPDATE EXISTENCIAS_ALMACEN SET EXISTENCIA = 5 WHERE ARTICULO_ID = 951 AND "
         "ALMACEN_ID = 951");
    documento(8003, QStringLiteral("REQ000016"), QStringLiteral("R"));
    const int otra = linea(8003, 1, kHojas, "5");

    std::unique_ptr<Database> a = estacion();
    std::unique_ptr<Database> b = estacion();
    Transaction trA(*a);
    Transaction trB(*b);
    // Both dialogs see the 5 units and accept.
    DoctoInventarios dA(trA, modulo, Origen::Requisicion);
    dA.DoctoRqId = kReq;
    ASSERT_TRUE(dA.FormShow(false).ok);
    elegir(dA, lineaReq[0], "5");
    ASSERT_TRUE(dA.Guardar({}).ok);
    DoctoInventarios dB(trB, modulo, Origen::Requisicion);
    dB.DoctoRqId = 8003;
    ASSERT_TRUE(dB.FormShow(false).ok);
    elegir(dB, otra, "5");
    ASSERT_TRUE(dB.Guardar({}).ok);

    {
        // While a third workstation's run holds the article, the first one's run fails at once
        // with the lock and leaves nothing.
        std::unique_ptr<Database> c = estacion();
        Transaction trC(*c);
        inventarios::ArticulosInventario(trC).Bloquear(kHojas);
        const inventarios::ResultadoMovimiento r =
            inventarios::GeneracionInventario(trA, modulo, Origen::Requisicion, kReq)
                .GenerarMovimientoInventario(dA.eleccion());
        EXPECT_FALSE(r.ok);
        ASSERT_TRUE(r.errorGeneral);
        EXPECT_TRUE(r.errorGeneral->isLockConflict()) << r.errorGeneral->message().toStdString();
        EXPECT_EQ(entero("SELECT COUNT(*) FROM DOCTOS_IN"), 0);
        trC.rollback();
    }
    // The first workstation tries again and issues the 5 units.
    trA.start();
    ASSERT_TRUE(dA.FormShow(false).ok);
    elegir(dA, lineaReq[0], "5");
    ASSERT_TRUE(dA.Guardar({}).ok);
    const inventarios::ResultadoMovimiento primero =
        inventarios::GeneracionInventario(trA, modulo, Origen::Requisicion, kReq)
            .GenerarMovimientoInventario(dA.eleccion());
    ASSERT_TRUE(primero.ok) << mensajes(primero).toStdString();
    EXPECT_EQ(existencia(kHojas, kGeneral), Decimal(0));

    // The second, whose dialog accepted the same 5 units before, finds none left: it writes
    // nothing and leaves its dialog's choice open, and the dialog offers the shortage choice on
    // what the run found.
    const inventarios::ResultadoMovimiento segundo =
        inventarios::GeneracionInventario(trB, modulo, Origen::Requisicion, 8003)
            .GenerarMovimientoInventario(dB.eleccion());
    EXPECT_FALSE(segundo.ok);
    EXPECT_FALSE(segundo.intentado);
    EXPECT_TRUE(segundo.mensajes.empty()) << mensajes(segundo).toStdString();
    EXPECT_EQ(segundo.faltantes.articulos,
              QStringList{QStringLiteral("El artículo Hojas carta cot.")});
    ASSERT_TRUE(trB.active());
    QStringList ofrecidos;
    EXPECT_EQ(dB.Guardar(
                     [&](const QStringList &articulos) {
                         ofrecidos = articulos;
                         return QStringLiteral("1");
                     },
                     &segundo.faltantes)
                  .mensaje,
              QStringLiteral("Error 2 artículos sin suficiente existencia."));
    EXPECT_EQ(ofrecidos, segundo.faltantes.articulos);
    trB.rollback();
    EXPECT_EQ(existencia(kHojas, kGeneral), Decimal(0));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM DOCTOS_IN"), 1);
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      otra),
              Decimal(0));
}

// A workstation of the buyer in a child process, with its own attachment and module state: it
// does `trabajo` in one transaction and stays, holding both, until it is killed.
using TrabajoHija = std::function<QByteArray(Modulo &, Transaction &)>;
std::unique_ptr<ProcesoHijo> estacionHija(const ConnectParams &params, const TrabajoHija &trabajo)
{
    return std::make_unique<ProcesoHijo>([=]() -> QByteArray {
        // Never freed: the child keeps them until the kill.
        auto *modulo = new Modulo;
        modulo->IBDatabase1.attach(params);
        modulo->setUsuario(1, QStringLiteral("COMPRADOR"));
        auto *tr = new Transaction(modulo->IBDatabase1);
        return trabajo(*modulo, *tr);
    });
}

// A requisition's units as the buyer issues them and gives them back, whatever unit they are
// typed in and however many documents and workstations take part: each line's supplied units
// stay what its live documents issued it, in the line's own unit, and the run takes exactly
// what the dialog accepted.
TEST_F(InventarioServidorTest, UnitBookkeepingOfIssuesAndCancellations)
{
    RQ_REQUIRE_SERVER(server);
    // Reactivo is bought in boxes of 12 bottles too.
    exec("UPDATE ARTICULOS SET UNIDAD_COMPRA = 'CAJA', UNIDAD_VENTA = 'FRASCO', "
         "CONTENIDO_UNIDAD_COMPRA = 12 WHERE ARTICULO_ID = 955");
    // Without key 556 a lot line may leave a rest to the catch-all lot.
    exec("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE CLAVE_OBJETO = '556'");

    // One case's requisition: clips 3 and 2 boxes, hojas 10 and 12, reactivo 2 boxes.
    using Prueba = std::remove_reference_t<decltype(*this)>;
    struct Escena
    {
        Prueba &t;
        int req = 0;
        std::vector<int> det;
        std::unique_ptr<Database> a;
        std::unique_ptr<Database> b;

        // A whole movement on `db` (the dialog's choice, "Guardar", the run).
        Movimiento emitir(Database &db, const std::map<int, const char *> &unidades,
                          bool unidadCompra = true, const QString &opcion = {})
        {
            Transaction tr(db);
            return t.mover(
                tr, Origen::Requisicion, req,
                [&](DoctoInventarios &d) {
                    d.UnidadCompra = unidadCompra;
                    for (const auto &[i, u] : unidades)
                        elegir(d, det[size_t(i)], u);
                },
                false, opcion);
        }
        // "Cancelar" on the related document, committed.
        void cancelar(Database &db, const QString &folio)
        {
            Transaction tr(db);
            inventarios::CancelacionDocumento(tr, t.modulo, Origen::Requisicion)
                .CancelarDoctoRelacionado({QStringLiteral("Salida por consumo"), folio});
            tr.commit();
        }
        Decimal surtidas(int i)
        {
            return t.decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE "
                             "DOCTO_RQ_DET_ID = :ID",
                             det[size_t(i)]);
        }
        Decimal existencia(int articulo) { return t.existencia(articulo, kGeneral); }
        Decimal lote(int loteId)
        {
            return t.decimal("SELECT EXISTENCIA FROM EXIS_DISCRETOS WHERE ALMACEN_ID = 951 AND "
                             "ART_DISCRETO_ID = :ID",
                             loteId);
        }
        std::unique_ptr<ProcesoHijo> hija(const TrabajoHija &trabajo)
        {
            return estacionHija(t.comprador(), trabajo);
        }
    };
    const auto numero = [](const char *texto) { return Decimal::parse(QString::fromLatin1(texto)); };

    struct Caso
    {
        const char *nombre;
        std::function<void(Escena &)> pasos;
    };
    const std::vector<Caso> casos = {
        {"boxes issued to two lines by two documents, the first cancelled",
         [&](Escena &e) {
             const Movimiento m1 = e.emitir(*e.a, {{0, "1"}});
             const Movimiento m2 = e.emitir(*e.a, {{1, "2"}});
             ASSERT_TRUE(m1.generacion.ok && m2.generacion.ok);
             EXPECT_EQ(e.surtidas(0), Decimal(1));
             EXPECT_EQ(e.existencia(kClips), Decimal(64));
             e.cancelar(*e.b, m1.generacion.FolioInventario);
             EXPECT_EQ(e.surtidas(0), Decimal(0));
             EXPECT_EQ(e.surtidas(1), Decimal(2));
             EXPECT_EQ(e.existencia(kClips), Decimal(76));
         }},
        {"the same, the second cancelled",
         [&](Escena &e) {
             const Movimiento m1 = e.emitir(*e.a, {{0, "1"}});
             const Movimiento m2 = e.emitir(*e.a, {{1, "2"}});
             ASSERT_TRUE(m1.generacion.ok && m2.generacion.ok);
             e.cancelar(*e.b, m2.generacion.FolioInventario);
             EXPECT_EQ(e.surtidas(0), Decimal(1));
             EXPECT_EQ(e.surtidas(1), Decimal(0));
             EXPECT_EQ(e.existencia(kClips), Decimal(88));
         }},
        {"pieces typed in the sale unit count as part of a box",
         [&](Escena &e) {
             const Movimiento m = e.emitir(*e.a, {{0, "6"}}, false);
             ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
             EXPECT_EQ(e.surtidas(0), numero("0.5"));
             EXPECT_EQ(e.existencia(kClips), Decimal(94));
             {
                 // What is left to supply, in boxes; more than that in pieces is refused.
                 Transaction tr(*e.a);
                 DoctoInventarios d(tr, e.t.modulo, Origen::Requisicion);
                 d.DoctoRqId = e.req;
                 ASSERT_TRUE(d.FormShow(false).ok);
                 const int f = fila(d, e.det[0]);
                 EXPECT_EQ(d.Renglones()[size_t(f)].porSurtir, numero("2.5"));
                 d.UnidadCompra = false;
                 EXPECT_FALSE(d.PonerCantidad(f, Decimal(31)).ok);
                 EXPECT_TRUE(d.PonerCantidad(f, Decimal(30)).ok);
                 tr.rollback();
             }
             e.cancelar(*e.b, m.generacion.FolioInventario);
             EXPECT_EQ(e.surtidas(0), Decimal(0));
             EXPECT_EQ(e.existencia(kClips), Decimal(100));
         }},
        {"lots are given and shown in the warehouse's unit",
         [&](Escena &e) {
             Transaction tr(*e.a);
             const Movimiento m = e.t.mover(tr, Origen::Requisicion, e.req,
                                            [&](DoctoInventarios &d) {
                                                elegir(d, e.det[4], "2");
                                                const int f = fila(d, e.det[4]);
                                                EXPECT_EQ(d.UnidadesAlmacen(f), Decimal(24));
                                                EXPECT_EQ(DoctoInventarios::UnidadAlmacen(
                                                              d.Renglones()[size_t(f)]),
                                                          QStringLiteral("FRASCO"));
                                                e.t.lote(tr, e.det[4], "L-01", "20");
                                            });
             ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
             EXPECT_EQ(e.surtidas(4), Decimal(2));
             EXPECT_EQ(e.lote(kLote1), Decimal(10));
             EXPECT_EQ(e.existencia(kReactivo), Decimal(76));
             e.cancelar(*e.b, m.generacion.FolioInventario);
             EXPECT_EQ(e.surtidas(4), Decimal(0));
             EXPECT_EQ(e.lote(kLote1), Decimal(30));
             EXPECT_EQ(e.existencia(kReactivo), Decimal(100));
         }},
        {"the sale unit chosen after the lots is refused at \"Guardar\"",
         [&](Escena &e) {
             Transaction tr(*e.a);
             const Movimiento m = e.t.mover(tr, Origen::Requisicion, e.req,
                                            [&](DoctoInventarios &d) {
                                                elegir(d, e.det[4], "2");
                                                e.t.lote(tr, e.det[4], "L-01", "24");
                                                d.UnidadCompra = false;
                                            });
             EXPECT_FALSE(m.guardar.ok);
             EXPECT_TRUE(m.guardar.mensaje.startsWith(
                 QStringLiteral("El artículo Reactivo tiene lotes por más unidades (24) de las "
                                "que se surten (2 FRASCO).")))
                 << m.guardar.mensaje.toStdString();
             EXPECT_EQ(e.existencia(kReactivo), Decimal(100));
         }},
        {"two lines of one article against the stock of both",
         [&](Escena &e) {
             Transaction tr(*e.a);
             QStringList ofrecidos;
             DoctoInventarios d(tr, e.t.modulo, Origen::Requisicion);
             d.DoctoRqId = e.req;
             ASSERT_TRUE(d.FormShow(false).ok);
             elegir(d, e.det[2], "10");
             elegir(d, e.det[3], "12");
             // No choice: refused, as before the run.
             EXPECT_EQ(d.Guardar([](const QStringList &) { return QString(); }).mensaje,
                       QStringLiteral("Error 1, artículos sin suficiente existencia."));
             ASSERT_TRUE(d.Guardar([&](const QStringList &articulos) {
                              ofrecidos = articulos;
                              return QStringLiteral("1");
                          }).ok);
             EXPECT_EQ(ofrecidos, QStringList{QStringLiteral("El artículo Hojas carta cot.")});
             const inventarios::ResultadoMovimiento r =
                 inventarios::GeneracionInventario(tr, e.t.modulo, Origen::Requisicion, e.req)
                     .GenerarMovimientoInventario(d.eleccion());
             ASSERT_TRUE(r.ok) << mensajes(r).toStdString();
             EXPECT_EQ(e.surtidas(2), Decimal(10));
             EXPECT_EQ(e.surtidas(3), Decimal(10));
             EXPECT_EQ(e.existencia(kHojas), Decimal(0));
         }},
        {"another workstation takes the stock between the dialog and the run",
         [&](Escena &e) {
             Transaction tr(*e.a);
             DoctoInventarios d(tr, e.t.modulo, Origen::Requisicion);
             d.DoctoRqId = e.req;
             ASSERT_TRUE(d.FormShow(false).ok);
             elegir(d, e.det[2], "10");
             ASSERT_TRUE(d.Guardar({}).ok);
             // The other workstation issues 15 of its own requisition and commits.
             e.t.documento(e.req + 1, QStringLiteral("REQ%1").arg(e.req + 1),
                           QStringLiteral("R"));
             const int otra = e.t.linea(e.req + 1, 1, kHojas, "15");
             {
                 Transaction trB(*e.b);
                 const Movimiento m = e.t.mover(trB, Origen::Requisicion, e.req + 1,
                                                [&](DoctoInventarios &o) {
                                                    elegir(o, otra, "15");
                                                });
                 ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
             }
             const inventarios::ResultadoMovimiento corto =
                 inventarios::GeneracionInventario(tr, e.t.modulo, Origen::Requisicion, e.req)
                     .GenerarMovimientoInventario(d.eleccion());
             EXPECT_FALSE(corto.ok);
             EXPECT_FALSE(corto.intentado);
             ASSERT_TRUE(tr.active()) << mensajes(corto).toStdString();
             {
                 // While the user makes the choice the run holds no article: another
                 // workstation may issue it meanwhile.
                 Transaction trB(*e.b);
                 Query q(trB, QStringLiteral("SELECT ARTICULO_ID FROM ARTICULOS WHERE "
                                             "ARTICULO_ID = 951 WITH LOCK"));
                 EXPECT_NO_THROW(q.execute());
                 q.close();
                 trB.rollback();
             }
             // The dialog, still open, offers its choice on what is left.
             ASSERT_TRUE(d.Guardar([](const QStringList &) { return QStringLiteral("1"); },
                                   &corto.faltantes)
                             .ok);
             const inventarios::ResultadoMovimiento r =
                 inventarios::GeneracionInventario(tr, e.t.modulo, Origen::Requisicion, e.req)
                     .GenerarMovimientoInventario(d.eleccion());
             ASSERT_TRUE(r.ok) << mensajes(r).toStdString();
             EXPECT_EQ(e.surtidas(2), Decimal(5));
             EXPECT_EQ(e.existencia(kHojas), Decimal(0));
         }},
        {"a request reads the stock, not what is committed, in the dialog and in the run",
         [&](Escena &e) {
             e.t.exec("UPDATE EXISTENCIAS_ALMACEN SET COMPROMETIDA = 18 WHERE ARTICULO_ID = 951 "
                      "AND ALMACEN_ID = 951");
             Transaction tr(*e.a);
             const Movimiento m =
                 e.t.mover(tr, Origen::Cotizacion, kCot, [&](DoctoInventarios &d) {
                     ASSERT_TRUE(d.PonerCantidad(fila(d, e.t.lineaCot[0]), Decimal(4)).ok);
                 });
             ASSERT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
             ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
             EXPECT_EQ(e.existencia(kHojas), Decimal(16));
         }},
        {"the program killed after the dialog's \"Guardar\" leaves nothing",
         [&](Escena &e) {
             auto hija = e.hija([&](Modulo &m, Transaction &tr) -> QByteArray {
                 DoctoInventarios d(tr, m, Origen::Requisicion);
                 d.DoctoRqId = e.req;
                 if (!d.FormShow(false).ok)
                     return "abrir";
                 const int f = fila(d, e.det[0]);
                 if (f < 0 || !d.PonerCantidad(f, Decimal(3)).ok)
                     return "cantidad";
                 d.PonerSeleccion(f, true);
                 const DoctoInventarios::ResultadoGuardar g = d.Guardar({});
                 return g.ok ? QByteArray("lista") : "guardar: " + g.mensaje.toUtf8();
             });
             ASSERT_EQ(hija->informe, "lista");
             {
                 // Its dialog holds the requisition: another one is refused at once.
                 Transaction tr(*e.a);
                 DoctoInventarios d(tr, e.t.modulo, Origen::Requisicion);
                 d.DoctoRqId = e.req;
                 try {
                     d.FormShow(false);
                     ADD_FAILURE() << "opened while another workstation held it";
                 } catch (const DbError &error) {
                     EXPECT_TRUE(error.isLockConflict()) << error.message().toStdString();
                 }
             }
             hija->matar();
             // What its dialog wrote went with it. (Only read from here on: the server undoes
             // the killed attachment's transaction as soon as it notices, not at a moment a
             // test could wait for without a clock.)
             EXPECT_EQ(e.surtidas(0), Decimal(0));
             EXPECT_EQ(e.t.entero("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = "
                                  ":ID AND (SELECCIONADO = 'S' OR CANTIDAD_A_SURT <> 0)",
                                  e.req),
                       0);
         }},
        {"the program killed in the middle of a cancellation gives nothing back",
         [&](Escena &e) {
             const Movimiento m = e.emitir(*e.a, {{0, "1"}, {1, "2"}});
             ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
             const QString folio = m.generacion.FolioInventario;
             auto hija = e.hija([&](Modulo &mod, Transaction &tr) -> QByteArray {
                 inventarios::CancelacionDocumento(tr, mod, Origen::Requisicion)
                     .CancelarDoctoRelacionado({QStringLiteral("Salida por consumo"), folio});
                 return "lista";
             });
             ASSERT_EQ(hija->informe, "lista");
             EXPECT_THROW(e.cancelar(*e.b, folio), DbError);
             hija->matar();
             // The document is still live and every unit stays where it was.
             EXPECT_EQ(e.t.texto("SELECT CANCELADO FROM DOCTOS_IN WHERE DOCTO_IN_ID = "
                                 "(SELECT MAX(DOCTO_IN_ID) FROM DOCTOS_IN)"),
                       QStringLiteral("N"));
             EXPECT_EQ(e.surtidas(0), Decimal(1));
             EXPECT_EQ(e.surtidas(1), Decimal(2));
             EXPECT_EQ(e.existencia(kClips), Decimal(64));
         }},
    };

    int requisicion = 8100;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        requisicion += 2;
        for (const char *sql :
             {"UPDATE EXISTENCIAS_ALMACEN SET EXISTENCIA = 20, COMPROMETIDA = 0 WHERE "
              "ARTICULO_ID = 951 AND ALMACEN_ID = 951",
              "UPDATE EXISTENCIAS_ALMACEN SET EXISTENCIA = 100, COMPROMETIDA = 0 WHERE "
              "ARTICULO_ID IN (954, 955) AND ALMACEN_ID = 951",
              "UPDATE EXIS_DISCRETOS SET EXISTENCIA = 30 WHERE ART_DISCRETO_ID IN (971, 972)"})
            exec(sql);
        documento(requisicion, QStringLiteral("REQ%1").arg(requisicion), QStringLiteral("R"));
        Escena e{*this, requisicion, {}, estacion(), estacion()};
        e.det = {linea(requisicion, 1, kClips, "3"), linea(requisicion, 2, kClips, "2"),
                 linea(requisicion, 3, kHojas, "10"), linea(requisicion, 4, kHojas, "12"),
                 linea(requisicion, 5, kReactivo, "2")};
        caso.pasos(e);
    }
}

// A line of 5 boxes of "Caja de clips" (12 pieces a box) on a document of its own, with 300
// pieces in stock (or the boxes and pieces given), issued and cancelled by the buyer on two
// workstations.
struct InventarioServidorTest::LineaDeCajas
{
    InventarioServidorTest &t;
    Origen origen;
    int docto = 0;
    int det = 0;
    std::unique_ptr<Database> a;
    std::unique_ptr<Database> b;

    static LineaDeCajas crear(InventarioServidorTest &t, Origen origen, int docto,
                              const char *cajas = "5", const char *piezas = "300")
    {
        t.ponerPiezas(piezas);
        t.documento(docto, QStringLiteral("DOC%1").arg(docto),
                    origen == Origen::Requisicion ? QStringLiteral("R") : QStringLiteral("C"));
        const int det = t.linea(docto, 1, InventarioServidorTest::kClips, cajas);
        return {t, origen, docto, det, t.estacion(), t.estacion()};
    }

    // One exit of `unidades` typed in the sale unit (pieces) or the purchase unit (boxes),
    // `opcion` the answer to a shortage.
    InventarioServidorTest::Movimiento emitir(Database &db, const char *unidades, bool unidadCompra,
                                              const QString &opcion = {})
    {
        Transaction tr(db);
        return t.mover(
            tr, origen, docto,
            [&](DoctoInventarios &d) {
                d.UnidadCompra = unidadCompra;
                InventarioServidorTest::elegir(d, det, unidades);
            },
            false, opcion);
    }
    QString emitirBien(const char *unidades, bool unidadCompra = false)
    {
        const InventarioServidorTest::Movimiento m = emitir(*a, unidades, unidadCompra);
        EXPECT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
        EXPECT_TRUE(m.generacion.ok) << InventarioServidorTest::mensajes(m.generacion).toStdString();
        return m.generacion.FolioInventario;
    }
    void cancelar(const QString &folio)
    {
        Transaction tr(*b);
        inventarios::CancelacionDocumento(tr, t.modulo, origen)
            .CancelarDoctoRelacionado({QStringLiteral("Salida por consumo"), folio});
        tr.commit();
    }
    // The dialog opened on the document, in `tr`.
    std::unique_ptr<DoctoInventarios> abrir(Transaction &tr)
    {
        auto d = std::make_unique<DoctoInventarios>(tr, t.modulo, origen);
        d->DoctoRqId = docto;
        EXPECT_TRUE(d->FormShow(false).ok);
        return d;
    }
    Decimal surtidas()
    {
        return t.decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                         det);
    }
    Decimal piezas() { return t.existencia(InventarioServidorTest::kClips, kGeneral); }
    // The pieces kept as issued to the line by its documents.
    Decimal piezasEmitidas()
    {
        return t.decimal("SELECT SUM(UNIDADES_ALMACEN) FROM QZRQ_SURTIDO_INVENTARIO WHERE "
                         "DOCTO_RQ_DET_ID = :ID",
                         det);
    }
    // The figure the dialog recorded on the line for the run.
    Decimal aSurtir()
    {
        return t.decimal("SELECT CANTIDAD_A_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = "
                         ":ID",
                         det);
    }
    // The pieces the exit of that folio issued.
    Decimal salida(const QString &folio)
    {
        Transaction tr(*a, Transaction::Mode::ReadCommittedReadOnly);
        Query q(tr, QStringLiteral("SELECT SUM(B.UNIDADES) FROM DOCTOS_IN A INNER JOIN "
                                   "DOCTOS_IN_DET B ON (B.DOCTO_IN_ID = A.DOCTO_IN_ID) WHERE "
                                   "A.FOLIO = :FOLIO AND A.CONCEPTO_IN_ID = 41 AND "
                                   "B.TIPO_MOVTO = 'S'"));
        q.bind(QStringLiteral("FOLIO"), folio).execute();
        return q.field(0).asDecimal();
    }
};

Decimal cifra(const char *texto)
{
    return Decimal::parse(QString::fromLatin1(texto));
}

// Pieces issued to a line bought in boxes are kept as pieces: three exits of 4 pieces make 1
// box, and the rest, typed in pieces or as the boxes the dialog offers, completes the 5 boxes
// with exactly 60 pieces out of the warehouse.
TEST_F(InventarioServidorTest, PiecesIssuedToABoxLineAddUpToWholeBoxes)
{
    RQ_REQUIRE_SERVER(server);
    struct Caso
    {
        const char *nombre;
        std::function<void(LineaDeCajas &)> pasos;
    };
    const Caso casos[] = {
        {"three exits of 4 pieces, then the other 48 pieces",
         [](LineaDeCajas &l) {
             for (int i = 0; i < 3; ++i)
                 l.emitirBien("4");
             EXPECT_EQ(l.surtidas(), Decimal(1));
             {
                 Transaction tr(*l.a);
                 const auto d = l.abrir(tr);
                 const int f = InventarioServidorTest::fila(*d, l.det);
                 ASSERT_GE(f, 0);
                 EXPECT_EQ(d->Renglones()[size_t(f)].porSurtir, Decimal(4));
                 d->UnidadCompra = false;
                 EXPECT_FALSE(d->PonerCantidad(f, cifra("48.00001")).ok);
                 tr.rollback();
             }
             const QString folio = l.emitirBien("48");
             EXPECT_EQ(l.salida(folio), Decimal(48));
         }},
        {"one exit of 4 pieces, then the boxes the dialog offers",
         [](LineaDeCajas &l) {
             l.emitirBien("4");
             {
                 Transaction tr(*l.a);
                 const auto d = l.abrir(tr);
                 const int f = InventarioServidorTest::fila(*d, l.det);
                 ASSERT_GE(f, 0);
                 EXPECT_EQ(d->Renglones()[size_t(f)].porSurtir, cifra("4.66667"));
                 EXPECT_EQ(d->Renglones()[size_t(f)].aSurtir, cifra("4.66667"));
                 InventarioServidorTest::elegir(*d, l.det, "4.66667");
                 EXPECT_EQ(d->UnidadesAlmacen(f), Decimal(56));
                 tr.rollback();
             }
             const QString folio = l.emitirBien("4.66667", true);
             EXPECT_EQ(l.salida(folio), Decimal(56));
         }},
        // The dialog shows 4.67 boxes pending: typed back, they are the 56 pieces pending,
        // and a hundredth more is refused.
        {"one exit of 4 pieces, then the boxes as the dialog shows them",
         [](LineaDeCajas &l) {
             l.emitirBien("4");
             {
                 Transaction tr(*l.a);
                 const auto d = l.abrir(tr);
                 const int f = InventarioServidorTest::fila(*d, l.det);
                 ASSERT_GE(f, 0);
                 EXPECT_EQ(d->PonerCantidad(f, cifra("4.68")).mensaje,
                           QStringLiteral("Las unidades a ordenar no pueden ser mayor a las "
                                          "unidades por cotizar."));
                 tr.rollback();
             }
             const QString folio = l.emitirBien("4.67", true);
             EXPECT_EQ(l.salida(folio), Decimal(56));
         }},
        // Below the figure shown the boxes are converted as typed: 55.92 pieces leave, and the
        // 0.08 left show as 0.01 boxes, which then complete the line.
        {"one exit of 4 pieces, 4.66 boxes, then the hundredth the dialog shows",
         [](LineaDeCajas &l) {
             l.emitirBien("4");
             EXPECT_EQ(l.salida(l.emitirBien("4.66", true)), cifra("55.92"));
             EXPECT_EQ(l.surtidas(), cifra("4.99333"));
             {
                 Transaction tr(*l.a);
                 const auto d = l.abrir(tr);
                 const int f = InventarioServidorTest::fila(*d, l.det);
                 ASSERT_GE(f, 0);
                 EXPECT_EQ(d->Renglones()[size_t(f)].porSurtir, cifra("0.00667"));
                 tr.rollback();
             }
             EXPECT_EQ(l.salida(l.emitirBien("0.01", true)), cifra("0.08"));
         }},
    };
    int docto = 8200;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        LineaDeCajas l = LineaDeCajas::crear(*this, Origen::Requisicion, ++docto);
        caso.pasos(l);
        EXPECT_EQ(l.surtidas(), Decimal(5));
        EXPECT_EQ(l.piezas(), Decimal(240));
    }
}

// Once every piece of its boxes has left, a line is fully supplied: neither dialog lists it and
// nothing more can be issued to it.
TEST_F(InventarioServidorTest, ALineWhosePiecesAreAllIssuedIsNoLongerListed)
{
    RQ_REQUIRE_SERVER(server);
    int docto = 8300;
    for (const Origen origen : {Origen::Requisicion, Origen::Cotizacion}) {
        SCOPED_TRACE(origen == Origen::Requisicion ? "requisition" : "request for quotation");
        LineaDeCajas l = LineaDeCajas::crear(*this, origen, ++docto);
        for (const char *piezas : {"4", "4", "4", "48"})
            l.emitirBien(piezas);
        EXPECT_EQ(l.surtidas(), Decimal(5));

        Transaction tr(*l.a);
        const auto d = l.abrir(tr);
        EXPECT_TRUE(d->Renglones().empty())
            << d->Renglones().front().porSurtir.toString().toStdString();
        d->UnidadCompra = false;
        d->MarcarRegistros(true);
        const DoctoInventarios::ResultadoGuardar g = d->Guardar({});
        if (origen == Origen::Requisicion) {
            EXPECT_EQ(g.mensaje, QStringLiteral("No hay partidas seleccionadas para generar el "
                                                "documento de Inventarios."));
            tr.rollback();
        } else {
            ASSERT_TRUE(g.ok) << g.mensaje.toStdString();
            const inventarios::ResultadoMovimiento r =
                inventarios::GeneracionInventario(tr, modulo, origen, l.docto)
                    .GenerarMovimientoInventario(d->eleccion());
            EXPECT_FALSE(r.ok);
        }
        EXPECT_EQ(l.piezas(), Decimal(240));
        EXPECT_EQ(l.surtidas(), Decimal(5));
    }
}

// Cancelling one of three exits of 4 pieces gives its 4 pieces back to the warehouse and to the
// line exactly: 52 pieces are pending, not one more, and issuing them completes the line.
TEST_F(InventarioServidorTest, CancellingOneOfThreePieceExitsGivesBackExactlyItsPieces)
{
    RQ_REQUIRE_SERVER(server);
    LineaDeCajas l = LineaDeCajas::crear(*this, Origen::Requisicion, 8400);
    QStringList folios;
    for (int i = 0; i < 3; ++i)
        folios << l.emitirBien("4");
    l.cancelar(folios[1]);
    EXPECT_EQ(l.piezas(), Decimal(292));
    EXPECT_EQ(l.surtidas(), cifra("0.66667"));
    {
        Transaction tr(*l.a);
        const auto d = l.abrir(tr);
        const int f = fila(*d, l.det);
        ASSERT_GE(f, 0);
        EXPECT_EQ(d->Renglones()[size_t(f)].porSurtir, cifra("4.33333"));
        d->UnidadCompra = false;
        EXPECT_FALSE(d->PonerCantidad(f, cifra("52.00001")).ok);
        EXPECT_TRUE(d->PonerCantidad(f, Decimal(52)).ok);
        tr.rollback();
    }
    const QString folio = l.emitirBien("52");
    EXPECT_EQ(l.salida(folio), Decimal(52));
    EXPECT_EQ(l.surtidas(), Decimal(5));
    EXPECT_EQ(l.piezas(), Decimal(240));
    Transaction tr(*l.a);
    EXPECT_EQ(fila(*l.abrir(tr), l.det), -1);
}

// Exits recorded before the pieces were kept carry only their rounded boxes: each counts the
// whole pieces its figure stood for, so cancelled, each gives those back, the line's residue
// of rounding (0.99999) goes with them, and exits issued since count beside them.
TEST_F(InventarioServidorTest, ExitsRecordedBeforeThePiecesWereKeptGiveBackTheirBoxes)
{
    RQ_REQUIRE_SERVER(server);
    LineaDeCajas l = LineaDeCajas::crear(*this, Origen::Requisicion, 8500);
    QStringList folios;
    for (int i = 0; i < 3; ++i)
        folios << l.emitirBien("4");
    // As an earlier version recorded them.
    exec("UPDATE QZRQ_SURTIDO_INVENTARIO SET UNIDADES = 0.33333, UNIDADES_ALMACEN = NULL");
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_SURT = 0.99999 WHERE DOCTO_RQ_DET_ID = :ID",
         {{QStringLiteral("ID"), l.det}});
    l.cancelar(folios[0]);
    EXPECT_EQ(l.surtidas(), cifra("0.66667"));
    const QString nuevo = l.emitirBien("12");
    EXPECT_EQ(l.surtidas(), cifra("1.66667"));
    l.cancelar(nuevo);
    EXPECT_EQ(l.surtidas(), cifra("0.66667"));
    l.cancelar(folios[2]);
    EXPECT_EQ(l.surtidas(), cifra("0.33333"));
    EXPECT_EQ(l.piezas(), Decimal(296));
}

// A box of 12 pending and fewer pieces in stock: "Surtir lo disponible" with "Unidad de compra"
// issues exactly the pieces in stock, never the five-decimal figure of boxes converted back
// (4 pieces are 0.33333 box, which would issue 3.99996 and leave a fraction of a piece). The
// line shows and records that figure, counts the pieces exactly, and the pieces issued later
// complete it with exactly 12. With 12 or more in stock the box leaves whole.
TEST_F(InventarioServidorTest, SupplyingWhatIsAvailableInBoxesIssuesExactlyThePiecesInStock)
{
    RQ_REQUIRE_SERVER(server);
    struct Caso
    {
        const char *existencia; // pieces in stock
        const char *emitidas;   // pieces that leave
        const char *cajas;      // what the line records and counts as supplied
    };
    const Caso casos[] = {
        {"4", "4", "0.33333"},
        {"8", "8", "0.66667"},
        {"12", "12", "1"},
        {"13", "12", "1"},
    };
    int docto = 8600;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.existencia) + " pieces in stock");
        LineaDeCajas l =
            LineaDeCajas::crear(*this, Origen::Requisicion, ++docto, "1", c.existencia);
        const Movimiento m = l.emitir(*l.a, "1", true, QStringLiteral("1"));
        ASSERT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
        ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
        const Decimal emitidas = cifra(c.emitidas);
        EXPECT_EQ(l.salida(m.generacion.FolioInventario), emitidas);
        EXPECT_EQ(l.piezas(), cifra(c.existencia) - emitidas);
        EXPECT_EQ(l.piezasEmitidas(), emitidas);
        EXPECT_EQ(l.aSurtir(), cifra(c.cajas));
        EXPECT_EQ(l.surtidas(), cifra(c.cajas));
        if (emitidas == Decimal(12))
            continue;

        // More pieces arrive: the rest shown in boxes, taken as the shortage choice or typed,
        // is exactly the pieces still pending.
        ponerPiezas("100");
        const Decimal resto = Decimal(12) - emitidas;
        {
            Transaction tr(*l.a);
            const auto d = l.abrir(tr);
            const int f = fila(*d, l.det);
            ASSERT_GE(f, 0);
            EXPECT_EQ(d->Renglones()[size_t(f)].porSurtir, Decimal(1) - cifra(c.cajas));
            elegir(*d, l.det, "0.1");
            d->AplicarOpcionSurtido(2);
            EXPECT_EQ(d->UnidadesAlmacen(f), resto);
            tr.rollback();
        }
        const QString folio =
            l.emitirBien(qPrintable((Decimal(1) - cifra(c.cajas)).toString()), true);
        EXPECT_EQ(l.salida(folio), resto);
        EXPECT_EQ(l.piezasEmitidas(), Decimal(12));
        EXPECT_EQ(l.surtidas(), Decimal(1));
        EXPECT_EQ(l.piezas(), Decimal(100) - resto);
        Transaction tr(*l.a);
        EXPECT_EQ(fila(*l.abrir(tr), l.det), -1);
    }
}

// A document of clips (boxes of 12) issued and cancelled by the buyer on two workstations, line
// by line, in the unit typed.
struct InventarioServidorTest::Surtidor
{
    InventarioServidorTest &t;
    Origen origen;
    int docto;
    std::unique_ptr<Database> a;
    std::unique_ptr<Database> b;

    static Surtidor crear(InventarioServidorTest &t, Origen origen, int docto)
    {
        t.documento(docto, QStringLiteral("DOC%1").arg(docto),
                    origen == Origen::Requisicion ? QStringLiteral("R") : QStringLiteral("C"));
        return {t, origen, docto, t.estacion(), t.estacion()};
    }
    // One exit from the first workstation, of the units given by line; its folio.
    QString emitir(const std::map<int, const char *> &unidades, bool unidadCompra)
    {
        Transaction tr(*a);
        const Movimiento m = t.mover(tr, origen, docto, [&](DoctoInventarios &d) {
            d.UnidadCompra = unidadCompra;
            for (const auto &[det, u] : unidades)
                elegir(d, det, u);
        });
        EXPECT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
        EXPECT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
        return m.generacion.FolioInventario;
    }
    QString piezas(int det, const char *piezas) { return emitir({{det, piezas}}, false); }
    // "Cancelar" on the related document, from the second workstation, committed.
    void cancelar(const QString &folio)
    {
        Transaction tr(*b);
        inventarios::CancelacionDocumento(tr, t.modulo, origen)
            .CancelarDoctoRelacionado({QStringLiteral("Salida por consumo"), folio});
        tr.commit();
    }
    // The dialog opened on the document, in `tr`.
    std::unique_ptr<DoctoInventarios> abrir(Transaction &tr)
    {
        auto d = std::make_unique<DoctoInventarios>(tr, t.modulo, origen);
        d->DoctoRqId = docto;
        EXPECT_TRUE(d->FormShow(false).ok);
        return d;
    }
    Decimal surtidas(int det)
    {
        return t.decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                         det);
    }
    // The pieces the exit of that folio issued.
    Decimal salida(const QString &folio)
    {
        Transaction tr(*a, Transaction::Mode::ReadCommittedReadOnly);
        Query q(tr, QStringLiteral("SELECT SUM(B.UNIDADES) FROM DOCTOS_IN A INNER JOIN "
                                   "DOCTOS_IN_DET B ON (B.DOCTO_IN_ID = A.DOCTO_IN_ID) WHERE "
                                   "A.FOLIO = :FOLIO AND A.CONCEPTO_IN_ID = 41 AND "
                                   "B.TIPO_MOVTO = 'S'"));
        q.bind(QStringLiteral("FOLIO"), folio).execute();
        return q.field(0).asDecimal();
    }
    Decimal existencia() { return t.existencia(InventarioServidorTest::kClips, kGeneral); }
};

// A company upgraded from the older supply table: a line of 5 boxes whose earlier exits of 4,
// 4 and 12 pieces were recorded as 0.33333 + 0.33333 + 1 box (1.66666 supplied) counts the 20
// pieces they stood for, and a line of 7 boxes carrying 0.99999 for three exits of 4 pieces
// counts 12. Pieces issued since add up to whole boxes; the boxes pending the dialog shows, typed
// back, and the figure it offers issue exactly the pieces pending, never a fraction of a piece;
// and cancelled, every exit gives back its whole pieces and no line keeps a residue. The same
// holds once the upgrade program has repaired the stored figures.
TEST_F(InventarioServidorTest, AResidueOfFiveDecimalsCountsAsTheWholePiecesItStoodFor)
{
    RQ_REQUIRE_SERVER(server);
    int docto = 8700;
    for (const bool reparada : {false, true}) {
        SCOPED_TRACE(reparada ? "repaired by the upgrade program" : "as the upgrade left it");
        ponerPiezas("300");
        Surtidor s = Surtidor::crear(*this, Origen::Requisicion, ++docto);
        const int cinco = linea(s.docto, 1, kClips, "5");
        const int siete = linea(s.docto, 2, kClips, "7");
        QStringList folios;
        for (const char *piezas : {"4", "4", "12"})
            folios << s.piezas(cinco, piezas);
        for (int i = 0; i < 3; ++i)
            folios << s.piezas(siete, "4");
        // As the earlier supply table recorded them: boxes to five decimals, no pieces.
        const QMap<QString, Value> lineas{{QStringLiteral("A"), cinco},
                                          {QStringLiteral("B"), siete}};
        exec("UPDATE QZRQ_SURTIDO_INVENTARIO SET UNIDADES = IIF(UNIDADES_ALMACEN = 12, 1, "
             "0.33333), UNIDADES_ALMACEN = NULL WHERE DOCTO_RQ_DET_ID IN (:A, :B)",
             lineas);
        exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_SURT = IIF(DOCTO_RQ_DET_ID = :A, 1.66666, "
             "0.99999) WHERE DOCTO_RQ_DET_ID IN (:A, :B)",
             lineas);
        if (reparada) {
            for (const QString &script : enlazor::repairScripts())
                hostdb::runScriptFile(modulo.IBDatabase1, script);
            EXPECT_EQ(s.surtidas(cinco), cifra("1.66667"));
            EXPECT_EQ(s.surtidas(siete), Decimal(1));
        }
        ASSERT_EQ(s.existencia(), Decimal(268));

        folios << s.piezas(cinco, "4");
        EXPECT_EQ(s.surtidas(cinco), Decimal(2));
        folios << s.piezas(cinco, "8");
        EXPECT_EQ(s.surtidas(cinco), cifra("2.66667"));
        {
            Transaction tr(*s.a);
            const auto d = s.abrir(tr);
            const int f5 = fila(*d, cinco);
            const int f7 = fila(*d, siete);
            ASSERT_GE(f5, 0);
            ASSERT_GE(f7, 0);
            const DoctoInventarios::Renglon &r5 = d->Renglones()[size_t(f5)];
            const DoctoInventarios::Renglon &r7 = d->Renglones()[size_t(f7)];
            EXPECT_EQ(r5.surtidas, cifra("2.66667"));
            EXPECT_EQ(r5.porSurtir, cifra("2.33333"));
            EXPECT_EQ(r7.surtidas, Decimal(1));
            EXPECT_EQ(r7.porSurtir, Decimal(6));
            EXPECT_EQ(r7.aSurtir, Decimal(6));
            EXPECT_EQ(d->UnidadesAlmacen(f7), Decimal(72));
            elegir(*d, cinco, "2.33");
            EXPECT_EQ(d->UnidadesAlmacen(f5), Decimal(28));
            d->UnidadCompra = false;
            EXPECT_FALSE(d->PonerCantidad(f5, cifra("28.00001")).ok);
            EXPECT_FALSE(d->PonerCantidad(f7, cifra("72.00001")).ok);
            tr.rollback();
        }

        // The 2.33 boxes the dialog shows pending, and the other line with the figure it
        // offers.
        {
            Transaction tr(*s.a);
            const Movimiento m = mover(tr, Origen::Requisicion, s.docto, [&](DoctoInventarios &d) {
                elegir(d, cinco, "2.33");
                d.PonerSeleccion(fila(d, siete), true);
            });
            ASSERT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
            ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
            EXPECT_EQ(s.salida(m.generacion.FolioInventario), Decimal(100));
            folios << m.generacion.FolioInventario;
        }
        EXPECT_EQ(s.existencia(), Decimal(156));
        EXPECT_EQ(s.surtidas(cinco), Decimal(5));
        EXPECT_EQ(s.surtidas(siete), Decimal(7));
        {
            Transaction tr(*s.a);
            EXPECT_TRUE(s.abrir(tr)->Renglones().empty());
        }

        for (const QString &folio : folios)
            s.cancelar(folio);
        EXPECT_EQ(s.existencia(), Decimal(300));
        EXPECT_EQ(s.surtidas(cinco), Decimal(0));
        EXPECT_EQ(s.surtidas(siete), Decimal(0));
    }
}

// An exit issued before the supply table existed (it has no record of which line it supplied)
// gave 2 boxes to the second of two lines of clips; the first holds 20 pieces of live recorded
// exits. Cancelled after the upgrade it gives its 24 pieces back from what the lines count
// beyond their recorded exits, never from what those gave the first line; a line left below its
// live exits by the earlier version's give-back by article counts them again; and no line keeps
// supplied units no live document gave it.
TEST_F(InventarioServidorTest, AnExitWithoutSupplyRecordsGivesBackOnlyWhatNoRecordAccountsFor)
{
    RQ_REQUIRE_SERVER(server);
    struct Escena
    {
        Surtidor s;
        int primera; // 5 boxes: 8 and 12 pieces of recorded exits
        int segunda; // 2 boxes, from the exit without records
        QString anterior;
        QStringList recientes;
    };
    struct Caso
    {
        const char *nombre;
        Origen origen;
        std::function<void(Escena &)> pasos;
    };
    const Caso casos[] = {
        {"cancelled after the upgrade", Origen::Requisicion,
         [](Escena &e) {
             e.s.cancelar(e.anterior);
             EXPECT_EQ(e.s.surtidas(e.primera), cifra("1.66667"));
             EXPECT_EQ(e.s.surtidas(e.segunda), Decimal(0));
             EXPECT_EQ(e.s.existencia(), Decimal(280));
             {
                 Transaction tr(*e.s.a);
                 const auto d = e.s.abrir(tr);
                 const int f = fila(*d, e.primera);
                 ASSERT_GE(f, 0);
                 EXPECT_EQ(d->Renglones()[size_t(f)].porSurtir, cifra("3.33333"));
                 d->UnidadCompra = false;
                 EXPECT_FALSE(d->PonerCantidad(f, cifra("40.00001")).ok);
                 tr.rollback();
             }
             // The first line takes its other 40 pieces and holds exactly its 60.
             e.recientes << e.s.piezas(e.primera, "40");
             EXPECT_EQ(e.s.surtidas(e.primera), Decimal(5));
             EXPECT_EQ(e.s.existencia(), Decimal(240));
             for (const QString &folio : e.recientes)
                 e.s.cancelar(folio);
             EXPECT_EQ(e.s.surtidas(e.primera), Decimal(0));
             EXPECT_EQ(e.s.surtidas(e.segunda), Decimal(0));
             EXPECT_EQ(e.s.existencia(), Decimal(300));
         }},
        {"cancelled after the upgrade, from a request for quotation", Origen::Cotizacion,
         [](Escena &e) {
             e.s.cancelar(e.anterior);
             EXPECT_EQ(e.s.surtidas(e.primera), cifra("1.66667"));
             EXPECT_EQ(e.s.surtidas(e.segunda), Decimal(0));
             for (const QString &folio : e.recientes)
                 e.s.cancelar(folio);
             EXPECT_EQ(e.s.surtidas(e.primera), Decimal(0));
             EXPECT_EQ(e.s.existencia(), Decimal(300));
         }},
        {"given back by article by the earlier version", Origen::Requisicion,
         [this](Escena &e) {
             // It took the 2 boxes from the first line and the second kept 1.66667 of them.
             exec("UPDATE DOCTOS_IN SET CANCELADO = 'S' WHERE FOLIO = :F AND "
                  "CONCEPTO_IN_ID = 41",
                  {{QStringLiteral("F"), e.anterior}});
             exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_SURT = IIF(DOCTO_RQ_DET_ID = "
                  ":A, 0, 1.66667) WHERE DOCTO_RQ_DET_ID IN (:A, :B)",
                  {{QStringLiteral("A"), e.primera}, {QStringLiteral("B"), e.segunda}});
             {
                 Transaction tr(*e.s.a);
                 const auto d = e.s.abrir(tr);
                 const int f = fila(*d, e.primera);
                 ASSERT_GE(f, 0);
                 EXPECT_EQ(d->Renglones()[size_t(f)].surtidas, cifra("1.66667"));
                 EXPECT_EQ(d->Renglones()[size_t(f)].porSurtir, cifra("3.33333"));
                 tr.rollback();
             }
             // The first line's exit of 8 pieces cancelled: it keeps its other 12, and the
             // second line the nothing a live document gave it.
             e.s.cancelar(e.recientes.front());
             EXPECT_EQ(e.s.surtidas(e.primera), Decimal(1));
             EXPECT_EQ(e.s.surtidas(e.segunda), Decimal(0));
         }},
    };
    int docto = 8800;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ponerPiezas("300");
        Escena e{Surtidor::crear(*this, caso.origen, ++docto), 0, 0, {}, {}};
        e.primera = linea(docto, 1, kClips, "5");
        e.segunda = linea(docto, 2, kClips, "2");
        e.anterior = e.s.emitir({{e.segunda, "2"}}, true);
        // Issued before the supply table existed: nothing records which line it supplied.
        exec("DELETE FROM QZRQ_SURTIDO_INVENTARIO WHERE DOCTO_RQ_DET_ID = :ID",
             {{QStringLiteral("ID"), e.segunda}});
        e.recientes << e.s.piezas(e.primera, "8") << e.s.piezas(e.primera, "12");
        ASSERT_EQ(e.s.surtidas(e.primera), cifra("1.66667"));
        ASSERT_EQ(e.s.surtidas(e.segunda), Decimal(2));
        ASSERT_EQ(e.s.existencia(), Decimal(256));
        caso.pasos(e);
    }
}

} // namespace
} // namespace rq::test
