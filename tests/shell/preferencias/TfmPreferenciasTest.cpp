#include "common/errores/MensajeError.h"
#include "common/textos/LimitesCaptura.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "common/modulo/Modulo.h"
#include "shell/preferencias/PreferenciasCorreo.h"
#include "shell/preferencias/SeriesFolios.h"
#include "shell/preferencias/ui/TfmPreferencias.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/shell/preferencias/PreferenciasTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QValidator>
#include <gtest/gtest.h>

#include <utility>

using namespace rq;
using namespace rq::preferencias;
using test::kClavePrueba;

namespace {

class TfmPreferenciasTest : public test::PreferenciasDatabaseTest
{
protected:
    void SetUp() override
    {
        PreferenciasDatabaseTest::SetUp();
        modulo.IBDatabase1.attach(adminParams(companyPath()));
        modulo.setUsuario(0, QStringLiteral("SYSDBA"));
        Modulo::setInstance(&modulo);
        form = std::make_unique<TfmPreferencias>(modulo);
        form->claveCifrado = [this] { return clave; };
    }

    void TearDown() override
    {
        form.reset();
        Modulo::setInstance(nullptr);
    }

    // Writes a row of the series grid as its editors would.
    void escribirSerie(int fila, const QString &tipo, const QString &serie,
                       const QString &consecutivo)
    {
        QTableWidget *g = form->dbgSeries;
        g->item(fila, 0)->setData(TfmPreferencias::kRolTipo, tipo);
        g->item(fila, 0)->setText(tipo == "R" ? "Requisición" : "Cotización");
        g->item(fila, 1)->setText(serie);
        g->item(fila, 2)->setText(consecutivo);
    }

    bool abierta() const { return form->isVisible(); }

    ScopedScriptedDialogs dialogos;
    Modulo modulo;
    QString clave = kClavePrueba;
    std::unique_ptr<TfmPreferencias> form;
};

} // namespace

