/*
 * Checks the module's main window: its menus, toolbar and outlook bar; the start-up
 * `IniciarModulo` on a company (period, usage session, budget page, pending receptions); closing
 * by question or by timer; guarded commands; the external report program; and the report runner.
 * `TForm1Test` builds the window over an attached company for user 1 and routes the view and
 * filter callbacks into a list and a counter. `ArranqueTest` instead wires the login window, login
 * service, module state and window together through `enlazarInicio`, and picks the company named
 * by its `empresa` field. Dialogs are scripted, so an answer is queued before the call that asks
 * and the texts are read after it. Counts read the database in a transaction of their own.
 */
#include "common/errores/MensajeError.h"
#include "common/impresion/ReportPrinting.h"
#include "db/Query.h"
#include "session/login/LoginService.h"
#include "session/settings/SettingsStore.h"
#include "session/settings/StoredConnection.h"
#include "session/login/ui/TfmConfigConexion.h"
#include "session/login/ui/TfmEmpresas.h"
#include "app/principal/ReportesModulo.h"
#include "app/principal/ui/Arranque.h"
#include "shell/vistas/ControlLista.h"
#include "shell/vistas/ui/ListaRegistros.h"
#include "tests/support/RecordingReportOutput.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "session/login/Sesion.h"
#include "common/modulo/Modulo.h"
#include "purchasing/ordenesabiertas/ui/TfmOrdenAbierta.h"
#include "app/principal/ui/TForm1.h"
#include "tests/support/ModuleFixtures.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBox>
#include <QToolBar>
#include <QScrollBar>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rq;

namespace {

// Window over the company's database for user 1, with the module registered as the current
// instance; the window is made last so it is built over a module that is already attached and set.
class TForm1Test : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        modulo.IBDatabase1.attach(adminParams(companyPath()));
        modulo.setUsuario(1, QStringLiteral("COMPRADOR"));
        Modulo::setInstance(&modulo);
        form = std::make_unique<TForm1>(modulo, nullptr);
        // Both callbacks are replaced, so each test can count filter saves and record the views
        // asked for without a real list behind them.
        form->GuardarFiltros = [this] { ++filtrosGuardados; };
        form->CambiarVista = [this](Vista v) { vistas << v; };
    }

    void TearDown() override
    {
        // The window is released before the module instance is cleared, since its teardown may
        // still reach the module.
        form.reset();
        Modulo::setInstance(nullptr);
    }

    // Runs one statement in a transaction of its own and commits it, so the start-up and the
    // counts that follow see it.
    void exec(const QString &sql)
    {
        Transaction tr(modulo.IBDatabase1);
        Query(tr, sql).execute();
        tr.commit();
    }

    // Adds a preference row with the fixed id -1. Name and value go into the SQL unescaped, and
    // the budget tests delete a preference's old row before inserting it again.
    void preferencia(const QString &nombre, const QString &valor)
    {
        exec(QStringLiteral(
                 "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES (-1, '%1', '%2')")
                 .arg(nombre, valor));
    }

    // Reads the first field of a one-row query as an integer, in a transaction that is never
    // committed.
    int contar(const QString &sql)
    {
        Transaction tr(modulo.IBDatabase1);
        Query q(tr, sql);
        q.execute();
        return q.field(0).asInt();
    }

    ScopedScriptedDialogs dialogos;
    Modulo modulo;
    std::unique_ptr<TForm1> form;
    int filtrosGuardados = 0;
    QList<Vista> vistas;
};

} // namespace

