// The module window's locate, follow-up, mass cancellation and report list commands.
#include "purchasing/cancelacion/ui/TfmCanMasiva.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "purchasing/reportes/ui/TfmReportes.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"
#include "purchasing/seguimiento/ui/TfmConsultarDoctos.h"
#include "purchasing/seguimiento/ui/TfmLocalizarFolio.h"
#include "app/principal/ui/TForm1.h"
#include "shell/vistas/ControlLista.h"
#include "shell/vistas/ui/ListaRegistros.h"
#include "tests/purchasing/cotizaciones/CotizacionFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace rq;

namespace {

// Quotation fixture with a module window that each test makes after setting its permissions. The
// window is released before the base teardown.
class SeguimientoModuloTest : public test::CotizacionTest
{
protected:
    void TearDown() override
    {
        form.reset();
        CotizacionTest::TearDown();
    }

    // Runs `accion` on the modal window of that class once it is the active one (the event
    // loop is turned until then), then closes it.
    template <typename Ventana>
    static void alAbrir(std::function<void(Ventana &)> accion, int vueltas = 100)
    {
        // A zero-delay single shot runs once the caller has entered the modal window's event loop.
        // If no modal widget of that class is active yet, it schedules itself again, up to
        // `vueltas` times (100 by default), before the assertion fails.
        QTimer::singleShot(0, [accion, vueltas] {
            auto *w = qobject_cast<Ventana *>(QApplication::activeModalWidget());
            if (!w) {
                ASSERT_GT(vueltas, 0) << "the window never opened";
                alAbrir<Ventana>(accion, vueltas - 1);
                return;
            }
            // The window is closed only if the action left it open, so the modal call that opened
            // it returns.
            accion(*w);
            if (w->isVisible())
                w->close();
        });
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(SeguimientoModuloTest, TheCommandsOpenTheirWindows)
{
    // The permission is set before the module window is made.
    permiso(QStringLiteral("151"));
    form = std::make_unique<TForm1>(modulo, nullptr);
    struct Caso
    {
        const char *ruta;
        QString titulo;
    };
    const Caso casos[] = {
        {"Documentos/Seguimiento de requisiciones", QStringLiteral("Documentos")},
        {"Funciones/Cancelación y cierre masivo de solicitudes de cotización",
         QStringLiteral("Cancelación y cierre masivo de solicitudes de cotización")},
        {"Reportes/Otros Reportes", QStringLiteral("Reportes")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ruta);
        QAction *accion = form->accion(QString::fromUtf8(c.ruta));
        ASSERT_NE(accion, nullptr);
        ASSERT_TRUE(accion->isEnabled());
        QString visto;
        // `alAbrir` is queued before `trigger` because `trigger` blocks in the modal loop; the
        // title is recorded from inside it.
        alAbrir<QDialog>([&visto](QDialog &w) { visto = w.windowTitle(); });
        accion->trigger();
        EXPECT_EQ(visto, c.titulo);
    }
}

TEST_F(SeguimientoModuloTest, ThePartialFolioOpensTheDocumentOfTheList)
{
    permisos({"110", "121"});
    requisicionGuardada(QStringLiteral("REQ000015"));
    const int otra = requisicionGuardada(QStringLiteral("REQ000016"));
    form = std::make_unique<TForm1>(modulo, nullptr);
    ControlLista &lista = form->lista().control();
    form->lista().CambiarVista(Vista::Requisiciones);
    ASSERT_EQ(lista.vistaActual(), Vista::Requisiciones);

    int abierta = 0;
    // Inside the locate window, a second `alAbrir` is queued before Aceptar, so the requisition
    // window that Aceptar opens is caught and its id read. The partial folio "req16" must find
    // REQ000016.
    alAbrir<seguimiento::TfmLocReq>([&](seguimiento::TfmLocReq &w) {
        EXPECT_EQ(w.Origen, QStringLiteral("PRINCIPAL"));
        alAbrir<TfmRequisiciones>(
            [&abierta](TfmRequisiciones &r) { abierta = r.documento().DoctoRqId; });
        w.eFolio()->setText(QStringLiteral("req16"));
        w.btnAceptarClick();
    });
    // `Buscar` opens the locate window from the list on the requisitions view.
    lista.Buscar();
    EXPECT_EQ(abierta, otra);

    // A folio the list does not hold opens nothing and says nothing.
    dialogos->clear();
    // No folio in the list matches "req99", so Aceptar must open no window and show no message.
    alAbrir<seguimiento::TfmLocReq>([](seguimiento::TfmLocReq &w) {
        w.eFolio()->setText(QStringLiteral("req99"));
        w.btnAceptarClick();
    });
    lista.Buscar();
    EXPECT_TRUE(dialogos->shown().isEmpty());
}

} // namespace
