/*
 * Reads and writes the series table QZRQ_FOLIOS, always through the member transaction m_tr, and
 * checks a proposed consecutive against the folios already issued in QZRQ_DOCTOS_RQ.
 * Purchase-order series (TIPO_DOCTO 'O') are kept apart: the counts, the listings and the single
 * order series each filter on = 'O' or <> 'O'. The WITH LOCK readers lock the row until m_tr ends,
 * so a caller locks a series, reads or sets its consecutive, then ends the transaction elsewhere.
 * RechazoConsecutivoEmitido joins UltimoFolioEmitido and MensajeConsecutivoEmitido to reject a
 * consecutive that is not above the last issued number.
 */
#include "common/preferencias/FoliosModulo.h"

#include "db/Transaction.h"

namespace rq {
namespace {

// There is no ORDER BY, and SerieOrdenCompra keeps only the first row, so if several 'O' rows
// exist the one returned is whichever the server yields first.
const QString kSerieOrdenCompra = QStringLiteral("SELECT FOLIO_ID,SERIE,TIPO_DOCTO\n"
                                                 "FROM QZRQ_FOLIOS\n"
                                                 "WHERE TIPO_DOCTO = 'O' ");

// COUNT always yields exactly one row, so NOREGS is read with no eof test; an empty table gives 0.
int contar(Transaction &tr, const QString &sql)
{
    Query q(tr, sql);
    q.execute();
    return q.field(QStringLiteral("NOREGS")).asInt();
}

} // namespace

int FoliosModulo::ContarSeriesDocumentos()
{
    return contar(m_tr, QStringLiteral("SELECT COUNT(FOLIO_ID) AS NOREGS"
                                       " FROM QZRQ_FOLIOS"
                                       " WHERE TIPO_DOCTO <> 'O'"));
}

int FoliosModulo::ContarSeriesOrdenCompra()
{
    return contar(m_tr, QStringLiteral("SELECT COUNT(FOLIO_ID) AS NOREGS"
                                       " FROM QZRQ_FOLIOS"
                                       " WHERE TIPO_DOCTO = 'O'"));
}

// Rows of one document type ordered by series; an unknown type gives an empty vector.
std::vector<Row> FoliosModulo::SeriesDe(const QString &tipoDocto)
{
    Query q(m_tr, QStringLiteral("SELECT FOLIO_ID,SERIE,CONSECUTIVO FROM QZRQ_FOLIOS "
                                 "WHERE TIPO_DOCTO = :TIPO_DOCTO "
                                 "ORDER BY TIPO_DOCTO,SERIE"));
    q.bind(QStringLiteral("TIPO_DOCTO"), tipoDocto).execute();
    return q.fetchAll();
}

std::vector<Row> FoliosModulo::SeriesDocumentos()
{
    Query q(m_tr, QStringLiteral("SELECT FOLIO_ID,SERIE,CONSECUTIVO,TIPO_DOCTO\n"
                                 "FROM QZRQ_FOLIOS\n"
                                 "WHERE TIPO_DOCTO <> 'O'\n"
                                 "ORDER BY TIPO_DOCTO,SERIE"));
    q.execute();
    return q.fetchAll();
}

// Returns nullopt when no purchase-order series is stored.
std::optional<Row> FoliosModulo::SerieOrdenCompra()
{
    Query q(m_tr, kSerieOrdenCompra);
    q.execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

// The locked row is discarded; the point is the lock, held until m_tr ends. If the series and type
// match no row, nothing is locked and no error is raised.
void FoliosModulo::BloquearSerie(const QString &serie, const QString &tipoDocto)
{
    LeerConBloqueo(serie, tipoDocto);
}

// Reads field 0 with no eof test, unlike Serie, so callers pass a FOLIO_ID that exists.
qint64 FoliosModulo::Consecutivo(int folioId)
{
    Query q(m_tr, QStringLiteral("SELECT CONSECUTIVO FROM QZRQ_FOLIOS WHERE FOLIO_ID = :FOLIO_ID"));
    q.bind(QStringLiteral("FOLIO_ID"), folioId).execute();
    return q.field(0).asInt64();
}

// Overwrites the consecutive with no check of its own; RechazoConsecutivoEmitido is the test a
// caller can run first.
void FoliosModulo::PonerConsecutivo(int folioId, qint64 consecutivo)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_FOLIOS SET CONSECUTIVO =:NCONSECUTIVO "
                                 "WHERE FOLIO_ID = :FOLIO_ID"));
    q.bind(QStringLiteral("NCONSECUTIVO"), consecutivo)
        .bind(QStringLiteral("FOLIO_ID"), folioId)
        .execute();
}