TEST_F(TForm1Test, WindowHasItsMenusToolBarAndOutlookBar)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Módulo de Requisiciones   V2.00.15"));
    const QStringList botones{QStringLiteral("Nuevo"), QStringLiteral("Abrir"),
                              QStringLiteral("Periodo de la vista"),
                              QStringLiteral("Cambiar período"), QStringLiteral("Salir")};
    QStringList enBarra;
    for (QAction *a : form->ToolBar2()->actions())
        enBarra << a->text();
    EXPECT_EQ(enBarra, botones);
    QStringList paginas;
    for (int i = 0; i < form->OutlookBar1()->count(); ++i)
        paginas << form->OutlookBar1()->itemText(i);
    EXPECT_EQ(paginas, (QStringList{QStringLiteral("Documentos"),
                                    QStringLiteral("Presupuestos gubernamentales"),
                                    QStringLiteral("Catálogos"), QStringLiteral("Listas")}));
    // A command whose window is not part of the program yet is there, disabled.
    ASSERT_NE(form->accion(QStringLiteral("Reportes/Comparativo de precios")), nullptr);
    // A command that is listed but has no window behind it must stay disabled.
    EXPECT_FALSE(form->accion(QStringLiteral("Reportes/Comparativo de precios"))->isEnabled());
    for (const char *built :
         {"Herramientas/Cambiar de  empresa", "Herramientas/Configurar impresora",
          "Herramientas/Inicializar módulo", "Información", "ToolBar2/Cambiar período",
          "Herramientas/Datos particulares", "Listas/Prioridades",
          "Listas/Clasificación documentos", "Listas/Clasificación detalle documentos",
          "Herramientas/Permisos de usuarios", "Herramientas/Preferencias del módulo",
          "ToolBar2/Nuevo", "ToolBar2/Abrir", "Presupuestos gubernamentales/Movimientos",
          "Herramientas/Presupuestos gubernamentales/Cálculo de acumulados por mes",
          "Herramientas/Presupuestos gubernamentales/Recálculo de saldos de presupuestos",
          "Herramientas/Presupuestos gubernamentales/Revisar documentos pendientes por ejercer a "
          "presupuesto",
          "Herramientas/Presupuestos gubernamentales/Configuración de cuentas por línea",
          "Herramientas/Presupuestos gubernamentales/Importación de cuentas contables vía excel",
          "Herramientas/Presupuestos gubernamentales/Registro y autorización de gastos",
          "Documentos/Órdenes abiertas"}) {
        SCOPED_TRACE(built);
        // Every command in this list has its window and must be enabled; `accion` must find each
        // path, or the dereference fails.
        EXPECT_TRUE(form->accion(QString::fromUtf8(built))->isEnabled());
    }
    // This outlook item exists but is hidden.
    EXPECT_TRUE(form->elemento(QStringLiteral("Listas/Artículos por departamento"))->isHidden());
}

// "Órdenes abiertas" opens its window modally over the module window.
TEST_F(TForm1Test, OpenOrdersOpenTheirWindow)
{
    bool abierta = false;
    // The single shot runs inside the modal loop that `trigger` enters. It records whether the
    // window is visible, then closes it through its own exit handler so that `trigger` returns.
    QTimer::singleShot(0, [&] {
        auto *w = form->findChild<TfmOrdenAbierta *>();
        ASSERT_NE(w, nullptr);
        abierta = w->isVisible();
        w->tbSalirClick();
    });
    form->accion(QStringLiteral("Documentos/Órdenes abiertas"))->trigger();
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
}

// The outlook bar shows every page title and item whole, without a horizontal scroll bar, with
// and without the budget page.
TEST_F(TForm1Test, OutlookBarFitsItsTitlesAndItems)
{
    form->resize(1366, 768);
    form->show();
    // The sequence N, S, N, S takes each case again after the other, so the bar is checked both
    // when the budget page is added and when it is taken out again.
    for (const char *presupuestos : {"N", "S", "N", "S"}) {
        SCOPED_TRACE(presupuestos);
        exec(QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'HAB_PRESUPUESTOS'"));
        preferencia(QStringLiteral("HAB_PRESUPUESTOS"), QString::fromLatin1(presupuestos));
        // The module transaction is rolled back so the next start-up begins a new one and sees the
        // preference just committed.
        modulo.trTrans.rollback();
        ASSERT_TRUE(form->IniciarModulo());
        QToolBox *barra = form->OutlookBar1();
        for (int i = 0; i < barra->count(); ++i) {
            barra->setCurrentIndex(i);
            QApplication::processEvents();
            auto *lista = qobject_cast<QListWidget *>(barra->widget(i));
            ASSERT_NE(lista, nullptr);
            SCOPED_TRACE(barra->itemText(i).toStdString());
            // The bar must be at least as wide as the page title's text.
            EXPECT_GE(barra->width(), barra->fontMetrics().horizontalAdvance(barra->itemText(i)));
            EXPECT_FALSE(lista->horizontalScrollBar()->isVisible());
            for (int f = 0; f < lista->count(); ++f) {
                if (lista->item(f)->isHidden())
                    continue;
                SCOPED_TRACE(lista->item(f)->text().toStdString());
                // For each visible item, its left edge plus its text's width must fit inside the
                // viewport, so no part of the text is cut.
                EXPECT_LE(lista->visualItemRect(lista->item(f)).left() +
                              lista->fontMetrics().horizontalAdvance(lista->item(f)->text()),
                          lista->viewport()->width());
            }
        }
    }
}

TEST_F(TForm1Test, StartUpOnAFreshCompany)
{
    ASSERT_TRUE(form->IniciarModulo());
    // On a company with no period stored, the start-up shows these bounds and writes both period
    // preferences.
    EXPECT_EQ(form->panel(2), QStringLiteral("Periodo inicial: 30/12/1899 final: 31/12/2999"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PREFER_MOD WHERE NOMBRE IN "
                                    "('FECHA_INI_PERIODO', 'FECHA_FIN_PERIODO')")),
              2);
    EXPECT_EQ(modulo.FechaIniCaptura, modulo.FechaIniPeriodo);
    // The start-up opens exactly one usage-session row for the user.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_REGISTRO_ACCIONES WHERE "
                                    "USUARIO = 'COMPRADOR' AND TIPO_EVENTO = 'ESS'")),
              1);
    // No budgets: their page is out of the bar, which is narrow; the list shows requests.
    EXPECT_FALSE(modulo.HabPresupuestos);
    EXPECT_EQ(form->pagina(QStringLiteral("Presupuestos gubernamentales")), nullptr);
    EXPECT_GE(form->OutlookBar1()->parentWidget()->width(), 125);
    // The last view the start-up asks for is the requests for quotation.
    EXPECT_EQ(vistas.value(vistas.size() - 1), Vista::Cotizaciones);
    EXPECT_TRUE(form->elemento(QStringLiteral("Listas/Clasificación documentos"))->isHidden());
    EXPECT_TRUE(dialogos->shown().isEmpty());
}

