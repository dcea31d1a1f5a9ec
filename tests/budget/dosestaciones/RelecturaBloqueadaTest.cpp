// Budget writes that re-read their row under a lock before writing it, with another workstation
// committing a change of that row in between (see CambioInterpuesto).
#include "budget/cuentaslineas/ConfiguracionCuentas.h"
#include "budget/informacion/ImportesUsuarios.h"
#include "budget/informacion/ListasPresupuesto.h"
#include "budget/matriz/MatrizSaldos.h"
#include "budget/matriz/ui/TfmMatrizSaldosIni.h"
#include "budget/periodos/PeriodosPresupuesto.h"
#include "tests/budget/dosestaciones/FixturaDosEstaciones.h"
#include "budget/catalogos/CatalogosPresupuesto.h"
#include "budget/movimientos/ReglasMovimientos.h"
#include "db/DbError.h"
#include "tests/support/CambioInterpuesto.h"

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace rq;

namespace {

namespace pc = rq::presupuesto::catalogos;
namespace mov = rq::presupuesto::movimientos;
namespace pres = rq::presupuesto;
using DosEstacionesTest = test::DosEstacionesFixture;
using test::Salida;

} // namespace

// Every budget write that re-reads its row under a lock before writing it, as the budget
// officer does it, with another workstation committing a change of that row between the
// re-read and the write: the re-read holds the row, so that change meets the lock and fails,
// the write is refused with the lock message, and the row keeps what it held; neither is
// written over the other.
TEST_F(DosEstacionesTest, UnCambioEntreLaRelecturaYLaEscrituraNoSePisa)
{
    RQ_OFICIAL();
    otorgar({QStringLiteral("0")});
    // Pairs whether a window's write went through with the last text its dialogs showed.
    const auto ultimo = [this](bool paso) { return Salida{paso, dialogs->lastText()}; };
    // Fund 9020 and cost centre 9004 are fresh rows for the delete cases. Deleting 9010 or 9001 is
    // refused as in use in the other test, whereas these cases expect the lock message.
    exec(QStringLiteral("INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (9020, "
                        "'Fondo libre', 'FL')"));
    exec(QStringLiteral("INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, "
                        "CLAVE_CENTRO) VALUES (9004, 9000, 'Libre', 'LIB')"));
    // A line row of department 9702 for the lines tab of the per-department case, with a warning
    // percentage of 10.
    exec(QStringLiteral("INSERT INTO QZRQ_DEPTOS_LINEAS (DEPTO_LINEA_ID, DEPARTAMENTO_ID, "
                        "LINEA_ARTICULO_ID, PCTJE_AVISO) VALUES (8822, 9702, 9711, 10)"));
    // User 4's authorization ranges are 0–100 and 101–200; the refused save must leave the finals
    // at "100/200".
    exec(QStringLiteral("INSERT INTO QZRQ_IMPORTES_USUARIOS_A1 (IMPORTE_USUARIO_A1_ID, "
                        "USUARIO_ID, IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (8841, 4, 0, 100)"));
    exec(QStringLiteral("INSERT INTO QZRQ_IMPORTES_USUARIOS_A2 (IMPORTE_USUARIO_A2_ID, "
                        "USUARIO_ID, IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (8842, 4, 101, 200)"));
    // The period the module window stores when it first starts.
    setPreferencia(QStringLiteral("FECHA_INI_PERIODO"), QStringLiteral("01/01/2025"));
    // The 2025 period that the movement rules and the period start run against.
    const mov::Periodo k2025{QDate(2025, 1, 1), QDate(2025, 12, 31)};
    mov::TipoMovimiento inicial;
    // Takes the fixed movement type whose key is "PI"; if none matches, `inicial` keeps its
    // default value.
    for (const mov::TipoMovimiento &t : mov::TiposFijos())
        if (t.clave == QLatin1String("PI"))
            inicial = t;
    // A movement of the officer's, committed: an initial budget of 500 for 5100-01 ADM.
    const auto movimiento = [&] {
        // Commits a movement of 500 on 7202/9001, dated 2 March 2025, and returns the id the rule
        // reports through its out parameter.
        Transaction tr(modulo.IBDatabase1);
        int id = 0;
        EXPECT_TRUE(mov::GuardarMovimiento(tr,
                                           {inicial,
                                            QDate(2025, 3, 2),
                                            {7202, 9001},
                                            {},
                                            Decimal(500),
                                            QStringLiteral("Nota")},
                                           k2025, &id)
                        .ok);
        tr.commit();
        return id;
    };
    // A rule of the ledger catalogues on the officer's transaction, committed when accepted.
    const auto regla = [&](const std::function<void()> &interponer,
                           const std::function<pc::ResultadoCatalogo(Transaction &)> &r) {
        // The officer's transaction starts before `interponer` is called, and the rule runs after
        // it. The transaction is committed only when the rule accepts; otherwise it ends when `tr`
        // goes out of scope at return.
        Transaction tr(modulo.IBDatabase1);
        interponer();
        const pc::ResultadoCatalogo resultado = r(tr);
        if (resultado.ok)
            tr.commit();
        return Salida{resultado.ok, resultado.mensaje};
    };
    // A movement rule, whose database failures reach the user as the movements window says them.
    const auto reglaMovimiento =
        [&](const std::function<mov::ResultadoReglaMovimientos(Transaction &)> &r) {
            // A DbError thrown by the rule is not let out. It is turned into the movements
            // window's text through `mensajeError` with ErrorMovimiento, and accepted results join
            // their messages with '\r'.
            Transaction tr(modulo.IBDatabase1);
            try {
                const mov::ResultadoReglaMovimientos resultado = r(tr);
                if (resultado.ok)
                    tr.commit();
                return Salida{resultado.ok, resultado.mensajes.join(u'\r')};
            } catch (const DbError &e) {
                return Salida{false, mensajeError(e, mov::ErrorMovimiento())};
            }
        };
    // The warning percentage of Compras's row `id` in the list per department, on the tab of
    // its articles or of its lines, changed from 10 to 30 and posted.
    constexpr int kArticulos = 0, kLineas = 1;
    // Builds a case step. `pestana`, `clave` and `id` are captured by value because they are
    // parameters of this outer call, which has returned before the step runs.
    const auto porcentajeDepto = [&](int pestana, const char *clave, int id) {
        return [&, pestana, clave, id](const std::function<void()> &interponer) {
            pres::DeptosArts ventana(modulo.IBDatabase1);
            abrirEnCompras(ventana);
            rq::catalogos::TablaEditable &t = ventana.tabla(pestana);
            // The grid holds 30 before `interponer` runs. Dialogs are cleared afterwards, so
            // `lastText` can only come from the post.
            t.ponerValor(fila(t, clave, id), QStringLiteral("PCTJE_AVISO"), 30);
            interponer();
            dialogs->clear();
            const Salida s = ultimo(t.post());
            ventana.Cerrar();
            return s;
        };
    };
    using Fila = test::CambioInterpuesto::Fila;

    // Each case gives a name, the row by table and key columns, the SET the other workstation
    // writes, the officer's step, the expected message, a SELECT of the row afterwards, and its
    // expected value; two cases also name a further table. probarInterpuestos runs them in order.
    const test::CasoInterpuesto casos[] = {
        {"un tipo de cuenta guardado", Fila{"QZRQ_TIPOS_CUENTAS", {{"TIPO_CUENTA_ID", "9801"}}},
         "CLAVE_TIPO_CUENTA = 'OT'",
         [&](const auto &interponer) {
             return regla(interponer, [](Transaction &t) {
                 // The expected "Capital/CA" shows that neither the save's 'Capital 2' nor the
                 // other workstation's key 'OT' reached the row.
                 return pc::GuardarTipoCuenta(t, {9801, "Capital 2", "CA"},
                                              pc::TipoCuenta{9801, "Capital", "CA"});
             });
         },
         kMensajeBloqueo,
         "SELECT NOMBRE || '/' || CLAVE_TIPO_CUENTA FROM QZRQ_TIPOS_CUENTAS WHERE "
         "TIPO_CUENTA_ID = 9801",
         "Capital/CA"},
        {"un tipo de cuenta eliminado", Fila{"QZRQ_TIPOS_CUENTAS", {{"TIPO_CUENTA_ID", "9801"}}},
         "CLAVE_TIPO_CUENTA = 'OT'",
         [&](const auto &interponer) {
             return regla(interponer,
                          [](Transaction &t) { return pc::EliminarTipoCuenta(t, 9801); });
         },
         kMensajeBloqueo,
         "SELECT NOMBRE || '/' || CLAVE_TIPO_CUENTA FROM QZRQ_TIPOS_CUENTAS WHERE "
         "TIPO_CUENTA_ID = 9801",
         "Capital/CA"},
        {"un fondo guardado", Fila{"QZRQ_FONDOS", {{"FONDO_ID", "9010"}}}, "CLAVE_FONDO = 'OT'",
         [&](const auto &interponer) {
             return regla(interponer, [](Transaction &t) {
                 return pc::GuardarFondo(t, {9010, "Fondo estatal 2", "FE"},
                                         pc::Fondo{9010, "Fondo estatal", "FE"});
             });
         },
         kMensajeBloqueo,
         "SELECT NOMBRE || '/' || CLAVE_FONDO FROM QZRQ_FONDOS WHERE FONDO_ID = 9010",
         "Fondo estatal/FE"},
        {"un fondo eliminado", Fila{"QZRQ_FONDOS", {{"FONDO_ID", "9020"}}}, "CLAVE_FONDO = 'OT'",
         [&](const auto &interponer) {
             return regla(interponer, [](Transaction &t) { return pc::EliminarFondo(t, 9020); });
         },
         kMensajeBloqueo,
         "SELECT NOMBRE || '/' || CLAVE_FONDO FROM QZRQ_FONDOS WHERE FONDO_ID = 9020",
         "Fondo libre/FL"},
        {"un centro de costos guardado", Fila{"QZRQ_CENTROS_COSTOS", {{"CENTRO_COSTO_ID", "9002"}}},
         "CLAVE_CENTRO = 'OT'",
         [&](const auto &interponer) {
             return regla(interponer, [](Transaction &t) {
                 return pc::GuardarCentroCosto(t, {9002, 9000, "Obras 2", "OBR", 0},
                                               pc::CentroCosto{9002, 9000, "Obras", "OBR", 0});
             });
         },
         kMensajeBloqueo,
         "SELECT NOMBRE || '/' || CLAVE_CENTRO FROM QZRQ_CENTROS_COSTOS WHERE CENTRO_COSTO_ID = 9002",
         "Obras/OBR"},
        {"un centro de costos eliminado",
         Fila{"QZRQ_CENTROS_COSTOS", {{"CENTRO_COSTO_ID", "9004"}}}, "CLAVE_CENTRO = 'OT'",
         [&](const auto &interponer) {
             return regla(interponer,
                          [](Transaction &t) { return pc::EliminarCentroCosto(t, 9004); });
         },
         kMensajeBloqueo,
         "SELECT NOMBRE || '/' || CLAVE_CENTRO FROM QZRQ_CENTROS_COSTOS WHERE CENTRO_COSTO_ID = 9004",
         "Libre/LIB"},
        {"una cuenta de presupuesto abierta y cambiada",
         Fila{"QZRQ_CUENTAS_CO_AFEC", {{"CUENTA_ID", "7203"}, {"CENTRO_COSTO_ID", "9001"}}},
         "TIPO_CUENTA_ID = 9801",
         [&](const auto &interponer) {
             // Builds the assignment from the current binding of 7203 in cost centre 9001. It
             // keeps that binding's stages but sets porEjercer to 1250, and `a.original` is
             // dereferenced as found.
             return regla(interponer, [](Transaction &t) {
                 pc::Asignacion a;
                 for (const auto &c : pc::LeerAsignaciones(t, {7203}))
                     if (c.centroCostoId == 9001)
                         a.original = c;
                 a.centroCostoId = 9001;
                 a.cuentas = {7203};
                 a.etapas = a.original->etapas;
                 a.etapas.porEjercer = QStringLiteral("1250");
                 return pc::AsignarCentroCostos(t, a);
             });
         },
         pc::kMensajeCuentaEnUso,
         "SELECT COALESCE(CTA_POREJERCER, '-') || '/' || COALESCE(TIPO_CUENTA_ID, 0) FROM "
         "QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = 7203 AND CENTRO_COSTO_ID = 9001",
         "-/0"},
        {"una cuenta de presupuesto desasignada",
         Fila{"QZRQ_CUENTAS_CO_AFEC", {{"CUENTA_ID", "7204"}, {"CENTRO_COSTO_ID", "9003"}}},
         "TIPO_CUENTA_ID = 9801",
         [&](const auto &interponer) {
             // The removal counts as gone through only if it is accepted and removed exactly one
             // binding. "1/0" means the binding remains and its type is still unset.
             Transaction tr(modulo.IBDatabase1);
             interponer();
             pc::CuentaPresupuesto cuenta;
             cuenta.cuentaId = 7204;
             const auto r = pc::EliminarAsignacion(tr, 9003, {cuenta});
             if (r.ok)
                 tr.commit();
             return Salida{r.ok && r.eliminadas == 1, r.mensaje};
         },
         pc::kMensajeCuentaEnUso,
         "SELECT COUNT(*) || '/' || COALESCE(MAX(TIPO_CUENTA_ID), 0) FROM QZRQ_CUENTAS_CO_AFEC "
         "WHERE CUENTA_ID = 7204 AND CENTRO_COSTO_ID = 9003",
         "1/0"},
        {"un movimiento nuevo, cuya cuenta cambia al insertarlo",
         Fila{"QZRQ_CUENTAS_CO_AFEC", {{"CUENTA_ID", "7202"}, {"CENTRO_COSTO_ID", "9002"}}},
         "TIPO_CUENTA_ID = 9801",
         [&](const auto &interponer) {
             // Unlike `regla`, here `interponer` runs before the movement's transaction exists.
             // "0/0" means no movement reached cost centre 9002 and the binding's type stays
             // unset.
             interponer();
             return reglaMovimiento([&](Transaction &t) {
                 return mov::GuardarMovimiento(t,
                                               {inicial,
                                                QDate(2025, 3, 2),
                                                {7202, 9002},
                                                {},
                                                Decimal(300),
                                                QStringLiteral("Nota")},
                                               k2025);
             });
         },
         kMensajeCuentaBloqueada,
         "SELECT (SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS WHERE CENTRO_COSTO_FTE_ID = 9002) || '/' "
         "|| COALESCE(TIPO_CUENTA_ID, 0) FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = 7202 AND "
         "CENTRO_COSTO_ID = 9002",
         "0/0", "QZRQ_MOVIMIENTOS"},
        {"un movimiento modificado", Fila{"QZRQ_MOVIMIENTOS", {{"DESCRIPCION", "'Modificable'"}}},
         "DESCRIPCION = 'Otra'",
         [&](const auto &interponer) {
             // The new movement is tagged 'Modificable' so that the case's row key, DESCRIPCION,
             // finds it; later cases tag theirs differently.
             const int id = movimiento();
             exec(QStringLiteral("UPDATE QZRQ_MOVIMIENTOS SET DESCRIPCION = 'Modificable' WHERE "
                                 "MOVIMIENTO_ID = %1")
                      .arg(id));
             // The listing is read in its own transaction, rolled back before `interponer`, and
             // its last row is what the modification is built from.
             Transaction lectura(modulo.IBDatabase1);
             const std::vector<Row> filas =
                 mov::ListarMovimientosPeriodo(lectura, {7202, 9001}, k2025);
             const Row fila = filas.back();
             lectura.rollback();
             interponer();
             // Raises the amount to 600. "500:Modificable" means both the amount and the
             // description stay as they were.
             return reglaMovimiento([&](Transaction &t) {
                 return mov::ModificarMovimiento(t, mov::MovimientoDeFila(fila),
                                                 mov::TipoDeFila(fila), QDate(2025, 3, 2),
                                                 Decimal(600), k2025);
             });
         },
         kMensajeCuentaBloqueada,
         "SELECT LIST(CAST(IMPORTE_CUENTA_FTE AS INTEGER) || ':' || DESCRIPCION) FROM "
         "QZRQ_MOVIMIENTOS WHERE DESCRIPCION <> 'Nota'",
         "500:Modificable"},
        {"un movimiento cancelado", Fila{"QZRQ_MOVIMIENTOS", {{"DESCRIPCION", "'Cancelable'"}}},
         "DESCRIPCION = 'Otra'",
         [&](const auto &interponer) {
             // Cancels the tagged movement by its id. "N:Cancelable" means it is neither cancelled
             // nor renamed to 'Otra'.
             const int id = movimiento();
             exec(QStringLiteral("UPDATE QZRQ_MOVIMIENTOS SET DESCRIPCION = 'Cancelable' WHERE "
                                 "MOVIMIENTO_ID = %1")
                      .arg(id));
             interponer();
             return reglaMovimiento(
                 [&](Transaction &t) { return mov::CancelarMovimiento(t, id, k2025); });
         },
         kMensajeCuentaBloqueada,
         "SELECT LIST(CANCELADO || ':' || DESCRIPCION) FROM QZRQ_MOVIMIENTOS WHERE DESCRIPCION "
         "= 'Cancelable' OR DESCRIPCION = 'Otra'",
         "N:Cancelable"},
        {"un mes de la matriz de saldos iniciales",
         Fila{"QZRQ_PERIODOS",
              {{"ANO", "2029"}, {"CUENTA_ID", "7202"}, {"CENTRO_COSTO_ID", "9001"}}},
         "FEBRERO = 7",
         [&](const auto &interponer) {
             {
                 // The 2029 budgets are committed in their own transaction before the window reads
                 // them.
                 Transaction tr(modulo.IBDatabase1);
                 pres::matriz::GenerarPresupuestosIniciales(tr, 2029);
                 tr.commit();
             }
             pres::matriz::TfmMatrizSaldosIni ventana(modulo);
             ventana.Ano = QStringLiteral("2029");
             ventana.HabilitarImportacion = true;
             EXPECT_TRUE(ventana.GenerarPresupuestosIniciales());
             pres::matriz::ModeloMatriz &m = *ventana.modelo();
             // Same lookup as the other test: the "Enero" column and the 7202/9001 row, each left
             // at -1 if absent.
             int enero = -1;
             for (int c = 0; c < m.columnCount(); ++c)
                 if (m.headerData(c, Qt::Horizontal).toString() == QLatin1String("Enero"))
                     enero = c;
             int adm = -1;
             for (size_t f = 0; f < m.filas().size(); ++f)
                 if (m.filas()[f].cuentaId == 7202 && m.filas()[f].centroCostoId == 9001)
                     adm = static_cast<int>(f);
             // The other workstation's February 7 arrives after the window read the row and before
             // January is edited. "0/0" means neither value was written.
             interponer();
             dialogs->clear();
             const Salida s = ultimo(m.setData(m.index(adm, enero), QStringLiteral("500")));
             ventana.Button2Click();
             return s;
         },
         kMensajeBloqueo,
         "SELECT CAST(ENERO AS INTEGER) || '/' || CAST(FEBRERO AS INTEGER) FROM QZRQ_PERIODOS "
         "WHERE ANO = 2029 AND CUENTA_ID = 7202 AND CENTRO_COSTO_ID = 9001",
         "0/0"},
        {"una regla de línea cambiada", Fila{"QZRQ_CUENTAS_LINEAS", {{"CUENTA_LINEA_ID", "9721"}}},
         "CUENTA_ID = 7202",
         [&](const auto &interponer) {
             // The grid is edited to 7204 before `interponer`. The expected 7203 means neither
             // that value nor the other workstation's 7202 reached the row.
             pres::cuentaslineas::ConfiguracionCuentasLineas ventana(modulo);
             EXPECT_TRUE(ventana.AbrirDatos());
             rq::catalogos::TablaEditable &t = ventana.lineasCuentas();
             t.ponerValor(fila(t, "CUENTA_LINEA_ID", 9721), QStringLiteral("CUENTA_ID"), 7204);
             interponer();
             dialogs->clear();
             const Salida s = ultimo(t.post());
             ventana.Cerrar();
             return s;
         },
         kMensajeBloqueo, "SELECT CUENTA_ID FROM QZRQ_CUENTAS_LINEAS WHERE CUENTA_LINEA_ID = 9721",
         "7203"},
        {"una regla de línea borrada", Fila{"QZRQ_CUENTAS_LINEAS", {{"CUENTA_LINEA_ID", "9721"}}},
         "CUENTA_ID = 7202",
         [&](const auto &interponer) {
             pres::cuentaslineas::ConfiguracionCuentasLineas ventana(modulo);
             EXPECT_TRUE(ventana.AbrirDatos());
             rq::catalogos::TablaEditable &t = ventana.lineasCuentas();
             // Here `interponer` comes before the deletion prompt, which is answered yes in
             // advance; the row must survive with 7203.
             interponer();
             dialogs->clear();
             dialogs->answerYes();
             const Salida s = ultimo(t.borrar(fila(t, "CUENTA_LINEA_ID", 9721)));
             ventana.Cerrar();
             return s;
         },
         kMensajeBloqueo, "SELECT CUENTA_ID FROM QZRQ_CUENTAS_LINEAS WHERE CUENTA_LINEA_ID = 9721",
         "7203"},
        {"un presupuesto de unidades cambiado",
         Fila{"QZRQ_PRESUPUESTOS_UNIDS", {{"PRESUPUESTO_UNID_ID", "8811"}}}, "UNIDADES = 70",
         [&](const auto &interponer) {
             // Opened on 2025, the year of the fixture's row 8811 with 60 units. 60 must remain,
             // not the grid's 80 or the other workstation's 70.
             pres::ArtsUnidsPresu ventana(modulo.IBDatabase1);
             EXPECT_TRUE(ventana.Abrir(2025));
             ventana.Actualizar();
             rq::catalogos::TablaEditable &t = ventana.tabla();
             t.ponerValor(fila(t, "PRESUPUESTO_UNID_ID", 8811), QStringLiteral("UNIDADES"), 80);
             interponer();
             dialogs->clear();
             const Salida s = ultimo(t.post());
             ventana.Cerrar();
             return s;
         },
         kMensajeBloqueo,
         "SELECT CAST(UNIDADES AS INTEGER) FROM QZRQ_PRESUPUESTOS_UNIDS WHERE "
         "PRESUPUESTO_UNID_ID = 8811",
         "60"},
        {"un presupuesto de unidades eliminado",
         Fila{"QZRQ_PRESUPUESTOS_UNIDS", {{"PRESUPUESTO_UNID_ID", "8811"}}}, "UNIDADES = 70",
         [&](const auto &interponer) {
             pres::ArtsUnidsPresu ventana(modulo.IBDatabase1);
             EXPECT_TRUE(ventana.Abrir(2025));
             ventana.Actualizar();
             interponer();
             dialogs->clear();
             dialogs->answerYes();
             // `Eliminar` returns no result here, so the case reports false with the last dialog
             // text. The expected text is kNoEsPosibleEliminar followed by the lock message.
             ventana.Eliminar(fila(ventana.tabla(), "PRESUPUESTO_UNID_ID", 8811));
             ventana.Cerrar();
             return Salida{false, dialogs->lastText()};
         },
         pres::kNoEsPosibleEliminar + kMensajeBloqueo,
         "SELECT CAST(UNIDADES AS INTEGER) FROM QZRQ_PRESUPUESTOS_UNIDS WHERE "
         "PRESUPUESTO_UNID_ID = 8811",
         "60"},
        {"un artículo de departamento cambiado",
         Fila{"QZRQ_DEPTOS_ARTICULOS", {{"DEPTO_ARTICULO_ID", "8821"}}}, "PCTJE_AVISO = 20",
         porcentajeDepto(kArticulos, "DEPTO_ARTICULO_ID", 8821), kMensajeBloqueo,
         "SELECT PCTJE_AVISO FROM QZRQ_DEPTOS_ARTICULOS WHERE DEPTO_ARTICULO_ID = 8821", "10"},
        {"una línea de departamento cambiada",
         Fila{"QZRQ_DEPTOS_LINEAS", {{"DEPTO_LINEA_ID", "8822"}}}, "PCTJE_AVISO = 20",
         porcentajeDepto(kLineas, "DEPTO_LINEA_ID", 8822), kMensajeBloqueo,
         "SELECT PCTJE_AVISO FROM QZRQ_DEPTOS_LINEAS WHERE DEPTO_LINEA_ID = 8822", "10"},
        {"los importes de autorización de un usuario",
         Fila{"QZRQ_IMPORTES_USUARIOS_A1", {{"IMPORTE_USUARIO_A1_ID", "8841"}}},
         "IMPORTE_FINAL = 999",
         [&](const auto &interponer) {
             // The ranges are read in a transaction that is rolled back before `interponer`. The
             // new ranges 0–150 and 151–250 are then saved, and an empty message counts as
             // accepted.
             Transaction tr(modulo.IBDatabase1);
             const pres::RangosUsuario leidos = pres::LeerRangosUsuario(tr, 4);
             tr.rollback();
             interponer();
             try {
                 const QString m = pres::GuardarRangosUsuario(
                     tr, 4, leidos, {Decimal(0), Decimal(150)}, {Decimal(151), Decimal(250)});
                 return Salida{m.isEmpty(), m};
             } catch (const DbError &e) {
                 return Salida{false, mensajeError(e)};
             }
         },
         kMensajeBloqueo,
         "SELECT CAST(A.IMPORTE_FINAL AS INTEGER) || '/' || CAST(B.IMPORTE_FINAL AS INTEGER) "
         "FROM QZRQ_IMPORTES_USUARIOS_A1 A, QZRQ_IMPORTES_USUARIOS_A2 B WHERE "
         "A.IMPORTE_USUARIO_A1_ID = 8841 AND B.IMPORTE_USUARIO_A2_ID = 8842",
         "100/200"},
        {"el inicio de un periodo", Fila{"QZRQ_PREFER_MOD", {{"NOMBRE", "'FECHA_INI_PERIODO'"}}},
         "VALOR = '01/01/2031'",
         [&](const auto &interponer) {
             // Generates a period start in mode Cero from 1 January 2030 over the 2025 period.
             // "0/01/01/2025" traces as no QZRQ_PERIODOS_PRES rows, then '/', then the preference
             // still holding the 01/01/2025 set above.
             Transaction tr(modulo.IBDatabase1);
             interponer();
             try {
                 const pres::periodos::ResultadoReglaMovimientos r =
                     pres::periodos::GenerarInicioPeriodo(
                         tr, {pres::periodos::ModoInicio::Cero, QDate(2030, 1, 1), 0},
                         {QDate(2025, 1, 1), QDate(2025, 12, 31)});
                 if (r.ok)
                     tr.commit();
                 return Salida{r.ok, r.mensajes.join(u'\r')};
             } catch (const DbError &e) {
                 return Salida{false, mensajeError(e)};
             }
         },
         kMensajeBloqueo,
         "SELECT (SELECT COUNT(*) FROM QZRQ_PERIODOS_PRES) || '/' || (SELECT VALOR FROM "
         "QZRQ_PREFER_MOD WHERE NOMBRE = 'FECHA_INI_PERIODO') FROM RDB$DATABASE",
         "0/01/01/2025", "QZRQ_PERIODOS_PRES"},
    };
    // Runs every case with the `admin` connection rather than a second officer attachment.
    test::probarInterpuestos(admin, casos);
}
