// A folio series posted or deleted from the preferences re-reads its row under a lock before it
// writes it, with another workstation committing a change of that row in between (see
// CambioInterpuesto).
#include "common/preferencias/FoliosModulo.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "shell/preferencias/SeriesFolios.h"
#include "tests/shell/preferencias/PreferenciasTestSupport.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/RechazoSinBloqueo.h"

#include <gtest/gtest.h>

#include <optional>

namespace rq::test {
namespace {

using namespace preferencias;

// The administrator changes a series while a requisition saved at another workstation takes a
// folio of it: that folio's change of the consecutive meets the lock the post holds and fails,
// the post stops on the lock conflict, and the row keeps its series and consecutive.
TEST_F(PreferenciasDatabaseTest, UnFolioTomadoEntreLaRelecturaYLaEscrituraDeLaSerieNoSePisa)
{
    exec(QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
                        "VALUES (-1, 'RQ', 7, 'R')"));
    Transaction tr(db());
    SerieFolio fila = LeerSeriesDocumentos(tr).front();
    fila.serie = QStringLiteral("RX");
    CambioInterpuesto cambio(db(), CambioInterpuesto::Fila{"QZRQ_FOLIOS", {{"SERIE", "'RQ'"}}},
                             QStringLiteral("CONSECUTIVO = 8"));
    try {
        PublicarSerie(tr, fila);
        ADD_FAILURE() << "posted over the other workstation's folio";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    tr.rollback();
    EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
    EXPECT_FALSE(cambio.seQuedo());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_FOLIOS WHERE SERIE = 'RQ' AND "
                                    "CONSECUTIVO = 7")),
              1);
}

// The administrator deletes a series at one workstation while the row changes at another. The
// deletion went ahead on what the grid showed: a series renamed or retyped meanwhile was
// deleted unseen. Now it re-reads the row under a lock: a row whose type or series changed, or
// that is gone, is refused; a consecutive moved on by documents saved meanwhile is still the
// series the user chose, and goes. A row the other workstation holds stops the deletion at
// once, and a change committed between the re-read and the deletion meets the lock.
TEST_F(PreferenciasDatabaseTest, UnaSerieCambiadaEnOtraEstacionNoSeElimina)
{
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    const auto fila = [&] {
        return firstValue(db(), QStringLiteral("SELECT COALESCE(MAX(TIPO_DOCTO || '/' || "
                                               "TRIM(SERIE) || '/' || CONSECUTIVO), '') FROM "
                                               "QZRQ_FOLIOS WHERE TIPO_DOCTO <> 'O'"))
            .asString();
    };
    struct Caso
    {
        const char *que;
        const char *otra; // committed at the other workstation after the grid read the row
        std::optional<QString> mensaje;
        const char *queda;
    };
    const Caso casos[] = {
        {"folios taken there", "UPDATE QZRQ_FOLIOS SET CONSECUTIVO = 41", std::nullopt, ""},
        {"renamed there", "UPDATE QZRQ_FOLIOS SET SERIE = 'RZ'", kSerieModificada, "R/RZ/7"},
        {"retyped there", "UPDATE QZRQ_FOLIOS SET TIPO_DOCTO = 'C'", kSerieModificada, "C/RQ/7"},
        {"deleted there", "DELETE FROM QZRQ_FOLIOS", kSerieModificada, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        exec(QStringLiteral("DELETE FROM QZRQ_FOLIOS WHERE TIPO_DOCTO <> 'O'"));
        exec(QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
                            "VALUES (-1, 'RQ', 7, 'R')"));
        Transaction tr(db());
        const SerieFolio leida = LeerSeriesDocumentos(tr).front();
        execCommitted(otraEstacion,
                      QString::fromLatin1(c.otra) + QStringLiteral(" WHERE TIPO_DOCTO <> 'O'"));
        EXPECT_EQ(EliminarSerie(tr, leida), c.mensaje);
        tr.commit();
        EXPECT_EQ(fila(), QString::fromLatin1(c.queda));
    }

    exec(QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
                        "VALUES (-1, 'RQ', 7, 'R')"));
    {
        Transaction tr(db());
        const SerieFolio leida = LeerSeriesDocumentos(tr).front();
        Transaction otra(otraEstacion);
        FoliosModulo(otra).BloquearSerie(QStringLiteral("RQ"), QStringLiteral("R"));
        try {
            EliminarSerie(tr, leida);
            ADD_FAILURE() << "deleted a row another workstation holds";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
        }
    }
    {
        Transaction tr(db());
        const SerieFolio leida = LeerSeriesDocumentos(tr).front();
        CambioInterpuesto cambio(db(), CambioInterpuesto::Fila{"QZRQ_FOLIOS", {{"SERIE", "'RQ'"}}},
                                 QStringLiteral("SERIE = 'RZ'"));
        try {
            EliminarSerie(tr, leida);
            ADD_FAILURE() << "deleted over the other workstation's change";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
        }
        tr.rollback();
        EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
        EXPECT_FALSE(cambio.seQuedo());
    }
    EXPECT_EQ(fila(), QStringLiteral("R/RQ/7"));
}

