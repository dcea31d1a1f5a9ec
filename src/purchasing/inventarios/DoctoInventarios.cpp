/*
 * Backs the inventory-document dialog: FormShow loads the document's lines into m_renglones,
 * recomputing their figures from what their documents issued when supply is controlled, and fills
 * the concept, warehouse and cost-centre lists, which are then chosen by index. The quantity and
 * selection setters change only the rows in memory, except MarcarRegistros, which also writes.
 * Guardar runs the warehouse, selection, unit, stock and lot checks in that order, may untick or
 * resize lines through the shortage choice, and only then writes every line's choice. FormShow
 * must run first: it sets ControlarUnidades and the lists that every later call reads, and
 * eleccion() reads the state Guardar left.
 */
#include "purchasing/inventarios/DoctoInventarios.h"

#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/textos/LimitesCaptura.h"
#include "db/Transaction.h"
#include "purchasing/documentos/DoctosRq.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "purchasing/inventarios/TablasInventario.h"

#include <QDateTime>

#include <map>

namespace rq::inventarios {

namespace {

// The "S"/"N" flags used by the text columns, the preferences and the string members
// ControlarUnidades and ModoTraspaso.
const QString kSi = QStringLiteral("S");
const QString kNo = QStringLiteral("N");
const QString kMasQuePendientes =
    QStringLiteral("Las unidades a ordenar no pueden ser mayor a las unidades por cotizar.");

// An index outside the rows, including the -1 of "nothing chosen", gives an empty text instead of
// reading past the vector; the validations then refuse on that empty text.
QString texto(const std::vector<Row> &filas, int indice, const char *columna)
{
    if (indice < 0 || indice >= int(filas.size()))
        return {};
    return filas[size_t(indice)][QString::fromLatin1(columna)].asString().trimmed();
}

} // namespace

// Only references are kept: the transaction and the module must outlive this object.
DoctoInventarios::DoctoInventarios(Transaction &tr, Modulo &modulo, Origen origen)
    : m_tr(tr)
    , m_modulo(modulo)
    , m_origen(origen)
{}

ResultadoReglaCotizacion DoctoInventarios::FormShow(bool traspaso)
{
    // The unmarking write and the locked read below both run in the window's transaction, so it is
    // started first.
    m_tr.ensureStarted();
    const bool requisicion = m_origen == Origen::Requisicion;
    // Runs before ArticulosPorSurtir so that the lines read afterwards already reflect the
    // unmarking.
    DoctosRqDet(m_tr).DesmarcarParaSurtir(DoctoRqId);
    const std::optional<Row> cabecera = DoctosRq(m_tr).LeerConBloqueo(DoctoRqId);
    // A missing header leaves Ano and DepartamentoId at 0.
    Ano = cabecera ? (*cabecera)[QStringLiteral("FECHA")].asDate().year() : 0;
    DepartamentoId = cabecera ? (*cabecera)[QStringLiteral("DEPARTAMENTO_ID")].asInt() : 0;
    // A reopened dialog is not accepted again until Guardar succeeds.
    Aceptado = false;

    // Cleared so that a second opening does not append the lines twice.
    m_renglones.clear();
    const bool controlado = SurtidoControlado(m_tr);
    const std::vector<Row> filas = ArticulosPorSurtir(m_tr, requisicion, DoctoRqId);
    // What the lines' documents issued, exactly: without control nothing counts as supplied.
    const std::map<int, SurtidoInventario::Emitido> emitidas =
        controlado && !filas.empty() ? SurtidoInventario(m_tr).DelDocumentoRq(DoctoRqId)
                                     : std::map<int, SurtidoInventario::Emitido>{};
    for (const Row &f : filas) {
        Renglon r;
        r.doctoRqDetId = f[QStringLiteral("DOCTO_RQ_DET_ID")].asInt();
        r.articuloId = f[QStringLiteral("ARTICULO_ID")].asInt();
        r.clave = f[QStringLiteral("CLAVE_ARTICULO")].asString();
        r.nombre = f[QStringLiteral("NOMBRE_ARTICULO")].asString();
        r.unidad = f[QStringLiteral("UNIDAD_COMPRA")].asString();
        r.unidadVenta = f[QStringLiteral("UNIDAD_VENTA")].asString();
        r.seguimiento = f[QStringLiteral("SEGUIMIENTO")].asString().trimmed();
        r.contenido = f[QStringLiteral("CONTENIDO_UNIDAD_COMPRA")].asDecimal();
        r.surtidas = f[QStringLiteral("CANTIDAD_SURT")].asDecimal();
        r.porSurtir = f[QStringLiteral("CANTIDAD_X_COT")].asDecimal();
        r.aSurtir = f[QStringLiteral("CANTIDAD_A_COT")].asDecimal();
        r.seleccionado = f[QStringLiteral("SELECCIONADO")].asString().trimmed() == kSi;
        // The listing's figures are CANTIDAD less CANTIDAD_SURT as stored.
        r.suministro = {r.surtidas + r.porSurtir, r.surtidas, {}, r.contenido, {}};
        if (const auto e = emitidas.find(r.doctoRqDetId); e != emitidas.end()) {
            r.suministro.emitidas = e->second.almacen;
            r.suministro.anteriores = e->second.anteriores;
        }
        if (controlado) {
            // What the line counts, derived from what its documents issued: a rounding's
            // residue in the stored figure (0.99999 for 12 pieces of a box of 12) is neither
            // shown nor offered, and a line whose every piece has left is not listed.
            const Decimal porSurtir = r.suministro.PendientesRenglon();
            // Written as a negated "greater than" so that a zero or negative pending figure both
            // drop the line.
            if (!(porSurtir > Decimal(0)))
                continue;
            // Only an untouched quantity, still equal to the stored pending figure, is replaced by
            // the derived one: with stored and chosen both 4 the line takes the derived figure,
            // while a chosen 2 is kept.
            if (r.aSurtir == r.porSurtir)
                r.aSurtir = porSurtir;
            r.surtidas = r.suministro.Surtidas();
            r.porSurtir = porSurtir;
        }
        // Only the quotation side carries a supplier; requisition lines keep proveedorId 0.
        if (!requisicion) {
            r.proveedorId = f[QStringLiteral("PROVEEDOR_ID")].asInt();
            r.proveedor = f[QStringLiteral("NOMBRE_PROVEEDOR")].asString();
        }
        m_renglones.push_back(r);
    }

    // The loop used the local flag; from here on almacenDe and excedePendientes read this member.
    ControlarUnidades = controlado ? kSi : kNo;
    // A requisition follows the caller's flag; a quotation follows the preference, where anything
    // but "N", an empty value included, means transfer.
    if (requisicion)
        ModoTraspaso = traspaso ? kSi : kNo;
    else
        ModoTraspaso = LeerPreferencia(m_tr, QStringLiteral("MOV_INV_TRASPASO")) == kNo ? kNo : kSi;

    // Passed to ParaMovimiento: 0 in transfer mode, kConceptoTraspaso otherwise.
    int parametroTraspaso = 0;
    // The member function is called through this because the parameter named traspaso hides it.
    if (this->traspaso()) {
        ConceptoInId = kConceptoTraspaso;
    } else {
        bool numero = false;
        ConceptoInId =
            LeerPreferencia(m_tr, QStringLiteral("MOV_INV_CONCEPTO_ID")).trimmed().toInt(&numero);
        // A non-numeric or zero preference refuses before any lookup is loaded.
        if (!numero || ConceptoInId == 0)
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("Es necesario configurar el concepto de "
                               "inventarios en preferencias del módulo."));
        parametroTraspaso = kConceptoTraspaso;
    }

