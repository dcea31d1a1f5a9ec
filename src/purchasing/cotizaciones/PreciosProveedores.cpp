/*
 * Keeps up to three suppliers' unit prices and discounts for each request line. It is a grid model
 * over TablaEditable that writes QZRQ_DOCTOS_RQ_DET on the request document's own open
 * transaction. Abrir loads the lines and keeps in m_leidos a copy of each as shown. Every write
 * goes through escribir, which locks the stored line, refuses when the columns it relies on differ
 * from that copy, writes only real changes and refreshes the copy. Typed figures are checked in
 * setData and written by the antesDePost hook, a chosen price by ElegirPrecioProveedor, and a
 * returned workbook by ImportarPrecios under a savepoint. Outcomes are ResultadoReglaCotizacion
 * values, and failures of edits and posts go to Avisar.
 */
#include "purchasing/cotizaciones/PreciosProveedores.h"

#include "common/host/ServiciosHost.h"
#include "common/libros/LibroTexto.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "common/textos/LimitesCaptura.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "purchasing/articulos/ArticulosHost.h"
#include "common/host/ProveedoresHost.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "purchasing/cotizaciones/LibroPrecios.h"
#include "purchasing/cotizaciones/PreciosRenglon.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "shell/preferencias/PreferenciasCorreo.h"

#include <QDir>
#include <QSet>

namespace rq::cotizaciones {

using catalogos::Registro;

const QString PreciosProveedores::kSinPermiso =
    QStringLiteral("Necesita tener permisos para visualizar la cotización a 3 proveedores.");
const QString PreciosProveedores::kSinMoneda =
    QStringLiteral("Seleccione la moneda a utilizar en el documento.");
const QString PreciosProveedores::kExtranjeroSinPedimento =
    QStringLiteral("No es posible comprar artículos sin seguimiento de pedimentos a proveedores "
                   "extranjeros.");
const QString PreciosProveedores::kNacionalSiempreImportado =
    QStringLiteral("No es posible comprar artículos con seguimiento de pedimento siempre "
                   "importados a proveedores nacionales.");
const QString PreciosProveedores::kSinProveedor = QStringLiteral("Seleccione un proveedor.");
const QString PreciosProveedores::kExportado =
    QStringLiteral("La información se exportó correctamente.");
const QString PreciosProveedores::kImportado =
    QStringLiteral("La importación se generó correctamente.");
const QString PreciosProveedores::kLibroSinRenglones =
    QStringLiteral("El archivo no tiene renglones de esta solicitud de cotización.");
const QString PreciosProveedores::kRenglonesConError =
    QStringLiteral("No se importó ningún precio. Corrija estos renglones del archivo y vuelva a "
                   "importarlo:");

namespace {

// The key that pairs a grid row with its copy in m_leidos.
const QString kLineaId = QStringLiteral("DOCTO_RQ_DET_ID");
const QString kSi = QStringLiteral("S");
const QString kNo = QStringLiteral("N");

// columnaPrecio(2) gives "PRECIO_UNITARIO_P2" and columnaDescuento(2) gives "PCTJE_DSCTO2", the
// columns of the second supplier.
QString columnaPrecio(int n)
{
    return QStringLiteral("PRECIO_UNITARIO_P") + QString::number(n);
}

QString columnaDescuento(int n)
{
    return QStringLiteral("PCTJE_DSCTO") + QString::number(n);
}

bool proveedorValido(int n)
{
    // The tab's suppliers are numbered 1 to 3; for any other n the public methods return early.
    return n >= 1 && n <= 3;
}

catalogos::Columna columna(const char *campo, const char *titulo, int ancho,
                           std::optional<CapacidadNumero> numero = std::nullopt)
{
    catalogos::Columna c;
    c.campo = QString::fromLatin1(campo);
    // Titles go through fromUtf8 because they carry accented letters; a "~" in one becomes a line
    // break in headerData.
    c.titulo = QString::fromUtf8(titulo);
    c.ancho = ancho;
    c.numero = numero;
    // Only the suppliers' figures are typed here.
    c.soloLectura = !numero;
    return c;
}

QList<catalogos::Columna> columnasPrecios()
{
    // setData takes the supplier of a figure column as (col - colPrecio1) / 2 + 1. That holds only
    // while each supplier's price and discount sit side by side, in this order.
    return {
        columna("CLAVE_ARTICULO", "Clave", 12),
        columna("NOMBRE_ARTICULO", "Nombre", 14),
        columna("CANTIDAD", "Cantidad", 8),
        columna("PRECIO_UNITARIO_P1", "Precio unit.~Prov.1", 10, kNumImporteUnitario),
        columna("PCTJE_DSCTO1", "Descto~Prov.1", 7, kNumPorcentaje),
        columna("PRECIO_UNITARIO_P2", "Precio unit.~Prov.2", 10, kNumImporteUnitario),
        columna("PCTJE_DSCTO2", "Descto~Prov.2", 7, kNumPorcentaje),
        columna("PRECIO_UNITARIO_P3", "Precio unit.~Prov.3", 10, kNumImporteUnitario),
        columna("PCTJE_DSCTO3", "Descto~Prov.3", 7, kNumPorcentaje),
        columna("NOMBRE_PROVEEDOR", "Nombre del proveedor", 33),
        columna("PRECIO_UVEN", "Ult. Precio~Proveedor", 8),
    };
}

Campos comoCampos(const Registro &registro)
{
    // Copies key by key. For a line that m_leidos does not hold, it gets the default record from
    // value() and so yields empty Campos.
    Campos c;
    for (auto it = registro.cbegin(); it != registro.cend(); ++it)
        c.insert(it.key(), it.value());
    return c;
}

// What a post refuses before it reaches the server: a supplier's figure below zero, a
// discount above 100 % or a figure its column cannot hold.
ResultadoReglaCotizacion validarCifras(const Registro &r)
{
    // Suppliers are checked 1 to 3, each price before its discount, and the first failure comes
    // back with its column so the grid can point at that cell. Size is tested before sign. A
    // discount too large for its column gets the same message as one above 100.
    for (int n = 1; n <= 3; ++n) {
        const Decimal precio = r.value(columnaPrecio(n)).asDecimal();
        const Decimal descuento = r.value(columnaDescuento(n)).asDecimal();
        const QString proveedor = QStringLiteral(" del proveedor %1").arg(n);
        if (!cabeEnColumna(precio, kNumImporteUnitario))
            return ResultadoReglaCotizacion::Rechazo(
                mensajeExcedeColumna(QStringLiteral("el precio") + proveedor, kNumImporteUnitario),
                columnaPrecio(n));
        if (precio.isNegative())
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("El precio%1 no puede ser menor a cero.").arg(proveedor),
                columnaPrecio(n));
        if (!cabeEnColumna(descuento, kNumPorcentaje) || descuento > Decimal(100))
            return ResultadoReglaCotizacion::Rechazo(DetalleCotizacion::kDescuentoMayorACien,
                                                     columnaDescuento(n));
        if (descuento.isNegative())
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("El descuento%1 no puede ser menor a cero.").arg(proveedor),
                columnaDescuento(n));
    }
    return ResultadoReglaCotizacion::Bien();
}

