/*
 * Tests the request-for-quotation form and its line model against the company that CotizacionTest
 * prepares. It covers save rules and the capture period, folio numbering by department or by
 * series (including two workstations), the header supplier's values, proposed prices,
 * cost-variation questions, taxes and retentions, cancel, modify and close permissions, budget
 * accounts, typed values, unit bounds of copied lines, rounding of amounts and totals, and the
 * demo company. Each test drives the form as the UI does: FormShow opens a new or loaded request,
 * lines go through DetalleCotizacion's insert, edit and post, and GuardarCotizacion commits. Rules
 * answer with ResultadoReglaCotizacion, and the Confirmar, Avisar and AlGuardar callbacks stand in
 * for dialogs and notifications.
 */
#include "tests/purchasing/cotizaciones/CotizacionFixture.h"

#include "common/textos/LimitesCaptura.h"
#include "db/DbError.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/cotizaciones/CuentasLinea.h"
#include "purchasing/cotizaciones/PreciosRenglon.h"
#include "purchasing/cotizaciones/UnidadesCotizadas.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "tools/enlazor/Enlazor.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using cotizaciones::Cotizacion;
using cotizaciones::ResultadoReglaCotizacion;

// ---------------------------------------------------------------- save rules and folios

TEST_F(CotizacionTest, NuevaTomaRequisitanteMonedaYTipoDeCambio)
{
    Cotizacion c(modulo);
    // FormShow with no DoctoRqId opens a new request, whose header defaults are checked below.
    c.FormShow();
    EXPECT_EQ(c.ModoDocumento, Cotizacion::Modo::Nuevo);
    // Requester and department come from the session user, the currency is the local currency 1,
    // and the creator is the user name.
    EXPECT_EQ(c.campo("REQUISITANTE_ID").asInt(), kSolicitante);
    EXPECT_EQ(c.campo("DEPARTAMENTO_ID").asInt(), kCompras);
    EXPECT_EQ(c.campo("MONEDA_ID").asInt(), 1);
    EXPECT_EQ(c.campo("TIPO_DOCTO").asString(), QStringLiteral("C"));
    EXPECT_TRUE(documento::EsFolioTemporal(c.Folio()));
    EXPECT_EQ(c.campo("USUARIO_CREADOR").asString(), QStringLiteral("SOLICITANTE"));
}

TEST_F(CotizacionTest, ReglasDelGuardado)
{
    Cotizacion c(modulo);
    c.FormShow();
    // An empty request is refused before any folio is taken, with the message asking for articles.
    ResultadoReglaCotizacion r = c.GuardarCotizacion();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje,
              QStringLiteral("Para continuar necesita ingresar los artículos que tendrá la "
                             "solicitud de cotización."));

    ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas")));
    // A capture period that starts five days ahead leaves out today's request date, so the save is
    // refused with the period message.
    modulo.FechaIniCaptura = QDate::currentDate().addDays(5);
    modulo.FechaFinCaptura = QDate::currentDate().addDays(10);
    r = c.GuardarCotizacion();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(
        r.mensaje.startsWith(QStringLiteral("La fecha está incorrecta.\rDebe ser una fecha del "
                                            "período de captura.\rPeríodo: ")));

    // The request is dated today: a period that starts the day after or ended the day before
    // refuses it; one that starts and ends today takes it.
    const QDate hoy = c.campo(QStringLiteral("FECHA")).asDate();
    for (const auto &[inicio, fin] : {std::pair{hoy.addDays(1), hoy.addDays(10)},
                                      std::pair{hoy.addDays(-10), hoy.addDays(-1)}}) {
        SCOPED_TRACE(inicio.toString(Qt::ISODate).toStdString());
        modulo.FechaIniCaptura = inicio;
        modulo.FechaFinCaptura = fin;
        EXPECT_FALSE(c.GuardarCotizacion().ok);
    }
    // A period that starts and ends on the request's own date is accepted, so both bounds are
    // inclusive.
    modulo.FechaIniCaptura = hoy;
    modulo.FechaFinCaptura = hoy;
    r = c.GuardarCotizacion();
    EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
}

TEST_F(CotizacionTest, FolioDeLaSerieDelDepartamento)
{
    Cotizacion c(modulo);
    c.FormShow();
    ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas")));
    const ResultadoReglaCotizacion r = c.GuardarCotizacion();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    // Under department numbering, department 10's first request gets COT000001 and the
    // department's counter moves on to 2. The single stored line shows the posted line was saved
    // with the header.
    EXPECT_EQ(leer("SELECT FOLIO FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", c.DoctoRqId)
                  .asString()
                  .trimmed(),
              QStringLiteral("COT000001"));
    EXPECT_EQ(leer("SELECT CONSEC_COT FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10").asInt(),
              2);
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", c.DoctoRqId)
                  .asInt(),
              1);
}

TEST_F(CotizacionTest, DepartamentoSinSerieNoTomaFolio)
{
    modulo.setUsuario(3, QStringLiteral("COMPRADOR")); // requester in Sistemas, no SERIE_COT
    Cotizacion c(modulo);
    c.FormShow();
    ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas")));
    const ResultadoReglaCotizacion r = c.GuardarCotizacion();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje,
              QStringLiteral("No ha configurado la serie en el departamento, debe indicarlos "
                             "antes de continuar."));
}

TEST_F(CotizacionTest, FolioDeSerieYRechazoPosteriorNoGastaConsecutivo)
{
    // With department series off, numbering comes from the QZRQ_FOLIOS series "SC" that
    // CotizacionTest starts at 5. The free field "Contrato" is made required.
    preferencia("ActivSerieDepto", "N");
    exec(
        "INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE, REQUERIDO) VALUES (1, 'Contrato', 'S')");
    Cotizacion c(modulo);
    c.FormShow();
    ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas")));
    {
        // Written through the form's own transaction so the save sees the empty value it must
        // refuse.
        Query(c.trTrans(),
              QStringLiteral("INSERT INTO QZRQ_DP_COT (DP_COT_ID, DOCTO_ID, NOMBRE, VALOR) "
                             "VALUES (1, :D, 'Contrato', '')"))
            .bind("D", c.DoctoRqId)
            .execute();
    }
    ResultadoReglaCotizacion r = c.GuardarCotizacion();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje,
              QStringLiteral("El dato particular “Contrato” no ha sido indicado.\rIndíquelo "
                             "antes de continuar. "));
    // The refused save left the temporary folio in place, so no consecutive was consumed.
    EXPECT_TRUE(documento::EsFolioTemporal(c.Folio()));

    Query(c.trTrans(), QStringLiteral("UPDATE QZRQ_DP_COT SET VALOR = 'C-1' WHERE DOCTO_ID = :D"))
        .bind("D", c.DoctoRqId)
        .execute();
    r = c.GuardarCotizacion();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    // The refused attempt spent nothing: the request takes the series' number 5.
    EXPECT_EQ(leer("SELECT FOLIO FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", c.DoctoRqId)
                  .asString()
                  .trimmed(),
              QStringLiteral("SC0000005"));
    // Only the successful save moves the series counter, from 5 to 6.
    EXPECT_EQ(
        leer("SELECT CONSECUTIVO FROM QZRQ_FOLIOS WHERE SERIE = 'SC' AND TIPO_DOCTO = 'C'").asInt(),
        6);
}

TEST_F(CotizacionTest, DosEstacionesGuardanConLaMismaSerie)
{
    // Both numbering modes are tried. otro is a second Modulo with its own connection and the same
    // user and period, acting as another workstation.
    for (const char *modo : {"N", "S"}) {
        SCOPED_TRACE(modo);
        preferencia("ActivSerieDepto", modo);
        Modulo otro;
        otro.IBDatabase1.attach(adminParams(companyPath()));
        otro.setUsuario(2, QStringLiteral("SOLICITANTE"));
        otro.FechaIniCaptura = modulo.FechaIniCaptura;
        otro.FechaFinCaptura = modulo.FechaFinCaptura;

        Cotizacion a(modulo);
        Cotizacion b(otro);
        a.FormShow();
        b.FormShow();
        ASSERT_TRUE(lineaNueva(a, QStringLiteral("Uno")));
        ASSERT_TRUE(lineaNueva(b, QStringLiteral("Dos")));
        ASSERT_TRUE(a.GuardarCotizacion().ok);
        // The first has committed: the second takes the next number.
        const ResultadoReglaCotizacion r = b.GuardarCotizacion();
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        EXPECT_NE(a.Folio(), b.Folio());

        // While one holds the series uncommitted, the other is refused at once.
        Cotizacion c1(modulo);
        Cotizacion c2(otro);
        c1.FormShow();
        c2.FormShow();
        ASSERT_TRUE(lineaNueva(c1, QStringLiteral("Tres")));
        ASSERT_TRUE(lineaNueva(c2, QStringLiteral("Cuatro")));
        {
            // Takes the folio inside c1's open transaction and leaves it uncommitted, so the folio
            // source stays locked until c1.Salir. c2's save then meets the lock and is refused at
            // once with kMensajeBloqueo, keeping its temporary folio.
            FoliosDocumento f(c1.trTrans(), documento::kCotizacion);
            if (QLatin1String(modo) == QLatin1String("S"))
                f.FolioDepto(kCompras);
            else
                f.FolioSerie(serie(QStringLiteral("SC"), QStringLiteral("C")));
        }
        const ResultadoReglaCotizacion rechazo = c2.GuardarCotizacion();
        EXPECT_FALSE(rechazo.ok);
        EXPECT_EQ(rechazo.mensaje, kMensajeBloqueo);
        EXPECT_TRUE(documento::EsFolioTemporal(c2.Folio()));
        // Ending both forms releases their transactions before the next mode runs.
        c1.Salir();
        c2.Salir();
    }
}

