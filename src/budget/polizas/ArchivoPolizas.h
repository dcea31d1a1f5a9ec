#pragma once

#include "db/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The journal-entry file the host's accounting imports: 8-bit Windows-1252 text, every line
// ended by CR LF. A header line opens an entry with the tag "|1|", a detail line (one charge
// or credit of that entry) starts with "|1.1|"; the first field follows the tag directly,
// fields are separated by commas, texts are in double quotes written as they are (a quote
// inside a text is not escaped: the host's import reads it so), numbers have no quotes.
namespace rq::presupuesto::polizas {

// Sides of a detail line.
inline const QString kCargo = QStringLiteral("C");
inline const QString kAbono = QStringLiteral("A");

// An amount as the file writes it: two decimals, "." separator, no grouping ("#0.00"),
// rounded half away from zero.
QString FormatoImporte(const Decimal &importe);
// A date as the file writes it ("dd/mm/yyyy").
QString FormatoFecha(const QDate &fecha);
// Carriage returns, then line feeds, replaced by blanks (an entry's concept is one line).
QString TextoSinSaltos(const QString &texto);

// "|1|" journal type, date, currency key, 1, concept.
QString LineaEncabezado(const QString &tipoPoliza, const QDate &fecha, const QString &moneda,
                        const QString &concepto);
// "|1.1|" account, department key, side, amount (already formatted), document reference, line
// references.
QString LineaDetalle(const QString &cuenta, const QString &depto, const QString &lado,
                     const QString &importe, const QString &referencia, const QString &referencias);

// A text in Windows-1252: a character the code page lacks is written as its look-alike there
// (dashes, quotes, spaces, ellipsis ...), an invisible formatting character is left out, and
// anything else becomes "?"; byte 0x1A, which ends a file for some readers, never appears.
QByteArray TextoWindows1252(const QString &texto);

// The bytes of a file of `lineas`: each line as TextoWindows1252 writes it, followed by CR LF.
QByteArray BytesArchivo(const QStringList &lineas);

// Writes `lineas` to `ruta`, replacing the file, whole or not at all: the text goes to a
// temporary file beside it that takes the name only once complete. False with the system's
// reason in `error` when the file cannot be written (an existing file is then left as it was).
bool GuardarArchivo(const QString &ruta, const QStringList &lineas, QString *error);

} // namespace rq::presupuesto::polizas
