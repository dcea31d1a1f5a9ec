/*
 * Checks the budget-control part of a quotation without its window. Each test creates requests
 * through the fixture's solicitud, opens them in a Cotizacion, connects its ControlPresupuestal
 * with conectar and compares the texts gathered in mensajes and preguntas. An action such as
 * tnaClick returns a Paso whose guardar flag tells whether a save is to follow. The database
 * changes only when GuardarCotizacion runs, and each document ends with FormClose. Account changes
 * need doc.Actualizar first. The last test needs no database: it checks the edit rights that
 * EdicionArticulos and EdicionPresupuesto give each grid.
 */
#include "tests/purchasing/autorizacion/AutorizacionFixture.h"

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using cotizaciones::ControlPresupuestal;
using cotizaciones::Cotizacion;
using cotizaciones::EdicionRejillas;
using cotizaciones::PermisosEdicion;

class ControlPresupuestalTest : public AutorizacionTest
{
protected:
    void SetUp() override
    {
        AutorizacionTest::SetUp();
        // Set after the base SetUp, so every test in this fixture runs with budgets enabled.
        modulo.HabPresupuestos = true;
    }
    // A request with one authorised line of `neto` on the budget account.
    int conLinea(const QString &folio, const char *neto, const char *presupuesto = "N")
    {
        // The fields are the amount, "S" for authorised, the starting VAL_VS_PPTOS and true for
        // the budget account.
        return solicitud(folio, {{QString::fromLatin1(neto), QStringLiteral("S"),
                                  QString::fromLatin1(presupuesto), true}});
    }
};

TEST_F(ControlPresupuestalTest, SaldoIgualPasaYUnCentavoMenosNo)
{
    permiso(QStringLiteral("343"));
    // Against a balance of 1,000.00, a line of exactly 1000 passes and stores "S". A line of
    // 1000.01 fails, stores "N" and gets a message whose lines are split by \r.
    const struct
    {
        const char *neto;
        const char *presupuesto;
        QString mensaje;
    } casos[] = {
        {"1000", "S", {}},
        {"1000.01", "N",
         QStringLiteral("El importe de la partida es mayor al saldo de la cuenta contable "
                        "indicada: 5999-91\rImp. partida:  1,000.01\rImp. saldo:    1,000.00")},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.neto);
        // Requests from the previous case are set to status C first, so each case meets the
        // balance with only its own line.
        exec("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'C' WHERE FOLIO STARTING WITH 'LIM'");
        // Folios run LIM000001, LIM000002, one per case.
        const int id = conLinea(QStringLiteral("LIM%1").arg(++n, 6, 10, QLatin1Char('0')), c.neto);
        Cotizacion doc(modulo);
        abrir(doc, id);
        ControlPresupuestal &p = doc.presupuesto();
        conectar(p);
        mensajes.clear();
        ASSERT_EQ(p.filas(), 1);
        const ControlPresupuestal::Paso paso = p.tnaClick(0);
        // Even a failed validation still asks for a save; only validacionFallida tells the cases
        // apart.
        ASSERT_TRUE(paso.guardar);
        EXPECT_EQ(paso.validacionFallida, c.mensaje.size() > 0);
        ASSERT_TRUE(doc.GuardarCotizacion().ok);
        EXPECT_EQ(linea("VAL_VS_PPTOS", id).asString(), QString::fromLatin1(c.presupuesto));
        EXPECT_EQ(mensajes, c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        // The confirmation is asked in both cases.
        EXPECT_EQ(preguntas.last(), QStringLiteral("¿Está seguro de autorizar este renglón?"));
        doc.FormClose();
    }
}

TEST_F(ControlPresupuestalTest, SinCuentaOCentroNoSeValida)
{
    permiso(QStringLiteral("343"));
    const int id =
        solicitud(QStringLiteral("SCU000001"), {{QStringLiteral("10"), QStringLiteral("S")}});
    Cotizacion doc(modulo);
    abrir(doc, id);
    ControlPresupuestal &p = doc.presupuesto();
    conectar(p);
    // A line created with no account or cost centre is not validated, and the message ends with
    // the line's article description.
    EXPECT_FALSE(p.ValidarPartidaPresupuesto(0));
    EXPECT_EQ(mensajes,
              QStringList{ControlPresupuestal::kSinCuenta + QStringLiteral("Hojas carta cot")});
    doc.FormClose();
}

