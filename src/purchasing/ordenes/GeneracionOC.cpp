/*
 * Turns an authorized request for quotation into purchase orders in the host, one per supplier.
 * The checks (`PermitirGenerar`, `ValidarFolioOC`, `ValidarGeneracionOC`, `ValidarFechaOC`,
 * `PermitirCierre`) return a `ResultadoReglaCotizacion` for the window to show. `PrepararTotal`
 * locks the request and marks each line's units to order, in the same transaction that
 * `GenerarOrdenCompra` later commits or rolls back. `GenerarOrdenCompra` runs `ejecutar` under a
 * savepoint, which writes each order with its lines, links, free fields and budget recalculation,
 * and then may close the request. Folios come from a series consecutive (type "A") or from a typed
 * folio (type "M").
 */
#include "purchasing/ordenes/GeneracionOC.h"

#include "budget/motor/MotorPresupuesto.h"
#include "common/host/ProveedoresHost.h"
#include "common/host/ServiciosHost.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "common/textos/LimiteTexto.h"
#include "common/textos/LimitesCaptura.h"
#include "common/textos/TextRoutines.h"
#include "db/Transaction.h"
#include "purchasing/articulos/ArticulosHost.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/documentos/DoctosRq.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "purchasing/documentos/EErrorQZ.h"
#include "purchasing/ordenes/TablasOrden.h"
#include "shell/catalogos/DatosParticulares.h"

#include <QDateTime>

