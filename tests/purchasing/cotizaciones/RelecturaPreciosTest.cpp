// Writes of the three suppliers' prices that re-read a request line under a lock before they
// write it, with another workstation committing a change of that line in between (see
// CambioInterpuesto).
#include "tests/purchasing/cotizaciones/LibroPython.h"
#include "tests/purchasing/cotizaciones/PreciosFixture.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/RechazoSinBloqueo.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <functional>

namespace rq::test {
namespace {

using cotizaciones::Cotizacion;
using cotizaciones::PreciosProveedores;
using cotizaciones::ResultadoReglaCotizacion;

// Every write of the tab "Cotización a 3 proveedores", by the buyer under the host role: a
// typed price, a supplier's price chosen and a returned workbook. The change another
// workstation commits to the line in between meets the lock and fails; the write is refused
// with the lock message and the line keeps its prices.
TEST_F(PreciosTest, UnCambioDeLaLineaEntreLaRelecturaYLaEscrituraNoSePisa)
{
    Database &admin = companyDatabase();
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(
        comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("COMPRADOR")));
    const std::vector<Linea> lineas{
        {951, "HOJ-01", "Hojas carta", "3", {"100", "90", "80"}, {"0", "10", "5"}},
        {952, "SIN-01", "Sin impuestos", "1", {"500", "450", "0"}, {"0", "0", "0"}},
    };
    solicitud(lineas);
    struct Caso
    {
        const char *nombre;
        std::function<ResultadoReglaCotizacion(Cotizacion &c,
                                               const std::function<void()> &interponer)>
            escribir;
    };
    const Caso casos[] = {
        {"un precio tecleado",
         [&](Cotizacion &c, const auto &interponer) {
             PreciosProveedores &p = c.precios();
             EXPECT_TRUE(
                 p.setData(p.index(0, PreciosProveedores::colPrecio1), QStringLiteral("99")));
             interponer();
             dialogos->clear();
             const bool guardado = p.post();
             p.cancelar();
             return ResultadoReglaCotizacion{guardado, dialogos->lastText()};
         }},
        {"el precio de un proveedor elegido",
         [&](Cotizacion &c, const auto &interponer) {
             interponer();
             return c.precios().ElegirPrecioProveedor(2, 0);
         }},
        {"el libro devuelto por el proveedor",
         [&](Cotizacion &c, const auto &interponer) {
             PreciosProveedores &p = c.precios();
             const QString enviado = archivo(QStringLiteral("enviado.xlsx"));
             EXPECT_TRUE(
                 p.ExportarPrecios(QStringLiteral("P-01"), QStringLiteral("Papelería"), enviado)
                     .ok);
             const QString devuelto = archivo(QStringLiteral("devuelto.xlsx"));
             devolverLibro(enviado, devuelto, {{"F9", 11}, {"F10", 22}});
             interponer();
             return p.ImportarPrecios(1, devuelto);
         }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        probarInterpuesto(
            admin, {caso.nombre,
                    CambioInterpuesto::Fila{"QZRQ_DOCTOS_RQ_DET",
                                            {{"DOCTO_RQ_DET_ID", QString::number(kSolicitud + 1)}}},
                    QStringLiteral("NOTAS = 'otra'"),
                    [&](const std::function<void()> &interponer) {
                        Cotizacion c(modulo);
                        abrir(c);
                        const ResultadoReglaCotizacion r = caso.escribir(c, interponer);
                        c.Salir();
                        return r;
                    },
                    kMensajeBloqueo,
                    QStringLiteral("SELECT CAST(PRECIO_UNITARIO_P1 AS INTEGER) || '/' || "
                                   "CAST(PRECIO_UNITARIO AS INTEGER) || '/' || PROVEEDOR_ID FROM "
                                   "QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = %1")
                        .arg(kSolicitud + 1),
                    QStringLiteral("100/0/911")});
    }
}

} // namespace
} // namespace rq::test

namespace rq::test {
namespace {

// A price typed for a line another workstation changed meanwhile is refused; the request's
// transaction stays open while the buyer reads why, and the line it re-read under a lock is
// free for the other workstation at once (see RechazoSinBloqueo.h).
TEST_F(PreciosTest, UnPrecioRechazadoNoDejaLaLineaBloqueada)
{
    Database &admin = companyDatabase();
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(
        comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("COMPRADOR")));
    solicitud({{951, "HOJ-01", "Hojas carta", "3", {"100", "90", "80"}, {"0", "10", "5"}}});
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    cotizaciones::Cotizacion c(modulo);
    const CasoRechazo caso{
        "a price typed for a line changed elsewhere",
        [&] {
            abrir(c);
            c.precios().Avisar = [](const ResultadoReglaCotizacion &r) {
                dialogs().information(r.mensaje);
            };
            execCommitted(otraEstacion,
                          QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET PRECIO_UNITARIO_P1 = 95 "
                                         "WHERE DOCTO_RQ_DET_ID = %1")
                              .arg(kSolicitud + 1));
            cotizaciones::PreciosProveedores &p = c.precios();
            EXPECT_TRUE(p.setData(p.index(0, cotizaciones::PreciosProveedores::colPrecio1),
                                  QStringLiteral("99")));
            dialogos->clear();
            return Escrito{p.post(), dialogos->lastText()};
        },
        kMensajeModificado, [&] { return c.trTrans().active(); },
        QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = 'otra' WHERE DOCTO_RQ_DET_ID = %1")
            .arg(kSolicitud + 1)};
    probarRechazoSinBloqueo(otraEstacion, *dialogos, caso);
    c.Salir();
}

} // namespace
} // namespace rq::test
