// What the budget officer's windows take into each edit and grid cell: what is typed, as it is
// typed, up to one character past the longest text the column behind it takes; leaving it, or
// saving, refuses what the column does not take (no number, a sign where what it holds cannot
// be below 0, more decimals or digits than it holds). Numbers are read as every window reads
// them: a comma only between groups of three digits.
#include "budget/informacion/ListasPresupuesto.h"
#include "budget/informacion/ui/TForm26.h"
#include "budget/informacion/ui/TfmArtsUnidsPresu.h"
#include "budget/matriz/ui/TfmMatrizSaldosIni.h"
#include "budget/movimientos/ui/TfmModifMovtos.h"
#include "budget/movimientos/ui/TfmMovimientos.h"
#include "budget/periodos/PeriodosPresupuesto.h"
#include "budget/periodos/ui/TfmAcumuladosXmes.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "tests/budget/FixturaOficial.h"
#include "tests/support/TecleoCelda.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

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

// `ventana` shown (its FormShow runs, as at every showing) and active.
void mostrar(QWidget *ventana)
{
    ventana->show();
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    QApplication::processEvents();
}

// `ventana` shown and active, with the focus in `control` (on its tab when it has one).
void enfocar(QWidget *ventana, QWidget *control)
{
    for (QWidget *w = control; w && w != ventana; w = w->parentWidget()) {
        QWidget *abuelo = w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr;
        if (auto *pestanas = qobject_cast<QTabWidget *>(abuelo))
            pestanas->setCurrentWidget(w);
    }
    mostrar(ventana);
    control->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// The edit a grid opens on `celda`, given the focus as a double click gives it.
QLineEdit *abrirCelda(QWidget *ventana, QAbstractItemView *rejilla, const QModelIndex &celda)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    enfocar(ventana, rejilla);
    rejilla->setCurrentIndex(celda);
    rejilla->edit(celda);
    auto *editor = qobject_cast<QLineEdit *>(rejilla->indexWidget(celda));
    if (editor) {
        editor->setFocus(Qt::MouseFocusReason);
        editor->selectAll();
    }
    return editor;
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
        // Every keystroke stays, whatever it makes of the text: the column's refusal comes when
        // the cell or edit is left (UnaTeclaNuncaCambiaElNumero).
        {"matrix month, a reduction", celda(matriz.dbgMatriz, 0, 5), "-1500.257", "-1500.257"},
        {"matrix month, 16 digits", celda(matriz.dbgMatriz, 0, 5), QString(16, u'9'),
         QString(16, u'9')},
        {"new movement amount, sign and letters", edit(movimientos.eImporte), "-12a5.509",
         "-12a5.509"},
        {"new movement amount, 16 digits", edit(movimientos.eImporte), QString(16, u'7'),
         QString(16, u'7')},
        {"edited movement amount, sign", edit(movimientos.modifMovtos()->eImporte), "-80", "-80"},
        {"user range, sign", edit(importes.eDeA1), "-300", "-300"},
        {"unit budget, beyond INTEGER", celda(unidades.dbgRegistros, filaUnidades, 2),
         "12345678901", "12345678901"},
        {"warning percentage, sign and decimals", celda(deptos.dbgArticulos, filaAviso, 1), "-12.5",
         "-12.5"},
        // Typing stops one character past the column's longest text ("-9,999,999,999,999.99",
        // "-999,999,999"), where no text is a number the column takes.
        {"matrix month, 30 digits", celda(matriz.dbgMatriz, 0, 5), QString(30, u'9'),
         QString(largoNumero(kNumImporte) + 1, u'9')},
        {"user range, 30 digits", edit(importes.eHastaA2), QString(30, u'5'),
         QString(largoNumero(kNumImporte) + 1, u'5')},
        {"unit budget, 20 digits", celda(unidades.dbgRegistros, filaUnidades, 2),
         QString(20, u'6'), QString(largoNumero(kNumEntero) + 1, u'6')},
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
         // A row with no article yet is named by its number.
         mensajeNumeroNoValido(QStringLiteral("Las unidades")) + QStringLiteral("\rRenglón: ") +
             QString::number(fila + 1)},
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

