#pragma once

#include "common/errores/MensajeError.h"
#include "common/host/ServiciosHost.h" // NuevoDoctoId

#include <QString>

#include <optional>
#include <vector>

namespace rq {

class DbError;
class Row;
class Transaction;

// What requisitions ("R") and requests for quotation ("C") share: one header row of
// QZRQ_DOCTOS_RQ with its lines in QZRQ_DOCTOS_RQ_DET, the statuses, the temporary folio a
// document carries until its first save and the real folio taken from a series.
namespace documento {

inline const QString kRequisicion = QStringLiteral("R");
inline const QString kCotizacion = QStringLiteral("C");

// ESTATUS: open, closed, cancelled. Nothing turns a document back to open; cancelled is final.
inline const QString kNormal = QStringLiteral("N");
inline const QString kCerrado = QStringLiteral("A");
inline const QString kCancelado = QStringLiteral("C");

// The label a document window shows for a status: "Cerrada", "Cancelada", or nothing.
QString TextoEstatus(const QString &estatus);

// "@" followed by the number in eight digits: what a document carries until its first save.
QString FolioTemporal(int numero);
// A fresh temporary folio from the host's GEN_FOLIO_TEMP.
QString NuevoFolioTemporal(Transaction &tr);
bool EsFolioTemporal(const QString &folio);

} // namespace documento

// A QZRQ_FOLIOS series as a document window lists it: its row and the name the user saw.
struct SerieDocumento
{
    int folioId = 0;
    QString serie;
};

// What a QZRQ_FOLIOS series gives when a save takes its folio.
struct FolioDeSerie
{
    // The series as stored followed by its consecutive; empty when they do not fit in nine
    // characters, or when the series changed (`cambio`).
    QString folio;
    // The row the folio came from, held locked until the transaction ends: the consecutive to
    // advance.
    int folioId = 0;
    // Set when the series the window chose was renamed or removed after the window listed it:
    // no folio was taken, and this says why, naming that series and the one offered instead.
    QString cambio;
    // The series the document may be saved under instead: the same row under its new name,
    // or, with the row gone, the first series of the document type left in the preferences (by
    // name, as a window opened now would show it; none of them is "current"). nullopt when
    // there is none.
    std::optional<SerieDocumento> ofrecida;

    // What the window asks before saving under `ofrecida`.
    QString pregunta() const;
};

// The real folio of a document, from its department's series (preference ActivSerieDepto
// "S") or from a QZRQ_FOLIOS series, for one document type. The consecutive is read, used
// and incremented inside the caller's transaction and committed with the document.
//
// Two workstations saving documents of the same series at once: the series row is locked
// (without waiting) before its consecutive is read, so the second one fails with a lock
// conflict (DbError) instead of taking the same number; the caller rolls back what it did.
class FoliosDocumento
{
public:
    // `tipoDocto` "R" or "C".
    FoliosDocumento(Transaction &tr, const QString &tipoDocto);

    // SERIE_REQ (SERIE_COT) of the department; empty for no series or no department.
    QString SerieDepto(int departamentoId);

    // The candidate folio from the department's series and its current consecutive, after
    // locking the department's row. Empty when no folio can be formed (the series and number
    // do not fit in nine characters).
    QString FolioDepto(int departamentoId);
    // Likewise from the QZRQ_FOLIOS series the window chose, read as it is stored now, under
    // the lock, by its row: a series renamed in the preferences while the window was open
    // gives no folio of the old name (which no longer has a consecutive) but the answer of
    // `cambio`. A series of the same name stored again under another row serves as well.
    FolioDeSerie FolioSerie(const SerieDocumento &elegida);
    // The window's series list with `ofrecida` chosen: its entry read again in place when the
    // list holds its row, added at the end otherwise, so that the indices a window's list
    // holds keep naming the same rows. Returns the index of `ofrecida`.
    int ElegirSerie(std::vector<Row> &series, const SerieDocumento &ofrecida);

    // True when no other document of this type carries `folio`. A request for quotation may
    // repeat a requisition's folio and the other way round.
    bool FolioDisponible(const QString &folio);
    // "El folio X ya se encuentra registrado en otro documento de requisición." (or "de
    // solicitud de cotización.").
    QString MensajeFolioRepetido(const QString &folio) const;

    // The first purchase-order series of QZRQ_FOLIOS (TIPO_DOCTO "O"); nullopt when the
    // module has none.
    static std::optional<QString> SerieOrdenCompra(Transaction &tr);

    // Consecutive + 1, read again inside the same transaction.
    void IncrementarConsecDepto(int departamentoId);
    // The row FolioSerie took the folio from.
    void IncrementarConsecutivo(int folioId);

private:
    Transaction &m_tr;
    QString m_tipo;
};

} // namespace rq
