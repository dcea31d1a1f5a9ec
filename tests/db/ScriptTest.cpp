/*
 * Checks how SQL scripts are cut into statements and run. splitScript cuts at the current
 * terminator, which SET TERM changes, and leaves out the SET TERM lines, comment-only pieces and
 * each statement's terminator. It never cuts inside quotes or comments, which skipQuotedOrComment
 * reads the same way parseNamedParameters does. ScriptRunner runs the statements in the caller's
 * transaction, stops at the first failure with its number and text, and leaves committing to the
 * caller.
 */
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

using namespace rq;

TEST(SplitScript, KeepsProcedureBodiesWhole)
{
    const QString script =
        QStringLiteral("CREATE TABLE A (X INTEGER); -- a comment; with a semicolon\n"
                       "INSERT INTO A VALUES (1);\n"
                       "SET TERM ^ ;\n"
                       "CREATE PROCEDURE P RETURNS (Y INTEGER) AS\n"
                       "BEGIN\n  Y = 1; /* ; */ SUSPEND;\nEND^\n"
                       "SET TERM ; ^\n"
                       "INSERT INTO A VALUES (';');\n"
                       "/* only a comment */");
    // Four pieces come out: the table, INSERT 1, the procedure and INSERT ';'. The two SET TERM
    // lines and the trailing comment give none.
    const QStringList s = splitScript(script);
    ASSERT_EQ(s.size(), 4);
    EXPECT_TRUE(s[0].startsWith(QStringLiteral("CREATE TABLE A")));
    EXPECT_TRUE(s[2].startsWith(QStringLiteral("CREATE PROCEDURE P")));
    // The body's own ';' stay inside because only '^' ends a statement there, and the '^' itself
    // is cut off.
    EXPECT_TRUE(s[2].endsWith(QStringLiteral("END")));
    EXPECT_TRUE(s[2].contains(QStringLiteral("Y = 1; /* ; */ SUSPEND;")));
    EXPECT_EQ(s[3], QStringLiteral("INSERT INTO A VALUES (';')"));
}

// A comment before COMMIT or SET TERM does not hide them: sent to the server as plain text, a
// COMMIT would end the script's transaction under it.
TEST(SplitScript, CommentsBeforeAStatementAreNotPartOfIt)
{
    const QStringList s = splitScript(QStringLiteral("-- the table\n"
                                                     "CREATE TABLE A (X INTEGER);\n"
                                                     "-- keep it\n"
                                                     "COMMIT;\n"
                                                     "/* bodies */ SET TERM ^ ;\n"
                                                     "EXECUTE BLOCK AS BEGIN END^\n"
                                                     "-- back\n"
                                                     "SET TERM ; ^\n"
                                                     "-- nothing after this\n"));
    EXPECT_EQ(s, (QStringList{QStringLiteral("CREATE TABLE A (X INTEGER)"), QStringLiteral("COMMIT"),
                              QStringLiteral("EXECUTE BLOCK AS BEGIN END")}));
}

// Parameters and statement ends are found by one reading of quotes and comments: text that is
// code for one is code for the other.
TEST(SqlText, QuotesAndCommentsReadTheSameWayForParametersAndStatements)
{
    // at is where skipQuotedOrComment starts and end is what it must return: the index just past
    // the quote or comment, or the text's length when it never closes. When nothing opens there it
    // returns at itself, as for 'x' in x'y' or the spaced '- -' and '/ *'.
    const struct
    {
        const char *text;
        int at;
        int end;
        bool closed; // what follows on the next line is code again
    } cases[] = {
        {"'a;:b'", 0, 6, true},
        {"'it''s;:b'", 0, 10, true},
        {"\"A\"\";:B\"", 0, 8, true},
        {"-- ;:x", 0, 6, true},
        {"/* ;:x */", 0, 9, true},
        {"/* ;:x", 0, 6, false},
        {"'never closed ;:x", 0, 17, false},
        {"x'y'", 0, 0, true},
        {"x'y'", 1, 4, true},
        {"- -", 0, 0, true},
        {"/ *", 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(skipQuotedOrComment(text, c.at), c.end);
        // Only spans that open at the start are placed inside a script.
        if (c.at != 0 || c.end == 0)
            continue;
        const QString sql = QStringLiteral("SELECT ") + text + QStringLiteral("\n:P;X");
        EXPECT_EQ(parseNamedParameters(sql).names,
                  c.closed ? QStringList{QStringLiteral("P")} : QStringList{});
        EXPECT_EQ(splitScript(sql).size(), c.closed ? 2 : 1);
    }
}

class ScriptRunnerTest : public test::DataFolderTest
{};

TEST_F(ScriptRunnerTest, CreatesAProcedureAndStopsAtTheFirstError)
{
    Database db;
    db.attach(adminParams(companyPath()));
    Transaction tr(db);
    ScriptRunner runner(tr);
    runner.run(QStringLiteral("SET TERM ^ ;\n"
                              "CREATE PROCEDURE DOBLE (X INTEGER) RETURNS (Y INTEGER) AS\n"
                              "BEGIN\n  Y = :X * 2;\n  SUSPEND;\nEND^\n"
                              "SET TERM ; ^\n"));
    tr.commit();
    Query q(tr, QStringLiteral("SELECT Y FROM DOBLE(:X)"));
    // 21 bound to X gives 42 through Y = :X * 2.
    q.bind("X", 21).execute();
    EXPECT_EQ(q.field("Y").asInt(), 42);

    try {
        // OK1 runs, BAD fails and OK2 is never reached; the number counts from 1 and the text has
        // no terminator.
        runner.run(QStringLiteral(
            "CREATE TABLE OK1 (A INTEGER);\nCREATE TABLE BAD (;\nCREATE TABLE OK2 (A INTEGER);"));
        FAIL();
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.statementNumber(), 2);
        EXPECT_EQ(e.statement(), QStringLiteral("CREATE TABLE BAD ("));
    }
    // Nothing was committed by the runner.
    tr.rollback();
    // OK1 is gone after the rollback, so the runner left its work open.
    Query t(tr, QStringLiteral(
                    "SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'OK1'"));
    t.execute();
    EXPECT_EQ(t.field("N").asInt(), 0);
    EXPECT_THROW(runner.run(QStringLiteral("COMMIT;")), ScriptError);
}
