// The expense dialog "Agregar gasto" with the supplier search the module window gives it (the
// purchasing supplier search by name, caller "26"), as the budget officer uses it.
#include "budget/gastos/Gastos.h"
#include "budget/gastos/ui/TfmAgregarGasto.h"
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"
#include "tests/budget/gastos/FixturaGastos.h"
#include "tests/support/VentanaModal.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::gastos;

namespace {

class BusquedaProveedorGastosTest : public test::GastosFixture
{
protected:
    // How many times the box asked for F4.
    int vecesF4(const QString &mensaje)
    {
        int veces = 0;
        for (const auto &mostrado : dialogs->shown())
            veces += mostrado.text == mensaje ? 1 : 0;
        return veces;
    }
    // `ventana` shown and active, with the focus in `caja`.
    static void enfocar(QWidget *ventana, QWidget *caja)
    {
        ventana->show();
        ventana->activateWindow();
        QApplication::setActiveWindow(ventana);
        caja->setFocus();
        QApplication::processEvents();
    }
};

} // namespace

// F4 in the supplier box opens the search and nothing else: the search taking the focus is not
// leaving the box, and closing it without a choice leaves the text to be dealt with when the
// user leaves the box, which then asks for F4 once.
TEST_F(BusquedaProveedorGastosTest, F4DelProveedorNoPideF4)
{
    RQ_OFICIAL();
    TfmAgregarGasto dlg(modulo, buscarProveedorGasto);
    dlg.FormShow();
    enfocar(&dlg, dlg.dbNombreProv);
    ASSERT_TRUE(dlg.dbNombreProv->hasFocus());
    QTest::keyClicks(dlg.dbNombreProv, QStringLiteral("Imprenta"));
    dialogs->clear();
    bool buscado = false;
    test::conVentanaModal([&] { QTest::keyClick(dlg.dbNombreProv, Qt::Key_F4); },
                          [&](QWidget *w) { buscado = w != nullptr && w != &dlg; });
    QApplication::processEvents();
    EXPECT_TRUE(buscado);
    EXPECT_EQ(vecesF4(kBuscarProveedorF4), 0);
    enfocar(&dlg, dlg.dbNombreProv);
    dlg.eFolio->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(vecesF4(kBuscarProveedorF4), 1);
    EXPECT_TRUE(dlg.dbNombreProv->hasFocus());
    dlg.hide();
}

// The supplier chosen in the search the module window gives (the purchasing supplier search
// by name) goes in the box by its name, and what was found before belongs to the supplier it
// was found with; a search closed without a choice leaves the box as it was.
TEST_F(BusquedaProveedorGastosTest, ElProveedorElegidoEnLaBusqueda)
{
    RQ_OFICIAL();
    TfmAgregarGasto dlg(modulo, buscarProveedorGasto);
    dlg.FormShow();
    dlg.eFolio->setText(QStringLiteral("g2"));
    dlg.dbcConceptoCP->setCurrentIndex(dlg.dbcConceptoCP->findText(QStringLiteral("Cargo directo")));
    dlg.dbNombreProv->setText(QStringLiteral("Imprenta"));
    dlg.dbNombreProvExit();
    test::conVentanaModal([&] { dlg.BuscarProveedor(); }, [&](QWidget *w) {
        auto *busqueda = qobject_cast<TfmBuscProvNom *>(w);
        ASSERT_NE(busqueda, nullptr);
        EXPECT_EQ(busqueda->eClave->text(), QStringLiteral("Imprenta"));
        busqueda->DevolverSeleccion();
    });
    EXPECT_EQ(dlg.captura().ProveedorId, 8601);
    EXPECT_EQ(dlg.dbNombreProv->text(), QStringLiteral("Imprenta Gastos Norte"));
    dlg.btnBuscarClick();
    EXPECT_EQ(dlg.dbTotal->text(), QStringLiteral("55.00"));

    test::conVentanaModal([&] { dlg.BuscarProveedor(); }, [](QWidget *) {});
    EXPECT_EQ(dlg.captura().ProveedorId, 8601);
    EXPECT_EQ(dlg.dbTotal->text(), QStringLiteral("55.00"));
    dlg.dbNombreProv->setText(QStringLiteral("Taller"));
    test::conVentanaModal([&] { dlg.BuscarProveedor(); }, [&](QWidget *w) {
        auto *busqueda = qobject_cast<TfmBuscProvNom *>(w);
        ASSERT_NE(busqueda, nullptr);
        busqueda->DevolverSeleccion();
    });
    EXPECT_EQ(dlg.captura().ProveedorId, 8602);
    EXPECT_EQ(dlg.dbNombreProv->text(), QStringLiteral("Taller Gastos Sur"));
    EXPECT_TRUE(dlg.dbTotal->text().isEmpty()) << "the charge found was the other supplier's";
}