namespace rq::ordenes {

namespace {

// The yes/no values the preferences and flag columns hold.
const QString kSi = QStringLiteral("S");
const QString kNo = QStringLiteral("N");

const QString kMensajeModificado =
    QStringLiteral("El documento fue modificado por otro usuario; ciérrelo y vuelva a abrirlo.");
const QString kMensajeCancelado =
    QStringLiteral("No es posible generar una Orden de Compra de un documento cancelado. ");
const QString kMensajeNoAutorizada = QStringLiteral(
    "La solicitud de cotización necesita estar autorizada para crear una orden de compra.");
const QString kMensajeSerieHost = QStringLiteral(
    "La serie de orden de compra en Corvanta no existe o ha sido eliminada por otro usuario.");
const QString kMensajeFolioOcupado = QStringLiteral(
    "El folio ya se encuentra registrado en otro documento de orden de compra Corvanta.");

// True only for exactly "S"; null, empty or any other text is false.
bool esSi(const Value &v)
{
    return v.asString() == kSi;
}

// A host statement of the run failed. A lock conflict or a lost connection goes on as the
// database error it is (the window says those its own way); anything else stops the run with
// the step's message and, beneath it, the server's reason (a missing right, a host rule).
[[noreturn]] void fallaPaso(const DbError &e, const QString &mensaje)
{
    // Rethrown unchanged as a `DbError`, not turned into an `EErrorQZ`.
    if (e.isLockConflict() || e.isConnectionLost())
        throw e;
    const QString razon = e.message().trimmed();
    // For example, a step message M and a server reason R give "M\rR"; an empty reason gives M
    // alone.
    throw EErrorQZ(razon.isEmpty() ? mensaje : mensaje + u'\r' + razon);
}

// The kind of a free field decides how the request's text is written into the host column.
Value convertirLibre(LibresOcoCm &libres, const Row &atributo, const QString &valor)
{
    // Type codes are "C", "F", "N" and "L"; any other type writes the text as it came.
    const QString tipo = atributo[QStringLiteral("TIPO")].asString().trimmed();
    if (tipo == QLatin1String("C")) {
        const int longitud = atributo[QStringLiteral("LONGITUD")].asInt();
        // A positive `LONGITUD` goes through `recortarCaracteres` with that length; zero or less
        // keeps the whole text.
        return longitud > 0 ? recortarCaracteres(valor, longitud) : valor;
    }
    if (tipo == QLatin1String("F")) {
        // Only the "dd/MM/yyyy" format is read; text in any other format gives a null value.
        const QDate fecha = QDate::fromString(valor.trimmed(), QStringLiteral("dd/MM/yyyy"));
        return fecha.isValid() ? Value(fecha) : Value();
    }
    if (tipo == QLatin1String("N")) {
        Decimal numero;
        // The number is only checked; what is written is the trimmed text, not the parsed
        // `Decimal`. Unparsable text gives null.
        return Decimal::tryParse(valor.trimmed(), &numero) ? Value(valor.trimmed()) : Value();
    }
    if (tipo == QLatin1String("L")) {
        try {
            const int entrada =
                libres.EntradaLista(valor, atributo[QStringLiteral("ATRIBUTO_ID")].asInt());
            // A positive list entry is written. Otherwise the attribute's default number is used,
            // and a database error gives null.
            return entrada > 0 ? Value(entrada)
                               : atributo[QStringLiteral("VALOR_DEFAULT_NUMERICO")];
        } catch (const DbError &) {
            return {};
        }
    }
    return valor;
}

} // namespace

// A3 states whether level 1 must be set and A5 whether level 2 must be, and each level must match
// its preference exactly. With A3 "S" and A5 "N", levels (true, true) fail. Any preference other
// than "S" or "N" fails.
bool MatrizAutorizacion(const QString &a3, const QString &a5, bool nivel1, bool nivel2)
{
    if (a3 == kSi && a5 == kNo)
        return nivel1 && !nivel2;
    if (a3 == kSi && a5 == kSi)
        return nivel1 && nivel2;
    if (a3 == kNo && a5 == kSi)
        return !nivel1 && nivel2;
    if (a3 == kNo && a5 == kNo)
        return !nivel1 && !nivel2;
    return false;
}

// The request's description is cut to 154 characters when a department is named and to 177
// otherwise. The suffix "Req: <folio> Cot: <folio>" is appended, followed by " Notificación:
// <department>" when there is one, and the whole is cut to 200.
QString DescripcionOrden(const QString &descripcionCot, const QString &folioRequisicion,
                         const QString &folioCotizacion, const QString &departamentoNotificado)
{
    QString sufijo =
        QStringLiteral("Req: ") + folioRequisicion + QStringLiteral(" Cot: ") + folioCotizacion;
    QString descripcion;
    if (!departamentoNotificado.isEmpty()) {
        sufijo += QStringLiteral(" Notificación: ") + departamentoNotificado;
        descripcion = recortarCaracteres(descripcionCot, 154);
    } else {
        descripcion = recortarCaracteres(descripcionCot, 177);
    }
    return recortarCaracteres(descripcion + u' ' + sufijo, 200);
}

GeneracionOC::GeneracionOC(Transaction &tr, Modulo &modulo, int doctoRqId)
    : m_tr(tr)
    , m_modulo(modulo)
    , m_doctoRqId(doctoRqId)
{}

QString GeneracionOC::preferencia(const QString &nombre)
{
    return rq::LeerPreferencia(m_tr, nombre);
}

bool GeneracionOC::permiso(const QString &clave)
{
    // Only a positive answer from `TienePermiso` counts as granted.
    return m_modulo.TienePermiso(clave) > 0;
}

QString GeneracionOC::TipoFolioOC()
{
    // A missing preference gives an empty type, which is neither "A" nor "M".
    return PreferenciasModulo(m_tr)
        .Leer(QStringLiteral("TIPO_FOLIO"))
        .value_or(QString())
        .trimmed();
}

// ---------------------------------------------------------------- checks

ResultadoReglaCotizacion GeneracionOC::PermitirGenerar(const QString &estatus)
{
    // A cancelled document is refused and a normal one is allowed; any other status needs the
    // closed-document permission.
    if (estatus == documento::kCancelado)
        return ResultadoReglaCotizacion::Rechazo(kMensajeCancelado);
    if (estatus == documento::kNormal)
        return ResultadoReglaCotizacion::Bien();
    if (!permiso(QString::fromLatin1(permisos::kOrdenCompraDocumentoCerrado)))
        return ResultadoReglaCotizacion::Rechazo(QStringLiteral(
            "No tiene permiso para generar orden de compra de un documento cerrado. "));
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion GeneracionOC::ValidarFolioOC(const QString &folioTecleado)
{
    const QString tipoFolio = TipoFolioOC();
    // Type "A" needs a configured series that also exists in the host.
    if (tipoFolio == QLatin1String("A")) {
        const std::optional<QString> serie = FoliosDocumento::SerieOrdenCompra(m_tr);
        if (!serie)
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("Para generar una orden de compra es "
                               "necesario \rconfigurar una serie sobre "
                               "preferencias del módulo."),
                {}, TipoMensaje::Error);
        if (!FoliosCompras(m_tr).ExisteSerie(*serie))
            return ResultadoReglaCotizacion::Rechazo(kMensajeSerieHost, {}, TipoMensaje::Error);
    } else if (tipoFolio == QLatin1String("M")) {
        // The taken-folio check comes first, and it is skipped when `FormatearFolio` yields
        // nothing. The empty-folio refusal follows; both point at "dbeFolioOcm".
        const QString folio = FormatearFolio(folioTecleado.trimmed());
        if (!folio.isEmpty() && DoctosCm(m_tr).IdPorFolio(folio) > 0)
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("El folio indicado ya existe, indique otro folio."),
                QStringLiteral("dbeFolioOcm"));
        if (folioTecleado.trimmed().isEmpty())
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("El folio para generar la orden de compra no "
                               "ha sido indicado,\rindíquelo para poder "
                               "continuar."),
                QStringLiteral("dbeFolioOcm"), TipoMensaje::Error);
    } else {
        // An unknown folio type is refused with an empty message.
        return ResultadoReglaCotizacion::Rechazo(QString());
    }

    ArticulosHost articulos(m_tr);
    // Every article of the request must carry taxes; the first one without stops the check.
    for (int articuloId : DoctosRqDet(m_tr).ArticulosDelDocumento(m_doctoRqId)) {
        if (!articulos.LlevaImpuestos(articuloId))
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("Algunos de los artículos solicitados no tienen impuestos "
                               "registrados.\rIndique datos y vuelva a continuar."));
    }
    return ResultadoReglaCotizacion::Bien();
}