TEST_F(ControlPresupuestalTest, NoSeDesautorizaConOrdenDeCompraViva)
{
    permiso(QStringLiteral("343"));
    const int id = conLinea(QStringLiteral("OCV000001"), "100", "S");
    // A purchase order with status 'P', linked to the request by folio, blocks taking the
    // authorisation back.
    exec("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS, TIPO_CAMBIO) "
         "VALUES (9601, 'O', 'OC0000001', CURRENT_DATE, 'P', 1)");
    exec("INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) "
         "VALUES (9701, 'OCV000001', 'OC0000001')");
    Cotizacion doc(modulo);
    abrir(doc, id);
    ControlPresupuestal &p = doc.presupuesto();
    conectar(p);
    // The question is asked first, then the refusal comes; guardar is false and VAL_VS_PPTOS keeps
    // "S".
    EXPECT_FALSE(p.tnaClick(0).guardar);
    EXPECT_EQ(preguntas, QStringList{QStringLiteral("¿Esta seguro de desautorizar este renglón?")});
    EXPECT_EQ(mensajes, QStringList{ControlPresupuestal::kConOrdenCompra});
    EXPECT_EQ(linea("VAL_VS_PPTOS", id).asString(), QStringLiteral("S"));
    doc.FormClose();

    // Once the order has status C, a fresh document may unauthorise the line, and the save stores
    // "N".
    exec("UPDATE DOCTOS_CM SET ESTATUS = 'C' WHERE DOCTO_CM_ID = 9601");
    Cotizacion otra(modulo);
    abrir(otra, id);
    conectar(otra.presupuesto());
    ASSERT_TRUE(otra.presupuesto().tnaClick(0).guardar);
    ASSERT_TRUE(otra.GuardarCotizacion().ok);
    EXPECT_EQ(linea("VAL_VS_PPTOS", id).asString(), QStringLiteral("N"));
    otra.FormClose();
}

TEST_F(ControlPresupuestalTest, DosEstacionesContraElMismoSaldo)
{
    permiso(QStringLiteral("343"));
    // A second module with its own attachment and user stands for another station. It copies the
    // capture and period dates so both see the same period.
    Modulo segundo;
    segundo.IBDatabase1.attach(adminParams(companyPath()));
    segundo.setUsuario(2, QStringLiteral("SOLICITANTE"));
    segundo.FechaIniCaptura = modulo.FechaIniCaptura;
    segundo.FechaFinCaptura = modulo.FechaFinCaptura;
    segundo.FechaIniPeriodo = modulo.FechaIniPeriodo;
    segundo.FechaFinPeriodo = modulo.FechaFinPeriodo;
    segundo.HabPresupuestos = true;
    const int primera = conLinea(QStringLiteral("DOS000001"), "600");
    const int segunda = conLinea(QStringLiteral("DOS000002"), "600");

    Cotizacion a(modulo);
    Cotizacion b(segundo);
    abrir(a, primera);
    abrir(b, segunda);
    conectar(a.presupuesto());
    conectar(b.presupuesto());

    // The first holds the account until its save; the second is refused meanwhile.
    ASSERT_TRUE(a.presupuesto().tnaClick(0).guardar);
    mensajes.clear();
    EXPECT_FALSE(b.presupuesto().tnaClick(0).guardar);
    EXPECT_EQ(mensajes, QStringList{QStringLiteral(
                            "Esta cuenta está siendo utilizado por otro usuario, inténtelo más "
                            "tarde.")});
    // The save releases the account: only the first line ends "S", and the account has 600
    // committed.
    ASSERT_TRUE(a.GuardarCotizacion().ok);

    EXPECT_EQ(linea("VAL_VS_PPTOS", primera).asString(), QStringLiteral("S"));
    EXPECT_EQ(linea("VAL_VS_PPTOS", segunda).asString(), QStringLiteral("N"));
    EXPECT_EQ(comprometido(), Decimal::parse("600"));
    a.FormClose();
    b.FormClose();
}

