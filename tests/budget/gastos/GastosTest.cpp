// Expenses as the budget officer takes them in, gives them an account and authorises them,
// against real host charges and the budget engine.
#include "budget/motor/MotorPresupuesto.h"
#include "db/DbError.h"
#include "tests/budget/gastos/FixturaGastos.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/RechazoSinBloqueo.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::gastos;

namespace {

class GastosTest : public test::GastosFixture
{
protected:
    QStringList avisos;
    std::function<void(const Respuesta &)> anotar()
    {
        return [this](const Respuesta &r) { avisos << r.mensaje; };
    }
};

QString textoGasto(const char *texto)
{
    return QString::fromUtf8(texto);
}

// Each charge the dialog meets: found and addable, or refused with its message. The folio is
// searched as normalised; the same folio under another concept is another expense.
TEST_F(GastosTest, BuscarValidaCadaCargo)
{
    RQ_OFICIAL();
    struct Caso
    {
        const char *folio;
        int concepto;
        const char *proveedor;
        const char *mensaje; // empty: added
    } casos[] = {
        {"g1", 8701, "Imprenta Gastos Norte", ""},
        {"G00000001", 8701, "Imprenta Gastos Norte",
         "El documento con folio G00000001 ya está registrado."},
        {"g1", 8702, "Imprenta Gastos Norte", ""},
        {"g2", 8701, "Taller Gastos Sur",
         "El documento con folio G00000002 no existe o no es del proveedor Taller Gastos "
         "Sur."},
        {"g4", 8701, "Imprenta Gastos Norte", "El documento con folio G00000004 está cancelado."},
        {"g5", 8701, "Imprenta Gastos Norte",
         "El documento con folio G00000005 no está aplicado."},
        {"g6", 8701, "Imprenta Gastos Norte",
         "El documento con folio G00000006 no se encuentra dentro del periodo actual."},
        {"c1", 8701, "Taller Gastos Sur",
         "El documento con folio C00000001 proviene de una solicitud de cotización.\rNo es "
         "posible agregarlo desde esta opción."},
        {"c2", 8701, "Taller Gastos Sur", ""},
        {"", 8701, "Taller Gastos Sur", "Indique un folio."},
        {"c2", 0, "Taller Gastos Sur", "Indique un concepto."},
        {"c2", 8701, "", "Indique un proveedor."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.folio) + " " + std::to_string(c.concepto));
        Respuesta r;
        const int id = agregar(c.folio, c.concepto, c.proveedor, &r);
        EXPECT_EQ(r.mensaje, textoGasto(c.mensaje));
        EXPECT_EQ(id > 0, *c.mensaje == '\0');
    }
    // What was stored is the charge as found, by the officer, not yet authorised.
    Transaction tr(admin);
    Query q(tr, QStringLiteral("SELECT FECHA, FOLIO, IMPORTE, IMPUESTO, TOTAL, CUENTA_ID, "
                               "AUTORIZADO, USUARIO_CREADOR, PROVEEDOR_ID, FECHA_HORA_CREACION "
                               "FROM QZRQ_CARGOS_ADICIONALES WHERE CONCEPTO_CP_ID = 8701 AND "
                               "FOLIO = 'G00000001'"));
    q.execute();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("FECHA").asDate(), QDate(2025, 3, 10));
    EXPECT_EQ(q.field("TOTAL").asDecimal(), Decimal::parse(QStringLiteral("116")));
    EXPECT_EQ(q.field("IMPUESTO").asDecimal(), Decimal::parse(QStringLiteral("16")));
    EXPECT_TRUE(q.field("CUENTA_ID").isNull());
    EXPECT_EQ(q.field("AUTORIZADO").asString(), QStringLiteral("N"));
    EXPECT_EQ(q.field("USUARIO_CREADOR").asString(), QStringLiteral("PRESUPUESTO"));
    EXPECT_EQ(q.field("PROVEEDOR_ID").asInt(), 8601);
    EXPECT_FALSE(q.field("FECHA_HORA_CREACION").isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CARGOS_ADICIONALES")).asInt(), 3);
}

