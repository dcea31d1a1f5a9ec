#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "shell/catalogos/DatosParticulares.h"
#include "tests/shell/catalogos/CatalogosFixture.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>


using namespace rq;
using catalogos::DatosParticulares;

namespace {

class DatosParticularesTest : public test::CatalogosTest
{
protected:
    void SetUp() override
    {
        CatalogosTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, REQUERIDO) VALUES (1, 'Proyecto', 'S')"));
        exec(QStringLiteral(
            "INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, REQUERIDO) VALUES (2, 'Observaciones', 'N')"));
        exec(QStringLiteral(
            "INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE, REQUERIDO) VALUES (3, 'Lugar de entrega', 'S')"));
    }

    void cargaDP(int doctoId, const QString &tipo)
    {
        exec(QStringLiteral("EXECUTE PROCEDURE QZRQ_CARGA_DP (:DOCTO_ID,:TIPO_DOCTO)"),
             {{QStringLiteral("DOCTO_ID"), doctoId}, {QStringLiteral("TIPO_DOCTO"), tipo}});
    }

    // "NOMBRE=VALOR" of a document's rows in a value table, by name.
    QString valores(const QString &tabla, int doctoId)
    {
        return scalar(QStringLiteral("SELECT LIST(NOMBRE || '=' || COALESCE(VALOR, ''), ',') FROM "
                                     "(SELECT * FROM %1 WHERE DOCTO_ID = :D ORDER BY NOMBRE)")
                          .arg(tabla),
                      {{QStringLiteral("D"), doctoId}})
            .asString();
    }
};

