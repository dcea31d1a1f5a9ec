/*
 * Builds a text catalogue of the schema of every table whose name starts with QZRQ_, reads an
 * expected catalogue from a file, and reports how the two differ. moduleCatalogue runs five
 * queries against the RDB$ system tables in one read-only transaction. It turns each column, key,
 * check, plain index and user trigger into one line that begins with the table name.
 * expectedCatalogue strips blanks from check expressions in the same way, so both lists should
 * come from these functions before going to catalogueDifference. That comparison tests whether
 * each line is present, so line order matters nowhere except in the column numbering.
 */
#include "tests/shell/schema/SchemaCatalogue.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

namespace rq::test {
namespace {

// Takes the string by value, so the caller's copy keeps its blanks; every run of whitespace is
// removed, not collapsed, so "A > 0" and "A>0" compare equal.
QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

// The SQL type of a column that is not declared on a domain.
QString typeName(const Row &r)
{
    // Codes 7, 8 and 16 with subtype 1 or 2 are exact numerics; the scale column holds a negative
    // number, so precision 9 and scale -2 give NUMERIC(9,2).
    const int type = r[QStringLiteral("TIPO")].asInt();
    const int subType = r[QStringLiteral("SUBTIPO")].asInt();
    if ((type == 7 || type == 8 || type == 16) && (subType == 1 || subType == 2)) {
        return QStringLiteral("%1(%2,%3)")
            .arg(subType == 1 ? QStringLiteral("NUMERIC") : QStringLiteral("DECIMAL"))
            .arg(r[QStringLiteral("PREC")].asInt())
            .arg(-r[QStringLiteral("ESCALA")].asInt());
    }
    switch (type) {
    case 7:
        return QStringLiteral("SMALLINT");
    case 8:
        return QStringLiteral("INTEGER");
    case 16:
        return QStringLiteral("BIGINT");
    case 10:
        return QStringLiteral("FLOAT");
    case 27:
        return QStringLiteral("DOUBLE PRECISION");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 14:
        return QStringLiteral("CHAR(%1)").arg(r[QStringLiteral("LARGO")].asInt());
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(r[QStringLiteral("LARGO")].asInt());
    case 261:
        return QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
    // An unmapped code still yields a distinct line such as TYPE9, so a comparison reports it
    // rather than hiding it.
    default:
        return QStringLiteral("TYPE%1").arg(type);
    }
}

// Runs the statement and materializes every row, so callers can loop over the result while later
// queries run on the same transaction.
std::vector<Row> rows(Transaction &transaction, const QString &sql)
{
    Query query(transaction, sql);
    query.execute();
    return query.fetchAll();
}

QString text(const Row &r, const char *name)
{
    // Trims surrounding blanks so names and sources print and compare without padding.
    return r[QString::fromLatin1(name)].asString().trimmed();
}

} // namespace

QStringList moduleCatalogue(Database &database)
{
    // Every section reads through this one transaction, so all of them see the same committed
    // state.
    Transaction transaction(database, Transaction::Mode::ReadCommittedReadOnly);
    QStringList lines;

    // Columns, in table order.
    QString table;
    int position = 0;
    for (const Row &r :
         rows(transaction,
              QStringLiteral("SELECT RF.RDB$RELATION_NAME AS TABLA, RF.RDB$FIELD_NAME AS COLUMNA, "
                             "RF.RDB$FIELD_SOURCE AS ORIGEN, F.RDB$FIELD_TYPE AS TIPO, "
                             "F.RDB$FIELD_SUB_TYPE AS SUBTIPO, F.RDB$FIELD_PRECISION AS PREC, "
                             "F.RDB$FIELD_SCALE AS ESCALA, F.RDB$CHARACTER_LENGTH AS LARGO, "
                             "RF.RDB$NULL_FLAG AS NO_NULO, RF.RDB$DEFAULT_SOURCE AS DEFECTO "
                             "FROM RDB$RELATION_FIELDS RF "
                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                             "WHERE RF.RDB$RELATION_NAME STARTING WITH 'QZRQ_' "
                             "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"))) {
        // The position restarts at each new table; this relies on the ORDER BY grouping rows by
        // table, and it counts rows rather than printing the stored field position.
        if (text(r, "TABLA") != table) {
            table = text(r, "TABLA");
            position = 0;
        }
        const QString source = text(r, "ORIGEN");
        // A column's type is spelled out only when its source name starts with RDB$; otherwise the
        // domain name is printed. The third column of a table gives a line such as "QZRQ_T COLUMN
        // 03 NAME VARCHAR(20)".
        QString line = QStringLiteral("%1 COLUMN %2 %3 %4")
                           .arg(table)
                           .arg(++position, 2, 10, QLatin1Char('0'))
                           .arg(text(r, "COLUMNA"),
                                source.startsWith(QStringLiteral("RDB$")) ? typeName(r) : source);
        if (r[QStringLiteral("NO_NULO")].asInt() == 1)
            line += QStringLiteral(" NOT NULL");
        QString defaultSource = text(r, "DEFECTO");
        if (!defaultSource.isEmpty()) {
            // A leading DEFAULT keyword, in any case, is stripped so the line carries exactly one
            // uppercase DEFAULT before the value.
            defaultSource.remove(QRegularExpression(QStringLiteral("^DEFAULT\\s+"),
                                                    QRegularExpression::CaseInsensitiveOption));
            line += QStringLiteral(" DEFAULT ") + defaultSource;
        }
        lines << line;
    }

    // Index segments, shared by keys and plain indexes.
    QHash<QString, QStringList> segments;
    // Segments arrive ordered by position within each index, so each list keeps the key's column
    // order.
    for (
        const Row &r : rows(
            transaction,
            QStringLiteral(
                "SELECT S.RDB$INDEX_NAME AS INDICE, S.RDB$FIELD_NAME AS COLUMNA "
                "FROM RDB$INDEX_SEGMENTS S JOIN RDB$INDICES I ON I.RDB$INDEX_NAME = S.RDB$INDEX_NAME "
                "WHERE I.RDB$RELATION_NAME STARTING WITH 'QZRQ_' "
                "ORDER BY S.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"))) {
        segments[text(r, "INDICE")] << text(r, "COLUMNA");
    }
    // An unknown or empty index name gives an empty string rather than failing.
    auto columns = [&](const QString &index) { return segments.value(index).join(u','); };

    // Primary keys, unique constraints and foreign keys.
    for (
        const Row &r : rows(
            transaction,
            QStringLiteral(
                "SELECT C.RDB$RELATION_NAME AS TABLA, C.RDB$CONSTRAINT_NAME AS NOMBRE, "
                "C.RDB$CONSTRAINT_TYPE AS TIPO, C.RDB$INDEX_NAME AS INDICE, "
                "R.RDB$DELETE_RULE AS AL_BORRAR, P.RDB$RELATION_NAME AS TABLA_REF, "
                "P.RDB$INDEX_NAME AS INDICE_REF "
                "FROM RDB$RELATION_CONSTRAINTS C "
                "LEFT JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME "
                "LEFT JOIN RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
                "WHERE C.RDB$RELATION_NAME STARTING WITH 'QZRQ_' "
                "AND C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY')"))) {
        // For keys that are not foreign, the left joins give empty reference columns, which are
        // only read in the foreign key branch.
        const QString type = text(r, "TIPO");
        QString line =
            QStringLiteral("%1 %2 %3 (%4)")
                .arg(text(r, "TABLA"), type, text(r, "NOMBRE"), columns(text(r, "INDICE")));
        if (type == QStringLiteral("FOREIGN KEY")) {
            line += QStringLiteral(" REFERENCES %1 (%2) ON DELETE %3")
                        .arg(text(r, "TABLA_REF"), columns(text(r, "INDICE_REF")),
                             text(r, "AL_BORRAR"));
        }
        lines << line;
    }

    // Checks: each is enforced by an insert and an update trigger carrying the same source.
    for (
        const Row &r : rows(
            transaction,
            QStringLiteral(
                "SELECT DISTINCT C.RDB$RELATION_NAME AS TABLA, C.RDB$CONSTRAINT_NAME AS NOMBRE, "
                "CAST(T.RDB$TRIGGER_SOURCE AS VARCHAR(2000)) AS FUENTE "
                "FROM RDB$RELATION_CONSTRAINTS C "
                "JOIN RDB$CHECK_CONSTRAINTS K ON K.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME "
                "JOIN RDB$TRIGGERS T ON T.RDB$TRIGGER_NAME = K.RDB$TRIGGER_NAME "
                "WHERE C.RDB$RELATION_NAME STARTING WITH 'QZRQ_' AND C.RDB$CONSTRAINT_TYPE = 'CHECK'"))) {
        // Each check has an insert and an update trigger with the same source; SELECT DISTINCT
        // collapses them into one row per constraint.
        QString expression = text(r, "FUENTE");
        expression.remove(QRegularExpression(QStringLiteral("^CHECK\\s*"),
                                             QRegularExpression::CaseInsensitiveOption));
        // Blanks are removed after the keyword is stripped, so the keyword's trailing space is
        // gone before the text is squeezed.
        expression = withoutBlanks(expression);
        // Removes one outer pair of parentheses: "CHECK (A > 0)" becomes "(A>0)" and then "A>0",
        // so the expected file writes checks without the outer parentheses.
        if (expression.startsWith(u'(') && expression.endsWith(u')'))
            expression = expression.mid(1, expression.size() - 2);
        lines << QStringLiteral("%1 CHECK %2 %3")
                     .arg(text(r, "TABLA"), text(r, "NOMBRE"), expression);
    }

    // Indexes that back no constraint.
    for (
        const Row &r : rows(
            transaction,
            QStringLiteral(
                "SELECT I.RDB$RELATION_NAME AS TABLA, I.RDB$INDEX_NAME AS NOMBRE, "
                "I.RDB$UNIQUE_FLAG AS UNICO FROM RDB$INDICES I "
                "WHERE I.RDB$RELATION_NAME STARTING WITH 'QZRQ_' AND NOT EXISTS ("
                "SELECT 1 FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)"))) {
        // The NOT EXISTS leaves out indexes that already appear under a key line. A unique flag of
        // 1 labels the line UNIQUE INDEX.
        lines << QStringLiteral("%1 %2 %3 (%4)")
                     .arg(text(r, "TABLA"),
                          r[QStringLiteral("UNICO")].asInt() == 1 ? QStringLiteral("UNIQUE INDEX")
                                                                  : QStringLiteral("INDEX"),
                          text(r, "NOMBRE"), columns(text(r, "NOMBRE")));
    }

    // Triggers written for the tables (not those the engine makes for checks and cascades).
    static const QHash<int, QString> events{
        {1, QStringLiteral("BEFORE INSERT")}, {2, QStringLiteral("AFTER INSERT")},
        {3, QStringLiteral("BEFORE UPDATE")}, {4, QStringLiteral("AFTER UPDATE")},
        {5, QStringLiteral("BEFORE DELETE")}, {6, QStringLiteral("AFTER DELETE")}};
    // A system flag of zero or null keeps only triggers written for the tables, dropping the check
    // triggers read above.
    for (const Row &r :
         rows(transaction,
              QStringLiteral("SELECT T.RDB$RELATION_NAME AS TABLA, T.RDB$TRIGGER_NAME AS NOMBRE, "
                             "T.RDB$TRIGGER_TYPE AS TIPO, T.RDB$TRIGGER_SEQUENCE AS POSICION, "
                             "T.RDB$TRIGGER_INACTIVE AS INACTIVO FROM RDB$TRIGGERS T "
                             "WHERE T.RDB$RELATION_NAME STARTING WITH 'QZRQ_' "
                             "AND COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0"))) {
        // Types outside 1 to 6 print as TYPE followed by the number, so they still appear in the
        // catalogue.
        const int type = r[QStringLiteral("TIPO")].asInt();
        lines << QStringLiteral("%1 TRIGGER %2 %3 POSITION %4 %5")
                     .arg(text(r, "TABLA"), text(r, "NOMBRE"),
                          events.value(type, QStringLiteral("TYPE%1").arg(type)))
                     .arg(r[QStringLiteral("POSICION")].asInt())
                     .arg(r[QStringLiteral("INACTIVO")].asInt() == 1 ? QStringLiteral("INACTIVE")
                                                                     : QStringLiteral("ACTIVE"));
    }
    return lines;
}

QStringList expectedCatalogue(const QString &path)
{
    // An unreadable file throws instead of yielding an empty list, which would report every actual
    // line as unexpected.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    // Captures the table, the CHECK keyword and the name with their single spaces, then the
    // expression, whose blanks are stripped to match moduleCatalogue.
    static const QRegularExpression check(QStringLiteral("^(\\S+ CHECK \\S+ )(.*)$"));
    QStringList lines;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        // Lines are trimmed first, so indented comments and whitespace-only lines are skipped too;
        // other lines must match the generated spacing exactly.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const auto m = check.match(line);
        // "QZRQ_T CHECK C1 A > 0" becomes "QZRQ_T CHECK C1 A>0"; every other line is kept as
        // written.
        lines << (m.hasMatch() ? m.captured(1) + withoutBlanks(m.captured(2)) : line);
    }
    return lines;
}

QString catalogueDifference(const QStringList &expected, const QStringList &actual)
{
    QStringList missing;
    QStringList unexpected;
    // Compares membership only, so order does not matter; each side is searched linearly for each
    // line.
    for (const QString &line : expected) {
        if (!actual.contains(line))
            missing << line;
    }
    for (const QString &line : actual) {
        if (!expected.contains(line))
            unexpected << line;
    }
    QString report;
    if (!missing.isEmpty())
        report += QStringLiteral("missing:\n  ") + missing.join(QStringLiteral("\n  ")) + u'\n';
    if (!unexpected.isEmpty())
        report +=
            QStringLiteral("unexpected:\n  ") + unexpected.join(QStringLiteral("\n  ")) + u'\n';
    // When every line is found on both sides but the counts differ, a repeated line is the
    // remaining cause. Two copies of X expected against one actual give sizes 2 and 1.
    if (report.isEmpty() && expected.size() != actual.size())
        report = QStringLiteral("a line appears more than once");
    // An empty report means the catalogues match.
    return report;
}

} // namespace rq::test