// "Agregar" takes in only a charge that "Buscar" found and passed: nothing searched, a search
// refused, or another concept chosen since, stores nothing.
TEST_F(GastosTest, AgregarExigeUnCargoEncontradoYValidado)
{
    RQ_OFICIAL();
    CapturaGasto captura(modulo);
    captura.LimpiarCaptura();
    int id = -1;
    EXPECT_EQ(captura.PuedeAgregar(QStringLiteral("G00000001")).mensaje, kSinCargoBuscado);
    EXPECT_EQ(captura.InsertarGasto(8701, id).mensaje, kSinCargoBuscado);
    QString folio = QStringLiteral("g4");
    EXPECT_FALSE(captura.Buscar(folio, 8701, QStringLiteral("Imprenta Gastos Norte")).ok);
    EXPECT_EQ(captura.InsertarGasto(8701, id).mensaje, kSinCargoBuscado);
    folio = QStringLiteral("g1");
    ASSERT_TRUE(captura.Buscar(folio, 8701, QStringLiteral("Imprenta Gastos Norte")).ok);
    EXPECT_EQ(folio, QStringLiteral("G00000001"));
    EXPECT_EQ(captura.PuedeAgregar(folio).mensaje,
              QStringLiteral("¿Está seguro de agregar el documento G00000001?"));
    EXPECT_EQ(captura.InsertarGasto(8702, id).mensaje, kSinCargoBuscado);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CARGOS_ADICIONALES")).asInt(), 0);

    // Taken in meanwhile by another workstation: the addition checks again and refuses.
    EXPECT_GT(agregar("g1", 8701, "Imprenta Gastos Norte"), 0);
    const Respuesta r = captura.InsertarGasto(8701, id);
    EXPECT_EQ(r.mensaje, QStringLiteral("El documento con folio G00000001 ya está registrado."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CARGOS_ADICIONALES")).asInt(), 1);
}

// Each action tests its own key for the officer as the role holds it: without the key its
// message, with it the next check.
TEST_F(GastosTest, LasClavesComoLasTieneElRol)
{
    RQ_OFICIAL();
    const int id = agregar("g1", 8701, "Imprenta Gastos Norte");
    ControlGastos control(modulo, anotar());
    const int fila = abrir(control, id);
    struct Caso
    {
        const char *clave;
        std::function<Respuesta()> accion;
        QString sinClave;
        QString conClave;
    } casos[] = {
        {"501", [&] { return control.PermisoAgregar(); }, kSinPermisoAgregar, {}},
        {"502", [&] { return control.PuedeAutorizar(fila); }, kSinPermisoAutorizar, kSinCuenta},
        {"503", [&] { return control.PuedeDesautorizar(fila); }, kSinPermisoDesautorizar,
         QStringLiteral("El documento con folio G00000001 no está autorizado.")},
        {"504", [&] { return control.PuedeEliminar(fila); }, kSinPermisoEliminar,
         QStringLiteral("El documento con folio G00000001 se eliminará.\r¿Desea continuar?")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.clave);
        const Respuesta sin = c.accion();
        EXPECT_FALSE(sin.ok);
        EXPECT_EQ(sin.mensaje, c.sinClave);
        otorgar({QString::fromLatin1(c.clave)});
        EXPECT_EQ(c.accion().mensaje, c.conClave);
    }
}

// With INC_IMPUESTO "S" the test still compares the total once (it already holds the tax): an
// expense equal to the balance passes and is exercised once; the next one is refused with
// both amounts, and nothing of it is stored.
TEST_F(GastosTest, AutorizarConSaldoInsuficiente)
{
    RQ_OFICIAL();
    otorgar({"502"});
    setPreferencia(QStringLiteral("INC_IMPUESTO"), QStringLiteral("S"));
    presupuestar("116");
    const int g1 = agregar("g1", 8701, "Imprenta Gastos Norte");
    const int g2 = agregar("g2", 8701, "Imprenta Gastos Norte");
    ControlGastos control(modulo, anotar());
    control.FormShow();
    EXPECT_EQ(control.IncImpuesto, QStringLiteral("S"));
    asignarA(control, g1);
    asignarA(control, g2);

    int fila = abrir(control, g1);
    EXPECT_EQ(control.PuedeAutorizar(fila).mensaje,
              QStringLiteral("El documento con folio G00000001 se autorizará.\r¿Desea continuar?"));
    EXPECT_TRUE(control.Autorizar(fila).ok);
    EXPECT_EQ(control.gastos().valor(fila, QStringLiteral("CARGO_ADICIONAL_ID")).asInt(), g1);
    EXPECT_EQ(autorizado(g1), QStringLiteral("S"));
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("EJERCIDO")), Decimal::parse(QStringLiteral("116")));
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("SALDO_FINAL")), Decimal(0));
    EXPECT_EQ(control.PuedeAutorizar(fila).mensaje,
              QStringLiteral("El documento con folio G00000001 ya está autorizado."));

    fila = abrir(control, g2);
    const Respuesta r = control.Autorizar(fila);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, kSaldoInsuficiente + QStringLiteral("5100-01\rImp. partida:  55.00\r"
                                                             "Imp. saldo:    0.00"));
    EXPECT_EQ(autorizado(g2), QStringLiteral("N"));
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("EJERCIDO")), Decimal::parse(QStringLiteral("116")));

    // Unauthorised, the first gives its balance back and the second fits.
    otorgar({"503"});
    fila = abrir(control, g1);
    ASSERT_TRUE(control.PuedeDesautorizar(fila).ok);
    EXPECT_TRUE(control.Desautorizar(fila).ok);
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("EJERCIDO")), Decimal(0));
    fila = abrir(control, g2);
    EXPECT_TRUE(control.Autorizar(fila).ok);
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("SALDO_FINAL")), Decimal::parse(QStringLiteral("61")));
}