// The procedure gives a document one value row per definition of its type, leaves existing
// rows (and their values) alone, keeps rows whose definition is gone, and ignores other types.
TEST_F(DatosParticularesTest, CargaDpIsIdempotent)
{
    cargaDP(500, QStringLiteral("R"));
    EXPECT_EQ(valores(QStringLiteral("QZRQ_DP_REQ"), 500),
              QStringLiteral("Observaciones=,Proyecto="));
    exec(QStringLiteral("UPDATE QZRQ_DP_REQ SET VALOR = 'Escuelas' WHERE NOMBRE = 'Proyecto'"));
    const int filas = count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DP_REQ"));
    cargaDP(500, QStringLiteral("R"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DP_REQ")), filas);
    EXPECT_EQ(valores(QStringLiteral("QZRQ_DP_REQ"), 500),
              QStringLiteral("Observaciones=,Proyecto=Escuelas"));

    exec(QStringLiteral("DELETE FROM QZRQ_LIBRES_REQ WHERE NOMBRE = 'Observaciones'"));
    exec(
        QStringLiteral("INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE) VALUES (4, 'Partida')"));
    cargaDP(500, QStringLiteral("R"));
    EXPECT_EQ(valores(QStringLiteral("QZRQ_DP_REQ"), 500),
              QStringLiteral("Observaciones=,Partida=,Proyecto=Escuelas"));
    EXPECT_TRUE(valores(QStringLiteral("QZRQ_DP_COT"), 500).isEmpty());

    cargaDP(600, QStringLiteral("C"));
    cargaDP(600, QStringLiteral("C"));
    cargaDP(600, QStringLiteral("X"));
    EXPECT_EQ(valores(QStringLiteral("QZRQ_DP_COT"), 600), QStringLiteral("Lugar de entrega="));
    EXPECT_TRUE(valores(QStringLiteral("QZRQ_DP_REQ"), 600).isEmpty());
    // Ids come from the documents' generator.
    EXPECT_GT(count(QStringLiteral("SELECT MIN(DP_COT_ID) FROM QZRQ_DP_COT")), 100000);
}

// The frame's values: loaded for a document, changed only while editable, posted on the host's
// transaction (committed by the host), and checked for required fields.
TEST_F(DatosParticularesTest, ValuesOfADocument)
{
    Transaction trTrans(modulo.IBDatabase1);
    DatosParticulares dp(trTrans);
    dp.Cargar(700, QStringLiteral("R"));
    ASSERT_EQ(dp.dsDP().filas(), 2);
    EXPECT_TRUE(dp.soloLectura());
    const int proyecto = dp.dsDP().buscar(QStringLiteral("NOMBRE"), QStringLiteral("Proyecto"));
    ASSERT_GE(proyecto, 0);
    EXPECT_FALSE(dp.dsDP().ponerValor(proyecto, QStringLiteral("VALOR"), QStringLiteral("Aulas")));
    EXPECT_EQ(
        dp.RequeridoFaltante(),
        QStringLiteral(
            "El dato particular “Proyecto” no ha sido indicado.\rIndíquelo antes de continuar. "));

    dp.setSoloLectura(false);
    EXPECT_EQ(dp.dsDP().insertar(), -1); // rows are never added
    EXPECT_FALSE(dp.dsDP().borrar(0));   // nor removed
    EXPECT_FALSE(dp.dsDP().flags(dp.dsDP().index(proyecto, 0)) & Qt::ItemIsEditable); // the name
    EXPECT_TRUE(dp.dsDP().setData(dp.dsDP().index(proyecto, 1), QStringLiteral("  ")));
    ASSERT_TRUE(dp.Guardar());
    EXPECT_FALSE(dp.RequeridoFaltante().isEmpty()); // blank is not a value
    EXPECT_TRUE(dp.dsDP().setData(dp.dsDP().index(proyecto, 1), QStringLiteral("Aulas")));
    ASSERT_TRUE(dp.Guardar());
    EXPECT_TRUE(dp.RequeridoFaltante().isEmpty());
    EXPECT_TRUE(valores(QStringLiteral("QZRQ_DP_REQ"), 700).isEmpty()); // not committed yet
    trTrans.commit();
    EXPECT_EQ(valores(QStringLiteral("QZRQ_DP_REQ"), 700),
              QStringLiteral("Observaciones=,Proyecto=Aulas"));

    Transaction otra(modulo.IBDatabase1);
    DatosParticulares cot(otra);
    cot.Cargar(700, QStringLiteral("C"));
    ASSERT_EQ(cot.dsDP().filas(), 1);
    EXPECT_EQ(
        cot.RequeridoFaltante(),
        QStringLiteral(
            "El dato particular “Lugar de entrega” no ha sido indicado.\rIndíquelo antes de continuar. "));
}

// A host user (role USUARIO_CORVANTA) runs the procedure on a server, as the document windows
// do.
TEST_F(DatosParticularesTest, HostUserRunsCargaDpOnTheServer)
{
    const test::TestServer server = test::testServer();
    RQ_REQUIRE_SERVER(server);
    const QString clave = test::ensureServerUser(server, QStringLiteral("SOLICITANTE"));
    modulo.IBDatabase1.detach();
    Database db;
    ConnectParams p;
    p.path = server.remotePath(companyPath());
    p.user = QStringLiteral("SOLICITANTE");
    p.password = clave;
    p.role = QStringLiteral("USUARIO_CORVANTA");
    db.attach(p);
    Transaction tr(db);
    DatosParticulares dp(tr);
    dp.Cargar(800, QStringLiteral("R"));
    EXPECT_EQ(dp.dsDP().filas(), 2);
    tr.commit();
}

// A value whose row another workstation changed since the frame read it is refused when it is
// posted. Its re-read had locked the row: the refusal gives it back at once, so while the
// window stays open with the message another workstation can still write that value.
TEST_F(DatosParticularesTest, ARefusedValueLeavesItsRowFree)
{
    const int doc = documento({});
    cargaDP(doc, QStringLiteral("R"));
    const ConnectParams solicitante = test::comoUsuarioDelRol(
        companyDatabase(), adminParams(companyPath()), QStringLiteral("SOLICITANTE"));
    Database ventana;
    ventana.attach(solicitante);
    Transaction trVentana(ventana);
    DatosParticulares dp(trVentana);
    dp.Cargar(doc, QStringLiteral("R"));
    dp.setSoloLectura(false);
    const QString cambiar = QStringLiteral(
        "UPDATE QZRQ_DP_REQ SET VALOR = :V WHERE DOCTO_ID = :D AND NOMBRE = 'Proyecto'");
    exec(cambiar, {{QStringLiteral("V"), QStringLiteral("De otra")}, {QStringLiteral("D"), doc}});

    const int proyecto = dp.dsDP().buscar(QStringLiteral("NOMBRE"), QStringLiteral("Proyecto"));
    ASSERT_TRUE(dp.dsDP().setData(dp.dsDP().index(proyecto, 1), QStringLiteral("Mía")));
    EXPECT_FALSE(dp.Guardar());
    EXPECT_EQ(dialogs->lastText(), kMensajeModificado);
    ASSERT_TRUE(trVentana.active());

    Database otra;
    otra.attach(solicitante);
    Transaction trOtra(otra);
    try {
        Query(trOtra, cambiar)
            .bind(QStringLiteral("V"), QStringLiteral("Tercera"))
            .bind(QStringLiteral("D"), doc)
            .execute();
        trOtra.commit();
    } catch (const DbError &e) {
        ADD_FAILURE() << "the refused window still holds the row: " << e.message().toStdString();
    }
    EXPECT_EQ(valores(QStringLiteral("QZRQ_DP_REQ"), doc),
              QStringLiteral("Observaciones=,Proyecto=Tercera"));
}

} // namespace