TEST_F(TForm1Test, BudgetSwitchAndPendingReceptions)
{
    struct Case
    {
        int pendientes;
        bool pregunta;
    };
    // With 49 pending receptions the start-up asks nothing; with 50 it asks before recalculating.
    for (const Case c : {Case{49, false}, Case{50, true}}) {
        SCOPED_TRACE(c.pendientes);
        exec(QStringLiteral("DELETE FROM QZRQ_RECEPCIONES_PENDIENTES"));
        exec(QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'HAB_PRESUPUESTOS'"));
        preferencia(QStringLiteral("HAB_PRESUPUESTOS"), QStringLiteral("S"));
        for (int i = 1; i <= c.pendientes; ++i)
            exec(QStringLiteral("INSERT INTO QZRQ_RECEPCIONES_PENDIENTES (DOCTO_CM_ID) VALUES (%1)")
                     .arg(i));
        dialogos->clear();
        // The "No" is queued before the start-up asks. After it, the start-up shows a second
        // message recommending a recalculation and goes on.
        if (c.pregunta)
            dialogos->answerNo();
        modulo.trTrans.rollback();
        ASSERT_TRUE(form->IniciarModulo());
        EXPECT_TRUE(modulo.HabPresupuestos);
        EXPECT_NE(form->pagina(QStringLiteral("Presupuestos gubernamentales")), nullptr);
        EXPECT_GE(form->OutlookBar1()->parentWidget()->width(), 160);
        if (c.pregunta) {
            ASSERT_EQ(dialogos->shown().size(), 2);
            EXPECT_EQ(
                dialogos->shown()[0].text,
                QStringLiteral("Existen más de 50 documentos pendientes por recalcular, este "
                               "proceso puede ser tardado.\r¿Desea continuar con el proceso?"));
            EXPECT_EQ(dialogos->shown()[1].text,
                      QStringLiteral("Recomendación: Realizar un recálculo de saldos de cuentas "
                                     "contables en el menú Herramientas -> Presupuestos -> "
                                     "Recálculo de saldos de presupuestos."));
        } else {
            EXPECT_TRUE(dialogos->shown().isEmpty());
        }
    }
}

// A recalculation of the pending receptions that fails at start-up is told (here another
// workstation holds a queued reception); the receptions stay queued and the start-up goes on.
TEST_F(TForm1Test, StartUpTellsAFailedRecalculationOfPendingReceptions)
{
    exec(QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'HAB_PRESUPUESTOS'"));
    preferencia(QStringLiteral("HAB_PRESUPUESTOS"), QStringLiteral("S"));
    exec(QStringLiteral("INSERT INTO QZRQ_RECEPCIONES_PENDIENTES (DOCTO_CM_ID) VALUES (1)"));
    // This second transaction holds an uncommitted update on the queued row, so the start-up's
    // recalculation meets a lock. It is rolled back only after the start-up has told the failure.
    Transaction otra(modulo.IBDatabase1);
    Query(otra, QStringLiteral("UPDATE QZRQ_RECEPCIONES_PENDIENTES SET DOCTO_CM_ID = DOCTO_CM_ID "
                               "WHERE DOCTO_CM_ID = 1"))
        .execute();
    dialogos->clear();
    modulo.trTrans.rollback();
    ASSERT_TRUE(form->IniciarModulo());
    EXPECT_EQ(dialogos->texts(), QStringList{kMensajeBloqueo});
    EXPECT_EQ(dialogos->shown().value(0).kind, ScriptedDialogService::Kind::Error);
    otra.rollback();
    // The failed recalculation leaves the reception queued.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_RECEPCIONES_PENDIENTES")), 1);
    EXPECT_TRUE(modulo.HabPresupuestos);
}

// The accounts view's "Revisar documentos pendientes por ejercer a presupuesto" recalculates the
// row's account for real, and says so only when it did.
TEST_F(TForm1Test, ReviewOfPendingDocumentsStoresTheAccountsFigures)
{
    // The period is set to the current year so that the movement dated `CURRENT_DATE` falls inside
    // it.
    const int anno = QDate::currentDate().year();
    modulo.FechaIniPeriodo = QDate(anno, 1, 1);
    modulo.FechaFinPeriodo = QDate(anno, 12, 31);
    // The chain links a fund, a cost centre, an account, the account-and-centre row 71 and a
    // movement type with sign '+'. It ends in a movement of 1000 on that account and centre.
    exec(QStringLiteral("INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (41, "
                        "'Fondo general', 'FG')"));
    exec(QStringLiteral("INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) "
                        "VALUES (51, 41, 'Centro uno')"));
    exec(QStringLiteral("INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, NOMBRE, TIPO) VALUES "
                        "(7202, '6000-01', 'Materiales', 'D')"));
    exec(QStringLiteral("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, "
                        "CENTRO_COSTO_ID) VALUES (71, 7202, 51)"));
    exec(QStringLiteral("INSERT INTO QZRQ_TIPOS_MOVTOS (TIPO_MOVTO_ID, NOMBRE, CLAVE, SIGNO) "
                        "VALUES (81, 'Presupuesto inicial', 'PI', '+')"));
    exec(QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                        "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, "
                        "IMPORTE_CUENTA_DEST, CANCELADO) VALUES (91, 81, CURRENT_DATE, 7202, 51, "
                        "1000, 0, 'N')"));
    ControlLista &lista = form->lista().control();
    ASSERT_TRUE(lista.botonHabilitado(BotonLista::RevisarPendientes));
    lista.CambiarVista(Vista::CuentasContables);
    // Row 0 is the only account, the one built above.
    lista.setFilaActual(0);

    // Another workstation holds the account: its message, no success, nothing stored.
    {
        // An uncommitted update on row 71 keeps it locked while `RevisarPendientes` runs.
        Transaction otra(modulo.IBDatabase1);
        Query(otra, QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET SALDO_FINAL = SALDO_FINAL "
                                   "WHERE CUENTA_CO_AFEC_ID = 71"))
            .execute();
        dialogos->clear();
        lista.RevisarPendientes();
        EXPECT_EQ(dialogos->texts(), QStringList{QStringLiteral(
                                         "Esta cuenta está siendo utilizado por otro usuario, "
                                         "inténtelo más tarde.")});
        otra.rollback();
    }
    // `COALESCE` makes a null read as 0, so this proves nothing was stored while the row was
    // locked.
    EXPECT_EQ(contar(QStringLiteral("SELECT COALESCE(EGRESOS_APROBADO, 0) FROM "
                                    "QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_CO_AFEC_ID = 71")),
              0);

    dialogos->clear();
    lista.RevisarPendientes();
    EXPECT_EQ(dialogos->texts(), QStringList{QStringLiteral("El proceso terminó correctamente")});
    // Once the lock is gone, the 1000 of the movement is stored as approved expenditure.
    EXPECT_EQ(contar(QStringLiteral("SELECT EGRESOS_APROBADO FROM QZRQ_CUENTAS_CO_AFEC WHERE "
                                    "CUENTA_CO_AFEC_ID = 71")),
              1000);
}

