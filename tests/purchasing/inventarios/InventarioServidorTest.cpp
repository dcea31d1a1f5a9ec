#include "purchasing/inventarios/CancelacionDocumento.h"
#include "tests/purchasing/inventarios/InventarioFixture.h"

#include <gtest/gtest.h>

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

    // A workstation of the buyer: its own attachment.
    std::unique_ptr<Database> estacion()
    {
        ConnectParams p;
        p.path = server.remotePath(companyPath());
        p.user = QStringLiteral("COMPRADOR");
        p.password = m_clave;
        p.role = QStringLiteral("USUARIO_CORVANTA");
        auto db = std::make_unique<Database>();
        db->attach(p);
        return db;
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

    // The second, whose dialog accepted the same 5 units before, finds none left.
    const inventarios::ResultadoMovimiento segundo =
        inventarios::GeneracionInventario(trB, modulo, Origen::Requisicion, 8003)
            .GenerarMovimientoInventario(dB.eleccion());
    EXPECT_FALSE(segundo.ok);
    EXPECT_TRUE(mensajes(segundo).startsWith(
        QStringLiteral("Error: El artículo Hojas carta cot no tiene suficiente existencia.")))
        << mensajes(segundo).toStdString();
    EXPECT_EQ(existencia(kHojas, kGeneral), Decimal(0));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM DOCTOS_IN"), 1);
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      otra),
              Decimal(0));
}

} // namespace
} // namespace rq::test
