// Purchase-order runs that re-read a row under a lock before they write, with another
// workstation committing a change of that row in between (see CambioInterpuesto).
#include "db/DbError.h"
#include "purchasing/ordenes/RelCotOCm.h"
#include "tests/purchasing/ordenes/OrdenCompraFixture.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace rq::test {
namespace {

using ordenes::GeneracionOC;
using ordenes::ResultadoGeneracion;

// Every run of the buyer (under the host role) that holds a row while it orders: the request
// it orders from (whole or in part), the host series that numbers the orders and the
// folio-type preference a typed folio holds. The change another workstation commits to that
// row once the run has started writing meets the lock and fails; the run stops on a lock
// conflict and leaves no order and no change.
TEST_F(OrdenCompraTest, UnCambioEntreLaRelecturaYLaEscrituraNoSePisa)
{
    Database &admin = companyDatabase();
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(
        comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("COMPRADOR")));
    using Fila = CambioInterpuesto::Fila;
    const Fila solicitud{"QZRQ_DOCTOS_RQ", {{"DOCTO_RQ_ID", QString::number(kCot)}}};
    struct Caso
    {
        const char *nombre;
        Fila fila;
        QString cambio;
        QString tablaDisparo; // the first write of the run that sets the change off
        QString evento;
        QString condicion;
        // The run; `interponer` once it is about to write.
        std::function<ResultadoGeneracion(const std::function<void()> &interponer)> correr;
    };
    const auto total = [&](GeneracionOC::Opciones opciones) {
        return [this, opciones](const std::function<void()> &interponer) {
            interponer();
            return generar(kCot, opciones);
        };
    };
    GeneracionOC::Opciones tecleado;
    tecleado.folioTecleado = QStringLiteral("55");
    const Caso casos[] = {
        {"la solicitud, al preparar la orden total", solicitud, "ESTATUS = 'C'",
         "QZRQ_DOCTOS_RQ_DET", "AFTER UPDATE", "NEW.DOCTO_RQ_ID = 7001", total({})},
        {"la solicitud, al preparar la orden parcial", solicitud, "ESTATUS = 'C'",
         "QZRQ_DOCTOS_RQ_DET", "AFTER UPDATE", "NEW.DOCTO_RQ_ID = 7001",
         [&](const std::function<void()> &interponer) {
             Transaction tr(modulo.IBDatabase1);
             ordenes::RelCotOCm parcial(tr, modulo);
             parcial.DoctoRqId = kCot;
             parcial.FormShow(QStringLiteral("A"));
             parcial.PonerSeleccion(3, true);
             interponer();
             ResultadoGeneracion r;
             try {
                 const auto g = parcial.Guardar();
                 r.mensaje = g.mensaje;
             } catch (const DbError &e) {
                 r.errorGeneral = e;
             }
             return r;
         }},
        {"la solicitud, al escribir la primera orden", solicitud, "ESTATUS = 'C'", "DOCTOS_CM",
         "AFTER INSERT", "", total({})},
        {"la serie de las órdenes en el host",
         Fila{"FOLIOS_COMPRAS", {{"FOLIO_COMPRAS_ID", "801"}}}, "CONSECUTIVO = 50", "", "", "",
         total({})},
        {"el tipo de folio, con un folio tecleado",
         Fila{"QZRQ_PREFER_MOD", {{"NOMBRE", "'TIPO_FOLIO'"}}}, "VALOR = 'A'", "DOCTOS_CM",
         "AFTER INSERT", "",
         [&](const std::function<void()> &interponer) {
             preferencia("TIPO_FOLIO", "M");
             interponer();
             return generar(kCot, tecleado);
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        std::optional<CambioInterpuesto> cambio;
        const ResultadoGeneracion r = c.correr([&] {
            if (c.tablaDisparo.isEmpty())
                cambio.emplace(admin, c.fila, c.cambio);
            else
                cambio.emplace(admin, c.fila, c.cambio, c.tablaDisparo, c.evento, c.condicion);
        });
        ASSERT_TRUE(cambio.has_value());
        EXPECT_TRUE(cambio->encontroElBloqueo()) << cambio->resultado().toStdString();
        EXPECT_FALSE(cambio->seQuedo());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.errorGeneral.has_value() && r.errorGeneral->isLockConflict())
            << r.mensaje.toStdString();
        cambio.reset();
        EXPECT_EQ(
            firstValue(admin,
                       QStringLiteral(
                           "SELECT (SELECT COUNT(*) FROM DOCTOS_CM) || '/' || "
                           "(SELECT CAST(SUM(CANTIDAD_COT_DEV) AS INTEGER) FROM QZRQ_DOCTOS_RQ_DET "
                           "WHERE DOCTO_RQ_ID = 7001) || '/' || ESTATUS || '/' || "
                           "(SELECT CONSECUTIVO FROM FOLIOS_COMPRAS WHERE "
                           "FOLIO_COMPRAS_ID = 801) FROM QZRQ_DOCTOS_RQ WHERE "
                           "DOCTO_RQ_ID = 7001"))
                .asString(),
            QStringLiteral("0/0/N/5"));
        preferencia("TIPO_FOLIO", "A");
    }
}

} // namespace
} // namespace rq::test