// A keystroke never turns what the officer types into another number: every number edit and
// grid cell of the budget windows keeps the text as typed; leaving it with a text its column
// does not take ("12.5" in whole units, "1.2.3", "1,5", a third decimal, a sign where amounts
// are positive) shows the field's refusal, naming the row of a grid as the grid shows it, and
// gives the focus back to it, the text still as typed, and the window's save refuses it again
// and stores nothing. A text the column takes
// is stored as the very number typed. Typed with real keystrokes into the shown windows, as
// the budget officer.
TEST_F(CapturaPresupuestoTest, UnaTeclaNuncaCambiaElNumero)
{
    RQ_OFICIAL();
    otorgar({QStringLiteral("418"), QStringLiteral("419")});
    const int anioActual = QDate::currentDate().year();
    for (const QString &sql :
         {QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_COMPRA, ESTATUS) "
                         "VALUES (8801, 'Papel bond', 'Caja', 'A')"),
          QStringLiteral("INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE) VALUES "
                         "(8861, 'Papelería de prueba')"),
          QStringLiteral("INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, "
                         "UNIDADES, ANO) VALUES (1, 8801, 10, %1)")
              .arg(anioActual),
          QStringLiteral("INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) VALUES "
                         "(10, 'Compras', 'S')"),
          QStringLiteral("INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, "
                         "ARTICULO_ID, PCTJE_AVISO) VALUES (1, 10, 8801, 80)"),
          QStringLiteral("INSERT INTO QZRQ_DEPTOS_LINEAS (DEPTO_LINEA_ID, DEPARTAMENTO_ID, "
                         "LINEA_ARTICULO_ID, PCTJE_AVISO) VALUES (1, 10, 8861, 70)"),
          QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                         "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, "
                         "IMPORTE_CUENTA_DEST, CANCELADO) VALUES (1, 3119, '2025-03-01', 7202, "
                         "9001, 100, 0, 'N')")})
        exec(sql);
    const auto guardado = [this](const QString &sql) {
        return [this, sql] {
            const Value v = scalar(sql);
            return v.isNull() ? QStringLiteral("nada") : v.asString();
        };
    };

    // "Movimientos", tab "Nuevo": an increase of the first account.
    movimientos::TfmMovimientos mov(modulo, {});
    const auto abrirNuevo = [&]() -> QWidget * {
        mostrar(&mov);
        mov.cbTipo->setCurrentIndex(mov.cbTipo->findText(QStringLiteral("Aumento")));
        mov.cbTipoChange();
        mov.dtFecha->setDate(QDate(2025, 3, 2));
        enfocar(&mov, mov.eImporte);
        mov.eImporte->selectAll();
        return mov.eImporte;
    };
    // "Modificar movimientos" of the movement 1.
    movimientos::TfmModifMovtos modif(modulo);
    const auto abrirModif = [&]() -> QWidget * {
        modif.MovimientoId = 1;
        enfocar(&modif, modif.eImporte);
        modif.eImporte->selectAll();
        return modif.eImporte;
    };
    // "Matriz de saldos iniciales", February of its first row.
    matriz::TfmMatrizSaldosIni mat(modulo);
    int periodoId = 0;
    const auto abrirMatriz = [&]() -> QWidget * {
        mat.Ano = QStringLiteral("2025");
        mat.HabilitarImportacion = true;
        if (!mat.GenerarPresupuestosIniciales())
            return nullptr;
        periodoId = mat.modelo()->filas().at(0).periodoId;
        return abrirCelda(&mat, mat.dbgMatriz, mat.modelo()->index(0, 5));
    };
    // "Configuración de importes" of the officer.
    TForm27 rangos(modulo.IBDatabase1);
    const auto abrirRango = [&](QLineEdit *TForm27::*edit) {
        return [&rangos, edit]() -> QWidget * {
            rangos.UsuarioSelId = 4;
            rangos.UsuarioSelNombre = QStringLiteral("PRESUPUESTO");
            enfocar(&rangos, rangos.*edit);
            (rangos.*edit)->selectAll();
            return rangos.*edit;
        };
    };
    // "Presupuesto de unidades por artículo", the units of its row.
    TfmArtsUnidsPresu unidades(modulo.IBDatabase1);
    const auto abrirUnidades = [&]() -> QWidget * {
        mostrar(&unidades);
        unidades.tbActualizarClick();
        catalogos::TablaEditable &t = unidades.lista().tabla();
        const int fila = t.buscar(QStringLiteral("PRESUPUESTO_UNID_ID"), Value(1));
        return fila < 0 ? nullptr : abrirCelda(&unidades, unidades.dbgRegistros, t.index(fila, 2));
    };
    // "Artículos por departamento", the warning percentage of the article and of the line.
    TfmDeptosArts deptos(modulo.IBDatabase1);
    const auto abrirAviso = [&](bool linea) {
        return [&deptos, linea]() -> QWidget * {
            mostrar(&deptos);
            deptos.tbActualizarClick();
            catalogos::TablaEditable &t =
                linea ? deptos.lista().lineas() : deptos.lista().articulos();
            const int fila = t.buscar(linea ? QStringLiteral("DEPTO_LINEA_ID")
                                            : QStringLiteral("DEPTO_ARTICULO_ID"),
                                      Value(1));
            return fila < 0 ? nullptr
                            : abrirCelda(&deptos, linea ? deptos.dbgLineas : deptos.dbgArticulos,
                                         t.index(fila, 1));
        };
    };
    // "Cálculo de acumulados por mes", its year (January).
    periodos::TfmAcumuladosXmes acumulados(modulo);
    const auto abrirAcumulados = [&]() -> QWidget * {
        enfocar(&acumulados, acumulados.eAnio);
        acumulados.eAnio->selectAll();
        return acumulados.eAnio;
    };

    // Leaving an edit is clicking another control of its window; leaving a cell is Tab.
    const auto clic = [](QWidget *otro) {
        return [otro](QWidget *) { QTest::mouseClick(otro, Qt::LeftButton); };
    };
    const auto tab = [](QWidget *actual) { QTest::keyClick(actual, Qt::Key_Tab); };
    const auto textoEdit = [](QWidget *w) {
        auto *e = qobject_cast<QLineEdit *>(w);
        return e ? e->text() : QString();
    };
    const auto textoCelda = [](QAbstractItemView *rejilla) {
        return [rejilla](QWidget *) {
            auto *e = qobject_cast<QLineEdit *>(rejilla->indexWidget(rejilla->currentIndex()));
            return e ? e->text() : QStringLiteral("(sin edición)");
        };
    };
    const auto enfocadoCelda = [](QAbstractItemView *rejilla) {
        return [rejilla](QWidget *) {
            QWidget *e = rejilla->indexWidget(rejilla->currentIndex());
            return e && e->hasFocus();
        };
    };
    const auto enfocadoEdit = [](QWidget *w) { return w->hasFocus(); };

    struct Campo
    {
        std::function<QWidget *()> abrir;
        std::function<void(QWidget *)> salir;
        std::function<QString(QWidget *)> texto;
        std::function<bool(QWidget *)> enfocado;
        std::function<void()> guardar;
        std::function<QString()> guardado;
        bool pregunta = false; // the save asks before it writes
    };
    const Campo importeNuevo{
        abrirNuevo, clic(mov.dtFecha), textoEdit, enfocadoEdit,
        [&] { mov.tbGuardarClick(); },
        guardado(QStringLiteral("SELECT FIRST 1 IMPORTE_CUENTA_FTE FROM QZRQ_MOVIMIENTOS WHERE "
                                "MOVIMIENTO_ID <> 1 ORDER BY MOVIMIENTO_ID DESC")),
        true};
    const Campo importeModificado{
        abrirModif, clic(modif.dtFecha), textoEdit, enfocadoEdit,
        [&] { modif.tbGuardarClick(); },
        guardado(QStringLiteral(
            "SELECT IMPORTE_CUENTA_FTE FROM QZRQ_MOVIMIENTOS WHERE MOVIMIENTO_ID = 1")),
        true};
    const Campo mesMatriz{abrirMatriz, tab, textoCelda(mat.dbgMatriz), enfocadoCelda(mat.dbgMatriz),
                          [&] { mat.Button1Click(); }, [&] {
                              return guardado(QStringLiteral("SELECT FEBRERO FROM QZRQ_PERIODOS "
                                                             "WHERE PERIODO_ID = %1")
                                                  .arg(periodoId))();
                          }};
    const Campo hastaA1{abrirRango(&TForm27::eHastaA1), clic(rangos.eDeA2), textoEdit,
                        enfocadoEdit, [&] { rangos.tbGuardarClick(); },
                        guardado(QStringLiteral("SELECT IMPORTE_FINAL FROM "
                                                "QZRQ_IMPORTES_USUARIOS_A1 WHERE USUARIO_ID = 4"))};
    const Campo deA2{abrirRango(&TForm27::eDeA2), clic(rangos.eHastaA1), textoEdit, enfocadoEdit,
                     [&] { rangos.tbGuardarClick(); },
                     guardado(QStringLiteral("SELECT IMPORTE_INICIAL FROM "
                                             "QZRQ_IMPORTES_USUARIOS_A2 WHERE USUARIO_ID = 4"))};
    const Campo unidadesArticulo{
        abrirUnidades, tab, textoCelda(unidades.dbgRegistros),
        enfocadoCelda(unidades.dbgRegistros), [&] { unidades.tbGuardarClick(); },
        guardado(QStringLiteral(
            "SELECT UNIDADES FROM QZRQ_PRESUPUESTOS_UNIDS WHERE PRESUPUESTO_UNID_ID = 1"))};
    const Campo avisoArticulo{
        abrirAviso(false), tab, textoCelda(deptos.dbgArticulos),
        enfocadoCelda(deptos.dbgArticulos), [&] { deptos.tbGuardarClick(); },
        guardado(QStringLiteral(
            "SELECT PCTJE_AVISO FROM QZRQ_DEPTOS_ARTICULOS WHERE DEPTO_ARTICULO_ID = 1"))};
    const Campo avisoLinea{
        abrirAviso(true), tab, textoCelda(deptos.dbgLineas), enfocadoCelda(deptos.dbgLineas),
        [&] { deptos.tbGuardarClick(); },
        guardado(QStringLiteral(
            "SELECT PCTJE_AVISO FROM QZRQ_DEPTOS_LINEAS WHERE DEPTO_LINEA_ID = 1"))};
    const Campo anioAcumulados{
        abrirAcumulados, tab,
        [&](QWidget *) { return acumulados.eAnio->text(); },
        [&](QWidget *) { return acumulados.eAnio->hasFocus(); },
        [&] { acumulados.btnAceptarClick(); },
        guardado(QStringLiteral(
            "SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_ACUM WHERE ANNO = 2025 AND MES = 1")),
        true};

    const QString importe = movimientos::kCampoImporte;
    const QString hasta = QStringLiteral("El importe \"Hasta:\" de la autorización de Cot 1");
    const QString desde = QStringLiteral("El importe \"De:\" de la autorización de Cot 2");
    const QString febrero = QStringLiteral("El importe de febrero");
    const QString cuenta = QStringLiteral("\rCuenta: 5100-03"); // fund "Fondo estatal" first
    // The rows of the lists, named as their grids show them.
    const QString articulo = QStringLiteral("\rNombre del artículo: Papel bond");
    const QString articuloDepto = QStringLiteral("\rNombre Articulo: Papel bond");
    const QString lineaDepto = QStringLiteral("\rLínea: Papelería de prueba");
    const struct
    {
        const char *que;
        const Campo &campo;
        QString tecleado;
        QString rechazo; // empty: taken
        QString guardado;
    } casos[] = {
        {"new movement, 1.2.3", importeNuevo, "1.2.3", mensajeNumeroNoValido(importe), "nada"},
        {"new movement, a third decimal", importeNuevo, "125.509",
         mensajeDecimalesDeMas(importe, kNumImporte), "nada"},
        {"new movement, a sign", importeNuevo, "-80", mensajeNumeroNegativo(importe), "nada"},
        {"new movement, a letter", importeNuevo, "12a5", mensajeNumeroNoValido(importe), "nada"},
        {"new movement, 14 digits", importeNuevo, "12345678901234",
         mensajeExcedeColumna(QStringLiteral("el importe"), kNumImporte), "nada"},
        {"new movement, grouped", importeNuevo, "1,250.5", {}, "1250.50"},
        {"edited movement, 1.2.3", importeModificado, "1.2.3", mensajeNumeroNoValido(importe),
         "100.00"},
        {"edited movement, a decimal comma", importeModificado, "1,5",
         mensajeNumeroNoValido(importe), "100.00"},
        {"edited movement, taken", importeModificado, "300.5", {}, "300.50"},
        {"matrix month, taken", mesMatriz, "-1500.25", {}, "-1500.25"},
        {"matrix month, a third decimal", mesMatriz, "1500.257",
         mensajeDecimalesDeMas(febrero, kNumImporte) + cuenta, "-1500.25"},
        {"matrix month, 1.2.3", mesMatriz, "1.2.3", mensajeNumeroNoValido(febrero) + cuenta,
         "-1500.25"},
        {"matrix month, a decimal comma", mesMatriz, "1,5", mensajeNumeroNoValido(febrero) + cuenta,
         "-1500.25"},
        {"user range, 1.2.3", hastaA1, "1.2.3", mensajeNumeroNoValido(hasta), "nada"},
        {"user range, a sign", hastaA1, "-300", mensajeNumeroNegativo(hasta), "nada"},
        {"user range, a third decimal", hastaA1, "300.505",
         mensajeDecimalesDeMas(hasta, kNumImporte), "nada"},
        {"user range, grouped", hastaA1, "2,500.50", {}, "2500.50"},
        {"user range level 2, a letter", deA2, "12a", mensajeNumeroNoValido(desde), "0.00"},
        {"unit budget, 12.5", unidadesArticulo, "12.5",
         QStringLiteral("Las unidades no admiten decimales.") + articulo, "10"},
        {"unit budget, 1.2.3", unidadesArticulo, "1.2.3",
         mensajeNumeroNoValido(QStringLiteral("Las unidades")) + articulo, "10"},
        {"unit budget, a sign", unidadesArticulo, "-60",
         QStringLiteral("Las unidades no admiten números negativos.") + articulo, "10"},
        {"unit budget, beyond INTEGER", unidadesArticulo, "1234567890",
         QStringLiteral("El máximo permitido para las unidades es 999,999,999.") + articulo, "10"},
        {"unit budget, taken", unidadesArticulo, "60", {}, "60"},
        {"article warning, 12.5", avisoArticulo, "12.5",
         QStringLiteral("El porcentaje de aviso no admite decimales.") + articuloDepto, "80"},
        {"article warning, taken", avisoArticulo, "12", {}, "12"},
        {"line warning, 1.2.3", avisoLinea, "1.2.3",
         mensajeNumeroNoValido(QStringLiteral("El porcentaje de aviso")) + lineaDepto, "70"},
        {"line warning, taken", avisoLinea, "45", {}, "45"},
        {"accumulation year, 20.25", anioAcumulados, "20.25", periodos::kAnioIncorrecto, "0"},
        {"accumulation year, taken", anioAcumulados, "2025", {}, "4"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        dialogs->clear();
        QWidget *control = c.campo.abrir();
        ASSERT_NE(control, nullptr);
        QTest::keyClicks(control, c.tecleado);
        EXPECT_EQ(c.campo.texto(control).toStdString(), c.tecleado.toStdString())
            << "every keystroke is kept";
        c.campo.salir(control);
        QApplication::processEvents();
        EXPECT_EQ(dialogs->texts().join(u'|').toStdString(), c.rechazo.toStdString())
            << "leaving";
        if (!c.rechazo.isEmpty()) {
            EXPECT_EQ(c.campo.texto(control).toStdString(), c.tecleado.toStdString())
                << "kept as typed after the refusal";
            EXPECT_TRUE(c.campo.enfocado(control)) << "the focus is back on it";
            dialogs->clear();
        }
        // A save that asks is answered yes for a text the column takes; for a refused one the
        // question must not come (a "no" stays unused).
        if (c.campo.pregunta) {
            if (c.rechazo.isEmpty())
                dialogs->answerYes();
            else
                dialogs->answerNo();
        }
        c.campo.guardar();
        QApplication::processEvents();
        if (c.campo.pregunta)
            EXPECT_EQ(dialogs->allAnswersUsed(), c.rechazo.isEmpty()) << "the save's question";
        if (!c.rechazo.isEmpty())
            EXPECT_TRUE(dialogs->texts().contains(c.rechazo))
                << "saving: " << dialogs->texts().join(u'|').toStdString();
        EXPECT_EQ(c.campo.guardado().toStdString(), c.guardado.toStdString());
        for (QWidget *w : {static_cast<QWidget *>(&mov), static_cast<QWidget *>(&modif),
                           static_cast<QWidget *>(&mat), static_cast<QWidget *>(&rangos),
                           static_cast<QWidget *>(&unidades), static_cast<QWidget *>(&deptos),
                           static_cast<QWidget *>(&acumulados)})
            w->hide();
    }
}

