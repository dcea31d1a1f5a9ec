/*
 * Grid model for the lines of a request for quotation: its columns, the rules run when a cell is
 * left, the checks on each line, and the writing of each line to the request lines table inside
 * the document's transaction. The constructor fills in the LineasEditables hooks: the starting
 * values of a new line, the post check (AntesDePost) and the deletion. Abrir loads the lines and
 * records them as read; that record is what the no-wait re-reads compare with before an update or
 * a delete. Cell edits reach setData, which sends article and supplier cells to their *Exit rules.
 * Figures are read, validated on a trial copy, rounded, and then the line's amounts are
 * recalculated. Refusals reach the window through Avisar and yes/no questions through Confirmar;
 * this code never shows anything itself.
 */
#include "purchasing/cotizaciones/DetalleCotizacion.h"

#include "common/host/ServiciosHost.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/textos/LimiteTexto.h"
#include "common/textos/LimitesCaptura.h"
#include "db/DbError.h"

#include <algorithm>
#include "db/Formats.h"
#include "purchasing/articulos/ArticulosHost.h"
#include "common/host/ProveedoresHost.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/CuentasLinea.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "purchasing/cotizaciones/PreciosRenglon.h"
#include "purchasing/cotizaciones/UnidadesCotizadas.h"
#include "common/modulo/Modulo.h"