// ---------------------------------------------------------------- supplier and prices

TEST_F(CotizacionTest, ProveedorDeLaCabeceraPasaALasLineas)
{
    for (const char *porLinea : {"N", "S"}) {
        SCOPED_TRACE(porLinea);
        // PROV_DETALLE decides whether each line carries its own supplier ("S") or takes the
        // header's ("N").
        preferencia("PROV_DETALLE", porLinea);
        Cotizacion c(modulo);
        c.FormShow();
        ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas")));
        c.dbClaveProvEnter();
        // Leaving the key cell with S-01 sets supplier 912 and copies its payment terms 941, its
        // currency 2 and that currency's latest rate 17.25 into the header.
        const ResultadoReglaCotizacion r = c.dbClaveProvExit(QStringLiteral("S-01"), {});
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        EXPECT_EQ(c.proveedorCabecera(), kServicios);
        EXPECT_EQ(c.campo("COND_PAGO_ID").asInt(), 941);
        EXPECT_EQ(c.campo("MONEDA_ID").asInt(), 2);
        EXPECT_EQ(c.campo("TIPO_CAMBIO").asDecimal(), Decimal::parse(QStringLiteral("17.25")));
        Query q(
            c.trTrans(),
            QStringLiteral("SELECT PROVEEDOR_ID FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :D"));
        q.bind("D", c.DoctoRqId).execute();
        // Under "S" the line keeps PROVEEDOR_ID 0; under "N" the header's supplier is written into
        // the stored line.
        EXPECT_EQ(q.field(0).asInt(),
                  QLatin1String(porLinea) == QLatin1String("S") ? 0 : kServicios);
        q.close();
        c.Salir();
    }
    Cotizacion c(modulo);
    c.FormShow();
    // A key that matches no supplier is answered with the F4 search hint instead of a supplier.
    const ResultadoReglaCotizacion r = c.dbClaveProvExit(QStringLiteral("NO-EXISTE"), {});
    EXPECT_EQ(r.mensaje,
              QStringLiteral("Para buscar al proveedor por medio de la clave oprima la tecla F4."));
}

TEST_F(CotizacionTest, PrecioPropuestoSegunCostoCompra)
{
    // Gives kExento a list price of 0, so the list-price source has a zero to fall back from.
    exec(
        "INSERT INTO PRECIOS_ARTICULOS_PROV (PROVEEDOR_ID, ARTICULO_ID, PRECIO_UVEN) VALUES (913, 951, 0)");
    struct Caso
    {
        cotizaciones::FuenteCosto fuente;
        int proveedor;
        const char *precio;
    } casos[] = {
        {cotizaciones::FuenteCosto::UltimaCompra, kPapeleria, "100"},
        {cotizaciones::FuenteCosto::ListaProveedor, kPapeleria, "95"},
        {cotizaciones::FuenteCosto::ListaProveedor, kExento, "100"},    // list price 0
        {cotizaciones::FuenteCosto::ListaProveedor, kServicios, "100"}, // no list price
        {cotizaciones::FuenteCosto::Ninguna, kPapeleria, "0"},
    };
    Transaction tr(modulo.IBDatabase1);
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.precio);
        // Last purchase gives the last cost 100. The supplier list gives 95 where it has a
        // positive price and falls back to 100 when the price is 0 or missing. Ninguna gives 0.
        EXPECT_EQ(cotizaciones::PrecioCompra(tr, caso.fuente, kHojas, caso.proveedor),
                  Decimal::parse(QString::fromLatin1(caso.precio)));
    }
}

TEST_F(CotizacionTest, AdvertenciaDeVariacionAlGuardarElRenglon)
{
    preferencia("PROV_DETALLE", "N");
    Cotizacion c(modulo);
    c.FormShow();
    ASSERT_TRUE(c.dbClaveProvExit(QStringLiteral("P-01"), {}).ok);
    QStringList preguntas;
    bool respuesta = false;
    // Records each question the line asks and answers with respuesta, which stays false: every
    // question is answered "No".
    c.lineas().Confirmar = [&](const QString &p) {
        preguntas << p;
        return respuesta;
    };
    struct Caso
    {
        const char *precio;
        bool pregunta;
    } casos[] = {{"105", false}, {"110", false}, {"110.5", true}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.precio);
        preguntas.clear();
        const bool guardada = lineaNueva(c, QStringLiteral("Hojas"), kHojas, Decimal(1),
                                         Decimal::parse(QString::fromLatin1(caso.precio)));
        EXPECT_EQ(preguntas.size(), caso.pregunta ? 1 : 0);
        EXPECT_EQ(guardada, !caso.pregunta); // answered "No"
        // A refused line is still pending in the model; cancelling drops it so the next case
        // inserts a clean row.
        if (!guardada)
            c.lineas().cancelar();
    }
    // The question text is the one PreguntaVariacion builds for a 10.5 % variation.
    EXPECT_EQ(preguntas.value(0),
              cotizaciones::PreguntaVariacion(Decimal::parse(QStringLiteral("10.5"))));
    c.Salir();
}

TEST_F(CotizacionTest, ImpuestosYRetencionesPorProveedorEnLaLinea)
{
    struct Caso
    {
        const char *clave;
        const char *impuesto, *retencion;
    } casos[] = {{"P-01", "16.00", "0.00"}, {"S-01", "16.00", "10.67"}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.clave);
        Cotizacion c(modulo);
        c.FormShow();
        ASSERT_TRUE(c.dbClaveProvExit(QString::fromLatin1(caso.clave), {}).ok);
        ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas"), kHojas, Decimal(1), Decimal(100)));
        EXPECT_EQ(c.lineas().valor(0, "PRECIO_TOTAL_NETO").asDecimal().toString(2),
                  QStringLiteral("100.00"));
        EXPECT_EQ(c.lineas().valor(0, "IMPORTE_IMPUESTO").asDecimal().toString(2),
                  QString::fromLatin1(caso.impuesto));
        EXPECT_EQ(c.lineas().valor(0, "IMPORTE_RETENCION").asDecimal().toString(2),
                  QString::fromLatin1(caso.retencion));
        c.Salir();
    }
    Cotizacion c(modulo);
    c.FormShow();
    ResultadoReglaCotizacion aviso;
    // An article with no taxes is refused at post, and the reason reaches Avisar as kSinImpuestos.
    c.lineas().Avisar = [&](const ResultadoReglaCotizacion &r) { aviso = r; };
    EXPECT_FALSE(lineaNueva(c, QStringLiteral("Sin"), kSinImpuestos));
    EXPECT_EQ(aviso.mensaje, cotizaciones::DetalleCotizacion::kSinImpuestos);
    c.Salir();
}

// ---------------------------------------------------------------- modify, cancel, two workstations

