#include "purchasing/inventarios/CancelacionDocumento.h"

#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "db/Transaction.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "purchasing/documentos/EErrorQZ.h"
#include "purchasing/inventarios/TablasInventario.h"
#include "purchasing/ordenes/TablasOrden.h"

#include <algorithm>
#include <map>
#include <set>

namespace rq::inventarios {

namespace {

const QString kOrdenCompra = QStringLiteral("Orden de compra");
const QString kYaCancelado = QStringLiteral("El documento ya está cancelado.");
const QString kMensajeModificadoCancelacion =
    QStringLiteral("El documento fue modificado por otro usuario; ciérrelo y vuelva a abrirlo.");
const QString kRecepcionado = QStringLiteral("El documento ya fue recepcionado.");

} // namespace

QString DocumentoRelacionado::tipo() const
{
    return documento == kOrdenCompra ? QStringLiteral("CM") : QStringLiteral("IN");
}

CancelacionDocumento::CancelacionDocumento(Transaction &tr, Modulo &modulo, Origen origen)
    : m_tr(tr)
    , m_modulo(modulo)
    , m_origen(origen)
{}

ResultadoReglaCotizacion CancelacionDocumento::PermitirCancelar(const DocumentoRelacionado &d)
{
    const bool requisicion = m_origen == Origen::Requisicion;
    if (m_modulo.TienePermiso(
            QString::fromLatin1(requisicion ? permisos::kCancelarRelacionadosRequisicion
                                            : permisos::kCancelarRelacionadosCotizacion)) < 1)
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("Necesita tener permisos para cancelar el documento."));
    m_tr.ensureStarted();
    if (d.tipo() == QLatin1String("IN") && !d.folio.isEmpty()) {
        const int concepto = ConceptosIn(m_tr).IdPorNombre(d.documento);
        if (DoctosIn(m_tr).PorFolio(d.folio, concepto).cancelado == QLatin1String("S"))
            return ResultadoReglaCotizacion::Rechazo(kYaCancelado);
    } else if (d.tipo() == QLatin1String("CM") && !requisicion) {
        const std::optional<Row> orden = ordenes::DoctosCm(m_tr).OrdenPorFolio(d.folio);
        const QString estatus =
            orden ? (*orden)[QStringLiteral("ESTATUS")].asString().trimmed() : QString();
        if (estatus == QLatin1String("R"))
            return ResultadoReglaCotizacion::Rechazo(kRecepcionado);
        if (estatus == QLatin1String("C"))
            return ResultadoReglaCotizacion::Rechazo(kYaCancelado);
    }
    return ResultadoReglaCotizacion::Bien();
}

QString CancelacionDocumento::Pregunta(const DocumentoRelacionado &d)
{
    return QStringLiteral("¿Está seguro de cancelar el documento ") + d.documento +
           QStringLiteral(" con folio ") + d.folio + u'?';
}

void CancelacionDocumento::CancelarDoctoRelacionado(const DocumentoRelacionado &d)
{
    m_tr.ensureStarted();
    // The host document and every line it gives back to change together: a failure halfway
    // leaves the window's transaction as it was.
    Savepoint cancelar(m_tr, QStringLiteral("CANCELAR_RELACIONADO"));
    if (d.tipo() == QLatin1String("IN")) {
        const int concepto = ConceptosIn(m_tr).IdPorNombre(d.documento);
        const DoctosIn::Documento documento = DoctosIn(m_tr).PorFolio(d.folio, concepto);
        if (documento.cancelado == QLatin1String("S"))
            throw EErrorQZ(kYaCancelado);
        if (documento.id == 0)
            throw EErrorQZ(QStringLiteral("El documento no existe: ") + d.folio);
        DevolverCantidadSurtida(documento.id, d.folio, concepto);
        cancelar.release();
        return;
    }
    if (m_origen == Origen::Requisicion)
        return;
    const std::optional<Row> orden = ordenes::DoctosCm(m_tr).OrdenPorFolio(d.folio);
    if (!orden)
        throw EErrorQZ(QStringLiteral("El documento no existe: ") + d.folio);
    const QString estatus = (*orden)[QStringLiteral("ESTATUS")].asString().trimmed();
    if (estatus == QLatin1String("R"))
        throw EErrorQZ(kRecepcionado);
    if (estatus == QLatin1String("C"))
        throw EErrorQZ(kYaCancelado);
    DevolverCantidadOrdenada((*orden)[QStringLiteral("DOCTO_CM_ID")].asInt(), d.folio);
    cancelar.release();
}

