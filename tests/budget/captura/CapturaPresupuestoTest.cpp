// What the budget officer's windows take into each edit and grid cell: at most what the column
// behind it holds, and no sign where what it holds cannot be below 0. Numbers are read as
// every window reads them: a comma only between groups of three digits.
#include "budget/informacion/ListasPresupuesto.h"
#include "budget/informacion/ui/TForm26.h"
#include "budget/informacion/ui/TfmArtsUnidsPresu.h"
#include "budget/matriz/ui/TfmMatrizSaldosIni.h"
#include "budget/movimientos/ui/TfmModifMovtos.h"
#include "budget/movimientos/ui/TfmMovimientos.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "purchasing/ordenesabiertas/CatalogoOrdenesAbiertas.h"
#include "purchasing/ordenesabiertas/ui/TfmOrdenAbierta.h"
#include "tests/budget/FixturaOficial.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDateEdit>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto;

namespace {

class CapturaPresupuestoTest : public test::PresupuestoOficialTest
{};

// The edit a grid opens on one of its cells.
QLineEdit *editorDeCelda(QAbstractItemView *rejilla, int fila, int columna)
{
    // A cell closed before leaves its edit to be deleted; the next one must be the only one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QModelIndex celda = rejilla->model()->index(fila, columna);
    rejilla->setCurrentIndex(celda);
    rejilla->edit(celda);
    return rejilla->viewport()->findChild<QLineEdit *>();
}

// What Enter does in a grid: the edit hands its text to the cell and closes.
void confirmarCelda(QAbstractItemView *rejilla, QLineEdit *editor)
{
    QAbstractItemDelegate *delegado = rejilla->itemDelegateForIndex(rejilla->currentIndex());
    Q_EMIT delegado->commitData(editor);
    Q_EMIT delegado->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

} // namespace

TEST_F(CapturaPresupuestoTest, CadaCampoTomaLoQueCabeEnSuColumna)
{
    RQ_OFICIAL();
    matriz::TfmMatrizSaldosIni matriz(modulo);
    matriz.Ano = QStringLiteral("2025");
    matriz.HabilitarImportacion = true;
    ASSERT_TRUE(matriz.GenerarPresupuestosIniciales());
    movimientos::TfmMovimientos movimientos(modulo, {});
    TForm27 importes(modulo.IBDatabase1);
    TfmArtsUnidsPresu unidades(modulo.IBDatabase1);
    ASSERT_TRUE(unidades.lista().Abrir(2025));
    unidades.lista().Actualizar();
    const int filaUnidades = unidades.lista().tabla().insertar();
    TfmDeptosArts deptos(modulo.IBDatabase1);
    ASSERT_TRUE(deptos.lista().Abrir());
    deptos.lista().Actualizar();
    const int filaAviso = deptos.lista().articulos().insertar();
    TfmOrdenAbierta ordenes(modulo);
    ASSERT_TRUE(ordenes.catalogo().CargarOrdenesAbiertas());
    ASSERT_TRUE(ordenes.catalogo().Modificar());
    const int filaOrden = ordenes.catalogo().tabla().insertar();

    const auto celda = [](QAbstractItemView *rejilla, int fila, int columna) {
        return [=] { return editorDeCelda(rejilla, fila, columna); };
    };
    const auto edit = [](QLineEdit *e) { return [e] { return e; }; };
    const struct
    {
        const char *que;
        std::function<QLineEdit *()> editor;
        QString tecleado;
        QString queda;
    } casos[] = {
        // A month of the matrix may be negative, as an imported one may.
        {"matrix month, a reduction", celda(matriz.dbgMatriz, 0, 5), "-1500.257", "-1500.25"},
        {"matrix month, 16 digits", celda(matriz.dbgMatriz, 0, 5), QString(16, u'9'),
         QString(13, u'9')},
        {"new movement amount, sign and letters", edit(movimientos.eImporte), "-12a5.509",
         "125.50"},
        {"new movement amount, 16 digits", edit(movimientos.eImporte), QString(16, u'7'),
         QString(13, u'7')},
        {"edited movement amount, sign", edit(movimientos.modifMovtos()->eImporte), "-80", "80"},
        {"user range, sign", edit(importes.eDeA1), "-300", "300"},
        {"user range, 16 digits", edit(importes.eHastaA2), QString(16, u'5'), QString(13, u'5')},
        {"unit budget, sign", celda(unidades.dbgRegistros, filaUnidades, 2), "-60", "60"},
        {"unit budget, beyond INTEGER", celda(unidades.dbgRegistros, filaUnidades, 2),
         "12345678901", "123456789"},
        {"warning percentage, sign and decimals", celda(deptos.dbgArticulos, filaAviso, 1), "-12.5",
         "125"},
        {"open-order folio, 11 characters", celda(ordenes.dbgOrdenes, filaOrden, 0), "OA-12345678",
         "OA-123456"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        QLineEdit *editor = c.editor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, c.tecleado);
        EXPECT_EQ(editor->text().toStdString(), c.queda.toStdString());
    }
    QTest::keyClicks(movimientos.Memo1, QString(205, u'd'));
    EXPECT_EQ(movimientos.Memo1->toPlainText().size(), 200);
}

// A number the edits let through may still be no number as the windows read numbers ("1,5"):
// it is refused with the field's message and nothing changes; a grouped one ("1,250.00") is
// the number it shows.
TEST_F(CapturaPresupuestoTest, UnNumeroConComaSoloSiSeparaMiles)
{
    RQ_OFICIAL();
    matriz::TfmMatrizSaldosIni matriz(modulo);
    matriz.Ano = QStringLiteral("2025");
    matriz.HabilitarImportacion = true;
    ASSERT_TRUE(matriz.GenerarPresupuestosIniciales());
    matriz::ModeloMatriz &m = *matriz.modelo();
    const QString cuenta = m.filas().at(0).cuenta;
    TfmArtsUnidsPresu unidades(modulo.IBDatabase1);
    ASSERT_TRUE(unidades.lista().Abrir(2025));
    unidades.lista().Actualizar();
    catalogos::TablaEditable &t = unidades.lista().tabla();
    const int fila = t.insertar();
    otorgar({QStringLiteral("418")});
    movimientos::TfmMovimientos movimientos(modulo, {});
    movimientos.FormShow();
    const auto aumento = [&](const QString &importe) {
        movimientos.cbTipo->setCurrentIndex(
            movimientos.cbTipo->findText(QStringLiteral("Aumento")));
        movimientos.cbTipoChange();
        movimientos.dtFecha->setDate(QDate(2025, 3, 2));
        movimientos.eImporte->setText(importe);
        dialogs->answerYes();
        movimientos.tbGuardarClick();
    };
    const auto aumentado = [&] {
        return scalar(QStringLiteral("SELECT COALESCE(MAX(IMPORTE_CUENTA_FTE), 0) FROM "
                                     "QZRQ_MOVIMIENTOS"))
            .asDecimal()
            .toString();
    };
    TForm27 importes(modulo.IBDatabase1);
    importes.UsuarioSelId = 4;
    importes.UsuarioSelNombre = QStringLiteral("PRESUPUESTO");
    importes.FormShow();
    const auto hasta = [&](const QString &importe) {
        importes.eHastaA1->setText(importe);
        importes.tbGuardarClick();
        importes.FormShow();
    };
    const auto guardado = [&] { return importes.eHastaA1->text(); };

    const struct
    {
        const char *que;
        std::function<void(const QString &)> teclear;
        std::function<QString()> queda;
        QString tecleado;
        QString guardado;
        QString mensaje;
    } casos[] = {
        {"matrix month, grouped",
         [&](const QString &s) { m.setData(m.index(0, 5), s); },
         [&] { return m.filas().at(0).meses[1].toString(); },
         "1,250.00",
         "1250.00",
         {}},
        {"matrix month, a decimal comma", [&](const QString &s) { m.setData(m.index(0, 5), s); },
         [&] { return m.filas().at(0).meses[1].toString(); }, "1,5", "1250.00",
         mensajeNumeroNoValido(QStringLiteral("El importe de febrero")) +
             QStringLiteral("\rCuenta: ") + cuenta},
        {"matrix month, emptied",
         [&](const QString &s) { m.setData(m.index(0, 5), s); },
         [&] { return m.filas().at(0).meses[1].toString(); },
         "",
         "0.00",
         {}},
        {"unit budget, grouped",
         [&](const QString &s) {
             QLineEdit *e = editorDeCelda(unidades.dbgRegistros, fila, 2);
             e->setText(s);
             confirmarCelda(unidades.dbgRegistros, e);
         },
         [&] { return t.valor(fila, QStringLiteral("UNIDADES")).asString(); },
         "1,200",
         "1200",
         {}},
        {"unit budget, a decimal comma",
         [&](const QString &s) {
             QLineEdit *e = editorDeCelda(unidades.dbgRegistros, fila, 2);
             e->setText(s);
             confirmarCelda(unidades.dbgRegistros, e);
         },
         [&] { return t.valor(fila, QStringLiteral("UNIDADES")).asString(); }, "1,5", "1200",
         mensajeNumeroNoValido(QStringLiteral("Unidades"))},
        {"unit budget, emptied",
         [&](const QString &s) {
             QLineEdit *e = editorDeCelda(unidades.dbgRegistros, fila, 2);
             e->setText(s);
             confirmarCelda(unidades.dbgRegistros, e);
         },
         [&] {
             return t.valor(fila, QStringLiteral("UNIDADES")).isNull() ? QStringLiteral("null")
                                                                       : QStringLiteral("0");
         },
         "",
         "null",
         {}},
        {"new movement, a decimal comma", aumento, aumentado, "1,5", "0.00",
         movimientos::kImporteNoNumero},
        {"new movement, grouped", aumento, aumentado, "1,250.00", "1250.00",
         QStringLiteral("¿Desea guardar el movimiento actualmente capturado?")},
        {"user range, a decimal comma", hasta, guardado, "1,5", "0.00",
         mensajeNumeroNoValido(
             QStringLiteral("El importe \"Hasta:\" de la autorización de Cot 1"))},
        {"user range, grouped", hasta, guardado, "2,500.50", "2,500.50", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        dialogs->clear();
        c.teclear(c.tecleado);
        EXPECT_EQ(c.queda().toStdString(), c.guardado.toStdString());
        EXPECT_EQ(dialogs->texts().join(u'|').toStdString(), c.mensaje.toStdString());
    }
}
