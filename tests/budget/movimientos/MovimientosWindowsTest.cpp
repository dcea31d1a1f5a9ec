// The movement, matrix and period windows driven as the budget officer uses them.
#include "budget/matriz/MatrizSaldos.h"
#include "budget/matriz/ui/TfmMatrizSaldosIni.h"
#include "budget/movimientos/ui/RegistroMovimientos.h"
#include "budget/movimientos/ui/TfmModifMovtos.h"
#include "budget/movimientos/ui/TfmMovimientos.h"
#include "budget/periodos/PeriodosPresupuesto.h"
#include "budget/periodos/ui/RegistroPeriodos.h"
#include "budget/periodos/ui/TfmAcumuladosXmes.h"
#include "common/comandos/RegistroComandos.h"
#include "common/ui/ModeloFilas.h"
#include "tests/budget/FixturaOficial.h"
#include "tests/support/LibrosPython.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "tests/support/VentanaModal.h"

#include <functional>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto;
using namespace rq::presupuesto::movimientos;

namespace {

// Returns the index of the first item whose text begins with numero, or -1 when none does; because
// the match is a prefix, "5100-02" picks the first entry for that account, while "5100-01
// Administración" adds the centre name to single out one row.
int cuentaEn(const QComboBox *combo, const QString &numero)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).startsWith(numero))
            return i;
    }
    return -1;
}

// Fixture over the official budget database; periodosMostrados counts how often a window asks for
// the period display through the callback that servicios() and the module context hand over.
class MovimientosWindowsTest : public test::PresupuestoOficialTest
{
protected:
    periodos::ServiciosPeriodo servicios()
    {
        // The first member is the period-display callback, counted here so a test can check that a
        // period start asked for it once; the second member is left empty.
        return {[this] { ++periodosMostrados; }, {}};
    }

    void elegir(CuentaElegida *cuenta, const char *numeroYCentro)
    {
        // The item is looked up by its visible text, so the given string must match the beginning
        // of a combo entry exactly, spacing and accents included.
        const int i = cuentaEn(cuenta->cbCuenta, QString::fromUtf8(numeroYCentro));
        // ASSERT inside a void helper only leaves the helper, so a missing account fails the test
        // but the later steps still run on the unchanged combo.
        ASSERT_GE(i, 0) << numeroYCentro;
        cuenta->cbCuenta->setCurrentIndex(i);
    }

    void elegirTipo(TfmMovimientos &fm, const char *nombre)
    {
        const int i = fm.cbTipo->findText(QString::fromUtf8(nombre));
        ASSERT_GE(i, 0);
        // The type handler is called by hand after the index is set, and the assertions that
        // follow expect its effects: the origin and destination labels and an enabled "Guardar".
        fm.cbTipo->setCurrentIndex(i);
        fm.cbTipoChange();
    }

    // Runs a single-value query and reads it as an integer; used for row counts.
    int contar(const QString &sql) { return scalar(sql).asInt(); }

    int periodosMostrados = 0;
};

TEST_F(MovimientosWindowsTest, LosComandosAbrenSusVentanas)
{
    RQ_OFICIAL();
    // The movement types are emptied first so the final count proves that opening the movements
    // command inserts the five types again.
    exec(QStringLiteral("DELETE FROM QZRQ_TIPOS_MOVTOS"));
    QWidget ventana;
    RegistroComandos registro;
    // The module context carries the period-display callback in its last slot, the same counter
    // that servicios() feeds.
    ContextoModulo contexto{modulo, &ventana, {}, {}, {}, {}, {}, [this] { ++periodosMostrados; }};
    registrarMovimientos(registro, contexto);
    registrarPeriodos(registro, contexto);
    for (IdComando id : {IdComando::Movimientos, IdComando::AcumuladosPorMes}) {
        const Comando *c = registro.comando(id);
        ASSERT_NE(c, nullptr);
        QString titulo;
        // The command's work runs while a modal window is open; the widget may be null when
        // nothing modal appeared, and the title is then left empty so the comparison fails.
        test::conVentanaModal(c->trabajo, [&](QWidget *w) { titulo = w ? w->windowTitle() : QString(); });
        EXPECT_EQ(titulo, id == IdComando::Movimientos
                              ? QStringLiteral("Movimientos")
                              : QStringLiteral("Cálculo de acumulados por mes"));
    }
    // The movements command seeded the five types first.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_TIPOS_MOVTOS")), 5);
}

