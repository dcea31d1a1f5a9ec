// Writes of request authorisation and of the budget grid that re-read a row under a lock before
// they write it, with another workstation committing a change of that row in between (see
// CambioInterpuesto).
#include "tests/purchasing/autorizacion/AutorizacionFixture.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/RechazoSinBloqueo.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace rq::test {
namespace {

using autorizacion::AutorizacionCotizacion;
using cotizaciones::ControlPresupuestal;
using cotizaciones::Cotizacion;

// The authoriser (USUARIO_ID 3) under the host role, with the keys of the header levels (230),
// the lines (231) and their budget (342, 343), and modifying another user's request (126,
// 403); budget control on.
class RelecturaAutorizacionTest : public AutorizacionTest
{
protected:
    void SetUp() override
    {
        AutorizacionTest::SetUp();
        for (const char *clave : {"230", "231", "342", "343", "126", "403"})
            permiso(QString::fromLatin1(clave), 3);
        modulo.IBDatabase1.detach();
        modulo.IBDatabase1.attach(comoUsuarioDelRol(companyDatabase(), adminParams(companyPath()),
                                                    QStringLiteral("AUTORIZADOR")));
        modulo.setUsuario(3, QStringLiteral("AUTORIZADOR"));
        modulo.HabPresupuestos = true;
    }
};

// Every write of the authorisation and the budget grid of a request: the change another
// workstation commits to the row in between meets the lock and fails, the write is refused
// with the lock message (the account's, for a budget account), and nothing is written.
TEST_F(RelecturaAutorizacionTest, UnCambioEntreLaRelecturaYLaEscrituraNoSePisa)
{
    Database &admin = companyDatabase();
    exec("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, FOLIO, PROVEEDOR_ID, ARTICULO_ID, "
         "AUT_NIVEL_DET, AUT_NIVEL_DET_PRES, USUARIO_AUTORIZO_DET, FECHA_HORA_AUT_DET, "
         "USUARIO_AUTORIZO_PRES, FECHA_HORA_AUT_PRES) VALUES (1, 'OA0000001', 911, 951, 'S', 'N', "
         "'AUTORIZADOR', '2025-01-02 10:00:00', NULL, NULL)");
    const QString kLinea = QStringLiteral("QZRQ_DOCTOS_RQ_DET");
    const QString kCuentaCentro = QStringLiteral("QZRQ_CUENTAS_CO_AFEC");
    struct Caso
    {
        const char *nombre;
        AutorizacionTest::Linea linea; // the request's one line
        QString tabla;                 // the row changed: the request's header, its line or
                                       // the line's budget account
        QString cambio;
        // The write on the request open in its window; `interponer` right before it.
        std::function<void(Cotizacion &, AutorizacionCotizacion &)> escribir;
        QString mensaje;
        QString consulta; // %1 the request; the request and its line afterwards
        QString guardado;
    };
    const QString consulta = QStringLiteral(
        "SELECT A.NIVEL_AUT_COT || B.NIVEL_AUT1 || B.VAL_VS_PPTOS || COALESCE(B.CUENTA_ID, 0) "
        "|| COALESCE(A.DESCRIPCION, '') || COALESCE(B.NOTAS, '') FROM QZRQ_DOCTOS_RQ A JOIN "
        "QZRQ_DOCTOS_RQ_DET B ON B.DOCTO_RQ_ID = A.DOCTO_RQ_ID WHERE A.DOCTO_RQ_ID = %1");
    // Once a line is held, nothing but a budget account can meet a lock in that step (another
    // workstation cannot change the held line), so the line's buttons read any conflict after
    // taking it as the account's.
    const Caso casos[] = {
        {"el nivel 1 del encabezado",
         {QStringLiteral("400")},
         "QZRQ_DOCTOS_RQ",
         "DESCRIPCION = 'B'",
         [](Cotizacion &, AutorizacionCotizacion &a) { clic(a, 1); },
         kMensajeBloqueo,
         consulta,
         "NNN0"},
        {"el renglón autorizado",
         {QStringLiteral("400")},
         kLinea,
         "NOTAS = 'B'",
         [](Cotizacion &, AutorizacionCotizacion &a) { a.Button1Click(0); },
         kMensajeCuentaBloqueada,
         consulta,
         "NNN0"},
        {"el renglón autorizado desde una orden abierta",
         {QStringLiteral("300")},
         kLinea,
         "NOTAS = 'B'",
         [this](Cotizacion &doc, AutorizacionCotizacion &a) {
             // Lines keep their own suppliers: the header's save leaves them alone.
             preferencia("PROV_DETALLE", "S");
             doc.FormShow();
             EXPECT_TRUE(doc.Actualizar().ok);
             a.AutorizarOrdenesAbiertas();
             preferencia("PROV_DETALLE", "N");
         },
         QStringLiteral("Se detuvo la verificación de las partidas.\rMensaje: ") +
             kMensajeCuentaBloqueada,
         consulta,
         "NNN0"},
        {"el presupuesto del renglón validado",
         {QStringLiteral("400"), QStringLiteral("S"), QStringLiteral("N"), true},
         kLinea,
         "NOTAS = 'B'",
         [](Cotizacion &doc, AutorizacionCotizacion &) { doc.presupuesto().tnaClick(0); },
         kMensajeCuentaBloqueada,
         consulta,
         "NSN7292"},
        {"la cuenta del presupuesto validado",
         {QStringLiteral("400"), QStringLiteral("S"), QStringLiteral("N"), true},
         kCuentaCentro,
         "CTA_PAGADO = 'B'",
         [](Cotizacion &doc, AutorizacionCotizacion &) { doc.presupuesto().tnaClick(0); },
         kMensajeCuentaBloqueada,
         consulta,
         "NSN7292"},
        {"la cuenta quitada en la rejilla del presupuesto",
         {QStringLiteral("100"), QStringLiteral("S"), QStringLiteral("N"), true},
         kLinea,
         "NOTAS = 'B'",
         [this](Cotizacion &doc, AutorizacionCotizacion &) {
             EXPECT_TRUE(doc.Actualizar().ok);
             ControlPresupuestal &p = doc.presupuesto();
             EXPECT_TRUE(p.QuitarCuenta(0));
             dialogos->clear();
             if (!p.post() && mensajes.isEmpty())
                 mensajes << dialogos->lastText();
             p.cancelar();
         },
         kMensajeBloqueo,
         consulta,
         "NSN7292"},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'C' WHERE FOLIO STARTING WITH 'INT'");
        const int id =
            solicitud(QStringLiteral("INT%1").arg(++n, 6, 10, QLatin1Char('0')), {c.linea});
        const QString linea = leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                   "DOCTO_RQ_ID = :ID",
                                   id)
                                  .asString();
        const CambioInterpuesto::Fila fila =
            c.tabla == kLinea ? CambioInterpuesto::Fila{kLinea, {{"DOCTO_RQ_DET_ID", linea}}}
            : c.tabla == kCuentaCentro
                ? CambioInterpuesto::Fila{kCuentaCentro, {{"CUENTA_CO_AFEC_ID", "9101"}}}
                : CambioInterpuesto::Fila{c.tabla, {{"DOCTO_RQ_ID", QString::number(id)}}};
        Cotizacion doc(modulo);
        abrir(doc, id);
        AutorizacionCotizacion a(doc);
        conectar(a, doc);
        mensajes.clear();
        std::optional<CambioInterpuesto> cambio;
        cambio.emplace(admin, fila, c.cambio);
        c.escribir(doc, a);
        doc.FormClose();
        EXPECT_TRUE(cambio->encontroElBloqueo()) << cambio->resultado().toStdString();
        EXPECT_FALSE(cambio->seQuedo());
        EXPECT_EQ(mensajes.value(mensajes.size() - 1), c.mensaje)
            << mensajes.join(u'|').toStdString();
        cambio.reset();
        EXPECT_EQ(firstValue(admin, c.consulta.arg(id)).asString(), c.guardado);
    }
}

