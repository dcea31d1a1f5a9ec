/*
 * Table model for the lines of one requisition, built on LineasEditables. It loads the lines
 * through DoctosRqDet within the module's transaction and turns each cell edit into a lookup or a
 * check before the line is posted. Abrir must come first: it keeps the transaction and the
 * requisition id, reads the classifications and loads the lines. Cerrar drops the lines and the
 * transaction pointer, after which Reabrir, the editor exits and AntesDePost do nothing.
 * AntesDePost checks the line's rules, inserts a new line or writes only the changed fields of a
 * line still as it was read, then rereads it so the model holds what was stored.
 */
#include "purchasing/requisiciones/DetalleRequisicion.h"
#include "common/errores/MensajeError.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/textos/LimiteTexto.h"
#include "common/textos/LimitesCaptura.h"

#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/articulos/ArticulosDepartamento.h"
#include "purchasing/articulos/ArticulosHost.h"
#include "common/host/ProveedoresHost.h"
#include "purchasing/documentos/DoctosRq.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "purchasing/requisiciones/ReglasRenglon.h"
#include "purchasing/requisiciones/ReglasRequisicion.h"
#include "common/modulo/Modulo.h"
#include "common/host/ServiciosHost.h"

namespace rq::busquedas {

using catalogos::Registro;

// The article status texts come from the article constants and the line rule texts from
// ReglasRenglon, so the messages match those shown elsewhere.
const QString DetalleRequisicion::kDadoDeBaja = kArticuloDadoDeBaja;
const QString DetalleRequisicion::kSuspensionCompras = kArticuloSuspensionCompras;
const QString DetalleRequisicion::kSuspensionComprasVentas = kArticuloSuspensionComprasVentas;
const QString DetalleRequisicion::kBuscarArticuloPorNombre =
    QStringLiteral("Para buscar al artículo por medio del nombre oprima la tecla F4.");
const QString DetalleRequisicion::kBuscarArticuloPorClave =
    QStringLiteral("Para buscar al artículo por medio de la clave oprima la tecla F4.");
const QString DetalleRequisicion::kBuscarProveedor =
    QStringLiteral("Para buscar al proveedor por medio del nombre oprima la tecla F4.");
const QString DetalleRequisicion::kProveedorBaja =
    QStringLiteral("El estatus del proveedor no debe ser  baja.");
const QString DetalleRequisicion::kFaltaArticulo = ReglasRenglon::kFaltaArticulo;
const QString DetalleRequisicion::kSinImpuestos = ReglasRenglon::kSinImpuestos;
const QString DetalleRequisicion::kFechaIncorrecta = ReglasRenglon::kFechaIncorrecta;
const QString DetalleRequisicion::kCostoUltimaCompra =
    QStringLiteral("Ya no es posible registrar costo última compra en tabla Artículos.");
const QString DetalleRequisicion::kPermisoNuevoArticulo =
    QStringLiteral("Necesita tener permisos para crear un nuevo artículo.");
const QString DetalleRequisicion::kPermisoModificarArticulo =
    QStringLiteral("Necesita tener permisos para modificar un artículo.");
const QString DetalleRequisicion::kIndiqueArticulo =
    QStringLiteral("Indique un artículo antes de continuar.");

namespace {

// Builds an editable column by default with no options; callers override the type where needed.
catalogos::Columna columna(const QString &campo, const QString &titulo, int ancho,
                           bool soloLectura = false, int largoMaximo = 0)
{
    return {.campo = campo,
            .titulo = titulo,
            .ancho = ancho,
            .largoMaximo = largoMaximo,
            .soloLectura = soloLectura,
            .opciones = {}};
}

// data, setData and esNumerica choose behaviour through the col constants, so this order and those
// constants must agree; esNumerica columns read their field through columnas().at(col).
QList<catalogos::Columna> columnasLineas()
{
    catalogos::Columna clasificacion =
        columna(QStringLiteral("CLASIF1_DET_ID"), QStringLiteral("Clasificación"), 20);
    // The classification column is edited through a search rather than typed text.
    clasificacion.tipo = catalogos::Columna::Tipo::Busqueda;
    return {
        columna(QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("Clave"), 12, false, 20),
        columna(QStringLiteral("NOMBRE_ARTICULO"), QStringLiteral("Nombre"), 35, false, 200),
        columna(QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Descripción del artículo"),
                35, false, 200),
        columna(QStringLiteral("UNIDAD_COMPRA"), QStringLiteral("U. med."), 8, true),
        columna(QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), 10),
        columna(QStringLiteral("NOMBRE_PROVEEDOR"), QStringLiteral("Nombre de prov."), 25),
        columna(QStringLiteral("FECHA_SOLICITADA"), QStringLiteral("Fecha~requerida"), 10),
        columna(QStringLiteral("COSTO_ULTIMA_COMPRA"), QStringLiteral("Último~Costo"), 10, true),
        columna(QStringLiteral("CANTIDAD_SURT"), QStringLiteral("Unidades~Surtidas"), 10, true),
        columna(QStringLiteral("CANTIDAD_COT_DEV"), QStringLiteral("Unidades~Cotizadas"), 10, true),
        clasificacion,
    };
}

const QString kArticuloId = QStringLiteral("ARTICULO_ID");
const QString kClaveArticulo = QStringLiteral("CLAVE_ARTICULO");
const QString kDescripcion = QStringLiteral("DESCRIPCION_ARTICULO");
const QString kLineaId = QStringLiteral("DOCTO_RQ_DET_ID");

// These four cells are shown with two decimals, grouped for display and right-aligned.
bool esNumerica(int columna)
{
    return columna == DetalleRequisicion::colCantidad ||
           columna == DetalleRequisicion::colUltimoCosto ||
           columna == DetalleRequisicion::colSurtidas ||
           columna == DetalleRequisicion::colCotizadas;
}

} // namespace