// Two workstations authorising two expenses against one balance: the first holds the
// account until it commits, so the second is refused at once with the account's lock message
// instead of passing on the same balance; once the first committed, the second sees what is
// left and is refused for the balance.
TEST_F(GastosTest, DosEstacionesNoAutorizanContraUnMismoSaldo)
{
    RQ_OFICIAL();
    otorgar({"502"});
    presupuestar("150");
    const int g1 = agregar("g1", 8701, "Imprenta Gastos Norte");
    const int g2 = agregar("g2", 8701, "Imprenta Gastos Norte");
    {
        ControlGastos control(modulo, anotar());
        asignarA(control, g1);
        asignarA(control, g2);
    }
    Modulo otro;
    otro.IBDatabase1.attach(oficial());
    otro.setUsuario(4, QStringLiteral("PRESUPUESTO"));
    otro.FechaIniPeriodo = modulo.FechaIniPeriodo;
    otro.FechaFinPeriodo = modulo.FechaFinPeriodo;

    Gasto leido1;
    leido1.id = g1;
    leido1.cuentaId = 7202;
    leido1.centroCostoId = 9001;
    Transaction tr1(modulo.IBDatabase1);
    ASSERT_TRUE(AutorizarGasto(tr1, modulo, leido1, QStringLiteral("5100-01")).ok);

    ControlGastos segunda(otro, anotar());
    int fila2 = abrir(segunda, g2);
    Respuesta r = segunda.Autorizar(fila2);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, kMensajeCuentaBloqueada);
    EXPECT_EQ(autorizado(g2), QStringLiteral("N"));

    tr1.commit();
    fila2 = abrir(segunda, g2);
    r = segunda.Autorizar(fila2);
    EXPECT_EQ(r.mensaje, kSaldoInsuficiente + QStringLiteral("5100-01\rImp. partida:  55.00\r"
                                                             "Imp. saldo:    34.00"));
    EXPECT_EQ(autorizado(g1), QStringLiteral("S"));
    EXPECT_EQ(autorizado(g2), QStringLiteral("N"));
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("EJERCIDO")), Decimal::parse(QStringLiteral("116")));
}

