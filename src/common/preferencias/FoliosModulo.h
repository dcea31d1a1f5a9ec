#pragma once

#include "db/Query.h"

#include <QString>

#include <optional>
#include <vector>

namespace rq {

class Transaction;

// The module's folio series, one row of QZRQ_FOLIOS per series and document type (TIPO_DOCTO
// "R" requisition, "C" request for quotation, "O" purchase order): the preferences window
// keeps them, the documents take their folios from them. Every statement on that table lives
// here; all run in the caller's transaction.
class FoliosModulo
{
public:
    explicit FoliosModulo(Transaction &tr)
        : m_tr(tr)
    {}

    // Series of requisitions and requests together (any type but "O").
    int ContarSeriesDocumentos();
    // Purchase-order series.
    int ContarSeriesOrdenCompra();

    // FOLIO_ID, SERIE, CONSECUTIVO of the series of one document type, by series.
    std::vector<Row> SeriesDe(const QString &tipoDocto);
    // FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO of every requisition and request series, by
    // type, then series.
    std::vector<Row> SeriesDocumentos();
    // FOLIO_ID, SERIE, TIPO_DOCTO of the first purchase-order row; nullopt when there is none.
    std::optional<Row> SerieOrdenCompra();

    // Locks the series' row without waiting until the transaction ends: a second
    // workstation taking a folio of the same series fails here at once (DbError).
    void BloquearSerie(const QString &serie, const QString &tipoDocto);
    // CONSECUTIVO of one row (0 when it has none), and its new value.
    qint64 Consecutivo(int folioId);
    void PonerConsecutivo(int folioId, qint64 consecutivo);

    // SERIE, CONSECUTIVO, TIPO_DOCTO of one row, locked without waiting until the transaction
    // ends; nullopt when the row is gone.
    std::optional<Row> LeerConBloqueo(int folioId);
    // FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO of the series of a document type, locked the
    // same way; nullopt when there is no such series.
    std::optional<Row> LeerConBloqueo(const QString &serie, const QString &tipoDocto);
    // FOLIO_ID, SERIE, CONSECUTIVO of one row, as SeriesDe lists them; nullopt when it is gone.
    std::optional<Row> Serie(int folioId);

    // The highest folio of the document type issued from the series: the series upper-cased
    // followed by digits only, nine characters in all, as documents take them (temporary "@"
    // folios and the folios of a longer series that starts alike are not). nullopt when the
    // series has issued none. It reads the documents' table: what number a series may still
    // give is a question of the series, and the preferences that keep them may not reach the
    // documents' own gateway.
    std::optional<QString> UltimoFolioEmitido(const QString &serie, const QString &tipoDocto);
    // A new series row; its FOLIO_ID comes from the table's trigger and is returned.
    int Insertar(const QString &serie, int consecutivo, const QString &tipoDocto);
    void Actualizar(int folioId, const QString &serie, int consecutivo, const QString &tipoDocto);
    void Eliminar(int folioId);
    // The purchase-order row, inserted (no consecutive) or given another series.
    void InsertarOrdenCompra(const QString &serie);
    void PonerSerie(int folioId, const QString &serie);

private:
    Transaction &m_tr;
};

// A consecutive at or below the highest folio the series already issued: the next document
// would take that folio again.
QString MensajeConsecutivoEmitido(const QString &serie, const QString &ultimoFolio,
                                  qint64 ultimoNumero);
// The refusal of `consecutivo` as the next number of the series of the document type, whoever
// keeps that series (the preferences' series rows, a department's own series):
// MensajeConsecutivoEmitido when it is at or below the highest folio the series issued
// (UltimoFolioEmitido), nullopt when it is above or the series issued none. Throws DbError.
std::optional<QString> RechazoConsecutivoEmitido(FoliosModulo &folios, const QString &serie,
                                                 const QString &tipoDocto, qint64 consecutivo);

} // namespace rq