TEST_F(TForm1Test, ClosePathEndsTheSessionAndSavesTheFilter)
{
    ASSERT_TRUE(form->IniciarModulo());
    QSignalSpy terminar(form.get(), &TForm1::terminar);
    dialogos->answerNo();
    // The scripted "No" makes `Salir` return without emitting `terminar`.
    form->Salir(); // "No": nothing happens
    EXPECT_EQ(terminar.count(), 0);
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("¿Desea salir completamente de la aplicación?"));
    dialogos->answerYes();
    form->Salir();
    EXPECT_EQ(terminar.count(), 1);
    // A confirmed exit saves the filter exactly once and closes the usage session.
    EXPECT_EQ(filtrosGuardados, 1);
    EXPECT_EQ(contar(QStringLiteral(
                  "SELECT COUNT(*) FROM QZRQ_REGISTRO_ACCIONES WHERE FECHA_HORA_FIN IS NOT NULL")),
              1);
}

TEST_F(TForm1Test, AutoCloseEndsTheSessionWithoutSavingTheFilter)
{
    preferencia(QStringLiteral("CIERRE_AUT"), QStringLiteral("S"));
    preferencia(QStringLiteral("MIN_CIERRRE"), QStringLiteral("1"));
    ASSERT_TRUE(form->IniciarModulo());
    EXPECT_TRUE(modulo.tmCerrarApp().isActive());
    QSignalSpy terminar(form.get(), &TForm1::terminar);
    // The interval is cut from the preference's one minute to 5 ms and the timer restarted. `wait`
    // turns the event loop for up to 5 s until `terminar` is emitted.
    modulo.tmCerrarApp().setInterval(5);
    modulo.tmCerrarApp().start();
    EXPECT_TRUE(terminar.wait(5000));
    // The automatic close ends the session but does not save the filter.
    EXPECT_EQ(filtrosGuardados, 0);
    EXPECT_EQ(contar(QStringLiteral(
                  "SELECT COUNT(*) FROM QZRQ_REGISTRO_ACCIONES WHERE FECHA_HORA_FIN IS NOT NULL")),
              1);
    EXPECT_TRUE(dialogos->shown().isEmpty()); // no question
}