// An account given but not saved must be saved first; an authorised row takes no account and
// cannot be deleted until unauthorised; a deletion becomes permanent only with the save.
TEST_F(GastosTest, GuardarAutorizarYEliminar)
{
    RQ_OFICIAL();
    otorgar({"502", "503", "504"});
    presupuestar("1000");
    const int id = agregar("g2", 8701, "Imprenta Gastos Norte");
    ControlGastos control(modulo, anotar());
    int fila = abrir(control, id);
    ASSERT_TRUE(control.ElegirCentro(fila, indiceCuenta(control, 7202, 9001)));
    EXPECT_EQ(control.gastos().valor(fila, QStringLiteral("CENTRO_COSTO")).asString(),
              QStringLiteral("Administración"));
    EXPECT_TRUE(control.TerminarEdicion());
    EXPECT_EQ(control.Guardado, QStringLiteral("N"));
    EXPECT_EQ(control.PuedeAutorizar(fila).mensaje, kGuardeAntes);
    fila = control.GuardarGastos(fila);
    EXPECT_EQ(control.Guardado, QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FONDO_ID FROM QZRQ_CARGOS_ADICIONALES")).asInt(),
              9000);
    ASSERT_TRUE(control.PuedeAutorizar(fila).ok);
    ASSERT_TRUE(control.Autorizar(fila).ok);

    control.IrAFila(fila);
    EXPECT_FALSE(control.Editable(fila));
    EXPECT_FALSE(control.ElegirCentro(fila, indiceCuenta(control, 7203, 9001)));
    EXPECT_TRUE(control.SalirCuenta(fila, QString()).ok);
    EXPECT_EQ(control.gastos().valor(fila, QStringLiteral("CUENTA_ID")).asInt(), 7202);
    EXPECT_EQ(control.PuedeEliminar(fila).mensaje, kRenglonAutorizado);

    ASSERT_TRUE(control.Desautorizar(fila).ok);
    control.IrAFila(fila);
    EXPECT_TRUE(control.Editable(fila));
    ASSERT_TRUE(control.PuedeEliminar(fila).ok);
    EXPECT_TRUE(control.Eliminar(fila).ok);
    EXPECT_EQ(control.gastos().filas(), 0);
    EXPECT_EQ(control.Guardado, QStringLiteral("N"));
    EXPECT_EQ(control.PuedeDesautorizar(fila).mensaje, kGuardeAntes + QStringLiteral("."));
    // "Cancelar y salir": the row is still there, and no longer held by the closed window.
    control.Cerrar();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CARGOS_ADICIONALES")).asInt(), 1);
    exec(QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET FONDO_ID = 9000"));
    fila = abrir(control, id);
    EXPECT_TRUE(control.Eliminar(fila).ok);
    control.GuardarGastos(fila);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CARGOS_ADICIONALES")).asInt(), 0);
}

// A row whose host charge changed since it was added is marked and cannot be authorised; a
// row whose host charge is gone is not marked.
TEST_F(GastosTest, CargoModificadoNoSeAutoriza)
{
    RQ_OFICIAL();
    otorgar({"502"});
    presupuestar("1000");
    const int g1 = agregar("g1", 8701, "Imprenta Gastos Norte");
    const int g2 = agregar("g2", 8701, "Imprenta Gastos Norte");
    ControlGastos control(modulo, anotar());
    asignarA(control, g1);
    asignarA(control, g2);
    exec(QStringLiteral("UPDATE IMPORTES_DOCTOS_CP SET IMPUESTO = 17 WHERE IMPTE_DOCTO_CP_ID = "
                        "8811"));
    exec(QStringLiteral("DELETE FROM DOCTOS_CP WHERE DOCTO_CP_ID = 8802"));
    int fila = abrir(control, g1);
    EXPECT_EQ(control.gastos().valor(fila, QStringLiteral("MODIFICADO")).asString(),
              QStringLiteral("S"));
    EXPECT_EQ(control.PuedeAutorizar(fila).mensaje, kImporteModificado);
    fila = abrir(control, g2);
    EXPECT_EQ(control.gastos().valor(fila, QStringLiteral("MODIFICADO")).asString(),
              QStringLiteral("N"));
    EXPECT_TRUE(control.Autorizar(fila).ok);
}

// Another workstation authorised the expense while this window held its account change: the
// post is refused with the stale-copy message and nothing is written.
TEST_F(GastosTest, CambioDeCuentaSobreUnaCopiaVieja)
{
    RQ_OFICIAL();
    otorgar({"502"});
    presupuestar("1000");
    const int id = agregar("g1", 8701, "Imprenta Gastos Norte");
    ControlGastos control(modulo, anotar());
    asignarA(control, id);
    int fila = abrir(control, id);
    ASSERT_TRUE(control.Autorizar(fila).ok);
    exec(QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET AUTORIZADO = 'N'"));
    fila = abrir(control, id);
    exec(QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET AUTORIZADO = 'S'"));
    ASSERT_TRUE(control.ElegirCentro(fila, indiceCuenta(control, 7203, 9001)));
    EXPECT_FALSE(control.TerminarEdicion());
    EXPECT_EQ(avisos.value(avisos.size() - 1), kMensajeModificado);
    control.gastos().cancelar();
    control.ReiniciarDatos();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CUENTA_ID FROM QZRQ_CARGOS_ADICIONALES")).asInt(),
              7202);
}

// "Abrir" keeps the range inside the budget period.
TEST_F(GastosTest, AbrirDentroDelPeriodo)
{
    RQ_OFICIAL();
    agregar("g1", 8701, "Imprenta Gastos Norte");
    ControlGastos control(modulo, anotar());
    control.FormShow();
    EXPECT_EQ(control.gastos().filas(), 0);
    EXPECT_EQ(control.Abrir(QDate(2024, 12, 31), QDate(2025, 3, 31)).mensaje,
              kFechaInicialFueraDePeriodo);
    EXPECT_EQ(control.Abrir(QDate(2025, 1, 1), QDate(2026, 1, 1)).mensaje,
              kFechaFinalFueraDePeriodo);
    EXPECT_TRUE(control.Abrir(QDate(2025, 3, 10), QDate(2025, 3, 10)).ok);
    EXPECT_EQ(control.gastos().filas(), 1);
    EXPECT_TRUE(control.Abrir(QDate(2025, 3, 11), QDate(2025, 12, 31)).ok);
    EXPECT_EQ(control.gastos().filas(), 0);
}

} // namespace

// Every expense write that re-reads its row under a lock, with another workstation committing
// a change of that row between the re-read and the write (see CambioInterpuesto): the change
// meets the lock, the write is refused, and the row keeps what it held.
TEST_F(GastosTest, UnCambioEntreLaRelecturaYLaEscrituraNoSePisa)
{
    RQ_OFICIAL();
    otorgar({"502", "503", "504"});
    presupuestar("1000");
    using Fila = test::CambioInterpuesto::Fila;
    const QString g1 = QString::number(agregar("g1", 8701, "Imprenta Gastos Norte"));
    const QString g2 = QString::number(agregar("g2", 8701, "Imprenta Gastos Norte"));
    {
        ControlGastos control(modulo, anotar());
        asignarA(control, g1.toInt());
        asignarA(control, g2.toInt());
    }
    // A charge still to be taken in: its id 8803 (G00000001 under "Honorarios").
    const auto fila = [&](ControlGastos &control, const QString &id) {
        return abrir(control, id.toInt());
    };
    const test::CasoInterpuesto casos[] = {
        {"autorizar", Fila{"QZRQ_CARGOS_ADICIONALES", {{"CARGO_ADICIONAL_ID", g1}}},
         "FONDO_ID = 9010",
         [&](const auto &interponer) {
             ControlGastos control(modulo, anotar());
             int f = fila(control, g1);
             interponer();
             return control.Autorizar(f);
         },
         kMensajeCuentaBloqueada,
         "SELECT AUTORIZADO || FONDO_ID FROM QZRQ_CARGOS_ADICIONALES WHERE CARGO_ADICIONAL_ID = " +
             g1,
         "N9000"},
        {"autorizar, cuya cuenta cambia al guardar sus cifras",
         Fila{"QZRQ_CUENTAS_CO_AFEC", {{"CUENTA_ID", "7202"}, {"CENTRO_COSTO_ID", "9001"}}},
         "CTA_PAGADO = 'OTRA'",
         [&](const auto &interponer) {
             ControlGastos control(modulo, anotar());
             int f = fila(control, g1);
             interponer();
             return control.Autorizar(f);
         },
         kMensajeCuentaBloqueada,
         "SELECT AUTORIZADO FROM QZRQ_CARGOS_ADICIONALES WHERE CARGO_ADICIONAL_ID = " + g1, "N"},
        {"cambiar la cuenta", Fila{"QZRQ_CARGOS_ADICIONALES", {{"CARGO_ADICIONAL_ID", g2}}},
         "AUTORIZADO = 'S'",
         [&](const auto &interponer) {
             ControlGastos control(modulo, anotar());
             const int f = fila(control, g2);
             EXPECT_TRUE(control.ElegirCentro(f, indiceCuenta(control, 7203, 9001)));
             interponer();
             dialogs->clear();
             const bool paso = control.TerminarEdicion();
             control.Cerrar();
             return paso ? Respuesta{} : Respuesta::Rechazo(dialogs->lastText());
         },
         kMensajeBloqueo,
         "SELECT CUENTA_ID || AUTORIZADO FROM QZRQ_CARGOS_ADICIONALES WHERE CARGO_ADICIONAL_ID "
         "= " +
             g2,
         "7202N"},
        {"eliminar", Fila{"QZRQ_CARGOS_ADICIONALES", {{"CARGO_ADICIONAL_ID", g2}}},
         "AUTORIZADO = 'S'",
         [&](const auto &interponer) {
             ControlGastos control(modulo, anotar());
             int f = fila(control, g2);
             interponer();
             const Respuesta r = control.Eliminar(f);
             control.Cerrar();
             return r;
         },
         kMensajeBloqueo,
         "SELECT COUNT(*) || MAX(AUTORIZADO) FROM QZRQ_CARGOS_ADICIONALES WHERE "
         "CARGO_ADICIONAL_ID = " +
             g2,
         "1N"},
        {"agregar un cargo", Fila{"DOCTOS_CP", {{"DOCTO_CP_ID", "8803"}}}, "CANCELADO = 'S'",
         [&](const auto &interponer) {
             CapturaGasto captura(modulo);
             captura.LimpiarCaptura();
             QString folio = QStringLiteral("g1");
             Respuesta r = captura.Buscar(folio, 8702, QStringLiteral("Imprenta Gastos Norte"));
             EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
             interponer();
             int id = 0;
             try {
                 return captura.InsertarGasto(8702, id);
             } catch (const DbError &e) {
                 return Respuesta::Rechazo(mensajeError(e));
             }
         },
         QStringLiteral("Ocurrió un error al insertar el gasto.\rError: ") + kMensajeBloqueo,
         "SELECT (SELECT COUNT(*) FROM QZRQ_CARGOS_ADICIONALES WHERE CONCEPTO_CP_ID = 8702) || "
         "CANCELADO FROM DOCTOS_CP WHERE DOCTO_CP_ID = 8803",
         "0N", "QZRQ_CARGOS_ADICIONALES", "AFTER INSERT"},
        {"desautorizar", Fila{"QZRQ_CARGOS_ADICIONALES", {{"CARGO_ADICIONAL_ID", g1}}},
         "FONDO_ID = 9010",
         [&](const auto &interponer) {
             ControlGastos control(modulo, anotar());
             int f = fila(control, g1);
             EXPECT_TRUE(control.Autorizar(f).ok);
             f = fila(control, g1);
             interponer();
             return control.Desautorizar(f);
         },
         kMensajeCuentaBloqueada,
         "SELECT AUTORIZADO || FONDO_ID FROM QZRQ_CARGOS_ADICIONALES WHERE CARGO_ADICIONAL_ID = " +
             g1,
         "S9000"},
    };
    test::probarInterpuestos(admin, casos);
}

// An expense is authorised against a balance equal to its total, and refused when the balance
// lacks one cent of it.
TEST_F(GastosTest, UnSaldoIgualAlGastoPasaYUnCentavoMenosNo)
{
    RQ_OFICIAL();
    otorgar({"502"});
    presupuestar("115.99");
    const int g1 = agregar("g1", 8701, "Imprenta Gastos Norte"); // 116.00
    ControlGastos control(modulo, anotar());
    asignarA(control, g1);
    int fila = abrir(control, g1);
    const Respuesta r = control.Autorizar(fila);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, kSaldoInsuficiente + QStringLiteral("5100-01\rImp. partida:  116.00\r"
                                                             "Imp. saldo:    115.99"));
    EXPECT_EQ(autorizado(g1), QStringLiteral("N"));
    presupuestar("0.01");
    fila = abrir(control, g1);
    EXPECT_TRUE(control.Autorizar(fila).ok);
    EXPECT_EQ(autorizado(g1), QStringLiteral("S"));
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("SALDO_FINAL")), Decimal(0));
}