// "Nuevo": a transfer saved with its question, the tab reset; the edit window changes its
// amount; the cancel tab cancels it; the consultation shows its footers.
TEST_F(MovimientosWindowsTest, NuevoModificarCancelarYConsultar)
{
    RQ_OFICIAL();
    otorgar({"418", "419", "420"});
    // Seeds one movement of 500 on account 7202, centre 9001, so the origin account starts with a
    // movement on record.
    exec(QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                        "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, "
                        "IMPORTE_CUENTA_DEST, CANCELADO) VALUES (1, 3118, '2025-01-01', 7202, "
                        "9001, 500, 0, 'N')"));
    // Gives the origin account a final balance of 500, the figure its balance label and the
    // overdraft check read.
    exec(QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET SALDO_FINAL = 500 WHERE "
                        "CUENTA_CO_AFEC_ID = 9101"));
    TfmMovimientos fm(modulo, servicios());
    fm.FormShow();
    // Every list title reads whole.
    for (QTableView *rejilla : {fm.dbgModificar, fm.dbgCancelar, fm.dbgConsulta}) {
        for (int c = 0; c < rejilla->model()->columnCount(); ++c) {
            const QStringList lineas =
                rejilla->model()->headerData(c, Qt::Horizontal).toString().split(u'\n');
            for (const QString &linea : lineas)
                EXPECT_GT(rejilla->columnWidth(c),
                          rejilla->horizontalHeader()->fontMetrics().horizontalAdvance(linea))
                    << linea.toStdString();
        }
    }
    EXPECT_FALSE(fm.btnGuardar->isEnabled());
    // Before a type is chosen the amount field is not shown.
    EXPECT_FALSE(fm.eImporte->isVisible() && fm.eImporte->isVisibleTo(&fm));
    elegirTipo(fm, "Traspaso de menos");
    EXPECT_EQ(fm.lblOrigen->text(), QStringLiteral("No. Cuenta origen (-):"));
    EXPECT_EQ(fm.lblDestino->text(), QStringLiteral("No. Cuenta destino (+):"));
    EXPECT_TRUE(fm.btnGuardar->isEnabled());
    elegir(fm.cuentaOrigen, "5100-01  Administración");
    EXPECT_EQ(fm.lblSaldoOrigen->text(), QStringLiteral("500.00"));
    elegir(fm.cuentaDestino, "5100-02");
    fm.dtFecha->setDate(QDate(2025, 3, 2));
    // 600 exceeds the balance of 500, so the save stops with the insufficient-balance message
    // instead of writing.
    fm.eImporte->setText(QStringLiteral("600"));
    dialogs->answerYes();
    fm.tbGuardarClick();
    EXPECT_EQ(dialogs->lastText(), kSaldoInsuficiente);
    // 120.5 fits within 500 and is saved as a "Traspaso de menos" of type 3122, stored as -120.50
    // on the origin.
    fm.eImporte->setText(QStringLiteral("120.5"));
    dialogs->answerYes();
    fm.tbGuardarClick();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS WHERE TIPO_MOVTO_ID = "
                                    "3122 AND IMPORTE_CUENTA_FTE = -120.50")),
              1);
    // After a successful save the capture is reset: no type chosen and "Guardar" disabled again.
    EXPECT_EQ(fm.cbTipo->currentIndex(), -1);
    EXPECT_FALSE(fm.btnGuardar->isEnabled());

    // "Modificar": a double click opens the edit window on the row.
    fm.pcMovimientos->setCurrentIndex(1);
    elegir(fm.cuentaModificar, "5100-01  Administración");
    // Two rows for the origin account: the seeded 500 and the new transfer; row 1 is the transfer,
    // as its 120.50 amount in the edit window shows.
    ASSERT_EQ(fm.dbgModificar->model()->rowCount(), 2);
    test::conVentanaModal([&] { fm.dbgModificarDblClick(1); },
             [&](QWidget *w) {
                 auto *modif = qobject_cast<TfmModifMovtos *>(w);
                 ASSERT_NE(modif, nullptr);
                 EXPECT_EQ(modif->eImporte->text(), QStringLiteral("120.50"));
                 EXPECT_EQ(modif->lblCuentaDestino->text(), QStringLiteral("5100-02"));
                 // A zero amount on a transfer is refused with its own message; the following 100
                 // is accepted and rewrites both sides, -100 on the origin and 100 on the
                 // destination.
                 modif->eImporte->setText(QStringLiteral("0"));
                 dialogs->answerYes();
                 modif->tbGuardarClick();
                 EXPECT_EQ(dialogs->lastText(), kImporteTraspasoCero);
                 modif->eImporte->setText(QStringLiteral("100"));
                 dialogs->answerYes();
                 modif->tbGuardarClick();
             });
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS WHERE "
                                    "IMPORTE_CUENTA_FTE = -100 AND IMPORTE_CUENTA_DEST = 100")),
              1);
    // The destination account 7203 now holds the edited 100 as its final balance, not the first
    // 120.50.
    EXPECT_EQ(figura(7203, 9001, QStringLiteral("SALDO_FINAL")), Decimal(100));

    // "Consultar": the footers under the origin, destination and amount columns.
    fm.pcMovimientos->setCurrentIndex(3);
    elegir(fm.cuentaConsulta, "5100-01  Administración");
    // The consultation fills on demand; with 500 in and 100 out, both footers and the final
    // balance read 500 - 100 = 400.00.
    fm.MostrarMovimientosCuenta();
    EXPECT_EQ(fm.dbgConsulta->model()->rowCount(), 2);
    EXPECT_EQ(fm.pie()->texto(4), QStringLiteral("400.00"));
    EXPECT_EQ(fm.pie()->texto(8), QStringLiteral("400.00"));
    EXPECT_EQ(fm.lblSaldoFinal->text(), QStringLiteral("400.00"));

    // "Cancelar": the transfer goes, the figures come back.
    fm.pcMovimientos->setCurrentIndex(2);
    elegir(fm.cuentaCancelar, "5100-01  Administración");
    // Row 1 is the edited transfer; cancelling it marks it 'S' and returns its 100, so the
    // origin's final balance is 500 again.
    fm.dbgCancelar->selectRow(1);
    dialogs->answerYes();
    fm.btnCancelarMovimientoClick();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS WHERE CANCELADO = "
                                    "'S'")),
              1);
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("SALDO_FINAL")), Decimal(500));
    // Every scripted "yes" was consumed, so no question expected by the test went unasked.
    EXPECT_TRUE(dialogs->allAnswersUsed());
}

