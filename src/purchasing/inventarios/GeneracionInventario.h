#pragma once

#include "db/DbError.h"
#include "db/Decimal.h"
#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace rq {
class Modulo;
class Transaction;
} // namespace rq

// Inventory documents written into the host from a requisition or a request for quotation: an
// exit ("salida") or a transfer ("traspaso") of the units the inventory dialog chose, with its
// lot breakdown, balanced and applied by the host and linked back to the document by folio.
namespace rq::inventarios {

using cotizaciones::ResultadoReglaCotizacion;
using cotizaciones::TipoMensaje;

// The kind of document the movement comes from.
enum class Origen {
    Requisicion,
    Cotizacion
};

inline constexpr int kConceptoTraspaso = 36;

// What the inventory dialog hands the run besides the lines it wrote.
struct Eleccion
{
    QString concepto;       // the concept lookup's text
    QString almacen;        // the origin warehouse's
    QString almacenDestino; // the destination's (a transfer)
    QString descripcion;    // "Descripción:"
    bool unidadCompra = true;
    int centroCostoId = 0; // requisition side: the chosen cost centre; 0 none
    // By line (DOCTO_RQ_DET_ID): the warehouse units its figure stands for where the figure,
    // in the purchase unit, is only their rounding. Supplying what is available gives a line
    // of boxes of 12 the 4 pieces in stock, which the line keeps as 0.33333 box; those 4
    // pieces leave, never the 3.99996 the figure converts to. They count only while the line
    // still holds that figure (CifraDeAlmacen).
    std::map<int, Decimal> almacenExacto;
};

// A line a movement asks the warehouse for: its article and the units the warehouse issues.
struct Pedido
{
    int doctoRqDetId = 0;
    int articuloId = 0;
    QString nombre;
    Decimal unidades; // sale units
    bool lotes = false; // lot-tracked: its assigned lots are checked too
};

// What a movement would take beyond the stock, as the dialog shows it: the articles (for the
// shortage choice, or the request's refusal) and the articles whose lots fall short.
struct Faltantes
{
    QStringList articulos;
    QStringList lotes;
    bool vacio() const { return articulos.isEmpty() && lotes.isEmpty(); }
};

// The one stock check of a movement, which the dialog's "Guardar" and the run both apply, so
// the run never refuses what the dialog accepted: the lines of one article together against
// the stock of the origin warehouse (a requisition reads the units available, EXIS_DISP; a
// request the stock, EXIS_UNID), and the units assigned to each lot, over every line, against
// the lot's stock (a key that names no lot has none). One entry per article. Throws DbError.
Faltantes RevisarExistencias(Transaction &tr, Origen origen, int almacenId,
                             const std::vector<Pedido> &pedidos);

struct Mensaje
{
    TipoMensaje tipo = TipoMensaje::Informacion;
    QString texto;
};

// What a run answers. The window shows `errorGeneral` through the error routine (when set),
// then each message in order; it closes when `intentado`, and after a success it opens the
// print window on the new document.
struct ResultadoMovimiento
{
    bool ok = false;
    bool intentado = false; // the run reached its writes (success or not)
    QString FolioInventario;
    QString ConceptoInventario;
    std::vector<Mensaje> mensajes;
    std::optional<DbError> errorGeneral;
    // The stock another workstation took since the dialog checked it: the run wrote nothing and
    // left the transaction with the dialog's choice open, for the dialog to offer its shortage
    // choice again. Not `intentado`.
    Faltantes faltantes;
};

// The units of a line typed in the dialog, in the two units that count them. A line's quantity,
// its supplied units and what a cancellation gives back are in the line's own unit, the
// article's purchase unit; the warehouse counts its stock and lots in the sale unit, and
// CONTENIDO_UNIDAD_COMPRA sale units make one purchase unit. With "Unidad de compra" the typed
// units are purchase units; with "Unidad de venta" (or an article without content) they are
// what the warehouse issues. `renglon` is rounded to the five decimals the line keeps: it is
// what the figures shown and the unit budgets count, never what is added up (see
// SurtidoRenglon).
struct UnidadesSurtido
{
    Decimal almacen; // what the warehouse issues (sale units)
    Decimal renglon; // what the line counts as supplied (purchase units)
};
UnidadesSurtido ConvertirUnidades(const Decimal &tecleadas, const Decimal &contenido,
                                  bool unidadCompra);
// The figure, in the unit chosen, of `almacen` warehouse units: in the purchase unit rounded to
// the five decimals the line keeps (4 pieces of a box of 12 make 0.33333 box). Such a figure is
// no exact measure of those units (ConvertirUnidades makes 3.99996 pieces of it), so whoever
// gives a line this figure keeps the units beside it (Eleccion::almacenExacto).
Decimal CifraDeAlmacen(const Decimal &almacen, const Decimal &contenido, bool unidadCompra);

// The decimals the inventory dialog shows a line's supplied and pending units with
// ("Unidades~surtidas", "Unidades~por surtir"), rounded half away from zero.
inline constexpr int kDecimalesRenglon = 2;

// The warehouse units a figure of the line's unit stands for. Figures of five decimals are
// often only the rounding of whole warehouse units (4 pieces of a box of 12 were kept as 0.33333
// box, and three such figures add up to 0.99999): when a whole number of units lies within what
// `redondeos` roundings to five decimals can have moved the figure (half a unit of the fifth
// decimal each, in the line's unit), the figure stands for that whole number, so nobody issues or
// keeps the rounding's fraction of a piece (1.66666 boxes of 12 are 20 pieces). Otherwise, and
// without a content (one unit is the other), it stands for its conversion, to five decimals.
Decimal AlmacenDeCifra(const Decimal &cifra, const Decimal &contenido, int redondeos);

// A line's supply, kept exact across documents. What each document issued it is kept in the
// unit it left the warehouse in (QZRQ_SURTIDO_INVENTARIO), and the line's supplied units
// (CANTIDAD_SURT, its own unit) are derived from everything the line counts in that unit,
// converted once: four pieces at a time to a line of 5 boxes of 12 make 1 box after the third
// document and 5 once the 60th piece has left, never 0.99999 and 4.99999. Documents recorded
// before the warehouse units were kept count the whole pieces their figure stood for, and the
// supplied units no recorded document accounts for (documents issued before any was recorded)
// count as the rest of CANTIDAD_SURT, in whole pieces when it is a rounding's residue and never
// below nothing: a line always counts at least what its live documents gave it.
struct SurtidoRenglon
{
    Decimal cantidad;  // CANTIDAD
    Decimal surtidas;  // CANTIDAD_SURT as stored
    Decimal emitidas;  // warehouse units its documents not cancelled issued it, as kept
    Decimal contenido; // CONTENIDO_UNIDAD_COMPRA; none (0) when both units are one
    // The line units of its documents not cancelled that were recorded before the warehouse
    // units were kept, one figure each.
    std::vector<Decimal> anteriores = {};

