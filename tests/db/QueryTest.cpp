/*
 * Runs the db layer against a real Firebird database that the DataFolderTest fixture prepares. It
 * covers named parameters turned into positional ones, binding and running through Query inside a
 * Transaction, row counts, exact value round trips, DbError classification, savepoints and guards,
 * detaching, which thread may use an attachment, and timestamps read under several TZ zones.
 * QueryTest attaches as administrator and creates table T, so each TEST_F starts with an empty T
 * in a committed state. The plain TEST cases need no database.
 */
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/Fixtures.h"

#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace rq;

namespace {

class QueryTest : public test::DataFolderTest
{
protected:
    // Creates T with one column of each kind the tests round-trip: text, NUMERIC at scales 2 and
    // 6, date, timestamp, text blob, double and fixed-length CHAR. It is committed so that other
    // transactions and attachments see it.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        db.attach(adminParams(companyPath()));
        Transaction tr(db);
        tr.execute(QStringLiteral(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(50), "
            "IMPORTE NUMERIC(15,2), PRECIO NUMERIC(18,6), FECHA DATE, MOMENTO TIMESTAMP, "
            "NOTAS BLOB SUB_TYPE 1, REAL_ DOUBLE PRECISION, LETRA CHAR(3))"));
        tr.commit();
    }

    // The fixture's attachment; tests that need a second workstation or thread attach their own.
    Database db;
};

} // namespace

TEST(NamedParameters, ParsedOutsideLiteralsAndComments)
{
    // Placeholders inside quoted strings, quoted identifiers, line comments and block comments
    // stay as written. Names are upper-cased, so :a gives A, and a repeated name is listed once
    // for each occurrence, each becoming a "?".
    const ParsedSql p = parseNamedParameters(QStringLiteral(
        "SELECT ':NO', \"A:B\" FROM T -- :NOR\n WHERE A = :a AND B = :B_2 /* :NOT */ OR C = :A"));
    EXPECT_EQ(p.names,
              (QStringList{QStringLiteral("A"), QStringLiteral("B_2"), QStringLiteral("A")}));
    EXPECT_EQ(
        p.positional,
        QStringLiteral(
            "SELECT ':NO', \"A:B\" FROM T -- :NOR\n WHERE A = ? AND B = ? /* :NOT */ OR C = ?"));
    // A string with a doubled quote does not end early.
    EXPECT_EQ(parseNamedParameters(QStringLiteral("SELECT 'it''s :X' FROM T WHERE Y=:Y")).names,
              QStringList{QStringLiteral("Y")});
}

TEST(NamedParameters, ExecuteBlockTakesValuesInItsHeaderOnly)
{
    const ParsedSql p = parseNamedParameters(QStringLiteral(
        "  -- lines\n execute  /* x */ block (N INTEGER = :N, T VARCHAR(5) = :T_1, "
        "F NUMERIC(9,2) = :f)\nAS DECLARE I INTEGER = 0; BEGIN WHILE (:I < :N) DO I = I + 1; "
        "INSERT INTO T (ID, NOMBRE) VALUES (:I, :T); END"));
    EXPECT_EQ(p.names,
              (QStringList{QStringLiteral("N"), QStringLiteral("T_1"), QStringLiteral("F")}));
    EXPECT_TRUE(p.positional.endsWith(QStringLiteral(
        "F NUMERIC(9,2) = ?)\nAS DECLARE I INTEGER = 0; BEGIN WHILE (:I < :N) DO I = I + 1; "
        "INSERT INTO T (ID, NOMBRE) VALUES (:I, :T); END")))
        << p.positional.toStdString();
    // Without an input list the block takes no values at all.
    EXPECT_TRUE(
        parseNamedParameters(
            QStringLiteral("EXECUTE BLOCK RETURNS (X INTEGER) AS BEGIN X = :X; SUSPEND; END"))
            .names.isEmpty());
    // A statement that merely mentions a block is read as any other.
    EXPECT_EQ(parseNamedParameters(QStringLiteral("SELECT :BLOCK FROM EXECUTE_BLOCK")).names,
              QStringList{QStringLiteral("BLOCK")});
}

