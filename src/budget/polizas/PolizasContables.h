#pragma once

#include "budget/polizas/LecturaPolizas.h"
#include "db/Decimal.h"
#include "db/Value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace rq {
class Transaction;
} // namespace rq

// The entries of the journal-entry files, in the host's import format (ArchivoPolizas.h): the
// budget-stage entries of the requests for quotation (committed, accrued, exercised by receipt
// or purchase, paid; PolizasEtapas.cpp), the fiscal purchase and payment entries that follow
// them (PolizasFiscales.cpp), and the entry of the period's budget movements
// (PolizasMovimientos.cpp). Nothing here writes to the database.
namespace rq::presupuesto::polizas {

// The documents of one row of a stage (0 where the row has none).
struct IdsDocumento
{
    int pagoId = 0;
    int cotizacionId = 0;
    int compraId = 0;
    int ordenId = 0;
    int recepcionId = 0;
};

// An entry written whose charges and credits differ: what it books (the document and the kind
// of entry) and both sums.
struct PolizaDescuadrada
{
    QString documento;
    Decimal cargos;
    Decimal abonos;
};

// One request (with its order and receipt) through which a purchase was reached.
struct OrigenCompra
{
    int cotizacionId = 0;
    QString folioCotizacion;
    int ordenId = 0;
    int recepcionId = 0;
};

// One amount row of a stage, as its lines are written: the budget account's pair with the
// stage's charged and credited accounts, the article and the amount (for the paid stage the
// purchase line's amount, before the share), and the folios the line references.
struct LineaEtapa
{
    int cuentaId = 0;
    QString cuentaCargo;
    QString cuentaAbono;
    int centroCostoId = 0;
    int articuloId = 0;
    Decimal base;
    QString folioOrden;
    QString folioRecepcion;
    QString folioCompra;
    QString folioPago;
};

// The working state of a journal-entry run and the pieces every journal-entry builder shares:
// the four stage buffers, the complete text, the movement buffers, the pending header, the
// current request folio and department key, and the entry counters. Lines go into a buffer
// through EscribirDetalle, which writes the pending header first when the entry being written
// has none yet, so no line lands under another entry's header and the counter counts the
// entries that reach the file. Throws DbError for a database failure and DetencionPolizas for
// the stops the user is told about.
class PolizasContables
{
public:
    explicit PolizasContables(Transaction &transaction);
    ~PolizasContables();

    // Settings the caller gives: INC_IMPUESTO is "S" (amounts with the article's taxes), and
    // the stage switch of "ConfigPolCon.ini" (any non-empty value leaves the accrued stage
    // out).
    bool IncluirImpuestos = false;
    QString CambiarMomentos;

    // Settings read by LeerConfiguracion.
    bool PolizasFiscales = true;
    bool IntegracionBancos = false;
    QString TipoPoliza;
    QString ClaveMoneda;

    std::array<QStringList, 4> mPresup;
    QStringList mCompleto;
    QStringList mMovto1;
    QStringList mMovimientos;
    QString FolioActual;
    QString DeptoActual;
    // Entries written into the buffers since LimpiarPolizas; movement lines written.
    int Contador = 0;
    int ContadorMovimientos = 0;

    // Empties the buffers, the texts, the pending header, both counters and what was read.
    void LimpiarPolizas();

    // What a builder read set-based, kept for the lookups of the entries it builds; a
    // document outside what was given is read on its own when asked for.
    // Cost centres' department keys (CENTRO_COSTO_ID, CLAVE): every centre not given has none.
    void CargarCentros(const std::vector<Row> &filas);
    // Every cost centre's department key, read in one statement.
    void LeerCentros();
    // Purchases' totals (DOCTO_CM_ID, TOTAL_IMPUESTOS, TOTAL_A_PAGAR).
    void CargarTotales(const std::vector<Row> &filas);
    // Requests' authorisation counts (DOCTO_RQ_ID, DETALLES, TOTAL).
    void CargarAutorizaciones(const std::vector<Row> &filas);
    // The taxes of the purchases `compras` (DOCTO_CM_ID, IMPORTE_IMPUESTO, CUENTA_EN_COMPRAS),
    // in the order they are written.
    void CargarImpuestosCompra(const std::vector<Row> &filas, const QList<int> &compras);
    // The rows (DOCTO_CP_ID, IMPORTE, CUENTA_CONTABLE, DESCRIPCION_POLIZA, NOMBRE) and
    // the taxes (DOCTO_CP_ID, IMPORTE, TIPO_IMPTO_ID, CUENTA_EN_COMPRAS) of the payments
    // `pagos`, in the order they are written.
    void CargarPagos(const std::vector<Row> &filas, const std::vector<Row> &impuestos,
                     const QList<int> &pagos);

    // The amount with the article's taxes (the host's PRECIO_CON_IMPTO).
    Decimal PrecioConImpuesto(int articuloId, const Decimal &importe);
    // The key of the cost centre's host accounting department; empty when it has none.
    QString ClaveDeptoCentroCosto(int centroCostoId);

    // Opens a new entry: `encabezado` waits until its first line is written. `documento`
    // names the entry where the run reports it ("Compra CO0000001 (póliza fiscal)").
    void AbrirPoliza(const QString &encabezado, const QString &documento = {});
    // Writes a detail line into buffer `buffer` (0 to 3), the pending header before it, and
    // adds its amount to its entry's charges ("C") or credits ("A").
    void EscribirDetalle(int buffer, const QString &cuenta, const QString &depto,
                         const QString &lado, const Decimal &importe, const QString &referencia,
                         const QString &referencias);

