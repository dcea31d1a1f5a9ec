#include "common/correo/SendMail.h"

#include "common/textos/TextRoutines.h"
#include "platform/dialogs/DialogService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <exception>
#include <thread>

namespace rq {
namespace {

std::optional<int> wholeNumber(const QString &text, QString *error)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("'%1' no es un valor entero válido.").arg(text);
        return std::nullopt;
    }
    return value;
}

// The thread whose event loop draws the windows.
bool enHiloDeVentanas()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

enum class Outcome {
    Sent,
    Refused,
    BadSettings
};

Outcome send(const MailPreferences &preferences, const QString &asunto, const QString &cuerpo,
             const QString &destinatarios, QString *error, const std::atomic<bool> *detener,
             mail::Mailer::Failure *falla)
{
    const auto settings = smtpSettings(preferences, error);
    if (!settings) {
        if (falla)
            *falla = mail::Mailer::Failure::Message;
        return Outcome::BadSettings;
    }

    mail::Message message;
    message.setFrom(preferences.correoEmisor);
    message.setSubject(asunto);
    message.setBody(cuerpo);
    for (const mail::Address &a : direccionesCorreo(destinatarios))
        message.addTo(a.name.isEmpty() ? a.address : a.name, a.address);

    mail::Mailer mailer(*settings);
    mailer.setStopFlag(detener);
    const bool sent = EnviarSinBloquear(mailer, message);
    if (falla)
        *falla = mailer.lastFailure();
    if (sent)
        return Outcome::Sent;
    if (error)
        *error = mailer.lastErrorText();
    return Outcome::Refused;
}

} // namespace

std::optional<mail::SmtpSettings> smtpSettings(const MailPreferences &preferences, QString *error)
{
    mail::SmtpSettings s;
    s.host = preferences.servidor;
    s.username = preferences.correoEmisor;
    s.password = preferences.contrasenia;
    s.caFile = preferences.archivoCertificados;
    const auto startTls = wholeNumber(preferences.tls, error);
    if (!startTls)
        return std::nullopt;
    const auto ssl = wholeNumber(preferences.ssl, error);
    if (!ssl)
        return std::nullopt;
    const auto port = wholeNumber(preferences.puerto, error);
    if (!port)
        return std::nullopt;
    s.startTls = *startTls != 0;
    s.ssl = *ssl != 0;
    s.port = *port;
    return s;
}

QStringList splitRecipients(const QString &destinatarios)
{
    QStringList out;
    if (destinatarios.isEmpty())
        return out;
    const QStringList pieces = (destinatarios + u';').split(u';');
    for (QString piece : pieces) {
        for (const QString &removed : {QStringLiteral("\b"), QStringLiteral("\n"),
                                       QStringLiteral("\r"), QStringLiteral(";")})
            piece = ReemplazarTexto(QString(), removed, piece);
        piece = piece.trimmed();
        if (!piece.isEmpty())
            out << piece;
    }
    return out;
}

QList<mail::Address> direccionesCorreo(const QString &destinatarios)
{
    QList<mail::Address> out;
    QStringList vistas;
    // A line break parts two addresses as a blank does; it never glues them together.
    QString texto = destinatarios;
    texto.replace(u'\r', u' ').replace(u'\n', u' ');
    for (const QString &pieza : splitRecipients(texto))
        for (const mail::Address &a : mail::parseAddressList(pieza)) {
            if (vistas.contains(a.address, Qt::CaseInsensitive))
                continue;
            vistas << a.address;
            out.append(a);
        }
    return out;
}

namespace {
ProgresoCorreo *g_progresoActual = nullptr; // GUI thread only
}

ProgresoCorreo::ProgresoCorreo(const QString &titulo)
{
    if (!enHiloDeVentanas())
        return;
    m_progreso = dialogs().busy(titulo);
    m_anterior = g_progresoActual;
    g_progresoActual = this;
}

ProgresoCorreo::~ProgresoCorreo()
{
    if (m_progreso)
        g_progresoActual = m_anterior;
}

ProgresoCorreo *ProgresoCorreo::actual()
{
    return enHiloDeVentanas() ? g_progresoActual : nullptr;
}

void EnSegundoPlano(const QString &titulo,
                    const std::function<void(const std::atomic<bool> &detener)> &trabajo)
{
    std::atomic<bool> detener{false};
    if (!enHiloDeVentanas()) {
        trabajo(detener);
        return;
    }
    // One progress for a sending of several mails, when the caller opened one.
    std::unique_ptr<Progress> propio;
    Progress *progreso = nullptr;
    if (ProgresoCorreo *comun = ProgresoCorreo::actual()) {
        progreso = comun->progreso();
        progreso->setText(titulo);
    } else {
        propio = dialogs().busy(titulo);
        progreso = propio.get();
    }
    detener = progreso->cancelled();
    QEventLoop espera;
    std::atomic<bool> terminado{false};
    // What the work throws is thrown again here, on the caller's thread: an exception that
    // left the worker would end the program.
    std::exception_ptr error;
    std::thread hilo([&] {
        try {
            trabajo(detener);
        } catch (...) {
            error = std::current_exception();
        }
        terminado = true;
        QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // "Cancelar" is looked at while the loop turns; the work sees the flag within a moment.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
        if (!detener && progreso->cancelled())
            detener = true;
    });
    vigia.start(50);
    // The program may be quitting already (an event loop then returns at once), or quit while
    // the loop turns (the idle auto-close, the last window closed): every loop ends then, so
    // the work is stopped rather than waited on with the windows frozen.
    if (!terminado)
        espera.exec();
    if (!terminado)
        detener = true;
    hilo.join();
    if (error)
        std::rethrow_exception(error);
}

bool EnviarSinBloquear(mail::Mailer &mailer, const mail::Message &mensaje, const QString &titulo)
{
    // Within a sending of several mails, the progress names the mail under way.
    QString paso = titulo;
    if (ProgresoCorreo::actual() && !mensaje.to().isEmpty()) {
        QStringList para;
        for (const mail::Address &a : mensaje.to())
            para << a.address;
        paso = kEnviandoCorreo + QStringLiteral(" a ") + para.join(QStringLiteral(", "));
    }
    if (!enHiloDeVentanas())
        return mailer.sendEmail(mensaje);
    // On the GUI thread the stop is the user's, through the progress.
    bool enviado = false;
    EnSegundoPlano(paso, [&](const std::atomic<bool> &detener) {
        mailer.setStopFlag(&detener);
        enviado = mailer.sendEmail(mensaje);
        mailer.setStopFlag(nullptr);
    });
    return enviado;
}

void EnviarCorreo(const MailPreferences &preferences, const QString &asunto, const QString &cuerpo,
                  const QString &destinatarios)
{
    QString error;
    switch (send(preferences, asunto, cuerpo, destinatarios, &error, nullptr, nullptr)) {
    case Outcome::Sent:
        dialogs().information(kMensajesEnviados);
        break;
    case Outcome::Refused:
        // Why, beneath: a refused address by name, the server's or the connection's text.
        dialogs().information(error.isEmpty() ? kMensajesNoEnviados
                                              : kMensajesNoEnviados + u'\r' + error);
        break;
    case Outcome::BadSettings:
        dialogs().information(error);
        break;
    }
}

bool EnviarCorreoSinAviso(const MailPreferences &preferences, const QString &asunto,
                          const QString &cuerpo, const QString &destinatarios, QString *error,
                          const std::atomic<bool> *detener, mail::Mailer::Failure *falla)
{
    return send(preferences, asunto, cuerpo, destinatarios, error, detener, falla) ==
           Outcome::Sent;
}

} // namespace rq
