/*
 * Drives the quotation window and two budget forms through their widgets on the database the
 * AutorizacionTest fixture prepares, then checks both what they show and what they wrote to the
 * request. abrirVentana builds a TfmCotizaciones on the shared modulo, collects its notifications
 * into notificaciones, and sets the request id before FormShow so the window loads that request.
 * Modal dialogs are answered through alAbrir, which queues the checks on the event loop so they
 * run inside the dialog's own loop; the values they capture are asserted after the opening call
 * returns. dialogos records the texts shown and supplies scripted answers.
 */
#include "budget/informacion/ui/TfmIPresupuesto.h"
#include "budget/informacion/ui/TfmResumenPresupuestos.h"
#include "common/errores/MensajeError.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "purchasing/autorizacion/ui/TfmInfoAutNivelRen.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"

#include "tests/purchasing/autorizacion/AutorizacionFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using cotizaciones::TfmCotizaciones;

class AutorizacionWindowsTest : public AutorizacionTest
{
protected:
    void TearDown() override
    {
        // The window is destroyed before the fixture's own teardown, while everything it was built
        // on is still in place.
        ventana.reset();
        AutorizacionTest::TearDown();
    }

    TfmCotizaciones &abrirVentana(int id)
    {
        ventana = std::make_unique<TfmCotizaciones>(modulo);
        // Notification codes such as "nC1" are collected in a list, so tests can compare the whole
        // sequence.
        ventana->MostrarNotificacion = [this](const QString &c) { notificaciones << c; };
        // The id has to be set before FormShow, which loads the request it names.
        ventana->documento().DoctoRqId = id;
        ventana->FormShow();
        ventana->show();
        return *ventana;
    }

    // Runs `accion` once the modal window it is given opens.
    static void alAbrir(const std::function<void()> &accion) { QTimer::singleShot(0, accion); }

    std::unique_ptr<TfmCotizaciones> ventana;
};

TEST_F(AutorizacionWindowsTest, UnClicEnLaCajaDelNivel)
{
    const int id = solicitud(QStringLiteral("VEN000001"), {{QStringLiteral("10")}});
    TfmCotizaciones &v = abrirVentana(id);
    QCheckBox *caja = v.cbAutorizacionCot();
    ASSERT_TRUE(caja->isVisible());
    // Only the first level's box is shown for this request.
    EXPECT_FALSE(v.cbAutorizacionCot2()->isVisible());

    // Without key 230 the press tells why and the release does nothing.
    QTest::mouseClick(caja, Qt::LeftButton);
    // The refusal names level 1, the box stays clear and NIVEL_AUT_COT keeps "N".
    EXPECT_EQ(dialogos->lastText(), autorizacion::AutorizacionCotizacion::SinPermisoNivel(1));
    EXPECT_FALSE(caja->isChecked());
    EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("N"));

    permiso(QStringLiteral("230"));
    dialogos->clear();
    QTest::mouseClick(caja, Qt::LeftButton);
    EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->lastText().toStdString();
    EXPECT_TRUE(caja->isChecked());
    EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("S"));
    EXPECT_EQ(notificaciones, QStringList{QStringLiteral("nC1")});

    // A second click takes the level back: the box clears and the column returns to "N".
    QTest::mouseClick(caja, Qt::LeftButton);
    EXPECT_FALSE(caja->isChecked());
    EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("N"));
}

TEST_F(AutorizacionWindowsTest, CambiarAutorizacionDelRenglonYSuInformacion)
{
    permiso(QStringLiteral("231"));
    // Key 231 and preference A4 are set before the window opens; Button1 is asserted visible right
    // after.
    preferencia("A4", "S");
    const int id = solicitud(QStringLiteral("VEN000002"), {{QStringLiteral("10")}});
    TfmCotizaciones &v = abrirVentana(id);
    ASSERT_TRUE(v.Button1()->isVisible());
    v.dbgArticulos()->irAFila(0);
    // The confirmation is answered yes in advance; the click raises it, then writes NIVEL_AUT1 "S"
    // and notifies "nRC1".
    dialogos->answerYes();
    QTest::mouseClick(v.Button1(), Qt::LeftButton);
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("¿Está seguro de autorizar este renglón?"));
    EXPECT_EQ(linea("NIVEL_AUT1", id).asString(), QStringLiteral("S"));
    EXPECT_EQ(notificaciones, QStringList{QStringLiteral("nRC1")});

    // A double click on the authorised line shows who and when.
    v.dbgArticulos()->irAFila(0);
    QString usuario;
    bool marcado = false;
    // The fields are read while the info dialog is open; Aceptar closes it, which lets the
    // double-click handler return.
    alAbrir([&] {
        usuario = v.fmInfoAutNivelRen()->eUsuario()->text();
        marcado = v.fmInfoAutNivelRen()->cbNivel()->isChecked();
        v.fmInfoAutNivelRen()->btnAceptar()->click();
    });
    v.dbgArticulosDblClick();
    EXPECT_EQ(usuario, QStringLiteral("SOLICITANTE"));
    EXPECT_TRUE(marcado);
}

