// The expense window and its dialog driven as the budget officer uses them.
#include "budget/catalogos/ui/Busquedas.h"
#include "budget/gastos/ui/RegistroGastos.h"
#include "budget/gastos/ui/TfmAgregarGasto.h"
#include "budget/gastos/ui/TfmRegAutGastos.h"
#include "common/comandos/RegistroComandos.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "tests/budget/gastos/FixturaGastos.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "tests/support/VentanaModal.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::gastos;

namespace {

class GastosWindowsTest : public test::GastosFixture
{};

TEST_F(GastosWindowsTest, ElComandoAbreSuVentana)
{
    RQ_OFICIAL();
    QWidget ventana;
    RegistroComandos registro;
    ContextoModulo contexto{modulo, &ventana, {}, {}, {}, {}, {}, {}};
    registrarGastos(registro, contexto);
    const Comando *c = registro.comando(IdComando::RegistroGastos);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->clave.isEmpty());
    QString titulo;
    test::conVentanaModal(c->trabajo, [&](QWidget *w) { titulo = w ? w->windowTitle() : QString(); });
    EXPECT_EQ(titulo, QStringLiteral("Registro y autorización de gastos"));
}

// A charge added through the dialog (supplier by name, folio normalised), given an account
// through the account search, saved and authorised from the window's buttons.
TEST_F(GastosWindowsTest, AgregarAsignarYAutorizar)
{
    RQ_OFICIAL();
    presupuestar("500");
    TfmRegAutGastos fm(modulo);
    fm.FormShow();
    EXPECT_EQ(fm.dtFechaIni->date(), QDate::currentDate());
    EXPECT_EQ(fm.control().gastos().filas(), 0);
    fm.btnAgregarClick();
    EXPECT_EQ(dialogs->lastText(), kSinPermisoAgregar);

    otorgar({"501", "502"});
    fm.dtFechaIni->setDate(QDate(2025, 1, 1));
    fm.dtFechaFin->setDate(QDate(2025, 12, 31));
    fm.btnAbrirClick();
    test::conVentanaModal([&] { fm.btnAgregarClick(); }, [&](QWidget *w) {
        auto *dlg = qobject_cast<TfmAgregarGasto *>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->dbcConceptoCP->count(), 2); // charge concepts only
        EXPECT_FALSE(dlg->btnAgregar->isEnabled());
        dlg->eFolio->setText(QStringLiteral("g2"));
        dlg->dbcConceptoCP->setCurrentIndex(dlg->dbcConceptoCP->findText(QStringLiteral("Cargo directo")));
        dlg->dbNombreProv->setText(QStringLiteral("Imprenta Gastos Norte"));
        EXPECT_TRUE(dlg->dbNombreProvExit());
        dlg->btnBuscarClick();
        EXPECT_EQ(dlg->eFolio->text(), QStringLiteral("G00000002"));
        EXPECT_EQ(dlg->dbTotal->text(), QStringLiteral("55.00"));
        EXPECT_TRUE(dlg->btnAgregar->isEnabled());
        dialogs->answerYes();
        dlg->btnAgregarClick();
    });
    ASSERT_EQ(fm.control().gastos().filas(), 1);
    EXPECT_EQ(fm.filaActual(), 0);

    test::conVentanaModal([&] { fm.BuscarCuenta(); }, [&](QWidget *w) {
        auto *busqueda = qobject_cast<presupuesto::catalogos::TfmBuscCuentas *>(w);
        ASSERT_NE(busqueda, nullptr);
        const int f = busqueda->cuentas().buscar(QStringLiteral("CUENTA_CO_AFEC_ID"), 9101);
        ASSERT_GE(f, 0);
        busqueda->dbgCuentas->irAFila(f);
        busqueda->DevolverSeleccion();
    });
    EXPECT_EQ(fm.dbCuenta->text(), QStringLiteral("5100-01"));
    EXPECT_EQ(fm.control().gastos().valor(0, QStringLiteral("CENTRO_COSTO")).asString(),
              QStringLiteral("Administración"));
    fm.btnAutorizarClick();
    EXPECT_EQ(dialogs->lastText(), kGuardeAntes);
    fm.ToolButton2Click();
    dialogs->answerYes();
    fm.btnAutorizarClick();
    EXPECT_EQ(autorizado(fm.control().gastos().valor(0, QStringLiteral("CARGO_ADICIONAL_ID")).asInt()),
              QStringLiteral("S"));
    EXPECT_FALSE(fm.dbcCuentaCoAfec->isEnabled());
    EXPECT_TRUE(dialogs->allAnswersUsed());
}

// A text typed in the account box without the search asks for F4; a click on a title sorts
// the list, the second in the other direction.
TEST_F(GastosWindowsTest, CuentaSinBusquedaYOrden)
{
    RQ_OFICIAL();
    agregar("g1", 8701, "Imprenta Gastos Norte");
    agregar("g2", 8701, "Imprenta Gastos Norte");
    TfmRegAutGastos fm(modulo);
    fm.FormShow();
    fm.dtFechaIni->setDate(QDate(2025, 1, 1));
    fm.dtFechaFin->setDate(QDate(2025, 12, 31));
    fm.btnAbrirClick();
    fm.dbCuenta->setText(QStringLiteral("5100"));
    EXPECT_FALSE(fm.dbCuentaExit());
    EXPECT_EQ(dialogs->lastText(), kBuscarCuentaF4);
    fm.dbCuenta->clear();
    EXPECT_TRUE(fm.dbCuentaExit());
    fm.control().gastos().cancelar();

    const int total = 7;
    fm.ClickTitulo(total);
    EXPECT_EQ(fm.control().CampoOrden, QStringLiteral("TOTAL"));
    EXPECT_EQ(fm.control().gastos().valor(0, QStringLiteral("TOTAL")).asDecimal(),
              Decimal::parse(QStringLiteral("116")));
    fm.ClickTitulo(total);
    EXPECT_EQ(fm.control().gastos().valor(0, QStringLiteral("TOTAL")).asDecimal(),
              Decimal::parse(QStringLiteral("55")));
}

} // namespace