    // The entries written since LimpiarPolizas whose charges and credits differ, in the order
    // they were written.
    QList<PolizaDescuadrada> Descuadradas() const;

    // Reads the fiscal switch, the journal type, the currency key and the payables
    // integration switch. Throws DetencionPolizas for a missing journal type or currency key.
    void LeerConfiguracion();

    // The budget-stage and fiscal entries of the documents dated in [inicio, fin], appended to
    // the complete text (committed, accrued, receipt, purchase, paid), from the rows
    // LeerPolizas reads. Throws DetencionPolizas (also when `avance` answers false) and
    // DbError.
    void GenerarPolizasPresupuesto(const QDate &inicio, const QDate &fin,
                                   const AvancePolizas &avance = {});

    // Refuses (DetencionPolizas) a request for quotation whose budget lines are not all
    // authorised at line level, or that has no authorised line.
    void VerificarAutorizacion(int cotizacionId);

    // The detail lines of one document row of a stage, into the stage's buffer, from the amount
    // rows of the run's reading (none outside a run). `participacion` is the paid share of the
    // purchase in percent (paid stage only).
    void AgregarLineasEtapa(Etapa etapa, const Decimal &participacion, const IdsDocumento &ids);

    // The charge and credit lines of one amount row into the stage's buffer: the amount (with
    // the article's taxes when IncluirImpuestos, the paid share applied), nothing when it is
    // not above zero, else the account checks (stops naming FolioActual) and the two lines.
    void EscribirLineaEtapa(Etapa etapa, const Decimal &participacion, const LineaEtapa &linea);

    // Appends the four buffers, in order, to the complete text and empties them.
    void CerrarEtapas();

    // The share of a purchase's total to pay that `importe` pays, in percent; 0 when the
    // purchase has nothing to pay.
    Decimal ParticipacionPago(int compraId, const Decimal &importe);

    // Fiscal entries ("C" purchase into buffer 2, "CR" payment into buffer 3), for one
    // document row; the caller opened the entry.
    void AgregarLineasFiscales(const QString &tipo, int proveedorId, const IdsDocumento &ids);
    // The fiscal purchase lines of a purchase reached through each of `origenes`, then its
    // taxes and its payable once.
    void AgregarLineasFiscalesCompra(int proveedorId, int compraId,
                                     const QList<OrigenCompra> &origenes);
    // The fiscal purchase lines of a purchase that reached the budget without a request:
    // `lineas` are its own lines (FOLIO, ARTICULO_ID, ALMACEN_ID, IMPORTE), then its taxes and
    // its payable once.
    void AgregarLineasFiscalesCompraPropia(int proveedorId, int compraId,
                                           const std::vector<Row> &lineas);
    // The fiscal payment lines of a payment of the purchase `compraId`.
    void AgregarLineasFiscalesPago(int proveedorId, int compraId, int pagoId);

    // The entry of the budget movements dated in [inicio, fin] (header dated `fin`), into the
    // movement text. Throws DetencionPolizas for a budget account without its stage accounts.
    void GenerarPolizaMovimientos(const QDate &inicio, const QDate &fin);

private:
    struct Totales
    {
        Decimal impuestos;
        Decimal aPagar;
    };
    struct Indices;
    // The rows `cache` holds for `clave`; read on their own with `sql` (its parameter
    // `parametro` = `clave`) when none were loaded for it.
    const std::vector<Row> &FilasPorClave(QHash<int, std::vector<Row>> &cache, int clave,
                                          const QString &sql, const QString &parametro);
    Totales TotalesCompra(int compraId);
    QString CuentaPorPagar(int proveedorId);

    QString CuentaCompras(const Value &articuloId, const Value &almacenId);
    // A fiscal purchase line of `fila` (FOLIO, ARTICULO_ID, ALMACEN_ID, IMPORTE); `concepto`
    // receives the entry's text.
    void EscribirLineaCompraFiscal(const Row &fila, QString &concepto);
    // The purchase's taxes and its payable, after its lines.
    void CerrarCompraFiscal(int compraId, const Totales &totales, const QString &cuentaCxp,
                            const QString &concepto);
    // A fiscal line: the current department key and request folio, `concepto` as its text.
    void EscribirFiscal(int buffer, const QString &cuenta, const QString &lado,
                        const Decimal &importe, const QString &concepto);

    Transaction &m_tr;
    // The rows of the run (LeerPolizas) and the ranges of each document's rows in them.
    LecturaPolizas m_lectura;
    std::unique_ptr<Indices> m_indices;
    QString m_encabezadoPendiente;
    QString m_documentoPendiente;
    // The entries written, with the sums of their sides.
    QList<PolizaDescuadrada> m_escritas;
    // What a run asks again and again, read once per run.
    QHash<int, bool> m_autorizadas;
    QHash<int, QString> m_deptos;
    bool m_centrosCargados = false;
    QHash<int, Totales> m_totales;
    QHash<QString, QString> m_cuentasCompras;
    QHash<int, QString> m_cuentasCxp;
    std::optional<Value> m_preferenciaCxp;
    QHash<QString, Decimal> m_preciosConImpuesto;
    QHash<int, std::vector<Row>> m_impuestosCompra;
    QHash<int, std::vector<Row>> m_filasPago;
    QHash<int, std::vector<Row>> m_impuestosPago;
};

// How a run names an entry: "Compra CO0000001", with " (póliza fiscal)" for a fiscal entry;
// a budget-stage entry by its key document and its stage ("Orden OC0000001 (devengado)").
QString DocumentoPoliza(const QString &tipo, const QString &folio, bool fiscal);
QString DocumentoEtapa(Etapa etapa, const QString &folio);

} // namespace rq::presupuesto::polizas
