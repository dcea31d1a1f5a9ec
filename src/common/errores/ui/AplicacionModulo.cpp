/*
 * Keeps exceptions from ending the program. sinExcepciones runs a piece of work and turns anything
 * it throws into an error dialog, and AplicacionModulo::notify wraps every event delivery in it.
 * instalarTraduccionQt installs Qt's Spanish texts once for the run.
 */
#include "common/errores/ui/AplicacionModulo.h"

#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>
#include <memory>

namespace rq {
namespace {

const QString kErrorInesperado =
    QStringLiteral("Ocurrió un error inesperado; la operación no se completó.");

void avisar(const QString &texto)
{
    // The message itself must not end the program either (no dialog service at the very end).
    try {
        dialogs().error(texto);
    } catch (...) {
    }
}

} // namespace

bool sinExcepciones(const std::function<void()> &trabajo)
{
    try {
        trabajo();
        return true;
    } catch (const DbError &e) {
        // DbError is tried before std::exception, so a database error reads through mensajeError
        // whatever it derives from.
        avisar(mensajeError(e));
    } catch (const std::exception &e) {
        const QString detalle = QString::fromUtf8(e.what()).trimmed();
        // Example: a what() of "  x " trims to "x" and shows as kErrorInesperado, "\r", "x"; a
        // blank what() shows the message alone.
        avisar(detalle.isEmpty() ? kErrorInesperado : kErrorInesperado + u'\r' + detalle);
    } catch (...) {
        avisar(kErrorInesperado);
    }
    return false;
}

bool instalarTraduccionQt()
{
    // Kept for the whole run: the application reads it whenever a text is drawn.
    static QTranslator *traduccion = nullptr;
    if (traduccion)
        return true;
    // Held in a unique_ptr so a failed load or install frees it and a later call tries again; only
    // success releases it into the static.
    auto nueva = std::make_unique<QTranslator>();
    if (!nueva->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(nueva.get()))
        return false;
    traduccion = nueva.release();
    return true;
}

AplicacionModulo::AplicacionModulo(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool AplicacionModulo::notify(QObject *receiver, QEvent *event)
{
    bool atendido = false;
    // When delivery throws, atendido stays false, so the event reads as not handled.
    sinExcepciones([&] { atendido = QApplication::notify(receiver, event); });
    return atendido;
}

} // namespace rq