    Descripcion.clear();
    inventarios::Almacenes almacenes(m_tr);
    m_almacenes = almacenes.Visibles();
    // The first visible warehouse is preselected, -1 if there is none; the destination starts
    // equal to it, so a transfer is refused until the destination is changed.
    m_almacen = m_almacenes.empty() ? -1 : 0;
    m_destino = m_almacen;
    // Cost centres are loaded only on the requisition side.
    m_centros = requisicion ? almacenes.CentrosCosto() : std::vector<Row>{};
    m_centro = m_centros.empty() ? -1 : 0;

    m_conceptos = ConceptosIn(m_tr).ParaMovimiento(parametroTraspaso, requisicion);
    m_concepto = -1;
    // If several concepts share the id the last one wins; if none does the index stays -1.
    for (int i = 0; i < int(m_conceptos.size()); ++i)
        if (m_conceptos[size_t(i)][QStringLiteral("CONCEPTO_IN_ID")].asInt() == ConceptoInId)
            m_concepto = i;
    // The quotation side never enables a cost centre.
    ConceptoConCentroCosto = requisicion ? texto(m_conceptos, m_concepto, "CENTROS_COSTO") : kNo;
    // Each opening starts again in the purchase unit.
    UnidadCompra = true;
    return ResultadoReglaCotizacion::Bien();
}