TEST_F(TfmPreferenciasTest, OpeningShowsTheDefaultsAndCancelDropsThem)
{
    fijar("CIERRE_AUT", "S");
    fijar("MIN_CIERRRE", "5");
    modulo.ConfigurarCierreAut();
    exec("DELETE FROM QZRQ_PREFER_MOD");
    ASSERT_TRUE(modulo.tmCerrarApp().isActive());

    form->show();
    EXPECT_FALSE(modulo.tmCerrarApp().isActive());
    EXPECT_EQ(form->windowTitle(), "Preferencias del módulo");
    EXPECT_EQ(form->pgPreferencias->currentIndex(), 0);
    EXPECT_EQ(form->pgPreferencias->tabText(1), "Presupuestos gubernamentales");
    EXPECT_EQ(filas(), 0) << "the defaults wait in the window's transaction";
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();

    EXPECT_TRUE(form->rbFolioManual->isChecked());
    EXPECT_FALSE(form->cbSerieOcm->isEnabled());
    EXPECT_EQ(form->cbSerieOcm->count(), 2) << "the host's purchase-order series";
    EXPECT_TRUE(form->cbOC1->isChecked());
    EXPECT_FALSE(form->cbAceptarSinExis->isChecked());
    EXPECT_TRUE(form->rbTraspaso->isChecked());
    EXPECT_EQ(form->cbConceptoSalida->currentIndex(), -1);
    EXPECT_EQ(form->cbConceptoSalida->count(), 2);
    EXPECT_EQ(form->EditRuta->text(), kRutaPorDefecto);
    // Limits counted in characters as the column counts them: a character outside the basic
    // plane is one and is never cut in half.
    for (const auto &[edit, maximo] :
         {std::pair{form->EditRuta, 100}, std::pair{form->EditOficio, 1},
          std::pair{form->EditClase, 7}}) {
        SCOPED_TRACE(std::to_string(maximo));
        const QString antes = edit->text();
        edit->setText(QString(maximo - 1, u'a') + QStringLiteral("\U0001F600\U0001F600"));
        EXPECT_EQ(edit->text(), QString(maximo - 1, u'a') + QStringLiteral("\U0001F600"));
        edit->setText(antes);
    }
    EXPECT_TRUE(form->cbA5->isChecked());
    EXPECT_EQ(form->EditRen1->text(), "1");
    EXPECT_FALSE(form->cbR4->isChecked());
    EXPECT_EQ(form->cbCostoCompra->currentText(), "Precio de última compra");
    EXPECT_EQ(form->cbDecimalesUsar->currentText(), "3");
    EXPECT_FALSE(form->EditMinCierre->isEnabled());
    EXPECT_TRUE(form->cbActPreDep->isChecked());
    EXPECT_EQ(form->cbPreDepOpcEjercido->currentText(), "Ordenes de compra");
    EXPECT_FALSE(form->cbHabPresupuestos->isChecked());
    EXPECT_FALSE(form->cbIncImpuesto->isEnabled());
    EXPECT_FALSE(form->cbTipoPoliza->isEnabled());
    EXPECT_EQ(form->EditContrasenia->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(form->cbSSL->isChecked());
    EXPECT_EQ(form->EditNotificaciones[5]->text(), kDireccionWebPorDefecto);
    EXPECT_FALSE(form->EditNotificaciones[5]->isEnabled());

    form->tbCancelarClick();
    EXPECT_FALSE(abierta());
    EXPECT_EQ(filas(), 0);
    EXPECT_TRUE(modulo.tmCerrarApp().isActive()) << "auto-close is on again";
}

TEST_F(TfmPreferenciasTest, SaveCommitsAndReconfiguresTheModuleWindowInOrder)
{
    QStringList llamadas;
    form->ConfigurarListas = [&] { llamadas << "ConfigurarListas"; };
    form->MostrarPresupuestos = [&](bool b) {
        llamadas << QStringLiteral("MostrarPresupuestos %1").arg(b);
    };
    form->ConfigurarCierreAut = [&] { llamadas << "ConfigurarCierreAut"; };
    form->ConfigurarNotificacionesAut = [&] { llamadas << "ConfigurarNotificacionesAut"; };
    form->show();
    form->cbCL1->click();
    form->cbHabPresupuestos->click();
    form->EditCorreo->setText("compras@ejemplo.mx");
    form->tbGuardarClick();
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    EXPECT_FALSE(abierta());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(llamadas, (QStringList{"ConfigurarListas", "MostrarPresupuestos 1",
                                     "ConfigurarCierreAut", "ConfigurarNotificacionesAut"}));
    EXPECT_EQ(valor("CL1"), "S");
    EXPECT_EQ(valor("HAB_PRESUPUESTOS"), "S");
    EXPECT_EQ(valor("MAIL_USUARIO"), "compras@ejemplo.mx");
    // Budgets switched on in this session: their settings are written, not lost.
    EXPECT_EQ(valor("PERM_TRASP_CENTROS_COSTOS"), "N");
    EXPECT_EQ(valor("CREAR_POL_FISCALES"), "S");
    EXPECT_EQ(valor("TIPO_POLIZA"), "D");
    EXPECT_EQ(modulo.LeerPreferencia("CL1"), "S") << "the module's reader sees the commit";
}

TEST_F(TfmPreferenciasTest, RefusedSavesKeepTheWindowOpenAndWriteNothing)
{
    struct Caso
    {
        const char *nombre;
        std::function<void(TfmPreferencias &)> cambiar;
        QString mensaje;
        std::function<QWidget *(TfmPreferencias &)> foco;
        int pestania;
    };
    const Caso casos[] = {
        {"neither article nor description",
         [](TfmPreferencias &f) {
             f.cbR1->setChecked(false);
             f.cbR2->setChecked(false);
         },
         kFaltaArticuloODescripcion, [](TfmPreferencias &f) -> QWidget * { return f.cbR1; }, 0},
        {"automatic folio without series",
         [](TfmPreferencias &f) {
             f.rbFolioAutomatico->setChecked(true);
             f.cbSerieOcm->setCurrentIndex(-1);
         },
         kFaltaSerieOrdenCompra, [](TfmPreferencias &f) -> QWidget * { return f.cbSerieOcm; }, 0},
    };
    form->show();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogos->clear();
        form->FormShow();
        c.cambiar(*form);
        form->tbGuardarClick();
        EXPECT_EQ(dialogos->texts(), QStringList{c.mensaje});
        EXPECT_TRUE(abierta());
        EXPECT_EQ(form->pgPreferencias->currentIndex(), c.pestania);
        EXPECT_EQ(form->focusWidget(), c.foco(*form));
        EXPECT_EQ(filas(), 0);
        if (c.foco(*form) == form->cbR1) {
            EXPECT_TRUE(form->cbR1->isChecked()) << "the article column is ticked again";
        }
    }
}