    // The warehouse units the line's documents not cancelled gave it.
    Decimal Documentadas() const;
    // The warehouse units the line counts beyond its recorded documents; never negative.
    Decimal Resto() const;
    // Everything the line counts as supplied, in warehouse units.
    Decimal Almacen() const { return Documentadas() + Resto(); }
    // The supplied units the line counts, in its own unit: derived once from Almacen().
    Decimal Surtidas() const;
    // What is left to supply as the line's unit shows it (the dialog's "Unidades~por surtir").
    Decimal PendientesRenglon() const { return cantidad - Surtidas(); }
    // What is left to supply in the warehouse's unit, exactly: the line's quantity in sale units
    // less everything the line counts.
    Decimal PendientesAlmacen() const;
    // The line's supplied units once `almacen` more warehouse units left for it (given back:
    // negative), never below nothing.
    Decimal SurtidasCon(const Decimal &almacen) const;
    // The line's supplied units with its documents as they are and `resto` warehouse units
    // beyond them (a cancellation keeps or takes the rest).
    Decimal SurtidasConResto(const Decimal &resto) const;
    // Whether `tecleadas` mean all that is pending: typed in the line's unit ("Unidad de
    // compra", or an article whose two units are one), they are the pending units as kept or as
    // the dialog shows them (kDecimalesRenglon). A user types back the figure read: 4.66667
    // boxes pending show 4.67, and 4.67 means those 4.66667.
    bool TodoLoPendiente(const Decimal &tecleadas, bool unidadCompra) const;
    // What the warehouse issues for `tecleadas` (ConvertirUnidades), except that units meaning
    // all that is pending (TodoLoPendiente) issue exactly what is pending: the figures of the
    // line's unit are rounded, and their rounding is never issued (4.66667 or 4.67 boxes of 12
    // pending issue 56 pieces, not 56.00004 or 56.04).
    Decimal Emitir(const Decimal &tecleadas, bool unidadCompra) const;
    // Whether `tecleadas` go beyond what is pending: compared in the unit they were typed in,
    // so pieces against the pieces pending and never against a rounded box figure; the pending
    // figure as shown is all that is pending, not beyond it.
    bool Excede(const Decimal &tecleadas, bool unidadCompra) const;
};

// The line being written (from 1) of how many.
using Progreso = std::function<void(int actual, int total)>;

// The document text of the movement: where it came from, a blank and the free description, cut
// to the 200 characters of the host's column.
QString DescripcionInventario(Origen origen, const QString &folioRequisicion,
                              const QString &folioCotizacion, const QString &descripcion);
// The folio of a concept's series: the series (none for "@") and the number, normalised to the
// host's nine characters; empty when they do not fit.
QString FolioInventario(const QString &serie, qint64 consecutivo);

// One document's inventory movement, in its window's transaction. The checks answer and never
// ask; the run writes everything under the savepoint "GEN_IN" and then commits the transaction,
// including what the inventory dialog wrote into the lines, or rolls all of it back.
class GeneracionInventario
{
public:
    GeneracionInventario(Transaction &tr, Modulo &modulo, Origen origen, int doctoRqId);