int guardada(CotizacionTest *, Cotizacion &c)
{
    // Opens c as a new request, puts a 2-unit text line into row 0 without posting it and saves,
    // so the save takes the pending line. Returns the new request's id.
    c.FormShow();
    EXPECT_TRUE(c.lineas().insertar() >= 0);
    c.lineas().ponerValor(0, QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Hojas"));
    c.lineas().ponerValor(0, QStringLiteral("CANTIDAD"), Decimal(2));
    EXPECT_TRUE(c.GuardarCotizacion().ok);
    return c.DoctoRqId;
}

TEST_F(CotizacionTest, CancelarConYSinOrdenViva)
{
    // Grants only keys 124 and 126 to the session user.
    permisos({"124", "126"});
    // A requisition line of 5 units: 2 went into this request, 3 into another one.
    const int req = requisicionGuardada(QStringLiteral("REQ1"));
    // The requisition line is set to 5 units, all counted as quoted.
    exec(
        QStringLiteral(
            "UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD = 5, CANTIDAD_COT_DEV = 5 WHERE DOCTO_RQ_ID = %1")
            .arg(req));
    const int lineaReq =
        leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", req).asInt();

    Cotizacion c(modulo);
    const int id = guardada(this, c);
    const int lineaCot =
        leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", id).asInt();
    // Links the requisition to the request at header and line level, so cancelling knows which
    // requisition line gets units back.
    exec(
        QStringLiteral(
            "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, DOCTO_RQ_FTE_ID, DOCTO_RQ_DEST_ID) "
            "VALUES (900, %1, %2)")
            .arg(req)
            .arg(id));
    exec(QStringLiteral(
             "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS_DET (DOCTO_RQ_LIGA_ID, DOCTO_RQ_DET_FTE_ID, "
             "DOCTO_RQ_DET_DEST_ID) VALUES (900, %1, %2)")
             .arg(lineaReq)
             .arg(lineaCot));
    const QString folio = c.Folio().trimmed();
    // A host purchase order OC1 in status 'P', linked to the request by folio.
    exec(QStringLiteral(
        "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, ESTATUS) VALUES (77, 'O', 'OC1', 'P')"));
    exec(QStringLiteral(
             "INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) "
             "VALUES (-1, '%1', 'OC1')")
             .arg(folio));
    // Reloads so the form reads the links inserted above.
    c.CargarCotizacion();

    ASSERT_TRUE(c.PermitirCancelar().ok);
    ResultadoReglaCotizacion r = c.CancelarCotizacion();
    // PermitirCancelar lets the request through, yet CancelarCotizacion refuses while a linked
    // order is live, and the request stays in status N.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje,
              QStringLiteral("No es posible cancelar una solicitud de cotización que forma "
                             "parte de una orden de compra."));
    EXPECT_EQ(leer("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asString(),
              QStringLiteral("N"));

    // With the order cancelled the request can be cancelled, and the linked requisition line's
    // count drops from 5 to 3.
    exec("UPDATE DOCTOS_CM SET ESTATUS = 'C' WHERE DOCTO_CM_ID = 77");
    c.CargarCotizacion();
    r = c.CancelarCotizacion();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(leer("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asString(),
              QStringLiteral("C"));
    // This request's 2 units come back once; the other request keeps its 3.
    EXPECT_EQ(leer("SELECT CANTIDAD_COT_DEV FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                   lineaReq)
                  .asDecimal()
                  .toString(0),
              QStringLiteral("3"));
    EXPECT_EQ(c.lblEstado(), QStringLiteral("Cancelada"));
    // Once cancelled, a second cancellation is refused.
    EXPECT_EQ(c.PermitirCancelar().mensaje,
              QStringLiteral("El documento ya se encuentra cancelado."));
}

TEST_F(CotizacionTest, ModificarEnDosEstacionesYSoloColumnasCambiadas)
{
    permisos({"126"});
    Cotizacion a(modulo);
    const int id = guardada(this, a);

    Modulo otro;
    otro.IBDatabase1.attach(adminParams(companyPath()));
    otro.setUsuario(2, QStringLiteral("SOLICITANTE"));
    otro.FechaIniCaptura = modulo.FechaIniCaptura;
    otro.FechaFinCaptura = modulo.FechaFinCaptura;
    Cotizacion b(otro);
    b.DoctoRqId = id;
    b.FormShow();

    a.DoctoRqId = id;
    a.CargarCotizacion();
    // Actualizar puts a into edit mode and holds the request. b's attempt from the other
    // workstation meets that hold and gets kMensajeBloqueo.
    ASSERT_TRUE(a.Actualizar().ok);
    const ResultadoReglaCotizacion r = b.Actualizar();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, kMensajeBloqueo);

    // Another window changes the authorisation while `a` edits: `a` writes only its own column.
    a.setDescripcion(QStringLiteral("Nueva descripción"));
    ASSERT_TRUE(a.GuardarCotizacion().ok);
    EXPECT_EQ(leer("SELECT DESCRIPCION FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asString(),
              QStringLiteral("Nueva descripción"));
    // The last modifier is the session user.
    EXPECT_EQ(
        leer("SELECT USUARIO_ULT_MODIF FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asString(),
        QStringLiteral("SOLICITANTE"));

    // b read the row before a's save: its stale copy is refused, not written.
    b.CargarCotizacion();
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET NIVEL_AUT_COT = 'S' WHERE DOCTO_RQ_ID = %1")
             .arg(id));
    permiso("129");
    const ResultadoReglaCotizacion stale = b.Actualizar();
    EXPECT_FALSE(stale.ok);
    EXPECT_EQ(stale.mensaje, kMensajeModificado);
    b.Salir();
}

// The key that opens a request for editing follows its host orders: none (126), live ones
// (127), cancelled ones (128); a request with both needs the keys of both. Each path is tried
// with its own key alone and with every other key but its own.
TEST_F(CotizacionTest, LaClaveDeModificarSigueASusOrdenes)
{
    // The three refusals, one for each kind of host order attached to the request.
    const QString sin = QStringLiteral(
        "Necesita tener permisos para modificar esta solicitud de cotización\rsin tener "
        "relacionada orden(es) de compra Corvanta. ");
    const QString viva = QStringLiteral(
        "Necesita tener permisos para modificar esta solicitud de cotización\rrelacionada con "
        "orden(es) de compra Corvanta. ");
    const QString cancelada = QStringLiteral(
        "Necesita tener permisos para modificar esta solicitud de cotización\rrelacionada con "
        "orden(es) de compra Corvanta en estatus cancelada. ");
    // With both live and cancelled orders, keys 127 and 128 are both needed. Lacking 127 gives the
    // live-order message, and lacking 128 gives the cancelled-order message.
    const struct
    {
        const char *ordenes; // statuses of the request's host orders
        QStringList claves;
        QString mensaje; // empty: the request opens for editing
    } casos[] = {
        {"", {"126"}, {}},
        {"", {"127", "128"}, sin},
        {"P", {"127"}, {}},
        {"P", {"126", "128"}, viva},
        {"C", {"128"}, {}},
        {"C", {"126", "127"}, cancelada},
        {"PC", {"127", "128"}, {}},
        {"PC", {"128"}, viva},
        {"PC", {"126", "127"}, cancelada},
    };
    Cotizacion c(modulo);
    const int id = guardada(this, c);
    const QString folio = c.Folio().trimmed();
    int orden = 0;
    // Each case clears the links and user 2's rights, then inserts one host order per status
    // letter. orden keeps counting across cases, so old DOCTOS_CM rows never clash and stay
    // unlinked.
    for (const auto &caso : casos) {
        SCOPED_TRACE(testing::Message() << "ordenes '" << caso.ordenes << "' claves "
                                        << caso.claves.join(u',').toStdString());
        exec("DELETE FROM QZRQ_DOCTOS_COT_LIGAS");
        exec("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE USUARIO_ID = 2");
        for (const char *estatus = caso.ordenes; *estatus; ++estatus) {
            ++orden;
            exec(QStringLiteral("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, ESTATUS) "
                                "VALUES (%1, 'O', 'OCM%1', '%2')")
                     .arg(orden)
                     .arg(QLatin1Char(*estatus)));
            exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, "
                                "FOLIO_COT_FTE, FOLIO_OCM_DEST) VALUES (-1, '%1', 'OCM%2')")
                     .arg(folio)
                     .arg(orden));
        }
        // Grants exactly the case's keys after the rights were cleared.
        permisos(caso.claves);
        c.DoctoRqId = id;
        c.CargarCotizacion();
        const ResultadoReglaCotizacion r = c.Actualizar();
        EXPECT_EQ(r.ok, caso.mensaje.isEmpty());
        // The message is compared only on refusal; an accepted case expects an empty message.
        EXPECT_EQ(r.ok ? QString() : r.mensaje, caso.mensaje);
    }
    c.Salir();
}

TEST_F(CotizacionTest, ReglasDeModificarEnOrden)
{
    Cotizacion c(modulo);
    const int id = guardada(this, c);
    c.DoctoRqId = id;
    c.CargarCotizacion();
    // No key has been granted yet, so even a request with no orders is refused.
    ResultadoReglaCotizacion r = c.Actualizar();
    EXPECT_EQ(r.mensaje,
              QStringLiteral("Necesita tener permisos para modificar esta solicitud de "
                             "cotización\rsin tener relacionada orden(es) de compra Corvanta. "));
    // With 126 granted, a request created by someone else is refused by the creator rule.
    permiso("126");
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET USUARIO_CREADOR = 'OTRO' WHERE DOCTO_RQ_ID = %1")
             .arg(id));
    c.CargarCotizacion();
    r = c.Actualizar();
    EXPECT_EQ(r.mensaje, QStringLiteral("Necesita tener permisos para modificar esta solicitud de "
                                        "cotización\rcreado por otro usuario. "));
    // With 403 granted and every unit of the request counted as quoted, the request is refused as
    // fully supplied.
    permiso("403");
    exec(QStringLiteral(
             "UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = CANTIDAD WHERE DOCTO_RQ_ID = %1")
             .arg(id));
    c.CargarCotizacion();
    r = c.Actualizar();
    EXPECT_EQ(r.mensaje,
              QStringLiteral("No es posible modificar una solicitud de cotización ya surtida "
                             "en su totalidad."));
    // Closing needs key 123, which is granted just below.
    EXPECT_EQ(c.PermitirCerrar().mensaje,
              QStringLiteral("Necesita tener permisos para cerrar una solitud de cotización."));
    permiso("123");
    ASSERT_TRUE(c.CerrarCotizacion().ok);
    EXPECT_EQ(c.lblEstado(), QStringLiteral("Cerrada"));
}

} // namespace
} // namespace rq::test

