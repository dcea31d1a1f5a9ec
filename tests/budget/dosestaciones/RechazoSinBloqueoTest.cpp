// The budget officer's editors and grids write in a transaction that stays open while a refusal
// is read (the ledger catalogues' editors, the account-per-line rules, the initial-balance
// matrix): a write they refuse after re-reading its row under a lock must leave that row free
// for the officer's other workstation, while the refusal is on screen and after it (see
// RechazoSinBloqueo.h).
#include "budget/catalogos/CatalogosPresupuesto.h"
#include "budget/catalogos/ui/TfmCuentasCo.h"
#include "budget/cuentaslineas/ConfiguracionCuentas.h"
#include "budget/matriz/MatrizSaldos.h"
#include "budget/matriz/ui/TfmMatrizSaldosIni.h"
#include "common/errores/MensajeError.h"
#include "tests/budget/dosestaciones/FixturaDosEstaciones.h"
#include "tests/support/RechazoSinBloqueo.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace rq;

namespace {

namespace pc = rq::presupuesto::catalogos;
namespace pres = rq::presupuesto;
using RechazoSinBloqueoPresupuestoTest = test::DosEstacionesFixture;

// Each entry of `casos` names a case, a step that makes the officer's write and returns whether it
// went through with the text read, the refusal text expected, a check that the refusing side is
// still open, and a statement for the other workstation on the same row. probarRechazosSinBloqueo
// runs them in order against `otraEstacion`, so state left by one case must be cleared by
// `empezar` at the start of the next.
TEST_F(RechazoSinBloqueoPresupuestoTest, UnRechazoNoDejaLaFilaBloqueada)
{
    RQ_OFICIAL();
    otorgar({QStringLiteral("0")});
    // The account type in use by a budget account.
    exec(QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET TIPO_CUENTA_ID = 9801 WHERE CUENTA_ID "
                        "= 7204 AND CENTRO_COSTO_ID = 9003"));
    {
        // The 2029 initial budgets are generated and committed once, before any case, so the
        // matrix case finds QZRQ_PERIODOS rows for 2029 both in its window and from the other
        // workstation.
        Transaction tr(modulo.IBDatabase1);
        pres::matriz::GenerarPresupuestosIniciales(tr, 2029);
        tr.commit();
    }
    // A separate attachment as the officer, standing for the second workstation; it stays attached
    // through every case.
    Database otraEstacion;
    otraEstacion.attach(oficial());

    // An editor of the ledger catalogues: its rule on its own transaction, kept open as the
    // editor keeps it after a refusal.
    std::optional<Transaction> editor;
    // Each call replaces any earlier editor transaction, because `emplace` destroys the old one
    // first, then runs the rule on the new one and neither commits nor rolls it back. A refused
    // write therefore keeps its transaction open, as the editor does while the refusal is read.
    const auto regla = [&](const std::function<pc::ResultadoCatalogo(Transaction &)> &r) {
        editor.emplace(modulo.IBDatabase1);
        const pc::ResultadoCatalogo resultado = r(*editor);
        return test::Escrito{resultado.ok, resultado.mensaje};
    };
    // True only while an editor transaction exists and is still active; this is the "still open"
    // check of the catalogue cases.
    const auto editorAbierto = [&] { return editor && editor->active(); };
    // Commits from the other workstation before the officer's rule runs, so the original values
    // the rule is given no longer match the row and the save is refused as modified.
    const auto cambiar = [&](const QString &sql) { test::execCommitted(otraEstacion, sql); };
    // Both windows live outside the case lambdas so that they, and the transactions they hold,
    // outlive the case's return while the refusal is checked.
    std::unique_ptr<pres::cuentaslineas::ConfiguracionCuentasLineas> reglas;
    std::unique_ptr<pres::matriz::TfmMatrizSaldosIni> matriz;
    // Count of open transactions on the officer's database at the start of a case;
    // `ventanaAbierta` compares against it.
    int base = 0;
    // Releases whatever the previous case held, in this order: the editor transaction, then the
    // rules window, which is closed before it is destroyed, then the matrix and the scripted
    // dialogs. The baseline is counted last so that it excludes what was just released.
    const auto empezar = [&] {
        editor.reset();
        if (reglas)
            reglas->Cerrar();
        reglas.reset();
        matriz.reset();
        dialogs->clear();
        base = test::transaccionesAbiertas(modulo.IBDatabase1);
    };
    // True when the window opened in this case holds more transactions than at its start; for
    // example, a baseline of 1 with 2 now open counts as open.
    const auto ventanaAbierta = [&] {
        return test::transaccionesAbiertas(modulo.IBDatabase1) > base;
    };
    // Pairs whether a window's post or delete went through with the last text its dialogs showed.
    const auto ultimo = [&](bool ok) { return test::Escrito{ok, dialogs->lastText()}; };