TEST_F(ControlPresupuestalTest, ValidarRenglonesSoloAvisa)
{
    permiso(QStringLiteral("342"));
    const int id =
        solicitud(QStringLiteral("VAL000001"),
                  {{QStringLiteral("1200"), QStringLiteral("S"), QStringLiteral("N"), true},
                   {QStringLiteral("10"), QStringLiteral("S"), QStringLiteral("N"), true},
                   {QStringLiteral("20"), QStringLiteral("S"), QStringLiteral("S"), true}});
    Cotizacion doc(modulo);
    abrir(doc, id);
    ControlPresupuestal &p = doc.presupuesto();
    conectar(p);
    // Key 342 alone runs the check. Of the lines of 1200, 10 and 20, the 1200 one is over the
    // 1,000.00 balance and gets the insufficient-balance message, followed by the closing one.
    p.ToolButton7Click();
    ASSERT_EQ(mensajes.size(), 2);
    EXPECT_TRUE(mensajes[0].startsWith(ControlPresupuestal::kSaldoInsuficiente));
    EXPECT_EQ(
        mensajes[1],
        QStringLiteral("La verificación de importe de partidas contra presupuestos terminó."));
    doc.FormClose();
    // The check only warns: after closing without a save, the line read back stays "N".
    EXPECT_EQ(linea("VAL_VS_PPTOS", id, 2).asString(), QStringLiteral("N"));

    // Without key 342 the button refuses with a permission message and shows nothing else.
    exec("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE CLAVE_OBJETO = '342'");
    Cotizacion otra(modulo);
    abrir(otra, id);
    conectar(otra.presupuesto());
    mensajes.clear();
    otra.presupuesto().ToolButton7Click();
    EXPECT_EQ(mensajes, QStringList{QStringLiteral(
                            "Necesita tener permisos para validar las partidas de Contro "
                            "Presupuestal.")});
    otra.FormClose();
}

TEST_F(ControlPresupuestalTest, CuentaElegidaEnLaRejilla)
{
    permisos({QStringLiteral("342"), QStringLiteral("126")});
    // INC_IMPUESTO decides whether the warning speaks of the total alone or of the total with
    // taxes.
    const struct
    {
        const char *incImpuesto;
        QString aviso;
    } casos[] = {
        {"N", QStringLiteral("El saldo de la cuenta es menor al precio total de la partida.")},
        {"S", QStringLiteral("El saldo de la cuenta es menor al precio total mas impuestos de la "
                             "partida.")},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.incImpuesto);
        preferencia("INC_IMPUESTO", c.incImpuesto);
        // Stored balances are zeroed so the post's warning is certain to fire.
        exec("UPDATE QZRQ_CUENTAS_CO_AFEC SET SALDO_FINAL = 0");
        const int id = solicitud(QStringLiteral("CTA%1").arg(++n, 6, 10, QLatin1Char('0')),
                                 {{QStringLiteral("1200"), QStringLiteral("S")}});
        Cotizacion doc(modulo);
        abrir(doc, id);
        ControlPresupuestal &p = doc.presupuesto();
        conectar(p);
        mensajes.clear();
        int indice = -1;
        // indice is the account's position in Cuentas, or -1 if it is not listed.
        for (size_t i = 0; i < p.Cuentas().size(); ++i)
            if (p.Cuentas()[i][QStringLiteral("CUENTA_ID")].asInt() == kCuenta)
                indice = int(i);
        ASSERT_GE(indice, 0);
        // Key 342 changes accounts only while the request is being modified.
        EXPECT_FALSE(p.puedeModificar());
        EXPECT_FALSE(p.ElegirCuenta(0, indice));
        // Actualizar puts the document into modification; after that the same choice is accepted
        // and fills in the account's number and name.
        ASSERT_TRUE(doc.Actualizar().ok);
        ASSERT_TRUE(p.ElegirCuenta(0, indice));
        EXPECT_EQ(p.valor(0, QStringLiteral("CUENTA_PT")).asString(), QStringLiteral("5999-91"));
        EXPECT_EQ(p.valor(0, QStringLiteral("NOMBRE_CUENTA")).asString(),
                  QStringLiteral("Materiales"));
        // The stored balance is still 0: the post warns and goes on.
        ASSERT_TRUE(p.post());
        EXPECT_EQ(mensajes, QStringList{c.aviso});
        ASSERT_TRUE(doc.GuardarCotizacion().ok);
        EXPECT_EQ(linea("CUENTA_ID", id).asInt(), kCuenta);
        EXPECT_EQ(linea("CENTRO_COSTO_ID", id).asInt(), kCentro);
        // The account's figures followed the change.
        EXPECT_EQ(
            leer("SELECT SALDO_FINAL FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = 7292").asDecimal(),
            Decimal::parse("1000"));
        doc.FormClose();
    }
}