TEST_F(QueryTest, ExecuteBlockRunsWithBoundValues)
{
    Transaction tr(db);
    Query bloque(
        tr, QStringLiteral("EXECUTE BLOCK (DESDE INTEGER = :DESDE, CUANTOS INTEGER = :CUANTOS, "
                           "NOMBRE VARCHAR(50) = :NOMBRE) AS DECLARE I INTEGER = 0; BEGIN "
                           "WHILE (I < :CUANTOS) DO BEGIN "
                           "INSERT INTO T (ID, NOMBRE) VALUES (:DESDE + :I, :NOMBRE); I = I + 1; "
                           "END END"));
    // The inputs are bound by name; the body reads them through the block's own parameter names.
    bloque.bind("DESDE", 10).bind("CUANTOS", 3).bind("NOMBRE", QStringLiteral("bloque")).execute();
    // NOMBRE is not bound again, so its earlier value carries over and row 20 is still named
    // "bloque".
    bloque.bind("DESDE", 20).bind("CUANTOS", 1).execute();
    Query q(tr, QStringLiteral("SELECT ID, NOMBRE FROM T ORDER BY ID"));
    q.execute();
    const auto rows = q.fetchAll();
    // The first run inserts IDs 10, 11 and 12; the second inserts 20.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["ID"].asInt(), 10);
    EXPECT_EQ(rows[2]["ID"].asInt(), 12);
    EXPECT_EQ(rows[3]["ID"].asInt(), 20);
    EXPECT_EQ(rows[3]["NOMBRE"].asString(), QStringLiteral("bloque"));
}