TEST_F(TForm1Test, FailedVersionCheckWritesNothing)
{
    // The version row is replaced, so the version check fails. The start-up returns false, emits
    // `terminar` once and writes no usage row.
    exec(QStringLiteral("DELETE FROM QZRQ_VERSION_DB"));
    exec(QStringLiteral("INSERT INTO QZRQ_VERSION_DB (VERSION_ID, VERSION) VALUES (599, 1386)"));
    QSignalSpy terminar(form.get(), &TForm1::terminar);
    EXPECT_FALSE(form->IniciarModulo());
    EXPECT_EQ(terminar.count(), 1);
    EXPECT_TRUE(dialogos->lastText().startsWith(
        QStringLiteral("La aplicación no es compatible con la versión del Metadatos.")));
    // Closing the window after the failed start-up still saves no filter.
    form->close();
    EXPECT_EQ(filtrosGuardados, 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_REGISTRO_ACCIONES")), 0);
}

TEST_F(TForm1Test, GuardedCommandsTestTheirKey)
{
    int abiertas = 0;
    // `setAccion` replaces the command's handler with a counter, so the test sees whether the
    // guard let it through. The guard refuses user 1 with its message and lets user 0, SYSDBA,
    // through.
    form->setAccion(IdComando::PermisosUsuarios, [&] { ++abiertas; });
    form->accion(QStringLiteral("Herramientas/Permisos de usuarios"))->trigger();
    EXPECT_EQ(abiertas, 0);
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral(
                  "Para configurar derechos a usuarios necesita tener derechos de administrador."));
    modulo.setUsuario(0, QStringLiteral("SYSDBA"));
    form->accion(QStringLiteral("Herramientas/Permisos de usuarios"))->trigger();
    EXPECT_EQ(abiertas, 1);

    modulo.setUsuario(1, QStringLiteral("COMPRADOR"));
    form->setAccion(IdComando::Prioridades, [&] { ++abiertas; });
    // Granting key '301' to user 1 is what lets the Prioridades item open; `trTrans2` is rolled
    // back so the check reads the new grant.
    exec(QStringLiteral(
        "INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, CLAVE_OBJETO) VALUES (1, '301')"));
    modulo.trTrans2.rollback();
    QListWidgetItem *item = form->elemento(QStringLiteral("Listas/Prioridades"));
    // Emitting `itemClicked` stands in for a click on the outlook item.
    Q_EMIT item->listWidget()->itemClicked(item);
    EXPECT_EQ(abiertas, 2);
}

TEST_F(TForm1Test, ReportProgramGetsThreeSeparateArguments)
{
    QTemporaryDir programa;
    // `RQ_PROGRAM_DIR` points the program folder at an empty temporary folder. The first call,
    // with no file there, names that folder in native form.
    qputenv("RQ_PROGRAM_DIR", programa.path().toUtf8());
    sesion().UsuarioNombre = QStringLiteral("COMPRADOR");
    sesion().Contrasenia = QStringLiteral("una clave \"rara\"");
    sesion().RutaBaseDatos = QStringLiteral("/datos/mi empresa/DEMO.fdb");
    form->AbrirCentroReportes();
    // The user is told where the installation's report program goes.
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("No se encuentra el archivo Rendivor.exe. No es posible continuar.\r"
                             "Para usar el centro de reportes, coloque su programa de reportes con "
                             "el nombre Rendivor.exe en la carpeta del programa: ") +
                  QDir::toNativeSeparators(programa.path()));

    // A file of that name that cannot be run (no execute right) is said in Spanish with the
    // system's reason.
    {
        // A file with the right name, written with default permissions and no execute right, makes
        // the start of the program fail with the system's reason.
        QFile noEjecutable(programa.filePath(QStringLiteral("Rendivor.exe")));
        ASSERT_TRUE(noEjecutable.open(QIODevice::WriteOnly));
        noEjecutable.write("MZ");
    }
    dialogos->clear();
    form->AbrirCentroReportes();
    EXPECT_TRUE(dialogos->lastText().startsWith(QStringLiteral(
        "No fue posible iniciar el programa de reportes Rendivor.exe.\r")))
        << dialogos->lastText().toStdString();
    ASSERT_TRUE(QFile::remove(programa.filePath(QStringLiteral("Rendivor.exe"))));

    const QString salida = programa.filePath(QStringLiteral("args.txt"));
    QFile script(programa.filePath(QStringLiteral("Rendivor.exe")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes each argument it receives on its own line. The output shows that the user,
    // a password with quotes and a path with a space arrive as exactly three arguments.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(salida).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dialogos->clear();
    form->AbrirCentroReportes();
    EXPECT_TRUE(dialogos->shown().isEmpty());
    QElapsedTimer t;
    t.start();
    // The report program runs on its own, so the test polls for its output for up to 5 s and then
    // waits 50 ms more so the script can finish writing.
    while (!QFile::exists(salida) && t.elapsed() < 5000)
        QThread::msleep(20);
    QThread::msleep(50);
    QFile leido(salida);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(leido.readAll()),
              QStringLiteral("COMPRADOR\nuna clave \"rara\"\n/datos/mi empresa/DEMO.fdb\n"));
    qunsetenv("RQ_PROGRAM_DIR");
}