TEST_F(ControlPresupuestalTest, LaCuentaDejadaVaciaSeQuitaConSusSeisDatosYSeGuardaAlGuardar)
{
    permisos({QStringLiteral("342"), QStringLiteral("126")});
    const int id = solicitud(QStringLiteral("VAC000001"),
                             {{QStringLiteral("100"), QStringLiteral("S"), QStringLiteral("N"), true}});
    Cotizacion doc(modulo);
    abrir(doc, id);
    ControlPresupuestal &p = doc.presupuesto();
    conectar(p);
    // The line starts on the fixture's account, so there is something to remove.
    ASSERT_EQ(p.valor(0, QStringLiteral("CUENTA_PT")).asString(), QStringLiteral("5999-91"));
    ASSERT_EQ(p.IndiceCuenta(0) >= 0, true);
    EXPECT_FALSE(p.QuitarCuenta(0)); // not before "Modificar"
    ASSERT_TRUE(doc.Actualizar().ok);
    // Removing clears all six account fields and leaves no account index.
    ASSERT_TRUE(p.QuitarCuenta(0));
    for (const char *campo : {"CUENTA_ID", "CENTRO_COSTO_ID", "CUENTA_PT", "NOMBRE_CUENTA",
                              "NOMBRE_CENTRO_COSTOS", "NOMBRE_FONDO"}) {
        SCOPED_TRACE(campo);
        EXPECT_TRUE(p.valor(0, QString::fromLatin1(campo)).isNull());
    }
    EXPECT_EQ(p.IndiceCuenta(0), -1);
    // The save posts the budget row it finds pending: the line keeps no account.
    ASSERT_TRUE(doc.GuardarCotizacion().ok);
    EXPECT_TRUE(linea("CUENTA_ID", id).isNull());
    EXPECT_TRUE(linea("CENTRO_COSTO_ID", id).isNull());
    doc.FormClose();
}

TEST(EdicionRejillasTest, DerechosDeLasDosRejillas)
{
    const PermisosEdicion todo{true, true, true}, nada, insertar{true, false, false},
        modificar{false, true, false};
    const struct
    {
        bool presupuesto, linea, n1, n2, c232, c129, c233;
        PermisosEdicion lineas, pres;
    } casos[] = {
        {true, true, true, true, true, true, true, nada, nada},
        {false, true, false, false, true, false, false, todo, modificar},
        {false, true, false, false, false, false, false, insertar, modificar},
        {false, false, false, false, false, false, false, todo, modificar},
        {false, false, true, false, false, true, false, todo, modificar},
        {false, false, true, false, false, false, false, nada, nada},
        {false, false, true, true, false, false, true, todo, modificar},
        {false, false, true, true, false, true, false, nada, nada},
    };
    int i = 0;
    for (const auto &c : casos) {
        // Failures are tagged with the row's index.
        SCOPED_TRACE(i++);
        const EdicionRejillas e = cotizaciones::EdicionArticulos(c.presupuesto, c.linea, c.n1, c.n2,
                                                                 c.c232, c.c129, c.c233);
        EXPECT_EQ(e.lineas, c.lineas);
        EXPECT_EQ(e.presupuesto, c.pres);
    }
    EXPECT_EQ(cotizaciones::EdicionPresupuesto(true, false).lineas, nada);
    EXPECT_EQ(cotizaciones::EdicionPresupuesto(false, true).lineas, insertar);
    EXPECT_EQ(cotizaciones::EdicionPresupuesto(false, false).lineas, todo);
    EXPECT_EQ(cotizaciones::EdicionPresupuesto(false, false).presupuesto, modificar);
}

} // namespace
} // namespace rq::test