// The count is asked of the server only when read; it is still the count of the statement's
// own last run, whatever ran in between.
TEST_F(QueryTest, RowsAffectedIsTheLastRunsCount)
{
    Transaction tr(db);
    Query ins(tr, QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (:ID, 'x')"));
    // Before its first run a statement reports zero rows.
    EXPECT_EQ(ins.rowsAffected(), 0);
    for (int id = 1; id <= 4; ++id)
        ins.bind("ID", id).execute();
    Query upd(tr, QStringLiteral("UPDATE T SET NOMBRE = 'y' WHERE ID <= :HASTA"));
    upd.bind("HASTA", 3).execute();
    Query del(tr, QStringLiteral("DELETE FROM T WHERE ID = :ID"));
    del.bind("ID", 99).execute();
    Query sel(tr, QStringLiteral("SELECT ID FROM T"));
    sel.execute();
    // Each count belongs to its own statement's last run: the update hit IDs 1 to 3, the delete
    // found no ID 99, the insert's last run added one row, and a select counts none.
    EXPECT_EQ(upd.rowsAffected(), 3);
    EXPECT_EQ(del.rowsAffected(), 0);
    EXPECT_EQ(ins.rowsAffected(), 1);
    EXPECT_EQ(sel.rowsAffected(), 0);
    upd.bind("HASTA", 2).execute();
    EXPECT_EQ(upd.rowsAffected(), 2);
    // setSql resets the count until the new statement runs. The run over all four rows stays
    // readable after the commit.
    upd.setSql(QStringLiteral("UPDATE T SET NOMBRE = 'z'"));
    EXPECT_EQ(upd.rowsAffected(), 0);
    upd.execute();
    tr.commit();
    EXPECT_EQ(upd.rowsAffected(), 4);
}

TEST_F(QueryTest, SameNameTwiceTakesOneValue)
{
    Transaction tr(db);
    Query ins(tr, QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (:ID, :NOMBRE)"));
    ins.bind("ID", 1).bind("NOMBRE", "uno").execute();
    ins.bind("ID", 2).bind("NOMBRE", "dos").execute();
    EXPECT_EQ(ins.rowsAffected(), 1);
    Query q(tr, QStringLiteral("SELECT ID FROM T WHERE ID = :X OR ID + 1 = :X ORDER BY ID"));
    // Binding is case-insensitive ("x" fills :X), and the one value feeds both occurrences. With X
    // = 2, ID = 2 and ID + 1 = 2 select rows 2 and 1.
    q.bind("x", 2).execute();
    const auto rows = q.fetchAll();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["ID"].asInt(), 1);
    EXPECT_EQ(rows[1]["ID"].asInt(), 2);
    EXPECT_THROW(q.bind("NOPE", 1), DbError);
}

// Two columns of one name are still two columns: a report over a join counts both.
TEST_F(QueryTest, ColumnsSharingANameAreCountedEach)
{
    Transaction tr(db);
    // A repeated alias does not merge columns: fieldCount and fieldNames both count three.
    Query q(tr, QStringLiteral("SELECT 1 AS A, 2 AS A, 3 AS B FROM RDB$DATABASE"));
    q.execute();
    EXPECT_EQ(q.fieldCount(), 3);
    EXPECT_EQ(q.fieldNames().size(), 3);
}

TEST_F(QueryTest, ValuesRoundTripExactly)
{
    Transaction tr(db);
    const QString spanish = QStringLiteral("Requisición año 2026 — señal");
    Query ins(
        tr,
        QStringLiteral(
            "INSERT INTO T (ID, NOMBRE, IMPORTE, PRECIO, FECHA, MOMENTO, NOTAS, REAL_, LETRA) "
            "VALUES (:ID, :NOMBRE, :IMPORTE, :PRECIO, :FECHA, :MOMENTO, :NOTAS, :REAL_, :LETRA)"));
    // 70,000 characters check that the whole blob comes back, not a shortened part.
    const QString longText = QString(70000, u'ñ');
    // IMPORTE takes the largest NUMERIC(15,2) value and PRECIO uses all 18 digits of
    // NUMERIC(18,6). The timestamp carries milliseconds.
    ins.bind("ID", 1)
        .bind("NOMBRE", spanish)
        .bind("IMPORTE", Decimal::parse("9999999999999.99"))
        .bind("PRECIO", Decimal::parse("123456789012.123456"))
        .bind("FECHA", QDate(2026, 2, 28))
        .bind("MOMENTO", QDateTime(QDate(2026, 12, 13), QTime(17, 5, 9, 120)))
        .bind("NOTAS", longText)
        .bind("REAL_", 0.25)
        .bind("LETRA", "S")
        .execute();
    Query q(tr, QStringLiteral("SELECT * FROM T WHERE ID = 1"));
    q.execute();
    // execute already positions on the first row, so fields are readable without calling next.
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("NOMBRE").asString(), spanish);
    EXPECT_EQ(q.field("IMPORTE").asDecimal().toString(), QStringLiteral("9999999999999.99"));
    EXPECT_EQ(q.field("PRECIO").asDecimal().toString(), QStringLiteral("123456789012.123456"));
    EXPECT_EQ(q.field("FECHA").asDate(), QDate(2026, 2, 28));
    EXPECT_EQ(q.field("MOMENTO").asDateTime(),
              QDateTime(QDate(2026, 12, 13), QTime(17, 5, 9, 120)));
    EXPECT_EQ(q.field("NOTAS").asString(), longText);
    EXPECT_EQ(q.field("REAL_").asDouble(), 0.25);
    EXPECT_EQ(q.field("LETRA").asString(), QStringLiteral("S")); // CHAR padding trimmed
    q.next();
    EXPECT_TRUE(q.eof());
}

TEST_F(QueryTest, AssignmentRoundsLikeTheServer)
{
    Transaction tr(db);
    Query ins(tr, QStringLiteral("INSERT INTO T (ID, IMPORTE) VALUES (:ID, :IMPORTE)"));
    // The server stores 12.345 in a NUMERIC(15,2) as 12.35 and -12.345 as -12.35, which is what
    // Decimal::rounded(2) gives.
    ins.bind("ID", 1).bind("IMPORTE", Decimal::parse("12.345")).execute();
    ins.bind("ID", 2).bind("IMPORTE", Decimal::parse("-12.345")).execute();
    Query q(tr, QStringLiteral("SELECT IMPORTE FROM T ORDER BY ID"));
    q.execute();
    const Decimal stored = q.field("IMPORTE").asDecimal();
    EXPECT_EQ(stored.toString(), QStringLiteral("12.35"));
    EXPECT_EQ(stored, Decimal::parse("12.345").rounded(2)); // our rounding agrees with Firebird
    q.next();
    EXPECT_EQ(q.field("IMPORTE").asDecimal(), Decimal::parse("-12.345").rounded(2));
}