QString DoctoInventarios::textoConcepto() const
{
    return texto(m_conceptos, m_concepto, "NOMBRE");
}

QString DoctoInventarios::textoAlmacen() const
{
    return texto(m_almacenes, m_almacen, "NOMBRE");
}

QString DoctoInventarios::textoDestino() const
{
    // Outside transfer mode this is always empty, so the destination checks never run.
    return traspaso() ? texto(m_almacenes, m_destino, "NOMBRE") : QString();
}

void DoctoInventarios::ElegirConcepto(int indice)
{
    // In transfer mode the concept stays fixed to kConceptoTraspaso and the choice is ignored.
    if (!conceptoEditable())
        return;
    m_concepto = indice;
    // The quotation side keeps ConceptoConCentroCosto as "N".
    if (m_origen == Origen::Requisicion)
        ConceptoConCentroCosto = texto(m_conceptos, m_concepto, "CENTROS_COSTO");
}

ResultadoReglaCotizacion DoctoInventarios::PonerCantidad(int fila, const Decimal &unidades)
{
    // at() throws std::out_of_range for a row that does not exist.
    Renglon &r = m_renglones.at(size_t(fila));
    // Checked before assigning, so a refused value leaves the line unchanged.
    if (excedePendientes(r, unidades))
        return ResultadoReglaCotizacion::Rechazo(kMasQuePendientes);
    r.aSurtir = unidades;
    // Typed units are taken as typed.
    r.almacenExacto.reset();
    // Only the request dialog ticks the line; on a requisition the tick stays as it was.
    if (m_origen == Origen::Cotizacion)
        r.seleccionado = true;
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion DoctoInventarios::PonerCantidadTecleada(int fila, const QString &texto)
{
    // Taken as typed: "1.2.3", a sign or a sixth decimal are refused, never read as another
    // quantity.
    const NumeroCapturado unidades = leerUnidadesRequeridas(
        texto, QStringLiteral("La cantidad a surtir"), nombreDeRenglon(fila));
    // An unreadable text never reaches PonerCantidad; a readable one still faces its pending
    // check.
    if (!unidades.valido)
        return ResultadoReglaCotizacion::Rechazo(unidades.mensaje);
    return PonerCantidad(fila, unidades.valor);
}

void DoctoInventarios::PonerSeleccion(int fila, bool seleccionado)
{
    // Changes only the row in memory; registrarRenglones writes it when Guardar succeeds.
    m_renglones.at(size_t(fila)).seleccionado = seleccionado;
}

void DoctoInventarios::MarcarRegistros(bool seleccionado)
{
    // If a write throws, release is never reached and the rows in memory are never touched,
    // because they are updated only after release.
    Savepoint punto(m_tr, seleccionado ? QStringLiteral("Marcar") : QStringLiteral("Desmarcar"));
    DoctosRqDet lineas(m_tr);
    for (const Renglon &r : m_renglones)
        lineas.PonerSeleccionParaSurtir(r.doctoRqDetId, seleccionado);
    punto.release();
    for (Renglon &r : m_renglones)
        r.seleccionado = seleccionado;
}

// With the purchase unit and a box of 12 this gives 12; a content of zero or below, or the
// warehouse unit, gives 1.
Decimal DoctoInventarios::Factor(const Renglon &renglon) const
{
    if (UnidadCompra && renglon.contenido > Decimal(0))
        return renglon.contenido;
    return Decimal(1);
}

Decimal DoctoInventarios::UnidadesAlmacen(int fila) const
{
    return almacenDe(m_renglones.at(size_t(fila)));
}

// The exact units hold only while their figure in the chosen unit still equals aSurtir: retyping
// the quantity or switching the unit changes that figure and drops them.
std::optional<Decimal> DoctoInventarios::exactas(const Renglon &renglon) const
{
    if (renglon.almacenExacto &&
        CifraDeAlmacen(*renglon.almacenExacto, renglon.contenido, UnidadCompra) == renglon.aSurtir)
        return renglon.almacenExacto;
    return std::nullopt;
}

Decimal DoctoInventarios::almacenDe(const Renglon &renglon) const
{
    // Exact units, while still valid, take precedence over converting the figure.
    if (const std::optional<Decimal> e = exactas(renglon))
        return *e;
    return almacenDe(renglon, renglon.aSurtir);
}

Decimal DoctoInventarios::almacenDe(const Renglon &renglon, const Decimal &tecleadas) const
{
    // As the run will issue it: without supply control no line keeps what is pending, and the
    // run converts the typed units as they are.
    if (ControlarUnidades != kSi)
        return ConvertirUnidades(tecleadas, renglon.contenido, UnidadCompra).almacen;
    return renglon.surtido().Emitir(tecleadas, UnidadCompra);
}

// With supply not controlled no quantity ever exceeds.
bool DoctoInventarios::excedePendientes(const Renglon &renglon, const Decimal &tecleadas) const
{
    return ControlarUnidades == kSi && renglon.surtido().Excede(tecleadas, UnidadCompra);
}

Decimal DoctoInventarios::UnidadesRenglon(int fila) const
{
    const Renglon &r = m_renglones.at(size_t(fila));
    // Uses the line-side part of the conversion whether or not supply is controlled.
    return ConvertirUnidades(r.aSurtir, r.contenido, UnidadCompra).renglon;
}

QString DoctoInventarios::UnidadAlmacen(const Renglon &renglon)
{
    const QString venta = renglon.unidadVenta.trimmed();
    // A blank sale unit falls back to the line's own purchase unit.
    return venta.isEmpty() ? renglon.unidad.trimmed() : venta;
}

int DoctoInventarios::AlmacenOrigenId()
{
    // Resolved from the shown name, so with no warehouse chosen an empty name is looked up.
    return inventarios::Almacenes(m_tr).IdPorNombre(textoAlmacen());
}

// ---------------------------------------------------------------- "Guardar"

ResultadoReglaCotizacion DoctoInventarios::validarAlmacenes()
{
    // Built once; its message is reused with the destination control as focus.
    const ResultadoReglaCotizacion faltan = ResultadoReglaCotizacion::Rechazo(
        QStringLiteral("Es necesario seleccionar los almacenes origen y destino."),
        QStringLiteral("dblAlmacen"));
    if (textoAlmacen().isEmpty())
        return faltan;
    if (traspaso()) {
        if (textoDestino().isEmpty())
            return ResultadoReglaCotizacion::Rechazo(faltan.mensaje,
                                                     QStringLiteral("dblAlmacenDestino"));
        // Compared by name, as shown in the lists.
        if (textoDestino() == textoAlmacen())
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("No es posible hacer un traspaso al mismo almacén."),
                QStringLiteral("dblAlmacenDestino"));
    }
    // A document of no concept would have no folio series to be numbered from.
    if (textoConcepto().isEmpty())
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("Es necesario seleccionar el concepto."),
            QStringLiteral("dblConceptoInv"));
    return ResultadoReglaCotizacion::Bien();
}