// The digit edits keep what is typed: a text that is no whole number, a sign or a decimal is
// refused by "Guardar" with the field's message, the focus on the edit and the text as typed,
// and no preference is written.
TEST_F(TfmPreferenciasTest, ASaveRefusesADigitEditThatIsNoWholeNumber)
{
    struct Caso
    {
        const char *nombre;
        std::function<QLineEdit *(TfmPreferencias &)> edit; // made editable as the user does
        QString tecleado;
        QString mensaje;
    };
    const QString renglones = QStringLiteral("El número de renglones de la requisición");
    const QString minutos = QStringLiteral("Los minutos del cierre automático");
    const QString nivel1 = QStringLiteral("Las horas de la notificación del nivel 1");
    const QString nivel2 = QStringLiteral("Las horas de la notificación del nivel 2");
    const auto recordatorio = [](int n) {
        return [n](TfmPreferencias &f) {
            f.recordatorios[size_t(n)].activo->click();
            return f.recordatorios[size_t(n)].horas;
        };
    };
    const Caso casos[] = {
        {"lines, a letter", [](TfmPreferencias &f) { return f.EditRen1; }, "a",
         mensajeNumeroNoValido(renglones)},
        {"lines, a lone sign", [](TfmPreferencias &f) { return f.EditRen1; }, "-",
         mensajeNumeroNoValido(renglones)},
        {"minutes, a decimal",
         [](TfmPreferencias &f) {
             f.cbCierreAut->click();
             return f.EditMinCierre;
         },
         "12.5", mensajeDecimalesDeMas(minutos, CapacidadNumero{9, 0})},
        {"minutes, 1.2.3",
         [](TfmPreferencias &f) {
             f.cbCierreAut->click();
             return f.EditMinCierre;
         },
         "1.2.3", mensajeNumeroNoValido(minutos)},
        {"level 1 hours, a letter", recordatorio(0), "12a", mensajeNumeroNoValido(nivel1)},
        {"level 1 hours, a sign", recordatorio(0), "-3", mensajeNumeroNegativo(nivel1)},
        {"level 2 hours, a decimal comma", recordatorio(1), "1,5", mensajeNumeroNoValido(nivel2)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        form = std::make_unique<TfmPreferencias>(modulo);
        form->claveCifrado = [this] { return clave; };
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        dialogos->clear();
        QLineEdit *edit = c.edit(*form);
        ASSERT_TRUE(edit->isEnabled());
        edit->clear();
        QTest::keyClicks(edit, c.tecleado);
        ASSERT_EQ(edit->text(), c.tecleado) << "kept as typed";
        form->tbGuardarClick();
        EXPECT_EQ(dialogos->texts(), QStringList{c.mensaje});
        EXPECT_TRUE(abierta());
        EXPECT_EQ(edit->text(), c.tecleado);
        EXPECT_EQ(form->focusWidget(), edit);
        EXPECT_EQ(filas(), 0) << "no preference is written";
        form->tbCancelarClick();
    }
}

// Every edit and memo takes at most what its preference row holds (100 characters): a long
// notice message pasted beside the mail settings is cut, and the save keeps them all.
TEST_F(TfmPreferenciasTest, EveryEditAndMemoTakesAtMostItsColumn)
{
    form->show();
    form->FormShow();
    const QString largo = QString(103, u'x');
    for (QPlainTextEdit *memo : form->findChildren<QPlainTextEdit *>()) {
        SCOPED_TRACE(memo->objectName().toStdString());
        memo->setPlainText(largo);
        EXPECT_LE(memo->toPlainText().size(), 100);
    }
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        if (edit->echoMode() == QLineEdit::Password)
            continue; // enciphered: its own, smaller limit
        SCOPED_TRACE(edit->objectName().toStdString());
        // Typed, as the user does: a digits-only edit takes no "x" at all.
        edit->clear();
        QTest::keyClicks(edit, largo);
        EXPECT_LE(edit->text().size(), 100);
    }
    dialogos->clear();
    form->FormShow();
    form->MemoMensajeNReq->setPlainText(largo);
    form->EditServidor->setText(QStringLiteral("smtp.ejemplo.mx"));
    form->EditCorreo->setText(QStringLiteral("compras@ejemplo.mx"));
    form->tbGuardarClick();
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    EXPECT_EQ(valor("MensajeNReq"), QString(100, u'x'));
    EXPECT_EQ(valor("MAIL_SERVIDOR"), "smtp.ejemplo.mx");
    EXPECT_EQ(valor("MAIL_USUARIO"), "compras@ejemplo.mx");
}

