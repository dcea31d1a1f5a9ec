#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace rq {
class Transaction;
}

// The document series of QZRQ_FOLIOS the preferences window keeps: the requisition ("R") and
// request-for-quotation ("C") rows of its grid, posted one at a time on the window's
// transaction, and the single purchase-order ("O") row chosen among the host's series.
namespace rq::preferencias {

inline const QString kSerieIncompleta =
    QStringLiteral("Ingrese todos los datos antes de continuar.");
inline const QString kFolioLargo = QStringLiteral(
    "El folio esta incorrecto no debe ser mayor a 9 caracteres incluyendo la serie.");
inline const QString kSerieModificada = QStringLiteral(
    "La serie fue modificada o eliminada por otro usuario; cierre la ventana y vuelva a abrirla.");

// What a series row holds: type, series and the next number to use.
struct DatosSerie
{
    QString tipoDocto; // "R" / "C"
    QString serie;
    std::optional<int> consecutivo;
    bool operator==(const DatosSerie &) const = default;
};

struct SerieFolio
{
    int folioId = -1;  // -1 until posted
    QString tipoDocto; // "R" / "C"
    QString serie;
    std::optional<int> consecutivo; // the next number to use
    // The row as it was read (or last posted). Documents of other workstations move the
    // consecutive on while the window is open: a post writes only the columns the user changed
    // since, and keeps the stored value of the others.
    std::optional<DatosSerie> leida;
};

// The "R" and "C" rows by type, then series. Throws DbError.
std::vector<SerieFolio> LeerSeriesDocumentos(Transaction &transaction);

// The checks before a row is posted; nullopt when it may be. A row without series (or without
// type) is incomplete; an empty consecutive becomes 1; series and consecutive together may
// not pass the 9 characters of a folio.
std::optional<QString> ValidarSerie(SerieFolio &fila);

// Checks the row and, when it passes, inserts it (its new FOLIO_ID is stored back) or updates
// it: the stored row is read again under a lock, the columns the user did not change keep their
// stored value, and a column the user changed that another workstation changed too (or a row
// it deleted) refuses the post with kSerieModificada. What is written must leave the series
// above the folios it already issued: the consecutive is the next number to give, so one at
// or below the highest number of the documents of that series and type is refused
// (RechazoConsecutivoEmitido). The row takes back what was written.
// Returns the refusal message, nullopt when posted. Throws DbError (a series repeated for the
// same type, or a row another workstation holds). A refusal or a DbError leaves the
// transaction as it was before the call: the row it re-read is not left locked.
std::optional<QString> PublicarSerie(Transaction &transaction, SerieFolio &fila);
// Deletes the stored row `fila.folioId` after reading it again under a lock. A row another
// workstation deleted, or whose type or series it changed since the grid read it (`leida`),
// is not deleted: kSerieModificada. The consecutive is not compared, as a post keeps it: the
// documents saved meanwhile move it on, and the series is still the one the user chose.
// Returns the refusal message, nullopt when deleted. Throws DbError (a row another
// workstation holds). A refusal or a DbError leaves nothing locked.
std::optional<QString> EliminarSerie(Transaction &transaction, const SerieFolio &fila);

// The purchase-order series: the SERIE of the "O" row ("" when there is none), the row written
// (inserted when missing), and the host's purchase-order series to choose from.
QString LeerSerieOrdenCompra(Transaction &transaction);
// The write by a window that read `leida` as the series: the row is read again under a no-wait
// lock first, and when it no longer holds `leida` another workstation changed it, and nothing is
// written (false), and the row is not left locked. Throws DbError (a lock conflict when another
// workstation holds the row).
bool GuardarSerieOrdenCompra(Transaction &transaction, const QString &serie, const QString &leida);
QStringList LeerSeriesCompras(Transaction &transaction);

} // namespace rq::preferencias
