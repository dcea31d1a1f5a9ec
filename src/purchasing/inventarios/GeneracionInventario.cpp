#include "purchasing/inventarios/GeneracionInventario.h"

#include "common/host/ServiciosHost.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "common/textos/LimiteTexto.h"
#include "common/textos/TextRoutines.h"
#include "db/Formats.h"
#include "db/Transaction.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/documentos/DoctosRq.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "purchasing/documentos/EErrorQZ.h"
#include "purchasing/inventarios/TablasInventario.h"
#include "purchasing/ordenes/TablasOrden.h"

#include <QDateTime>

#include <map>

namespace rq::inventarios {

namespace {

const QString kSiGenerar = QStringLiteral("S");
const QString kNoGenerar = QStringLiteral("N");

const QString kMensajeCancelado = QStringLiteral(
    "No es posible generar el movimiento de Inventarios de un documento cancelado. ");
const QString kMensajeCerrado =
    QStringLiteral("No es posible generar una Orden de Compra de un documento cerrado. ");
const QString kMensajeModificado =
    QStringLiteral("El documento fue modificado por otro usuario; ciérrelo y vuelva a abrirlo.");

// The stock fell short while the run held the articles: not a failure of the run.
struct FaltaExistencia
{
    Faltantes faltantes;
};

bool esSi(const Value &v)
{
    return v.asString().trimmed() == kSiGenerar;
}

// A step's own failure: the text the user reads, and a lock conflict kept as such, so that it
// reads as the lock message.
QString textoError(const DbError &e)
{
    if (e.isLockConflict())
        throw e;
    return e.message();
}

} // namespace

bool ControlarExistencia(Transaction &tr)
{
    return PreferenciasModulo(tr).Leer(QStringLiteral("ACEPTAR_SIN_EXIS")).value_or(QString()) !=
           kSiGenerar;
}

UnidadesSurtido ConvertirUnidades(const Decimal &tecleadas, const Decimal &contenido,
                                  bool unidadCompra)
{
    if (!(contenido > Decimal(0)))
        return {tecleadas, tecleadas};
    if (unidadCompra)
        return {(tecleadas * contenido).rounded(5), tecleadas};
    return {tecleadas, tecleadas.divided(contenido, 5)};
}

Decimal CifraDeAlmacen(const Decimal &almacen, const Decimal &contenido, bool unidadCompra)
{
    if (!unidadCompra || !(contenido > Decimal(0)))
        return almacen;
    return almacen.divided(contenido, 5);
}

Decimal AlmacenDeCifra(const Decimal &cifra, const Decimal &contenido, int redondeos)
{
    if (!(contenido > Decimal(0)))
        return cifra;
    const Decimal exacta = cifra * contenido;
    const Decimal entera = exacta.rounded(0);
    // Half a unit of the fifth decimal of the line's unit per rounding, in warehouse units.
    const Decimal alcance = Decimal::fromMantissa(5 * redondeos, 6) * contenido;
    if (!((exacta - entera).abs() > alcance))
        return entera;
    return exacta.rounded(5);
}

Decimal SurtidoRenglon::Documentadas() const
{
    Decimal documentadas = emitidas;
    // Each figure recorded in the line's unit was rounded once from what left the warehouse.
    for (const Decimal &anterior : anteriores)
        documentadas += AlmacenDeCifra(anterior, contenido, 1);
    return documentadas;
}

Decimal SurtidoRenglon::Resto() const
{
    const Decimal documentadas = Documentadas();
    // What CANTIDAD_SURT holds beyond the recorded documents. The stored figure was rounded when
    // it was derived, the documents' figure is rounded here, and each document's figure recorded
    // in the line's unit was rounded once: together they move the rest by that many roundings.
    const Decimal resto = surtidas - CifraDeAlmacen(documentadas, contenido, true);
    const Decimal almacen = AlmacenDeCifra(resto, contenido, 2 + int(anteriores.size()));
    // Less than its live documents gave it (a give-back took it from the wrong line): the line
    // counts what they gave.
    return almacen.isNegative() ? Decimal(0) : almacen;
}

Decimal SurtidoRenglon::Surtidas() const
{
    return CifraDeAlmacen(Almacen(), contenido, true);
}

Decimal SurtidoRenglon::PendientesAlmacen() const
{
    const Decimal enVenta = contenido > Decimal(0) ? cantidad * contenido : cantidad;
    return enVenta - Almacen();
}

Decimal SurtidoRenglon::SurtidasCon(const Decimal &almacen) const
{
    const Decimal total = Almacen() + almacen;
    return CifraDeAlmacen(total.isNegative() ? Decimal(0) : total, contenido, true);
}

Decimal SurtidoRenglon::SurtidasConResto(const Decimal &resto) const
{
    return CifraDeAlmacen(Documentadas() + resto, contenido, true);
}

bool SurtidoRenglon::TodoLoPendiente(const Decimal &tecleadas, bool unidadCompra) const
{
    // Pieces typed are pieces: they never stand for a figure of boxes.
    if (!unidadCompra && contenido > Decimal(0))
        return false;
    const Decimal pendientes = PendientesRenglon();
    // A pending rest shown as 0.00 is not all that is pending when 0 is typed: 0 is nothing.
    if (!(pendientes > Decimal(0)) || !(tecleadas > Decimal(0)))
        return false;
    return tecleadas == pendientes || tecleadas == pendientes.rounded(kDecimalesRenglon);
}

Decimal SurtidoRenglon::Emitir(const Decimal &tecleadas, bool unidadCompra) const
{
    if (TodoLoPendiente(tecleadas, unidadCompra)) {
        const Decimal pendientes = PendientesAlmacen();
        if (pendientes > Decimal(0))
            return pendientes;
    }
    return ConvertirUnidades(tecleadas, contenido, unidadCompra).almacen;
}

bool SurtidoRenglon::Excede(const Decimal &tecleadas, bool unidadCompra) const
{
    if (TodoLoPendiente(tecleadas, unidadCompra))
        return false;
    if (unidadCompra || !(contenido > Decimal(0)))
        return tecleadas > PendientesRenglon();
    return tecleadas > PendientesAlmacen();
}

Faltantes RevisarExistencias(Transaction &tr, Origen origen, int almacenId,
                             const std::vector<Pedido> &pedidos)
{
    const bool requisicion = origen == Origen::Requisicion;
    ExistenciasHost existencias(tr);
    DoctosRqDetLotes lotes(tr);
    Faltantes f;
    const auto anotar = [](QStringList &lista, const QString &texto) {
        if (!lista.contains(texto))
            lista << texto;
    };

    // Articles: every line of the article at once, in the order they are listed.
    std::vector<int> articulos;
    std::map<int, Decimal> pedidas;
    std::map<int, QString> nombres;
    for (const Pedido &p : pedidos) {
        if (!pedidas.count(p.articuloId)) {
            articulos.push_back(p.articuloId);
            nombres[p.articuloId] = p.nombre;
        }
        pedidas[p.articuloId] += p.unidades;
    }
    for (const int articuloId : articulos) {
        const Decimal hay = requisicion ? existencias.Disponible(articuloId, almacenId)
                                        : existencias.Existencia(articuloId, almacenId);
        if (pedidas[articuloId] > hay)
            anotar(f.articulos,
                   QStringLiteral("El artículo ") + nombres[articuloId] +
                       (requisicion ? QStringLiteral(".")
                                    : QStringLiteral(" no tiene suficiente existencia.")));
    }

    // Lots: what every line assigns to one lot, against that lot's stock.
    const QString loteCorto = requisicion
                                  ? QStringLiteral(".")
                                  : QStringLiteral(" no tiene suficiente existencia en sus lotes.");
    std::map<int, Decimal> asignadas;
    std::map<int, std::vector<QString>> deLote;
    for (const Pedido &p : pedidos) {
        if (!p.lotes)
            continue;
        for (const Row &lote : lotes.DelRenglon(p.doctoRqDetId)) {
            const int loteId = lote[QStringLiteral("ART_DISCRETO_ID")].asInt();
            const Decimal unidades = lote[QStringLiteral("UNIDADES")].asDecimal();
            if (loteId == 0) {
                if (unidades > Decimal(0))
                    anotar(f.lotes, QStringLiteral("El artículo ") + p.nombre + loteCorto);
                continue;
            }
            asignadas[loteId] += unidades;
            deLote[loteId].push_back(p.nombre);
        }
    }
    for (const auto &[loteId, unidades] : asignadas)
        if (unidades > existencias.ExistenciaLote(almacenId, loteId))
            for (const QString &nombre : deLote[loteId])
                anotar(f.lotes, QStringLiteral("El artículo ") + nombre + loteCorto);
    return f;
}

bool SurtidoControlado(Transaction &tr)
{
    return PreferenciasModulo(tr).Leer(QStringLiteral("OC2")).value_or(QString()).trimmed() !=
           kNoGenerar;
}

QString DescripcionInventario(Origen origen, const QString &folioRequisicion,
                              const QString &folioCotizacion, const QString &descripcion)
{
    QString documento = QStringLiteral("Req: ") + folioRequisicion;
    if (origen == Origen::Cotizacion)
        documento += QStringLiteral(" Cot: ") + folioCotizacion;
    return recortarCaracteres(documento + u' ' + descripcion, 200);
}

QString FolioInventario(const QString &serie, qint64 consecutivo)
{
    const QString prefijo = serie == QLatin1String("@") ? QString() : serie;
    return FormatearFolio(prefijo + QString::number(consecutivo));
}

struct GeneracionInventario::Contexto
{
    int doctoInId = 0;
    int almacenId = 0;
    int almacenDestinoId = 0;
    int conceptoInId = 0;
    int centroCostoId = 0;
    int sucursalId = 0;
    QString descripcion;
    Value metodoCosteo;
    QDateTime fecha;
    int escritos = 0; // lines written
};

GeneracionInventario::GeneracionInventario(Transaction &tr, Modulo &modulo, Origen origen,
                                           int doctoRqId)
    : m_tr(tr)
    , m_modulo(modulo)
    , m_origen(origen)
    , m_doctoRqId(doctoRqId)
{}

QString GeneracionInventario::texto(const char *requisicion, const char *cotizacion) const
{
    return QString::fromUtf8(m_origen == Origen::Requisicion ? requisicion : cotizacion);
}

ResultadoReglaCotizacion GeneracionInventario::PermitirGenerar(const QString &estatus) const
{
    if (estatus == documento::kCancelado)
        return ResultadoReglaCotizacion::Rechazo(kMensajeCancelado);
    if (m_origen == Origen::Cotizacion && estatus != documento::kNormal)
        return ResultadoReglaCotizacion::Rechazo(kMensajeCerrado);
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion GeneracionInventario::PermitirMovimiento(bool nivel1, bool nivel2)
{
    const auto permiso = [this](const char *clave) {
        return m_modulo.TienePermiso(QString::fromLatin1(clave)) > 0;
    };
    if (m_origen == Origen::Requisicion) {
        if (!nivel1 && !nivel2 && !permiso(permisos::kInventarioRequisicionSinAutorizacion))
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("Necesita tener permisos para generar un "
                               "movimiento de inventario sin autorización."));
        if (nivel1 && nivel2 && !permiso(permisos::kInventarioRequisicionAutorizada2))
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("Necesita tener permisos para generar un "
                               "movimiento de inventario con autorización "
                               "2."));
        if (nivel1 && !nivel2 && !permiso(permisos::kInventarioRequisicionAutorizada1))
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("Necesita tener permisos para generar un "
                               "movimiento de inventario con autorización "
                               "1."));
        return ResultadoReglaCotizacion::Bien();
    }
    if (!permiso(permisos::kGenerarMovimientoInventarioCotizacion))
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("Necesita tener permisos para generar una orden "
                           "de compra a partir de una solictud de "
                           "cotización."));
    const QString a5 = LeerPreferencia(m_tr, QStringLiteral("A5"));
    if (a5 == kNoGenerar || (a5 == kSiGenerar && nivel2))
        return ResultadoReglaCotizacion::Bien();
    return ResultadoReglaCotizacion::Rechazo(QStringLiteral(
        "La solicitud de cotización necesita estar autorizada para crear una orden de compra."));
}

