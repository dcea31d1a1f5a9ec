#pragma once

#include "db/DbError.h"
#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <set>

namespace rq {
class Modulo;
class Transaction;
} // namespace rq

// Purchase orders from an authorised request for quotation: one host purchase order per
// supplier with units to order, its lines, totals and free fields, linked back to the request.
namespace rq::ordenes {

using cotizaciones::ResultadoReglaCotizacion;
using cotizaciones::TipoMensaje;

inline const QString kMensajeNoHayPartidas = QStringLiteral(
    "No hay partidas por generar en la Orden de Compra. Se detiene la operación.Revise proveedor.");
inline const QString kPreguntaCierre = QStringLiteral("¿Desea cerrar la solicitud de cotización? ");

// What a run answers. The window shows `errorGeneral` through the error routine (when set),
// then `mensaje` with its kind; after a success it opens the print window on ultimoFolio().
struct ResultadoGeneracion
{
    bool ok = false; // every order written and committed
    QStringList folios;
    QString mensaje;
    TipoMensaje tipo = TipoMensaje::Error;
    std::optional<DbError> errorGeneral;
    // Set when the orders were committed but the request's budget figures could not be
    // recalculated: the success is not a plain one.
    QString avisoPresupuesto;

    QString ultimoFolio() const { return folios.isEmpty() ? QString() : folios.last(); }
};

// The supplier being written (from 1) of how many.
using Progreso = std::function<void(int actual, int total)>;

// The header levels the purchase-order path requires with levels 1 (A3) and 2 (A5) in use.
bool MatrizAutorizacion(const QString &a3, const QString &a5, bool nivel1, bool nivel2);

// The order description: the request's, cut to leave room for where it came from, then the
// whole cut to 200 characters.
QString DescripcionOrden(const QString &descripcionCot, const QString &folioRequisicion,
                         const QString &folioCotizacion, const QString &departamentoNotificado);

// One request's purchase-order generation, in the request window's transaction. The checks
// answer and never ask; the run writes everything under the savepoint "GEN_OC" and then
// commits the transaction, or rolls all of it back (the quantity preparation included).
class GeneracionOC
{
public:
    GeneracionOC(Transaction &tr, Modulo &modulo, int doctoRqId);

    // The start: a cancelled request never; a closed one with key 558.
    ResultadoReglaCotizacion PermitirGenerar(const QString &estatus);
    // The folio of the orders to come (TIPO_FOLIO "A" a series, "M" the typed folio) and the
    // taxes of every article of the request.
    ResultadoReglaCotizacion ValidarFolioOC(const QString &folioTecleado);
    // Every authorised line has its budget authorised.
    bool PartidasConPresupuesto();
    // Every check before the closing question, in order. `nivel1`, `nivel2`: the header
    // levels the window shows.
    ResultadoReglaCotizacion ValidarGeneracionOC(const QString &folioTecleado, bool nivel1,
                                                 bool nivel2);

    // "Fecha del documento:" must be a date of the years documents live in; checked again by
    // the run, before anything is written.
    static ResultadoReglaCotizacion ValidarFechaOC(const QDate &fecha);

    // Only an open request asks whether to close it after the run; any other is closed.
    static bool PreguntarCierre(const QString &estatus);
    // Yes to the question needs key 123 (closing a request); refused, the run goes on and
    // leaves the request open.
    ResultadoReglaCotizacion PermitirCierre();

    // The total run's units: every line with units pending (and authorised when lines are
    // authorised, A4 "S") orders all of them; lines without article or supplier, which no
    // order can carry, and all others order nothing. With units controlled (OC1 "S") the
    // ordered units grow by as much. Written in the transaction, not committed. Throws DbError.
    void PrepararTotal();

    struct Opciones
    {
        QDate fecha;           // "Fecha del documento:"
        QString folioTecleado; // TIPO_FOLIO "M"
        QString serie;         // the series the partial dialog shows; empty: the module's
        bool cerrar = false;   // close the request after the run
        Progreso progreso;
    };
    // The run. Never throws: every outcome is in the answer, and the transaction has been
    // committed (ok) or rolled back (not ok).
    ResultadoGeneracion GenerarOrdenCompra(const Opciones &opciones);

    QString TipoFolioOC();

private:
    void ejecutar(const Opciones &opciones, ResultadoGeneracion &r);
    QString AsignarFolioOC(const Opciones &opciones);
    QString preferencia(const QString &nombre);
    bool permiso(const QString &clave);

    Transaction &m_tr;
    Modulo &m_modulo;
    int m_doctoRqId = 0;
};

} // namespace rq::ordenes
