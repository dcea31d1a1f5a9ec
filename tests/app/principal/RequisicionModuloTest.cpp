// The requisition window as the module window opens it: with the custom-field frame.
#include "purchasing/requisiciones/DetalleRequisicion.h"
#include "purchasing/requisiciones/ui/TfrDetalleRequisicion.h"
#include "purchasing/requisiciones/ui/MarcoDatosParticulares.h"
#include "common/comandos/RegistroComandos.h"
#include "purchasing/cotizaciones/ui/RegistroCotizaciones.h"
#include "purchasing/requisiciones/ui/RegistroRequisiciones.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"
#include "shell/catalogos/ui/TfrDinamico.h"
#include "app/principal/ui/TForm1.h"
#include "tests/purchasing/requisiciones/RequisicionFixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

using namespace rq;

// Requisition fixture with the module window and the requisition window built on it. Each test
// makes both itself, after its own schema changes.
class RequisicionModuloTest : public test::RequisicionTest
{
protected:
    // The requisition window is released before the module window it was built on, and both before
    // the base teardown.
    void TearDown() override
    {
        requisiciones.reset();
        form.reset();
        RequisicionTest::TearDown();
    }

    // Reads the first field of a one-row count query as an integer, in a transaction that is never
    // committed.
    int contar(const QString &sql)
    {
        Transaction tr(modulo.IBDatabase1);
        Query q(tr, sql);
        q.execute();
        return q.field(0).asInt();
    }

    std::unique_ptr<TForm1> form;
    std::unique_ptr<VentanaRequisiciones> requisiciones;
};

TEST_F(RequisicionModuloTest, LinesFromTheGridAndARequiredCustomField)
{
    // `REQUERIDO` 'S' makes "Proyecto" a custom field the window must demand before saving.
    exec(
        "INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, REQUERIDO) VALUES (-1, 'Proyecto', 'S')");
    form = std::make_unique<TForm1>(modulo, nullptr);
    requisiciones = std::make_unique<VentanaRequisiciones>(modulo, form.get());
    TfmRequisiciones &w = requisiciones->ventana();
    // A zero id makes the window start a new requisition rather than load one.
    w.documento().DoctoRqId = 0;
    w.show();
    // A line typed in the grid the module window put in the window.
    auto *grid = w.findChild<TfrDetalleRequisicion *>();
    ASSERT_NE(grid, nullptr);
    busquedas::DetalleRequisicion &lineas = grid->detalle();
    const int fila = lineas.insertar();
    ASSERT_GE(fila, 0);
    lineas.ponerValor(fila, QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Tóner"));
    lineas.ponerValor(fila, QStringLiteral("CANTIDAD"), Decimal(2));
    lineas.ponerValor(fila, QStringLiteral("FECHA_SOLICITADA"), QDate::currentDate());
    // The first save is refused because the required field is empty. The message names the field,
    // and no requisition row is written.
    w.ToolButton1Click();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("El dato particular “Proyecto” no ha sido indicado.\r"
                             "Indíquelo antes de continuar. "));
    // Saved requisitions are counted by folio, leaving out rows whose folio starts with '@'.
    EXPECT_EQ(contar(QStringLiteral(
                  "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE FOLIO NOT STARTING WITH '@'")),
              0);
    // The refusal brings the custom-field tab forward, on the field, which reads as required.
    EXPECT_EQ(w.pcPrincipal()->currentWidget(), w.sbDatosParticulares());
    auto *dinamico = qobject_cast<TfrDinamico *>(w.sbDatosParticulares()->widget());
    ASSERT_NE(dinamico, nullptr);
    EXPECT_EQ(dinamico->Requeridos(), QStringList{QStringLiteral("Proyecto")});
    // The frame's cursor sits on row 0, the field still empty.
    EXPECT_EQ(dinamico->wwDBGrid3->currentIndex().row(), 0);
    EXPECT_EQ(dinamico->wwDBGrid3->currentIndex().data(Qt::DisplayRole).toString(), QString());

    // The value typed in the frame is saved with the requisition.
    auto *marco = w.sbDatosParticulares()->findChild<QTableView *>();
    ASSERT_NE(marco, nullptr);
    QAbstractItemModel *model = marco->model();
    // The value column is found by its header text, so the column order of the frame's model does
    // not matter. If no header matches, `valor` stays -1 and the assertion stops the test.
    int valor = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal)
                .toString()
                .contains(QStringLiteral("Valor"), Qt::CaseInsensitive))
            valor = c;
    }
    ASSERT_GE(valor, 0);
    ASSERT_TRUE(model->setData(model->index(0, valor), QStringLiteral("Escuelas 2026")));
    // Clearing the dialogs makes `lastText` show only what the second save says.
    dialogos->clear();
    w.ToolButton1Click();
    // Query mode after the save means it was stored; the last message is printed when it was not.
    EXPECT_EQ(w.documento().ModoDocumento, Requisicion::Modo::Consulta)
        << dialogos->lastText().toStdString();
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DP_REQ WHERE VALOR = 'Escuelas 2026'")),
        1);
    EXPECT_EQ(contar(QStringLiteral(
                  "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DESCRIPCION_ARTICULO = 'Tóner'")),
              1);
}