DetalleRequisicion::DetalleRequisicion(Modulo &modulo, QObject *parent)
    : LineasEditables(columnasLineas(), parent)
    , m_modulo(modulo)
{
    // A new line starts with the table's own defaults: the amounts at 0 (a requisition line
    // carries no prices) and no authorisation levels.
    valoresIniciales = [this] {
        // The value of m_doctoRqId at the moment the line is created is taken, so a line added
        // after Abrir belongs to the requisition opened then.
        Registro r;
        r.insert(QStringLiteral("DOCTO_RQ_ID"), m_doctoRqId);
        for (const char *campo :
             {"CANTIDAD", "CANTIDAD_COT_DEV", "CANTIDAD_A_COT", "PRECIO_UNITARIO", "PCTJE_DSCTO",
              "PRECIO_TOTAL_NETO", "IMPORTE_IMPUESTO"})
            r.insert(QString::fromLatin1(campo), Decimal(0));
        for (const char *campo : {"NIVEL_AUT1", "NIVEL_AUT2", "NIVEL_AUT3"})
            r.insert(QString::fromLatin1(campo), QStringLiteral("N"));
        return r;
    };
    // AntesDePost and Borrar return false when they refuse the store or the deletion.
    antesDePost = [this](Registro &r, bool nuevo) { return AntesDePost(r, nuevo); };
    alBorrar = [this](const Registro &r) { return Borrar(r); };
}

void DetalleRequisicion::Abrir(Transaction &trTrans, int doctoRqId)
{
    // Only a pointer is kept: the transaction must outlive the model until Cerrar.
    m_trTrans = &trTrans;
    m_doctoRqId = doctoRqId;
    // The transaction is started before the classifications and lines are read.
    trTrans.ensureStarted();
    LeerClasificaciones(trTrans);
    Reabrir();
}

void DetalleRequisicion::Reabrir()
{
    if (!m_trTrans)
        return;
    DoctosRqDet lineas(tr());
    cargar(*lineas.AbrirLineasRequisicion(m_doctoRqId));
    // The lines as read are remembered so that AntesDePost and Borrar can later tell whether
    // another workstation changed them.
    RecordarLeidas();
    // All three permissions follow m_editable as it stands at this moment.
    permitir(m_editable, m_editable, m_editable);
    // The current row is the first line, or -1 when the requisition has none.
    m_filaActual = filas() > 0 ? 0 : -1;
}