TEST_F(QueryTest, EmptyResultReadsAsZeroEmptyOrNull)
{
    Transaction tr(db);
    Query q(tr, QStringLiteral("SELECT ID, NOMBRE, FECHA, IMPORTE FROM T WHERE ID = :ID"));
    // With no row, each field reads as zero, empty or invalid and reports null, while an unknown
    // column name still throws.
    q.bind("ID", 42).execute();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.field("ID").asInt(), 0);
    EXPECT_EQ(q.field("NOMBRE").asString(), QString());
    EXPECT_FALSE(q.field("FECHA").asDate().isValid());
    EXPECT_TRUE(q.field("IMPORTE").asDecimal().isZero());
    EXPECT_TRUE(q.field("ID").isNull());
    EXPECT_THROW(q.field("MISSING"), DbError);
    // A null bound value stays null.
    Query ins(tr, QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (:ID, :NOMBRE)"));
    // A default Value binds SQL NULL.
    ins.bind("ID", 7).bind("NOMBRE", Value()).execute();
    Query q2(tr, QStringLiteral("SELECT NOMBRE FROM T WHERE ID = 7"));
    q2.execute();
    EXPECT_FALSE(q2.eof());
    EXPECT_TRUE(q2.field("NOMBRE").isNull());
}

TEST_F(QueryTest, ProceduresGiveTheirOutputAsOneRow)
{
    Transaction tr(db);
    // EXECUTE PROCEDURE returns its outputs as one row. Each execute calls the procedure again, so
    // the generated ID goes up by one.
    Query id(tr, QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID"));
    id.execute();
    const int first = id.field("DOCTO_ID").asInt();
    id.execute();
    EXPECT_EQ(id.field("DOCTO_ID").asInt(), first + 1);
    Query date(tr, QStringLiteral("SELECT * FROM FECHA_SERVIDOR"));
    date.execute();
    EXPECT_EQ(date.field("FECHA").asDate(), QDate::currentDate());
    // RETURNING also gives its values as one readable row.
    Query ret(tr, QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (:ID, 'x') RETURNING ID"));
    ret.bind("ID", 99).execute();
    EXPECT_EQ(ret.field("ID").asInt(), 99);
}

TEST_F(QueryTest, SecondTransactionHittingAnUncommittedRowFailsAtOnce)
{
    {
        Transaction setup(db);
        Query(setup, QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (1, 'a')")).execute();
        setup.commit();
    }
    Transaction first(db);
    Transaction second(db);
    // first holds an uncommitted version of row 1. The second update does not wait: it throws a
    // lock conflict at once, and the message says "deadlock".
    Query(first, QStringLiteral("UPDATE T SET NOMBRE = 'b' WHERE ID = 1")).execute();
    try {
        Query(second, QStringLiteral("UPDATE T SET NOMBRE = 'c' WHERE ID = 1")).execute();
        FAIL() << "the second update should have failed";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("deadlock"))) << e.message().toStdString();
    }
    // Read committed, record version: the second sees the last committed value meanwhile.
    Query read(second, QStringLiteral("SELECT NOMBRE FROM T WHERE ID = 1"));
    read.execute();
    EXPECT_EQ(read.field("NOMBRE").asString(), QStringLiteral("a"));
    // Once first commits, running the same query again in second sees the new value.
    first.commit();
    read.execute();
    EXPECT_EQ(read.field("NOMBRE").asString(), QStringLiteral("b"));
}

TEST_F(QueryTest, SavepointRollbackKeepsEarlierWork)
{
    Transaction tr(db);
    Query ins(tr, QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
    ins.bind("ID", 1).execute();
    {
        Savepoint sp(tr, QStringLiteral("GUARDAR"));
        ins.bind("ID", 2).execute();
        // Leaving the scope without release() rolls back to the savepoint.
    }
    {
        Savepoint sp(tr, QStringLiteral("GEN_OC"));
        ins.bind("ID", 3).execute();
        // release keeps the work done since the savepoint, so ID 3 survives while ID 2 was undone.
        sp.release();
    }
    tr.commit();
    Transaction check(db);
    Query q(check,
            QStringLiteral("SELECT LIST(ID, ',') AS IDS FROM (SELECT ID FROM T ORDER BY ID)"));
    q.execute();
    EXPECT_EQ(q.field("IDS").asString(), QStringLiteral("1,3"));
    // A savepoint name that is not a single identifier is refused with DbError.
    EXPECT_THROW(Savepoint(check, QStringLiteral("X; DROP TABLE T")), DbError);
}

// A window's transaction outlives the refusal of one of its writes. A SELECT ... WITH LOCK
// holds its row by writing a version of it; rolling back to a savepoint taken before the
// read takes that version back, so another attachment writes the row at once while the
// transaction stays open. What the transaction wrote before the savepoint stays held.
TEST_F(QueryTest, RollingBackToASavepointReleasesTheRowsLockedAfterIt)
{
    {
        Transaction setup(db);
        Query(setup, QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (1, 'a')")).execute();
        Query(setup, QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (2, 'a')")).execute();
        setup.commit();
    }
    // A second attachment stands for another workstation writing the same rows.
    Database otra;
    otra.attach(adminParams(companyPath()));
    // The other workstation's write of one row, committed at once; false on a lock conflict.
    const auto otraEscribe = [&](int id, const QString &nombre) {
        Transaction tr(otra);
        try {
            Query(tr, QStringLiteral("UPDATE T SET NOMBRE = :NOMBRE WHERE ID = :ID"))
                .bind("NOMBRE", nombre)
                .bind("ID", id)
                .execute();
            tr.commit();
            return true;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
            return false;
        }
    };

    Transaction ventana(db);
    // Written before the savepoint, so rolling back to the savepoint does not undo it.
    Query(ventana, QStringLiteral("UPDATE T SET NOMBRE = 'escrito' WHERE ID = 2")).execute();
    {
        Savepoint sp(ventana, QStringLiteral("RELEER"));
        Query releer(ventana, QStringLiteral("SELECT NOMBRE FROM T WHERE ID = 1 WITH LOCK"));
        releer.execute();
        EXPECT_EQ(releer.field("NOMBRE").asString(), QStringLiteral("a"));
        // Closing the cursor does not let go of the row; only the savepoint rollback does.
        releer.close();
        EXPECT_FALSE(otraEscribe(1, QStringLiteral("b"))) << "the re-read holds the row";
        sp.rollback();
    }
    // Rolling back to a savepoint leaves the window's transaction open.
    ASSERT_TRUE(ventana.active());
    EXPECT_TRUE(otraEscribe(1, QStringLiteral("c"))) << "the rollback released the row";
    EXPECT_FALSE(otraEscribe(2, QStringLiteral("d"))) << "written before the savepoint: held";

    // The same when the savepoint goes out of scope unreleased, after a row was locked again.
    {
        Savepoint sp(ventana, QStringLiteral("RELEER"));
        Query(ventana, QStringLiteral("SELECT NOMBRE FROM T WHERE ID = 1 WITH LOCK")).execute();
        EXPECT_FALSE(otraEscribe(1, QStringLiteral("e")));
    }
    EXPECT_TRUE(otraEscribe(1, QStringLiteral("f")));
    ventana.commit();
    Transaction check(db);
    Query q(check, QStringLiteral("SELECT LIST(NOMBRE, ',') AS N FROM (SELECT NOMBRE FROM T "
                                  "ORDER BY ID)"));
    q.execute();
    // Row 1 ends with the other attachment's last write and row 2 with the window's own write.
    EXPECT_EQ(q.field("N").asString(), QStringLiteral("f,escrito"));
}

TEST_F(QueryTest, GuardRollsBackUnlessCommitted)
{
    {
        Transaction tr(db);
        // The guard takes a transaction that is not yet active. Leaving scope without a commit
        // rolls the insert back, so the count below is zero.
        TransactionGuard guard(tr);
        Query(tr, QStringLiteral("INSERT INTO T (ID) VALUES (5)")).execute();
    }
    Transaction check(db);
    Query q(check, QStringLiteral("SELECT COUNT(*) AS N FROM T"));
    q.execute();
    EXPECT_EQ(q.field("N").asInt(), 0);
}

TEST_F(QueryTest, ErrorsCarryTheirCodes)
{
    Transaction tr(db);
    try {
        Query(tr, QStringLiteral("SELECT * FROM NO_SUCH_TABLE")).execute();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isUnknownObject());
        EXPECT_FALSE(e.isLockConflict());
    }
    Query(tr, QStringLiteral("INSERT INTO T (ID) VALUES (1)")).execute();
    try {
        Query(tr, QStringLiteral("INSERT INTO T (ID) VALUES (1)")).execute();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
}

TEST_F(QueryTest, MissingFileIsAnIoError)
{
    Database other;
    try {
        // A file that does not exist in the test folder is classified as an I/O error.
        other.attach(adminParams(folder() + QStringLiteral("NOEXISTE.fdb")));
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isIoError()) << e.message().toStdString();
    }
}

TEST(DatabasePaths, RemoteOnlyWithAServerPrefix)
{
    // A server name or host/port before the colon makes a path remote; a one-letter drive before
    // the colon does not.
    EXPECT_TRUE(Database::isRemotePath(QStringLiteral("servidor:C:\\Corvanta datos\\DEMO.fdb")));
    EXPECT_TRUE(Database::isRemotePath(QStringLiteral("localhost/3057:/tmp/x.fdb")));
    EXPECT_FALSE(Database::isRemotePath(QStringLiteral("/tmp/x.fdb")));
    EXPECT_FALSE(Database::isRemotePath(QStringLiteral("C:\\Corvanta datos\\DEMO.fdb")));
}

TEST(DatabaseParams, OverlongValuesAreRefusedBeforeConnecting)
{
    Database db;
    ConnectParams p;
    p.path = QStringLiteral("/nonexistent/x.fdb");
    // A 300-character user name. The path does not exist, so the "too long" message shows the
    // refusal came before any attempt to reach the file.
    p.user = QString(300, u'A');
    try {
        db.attach(p);
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("too long")));
    }
}

TEST_F(QueryTest, DetachEndsOpenTransactionsFirst)
{
    Transaction open(db);
    Query(open, QStringLiteral("INSERT INTO T (ID) VALUES (1)")).execute();
    Query cursor(open, QStringLiteral("SELECT ID FROM T"));
    cursor.execute();
    db.detach(); // Firebird refuses to detach with open transactions; ours are ended first
    EXPECT_FALSE(db.connected());
    // Detaching also ended the transaction that had a cursor open on it.
    EXPECT_FALSE(open.active());
    db.attach(adminParams(companyPath()));
    Transaction check(db);
    Query q(check, QStringLiteral("SELECT COUNT(*) AS N FROM T"));
    q.execute();
    EXPECT_EQ(q.field("N").asInt(), 0); // rolled back, not committed
}

// A guard ends only work it started: given a transaction that already holds someone's work it
// refuses, and that work is neither committed nor rolled back by it.
TEST_F(QueryTest, GuardRefusesATransactionAlreadyActive)
{
    Transaction window(db);
    Query(window, QStringLiteral("INSERT INTO T (ID) VALUES (1)")).execute();
    try {
        // The constructor throws because window already holds work. The insert of 2 never runs.
        TransactionGuard guard(window);
        Query(window, QStringLiteral("INSERT INTO T (ID) VALUES (2)")).execute();
        FAIL() << "a guard took a transaction it did not start";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("not active")))
            << e.message().toStdString();
    }
    // The refusal left the window's insert of 1 pending; it is committed below with 3.
    ASSERT_TRUE(window.active()) << "the window's work was ended by the guard";
    Query(window, QStringLiteral("INSERT INTO T (ID) VALUES (3)")).execute();
    window.commit();
    Transaction check(db);
    Query q(check,
            QStringLiteral("SELECT LIST(ID, ',') AS IDS FROM (SELECT ID FROM T ORDER BY ID)"));
    q.execute();
    EXPECT_EQ(q.field("IDS").asString(), QStringLiteral("1,3"));
}

