/*
 * Reads and writes the document-series rows for the preferences window. Each post or delete runs
 * inside a savepoint of the caller's transaction, and that savepoint is released only on success.
 * LeerSeriesDocumentos returns each row with `leida` set to what was read. PublicarSerie and
 * EliminarSerie read the row again under a lock and compare it with `leida` to detect a change
 * made by another workstation. PublicarSerie merges the row column by column. The purchase-order
 * series follows the same read, lock and compare order, with a plain string in place of `leida`.
 */
#include "shell/preferencias/SeriesFolios.h"

#include "common/preferencias/FoliosModulo.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::preferencias {

namespace {

// The refusal of a row whose consecutive would give a folio its series already issued.
std::optional<QString> ConsecutivoEmitido(FoliosModulo &folios, const DatosSerie &fila)
{
    // A row without a consecutive is checked as starting at 1, the value ValidarSerie and
    // PublicarSerie give it.
    return RechazoConsecutivoEmitido(folios, fila.serie, fila.tipoDocto,
                                     fila.consecutivo.value_or(1));
}

} // namespace

std::vector<SerieFolio> LeerSeriesDocumentos(Transaction &transaction)
{
    // The rows are read on the window's transaction, which is started here when needed.
    transaction.ensureStarted();
    std::vector<SerieFolio> filas;
    for (const Row &fila : FoliosModulo(transaction).SeriesDocumentos()) {
        SerieFolio f;
        f.folioId = fila[QStringLiteral("FOLIO_ID")].asInt();
        f.tipoDocto = fila[QStringLiteral("TIPO_DOCTO")].asString();
        f.serie = fila[QStringLiteral("SERIE")].asString();
        const Value consecutivo = fila[QStringLiteral("CONSECUTIVO")];
        // A NULL CONSECUTIVE stays nullopt rather than becoming 0, both in the row and in `leida`.
        if (!consecutivo.isNull())
            f.consecutivo = consecutivo.asInt();
        f.leida = DatosSerie{f.tipoDocto, f.serie, f.consecutivo};
        filas.push_back(f);
    }
    return filas;
}

std::optional<QString> ValidarSerie(SerieFolio &fila)
{
    // The trimmed series is written back into the row, so the trimmed text is what gets posted and
    // compared.
    fila.serie = fila.serie.trimmed();
    if (fila.serie.isEmpty() || fila.tipoDocto.trimmed().isEmpty())
        return kSerieIncompleta;
    if (!fila.consecutivo)
        fila.consecutivo = 1;
    // Example: series "ABC" with consecutive 1234567 is 3 + 7 = 10 characters and is refused; with
    // 123456 it is 9 and passes.
    if (fila.serie.size() + QString::number(*fila.consecutivo).size() > 9)
        return kFolioLargo;
    return std::nullopt;
}

std::optional<QString> PublicarSerie(Transaction &transaction, SerieFolio &fila)
{
    if (auto refusal = ValidarSerie(fila))
        return refusal;
    transaction.ensureStarted();
    // The window's transaction stays open while the user reads a refusal: whatever this post
    // locked or wrote goes back with it, so documents of other workstations keep taking folios
    // of the series meanwhile.
    Savepoint publicar(transaction, QStringLiteral("PUBLICAR_SERIE"));
    FoliosModulo folios(transaction);
    // folioId -1 marks a row that was never posted: it is checked against issued folios, inserted,
    // and given its new id.
    if (fila.folioId == -1) {
        if (auto refusal = ConsecutivoEmitido(
                folios, DatosSerie{fila.tipoDocto, fila.serie, fila.consecutivo}))
            return refusal;
        fila.folioId = folios.Insertar(fila.serie, *fila.consecutivo, fila.tipoDocto);
    } else {
        // The lock keeps other workstations from changing the row between this comparison and the
        // update.
        const std::optional<Row> fresca = folios.LeerConBloqueo(fila.folioId);
        // The row was deleted since it was read.
        if (!fresca)
            return kSerieModificada;
        const Value consecutivo = (*fresca)[QStringLiteral("CONSECUTIVO")];
        const DatosSerie guardada{(*fresca)[QStringLiteral("TIPO_DOCTO")].asString(),
                                  (*fresca)[QStringLiteral("SERIE")].asString(),
                                  consecutivo.isNull() ? std::nullopt
                                                       : std::optional<int>(consecutivo.asInt())};
        // Without `leida`, what is stored counts as what was read, so every column that differs
        // from storage counts as the user's change.
        const DatosSerie antes = fila.leida.value_or(guardada);
        bool ajena = false;
        // The user's value where the user changed the column, the stored one elsewhere.
        auto tomar = [&](const auto &propia, const auto &leida, const auto &almacenada) {
            if (propia == leida)
                return almacenada;
            // Conflict only when the user and storage both changed a column. Example: read 5,
            // typed 8, stored now 7 gives ajena; stored still 5 writes 8; read 5, left 5, stored 7
            // keeps 7.
            ajena = ajena || almacenada != leida;
            return propia;
        };
        DatosSerie escribir{tomar(fila.tipoDocto, antes.tipoDocto, guardada.tipoDocto),
                            tomar(fila.serie, antes.serie, guardada.serie),
                            tomar(fila.consecutivo, antes.consecutivo, guardada.consecutivo)};
        // Refused before any write; the unreleased savepoint takes back the lock.
        if (ajena)
            return kSerieModificada;
        // A row stored without a consecutive starts at 1, as a new one does.
        if (!escribir.consecutivo)
            escribir.consecutivo = 1;
        // A merge equal to what is stored writes nothing and skips the issued-folio check.
        if (escribir != guardada) {
            if (auto refusal = ConsecutivoEmitido(folios, escribir))
                return refusal;
            folios.Actualizar(fila.folioId, escribir.serie, *escribir.consecutivo,
                              escribir.tipoDocto);
        }
        // The row takes the merged values, stored ones included, so the caller can show what is
        // now in the table.
        fila.tipoDocto = escribir.tipoDocto;
        fila.serie = escribir.serie;
        fila.consecutivo = escribir.consecutivo;
    }
    // Reached only on success: releasing keeps the writes in the caller's transaction.
    publicar.release();
    // `leida` becomes what was posted and is the base of the next comparison.
    fila.leida = DatosSerie{fila.tipoDocto, fila.serie, fila.consecutivo};
    return std::nullopt;
}