namespace {

// The program's own wiring: login window, login service, module state and module window.
class ArranqueTest : public test::ModuleDatabaseTest
{
protected:
    // A saved connection and `RQ_PROGRAM_DIR` are set before the login window and the module
    // window are made and wired. `runModal` replaces the company picker's loop: it selects rows,
    // up to 10, until the current company equals `empresa`, then accepts.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ASSERT_TRUE(programa.isValid());
        qputenv("RQ_PROGRAM_DIR", programa.path().toUtf8());
        ASSERT_TRUE(saveConnection(QStringLiteral("Demo"), true, 0, folder(), QString()));
        Modulo::setInstance(&modulo);
        setLoginService(&login);
        fm = std::make_unique<TfmConfigConexion>(login);
        form = std::make_unique<TForm1>(modulo, fm.get());
        enlazarInicio(modulo, login, *fm, *form);
        fm->runModal = [this](QDialog &dialog) {
            auto &picker = dynamic_cast<TfmEmpresas &>(dialog);
            for (int i = 0; i < 10 && picker.currentCompany() != empresa; ++i)
                picker.wwDBGrid1->selectRow(i);
            picker.btnAceptarClick();
        };
    }

    void TearDown() override
    {
        form.reset();
        fm.reset();
        setLoginService(nullptr);
        Modulo::setInstance(nullptr);
        qunsetenv("RQ_PROGRAM_DIR");
    }

    // Opens a connection of its own to the named company, so a company the module is not attached
    // to can be counted.
    int contar(const QString &company, const QString &sql)
    {
        Database db;
        db.attach(adminParams(companyPath(company)));
        Transaction tr(db);
        Query q(tr, sql);
        q.execute();
        return q.field(0).asInt();
    }

    QTemporaryDir programa;
    ScopedScriptedDialogs dialogos;
    Modulo modulo;
    LoginService login{modulo.IBDatabase1};
    std::unique_ptr<TfmConfigConexion> fm;
    std::unique_ptr<TForm1> form;
    QString empresa = QStringLiteral("DEMO");
};

} // namespace

TEST_F(ArranqueTest, LoginOpensTheModuleWindowAndCompaniesChange)
{
    // The user is typed in lower case, and the panels and the module show it in upper case.
    fm->EditUsuario->setText(QStringLiteral("comprador"));
    fm->EditContrasenia->setText(QStringLiteral("x"));
    fm->btnAceptarClick();
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    EXPECT_EQ(form->panel(0), QStringLiteral("Conectado a << DEMO >>"));
    EXPECT_EQ(form->panel(1), QStringLiteral("COMPRADOR"));
    EXPECT_TRUE(form->panel(2).startsWith(QStringLiteral("Periodo inicial: ")));
    EXPECT_EQ(modulo.usuarioNombre(), QStringLiteral("COMPRADOR"));
    EXPECT_EQ(modulo.usuarioId(), 1);

    // Changing `empresa` before triggering the command makes the scripted picker choose the other
    // company.
    empresa = QStringLiteral("SUCURSAL");
    form->accion(QStringLiteral("Herramientas/Cambiar de  empresa"))->trigger();
    EXPECT_EQ(form->panel(0), QStringLiteral("Conectado a << SUCURSAL >>"));
    // The module's connection is detached before the counts open their own.
    modulo.IBDatabase1.detach();
    // The session in the company left was ended; the new company has its own.
    EXPECT_EQ(
        contar(QStringLiteral("DEMO"),
               QStringLiteral(
                   "SELECT COUNT(*) FROM QZRQ_REGISTRO_ACCIONES WHERE FECHA_HORA_FIN IS NOT NULL")),
        1);
    EXPECT_EQ(
        contar(QStringLiteral("SUCURSAL"),
               QStringLiteral(
                   "SELECT COUNT(*) FROM QZRQ_REGISTRO_ACCIONES WHERE FECHA_HORA_FIN IS NULL")),
        1);
}

