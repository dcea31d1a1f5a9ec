#include "shell/preferencias/SeriesFolios.h"

#include "common/preferencias/FoliosModulo.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::preferencias {

std::vector<SerieFolio> LeerSeriesDocumentos(Transaction &transaction)
{
    transaction.ensureStarted();
    std::vector<SerieFolio> filas;
    for (const Row &fila : FoliosModulo(transaction).SeriesDocumentos()) {
        SerieFolio f;
        f.folioId = fila[QStringLiteral("FOLIO_ID")].asInt();
        f.tipoDocto = fila[QStringLiteral("TIPO_DOCTO")].asString();
        f.serie = fila[QStringLiteral("SERIE")].asString();
        const Value consecutivo = fila[QStringLiteral("CONSECUTIVO")];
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
    FoliosModulo folios(transaction);
    if (fila.folioId == -1)
        fila.folioId = folios.Insertar(fila.serie, *fila.consecutivo, fila.tipoDocto);
    else
        folios.Actualizar(fila.folioId, fila.serie, *fila.consecutivo, fila.tipoDocto);
    return std::nullopt;
}

void EliminarSerie(Transaction &transaction, int folioId)
{
    transaction.ensureStarted();
    FoliosModulo(transaction).Eliminar(folioId);
}

QString LeerSerieOrdenCompra(Transaction &transaction)
{
    transaction.ensureStarted();
    const std::optional<Row> fila = FoliosModulo(transaction).SerieOrdenCompra();
    return fila ? (*fila)[QStringLiteral("SERIE")].asString() : QString();
}

void GuardarSerieOrdenCompra(Transaction &transaction, const QString &serie)
{
    transaction.ensureStarted();
    FoliosModulo folios(transaction);
    const std::optional<Row> fila = folios.SerieOrdenCompra();
    if (!fila)
        folios.InsertarOrdenCompra(serie);
    else
        folios.PonerSerie((*fila)[QStringLiteral("FOLIO_ID")].asInt(), serie);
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