    // The button: never from a cancelled document; a request also not when closed.
    ResultadoReglaCotizacion PermitirGenerar(const QString &estatus) const;
    // The keys by the header levels (requisition: 411, 412, 413) or the request's key 401 and
    // level 2 when it is in use (A5). Throws DbError.
    ResultadoReglaCotizacion PermitirMovimiento(bool nivel1, bool nivel2);

    // The run. Never throws: every outcome is in the answer, and the transaction has been
    // committed (ok) or rolled back (not ok), except when the stock fell short meanwhile
    // (`faltantes`): then only the run's own writes are undone.
    ResultadoMovimiento GenerarMovimientoInventario(const Eleccion &eleccion,
                                                    const Progreso &progreso = {});

private:
    struct Contexto;
    void ejecutar(const Eleccion &eleccion, const Progreso &progreso, Contexto &c,
                  ResultadoMovimiento &r);
    bool CrearDoctoInventario(Contexto &c, ResultadoMovimiento &r);
    bool CrearDetalleInventario(Contexto &c, int articuloId, int doctoRqDetId,
                                const Decimal &unidades, ResultadoMovimiento &r);
    bool AplicarDoctoInventario(int doctoInId, ResultadoMovimiento &r);
    QString texto(const char *requisicion, const char *cotizacion) const;

    Transaction &m_tr;
    Modulo &m_modulo;
    Origen m_origen;
    int m_doctoRqId = 0;
};

// Whether the stock of the units issued is checked: unless the preference
// ACEPTAR_SIN_EXIS says "S" (accept without stock), a missing preference included. Throws
// DbError.
bool ControlarExistencia(Transaction &tr);

// Whether supply is controlled (preference OC2): the listing procedures keep each line's
// supplied units and offer only what is pending unless OC2 is "N", a company without the row
// included; the dialog's limit and bookkeeping and a cancellation's give-back read it the same
// way, so supplied units are never kept by one and dropped by another. Throws DbError.
bool SurtidoControlado(Transaction &tr);

} // namespace rq::inventarios
