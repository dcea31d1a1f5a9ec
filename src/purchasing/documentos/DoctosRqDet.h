#pragma once

#include <exception>
#include <optional>

#include "purchasing/documentos/DoctosRq.h"

#include <QHash>
#include <QtGlobal>

#include <vector>

namespace rq {

// The one home of the statements on QZRQ_DOCTOS_RQ_DET: the lines of requisitions and of
// requests for quotation. Nobody else writes to this table, but for
// "Inicializar módulo" (shell/dialogos/InicializarModulo), whose one script empties every
// document table at once from the shell floor, below this one; reports and the budget's stages
// only read it, joined in their own statements.
//
// Two workstations may edit the lines of one document. A line write re-reads the stored line
// under a no-wait lock (Vigente) and is refused when another workstation changed or deleted
// it since the window loaded it; an update then writes only the columns the window changed.
class DoctosRqDet
{
public:
    explicit DoctosRqDet(Transaction &tr)
        : m_tr(tr)
    {}
    // Lines still held by AgregarLineaRequisicion would be lost without a word: the work that
    // adds them ends with InsertarLineasPendientes(). Only an exception leaving the work drops
    // them, with the savepoint it undoes.
    ~DoctosRqDet()
    {
        Q_ASSERT(m_bloque.empty() || std::uncaught_exceptions() > m_excepcionesAlCrear);
    }

    // Every column a new line writes, in the order of its insert (VAL_VS_PPTOS is always "N").
    static const QStringList &ColumnasInsert();
    // The columns the line grid edits.
    static const QStringList &ColumnasEditables();
    // A grid row as the statements take it.
    static Campos ComoCampos(const QHash<QString, Value> &registro);

    // The supplier (PROVEEDOR_ID, CLAVE_PROV) of the document's first line that has one.
    std::optional<Row> PrimerProveedor(int doctoRqId);
    // The columns of ColumnasEditables that `registro` holds with another value than `leido`
    // (the line as the window read it): all an update of the line may write.
    static Campos Cambios(const QHash<QString, Value> &registro, const Campos &leido);

    // The lines of a requisition with their article, supplier, classification and last cost,
    // in the order they were entered: the one statement that reads them.
    static const QString kSelectLineasRequisicion;
    Query *AbrirLineasRequisicion(int doctoRqId);
    std::vector<Row> FilasRequisicion(int doctoRqId);
    // One requisition line with the same columns; nullopt when it is gone.
    std::optional<Campos> LeerLineaRequisicion(int doctoRqDetId);
    // A new requisition line (the table's defaults fill VAL_VS_PPTOS and the retention); a
    // column `linea` lacks is written null. Without POSICION the insert trigger numbers the line
    // after the document's last, reading every line of the document; work that adds many lines
    // numbers them itself from SiguientePosicion.
    void InsertarLineaRequisicion(const Campos &linea);
    // New requisition lines by the thousand (a workbook's), held and inserted
    // kLineasPorBloque at a time, each block one statement: through a server one round trip for
    // the block, where a line alone takes two (its id, its insert). Each line gets its id from
    // GEN_DOCTO_ID, in the order given, and is written as InsertarLineaRequisicion writes it,
    // except NOTAS (left null). A line bringing other values than the block's in the columns
    // every line of a block shares (ColumnasComunesBloque: the document, the user, the zeros)
    // starts a new block. Throws DbError; lines still held when the gateway goes are lost, so
    // InsertarLineasPendientes() ends the work.
    void AgregarLineaRequisicion(const Campos &linea);
    void InsertarLineasPendientes();
    static constexpr int kLineasPorBloque = 32;
    static const QStringList &ColumnasComunesBloque();
    // The position after the document's last line (1 for none).
    int SiguientePosicion(int doctoRqId);
    // True when the requisition line was put into a request for quotation.
    bool LigadaACotizacion(int doctoRqDetId);