// A workstation without any printer previews the module's reports (the preview exports PDF).
TEST_F(TForm1Test, ReportsPreviewWithoutAPrinter)
{
    // The report runner is installed before the window is made, because the report commands exist
    // only when a runner is there.
    QTemporaryDir programa;
    qputenv("RQ_PROGRAM_DIR", programa.path().toUtf8());
    preferencia(QStringLiteral("RUTA"), QStringLiteral(RQ_SOURCE_DIR "/reportes"));
    ReportesModulo ajustes(modulo);
    test::RecordingReportOutput salida;
    ReportRunner runner(ajustes, salida, modulo.trTrans);
    setReportRunner(&runner);
    form = std::make_unique<TForm1>(modulo, nullptr); // report commands exist with a runner
    ASSERT_TRUE(form->IniciarModulo());
    const QString ruta =
        QStringLiteral("Herramientas/Presupuestos gubernamentales/Reportes de estado "
                       "del ejecicio/Presupuesto de egresos por programa");
    ASSERT_TRUE(form->accion(ruta)->isEnabled());
    form->accion(ruta)->trigger();
    // Whatever the report itself says, it never asks for a printer.
    EXPECT_FALSE(
        dialogos->lastText().startsWith(QStringLiteral("Necesita configurar la impresora")));

    dialogos->clear();
    salida.calls.clear();
    form->accion(QStringLiteral("Reportes/Tiempo de uso del sistema"))->trigger();
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    // The recording output shows one call, "V", for the report.
    EXPECT_EQ(salida.calls, QStringList{QStringLiteral("V")});
    setReportRunner(nullptr);
    qunsetenv("RQ_PROGRAM_DIR");
}

TEST_F(TForm1Test, GovernmentReportsSayPlainlyWhenTheBudgetProceduresAreMissing)
{
    QTemporaryDir programa;
    qputenv("RQ_PROGRAM_DIR", programa.path().toUtf8());
    preferencia(QStringLiteral("RUTA"), QStringLiteral(RQ_SOURCE_DIR "/reportes"));
    // A printer setting is stored before the runner is made.
    EscribirValor(QStringLiteral("\\Software\\Delvorain"), QStringLiteral("Impresora"),
                  QStringLiteral("pdf"));
    ReportesModulo ajustes(modulo);
    test::RecordingReportOutput salida;
    ReportRunner runner(ajustes, salida, modulo.trTrans);
    setReportRunner(&runner);
    form = std::make_unique<TForm1>(modulo, nullptr);
    ASSERT_TRUE(form->IniciarModulo());
    // A company whose schema has no budget engine yet.
    for (const char *procedimiento : {"QZRQ_SIT_PRESUP", "QZRQ_REP_EGRESOS"})
        exec(QStringLiteral(
                 "EXECUTE BLOCK AS BEGIN IF (EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE "
                 "RDB$PROCEDURE_NAME = '%1')) THEN EXECUTE STATEMENT 'DROP PROCEDURE %1'; END")
                 .arg(QLatin1String(procedimiento)));

    const QString estado = QStringLiteral(
        "Herramientas/Presupuestos gubernamentales/Reportes de estado del ejecicio/");
    for (const char *reporte : {"Presupuesto de egresos por capítulo de gasto",
                                "Presupuesto de egresos por clasificación del objeto del gasto",
                                "Presupuesto de egresos por programa"}) {
        SCOPED_TRACE(reporte);
        dialogos->clear();
        form->accion(estado + QString::fromUtf8(reporte))->trigger();
        // Each of the three reports shows only `kMensajeSinPresupuesto`, as information, and none
        // reaches the output.
        EXPECT_EQ(dialogos->texts(), QStringList{kMensajeSinPresupuesto});
        EXPECT_EQ(dialogos->shown().value(0).kind, ScriptedDialogService::Kind::Information);
    }
    EXPECT_TRUE(salida.calls.isEmpty());

    // As soon as the procedure is there, the report prints.
    exec(QStringLiteral(
        "CREATE OR ALTER PROCEDURE QZRQ_SIT_PRESUP (FECHA_INI DATE, FECHA_FIN DATE) RETURNS ("
        "CENTRO_COSTO VARCHAR(50), FONDO VARCHAR(50), IMPTE_EGRESOS_APROBADO NUMERIC(15,2), "
        "IMPTE_AMPLIACIONES NUMERIC(15,2), IMPTE_REDUCCIONES NUMERIC(15,2), IMPTE_MODIFICADO NUMERIC(15,2), "
        "IMPTE_COMPROMETIDO NUMERIC(15,2), IMPTE_DEVENGADO NUMERIC(15,2), IMPTE_EJERCIDO NUMERIC(15,2), "
        "IMPTE_PAGADO NUMERIC(15,2)) AS BEGIN IF (FECHA_INI > FECHA_FIN) THEN SUSPEND; END"));
    // The stub procedure returns rows only when the start date is after the end date, so the
    // report runs on an empty result and still reaches the output once.
    dialogos->clear();
    form->accion(estado + QStringLiteral("Presupuesto de egresos por programa"))->trigger();
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    EXPECT_EQ(salida.calls, QStringList{QStringLiteral("V")});
    setReportRunner(nullptr);
    qunsetenv("RQ_PROGRAM_DIR");
}

