#pragma once

#include "budget/matriz/TablaPeriodos.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace rq {
class Progress;
class Transaction;
namespace libros {
class FuenteFilas;
}
} // namespace rq

// The initial-balance matrix: per year and budget account, the initial budget of each month,
// prepared with zeros, edited, and exchanged with a workbook (first sheet, text cells: account
// number, cost-centre key, fund key, then January to December).
namespace rq::presupuesto::matriz {

extern const QString kErrorGenerar; // "Sucedió un error ... cuentas.\rError: "
extern const QString kTerminoCorrectamente;
// An imported row of an account and cost centre whose year's row was stored under another fund
// (the cost centre's fund changed since): %1 the account, %2 the cost-centre key.
extern const QString kRenglonConOtroFondo;
extern const QString kExportoCorrectamente;
extern const QString kIndiqueArchivo;
extern const QString kVerifiqueArchivo;
// The workbook's header: "Cuenta", "Clave de centro de costos", "Clave de fondo", months.
extern const QStringList kEncabezados;

// The proposed name of the export: "SaldosIniciales_<year>.xlsx".
QString NombreExportacion(int anio);

// The year's rows; when it has none, one row of zeros for every budget account whose host
// account, cost centre and fund exist, on the caller's transaction (committed by "Aceptar").
// A year another workstation is preparing at the same moment (its rows not committed yet) is
// a lock conflict; a year it prepared and committed meanwhile is read as it stored it. Throws
// DbError.
std::vector<FilaMatriz> GenerarPresupuestosIniciales(Transaction &tr, int anio);

// The workbook's rows: the header, then each matrix row in the grid's order with its amounts
// as "#0.00" ("." always).
QList<QStringList> FilasExportacion(const std::vector<FilaMatriz> &filas);

// The amount of a cell as the import reads it: a plain decimal number ("1250", "-3.5"; no
// thousands separator), rounded to cents; nullopt otherwise.
std::optional<Decimal> ImporteDeCelda(const QString &texto);

struct ResultadoImportacion
{
    bool ok = true;
    bool cancelado = false; // stopped from the progress window: nothing written, nothing said
    QString mensaje;        // the failure to show
    int filas = 0;          // rows written
};

// Imports the workbook's rows (after the header) into the year under the savepoint
// "IMPORTAR" of the caller's transaction: each row finds its fund, cost centre and budget
// account and updates the year's row of that account (stamped with the server's time) or
// inserts one. Each cell meets its column first: a key longer than its column finds nothing, a
// formula saved without its value, an amount that is not a plain number or that NUMERIC(15,2)
// cannot hold is a bad row, and so is a row whose account and cost centre already have the
// year's row under another fund (kRenglonConOtroFondo). The first bad row stops the import with its message and its sheet
// row number, and nothing of the import is left (the savepoint is rolled back). A sheet that
// stops being readable throws libros::ErrorLibro, leaving nothing either. Progress goes to
// `progreso` (may be null); its cancel stops the same way, silently. A database failure is
// reported as a bad row's would be.
ResultadoImportacion ImportarMatriz(Transaction &tr, int anio, libros::FuenteFilas &filas,
                                    Progress *progreso = nullptr);
// The columns of the workbook a LectorHoja keeps for the import (A to O).
inline constexpr int kColumnasMatriz = 15;

} // namespace rq::presupuesto::matriz
