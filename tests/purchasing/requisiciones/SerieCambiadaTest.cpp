#include "purchasing/documentos/Documento.h"
#include "purchasing/documentos/ListasDocumento.h"
#include "purchasing/requisiciones/Requisicion.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"
#include "common/preferencias/FoliosModulo.h"
#include "shell/preferencias/SeriesFolios.h"
#include "shell/preferencias/ui/TfmPreferencias.h"
#include "tests/purchasing/requisiciones/RequisicionFixture.h"
#include "tests/support/SqlTestHelpers.h"

#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace rq;
using test::TestServer;

namespace {

// Requisitions on QZRQ_FOLIOS series while the administrator changes those series in the
// preferences: the windows are SOLICITANTE's (under the host role, through the server), the
// preferences SYSDBA's, who alone may open them, on an attachment of their own.
class SerieCambiadaTest : public test::RequisicionTest
{
protected:
    void SetUp() override
    {
        RequisicionTest::SetUp();
        preferencia("ActivSerieDepto", "N"); // the fixture's series GEN, next number 7
        if (!m_server.configured())
            return;
        m_clave = test::ensureServerUser(m_server, QStringLiteral("SOLICITANTE"));
        // The server opens the company now; the embedded engine cannot share the file.
        modulo.IBDatabase1.detach();
        modulo.IBDatabase1.attach(como(QStringLiteral("SOLICITANTE")));
        m_administrador.attach(como(QStringLiteral("SYSDBA")));
    }

    ConnectParams como(const QString &usuario) const
    {
        ConnectParams p;
        p.path = m_server.remotePath(companyPath());
        p.user = usuario;
        if (usuario == QLatin1String("SYSDBA")) {
            p.password = m_server.sysdbaPassword;
        } else {
            p.password = m_clave;
            p.role = QStringLiteral("USUARIO_CORVANTA");
        }
        return p;
    }

    // The administrator leaves the requisition series `de` as `a` in the preferences grid
    // (empty `a`: deletes it), and saves.
    void cambiarSerie(const QString &de, const QString &a)
    {
        Transaction tr(m_administrador);
        for (preferencias::SerieFolio fila : preferencias::LeerSeriesDocumentos(tr)) {
            if (fila.tipoDocto != QLatin1String("R") || fila.serie.trimmed() != de)
                continue;
            if (a.isEmpty()) {
                ASSERT_EQ(preferencias::EliminarSerie(tr, fila), std::nullopt);
            } else {
                fila.serie = a;
                ASSERT_EQ(preferencias::PublicarSerie(tr, fila), std::nullopt);
            }
        }
        tr.commit();
    }
    void nuevaSerie(const QString &serie, int consecutivo)
    {
        Transaction tr(m_administrador);
        preferencias::SerieFolio fila;
        fila.tipoDocto = QStringLiteral("R");
        fila.serie = serie;
        fila.consecutivo = consecutivo;
        ASSERT_EQ(preferencias::PublicarSerie(tr, fila), std::nullopt);
        tr.commit();
    }

    // A new requisition as its window opens it, with one line; GEN is the series shown.
    std::unique_ptr<Requisicion> nueva()
    {
        auto r = std::make_unique<Requisicion>(modulo);
        r->DoctoRqId = 0;
        r->FormShow();
        linea(r->trTrans(), r->DoctoRqId, QStringLiteral("Papel"));
        return r;
    }