    const test::CasoRechazo casos[] = {
        {"an account type changed here and elsewhere",
         [&] {
             empezar();
             // The name becomes 'Capital B', so the original given below, Capital/CA, no longer
             // matches the row.
             cambiar(QStringLiteral("UPDATE QZRQ_TIPOS_CUENTAS SET NOMBRE = 'Capital B' WHERE "
                                    "TIPO_CUENTA_ID = 9801"));
             return regla([](Transaction &t) {
                 return pc::GuardarTipoCuenta(t, {9801, "Capital 2", "CA"},
                                              pc::TipoCuenta{9801, "Capital", "CA"});
             });
         },
         kMensajeModificado, editorAbierto,
         QStringLiteral("UPDATE QZRQ_TIPOS_CUENTAS SET NOMBRE = 'Capital' WHERE "
                        "TIPO_CUENTA_ID = 9801")},
        {"an account type in use, deleted",
         [&] {
             empezar();
             // Type 9801 is in use because the update above gave the affected account 7204/9003
             // that type; the deletion is refused with the related-record message instead.
             return regla([](Transaction &t) { return pc::EliminarTipoCuenta(t, 9801); });
         },
         QStringLiteral("No es posible eliminar este tipo de cuenta porque está relacionado a "
                        "otro registro."),
         editorAbierto,
         QStringLiteral("UPDATE QZRQ_TIPOS_CUENTAS SET CLAVE_TIPO_CUENTA = 'CB' WHERE "
                        "TIPO_CUENTA_ID = 9801")},
        {"a fund changed here and elsewhere",
         [&] {
             empezar();
             // Same pattern as the account type: the stored name changes away from the original
             // 'Fondo estatal' passed to the save.
             cambiar(QStringLiteral(
                 "UPDATE QZRQ_FONDOS SET NOMBRE = 'Fondo estatal B' WHERE FONDO_ID = 9010"));
             return regla([](Transaction &t) {
                 return pc::GuardarFondo(t, {9010, "Fondo estatal 2", "FE"},
                                         pc::Fondo{9010, "Fondo estatal", "FE"});
             });
         },
         kMensajeModificado, editorAbierto,
         QStringLiteral("UPDATE QZRQ_FONDOS SET NOMBRE = 'Fondo estatal' WHERE FONDO_ID = 9010")},
        {"a fund in use, deleted",
         [&] {
             empezar();
             return regla([](Transaction &t) { return pc::EliminarFondo(t, 9010); });
         },
         QStringLiteral("No es posible eliminar este tipo de fondo porque está relacionado a "
                        "otro registro."),
         editorAbierto,
         QStringLiteral("UPDATE QZRQ_FONDOS SET CLAVE_FONDO = 'FB' WHERE FONDO_ID = 9010")},
        {"a cost centre changed here and elsewhere",
         [&] {
             empezar();
             // The stored name becomes 'Obras B' while the save still passes 'Obras' as its
             // original.
             cambiar(QStringLiteral("UPDATE QZRQ_CENTROS_COSTOS SET NOMBRE = 'Obras B' WHERE "
                                    "CENTRO_COSTO_ID = 9002"));
             return regla([](Transaction &t) {
                 return pc::GuardarCentroCosto(t, {9002, 9000, "Obras 2", "OBR", 0},
                                               pc::CentroCosto{9002, 9000, "Obras", "OBR", 0});
             });
         },
         kMensajeModificado, editorAbierto,
         QStringLiteral(
             "UPDATE QZRQ_CENTROS_COSTOS SET NOMBRE = 'Obras' WHERE CENTRO_COSTO_ID = 9002")},
        {"a cost centre in use, deleted",
         [&] {
             empezar();
             // Deletes cost centre 9001; the save case above works on 9002.
             return regla([](Transaction &t) { return pc::EliminarCentroCosto(t, 9001); });
         },
         QStringLiteral("No es posible eliminar este centro de costos porque está relacionado "
                        "a otro registro."),
         editorAbierto,
         QStringLiteral(
             "UPDATE QZRQ_CENTROS_COSTOS SET CLAVE_CENTRO = 'ADB' WHERE CENTRO_COSTO_ID = 9001")},
        {"a line's rule changed here and elsewhere",
         [&] {
             empezar();
             // The window reads its data before the other workstation's change, so its grid still
             // holds the row's old CUENTA_ID.
             reglas = std::make_unique<pres::cuentaslineas::ConfiguracionCuentasLineas>(modulo);
             EXPECT_TRUE(reglas->AbrirDatos());
             cambiar(QStringLiteral(
                 "UPDATE QZRQ_CUENTAS_LINEAS SET CUENTA_ID = 7202 WHERE CUENTA_LINEA_ID = 9721"));
             rq::catalogos::TablaEditable &t = reglas->lineasCuentas();
             // Posting 7204 over a row that now holds 7202 in the database is expected to be
             // refused as modified.
             t.ponerValor(fila(t, "CUENTA_LINEA_ID", 9721), QStringLiteral("CUENTA_ID"), 7204);
             return ultimo(t.post());
         },
         kMensajeModificado, ventanaAbierta,
         QStringLiteral(
             "UPDATE QZRQ_CUENTAS_LINEAS SET CUENTA_ID = 7203 WHERE CUENTA_LINEA_ID = 9721")},
        {"a line's rule changed elsewhere, deleted here",
         [&] {
             empezar();
             reglas = std::make_unique<pres::cuentaslineas::ConfiguracionCuentasLineas>(modulo);
             EXPECT_TRUE(reglas->AbrirDatos());
             cambiar(QStringLiteral(
                 "UPDATE QZRQ_CUENTAS_LINEAS SET CUENTA_ID = 7202 WHERE CUENTA_LINEA_ID = 9721"));
             rq::catalogos::TablaEditable &t = reglas->lineasCuentas();
             // Answers the deletion prompt in advance, so `borrar` reaches the re-read rather than
             // stopping at the question.
             dialogs->answerYes();
             return ultimo(t.borrar(fila(t, "CUENTA_LINEA_ID", 9721)));
         },
         kMensajeModificado, ventanaAbierta,
         QStringLiteral(
             "UPDATE QZRQ_CUENTAS_LINEAS SET CUENTA_ID = 7203 WHERE CUENTA_LINEA_ID = 9721")},
        {"a month of the initial-balance matrix changed elsewhere",
         [&] {
             empezar();
             matriz = std::make_unique<pres::matriz::TfmMatrizSaldosIni>(modulo);
             matriz->Ano = QStringLiteral("2029");
             matriz->HabilitarImportacion = true;
             // The year 2029 matches the budgets generated before the cases.
             EXPECT_TRUE(matriz->GenerarPresupuestosIniciales());
             pres::matriz::ModeloMatriz &m = *matriz->modelo();
             // Finds the column headed "Enero" and the row of account 7202 in cost centre 9001;
             // each index stays -1 if nothing matches.
             int enero = -1;
             for (int c = 0; c < m.columnCount(); ++c)
                 if (m.headerData(c, Qt::Horizontal).toString() == QLatin1String("Enero"))
                     enero = c;
             int adm = -1;
             for (size_t f = 0; f < m.filas().size(); ++f)
                 if (m.filas()[f].cuentaId == 7202 && m.filas()[f].centroCostoId == 9001)
                     adm = static_cast<int>(f);
             // The other workstation changes February, not January. The refusal expected for the
             // January edit shows the comparison covers the whole row, not only the edited cell.
             cambiar(QStringLiteral("UPDATE QZRQ_PERIODOS SET FEBRERO = 7 WHERE ANO = 2029 AND "
                                    "CUENTA_ID = 7202 AND CENTRO_COSTO_ID = 9001"));
             return ultimo(m.setData(m.index(adm, enero), QStringLiteral("500")));
         },
         kMensajeModificado, ventanaAbierta,
         QStringLiteral("UPDATE QZRQ_PERIODOS SET MARZO = 9 WHERE ANO = 2029 AND CUENTA_ID = "
                        "7202 AND CENTRO_COSTO_ID = 9001")},
    };
    test::probarRechazosSinBloqueo(otraEstacion, *dialogs, casos);
    // Releases the last case's editor, windows and dialogs before the test ends.
    empezar();
}