// "Autorizar artículos en órdenes abiertas" first saves the header as the window shows it; a
// header that cannot be saved (a line another workstation holds, which the header's supplier
// is copied to) stops it with the reason, not in silence.
TEST_F(RelecturaAutorizacionTest, UnEncabezadoQueNoSeGuardaDiceSuRazon)
{
    const int id = solicitud(QStringLiteral("ENC000001"), {{QStringLiteral("300")}});
    Cotizacion doc(modulo);
    abrir(doc, id);
    AutorizacionCotizacion a(doc);
    conectar(a, doc);
    ASSERT_TRUE(doc.Actualizar().ok);
    Database otra;
    otra.attach(adminParams(companyPath()));
    Transaction retiene(otra);
    Query(retiene, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = 'B' WHERE DOCTO_RQ_ID = "
                                  "%1")
                       .arg(id))
        .execute();
    mensajes.clear();
    EXPECT_EQ(a.AutorizarOrdenesAbiertas(), 0);
    EXPECT_EQ(mensajes, QStringList{kMensajeBloqueo});
    retiene.rollback();
    doc.FormClose();
    EXPECT_EQ(linea("NIVEL_AUT1", id).asString(), QStringLiteral("N"));
}

// The request stays open while its user reads a refusal of a line's authorisation: a line
// refused after it was re-read under a lock, with nothing written to it (a budget authorised
// while the request has a live purchase order, an open order's budget for a line without an
// account, a budget beyond its account's balance), and the budget account such a check held,
// are free for another workstation at once, while the refusal is on screen and after it (see
// RechazoSinBloqueo.h).
TEST_F(RelecturaAutorizacionTest, UnRenglonRechazadoNoQuedaBloqueado)
{
    exec("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, FOLIO, PROVEEDOR_ID, ARTICULO_ID, "
         "AUT_NIVEL_DET, AUT_NIVEL_DET_PRES, USUARIO_AUTORIZO_DET, FECHA_HORA_AUT_DET, "
         "USUARIO_AUTORIZO_PRES, FECHA_HORA_AUT_PRES) VALUES (1, 'OA0000001', 911, 951, 'S', 'S', "
         "'AUTORIZADOR', '2025-01-02 10:00:00', 'PRESUPUESTO', '2025-01-02 11:00:00')");
    // Lines keep their own suppliers: the header's save leaves them alone.
    preferencia("PROV_DETALLE", "S");
    const int conOrden =
        solicitud(QStringLiteral("OCV000001"),
                  {{QStringLiteral("100"), QStringLiteral("S"), QStringLiteral("S"), true}});
    exec("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS, TIPO_CAMBIO) "
         "VALUES (9601, 'O', 'OC0000001', CURRENT_DATE, 'P', 1)");
    exec("INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) "
         "VALUES (9701, 'OCV000001', 'OC0000001')");
    const int sinCuenta =
        solicitud(QStringLiteral("SCU000001"), {{QStringLiteral("300"), QStringLiteral("S")}});
    // A line beyond its account's balance: the check holds the account and refuses.
    const int sinSaldo =
        solicitud(QStringLiteral("SSA000001"),
                  {{QStringLiteral("1200"), QStringLiteral("S"), QStringLiteral("N"), true}});
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));

    std::unique_ptr<Cotizacion> doc;
    std::unique_ptr<AutorizacionCotizacion> autorizacion;
    const auto cerrar = [&] {
        autorizacion.reset();
        if (doc)
            doc->FormClose();
        doc.reset();
        dialogos->clear();
    };
    // The request shown, telling its refusals as its window does and answering "Sí".
    const auto abrirSolicitud = [&](int id) {
        cerrar();
        doc = std::make_unique<Cotizacion>(modulo);
        abrir(*doc, id);
        autorizacion = std::make_unique<AutorizacionCotizacion>(*doc);
        conectar(*autorizacion, *doc);
        const auto mostrar = [](const cotizaciones::ResultadoReglaCotizacion &r) {
            dialogs().information(r.mensaje);
        };
        autorizacion->Avisar = mostrar;
        doc->presupuesto().Avisar = mostrar;
    };
    const auto abierta = [&] { return doc && doc->trTrans().active(); };
    // The refusal the user read among the step's messages.
    const auto leido = [&](const QString &rechazo) {
        return Escrito{false, dialogos->texts().contains(rechazo) ? rechazo : dialogos->lastText()};
    };
    const QString kSinCuenta =
        QStringLiteral("No es posible autorizar presupuesto, si no tiene cuenta.\rRenglón: 1");
    const auto otraLinea = [](int id) {
        return QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = 'Otra' WHERE DOCTO_RQ_ID = "
                              "%1")
            .arg(id);
    };
    // The line and its budget account, written at once.
    const auto otraLineaYCuenta = [](int id) {
        return QStringLiteral("EXECUTE BLOCK AS BEGIN UPDATE QZRQ_CUENTAS_CO_AFEC SET "
                              "COMPROMETIDO = COMPROMETIDO WHERE CUENTA_ID = %1 AND "
                              "CENTRO_COSTO_ID = %2; UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = "
                              "'Otra' WHERE DOCTO_RQ_ID = %3; END")
            .arg(kCuenta)
            .arg(kCentro)
            .arg(id);
    };
    const QString kSinSaldo = ControlPresupuestal::kSaldoInsuficiente +
                              QStringLiteral("5999-91\rImp. partida:  1,200.00\rImp. saldo:    "
                                             "1,000.00");

    const CasoRechazo casos[] = {
        {"a line's budget taken back while the request has a live order",
         [&] {
             abrirSolicitud(conOrden);
             doc->presupuesto().tnaClick(0);
             return leido(ControlPresupuestal::kConOrdenCompra);
         },
         ControlPresupuestal::kConOrdenCompra, abierta, otraLinea(conOrden)},
        {"an open order's budget for a line without an account",
         [&] {
             abrirSolicitud(sinCuenta);
             EXPECT_TRUE(doc->Actualizar().ok);
             autorizacion->AutorizarOrdenesAbiertas();
             return leido(kSinCuenta);
         },
         kSinCuenta, abierta, otraLinea(sinCuenta)},
        {"a line's budget authorised beyond its account's balance",
         [&] {
             abrirSolicitud(sinSaldo);
             doc->presupuesto().tnaClick(0);
             return leido(kSinSaldo);
         },
         kSinSaldo, abierta, otraLineaYCuenta(sinSaldo)},
        {"the lines checked against their accounts' balances",
         [&] {
             abrirSolicitud(sinSaldo);
             doc->presupuesto().ToolButton7Click();
             return leido(kSinSaldo);
         },
         kSinSaldo, abierta, otraLineaYCuenta(sinSaldo)},
    };
    probarRechazosSinBloqueo(otraEstacion, *dialogos, casos);
    cerrar();
}

} // namespace
} // namespace rq::test