TEST_F(AutorizacionWindowsTest, PestanaDeControlPresupuestal)
{
    modulo.HabPresupuestos = true;
    permisos({QStringLiteral("341"), QStringLiteral("342"), QStringLiteral("343")});
    // One authorised line of 400 on the budget account, whose VAL_VS_PPTOS starts as "N".
    const int id =
        solicitud(QStringLiteral("VEN000003"),
                  {{QStringLiteral("400"), QStringLiteral("S"), QStringLiteral("N"), true}});
    TfmCotizaciones &v = abrirVentana(id);
    // With budgets on and keys 341 to 343 granted, tab 3 is shown, its grid holds the one line and
    // the account combo is filled.
    EXPECT_TRUE(v.pcPrincipal()->isTabVisible(3));
    ASSERT_EQ(v.dbgControlPresupuestal()->model()->rowCount(), 1);
    EXPECT_GT(v.dblcCuentaCo()->count(), 0);

    // F5: the account against the line's amount.
    v.dbgControlPresupuestal()->irAFila(0);
    QString diferencia;
    bool rojo = true;
    alAbrir([&] {
        diferencia = v.fmResumenPresupuestos()->etiqueta(QStringLiteral("Diferencia:"))->text();
        rojo = v.fmResumenPresupuestos()->diferenciaEnRojo();
        v.fmResumenPresupuestos()->accept();
    });
    EXPECT_TRUE(v.dbgControlPresupuestalKeyDown(Qt::Key_F5));
    // The account's balance of 1,000.00 less the line's 400 gives 600.00, and a positive
    // difference is not drawn red.
    EXPECT_EQ(diferencia, QStringLiteral("600.00"));
    EXPECT_FALSE(rojo);
    // The same from the key pressed on the grid.
    v.pcPrincipal()->setCurrentIndex(3);
    diferencia.clear();
    alAbrir([&] {
        diferencia = v.fmResumenPresupuestos()->etiqueta(QStringLiteral("Diferencia:"))->text();
        v.fmResumenPresupuestos()->accept();
    });
    QTest::keyClick(v.dbgControlPresupuestal(), Qt::Key_F5);
    EXPECT_EQ(diferencia, QStringLiteral("600.00"));

    // "Cambiar Autorización del renglón" of the tab: validated, saved, the tab in front.
    v.pcPrincipal()->setCurrentIndex(0);
    v.dbgControlPresupuestal()->irAFila(0);
    dialogos->answerYes();
    v.tnaClick();
    EXPECT_EQ(linea("VAL_VS_PPTOS", id).asString(), QStringLiteral("S"));
    EXPECT_EQ(v.pcPrincipal()->currentIndex(), 3);
    // The 400 authorised against the account is now committed.
    EXPECT_EQ(comprometido(), Decimal::parse("400"));
}

