#include "purchasing/documentos/Documento.h"
#include "shell/preferencias/SeriesFolios.h"
#include "tests/purchasing/cotizaciones/CotizacionFixture.h"

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using cotizaciones::Cotizacion;
using cotizaciones::ResultadoReglaCotizacion;

// Requests for quotation on QZRQ_FOLIOS series while the administrator renames their series
// in the preferences: the requests are COMPRADOR's (under the host role, through the server),
// the preferences SYSDBA's, on an attachment of their own.
class SerieCambiadaCotizacionTest : public CotizacionTest
{
protected:
    void SetUp() override
    {
        CotizacionTest::SetUp();
        preferencia("ActivSerieDepto", "N"); // the fixture's series SC, next number 5
        if (!m_server.configured())
            return;
        ConnectParams sysdba;
        sysdba.path = m_server.remotePath(companyPath());
        sysdba.user = QStringLiteral("SYSDBA");
        sysdba.password = m_server.sysdbaPassword;
        ConnectParams comprador = sysdba;
        comprador.user = QStringLiteral("COMPRADOR");
        comprador.password = ensureServerUser(m_server, QStringLiteral("COMPRADOR"));
        comprador.role = QStringLiteral("USUARIO_CORVANTA");
        // The server opens the company now; the embedded engine cannot share the file.
        modulo.IBDatabase1.detach();
        modulo.IBDatabase1.attach(comprador);
        modulo.setUsuario(3, QStringLiteral("COMPRADOR"));
        m_administrador.attach(sysdba);
    }

    TestServer m_server = testServer();
    Database m_administrador;
};

// Two requests opened before their series was renamed: each save is refused with what
// happened and the question offering the series under its new name; chosen, each takes its
// folio from the series as stored then and moves its consecutive.
TEST_F(SerieCambiadaCotizacionTest, ARenamedSeriesIsOfferedAndGivesItsCurrentFolios)
{
    RQ_REQUIRE_SERVER(m_server);
    Cotizacion a(modulo);
    Cotizacion b(modulo);
    for (Cotizacion *c : {&a, &b}) {
        c->FormShow();
        ASSERT_TRUE(lineaNueva(*c, QStringLiteral("Hojas")));
    }
    {
        Transaction tr(m_administrador);
        for (preferencias::SerieFolio fila : preferencias::LeerSeriesDocumentos(tr))
            if (fila.serie.trimmed() == QLatin1String("SC")) {
                fila.serie = QStringLiteral("SN");
                ASSERT_EQ(preferencias::PublicarSerie(tr, fila), std::nullopt);
            }
        tr.commit();
    }

    int n = 5;
    for (Cotizacion *c : {&b, &a}) {
        ResultadoReglaCotizacion r = c->GuardarCotizacion();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, QStringLiteral("La serie SC cambió a SN en las preferencias del "
                                            "módulo mientras se capturaba el documento."));
        EXPECT_EQ(c->PreguntaSerieOfrecida(),
                  r.mensaje + QStringLiteral("\r¿Desea guardarlo con la serie SN?"));
        EXPECT_TRUE(documento::EsFolioTemporal(c->Folio()));
        ASSERT_TRUE(c->ElegirSerieOfrecida().ok);
        r = c->GuardarCotizacion();
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        EXPECT_EQ(c->Folio().trimmed(), QStringLiteral("SN000000%1").arg(n++));
    }
    EXPECT_EQ(
        leer("SELECT CONSECUTIVO FROM QZRQ_FOLIOS WHERE SERIE = 'SN' AND TIPO_DOCTO = 'C'").asInt(),
        7);
}

} // namespace
} // namespace rq::test