namespace rq::test {
namespace {

using cotizaciones::Cotizacion;
using cotizaciones::DetalleCotizacion;
using cotizaciones::ResultadoReglaCotizacion;

// ---------------------------------------------------------------- budget account of a line

class CuentaLineaTest : public CotizacionTest
{
protected:
    void SetUp() override
    {
        CotizacionTest::SetUp();
        // Puts article 951 (kHojas) in the stationery line, so the line's account rule applies to
        // it.
        exec(
            "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE) VALUES (961, 'Papelería cot')");
        exec("UPDATE ARTICULOS SET LINEA_ARTICULO_ID = 961 WHERE ARTICULO_ID = 951");
        // The cost centre of "Compras" and the account of the stationery line.
        exec(
            "INSERT INTO QZRQ_CUENTAS_LINEAS (CUENTA_LINEA_ID, DEPARTAMENTO_ID, TIPO, CENTRO_COSTO_ID) "
            "VALUES (971, 10, '1', 301)");
        exec(
            "INSERT INTO QZRQ_CUENTAS_LINEAS (CUENTA_LINEA_ID, LINEA_ARTICULO_ID, TIPO, CUENTA_ID) "
            "VALUES (972, 961, '2', 202)");
        // "Sistemas" has a cost centre whose pair with that account is no budget account.
        exec(
            "INSERT INTO QZRQ_CUENTAS_LINEAS (CUENTA_LINEA_ID, DEPARTAMENTO_ID, TIPO, CENTRO_COSTO_ID) "
            "VALUES (973, 11, '1', 302)");
        // Only the pair of account 202 and centre 301 is a budget account; centre 302 with 202 is
        // not.
        exec(
            "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) VALUES (981, 202, 301)");
    }

    // Reads through the form's own transaction, so it sees assignments that have not been
    // committed.
    static std::pair<Value, Value> cuenta(Cotizacion &c, int lineaId)
    {
        Query q(c.trTrans(),
                QStringLiteral("SELECT CUENTA_ID, CENTRO_COSTO_ID FROM QZRQ_DOCTOS_RQ_DET "
                               "WHERE DOCTO_RQ_DET_ID = :L"));
        q.bind("L", lineaId).execute();
        return {q.field(0), q.field(1)};
    }
};

TEST_F(CuentaLineaTest, LaCuentaSaleDelCentroDelDepartamentoYDeLaLineaDelArticulo)
{
    struct Caso
    {
        const char *nombre;
        int articuloId;
        int departamentoId;
        bool asignar;
        int cuenta; // 0: null
        int centro;
    };
    // Compras' centre 301 with the line's account 202 is a listed pair, so 202/301 is written.
    // Sistemas' 302 with 202 is not, so both become null. With no rule, or with asignar false, the
    // 555/556 set before each case stays.
    const Caso casos[] = {
        {"budget account of the pair", kHojas, kCompras, true, 202, 301},
        {"pair without budget account", kHojas, kSistemas, true, 0, 0},
        // No rule for the article's line: the account the line had stays.
        {"article without line", kSinImpuestos, kCompras, true, 555, 556},
        {"department without rule", kHojas, 12, true, 555, 556},
        {"not asked: left as it was", kHojas, kSistemas, false, 555, 556},
    };
    Cotizacion c(modulo);
    c.FormShow();
    ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas"), kHojas));
    const int lineaId = c.lineas().valor(0, QStringLiteral("DOCTO_RQ_DET_ID")).asInt();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Resets the line to 555/556 so a case that writes nothing can be told apart from one that
        // writes.
        Query(c.trTrans(),
              QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CUENTA_ID = 555, CENTRO_COSTO_ID = 556 "
                             "WHERE DOCTO_RQ_DET_ID = :L"))
            .bind("L", lineaId)
            .execute();
        cotizaciones::AsignarCuentaLinea(c.trTrans(), caso.articuloId, lineaId, caso.departamentoId,
                                         caso.asignar);
        const auto [cuentaId, centroId] = cuenta(c, lineaId);
        EXPECT_EQ(cuentaId.isNull(), caso.cuenta == 0);
        EXPECT_EQ(cuentaId.asInt(), caso.cuenta);
        EXPECT_EQ(centroId.asInt(), caso.centro);
    }

    // The whole request: cleared, then assigned from its requester's department.
    cotizaciones::AsignarCuentasDocumento(c.trTrans(), c.DoctoRqId, false);
    EXPECT_TRUE(cuenta(c, lineaId).first.isNull());
    EXPECT_TRUE(cuenta(c, lineaId).second.isNull());
    cotizaciones::AsignarCuentasDocumento(c.trTrans(), c.DoctoRqId, true);
    EXPECT_EQ(cuenta(c, lineaId).first.asInt(), 202);
    EXPECT_EQ(cuenta(c, lineaId).second.asInt(), 301);
    c.Salir();
}

// ---------------------------------------------------------------- typed values