TEST_F(TfmPreferenciasTest, DependentControls)
{
    form->show();
    form->cbCierreAut->click();
    EXPECT_TRUE(form->EditMinCierre->isEnabled());
    form->EditMinCierre->setText("30");
    form->cbCierreAut->click();
    EXPECT_FALSE(form->EditMinCierre->isEnabled());
    EXPECT_EQ(form->EditMinCierre->text(), "0");

    form->cbProvDetalle->click();
    EXPECT_TRUE(form->rbFolioAutomatico->isChecked());
    EXPECT_FALSE(form->rbFolioManual->isEnabled());
    EXPECT_TRUE(form->cbSerieOcm->isEnabled());
    form->cbProvDetalle->click();
    EXPECT_TRUE(form->rbFolioManual->isEnabled());
    form->rbFolioManual->click();
    EXPECT_FALSE(form->cbSerieOcm->isEnabled());

    form->cbA1->click();
    EXPECT_FALSE(form->cbA2->isChecked());
    EXPECT_FALSE(form->cbA2->isEnabled());
    form->cbA1->click();
    EXPECT_TRUE(form->cbA2->isEnabled());

    // Budget per department and line authorisation exclude each other.
    ASSERT_TRUE(form->cbActPreDep->isChecked());
    form->cbA4->click(); // off
    form->cbA4->click(); // on again: refused
    EXPECT_FALSE(form->cbA4->isChecked());
    form->cbActPreDep->click(); // off
    form->cbA4->click();        // on
    form->cbActPreDep->click(); // on: refused
    EXPECT_FALSE(form->cbActPreDep->isChecked());
    EXPECT_EQ(
        dialogos->texts(),
        (QStringList{
            "No es posible activar autorización por renglón en cotización, la opción de activar "
            "presupuesto por departamento esta activada.",
            "No es posible activar presupuesto por departamento, la opción activar autorización "
            "por renglón en cotización esta activada."}));

    form->cbActPreUsu->click();
    EXPECT_FALSE(form->fueraDeRango[0].activo->isEnabled());
    EXPECT_FALSE(form->fueraDeRango[1].mensaje->isEnabled());

    form->cbActivSerieDepto->click();
    EXPECT_FALSE(form->dbgSeries->isEnabled());
    form->cbNotificaciones[5]->click();
    EXPECT_TRUE(form->EditNotificaciones[5]->isEnabled());

    form->cbHabPresupuestos->click();
    EXPECT_TRUE(form->cbIncImpuesto->isEnabled());
    EXPECT_EQ(form->cbPermTraspCentros->currentText(),
              "Permitir traspasos sólo entre centros de costos iguales");
    EXPECT_FALSE(form->cbPermTraspFondos->isEnabled());
    EXPECT_EQ(form->cbCrearPolFiscales->currentText(), "Si");
    EXPECT_EQ(form->cbTipoPoliza->currentText(), "Diario");
    form->cbPermTraspCentros->setCurrentIndex(2);
    EXPECT_TRUE(form->cbPermTraspFondos->isEnabled());
    form->cbHabPresupuestos->click();
    EXPECT_FALSE(form->cbPermTraspCentros->isEnabled());
    EXPECT_FALSE(form->cbPermTraspFondos->isEnabled());
}

