#pragma once

#include <QApplication>

#include <functional>

namespace rq {

// Runs `trabajo` and shows, through the dialog service, what any exception it throws says: a
// database error as mensajeError gives it (a lost connection in Spanish, with the server's text
// beneath), any other exception as an unexpected error with its text. Gives false when
// something was thrown. Nothing escapes.
bool sinExcepciones(const std::function<void()> &trabajo);

// Installs Qt's own Spanish texts (standard buttons, file, colour and print dialogs) from the
// system's Qt translations, whatever the workstation's language: the program speaks Spanish.
// False when they are not installed (the dialogs then stay in English).
bool instalarTraduccionQt();

// The program's application object: every event of every window passes through notify(), the
// one edge where an exception a handler let through is caught and shown, so that no exception
// ever ends the program. After a lost connection the windows can still be closed and the
// program left (rollbacks and the detach of a connection that is gone do not fail).
class AplicacionModulo : public QApplication
{
public:
    AplicacionModulo(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace rq
