#pragma once

#include <QString>
#include <QStringList>

namespace rq {
class Database;
}

namespace rq::test {

// One line per column, key, check, index and trigger of the module's tables (names starting
// with "QZRQ_"), read from the database's system tables, in the form of catalogo_1386.txt:
//   QZRQ_FOLIOS COLUMN 02 SERIE CHAR(3)
//   QZRQ_FOLIOS PRIMARY KEY PK_QZRQ_FOLIOS (FOLIO_ID)
//   QZRQ_FOLIOS CHECK CHK1_QZRQ_FOLIOS TIPO_DOCTOIN('R','C','O')   (expression without blanks)
//   QZRQ_FOLIOS TRIGGER QZRQ_FOLIOS_BI BEFORE INSERT POSITION 0 ACTIVE
QStringList moduleCatalogue(Database &database);

// The lines of an expected catalogue file (a resource), comments and blank lines left out and
// check expressions written without blanks, as moduleCatalogue() gives them.
QStringList expectedCatalogue(const QString &path);

// Empty when both hold the same lines; otherwise what is missing and what is unexpected.
QString catalogueDifference(const QStringList &expected, const QStringList &actual);

} // namespace rq::test
