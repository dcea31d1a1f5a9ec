#include "platform/QtDialogService.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Requisiciones"));
    QApplication::setApplicationDisplayName(QStringLiteral("Requisiciones"));
    rq::QtDialogService dialogService;
    rq::setDialogService(&dialogService);

    QLabel window(QStringLiteral("Requisiciones"));
    window.setWindowTitle(QStringLiteral("Requisiciones"));
    window.resize(400, 200);
    window.show();

    // Lets scripts and smoke checks start the program and have it close by itself.
    bool ok = false;
    const int quitAfter = qEnvironmentVariableIntValue("RQ_QUIT_AFTER_MS", &ok);
    if (ok && quitAfter >= 0)
        QTimer::singleShot(quitAfter, &app, &QApplication::quit);

    const int rc = QApplication::exec();
    rq::setDialogService(nullptr);
    return rc;
}