// The server's reason; the lock message when another workstation holds a line.
ResultadoReglaCotizacion falla(const DbError &e)
{
    return ResultadoReglaCotizacion::Falla(mensajeServidor(e));
}

} // namespace

PreciosProveedores::PreciosProveedores(Cotizacion &documento, QObject *parent)
    : TablaEditable(columnasPrecios(), parent)
    , m_documento(documento)
{
    // Posting goes through AntesDePost, which turns down new rows and writes edited ones itself.
    antesDePost = [this](Registro &r, bool nuevo) { return AntesDePost(r, nuevo); };
    // Lines are added and removed on the tab "General" only.
    alBorrar = [](const Registro &) { return false; };
}

Transaction &PreciosProveedores::tr() const
{
    // Every statement runs on the document's transaction, so what is written here shares that
    // transaction's outcome with the rest of the request's changes.
    return m_documento.trTrans();
}

void PreciosProveedores::avisar(const ResultadoReglaCotizacion &r)
{
    // Only refusals and failures that carry text are shown, and only when a handler is set. An
    // empty Rechazo, as after a failed post, stays silent.
    if (!r.ok && !r.mensaje.isEmpty() && Avisar)
        Avisar(r);
}

bool PreciosProveedores::permitido() const
{
    return m_documento.TienePermiso(QString::fromLatin1(permisos::kVerCotizacionTresProveedores));
}

bool PreciosProveedores::editable() const
{
    // Editing needs both a writable document and the three-supplier permission; permitido alone
    // gates viewing.
    return !m_documento.soloLectura() && permitido();
}

void PreciosProveedores::SeguirVentana()
{
    permitir(false, editable(), false);
}

void PreciosProveedores::Abrir(int doctoRqId)
{
    // Kept so that ElegirPrecioProveedor and ImportarPrecios can reload the grid and
    // ExportarPrecios can query the same request.
    m_doctoRqId = doctoRqId;
    Query q(tr(), DoctosRqDet::kSelectPrecios);
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    cargar(q);
    q.close();
    // The copy is rebuilt from what was just loaded, so each later write is judged against the
    // line as this grid last showed it.
    m_leidos.clear();
    for (int f = 0; f < filas(); ++f)
        m_leidos.insert(valor(f, kLineaId).asInt(), registro(f));
    SeguirVentana();
}