// A save that fails after its savepoint (the audit row refused) or at the commit (a commit
// trigger) shows the error and keeps the capture; the next "Guardar", once the failure is gone,
// commits one movement with its audit row, nothing of the failed attempt.
TEST_F(MovimientosWindowsTest, UnGuardarFallidoNoSeConfirmaConElSiguiente)
{
    RQ_OFICIAL();
    otorgar({"418"});
    // Each failure is on while its preference row exists.
    exec(QStringLiteral("CREATE EXCEPTION PRUEBA_FALLA_GUARDAR 'falla al guardar'"));
    exec(QStringLiteral("GRANT USAGE ON EXCEPTION PRUEBA_FALLA_GUARDAR TO PUBLIC"));
    // Refuses the audit row only while the PRUEBA_FALLA_BITACORA preference exists, so the failure
    // can be switched off without dropping the trigger.
    exec(QStringLiteral(
        "CREATE TRIGGER PRUEBA_FALLA_BI FOR QZRQ_BITACORA_MOVIMIENTOS BEFORE INSERT AS BEGIN "
        "IF (EXISTS (SELECT 1 FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'PRUEBA_FALLA_BITACORA')) "
        "THEN EXCEPTION PRUEBA_FALLA_GUARDAR; END"));
    // Fails the commit only for the PRESUPUESTO user, while the preference exists and a movement
    // is present.
    exec(QStringLiteral(
        "CREATE TRIGGER PRUEBA_FALLA_COMMIT ON TRANSACTION COMMIT AS BEGIN "
        "IF (CURRENT_USER = 'PRESUPUESTO' AND EXISTS (SELECT 1 FROM QZRQ_PREFER_MOD WHERE "
        "NOMBRE = 'PRUEBA_FALLA_CONFIRMAR') AND EXISTS (SELECT 1 FROM QZRQ_MOVIMIENTOS)) "
        "THEN EXCEPTION PRUEBA_FALLA_GUARDAR; END"));
    // A database's commit triggers take effect on the attachments made after them.
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(oficial());
    for (const char *falla : {"PRUEBA_FALLA_BITACORA", "PRUEBA_FALLA_CONFIRMAR"}) {
        SCOPED_TRACE(falla);
        // Both tables are emptied on each pass, so the counts of 1 below can only come from that
        // pass's second save.
        exec(QStringLiteral("DELETE FROM QZRQ_BITACORA_MOVIMIENTOS"));
        exec(QStringLiteral("DELETE FROM QZRQ_MOVIMIENTOS"));
        // Switches this pass's failure on before the window is built and the first "Guardar" is
        // pressed.
        setPreferencia(QString::fromLatin1(falla), QStringLiteral("S"));
        TfmMovimientos fm(modulo, servicios());
        fm.FormShow();
        elegirTipo(fm, "Aumento");
        elegir(fm.cuentaOrigen, "5100-01  Administración");
        fm.dtFecha->setDate(QDate(2025, 3, 2));
        fm.eImporte->setText(QStringLiteral("100"));
        fm.Memo1->setPlainText(QStringLiteral("Intento"));
        dialogs->clear();
        dialogs->answerYes();
        fm.tbGuardarClick();
        EXPECT_TRUE(dialogs->lastText().startsWith(QStringLiteral("Ocurrio el siguiente error:")))
            << dialogs->lastText().toStdString();
        // After the failed save the memo text is still there, so the capture was not reset as it
        // is after a successful save.
        EXPECT_EQ(fm.Memo1->toPlainText(), QStringLiteral("Intento")) << "the capture stays";
        // Removing the preference switches the failure off for the retry.
        exec(QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"),
             {{QStringLiteral("N"), QString::fromLatin1(falla)}});
        dialogs->answerYes();
        fm.tbGuardarClick();
        // One movement and one audit row prove the failed attempt left nothing committed; the
        // "Aumento" of 100 lands in AMPLIACIONES of 7202/9001.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS")), 1)
            << dialogs->texts().join(u'|').toStdString();
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_BITACORA_MOVIMIENTOS")), 1);
        EXPECT_EQ(figura(7202, 9001, QStringLiteral("AMPLIACIONES")), Decimal(100));
        EXPECT_TRUE(dialogs->allAnswersUsed());
    }
}