// ---------------------------------------------------------------- the run

ResultadoMovimiento GeneracionInventario::GenerarMovimientoInventario(const Eleccion &eleccion,
                                                                      const Progreso &progreso)
{
    ResultadoMovimiento r;
    Contexto c;
    bool hecho = false;
    try {
        m_tr.ensureStarted();
        // The main branch is looked for before anything is written; without it the dialog's
        // choice goes back with the rest, and the document can be tried again.
        const std::optional<int> sucursal = ordenes::Sucursales(m_tr).Matriz();
        if (!sucursal || *sucursal == 0) {
            r.mensajes.push_back(
                {TipoMensaje::Error,
                 texto("No es posible generar el documento de Inventarios, no se existe la "
                       "sucursal Matriz en Corvanta.",
                       "No es posible generar el documento de Inventarios, no existe la sucursal "
                       "Matriz en Corvanta.")});
        } else {
            c.sucursalId = *sucursal;
            r.intentado = true;
            Savepoint genIn(m_tr, QStringLiteral("GEN_IN"));
            try {
                ejecutar(eleccion, progreso, c, r);
                genIn.release();
                m_tr.commit();
                hecho = true;
            } catch (const EErrorQZ &e) {
                genIn.rollback();
                r.mensajes.push_back({TipoMensaje::Error, QStringLiteral("Error: ") + e.mensaje()});
            } catch (FaltaExistencia &falta) {
                // Nothing of the run was written yet; the dialog's choice stays for it to
                // offer the shortage choice on what is left.
                genIn.rollback();
                r.intentado = false;
                r.faltantes = std::move(falta.faltantes);
                return r;
            }
        }
    } catch (const DbError &e) {
        r.errorGeneral = e;
    }
    if (hecho) {
        r.ok = true;
        return r;
    }
    if (m_tr.active()) {
        try {
            m_tr.rollback();
        } catch (const DbError &) {
            // The server already ended the transaction; nothing of the run was kept.
        }
    }
    r.ok = false;
    r.FolioInventario.clear();
    if (r.intentado && c.escritos == 0)
        r.mensajes.push_back(
            {TipoMensaje::Error,
             texto("No hay partidas por generar el movimiento de Inventarios. Se detiene la "
                   "operación.",
                   "No hay partidas por generar el movimiento de Inventarios. Se detiene la "
                   "operación.Revise proveedor.")});
    return r;
}