TEST_F(TfmPreferenciasTest, HourEditsOfTheReminders)
{
    form->show();
    QLineEdit *horas = form->recordatorios[0].horas;
    int posicion = 0;
    QString texto = "12a";
    // Kept as typed, never cut to "12": saving refuses a text that is no whole number.
    EXPECT_EQ(horas->validator()->validate(texto, posicion), QValidator::Acceptable)
        << "kept as typed";
    texto = "1";
    EXPECT_EQ(form->EditRen1->validator()->validate(texto, posicion), QValidator::Acceptable);
    EXPECT_EQ(form->EditRen1->maxLength(), 1);

    form->EditHorasExit(0); // reminder off: nothing checked
    EXPECT_TRUE(dialogos->shown().isEmpty());
    form->recordatorios[0].activo->click();
    form->EditHorasExit(0); // empty: refused, and left empty rather than rewritten
    EXPECT_EQ(horas->text(), "");
    form->recordatorios[0].horas->setText("3");
    form->EditHorasExit(0);
    EXPECT_EQ(dialogos->texts(), QStringList{"Debe indicar un número mayor a 1"});

    // Unticking a level clears its values when saved.
    form->recordatorios[1].activo->click();
    form->recordatorios[1].horas->setText("4");
    form->recordatorios[1].correos->setPlainText("ana@ejemplo.mx");
    form->recordatorios[1].activo->click();
    form->tbGuardarClick();
    EXPECT_EQ(valor("HrN1"), "3");
    EXPECT_EQ(valor("HrN2"), "<null>");
    EXPECT_EQ(valor("MailsN2"), "<null>");
}

// "Guardar" is a tool-bar button: it leaves no edit, so hours typed and never left are checked
// by the save as leaving the edit checks them. Hours of 1, or none, were saved, and the reminders
// read them as no reminder at all.
TEST_F(TfmPreferenciasTest, GuardarRefusesTheHoursLeavingTheirEditRefuses)
{
    struct Caso
    {
        int nivel;
        const char *tecleado;
    };
    const Caso casos[] = {{0, "1"}, {0, ""}, {1, "0"}, {1, "1"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.nivel) + " '" + c.tecleado + "'");
        form = std::make_unique<TfmPreferencias>(modulo);
        form->claveCifrado = [this] { return clave; };
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        dialogos->clear();
        const auto &rc = form->recordatorios[size_t(c.nivel)];
        rc.activo->click();
        rc.correos->setPlainText("ana@ejemplo.mx");
        rc.horas->setFocus();
        rc.horas->clear();
        QTest::keyClicks(rc.horas, c.tecleado);
        ASSERT_EQ(form->focusWidget(), rc.horas) << "the edit is never left";
        form->tbGuardarClick();
        EXPECT_EQ(dialogos->texts(), QStringList{kHorasMinimas});
        EXPECT_TRUE(abierta());
        EXPECT_EQ(rc.horas->text(), c.tecleado);
        EXPECT_EQ(form->focusWidget(), rc.horas);
        EXPECT_EQ(filas(), 0) << "no preference is written";
        form->tbCancelarClick();
    }
    // Hours above 1 typed the same way are saved.
    form = std::make_unique<TfmPreferencias>(modulo);
    form->claveCifrado = [this] { return clave; };
    form->show();
    dialogos->clear();
    form->recordatorios[1].activo->click();
    form->recordatorios[1].horas->setFocus();
    QTest::keyClicks(form->recordatorios[1].horas, "2");
    form->tbGuardarClick();
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    EXPECT_FALSE(abierta());
    EXPECT_EQ(valor("HrN2"), "2");
}