// The series grid and the purchase-order series are written in the preferences window's
// transaction, which stays open while the administrator reads a refusal. A refusal that came
// after the row was re-read under a lock left it locked: every requisition of the series saved
// meanwhile at another workstation got the lock message. Now the refused write lets the row
// go, and another workstation moves the series' consecutive at once.
TEST_F(PreferenciasDatabaseTest, UnaSerieRechazadaNoQuedaBloqueada)
{
    ScopedScriptedDialogs dialogos;
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    std::optional<Transaction> ventana;
    const auto abrir = [&] {
        ventana.reset();
        exec(QStringLiteral("DELETE FROM QZRQ_FOLIOS"));
        exec(QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
                            "VALUES (-1, 'REQ', 14, 'R')"));
        exec(QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
                            "VALUES (-1, 'OC', NULL, 'O')"));
        ventana.emplace(db());
        return LeerSeriesDocumentos(*ventana).front();
    };
    const auto abierta = [&] { return ventana && ventana->active(); };
    const auto resultado = [](const std::optional<QString> &rechazo) {
        return Escrito(!rechazo, rechazo.value_or(QString()));
    };
    // What a requisition saved at the other workstation does to its series.
    const QString folioTomado =
        QStringLiteral("UPDATE QZRQ_FOLIOS SET CONSECUTIVO = CONSECUTIVO + 1 WHERE SERIE = 'REQ'");
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, "
                        "ESTATUS) VALUES (101, 'REQ000013', CURRENT_DATE, 'R', 'N')"));
    const QString emitido =
        MensajeConsecutivoEmitido(QStringLiteral("REQ"), QStringLiteral("REQ000013"), 13);

    const CasoRechazo casos[] = {
        {"a consecutive below the folios issued",
         [&] {
             SerieFolio fila = abrir();
             fila.consecutivo = 2;
             return resultado(PublicarSerie(*ventana, fila));
         },
         emitido, abierta, folioTomado},
        {"a series renamed elsewhere, renamed here too",
         [&] {
             SerieFolio fila = abrir();
             execCommitted(otraEstacion, QStringLiteral("UPDATE QZRQ_FOLIOS SET SERIE = 'REZ' "
                                                        "WHERE SERIE = 'REQ'"));
             fila.serie = QStringLiteral("RQX");
             return resultado(PublicarSerie(*ventana, fila));
         },
         kSerieModificada, abierta,
         QStringLiteral("UPDATE QZRQ_FOLIOS SET CONSECUTIVO = 30 WHERE SERIE = 'REZ'")},
        {"a series retyped elsewhere, deleted here",
         [&] {
             const SerieFolio fila = abrir();
             execCommitted(otraEstacion, QStringLiteral("UPDATE QZRQ_FOLIOS SET TIPO_DOCTO = "
                                                        "'C' WHERE SERIE = 'REQ'"));
             return resultado(EliminarSerie(*ventana, fila));
         },
         kSerieModificada, abierta, folioTomado},
        {"a purchase-order series chosen elsewhere",
         [&] {
             abrir();
             execCommitted(otraEstacion, QStringLiteral("UPDATE QZRQ_FOLIOS SET SERIE = 'OCB' "
                                                        "WHERE TIPO_DOCTO = 'O'"));
             const bool guardada =
                 GuardarSerieOrdenCompra(*ventana, QStringLiteral("OCC"), QStringLiteral("OC"));
             return Escrito(guardada, guardada ? QString() : QStringLiteral("modificada"));
         },
         QStringLiteral("modificada"), abierta,
         QStringLiteral("UPDATE QZRQ_FOLIOS SET SERIE = 'OCD' WHERE TIPO_DOCTO = 'O'")},
    };
    probarRechazosSinBloqueo(otraEstacion, *dialogos, casos);
}

} // namespace
} // namespace rq::test