// Removing a cost centre's bindings holds every binding it reads until the window commits,
// those it refuses (an account with movements) too: the refusals are read once that commit
// let them go, so the officer's other workstation writes such a binding while one is on
// screen.
TEST_F(RechazoSinBloqueoPresupuestoTest, UnaCuentaConMovimientosNoSeLeeBloqueada)
{
    RQ_OFICIAL();
    otorgar({QStringLiteral("424")});
    // A movement on account 7204 in cost centre 9003 gives that binding movements, so its removal
    // is refused with `kConMovimientos`.
    exec(QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, FECHA, CUENTA_FTE_ID, "
                        "CENTRO_COSTO_FTE_ID) VALUES (9851, CURRENT_DATE, 7204, 9003)"));
    Database otraEstacion;
    otraEstacion.attach(oficial());
    const QString kConMovimientos =
        QStringLiteral("La Cuenta Contable:  Equipo tiene movimientos. No es posible eliminarla.");
    QStringList mientrasSeLee;
    // Runs while a dialog is on screen. Only when the refusal is shown, the other workstation
    // writes the binding row with an update that changes no value, and the result of that write is
    // collected.
    dialogs->whileShown([&](const ScriptedDialogService::Shown &s) {
        if (s.text == kConMovimientos)
            mientrasSeLee << test::escribirDesdeOtraEstacion(
                otraEstacion, QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET TIPO_CUENTA_ID = "
                                             "TIPO_CUENTA_ID WHERE CUENTA_ID = 7204 AND "
                                             "CENTRO_COSTO_ID = 9003"));
    });
    pc::TfmCuentasCo fm;
    // The window is opened on the binding's id, read beforehand as SYSDBA.
    ASSERT_TRUE(fm.AbrirCuenta(scalar(QStringLiteral("SELECT CUENTA_CO_AFEC_ID FROM "
                                                     "QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = "
                                                     "7204 AND CENTRO_COSTO_ID = 9003"))
                                   .asInt()));
    // Confirms the removal prompt so the click goes on to the check that refuses it.
    dialogs->answerYes();
    fm.tbEliminarClick();
    // Clears the hook so that later dialogs trigger no writes.
    dialogs->whileShown({});
    // Exactly one refusal must have been shown; on failure every dialog text is printed, joined by
    // '|'.
    ASSERT_EQ(mientrasSeLee.size(), 1) << dialogs->texts().join(u'|').toStdString();
    // An empty result is what the test takes as the other workstation's write having gone through
    // while the refusal was on screen.
    EXPECT_EQ(mientrasSeLee.first().toStdString(), "") << "written while the refusal is on screen";
    // The refusal leaves the binding in place, so exactly one row remains.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = "
                                    "7204 AND CENTRO_COSTO_ID = 9003"))
                  .asInt(),
              1);
}

} // namespace