void CancelacionDocumento::DevolverCantidadSurtida(int doctoInId, const QString &folio,
                                                   int conceptoInId)
{
    if (!DoctosIn(m_tr).Cancelar(doctoInId))
        throw EErrorQZ(kYaCancelado);
    if (!SurtidoControlado(m_tr))
        return;
    DoctosRqDet lineas(m_tr);
    ArticulosInventario articulos(m_tr);
    // What the document supplied to each line it issued: only that goes back, and only to
    // those lines, whatever other documents of the article are still live.
    SurtidoInventario surtido(m_tr);
    const std::vector<SurtidoInventario::Surtido> surtidos = surtido.DelDocumento(doctoInId);
    // The articles whose lines may keep supplied units no recorded document accounts for, by
    // the document whose lines they are.
    std::map<int, std::set<int>> articulosPorDocumento;
    for (const SurtidoInventario::Surtido &s : surtidos) {
        const std::optional<Campos> linea = lineas.Bloquear(s.doctoRqDetId);
        if (!linea)
            continue; // the line was deleted since: nothing to give back to
        const int articuloId = linea->value(QStringLiteral("ARTICULO_ID")).asInt();
        articulosPorDocumento[linea->value(QStringLiteral("DOCTO_RQ_ID")).asInt()].insert(
            articuloId);
        // The line as it stood with the document, and as it stands without it (the document is
        // cancelled already: the line's sums no longer hold it). Its rest, what no recorded
        // document accounts for, stays; the documents still live are derived again, so one of
        // three exits of 4 pieces gives back exactly its 4 pieces, and a document recorded in
        // the line's unit the whole pieces its figure stood for.
        const SurtidoInventario::Emitido sin = surtido.DelRenglon(s.doctoRqDetId);
        SurtidoInventario::Emitido con = sin;
        if (s.unidadesAlmacen)
            con.almacen += *s.unidadesAlmacen;
        else
            con.anteriores.push_back(s.unidades);
        const Decimal cantidad = linea->value(QStringLiteral("CANTIDAD")).asDecimal();
        const Decimal surtidas = linea->value(QStringLiteral("CANTIDAD_SURT")).asDecimal();
        const Decimal contenido = articulos.ContenidoUnidadCompra(articuloId);
        const SurtidoRenglon antes{cantidad, surtidas, con.almacen, contenido, con.anteriores};
        const SurtidoRenglon despues{cantidad, surtidas, sin.almacen, contenido, sin.anteriores};
        lineas.PonerSurtidas(s.doctoRqDetId, despues.SurtidasConResto(antes.Resto()));
    }
    if (!surtidos.empty()) {
        for (const auto &[doctoRqId, articulosDelDocumento] : articulosPorDocumento)
            for (const int articuloId : articulosDelDocumento)
                DevolverResto(doctoRqId, articuloId, Decimal(0));
        return;
    }

    // A document issued before the lines it supplied were recorded: what it issued of each
    // article can only have gone to what the lines of that article count beyond their recorded
    // documents, so it is given back from there, never from what a recorded document gave.
    // By folio and concept: documents of two concepts may carry the same folio.
    const int doctoRqId = m_origen == Origen::Requisicion
                              ? DoctosReqLigas(m_tr).RequisicionDeInventario(folio, conceptoInId)
                              : ordenes::DoctosCotLigas(m_tr).CotizacionDeInventario(folio,
                                                                                     conceptoInId);
    if (doctoRqId == 0)
        return;
    std::map<int, Decimal> porArticulo;
    for (const Row &salida : DoctosInDet(m_tr).Salidas(doctoInId))
        porArticulo[salida[QStringLiteral("ARTICULO_ID")].asInt()] +=
            salida[QStringLiteral("UNIDADES")].asDecimal();
    for (const auto &[articuloId, unidades] : porArticulo)
        DevolverResto(doctoRqId, articuloId, unidades);
}