// What a user may type into a request line, as the grid hands it over: each value is refused
// with a message naming the field before anything is written, or stored as typed (read back
// from the database after the save). Figures beyond what their columns hold used to throw out
// of the line model or reach the server, which answered in English.
TEST_F(CotizacionTest, ValoresTecleadosEnUnRenglon)
{
    using cotizaciones::DetalleCotizacion;
    // Only the emoji's placement at the description's limit matters below.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString fecha =
        QStringLiteral(" no es válida; indique una fecha del 01/01/1900 al 31/12/2099.");
    // A figure refused as it is read names the row after the field.
    const QString renglon = QStringLiteral("\rRenglón: 1");
    const struct
    {
        const char *que;
        int columna;
        QString tecleado;
        QString rechazo; // empty: stored
        const char *campo;
        Value guardado;            // what the column holds after the save
        // The line's price before the edit. "The largest quantity" uses 0.5, so
        // 9999999999999.99999 × 0.5 still fits the amount. Under the default 10, 1000000000000 ×
        // 10 = 10^13 exceeds it and gives kImporteExcedido.
        const char *precio = "10"; // of the line before the value is typed
    } casos[] = {
        {"18-digit quantity",
         DetalleCotizacion::colCantidad,
         QString(18, u'9'),
         "El máximo permitido para la cantidad es 9,999,999,999,999.99999." + renglon,
         "CANTIDAD",
         {}},
        {"the largest quantity",
         DetalleCotizacion::colCantidad,
         "9999999999999.99999",
         {},
         "CANTIDAD",
         Decimal::parse("9999999999999.99999"),
         "0.5"},
        {"25-digit price",
         DetalleCotizacion::colPrecio,
         QString(25, u'7'),
         "El máximo permitido para el precio unitario es 999,999,999,999.999999." + renglon,
         "PRECIO_UNITARIO",
         {}},
        {"15-digit price",
         DetalleCotizacion::colPrecio,
         "123456789012345",
         "El máximo permitido para el precio unitario es 999,999,999,999.999999." + renglon,
         "PRECIO_UNITARIO",
         {}},
        {"the largest price",
         DetalleCotizacion::colPrecio,
         "999999999999.999999",
         {},
         "PRECIO_TOTAL_NETO",
         Decimal::parse("1000000000000.00")},
        {"a quantity whose amount does not fit",
         DetalleCotizacion::colCantidad,
         "1000000000000",
         DetalleCotizacion::kImporteExcedido,
         "CANTIDAD",
         {}},
        {"a unit beyond the largest quantity",
         DetalleCotizacion::colCantidad,
         "10000000000000",
         "El máximo permitido para la cantidad es 9,999,999,999,999.99999." + renglon,
         "CANTIDAD",
         {}},
        {"the least quantity",
         DetalleCotizacion::colCantidad,
         "0.00001",
         {},
         "CANTIDAD",
         Decimal::parse("0.00001")},
        {"a unit beyond the largest price",
         DetalleCotizacion::colPrecio,
         "1000000000000",
         "El máximo permitido para el precio unitario es 999,999,999,999.999999." + renglon,
         "PRECIO_UNITARIO",
         {}},
        {"the least price below 0",
         DetalleCotizacion::colPrecio,
         "-0.000001",
         "El precio unitario no puede ser menor a cero.",
         "PRECIO_UNITARIO",
         {}},
        {"price 0", DetalleCotizacion::colPrecio, "0", {}, "PRECIO_UNITARIO", Decimal(0)},
        {"the least discount over 100 %",
         DetalleCotizacion::colDescuento,
         "100.000001",
         DetalleCotizacion::kDescuentoMayorACien,
         "PCTJE_DSCTO",
         {}},
        {"the least discount below 0",
         DetalleCotizacion::colDescuento,
         "-0.000001",
         "El descuento no puede ser menor a cero.",
         "PCTJE_DSCTO",
         {}},
        {"discount 0", DetalleCotizacion::colDescuento, "0", {}, "PCTJE_DSCTO", Decimal(0)},
        {"discount over 100 %",
         DetalleCotizacion::colDescuento,
         "100.5",
         DetalleCotizacion::kDescuentoMayorACien,
         "PCTJE_DSCTO",
         {}},
        {"discount of 100 %",
         DetalleCotizacion::colDescuento,
         "100",
         {},
         "PCTJE_DSCTO",
         Decimal(100)},
        {"not a number",
         DetalleCotizacion::colPrecio,
         "12a",
         mensajeNumeroNoValido("El precio unitario") + renglon,
         "PRECIO_UNITARIO",
         {}},
        {"a comma that separates no thousands",
         DetalleCotizacion::colCantidad,
         "1,5",
         mensajeNumeroNoValido("La cantidad") + renglon,
         "CANTIDAD",
         {}},
        {"thousands", DetalleCotizacion::colCantidad, "1,250", {}, "CANTIDAD", Decimal(1250)},
        {"a sixth decimal of a quantity",
         DetalleCotizacion::colCantidad,
         "1.000001",
         "La cantidad admite a lo más 5 decimales." + renglon,
         "CANTIDAD",
         {}},
        {"a seventh decimal of a price",
         DetalleCotizacion::colPrecio,
         "1.0000001",
         "El precio unitario admite a lo más 6 decimales." + renglon,
         "PRECIO_UNITARIO",
         {}},
        {"a seventh decimal of a discount",
         DetalleCotizacion::colDescuento,
         "1.0000001",
         "El descuento admite a lo más 6 decimales." + renglon,
         "PCTJE_DSCTO",
         {}},
        {"a discount that is no number",
         DetalleCotizacion::colDescuento,
         "5%",
         mensajeNumeroNoValido("El descuento") + renglon,
         "PCTJE_DSCTO",
         {}},
        {"quantity 0",
         DetalleCotizacion::colCantidad,
         "0",
         DetalleCotizacion::kCantidadCero,
         "CANTIDAD",
         {}},
        {"delivery in year 1",
         DetalleCotizacion::colFechaEntrega,
         "01/01/0001",
         "La fecha de entrega" + fecha,
         "FECHA_ENTREGA",
         {}},
        {"delivery in year 9999",
         DetalleCotizacion::colFechaEntrega,
         "31/12/9999",
         "La fecha de entrega" + fecha,
         "FECHA_ENTREGA",
         {}},
        {"delivery in year 20000",
         DetalleCotizacion::colFechaEntrega,
         "01/01/20000",
         "La fecha de entrega" + fecha,
         "FECHA_ENTREGA",
         {}},
        {"date required in year 1899",
         DetalleCotizacion::colFechaRequerida,
         "31/12/1899",
         "La fecha requerida" + fecha,
         "FECHA_SOLICITADA",
         {}},
        {"date required on the first day",
         DetalleCotizacion::colFechaRequerida,
         "01/01/1900",
         {},
         "FECHA_SOLICITADA",
         QDate(1900, 1, 1)},
        {"delivery on the last day",
         DetalleCotizacion::colFechaEntrega,
         "31/12/2099",
         {},
         "FECHA_ENTREGA",
         QDate(2099, 12, 31)},
        {"delivery the day after the last",
         DetalleCotizacion::colFechaEntrega,
         "01/01/2100",
         "La fecha de entrega" + fecha,
         "FECHA_ENTREGA",
         {}},
        {"a delivery date",
         DetalleCotizacion::colFechaEntrega,
         "15/06/2031",
         {},
         "FECHA_ENTREGA",
         QDate(2031, 6, 15)},
        {"an emoji at the description's limit",
         DetalleCotizacion::colDescripcion,
         QString(199, u'x') + emoji + "zz",
         {},
         "DESCRIPCION_ARTICULO",
         QString(199, u'x') + emoji},
    };
    // Each case starts a new request with one posted line of quantity 1 at the case's price. Every
    // message the line raises is collected through Avisar.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.que);
        Cotizacion c(modulo);
        QStringList avisos;
        DetalleCotizacion &l = c.lineas();
        l.Avisar = [&avisos](const ResultadoReglaCotizacion &r) { avisos << r.mensaje; };
        c.FormShow();
        ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas"), 0, Decimal(1),
                               Decimal::parse(QString::fromLatin1(caso.precio))));
        const QString campo = QString::fromLatin1(caso.campo);
        // Kept to prove that a value refused as it is typed leaves the field unchanged.
        const Value antes = l.valor(0, campo);

        // setData either refuses the text outright (tomado false) or takes it into the cell and
        // leaves the checks to post.
        const bool tomado = l.setData(l.index(0, caso.columna), caso.tecleado, Qt::EditRole);
        // The save runs only if post succeeds.
        const bool guardado = l.post() && c.GuardarCotizacion().ok;
        if (caso.rechazo.isEmpty()) {
            EXPECT_TRUE(tomado && guardado) << avisos.join(u'|').toStdString();
            EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'|').toStdString();
            const Value enBase = leer(QStringLiteral("SELECT %1 FROM QZRQ_DOCTOS_RQ_DET "
                                                     "WHERE DOCTO_RQ_ID = :ID")
                                          .arg(campo),
                                      c.DoctoRqId);
            // Compares by the type the expectation holds: a Decimal, a QDate, or otherwise text. A
            // stored case with no expectation fails the test.
            if (caso.guardado.isNull())
                ADD_FAILURE() << "no value to compare";
            else if (std::holds_alternative<Decimal>(caso.guardado.data()))
                EXPECT_EQ(enBase.asDecimal(), caso.guardado.asDecimal());
            else if (std::holds_alternative<QDate>(caso.guardado.data()))
                EXPECT_EQ(enBase.asDate(), caso.guardado.asDate());
            else
                EXPECT_EQ(enBase.asString(), caso.guardado.asString());
        } else {
            ASSERT_FALSE(avisos.isEmpty());
            EXPECT_EQ(avisos.first(), caso.rechazo);
            if (tomado) {
                // Taken by the cell, refused by the line's post: nothing of the request is
                // written.
                EXPECT_FALSE(guardado);
                EXPECT_EQ(
                    leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", c.DoctoRqId)
                        .asInt(),
                    0);
                c.Salir();
            } else {
                // Refused as it is typed: the line keeps, and stores, what it had.
                EXPECT_EQ(l.valor(0, campo), antes);
                EXPECT_TRUE(guardado);
                // The saved column holds the value from before the edit; a null value is expected
                // back as an empty Value.
                EXPECT_EQ(leer(QStringLiteral("SELECT %1 FROM QZRQ_DOCTOS_RQ_DET "
                                              "WHERE DOCTO_RQ_ID = :ID")
                                   .arg(campo),
                               c.DoctoRqId),
                          antes.isNull() ? Value() : antes);
            }
        }
    }
}