namespace rq::cotizaciones {

using catalogos::Registro;

const QString DetalleCotizacion::kFaltaArticulo =
    QStringLiteral("Para continuar es necesario ingresar un artículo o una descripción de este.");
const QString DetalleCotizacion::kSinCostoUltimaCompra =
    QStringLiteral("Ya no es posible registrar costo última compra en tabla Artículos.");
const QString DetalleCotizacion::kRenglonNoAutorizado =
    QStringLiteral("El renglón no ha sido autorizado.");
const QString DetalleCotizacion::kFaltaProveedor =
    QStringLiteral("Necesita tener asignado un proveedor.");
const QString DetalleCotizacion::kCantidadCero =
    QStringLiteral("La cantidad del renglón debe ser mayor a cero.");
const QString DetalleCotizacion::kDescuentoMayorACien =
    QStringLiteral("El descuento no puede ser mayor a 100 %.");
// The column-capacity message with a hint added; it is used when the computed amount of cantidad ×
// precio with the discount does not fit.
const QString DetalleCotizacion::kImporteExcedido =
    mensajeExcedeColumna(QStringLiteral("el importe del renglón"), kNumImporte) +
    QStringLiteral("\rRevise la cantidad y el precio unitario.");
const QString DetalleCotizacion::kSinImpuestos = QStringLiteral(
    "El artículo no cuenta con impuestos gravables.\rIndique datos y vuelva a continuar.");

namespace {

// Field names that several rules share.
const QString kLineaId = QStringLiteral("DOCTO_RQ_DET_ID");
const QString kArticuloId = QStringLiteral("ARTICULO_ID");
const QString kClave = QStringLiteral("CLAVE_ARTICULO");
const QString kDescripcion = QStringLiteral("DESCRIPCION_ARTICULO");
const QString kCantidad = QStringLiteral("CANTIDAD");

catalogos::Columna columna(const char *campo, const char *titulo, int ancho,
                           bool soloLectura = false)
{
    catalogos::Columna c;
    c.campo = QString::fromLatin1(campo);
    c.titulo = QString::fromUtf8(titulo);
    c.ancho = ancho;
    c.soloLectura = soloLectura;
    return c;
}

catalogos::Columna columnaNumero(const char *campo, const char *titulo, int ancho,
                                 CapacidadNumero capacidad)
{
    catalogos::Columna c = columna(campo, titulo, ancho);
    c.numero = capacidad;
    return c;
}

catalogos::Columna columnaTexto(const char *campo, const char *titulo, int ancho, int largo)
{
    catalogos::Columna c = columna(campo, titulo, ancho);
    c.largoMaximo = largo;
    return c;
}

// The figures a user types into a line, with the words a message names them by.
struct CifraLinea
{
    const char *campo;
    const char *nombre;
    CapacidadNumero capacidad;
};
// ValidarCifras checks these entries in this order, so an oversized or negative quantity is
// reported before the price or the discount. setData also finds a figure's capture rules here by
// matching the column's field name.
const CifraLinea kCifras[] = {
    {"CANTIDAD", "la cantidad", kNumUnidades},
    {"PRECIO_UNITARIO", "el precio unitario", kNumImporteUnitario},
    {"PCTJE_DSCTO", "el descuento", kNumPorcentaje},
};

// The dates of a line, with the words a message names them by.
const struct
{
    const char *campo;
    const char *nombre;
} kFechas[] = {
    {"FECHA_SOLICITADA", "La fecha requerida"},
    {"FECHA_ENTREGA", "La fecha de entrega"},
};

// Upper bound on the discount: exactly 100 is accepted and anything above it is refused.
const Decimal kCienPorCiento(100);

// data and setData choose their behaviour by column position (colCantidad, colPrecio and so on)
// and then read the field name from this list, so the order here must stay in step with those
// constants.
QList<catalogos::Columna> columnasLineas()
{
    // Authorisation is shown as a read-only check box; it is never edited from the grid.
    catalogos::Columna autorizado = columna("NIVEL_AUT1", "Autorizado", 1, true);
    autorizado.tipo = catalogos::Columna::Tipo::Casilla;
    // Chosen from the line classifications (CLASIF_DET shows its name).
    catalogos::Columna clasificacion = columna("CLASIF1_DET_ID", "Clasificación", 14);
    clasificacion.tipo = catalogos::Columna::Tipo::Busqueda;
    return {
        columna("CLAVE_ARTICULO", "Clave", 12),
        columna("NOMBRE_ARTICULO", "Nombre", 14),
        columnaTexto("DESCRIPCION_ARTICULO", "Descripción", 14, 200),
        columna("UNIDAD_COMPRA", "U. med.", 4, true),
        columnaNumero("CANTIDAD", "Cantidad", 8, kNumUnidades),
        columnaNumero("PRECIO_UNITARIO", "Precio unit.", 10, kNumImporteUnitario),
        columnaNumero("PCTJE_DSCTO", "Descto", 7, kNumPorcentaje),
        columna("PRECIO_TOTAL_NETO", "Importe", 12, true),
        columnaTexto("FECHA_SOLICITADA", "Fecha~requerida", 12, 10),
        columnaTexto("FECHA_ENTREGA", "Fecha~de entrega", 12, 10),
        autorizado,
        columna("NOMBRE_PROVEEDOR", "Nombre del~proveedor", 14),
        columna("CANTIDAD_COT_DEV", "Unidades~Ordenadas", 8, true),
        columna("CANTIDAD_SURT", "Unidades~Surtidas", 8, true),
        clasificacion,
    };
}

} // namespace

DetalleCotizacion::DetalleCotizacion(Cotizacion &documento, QObject *parent)
    : LineasEditables(columnasLineas(), parent)
    , m_documento(documento)
{
    // A new line belongs to the request that was last opened, starts with every quantity and
    // amount at 0, and has the authorisation flags and VAL_VS_PPTOS set to "N".
    valoresIniciales = [this] {
        Registro r;
        r.insert(QStringLiteral("DOCTO_RQ_ID"), m_doctoRqId);
        for (const char *c :
             {"CANTIDAD", "CANTIDAD_COT_DEV", "CANTIDAD_A_COT", "PRECIO_UNITARIO", "PCTJE_DSCTO",
              "PRECIO_TOTAL_NETO", "IMPORTE_IMPUESTO", "IMPORTE_RETENCION"})
            r.insert(QString::fromLatin1(c), Decimal(0));
        for (const char *c : {"NIVEL_AUT1", "NIVEL_AUT2", "NIVEL_AUT3", "VAL_VS_PPTOS"})
            r.insert(QString::fromLatin1(c), QStringLiteral("N"));
        return r;
    };
    // Each post of a line runs AntesDePost; a false return leaves the line unposted.
    antesDePost = [this](Registro &r, bool nuevo) { return AntesDePost(r, nuevo); };
    // Deleting a line and giving its units back happen under a single savepoint, so either both
    // stay in the transaction or neither does.
    alBorrar = [this](const Registro &r) {
        const int lineaId = r.value(kLineaId).asInt();
        // The units the line held go back to its requisition line with the deletion.
        Savepoint sp(tr(), QStringLiteral("BORRAR_RENGLON"));
        // A line another workstation changed or deleted since this window read it is not
        // deleted on what this window showed.
        const auto devolver = [&](const Campos &fresca) {
            // The units given back are the quantity in the freshly re-read row, not the one the
            // grid showed. The new quantity is 0 and unit control is off, so giving units back can
            // never be refused.
            SeguirUnidadesRequisicion(tr(), lineaId, fresca.value(kCantidad).asDecimal(),
                                      Decimal(0), false, 0);
        };
        if (!BorrarLeida(tr(), lineaId, devolver)) {
            // Nothing of the step stays locked while the user reads why.
            sp.rollback();
            avisar(ResultadoReglaCotizacion::Rechazo(kMensajeModificado));
            return false;
        }
        // Releasing the savepoint keeps the deletion and the returned units in the request's
        // transaction until the document's save commits it.
        sp.release();
        return true;
    };
}

Transaction &DetalleCotizacion::tr() const
{
    return m_documento.trTrans();
}

bool DetalleCotizacion::ControlUnidades() const
{
    // As the requisition window converts: "N", an empty value or no row leave the units free;
    // any other value keeps the units of each requisition line within its quantity.
    const QString oc3 = LeerPreferencia(tr(), QStringLiteral("OC3"));
    return !oc3.isEmpty() && oc3 != QLatin1String("N");
}

void DetalleCotizacion::avisar(const ResultadoReglaCotizacion &r)
{
    // Only refusals that carry a message reach the window; a success or a refusal without a
    // message is dropped silently.
    if (!r.ok && !r.mensaje.isEmpty() && Avisar)
        Avisar(r);
}

void DetalleCotizacion::Abrir(int doctoRqId)
{
    // The id is set first because valoresIniciales reads it. The price format is set before the
    // load so prices display with the right decimals. RecordarLeidas runs after the load because
    // it becomes the baseline for later freshness checks.
    m_doctoRqId = doctoRqId;
    FormatoPrecioUnitario();
    LeerClasificaciones(tr());
    DoctosRqDet tabla(tr());
    cargar(*tabla.AbrirLineas(doctoRqId));
    RecordarLeidas();
    // Insert, edit and delete are all allowed only while the document is editable.
    permitir(m_editable, m_editable, m_editable);
    m_filaActual = filas() > 0 ? 0 : -1;
}

void DetalleCotizacion::FormatoPrecioUnitario()
{
    // A negative decimal count from the preference is clamped to 0.
    m_decimalesPrecio = std::max(0, DecimalesPrecioUnitario(tr()));
}

void DetalleCotizacion::Cerrar()
{
    // Pending edits are cancelled before the rows are emptied, so closing never posts them;
    // forgetting what was read drops the baseline kept for the freshness checks.
    cancelar();
    vaciar();
    OlvidarLeidas();
    m_filaActual = -1;
}

DetalleCotizacion::Articulo DetalleCotizacion::ArticuloPorClave(const QString &clave)
{
    // The callers treat an id below 1 as "no such article".
    const ArticuloHost a = ArticulosHost(tr()).PorClave(clave);
    return {a.id, a.clave, a.unidad};
}

DetalleCotizacion::Articulo DetalleCotizacion::ArticuloPorNombre(const QString &nombre)
{
    const ArticuloHost a = ArticulosHost(tr()).PorNombre(nombre);
    return {a.id, a.clave, a.unidad};
}

QString DetalleCotizacion::EstatusArticulo(int articuloId)
{
    return ArticulosHost(tr()).Estatus(articuloId);
}

std::optional<ResultadoReglaCotizacion>
DetalleCotizacion::EstatusNoValido(const QString &estatus) const
{
    // An empty message means the status is acceptable.
    const QString mensaje = MensajeEstatusArticulo(estatus);
    if (mensaje.isEmpty())
        return std::nullopt;
    return ResultadoReglaCotizacion::Rechazo(mensaje);
}

ResultadoReglaCotizacion
DetalleCotizacion::SalirDeEditor(int fila, const std::function<ResultadoReglaCotizacion()> &regla)
{
    // Outside an edit or on a bad row nothing is checked. A DbError from the rule comes back as a
    // failure carrying the server's message, so no exception ever reaches the grid.
    if (!m_editable || fila < 0 || fila >= filas())
        return ResultadoReglaCotizacion::Bien();
    try {
        return regla();
    } catch (const DbError &e) {
        return ResultadoReglaCotizacion::Falla(mensajeServidor(e));
    }
}

ResultadoReglaCotizacion DetalleCotizacion::dbClaveArtExit(int fila, const QString &texto)
{
    return SalirDeEditor(fila, [&]() -> ResultadoReglaCotizacion {
        // Order of checks: the status is tested before "not found", so an article given a status
        // message is refused with it. The article is then set, the quantity reset to 1, the price
        // filled in only when it is 0 (from the line's supplier, or the header's when the line has
        // none), the amounts recalculated and the line posted.
        if (!texto.isEmpty()) {
            const Articulo a = ArticuloPorClave(texto);
            if (auto r = EstatusNoValido(EstatusArticulo(a.id))) {
                r->foco = QStringLiteral("dbClaveArt");
                return *r;
            }
            if (a.id < 1)
                return ResultadoReglaCotizacion::Rechazo(
                    QStringLiteral("Para buscar al artículo por medio del nombre "
                                   "oprima la tecla F4."),
                    QStringLiteral("dbClaveArt"));
            cambiar(fila, kArticuloId, a.id);
            cambiar(fila, kClave, texto);
            cambiar(fila, QStringLiteral("CANTIDAD"), Decimal(1));
            if (valor(fila, QStringLiteral("PRECIO_UNITARIO")).asDecimal().isZero())
                cambiar(fila, QStringLiteral("PRECIO_UNITARIO"),
                        PrecioCompra(tr(), m_documento.fuenteCosto(), a.id,
                                     valor(fila, QStringLiteral("PROVEEDOR_ID")).asInt() > 0
                                         ? valor(fila, QStringLiteral("PROVEEDOR_ID")).asInt()
                                         : m_documento.proveedorCabecera()));
            CalcularImportesRenglon(fila);
            GuardarRenglon();
            return ResultadoReglaCotizacion::Bien();
        }
        // With an empty key but a name typed in, only an article with status "B" is refused. A
        // name that matches no article clears both the article and the name; the line is not
        // posted along this path.
        const QString nombre = valor(fila, QStringLiteral("NOMBRE_ARTICULO")).asString();
        if (!nombre.isEmpty()) {
            const Articulo a = ArticuloPorNombre(nombre);
            if (EstatusArticulo(a.id) == QLatin1String("B"))
                return ResultadoReglaCotizacion::Rechazo(kArticuloDadoDeBaja);
            if (a.id <= 0) {
                QuitarArticulo(fila);
                cambiar(fila, QStringLiteral("NOMBRE_ARTICULO"), Value());
            }
            return ResultadoReglaCotizacion::Bien();
        }
        // With both the key and the name empty, the line's article is removed.
        QuitarArticulo(fila);
        return ResultadoReglaCotizacion::Bien();
    });
}

ResultadoReglaCotizacion DetalleCotizacion::dbNombreArtExit(int fila, const QString &texto)
{
    return SalirDeEditor(fila, [&]() -> ResultadoReglaCotizacion {
        if (texto.isEmpty()) {
            QuitarArticulo(fila);
            return ResultadoReglaCotizacion::Bien();
        }
        const Articulo a = ArticuloPorNombre(texto);
        if (auto r = EstatusNoValido(EstatusArticulo(a.id))) {
            r->foco = QStringLiteral("dbNombreArt");
            return *r;
        }
        if (a.id < 1)
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("Para buscar al artículo por medio de la clave "
                               "oprima la tecla F4."),
                QStringLiteral("dbNombreArt"));
        cambiar(fila, kArticuloId, a.id);
        // An article without a key leaves CLAVE_ARTICULO null rather than empty.
        cambiar(fila, kClave, a.clave.isEmpty() ? Value() : Value(a.clave));
        cambiar(fila, QStringLiteral("NOMBRE_ARTICULO"), texto);
        cambiar(fila, QStringLiteral("CANTIDAD"), Decimal(1));
        if (valor(fila, QStringLiteral("PRECIO_UNITARIO")).asDecimal().isZero())
            cambiar(fila, QStringLiteral("PRECIO_UNITARIO"),
                    PrecioCompra(tr(), m_documento.fuenteCosto(), a.id,
                                 valor(fila, QStringLiteral("PROVEEDOR_ID")).asInt() > 0
                                     ? valor(fila, QStringLiteral("PROVEEDOR_ID")).asInt()
                                     : m_documento.proveedorCabecera()));
        CalcularImportesRenglon(fila);
        GuardarRenglon();
        return ResultadoReglaCotizacion::Bien();
    });
}