bool GeneracionOC::PartidasConPresupuesto()
{
    return DoctosRqDet(m_tr).PartidasSinPresupuesto(m_doctoRqId) == 0;
}

ResultadoReglaCotizacion GeneracionOC::ValidarGeneracionOC(const QString &folioTecleado,
                                                           bool nivel1, bool nivel2)
{
    // The checks run in this order: folio, permission, budget (only with budgets enabled), then
    // the authorization matrix on the window's levels.
    const ResultadoReglaCotizacion folio = ValidarFolioOC(folioTecleado);
    if (!folio.ok)
        return folio;
    if (!permiso(QString::fromLatin1(permisos::kGenerarOrdenCompra)))
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("Necesita tener permisos para generar una orden de compra a partir de "
                           "una solictud de cotización."));
    if (m_modulo.HabPresupuestos && !PartidasConPresupuesto())
        return ResultadoReglaCotizacion::Rechazo(QStringLiteral(
            "La solicitud de cotización necesita que todo el detalle este autorizado en "
            "presupuestos."));
    if (!MatrizAutorizacion(preferencia(QStringLiteral("A3")), preferencia(QStringLiteral("A5")),
                            nivel1, nivel2))
        return ResultadoReglaCotizacion::Rechazo(kMensajeNoAutorizada);
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion GeneracionOC::ValidarFechaOC(const QDate &fecha)
{
    if (fechaCapturable(fecha))
        return ResultadoReglaCotizacion::Bien();
    return ResultadoReglaCotizacion::Rechazo(
        mensajeFechaNoValida(QStringLiteral("La fecha del documento")),
        QStringLiteral("dbFechaOC"));
}

bool GeneracionOC::PreguntarCierre(const QString &estatus)
{
    return estatus == documento::kNormal;
}