// A request line copied from a requisition line of 5 units, all of them quoted (2 in this
// request, 3 in another): raising the line to 3 takes a unit the requisition line no longer has.
// Only the unit-control preference bounds it; "N", an empty value or no row at all let it
// through, as the requisition reads the preference when it converts, and the requisition line
// then counts the unit.
TEST_F(CotizacionTest, SoloElControlDeUnidadesLimitaLasUnidadesDeUnRenglonCopiado)
{
    permisos({"124", "126"});
    struct Caso
    {
        const char *nombre;
        const char *oc3; // nullptr: no row
        bool limitado;
        // Quoted of the requisition line's 5 units, and the line's new quantity (from 2).
        const char *cotizadas = "5";
        const char *tecleado = "3";
    };
    // With all 5 units quoted, raising the line from 2 to 3 needs one unit the requisition line
    // lacks, and only OC3 "S" refuses it. With 4 quoted, one unit is free: 3 fits (2 + 1), but
    // 3.00001 goes past it.
    const Caso casos[] = {
        {"unit control on", "S", true},
        {"unit control off", "N", false},
        {"empty value", "", false},
        {"no row", nullptr, false},
        // One unit free: it is taken whole, and not a fraction beyond it.
        {"unit control on, the one free unit", "S", false, "4", "3"},
        {"unit control on, a fraction beyond the free unit", "S", true, "4", "3.00001"},
    };
    int liga = 900;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The last case deletes the preference row instead of storing a value.
        if (caso.oc3)
            preferencia("OC3", caso.oc3);
        else
            exec("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'OC3'");
        const int req = requisicionGuardada(QStringLiteral("REQ%1").arg(++liga));
        // The requisition line is given 5 units with the case's quoted count.
        exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD = 5, CANTIDAD_COT_DEV = %2 "
                            "WHERE DOCTO_RQ_ID = %1")
                 .arg(req)
                 .arg(QString::fromLatin1(caso.cotizadas)));
        const int lineaReq =
            leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", req)
                .asInt();
        Cotizacion c(modulo);
        const int id = guardada(this, c);
        const int lineaCot =
            leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", id)
                .asInt();
        // liga starts at 901 and grows per case, so each case's link rows get their own ids.
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, DOCTO_RQ_FTE_ID, "
                            "DOCTO_RQ_DEST_ID) VALUES (%1, %2, %3)")
                 .arg(liga)
                 .arg(req)
                 .arg(id));
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_LIGAS_DET (DOCTO_RQ_LIGA_ID, "
                            "DOCTO_RQ_DET_FTE_ID, DOCTO_RQ_DET_DEST_ID) VALUES (%1, %2, %3)")
                 .arg(liga)
                 .arg(lineaReq)
                 .arg(lineaCot));
        c.CargarCotizacion();
        // Puts the loaded request into edit mode under keys 124 and 126, so the quantity can be
        // changed.
        ASSERT_TRUE(c.Actualizar().ok);

        cotizaciones::DetalleCotizacion &lineas = c.lineas();
        QStringList avisos;
        lineas.Avisar = [&avisos](const ResultadoReglaCotizacion &r) { avisos << r.mensaje; };
        ASSERT_TRUE(lineas.setData(lineas.index(0, cotizaciones::DetalleCotizacion::colCantidad),
                                   QString::fromLatin1(caso.tecleado), Qt::EditRole));
        EXPECT_EQ(lineas.post(), !caso.limitado);
        // Units still free on the requisition line. The expected message names row 1, the most the
        // line may hold (2 plus the free units), and the free units: with 5 quoted that is 2 and
        // 0.
        const Decimal libres = Decimal(5) - Decimal::parse(QString::fromLatin1(caso.cotizadas));
        EXPECT_EQ(avisos, caso.limitado ? QStringList{cotizaciones::MensajeUnidadesExcedidas(
                                              1, Decimal(2) + libres, libres)}
                                        : QStringList{});
        if (caso.limitado)
            lineas.cancelar(); // as the grid drops a refused edit
        ASSERT_TRUE(c.GuardarCotizacion().ok);
        const Decimal tecleado = Decimal::parse(QString::fromLatin1(caso.tecleado));
        const Decimal cotizadas = Decimal::parse(QString::fromLatin1(caso.cotizadas));
        EXPECT_EQ(
            leer("SELECT CANTIDAD FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID", lineaCot)
                .asDecimal(),
            caso.limitado ? Decimal(2) : tecleado);
        // An accepted edit adds the line's increase to the requisition line's count, even past its
        // 5 units: with 5 quoted and control off, 5 + 3 - 2 = 6. A refused edit leaves the count
        // as set.
        EXPECT_EQ(leer("SELECT CANTIDAD_COT_DEV FROM QZRQ_DOCTOS_RQ_DET "
                       "WHERE DOCTO_RQ_DET_ID = :ID",
                       lineaReq)
                      .asDecimal(),
                  caso.limitado ? cotizadas : cotizadas + tecleado - Decimal(2));
        c.Salir();
    }
}

// ---------------------------------------------------------------- amounts below the cent