DoctoInventarios::ResultadoGuardar DoctoInventarios::Guardar(const ElegirOpcion &elegir,
                                                             const Faltantes *deLaCorrida)
{
    const auto rechazo = [](const ResultadoReglaCotizacion &r) {
        // Carries a rule's refusal into a Guardar answer with ok false and no shortage list.
        return ResultadoGuardar{false, r.mensaje, r.tipo, r.foco, {}};
    };
    const bool requisicion = m_origen == Origen::Requisicion;
    // The id is refreshed from the current index; with -1 it keeps its old value, but the concept
    // check below then refuses.
    if (m_concepto >= 0)
        ConceptoInId = m_conceptos[size_t(m_concepto)][QStringLiteral("CONCEPTO_IN_ID")].asInt();
    if (const ResultadoReglaCotizacion almacenes = validarAlmacenes(); !almacenes.ok)
        return rechazo(almacenes);

    // Only the requisition side demands at least one ticked line here.
    if (requisicion) {
        bool alguna = false;
        for (const Renglon &r : m_renglones)
            alguna = alguna || r.seleccionado;
        if (!alguna)
            return rechazo(ResultadoReglaCotizacion::Rechazo(QStringLiteral(
                "No hay partidas seleccionadas para generar el documento de Inventarios.")));
    }
    // The unit may have changed since the quantities were typed: what the lines count as
    // supplied must still fit in what they have pending, and their lots in what they issue.
    if (const ResultadoReglaCotizacion unidades = validarUnidades(); !unidades.ok)
        return rechazo(unidades);

    // The stock checks run only when ControlarExistencia is on.
    if (ControlarExistencia(m_tr)) {
        Faltantes faltantes = revisarExistencias();
        // The run found less stock than this check did a moment before (another workstation
        // took it meanwhile): what the run found is offered.
        const bool usarCorrida = deLaCorrida && faltantes.vacio() && !deLaCorrida->vacio();
        if (usarCorrida)
            faltantes = *deLaCorrida;
        // On the quotation side any shortage refuses, articles first and then lots, one per
        // \r-separated line.
        if (!requisicion) {
            if (!faltantes.vacio())
                return rechazo(ResultadoReglaCotizacion::Rechazo(
                    (faltantes.articulos + faltantes.lotes).join(u'\r')));
        } else {
            if (!faltantes.articulos.isEmpty()) {
                OpcionSurtido.clear();
                // Without a callback the choice is empty, which refuses below.
                OpcionSurtido = elegir ? elegir(faltantes.articulos) : QString();
                Aplicada aplicada;
                if (OpcionSurtido == QLatin1String("1"))
                    aplicada = AplicarOpcionSurtido(1);
                else if (OpcionSurtido == QLatin1String("2"))
                    aplicada = AplicarOpcionSurtido(2);
                else
                    return rechazo(ResultadoReglaCotizacion::Rechazo(
                        QStringLiteral("Error 1, artículos sin suficiente existencia.")));
                // Refused when every selected line was unticked, for example 3 selected and 3
                // unticked.
                if (aplicada.seleccionados == aplicada.desmarcados)
                    return rechazo(ResultadoReglaCotizacion::Rechazo(
                        QStringLiteral("Error 2 artículos sin suficiente existencia.")));
            }
            // The lots of the lines the choice left, as they stand now: without a choice
            // nothing changed since the check above.
            const bool sinEleccion = faltantes.articulos.isEmpty();
            const QStringList lotes =
                usarCorrida || sinEleccion ? faltantes.lotes : LotesSinExistencia();
            if (!lotes.isEmpty()) {
                // A lot shortage comes back with ok false, no message, and the articles together
                // with the lots for the shortage window.
                ResultadoGuardar r{false, {}, TipoMensaje::Informacion, {},
                                   faltantes.articulos + lotes};
                return r;
            }
        }
    }

    // With the permission check above 0, every selected lot-tracked line must have its lots
    // registered.
    if (m_modulo.TienePermiso(
            QString::fromLatin1(requisicion ? permisos::kTraspasoSinLotesRequisicion
                                            : permisos::kTraspasoSinLotesCotizacion)) > 0) {
        const QString sinLotes = ArticulosSinLotes();
        if (!sinLotes.isEmpty())
            return rechazo(ResultadoReglaCotizacion::Rechazo(sinLotes));
    }

    // Written only after every check has passed, so a refusal leaves the lines and Aceptado
    // untouched.
    registrarRenglones();
    Aceptado = true;
    // A default ResultadoGuardar has ok true.
    return {};
}