// The minutes of auto-close and the hours of the reminders are read back as whole numbers by
// the module window and the reminder timers. Typed with a thousands comma they were stored as
// typed, and read back as no number at all: auto-close silently off. Now the text typed is read
// as the number it is and stored as its digits; leaving an hours edit checks it as typed and
// never rewrites it.
TEST_F(TfmPreferenciasTest, MinutosYHorasTecleadosSeGuardanComoElNumeroQueSon)
{
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    form->cbCierreAut->click();
    form->EditMinCierre->clear();
    form->EditMinCierre->setFocus();
    QTest::keyClicks(form->EditMinCierre, "1,440");

    struct Caso
    {
        const char *tecleado;
        std::optional<QString> aviso; // on leaving the edit
    };
    const Caso casos[] = {
        {"1,000", std::nullopt},
        {"", kHorasMinimas},
        {"1", kHorasMinimas},
        {"2.5", mensajeDecimalesDeMas(kCampoHorasNivel1, kNumEntero)},
        {"1,0", mensajeNumeroNoValido(kCampoHorasNivel1)},
    };
    QLineEdit *horas = form->recordatorios[0].horas;
    form->recordatorios[0].activo->click();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        dialogos->clear();
        horas->setFocus();
        horas->clear();
        QTest::keyClicks(horas, c.tecleado);
        form->EditRuta->setFocus(); // leaving the edit
        EXPECT_EQ(dialogos->texts(), c.aviso ? QStringList{*c.aviso} : QStringList{});
        EXPECT_EQ(horas->text(), c.tecleado) << "never rewritten";
        if (c.aviso) {
            EXPECT_EQ(form->focusWidget(), horas);
        }
    }
    dialogos->clear();
    horas->clear();
    QTest::keyClicks(horas, "1,000");
    form->tbGuardarClick();
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    EXPECT_FALSE(abierta());
    EXPECT_EQ(valor("MIN_CIERRRE"), "1440");
    EXPECT_EQ(valor("HrN1"), "1000");
    modulo.ConfigurarCierreAut();
    EXPECT_TRUE(modulo.tmCerrarApp().isActive()) << "auto-close on at 1,440 minutes";
    EXPECT_EQ(modulo.tmCerrarApp().interval(), 1440 * 60 * 1000);
}

// Another administrator changes the mail server while this window is open: saving a check box
// here keeps that server; changing the server here too is refused with the stale-copy message,
// the window open and nothing written.
TEST_F(TfmPreferenciasTest, OtraEstacionGuardaMientrasLaVentanaEstaAbierta)
{
    form->show();
    form->tbGuardarClick(); // every key with its row
    ASSERT_FALSE(abierta());
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));

    form->show();
    test::execCommitted(otraEstacion, "UPDATE QZRQ_PREFER_MOD SET VALOR = 'smtp.otra.mx' WHERE "
                                      "NOMBRE = 'MAIL_SERVIDOR'");
    form->EditServidor->setText("smtp.aqui.mx");
    form->cbOC1->click();
    form->tbGuardarClick();
    EXPECT_EQ(dialogos->texts(), QStringList{kMensajeModificado});
    EXPECT_TRUE(abierta());
    EXPECT_EQ(valor("OC1"), "S");
    form->tbCancelarClick();

    dialogos->clear();
    form->show();
    test::execCommitted(otraEstacion, "UPDATE QZRQ_PREFER_MOD SET VALOR = 'smtp.tercera.mx' "
                                      "WHERE NOMBRE = 'MAIL_SERVIDOR'");
    form->cbOC1->click();
    form->tbGuardarClick();
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    EXPECT_FALSE(abierta());
    EXPECT_EQ(valor("OC1"), "N");
    EXPECT_EQ(valor("MAIL_SERVIDOR"), "smtp.tercera.mx");
}