// The year of "Cálculo de acumulados por mes" is taken only within the years its arrows step
// through, 0 to 3000: just beyond either end (and far beyond) it is refused on leaving and on
// "Aceptar", kept as typed, before the calculation is asked about. Both ends are asked about.
TEST_F(CapturaPresupuestoTest, ElAnioDeLosAcumuladosVaDeCeroATresMil)
{
    RQ_OFICIAL();
    periodos::TfmAcumuladosXmes fm(modulo);
    const struct
    {
        const char *tecleado;
        std::optional<int> anio; // nullopt: refused
    } casos[] = {
        {"-1", std::nullopt}, {"0", 0},         {"3000", 3000}, {"+3000", 3000},
        {"3001", std::nullopt}, {"5000", std::nullopt}, {"99999", std::nullopt},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tecleado);
        const QString tecleado = QString::fromLatin1(c.tecleado);
        dialogs->clear();
        enfocar(&fm, fm.eAnio);
        fm.eAnio->selectAll();
        QTest::keyClicks(fm.eAnio, tecleado);
        QTest::keyClick(fm.eAnio, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(fm.eAnio->text(), tecleado);
        if (c.anio) {
            EXPECT_TRUE(dialogs->shown().isEmpty()) << "leaving";
            EXPECT_TRUE(fm.cbMes->hasFocus());
        } else {
            ASSERT_EQ(dialogs->shown().size(), 1) << "leaving";
            EXPECT_EQ(dialogs->shown().first().text, periodos::kAnioIncorrecto);
            EXPECT_EQ(dialogs->shown().first().kind, ScriptedDialogService::Kind::Warning);
            EXPECT_TRUE(fm.eAnio->hasFocus()) << "the focus is back on it";
        }

        // "No" to the question: nothing is calculated, the window stays.
        dialogs->clear();
        dialogs->answerNo();
        fm.btnAceptarClick();
        EXPECT_EQ(dialogs->texts(),
                  QStringList{c.anio ? periodos::PreguntaAcumulados(1, *c.anio)
                                     : periodos::kAnioIncorrecto});
        EXPECT_EQ(dialogs->allAnswersUsed(), c.anio.has_value()) << "the question";
        EXPECT_EQ(fm.eAnio->text(), tecleado);
        fm.hide();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_ACUM")).asInt(), 0);
}

// A whole-number cell of the budget lists that refused what the officer typed ("12.5") stays
// refused whichever way it is left: Enter (either key), Tab, a click on another cell, a command
// of the window (its tool buttons, the pop-up item, another year or department chosen). Each
// shows the refusal, naming the row; the cell's edit stays open (or opens again) holding the
// text as typed, with the focus; the row keeps what it had, shown and stored; the command does
// nothing else. The three list grids share one editing mechanism and are checked alike. Typed
// with real keystrokes as the budget officer.
TEST_F(CapturaPresupuestoTest, UnaCeldaRechazadaSigueRechazada)
{
    RQ_OFICIAL();
    const int anioActual = QDate::currentDate().year();
    for (const QString &sql :
         {QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_COMPRA, ESTATUS) "
                         "VALUES (8801, 'Papel bond', 'Caja', 'A')"),
          QStringLiteral("INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE) VALUES "
                         "(8861, 'Papelería de prueba')"),
          QStringLiteral("INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, "
                         "UNIDADES, ANO) VALUES (1, 8801, 300, %1)")
              .arg(anioActual),
          QStringLiteral("INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) VALUES "
                         "(10, 'Compras', 'S')"),
          QStringLiteral("INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) VALUES "
                         "(11, 'Dirección', 'S')"),
          QStringLiteral("INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, "
                         "ARTICULO_ID, PCTJE_AVISO) VALUES (1, 10, 8801, 80)"),
          QStringLiteral("INSERT INTO QZRQ_DEPTOS_LINEAS (DEPTO_LINEA_ID, DEPARTAMENTO_ID, "
                         "LINEA_ARTICULO_ID, PCTJE_AVISO) VALUES (1, 10, 8861, 70)")})
        exec(sql);

    // One grid of one window, as the officer finds it after "Actualizar" ("Modificar").
    struct Abierta
    {
        std::unique_ptr<VentanaModulo> ventana;
        catalogos::RejillaEditable *rejilla = nullptr;
        catalogos::TablaEditable *tabla = nullptr;
        QModelIndex celda;
        QComboBox *eleccion = nullptr; // the year or the department the grid shows
        catalogos::BarraCatalogo *barra = nullptr;
        QAction *popup = nullptr;
    };
    struct Rejilla
    {
        const char *que;
        std::function<Abierta()> abrir;
        QString rechazo;  // what "12.5" is refused with
        QString guardado; // the cell's value, shown and stored
        QString sql;      // the stored value
    };
    const auto listo = [](Abierta a, const QString &campoId, int pestana) {
        mostrar(a.ventana.get());
        if (auto *pestanas = a.ventana->findChild<QTabWidget *>())
            pestanas->setCurrentIndex(pestana);
        QTest::mouseClick(a.barra->tbActualizar, Qt::LeftButton);
        const int fila = a.tabla->buscar(campoId, Value(1));
        a.celda =
            fila < 0 ? QModelIndex() : a.tabla->index(fila, a.tabla->columnCount() > 2 ? 2 : 1);
        return a;
    };
    const Rejilla rejillas[] = {
        {"unit budgets",
         [&] {
             auto *w = new TfmArtsUnidsPresu(modulo.IBDatabase1);
             Abierta a{std::unique_ptr<VentanaModulo>(w),
                       w->dbgRegistros,
                       &w->lista().tabla(),
                       {},
                       w->dblcAno,
                       w,
                       w->miActualizarCatalogo};
             return listo(std::move(a), QStringLiteral("PRESUPUESTO_UNID_ID"), 0);
         },
         QStringLiteral("Las unidades no admiten decimales.\rNombre del artículo: Papel bond"),
         QStringLiteral("300"),
         QStringLiteral("SELECT UNIDADES FROM QZRQ_PRESUPUESTOS_UNIDS WHERE PRESUPUESTO_UNID_ID "
                        "= 1")},
        {"articles of a department",
         [&] {
             auto *w = new TfmDeptosArts(modulo.IBDatabase1);
             Abierta a{std::unique_ptr<VentanaModulo>(w),
                       w->dbgArticulos,
                       &w->lista().articulos(),
                       {},
                       w->dblcRequisitante,
                       w,
                       w->miActualizarCatalogo};
             return listo(std::move(a), QStringLiteral("DEPTO_ARTICULO_ID"), 0);
         },
         QStringLiteral("El porcentaje de aviso no admite decimales.\rNombre Articulo: Papel bond"),
         QStringLiteral("80"),
         QStringLiteral("SELECT PCTJE_AVISO FROM QZRQ_DEPTOS_ARTICULOS WHERE DEPTO_ARTICULO_ID = "
                        "1")},
        {"article lines of a department",
         [&] {
             auto *w = new TfmDeptosArts(modulo.IBDatabase1);
             Abierta a{std::unique_ptr<VentanaModulo>(w),
                       w->dbgLineas,
                       &w->lista().lineas(),
                       {},
                       w->dblcRequisitante,
                       w,
                       w->miActualizarCatalogo};
             return listo(std::move(a), QStringLiteral("DEPTO_LINEA_ID"), 1);
         },
         QStringLiteral("El porcentaje de aviso no admite decimales.\rLínea: Papelería de "
                        "prueba"),
         QStringLiteral("70"),
         QStringLiteral("SELECT PCTJE_AVISO FROM QZRQ_DEPTOS_LINEAS WHERE DEPTO_LINEA_ID = 1")},
    };

    using Salida = std::function<void(Abierta &, QLineEdit *)>;
    const struct
    {
        const char *que;
        Salida salir;
    } salidas[] = {
        {"Enter", [](Abierta &, QLineEdit *e) { QTest::keyClick(e, Qt::Key_Return); }},
        {"Enter of the keypad",
         [](Abierta &, QLineEdit *e) { QTest::keyClick(e, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Tab", [](Abierta &, QLineEdit *e) { QTest::keyClick(e, Qt::Key_Tab); }},
        {"a click on another cell",
         [](Abierta &a, QLineEdit *) {
             QTest::mouseClick(a.rejilla->viewport(), Qt::LeftButton, {},
                               a.rejilla->visualRect(a.celda.siblingAtColumn(0)).center());
         }},
        {"Guardar",
         [](Abierta &a, QLineEdit *) { QTest::mouseClick(a.barra->tbGuardar, Qt::LeftButton); }},
        {"Eliminar",
         [](Abierta &a, QLineEdit *) { QTest::mouseClick(a.barra->tbEliminar, Qt::LeftButton); }},
        {"Modificar",
         [](Abierta &a, QLineEdit *) { QTest::mouseClick(a.barra->tbActualizar, Qt::LeftButton); }},
        {"the pop-up item", [](Abierta &a, QLineEdit *) { a.popup->trigger(); }},
        {"another year or department",
         [](Abierta &a, QLineEdit *) {
             a.eleccion->setFocus(Qt::MouseFocusReason);
             QApplication::processEvents();
             const bool ultima = a.eleccion->currentIndex() == a.eleccion->count() - 1;
             QTest::keyClick(a.eleccion, ultima ? Qt::Key_Up : Qt::Key_Down);
         }},
    };

    for (const Rejilla &r : rejillas) {
        for (const auto &s : salidas) {
            SCOPED_TRACE(std::string(r.que) + ", " + s.que);
            dialogs->clear();
            Abierta a = r.abrir();
            ASSERT_TRUE(a.celda.isValid());
            const QString eleccion = a.eleccion->currentText();
            // Typing over the cell opens its edit with the first key, as a user types.
            a.rejilla->setFocus(Qt::OtherFocusReason);
            a.rejilla->setCurrentIndex(a.celda);
            QTest::keyClick(a.rejilla, '1');
            QLineEdit *e = test::edicionDeCelda(a.rejilla, a.celda);
            ASSERT_NE(e, nullptr);
            QTest::keyClicks(e, QStringLiteral("2.5"));
            ASSERT_EQ(e->text(), QStringLiteral("12.5"));

            s.salir(a, e);
            // Enter hands the text over on the next turn of the event loop (after the edit saw
            // the key), and a refused cell opens again on the turn after that.
            for (int vuelta = 0; vuelta < 3; ++vuelta)
                QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            const QStringList dichos = dialogs->texts();
            EXPECT_FALSE(dichos.isEmpty()) << "the refusal is shown";
            for (const QString &d : dichos)
                EXPECT_EQ(d.toStdString(), r.rechazo.toStdString()) << "nothing but the refusal";
            QLineEdit *abierta = test::edicionDeCelda(a.rejilla, a.celda);
            ASSERT_NE(abierta, nullptr) << "the cell's edit stays open";
            EXPECT_EQ(abierta->text(), QStringLiteral("12.5")) << "as typed";
            EXPECT_TRUE(abierta->hasFocus());
            EXPECT_EQ(a.tabla->data(a.celda).toString(), r.guardado) << "the row keeps its value";
            EXPECT_EQ(scalar(r.sql).asString(), r.guardado);
            EXPECT_EQ(a.eleccion->currentText(), eleccion);
            EXPECT_TRUE(a.ventana->isVisible());
            // The rows changing under the open edit (their rights renewed, as "Modificar"
            // renews them) leave the edit as typed: the view hands every open edit its row's
            // value again, and a refused one keeps its text.
            a.tabla->permitir(true, true, false);
            EXPECT_EQ(abierta->text(), QStringLiteral("12.5")) << "after the rows changed";

            // Escape abandons the text; "Salir" the window.
            QTest::keyClick(abierta, Qt::Key_Escape);
            QApplication::processEvents();
            QTest::mouseClick(a.barra->tbSalir, Qt::LeftButton);
        }
    }
}