ResultadoReglaCotizacion DetalleCotizacion::dbNombreProvDetExit(int fila, const QString &texto)
{
    return SalirDeEditor(fila, [&]() -> ResultadoReglaCotizacion {
        // An empty name clears only PROVEEDOR_ID, and the line is not posted.
        if (texto.isEmpty()) {
            cambiar(fila, QStringLiteral("PROVEEDOR_ID"), Value());
            return ResultadoReglaCotizacion::Bien();
        }
        const ProveedorHost proveedor = ProveedoresHost(tr()).PorNombre(texto);
        const int proveedorId = proveedor.id;
        const int monedaId = proveedor.monedaId;
        if (proveedorId <= 0)
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("Para buscar al proveedor por medio del nombre "
                               "oprima la tecla F4."),
                QStringLiteral("dbNombreProvDet"));
        cambiar(fila, QStringLiteral("PROVEEDOR_ID"), proveedorId);
        cambiar(fila, QStringLiteral("NOMBRE_PROVEEDOR"), texto);
        // A price is filled in only on a line that has an article and a price still at 0; the
        // line's new supplier is used for the lookup.
        if (valor(fila, QStringLiteral("PRECIO_UNITARIO")).asDecimal().isZero() &&
            ArticuloDeFila(fila) > 0)
            cambiar(
                fila, QStringLiteral("PRECIO_UNITARIO"),
                PrecioCompra(tr(), m_documento.fuenteCosto(), ArticuloDeFila(fila), proveedorId));
        CalcularImportesRenglon(fila);
        // A currency refusal returns before GuardarRenglon. The supplier, price and amounts
        // already changed in the row stay as they are, unposted.
        const ResultadoReglaCotizacion moneda = m_documento.MonedaDeProveedorLinea(monedaId);
        if (!moneda.ok)
            return moneda;
        GuardarRenglon();
        return ResultadoReglaCotizacion::Bien();
    });
}