    QString folioGuardado(int id)
    {
        return leer("SELECT FOLIO FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id)
            .asString()
            .trimmed();
    }
    int consecutivo(const char *serie)
    {
        return leer(QStringLiteral("SELECT CONSECUTIVO FROM QZRQ_FOLIOS WHERE SERIE = '%1' AND "
                                   "TIPO_DOCTO = 'R'")
                        .arg(QLatin1String(serie)))
            .asInt();
    }

    TestServer m_server = test::testServer();
    QString m_clave;
    Database m_administrador;
};

// Two windows opened before their series was renamed: each save takes its folio from the
// series as it is stored then, once the user agrees, and moves that series' consecutive; no
// folio of the old name (which no longer has a consecutive) is given.
TEST_F(SerieCambiadaTest, ARenamedSeriesGivesItsCurrentFoliosOnceTheUserAgrees)
{
    RQ_REQUIRE_SERVER(m_server);
    std::unique_ptr<Requisicion> a = nueva();
    std::unique_ptr<Requisicion> b = nueva();
    cambiarSerie(QStringLiteral("GEN"), QStringLiteral("NVA"));
    const QString pregunta =
        QStringLiteral("La serie GEN cambió a NVA en las preferencias del módulo mientras se "
                       "capturaba el documento.\r¿Desea guardarlo con la serie NVA?");

    // The document's save asks nothing: it leaves the question to its window.
    EXPECT_FALSE(a->GuardarRequisicion());
    EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->texts().join(" | ").toStdString();
    EXPECT_EQ(a->PreguntaSerieOfrecida(), pregunta);

    dialogos->answerNo();
    EXPECT_FALSE(GuardarRequisicionPreguntando(*a));
    EXPECT_EQ(dialogos->texts(), QStringList{pregunta});
    EXPECT_TRUE(documento::EsFolioTemporal(a->Folio()));
    EXPECT_EQ(
        leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", a->DoctoRqId).asInt(),
        0);
    EXPECT_EQ(consecutivo("NVA"), 7);

    // The refused save holds nothing: the other window saves first.
    for (Requisicion *r : {b.get(), a.get()}) {
        dialogos->clear();
        dialogos->answerYes();
        ASSERT_TRUE(GuardarRequisicionPreguntando(*r))
            << dialogos->texts().join(" | ").toStdString();
        EXPECT_EQ(dialogos->texts(), QStringList{pregunta});
        EXPECT_EQ(documento::idDe(r->Series(), r->serieActual(), QStringLiteral("SERIE"))
                      .asString()
                      .trimmed(),
                  QStringLiteral("NVA"))
            << "the window shows the series it saved under";
    }
    EXPECT_EQ(folioGuardado(b->DoctoRqId), QStringLiteral("NVA000007"));
    EXPECT_EQ(folioGuardado(a->DoctoRqId), QStringLiteral("NVA000008"));
    EXPECT_EQ(consecutivo("NVA"), 9);

    // A window opened after the change takes the series without a question.
    dialogos->clear();
    std::unique_ptr<Requisicion> c = nueva();
    ASSERT_TRUE(GuardarRequisicionPreguntando(*c)) << dialogos->texts().join(" | ").toStdString();
    EXPECT_TRUE(dialogos->texts().isEmpty());
    EXPECT_EQ(folioGuardado(c->DoctoRqId), QStringLiteral("NVA000009"));
}

// The series the window shows was deleted: the first series of requisitions left is offered
// in its place, called what it is (no series is "current"), or, with none left, the save says
// so and stores nothing. Stored again under the same name, the series serves without a
// question.
TEST_F(SerieCambiadaTest, ADeletedSeriesOffersTheFirstOneLeftOrSaysThereIsNone)
{
    RQ_REQUIRE_SERVER(m_server);
    struct Caso
    {
        const char *nombre;
        QString otraSerie; // stored with consecutive 3 before GEN goes ("" for none)
        QString otraGen;   // GEN stored again after it went, with consecutive 40 ("" for not)
        QStringList textos;
        QString folio; // "" when nothing is saved
    } casos[] = {
        {"another series left",
         QStringLiteral("OTR"),
         {},
         {QStringLiteral("La serie GEN ya no existe en las preferencias del módulo; la primera "
                         "serie de requisiciones que queda en ellas es OTR.\r¿Desea guardarlo "
                         "con la serie OTR?")},
         QStringLiteral("OTR000003")},
        {"none left",
         {},
         {},
         {QStringLiteral("La serie GEN ya no existe en las preferencias del módulo y no hay otra "
                         "serie de requisiciones; configúrela antes de continuar.")},
         {}},
        {"stored again", {}, QStringLiteral("GEN"), {}, QStringLiteral("GEN000040")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec("DELETE FROM QZRQ_FOLIOS WHERE TIPO_DOCTO = 'R'");
        exec("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
             "VALUES (-1, 'GEN', 7, 'R')");
        std::unique_ptr<Requisicion> r = nueva();
        if (!c.otraSerie.isEmpty())
            nuevaSerie(c.otraSerie, 3);
        cambiarSerie(QStringLiteral("GEN"), {});
        if (!c.otraGen.isEmpty())
            nuevaSerie(c.otraGen, 40);

        dialogos->clear();
        if (!c.folio.isEmpty() && !c.textos.isEmpty())
            dialogos->answerYes();
        EXPECT_EQ(GuardarRequisicionPreguntando(*r), !c.folio.isEmpty());
        EXPECT_EQ(dialogos->texts(), c.textos);
        if (c.folio.isEmpty()) {
            EXPECT_TRUE(documento::EsFolioTemporal(r->Folio()));
            EXPECT_EQ(
                leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", r->DoctoRqId)
                    .asInt(),
                0);
            dialogos->answerYes(); // "¿Desea ignorar el nuevo documento?"
        } else {
            EXPECT_EQ(folioGuardado(r->DoctoRqId), c.folio);
            EXPECT_EQ(consecutivo(c.folio.left(3).toLatin1().constData()),
                      c.folio.mid(3).toInt() + 1);
        }
        r->FormCloseQuery();
    }
}

// The administrator types, in the preferences' series grid, a consecutive at or below the last
// folio the series issued: the row is refused and the window stays open on it. The grid's post
// had re-read the series' row under a lock and kept it when it refused, so every requisition of
// the series saved meanwhile got the lock message until the window was left. Now a requisition
// saved at the same time takes its folio, while the refusal is on screen and after it.
TEST_F(SerieCambiadaTest, AConsecutiveRefusedInThePreferencesHoldsNoRequisitionBack)
{
    RQ_REQUIRE_SERVER(m_server);
    test::execCommitted(m_administrador,
                        QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, "
                                       "TIPO_DOCTO, ESTATUS) VALUES (101, 'GEN000006', "
                                       "CURRENT_DATE, 'R', 'N')"));
    Modulo administracion;
    administracion.IBDatabase1.attach(como(QStringLiteral("SYSDBA")));
    administracion.setUsuario(0, QStringLiteral("SYSDBA"));
    TfmPreferencias preferencias(administracion);
    preferencias.show();
    QTableWidget *g = preferencias.dbgSeries;
    ASSERT_EQ(g->rowCount(), 1);
    ASSERT_EQ(g->item(0, 1)->text(), QStringLiteral("GEN"));
    g->item(0, 2)->setText(QStringLiteral("6"));

    std::unique_ptr<Requisicion> mientras = nueva();
    std::unique_ptr<Requisicion> despues = nueva();
    std::optional<bool> guardadaMientras;
    bool guardando = false;
    dialogos->clear();
    dialogos->whileShown([&](const ScriptedDialogService::Shown &) {
        // Once, on the first message (the save's own messages come here too).
        if (!std::exchange(guardando, true))
            guardadaMientras = mientras->GuardarRequisicion();
    });
    EXPECT_FALSE(preferencias.publicarSerie());
    dialogos->whileShown({});
    ASSERT_FALSE(dialogos->texts().isEmpty());
    EXPECT_EQ(dialogos->texts().first(),
              MensajeConsecutivoEmitido(QStringLiteral("GEN"), QStringLiteral("GEN000006"), 6));
    EXPECT_EQ(guardadaMientras, std::optional<bool>(true))
        << dialogos->texts().join(" | ").toStdString();
    ASSERT_TRUE(preferencias.isVisible());
    ASSERT_TRUE(preferencias.trTrans.active());

    dialogos->clear();
    EXPECT_TRUE(despues->GuardarRequisicion()) << dialogos->texts().join(" | ").toStdString();
    EXPECT_EQ(folioGuardado(mientras->DoctoRqId), QStringLiteral("GEN000007"));
    EXPECT_EQ(folioGuardado(despues->DoctoRqId), QStringLiteral("GEN000008"));
    EXPECT_EQ(consecutivo("GEN"), 9);

    preferencias.tbCancelarClick();
    EXPECT_EQ(consecutivo("GEN"), 9);
}

} // namespace