void PreciosProveedores::Cerrar()
{
    // Rows and copies are dropped together, keeping m_leidos in step with the grid.
    vaciar();
    m_leidos.clear();
}

// ---------------------------------------------------------------- writing a line

bool PreciosProveedores::escribir(Registro &registro, const QStringList &columnas,
                                  const QStringList &vigiladas)
{
    // Writes `columnas` of one line, and refuses when any column of `vigiladas` differs between
    // the stored row and the copy in m_leidos. AntesDePost passes the typed figures as both lists.
    // ElegirPrecioProveedor watches the supplier's figures, quantity and article while it writes
    // the chosen price and amounts. A lock conflict raised by Bloquear is not caught here; it
    // reaches the caller.
    const int lineaId = registro.value(kLineaId).asInt();
    const Campos leido = comoCampos(m_leidos.value(lineaId));
    DoctosRqDet tabla(tr());
    // Held until the request is saved: another workstation's write of the line fails at once.
    // Refused, the line is let go again, as the request's transaction stays open.
    Savepoint paso(tr(), QStringLiteral("PRECIOS_RENGLON"));
    const std::optional<Campos> fresca = tabla.Bloquear(lineaId);
    // No row means the line was deleted elsewhere, and any watched difference means another write
    // came first. Either way nothing is written.
    if (!fresca || !DoctosRq::Diferencias(*fresca, leido, vigiladas).isEmpty())
        return false;
    Campos cambios;
    // Only columns present in the record whose value differs from the stored one go into the
    // update.
    for (const QString &c : columnas)
        if (registro.contains(c) && !DoctosRq::Iguales(registro.value(c), fresca->value(c)))
            cambios.insert(c, registro.value(c));
    tabla.ActualizarPrecios(lineaId, cambios);
    paso.release();
    // The line as stored now, with the names the grid shows beside it.
    for (auto it = fresca->cbegin(); it != fresca->cend(); ++it)
        registro.insert(it.key(), it.value());
    for (auto it = cambios.cbegin(); it != cambios.cend(); ++it)
        registro.insert(it.key(), it.value());
    m_leidos.insert(lineaId, registro);
    return true;
}

