// Conversions of requisition lines into requests for quotation that re-read those lines under
// a lock before they write their quoted units, with another workstation committing a change
// of a line in between (see CambioInterpuesto).
#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "tests/purchasing/conversion/ConversionFixture.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <functional>

namespace rq::test {
namespace {

// Converting, adding a requisition to a request and taking it out again, as SOLICITANTE under
// the host role: the change another workstation commits to the requisition's first line in
// between meets the lock and fails, the step is refused with the lock message, and the line
// keeps its quoted units.
TEST_F(ConversionTest, UnCambioDeLaLineaEntreLaRelecturaYLaEscrituraNoSePisa)
{
    Database &admin = companyDatabase();
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(
        comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("SOLICITANTE")));
    preferencia("OC3", "S");
    struct Caso
    {
        const char *nombre;
        // The step on the requisition `req` (lines `lineas`); `interponer` right before it.
        std::function<conversion::ResultadoConversion(const std::function<void()> &interponer)>
            paso;
        const char *cotizadas; // the first line's quoted units afterwards: as before the step
    };
    const auto protegido = [](const std::function<conversion::ResultadoConversion()> &paso) {
        try {
            return paso();
        } catch (const DbError &e) {
            return conversion::ResultadoConversion::Rechazo(
                mensajeError(e, {conversion::kErrorPartidas, {}, true}));
        }
    };
    const Caso casos[] = {
        // The dialog's listing also sets the units to quote of every line it lists, which
        // holds those lines from then on too.
        {"convertir con control de unidades",
         [&](const auto &interponer) {
             Transaction trCot(modulo.IBDatabase1);
             ConversionRequisicion c(trCot, QStringLiteral("SOLICITANTE"));
             std::vector<Renglon> r = c.Abrir(Via::ControlUnidades, req, {});
             elegir(r, 0, 6);
             interponer();
             return protegido([&] { return c.Guardar(r, kPapeleria); });
         },
         "0"},
        {"agregar a una solicitud",
         [&](const auto &interponer) {
             const int cot = convertir(Via::ControlUnidades, "", kPapeleria,
                                       [](std::vector<Renglon> &r) { elegir(r, 0, 6); });
             Transaction trCot(modulo.IBDatabase1);
             std::vector<Renglon> r = conversion::PartidasConversion(trCot).Listar(
                 conversion::PartidasConversion::Listado::Agregar, req, QStringLiteral("P"));
             elegir(r, 0, 3);
             interponer();
             return conversion::AgregarRequisicion(trCot, req, cot, r, QStringLiteral("P"),
                                                   QStringLiteral("SOLICITANTE"));
         },
         "6"},
        {"quitar de una solicitud",
         [&](const auto &interponer) {
             const int cot = convertir(Via::Simple, "T", kPapeleria, [](std::vector<Renglon> &) {});
             Transaction trCot(modulo.IBDatabase1);
             interponer();
             return conversion::QuitarRequisicion(trCot, req, cot, 2);
         },
         "10"},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        requisicionConLineas(QStringLiteral("RBQ%1").arg(++n, 6, 10, QLatin1Char('0')));
        const QString linea = QString::number(lineas[0]);
        probarInterpuesto(
            admin,
            {c.nombre, CambioInterpuesto::Fila{"QZRQ_DOCTOS_RQ_DET", {{"DOCTO_RQ_DET_ID", linea}}},
             QStringLiteral("NOTAS = 'otra'"), c.paso, kMensajeBloqueo,
             QStringLiteral("SELECT CAST(CANTIDAD_COT_DEV AS INTEGER) FROM QZRQ_DOCTOS_RQ_DET "
                            "WHERE DOCTO_RQ_DET_ID = ") +
                 linea,
             QString::fromLatin1(c.cotizadas)});
    }
}

} // namespace
} // namespace rq::test
