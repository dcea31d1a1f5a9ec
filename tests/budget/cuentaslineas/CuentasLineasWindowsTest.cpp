#include "budget/cuentaslineas/ImportacionCuentasCO.h"
#include "budget/cuentaslineas/ui/RegistroCuentasLineas.h"
#include "budget/cuentaslineas/ui/TfmCuentasLineas.h"
#include "budget/cuentaslineas/ui/TfmImpCuentasCO.h"
#include "common/comandos/RegistroComandos.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "tests/budget/cuentaslineas/FixturaCuentasLineas.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::cuentaslineas;

namespace {

using CuentasLineasWindowsTest = test::CuentasLineasTest;

// Each command of the budget menu opens its window, with the module's auto-close off.
TEST_F(CuentasLineasWindowsTest, LosComandosAbrenSusVentanas)
{
    RQ_OFICIAL();
    QWidget ventana;
    RegistroComandos registro;
    ContextoModulo contexto{modulo, &ventana, {}, {}, {}, {}, {}, {}};
    registrarCuentasLineas(registro, contexto);
    const struct
    {
        IdComando id;
        const char *titulo;
    } casos[] = {
        {IdComando::CuentasPorLinea, "Configuración de cuentas por línea"},
        {IdComando::ImportarCuentasContables, "Importación de Cuentas Contables"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        const Comando *comando = registro.comando(c.id);
        ASSERT_NE(comando, nullptr);
        EXPECT_TRUE(comando->clave.isEmpty());
        QString titulo;
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            titulo = modal ? modal->windowTitle() : QString();
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
        });
        comando->trabajo();
        EXPECT_EQ(titulo, QString::fromUtf8(c.titulo));
    }
}

// The editor with its import window: a missing file name is asked for, an import shows its
// rows in the grids, "Cancelar y salir" asks and "No" keeps the window; "Guardar y salir"
// commits and then says so.
TEST_F(CuentasLineasWindowsTest, EditorEImportador)
{
    RQ_OFICIAL();
    TfmCuentasLineas fm(modulo);
    fm.FormShow();
    EXPECT_EQ(fm.wwDBGrid2->model()->rowCount(), 1);

    TfmImpCtasLineas imp(fm.configuracion());
    imp.FormShow();
    // The layout box says the six columns the import reads.
    EXPECT_EQ(imp.mLayout->toPlainText(), kLayoutReglas.join(u'\n'));
    EXPECT_TRUE(imp.mLayout->toPlainText().contains(QStringLiteral("F: Tipo")));
    imp.Button1Click();
    EXPECT_EQ(dialogs->lastText(), kIndiqueArchivo);
    imp.ePath->setText(libro("reglas_tipo.xlsx"));
    imp.Button1Click();
    EXPECT_TRUE(dialogs->lastText().startsWith(kErrorImportarReglas));
    EXPECT_FALSE(imp.Aceptado);
    imp.ePath->setText(libro("reglas.xlsx"));
    imp.Button1Click();
    EXPECT_TRUE(imp.Aceptado);
    EXPECT_EQ(fm.wwDBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(fm.wwDBGrid2->model()->rowCount(), 2);

    dialogs->answerNo();
    fm.ToolButton2Click();
    EXPECT_EQ(dialogs->lastText(), kIgnorarCambios);
    EXPECT_EQ(fm.configuracion().deptosCentros().filas(), 2);
    // The changes are still unsaved: closing by the window frame later asks again.
    dialogs->clear();
    dialogs->answerNo();
    fm.reject();
    EXPECT_EQ(dialogs->texts(), QStringList{kIgnorarCambios});
    EXPECT_EQ(fm.configuracion().deptosCentros().filas(), 2);

    dialogs->clear();
    fm.ToolButton1Click();
    EXPECT_EQ(dialogs->texts(), QStringList{kGuardadoCorrectamente});
    EXPECT_EQ(reglas().size(), 4);
}

// The account import window shows its layout and each row's report line.
TEST_F(CuentasLineasWindowsTest, ImportacionDeCuentasReporta)
{
    RQ_OFICIAL();
    TfmImpCuentasCO fm(modulo);
    fm.FormShow();
    EXPECT_EQ(fm.mLayout->toPlainText(), kLayoutCuentasCO.join(u'\n'));
    fm.ePath2->setText(libro("cuentas.xls"));
    fm.Button2Click();
    const QStringList reporte = fm.mErrores->toPlainText().split(u'\n');
    ASSERT_EQ(reporte.size(), 8);
    EXPECT_EQ(reporte.last(), kFinalizoCorrectamente + "6");
    fm.Button11Click();
    EXPECT_TRUE(fm.mErrores->toPlainText().isEmpty());
}

} // namespace