    // What a line window relied on besides the columns it changes: who changed the line last
    // and when, and the units already quoted or ordered.
    static const QStringList &ColumnasVigiladas();
    // The line re-read under a no-wait lock (a line another workstation holds throws a lock
    // conflict), when it is still as `leido` in `columnas` and in ColumnasVigiladas: it stays
    // locked until the transaction ends. nullopt when it was deleted or changed meanwhile; the
    // lock is then let go at once, since the window's transaction stays open while its user
    // reads the refusal.
    std::optional<Campos> Vigente(int doctoRqDetId, const Campos &leido,
                                  const QStringList &columnas = {});
    // ---- Units of requisition lines put into requests for quotation ----
    // The quoted-units columns of one requisition line.
    struct CantidadesCotizadas
    {
        int doctoRqDetId = 0;
        Decimal cantidadCotDev; // units already put into requests
        Decimal cantidadACot;   // units the next copy takes
        QString seleccionado;
    };
    // Every line of the requisition, in the order entered, read under a no-wait lock: a line
    // another workstation is converting throws the lock conflict at once.
    std::vector<CantidadesCotizadas> CotizadasConBloqueo(int doctoRqId);
    // The units a conversion chose for a line: `cotDev` quoted so far including them, `aCot`
    // the units the copy takes now. An empty `seleccionado` leaves that column alone.
    void PonerCotizadas(int doctoRqDetId, const Decimal &cotDev, const Decimal &aCot,
                        const QString &seleccionado, const QString &usuario);
    // A line the conversion did not choose: the copy takes nothing of it.
    void NadaPorCotizar(int doctoRqDetId);
    void Deseleccionar(int doctoRqDetId);
    void PonerNotas(int doctoRqDetId, const QString &notas);
    // Lines the copy takes (only the chosen ones when `soloSeleccionadas`) with no price of
    // their own, which the copy prices in the supplier's currency.
    int PorCotizarSinPrecio(int doctoRqId, bool soloSeleccionadas);
    // A request gives `unidades` back to the requisition line (read under a no-wait lock):
    // its quoted units go down by them, never below 0, and no copy takes anything of it.
    void DevolverACotizar(int doctoRqDetId, const Decimal &unidades);
    // The requisition line a request line was copied from (its link row); nullopt for a line
    // typed into the request.
    std::optional<int> LineaDeRequisicion(int cotizacionDetId);
    // The requisition line a request line took its units from (its link row), read under a
    // no-wait lock: its quantity and the units already put into requests. nullopt for a line
    // typed into the request, or whose requisition line is gone.
    struct Origen
    {
        int doctoRqDetId = 0;
        Decimal cantidad;
        Decimal cotizadas;
    };
    std::optional<Origen> OrigenConBloqueo(int cotizacionDetId);
    // The units of the requisition line put into requests become `cotizadas`.
    void PonerCotizadasDeRequisicion(int doctoRqDetId, const Decimal &cotizadas);

    // The lines of a request with the names of their supplier, article and classification
    // (dsDetalle), in the order they were entered.
    Query *AbrirLineas(int doctoRqId);
    // One line with the same columns; nullopt when it is gone.
    std::optional<Campos> LeerLinea(int doctoRqDetId);
    void Insertar(const Campos &linea);
    // Writes only `cambios` whose column is in ColumnasEditables or is one of the quoted-units
    // columns the requisition sets on every change.
    void Actualizar(int doctoRqDetId, const Campos &cambios);
    void Borrar(int doctoRqDetId);
    // The stored line under a no-wait lock (see DoctosRq::Bloquear).
    std::optional<Campos> Bloquear(int doctoRqDetId);

    int Contar(int doctoRqId);
    // Every line of the request takes the header's supplier, but a line that took the price
    // and discount offered by supplier 2 or 3 of the three suppliers' prices (`proveedor2`,
    // `proveedor3`; 0 for none) keeps that supplier, so that it is ordered where it was priced.
    void CopiarProveedor(int doctoRqId, const Value &proveedorId, int proveedor2, int proveedor3);
    // Whether a line (its PROVEEDOR_ID, PRECIO_UNITARIO, PCTJE_DSCTO and the offers
    // PRECIO_UNITARIO_Pn, PCTJE_DSCTOn) carries the price of supplier 2 or 3 with that supplier.
    static bool TomoPrecioDeProveedor(const QHash<QString, Value> &linea, int proveedor2,
                                      int proveedor3);
    // True when every article group has CANTIDAD_COT_DEV >= CANTIDAD (also with no line).
    bool SurtidaTotal(int doctoRqId);

