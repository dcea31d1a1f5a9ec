/*
 * Checks document helpers: status labels, temporary folios, and timestamp comparison through
 * DoctosRq::Iguales against values the server returns. FoliosDocumento, built per document type
 * ("R" or "C") on a transaction, proposes folios from a department's or a series' counter, checks
 * whether a folio is already used by that type, and increments counters. Asking for a folio holds
 * its counter, so a second connection gets a lock conflict.
 */
#include "purchasing/documentos/Documento.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "purchasing/documentos/DoctosRq.h"
#include "tests/purchasing/requisiciones/RequisicionFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rq;
using test::RequisicionTest;

TEST(Documento, StatusLabelsAndTemporaryFolios)
{
    // Only "A" and "C" have labels; any other status gives an empty string.
    EXPECT_EQ(documento::TextoEstatus(QStringLiteral("A")), QStringLiteral("Cerrada"));
    EXPECT_EQ(documento::TextoEstatus(QStringLiteral("C")), QStringLiteral("Cancelada"));
    EXPECT_EQ(documento::TextoEstatus(QStringLiteral("N")), QString());
    // A temporary folio is "@" followed by the number zero-padded to eight digits, nine characters
    // in all; a regular folio such as REQ000015 is not one.
    EXPECT_EQ(documento::FolioTemporal(42), QStringLiteral("@00000042"));
    EXPECT_EQ(documento::FolioTemporal(42).size(), 9);
    EXPECT_TRUE(documento::EsFolioTemporal(QStringLiteral("@00000042")));
    EXPECT_FALSE(documento::EsFolioTemporal(QStringLiteral("REQ000015")));
}

using FoliosTest = RequisicionTest;

// A window's copy of a document is stale when another workstation saved it since, even within
// the same second: the stamps it relies on are compared to the fraction the server keeps.
TEST_F(FoliosTest, StampsOfOneSecondApartByAFractionDiffer)
{
    Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    // Three timestamps in the same second, read from the server's single-row table, with fractions
    // .1, .9 and .1 again.
    Query q(tr, QStringLiteral("SELECT CAST('2026-01-01 10:00:00.1000' AS TIMESTAMP), "
                               "CAST('2026-01-01 10:00:00.9000' AS TIMESTAMP), "
                               "CAST('2026-01-01 10:00:00.1000' AS TIMESTAMP) FROM RDB$DATABASE"));
    q.execute();
    EXPECT_FALSE(DoctosRq::Iguales(q.field(0), q.field(1)));
    EXPECT_TRUE(DoctosRq::Iguales(q.field(0), q.field(2)));
    // A stamp this program wrote compares with the one the server gives back.
    EXPECT_TRUE(DoctosRq::Iguales(
        q.field(0), Value(QDateTime(QDate(2026, 1, 1), QTime(10, 0, 0, 100)))));
    // A null equals only another null.
    EXPECT_FALSE(DoctosRq::Iguales(q.field(0), Value()));
    EXPECT_TRUE(DoctosRq::Iguales(Value(), Value()));
}

TEST_F(FoliosTest, CandidatesComeFromTheSeriesOfEachDocumentType)
{
    exec(
        "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'GEN', 3, 'C')");
    // The GEN series counts 3 for type C, and the X series counts 1234567 for requisitions.
    exec(
        "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'X', 1234567, 'R')");
    exec(
        "UPDATE QZRQ_DEPARTAMENTOS SET SERIE_REQ = 'a', CONSEC_REQ = 9 WHERE DEPARTAMENTO_ID = 11");
    struct Caso
    {
        const char *tipo;
        int departamento;
        const char *serie;
        const char *esperado;
    } casos[] = {
        {"R", kCompras, nullptr, "REQ000015"}, // series, then the number filled to nine
        {"C", kCompras, nullptr, "COT000001"},
        {"R", kSistemas, nullptr, "A00000009"}, // the series is upper-cased
        {"R", 0, "GEN", "GEN000007"},
        {"C", 0, "GEN", "GEN000003"},
        {"R", 0, "X", "X01234567"},
    };
    Transaction tr(modulo.IBDatabase1);
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.esperado);
        FoliosDocumento folios(tr, QString::fromLatin1(c.tipo));
        const QString folio =
            c.serie
                ? folios
                      .FolioSerie(serie(QString::fromLatin1(c.serie), QString::fromLatin1(c.tipo)))
                      .folio
                : folios.FolioDepto(c.departamento);
        EXPECT_EQ(folio, QString::fromLatin1(c.esperado));
    }
}

