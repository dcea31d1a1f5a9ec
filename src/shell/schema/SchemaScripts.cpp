/*
 * Builds the statement lists of the three schema creation scripts from files in the program's Qt
 * resources and runs them on a caller's transaction. The first and third scripts are whole files
 * split into statements. The second is built from one file per procedure, checked against
 * procedureOrder() and closingTrigger(), with a grant to the host role after each granted
 * procedure. createSchema reads all three before running anything and commits in two steps, and
 * completeSchema redoes only the second step. A missing resource comes out as DbError, like the
 * checks on the procedure files.
 */
#include "shell/schema/SchemaScripts.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace rq::schema {
namespace {

const QString resourceFolder = QStringLiteral(":/schema/");
const QString proceduresFolder = QStringLiteral(":/schema/spDBNueva2/");

QString readResource(const QString &path)
{
    QFile file(path);
    // Throwing DbError rather than returning empty text lets ModuleSchema's DbError handlers
    // report a missing resource like any failed statement.
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The schema script %1 is missing from the program").arg(path));
    return QString::fromUtf8(file.readAll());
}

// One file of the procedures folder: the single CREATE statement of the object it is named
// after, so that a misplaced or misnamed file fails here rather than halfway through a
// customer's schema creation.
QString objectStatement(const QString &kind, const QString &name)
{
    const QString path = proceduresFolder + name + QStringLiteral(".sql");
    QString text = readResource(path).trimmed();
    // A trailing '^' terminator is cut, and the second trimmed() below drops the spaces or line
    // break that stood before it.
    if (text.endsWith(u'^'))
        text.chop(1);
    static const QRegularExpression leadingComments(
        QStringLiteral("^(\\s|--[^\\n]*(\\n|$)|/\\*.*?\\*/)*"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString code = text.mid(leadingComments.match(text).capturedLength());
    const QRegularExpression expected(QStringLiteral("^CREATE\\s+%1\\s+%2\\b").arg(kind, name),
                                      QRegularExpression::CaseInsensitiveOption);
    if (!expected.match(code).hasMatch()) {
        throw DbError(QStringLiteral("%1 must hold one statement: CREATE %2 %3 ... (no SET TERM)")
                          .arg(path, kind, name));
    }
    return text.trimmed();
}

void runStatements(Transaction &transaction, const QStringList &statements)
{
    ScriptRunner runner(transaction);
    runner.runStatements(statements);
}

// Runs `work` on the transaction (started if needed) and commits it; on any failure rolls back
// and rethrows.
template <typename Work>
void committed(Transaction &transaction, Work work)
{
    transaction.ensureStarted();
    try {
        work();
        transaction.commit();
    } catch (...) {
        transaction.rollback();
        throw;
    }
}

void recordCreatedVersion(Transaction &transaction)
{
    Query insert(transaction, insertCreatedVersionSql());
    insert.execute();
}

} // namespace

const QStringList &procedureOrder()
{
    static const QStringList order{
        QStringLiteral("QZRQ_OBT_MOVIMIENTOS"),
        QStringLiteral("QZRQ_GET_PAGADO"),
        QStringLiteral("QZRQ_IMPTES_CUENTA"),
        QStringLiteral("QZRQ_ACUM_IMTES_CUENTAS"),
        QStringLiteral("QZRQ_CALC_IMPTES_CUENTAS"),
        QStringLiteral("QZRQ_RECALC_IMPTES_MOVTO"),
        QStringLiteral("QZRQ_ARTS_INV_XORD"),
        QStringLiteral("QZRQ_ARTS_REQACOT"),
        QStringLiteral("QZRQ_ARTS_XCOT"),
        QStringLiteral("QZRQ_ARTS_XORD"),
        QStringLiteral("QZRQ_ARTS_XREQCOT"),
        QStringLiteral("QZRQ_ARTS_XSURT_REQ"),
        QStringLiteral("QZRQ_CALC_ACUMULADOS"),
        QStringLiteral("QZRQ_CALC_PRESUPUESTO"),
        QStringLiteral("QZRQ_CALC_PRESUPUESTO_UNIDS"),
        QStringLiteral("QZRQ_CALC_TOTALES"),
        QStringLiteral("QZRQ_CARGA_DP"),
        QStringLiteral("QZRQ_COMPOR_GASTO"),
        QStringLiteral("QZRQ_CONSULTA_DOCTOS"),
        QStringLiteral("QZRQ_COPIA_CP"),
        QStringLiteral("QZRQ_COPIA_FTE_DEST"),
        QStringLiteral("QZRQ_COPIA_FTE_DEST_REQ"),
        QStringLiteral("QZRQ_DATOS_CUENTA_CO_AFEC"),
        QStringLiteral("QZRQ_GET_FOLIO_REQ"),
        QStringLiteral("QZRQ_GET_DOCTOS"),
        QStringLiteral("QZRQ_GET_INFO_OC"),
        QStringLiteral("QZRQ_RECALC_RECEPCIONES_PEND"),
        QStringLiteral("QZRQ_REP_COMP_FECHAS_C"),
        QStringLiteral("QZRQ_REP_COMP_FECHAS_R"),
        QStringLiteral("QZRQ_REP_COMP_PRECIOS"),
        QStringLiteral("QZRQ_REP_EGRESOS"),
        QStringLiteral("QZRQ_SIT_PRESUP"),
        QStringLiteral("QZRQ_UPDATE_DERECHOS_USUARIOS"),
    };
    return order;
}

const QStringList &proceduresWithoutRoleGrant()
{
    static const QStringList names{QStringLiteral("QZRQ_UPDATE_DERECHOS_USUARIOS")};
    return names;
}

QString closingTrigger()
{
    return QStringLiteral("QZRQ_IMP_DOCTOS_CP_AI0");
}

QStringList spDBNueva1()
{
    return splitScript(readResource(resourceFolder + QStringLiteral("spDBNueva1.sql")));
}

QStringList spDBNueva2()
{
    // Procedures are written one file each by the code that calls them; a procedure not yet
    // written is simply absent. A file outside the list would never run: refuse it.
    const QStringList files =
        QDir(proceduresFolder).entryList({QStringLiteral("*.sql")}, QDir::Files);
    for (const QString &file : files) {
        const QString name = QFileInfo(file).completeBaseName();
        if (!procedureOrder().contains(name) && name != closingTrigger()) {
            throw DbError(QStringLiteral("%1%2 is not an object of the second creation script")
                              .arg(proceduresFolder, file));
        }
    }
    QStringList statements;
    // Example: with only QZRQ_GET_PAGADO.sql and QZRQ_UPDATE_DERECHOS_USUARIOS.sql present, the
    // list is the CREATE of QZRQ_GET_PAGADO, its GRANT EXECUTE to the host role, then the CREATE
    // of QZRQ_UPDATE_DERECHOS_USUARIOS with no grant; the trigger, when its file is present,
    // always comes last.
    for (const QString &name : procedureOrder()) {
        if (!QFile::exists(proceduresFolder + name + QStringLiteral(".sql")))
            continue;
        statements << objectStatement(QStringLiteral("PROCEDURE"), name);
        if (!proceduresWithoutRoleGrant().contains(name))
            statements
                << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO USUARIO_CORVANTA").arg(name);
    }
    if (QFile::exists(proceduresFolder + closingTrigger() + QStringLiteral(".sql")))
        statements << objectStatement(QStringLiteral("TRIGGER"), closingTrigger());
    return statements;
}

QString procedureRefreshStatement(const QString &name)
{
    QString statement = objectStatement(QStringLiteral("PROCEDURE"), name);
    // objectStatement() has checked that the code, after its comments, starts with CREATE.
    static const QRegularExpression create(
        QStringLiteral("^((\\s|--[^\\n]*(\\n|$)|/\\*.*?\\*/)*)CREATE\\s+PROCEDURE\\b"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    // Group 1 carries the skipped comments into the result, and the ^ anchor limits the change to
    // the statement's first keyword, so a CREATE PROCEDURE text further inside the body is left
    // alone.
    statement.replace(create, QStringLiteral("\\1CREATE OR ALTER PROCEDURE"));
    return statement;
}

QStringList spDBNueva3()
{
    return splitScript(readResource(resourceFolder + QStringLiteral("spDBNueva3.sql")));
}

QString indexStatisticsSql()
{
    // TRIM removes the padding of the fixed-width catalog name, and the double quotes make the
    // statement take the name as written; system and inactive indexes are skipped.
    return QStringLiteral(
        "EXECUTE BLOCK AS\n"
        "DECLARE VARIABLE INDICE VARCHAR(63);\n"
        "BEGIN\n"
        "    FOR SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I\n"
        "        WHERE I.RDB$RELATION_NAME STARTING WITH 'QZRQ_'\n"
        "          AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0\n"
        "          AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0\n"
        "        INTO :INDICE\n"
        "    DO\n"
        "        EXECUTE STATEMENT 'SET STATISTICS INDEX \"' || INDICE || '\"';\n"
        "END");
}

QString insertCreatedVersionSql()
{
    // The 1386 written here is the same number as createdVersion in the header.
    return QStringLiteral("INSERT INTO QZRQ_VERSION_DB(VERSION_ID, VERSION)\n"
                          "VALUES(599, 1386)");
}

void createSchema(Transaction &transaction)
{
    // Read every script before the first statement runs, so a broken resource changes nothing.
    const QStringList objects = spDBNueva1() + spDBNueva2();
    const QStringList seeds = spDBNueva3();
    // The objects are committed before the seeds run, so a failure in the second step leaves
    // tables with no version row, which EsquemaInexistente reports as Unfinished.
    committed(transaction, [&] { runStatements(transaction, objects); });
    committed(transaction, [&] {
        runStatements(transaction, seeds);
        runStatements(transaction, {indexStatisticsSql()});
        recordCreatedVersion(transaction);
    });
}

void completeSchema(Transaction &transaction)
{
    const QStringList seeds = spDBNueva3();
    committed(transaction, [&] {
        Query count(transaction, QStringLiteral("SELECT COUNT(*) AS N FROM QZRQ_TIPOS_EVENTO"));
        count.execute();
        // Seeds run only when QZRQ_TIPOS_EVENTO is empty, so completing a schema that already
        // holds those rows does not insert them again; the version row is recorded either way.
        if (count.field(QStringLiteral("N")).asInt() == 0)
            runStatements(transaction, seeds);
        recordCreatedVersion(transaction);
    });
}

} // namespace rq::schema