void GeneracionInventario::ejecutar(const Eleccion &eleccion, const Progreso &progreso,
                                    Contexto &c, ResultadoMovimiento &r)
{
    // The document, fresh and held until the end: what the window showed must still hold.
    DoctosRq doctos(m_tr);
    const std::optional<Campos> cabecera = doctos.Bloquear(m_doctoRqId);
    if (!cabecera)
        throw EErrorQZ(kMensajeModificado);
    const auto campo = [&](const char *nombre) {
        return cabecera->value(QString::fromLatin1(nombre));
    };
    if (const ResultadoReglaCotizacion estado = PermitirGenerar(campo("ESTATUS").asString());
        !estado.ok)
        throw EErrorQZ(estado.mensaje);
    // The levels as stored now decide the right, not the window's boxes: another workstation
    // may have taken an authorisation away since the window showed it.
    const bool deCotizacion = m_origen == Origen::Cotizacion;
    const bool nivel1 = campo(deCotizacion ? "NIVEL_AUT_COT" : "NIVEL_AUT1").asString() == kSiGenerar;
    const bool nivel2 = campo(deCotizacion ? "NIVEL_AUT_COT2" : "NIVEL_AUT2").asString() == kSiGenerar;
    if (const ResultadoReglaCotizacion permiso = PermitirMovimiento(nivel1, nivel2); !permiso.ok)
        throw EErrorQZ(permiso.mensaje);

    Almacenes almacenes(m_tr);
    c.almacenId = almacenes.IdPorNombre(eleccion.almacen);
    c.almacenDestinoId = almacenes.IdPorNombre(eleccion.almacenDestino);
    c.conceptoInId = ConceptosIn(m_tr).IdPorNombre(eleccion.concepto);
    r.ConceptoInventario = eleccion.concepto;
    c.centroCostoId = m_origen == Origen::Requisicion ? eleccion.centroCostoId : 0;
    const QString folioDocumento = campo("FOLIO").asString().trimmed();
    const QString folioRequisicion = m_origen == Origen::Requisicion
                                         ? folioDocumento
                                         : doctos.Origen(m_doctoRqId).folioRequisicion;
    c.descripcion =
        DescripcionInventario(m_origen, folioRequisicion, folioDocumento, eleccion.descripcion);
    c.fecha = QDateTime::currentDateTime();

    // The lines to issue and their units.
    struct Renglon
    {
        int detId;
        int articuloId;
        QString nombre;
        Decimal unidades; // what the warehouse issues
        Decimal surtidas; // what the line counts as supplied by it
        std::optional<Decimal> nuevasSurtidas; // the line's supplied units after it (controlled)
    };
    const bool a4No = LeerPreferencia(m_tr, QStringLiteral("A4")) == kNoGenerar;
    const bool controlado = SurtidoControlado(m_tr);
    ArticulosInventario articulos(m_tr);
    SurtidoInventario surtido(m_tr);
    // What every line's documents issued, read once: the run holds the document, so no other
    // workstation issues to its lines until it ends.
    const std::map<int, SurtidoInventario::Emitido> emitidas =
        controlado ? surtido.DelDocumentoRq(m_doctoRqId)
                   : std::map<int, SurtidoInventario::Emitido>{};
    std::vector<Renglon> renglones;
    for (const Row &l : DoctosRqDet(m_tr).LineasPorSurtir(m_doctoRqId)) {
        const int articuloId = l[QStringLiteral("ARTICULO_ID")].asInt();
        const Decimal aSurtir = l[QStringLiteral("CANTIDAD_A_SURT")].asDecimal();
        if (articuloId == 0 || !esSi(l[QStringLiteral("SELECCIONADO")]) ||
            !(aSurtir > Decimal(0)))
            continue;
        if (m_origen == Origen::Cotizacion && !esSi(l[QStringLiteral("NIVEL_AUT1")]) && !a4No)
            continue;
        const int detId = l[QStringLiteral("DOCTO_RQ_DET_ID")].asInt();
        const Decimal contenido = l[QStringLiteral("CONTENIDO_UNIDAD_COMPRA")].asDecimal();
        Renglon r{detId, articuloId, l[QStringLiteral("NOMBRE_ARTICULO")].asString(), {}, {}, {}};
        // A figure the dialog gave as the rounding of exact warehouse units issues those units.
        std::optional<Decimal> exactas;
        if (const auto e = eleccion.almacenExacto.find(detId);
            e != eleccion.almacenExacto.end() &&
            CifraDeAlmacen(e->second, contenido, eleccion.unidadCompra) == aSurtir)
            exactas = e->second;
        if (controlado) {
            // What leaves the warehouse is kept exactly, and the line's supplied units are
            // derived from everything its documents issued, so its thirds of a box add up to
            // whole boxes and a line fully issued is fully supplied.
            const auto e = emitidas.find(detId);
            const SurtidoInventario::Emitido emitido =
                e != emitidas.end() ? e->second : SurtidoInventario::Emitido{};
            const SurtidoRenglon s{l[QStringLiteral("CANTIDAD")].asDecimal(),
                                   l[QStringLiteral("CANTIDAD_SURT")].asDecimal(), emitido.almacen,
                                   contenido, emitido.anteriores};
            r.unidades = exactas ? *exactas : s.Emitir(aSurtir, eleccion.unidadCompra);
            r.nuevasSurtidas = s.SurtidasCon(r.unidades);
            // Recorded for the reader: what its pieces make in the line's unit. The line's
            // supplied units are derived from the warehouse units, never from these figures.
            r.surtidas = CifraDeAlmacen(r.unidades, contenido, true);
        } else {
            const UnidadesSurtido u = ConvertirUnidades(aSurtir, contenido, eleccion.unidadCompra);
            r.unidades = exactas ? *exactas : u.almacen;
            r.surtidas = u.renglon;
        }
        if (r.unidades > Decimal(0))
            renglones.push_back(std::move(r));
    }

    // Two workstations issuing the last units of one article: each article is held from here
    // to the commit and its stock read again under that hold, with the dialog's own check, so
    // the second one fails at once or, once the first committed, finds the stock the first
    // left, and its dialog offers the shortage choice again.
    if (ControlarExistencia(m_tr)) {
        std::vector<Pedido> pedidos;
        for (const Renglon &l : renglones) {
            articulos.Bloquear(l.articuloId);
            pedidos.push_back({l.detId, l.articuloId, l.nombre, l.unidades,
                               articulos.Seguimiento(l.articuloId) == QLatin1String("L")});
        }
        Faltantes faltantes = RevisarExistencias(m_tr, m_origen, c.almacenId, pedidos);
        if (!faltantes.vacio())
            throw FaltaExistencia{std::move(faltantes)};
    }

    c.doctoInId = NuevoDoctoId(m_tr);
    if (!CrearDoctoInventario(c, r))
        throw EErrorQZ(QStringLiteral("No es posible generar el documento de Inventarios."));

    const int total = int(renglones.size());
    for (const Renglon &l : renglones) {
        if (progreso)
            progreso(c.escritos + 1, total);
        if (!CrearDetalleInventario(c, l.articuloId, l.detId, l.unidades, r))
            throw EErrorQZ(
                QStringLiteral("No es posible generar renglón de la orden de compra en proceso."));
        // What a cancellation of the document gives back to this line, and only to it.
        surtido.Registrar(c.doctoInId, l.detId, l.surtidas, l.unidades);
        if (l.nuevasSurtidas)
            DoctosRqDet(m_tr).PonerSurtidas(l.detId, *l.nuevasSurtidas);
        ++c.escritos;
    }
    if (c.escritos == 0)
        throw EErrorQZ(texto("No hay partidas por generar el documento de Inventarios. Se detiene "
                             "la operación.",
                             "No hay partidas por generar el documento de Inventarios. Se detiene "
                             "la operación.Revise proveedor."));

    if (!AplicarDoctoInventario(c.doctoInId, r))
        throw EErrorQZ(QStringLiteral("No fue posible cuadrar el movimiento de Inventarios."));

    if (m_origen == Origen::Requisicion)
        DoctosReqLigas(m_tr).LigarInventario(folioDocumento, r.FolioInventario, c.conceptoInId);
    else
        ordenes::DoctosCotLigas(m_tr).LigarInventario(folioDocumento, r.FolioInventario,
                                                      c.conceptoInId);
}