// The custom-field values are written in the requisition's own transaction: a value the server
// refuses keeps the whole requisition unsaved, and the save that follows stores the requisition
// and its values together. A new requisition left unsaved leaves no value behind.
TEST_F(RequisicionModuloTest, TheCustomFieldValuesAreSavedWithTheRequisitionOrNothingIs)
{
    // An optional field, plus a trigger that raises `EX_PRUEBA_DP` when a custom-field value is
    // updated to RECHAZADO, so the server refuses that value and only that one.
    for (const char *sql :
         {"INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, REQUERIDO) VALUES (-1, 'Contrato', "
          "'N')",
          "CREATE EXCEPTION EX_PRUEBA_DP 'valor rechazado'",
          "CREATE TRIGGER PRUEBA_DP FOR QZRQ_DP_REQ BEFORE UPDATE AS BEGIN "
          "IF (NEW.VALOR = 'RECHAZADO') THEN EXCEPTION EX_PRUEBA_DP; END"})
        exec(sql);
    const QString guardadas =
        QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE FOLIO NOT STARTING WITH '@'");
    // Counts the stored values equal to `valor`; the text goes into the SQL unescaped.
    const auto valores = [this](const char *valor) {
        return contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DP_REQ WHERE VALOR = '%1'")
                          .arg(QLatin1String(valor)));
    };
    form = std::make_unique<TForm1>(modulo, nullptr);
    requisiciones = std::make_unique<VentanaRequisiciones>(modulo, form.get());
    TfmRequisiciones &w = requisiciones->ventana();
    w.documento().DoctoRqId = 0;
    w.show();
    busquedas::DetalleRequisicion &lineas = w.findChild<TfrDetalleRequisicion *>()->detalle();
    const int fila = lineas.insertar();
    ASSERT_GE(fila, 0);
    lineas.ponerValor(fila, QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Tóner"));
    lineas.ponerValor(fila, QStringLiteral("CANTIDAD"), Decimal(2));
    lineas.ponerValor(fila, QStringLiteral("FECHA_SOLICITADA"), QDate::currentDate());
    // Reaches the custom-field table through the frame on each call.
    const auto dp = [&w]() -> catalogos::TablaEditable & {
        return qobject_cast<TfrDinamico *>(w.sbDatosParticulares()->widget())->datos().dsDP();
    };
    // One custom field is defined, so the new requisition has one value row.
    ASSERT_EQ(dp().filas(), 1);

    ASSERT_TRUE(dp().ponerValor(0, QStringLiteral("VALOR"), QStringLiteral("RECHAZADO")));
    dialogos->clear();
    w.ToolButton1Click();
    // After the refusal the window stays in new mode with the server's text in its message, and no
    // requisition is stored: value and requisition fail together.
    EXPECT_EQ(w.documento().ModoDocumento, Requisicion::Modo::Nuevo);
    EXPECT_TRUE(dialogos->lastText().startsWith(
        QStringLiteral("No fue posible guardar los datos particulares de la requisición.")))
        << dialogos->lastText().toStdString();
    EXPECT_TRUE(dialogos->lastText().contains(QStringLiteral("valor rechazado")));
    EXPECT_EQ(contar(guardadas), 0);

    // The same window saves again with an accepted value, which stores the requisition and its
    // value together.
    ASSERT_TRUE(dp().ponerValor(0, QStringLiteral("VALOR"), QStringLiteral("C-17")));
    w.ToolButton1Click();
    ASSERT_EQ(w.documento().ModoDocumento, Requisicion::Modo::Consulta)
        << dialogos->lastText().toStdString();
    EXPECT_EQ(contar(guardadas), 1);
    EXPECT_EQ(valores("C-17"), 1);

    // A zero id and a reload start a new requisition. Its value is posted to the table and then
    // the window's cancel discards it, so "Sin guardar" never reaches the database.
    w.documento().DoctoRqId = 0;
    w.documento().CargarRequisicion();
    ASSERT_EQ(dp().filas(), 1);
    ASSERT_TRUE(dp().ponerValor(0, QStringLiteral("VALOR"), QStringLiteral("Sin guardar")));
    ASSERT_TRUE(dp().post());
    w.tbCancelarModsClick();
    EXPECT_EQ(contar(guardadas), 1);
    EXPECT_EQ(valores("Sin guardar"), 0);
}

// The conversion to quotation comes from the quotation feature, so both features are registered as
// the module window does.
TEST_F(RequisicionModuloTest, TheModuleWindowGivesTheRequisitionItsConversion)
{
    const int id = requisicionGuardada(QStringLiteral("REQ000050"));
    form = std::make_unique<TForm1>(modulo, nullptr);
    // Registered as the module window registers its features: the request feature gives the
    // requisition window its conversion.
    RegistroComandos registro;
    // The context holds the module and the module window as parent, a callback that does nothing,
    // and defaulted remaining members.
    ContextoModulo contexto{modulo, form.get(), [](const QString &, const Value &) {}, {}, {}, {}, {}};
    const auto ventanas = registrarRequisiciones(registro, contexto);
    // The quotation registration takes the windows returned by the requisition registration.
    registrarCotizaciones(registro, contexto, *ventanas);
    TfmRequisiciones &w = ventanas->ventana();
    EXPECT_TRUE(w.documento().conversionDisponible());
    w.documento().DoctoRqId = id;
    w.show();
    // With a saved requisition loaded, both the convert button and the partial-quotation box are
    // enabled.
    EXPECT_TRUE(w.btnConvertACot()->isEnabled());
    EXPECT_TRUE(w.cbCotizarParcial()->isEnabled());
    w.close();
}