    // Budget account of a line (null and null clear it) and of every line of a request.
    void PonerCuenta(int doctoRqDetId, const Value &cuentaId, const Value &centroCostoId);
    void QuitarCuentas(int doctoRqId);
    struct LineaCuenta
    {
        int doctoRqDetId = 0;
        int articuloId = 0;
        int departamentoId = 0;
    };
    std::vector<LineaCuenta> LineasParaCuentas(int doctoRqId);

    // (line id, units) of every line of the request, for giving units back.
    std::vector<std::pair<int, Decimal>> Cantidades(int doctoRqId);

    // ---- Line authorisation and budget flags of a request for quotation ----
    // Lines of the request whose amount is authorised against the budget.
    int ContarConPresupuesto(int doctoRqId);
    // The stored budget flag of a line ("S"/"N"; empty when the line is gone).
    QString ValVsPptos(int doctoRqDetId);
    void PonerValVsPptos(int doctoRqDetId, bool autorizado);
    // The line authorised by hand ("N") or from an open order ("A") with its date and user.
    void AutorizarLinea(int doctoRqDetId, const Value &fecha, const Value &usuario,
                        const QString &tipoAut);
    // The line authorisation taken away: flag "N", date, user and kind null.
    void QuitarAutorizacionLinea(int doctoRqDetId);
    // Every line of the request authorised, or taken away with its budget flag.
    void AutorizarLineas(int doctoRqId);
    void QuitarAutorizacionLineas(int doctoRqId);
    // Sum of net amount plus tax minus retention of the lines with units (only the authorised
    // ones when `soloAutorizadas`); 0 for a request without such lines.
    Decimal Total(int doctoRqId, bool soloAutorizadas);
    // Every line with what the open-order authorisation reads, in the request's order.
    std::vector<Row> LineasOrdenesAbiertas(int doctoRqId);
    // The line authorised from an open order with the order's flag, time and user.
    void AutorizarDesdeOrdenAbierta(int doctoRqDetId, const Value &nivel, const Value &fecha,
                                    const Value &usuario);
    // The line's budget flag from an open order (kind "A").
    void PresupuestoDesdeOrdenAbierta(int doctoRqDetId, const Value &valVsPptos);
    // The stored budget account of a line (0 for none).
    int CuentaLinea(int doctoRqDetId);
    // The authorised lines of a request with their supplier, article, account, cost centre and
    // fund (dsControlPresupuestal), in the order they were entered.
    static const QString kSelectControlPresupuestal;
    // The budget grid's post: account, cost centre, position and budget flag.
    void ActualizarControlPresupuestal(int doctoRqDetId, const Value &cuentaId,
                                       const Value &centroCostoId, const Value &posicion,
                                       const Value &valVsPptos);

    // ---- Prices of up to three suppliers per line (request for quotation) ----
    // The lines with the names of their supplier and article, the article's last cost and the
    // line supplier's last price (dsPrecios), in the order they were entered.
    static const QString kSelectPrecios;
    // The columns the prices grid writes.
    static const QStringList &ColumnasPrecios();
    // Writes only `cambios` whose column is one of ColumnasPrecios.
    void ActualizarPrecios(int doctoRqDetId, const Campos &cambios);
    // Every line of the request with what a row of a returned price workbook may name it by:
    // DOCTO_RQ_DET_ID, CLAVE_ARTICULO, the article's NOMBRE and DESCRIPCION_ARTICULO (each null
    // when the line has none), in the order they were entered. Read once for a whole workbook.
    std::vector<Row> LineasParaLibroPrecios(int doctoRqId);
    // Supplier `proveedor`'s (1 to 3) offered unit price and discount of one line.
    void PonerPrecioProveedor(int proveedor, int doctoRqDetId, const Decimal &precio,
                              const Decimal &descuento);