void DetalleRequisicion::Cerrar()
{
    // Any pending edit is cancelled before the rows are emptied.
    cancelar();
    vaciar();
    OlvidarLeidas();
    // With the pointer cleared, Reabrir, SalirDeEditor and AntesDePost return without touching the
    // database.
    m_trTrans = nullptr;
    m_filaActual = -1;
}

PantallaRequisicion DetalleRequisicion::ConfigurarPantalla()
{
    // A switch is on only when its preference is exactly "S"; "s" or " S" count as off.
    const auto si = [this](const char *nombre) {
        return m_modulo.LeerPreferencia(QString::fromLatin1(nombre)) == QStringLiteral("S");
    };
    PantallaRequisicion p;
    bool entero = false;
    // For example, REN1 "3" gives 300, while "0", "-1", "" or "x" give 100.
    const int renglones = m_modulo.LeerPreferencia(QStringLiteral("REN1")).trimmed().toInt(&entero);
    // A height of 0 or less would hide every line.
    p.porcentajeRenglon = entero && renglones > 0 ? renglones * 100 : 100;
    p.clasificacionCabecera = si("CL1");
    p.A1 = m_modulo.LeerPreferencia(QStringLiteral("A1"));
    p.A2 = m_modulo.LeerPreferencia(QStringLiteral("A2"));
    const bool r1 = si("R1");
    // R1 shows or hides the key, name and unit together; quantity and date are always shown.
    p.columnas[colClave] = r1;
    p.columnas[colNombre] = r1;
    p.columnas[colUnidad] = r1;
    p.columnas[colDescripcion] = si("R2");
    p.columnas[colCantidad] = true;
    p.columnas[colProveedor] = si("R3");
    p.columnas[colFecha] = true;
    p.columnas[colUltimoCosto] = si("R4");
    p.columnas[colSurtidas] = si("R5");
    p.columnas[colCotizadas] = si("R6");
    p.columnas[colClasificacion] = si("CL2");
    return p;
}

namespace {

// A requisition line takes only the articles its department may ask for.
ArticuloEncontrado delDepartamento(Transaction &tr, const ArticuloHost &articulo,
                                   int departamentoId)
{
    // An id of 0 or less (nothing found) passes through unchecked; an article that was found but
    // is not allowed for the department comes back default-constructed.
    if (articulo.id > 0 && !ArticuloPermitido(tr, articulo.id, departamentoId))
        return {};
    return {articulo.id, articulo.clave, articulo.unidad};
}

} // namespace

ArticuloEncontrado DetalleRequisicion::ArticuloPorClave(const QString &clave)
{
    return delDepartamento(tr(), ArticulosHost(tr()).PorClave(clave), m_departamentoId);
}

ArticuloEncontrado DetalleRequisicion::ArticuloPorNombre(const QString &nombre)
{
    return delDepartamento(tr(), ArticulosHost(tr()).PorNombre(nombre), m_departamentoId);
}

QString DetalleRequisicion::EstatusArticulo(int articuloId)
{
    return ArticulosHost(tr()).Estatus(articuloId);
}

DatosProveedorLinea DetalleRequisicion::DatosProveedor(const QString &nombre)
{
    const ProveedorHost p = ProveedoresHost(tr()).PorNombre(nombre);
    // The supplier is found by name and its id, currency, payment terms, status and key are
    // copied.
    return {p.id, p.monedaId, p.condPagoId, p.estatus, p.clave};
}

bool DetalleRequisicion::mostrarEstatus(const QString &estatus)
{
    // An empty message means the status needs no notice, and the caller continues.
    const QString mensaje = MensajeEstatusArticulo(estatus);
    if (mensaje.isEmpty())
        return false;
    dialogs().information(mensaje);
    return true;
}

DetalleRequisicion::Foco DetalleRequisicion::SalirDeEditor(int fila, Foco siFalla,
                                                           const std::function<Foco()> &regla)
{
    // When the grid is read-only, no transaction is open or the row is out of range, the edit is
    // let through with focus moving on.
    if (!m_editable || !m_trTrans || fila < 0 || fila >= filas())
        return Foco::Siguiente;
    try {
        // A database error during the check shows its message and sends focus back to the cell
        // named by siFalla.
        return regla();
    } catch (const DbError &e) {
        avisarError(e);
        return siFalla;
    }
}

