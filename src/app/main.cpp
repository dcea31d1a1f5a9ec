#include "common/errores/ui/AplicacionModulo.h"
#include "common/impresion/ReportPrinting.h"
#include "platform/dialogs/ui/QtDialogService.h"
#include "platform/report/ui/QtReportOutput.h"
#include "session/login/LoginService.h"
#include "session/login/ui/TfmConfigConexion.h"
#include "common/modulo/Modulo.h"
#include "app/principal/ReportesModulo.h"
#include "app/principal/ui/Arranque.h"
#include "app/principal/ui/TForm1.h"

#include <QApplication>
#include <QTimer>

#include <memory>

int main(int argc, char **argv)
{
    // No exception leaves an event handler: the application object shows it and goes on.
    rq::AplicacionModulo app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Requisiciones"));
    QApplication::setApplicationDisplayName(QStringLiteral("Requisiciones"));
    rq::instalarTraduccionQt();
    rq::QtDialogService dialogService;
    rq::setDialogService(&dialogService);

    // Lets scripts and smoke checks start the program and have it close by itself, also while
    // a start-up message is waiting for an answer.
    bool ok = false;
    const int quitAfter = qEnvironmentVariableIntValue("RQ_QUIT_AFTER_MS", &ok);
    if (ok && quitAfter >= 0)
        QTimer::singleShot(quitAfter, &app, &QApplication::quit);

    // What every window shares: the company database and its transactions, periods, switches.
    rq::Modulo modulo;
    rq::Modulo::setInstance(&modulo);
    rq::LoginService login(modulo.IBDatabase1);
    rq::setLoginService(&login);
    // The one report component every window prints through.
    rq::ReportesModulo reportSettings(modulo);
    rq::report::QtReportOutput reportOutput;
    rq::ReportRunner reportRunner(reportSettings, reportOutput, modulo.trTrans);
    rq::setReportRunner(&reportRunner);

    // The login window is the first window, so it is the application's main window. Windows
    // are created inside the event loop: their start may show a message box.
    std::unique_ptr<rq::TfmConfigConexion> fmConfigConexion;
    std::unique_ptr<rq::TForm1> form1;
    QTimer::singleShot(0, &app, [&] {
        fmConfigConexion = std::make_unique<rq::TfmConfigConexion>(login);
        form1 = rq::crearVentanaModulo(
            [&] { return std::make_unique<rq::TForm1>(modulo, fmConfigConexion.get()); });
        if (!form1) {
            QApplication::exit(rq::kSalidaRegistroRechazado);
            return;
        }
        QObject::connect(form1.get(), &rq::TForm1::terminar, &app, &QApplication::quit,
                         Qt::QueuedConnection);
        rq::enlazarInicio(modulo, login, *fmConfigConexion, *form1);
        fmConfigConexion->show();
    });

    const int rc = QApplication::exec();
    form1.reset();
    fmConfigConexion.reset();
    rq::setReportRunner(nullptr);
    rq::setLoginService(nullptr);
    rq::Modulo::setInstance(nullptr);
    rq::setDialogService(nullptr);
    return rc;
}
