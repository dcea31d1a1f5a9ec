#pragma once

#include <QString>
#include <QStringList>

namespace rq {
class Progress;
class Transaction;
} // namespace rq

// The import of budget accounts from a workbook: every used row of the first sheet (no
// header) names a host account (A), a cost centre by name (B), the seven stage accounts (C to
// I: approved, to exercise, modified, committed, accrued, exercised, paid) and an account type
// by name (J).
namespace rq::presupuesto::cuentaslineas {

// The layout shown by the window, one line per column after "Archivo tipo Excel.  Columnas:".
extern const QStringList kLayoutCuentasCO;
extern const QString kFinalizoCorrectamente; // "El proceso finalizó correctamente. ..."
extern const QString kErrorGeneralImportacion; // "Error General. Se canceló la importación. ..."

// Reads the workbook `archivo` and imports its rows in `tr` (rolled back first when active,
// then started): an existing budget account of the pair gets its seven stage accounts, a new
// pair is inserted with them and the type of column J (none when not found). A row whose
// account or cost centre is not found is reported and skipped. The run commits once at the
// end; any failure (unreadable workbook, database error, a cancel from `progreso`, which may
// be null) rolls the whole run back. Returns the report, a line per row and the final line.
QStringList ImportarCuentasCO(Transaction &tr, const QString &archivo,
                              Progress *progreso = nullptr);

} // namespace rq::presupuesto::cuentaslineas
