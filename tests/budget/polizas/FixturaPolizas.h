#pragma once

#include "tests/budget/FixturaOficial.h"

#include <QByteArray>
#include <QStringList>

namespace rq::test {

// The budget officer's company with one request for quotation carried through every stage in
// March 2025, and the host settings the journal-entry files read:
//   - C00000001 (supplier 9901, description with a double quote and a line break): lines of
//     1000.00 (article 8801 on budget account A), 600.00 (8802 on B) and 200.00 (8801 on A),
//     all authorised at line level;
//   - order OC0000001 of the three lines; receipt RM0000001 of lines 1 and 2, turned into the
//     purchase CO0000001 (taxes 256.00, total to pay 1856.00); receipt RM0000002 of line 3,
//     not yet a purchase;
//   - payment PA0000001 of 800.00 + 128.00 tax on the purchase's charge (a 50 per cent share),
//     concept "Pago a proveedor" with its account, and its tax rows of kinds 46, 44 and 45;
//   - movements: an initial budget of 1000.00, an increase of 500.00, a decrease of 200.00 and
//     a transfer of 300.00 from A to B, a cancelled increase and one of April.
// Budget accounts A and B carry their seven stage accounts ("8.2.x.1" and "8.2.x.2"); the
// cost centre ADM is bound to the accounting department "ADM-01"; the journal type is "D",
// the currency key "MXN", the payables account "2.1.1.1" (company preference), payables
// integrated with banks.
class PolizasTest : public PresupuestoOficialTest
{
protected:
    void SetUp() override;

    // Several statements as SYSDBA, each committed.
    void execTodo(const QStringList &sentencias);
    // The bytes of a committed golden file.
    static QByteArray golden(const char *nombre);
};

} // namespace rq::test