// The matrix window: export, an import with a bad row that writes nothing, a good import, and
// "Aceptar" committing.
TEST_F(MovimientosWindowsTest, MatrizExportaEImporta)
{
    RQ_OFICIAL();
    QTemporaryDir dir;
    matriz::TfmMatrizSaldosIni fm(modulo);
    // The year picks the matrix rows and the flag enables the import button's path.
    fm.Ano = QStringLiteral("2025");
    fm.HabilitarImportacion = true;
    ASSERT_TRUE(fm.GenerarPresupuestosIniciales());
    EXPECT_EQ(fm.dbgMatriz->model()->rowCount(), 4);
    const QString exportado = dir.filePath(QStringLiteral("SaldosIniciales_2025.xlsx"));
    dialogs->answerFile(exportado);
    fm.Button3Click();
    EXPECT_EQ(dialogs->lastText(), matriz::kExportoCorrectamente);
    // The exported book has five rows, one more than the four grid rows.
    EXPECT_EQ(test::leerLibro(exportado).size(), 5);

    // With no path entered the import stops and asks for a file.
    fm.Button5Click();
    EXPECT_EQ(dialogs->lastText(), matriz::kIndiqueArchivo);
    QJsonArray encabezado;
    for (const QString &t : matriz::kEncabezados)
        encabezado.append(t);
    // Builds a sheet row: account, centre, fund, then the same value for each of the twelve
    // months.
    const auto fila = [](const char *cuenta, const char *centro, const char *fondo, double v) {
        QJsonArray f{QString::fromUtf8(cuenta), QString::fromUtf8(centro),
                     QString::fromUtf8(fondo)};
        for (int m = 0; m < 12; ++m)
            f.append(v);
        return f;
    };
    const QString malo = dir.filePath(QStringLiteral("malo.xls"));
    // Row 3 of the sheet (the header being row 1) names an unknown fund; the message cites it and
    // its row number.
    test::crearLibro(malo, {encabezado, fila("5100-01", "ADM", "FG", 5),
                            fila("5100-01", "ADM", "NO", 1)});
    fm.ePath->setText(malo);
    fm.Button5Click();
    EXPECT_EQ(dialogs->lastText(),
              matriz::kErrorGenerar +
                  QStringLiteral("No se encuentra registrado el fondo: NO\rRenglón: 3"));
    // The January footer stays 0.00: the valid row 2 was not written either, so a bad row rejects
    // the whole import.
    EXPECT_EQ(fm.modelo()->pie(4), QStringLiteral("0.00"));

    const QString bueno = dir.filePath(QStringLiteral("bueno.xlsx"));
    test::crearLibro(bueno, {encabezado, fila("5100-01", "ADM", "FG", 1000)});
    fm.ePath->setText(bueno);
    fm.Button5Click();
    EXPECT_EQ(dialogs->lastText(), matriz::kTerminoCorrectamente);
    // 1000 in each month gives 1,000.00 in the January footer and 12 × 1000 = 12,000.00 in the
    // year total at column 16.
    EXPECT_EQ(fm.modelo()->pie(4), QStringLiteral("1,000.00"));
    EXPECT_EQ(fm.modelo()->pie(16), QStringLiteral("12,000.00"));
    // A month edited in the grid.
    const int filaA = [&] {
        for (int i = 0; i < fm.modelo()->rowCount(); ++i)
            if (fm.modelo()->filas().at(i).cuentaId == 7203)
                return i;
        return -1;
    }();
    // Column 5 is February, as the later FEBRERO query shows; 7.5 there lifts the total from
    // 12,000.00 to 12,007.50.
    ASSERT_TRUE(fm.modelo()->setData(fm.modelo()->index(filaA, 5), QStringLiteral("7.5")));
    EXPECT_EQ(fm.modelo()->pie(16), QStringLiteral("12,007.50"));
    // The matrix writes nothing to the period table until "Aceptar"; the commit then stores one
    // row per grid row, four in all.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PERIODOS")), 0);
    fm.Button1Click();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PERIODOS")), 4);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PERIODOS WHERE CUENTA_ID = 7203 "
                                    "AND FEBRERO = 7.5")),
              1);
}

