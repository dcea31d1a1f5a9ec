// A folio series posted from the preferences re-reads its row under a lock before it writes
// it, with another workstation committing a change of that row in between (see
// CambioInterpuesto).
#include "db/DbError.h"
#include "shell/preferencias/SeriesFolios.h"
#include "tests/shell/preferencias/PreferenciasTestSupport.h"
#include "tests/support/CambioInterpuesto.h"

#include <gtest/gtest.h>

namespace rq::test {
namespace {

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

} // namespace
} // namespace rq::test
