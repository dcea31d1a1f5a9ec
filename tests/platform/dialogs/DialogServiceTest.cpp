#include "platform/program/ProgramFolder.h"
#include "platform/dialogs/HeldMessages.h"
#include "platform/dialogs/ScriptedDialogService.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace rq;

TEST(ScriptedDialogs, RecordsExactTextsAndAnswersInOrder)
{
    ScopedScriptedDialogs scripted;
    scripted->answerYes();
    scripted->answerNo();
    dialogs().warning(QStringLiteral("Línea uno\rLínea dos"));
    EXPECT_TRUE(dialogs().question(QStringLiteral("¿Desea salir completamente de la aplicación?")));
    EXPECT_FALSE(dialogs().question(QStringLiteral("¿Otra?")));
    ASSERT_EQ(scripted->shown().size(), 3);
    EXPECT_EQ(scripted->shown()[0].kind, ScriptedDialogService::Kind::Warning);
    EXPECT_EQ(scripted->shown()[0].text, QStringLiteral("Línea uno\rLínea dos"));
    EXPECT_TRUE(scripted->allAnswersUsed());
    EXPECT_THROW(dialogs().question(QStringLiteral("sin respuesta")),
                 ScriptedDialogService::Unscripted);
}

TEST(ScriptedDialogs, RestoresThePreviousService)
{
    DialogService *before = &dialogs();
    {
        ScopedScriptedDialogs scripted;
        EXPECT_EQ(&dialogs(), &*scripted);
        WaitCursor wait;
        EXPECT_EQ(scripted->waitDepth(), 1);
    }
    EXPECT_EQ(&dialogs(), before);
}

// A write whose steps say why they refuse from inside its savepoint holds their messages until
// the savepoint is undone: nothing reaches the user while it stands, a question shows what was
// held before it is asked, and the rest is shown in order when the write ends.
TEST(HeldMessages, ShowsWhatWasHeldOnlyOnceReleasedOrBeforeAQuestion)
{
    ScopedScriptedDialogs scripted;
    QStringList mientrasRetenidos;
    {
        HeldMessages held;
        dialogs().information(QStringLiteral("uno"));
        dialogs().error(QStringLiteral("dos"));
        mientrasRetenidos = scripted->texts();
        scripted->answerYes();
        EXPECT_TRUE(dialogs().question(QStringLiteral("¿tres?")));
        dialogs().warning(QStringLiteral("cuatro"));
        EXPECT_EQ(scripted->texts(), (QStringList{"uno", "dos", "¿tres?"}));
        {
            HeldMessages inner;
            dialogs().information(QStringLiteral("cinco"));
        }
        EXPECT_EQ(scripted->texts().size(), 3) << "the inner one hands its messages outwards";
        held.release();
        EXPECT_EQ(&dialogs(), &*scripted);
        dialogs().information(QStringLiteral("seis"));
    }
    EXPECT_TRUE(mientrasRetenidos.isEmpty());
    EXPECT_EQ(scripted->texts(), (QStringList{"uno", "dos", "¿tres?", "cuatro", "cinco", "seis"}));
    ASSERT_EQ(scripted->shown().size(), 6);
    EXPECT_EQ(scripted->shown()[1].kind, ScriptedDialogService::Kind::Error);
    EXPECT_EQ(scripted->shown()[3].kind, ScriptedDialogService::Kind::Warning);

    // Left without release(), by an exception as well, it shows what it held as it goes.
    scripted->clear();
    try {
        HeldMessages held;
        dialogs().information(QStringLiteral("antes del error"));
        throw std::runtime_error("falla");
    } catch (const std::runtime_error &) {
        EXPECT_EQ(scripted->texts(), QStringList{"antes del error"});
    }
}

TEST(ProgramFolder, EnvironmentOverridesTheExecutablesFolder)
{
    qputenv("RQ_PROGRAM_DIR", "/tmp/rq-program");
    EXPECT_EQ(programFile(QStringLiteral("Requisiciones_Params.xml")),
              QStringLiteral("/tmp/rq-program/Requisiciones_Params.xml"));
    qunsetenv("RQ_PROGRAM_DIR");
}