DetalleRequisicion::Foco DetalleRequisicion::dbClaveArtExit(int fila, const QString &texto)
{
    return SalirDeEditor(fila, Foco::Clave, [&] {
        if (!texto.isEmpty()) {
            // For a typed key the status check comes first, then a key with no allowed article
            // asks the user to search by name with F4; either way focus stays on the key.
            const ArticuloEncontrado articulo = ArticuloPorClave(texto);
            if (mostrarEstatus(EstatusArticulo(articulo.id)))
                return Foco::Clave;
            if (articulo.id <= 0) {
                dialogs().information(kBuscarArticuloPorNombre);
                return Foco::Clave;
            }
            // If either field is refused, focus stays on the key. On success the line is posted at
            // once, and the post's result does not change where focus goes.
            if (!cambiar(fila, kArticuloId, articulo.id) || !cambiar(fila, kClaveArticulo, texto))
                return Foco::Clave;
            GuardarRenglon();
            return Foco::Siguiente;
        }
        // An emptied key falls back to the description: if that still names an article with status
        // "B", focus goes to the name cell.
        const QString nombre = valor(fila, kDescripcion).asString();
        if (!nombre.isEmpty()) {
            const ArticuloEncontrado articulo = ArticuloPorNombre(nombre);
            if (EstatusArticulo(articulo.id) == QStringLiteral("B")) {
                dialogs().information(kDadoDeBaja);
                return Foco::Nombre;
            }
            // The text no longer names an article the line may use: the line keeps it as its
            // description only.
            if (articulo.id <= 0)
                QuitarArticulo(fila);
            return Foco::Siguiente;
        }
        // With neither a key nor a description left, the article is removed from the line.
        QuitarArticulo(fila);
        return Foco::Siguiente;
    });
}

DetalleRequisicion::Foco DetalleRequisicion::dbNombreArtExit(int fila, const QString &texto)
{
    return SalirDeEditor(fila, Foco::Nombre, [&] {
        if (texto.isEmpty()) {
            // An emptied name removes the article from the line.
            QuitarArticulo(fila);
            return Foco::Siguiente;
        }
        const ArticuloEncontrado articulo = ArticuloPorNombre(texto);
        if (mostrarEstatus(EstatusArticulo(articulo.id)))
            return Foco::Nombre;
        // The typed text stays as the line's description: a line may carry only that.
        if (articulo.id <= 0) {
            dialogs().information(kBuscarArticuloPorClave);
            return Foco::Nombre;
        }
        // The found article's key goes into the line through textoONulo, then the line is posted.
        if (!cambiar(fila, kArticuloId, articulo.id) ||
            !cambiar(fila, kClaveArticulo, catalogos::textoONulo(articulo.clave)))
            return Foco::Nombre;
        GuardarRenglon();
        return Foco::Siguiente;
    });
}

DetalleRequisicion::Foco DetalleRequisicion::dbNombreProvExit(int fila, const QString &texto)
{
    return SalirDeEditor(fila, Foco::Proveedor, [&] {
        if (texto.isEmpty()) {
            // Clearing the supplier name empties both the id and the name; the results of cambiar
            // are not checked and the line is not posted here.
            cambiar(fila, QStringLiteral("PROVEEDOR_ID"), Value());
            cambiar(fila, QStringLiteral("NOMBRE_PROVEEDOR"), Value());
            return Foco::Siguiente;
        }
        const DatosProveedorLinea proveedor = DatosProveedor(texto);
        if (proveedor.id <= 0) {
            dialogs().information(kBuscarProveedor);
            return Foco::Proveedor;
        }
        // A supplier with status "B" is refused and focus stays on the supplier cell.
        if (proveedor.estatus == QStringLiteral("B")) {
            dialogs().information(kProveedorBaja);
            return Foco::Proveedor;
        }
        // Only the id is written here before the line is posted.
        if (!cambiar(fila, QStringLiteral("PROVEEDOR_ID"), proveedor.id))
            return Foco::Proveedor;
        GuardarRenglon();
        return Foco::Siguiente;
    });
}