void DetalleCotizacion::dsDetalleDESCRIPCION_ARTICULOChange(int fila)
{
    // Only for a line not yet stored (no DOCTO_RQ_DET_ID): typing a description gives it a
    // quantity of 1 when its quantity is 0, and fills any empty date with the server's date.
    if (fila < 0 || fila >= filas() || valor(fila, kLineaId).asInt() > 0)
        return;
    if (valor(fila, QStringLiteral("CANTIDAD")).asDecimal().isZero())
        cambiar(fila, QStringLiteral("CANTIDAD"), Decimal(1));
    const QDate hoy = FechaHoraServidor(tr()).date();
    for (const char *c : {"FECHA_SOLICITADA", "FECHA_ENTREGA"})
        if (valor(fila, QString::fromLatin1(c)).isNull())
            cambiar(fila, QString::fromLatin1(c), hoy);
}

void DetalleCotizacion::CalcularImportesRenglon(int fila)
{
    if (fila < 0 || fila >= filas())
        return;
    const int articuloId = ArticuloDeFila(fila);
    // The header's supplier decides, also when suppliers are kept per line.
    const ImpuestosDeProveedor proveedor =
        ImpuestosProveedor(tr(), m_documento.proveedorCabecera());
    const Decimal fImpuesto = proveedor.cargaImpuestos && articuloId > 0
                                  ? FactorImpuestos(tr(), articuloId, QStringLiteral("I"))
                                  : Decimal(0);
    const Decimal fRetencion = proveedor.retenerImpuestos && articuloId > 0
                                   ? FactorImpuestos(tr(), articuloId, QStringLiteral("R"))
                                   : Decimal(0);
    const ImportesRenglon r = CalcularImportes(
        valor(fila, QStringLiteral("CANTIDAD")).asDecimal(),
        valor(fila, QStringLiteral("PRECIO_UNITARIO")).asDecimal(),
        valor(fila, QStringLiteral("PCTJE_DSCTO")).asDecimal(), proveedor, fImpuesto, fRetencion);
    // Amounts that do not fit are left at 0; the line's post refuses it (ValidarCifras).
    if (!DoctosRq::Iguales(valor(fila, QStringLiteral("PRECIO_TOTAL_NETO")), r.neto))
        cambiar(fila, QStringLiteral("VAL_VS_PPTOS"), QStringLiteral("N"));
    cambiar(fila, QStringLiteral("PRECIO_TOTAL_NETO"), r.neto);
    cambiar(fila, QStringLiteral("IMPORTE_IMPUESTO"), r.impuesto);
    cambiar(fila, QStringLiteral("IMPORTE_RETENCION"), r.retencion);
}