bool PreciosProveedores::AntesDePost(Registro &registro, bool nuevo)
{
    // A new row is never posted from this grid, and no row is posted when the tab is not editable.
    if (nuevo || !editable())
        return false;
    if (const ResultadoReglaCotizacion r = validarCifras(registro); !r.ok) {
        avisar(r);
        return false;
    }
    // What the user typed, over the figures this grid showed: written only while those are
    // still what is stored.
    const Campos leido = comoCampos(m_leidos.value(registro.value(kLineaId).asInt()));
    QStringList tecleadas;
    // Only price and discount columns whose value differs from the copy count as typed. They are
    // both written and watched, so a figure changed by another workstation refuses the post only
    // when the user typed over that same figure. With nothing typed, escribir still locks and
    // re-reads the line.
    for (const QString &c : DoctosRqDet::ColumnasPrecios())
        if (registro.contains(c) && !DoctosRq::Iguales(registro.value(c), leido.value(c)))
            tecleadas << c;
    if (!escribir(registro, tecleadas, tecleadas)) {
        avisar(ResultadoReglaCotizacion::Rechazo(kMensajeModificado));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- suppliers of the tab

PreciosProveedores::Proveedor PreciosProveedores::ProveedorTab(int n) const
{
    if (!proveedorValido(n))
        return {};
    // Supplier 1 uses the header's unsuffixed columns, and suppliers 2 and 3 use suffixed ones: n
    // = 3 reads PROVEEDOR_ID3, CLAVE_PROV3 and PROVEEDOR3. An n outside 1 to 3 gives a default
    // Proveedor.
    const QString sufijo = n == 1 ? QString() : QString::number(n);
    return {m_documento.campo(QStringLiteral("PROVEEDOR_ID") + sufijo).asInt(),
            m_documento.campo(QStringLiteral("CLAVE_PROV") + sufijo).asString(),
            m_documento.campo(QStringLiteral("PROVEEDOR") + sufijo).asString()};
}

ResultadoReglaCotizacion PreciosProveedores::proveedorEnCabecera(int n, const Value &id,
                                                                 const Value &clave)
{
    return m_documento.PonerProveedorPrecios(n, id, clave);
}

ResultadoReglaCotizacion PreciosProveedores::SalirClaveProveedor(int n, const QString &clave,
                                                                 const QString &nombre,
                                                                 bool *vaciarNombre)
{
    // Cleared first, so every return path leaves a defined answer.
    if (vaciarNombre)
        *vaciarNombre = false;
    // Without rights, or on a read-only request, the exit is accepted and changes nothing.
    if (!proveedorValido(n) || m_documento.soloLectura() || !permitido())
        return ResultadoReglaCotizacion::Bien();
    try {
        // With the key blank, the name decides. A known name sets that supplier with its key (null
        // when the key is blank, through textoONulo). An unknown name asks the caller to clear it.
        // With no match, and also with a blank name, the header's supplier is cleared.
        if (clave.trimmed().isEmpty()) {
            if (!nombre.trimmed().isEmpty()) {
                const ProveedorHost p = ProveedoresHost(tr()).PorNombre(nombre);
                if (p.id > 0)
                    return proveedorEnCabecera(n, p.id, catalogos::textoONulo(p.clave));
                if (vaciarNombre)
                    *vaciarNombre = true;
            }
            return proveedorEnCabecera(n, Value(), Value());
        }
        const int id = ProveedoresHost(tr()).IdPorClave(clave);
        // An unknown key is refused, naming the control dbClaveProv plus n so that the window can
        // return focus there.
        if (id <= 0)
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral(
                    "Para buscar al proveedor por medio de la clave oprima la tecla F4."),
                QStringLiteral("dbClaveProv%1").arg(n));
        return proveedorEnCabecera(n, id, clave);
    } catch (const DbError &e) {
        return falla(e);
    }
}

ResultadoReglaCotizacion PreciosProveedores::SalirNombreProveedor(int n, const QString &nombre)
{
    if (!proveedorValido(n) || m_documento.soloLectura() || !permitido())
        return ResultadoReglaCotizacion::Bien();
    try {
        // A blank name clears the supplier; an unknown one is refused, pointing at dbNombreProv
        // plus n.
        if (nombre.trimmed().isEmpty())
            return proveedorEnCabecera(n, Value(), Value());
        const ProveedorHost p = ProveedoresHost(tr()).PorNombre(nombre);
        if (p.id <= 0)
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("Para buscar al proveedor por medio del nombre oprima la tecla F4."),
                QStringLiteral("dbNombreProv%1").arg(n));
        return proveedorEnCabecera(n, p.id, catalogos::textoONulo(p.clave));
    } catch (const DbError &e) {
        return falla(e);
    }
}

// ---------------------------------------------------------------- choosing a supplier's price

ResultadoReglaCotizacion PreciosProveedores::ValidarProveedorArticulo(int proveedorId,
                                                                      int articuloId)
{
    // A currency must be chosen before any supplier's price is taken, whatever the supplier.
    if (m_documento.campo(QStringLiteral("MONEDA_ID")).asInt() == 0)
        return ResultadoReglaCotizacion::Rechazo(kSinMoneda, {}, TipoMensaje::Error);
    const std::optional<ProveedoresHost::MonedaProveedor> proveedor =
        ProveedoresHost(tr()).Moneda(proveedorId);
    // When Moneda gives nothing for the supplier, no import rule is applied.
    if (!proveedor)
        return ResultadoReglaCotizacion::Bien();
    const ArticulosHost::Importacion articulo = ArticulosHost(tr()).ImportacionArticulo(articuloId);
    // Foreign means any value but "N". A foreign supplier is refused an article with esImportado
    // "N" and esSiempreImportado "S", and a domestic supplier an article with both set to "S";
    // every other mix passes.
    const bool extranjero = proveedor->extranjero != kNo;
    if (extranjero && articulo.esImportado == kNo && articulo.esSiempreImportado == kSi)
        return ResultadoReglaCotizacion::Rechazo(kExtranjeroSinPedimento, {}, TipoMensaje::Error);
    if (!extranjero && articulo.esImportado == kSi && articulo.esSiempreImportado == kSi)
        return ResultadoReglaCotizacion::Rechazo(kNacionalSiempreImportado, {}, TipoMensaje::Error);
    return ResultadoReglaCotizacion::Bien();
}

