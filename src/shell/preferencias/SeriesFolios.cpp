#include "shell/preferencias/SeriesFolios.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::preferencias {

std::vector<SerieFolio> LeerSeriesDocumentos(Transaction &transaction)
{
    transaction.ensureStarted();
    Query q(transaction, QStringLiteral("SELECT FOLIO_ID,SERIE,CONSECUTIVO,TIPO_DOCTO\n"
                                        "FROM QZRQ_FOLIOS\n"
                                        "WHERE TIPO_DOCTO <> 'O'\n"
                                        "ORDER BY TIPO_DOCTO,SERIE"));
    q.execute();
    std::vector<SerieFolio> filas;
    for (; !q.eof(); q.next()) {
        SerieFolio f;
        f.folioId = q.field(QStringLiteral("FOLIO_ID")).asInt();
        f.tipoDocto = q.field(QStringLiteral("TIPO_DOCTO")).asString();
        f.serie = q.field(QStringLiteral("SERIE")).asString();
        const Value consecutivo = q.field(QStringLiteral("CONSECUTIVO"));
        if (!consecutivo.isNull())
            f.consecutivo = consecutivo.asInt();
        filas.push_back(f);
    }
    return filas;
}

std::optional<QString> ValidarSerie(SerieFolio &fila)
{
    fila.serie = fila.serie.trimmed();
    if (fila.serie.isEmpty() || fila.tipoDocto.trimmed().isEmpty())
        return kSerieIncompleta;
    if (!fila.consecutivo)
        fila.consecutivo = 1;
    if (fila.serie.size() + QString::number(*fila.consecutivo).size() > 9)
        return kFolioLargo;
    return std::nullopt;
}

std::optional<QString> PublicarSerie(Transaction &transaction, SerieFolio &fila)
{
    if (auto refusal = ValidarSerie(fila))
        return refusal;
    transaction.ensureStarted();
    const bool nueva = fila.folioId == -1;
    // A new row gets its id from the table's trigger.
    Query q(
        transaction,
        nueva ? QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
                               "VALUES (:FOLIO_ID, :SERIE, :CONSECUTIVO, :TIPO_DOCTO) "
                               "RETURNING FOLIO_ID")
              : QStringLiteral("UPDATE QZRQ_FOLIOS SET SERIE = :SERIE, CONSECUTIVO = :CONSECUTIVO, "
                               "TIPO_DOCTO = :TIPO_DOCTO WHERE FOLIO_ID = :FOLIO_ID"));
    q.bind(QStringLiteral("FOLIO_ID"), fila.folioId)
        .bind(QStringLiteral("SERIE"), fila.serie)
        .bind(QStringLiteral("CONSECUTIVO"), *fila.consecutivo)
        .bind(QStringLiteral("TIPO_DOCTO"), fila.tipoDocto)
        .execute();
    if (nueva)
        fila.folioId = q.field(QStringLiteral("FOLIO_ID")).asInt();
    return std::nullopt;
}

void EliminarSerie(Transaction &transaction, int folioId)
{
    transaction.ensureStarted();
    Query q(transaction, QStringLiteral("DELETE FROM QZRQ_FOLIOS WHERE FOLIO_ID = :FOLIO_ID"));
    q.bind(QStringLiteral("FOLIO_ID"), folioId).execute();
}

namespace {

const QString kSerieOcm = QStringLiteral("SELECT FOLIO_ID,SERIE,TIPO_DOCTO\n"
                                         "FROM QZRQ_FOLIOS\n"
                                         "WHERE TIPO_DOCTO = 'O' ");

} // namespace

QString LeerSerieOrdenCompra(Transaction &transaction)
{
    transaction.ensureStarted();
    Query q(transaction, kSerieOcm);
    q.execute();
    return q.field(QStringLiteral("SERIE")).asString();
}

void GuardarSerieOrdenCompra(Transaction &transaction, const QString &serie)
{
    transaction.ensureStarted();
    Query q(transaction, kSerieOcm);
    q.execute();
    if (q.eof()) {
        Query insert(transaction,
                     QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, TIPO_DOCTO) "
                                    "VALUES (-1, :SERIE, 'O')"));
        insert.bind(QStringLiteral("SERIE"), serie).execute();
        return;
    }
    const int folioId = q.field(QStringLiteral("FOLIO_ID")).asInt();
    q.close();
    Query update(
        transaction,
        QStringLiteral("UPDATE QZRQ_FOLIOS SET SERIE = :SERIE WHERE FOLIO_ID = :FOLIO_ID"));
    update.bind(QStringLiteral("SERIE"), serie).bind(QStringLiteral("FOLIO_ID"), folioId).execute();
}

QStringList LeerSeriesCompras(Transaction &transaction)
{
    transaction.ensureStarted();
    Query q(transaction, QStringLiteral("SELECT SERIE FROM FOLIOS_COMPRAS\n"
                                        "WHERE TIPO_DOCTO = 'O'"));
    q.execute();
    QStringList series;
    for (; !q.eof(); q.next())
        series << q.field(QStringLiteral("SERIE")).asString();
    return series;
}

} // namespace rq::preferencias
