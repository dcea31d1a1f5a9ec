// A department's save re-reads its row under a lock before it writes the columns the window
// changed, with another workstation committing a change of that row in between (see
// CambioInterpuesto).
#include "common/errores/MensajeError.h"
#include "shell/catalogos/Departamentos.h"
#include "tests/shell/catalogos/CatalogosFixture.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

namespace rq::test {
namespace {

// The buyer (COMPRADOR, key 143) under the host role changes a department's name while a
// requisition saved at another workstation takes a folio of its series: that folio's change
// of the consecutive meets the lock the save holds and fails, and the save stops with the lock
// message; the row keeps its name and consecutive.
TEST_F(CatalogosTest, UnFolioTomadoEntreLaRelecturaYLaEscrituraDelDepartamentoNoSePisa)
{
    const int id =
        departamento(QStringLiteral("Compras"), QStringLiteral("REQ"), QStringLiteral("COT"));
    otorgar({QStringLiteral("143")});
    Database &admin = companyDatabase();
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(
        comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("COMPRADOR")));
    catalogos::Departamentos d(modulo);
    d.setDepartamentoId(id);
    ASSERT_TRUE(d.Abrir());
    ASSERT_TRUE(d.Actualizar());
    d.datos.NOMBRE = QStringLiteral("Compras nacionales");
    CambioInterpuesto cambio(
        admin,
        CambioInterpuesto::Fila{"QZRQ_DEPARTAMENTOS", {{"DEPARTAMENTO_ID", QString::number(id)}}},
        QStringLiteral("CONSEC_REQ = 2"));
    dialogs->clear();
    EXPECT_FALSE(d.Guardar(QString()));
    EXPECT_EQ(dialogs->lastText(), kMensajeBloqueo);
    d.Cerrar();
    EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
    EXPECT_FALSE(cambio.seQuedo());
    EXPECT_EQ(firstValue(admin, QStringLiteral("SELECT NOMBRE || CONSEC_REQ FROM "
                                               "QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = %1")
                                    .arg(id))
                  .asString(),
              QStringLiteral("Compras1"));
}

} // namespace
} // namespace rq::test