ResultadoReglaCotizacion GeneracionOC::PermitirCierre()
{
    if (!permiso(QString::fromLatin1(permisos::kCerrarCotizacion)))
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("Necesita tener permisos para cerrar una solitud de cotización.\rNo "
                           "es posible cerrar la solicitud de cotización."));
    return ResultadoReglaCotizacion::Bien();
}

// ---------------------------------------------------------------- preparation

void GeneracionOC::PrepararTotal()
{
    // Started before the lock, so the lock belongs to the transaction the run later ends.
    m_tr.ensureStarted();
    // The request's row is held until the run ends: a second workstation generating from it
    // at the same time fails here at once instead of ordering the same units twice.
    DoctosRq(m_tr).Bloquear(m_doctoRqId);
    // With OC1 "S", a line's ordered count becomes ordered plus pending; otherwise 0 is passed.
    const bool controlarUnidades = preferencia(QStringLiteral("OC1")) == kSi;
    // Line authorization is required unless A4 is exactly "N", so a missing preference also
    // requires it.
    const bool autorizacionRenglon = preferencia(QStringLiteral("A4")) != kNo;
    const QString usuario = m_modulo.usuarioNombre().toUpper();
    const QDateTime ahora = QDateTime::currentDateTime();
    DoctosRqDet lineas(m_tr);
    for (const Row &l : lineas.LineasPorOrdenar(m_doctoRqId)) {
        const int id = l[QStringLiteral("DOCTO_RQ_DET_ID")].asInt();
        const Decimal ordenadas = l[QStringLiteral("CANTIDAD_COT_DEV")].asDecimal();
        // For example, `CANTIDAD` 10 with 4 already ordered leaves 6 pending, and with OC1 "S" the
        // count passed is 10.
        const Decimal pendiente = l[QStringLiteral("CANTIDAD")].asDecimal() - ordenadas;
        const bool autorizada = !autorizacionRenglon || esSi(l[QStringLiteral("NIVEL_AUT1")]);
        // A line without article or supplier gets no order line: counting its units as
        // ordered would leave them neither ordered nor pending.
        const bool ordenable = l[QStringLiteral("ARTICULO_ID")].asInt() != 0 &&
                               l[QStringLiteral("PROVEEDOR_ID")].asInt() > 0;
        // A line must be pending, authorized and orderable; every other line gets
        // `NadaPorOrdenar`.
        if (pendiente > Decimal(0) && autorizada && ordenable)
            lineas.PonerPorOrdenar(m_doctoRqId, id, pendiente,
                                   controlarUnidades ? ordenadas + pendiente : Decimal(0), usuario,
                                   ahora);
        else
            lineas.NadaPorOrdenar(m_doctoRqId, id);
    }
}

// ---------------------------------------------------------------- the run

QString GeneracionOC::AsignarFolioOC(const Opciones &opciones)
{
    const QString tipoFolio = TipoFolioOC();
    DoctosCm ordenes(m_tr);
    if (tipoFolio == QLatin1String("A")) {
        QString serie = opciones.serie.trimmed();
        // The series typed in the options wins; otherwise the preference's series is used, and it
        // may still be empty.
        if (serie.isEmpty())
            serie = FoliosDocumento::SerieOrdenCompra(m_tr).value_or(QString());
        FoliosCompras folios(m_tr);
        // The series' consecutive is read and held; none means the series is missing.
        const std::optional<qint64> consecutivo = folios.ConsecutivoConBloqueo(serie);
        if (!consecutivo)
            throw EErrorQZ(kMensajeSerieHost);
        // An empty series or "@" makes the folio the bare number.
        const bool soloNumero = serie.isEmpty() || serie == QLatin1String("@");
        // A number already used by an order written in the host (by hand, or by another
        // program) is passed over: stopping on it would stop every later run as well.
        for (qint64 n = *consecutivo;; ++n) {
            const QString folio =
                FormatearFolio(soloNumero ? QString::number(n) : serie + QString::number(n));
            // `FormatearFolio` yields nothing when series and number cannot form a folio, and the
            // run stops.
            if (folio.isEmpty())
                throw EErrorQZ(QStringLiteral("No es posible formar un folio de nueve caracteres "
                                              "con la serie ") +
                               serie +
                               QStringLiteral(" y su consecutivo; revise la serie de "
                                              "orden de compra en Corvanta."));
            if (ordenes.IdPorFolio(folio) == 0) {
                // The consecutive is stored past the folio used: starting at 15 with 15 taken, 16
                // is used and 17 is stored.
                folios.ActualizarConsecutivoOC(serie, n + 1);
                return folio;
            }
        }
    }
    if (tipoFolio == QLatin1String("M")) {
        // A typed folio has no series row to hold: the folio-type preference is held instead
        // until the run ends, so two workstations typing the same folio cannot both write it
        // (the second fails at once, or after the first committed finds the folio taken).
        PreferenciasModulo(m_tr).LeerConBloqueo(QStringLiteral("TIPO_FOLIO"));
        const QString folio = FormatearFolio(opciones.folioTecleado.trimmed());
        // An unformattable or already used typed folio stops the run.
        if (folio.isEmpty() || ordenes.IdPorFolio(folio) > 0)
            throw EErrorQZ(kMensajeFolioOcupado);
        return folio;
    }
    // An unknown folio type cannot give a folio.
    throw EErrorQZ(kMensajeFolioOcupado);
}

