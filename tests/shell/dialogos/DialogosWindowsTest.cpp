/*
 * Drives the settings, filter, printer, capture-period, message, about and administrator-password
 * windows through their handlers, with a real module connection. The fixture attaches the Modulo's
 * IBDatabase1 and registers that Modulo as the instance, so windows that consult Modulo see this
 * test's connection, user and timers. ScopedScriptedDialogs records message texts instead of
 * showing them, and texts() checks what the user would have read. Modal windows are driven through
 * alMostrar, which queues the steps to run inside exec. Tests that need password checking run only
 * when a server is configured.
 */
#include "db/Formats.h"
#include "db/Query.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "session/settings/SettingsStore.h"
#include "common/modulo/Modulo.h"
#include "shell/dialogos/Impresoras.h"
#include "shell/dialogos/ui/TForm2.h"
#include "shell/dialogos/ui/TfmCambioPerCap.h"
#include "shell/dialogos/ui/TfmFiltroDepartamento.h"
#include "shell/dialogos/ui/TfmFiltros.h"
#include "shell/dialogos/ui/TfmImpresoras.h"
#include "shell/dialogos/ui/TfmMensaje.h"
#include "shell/dialogos/ui/TfmPassSysdba.h"
#include "shell/dialogos/ui/TfmPersonalizarVista.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/shell/dialogos/DialogosTestSupport.h"
#include "tests/support/ModuleFixtures.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace rq;
using test::ejecutar;

namespace {

// Runs `action` once the modal window is up (its showing done), inside its event loop.
void alMostrar(const std::function<void()> &action)
{
    // A zero-delay timer runs only once an event loop processes events. Queued before exec, the
    // action therefore runs inside the window's own loop, after it is shown. It must be queued
    // before the blocking call, or it would not run until that call returns.
    QTimer::singleShot(0, action);
}

class DialogosWindowsTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Every test starts connected to the company database as SYSDBA through the module.
        conectar(adminParams(companyPath()));
    }

    void conectar(const ConnectParams &params)
    {
        modulo.IBDatabase1.attach(params);
        modulo.setUsuario(0, QStringLiteral("SYSDBA"));
        // The pointer given here is to the fixture's own member, so it is valid only while the
        // fixture lives.
        Modulo::setInstance(&modulo);
    }

    // Idle auto-close armed, as after a start-up with CIERRE_AUT "S".
    void armarCierreAut()
    {
        // The value name is inserted exactly as written here.
        ejecutar(modulo.IBDatabase1, "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) "
                                     "VALUES (-1, 'CIERRE_AUT', 'S')");
        ejecutar(modulo.IBDatabase1, "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) "
                                     "VALUES (-1, 'MIN_CIERRRE', '5')");
        // ConfigurarCierreAut reads the two preferences just committed and starts the idle timer.
        // The check confirms the timer is running, so tests can see windows stop it and start it
        // again. A failed ASSERT here returns only from this helper.
        modulo.ConfigurarCierreAut();
        ASSERT_TRUE(modulo.tmCerrarApp().isActive());
    }

    // Declared first, so the settings folder exists before modulo and the dialog service are
    // built, and is removed after them.
    test::ScopedProgramFolder program;
    ScopedScriptedDialogs dialogs;
    Modulo modulo;
};

// ---- Column chooser ----

DescripcionVista cotizaciones()
{
    DescripcionVista d;
    d.numero = 3;
    d.titulo = QStringLiteral("Solicitudes de cotización");
    d.columnas = {
        {"FECHA", "Fecha", 12, true, {}},
        {"NOM_PROVEEDOR", "Proveedor", 25, true, {}},
        {"MONEDA", "Moneda", 15, false, {}},
        {"TOTALES", "Totales", 15, false, {}},
    };
    return d;
}