// The period tabs: a zero start without and with its keys, then the period change to its row;
// the monthly accumulation says so only once committed.
TEST_F(MovimientosWindowsTest, PestanasDePeriodoYAcumulados)
{
    RQ_OFICIAL();
    // The current period runs over the whole of 2025, the range the period start and change work
    // inside.
    setPreferencia(QStringLiteral("FECHA_INI_PERIODO"), QStringLiteral("01/01/2025"));
    setPreferencia(QStringLiteral("FECHA_FIN_PERIODO"), QStringLiteral("31/12/2025"));
    TfmMovimientos fm(modulo, servicios());
    // Without the grants the tab warns and keeps "Generar" disabled; after granting, showing it
    // again sets its default state.
    fm.tsInicioPeriodo->Mostrar();
    EXPECT_EQ(dialogs->lastText(), periodos::kSinPermisoSaldoInicial);
    EXPECT_FALSE(fm.tsInicioPeriodo->btnGenerar->isEnabled());
    otorgar({"406", "421"});
    fm.tsInicioPeriodo->Mostrar();
    EXPECT_TRUE(fm.tsInicioPeriodo->rbCero->isChecked());
    EXPECT_FALSE(fm.tsInicioPeriodo->cbAnio->isEnabled());
    // The year list reaches at least the year after the current one.
    EXPECT_GE(fm.tsInicioPeriodo->cbAnio->itemText(fm.tsInicioPeriodo->cbAnio->count() - 1).toInt(),
              QDate::currentDate().year() + 1);
    fm.tsInicioPeriodo->dtFecha->setDate(QDate(2025, 2, 1));
    dialogs->answerYes();
    // A zero start dated 2025-02-01 writes four movements on that date and asks once for the
    // period display.
    fm.tsInicioPeriodo->btnGenerarClick();
    EXPECT_EQ(dialogs->lastText(), periodos::kGeneradosCorrectamente);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS WHERE FECHA = "
                                    "'2025-02-01'")),
              4);
    EXPECT_EQ(periodosMostrados, 1);

    fm.tsVisorPeriodos->Mostrar();
    // Years are found by their item data, not their text.
    const int i = fm.tsVisorPeriodos->cbAnio->findData(2025);
    fm.tsVisorPeriodos->cbAnio->setCurrentIndex(i);
    ASSERT_EQ(fm.tsVisorPeriodos->periodos()->rowCount(), 1);
    EXPECT_EQ(fm.tsVisorPeriodos->periodos()->texto(0, 1),
              QStringLiteral("SALDO INICIAL CON CUENTAS EN CERO"));
    // Recalculation stays disabled for this period.
    EXPECT_FALSE(fm.tsVisorPeriodos->btnRecalculo->isEnabled());
    // The period change asks two questions, one answer each; both must be shown as warning
    // questions, counted below.
    dialogs->answerYes();
    dialogs->answerYes();
    fm.tsVisorPeriodos->btnCambiarClick();
    EXPECT_EQ(dialogs->lastText(), periodos::kCambioCorrecto);
    int avisos = 0;
    for (const ScriptedDialogService::Shown &s : dialogs->shown())
        if (s.kind == ScriptedDialogService::Kind::WarningQuestion &&
            (s.text == periodos::kPreguntaCambio1 || s.text == periodos::kPreguntaCambio2))
            ++avisos;
    EXPECT_EQ(avisos, 2) << "both warnings are asked as warnings";
    // The module's period moves to February 2025: its first to its last day, 28 for that year.
    EXPECT_EQ(modulo.FechaIniPeriodo, QDate(2025, 2, 1));
    EXPECT_EQ(modulo.FechaFinPeriodo, QDate(2025, 2, 28));

    periodos::TfmAcumuladosXmes acumulados(modulo);
    acumulados.FormShow();
    acumulados.eAnio->setValue(2025);
    // Index 1 is February, since the accumulation rows it writes have MES = 2.
    acumulados.cbMes->setCurrentIndex(1);
    dialogs->answerYes();
    acumulados.btnAceptarClick();
    EXPECT_EQ(dialogs->lastText(), periodos::kCalculoCorrecto);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_ACUM WHERE ANNO = 2025 "
                                    "AND MES = 2")),
              4);
}

