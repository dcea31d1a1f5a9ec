/*
 * Builds the folios that requisition and quotation-request documents carry: a temporary "@" folio
 * until the first save, then a real one from the department's series or from a QZRQ_FOLIOS series,
 * all inside the caller's transaction. FolioDepto and FolioSerie lock the series row and return
 * the candidate folio. FolioDisponible can check it against stored documents.
 * IncrementarConsecDepto or IncrementarConsecutivo then advances the same row before the
 * transaction commits. When the chosen series has changed, FolioSerie returns no folio but a
 * reason and an offered series; pregunta turns that into the window's question and ElegirSerie
 * puts the offered series into the window's list.
 */
#include "purchasing/documentos/Documento.h"

#include "common/preferencias/FoliosModulo.h"
#include "common/textos/TextRoutines.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "purchasing/documentos/DoctosRq.h"

namespace rq {
namespace documento {

// Only closed and cancelled have a label; kNormal and any other value give an empty string.
QString TextoEstatus(const QString &estatus)
{
    if (estatus == kCancelado)
        return QStringLiteral("Cancelada");
    if (estatus == kCerrado)
        return QStringLiteral("Cerrada");
    return {};
}

QString FolioTemporal(int numero)
{
    // rightJustified pads but does not cut, so 42 gives "@00000042" while a nine-digit number
    // keeps all nine digits.
    return QStringLiteral("@") + QString::number(numero).rightJustified(8, u'0');
}

// The number is the FOLIO_TEMP output of the procedure, run in the caller's transaction.
QString NuevoFolioTemporal(Transaction &tr)
{
    Query q(tr, QStringLiteral("EXECUTE PROCEDURE GEN_FOLIO_TEMP"));
    q.execute();
    return FolioTemporal(q.field(QStringLiteral("FOLIO_TEMP")).asInt());
}

// Only the leading "@" is checked, the prefix FolioTemporal adds.
bool EsFolioTemporal(const QString &folio)
{
    return folio.startsWith(u'@');
}

} // namespace documento

QString FolioDeSerie::pregunta() const
{
    // Without an offered series only the reason is shown; with one, a carriage return separates
    // the reason from the question naming the new series.
    if (!ofrecida)
        return cambio;
    return cambio + u'\r' + QStringLiteral("¿Desea guardarlo con la serie ") + ofrecida->serie +
           u'?';
}

namespace {

bool esRequisicion(const QString &tipo)
{
    return tipo == documento::kRequisicion;
}

// The department's series and consecutive columns of a document type. Column names cannot be
// bound; they come only from these two fixed pairs, never from input.
QString columnaSerie(const QString &tipo)
{
    return esRequisicion(tipo) ? QStringLiteral("SERIE_REQ") : QStringLiteral("SERIE_COT");
}

QString columnaConsec(const QString &tipo)
{
    return esRequisicion(tipo) ? QStringLiteral("CONSEC_REQ") : QStringLiteral("CONSEC_COT");
}

} // namespace

// Any type other than "R" is treated as a request for quotation, so every later column and message
// choice sees only "R" or "C".
FoliosDocumento::FoliosDocumento(Transaction &tr, const QString &tipoDocto)
    : m_tr(tr)
    , m_tipo(esRequisicion(tipoDocto) ? documento::kRequisicion : documento::kCotizacion)
{}

QString FoliosDocumento::SerieDepto(int departamentoId)
{
    Query q(m_tr, QStringLiteral("SELECT A.") + columnaSerie(m_tipo) +
                      QStringLiteral(" FROM QZRQ_DEPARTAMENTOS A "
                                     "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID "));
    q.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId).execute();
    // Trimmed so padding in the stored column does not enter the series name.
    return q.field(0).asString().trimmed();
}