TEST_F(DialogosWindowsTest, ColumnChooserShowsItemsAndAppliesTheChoice)
{
    TfmPersonalizarVista fm;
    EXPECT_EQ(fm.windowTitle(), "Personalizar la vista");
    EXPECT_EQ(fm.Label1->text(), "Seleccione los campos a mostrar: ");
    fm.CargarVista(cotizaciones());
    ASSERT_EQ(fm.lcbColumnas->count(), 4);
    EXPECT_EQ(fm.lcbColumnas->item(2)->text(), "Moneda");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fm.lcbColumnas->item(i)->checkState(), Qt::Checked);
        // Only items 2 and 3 can be used, because the first two columns are fixed.
        EXPECT_EQ(bool(fm.lcbColumnas->item(i)->flags() & Qt::ItemIsEnabled), i >= 2);
    }

    QSignalSpy aplicadas(&fm, &TfmPersonalizarVista::columnasAplicadas);
    // The user hides "Moneda"; a fixed column cannot be hidden even if its mark is forced.
    fm.lcbColumnas->item(2)->setCheckState(Qt::Unchecked);
    fm.lcbColumnas->item(0)->setCheckState(Qt::Unchecked);
    // Forcing a fixed item's check off is undone, so it reads Checked again.
    EXPECT_EQ(fm.lcbColumnas->item(0)->checkState(), Qt::Checked);

    // Cancel emits nothing and writes nothing, but the list keeps the user's marks until the next
    // switch rebuilds it.
    fm.btnCancelarClick();
    EXPECT_FALSE(fm.Aceptado);
    EXPECT_EQ(aplicadas.count(), 0);
    EXPECT_EQ(LeerValor(claveVistaLectura("Solicitudes de cotización"), "Moneda"), "S");
    EXPECT_EQ(fm.lcbColumnas->item(2)->checkState(), Qt::Unchecked); // kept until the next switch

    // FormShow runs first, as on each real showing, before Accept writes the marks.
    fm.FormShow();
    fm.btnAceptarClick();
    EXPECT_TRUE(fm.Aceptado);
    ASSERT_EQ(aplicadas.count(), 1);
    // The signal carries one visibility flag per column. Moneda is hidden.
    EXPECT_EQ(aplicadas.at(0).at(0).value<QList<bool>>(), (QList<bool>{true, true, false, true}));
    EXPECT_EQ(LeerValor(claveVistaLectura("Solicitudes de cotización"), "Moneda"), "N");

    // The next switch to the view rebuilds the list from what was stored.
    fm.Limpiar();
    EXPECT_EQ(fm.lcbColumnas->count(), 0);
    for (int i = 0; i < 4; ++i)
        fm.AgregarColumna(cotizaciones().titulo, cotizaciones().columnas[i].caption(), "L",
                          i < 2 ? "S" : "N", i);
    EXPECT_EQ(fm.AplicarColumnas(), (QList<bool>{true, true, false, true}));
    // The whole exchange shows no message.
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(DialogosWindowsTest, SettingsWindowsSwitchAutoCloseOffWhileShown)
{
    armarCierreAut();
    TfmPersonalizarVista personalizar;
    TfmFiltros filtros;
    TfmFiltroDepartamento departamento;
    TfmImpresoras impresoras;
    // Replaced with an empty list so no system printers are queried.
    impresoras.ListarImpresoras = [] { return QStringList{}; };
    for (QDialog *fm :
         std::initializer_list<QDialog *>{&personalizar, &filtros, &departamento, &impresoras}) {
        SCOPED_TRACE(fm->windowTitle().toStdString());
        bool apagado = false;
        // Checked while the window is up: the auto-close timer must be stopped then. After exec
        // returns, it must be running again.
        alMostrar([&] {
            apagado = !modulo.tmCerrarApp().isActive();
            fm->reject();
        });
        fm->exec();
        EXPECT_TRUE(apagado);
        EXPECT_TRUE(modulo.tmCerrarApp().isActive());
    }
}

// ---- Period of the view ----