ResultadoReglaCotizacion DetalleCotizacion::ValidarCifras(const Registro &r, bool alGuardar)
{
    // For each figure the capacity is tested before the sign, and the first figure that fails ends
    // the check, carrying its field as the focus.
    for (const CifraLinea &c : kCifras) {
        const QString campo = QString::fromLatin1(c.campo);
        const QString nombre = QString::fromUtf8(c.nombre);
        const Decimal valor = r.value(campo).asDecimal();
        if (!cabeEnColumna(valor, c.capacidad))
            return ResultadoReglaCotizacion::Rechazo(mensajeExcedeColumna(nombre, c.capacidad),
                                                     campo);
        if (valor.isNegative())
            return ResultadoReglaCotizacion::Rechazo(
                nombre.at(0).toUpper() + nombre.mid(1) +
                    QStringLiteral(" no puede ser menor a cero."),
                campo);
    }
    const QString descuento = QStringLiteral("PCTJE_DSCTO");
    if (r.value(descuento).asDecimal() > kCienPorCiento)
        return ResultadoReglaCotizacion::Rechazo(kDescuentoMayorACien, descuento);
    const QString cantidad = QStringLiteral("CANTIDAD");
    // A quantity of 0 is allowed while typing and refused only when the line is saved.
    if (alGuardar && !(r.value(cantidad).asDecimal() > Decimal(0)))
        return ResultadoReglaCotizacion::Rechazo(kCantidadCero, cantidad);
    // The amounts are recomputed with no supplier and zero tax factors, only to test that the net
    // amount fits; a failure is reported on the quantity.
    const ImportesRenglon importes = CalcularImportes(
        r.value(cantidad).asDecimal(), r.value(QStringLiteral("PRECIO_UNITARIO")).asDecimal(),
        r.value(descuento).asDecimal(), {}, Decimal(0), Decimal(0));
    if (!importes.caben)
        return ResultadoReglaCotizacion::Rechazo(kImporteExcedido, cantidad);
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion DetalleCotizacion::ValidarRenglon(Registro &r, bool nuevo,
                                                           QString *pregunta)
{
    // A line needs at least one of a key, a name or a description.
    if (r.value(kClave).asString().isEmpty() &&
        r.value(QStringLiteral("NOMBRE_ARTICULO")).asString().isEmpty() &&
        r.value(kDescripcion).asString().isEmpty())
        return ResultadoReglaCotizacion::Rechazo(kFaltaArticulo);
    // Nothing the columns cannot hold reaches the server, which would refuse it in English.
    if (const ResultadoReglaCotizacion cifras = ValidarCifras(r, true); !cifras.ok)
        return cifras;
    for (const auto &f : kFechas) {
        const Value fecha = r.value(QString::fromLatin1(f.campo));
        if (!fecha.isNull() && !fechaCapturable(fecha.asDate()))
            return ResultadoReglaCotizacion::Rechazo(
                mensajeFechaNoValida(QString::fromUtf8(f.nombre)), QString::fromLatin1(f.campo));
    }
    // A line not yet stored gets a new id and its request's id: DoctoRqId for a new request,
    // otherwise the header's. Both of its dates are then set to the server's date, replacing any
    // date typed in.
    if (r.value(kLineaId).asInt() <= 0) {
        r.insert(kLineaId, NuevoDoctoId(tr()));
        r.insert(QStringLiteral("DOCTO_RQ_ID"),
                 m_documento.ModoDocumento == Cotizacion::Modo::Nuevo
                     ? m_documento.DoctoRqId
                     : m_documento.campo(QStringLiteral("DOCTO_RQ_ID")).asInt());
        const QDate hoy = FechaHoraServidor(tr()).date();
        r.insert(QStringLiteral("FECHA_ENTREGA"), hoy);
        r.insert(QStringLiteral("FECHA_SOLICITADA"), hoy);
    }
    // A line priced by supplier 2 or 3 of the three suppliers' prices keeps that supplier:
    // it is ordered where its price came from.
    if (!m_documento.ProvDetalle() &&
        !DoctosRqDet::TomoPrecioDeProveedor(
            r, m_documento.campo(QStringLiteral("PROVEEDOR_ID2")).asInt(),
            m_documento.campo(QStringLiteral("PROVEEDOR_ID3")).asInt())) {
        const int p = m_documento.proveedorCabecera();
        r.insert(QStringLiteral("PROVEEDOR_ID"), p > 0 ? Value(p) : Value());
    }
    const int articuloId = r.value(kArticuloId).asInt();
    const int proveedorId = r.value(QStringLiteral("PROVEEDOR_ID")).asInt();
    if (pregunta)
        pregunta->clear();
    // A price variation beyond the allowed percentage only fills the question; it never refuses on
    // its own, and nothing is computed when no question pointer is given.
    if (m_documento.rechazarVariacion() && articuloId > 0 && proveedorId > 0) {
        const Decimal ultimo = PrecioUltimaCompra(tr(), articuloId, proveedorId);
        const Decimal precio = r.value(QStringLiteral("PRECIO_UNITARIO")).asDecimal();
        if (VariacionExcede(precio, ultimo, m_documento.pctjeVariacion()) && pregunta)
            *pregunta = PreguntaVariacion(VariacionPrecio(precio, ultimo));
    }
    // This refusal comes after the variation check, so any question already filled is then
    // discarded with the refusal.
    if (articuloId > 0 && !ArticulosHost(tr()).LlevaImpuestos(articuloId))
        return ResultadoReglaCotizacion::Rechazo(kSinImpuestos);
    (void)nuevo;
    return ResultadoReglaCotizacion::Bien();
}

bool DetalleCotizacion::AntesDePost(Registro &registro, bool nuevo)
{
    QString pregunta;
    // The checks work on a copy: a refused post leaves the line as the user left it.
    Registro copia = registro;
    const ResultadoReglaCotizacion r = ValidarRenglon(copia, nuevo, &pregunta);
    if (!r.ok) {
        avisar(r);
        return false;
    }
    // A question the user does not confirm, or one asked with no Confirmar set, ends the post with
    // nothing written.
    if (!pregunta.isEmpty() && !(Confirmar && Confirmar(pregunta)))
        return false;
    registro = copia;

    DoctosRqDet tabla(tr());
    const int lineaId = registro.value(kLineaId).asInt();
    const QString usuario = m_documento.usuario();
    const QDateTime ahora = FechaHoraServidor(tr());
    // A new line is inserted whole, with the creating and modifying user set to the same user and
    // the same server time.
    if (nuevo) {
        for (const char *c : {"USUARIO_CREADOR", "USUARIO_ULT_MODIF"})
            registro.insert(QString::fromLatin1(c), usuario);
        for (const char *c : {"FECHA_HORA_CREACION", "FECHA_HORA_ULT_MODIF"})
            registro.insert(QString::fromLatin1(c), ahora);
        tabla.Insertar(DoctosRqDet::ComoCampos(registro));
    } else {
        // An update sends only the fields that differ from the last read or written row; Vigente
        // re-reads the row under lock and checks that the fields being changed still match what
        // was read.
        const Campos leido = Leida(lineaId);
        Campos cambios = DoctosRqDet::Cambios(registro, leido);
        // The line's new units and what its requisition line has quoted change together.
        Savepoint sp(tr(), QStringLiteral("RENGLON"));
        // What this window relied on was changed (or the line deleted) by another workstation
        // meanwhile.
        const std::optional<Campos> fresca = tabla.Vigente(lineaId, leido, cambios.keys());
        if (!fresca) {
            sp.rollback();
            avisar(ResultadoReglaCotizacion::Rechazo(kMensajeModificado));
            return false;
        }
        // Only a change of quantity moves the requisition line's quoted units: from the quantity
        // in the re-read row to the new one, limited when OC3 asks for unit control.
        if (cambios.contains(kCantidad)) {
            const ResultadoReglaCotizacion unidades = SeguirUnidadesRequisicion(
                tr(), lineaId, fresca->value(kCantidad).asDecimal(),
                cambios.value(kCantidad).asDecimal(), ControlUnidades(), pendiente() + 1);
            if (!unidades.ok) {
                // The line re-read above is let go before the user reads why: the request's
                // transaction stays open.
                sp.rollback();
                avisar(unidades);
                return false;
            }
        }
        // The audit fields are added only when something actually changed.
        if (!cambios.isEmpty()) {
            cambios.insert(QStringLiteral("USUARIO_ULT_MODIF"), usuario);
            cambios.insert(QStringLiteral("FECHA_HORA_ULT_MODIF"), ahora);
        }
        tabla.Actualizar(lineaId, cambios);
        sp.release();
    }
    // The stored row is read back into the record so the grid shows values set by the server, and
    // it becomes the new baseline for the next update.
    if (const std::optional<Campos> fila = tabla.LeerLinea(lineaId)) {
        for (auto it = fila->cbegin(); it != fila->cend(); ++it)
            registro.insert(it.key(), it.value());
    }
    RecordarLeida(lineaId, registro);
    return true;
}

bool DetalleCotizacion::Negrita(int fila) const
{
    // Lines whose TIPO_AUT is "A" are shown in bold.
    return valor(fila, QStringLiteral("TIPO_AUT")).asString() == QLatin1String("A");
}

// Parameters for the F6 budget-units lookup: the line's article, the header's department and the
// year of the header's date, with future units set to 0. A line without an article gets none.
std::optional<busquedas::ParametrosPresuUnids> DetalleCotizacion::TeclaF6(int fila) const
{
    const int articuloId = ArticuloDeFila(fila);
    if (articuloId <= 0)
        return std::nullopt;
    busquedas::ParametrosPresuUnids p;
    p.ArticuloId = articuloId;
    p.DepartamentoId = m_documento.campo(QStringLiteral("DEPARTAMENTO_ID")).asInt();
    p.Ano = m_documento.campo(QStringLiteral("FECHA")).asDate().year();
    p.UnidSurtFuturas = Decimal(0);
    return p;
}

ResultadoReglaCotizacion DetalleCotizacion::TeclaF2() const
{
    // F2 is always refused.
    return ResultadoReglaCotizacion::Rechazo(kSinCostoUltimaCompra);
}

ResultadoReglaCotizacion DetalleCotizacion::dbgArticulosDblClick(int fila, bool *abrir) const
{
    if (abrir)
        *abrir = false;
    // A double click does anything only when preference A4 is "S" and the row is a stored line. A
    // line not authorised at level 1 is refused; otherwise `abrir` tells the window to show the
    // line's levels.
    if (!m_documento.pantalla().dobleClicAutorizacion || fila < 0 || fila >= filas() ||
        valor(fila, kLineaId).asInt() <= 0)
        return ResultadoReglaCotizacion::Bien();
    if (valor(fila, QStringLiteral("NIVEL_AUT1")).asString() != QLatin1String("S"))
        return ResultadoReglaCotizacion::Rechazo(kRenglonNoAutorizado);
    if (abrir)
        *abrir = true;
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion DetalleCotizacion::PermisoNuevoArticulo() const
{
    if (!m_documento.TienePermiso(QString::fromLatin1(permisos::kNuevoArticulo)))
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("Necesita tener permisos para crear un nuevo artículo."));
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion DetalleCotizacion::ArticuloAModificar(int articuloId) const
{
    if (!m_documento.TienePermiso(QString::fromLatin1(permisos::kModificarArticulo)))
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("Necesita tener permisos para modificar un artículo."));
    if (articuloId <= 0)
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("Indique un artículo antes de continuar."));
    return ResultadoReglaCotizacion::Bien();
}

