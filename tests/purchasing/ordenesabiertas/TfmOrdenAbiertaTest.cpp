// The open-order window as the user works it: the switches' boxes change only past their
// test, and its buttons.
#include "purchasing/ordenesabiertas/ui/TfmOrdenAbierta.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "tests/purchasing/articulos/BusquedasFixture.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace rq;
using ordenesabiertas::CatalogoOrdenesAbiertas;

namespace {

// SetUp seeds one supplier of one type, one article, and open order 500 (folio OA1) linking them,
// so the grid starts with exactly one row.
class TfmOrdenAbiertaTest : public test::BusquedasTest
{
protected:
    void SetUp() override
    {
        BusquedasTest::SetUp();
        const int tipo = tipoProveedor(QStringLiteral("Tipo de prueba"));
        const int papelera = proveedor(QStringLiteral("Papelera del Norte"), tipo);
        const int hojas = articulo(QStringLiteral("Hojas carta"));
        // The row uses the supplier and article ids created just above, which is why grid column 1
        // shows "Papelera del Norte".
        exec(QStringLiteral("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, FOLIO, "
                            "PROVEEDOR_ID, ARTICULO_ID) VALUES (500, 'OA1', :P, :A)"),
             {{QStringLiteral("P"), papelera}, {QStringLiteral("A"), hojas}});
    }
};

} // namespace

TEST_F(TfmOrdenAbiertaTest, LosSwitchesYLosBotones)
{
    TfmOrdenAbierta w(modulo);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Órdenes abiertas"));
    EXPECT_EQ(w.tbGuardar->toolTip(), QStringLiteral("Guardar y cerrar"));
    // The two saving buttons read apart.
    EXPECT_EQ(w.tbGuardar->text(), QStringLiteral("Guardar y cerrar"));
    EXPECT_EQ(w.tbGuardar2->text(), QStringLiteral("Guardar"));
    EXPECT_EQ(w.tbSalir->toolTip(), QStringLiteral("Cancelar y salir"));
    w.show();
    ASSERT_EQ(w.dbgOrdenes->model()->rowCount(), 1);
    EXPECT_EQ(w.dbgOrdenes->model()->index(0, 1).data().toString(),
              QStringLiteral("Papelera del Norte"));

    // Before any grant the switch refuses the click: the box stays unchecked and
    // kSinClaveAdministrador is shown.
    w.cbAutNivelDet->click();
    EXPECT_FALSE(w.cbAutNivelDet->isChecked());
    EXPECT_EQ(dialogs->lastText(), CatalogoOrdenesAbiertas::kSinClaveAdministrador);

    // After the grant the same click passes, and the user and date labels are filled.
    otorgar({QStringLiteral("0")});
    w.cbAutNivelDet->click();
    EXPECT_TRUE(w.cbAutNivelDet->isChecked());
    EXPECT_EQ(w.lblUsuarioDet->text(), QStringLiteral("COMPRADOR"));
    EXPECT_FALSE(w.lblFechaDet->text().isEmpty());
    w.cbAutNivelDetPres->click();
    EXPECT_TRUE(w.cbAutNivelDetPres->isChecked());
    // Clearing first makes lastText reflect only the next click.
    dialogs->clear();
    // While the budget switch is on, turning detail off is refused, so the box stays checked.
    w.cbAutNivelDet->click();
    EXPECT_TRUE(w.cbAutNivelDet->isChecked());
    EXPECT_EQ(dialogs->lastText(), CatalogoOrdenesAbiertas::kQuitarDetalleConPresupuesto);

    w.tbEliminarClick();
    EXPECT_EQ(dialogs->lastText(), CatalogoOrdenesAbiertas::kEliminarFueraDeEdicion);
    w.tbActualizarClick();
    EXPECT_EQ(dialogs->lastText(), CatalogoOrdenesAbiertas::kNoModificarAutorizado);

    // Leaving with the cancel button still finds the budget flag 'S' stored, so the switch wrote
    // it on its own.
    w.tbSalirClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_ORDENES_ABIERTAS WHERE "
                                   "ORDEN_ABIERTA_ID = 500 AND AUT_NIVEL_DET_PRES = 'S'")),
              1);

    // Both off, then a row deleted in edit mode after the question.
    w.show();
    EXPECT_TRUE(w.cbAutNivelDetPres->isChecked());
    // The budget switch has to go off first; otherwise the detail switch would refuse again.
    w.cbAutNivelDetPres->click();
    w.cbAutNivelDet->click();
    EXPECT_FALSE(w.cbAutNivelDet->isChecked());
    EXPECT_TRUE(w.lblUsuarioDet->text().isEmpty());
    w.tbActualizarClick();
    EXPECT_FALSE(w.tbActualizar->isEnabled());
    // The yes is queued before the delete so that kPreguntaEliminar gets answered; allAnswersUsed
    // at the end checks that it was consumed.
    dialogs->answerYes();
    w.dbgOrdenes->irAFila(0);
    w.tbEliminarClick();
    EXPECT_EQ(dialogs->lastText(), CatalogoOrdenesAbiertas::kPreguntaEliminar);
    EXPECT_EQ(w.dbgOrdenes->model()->rowCount(), 0);
    EXPECT_TRUE(w.tbActualizar->isEnabled()) << "read-only again";
    w.tbGuardarClick();
    EXPECT_FALSE(w.isVisible());
    // Order 500 was the only row, so zero rows other than id 1 shows the deletion was saved.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_ORDENES_ABIERTAS WHERE "
                                   "ORDEN_ABIERTA_ID <> 1")),
              0);
    EXPECT_TRUE(dialogs->allAnswersUsed());
}
