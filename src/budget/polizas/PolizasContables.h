#pragma once

#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Value.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace rq {
class Database;
class Transaction;
} // namespace rq

// The journal-entry files of the budget control: the budget-stage entries of the requests for
// quotation (committed, accrued, exercised by receipt or purchase, paid), the fiscal purchase
// and payment entries that follow them, and the entry of the period's budget movements, in the
// host's import format (ArchivoPolizas.h). Everything here only reads, on the caller's
// transaction; nothing is written to the database.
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

// CAMBIAR_MOMENTOS of section CONFIG of "ConfigPolCon.ini" in `carpeta`; empty when the file
// does not exist.
QString LeerCambiarMomentos(const QString &carpeta);

// "Iniciar" of the journal-entry window.
struct SolicitudPolizas
{
    QDate inicio;
    QDate fin;
    QString rutaPolizas; // empty: no journal-entry file
    QString rutaCuentas; // empty: no movement file
};

struct ResultadoPolizas
{
    // Information boxes to show, in order.
    QStringList mensajes;
    // The files written (none after a stop).
    QStringList archivos;
    int polizas = 0;
    // The entries of the journal-entry file written whose charges and credits differ (also
    // named in a message after the count).
    QList<PolizaDescuadrada> descuadradas;
};

// How a run names an entry: "Compra CO0000001", with " (póliza fiscal)" for a fiscal entry;
// a budget-stage entry by its key document and its stage ("Orden OC0000001 (devengado)").
QString DocumentoPoliza(const QString &tipo, const QString &folio, bool fiscal);
QString DocumentoEtapa(Etapa etapa, const QString &folio);
// The message that lists the entries written unbalanced, each with both sums: the first
// kMaximoDescuadradas of them, then how many more there are.
inline constexpr qsizetype kMaximoDescuadradas = 20;
QString MensajeDescuadradas(const QList<PolizaDescuadrada> &descuadradas);

// Writes the complete text of `polizas` to `ruta` whole, or none when it is empty, and appends
// the message that says so (or the system's reason the file could not be written) to
// `resultado`, followed by the list of the entries written unbalanced, when there are any.
// False when the file could not be written.
bool GuardarPolizas(const PolizasContables &polizas, const QString &ruta,
                    ResultadoPolizas &resultado);

// Checks the request, builds both texts and writes the files whole. A stop (a message of the
// builders, or the user's) writes no file and says nothing after its message. Throws DbError
// (nothing written then either).
ResultadoPolizas IniciarPolizas(PolizasContables &polizas, const SolicitudPolizas &solicitud,
                                const AvancePolizas &avance = {});

// What the window gives a run besides the request: INC_IMPUESTO is "S", and the stage switch
// of "ConfigPolCon.ini".
struct OpcionesPolizas
{
    bool incluirImpuestos = false;
    QString cambiarMomentos;
};

// "Iniciar" as the window runs it: on a read-only snapshot transaction of `database` started
// for the run and ended with it, so every stage reads the documents as they stood when the
// run began (another workstation's document committed meanwhile is in no stage, rather than
// in the later stages only). Throws DbError.
ResultadoPolizas IniciarPolizas(Database &database, const OpcionesPolizas &opciones,
                                const SolicitudPolizas &solicitud,
                                const AvancePolizas &avance = {});

// The request for quotation of a folio, for the follow-up window: its id, 0 when none.
int BuscarCotizacionPorFolio(Transaction &transaction, const QString &folio);

// One row of the follow-up chain of a request for quotation.
struct FilaSeguimiento
{
    QString folioCotizacion;
    int doctoId = 0;
    QString folio;
    QDate fecha;
    QString concepto;
    QString articulo;
    Decimal importe;
    QString tipoDocto; // "SC", "O", "R", "C", "CR"
};
// The request's lines, the order lines linked to them, the receipt and purchase lines reached
// from those, and the payments of the purchases' charges.
QList<FilaSeguimiento> CadenaSeguimiento(Transaction &transaction, int cotizacionId);

} // namespace rq::presupuesto::polizas