// An attachment belongs to the thread that made it; background work opens its own.
TEST_F(QueryTest, AnotherThreadUsesItsOwnAttachment)
{
    Transaction gui(db);
    Query(gui, QStringLiteral("INSERT INTO T (ID) VALUES (1)")).execute();
    gui.commit();
    // Starting again after the commit leaves an active transaction owned by this thread for the
    // worker to try.
    gui.start();

    // Read on this thread so that the worker can attach with the same parameters.
    const ConnectParams params = db.params();
    QStringList refused;
    int counted = -1;
    std::thread worker([&] {
        // Records each operation whose DbError mentions "thread". Any other DbError is caught
        // without a record, which would show up as a mismatch in the list checked later.
        const auto attempt = [&](const char *what, const std::function<void()> &f) {
            try {
                f();
            } catch (const DbError &e) {
                if (e.message().contains(QStringLiteral("thread")))
                    refused << QString::fromUtf8(what);
            }
        };
        attempt("start", [&] { Transaction(db).start(); });
        attempt("query",
                [&] { Query(gui, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).execute(); });
        attempt("detach", [&] { db.detach(); });
        // The worker's own attachment works and sees the committed row.
        Database own;
        own.attach(params);
        Transaction tr(own);
        Query q(tr, QStringLiteral("SELECT COUNT(*) FROM T"));
        q.execute();
        counted = q.field(0).asInt();
        tr.commit();
    });
    worker.join();
    EXPECT_EQ(refused, (QStringList{"start", "query", "detach"}));
    EXPECT_EQ(counted, 1);
    // The refused detach left this thread's attachment connected and its transaction usable.
    EXPECT_TRUE(db.connected());
    Query q(gui, QStringLiteral("SELECT COUNT(*) FROM T"));
    q.execute();
    EXPECT_EQ(q.field(0).asInt(), 1);
}