bool DetalleRequisicion::GuardarRenglon()
{
    return post();
}

int DetalleRequisicion::NuevoDoctoId()
{
    // A new line's id is taken from the database.
    return catalogos::NuevoDoctoId(tr());
}

bool DetalleRequisicion::AntesDePost(Registro &registro, bool nuevo)
{
    if (!m_trTrans)
        return false;
    // The line's rules (article, description, quantity and date) are checked before anything is
    // written; a refusal shows its message and stores nothing.
    const int articuloId = registro.value(kArticuloId).asInt();
    if (const ResultadoRegla regla = ReglasRenglon(tr()).Revisar(
            articuloId, registro.value(kDescripcion).asString(),
            registro.value(QStringLiteral("CANTIDAD")),
            registro.value(QStringLiteral("FECHA_SOLICITADA")));
        !regla) {
        dialogs().information(regla.mensaje);
        return false;
    }
    // DOCTO_RQ_ID is forced so the line always belongs to the open requisition.
    registro.insert(QStringLiteral("DOCTO_RQ_ID"), m_doctoRqId);
    DoctosRqDet lineas(tr());
    // The user name in upper case and the server's time stamp the line, so the workstation clock
    // plays no part.
    const QString usuario = m_modulo.usuarioNombre().toUpper();
    const QDateTime ahora = catalogos::FechaHoraServidor(tr());
    if (nuevo) {
        // A new line always starts with zero quoted units, whatever the row held.
        registro.insert(QStringLiteral("CANTIDAD_COT_DEV"), Decimal(0));
        registro.insert(QStringLiteral("CANTIDAD_A_COT"), Decimal(0));
        // An id above 0 already in the row is kept; otherwise NuevoDoctoId supplies one.
        if (registro.value(kLineaId).asInt() <= 0)
            registro.insert(kLineaId, NuevoDoctoId());
        // Writing every column explicitly would store nulls where the table has defaults.
        for (const char *campo : {"USUARIO_CREADOR", "USUARIO_ULT_MODIF"}) {
            if (registro.value(QString::fromLatin1(campo)).isNull())
                registro.insert(QString::fromLatin1(campo), usuario);
        }
        for (const char *campo : {"FECHA_HORA_CREACION", "FECHA_HORA_ULT_MODIF"}) {
            if (registro.value(QString::fromLatin1(campo)).isNull())
                registro.insert(QString::fromLatin1(campo), ahora);
        }
        lineas.InsertarLineaRequisicion(DoctosRqDet::ComoCampos(registro));
    } else {
        // Another workstation may have changed or deleted the line since this window read
        // it: only what this window changed is written, and only onto the line it read.
        const int lineaId = registro.value(kLineaId).asInt();
        // Leida gives the line as this window last read it, and Cambios gives the fields that
        // differ from that copy.
        const Campos leido = Leida(lineaId);
        Campos cambios = DoctosRqDet::Cambios(registro, leido);
        // Vigente compares the stored line with the copy read, passing the changed fields; no
        // result means the line changed or is gone, and nothing is written.
        const std::optional<Campos> fresca = lineas.Vigente(lineaId, leido, cambios.keys());
        if (!fresca) {
            dialogs().information(kMensajeModificado);
            return false;
        }
        // An unchanged line is accepted without a write or a reread.
        if (cambios.isEmpty())
            return true;
        cambios.insert(QStringLiteral("USUARIO_ULT_MODIF"), usuario);
        cambios.insert(QStringLiteral("FECHA_HORA_ULT_MODIF"), ahora);
        // A stored change sets back the quoted units unless the line is linked to a request
        // for quotation: then the units the links put there stay.
        cambios.insert(QStringLiteral("CANTIDAD_A_COT"), Decimal(0));
        if (!lineas.LigadaACotizacion(lineaId))
            cambios.insert(QStringLiteral("CANTIDAD_COT_DEV"), Decimal(0));
        lineas.Actualizar(lineaId, cambios);
    }
    // The reread brings in what the database stored, and it becomes the new baseline for the next
    // change check.
    Releer(registro);
    RecordarLeida(registro.value(kLineaId).asInt(), registro);
    return true;
}