    // ---- Purchase orders from a request ----
    // The lines with what a run needs to decide what to order from them: DOCTO_RQ_DET_ID,
    // ARTICULO_ID, PROVEEDOR_ID, CANTIDAD, CANTIDAD_COT_DEV, CANTIDAD_A_COT, NIVEL_AUT1, in the
    // order they were entered.
    std::vector<Row> LineasPorOrdenar(int doctoRqId);
    // Units this run orders of the line, the units ordered so far, who and when.
    void PonerPorOrdenar(int doctoRqId, int doctoRqDetId, const Decimal &aOrdenar,
                         const Decimal &ordenadas, const QString &usuario,
                         const QDateTime &momento);
    // Nothing of the line is ordered in this run.
    void NadaPorOrdenar(int doctoRqId, int doctoRqDetId);
    // The partial dialog's choice: an unchosen row orders nothing; a chosen row orders its
    // units and carries `ordenadas`.
    void PonerPorOrdenarParcial(int doctoRqDetId, const Decimal &aOrdenar, const QString &usuario,
                                const QDateTime &momento);
    void PonerPorOrdenarParcial(int doctoRqDetId, const Decimal &aOrdenar, const Decimal &ordenadas,
                                const QString &usuario, const QDateTime &momento);
    // The distinct articles of the request that exist in the host, by id.
    std::vector<int> ArticulosDelDocumento(int doctoRqId);
    // Authorised lines whose budget is not authorised.
    int PartidasSinPresupuesto(int doctoRqId);
    // The suppliers with units to order (PROVEEDOR_ID, CLAVE_PROV), as the server returns them.
    std::vector<Row> ProveedoresPorOrdenar(int doctoRqId);
    // The lines as the run copies them into order lines.
    std::vector<Row> LineasParaOrden(int doctoRqId);

    // ---- Inventory documents from a requisition or a request ----
    // No line of the document is chosen for the movement.
    void DesmarcarParaSurtir(int doctoRqId);
    // The inventory dialog's choice: a chosen line supplies `aSurtir`; any other line supplies
    // nothing. Who and when are stamped. The supplied units (CANTIDAD_SURT) are not the
    // dialog's to write: only the run that issues them, and a cancellation, change them.
    void PonerPorSurtir(int doctoRqDetId, const Decimal &aSurtir, const QString &usuario,
                        const QDateTime &momento);
    void NadaPorSurtir(int doctoRqDetId, const QString &usuario, const QDateTime &momento);
    // The line ticked ("S") or not ("N") for the movement.
    void PonerSeleccionParaSurtir(int doctoRqDetId, bool seleccionado);
    // The lines with what a movement needs of them (DOCTO_RQ_DET_ID, ARTICULO_ID,
    // SELECCIONADO, CANTIDAD_A_SURT, NIVEL_AUT1, CANTIDAD, CANTIDAD_SURT, NOMBRE_ARTICULO and
    // the article's CONTENIDO_UNIDAD_COMPRA), in the order they were entered.
    std::vector<Row> LineasPorSurtir(int doctoRqId);
    // The document's lines of one article, every column, as the server returns them, held
    // (no wait) until the transaction ends: the units given back are computed from them.
    std::vector<Row> LineasDeArticulo(int doctoRqId, int articuloId);
    void PonerSurtidas(int doctoRqDetId, const Decimal &surtidas);
    // The line at `posicion` (DOCTO_RQ_DET_ID, CANTIDAD, CANTIDAD_COT_DEV), held (no wait) until
    // the transaction ends; nullopt when none.
    std::optional<Row> LineaEnPosicion(int doctoRqId, int posicion);
    void PonerOrdenadas(int doctoRqDetId, const Decimal &ordenadas);

private:
    Decimal CotizadaConBloqueo(int doctoRqDetId);
    void DevolverCotizadas(int doctoRqDetId, const Decimal &unidades);
    void AnularCotizadas(int doctoRqDetId);

    Transaction &m_tr;
    std::unique_ptr<Query> m_lineas;
    std::unique_ptr<Query> m_insertarLinea;
    std::unique_ptr<Query> m_insertarBloque;
    std::vector<Campos> m_bloque;
    int m_excepcionesAlCrear = std::uncaught_exceptions();
};

} // namespace rq