ResultadoGeneracion GeneracionOC::GenerarOrdenCompra(const Opciones &opciones)
{
    ResultadoGeneracion r;
    bool hecho = false;
    try {
        m_tr.ensureStarted();
        // Undone alone on any failure of `ejecutar`. An `EErrorQZ` keeps its text, a `DbError`
        // goes to `errorGeneral`, and any other exception is wrapped as a `DbError`.
        Savepoint genOc(m_tr, QStringLiteral("GEN_OC"));
        try {
            ejecutar(opciones, r);
            genOc.release();
            hecho = true;
        } catch (const EErrorQZ &e) {
            genOc.rollback();
            r.mensaje = QStringLiteral("Se cancela el documento. Error: ") + e.mensaje();
        } catch (const DbError &e) {
            genOc.rollback();
            r.errorGeneral = e;
            r.mensaje = QStringLiteral("Se cancela el documento. Error general. ");
        } catch (const std::exception &e) {
            genOc.rollback();
            r.errorGeneral = DbError(QString::fromUtf8(e.what()));
            r.mensaje = QStringLiteral("Se cancela el documento. Error general. ");
        }
        if (hecho) {
            DoctosRq doctos(m_tr);
            // The request is closed only when asked and not already closed, in the same
            // transaction and before the commit.
            if (opciones.cerrar && doctos.EstatusGuardado(m_doctoRqId) != documento::kCerrado)
                doctos.PonerEstatus(m_doctoRqId, documento::kCerrado);
            m_tr.commit();
        }
    } catch (const DbError &e) {
        hecho = false;
        r.errorGeneral = e;
        r.mensaje = QStringLiteral("Se cancela el documento. Error general. ");
    }
    if (!hecho) {
        // The units prepared for this run go back as well.
        if (m_tr.active()) {
            try {
                m_tr.rollback();
            } catch (const DbError &) {
                // The server already ended the transaction; nothing of the run was kept.
            }
        }
        r.ok = false;
        // A failed run reports no folios and no budget notice, so the caller shows none.
        r.folios.clear();
        r.avisoPresupuesto.clear();
        r.tipo = TipoMensaje::Error;
        return r;
    }
    r.ok = true;
    // The folios are joined with commas, one per supplier, for example "101,102".
    r.mensaje = QStringLiteral("La orden de compra fue realizada con éxito.\rFolio: ") +
                r.folios.join(u',');
    r.tipo = TipoMensaje::Informacion;
    // A budget notice turns the success into a warning; the orders are kept.
    if (!r.avisoPresupuesto.isEmpty()) {
        r.mensaje += QStringLiteral("\rNo fue posible recalcular los importes de presupuesto de "
                                    "la solicitud: ") +
                     r.avisoPresupuesto;
        r.tipo = TipoMensaje::Advertencia;
    }
    return r;
}

