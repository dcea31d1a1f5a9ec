#pragma once

#include "db/Database.h"
#include "db/DbError.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/SqlTestHelpers.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

#include <gtest/gtest.h>

namespace rq::test {

// A write that re-reads its row under a no-wait lock and then refuses, in a transaction that
// stays open afterwards (a window's, a grid's, a catalogue editor's), and another
// workstation's write of that same row. The refusal must leave nothing locked: the other
// workstation writes at once, both while the refusal is on screen (when the write shows it
// through the dialog service) and once the write returned with the window still open.
struct CasoRechazo
{
    const char *nombre;
    // The refused write, made the way its window makes it: says whether it went through and
    // the refusal its user read (the last message, or the result it returned).
    std::function<Escrito()> rechazar;
    QString mensaje;
    // Whether the window's transaction is still open after the refusal (a window that ends
    // its transaction on a refusal holds nothing, and is no case of this table).
    std::function<bool()> abierta;
    // The other workstation's write of the row, one statement committed at once.
    QString otraEstacion;
};

// The transactions open on `db` besides the one this asks in: with a window's own transaction
// out of a test's reach, whether it is still open is read from the server.
inline int transaccionesAbiertas(Database &db)
{
    return firstValue(db, QStringLiteral("SELECT COUNT(*) - 1 FROM MON$TRANSACTIONS "
                                         "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .asInt();
}

// What became of the other workstation's write: "" when it went through, else the server's
// refusal.
inline QString escribirDesdeOtraEstacion(Database &otra, const QString &sql)
{
    try {
        execCommitted(otra, sql);
        return {};
    } catch (const DbError &e) {
        return e.message().isEmpty() ? QStringLiteral("?") : e.message();
    }
}

// Runs one case on `dialogos` (the scripted service the write shows through) with `otra`, a
// second attachment of the company. The caller names the case in the trace.
inline void probarRechazoSinBloqueo(Database &otra, ScriptedDialogService &dialogos,
                                    const CasoRechazo &c)
{
    dialogos.clear();
    QStringList mientrasSeLee;
    dialogos.whileShown([&](const ScriptedDialogService::Shown &s) {
        if (s.text == c.mensaje)
            mientrasSeLee << escribirDesdeOtraEstacion(otra, c.otraEstacion);
    });
    const Escrito e = c.rechazar();
    dialogos.whileShown({});
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.mensaje.toStdString(), c.mensaje.toStdString());
    for (const QString &falla : mientrasSeLee)
        EXPECT_TRUE(falla.isEmpty())
            << "written while the refusal is on screen: " << falla.toStdString();
    ASSERT_TRUE(c.abierta()) << "the window's transaction ended with the refusal";
    EXPECT_EQ(escribirDesdeOtraEstacion(otra, c.otraEstacion).toStdString(), "")
        << "written with the window still open after the refusal";
}

inline void probarRechazosSinBloqueo(Database &otra, ScriptedDialogService &dialogos,
                                     std::span<const CasoRechazo> casos)
{
    for (const CasoRechazo &c : casos) {
        SCOPED_TRACE(c.nombre);
        probarRechazoSinBloqueo(otra, dialogos, c);
    }
}

} // namespace rq::test