ResultadoReglaCotizacion DoctoInventarios::validarUnidades()
{
    DoctosRqDetLotes lotes(m_tr);
    for (int f = 0; f < int(m_renglones.size()); ++f) {
        const Renglon &r = m_renglones[size_t(f)];
        // Only ticked lines are checked; the first failing one refuses.
        if (!r.seleccionado)
            continue;
        const QString articulo = QStringLiteral("El artículo ") + r.nombre;
        // Exact units are compared as such: their figure's rounding is not what leaves.
        const std::optional<Decimal> e = exactas(r);
        // Exact units are compared directly against the pending warehouse units, not through their
        // rounded figure.
        const bool excede = e ? ControlarUnidades == kSi && *e > r.surtido().PendientesAlmacen()
                              : excedePendientes(r, r.aSurtir);
        if (excede)
            return ResultadoReglaCotizacion::Rechazo(kMasQuePendientes + u'\r' + articulo + u'.',
                                                     QStringLiteral("wwDBGrid1"));
        if (!r.lotes())
            continue;
        // The lots are given in the warehouse's units: the units of the line must cover them
        // (the rest, if any, goes to the catch-all lot).
        Decimal enLotes;
        for (const Row &lote : lotes.DelRenglon(r.doctoRqDetId)) {
            const Decimal u = lote[QStringLiteral("UNIDADES")].asDecimal();
            // Only lots of a discrete article with positive units count toward the sum.
            if (lote[QStringLiteral("ART_DISCRETO_ID")].asInt() != 0 && u > Decimal(0))
                enLotes += u;
        }
        // For example, lots totalling 10 pieces on a line that issues 8 are refused.
        if (enLotes > UnidadesAlmacen(f))
            return ResultadoReglaCotizacion::Rechazo(
                articulo + QStringLiteral(" tiene lotes por más unidades (") +
                    enLotes.normalized().toString() + QStringLiteral(") de las que se surten (") +
                    UnidadesAlmacen(f).normalized().toString() + u' ' + UnidadAlmacen(r) +
                    QStringLiteral("). Corrija sus lotes o sus unidades."),
                QStringLiteral("wwDBGrid1"));
    }
    return ResultadoReglaCotizacion::Bien();
}