QString FoliosDocumento::FolioDepto(int departamentoId)
{
    // Held until the document's transaction ends: a second workstation fails here at once.
    Query lock(m_tr, QStringLiteral("SELECT A.DEPARTAMENTO_ID FROM QZRQ_DEPARTAMENTOS A "
                                    "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID WITH LOCK"));
    lock.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId).execute();
    // Only the lock matters here; the row it fetched is never read.
    lock.close();

    // Reads the consecutive as it stands, not plus one. Series "A" with consecutive 15 gives
    // "A15", and IncrementarConsecDepto moves it to 16 afterwards.
    Query q(m_tr, QStringLiteral("SELECT A.") + columnaConsec(m_tipo) + QStringLiteral(",A.") +
                      columnaSerie(m_tipo) +
                      QStringLiteral(" FROM QZRQ_DEPARTAMENTOS A "
                                     "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID "));
    q.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId).execute();
    const QString serie = q.field(1).asString().trimmed();
    return FormatearFolio(serie + QString::number(q.field(0).asInt64()));
}

// Tries three ways in order. First comes the chosen row itself, if it still has this type and the
// same name. Next comes a row of this type with the chosen name. Last comes a replacement offer.
// Both reads lock the row they return, so the consecutive behind a returned folio is held for this
// transaction.
FolioDeSerie FoliosDocumento::FolioSerie(const SerieDocumento &elegida)
{
    FoliosModulo folios(m_tr);
    // Letter case aside: a folio carries its series upper-cased.
    const QString nombre = elegida.serie.trimmed().toUpper();
    // Builds the answer from whichever row matched and keeps that row's id, so
    // IncrementarConsecutivo advances the same row.
    const auto folioDe = [&](const Row &fila, int folioId) {
        FolioDeSerie f;
        f.folioId = folioId;
        f.folio = FormatearFolio(fila[QStringLiteral("SERIE")].asString().trimmed() +
                                 QString::number(fila[QStringLiteral("CONSECUTIVO")].asInt64()));
        return f;
    };
    const auto deEsteTipo = [&](const Row &fila) {
        return fila[QStringLiteral("TIPO_DOCTO")].asString().trimmed() == m_tipo;
    };
    // Example: the window listed row 7 as "b1"; the row now stored as "B1" still matches, since
    // both sides are upper-cased.
    const std::optional<Row> fila = folios.LeerConBloqueo(elegida.folioId);
    if (fila && deEsteTipo(*fila) &&
        (*fila)[QStringLiteral("SERIE")].asString().trimmed().toUpper() == nombre)
        return folioDe(*fila, elegida.folioId);
    // The series the user saw, deleted and stored again, is the same series to the user.
    if (const std::optional<Row> mismoNombre =
            folios.LeerConBloqueo(elegida.serie.trimmed(), m_tipo))
        return folioDe(*mismoNombre, (*mismoNombre)[QStringLiteral("FOLIO_ID")].asInt());

    const QString documentos = esRequisicion(m_tipo) ? QStringLiteral("requisiciones")
                                                     : QStringLiteral("solicitudes de cotización");
    FolioDeSerie f;
    // The chosen row survives under another name: it is offered under that name and no folio is
    // taken. A row that now has another document type counts as gone.
    if (fila && deEsteTipo(*fila)) {
        const QString nueva = (*fila)[QStringLiteral("SERIE")].asString().trimmed();
        f.ofrecida = SerieDocumento{elegida.folioId, nueva};
        f.cambio = QStringLiteral("La serie ") + elegida.serie.trimmed() +
                   QStringLiteral(" cambió a ") + nueva +
                   QStringLiteral(" en las preferencias del módulo mientras se capturaba el "
                                  "documento.");
        return f;
    }
    // Neither the row nor the name was found, so the offer falls back to the series of this type.
    // With none, nothing is offered and the message asks the user to configure one.
    const std::vector<Row> series = folios.SeriesDe(m_tipo);
    if (series.empty()) {
        f.cambio = QStringLiteral("La serie ") + elegida.serie.trimmed() +
                   QStringLiteral(" ya no existe en las preferencias del módulo y no hay otra "
                                  "serie de ") +
                   documentos + QStringLiteral("; configúrela antes de continuar.");
        return f;
    }
    // No series is the current one: the first left, by name, is the one a window opened now
    // would show, and the message calls it that.
    const Row &primera = series.front();
    f.ofrecida = SerieDocumento{primera[QStringLiteral("FOLIO_ID")].asInt(),
                                primera[QStringLiteral("SERIE")].asString().trimmed()};
    f.cambio = QStringLiteral("La serie ") + elegida.serie.trimmed() +
               QStringLiteral(" ya no existe en las preferencias del módulo; la primera serie "
                              "de ") +
               documentos + QStringLiteral(" que queda en ellas es ") + f.ofrecida->serie + u'.';
    return f;
}

