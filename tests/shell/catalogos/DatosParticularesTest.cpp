#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "shell/catalogos/DatosParticulares.h"
#include "tests/shell/catalogos/CatalogosFixture.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <optional>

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

// Two workstations open one stored document for the first time after a custom field was added.
// Each opening runs QZRQ_CARGA_DP, and a document window keeps its transaction open while it
// shows the document; the second opening used not to see the first's row, inserted its own,
// and once both were committed the document had the field twice. Whatever the moment of the
// other's insert, the second opening now goes on without an error and the document keeps one
// row per field: a row the other's opening stored is found (its opening commits the rows at
// once, though its window's transaction stays open); one the other has inserted and not
// committed is left to it; one committed between this opening's look-up and its insert is read.
// Requisitions are opened by requesters, requests for quotation by buyers, as the program
// attaches them.
TEST_F(DatosParticularesTest, TwoWorkstationsOpeningADocumentKeepOneRowPerField)
{
    enum class Otra {
        AbrioAntes,    // the other window opened the document first and is still open
        SinConfirmar,  // the other's insert of the row, not committed yet
        ConfirmoEntre, // the other's row committed between this look-up and this insert
    };
    struct Caso
    {
        const char *nombre;
        const char *tipo;
        const char *usuario;
        const char *tabla;
        const char *campo; // the field both insert
        Otra otra;
        const char *vistos;  // what the second opening shows
        const char *despues; // the document's rows once both committed, and what it shows then
    };
    const Caso casos[] = {
        {"requisition, the other opened it first", "R", "SOLICITANTE", "QZRQ_DP_REQ",
         "Observaciones", Otra::AbrioAntes, "Observaciones=,Proyecto=", "Observaciones=,Proyecto="},
        {"requisition, the other's row not committed", "R", "SOLICITANTE", "QZRQ_DP_REQ",
         "Observaciones", Otra::SinConfirmar, "Proyecto=", "Observaciones=,Proyecto="},
        {"requisition, the other's row committed meanwhile", "R", "SOLICITANTE", "QZRQ_DP_REQ",
         "Observaciones", Otra::ConfirmoEntre,
         "Observaciones=De la otra,Proyecto=", "Observaciones=De la otra,Proyecto="},
        {"request, the other opened it first", "C", "COMPRADOR", "QZRQ_DP_COT", "Lugar de entrega",
         Otra::AbrioAntes, "Lugar de entrega=", "Lugar de entrega="},
        {"request, the other's row not committed", "C", "COMPRADOR", "QZRQ_DP_COT",
         "Lugar de entrega", Otra::SinConfirmar, "", "Lugar de entrega="},
        {"request, the other's row committed meanwhile", "C", "COMPRADOR", "QZRQ_DP_COT",
         "Lugar de entrega", Otra::ConfirmoEntre, "Lugar de entrega=De la otra",
         "Lugar de entrega=De la otra"},
    };
    const auto mostrados = [](DatosParticulares &dp) {
        QStringList filas;
        for (int f = 0; f < dp.dsDP().filas(); ++f)
            filas << dp.dsDP().valor(f, QStringLiteral("NOMBRE")).asString() + u'=' +
                         dp.dsDP().valor(f, QStringLiteral("VALOR")).asString();
        filas.sort();
        return filas.join(u',');
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString tipo = QString::fromLatin1(c.tipo);
        const QString tabla = QString::fromLatin1(c.tabla);
        const QString campo = QString::fromUtf8(c.campo);
        const int doc = documento({});
        exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET TIPO_DOCTO = :T WHERE DOCTO_RQ_ID = :D"),
             {{QStringLiteral("T"), tipo}, {QStringLiteral("D"), doc}});
        const ConnectParams rol = test::comoUsuarioDelRol(
            companyDatabase(), adminParams(companyPath()), QString::fromLatin1(c.usuario));
        Database primera;
        Database segunda;
        primera.attach(rol);
        segunda.attach(rol);
        Transaction trPrimera(primera);
        Transaction trSegunda(segunda);
        DatosParticulares enPrimera(trPrimera);
        DatosParticulares enSegunda(trSegunda);
        const QString disparador = QStringLiteral("PRUEBA_DP_ENTRE");
        bool conDisparador = false;
        switch (c.otra) {
        case Otra::AbrioAntes:
            enPrimera.Cargar(doc, tipo);
            break;
        case Otra::SinConfirmar:
            Query(trPrimera, QStringLiteral("INSERT INTO %1 (%2, DOCTO_ID, NOMBRE) VALUES "
                                            "(GEN_ID(ID_DOCTOS, 1), :D, :N)")
                                 .arg(tabla, tipo == u"C" ? QStringLiteral("DP_COT_ID")
                                                          : QStringLiteral("DP_REQ_ID")))
                .bind(QStringLiteral("D"), doc)
                .bind(QStringLiteral("N"), campo)
                .execute();
            break;
        case Otra::ConfirmoEntre:
            // Set off by the second opening's insert of the field: the other workstation's
            // row, committed at once, before that insert is stored.
            exec(
                QStringLiteral(
                    "CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                    "IF (NEW.NOMBRE = '%3' AND RDB$GET_CONTEXT('USER_SESSION', 'PRUEBA_DP') "
                    "IS NULL) THEN BEGIN "
                    "RDB$SET_CONTEXT('USER_SESSION', 'PRUEBA_DP', 'S'); "
                    "IN AUTONOMOUS TRANSACTION DO INSERT INTO %2 (%4, DOCTO_ID, NOMBRE, VALOR) "
                    "VALUES (GEN_ID(ID_DOCTOS, 1), NEW.DOCTO_ID, NEW.NOMBRE, 'De la otra'); "
                    "END END")
                    .arg(disparador, tabla, campo,
                         tipo == u"C" ? QStringLiteral("DP_COT_ID") : QStringLiteral("DP_REQ_ID")));
            exec(QStringLiteral("GRANT INSERT ON %1 TO TRIGGER %2").arg(tabla, disparador));
            conDisparador = true;
            break;
        }

        try {
            enSegunda.Cargar(doc, tipo);
        } catch (const DbError &e) {
            ADD_FAILURE() << "the second opening failed: " << e.message().toStdString();
        }
        if (conDisparador)
            exec(QStringLiteral("DROP TRIGGER ") + disparador);
        EXPECT_EQ(mostrados(enSegunda).toStdString(), c.vistos);
        trPrimera.commit();
        trSegunda.commit();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DOCTO_ID = :D AND "
                                       "NOMBRE = :N")
                            .arg(tabla),
                        {{QStringLiteral("D"), doc}, {QStringLiteral("N"), campo}}),
                  1);
        EXPECT_EQ(valores(tabla, doc).toStdString(), c.despues);
        // Opened again, the second workstation shows each field once.
        Transaction otraVez(segunda);
        DatosParticulares deNuevo(otraVez);
        deNuevo.Cargar(doc, tipo);
        EXPECT_EQ(mostrados(deNuevo).toStdString(), c.despues);
    }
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
