#pragma once

#include "db/Query.h"
#include "db/Value.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

namespace rq {
class Transaction;
} // namespace rq

// The journal-entry files of the budget control (PolizasContables.h builds their entries,
// CorridaPolizas.h runs and writes them): the stages an entry books, the stop of a run, and
// what a run reads, in a few statements over its date range. Everything here only reads, on
// the caller's transaction.
namespace rq::presupuesto::polizas {

// Budget stages, in the order a run writes them. Each has its buffer: committed 0, accrued 1,
// receipt and purchase 2 (with the fiscal purchase entries), paid 3 (with the fiscal payment
// entries).
enum class Etapa {
    Comprometido,
    Devengado,
    EjercidoRecepcion,
    EjercidoCompra,
    Pagado
};
// "SC", "O", "R", "C", "CR".
QString CodigoEtapa(Etapa etapa);
int BufferEtapa(Etapa etapa);

// A stop of the generation: `mensaje` is what the user reads (empty when the user stopped the
// run). Whatever was built is then discarded: no file is written.
class DetencionPolizas : public std::runtime_error
{
public:
    explicit DetencionPolizas(const QString &mensaje);
    const QString &mensaje() const { return m_mensaje; }

private:
    QString m_mensaje;
};

// Told the step and how far it went, before each document row; false stops the run.
using AvancePolizas = std::function<bool(const QString &paso, int hecho, int total)>;

// What a run of the journal-entry window reads, each kind in one statement over the range
// (every stage's document rows, ordered as the file is written; every stage's amount rows of
// those documents, each document row's rows in the order the server groups them, to be
// written by ColOrdenLinea), so that a run costs a few statements whatever the number of
// documents. The amount rows' columns are by position (ColumnaLinea).
struct LecturaPolizas
{
    std::array<std::vector<Row>, 5> documentos;
    std::array<std::vector<Row>, 5> lineas;
    // Per request for quotation of the range: DOCTO_RQ_ID, DETALLES (lines authorised at line
    // level), TOTAL (lines with an account and budget control).
    std::vector<Row> autorizaciones;
    // CENTRO_COSTO_ID, CLAVE of every cost centre bound to an accounting department.
    std::vector<Row> centros;
    // DOCTO_CM_ID, TOTAL_IMPUESTOS, TOTAL_A_PAGAR of the purchases of the range and of those
    // the payments of the range pay.
    std::vector<Row> totales;
    // Fiscal purchase lines through the order and through the receipt, taxes of the
    // purchases, payment rows and payment taxes (empty when the run builds no such entry).
    std::vector<Row> fiscalesPorOrden;
    std::vector<Row> fiscalesPorRecepcion;
    std::vector<Row> impuestosCompra;
    std::vector<Row> filasPago;
    std::vector<Row> impuestosPago;
};

// Columns of the amount rows of every stage (LecturaPolizas::lineas): the document ids of the
// row's stage (0 where the stage has none), the budget account, the stage's charged and
// credited accounts, the centre, the article, the base amount (for the paid stage the purchase
// line's), the folios the references name, and the line's place.
enum ColumnaLinea {
    ColCotizacion,
    ColOrden,
    ColRecepcion,
    ColCompra,
    ColPago,
    ColCuentaId,
    ColCuentaCargo,
    ColCuentaAbono,
    ColCentroCosto,
    ColArticulo,
    ColImporte,
    ColFolioOrden,
    ColFolioRecepcion,
    ColFolioCompra,
    ColFolioPago,
    // Where the line goes among its document row's lines.
    ColOrdenLinea
};

// The statements a run reads, each with the rows it fills.
using ConsultasPolizas = QList<QPair<const QString *, std::vector<Row> *>>;
// Runs each of `consultas` into its rows, every parameter bound to `parametro`(its name),
// telling `avance` ("Lectura de documentos") each statement read; stops the reading
// (DetencionPolizas) when it answers false. Throws DbError.
void LeerConsultas(Transaction &transaction, const ConsultasPolizas &consultas,
                   const std::function<Value(const QString &)> &parametro,
                   const AvancePolizas &avance);

// The rows of a run of [inicio, fin]: the stages' documents and amounts (the accrued stage
// only when `conDevengado`), the authorisation counts, the centres' departments, the
// purchases' totals, and the fiscal rows when `fiscales` (the payment ones when `pagosFiscales`
// too). `avance` is told each statement read ("Lectura de documentos") and stops the reading
// (DetencionPolizas) when it answers false. Throws DbError.
LecturaPolizas LeerPolizas(Transaction &transaction, const QDate &inicio, const QDate &fin,
                           bool conDevengado, bool fiscales, bool pagosFiscales,
                           const AvancePolizas &avance = {});
// The budget movements of [inicio, fin] as the movement file reads them, each with its
// transfer destination's budget account. Throws DbError.
std::vector<Row> LeerMovimientos(Transaction &transaction, const QDate &inicio, const QDate &fin);

} // namespace rq::presupuesto::polizas
