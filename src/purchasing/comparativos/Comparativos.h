#pragma once

#include "common/impresion/ReportPrinting.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace rq {
class Transaction;
}

namespace rq::comparativos {

// Templates of the comparison reports, in the report folder.
inline const QString kPlantillaCompPrecios = QStringLiteral("CompPrecios");
inline const QString kPlantillaCompPreciosMatricial = QStringLiteral("CompPreciosMatricial");
inline const QString kPlantillaCompFechasCot = QStringLiteral("CompFechasCot");
inline const QString kPlantillaCompFechasReq = QStringLiteral("CompFechasReq");

inline const QString kMensajeSinDatos =
    QStringLiteral("No existen datos en los parámetros indicados.");
inline const QString kMensajeClaveNoRegistrada =
    QStringLiteral("La clave ingresada no se encuentra registrada\rPara buscar un artículo por "
                   "medio de su clave presione la tecla F4");
inline const QString kMensajeNombreNoRegistrado =
    QStringLiteral("El nombre ingresado no se encuentra registrado\rPara buscar un artículo por "
                   "medio de su nombre presione la tecla F4");
// Designing a template changes it for every user of the report folder.
inline const QString kMensajeSinPermisoDisenio =
    QStringLiteral("Necesita tener derechos de administrador para diseñar reportes.");

// A live document of the folio boxes.
struct FolioDocumento
{
    int id = 0;
    QString folio;
};

// The live requisitions ('R') or requests for quotation ('C') by folio. Throws DbError.
QList<FolioDocumento> foliosDocumentos(Transaction &transaction, QChar tipoDocto);

struct ArticuloComparativo
{
    int id = 0;
    QString clave;
    QString nombre;
    QString unidadCompra;
};

enum class BusquedaArticulo { Clave, Nombre };

// Every article with a key, ordered by key or by name, as the article boxes list them.
// Throws DbError.
QList<ArticuloComparativo> articulos(Transaction &transaction, BusquedaArticulo orden);

// The article a typed key or name names (the host's search, exact text or a pattern); nullopt
// when none. Throws DbError.
std::optional<ArticuloComparativo> buscarArticulo(Transaction &transaction,
                                                  BusquedaArticulo campo, const QString &texto);

// ---- Price comparison ----

// The rows the price report prints for a requisition (articuloId 0: every article); identical
// rows count once. Throws DbError.
int filasComparativoPrecios(Transaction &transaction, int doctoRqId, int articuloId);
ReportCall llamadaComparativoPrecios(int doctoRqId, int articuloId);

// The matrix of open requests of a period ("%" for every folio, else one folio already in its
// nine-character form). Throws DbError.
struct FiltroMatricial
{
    QDate fechaIni;
    QDate fechaFin;
    QString folio;
};
int filasComparativoMatricial(Transaction &transaction, const FiltroMatricial &filtro);
ReportCall llamadaComparativoMatricial(const FiltroMatricial &filtro);

// ---- Date comparison ----

enum class TipoComparativoFechas {
    Cotizaciones,  // requested or promised delivery against the receipt
    Requisiciones, // creation against authorisation
};

struct FiltroFechas
{
    int doctoRqId = 0;              // 0: every document
    QString estatus = QStringLiteral("T"); // "T" every status, "N" or "A"
    QDate fechaIni;
    QDate fechaFin;
    // Requests only: "S" from the requested date, "E" from the supplier's delivery date.
    QString proceso = QStringLiteral("S");
};

QString textoPeriodo(const QDate &inicio, const QDate &fin);
QString plantillaFechas(TipoComparativoFechas tipo);
ReportCall llamadaComparativoFechas(TipoComparativoFechas tipo, const FiltroFechas &filtro);

} // namespace rq::comparativos