bool GeneracionInventario::CrearDoctoInventario(Contexto &c, ResultadoMovimiento &r)
{
    try {
        FoliosConceptos folios(m_tr);
        const QString serie = folios.SerieConBloqueo(
            c.conceptoInId, m_origen == Origen::Requisicion ? std::optional<int>(c.sucursalId)
                                                            : std::nullopt);
        const qint64 consecutivo = folios.SiguienteFolio(c.conceptoInId, serie, 0);
        const QString folio = FolioInventario(serie, consecutivo);
        if (folio.isEmpty())
            throw DbError(QStringLiteral("No es posible formar un folio de nueve caracteres con "
                                         "la serie ") +
                          serie + QStringLiteral(" y su consecutivo."));
        r.FolioInventario = folio;
        folios.SiguienteFolio(c.conceptoInId, serie, consecutivo + 1);

        QMap<QString, Value> valores;
        valores.insert(QStringLiteral("DOCTO_IN_ID"), c.doctoInId);
        valores.insert(QStringLiteral("ALMACEN_ID"), c.almacenId);
        valores.insert(QStringLiteral("CONCEPTO_IN_ID"), c.conceptoInId);
        valores.insert(QStringLiteral("SUCURSAL_ID"), c.sucursalId);
        valores.insert(QStringLiteral("FOLIO"), folio);
        valores.insert(QStringLiteral("FECHA"), c.fecha);
        valores.insert(QStringLiteral("ALMACEN_DESTINO_ID"),
                       c.conceptoInId == kConceptoTraspaso ? Value(c.almacenDestinoId) : Value());
        valores.insert(QStringLiteral("DESCRIPCION"), c.descripcion);
        valores.insert(QStringLiteral("CENTRO_COSTO_ID"),
                       c.centroCostoId == 0 ? Value() : Value(c.centroCostoId));
        DoctosIn(m_tr).Insertar(valores, m_origen == Origen::Requisicion);
    } catch (const DbError &e) {
        r.mensajes.push_back({TipoMensaje::Informacion,
                              QStringLiteral("Error en el encabezado de la salida: ") +
                                  textoError(e)});
        r.FolioInventario.clear();
        return false;
    }
    return true;
}

