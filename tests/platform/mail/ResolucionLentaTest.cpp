// A mail server's name that the name server never resolves. The lookup is held here, in this
// program's own getaddrinfo, which the lookup thread of libcurl calls in place of the C
// library's: a name server that does not answer is what keeps that thread busy, and the test
// needs one on any machine.
#include "platform/mail/Mail.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace rq::mail;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr const char *kNombreLento = "servidor-lento.invalid";
// A name the name server answers at once that it does not know.
constexpr const char *kNombreInexistente = "servidor-inexistente.invalid";
// Far longer than any bound below, so a sending that waits for the lookup is plain to see.
constexpr auto kLookupRetenido = 15s;

SmtpSettings settingsLentos()
{
    SmtpSettings s;
    s.host = QString::fromLatin1(kNombreLento);
    s.port = 25;
    s.timeoutSeconds = 0;
    return s;
}

Message mensaje()
{
    Message m;
    m.setFrom(QStringLiteral("avisos@ejemplo.mx"));
    m.setSubject(QStringLiteral("Aviso"));
    m.setBody(QStringLiteral("Texto"));
    m.addTo(QStringLiteral("ana@ejemplo.mx"), QStringLiteral("ana@ejemplo.mx"));
    return m;
}

} // namespace

extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **res)
{
    using Real = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && std::strcmp(node, kNombreLento) == 0) {
        std::this_thread::sleep_for(kLookupRetenido);
        return EAI_AGAIN;
    }
    if (node && std::strcmp(node, kNombreInexistente) == 0)
        return EAI_NONAME;
    return real(node, service, hints, res);
}

// "Cancelar" while the server's name is being looked up ends the sending at once.
TEST(MailResolucion, TheStopEndsASendingWhoseLookupHangs)
{
    std::atomic<bool> stop{false};
    Clock::time_point stoppedAt;
    std::thread stopper([&] {
        std::this_thread::sleep_for(300ms);
        stoppedAt = Clock::now();
        stop = true;
    });
    Mailer mailer(settingsLentos());
    mailer.setStopFlag(&stop);
    EXPECT_FALSE(mailer.sendEmail(mensaje()));
    const Clock::time_point returnedAt = Clock::now();
    stopper.join();
    EXPECT_EQ(mailer.lastFailure(), Mailer::Failure::Stopped);
    EXPECT_EQ(mailer.lastErrorText(), QStringLiteral("Se detuvo el envío del correo."));
    // Twice the 0.3 seconds a stop may take, for a loaded machine; a stop that waited for the
    // lookup would take all of it.
    EXPECT_LT(returnedAt - stoppedAt, 600ms);
}

// The connection's bound covers the lookup: when it runs out the sending ends then, not when
// the name server finally gives up. No connection was tried, and the text says what did not
// end in time: the lookup of the name.
TEST(MailResolucion, TheConnectionBoundEndsAHangingLookup)
{
    SmtpSettings settings = settingsLentos();
    settings.connectTimeoutSeconds = 1;
    Mailer mailer(settings);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(mailer.sendEmail(mensaje()));
    EXPECT_LT(Clock::now() - start, 6s);
    EXPECT_EQ(mailer.lastFailure(), Mailer::Failure::NoAnswer);
    EXPECT_EQ(mailer.lastErrorText(),
              QStringLiteral("No se encontró a tiempo la dirección del servidor de correo "
                             "servidor-lento.invalid: la búsqueda de su nombre no terminó en 1 "
                             "segundo."));
}

// A name the name server does not know is told as such at once, with the field to check.
TEST(MailResolucion, ANameNotFoundIsToldWithTheFieldToCheck)
{
    SmtpSettings settings = settingsLentos();
    settings.host = QString::fromLatin1(kNombreInexistente);
    Mailer mailer(settings);
    EXPECT_FALSE(mailer.sendEmail(mensaje()));
    EXPECT_EQ(mailer.lastFailure(), Mailer::Failure::Connection);
    EXPECT_EQ(mailer.lastErrorText(),
              QStringLiteral("No se encontró la dirección del servidor de correo "
                             "servidor-inexistente.invalid: su nombre no se pudo resolver desde "
                             "este equipo. Revise \"Servidor SMTP\" en las preferencias del "
                             "módulo (pestaña \"Notificaciones\")."));
}