// Timestamps are the server's wall times handed out as local date-times. However they are built,
// each must be the value the system's local-time conversion gives: same instant, date, time and
// text, in zones with and without daylight saving, on the days of their transitions (an hour
// that happens twice, a change at midnight, a half-hour change) and at the ends of the range.
// A wall time the machine's clock skips has no local value: it keeps its date and time instead
// of reading as null.
TEST_F(QueryTest, TimestampsReadAsTheSystemsLocalTimes)
{
    // Wall times stored once and read back under each zone below. The comments name the zone whose
    // transition each one falls on. The last four reach the edges of the range and the 32-bit time
    // limits.
    const struct
    {
        QDate date;
        QTime time;
    } moments[] = {
        {{2026, 12, 13}, {17, 5, 9, 120}},
        {{2026, 3, 29}, {2, 30}}, // Madrid: this hour does not exist
        {{2026, 3, 29}, {1, 59, 59, 999}},
        {{2026, 3, 29}, {3, 0}},
        {{2026, 3, 28}, {23, 0}},
        {{2026, 3, 30}, {0, 30}},
        {{2026, 10, 25}, {2, 30}}, // Madrid: this hour happens twice
        {{2026, 9, 6}, {0, 30}},   // Santiago: the change is at midnight
        {{2026, 4, 5}, {0, 0}},
        {{2026, 4, 4}, {23, 30}},
        {{2026, 10, 4}, {2, 15}}, // Lord Howe: half an hour forward
        {{2022, 4, 3}, {2, 30}},  // Mexico City, when it still changed
        {{2022, 10, 30}, {1, 30}},
        {{1969, 12, 31}, {23, 59, 59, 999}},
        {{1900, 1, 1}, {0, 0}},
        {{2038, 1, 19}, {3, 14, 8}},
        {{9999, 12, 31}, {23, 59, 59, 999}},
        {{1, 1, 1}, {0, 0}},
    };
    {
        Transaction tr(db);
        Query ins(tr, QStringLiteral(
                          "INSERT INTO T (ID, MOMENTO) VALUES (:ID, CAST(:TEXTO AS TIMESTAMP))"));
        int id = 0;
        for (const auto &m : moments) {
            // Written as text so that the server, not our binding, makes the stored value.
            const QString text = QStringLiteral("%1-%2-%3 %4")
                                     .arg(m.date.year(), 4, 10, QChar(u'0'))
                                     .arg(m.date.month(), 2, 10, QChar(u'0'))
                                     .arg(m.date.day(), 2, 10, QChar(u'0'))
                                     .arg(m.time.toString(QStringLiteral("HH:mm:ss.zzz")));
            // IDs count from 1 in list order, so reading by ID gives the moments back in the same
            // order.
            ins.bind("ID", ++id).bind("TEXTO", text).execute();
        }
        tr.commit();
    }

    // The process's TZ is saved so that it can be put back, or unset, after the loop.
    const QByteArray previousZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    for (const char *zone : {"UTC", "Europe/Madrid", "America/Santiago", "Australia/Lord_Howe",
                             "America/Mexico_City", "Asia/Kathmandu"}) {
        SCOPED_TRACE(zone);
        // tzset makes the C runtime read TZ again, so local-time conversions in this process
        // follow the new zone.
        qputenv("TZ", zone);
        ::tzset();
        Transaction tr(db);
        // A fresh transaction for each zone reads every row again under that zone.
        Query q(tr, QStringLiteral("SELECT ID, MOMENTO FROM T ORDER BY ID"));
        q.execute();
        for (const auto &m : moments) {
            ASSERT_FALSE(q.eof());
            SCOPED_TRACE(QStringLiteral("%1 %2")
                             .arg(m.date.toString(Qt::ISODate), m.time.toString(Qt::ISODateWithMs))
                             .toStdString());
            const QDateTime expected(m.date, m.time);
            const Value value = q.field("MOMENTO");
            const QDateTime read = value.asDateTime();
            // Even a wall time the zone skips must read as a valid value with its stored date and
            // time.
            ASSERT_TRUE(read.isValid());
            EXPECT_EQ(read.date(), m.date);
            EXPECT_EQ(read.time(), m.time);
            // A local QDateTime built from a skipped wall time is invalid. The value's text must
            // then be the stored wall time itself, formatted from a UTC value with the same date
            // and time.
            if (!expected.isValid()) {
                EXPECT_EQ(value.asString(), QDateTime(m.date, m.time, Qt::UTC)
                                                .toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
                q.next();
                continue;
            }
            // For an existing wall time the value read must match the local one in instant, offset
            // and text. Where an hour happens twice, this is whichever of the two QDateTime picks.
            EXPECT_EQ(read, expected);
            EXPECT_EQ(read.date(), expected.date());
            EXPECT_EQ(read.time(), expected.time());
            EXPECT_EQ(read.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
            EXPECT_EQ(read.offsetFromUtc(), expected.offsetFromUtc());
            EXPECT_EQ(value.asString(), formats::dateTime(expected));
            EXPECT_EQ(value, Value(expected));
            q.next();
        }
        EXPECT_TRUE(q.eof());
    }
    // Puts back the saved TZ, or unsets it if there was none, and rereads it.
    if (hadZone)
        qputenv("TZ", previousZone);
    else
        qunsetenv("TZ");
    ::tzset();
}

// A list takes each value out of the row instead of copying it; the row then reads it as null,
// and the next row brings its own values.
TEST_F(QueryTest, TakingAFieldLeavesItNullInTheRow)
{
    Transaction tr(db);
    Query ins(tr,
              QStringLiteral("INSERT INTO T (ID, NOMBRE, LETRA) VALUES (:ID, :NOMBRE, :LETRA)"));
    ins.bind("ID", 1).bind("NOMBRE", "igual").bind("LETRA", "S").execute();
    ins.bind("ID", 2).bind("NOMBRE", "igual").bind("LETRA", "N").execute();
    ins.bind("ID", 3).bind("NOMBRE", "otro").bind("LETRA", "S").execute();
    Query q(tr, QStringLiteral("SELECT ID, NOMBRE, LETRA FROM T ORDER BY ID"));
    q.execute();
    QStringList leidos;
    while (!q.eof()) {
        // takeField moves the value out: the row now reports that column as null, and other
        // columns are unchanged.
        const Value nombre = q.takeField(1);
        EXPECT_TRUE(q.field(1).isNull());
        EXPECT_EQ(q.field("LETRA").asString().size(), 1);
        leidos << QStringLiteral("%1:%2:%3")
                      .arg(q.field(0).asInt())
                      .arg(nombre.asString(), q.takeField(2).asString());
        // next brings fresh values, so a column taken in the previous row is filled again.
        q.next();
    }
    EXPECT_EQ(leidos, (QStringList{"1:igual:S", "2:igual:N", "3:otro:S"}));
    // Past the last row there is nothing to take, and the value taken is null.
    EXPECT_TRUE(q.takeField(0).isNull());
}