// The list of expenses writes an account or a deletion in its own transaction, kept until
// "Guardar": one refused after the row was re-read under a lock (authorised or given another
// account at the officer's other workstation meanwhile) leaves the row free for that
// workstation at once (see RechazoSinBloqueo.h).
TEST_F(GastosTest, UnRechazoDeLaListaNoDejaElGastoBloqueado)
{
    RQ_OFICIAL();
    otorgar({"502", "503", "504"});
    presupuestar("1000");
    const int id = agregar("g1", 8701, "Imprenta Gastos Norte");
    Database otraEstacion;
    otraEstacion.attach(oficial());
    std::unique_ptr<ControlGastos> control;
    int base = 0;
    int fila = -1;
    // The list of the case before is left first ("Cancelar y salir").
    const auto cerrarLista = [&] {
        if (control)
            control->Cerrar();
        control.reset();
    };
    const auto abrirLista = [&] {
        avisos.clear();
        base = test::transaccionesAbiertas(modulo.IBDatabase1);
        control = std::make_unique<ControlGastos>(modulo, anotar());
        fila = abrir(*control, id);
    };
    const auto abierta = [&] { return test::transaccionesAbiertas(modulo.IBDatabase1) > base; };
    const auto enOtra = [&](const QString &sql) { test::execCommitted(otraEstacion, sql); };
    const QString otraCambia =
        QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET FOLIO = FOLIO WHERE "
                       "CARGO_ADICIONAL_ID = %1")
            .arg(id);

    const test::CasoRechazo casos[] = {
        {"an account given here to an expense given another one elsewhere",
         [&] {
             cerrarLista();
             enOtra(QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET CUENTA_ID = NULL, "
                                   "CENTRO_COSTO_ID = NULL, FONDO_ID = NULL WHERE "
                                   "CARGO_ADICIONAL_ID = %1")
                        .arg(id));
             abrirLista();
             enOtra(QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET CUENTA_ID = 7203, "
                                   "CENTRO_COSTO_ID = 9001, FONDO_ID = 9000 WHERE "
                                   "CARGO_ADICIONAL_ID = %1")
                        .arg(id));
             EXPECT_TRUE(control->ElegirCentro(fila, indiceCuenta(*control, 7202, 9001)));
             const bool ok = control->TerminarEdicion();
             return test::Escrito{ok, avisos.isEmpty() ? QString() : avisos.last()};
         },
         kMensajeModificado, abierta, otraCambia},
        {"an expense authorised elsewhere, deleted here",
         [&] {
             cerrarLista();
             enOtra(QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET AUTORIZADO = 'N' WHERE "
                                   "CARGO_ADICIONAL_ID = %1")
                        .arg(id));
             abrirLista();
             enOtra(QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET AUTORIZADO = 'S' WHERE "
                                   "CARGO_ADICIONAL_ID = %1")
                        .arg(id));
             const Respuesta r = control->Eliminar(fila);
             return test::Escrito{r.ok, r.mensaje};
         },
         kRenglonAutorizado, abierta, otraCambia},
    };
    test::probarRechazosSinBloqueo(otraEstacion, *dialogs, casos);
    cerrarLista();
}
