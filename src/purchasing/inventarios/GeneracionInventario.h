#pragma once

#include "db/DbError.h"
#include "db/Decimal.h"
#include "purchasing/cotizaciones/Resultado.h"

#include <QString>

#include <functional>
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

using cotizaciones::Resultado;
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
};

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
    Resultado PermitirGenerar(const QString &estatus) const;
    // The keys by the header levels (requisition: 411, 412, 413) or the request's key 401 and
    // level 2 when it is in use (A5). Throws DbError.
    Resultado PermitirMovimiento(bool nivel1, bool nivel2);

    // The run. Never throws: every outcome is in the answer, and the transaction has been
    // committed (ok) or rolled back (not ok).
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

} // namespace rq::inventarios