TEST_F(TfmPreferenciasTest, SeriesGridPostsEachRowWithItsChecks)
{
    exec(
        "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'REQ', 10, 'R')");
    exec(
        "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'OC', NULL, 'O')");
    form->show();
    QTableWidget *g = form->dbgSeries;
    ASSERT_EQ(g->rowCount(), 1) << "the purchase-order row is not in the grid";
    EXPECT_EQ(g->item(0, 0)->text(), "Requisición");
    EXPECT_EQ(g->item(0, 2)->text(), "10");
    EXPECT_EQ(form->cbSerieOcm->currentText(), "OC");

    // A new row left untouched is dropped.
    form->insertarSerie();
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_TRUE(form->publicarSerie());
    EXPECT_EQ(g->rowCount(), 1);

    form->insertarSerie();
    escribirSerie(1, "C", "AB", "12345678");
    EXPECT_FALSE(form->publicarSerie());
    EXPECT_EQ(dialogos->lastText(), kFolioLargo);
    // Moving to another row is refused while the row is wrong.
    g->setCurrentCell(0, 1);
    EXPECT_EQ(g->currentRow(), 1);
    escribirSerie(1, "C", "AB", "");
    EXPECT_TRUE(form->publicarSerie());
    EXPECT_EQ(g->item(1, 2)->text(), "1") << "an empty consecutive becomes 1";
    EXPECT_GT(g->item(1, 0)->data(TfmPreferencias::kRolFolioId).toInt(), 0);

    form->insertarSerie();
    escribirSerie(2, "R", "", "5");
    EXPECT_FALSE(form->publicarSerie());
    EXPECT_EQ(dialogos->lastText(), kSerieIncompleta);
    form->eliminarSerie(); // the refused new row goes
    g->setCurrentCell(0, 1);
    form->eliminarSerie(); // and a stored one
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_FOLIOS WHERE SERIE = 'REQ'"), 1)
        << "not yet committed";

    escribirSerie(0, "C", "AB", "7");
    form->tbGuardarClick(); // posts the pending change first
    EXPECT_FALSE(abierta());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_FOLIOS WHERE SERIE = 'REQ'"), 0);
    EXPECT_EQ(contar("SELECT CONSECUTIVO FROM QZRQ_FOLIOS WHERE SERIE = 'AB' AND TIPO_DOCTO = 'C'"),
              7);
}

// With the departments' series in use the series grid is disabled: Insert and Ctrl+Delete sent
// to it neither add nor take away a series, as they do while it is enabled.
TEST_F(TfmPreferenciasTest, TheDisabledSeriesGridTakesNoKeys)
{
    exec(
        "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'REQ', 10, 'R')");
    form->show();
    QTableWidget *g = form->dbgSeries;
    ASSERT_TRUE(g->isEnabled());
    ASSERT_EQ(g->rowCount(), 1);
    QTest::keyClick(g, Qt::Key_Insert);
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_TRUE(form->publicarSerie()); // the untouched new row goes

    form->cbActivSerieDepto->click();
    ASSERT_FALSE(g->isEnabled());
    g->setCurrentCell(0, 1);
    QTest::keyClick(g, Qt::Key_Insert);
    EXPECT_EQ(g->rowCount(), 1);
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->item(0, 1)->text(), "REQ");
    EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->lastText().toStdString();
}

// A requisition taken on another workstation while the grid is open moves the consecutive on:
// renaming the series keeps the number that workstation left, and the grid shows it.
TEST_F(TfmPreferenciasTest, RenamingASeriesKeepsTheConsecutiveAnotherWorkstationMoved)
{
    exec(
        "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'REQ', 10, 'R')");
    form->show();
    QTableWidget *g = form->dbgSeries;
    ASSERT_EQ(g->rowCount(), 1);
    exec("UPDATE QZRQ_FOLIOS SET CONSECUTIVO = 11 WHERE SERIE = 'REQ'");
    escribirSerie(0, "R", "REX", "10");
    EXPECT_TRUE(form->publicarSerie());
    EXPECT_EQ(g->item(0, 2)->text(), "11");
    form->tbGuardarClick();
    EXPECT_FALSE(abierta());
    EXPECT_EQ(
        contar("SELECT CONSECUTIVO FROM QZRQ_FOLIOS WHERE SERIE = 'REX' AND TIPO_DOCTO = 'R'"), 11);
}

// A series renamed at another workstation while the grid is open is not deleted on the name the
// grid shows: the window says so and keeps the row; the save then stores the other's name.
TEST_F(TfmPreferenciasTest, ASeriesRenamedElsewhereIsNotDeleted)
{
    exec(
        "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'REQ', 10, 'R')");
    form->show();
    QTableWidget *g = form->dbgSeries;
    ASSERT_EQ(g->rowCount(), 1);
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    test::execCommitted(otraEstacion, "UPDATE QZRQ_FOLIOS SET SERIE = 'REZ' WHERE SERIE = 'REQ'");
    g->setCurrentCell(0, 1);
    form->eliminarSerie();
    EXPECT_EQ(dialogos->lastText(), kSerieModificada);
    EXPECT_EQ(g->rowCount(), 1);
    form->tbGuardarClick();
    EXPECT_FALSE(abierta());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_FOLIOS WHERE SERIE = 'REZ' AND CONSECUTIVO = 10"),
              1);
}