// The request is saved after the tab's authorisation and loaded again; a load the server
// refuses (here: the transaction it starts, refused once by a trigger) is told as a database
// error, and nothing of it leaves the button's handler.
TEST_F(AutorizacionWindowsTest, UnaRecargaFallidaTrasAutorizarElRenglonSeAvisa)
{
    modulo.HabPresupuestos = true;
    permisos({QStringLiteral("341"), QStringLiteral("342"), QStringLiteral("343")});
    exec("CREATE EXCEPTION EX_PRUEBA_CARGA 'carga rechazada'");
    // USER_SESSION is the attachment's own and not undone by a rollback: a count of the
    // transactions still let start on the window's attachment, then one refused.
    exec("CREATE TRIGGER PRUEBA_FALLA_INICIO ON TRANSACTION START AS "
         "DECLARE N INTEGER; DECLARE X INTEGER; BEGIN "
         "N = RDB$GET_CONTEXT('USER_SESSION', 'FALLA_TRAS'); "
         "IF (N IS NULL) THEN EXIT; "
         "IF (N > 0) THEN X = RDB$SET_CONTEXT('USER_SESSION', 'FALLA_TRAS', CAST(N - 1 AS "
         "VARCHAR(9))); "
         "ELSE BEGIN X = RDB$SET_CONTEXT('USER_SESSION', 'FALLA_TRAS', NULL); "
         "EXCEPTION EX_PRUEBA_CARGA; END END");
    const int id =
        solicitud(QStringLiteral("VEN000004"),
                  {{QStringLiteral("400"), QStringLiteral("S"), QStringLiteral("N"), true}});
    TfmCotizaciones &v = abrirVentana(id);
    // Once the save has committed, the save's own fresh transaction starts and the load's
    // does not.
    v.documento().AlGuardar = [this] {
        // Trace: the save's next transaction start reads 1, stores 0 and goes ahead. The load's
        // start then reads 0, clears the value and raises EX_PRUEBA_CARGA, whose text the error
        // shows. While the value is NULL every start gets through, so nothing is refused before
        // this point.
        exec("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN "
             "X = RDB$SET_CONTEXT('USER_SESSION', 'FALLA_TRAS', '1'); END");
    };
    v.dbgControlPresupuestal()->irAFila(0);
    dialogos->clear();
    dialogos->answerYes();
    EXPECT_NO_THROW(v.tnaClick());
    // The save stands even though the reload after it failed.
    EXPECT_EQ(linea("VAL_VS_PPTOS", id).asString(), QStringLiteral("S"));
    ASSERT_FALSE(dialogos->shown().isEmpty());
    const ScriptedDialogService::Shown &aviso = dialogos->shown().last();
    EXPECT_EQ(aviso.kind, ScriptedDialogService::Kind::Error);
    // The error is built from the general database message followed by the server's exception
    // text.
    EXPECT_TRUE(aviso.text.startsWith(kMensajeErrorGeneral)) << aviso.text.toStdString();
    EXPECT_TRUE(aviso.text.contains(QStringLiteral("carga rechazada"))) << aviso.text.toStdString();
}

TEST_F(AutorizacionWindowsTest, PresupuestoDelDepartamento)
{
    const QDate hoy = QDate::currentDate();
    // The budget is stored in this year's column for the current month, padded to two digits
    // (month 3 gives PPTO03), so a form dated today finds it.
    exec(QStringLiteral("INSERT INTO QZRQ_DEPTOS_PRESUPUESTOS (DEPTO_PRESUPUESTO_ID, EJERCICIO, "
                        "DEPARTAMENTO_ID, PPTO%1) VALUES (1, %2, 10, 1234.5)")
             .arg(hoy.month(), 2, 10, QLatin1Char('0'))
             .arg(hoy.year()));
    presupuesto::TfmIPresupuesto fm;
    fm.Fecha = QDateTime(hoy, QTime(9, 0));
    fm.DepartamentoId = 10;
    fm.Importe = Decimal::parse("34.5");
    fm.FormShow(modulo.IBDatabase1);
    // Amounts are shown with thousands separators and two decimals; nothing is spent yet, so what
    // is left equals the budget.
    EXPECT_EQ(fm.lblPresupuesto()->text(), QStringLiteral("1,234.50"));
    EXPECT_EQ(fm.lblEjercido()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(fm.lblPorEjercer()->text(), QStringLiteral("1,234.50"));
    EXPECT_EQ(fm.lblEstaOc()->text(), QStringLiteral("34.50"));
    // The form also leaves its figures in fields: the 1234.5 left and this document's 34.5.
    EXPECT_EQ(fm.VariacionPresupuesto, Decimal::parse("1234.5"));
    EXPECT_EQ(fm.ImporteDocumento, Decimal::parse("34.5"));
}

TEST_F(AutorizacionWindowsTest, CuentaContraUnImporteMayor)
{
    // Run on its own, without the window: 1,000.00 of balance against 1,200 leaves -200.00, drawn
    // red.
    presupuesto::TfmResumenPresupuestos fm(modulo);
    fm.ArticuloId = kHojas;
    fm.CuentaId = kCuenta;
    fm.CentroCostoId = kCentro;
    fm.Importe = Decimal::parse("1200");
    fm.Departamento = QStringLiteral("Compras");
    fm.FormShow();
    EXPECT_EQ(fm.etiqueta(QStringLiteral("Saldo final:"))->text(), QStringLiteral("1,000.00"));
    EXPECT_EQ(fm.etiqueta(QStringLiteral("Diferencia:"))->text(), QStringLiteral("-200.00"));
    EXPECT_TRUE(fm.diferenciaEnRojo());
    EXPECT_EQ(fm.etiqueta(QStringLiteral("Número de cuenta:"))->text(), QStringLiteral("5999-91"));
    EXPECT_EQ(fm.etiqueta(QStringLiteral("Departamento:"))->text(), QStringLiteral("Compras"));
}

} // namespace
} // namespace rq::test
