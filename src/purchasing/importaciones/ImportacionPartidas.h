#pragma once

#include "common/libros/LibroTexto.h"
#include "db/Query.h"
#include "purchasing/requisiciones/ReglasRequisicion.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace rq {
class Transaction;
}

namespace rq::importaciones {

// The layout the file dialog shows: the six column labels, an empty line and the rule that a
// row names its article by key or by name.
QString TextoLayout();

// What an import left: the lines inserted and, for each row skipped, its log lines.
struct ResultadoImportacion
{
    int insertadas = 0;
    int omitidas = 0;
    QStringList log;
};

// Who the lines are for: the requisition open in its window (its id and department) and the
// session user that stamps them.
struct DestinoPartidas
{
    int doctoRqId = 0;
    int departamentoId = 0;
    QString usuario;
};

// Requisition lines from the first sheet of a workbook, one line per row after the header row:
// A article key, B article name (A or B), C units, D supplier key, E date required,
// F description. Each row runs the import's checks (supplier, article, its status, date,
// units), each cell against its column first (a formula saved without its value, a text longer
// than its column, a supplier given low), and then the rules every stored line passes (the
// department's articles, taxes, a date required with units); every problem is one log line,
// quoting at most a line of the cell, and the row inserts nothing while the good rows go in. The lines
// go into the requisition window's transaction, so they stay only when the requisition is
// saved. Runs under the savepoint "IMPORTAR": a database failure leaves none of the rows.
class ImportacionPartidas
{
public:
    ImportacionPartidas(Transaction &tr, DestinoPartidas destino);

    // The rows of `filas`, the first one being the header. Throws DbError (nothing inserted
    // then) and libros::ErrorLibro when the sheet stops being readable.
    ResultadoImportacion Importar(libros::FuenteFilas &filas);
    // The workbook read first; throws libros::ErrorLibro when it cannot be read.
    ResultadoImportacion ImportarArchivo(const QString &archivo);

private:
    Transaction &m_tr;
    DestinoPartidas m_destino;
};

// The log file's name for `momento`: "Log_Fecha_05_03_24_Hora_14_07.txt".
QString NombreLog(const QDateTime &momento);
// The log lines written to `archivo`, one per text line (UTF-8). False when it cannot be
// written (nothing is left half-written: the file is replaced only once complete).
bool GuardarLog(const QString &archivo, const QStringList &lineas);

// Copies every line of another requisition, given by its folio, into the open one, as
// "Importar detalle de requisición" does: article, supplier, key, description, classification,
// units and date required. Every line is checked first (its article, supplier, classification
// and key still exist, and the rules of a stored line); the first failure copies nothing.
class CopiaRequisicion
{
public:
    CopiaRequisicion(Transaction &tr, DestinoPartidas destino);

    // The requisition of that folio (already normalised); 0 when none.
    int BuscarRequisicion(const QString &folio);
    // Checks and copies the lines of `fuenteId` under the savepoint "IMPORTAR": all of them or
    // none. The refusal's message (to be shown after "Error: "); never throws.
    ResultadoRegla CopiarDetalleRequisicion(int fuenteId);

private:
    ResultadoRegla Revisar(const std::vector<Row> &lineas);

    Transaction &m_tr;
    DestinoPartidas m_destino;
};

} // namespace rq::importaciones