// Typed back below the folios the series issued, the consecutive would give every later
// document a folio already registered: the row is refused, naming the last folio, and the
// save with it; the next number is accepted.
TEST_F(TfmPreferenciasTest, AConsecutiveBelowTheFoliosIssuedIsRefused)
{
    exec(
        "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'REQ', 14, 'R')");
    exec("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) "
         "VALUES (101, 'REQ000013', CURRENT_DATE, 'R', 'N')");
    form->show();
    escribirSerie(0, "R", "REQ", "2");
    form->tbGuardarClick();
    EXPECT_TRUE(abierta());
    EXPECT_EQ(dialogos->lastText(),
              "El siguiente folio de la serie REQ no puede ser menor o igual al último folio "
              "emitido, REQ000013. Indique un consecutivo mayor a 13.");
    EXPECT_EQ(contar("SELECT CONSECUTIVO FROM QZRQ_FOLIOS WHERE SERIE = 'REQ'"), 14);

    escribirSerie(0, "R", "REQ", "20");
    form->tbGuardarClick();
    EXPECT_FALSE(abierta());
    EXPECT_EQ(contar("SELECT CONSECUTIVO FROM QZRQ_FOLIOS WHERE SERIE = 'REQ'"), 20);
}

TEST_F(TfmPreferenciasTest, ThePasswordIsMaskedAndStoredEnciphered)
{
    form->show();
    QTest::keyClicks(form->EditContrasenia, "secreta-1");
    clave.clear(); // a workstation without the passphrase
    form->tbGuardarClick();
    EXPECT_EQ(dialogos->texts(), QStringList{kSinClaveCifrado});
    EXPECT_TRUE(abierta());
    EXPECT_EQ(form->pgPreferencias->currentIndex(), 2);
    EXPECT_EQ(filas(), 0);

    clave = kClavePrueba;
    dialogos->clear();
    form->tbGuardarClick();
    EXPECT_FALSE(abierta());
    EXPECT_FALSE(valor("MAIL_CONTRASENIA")->contains("secreta"));
    Transaction tr(db());
    EXPECT_EQ(leerPreferenciasCorreo(tr, kClavePrueba).contrasenia, "secreta-1");
    tr.rollback();

    // Shown again (masked) when the window reopens.
    form->show();
    EXPECT_EQ(form->EditContrasenia->text(), "secreta-1");
    form->tbCancelarClick();
}

TEST_F(TfmPreferenciasTest, ProbarConexionUsesTheSettingsOnScreen)
{
    test::SmtpTestServer::Options o;
    o.user = "compras@ejemplo.mx";
    o.password = "sin-guardar";
    test::SmtpTestServer server(o);
    form->show();
    form->EditServidor->setText("127.0.0.1");
    form->EditPuerto->setText(QString::number(server.port()));
    form->EditCorreo->setText("compras@ejemplo.mx");
    form->EditContrasenia->setText("sin-guardar");
    dialogos->answerYes();
    form->Button1Click();
    EXPECT_EQ(dialogos->lastText(),
              "Conexión exitosa, se ha enviado un correo a la cuenta configurada.");
    const auto sesiones = server.sessions(1);
    ASSERT_EQ(sesiones.size(), 1u);
    EXPECT_TRUE(sesiones[0].delivered);
    EXPECT_EQ(sesiones[0].authPassword, "sin-guardar");
    EXPECT_EQ(filas(), 0) << "testing saves nothing";
}

// On a 1366×768 screen the window opens showing the whole width of its first tab: no
// horizontal scroll bar, and the window within the screen.
TEST_F(TfmPreferenciasTest, FirstTabNeedsNoHorizontalScrollBarOn1366x768)
{
    auto *scroll = qobject_cast<QScrollArea *>(form->pgPreferencias->widget(0));
    ASSERT_NE(scroll, nullptr);
    form->show();
    form->AjustarTamano(QRect(0, 0, 1366, 768));
    QApplication::processEvents();
    EXPECT_LE(form->width(), 1366);
    EXPECT_LE(form->height(), 768);
    EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
}