bool GeneracionInventario::CrearDetalleInventario(Contexto &c, int articuloId, int doctoRqDetId,
                                                  const Decimal &unidades,
                                                  ResultadoMovimiento &r)
{
    ArticulosInventario articulos(m_tr);
    const int doctoInDetId = NuevoDoctoId(m_tr);
    const Value clave = articulos.PrimeraClave(articuloId);
    const QString seguimiento = articulos.Seguimiento(articuloId);
    if (c.metodoCosteo.isNull())
        c.metodoCosteo = articulos.MetodoCosteo();
    try {
        QMap<QString, Value> valores;
        valores.insert(QStringLiteral("DOCTO_IN_DET_ID"), doctoInDetId);
        valores.insert(QStringLiteral("DOCTO_IN_ID"), c.doctoInId);
        valores.insert(QStringLiteral("ALMACEN_ID"), c.almacenId);
        valores.insert(QStringLiteral("CONCEPTO_IN_ID"), c.conceptoInId);
        valores.insert(QStringLiteral("CLAVE_ARTICULO"), clave);
        valores.insert(QStringLiteral("ARTICULO_ID"), articuloId);
        valores.insert(QStringLiteral("UNIDADES"), unidades);
        valores.insert(QStringLiteral("METODO_COSTEO"), c.metodoCosteo);
        valores.insert(QStringLiteral("FECHA"), c.fecha);
        valores.insert(QStringLiteral("CENTRO_COSTO_ID"),
                       c.centroCostoId == 0 ? Value() : Value(c.centroCostoId));
        DoctosInDet(m_tr).Insertar(valores, m_origen == Origen::Requisicion);

        if (seguimiento == QLatin1String("L")) {
            DesgloseEnDiscretos desglose(m_tr);
            DoctosRqDetLotes lotes(m_tr);
            // Lot units are the document line's units, fractions and all: the breakdown adds
            // up to the line exactly.
            Decimal enLotes;
            for (const Row &lote : lotes.DelRenglon(doctoRqDetId)) {
                const int loteId = lote[QStringLiteral("ART_DISCRETO_ID")].asInt();
                const Decimal u = lote[QStringLiteral("UNIDADES")].asDecimal();
                // A key that names no lot of the article carries no lot: its units go with the
                // rest to the catch-all lot.
                if (loteId == 0 || !(u > Decimal(0)))
                    continue;
                desglose.Insertar(NuevoDoctoId(m_tr), doctoInDetId, loteId, u);
                enLotes += u;
            }
            const Decimal resto = unidades - enLotes;
            if (resto.isNegative())
                throw DbError(QStringLiteral("Los lotes suman más unidades que el renglón."));
            if (resto > Decimal(0)) {
                ArticulosDiscretos discretos(m_tr);
                int sinLote = discretos.SinLote(articuloId);
                if (sinLote == 0) {
                    sinLote = NuevoDoctoId(m_tr);
                    discretos.CrearSinLote(sinLote, articuloId);
                }
                desglose.Insertar(NuevoDoctoId(m_tr), doctoInDetId, sinLote, resto);
            }
            lotes.BorrarDelRenglon(doctoRqDetId);
        }
    } catch (const DbError &e) {
        r.mensajes.push_back({TipoMensaje::Informacion,
                              QStringLiteral("Error del detalle de la salida : ") +
                                  textoError(e)});
        return false;
    }
    return true;
}

bool GeneracionInventario::AplicarDoctoInventario(int doctoInId, ResultadoMovimiento &r)
{
    try {
        DoctosIn documentos(m_tr);
        DoctosInDet lineas(m_tr);
        documentos.CuadrarTraspaso(doctoInId);
        for (const Row &entrada : lineas.Entradas(doctoInId))
            if (entrada[QStringLiteral("APLICADO")].asString().trimmed() == kNoGenerar)
                lineas.AplicarEntrada(entrada[QStringLiteral("DOCTO_IN_DET_ID")].asInt());
        documentos.Aplicar(doctoInId);
    } catch (const DbError &e) {
        r.mensajes.push_back({TipoMensaje::Informacion,
                              texto("Error del cuadrar el movimiento de salida : ",
                                    "Error al aplicar el movimiento de salida : ") +
                                  textoError(e)});
        return false;
    }
    return true;
}

} // namespace rq::inventarios