void DetalleRequisicion::Releer(Registro &registro)
{
    const std::optional<Campos> fila =
        DoctosRqDet(tr()).LeerLineaRequisicion(registro.value(kLineaId).asInt());
    // If the line is no longer found, the record keeps the values as posted.
    if (!fila)
        return;
    for (auto it = fila->cbegin(); it != fila->cend(); ++it)
        registro.insert(it.key(), it.value());
}

bool DetalleRequisicion::Borrar(const Registro &registro)
{
    // BorrarLeida deletes only a line that still matches what was read; otherwise the deletion is
    // refused with the modified message.
    if (!BorrarLeida(tr(), registro.value(kLineaId).asInt())) {
        dialogs().information(kMensajeModificado);
        return false;
    }
    return true;
}

std::optional<ParametrosPresuUnids> DetalleRequisicion::TeclaF6(int fila) const
{
    const int articuloId = ArticuloDeFila(fila);
    // A row without an article gives no F6 parameters.
    if (articuloId <= 0)
        return std::nullopt;
    ParametrosPresuUnids p;
    p.ArticuloId = articuloId;
    p.DepartamentoId = m_departamentoId;
    // The budget year is the document date's year, and future supplied units are 0.
    p.Ano = m_fechaDocumento.year();
    p.UnidSurtFuturas = Decimal(0);
    return p;
}

void DetalleRequisicion::TeclaF2()
{
    dialogs().information(kCostoUltimaCompra);
}

bool DetalleRequisicion::PermisoNuevoArticulo()
{
    return catalogos::mostrandoErrores([this] {
        // A permission level below 1 refuses with a message; errors while checking are handled by
        // mostrandoErrores.
        if (m_modulo.TienePermiso(QString::fromLatin1(permisos::kNuevoArticulo)) < 1) {
            dialogs().information(kPermisoNuevoArticulo);
            return false;
        }
        return true;
    });
}

int DetalleRequisicion::ArticuloAModificar(int fila)
{
    int articuloId = 0;
    catalogos::mostrandoErrores([&] {
        if (m_modulo.TienePermiso(QString::fromLatin1(permisos::kModificarArticulo)) < 1) {
            dialogs().information(kPermisoModificarArticulo);
            return false;
        }
        if (ArticuloDeFila(fila) <= 0) {
            dialogs().information(kIndiqueArticulo);
            return false;
        }
        articuloId = ArticuloDeFila(fila);
        return true;
    });
    // The result is 0 when the permission is missing, when the row has no article, or when the
    // check failed.
    return articuloId;
}

QString DetalleRequisicion::nombreArticuloActual() const
{
    return valor(m_filaActual, QStringLiteral("NOMBRE_ARTICULO")).asString();
}

QString DetalleRequisicion::notasActuales() const
{
    return valor(m_filaActual, QStringLiteral("NOTAS")).asString();
}

bool DetalleRequisicion::ponerNotasActuales(const QString &notas)
{
    // Notes are refused when the grid is read-only or there is no current row; otherwise they are
    // written through textoONulo and the line is posted at once.
    if (!m_editable || m_filaActual < 0 || m_filaActual >= filas())
        return false;
    if (!cambiar(m_filaActual, QStringLiteral("NOTAS"), catalogos::textoONulo(notas)))
        return false;
    return post();
}