TEST_F(FoliosTest, ANumberTooLongForItsSeriesGivesNoFolio)
{
    // The Compras series REQ takes three characters, so 1000000 would need ten; no folio is
    // returned instead of one that is too long.
    exec("UPDATE QZRQ_DEPARTAMENTOS SET CONSEC_REQ = 1000000 WHERE DEPARTAMENTO_ID = 10");
    Transaction tr(modulo.IBDatabase1);
    EXPECT_EQ(FoliosDocumento(tr, QStringLiteral("R")).FolioDepto(kCompras), QString());
}

TEST_F(FoliosTest, UniquenessIsPerDocumentTypeAndIncrementsAddOne)
{
    // One saved requisition and one saved quotation. Availability is checked only against
    // documents of the same type.
    requisicionGuardada(QStringLiteral("REQ000015"));
    requisicionGuardada(QStringLiteral("COT000001"), QStringLiteral("N"), QStringLiteral("C"));
    Transaction tr(modulo.IBDatabase1);
    FoliosDocumento requisiciones(tr, QStringLiteral("R"));
    FoliosDocumento cotizaciones(tr, QStringLiteral("C"));
    EXPECT_FALSE(requisiciones.FolioDisponible(QStringLiteral("REQ000015")));
    EXPECT_TRUE(cotizaciones.FolioDisponible(QStringLiteral("REQ000015")));
    EXPECT_FALSE(cotizaciones.FolioDisponible(QStringLiteral("COT000001")));
    EXPECT_TRUE(requisiciones.FolioDisponible(QStringLiteral("COT000001")));
    EXPECT_EQ(
        requisiciones.MensajeFolioRepetido(QStringLiteral("REQ000015")),
        QStringLiteral(
            "El folio REQ000015 ya se encuentra registrado en otro documento de requisición."));

    // Each increment adds one to the counter of its own document type: department 10 goes REQ 15
    // to 16 and COT 1 to 2, and GEN for requisitions goes 7 to 8. The values are read after the
    // commit.
    requisiciones.IncrementarConsecDepto(kCompras);
    requisiciones.IncrementarConsecutivo(serie(QStringLiteral("GEN")).folioId);
    cotizaciones.IncrementarConsecDepto(kCompras);
    tr.commit();
    EXPECT_EQ(leer("SELECT CONSEC_REQ FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10").asInt(),
              16);
    EXPECT_EQ(leer("SELECT CONSEC_COT FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10").asInt(),
              2);
    EXPECT_EQ(leer("SELECT CONSECUTIVO FROM QZRQ_FOLIOS WHERE SERIE = 'GEN' AND TIPO_DOCTO = 'R'")
                  .asInt(),
              8);
}

TEST_F(FoliosTest, ASeriesHeldByAnotherWorkstationIsALockConflict)
{
    // A second attachment to the same company database stands for another workstation.
    Database otra;
    otra.attach(adminParams(companyPath()));
    Transaction primera(modulo.IBDatabase1);
    Transaction segunda(otra);
    // Asking for folios in the first transaction holds the Compras and GEN counters until it ends.
    FoliosDocumento(primera, QStringLiteral("R")).FolioDepto(kCompras);
    const SerieDocumento gen = serie(QStringLiteral("GEN"));
    FoliosDocumento(primera, QStringLiteral("R")).FolioSerie(gen);
    const std::function<void()> intentos[] = {
        [&] { FoliosDocumento(segunda, QStringLiteral("R")).FolioDepto(kCompras); },
        [&] { FoliosDocumento(segunda, QStringLiteral("R")).FolioSerie(gen); },
    };
    // Each attempt must throw a DbError that is a lock conflict carrying the expected server
    // message; returning normally is a failure.
    for (const auto &intento : intentos) {
        try {
            intento();
            ADD_FAILURE() << "the second workstation was not stopped";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
            EXPECT_EQ(mensajeServidor(e), kMensajeBloqueo);
        }
    }
    // Another department's series is free.
    EXPECT_EQ(FoliosDocumento(segunda, QStringLiteral("R")).FolioDepto(kSistemas),
              QStringLiteral("SIS000001"));
}