// Lines whose gross amount has more than two decimals (unit prices of five decimals, fractional
// quantities, discounts), typed into the grid as a user types them, under suppliers that charge
// taxes (VAT 16 %) and have them withheld (retention 10 %): each line's net, tax and retention
// and the document's totals against figures worked out by hand, in the grid, as stored and as
// the server totals them. Each amount is rounded once, half away from zero, from exact figures;
// the document adds the lines' rounded amounts, so its discount is only what the discounts took
// off. Passing through a price or quantity cell without typing changes nothing, although the
// price shows three decimals.
TEST_F(CotizacionTest, ImportesConMasDeDosDecimalesRenglonPorRenglonYPorDocumento)
{
    // Sets the retention to an even 10 % so the hand-worked figures below stay short.
    exec("UPDATE IMPUESTOS SET PCTJE_IMPUESTO = 10 WHERE IMPUESTO_ID = 992");
    permiso(QStringLiteral("126"));
    struct Linea
    {
        int articuloId; // 0: a line described only by text
        const char *cantidad, *precio, *descuento;
        // by hand; the tax with a supplier that charges it, the retention with one that
        // withholds
        const char *neto, *impuesto, *retencion;
    };
    // 3 × 12.34567 = 37.03701 gives a net of 37.04. Tax is 16 % of 37.04 = 5.9264, giving 5.93,
    // and retention is 10 % of 37.04 = 3.704, giving 3.70.
    const Linea l1{kHojas, "3", "12.34567", "0", "37.04", "5.93", "3.70"};
    // 7.125 x 0.00125 = 0.00890625: one cent of net, below a cent of tax and retention.
    const Linea l2{kHojas, "7.125", "0.00125", "0", "0.01", "0.00", "0.00"};
    // 249.999975 less 12.5 % = 218.749978125 -> 218.75; its retention 21.875 -> 21.88.
    const Linea l3{kHojas, "2.5", "99.99999", "12.5", "218.75", "35.00", "21.88"};
    // Half a cent of net rounds up; a free-text line bears no tax.
    const Linea l4{0, "1", "0.005", "0", "0.01", "0.00", "0.00"};
    // 100.00005 less 33.333333 % = 66.6667003333335 -> 66.67.
    const Linea l5{kHojas, "3", "33.33335", "33.333333", "66.67", "10.67", "6.67"};
    // 10.005 rounds half away from zero to 10.01. Its tax 1.6016 gives 1.60 and its retention
    // 1.001 gives 1.00.
    const Linea l6{kHojas, "1", "10.005", "0", "10.01", "1.60", "1.00"};
    // Its tax is taken on its net as stored: 16 % of 10.03 is 1.6048 -> 1.60 (of 10.034 it
    // would be 1.60544 -> 1.61).
    const Linea l7{kHojas, "1", "10.034", "0", "10.03", "1.60", "1.00"};
    struct Documento
    {
        const char *nombre;
        const char *proveedor;        // the header's supplier, by name
        bool cargaImpuestos, retiene; // its switches
        std::vector<Linea> lineas;
        // by hand: sum of the lines' gross amounts (each rounded), discount, net, taxes,
        // retentions, total
        const char *totales[6];
    };
    // First document: gross amounts 37.04 + 0.01 + 250.00 + 0.01 + 100.00 + 10.01 + 10.03 = 407.10
    // and nets sum to 342.52, so the discount is 64.58 (31.25 + 33.33). The total is 342.52 +
    // 54.80 taxes - 34.25 retentions = 363.07.
    const Documento documentos[] = {
        {"charges and withholds",
         "Servicios Cot",
         true,
         true,
         {l1, l2, l3, l4, l5, l6, l7},
         {"407.10", "64.58", "342.52", "54.80", "34.25", "363.07"}},
        {"no discount on any line",
         "Servicios Cot",
         true,
         true,
         {l1, l2, l4, l6, l7},
         {"57.10", "0.00", "57.10", "9.13", "5.70", "60.53"}},
        {"charges, withholds nothing",
         "Papelería Cot",
         true,
         false,
         {l3, l5},
         {"350.00", "64.58", "285.42", "45.67", "0.00", "331.09"}},
        {"charges nothing",
         "Exento Cot",
         false,
         false,
         {l1},
         {"37.04", "0.00", "37.04", "0.00", "0.00", "37.04"}},
    };
    using cotizaciones::DetalleCotizacion;
    // Every amount is compared as text with two decimals.
    const auto cifra = [](const Value &v) { return v.asDecimal().toString(2); };
    for (const Documento &d : documentos) {
        SCOPED_TRACE(d.nombre);
        Cotizacion c(modulo);
        c.FormShow();
        // Choosing the header supplier by name sets whether the lines charge taxes and whether
        // they withhold.
        ASSERT_TRUE(c.dbNombreProvExit(QString::fromUtf8(d.proveedor)).ok);
        DetalleCotizacion &lineas = c.lineas();
        for (const Linea &l : d.lineas) {
            const int f = lineas.insertar();
            ASSERT_GE(f, 0);
            lineas.ponerValor(f, QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Renglón"));
            if (l.articuloId > 0)
                lineas.ponerValor(f, QStringLiteral("ARTICULO_ID"), l.articuloId);
            // Quantity, price and discount are typed as text into their cells, as a user would
            // type them.
            for (const auto &[columna, texto] :
                 {std::pair{DetalleCotizacion::colCantidad, l.cantidad},
                  std::pair{DetalleCotizacion::colPrecio, l.precio},
                  std::pair{DetalleCotizacion::colDescuento, l.descuento}})
                ASSERT_TRUE(lineas.setData(lineas.index(f, columna), QString::fromLatin1(texto),
                                           Qt::EditRole));
            ASSERT_TRUE(lineas.post());
        }
        const ResultadoReglaCotizacion guardado = c.GuardarCotizacion();
        ASSERT_TRUE(guardado.ok) << guardado.mensaje.toStdString();
        const int id = c.DoctoRqId;

        // What is stored, line by line, in the order entered.
        Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        // Ordering by DOCTO_RQ_DET_ID returns the lines in the order they were entered. The
        // read-committed transaction sees the committed save.
        Query q(tr, QStringLiteral("SELECT CANTIDAD, PRECIO_UNITARIO, PCTJE_DSCTO, "
                                   "PRECIO_TOTAL_NETO, IMPORTE_IMPUESTO, IMPORTE_RETENCION "
                                   "FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID "
                                   "ORDER BY DOCTO_RQ_DET_ID"));
        q.bind("ID", id).execute();
        for (const Linea &l : d.lineas) {
            SCOPED_TRACE(l.precio);
            ASSERT_FALSE(q.eof());
            EXPECT_EQ(q.field(0).asDecimal(), Decimal::parse(QString::fromLatin1(l.cantidad)));
            EXPECT_EQ(q.field(1).asDecimal(), Decimal::parse(QString::fromLatin1(l.precio)));
            EXPECT_EQ(q.field(2).asDecimal(), Decimal::parse(QString::fromLatin1(l.descuento)));
            EXPECT_EQ(cifra(q.field(3)), QString::fromLatin1(l.neto));
            // A supplier that charges no taxes stores 0.00 tax, and one that withholds nothing
            // stores 0.00 retention, whatever the line would otherwise bear.
            EXPECT_EQ(cifra(q.field(4)),
                      QString::fromLatin1(d.cargaImpuestos ? l.impuesto : "0.00"));
            EXPECT_EQ(cifra(q.field(5)), QString::fromLatin1(d.retiene ? l.retencion : "0.00"));
            q.next();
        }
        EXPECT_TRUE(q.eof());
        q.close();

        // The document: the grid's total, the server's sum that authorisation reads, and the
        // totals dialog's procedure.
        const QString total = QString::fromLatin1(d.totales[5]);
        // The grid's total, the server-side sum and the totals procedure must all give the same
        // figure.
        EXPECT_EQ(lineas.TotalDocumento().toString(2), total);
        EXPECT_EQ(DoctosRqDet(tr).Total(id, false).toString(2), total);
        Query t(tr, QStringLiteral("SELECT SUBTOTAL,DESCUENTO,IMPORTE_NETO,IMPUESTOS,TOTAL, "
                                   "RETENCIONES FROM QZRQ_CALC_TOTALES(:DOCTO_RQ_ID)"));
        t.bind("DOCTO_RQ_ID", id).execute();
        // The procedure's columns are read in the order of the totales array: retentions come
        // before the total.
        const char *columnas[] = {"SUBTOTAL",  "DESCUENTO",   "IMPORTE_NETO",
                                  "IMPUESTOS", "RETENCIONES", "TOTAL"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(cifra(t.field(QString::fromLatin1(columnas[i]))),
                      QString::fromLatin1(d.totales[i]))
                << columnas[i];
        t.close();
        // Ends the read-only snapshot so the edit below starts from the form's own transaction.
        tr.rollback();

        // In edit again: an editor opened and left on each figure as it shows changes nothing.
        ASSERT_TRUE(c.Actualizar().ok);
        // Writes each cell's own edit value back, as an editor opened and left without typing
        // would.
        for (int f = 0; f < lineas.filas(); ++f)
            for (int columna :
                 {int(DetalleCotizacion::colCantidad), int(DetalleCotizacion::colPrecio),
                  int(DetalleCotizacion::colDescuento)}) {
                const QModelIndex celda = lineas.index(f, columna);
                EXPECT_TRUE(lineas.setData(celda, celda.data(Qt::EditRole), Qt::EditRole));
            }
        // No line is left pending, and the first line's price keeps all its stored decimals.
        EXPECT_EQ(lineas.pendiente(), -1);
        EXPECT_EQ(lineas.valor(0, QStringLiteral("PRECIO_UNITARIO")).asDecimal(),
                  Decimal::parse(QString::fromLatin1(d.lineas.front().precio)));
        EXPECT_EQ(lineas.TotalDocumento().toString(2), total);
        c.Salir();
    }
}

// The totals procedure over lines as they are stored: each line's gross is quantity x price
// rounded to the cent, and its discount is that gross less its net, whether a percentage took
// it off or the net was stored lower without one. Each line alone, then all in one document.
TEST_F(CotizacionTest, ElProcedimientoDeTotalesDescuentaLoQueElNetoNoAlcanza)
{
    // 2 × 50 = 100.00 gross with a net stored at 90 and no percentage still counts 10.00 of
    // discount. 2.5 × 99.99999 rounds to a gross of 250.00, less the 218.75 net gives 31.25.
    const struct
    {
        const char *cantidad, *precio;
        const char *descuento; // PCTJE_DSCTO: 0 is none
        const char *neto;
        const char *subtotal, *descuentoTotal;
    } lineas[] = {
        {"2", "50", "0", "90", "100.00", "10.00"},
        {"2.5", "99.99999", "12.5", "218.75", "250.00", "31.25"},
        {"7.125", "0.00125", "0", "0.01", "0.01", "0.00"},
        {"1", "0.005", "0", "0.01", "0.01", "0.00"},
        {"1", "10.005", "0", "10.01", "10.01", "0.00"},
        {"3", "12.34567", "0", "37.04", "37.04", "0.00"},
    };
    const auto documento = [this](int id) {
        // A bare header with only id, folio, date and type, so the procedure sees nothing but the
        // lines inserted into it.
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO) "
                            "VALUES (%1, 'TOT%1', CURRENT_DATE, 'C')")
                 .arg(id));
    };
    const auto linea = [this](int id, const auto &l) {
        // Stores the line's figures directly as written, without going through the line model's
        // arithmetic.
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, "
                            "POSICION, ARTICULO_ID, CANTIDAD, PRECIO_UNITARIO, PCTJE_DSCTO, "
                            "PRECIO_TOTAL_NETO) VALUES (GEN_ID(ID_DOCTOS, 1), %1, 1, %2, %3, %4, "
                            "%5, %6)")
                 .arg(id)
                 .arg(kHojas)
                 .arg(QLatin1String(l.cantidad), QLatin1String(l.precio),
                      QLatin1String(l.descuento), QLatin1String(l.neto)));
    };
    const auto totales = [this](int id) {
        Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        Query t(tr, QStringLiteral("SELECT SUBTOTAL, DESCUENTO, IMPORTE_NETO FROM "
                                   "QZRQ_CALC_TOTALES(:DOCTO_RQ_ID)"));
        t.bind("DOCTO_RQ_ID", id).execute();
        QStringList cifras;
        for (int c = 0; c < 3; ++c)
            cifras << t.field(c).asDecimal().toString(2);
        return cifras.join(u' ').toStdString();
    };
    // kTodas receives every line, and each line also gets a document of its own from 98001
    // upwards.
    constexpr int kTodas = 98000;
    documento(kTodas);
    int id = kTodas;
    for (const auto &l : lineas) {
        SCOPED_TRACE(testing::Message() << l.cantidad << " x " << l.precio << " less "
                                        << l.descuento << " % net " << l.neto);
        documento(++id);
        linea(id, l);
        linea(kTodas, l);
        EXPECT_EQ(totales(id), std::string(l.subtotal) + ' ' + l.descuentoTotal + ' ' +
                                   Decimal::parse(QLatin1String(l.neto)).toString(2).toStdString());
    }
    // Across all lines: subtotal 100 + 250 + 0.01 + 0.01 + 10.01 + 37.04 = 397.07, discount 10 +
    // 31.25 = 41.25, net 355.82.
    EXPECT_EQ(totales(kTodas), "397.07 41.25 355.82");
}