// Reads the offered row again. The search keeps the last entry with its id. If the row no longer
// exists, the list is left as it is and the found index, or -1, is returned. Otherwise the fresh
// row replaces that entry or is appended. Example: a list of three without the row gets it at
// index 3.
int FoliosDocumento::ElegirSerie(std::vector<Row> &series, const SerieDocumento &ofrecida)
{
    const std::optional<Row> fila = FoliosModulo(m_tr).Serie(ofrecida.folioId);
    int indice = -1;
    for (size_t i = 0; i < series.size(); ++i)
        if (series[i][QStringLiteral("FOLIO_ID")].asInt() == ofrecida.folioId)
            indice = int(i);
    if (!fila)
        return indice;
    if (indice < 0) {
        series.push_back(*fila);
        return int(series.size()) - 1;
    }
    series[size_t(indice)] = *fila;
    return indice;
}

// Delegates to DoctosRq with this document type, so only documents of the same type count as a
// repeat.
bool FoliosDocumento::FolioDisponible(const QString &folio)
{
    return !DoctosRq(m_tr).FolioRegistrado(folio, m_tipo);
}

QString FoliosDocumento::MensajeFolioRepetido(const QString &folio) const
{
    return QStringLiteral("El folio ") + folio +
           (esRequisicion(m_tipo)
                ? QStringLiteral(" ya se encuentra registrado en otro documento de requisición.")
                : QStringLiteral(
                      " ya se encuentra registrado en otro documento de solicitud de cotización."));
}

// Reads and writes the department's column in the same transaction that FolioDepto used to lock
// the row, so the +1 applies to the value the folio was built from. Example: 15 becomes 16.
void FoliosDocumento::IncrementarConsecDepto(int departamentoId)
{
    const QString columna = columnaConsec(m_tipo);
    Query leer(m_tr, QStringLiteral("SELECT A.") + columna +
                         QStringLiteral(" FROM QZRQ_DEPARTAMENTOS A "
                                        "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID "));
    leer.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId).execute();
    const qint64 consecutivo = leer.field(0).asInt64();
    // Closed before the update of the same row on the same transaction.
    leer.close();
    // The column name doubles as the parameter name, e.g. ":CONSEC_REQ".
    Query escribir(m_tr, QStringLiteral("UPDATE QZRQ_DEPARTAMENTOS SET ") + columna +
                             QStringLiteral(" = :") + columna +
                             QStringLiteral(" WHERE (DEPARTAMENTO_ID = :DEPARTAMENTO_ID); "));
    escribir.bind(columna, consecutivo + 1)
        .bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId)
        .execute();
}

// Reads and writes through FoliosModulo within the caller's transaction, on the row whose id
// FolioSerie returned.
void FoliosDocumento::IncrementarConsecutivo(int folioId)
{
    FoliosModulo folios(m_tr);
    folios.PonerConsecutivo(folioId, folios.Consecutivo(folioId) + 1);
}

// Static and taking its own transaction, since it does not depend on the document type; nullopt
// when FoliosModulo finds no purchase-order series.
std::optional<QString> FoliosDocumento::SerieOrdenCompra(Transaction &tr)
{
    const std::optional<Row> fila = FoliosModulo(tr).SerieOrdenCompra();
    if (!fila)
        return std::nullopt;
    return (*fila)[QStringLiteral("SERIE")].asString().trimmed();
}

} // namespace rq