// The carry-over, the period change and the monthly accumulation that the server refuses each
// say their own message with the server's reason beneath, and the module's period stays.
TEST_F(MovimientosWindowsTest, UnaFallaDelPeriodoDiceSuRazon)
{
    RQ_OFICIAL();
    otorgar({"406", "421"});
    {
        // The zero start is committed directly, outside any window, so the viewer has one period
        // row to act on.
        Transaction tr(modulo.IBDatabase1);
        ASSERT_TRUE(
            periodos::GenerarInicioPeriodo(tr, {periodos::ModoInicio::Cero, QDate(2025, 2, 1), 0},
                                           {QDate(2025, 1, 1), QDate(2025, 12, 31)})
                .ok);
        tr.commit();
    }
    // The message every trigger below raises; each error dialog must carry it.
    exec(QStringLiteral("CREATE EXCEPTION PRUEBA_FALLA_PERIODO 'el servidor no quiso'"));
    exec(QStringLiteral("GRANT USAGE ON EXCEPTION PRUEBA_FALLA_PERIODO TO PUBLIC"));
    // Each step writes one of these tables.
    for (const auto &[nombre, tabla] :
         {std::pair{"INI", "QZRQ_CUENTAS_CO_INI_PER"}, std::pair{"ACUM", "QZRQ_CUENTAS_CO_ACUM"},
          std::pair{"PREF", "QZRQ_PREFER_MOD"}})
        exec(QStringLiteral("CREATE TRIGGER PRUEBA_FALLA_%1 FOR %2 BEFORE INSERT OR UPDATE OR "
                            "DELETE AS BEGIN IF (CURRENT_USER = 'PRESUPUESTO') THEN EXCEPTION "
                            "PRUEBA_FALLA_PERIODO; END")
                 .arg(QString::fromLatin1(nombre), QString::fromLatin1(tabla)));
    TfmMovimientos fm(modulo, servicios());
    fm.tsVisorPeriodos->Mostrar();
    fm.tsVisorPeriodos->cbAnio->setCurrentIndex(fm.tsVisorPeriodos->cbAnio->findData(2025));
    ASSERT_EQ(fm.tsVisorPeriodos->periodos()->rowCount(), 1);
    periodos::TfmAcumuladosXmes acumulados(modulo);
    acumulados.FormShow();
    // The module's period is taken before the failing steps so it can be compared afterwards.
    const QDate inicio = modulo.FechaIniPeriodo;
    const QDate fin = modulo.FechaFinPeriodo;
    const struct
    {
        const char *que;
        std::function<void()> paso;
        QString mensaje;
    } casos[] = {
        {"carry-over", [&] { fm.tsVisorPeriodos->btnTraspasoClick(); }, periodos::kErrorTraspaso},
        {"period change",
         [&] {
             dialogs->answerYes();
             fm.tsVisorPeriodos->btnCambiarClick();
         },
         periodos::kErrorCambio},
        {"accumulation", [&] { acumulados.btnAceptarClick(); }, periodos::kErrorAcumulados},
    };
    // Each case starts with a clear dialog record and one "yes", so the last shown dialog belongs
    // to that step.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        dialogs->clear();
        dialogs->answerYes();
        c.paso();
        ASSERT_FALSE(dialogs->shown().isEmpty());
        const ScriptedDialogService::Shown &ultimo = dialogs->shown().last();
        EXPECT_EQ(ultimo.kind, ScriptedDialogService::Kind::Error);
        // The step's own message comes first, then a carriage return, then the server's reason.
        EXPECT_TRUE(ultimo.text.startsWith(c.mensaje + u'\r')) << ultimo.text.toStdString();
        EXPECT_TRUE(ultimo.text.contains(QStringLiteral("el servidor no quiso")))
            << ultimo.text.toStdString();
    }
    // None of the refused steps moved the module's period.
    EXPECT_EQ(modulo.FechaIniPeriodo, inicio);
    EXPECT_EQ(modulo.FechaFinPeriodo, fin);
}

} // namespace