TEST_F(ArranqueTest, OutlookItemsSwitchTheCentralList)
{
    {
        // The department is inserted through a connection of its own, because the module is not
        // connected before the login.
        Database db;
        db.attach(adminParams(companyPath()));
        Transaction tr(db);
        Query(tr, QStringLiteral("INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) "
                                 "VALUES (-1, 'Compras', 'S')"))
            .execute();
        tr.commit();
    }
    fm->EditUsuario->setText(QStringLiteral("SYSDBA"));
    fm->EditContrasenia->setText(QStringLiteral("x"));
    fm->btnAceptarClick();
    EXPECT_EQ(form->lista().control().vistaActual(),
              Vista::Cotizaciones); // requests for quotation first
    EXPECT_TRUE(form->accion(QStringLiteral("ToolBar2/Periodo de la vista"))->isEnabled());

    QListWidgetItem *departamentos = form->elemento(QStringLiteral("Catálogos/Departamentos"));
    Q_EMIT departamentos->listWidget()->itemClicked(departamentos);
    EXPECT_EQ(form->lista().control().vistaActual(), Vista::Departamentos);
    // The period command is enabled for the quotation view and disabled once the list shows
    // departments.
    EXPECT_FALSE(form->accion(QStringLiteral("ToolBar2/Periodo de la vista"))->isEnabled());
    EXPECT_EQ(form->lista().control().modelo().rowCount(), 1);
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
}

TEST_F(ArranqueTest, ACompanyThatCannotBeOpenedLeavesThePreviousOne)
{
    fm->EditUsuario->setText(QStringLiteral("COMPRADOR"));
    fm->EditContrasenia->setText(QStringLiteral("x"));
    fm->btnAceptarClick();
    ASSERT_EQ(form->panel(0), QStringLiteral("Conectado a << DEMO >>"));

    // The other company's file is gone.
    ASSERT_TRUE(QFile::rename(companyPath(QStringLiteral("SUCURSAL")),
                              companyPath(QStringLiteral("SUCURSAL")) + ".bak"));
    empresa = QStringLiteral("SUCURSAL");
    dialogos->clear();
    form->CambiarDeEmpresa();
    // After the failed change the module is still connected, and to the DEMO file.
    EXPECT_TRUE(modulo.IBDatabase1.connected());
    EXPECT_EQ(modulo.IBDatabase1.params().path, companyPath(QStringLiteral("DEMO")));
    EXPECT_TRUE(dialogos->texts().contains(QStringLiteral(
        "No fue posible conectar a la empresa elegida; se continúa en la empresa anterior.")))
        << dialogos->texts().join(u'|').toStdString();
    // The start-up ran again on the company kept: a new usage session there.
    modulo.IBDatabase1.detach();
    // DEMO holds one open session, from the start-up run again, and one closed session, from the
    // one ended on leaving.
    EXPECT_EQ(
        contar(QStringLiteral("DEMO"),
               QStringLiteral(
                   "SELECT COUNT(*) FROM QZRQ_REGISTRO_ACCIONES WHERE FECHA_HORA_FIN IS NULL")),
        1);
    EXPECT_EQ(
        contar(QStringLiteral("DEMO"),
               QStringLiteral(
                   "SELECT COUNT(*) FROM QZRQ_REGISTRO_ACCIONES WHERE FECHA_HORA_FIN IS NOT NULL")),
        1);
}

TEST(CrearVentanaModuloTest, ARefusedRegistrationIsShownAndMakesNoWindow)
{
    ScopedScriptedDialogs dialogos;
    // The factory registers `Salir` twice. The second `registrar` is expected to throw, so
    // reaching `ADD_FAILURE` means it was accepted. `crearVentanaModulo` must show one message
    // with the registry's detail and return null.
    const auto form = crearVentanaModulo([]() -> std::unique_ptr<TForm1> {
        // The same command twice, as a faulty feature would register it.
        RegistroComandos registro;
        registro.registrar({IdComando::Salir, {}, {}, [] {}});
        registro.registrar({IdComando::Salir, {}, {}, [] {}});
        ADD_FAILURE() << "the second registration was accepted";
        return nullptr;
    });
    EXPECT_EQ(form, nullptr);
    ASSERT_EQ(dialogos->shown().size(), 1);
    EXPECT_EQ(
        dialogos->lastText(),
        QStringLiteral("No fue posible iniciar el módulo de requisiciones: una de sus funciones "
                       "no quedó registrada.\rDetalle: command registered twice: Salir"));
    // The exit code for a refused registration must differ from 0.
    EXPECT_NE(kSalidaRegistroRechazado, 0);
}