// Returns SERIE, CONSECUTIVO and TIPO_DOCTO but not FOLIO_ID, which the caller already holds;
// nullopt when the id matches no row.
std::optional<Row> FoliosModulo::LeerConBloqueo(int folioId)
{
    Query q(m_tr, QStringLiteral("SELECT SERIE, CONSECUTIVO, TIPO_DOCTO FROM QZRQ_FOLIOS "
                                 "WHERE FOLIO_ID = :FOLIO_ID WITH LOCK"));
    q.bind(QStringLiteral("FOLIO_ID"), folioId).execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

// Unlike the id overload, returns FOLIO_ID too, so the caller learns which row it locked.
std::optional<Row> FoliosModulo::LeerConBloqueo(const QString &serie, const QString &tipoDocto)
{
    Query q(m_tr, QStringLiteral("SELECT FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO FROM "
                                 "QZRQ_FOLIOS "
                                 "WHERE SERIE =:SERIE AND TIPO_DOCTO =:TIPO_DOCTO WITH LOCK"));
    q.bind(QStringLiteral("SERIE"), serie).bind(QStringLiteral("TIPO_DOCTO"), tipoDocto).execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

std::optional<Row> FoliosModulo::Serie(int folioId)
{
    Query q(m_tr, QStringLiteral("SELECT FOLIO_ID,SERIE,CONSECUTIVO FROM QZRQ_FOLIOS "
                                 "WHERE FOLIO_ID = :FOLIO_ID"));
    q.bind(QStringLiteral("FOLIO_ID"), folioId).execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

std::optional<QString> FoliosModulo::UltimoFolioEmitido(const QString &serie,
                                                        const QString &tipoDocto)
{
    // The series is trimmed and upper-cased, so "a " searches for prefix "A".
    const QString prefijo = serie.trimmed().toUpper();
    // Folios are nine characters of one series: among those left after the prefix holds only
    // digits, the greatest text is the greatest number.
    Query q(m_tr, QStringLiteral(
                      "SELECT MAX(FOLIO) FROM QZRQ_DOCTOS_RQ "
                      "WHERE TIPO_DOCTO = :TIPO_DOCTO AND FOLIO STARTING WITH :SERIE "
                      "AND SUBSTRING(FOLIO FROM CAST(:DESDE AS INTEGER)) SIMILAR TO '[0-9]+'"));
    // DESDE is the first position after the prefix. For example, prefix "A" gives 2: "A00000012"
    // qualifies through "00000012", while "AB0000001" is dropped because "B0000001" is not all
    // digits.
    q.bind(QStringLiteral("TIPO_DOCTO"), tipoDocto)
        .bind(QStringLiteral("SERIE"), prefijo)
        .bind(QStringLiteral("DESDE"), int(prefijo.size()) + 1)
        .execute();
    // MAX over no matching rows is NULL, which becomes nullopt: no folio issued yet.
    const Value folio = q.field(0);
    if (folio.isNull())
        return std::nullopt;
    return folio.asString().trimmed();
}

QString MensajeConsecutivoEmitido(const QString &serie, const QString &ultimoFolio,
                                  qint64 ultimoNumero)
{
    return QStringLiteral("El siguiente folio de la serie ") + serie +
           QStringLiteral(" no puede ser menor o igual al último folio emitido, ") + ultimoFolio +
           QStringLiteral(". Indique un consecutivo mayor a ") + QString::number(ultimoNumero) +
           u'.';
}

// Example: serie "A ", last folio "A00000012". mid(1) gives "00000012", which is 12. A consecutive
// of 12 is rejected with the message, and 13 returns nullopt. With no folio issued, any
// consecutive passes.
std::optional<QString> RechazoConsecutivoEmitido(FoliosModulo &folios, const QString &serie,
                                                 const QString &tipoDocto, qint64 consecutivo)
{
    const std::optional<QString> ultimo = folios.UltimoFolioEmitido(serie, tipoDocto);
    if (!ultimo)
        return std::nullopt;
    const qint64 numero = ultimo->mid(serie.trimmed().size()).toLongLong();
    if (consecutivo > numero)
        return std::nullopt;
    return MensajeConsecutivoEmitido(serie.trimmed(), *ultimo, numero);
}

int FoliosModulo::Insertar(const QString &serie, int consecutivo, const QString &tipoDocto)
{
    // The trigger gives the id of a row inserted with -1.
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, "
                                 "TIPO_DOCTO) "
                                 "VALUES (:FOLIO_ID, :SERIE, :CONSECUTIVO, :TIPO_DOCTO) "
                                 "RETURNING FOLIO_ID"));
    // The id is read back from RETURNING, so the caller gets the value the trigger gave to the row
    // inserted with -1.
    q.bind(QStringLiteral("FOLIO_ID"), -1)
        .bind(QStringLiteral("SERIE"), serie)
        .bind(QStringLiteral("CONSECUTIVO"), consecutivo)
        .bind(QStringLiteral("TIPO_DOCTO"), tipoDocto)
        .execute();
    return q.field(QStringLiteral("FOLIO_ID")).asInt();
}

// Rewrites series, consecutive and type of the row by id, with no check against folios already
// issued.
void FoliosModulo::Actualizar(int folioId, const QString &serie, int consecutivo,
                              const QString &tipoDocto)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_FOLIOS SET SERIE = :SERIE, CONSECUTIVO = "
                                 ":CONSECUTIVO, TIPO_DOCTO = :TIPO_DOCTO "
                                 "WHERE FOLIO_ID = :FOLIO_ID"));
    q.bind(QStringLiteral("FOLIO_ID"), folioId)
        .bind(QStringLiteral("SERIE"), serie)
        .bind(QStringLiteral("CONSECUTIVO"), consecutivo)
        .bind(QStringLiteral("TIPO_DOCTO"), tipoDocto)
        .execute();
}

// Deletes the series row by id; nothing here checks whether documents already use it.
void FoliosModulo::Eliminar(int folioId)
{
    Query q(m_tr, QStringLiteral("DELETE FROM QZRQ_FOLIOS WHERE FOLIO_ID = :FOLIO_ID"));
    q.bind(QStringLiteral("FOLIO_ID"), folioId).execute();
}

// The type is fixed at 'O' and the id is left to the trigger through -1. CONSECUTIVO is not in the
// column list, and nothing is returned.
void FoliosModulo::InsertarOrdenCompra(const QString &serie)
{
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, TIPO_DOCTO) "
                                 "VALUES (-1, :SERIE, 'O')"));
    q.bind(QStringLiteral("SERIE"), serie).execute();
}

// Renames the series only; its consecutive and type stay as stored.
void FoliosModulo::PonerSerie(int folioId, const QString &serie)
{
    Query q(m_tr,
            QStringLiteral("UPDATE QZRQ_FOLIOS SET SERIE = :SERIE WHERE FOLIO_ID = :FOLIO_ID"));
    q.bind(QStringLiteral("SERIE"), serie).bind(QStringLiteral("FOLIO_ID"), folioId).execute();
}

} // namespace rq