bool PreciosProveedores::CalcularImportesPrecios(Registro &r)
{
    const int articuloId = r.value(QStringLiteral("ARTICULO_ID")).asInt();
    // Every charged tax of the article counts here, whoever charges it; the retention follows
    // the request's supplier as on the tab "General", so that the line's total never keeps
    // the retention of an earlier price.
    ImpuestosDeProveedor impuestos = ImpuestosProveedor(tr(), m_documento.proveedorCabecera());
    impuestos.cargaImpuestos = true;
    // An article id of 0 or less takes no tax. The retention factor also needs the supplier to
    // retain.
    const Decimal fImpuesto = articuloId > 0 ? FactorImpuestosArticulo(tr(), articuloId) : Decimal(0);
    const Decimal fRetencion = impuestos.retenerImpuestos && articuloId > 0
                                   ? FactorImpuestos(tr(), articuloId, QStringLiteral("R"))
                                   : Decimal(0);
    const ImportesRenglon importes =
        CalcularImportes(r.value(QStringLiteral("CANTIDAD")).asDecimal(),
                         r.value(QStringLiteral("PRECIO_UNITARIO")).asDecimal(),
                         r.value(QStringLiteral("PCTJE_DSCTO")).asDecimal(), impuestos, fImpuesto,
                         fRetencion);
    // When the amounts do not fit their columns, r is left untouched and the caller refuses the
    // choice.
    if (!importes.caben)
        return false;
    // A new amount is no longer the one validated against the budget.
    if (!DoctosRq::Iguales(r.value(QStringLiteral("PRECIO_TOTAL_NETO")), importes.neto))
        r.insert(QStringLiteral("VAL_VS_PPTOS"), kNo);
    r.insert(QStringLiteral("PRECIO_TOTAL_NETO"), importes.neto);
    r.insert(QStringLiteral("IMPORTE_IMPUESTO"), importes.impuesto);
    r.insert(QStringLiteral("IMPORTE_RETENCION"), importes.retencion);
    return true;
}

ResultadoReglaCotizacion PreciosProveedores::ElegirPrecioProveedor(int n, int fila)
{
    // Without permission the refusal carries a message. The other early exits return Bien
    // silently, so a choice on a read-only request or outside the rows does nothing.
    if (!permitido())
        return ResultadoReglaCotizacion::Rechazo(kSinPermiso);
    if (!proveedorValido(n) || !editable() || fila < 0 || fila >= filas())
        return ResultadoReglaCotizacion::Bien();
    const int proveedorId = ProveedorTab(n).id;
    if (proveedorId <= 0)
        return ResultadoReglaCotizacion::Rechazo(kSinProveedor);
    // Pending grid edits are posted first, so the figures taken below are the stored ones. A
    // failed post ends the choice with an empty refusal that shows nothing more.
    if (!post())
        return ResultadoReglaCotizacion::Rechazo(QString());
    std::vector<int> afectadas;
    // With ProvDetalle set, the supplier is chosen per line, for this row only; otherwise every
    // line of the request takes it.
    if (m_documento.ProvDetalle()) {
        afectadas.push_back(fila);
    } else {
        for (int f = 0; f < filas(); ++f)
            afectadas.push_back(f);
    }
    // What the choice relies on: the supplier's figures and the line's quantity and article.
    // What it writes replaces whatever the line held.
    const QStringList vigiladas{columnaPrecio(n), columnaDescuento(n), QStringLiteral("CANTIDAD"),
                                QStringLiteral("ARTICULO_ID")};
    const QStringList escritas{QStringLiteral("PROVEEDOR_ID"),      QStringLiteral("PRECIO_UNITARIO"),
                               QStringLiteral("PCTJE_DSCTO"),       QStringLiteral("PRECIO_TOTAL_NETO"),
                               QStringLiteral("IMPORTE_IMPUESTO"),  QStringLiteral("IMPORTE_RETENCION"),
                               QStringLiteral("VAL_VS_PPTOS")};
    ResultadoReglaCotizacion resultado = ResultadoReglaCotizacion::Bien();
    try {
        // Every line takes the supplier, or none does.
        Savepoint sp(tr(), QStringLiteral("ELEGIR_PRECIO"));
        for (int f : afectadas) {
            // Each line is checked against the supplier's currency and import rules before
            // anything of it is written, and the first refusal ends the loop.
            resultado = ValidarProveedorArticulo(
                proveedorId, valor(f, QStringLiteral("ARTICULO_ID")).asInt());
            if (!resultado.ok)
                break;
            Registro r = registro(f);
            // The budget flag goes only when the amount changes (CalcularImportesPrecios).
            r.remove(QStringLiteral("VAL_VS_PPTOS"));
            r.insert(QStringLiteral("PROVEEDOR_ID"), proveedorId);
            // The chosen supplier's price and discount become the line's own: for n = 2 these are
            // PRECIO_UNITARIO_P2 and PCTJE_DSCTO2.
            r.insert(QStringLiteral("PRECIO_UNITARIO"), r.value(columnaPrecio(n)).asDecimal());
            r.insert(QStringLiteral("PCTJE_DSCTO"), r.value(columnaDescuento(n)).asDecimal());
            if (!CalcularImportesPrecios(r)) {
                resultado = ResultadoReglaCotizacion::Rechazo(DetalleCotizacion::kImporteExcedido);
                break;
            }
            if (!escribir(r, escritas, vigiladas)) {
                resultado = ResultadoReglaCotizacion::Rechazo(kMensajeModificado);
                break;
            }
        }
        // A refusal rolls back the lines already written in this loop, so a partial choice never
        // remains.
        if (resultado.ok)
            sp.release();
        else
            sp.rollback();
    } catch (const DbError &e) {
        // A database error, such as another workstation holding a line, ends the choice with the
        // server's message.
        resultado = falla(e);
    }
    // The grid shows what is stored, whatever happened: the savepoint undid a refused choice.
    try {
        Abrir(m_doctoRqId);
    } catch (const DbError &e) {
        // A reload error replaces only a success, so the reason an earlier step failed is the one
        // that stays shown.
        if (resultado.ok)
            resultado = falla(e);
    }
    return resultado;
}