Decimal DetalleCotizacion::TotalDocumento() const
{
    // Each line adds its net amount plus its tax minus its retention; for example, lines (100, 16,
    // 10) and (50, 8, 0) give 106 + 58 = 164.
    Decimal total;
    for (int f = 0; f < filas(); ++f)
        total += valor(f, QStringLiteral("PRECIO_TOTAL_NETO")).asDecimal() +
                 valor(f, QStringLiteral("IMPORTE_IMPUESTO")).asDecimal() -
                 valor(f, QStringLiteral("IMPORTE_RETENCION")).asDecimal();
    return total;
}

QString DetalleCotizacion::nombreArticuloActual() const
{
    return valor(m_filaActual, QStringLiteral("NOMBRE_ARTICULO")).asString();
}

QString DetalleCotizacion::notasActuales() const
{
    return valor(m_filaActual, QStringLiteral("NOTAS")).asString();
}

bool DetalleCotizacion::ponerNotasActuales(const QString &notas)
{
    if (!m_editable || m_filaActual < 0 || m_filaActual >= filas())
        return false;
    // Empty notes are stored as null; the change is posted at once, so it goes through AntesDePost
    // like any other edit.
    if (!cambiar(m_filaActual, QStringLiteral("NOTAS"), notas.isEmpty() ? Value() : Value(notas)))
        return false;
    return post();
}

