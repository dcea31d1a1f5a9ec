#include "db/Database.h"
#include "platform/QtDialogService.h"
#include "session/LoginService.h"
#include "session/TfmConfigConexion.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Requisiciones"));
    QApplication::setApplicationDisplayName(QStringLiteral("Requisiciones"));
    rq::QtDialogService dialogService;
    rq::setDialogService(&dialogService);

    // Lets scripts and smoke checks start the program and have it close by itself, also while
    // a start-up message is waiting for an answer.
    bool ok = false;
    const int quitAfter = qEnvironmentVariableIntValue("RQ_QUIT_AFTER_MS", &ok);
    if (ok && quitAfter >= 0)
        QTimer::singleShot(quitAfter, &app, &QApplication::quit);

    // The module window's company database; the module window takes it over once it exists.
    rq::Database companyDatabase;
    rq::LoginService login(companyDatabase);
    rq::setLoginService(&login);

    // The login window is the first window, so it is the application's main window. It is
    // created inside the event loop: its start may show a message box.
    std::unique_ptr<rq::TfmConfigConexion> fmConfigConexion;
    QTimer::singleShot(0, &app, [&] {
        fmConfigConexion = std::make_unique<rq::TfmConfigConexion>(login);
        fmConfigConexion->onLoggedIn = [](const rq::ConnectParams &company, const rq::Sesion &s) {
            // The module window opens here once it exists. Until then the run ends: no window
            // would be left to close.
            std::fprintf(stderr, "Sesión iniciada: %s en %s\n", qPrintable(s.UsuarioNombre),
                         qPrintable(company.path));
            QCoreApplication::quit();
        };
        fmConfigConexion->show();
    });

    const int rc = QApplication::exec();
    fmConfigConexion.reset();
    rq::setLoginService(nullptr);
    rq::setDialogService(nullptr);
    return rc;
}