std::vector<Pedido> DoctoInventarios::pedidos() const
{
    std::vector<Pedido> p;
    for (int f = 0; f < int(m_renglones.size()); ++f) {
        const Renglon &r = m_renglones[size_t(f)];
        // Each ticked line asks for its warehouse units, exact ones when they still hold.
        if (r.seleccionado)
            p.push_back({r.doctoRqDetId, r.articuloId, r.nombre, UnidadesAlmacen(f), r.lotes()});
    }
    return p;
}

Faltantes DoctoInventarios::revisarExistencias()
{
    // Each call runs the whole check again against the origin warehouse as chosen now.
    return RevisarExistencias(m_tr, m_origen, AlmacenOrigenId(), pedidos());
}

QStringList DoctoInventarios::ArticulosSinExistencia()
{
    return revisarExistencias().articulos;
}

DoctoInventarios::Aplicada DoctoInventarios::AplicarOpcionSurtido(int opcion)
{
    const int almacenId = AlmacenOrigenId();
    ExistenciasHost existencias(m_tr);
    // The stock of each article that the lines before have not taken yet: lines of one article
    // share it, as the run counts them.
    std::map<int, Decimal> restantes;
    Aplicada a;
    for (int f = 0; f < int(m_renglones.size()); ++f) {
        Renglon &r = m_renglones[size_t(f)];
        if (!r.seleccionado)
            continue;
        ++a.seleccionados;
        // Only the first line of an article reads its stock; later lines see what remains.
        if (!restantes.count(r.articuloId))
            restantes[r.articuloId] = existencias.Disponible(r.articuloId, almacenId);
        const Decimal disponibles = restantes[r.articuloId];
        // The pending units in the unit chosen: pieces exactly, or the boxes shown, which
        // issue exactly the pieces pending.
        const Decimal pendientes = UnidadCompra && r.contenido > Decimal(0)
                                       ? r.porSurtir
                                       : r.surtido().PendientesAlmacen();
        const bool cabenPendientes = !(almacenDe(r, pendientes) > disponibles);
        if (opcion == 1) {
            // A line with no stock left is unticked.
            if (!(disponibles > Decimal(0))) {
                r.seleccionado = false;
                ++a.desmarcados;
            } else if (!(UnidadesAlmacen(f) > disponibles) && cabenPendientes) {
                r.aSurtir = pendientes;
                r.almacenExacto.reset();
            } else {
                // Never more than the warehouse holds, and exactly what it holds: in boxes the
                // pieces in stock are often no figure of five decimals (4 of 12 show 0.33333),
                // so the line keeps the pieces beside the boxes shown, and they are what leaves.
                r.almacenExacto = disponibles;
                r.aSurtir = CifraDeAlmacen(disponibles, r.contenido, UnidadCompra);
            }
        } else {
            // Option 2 unticks a line whose current quantity does not fit; otherwise it raises the
            // line to the pending amount only if that fits, and else keeps its quantity.
            if (UnidadesAlmacen(f) > disponibles) {
                r.seleccionado = false;
                ++a.desmarcados;
            } else if (cabenPendientes) {
                r.aSurtir = pendientes;
                r.almacenExacto.reset();
            }
        }
        // Only lines still ticked consume stock for the lines after them.
        if (r.seleccionado)
            restantes[r.articuloId] -= UnidadesAlmacen(f);
    }
    return a;
}

