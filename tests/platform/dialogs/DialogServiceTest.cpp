#include "platform/program/ProgramFolder.h"
#include "platform/dialogs/ScriptedDialogService.h"

#include <gtest/gtest.h>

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

TEST(ProgramFolder, EnvironmentOverridesTheExecutablesFolder)
{
    qputenv("RQ_PROGRAM_DIR", "/tmp/rq-program");
    EXPECT_EQ(programFile(QStringLiteral("Requisiciones_Params.xml")),
              QStringLiteral("/tmp/rq-program/Requisiciones_Params.xml"));
    qunsetenv("RQ_PROGRAM_DIR");
}