void CancelacionDocumento::DevolverResto(int doctoRqId, int articuloId, const Decimal &unidades)
{
    DoctosRqDet lineas(m_tr);
    std::vector<Row> renglones = lineas.LineasDeArticulo(doctoRqId, articuloId);
    if (renglones.empty())
        return;
    // In the order the lines were issued in.
    std::sort(renglones.begin(), renglones.end(), [](const Row &a, const Row &b) {
        return a[QStringLiteral("DOCTO_RQ_DET_ID")].asInt() <
               b[QStringLiteral("DOCTO_RQ_DET_ID")].asInt();
    });
    const Decimal contenido = ArticulosInventario(m_tr).ContenidoUnidadCompra(articuloId);
    const std::map<int, SurtidoInventario::Emitido> emitidas =
        SurtidoInventario(m_tr).DelDocumentoRq(doctoRqId);
    std::vector<SurtidoRenglon> surtidos;
    Decimal restos;
    for (const Row &r : renglones) {
        const auto e = emitidas.find(r[QStringLiteral("DOCTO_RQ_DET_ID")].asInt());
        const SurtidoInventario::Emitido emitido =
            e != emitidas.end() ? e->second : SurtidoInventario::Emitido{};
        surtidos.push_back({r[QStringLiteral("CANTIDAD")].asDecimal(),
                            r[QStringLiteral("CANTIDAD_SURT")].asDecimal(), emitido.almacen,
                            contenido, emitido.anteriores});
        restos += surtidos.back().Resto();
    }
    // The lines keep no more beyond their recorded documents than the live documents without a
    // record still issued them of the article: what the cancelled one issued goes back, and
    // so does whatever no live document accounts for any more.
    const Decimal vivas = DoctosInDet(m_tr).SalidasSinRegistro(m_origen == Origen::Requisicion,
                                                               doctoRqId, articuloId);
    Decimal quitar = std::max(unidades, restos - vivas);
    if (quitar > restos)
        quitar = restos;
    for (size_t i = 0; i < renglones.size() && quitar > Decimal(0); ++i) {
        const Decimal resto = surtidos[i].Resto();
        if (!(resto > Decimal(0)))
            continue;
        const Decimal quitado = resto > quitar ? quitar : resto;
        lineas.PonerSurtidas(renglones[i][QStringLiteral("DOCTO_RQ_DET_ID")].asInt(),
                             surtidos[i].SurtidasConResto(resto - quitado));
        quitar -= quitado;
    }
}

void CancelacionDocumento::DevolverCantidadOrdenada(int doctoCmId, const QString &folio)
{
    if (!ordenes::DoctosCm(m_tr).Cancelar(doctoCmId))
        throw EErrorQZ(kMensajeModificadoCancelacion);
    if (LeerPreferencia(m_tr, QStringLiteral("OC1")) != QLatin1String("S"))
        return;
    DoctosRqDet lineas(m_tr);
    for (const Row &renglon : ordenes::DoctosCmDet(m_tr).Renglones(doctoCmId)) {
        const int doctoRqId = ordenes::DoctosCotLigas(m_tr).CotizacionDeOrden(folio);
        const std::optional<int> posicion = ordenes::DoctosCotLigasDet(m_tr).PosicionCotizacion(
            folio, renglon[QStringLiteral("POSICION")].asInt());
        if (doctoRqId == 0 || !posicion)
            continue;
        const std::optional<Row> linea = lineas.LineaEnPosicion(doctoRqId, *posicion);
        if (!linea)
            continue;
        const Decimal ordenadas = (*linea)[QStringLiteral("CANTIDAD_COT_DEV")].asDecimal();
        const Decimal unidades = renglon[QStringLiteral("UNIDADES")].asDecimal();
        lineas.PonerOrdenadas((*linea)[QStringLiteral("DOCTO_RQ_DET_ID")].asInt(),
                              ordenadas >= unidades ? ordenadas - unidades : Decimal(0));
    }
}

} // namespace rq::inventarios