int PreciosProveedores::ProveedorElegido(int fila) const
{
    // Returns which tab supplier, 1 to 3, the line's chosen supplier is, or 0 when the line has
    // none or it is none of the three. If two tab slots share the id, the lower number wins.
    const int proveedorId = valor(fila, QStringLiteral("PROVEEDOR_ID")).asInt();
    if (proveedorId <= 0)
        return 0;
    for (int n = 1; n <= 3; ++n)
        if (ProveedorTab(n).id == proveedorId)
            return n;
    return 0;
}

// ---------------------------------------------------------------- workbook

QString PreciosProveedores::ArchivoPorOmision(const QString &carpeta) const
{
    // The folio is taken as the document holds it; NombreArchivoPrecios trims and cleans it.
    return QDir(carpeta).filePath(NombreArchivoPrecios(m_documento.Folio()));
}

ResultadoReglaCotizacion PreciosProveedores::ExportarPrecios(const QString &claveProveedor,
                                                             const QString &nombreProveedor,
                                                             const QString &archivo)
{
    if (!permitido())
        return ResultadoReglaCotizacion::Rechazo(kSinPermiso);
    // Pending edits are posted first, so the lines read below include them.
    if (!post())
        return ResultadoReglaCotizacion::Rechazo(QString());
    EncabezadoLibroPrecios encabezado;
    std::vector<RenglonLibroPrecios> renglones;
    try {
        Query empresa(tr(), QStringLiteral("SELECT * FROM DATOS_EMPRESA"));
        empresa.execute();
        // The company's name, street and first phone come from the row DATOS_EMPRESA returns
        // first.
        encabezado.empresa = empresa.field(QStringLiteral("NOMBRE")).asString();
        encabezado.calle = empresa.field(QStringLiteral("CALLE")).asString();
        encabezado.telefono = empresa.field(QStringLiteral("TELEFONO1")).asString();
        empresa.close();
        // The lines as stored in the request's transaction, with what the other tab changed.
        Query lineas(tr(), DoctosRqDet::kSelectPrecios);
        lineas.bind(QStringLiteral("DOCTO_RQ_ID"), m_doctoRqId).execute();
        for (; !lineas.eof(); lineas.next())
            renglones.push_back({lineas.field(QStringLiteral("CLAVE_ARTICULO")).asString(),
                                 lineas.field(QStringLiteral("NOMBRE_ARTICULO")).asString(),
                                 lineas.field(QStringLiteral("DESCRIPCION_ARTICULO")).asString(),
                                 lineas.field(QStringLiteral("UNIDAD_COMPRA")).asString(),
                                 lineas.field(QStringLiteral("CANTIDAD")).asDecimal()});
        // The printed date is the server's, not the workstation's.
        encabezado.fecha = FechaHoraServidor(tr()).date();
    } catch (const DbError &e) {
        return falla(e);
    }
    // The name is printed as the caller passes it; only the key decides the sheet name, through
    // NombreHojaPrecios.
    encabezado.proveedor = nombreProveedor;
    encabezado.folio = m_documento.Folio().trimmed();
    try {
        libros::EscribirHojaTexto(archivo, CeldasLibroPrecios(encabezado, renglones),
                                  NombreHojaPrecios(claveProveedor));
    } catch (const libros::ErrorLibro &e) {
        // Errors writing the file come back as a failure with the writer's own text; nothing was
        // written to the database.
        return ResultadoReglaCotizacion::Falla(e.texto());
    }
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion PreciosProveedores::ImportarPrecios(int n, const QString &archivo)
{
    if (!permitido())
        return ResultadoReglaCotizacion::Rechazo(kSinPermiso);
    // On a read-only request, or with a supplier number outside 1 to 3, the import is refused
    // silently.
    if (!proveedorValido(n) || !editable())
        return ResultadoReglaCotizacion::Rechazo(QString());
    LecturaPrecios lectura;
    try {
        // The whole workbook is read and checked before anything is posted or written, so a file
        // that cannot be read leaves the grid as it was.
        libros::LectorHoja lector(archivo, kColumnasPrecios);
        lectura = LeerRenglonesPrecios(lector);
    } catch (const libros::ErrorLibro &e) {
        return ResultadoReglaCotizacion::Falla(e.texto());
    }
    // Nothing of a workbook with a bad row is taken: the supplier corrects it and sends it again.
    if (!lectura.errores.isEmpty())
        return ResultadoReglaCotizacion::Rechazo(
            kRenglonesConError + u'\r' + lectura.errores.join(u'\r'), {}, TipoMensaje::Advertencia);
    if (!post())
        return ResultadoReglaCotizacion::Rechazo(QString());
    int guardados = 0;
    try {
        Savepoint sp(tr(), QStringLiteral("IMPORTAR"));
        DoctosRqDet tabla(tr());
        // The request's lines are read once and every row matched against them: a workbook of
        // many rows costs no statement per row. A line takes one row: the next row naming the
        // same article goes to the next line.
        std::vector<LineaLibroPrecios> lineas;
        for (const Row &l : tabla.LineasParaLibroPrecios(m_doctoRqId)) {
            const auto texto = [&l](const char *campo) -> std::optional<QString> {
                const Value v = l[QString::fromLatin1(campo)];
                // A null column of a line stays nullopt, so LineasDeRenglones never pairs it with
                // a row's text, not even an empty one.
                return v.isNull() ? std::nullopt : std::optional<QString>(v.asString());
            };
            lineas.push_back({l[QStringLiteral("DOCTO_RQ_DET_ID")].asInt(),
                              texto("CLAVE_ARTICULO"), texto("NOMBRE"),
                              texto("DESCRIPCION_ARTICULO")});
        }
        const std::vector<int> destinos = LineasDeRenglones(lectura.renglones, lineas);
        for (size_t i = 0; i < lectura.renglones.size(); ++i) {
            const PrecioLeido &r = lectura.renglones[i];
            const int lineaId = destinos[i];
            // A row that names no line of this request is skipped and does not count as saved.
            if (lineaId == 0)
                continue;
            // Held until the request is saved; a line another workstation holds stops the
            // import here, and the savepoint takes back the rows already written.
            tabla.Bloquear(lineaId);
            // Figures are rounded to the scale of their columns before writing, as setData does
            // for typed ones.
            tabla.PonerPrecioProveedor(n, lineaId, r.precio.rounded(kNumImporteUnitario.escala),
                                       r.descuento.rounded(kNumPorcentaje.escala));
            ++guardados;
        }
        sp.release();
    } catch (const DbError &e) {
        return falla(e);
    }
    try {
        // The grid is reloaded so that it and m_leidos hold the imported figures; with the old
        // copy, a later post of those figures could be refused as changed elsewhere.
        Abrir(m_doctoRqId);
    } catch (const DbError &e) {
        return falla(e);
    }
    // When no row names a line, nothing is written and the import is refused with
    // kLibroSinRenglones, after an empty savepoint was released.
    if (guardados == 0)
        return ResultadoReglaCotizacion::Rechazo(kLibroSinRenglones);
    return ResultadoReglaCotizacion{true, kImportado, TipoMensaje::Informacion, {}};
}

// ---------------------------------------------------------------- mail

PreciosProveedores::DatosCorreo
PreciosProveedores::PrepararCorreoProveedor(const QString &archivo, const QString &nombre)
{
    // The password comes deciphered from the one reader every sender uses; the other settings
    // as this window reads them: a missing one empty, and no encryption when SSL or TLS is.
    const MailPreferences preferencias = leerPreferenciasCorreo(tr());
    // MAIL_SERVIDOR, MAIL_USUARIO, MAIL_CORREOEMISOR, MAIL_PUERTO, SSL and TLS are read by name
    // from the module preferences; only the password comes from preferencias.
    PreferenciasModulo modulo(tr());
    const auto leer = [&modulo](const char *nombrePref) {
        return modulo.Leer(QString::fromLatin1(nombrePref)).value_or(QString());
    };
    const auto bandera = [&leer](const char *nombrePref) {
        const QString v = leer(nombrePref);
        return v.isEmpty() ? QStringLiteral("0") : v;
    };
    DatosCorreo d;
    d.servidor = leer("MAIL_SERVIDOR");
    d.usuario = leer("MAIL_USUARIO");
    d.contrasenia = preferencias.contrasenia;
    d.correoEmisor = leer("MAIL_CORREOEMISOR");
    d.puerto = leer("MAIL_PUERTO");
    d.ssl = bandera("SSL");
    d.tls = bandera("TLS");
    // The recipient's address is looked up by the supplier's name, not by id.
    d.correoProveedor = ProveedoresHost(tr()).CorreoPorNombre(nombre);
    d.archivo = archivo;
    return d;
}

// ---------------------------------------------------------------- the grid

QVariant PreciosProveedores::data(const QModelIndex &index, int role) const
{
    // Invalid indexes and rows past the loaded ones give no data.
    if (!index.isValid() || index.row() >= filas())
        return {};
    const int fila = index.row();
    const int col = index.column();
    // Quantity, the six supplier figures and the last price are drawn here; every other column is
    // left to TablaEditable.
    if (col == colCantidad || (col >= colPrecio1 && col <= colDescuento3) ||
        col == colUltimoPrecio) {
        const Value v = valor(fila, columnas().at(col).campo);
        const bool descuento =
            col == colDescuento1 || col == colDescuento2 || col == colDescuento3;
        // A null value shows blank. Otherwise discounts show two decimals without grouping, while
        // prices and quantity show two decimals grouped.
        if (role == Qt::DisplayRole)
            return v.isNull() ? QString()
                              : (descuento ? formats::number(v.asDecimal(), 2)
                                           : formats::groupedNumber(v.asDecimal(), 2));
        if (role == Qt::EditRole) {
            // Every stored digit, but no trailing zeros beyond two decimals.
            QString texto = formats::number(v.asDecimal(), descuento ? kNumPorcentaje.escala
                                                                     : kNumImporteUnitario.escala);
            // Zeros are cut only while more than two decimals remain: "12.500000" becomes "12.50"
            // and "3.125000" becomes "3.125".
            while (texto.endsWith(u'0') && texto.indexOf(u'.') >= 0 &&
                   texto.size() - texto.indexOf(u'.') > 3)
                texto.chop(1);
            return texto;
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    return TablaEditable::data(index, role);
}

bool PreciosProveedores::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // An edit is taken only in a loaded row while the tab is editable, and only in the six
    // supplier figure columns.
    if (!index.isValid() || role != Qt::EditRole || index.row() >= filas() || !editable())
        return false;
    const int col = index.column();
    if (col < colPrecio1 || col > colDescuento3)
        return false;
    const QString campo = columnas().at(col).campo;
    const bool descuento = col == colDescuento1 || col == colDescuento2 || col == colDescuento3;
    const CapacidadNumero capacidad = descuento ? kNumPorcentaje : kNumImporteUnitario;
    // Read as every capture reads a number, named as the post's refusals name the figure: one
    // decimal more than the column keeps is refused, never rounded into another figure. A
    // sign is read: below zero is the post's own refusal (validarCifras).
    const QString nombre = (descuento ? QStringLiteral("El descuento del proveedor %1")
                                      : QStringLiteral("El precio del proveedor %1"))
                               .arg((col - colPrecio1) / 2 + 1);
    // The supplier number in nombre comes from the column: col = colPrecio1 + 3, the second
    // supplier's discount, gives 3 / 2 + 1 = 2.
    const NumeroCapturado tecleado = leerNumeroCapturado(value.toString(), capacidad, true, nombre);
    if (!tecleado.valido) {
        avisar(ResultadoReglaCotizacion::Rechazo(
            tecleado.mensaje + u'\r' + nombreDeFila(index.row()), campo));
        return false;
    }
    // A cleared cell stores 0, as the workbook import reads an empty figure.
    const Decimal d = tecleado.vacio ? Decimal(0) : tecleado.valor;
    Registro prueba = registro(index.row());
    prueba.insert(campo, d);
    // The whole row is checked with the new figure in place, so the refusals a post would give are
    // shown at once.
    if (const ResultadoReglaCotizacion r = validarCifras(prueba); !r.ok) {
        avisar(r);
        return false;
    }
    // The value is stored in the grid at the column's scale; AntesDePost writes it to the line
    // when the row posts.
    return ponerValor(index.row(), campo, d.rounded(capacidad.escala));
}

QVariant PreciosProveedores::headerData(int section, Qt::Orientation orientation, int role) const
{
    // "~" in a title breaks it into two lines.
    const QVariant titulo = TablaEditable::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return titulo.toString().replace(u'~', u'\n');
    return titulo;
}

} // namespace rq::cotizaciones