// The header's description is cut by characters: an emoji at the limit is stored whole.
TEST_F(CotizacionTest, UnEmojiAlLimiteDeLaDescripcionSeGuardaEntero)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    Cotizacion c(modulo);
    c.FormShow();
    ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas")));
    // 199 characters, the emoji, then "zz". The stored text keeps the 199 characters and the emoji
    // and drops only "zz".
    c.setDescripcion(QString(199, u'x') + emoji + QStringLiteral("zz"));
    ASSERT_TRUE(c.GuardarCotizacion().ok);
    EXPECT_EQ(leer("SELECT DESCRIPCION FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", c.DoctoRqId)
                  .asString(),
              QString(199, u'x') + emoji);
}

// Amounts beyond 128-bit products never throw: the arithmetic answers that they do not fit.
TEST(ImportesRenglonTest, CifrasQueNoCabenNoLanzan)
{
    // A supplier that both charges and withholds, so every amount is computed.
    const cotizaciones::ImpuestosDeProveedor conImpuestos{true, true};
    // A 37-digit figure, well past any column the line stores.
    const Decimal enorme = Decimal::parse(QString(37, u'9'));
    const struct
    {
        const char *que;
        Decimal cantidad, precio, descuento;
        const char *factorImpuesto;
        bool caben;
    } casos[] = {
        {"both beyond their columns", enorme, enorme, Decimal(0), "1.16", false},
        {"the largest quantity and price", Decimal::parse("9999999999999.99999"),
         Decimal::parse("999999999999.999999"), Decimal::parse("99.999999"), "1.16", false},
        {"the largest amount", Decimal::parse("9999999999999.99"), Decimal(1), Decimal(0), "1",
         true},
        {"a tax past its column", Decimal::parse("9000000000000"), Decimal(1), Decimal(0), "3",
         false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.que);
        cotizaciones::ImportesRenglon r;
        EXPECT_NO_THROW(r = cotizaciones::CalcularImportes(
                            caso.cantidad, caso.precio, caso.descuento, conImpuestos,
                            Decimal::parse(caso.factorImpuesto), Decimal(0)));
        EXPECT_EQ(r.caben, caso.caben);
        // An amount that does not fit yields zero for net, tax and retention instead of a partial
        // figure.
        if (!r.caben)
            EXPECT_TRUE(r.neto.isZero() && r.impuesto.isZero() && r.retencion.isZero());
    }
}

TEST_F(CotizacionTest, CadaGuardadoExitosoAvisaAQuienLaCreo)
{
    Cotizacion c(modulo);
    int avisos = 0;
    // Counts every call, to show the callback fires only after a save that succeeds.
    c.AlGuardar = [&] { ++avisos; };
    c.FormShow();
    // The first save fails because the request has no lines, and leaves the count at 0.
    EXPECT_FALSE(c.GuardarCotizacion().ok);
    EXPECT_EQ(avisos, 0);
    ASSERT_TRUE(lineaNueva(c, QStringLiteral("Hojas")));
    ASSERT_TRUE(c.GuardarCotizacion().ok);
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(c.DocumentoGuardado);
}

// ---------------------------------------------------------------- demo company

TEST(DemoCotizaciones, LasSolicitudesDeDemostracionAbrenConSusEstadosYTotales)
{
    QTemporaryDir carpeta;
    // Builds the module's data folder with demo rows inside the temporary folder, which is removed
    // when carpeta goes out of scope.
    enlazor::buildModuleDataFolder(carpeta.path(), {}, enlazor::ModuleDemoRows::Yes);

    // Dialogs raised by the form are answered by script; the last text shown feeds the failure
    // message of the save.
    ScopedScriptedDialogs dialogos;
    Modulo modulo;
    modulo.IBDatabase1.attach(hostdb::embeddedAdmin(carpeta.filePath(QStringLiteral("DEMO.fdb"))));
    modulo.setUsuario(1, QStringLiteral("COMPRADOR"));
    // A capture period from yesterday to tomorrow includes today's date, so the new request can be
    // saved.
    modulo.FechaIniCaptura = QDate::currentDate().addDays(-1);
    modulo.FechaFinCaptura = QDate::currentDate().addDays(1);
    // Registers this stack Modulo as the global instance; it is cleared at the end so nothing
    // keeps pointing at it afterwards.
    Modulo::setInstance(&modulo);
    struct Caso
    {
        int id;
        const char *folio;
        const char *estado;
        int lineas;
        const char *total;
    };
    // Each demo request is opened by id and checked for its folio, its status label, its line
    // count and the total from QZRQ_CALC_TOTALES.
    for (const Caso &caso :
         {Caso{8001, "CCO000001", "Normal", 2, "4297.80"},
          Caso{8002, "CCO000002", "Normal", 1, "10904.00"},
          Caso{8003, "CMA000001", "Cerrada", 2, "6676.00"},
          Caso{8004, "CDG000001", "Cancelada", 1, "551.00"},
          Caso{8005, "CMA000002", "Normal", 1, "0.00"}}) {
        SCOPED_TRACE(caso.folio);
        Cotizacion c(modulo);
        c.DoctoRqId = caso.id;
        c.FormShow();
        EXPECT_EQ(c.Folio().trimmed(), QString::fromLatin1(caso.folio));
        EXPECT_EQ(c.lblEstado(), QString::fromUtf8(caso.estado));
        EXPECT_EQ(c.lineas().Renglones(), caso.lineas);
        Query totales(c.trTrans(), QStringLiteral("SELECT TOTAL FROM QZRQ_CALC_TOTALES(:D)"));
        totales.bind("D", caso.id).execute();
        EXPECT_EQ(totales.field(0).asDecimal(), Decimal::parse(QString::fromLatin1(caso.total)));
        totales.close();
        c.FormClose();
    }
    {
        // A new line of the open request gets the supplier's list price and its VAT.
        Cotizacion c(modulo);
        c.FormShow();
        ASSERT_TRUE(c.dbClaveProvExit(QStringLiteral("PAPCEN"), {}).ok);
        cotizaciones::DetalleCotizacion &l = c.lineas();
        const int f = l.insertar();
        ASSERT_GE(f, 0);
        const ResultadoReglaCotizacion r = l.dbClaveArtExit(f, QStringLiteral("PAP-101"));
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        // The supplier's list price is 92.5, and its 16 % VAT gives 14.80.
        EXPECT_EQ(l.valor(f, QStringLiteral("PRECIO_UNITARIO")).asDecimal(),
                  Decimal(92) + Decimal::parse("0.5"));
        EXPECT_EQ(l.valor(f, QStringLiteral("IMPORTE_IMPUESTO")).asDecimal(),
                  Decimal::parse(QStringLiteral("14.80")));
        ASSERT_TRUE(c.GuardarCotizacion().ok) << dialogos->lastText().toStdString();
        // The new request takes the demo series' next number after the two CCO folios already
        // there.
        EXPECT_EQ(c.Folio().trimmed(), QStringLiteral("CCO000003")); // after the demo's folios
        c.FormClose();
    }
    // Clears the global instance before modulo is destroyed.
    Modulo::setInstance(nullptr);
}

} // namespace
} // namespace rq::test
