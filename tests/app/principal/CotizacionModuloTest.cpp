// The request-for-quotation window as the module window opens it from its central list.
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "app/principal/ui/TForm1.h"
#include "shell/vistas/ControlLista.h"
#include "shell/vistas/ui/ListaRegistros.h"
#include "tests/purchasing/cotizaciones/CotizacionFixture.h"

#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace rq;

namespace {

class CotizacionModuloTest : public test::CotizacionTest
{
protected:
    void TearDown() override
    {
        form.reset();
        CotizacionTest::TearDown();
    }

    // Runs `accion` on the request window once the module window has shown it modally.
    void alAbrir(const std::function<void(cotizaciones::TfmCotizaciones &)> &accion)
    {
        QTimer::singleShot(0, [this, accion] {
            auto *w = form->findChild<cotizaciones::TfmCotizaciones *>();
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->isVisible());
            accion(*w);
            if (w->isVisible())
                w->tbSalirClick();
        });
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(CotizacionModuloTest, LaListaDeSolicitudesCreaYAbreSolicitudes)
{
    permisos({"121", "122"});
    form = std::make_unique<TForm1>(modulo, nullptr);
    ControlLista &lista = form->lista().control();
    form->lista().CambiarVista(Vista::Cotizaciones);
    ASSERT_EQ(lista.vistaActual(), Vista::Cotizaciones);
    const int antes = lista.modelo().rowCount();

    // "Nuevo" opens an empty request; it is saved there and the list shows it, positioned on it.
    int nuevaId = 0;
    alAbrir([&](cotizaciones::TfmCotizaciones &w) {
        EXPECT_EQ(w.documento().ModoDocumento, cotizaciones::Cotizacion::Modo::Nuevo);
        nuevaId = w.documento().DoctoRqId;
        ASSERT_TRUE(
            lineaNueva(w.documento(), QStringLiteral("Carpetas"), 0, Decimal(4), Decimal(12)));
        w.tbGuardarClick();
        EXPECT_FALSE(w.isVisible()) << dialogos->lastText().toStdString();
    });
    form->lista().ToolButton1Click();
    ASSERT_GT(nuevaId, 0);
    ASSERT_EQ(lista.modelo().rowCount(), antes + 1);
    ASSERT_GE(lista.filaActual(), 0);
    EXPECT_EQ(lista.modelo().valor(lista.filaActual(), QStringLiteral("DOCTO_RQ_ID")).asInt(),
              nuevaId);

    // "Abrir" on that row shows it read-only with its folio and line.
    alAbrir([&](cotizaciones::TfmCotizaciones &w) {
        EXPECT_EQ(w.documento().DoctoRqId, nuevaId);
        EXPECT_EQ(w.documento().ModoDocumento, cotizaciones::Cotizacion::Modo::Existente);
        EXPECT_EQ(w.dbFolio()->text(), QStringLiteral("COT000001"));
        EXPECT_FALSE(w.documento().lineas().editable());
        EXPECT_EQ(w.documento().lineas().Renglones(), 1);
    });
    form->lista().AbrirRegistro();
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
}

} // namespace