void GeneracionOC::ejecutar(const Opciones &opciones, ResultadoGeneracion &r)
{
    // The date is checked again here, whatever the window did.
    if (const ResultadoReglaCotizacion fecha = ValidarFechaOC(opciones.fecha); !fecha.ok)
        throw EErrorQZ(fecha.mensaje);
    DoctosRq doctos(m_tr);
    // Fresh and held until the end: what the checks relied on must still hold.
    const std::optional<Campos> cabecera = doctos.Bloquear(m_doctoRqId);
    // No row means the request is gone or changed since it was opened.
    if (!cabecera)
        throw EErrorQZ(kMensajeModificado);
    const auto campo = [&](const char *nombre) {
        return cabecera->value(QString::fromLatin1(nombre));
    };
    if (campo("ESTATUS").asString() == documento::kCancelado)
        throw EErrorQZ(kMensajeCancelado);
    // Authorization is read from the locked row, not from the window's levels.
    if (!MatrizAutorizacion(preferencia(QStringLiteral("A3")), preferencia(QStringLiteral("A5")),
                            esSi(campo("NIVEL_AUT_COT")), esSi(campo("NIVEL_AUT_COT2"))))
        throw EErrorQZ(kMensajeNoAutorizada);

    const QDate fecha = opciones.fecha;
    const int monedaId = campo("MONEDA_ID").asInt();
    if (monedaId == 0)
        throw EErrorQZ(QStringLiteral("Seleccione la moneda del documento."));
    CatalogosHost catalogos(m_tr);
    ProveedoresHost datosProveedor(m_tr);
    // A null or zero exchange rate takes the catalog's rate for the currency and the order date.
    Decimal tipoCambio =
        campo("TIPO_CAMBIO").isNull() ? Decimal(0) : campo("TIPO_CAMBIO").asDecimal();
    if (tipoCambio.isZero())
        tipoCambio = catalogos.TipoCambio(monedaId, fecha);

    const QString folioCot = campo("FOLIO").asString().trimmed();
    const DoctosRq::OrigenCotizacion origen = doctos.Origen(m_doctoRqId);
    const QString descripcion =
        DescripcionOrden(campo("DESCRIPCION").asString(), origen.folioRequisicion, folioCot,
                         origen.departamentoNotificado);
    const QString a4 = preferencia(QStringLiteral("A4"));
    const bool provDetalle = preferencia(QStringLiteral("PROV_DETALLE")) == kSi;

    DoctosRqDet detalle(m_tr);
    const std::vector<Row> lineas = detalle.LineasParaOrden(m_doctoRqId);
    const std::vector<Row> proveedores = detalle.ProveedoresPorOrdenar(m_doctoRqId);
    // With no supplier to order from, nothing is written.
    if (proveedores.empty())
        throw EErrorQZ(kMensajeNoHayPartidas);

    DoctosCm ordenes(m_tr);
    DoctosCmDet renglones(m_tr);
    LibresOcoCm libres(m_tr);
    const int total = int(proveedores.size());
    for (int i = 0; i < total; ++i) {
        // Progress is one-based: 3 suppliers give (1,3), (2,3), (3,3).
        if (opciones.progreso)
            opciones.progreso(i + 1, total);
        const int proveedorId = proveedores[size_t(i)][QStringLiteral("PROVEEDOR_ID")].asInt();
        const Value clavePro = proveedores[size_t(i)][QStringLiteral("CLAVE_PROV")];

        // The request's payment condition is used unless PROV_DETALLE is "S"; then each supplier's
        // own is used.
        Value condPago = campo("COND_PAGO_ID");
        if (provDetalle)
            condPago = datosProveedor.CondPago(proveedorId);
        // The main branch is looked up for each supplier, and a missing one stops the run.
        const std::optional<int> sucursal = Sucursales(m_tr).Matriz();
        if (!sucursal)
            throw EErrorQZ(QStringLiteral(
                "No es posible generar orden de compra, no existe la sucursal Matriz en "
                "Corvanta."));
        const int doctoCmId = NuevoDoctoId(m_tr);

        // CrearOrdenCompra
        const QString folioOC = AsignarFolioOC(opciones);
        QMap<QString, Value> valores;
        valores.insert(QStringLiteral("DOCTO_CM_ID"), doctoCmId);
        valores.insert(QStringLiteral("SUCURSAL_ID"), *sucursal);
        valores.insert(QStringLiteral("FOLIO"), folioOC);
        valores.insert(QStringLiteral("FECHA"), fecha);
        valores.insert(QStringLiteral("DESCRIPCION"), descripcion);
        valores.insert(QStringLiteral("CLAVE_PROV"), clavePro);
        valores.insert(QStringLiteral("PROVEEDOR_ID"), proveedorId);
        valores.insert(QStringLiteral("ALMACEN_ID"), campo("ALMACEN_ID"));
        valores.insert(QStringLiteral("MONEDA_ID"), monedaId);
        valores.insert(QStringLiteral("TIPO_CAMBIO"), tipoCambio);
        // A request stored without a delivery date (typed before it could be entered) gives
        // its orders the order's own date rather than none.
        valores.insert(QStringLiteral("FECHA_ENTREGA"), campo("FECHA_ENTREGA").isNull()
                                                             ? Value(fecha)
                                                             : campo("FECHA_ENTREGA"));
        valores.insert(QStringLiteral("IMPORTE_NETO"), Decimal(0));
        valores.insert(QStringLiteral("COND_PAGO_ID"), condPago);
        valores.insert(QStringLiteral("VIA_EMBARQUE_ID"),
                       datosProveedor.ViaEmbarque(proveedorId));
        try {
            ordenes.InsertarOrden(valores);
        } catch (const DbError &e) {
            // A lock conflict goes on as a `DbError`; any other insert failure stops the run with
            // the server's message.
            if (e.isLockConflict())
                throw;
            throw EErrorQZ(e.message());
        }
        r.folios << folioOC;

        // CrearRenglonOC for each line of this supplier
        int renglonesEscritos = 0;
        for (const Row &l : lineas) {
            const Decimal aOrdenar = l[QStringLiteral("CANTIDAD_A_COT")].asDecimal();
            // A line is skipped when it has no article, belongs to another supplier, has nothing
            // to order, or is unauthorized while A4 is not "N". These are the same rules
            // `PrepararTotal` used.
            if (l[QStringLiteral("ARTICULO_ID")].asInt() == 0 ||
                l[QStringLiteral("PROVEEDOR_ID")].asInt() != proveedorId ||
                !(aOrdenar > Decimal(0)) || !(esSi(l[QStringLiteral("NIVEL_AUT1")]) || a4 == kNo))
                continue;
            try {
                const int articuloId = l[QStringLiteral("ARTICULO_ID")].asInt();
                const auto [umed, contenido] = catalogos.UnidadCompra(articuloId);
                const Decimal precio = l[QStringLiteral("PRECIO_UNITARIO")].asDecimal();
                const Decimal descuento = l[QStringLiteral("PCTJE_DSCTO")].asDecimal();
                // Net is units × price × (100 − discount) / 100, with two decimals: 3 × 100 × 90 /
                // 100 = 270.00.
                const Decimal neto =
                    (aOrdenar * precio * (Decimal(100) - descuento)).divided(Decimal(100), 2);
                const QString descripcionLinea =
                    l[QStringLiteral("DESCRIPCION_ARTICULO")].asString();
                const QString notas = l[QStringLiteral("NOTAS")].asString();
                QMap<QString, Value> renglon;
                renglon.insert(QStringLiteral("DOCTO_CM_ID"), doctoCmId);
                renglon.insert(QStringLiteral("CLAVE_ARTICULO"),
                               l[QStringLiteral("CLAVE_ARTICULO")]);
                renglon.insert(QStringLiteral("ARTICULO_ID"), articuloId);
                renglon.insert(QStringLiteral("UNIDADES"), aOrdenar);
                renglon.insert(QStringLiteral("PRECIO_UNITARIO"), precio);
                renglon.insert(QStringLiteral("PCTJE_DSCTO"), descuento);
                renglon.insert(QStringLiteral("PRECIO_TOTAL_NETO"), neto);
                // The notes are the article description, then "\r", then the notes; with no
                // description, the notes alone.
                renglon.insert(QStringLiteral("NOTAS"), descripcionLinea.isEmpty()
                                                            ? notas
                                                            : descripcionLinea + u'\r' + notas);
                renglon.insert(QStringLiteral("UMED"), umed);
                renglon.insert(QStringLiteral("CONTENIDO_UMED"), contenido);
                renglones.Insertar(renglon);
                // Links the quotation line (by its `POSICION`) to the order line just written.
                DoctosCotLigasDet(m_tr).LigarRenglon(folioOC, folioCot,
                                                     l[QStringLiteral("POSICION")].asInt(),
                                                     renglones.UltimaPosicion(doctoCmId));
            } catch (const DbError &e) {
                fallaPaso(e, QStringLiteral("No es posible generar renglón de la orden de compra "
                                            "en proceso."));
            }
            ++renglonesEscritos;
        }
        // A supplier whose lines were all skipped stops the whole run.
        if (renglonesEscritos == 0)
            throw EErrorQZ(kMensajeNoHayPartidas);

        // AplicarOrdenCompra
        try {
            // Totals are computed before the order is applied.
            ordenes.CalcularTotales(doctoCmId);
            ordenes.Aplicar(doctoCmId);
        } catch (const DbError &e) {
            fallaPaso(e, QStringLiteral("No fue posible aplicar la orden de compra en proceso."));
        }

        DoctosCotLigas(m_tr).LigarOrdenCompra(folioCot, folioOC);

        // CopiarDatosParticularesOC: a field that cannot be copied is left empty in the host;
        // it never stops the order.
        libres.Insertar(doctoCmId);
        const QStringList columnas = libres.Columnas();
        for (const auto &[nombre, valor] :
             rq::catalogos::DatosParticulares::Valores(m_tr, m_doctoRqId, QStringLiteral("C"))) {
            const std::optional<Row> atributo = libres.Atributo(nombre);
            if (!atributo)
                continue;
            const QString pedida =
                (*atributo)[QStringLiteral("NOMBRE_COLUMNA")].asString().trimmed();
            if (pedida.isEmpty())
                continue;
            // Only a real column of the free-field table: the name comes from host data.
            QString columna;
            // Matched case-insensitively, and written with the spelling the table itself uses.
            for (const QString &c : columnas)
                if (c.compare(pedida, Qt::CaseInsensitive) == 0)
                    columna = c;
            if (columna.isEmpty())
                continue;
            try {
                // Each field has its own savepoint, so one failed update is undone alone. A lock
                // conflict still stops the run.
                Savepoint campoLibre(m_tr, QStringLiteral("DATO_LIBRE"));
                libres.Actualizar(columna, convertirLibre(libres, *atributo, valor), doctoCmId);
                campoLibre.release();
            } catch (const DbError &e) {
                if (e.isLockConflict())
                    throw;
                // A value the column does not take (a text in a number column, one too
                // long) leaves that field empty, as the host's own capture would.
            }
        }

        // RecalcularImportesDocto: the budget accounts of the request's lines.
        if (m_modulo.HabPresupuestos) {
            // Runs after each supplier's order. A failure is undone to its savepoint, its message
            // kept in `avisoPresupuesto` (the last one wins), and the request's orders are queued.
            try {
                Savepoint recalculo(m_tr, QStringLiteral("RECALCULAR"));
                presupuesto::RecalcularDocumento(m_tr, m_doctoRqId, u'R', m_modulo.FechaIniPeriodo,
                                                 m_modulo.FechaFinPeriodo);
                recalculo.release();
            } catch (const DbError &e) {
                r.avisoPresupuesto = presupuesto::MensajeRecalculo(e);
                // The orders still reach the accounts' figures: the next pending
                // recalculation works them.
                presupuesto::EncolarOrdenesDocumento(m_tr, m_doctoRqId);
            }
        }
    }
}

} // namespace rq::ordenes