TEST_F(DialogosWindowsTest, ViewPeriodShownStoredAndReadBack)
{
    TfmFiltros fm;
    EXPECT_EQ(fm.windowTitle(), "Periodo de la vista");
    EXPECT_EQ(fm.GroupBox1->title(), "Mostrar documentos");
    EXPECT_EQ(fm.tbGuardar->toolTip(), "Guardar y cerrar");
    EXPECT_EQ(fm.tbSalir->toolTip(), "Salir");

    // "T": every month, pickers off.
    fm.TipoFiltro = "T";
    fm.FormShow();
    EXPECT_TRUE(fm.rbTodos->isChecked());
    EXPECT_FALSE(fm.dtpFechaIni->isEnabled());
    EXPECT_FALSE(fm.dtpFechaFin->isEnabled());

    // Choosing "Periodo:" starts both pickers at today.
    fm.rbPeriodoClick();
    EXPECT_TRUE(fm.dtpFechaIni->isEnabled());
    EXPECT_EQ(fm.dtpFechaIni->date(), QDate::currentDate());
    EXPECT_EQ(fm.dtpFechaFin->date(), QDate::currentDate());
    fm.dtpFechaIni->setDate(QDate(2024, 4, 1));
    fm.dtpFechaFin->setDate(QDate(2024, 4, 30));
    fm.tbGuardarClick();
    EXPECT_TRUE(fm.Aceptado);
    EXPECT_EQ(fm.TipoFiltro, "P");
    EXPECT_EQ(fm.FechaIniFiltro, QDate(2024, 4, 1));
    EXPECT_EQ(fm.FechaFinFiltro, QDate(2024, 4, 30));

    // Shown again: the stored period.
    fm.FormShow();
    // Showing the window again clears Aceptado and restores the stored "P" period.
    EXPECT_FALSE(fm.Aceptado);
    EXPECT_TRUE(fm.rbPeriodo->isChecked());
    EXPECT_EQ(fm.dtpFechaIni->date(), QDate(2024, 4, 1));
    EXPECT_EQ(fm.dtpFechaFin->date(), QDate(2024, 4, 30));

    // An inverted period is refused and nothing changes.
    fm.dtpFechaIni->setDate(QDate(2024, 5, 2));
    fm.dtpFechaFin->setDate(QDate(2024, 5, 1));
    // Start after end: refused with the order message, and the stored start stays as it was.
    fm.tbGuardarClick();
    EXPECT_FALSE(fm.Aceptado);
    EXPECT_EQ(dialogs->texts(), QStringList{"La fecha inicial es incorrecta debe ser menor a la "
                                            "fecha final del período."});
    EXPECT_EQ(fm.FechaIniFiltro, QDate(2024, 4, 1));

    // "Todos los meses" stores the dates of every month.
    fm.rbTodosClick();
    EXPECT_FALSE(fm.dtpFechaIni->isEnabled());
    fm.tbGuardarClick();
    EXPECT_EQ(fm.TipoFiltro, "T");
    // Every month keeps these fixed far dates, not what the pickers show.
    EXPECT_EQ(formats::date(fm.FechaIniFiltro), "01/01/1000");
    EXPECT_EQ(formats::date(fm.FechaFinFiltro), "25/05/2999");
}

TEST_F(DialogosWindowsTest, ViewPeriodEditGivesBackOnlyWhatWasSaved)
{
    TfmFiltros fm;
    PeriodoVista periodo{"P", QDate(2024, 1, 1), QDate(2024, 1, 31)};
    // Leaving with Salir after a picker change returns false and leaves the caller's period
    // untouched.
    alMostrar([&] {
        fm.dtpFechaFin->setDate(QDate(2024, 2, 29));
        fm.tbSalirClick();
    });
    EXPECT_FALSE(fm.Editar(periodo));
    EXPECT_EQ(periodo.FechaFinFiltro, QDate(2024, 1, 31));

    // Saving copies the window's period back into the caller's value, including the changed end
    // date.
    alMostrar([&] {
        fm.dtpFechaFin->setDate(QDate(2024, 2, 29));
        fm.tbGuardarClick();
    });
    EXPECT_TRUE(fm.Editar(periodo));
    EXPECT_EQ(periodo.TipoFiltro, "P");
    EXPECT_EQ(periodo.FechaIniFiltro, QDate(2024, 1, 1));
    EXPECT_EQ(periodo.FechaFinFiltro, QDate(2024, 2, 29));
}

// ---- Department filter ----