QVariant DetalleRequisicion::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= filas())
        return {};
    const int fila = index.row();
    const int col = index.column();
    if (esNumerica(col)) {
        const Value v = valor(fila, columnas().at(col).campo);
        // Display shows nothing for a null, and the editor gets the number with two decimals and
        // no grouping.
        if (role == Qt::DisplayRole)
            return v.isNull() ? QString() : formats::groupedNumber(v.asDecimal(), 2);
        if (role == Qt::EditRole)
            return formats::number(v.asDecimal(), 2);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    switch (col) {
    case colNombre:
        // The editor of the name column starts with what the cell shows: the article's name,
        // or the line's description when it names no article.
        if (role == Qt::EditRole) {
            const QString nombre = valor(fila, QStringLiteral("NOMBRE_ARTICULO")).asString();
            // Display and edit use the same fallback, so the editor opens with exactly the text
            // the cell shows.
            return nombre.isEmpty() ? valor(fila, kDescripcion).asString() : nombre;
        }
        if (role == Qt::DisplayRole) {
            const QString nombre = valor(fila, QStringLiteral("NOMBRE_ARTICULO")).asString();
            return nombre.isEmpty() ? valor(fila, kDescripcion).asString() : nombre;
        }
        return {};
    case colFecha:
        // Display and edit share one date format, which setData reads back with
        // formats::parseDate.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return formats::date(valor(fila, QStringLiteral("FECHA_SOLICITADA")).asDate());
        return {};
    case colClasificacion:
        // Only display is handled here; other roles of this column go to the base model through
        // the break.
        if (role == Qt::DisplayRole)
            return NombreClasificacion(fila);
        break;
    default:
        break;
    }
    return TablaEditable::data(index, role);
}

bool DetalleRequisicion::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only EditRole on a valid row is taken; anything else is refused.
    if (!index.isValid() || role != Qt::EditRole || index.row() >= filas())
        return false;
    const int fila = index.row();
    const QString texto = value.toString();
    switch (index.column()) {
    case colClave:
        // true is returned even when the exit kept focus on the cell; the outcome is kept in
        // m_ultimaSalida.
        m_ultimaSalida = dbClaveArtExit(fila, texto);
        return true;
    case colNombre:
        // Leaving the article's own name unchanged keeps the line as it is (its article, key
        // and description).
        if (!valor(fila, kArticuloId).isNull() &&
            texto == valor(fila, QStringLiteral("NOMBRE_ARTICULO")).asString()) {
            m_ultimaSalida = Foco::Siguiente;
            return true;
        }
        // The text is stored as the description first (cut to 200 characters), so a name that
        // matches no article stays on the line as its description.
        if (!cambiar(fila, kDescripcion, catalogos::textoONulo(recortarCaracteres(texto, 200))))
            return false;
        m_ultimaSalida = dbNombreArtExit(fila, texto);
        return true;
    case colProveedor:
        m_ultimaSalida = dbNombreProvExit(fila, texto);
        return true;
    case colDescripcion:
        // The description cell has the same 200-character cut and does no lookup.
        return cambiar(fila, kDescripcion, catalogos::textoONulo(recortarCaracteres(texto, 200)));
    case colCantidad: {
        // Taken as typed: "1.2.3", a sign or a sixth decimal are refused, never read as
        // another quantity. The refusal names the row, as every number cell's does.
        const NumeroCapturado tecleada =
            leerNumeroCapturado(texto, kNumUnidades, false, QStringLiteral("La cantidad"));
        if (!tecleada.valido) {
            dialogs().information(tecleada.mensaje + u'\r' + nombreDeFila(fila));
            return false;
        }
        // For example, an empty cell stores 0, and "2.5" is checked by CifrasRenglon and then
        // stored rounded to 5 decimals.
        const Decimal cantidad = tecleada.vacio ? Decimal(0) : tecleada.valor;
        if (const ResultadoRegla r = ReglasRequisicion::CifrasRenglon(cantidad, std::nullopt); !r) {
            dialogs().information(r.mensaje);
            return false;
        }
        return cambiar(fila, QStringLiteral("CANTIDAD"), cantidad.rounded(5));
    }
    case colFecha: {
        // A blank date clears the requested date.
        if (texto.trimmed().isEmpty())
            return cambiar(fila, QStringLiteral("FECHA_SOLICITADA"), Value());
        const QDate fecha = formats::parseDate(texto.trimmed());
        // The parsed date is checked by CifrasRenglon with a quantity of 0 before it is stored.
        if (const ResultadoRegla r = ReglasRequisicion::CifrasRenglon(Decimal(0), fecha); !r) {
            dialogs().information(r.mensaje);
            return false;
        }
        return cambiar(fila, QStringLiteral("FECHA_SOLICITADA"), fecha);
    }
    case colClasificacion:
        // The classification is set from the value's integer.
        return PonerClasificacion(fila, value.toInt());
    default:
        return TablaEditable::setData(index, value, role);
    }
}

} // namespace rq::busquedas