QStringList DoctoInventarios::LotesSinExistencia()
{
    return revisarExistencias().lotes;
}

QString DoctoInventarios::ArticulosSinLotes()
{
    DoctosRqDetLotes lotes(m_tr);
    QStringList lista;
    for (const Renglon &r : m_renglones) {
        // Only ticked lines that track lots are checked.
        if (!r.seleccionado || !r.lotes())
            continue;
        Decimal enLotes;
        for (const Row &lote : lotes.DelRenglon(r.doctoRqDetId))
            if (!lote[QStringLiteral("CLAVE")].isNull())
                enLotes += lote[QStringLiteral("UNIDADES")].asDecimal();
        // Listed when the line issues more units than its registered lots cover.
        if (almacenDe(r) > enLotes)
            lista << QStringLiteral("El artículo ") + r.nombre +
                         QStringLiteral(" no tiene sus lotes registrados.");
    }
    return lista.join(u'\r');
}

void DoctoInventarios::registrarRenglones()
{
    DoctosRqDet lineas(m_tr);
    const QString usuario = m_modulo.usuarioNombre();
    const QDateTime ahora = QDateTime::currentDateTime();
    // Every listed line is written: ticked ones with their quantity, the rest as having nothing to
    // supply.
    for (const Renglon &r : m_renglones) {
        // The supplied units are never written from the figure the dialog read when it
        // opened: the run derives them from everything the line's documents issued, which only
        // it knows exactly (a box typed as its rounded pending figure issues the pieces
        // pending), and writes them itself.
        if (r.seleccionado)
            lineas.PonerPorSurtir(r.doctoRqDetId, r.aSurtir, usuario, ahora);
        else
            lineas.NadaPorSurtir(r.doctoRqDetId, usuario, ahora);
    }
}

Eleccion DoctoInventarios::eleccion() const
{
    Eleccion e;
    e.concepto = textoConcepto();
    e.almacen = textoAlmacen();
    e.almacenDestino = textoDestino();
    e.descripcion = Descripcion;
    e.unidadCompra = UnidadCompra;
    for (const Renglon &r : m_renglones)
        if (const std::optional<Decimal> exactas = this->exactas(r); r.seleccionado && exactas)
            e.almacenExacto[r.doctoRqDetId] = *exactas;
    // The cost centre is sent only on a requisition whose concept needs one, 0 when none is
    // chosen.
    if (m_origen == Origen::Requisicion && centroCostoHabilitado())
        e.centroCostoId = m_centro >= 0 ? m_centros[size_t(m_centro)]
                                                   [QStringLiteral("CENTRO_COSTO_ID")]
                                                       .asInt()
                                        : 0;
    return e;
}

} // namespace rq::inventarios
