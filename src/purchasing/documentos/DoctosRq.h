#pragma once

#include "db/Query.h"
#include "db/Value.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace rq {

class Transaction;

// A row by column name, as a document window keeps it.
using Campos = QMap<QString, Value>;
// The current row of `q`, keyed by upper-case column name.
Campos campos(const Query &q);

// The one home of the statements on QZRQ_DOCTOS_RQ (the headers of requisitions and of
// requests for quotation). Nobody else writes to this table, but for
// "Inicializar módulo" (shell/dialogos/InicializarModulo), whose one script empties every
// document table at once from the shell floor, below this one; reports and the budget's stages
// only read it, joined in their own statements.
//
// Two workstations may hold the same document open. Every write therefore goes like this,
// inside the writer's transaction: LeerConBloqueo takes the row without waiting (another
// workstation's uncommitted change fails at once with a lock conflict), the caller checks
// status, levels and rights on that fresh row and compares it with what its window loaded
// (Diferencias), and only then writes the columns it changed (ActualizarColumnas). When the
// fresh row differs in what the window relied on, the write is refused with
// kMensajeModificado (common/errores). Documents and catalogues to come follow the same rule.
class DoctosRq
{
public:
    explicit DoctosRq(Transaction &tr)
        : m_tr(tr)
    {}

    // The requisition header with the names of its department, requester, priority,
    // classification and notified department, by column name; empty when there is no such row.
    QMap<QString, Value> LeerCabeceraRequisicion(int doctoRqId);

    // The request header with the names of its suppliers, currency and the other lookups;
    // nullopt when there is no such row.
    std::optional<Campos> LeerCabeceraCotizacion(int doctoRqId);

    // The stored row, locked until the transaction ends; nullopt when it was deleted.
    std::optional<Row> LeerConBloqueo(int doctoRqId);
    // The same locked re-read, by column name.
    std::optional<Campos> Bloquear(int doctoRqId);

    // A new header with every column of `columnas` (missing values are stored as null).
    void Insertar(const QMap<QString, Value> &valores, const QStringList &columnas = kColumnas);
    // Writes only those `cambios` whose column is in `permitidas`; nothing when none is.
    void ActualizarColumnas(int doctoRqId, const QMap<QString, Value> &cambios,
                            const QStringList &permitidas = kColumnasEditables);
    // Who changed the document last and when.
    void MarcarModificacion(int doctoRqId, const QString &usuario, const QDateTime &momento);

    // Level 1 or 2 set ("S") or taken away ("N") with its date and user.
    void PonerNivelRequisicion(int doctoRqId, int nivel, bool autorizado, const Value &fecha,
                               const Value &usuario);
    // ESTATUS "A" (closed) or "C" (cancelled).
    void PonerEstatus(int doctoRqId, const QString &estatus);
    // Live requests for quotation made from the requisition.
    int CotizacionesVivas(int doctoRqId);
    // Host purchase orders generated from a request: not cancelled, and cancelled.
    struct Ordenes
    {
        int vivas = 0;
        int canceladas = 0;
    };
    Ordenes ContarOrdenes(int doctoRqId);
    // The stored ESTATUS of the document, as committed or written in this transaction.
    QString EstatusGuardado(int doctoRqId);
    // The requisition a request came from (its lowest folio) and the name of the department
    // notified on it; empty texts when there is none.
    struct OrigenCotizacion
    {
        QString folioRequisicion;
        QString departamentoNotificado;
    };
    OrigenCotizacion Origen(int doctoRqId);
    // True when another document of type `tipoDocto` ("R" or "C") already carries `folio`.
    bool FolioRegistrado(const QString &folio, const QString &tipoDocto);
    // The document of that folio and kind; 0 when there is none.
    int IdDeFolio(const QString &folio, const QString &tipoDocto);

    // Every column of a requisition header, in the order a new row is written.
    static const QStringList kColumnas;
    // Every column of a request header (its three suppliers, currency and exchange rate too).
    static const QStringList kColumnasCotizacion;
    // The columns the requisition window itself edits. Levels, status and the request columns
    // are written only by their own statements: writing back what a window loaded would undo
    // what another workstation committed meanwhile.
    static const QStringList kColumnasEditables;
    // The columns the request window itself edits.
    static const QStringList kColumnasEditablesCotizacion;
    // What a window relies on when it writes: its status, its levels, its folio, who changed it
    // last and when, and the columns it edits.
    static const QStringList kColumnasVigiladas;

    // The columns of `columnas` whose value in `fresca` is not the one in `base`.
    static QStringList Diferencias(const Row &fresca, const QMap<QString, Value> &base,
                                   const QStringList &columnas);
    static QStringList Diferencias(const Campos &fresca, const Campos &base,
                                   const QStringList &columnas);
    // Two values as the database stores them: both null, the same instant for two stamps, or
    // the same text.
    static bool Iguales(const Value &a, const Value &b);

    // ---- Authorisation levels of a request for quotation ----
    // Level 1 or 2 set ("S", with its date and user) or taken away ("N", both null).
    void PonerNivelCotizacion(int doctoRqId, int nivel, bool autorizado, const Value &fecha,
                              const Value &usuario);
    // The folio as stored (the out-of-range notice names it).
    QString FolioCotizacion(int doctoRqId);
    // Live host purchase orders linked to the request's folio.
    int OrdenesVivasDeFolio(const QString &folio);

    // ---- Reminders of requisitions still lacking an authorisation level ----
    struct Recordatorio
    {
        int doctoRqId = 0;
        QString folio;
        // FECHA_HORA_NOTIFICACION_A1 (A2) as read: null before the first reminder.
        Value ultimoRecordatorio;
    };
    // Live requisitions (neither closed nor cancelled) still lacking level `nivel` (1 or 2), by
    // folio. First reminders (`repetido` false): never reminded for the level, created between
    // `horas` hours plus 29 minutes and `horas` hours before `ahora`. Repeats: reminded, the
    // last time `horas` hours or more before `ahora`.
    std::vector<Recordatorio> RecordatoriosPendientes(int nivel, bool repetido, int horas,
                                                      const QDateTime &ahora);
    // Whether the locked fresh row `fila` still needs the reminder `recordatorio` was read for:
    // a live requisition, the level still missing, and no other reminder stamped since.
    static bool SigueSinRecordar(const Row &fila, int nivel, const Recordatorio &recordatorio);
    // Stamps the reminder sent at `momento`: the first sets the level's flag "S" too.
    void MarcarRecordatorio(int doctoRqId, int nivel, bool primero, const QDateTime &momento);
    // A reminder stamped at `reclamo` (claimed before its mail went) given its final flag and
    // time: those it went out with, or, when it did not go, those it had before. Only while
    // the stamp still reads `reclamo`; false when something else stamped it meanwhile.
    bool CambiarReclamoRecordatorio(int doctoRqId, int nivel, const QDateTime &reclamo,
                                    const Value &bandera, const Value &momento);

private:
    // The one locked re-read of a header (SELECT ... WITH LOCK, no wait), positioned on it.
    std::unique_ptr<Query> filaBloqueada(int doctoRqId);

    Transaction &m_tr;
};

} // namespace rq
