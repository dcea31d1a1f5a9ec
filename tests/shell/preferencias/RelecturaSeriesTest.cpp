// A folio series posted or deleted from the preferences re-reads its row under a lock before it
// writes it, with another workstation committing a change of that row in between (see
// CambioInterpuesto).
#include "common/preferencias/FoliosModulo.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "shell/preferencias/SeriesFolios.h"
#include "tests/shell/preferencias/PreferenciasTestSupport.h"
#include "tests/support/CambioInterpuesto.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace rq::test
