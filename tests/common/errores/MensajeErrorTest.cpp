/*
 * Checks how a database error becomes user text. mensajeError reads a lock-conflict error as the
 * place's own lock text, or kMensajeBloqueo when the place has none. Any other error reads as the
 * place's message, followed by the server text when the place asks for it. avisarError and
 * mensajeServidor are checked as well. Shown texts are captured by a scripted dialog service
 * installed for each test, so no window opens.
 */
#include "common/errores/MensajeError.h"

#include "db/DbError.h"
#include "platform/dialogs/ScriptedDialogService.h"

#include <gtest/gtest.h>
#include <ibase.h>

using namespace rq;

TEST(MensajeErrorTest, LockConflictReadsAsTheLockMessageAndOthersAsThePlacesMessage)
{
    // Deadlock and update-conflict codes both count as a lock conflict, so both cases using this
    // error expect lock text whatever the server text says.
    const DbError bloqueo(QStringLiteral("deadlock\nupdate conflicts with concurrent update"),
                          {isc_deadlock, isc_update_conflict});
    // Arithmetic and truncation codes are not a lock, so every case using this error takes the
    // place's message path.
    const DbError truncado(
        QStringLiteral("arithmetic exception, numeric overflow, or string truncation"),
        {isc_arith_except, isc_string_truncation});
    // The fields are the place's message, its own lock text (empty here, so kMensajeBloqueo is
    // used) and whether to append the server text.
    const LugarError lugar{QStringLiteral("No fue posible guardar el registro."), {}, true};
    struct Caso
    {
        const char *nombre;
        // Held by reference to the two locals above, which outlive the loop that reads the cases.
        const DbError &error;
        LugarError lugar;
        QString esperado;
    };
    // Traced: with the text flag set, "No fue posible guardar el registro." plus "\r" plus the
    // server text. A message already ending in "\r\r" gets no further break. With the flag false,
    // the message stands alone. An empty place falls back to kMensajeErrorGeneral with the text
    // appended.
    const Caso casos[] = {
        {"lock, default", bloqueo, lugar, kMensajeBloqueo},
        {"lock, place's own",
         bloqueo,
         {QStringLiteral("x"),
          QStringLiteral(
              "Esta cuenta está siendo utilizado por otro usuario, inténtelo más tarde."),
          true},
         QStringLiteral(
             "Esta cuenta está siendo utilizado por otro usuario, inténtelo más tarde.")},
        {"other, with text", truncado, lugar,
         QStringLiteral(
             "No fue posible guardar el registro.\rarithmetic exception, numeric overflow, or string truncation")},
        {"other, message ending in breaks",
         truncado,
         {QStringLiteral("Ocurrio el siguiente error: \r\r"), {}, true},
         QStringLiteral(
             "Ocurrio el siguiente error: \r\rarithmetic exception, numeric overflow, or string truncation")},
        {"other, without text",
         truncado,
         {QStringLiteral("Ocurrió un error al incializar el módulo."), {}, false},
         QStringLiteral("Ocurrió un error al incializar el módulo.")},
        {"other, no place",
         truncado,
         {},
         kMensajeErrorGeneral +
             QStringLiteral("\rarithmetic exception, numeric overflow, or string truncation")},
    };
    for (const Caso &c : casos) {
        // Labels any failed expectation with the case name, since all cases share one EXPECT.
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(mensajeError(c.error, c.lugar), c.esperado);
    }
}

TEST(MensajeErrorTest, AvisarShowsThroughTheDialogService)
{
    // Installs the scripted dialog service for this scope; texts() lists what was shown in order.
    ScopedScriptedDialogs dialogos;
    // A lock conflict on its own code also takes the lock path, so exactly one dialog with
    // kMensajeBloqueo is expected.
    avisarError(
        DbError(QStringLiteral("lock conflict on no wait transaction"), {isc_lock_conflict}));
    EXPECT_EQ(dialogos->texts(), QStringList{kMensajeBloqueo});
}

TEST(MensajeErrorTest, ServerTextPlacesReadTheLockTextOrTheServersText)
{
    const DbError bloqueo(QStringLiteral("lock conflict on no wait transaction"),
                          {isc_lock_conflict});
    const DbError otro(QStringLiteral("violation of FOREIGN KEY constraint"), {isc_foreign_key});
    // mensajeServidor has no place message: a lock reads as kMensajeBloqueo or the text passed in,
    // and anything else as the bare server text.
    EXPECT_EQ(mensajeServidor(bloqueo), kMensajeBloqueo);
    EXPECT_EQ(mensajeServidor(bloqueo, kMensajeCuentaBloqueada), kMensajeCuentaBloqueada);
    EXPECT_EQ(mensajeServidor(otro), QStringLiteral("violation of FOREIGN KEY constraint"));
    // The lock text says the row is held; the stale-copy text is another thing.
    EXPECT_NE(kMensajeBloqueo, kMensajeModificado);
}