QVariant DetalleCotizacion::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= filas())
        return {};
    const int fila = index.row();
    const int col = index.column();
    const QString campo = columnas().at(col).campo;
    switch (col) {
    case colCantidad:
    case colPrecio:
    case colDescuento:
    case colImporte:
    case colOrdenadas:
    case colSurtidas: {
        const Value v = valor(fila, campo);
        // Prices use the decimals from the preference and the other figures use 2. The discount is
        // shown without grouping, and editing shows no more decimals than the unit price column
        // keeps.
        const int decimales = col == colPrecio ? m_decimalesPrecio : 2;
        if (role == Qt::DisplayRole)
            return v.isNull()
                       ? QString()
                       : (col == colDescuento ? formats::number(v.asDecimal(), 2)
                                              : formats::groupedNumber(v.asDecimal(), decimales));
        if (role == Qt::EditRole)
            return formats::number(v.asDecimal(), std::min(decimales, kNumImporteUnitario.escala));
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    case colFechaRequerida:
    case colFechaEntrega:
        // Dates use the same text for display and for editing, so leaving an editor untouched
        // gives back the same date.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return formats::date(valor(fila, campo).asDate());
        return {};
    case colClasificacion:
        if (role == Qt::DisplayRole)
            return NombreClasificacion(fila);
        break;
    default:
        break;
    }
    return TablaEditable::data(index, role);
}

