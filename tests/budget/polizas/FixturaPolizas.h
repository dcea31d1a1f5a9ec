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
//   - movements: an initial budget of 1000.00, an increase of 500.00, a decrease of 200.00, a
//     transfer of 300.00 from A to B stored as "Traspaso de menos" and one of 150.00 from B to
//     A stored as "Traspaso de mas", a cancelled increase and one of April.
// Budget accounts A and B carry their seven stage accounts ("8.2.x.1" and "8.2.x.2"); the
// cost centre ADM is bound to the accounting department "ADM-01"; the journal type is "D",
// the currency key "MXN", the payables account "2.1.1.1" (company preference), payables
// integrated with banks.
class PolizasTest : public PresupuestoOficialTest
{
protected:
    void SetUp() override;

    // Entries that do not balance: a retention of 100.00 among the purchase's taxes (charged
    // to "2.1.6.1" like a tax, while the payable carries the total to pay), and the payment
    // left with one tax row (kind 46, 128.00, charged with nothing credited against it).
    void retencionYPagoConUnImpuesto();

    // Several statements as SYSDBA, each committed.
    void execTodo(const QStringList &sentencias);
    // The bytes of a committed golden file.
    static QByteArray golden(const char *nombre);
};

} // namespace rq::test