std::optional<QString> EliminarSerie(Transaction &transaction, const SerieFolio &fila)
{
    transaction.ensureStarted();
    // A refusal leaves nothing locked in the window's transaction (see PublicarSerie).
    Savepoint eliminar(transaction, QStringLiteral("ELIMINAR_SERIE"));
    FoliosModulo folios(transaction);
    const std::optional<Row> fresca = folios.LeerConBloqueo(fila.folioId);
    // Without `leida`, the row's own type and series are what the stored row must still hold.
    const DatosSerie leida =
        fila.leida.value_or(DatosSerie{fila.tipoDocto, fila.serie, fila.consecutivo});
    if (!fresca || (*fresca)[QStringLiteral("TIPO_DOCTO")].asString() != leida.tipoDocto ||
        (*fresca)[QStringLiteral("SERIE")].asString() != leida.serie)
        return kSerieModificada;
    folios.Eliminar(fila.folioId);
    eliminar.release();
    return std::nullopt;
}

QString LeerSerieOrdenCompra(Transaction &transaction)
{
    transaction.ensureStarted();
    const std::optional<Row> fila = FoliosModulo(transaction).SerieOrdenCompra();
    // With no purchase-order row the series reads as "".
    return fila ? (*fila)[QStringLiteral("SERIE")].asString() : QString();
}

bool GuardarSerieOrdenCompra(Transaction &transaction, const QString &serie, const QString &leida)
{
    transaction.ensureStarted();
    // A refusal leaves nothing locked in the caller's transaction (see PublicarSerie).
    Savepoint guardar(transaction, QStringLiteral("SERIE_ORDEN_COMPRA"));
    FoliosModulo folios(transaction);
    const std::optional<Row> fila = folios.SerieOrdenCompra();
    std::optional<Row> fresca;
    // The row is found first, then read again under a lock by its FOLIO_ID.
    if (fila)
        fresca = folios.LeerConBloqueo((*fila)[QStringLiteral("FOLIO_ID")].asInt());
    const QString guardada =
        fresca ? (*fresca)[QStringLiteral("SERIE")].asString().trimmed() : QString();
    // Both sides are trimmed, and a missing row counts as "". Example: the window read "OC" but
    // "OC2" is stored now, so the result is false and nothing is written.
    if (guardada != leida.trimmed())
        return false;
    // No row yet: the series is inserted as the purchase-order row.
    if (!fresca)
        folios.InsertarOrdenCompra(serie);
    else
        folios.PonerSerie((*fila)[QStringLiteral("FOLIO_ID")].asInt(), serie);
    guardar.release();
    return true;
}

QStringList LeerSeriesCompras(Transaction &transaction)
{
    transaction.ensureStarted();
    // Every series of type 'O' in FOLIOS_COMPRAS, in the order the query returns them.
    Query q(transaction, QStringLiteral("SELECT SERIE FROM FOLIOS_COMPRAS\n"
                                        "WHERE TIPO_DOCTO = 'O'"));
    q.execute();
    QStringList series;
    for (; !q.eof(); q.next())
        series << q.field(QStringLiteral("SERIE")).asString();
    return series;
}

} // namespace rq::preferencias