bool DetalleCotizacion::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only edits made in the edit role are taken, and only while the grid is editable.
    if (!index.isValid() || role != Qt::EditRole || index.row() >= filas() || !m_editable)
        return false;
    const int fila = index.row();
    const QString texto = value.toString();
    const auto numero = [&](const CifraLinea &cifra) {
        const QString nombre = QString::fromLatin1(cifra.campo);
        // An editor left as it showed the value changes nothing: it may show fewer decimals
        // than the line holds (a price of five decimals shown with three).
        if (texto == data(index, Qt::EditRole).toString())
            return true;
        // Read as every capture reads a number, named as the line's other refusals name it:
        // one decimal more than the column keeps is refused, never rounded into another
        // figure. A sign is read: below zero is the line's own refusal (ValidarCifras).
        const QString palabras = QString::fromUtf8(cifra.nombre);
        const NumeroCapturado tecleado = leerNumeroCapturado(
            texto, cifra.capacidad, true, palabras.at(0).toUpper() + palabras.mid(1));
        if (!tecleado.valido) {
            avisar(ResultadoReglaCotizacion::Rechazo(tecleado.mensaje + u'\r' + nombreDeFila(fila),
                                                     nombre));
            return false;
        }
        // An empty editor means 0.
        const Decimal d = tecleado.vacio ? Decimal(0) : tecleado.valor;
        // The typed figure, with the amount it gives, must fit the columns before the line
        // takes it.
        Registro prueba = registro(fila);
        prueba.insert(nombre, d);
        if (const ResultadoReglaCotizacion r = ValidarCifras(prueba, false); !r.ok) {
            avisar(r);
            return false;
        }
        // The value is stored rounded to the column's scale. A database error while recalculating
        // the amounts is shown, but the figure stays and the edit still counts as accepted.
        if (!cambiar(fila, nombre, d.rounded(cifra.capacidad.escala)))
            return false;
        try {
            CalcularImportesRenglon(fila);
        } catch (const DbError &e) {
            avisar(ResultadoReglaCotizacion::Falla(mensajeServidor(e)));
        }
        return true;
    };
    switch (index.column()) {
    case colClave:
        // For article and supplier cells the rule's answer is shown through avisar, and setData
        // returns true whether the rule accepted or refused.
        avisar(dbClaveArtExit(fila, texto));
        return true;
    case colNombre:
        // An unchanged name skips the lookup, which would otherwise reset the quantity to 1.
        if (texto == valor(fila, QStringLiteral("NOMBRE_ARTICULO")).asString())
            return true;
        avisar(dbNombreArtExit(fila, texto));
        return true;
    case colProveedor:
        avisar(dbNombreProvDetExit(fila, texto));
        return true;
    case colDescripcion:
        // The description is cut to the 200 characters its column holds; an empty text stores
        // null. The new-line defaults follow.
        if (!cambiar(fila, kDescripcion,
                     texto.isEmpty() ? Value() : Value(recortarCaracteres(texto, 200))))
            return false;
        dsDetalleDESCRIPCION_ARTICULOChange(fila);
        return true;
    case colCantidad:
    case colPrecio:
    case colDescuento:
        // The column is matched to its capture rules by field name; a column with no entry in
        // kCifras refuses the edit.
        for (const CifraLinea &cifra : kCifras)
            if (columnas().at(index.column()).campo == QLatin1String(cifra.campo))
                return numero(cifra);
        return false;
    case colFechaRequerida:
    case colFechaEntrega: {
        const QString campo = columnas().at(index.column()).campo;
        // A blank date clears the field; any other text must parse to a date within the range
        // accepted for entry.
        if (texto.trimmed().isEmpty())
            return cambiar(fila, campo, Value());
        const QDate fecha = formats::parseDate(texto.trimmed());
        if (!fechaCapturable(fecha)) {
            avisar(ResultadoReglaCotizacion::Rechazo(
                mensajeFechaNoValida(index.column() == colFechaEntrega
                                         ? QStringLiteral("La fecha de entrega")
                                         : QStringLiteral("La fecha requerida")),
                campo));
            return false;
        }
        return cambiar(fila, campo, fecha);
    }
    case colClasificacion:
        // The classification comes in as the editor's integer value.
        return PonerClasificacion(fila, value.toInt());
    default:
        return TablaEditable::setData(index, value, role);
    }
}

} // namespace rq::cotizaciones