TEST_F(DialogosWindowsTest, DepartmentFilterShownStoredAndReadBack)
{
    test::sembrarDocumentos(modulo.IBDatabase1); // departments "Compras" and "Almacén"
    TfmFiltroDepartamento fm;
    EXPECT_EQ(fm.windowTitle(), "Filtrar por departamento");

    fm.FiltroDepartamento = "%";
    fm.FormShow();
    EXPECT_TRUE(fm.rbTodos->isChecked());
    ASSERT_EQ(fm.dblcDepartamento->count(), 2);
    // Departments are listed by name, so "Almacén" comes before "Compras".
    EXPECT_EQ(fm.dblcDepartamento->itemText(0), "Almacén");
    EXPECT_EQ(fm.dblcDepartamento->currentText(), "");

    // Choosing in the pick selects "Departamento:".
    fm.dblcDepartamento->setCurrentIndex(1);
    // Closing the pick on a department selects "Departamento:" as well.
    fm.dblcDepartamentoCloseUp();
    EXPECT_TRUE(fm.rbDepartamento->isChecked());
    fm.tbGuardarClick();
    EXPECT_TRUE(fm.Aceptado);
    EXPECT_EQ(fm.FiltroDepartamento, "Compras");

    fm.FormShow();
    EXPECT_TRUE(fm.rbDepartamento->isChecked());
    EXPECT_EQ(fm.dblcDepartamento->currentIndex(), 1);
    EXPECT_EQ(fm.dblcDepartamento->currentText(), "Compras");

    // A saved name no longer in the list is kept as it was.
    fm.FiltroDepartamento = "Borrado";
    fm.FormShow();
    EXPECT_EQ(fm.dblcDepartamento->currentText(), "Borrado");
    fm.tbGuardarClick();
    EXPECT_EQ(fm.FiltroDepartamento, "Borrado");

    // "Departamento:" with an empty pick stores an empty text; "Todos" stores "%".
    fm.FiltroDepartamento = "%";
    fm.FormShow();
    // "Departamento:" with an empty pick stores an empty text, not "%".
    fm.rbDepartamento->setChecked(true);
    fm.tbGuardarClick();
    EXPECT_EQ(fm.FiltroDepartamento, "");
    fm.FormShow();
    fm.rbTodos->setChecked(true);
    fm.tbGuardarClick();
    EXPECT_EQ(fm.FiltroDepartamento, "%");
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

// ---- Report printer ----

TEST_F(DialogosWindowsTest, PrinterMatchedWithoutCaseAndOnlyInstalledOnesStored)
{
    TfmImpresoras fm;
    EXPECT_EQ(fm.windowTitle(), "Configuración");
    EXPECT_EQ(fm.tbSalir->toolTip(), "Cancelar y salir");
    // The system printer list is replaced with two fixed names.
    fm.ListarImpresoras = [] { return QStringList{"HP LaserJet", "PDF"}; };

    // With nothing stored, nothing is selected and the placeholder is shown. Saving then is
    // refused with the message.
    fm.FormShow(); // nothing stored
    EXPECT_EQ(fm.cbImpresoras->count(), 2);
    EXPECT_EQ(fm.cbImpresoras->currentIndex(), -1);
    EXPECT_EQ(fm.cbImpresoras->currentText(), "Seleccione una impresora");
    fm.tbGuardarClick();
    EXPECT_EQ(dialogs->lastText(), "Seleccione una impresora válida.");
    EXPECT_FALSE(fm.Aceptado);
    EXPECT_EQ(LeerImpresora(), "");

    // The stored name matches "HP LaserJet" regardless of letter case. Saving stores the name as
    // listed.
    ASSERT_TRUE(GuardarImpresora("hp laserjet"));
    fm.FormShow();
    EXPECT_EQ(fm.cbImpresoras->currentIndex(), 0);
    fm.tbGuardarClick();
    EXPECT_TRUE(fm.Aceptado);
    EXPECT_EQ(LeerImpresora(), "HP LaserJet"); // as the system lists it

    // A stored printer no longer installed: nothing selected, its name refused.
    ASSERT_TRUE(GuardarImpresora("Vieja"));
    fm.FormShow();
    EXPECT_EQ(fm.cbImpresoras->currentIndex(), -1);
    EXPECT_EQ(fm.cbImpresoras->currentText(), "Vieja");
    dialogs->clear();
    fm.tbGuardarClick();
    EXPECT_EQ(dialogs->texts(), QStringList{"Seleccione una impresora válida."});
    EXPECT_FALSE(fm.Aceptado);
    EXPECT_EQ(LeerImpresora(), "Vieja");

    // Leaving with Salir after a new choice stores nothing.
    fm.cbImpresoras->setCurrentIndex(1);
    fm.tbSalirClick();
    EXPECT_EQ(LeerImpresora(), "Vieja");
}

// ---- Capture period ----

TEST_F(DialogosWindowsTest, CapturePeriodNeedsKey425AndReloadsThePeriod)
{
    // The general period, which bounds the capture period, is all of 2024. The auto-close timer is
    // armed to see the window stop and restart it.
    armarCierreAut();
    modulo.FechaIniPeriodo = QDate(2024, 1, 1);
    modulo.FechaFinPeriodo = QDate(2024, 12, 31);
    TfmCambioPerCap fm;
    EXPECT_EQ(fm.windowTitle(), "Cambiar período");

    // User 2 has no right with key 425, so the window is never shown and only the permission
    // message appears.
    modulo.setUsuario(2, "COMPRADOR");
    EXPECT_FALSE(CambiarPeriodoCaptura(fm));
    EXPECT_EQ(dialogs->texts(),
              QStringList{"Necesita tener permisos para cambiar período de captura."});
    EXPECT_FALSE(fm.isVisible());

    // Granting key 425 to user 2 lets the same call open the window.
    ejecutar(modulo.IBDatabase1, "INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, CLAVE_OBJETO) "
                                 "VALUES (2, '425')");
    dialogs->clear();
    bool apagado = false;
    // Inside the window, a start of 31 December 2023 falls before 1 January 2024, the start of the
    // general period. That first accept shows the range message and the window stays open. The
    // second accept, from 1 March, is inside the period and closes it.
    alMostrar([&] {
        apagado = !modulo.tmCerrarApp().isActive();
        fm.dtpFechaIni->setDate(QDate(2023, 12, 31));
        fm.dtpFechaFin->setDate(QDate(2024, 3, 31));
        fm.btnAceptarClick(); // refused: the window stays
        fm.dtpFechaIni->setDate(QDate(2024, 3, 1));
        fm.btnAceptarClick();
    });
    // On acceptance the module's capture dates are reloaded from what was stored.
    EXPECT_TRUE(CambiarPeriodoCaptura(fm));
    EXPECT_TRUE(apagado);
    EXPECT_TRUE(modulo.tmCerrarApp().isActive());
    EXPECT_EQ(dialogs->texts(),
              QStringList{"El período de captura debe estar dentro del período de general."});
    EXPECT_EQ(modulo.FechaIniCaptura, QDate(2024, 3, 1));
    EXPECT_EQ(modulo.FechaFinCaptura, QDate(2024, 3, 31));

    // "Cancelar" keeps the period; the pickers showed the stored one.
    QDate mostrado;
    // The pickers open on the stored start. Cancelling after changing it keeps the module's dates.
    alMostrar([&] {
        mostrado = fm.dtpFechaIni->date();
        fm.dtpFechaIni->setDate(QDate(2024, 2, 1));
        fm.btnCancelarClick();
    });
    EXPECT_FALSE(CambiarPeriodoCaptura(fm));
    EXPECT_EQ(mostrado, QDate(2024, 3, 1));
    EXPECT_EQ(modulo.FechaIniCaptura, QDate(2024, 3, 1));
}

// ---- Message and about windows ----

TEST_F(DialogosWindowsTest, MessageAndAboutWindowsClose)
{
    TfmMensaje mensaje;
    EXPECT_EQ(mensaje.windowTitle(), "Mensaje");
    alMostrar([&] {
        // The message arrives in the text box with its line break kept.
        EXPECT_EQ(mensaje.mMensaje->toPlainText(), "Línea 1\nLínea 2");
        mensaje.btnAceptar->click();
    });
    mensaje.Mostrar("Línea 1\nLínea 2");
    EXPECT_FALSE(mensaje.isVisible());

    TForm2 acerca;
    ASSERT_FALSE(acerca.Image1->pixmap().isNull());
    // Clicking the image closes the about window as accepted.
    alMostrar([&] { QTest::mouseClick(acerca.Image1, Qt::LeftButton); });
    EXPECT_EQ(acerca.exec(), QDialog::Accepted);
}

// ---- Module initialisation, against the server that checks passwords ----

class InicializarVentanaTest : public DialogosWindowsTest
{
protected:
    void SetUp() override
    {
        // This skips DialogosWindowsTest::SetUp on purpose, so no connection is made to the
        // embedded path. Without a configured server it returns early, and RQ_REQUIRE_SERVER then
        // skips the test.
        ModuleDatabaseTest::SetUp();
        if (!server.configured())
            return;
        ConnectParams params;
        params.path = server.remotePath(companyPath());
        params.user = "SYSDBA";
        params.password = server.sysdbaPassword;
        conectar(params);
        test::sembrarDocumentos(modulo.IBDatabase1);
    }

    test::TestServer server = test::testServer();
};

TEST_F(InicializarVentanaTest, RefusedForAnyoneButTheAdministrator)
{
    RQ_REQUIRE_SERVER(server);
    const QString clave = test::ensureServerUser(server, "SOLICITANTE");
    const auto antes = test::contarTodo(modulo.IBDatabase1);
    TfmPassSysdba fm;
    EXPECT_EQ(fm.windowTitle(), "Contraseña de SYSDBA");
    fm.EditContrasenia->setText("escrita antes");
    bool reabierta = false;
    alMostrar([&] {
        EXPECT_EQ(fm.EditUsuario->text(), "SYSDBA");
        // The password box is emptied each time the window is shown, so text typed before showing
        // is gone.
        EXPECT_EQ(fm.EditContrasenia->text(), ""); // emptied at each showing
        fm.EditContrasenia->setText("equivocada");
        fm.btnAceptarClick();
        // A user's own right password is not the administrator's.
        fm.EditUsuario->setText("SOLICITANTE");
        fm.EditContrasenia->setText(clave);
        // A real user's correct password is still refused, with the administrator-only message,
        // and nothing is deleted.
        fm.btnAceptarClick();
        fm.btnCancelarClick();
    });
    // Cancel ends the window without initialising, so the reopen callback never runs and every
    // count is unchanged.
    EXPECT_FALSE(Inicializar1Click(fm, [&] { reabierta = true; }));
    EXPECT_FALSE(reabierta);
    EXPECT_EQ(
        dialogs->texts(),
        (QStringList{
            "Verifique la contraseña.",
            "Solo el administrador de la base de datos (SYSDBA) puede inicializar el módulo."}));
    EXPECT_EQ(test::contarTodo(modulo.IBDatabase1), antes);
}

TEST_F(InicializarVentanaTest, CompleteForTheAdministrator)
{
    RQ_REQUIRE_SERVER(server);
    const auto antes = test::contarTodo(modulo.IBDatabase1);
    TfmPassSysdba fm;
    QStringList orden;
    alMostrar([&] {
        fm.EditContrasenia->setText(server.sysdbaPassword);
        fm.btnAceptarClick();
    });
    // The reopen callback runs after the tables are emptied and before the success message is
    // shown, which gives the order checked below.
    EXPECT_TRUE(Inicializar1Click(fm, [&] {
        orden << "reabrir";
        // The list reopens on the emptied tables.
        EXPECT_EQ(test::contar(modulo.IBDatabase1, "QZRQ_DOCTOS_RQ"), 0);
    }));
    orden += dialogs->texts();
    EXPECT_EQ(orden, (QStringList{"reabrir", "El módulo se inicializó correctamente."}));
    const auto despues = test::contarTodo(modulo.IBDatabase1);
    for (const QString &t : test::tablasDocumentos())
        EXPECT_EQ(despues.at(t), 0) << t.toStdString();
    for (const QString &t : test::tablasConservadas())
        EXPECT_EQ(despues.at(t), antes.at(t)) << t.toStdString();
}

} // namespace
