/*
 * Moves requisition lines into quotation requests inside the caller's transaction.
 * ConversionRequisicion works in steps: Abrir sets a savepoint, locks the requisition's lines and
 * lists them. Guardar writes the chosen quantities and checks the supplier's exchange rate. Crear
 * copies the lines into a new request and releases the savepoint; Descartar instead rolls back to
 * it. AgregarRequisicion and QuitarRequisicion add a requisition's lines to an existing request or
 * take them back, each under its own savepoint, and they return database failures as refusals.
 */
#include "purchasing/conversion/Conversion.h"

#include "db/DbError.h"
#include "common/errores/MensajeError.h"
#include "purchasing/documentos/DoctosRq.h"

#include <algorithm>
#include <map>

namespace rq::conversion {

const QString kUnidadesIncorrectas =
    QStringLiteral("Las unidades están incorrectas, no es posible continuar.");
const QString kSinSeleccion =
    QStringLiteral("Seleccione por lo menos un artículo, no es posible continuar.");
const QString kUnidadesMayores =
    QStringLiteral("Las unidades a ordenar no pueden ser mayor a las unidades por cotizar.");
const QString kErrorPartidas = QStringLiteral(
    "Error al actualizar partidas del documento de requisición,\rCierre la aplicación y vuelva a "
    "intentarlo.");

namespace {

// Shared by Abrir, Descartar and Crear; Abrir discards any open one first, so each object has at
// most one.
const QString kSavepoint = QStringLiteral("CONVERSION");

// The chosen rows must all carry units and there must be one; checked before any write so a
// refusal leaves nothing behind.
ResultadoConversion VerificarSeleccion(const std::vector<Renglon> &renglones, bool todos = false)
{
    int elegidos = 0;
    for (size_t i = 0; i < renglones.size(); ++i) {
        if (!todos && !renglones[i].elegido())
            continue;
        if (renglones[i].cantidadACot.isZero() || renglones[i].cantidadACot.isNegative())
            return ResultadoConversion::Rechazo(kUnidadesIncorrectas,
                                                ResultadoConversion::Tipo::Error, int(i));
        ++elegidos;
    }
    if (elegidos == 0)
        return ResultadoConversion::Rechazo(kSinSeleccion);
    return ResultadoConversion::Bien();
}

// The first row with that line id decides; an id not listed counts as not chosen.
bool Elegida(const std::vector<Renglon> &renglones, int lineaId, bool todos)
{
    for (const Renglon &r : renglones)
        if (r.doctoRqDetId == lineaId)
            return todos || r.elegido();
    return false;
}

} // namespace

// Only when oc3 is S. For example, 12 units to order against 10 to quote is refused as
// information, while 10 against 10 passes.
ResultadoConversion VerificarUnidades(const Renglon &renglon, const QString &oc3)
{
    if (oc3 == QLatin1String("S") && renglon.cantidadACot > renglon.cantidadXCot)
        return ResultadoConversion::Rechazo(kUnidadesMayores,
                                            ResultadoConversion::Tipo::Informacion);
    return ResultadoConversion::Bien();
}

// Passes when the copy needs no currency conversion. Otherwise a null rate, or one at or below
// zero, refuses with the currency's name.
ResultadoConversion VerificarTipoCambio(PartidasConversion &partidas, int doctoRqId,
                                        int proveedorId, bool soloSeleccionados)
{
    const PartidasConversion::Moneda moneda =
        partidas.MonedaParaCopia(doctoRqId, proveedorId, soloSeleccionados);
    if (!moneda.necesaria)
        return ResultadoConversion::Bien();
    if (moneda.tipoCambio.isNull() || moneda.tipoCambio.asDouble() <= 0)
        return ResultadoConversion::Rechazo(
            QStringLiteral("La moneda %1 del proveedor no tiene tipo de cambio; capture su tipo "
                           "de cambio para poder calcular los precios de la solicitud de "
                           "cotización.")
                .arg(moneda.nombre));
    return ResultadoConversion::Bien();
}

// ---------------------------------------------------------------- from a requisition

ResultadoConversion
ConversionRequisicion::BloquearRequisicion(int doctoRqId, const VerificacionRequisicion &verificar)
{
    m_tr.ensureStarted();
    // Reads the header under lock; no row refuses with kMensajeModificado. verificar, when set,
    // accepts by returning an empty text.
    const std::optional<Row> cabecera = DoctosRq(m_tr).LeerConBloqueo(doctoRqId);
    if (!cabecera)
        return ResultadoConversion::Rechazo(kMensajeModificado,
                                            ResultadoConversion::Tipo::Informacion);
    const QString rechazo = verificar ? verificar(*cabecera) : QString();
    if (!rechazo.isEmpty())
        return ResultadoConversion::Rechazo(rechazo, ResultadoConversion::Tipo::Informacion);
    return ResultadoConversion::Bien();
}

// modo is passed only for the Simple listing. m_abierta is set before the reads, so on a DbError
// Descartar rolls back to the savepoint before the error is rethrown.
std::vector<Renglon> ConversionRequisicion::Abrir(Via via, int doctoRqId, const QString &modo)
{
    if (m_abierta)
        Descartar();
    m_via = via;
    m_doctoRqId = doctoRqId;
    // Stays 0 until a Guardar succeeds, and that value is what Crear prices with.
    m_proveedorId = 0;
    m_tr.ensureStarted();
    m_tr.execute(QStringLiteral("SAVEPOINT ") + kSavepoint);
    m_abierta = true;
    try {
        // Read under lock first: another workstation converting this requisition (its dialog
        // open, or its new request not saved yet) holds the lines, and this one stops here.
        m_antes = DoctosRqDet(m_tr).CotizadasConBloqueo(doctoRqId);
        return PartidasConversion(m_tr).Listar(
            via == Via::Simple ? PartidasConversion::Listado::Simple
                               : PartidasConversion::Listado::ControlUnidades,
            doctoRqId, via == Via::Simple ? modo : QString());
    } catch (const DbError &) {
        Descartar();
        throw;
    }
}

// Rolls back only when a conversion is open and the transaction is still active; it always ends
// the open state.
void ConversionRequisicion::Descartar()
{
    if (m_abierta && m_tr.active())
        m_tr.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
    m_abierta = false;
}

// The selection is checked before any write. In the ControlUnidades path a line's quoted total
// becomes its earlier units plus the new ones, e.g. 4 + 3 = 7, with 3 to quote. In the Simple path
// both values are the units to order.
ResultadoConversion ConversionRequisicion::Guardar(const std::vector<Renglon> &renglones,
                                                   int proveedorId)
{
    const ResultadoConversion seleccion = VerificarSeleccion(renglones);
    if (!seleccion.ok)
        return seleccion;
    const bool control = m_via == Via::ControlUnidades;
    DoctosRqDet lineas(m_tr);
    Savepoint sp(m_tr, QStringLiteral("GUARDAR_CONVERSION"));
    for (const Renglon &r : renglones) {
        if (!r.elegido())
            continue;
        // The listing holds every line of the requisition locked in this transaction, so the
        // listed quantities are the line's own.
        if (control)
            lineas.PonerCotizadas(r.doctoRqDetId, r.cantidadCotDev + r.cantidadACot,
                                  r.cantidadACot, QStringLiteral("S"), m_usuario);
        else
            lineas.PonerCotizadas(r.doctoRqDetId, r.cantidadACot, r.cantidadACot, {}, m_usuario);
    }
    // Only what the user chose is copied: every other line leaves nothing to copy.
    for (const Cantidades &c : m_antes) {
        // false: only the rows the user chose count here, never all.
        if (Elegida(renglones, c.doctoRqDetId, false))
            continue;
        lineas.NadaPorCotizar(c.doctoRqDetId);
        if (control)
            lineas.Deseleccionar(c.doctoRqDetId);
    }
    // A supplier whose currency has no rate could not price the lines: refused here, while the
    // user can still choose another supplier, and nothing of this save stays.
    PartidasConversion partidas(m_tr);
    const ResultadoConversion tipoCambio =
        VerificarTipoCambio(partidas, m_doctoRqId, proveedorId, control);
    if (!tipoCambio.ok)
        return tipoCambio;
    // The supplier is recorded only after every check has passed.
    sp.release();
    m_proveedorId = proveedorId;
    return ResultadoConversion::Bien();
}

// nuevoId must point to writable storage and is written only on success. Any refusal or DbError
// rolls back to the savepoint and ends the open state.
ResultadoConversion ConversionRequisicion::Crear(int *nuevoId)
{
    ResultadoConversion resultado;
    try {
        PartidasConversion partidas(m_tr);
        resultado = VerificarTipoCambio(partidas, m_doctoRqId, m_proveedorId,
                                        m_via == Via::ControlUnidades);
        if (resultado.ok) {
            *nuevoId = partidas.Copiar(m_via == Via::ControlUnidades, m_doctoRqId, m_proveedorId, 0,
                                       QStringLiteral("N"));
            // Releasing keeps the conversion's writes in the caller's transaction, which still
            // decides the commit.
            m_tr.execute(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
            m_abierta = false;
            return resultado;
        }
    } catch (const DbError &e) {
        resultado = ResultadoConversion::Rechazo(mensajeError(e));
    }
    try {
        Descartar();
    } catch (const DbError &) {
        // The transaction itself failed: the caller rolls it back whole, which undoes the same.
    }
    return resultado;
}

// ---------------------------------------------------------------- into an existing request

ResultadoConversion AgregarRequisicion(Transaction &trCotizacion, int doctoRqId, int doctoCotId,
                                       const std::vector<Renglon> &renglones, const QString &modo,
                                       const QString &usuario)
{
    // Mode T treats every listed row as chosen.
    const bool todos = modo == QLatin1String("T");
    // Nothing chosen adds nothing: no link to a requisition the request takes no line from.
    if (std::none_of(renglones.begin(), renglones.end(),
                     [todos](const Renglon &r) { return todos || r.elegido(); }))
        return ResultadoConversion::Bien();
    try {
        trCotizacion.ensureStarted();
        Savepoint sp(trCotizacion, QStringLiteral("AGREGAR_REQ"));
        DoctosRqDet lineas(trCotizacion);
        // The listing changed nothing: the lines are read again under lock, and a line whose
        // quoted units changed since it was listed refuses the whole addition.
        const std::vector<Cantidades> frescas = lineas.CotizadasConBloqueo(doctoRqId);
        // Example: a line listed with 4 units already quoted that now reads 6 refuses the whole
        // addition. A matching line gets its total set from the fresh value plus the units to
        // order, and gets the row's notes.
        for (const Cantidades &c : frescas) {
            const Renglon *listado = nullptr;
            for (const Renglon &r : renglones)
                if (r.doctoRqDetId == c.doctoRqDetId)
                    listado = &r;
            if (listado && (todos || listado->elegido())) {
                if (listado->cantidadCotDev != c.cantidadCotDev)
                    return ResultadoConversion::Rechazo(kMensajeModificado);
                lineas.PonerCotizadas(c.doctoRqDetId, c.cantidadCotDev + listado->cantidadACot,
                                      listado->cantidadACot, {}, usuario);
                lineas.PonerNotas(c.doctoRqDetId, listado->notas);
            } else {
                // Units left by an earlier conversion must not be copied again.
                lineas.NadaPorCotizar(c.doctoRqDetId);
            }
        }
        PartidasConversion partidas(trCotizacion);
        // No supplier and no selection filter: the request already exists.
        const ResultadoConversion tipoCambio = VerificarTipoCambio(partidas, doctoRqId, 0, false);
        if (!tipoCambio.ok)
            return tipoCambio;
        // The id that Copiar returns is not used; the lines go into doctoCotId.
        partidas.Copiar(false, doctoRqId, 0, doctoCotId, QStringLiteral("A"));
        sp.release();
    } catch (const DbError &e) {
        return ResultadoConversion::Rechazo(mensajeError(e, {kErrorPartidas, {}, true}));
    }
    return ResultadoConversion::Bien();
}

// ligadas is the number of requisitions linked to the request; removing the last one is refused
// before any write.
ResultadoConversion QuitarRequisicion(Transaction &trCotizacion, int doctoRqId, int doctoCotId,
                                      int ligadas)
{
    if (ligadas == 1)
        return ResultadoConversion::Rechazo(
            QStringLiteral("No es posible dejar la cotización sin Requisiciones."),
            ResultadoConversion::Tipo::Informacion);
    try {
        trCotizacion.ensureStarted();
        Savepoint sp(trCotizacion, QStringLiteral("QUITAR_REQ"));
        PartidasConversion partidas(trCotizacion);
        DoctosRqDet lineas(trCotizacion);
        // Units of each request line by its id; operator[] gives a default Decimal for a line with
        // no entry.
        std::map<int, Decimal> unidades;
        for (const auto &[lineaId, cantidad] : lineas.Cantidades(doctoCotId))
            unidades[lineaId] = cantidad;
        for (const auto &[cotizacionDet, requisicionDet] :
             partidas.ParesDeLineas(doctoRqId, doctoCotId)) {
            // Each requisition line gets its units back before the request line holding them is
            // deleted.
            lineas.DevolverACotizar(requisicionDet, unidades[cotizacionDet]);
            lineas.Borrar(cotizacionDet);
        }
        // The link goes only after all its line pairs are undone.
        partidas.BorrarLiga(doctoRqId, doctoCotId);
        sp.release();
    } catch (const DbError &e) {
        return ResultadoConversion::Rechazo(mensajeError(e, {kErrorPartidas, {}, true}));
    }
    return ResultadoConversion::Bien();
}

} // namespace rq::conversion
