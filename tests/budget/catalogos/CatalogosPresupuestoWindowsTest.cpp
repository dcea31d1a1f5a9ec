/*
 * Drives the Qt windows of the budget catalogues by calling their click handlers directly. A
 * scripted dialog service (`dialogs`) records each message shown and its kind, and answers
 * confirmations in advance; `otorgar` grants permission keys. The fixture seeds an account chart
 * with title account 6000 and branch 6100 with children 6101 and 6102. It also seeds two funds,
 * three cost centres and one account type. The tests cover saving and deleting each catalogue,
 * permission checks, selecting an account and binding it to a cost centre, refusing a stale
 * binding window, editing and removing an existing binding, and the account search windows.
 */
#include "budget/catalogos/ui/Busquedas.h"
#include "budget/catalogos/ui/TfmCentrosCostos.h"
#include "budget/catalogos/ui/TfmCuentasCo.h"
#include "budget/catalogos/ui/TfmTiposCuentas.h"
#include "budget/catalogos/ui/TfmTiposFondos.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "tests/shell/catalogos/CatalogosFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::catalogos;

namespace {

// Returns every item text in combo order, blank entries included, so a test can compare the whole
// list at once.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

class CatalogosPresupuestoWindowsTest : public test::CatalogosTest
{
protected:
    // Fund 8401 ('Federal') owns centre 8501, and fund 8402 ('Estatal') owns 8502 and 8503. This
    // is why the Estatal centres are listed first when the funds are sorted by name.
    void SetUp() override
    {
        test::CatalogosTest::SetUp();
        for (
            const char *sql :
            {"INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, NOMBRE, TIPO) "
             "VALUES (6000, '6000', 'Inversión', 'T')",
             "INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, NOMBRE, TIPO) "
             "VALUES (6100, '6000-61', 'Obra pública', 'D')",
             "INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, NOMBRE, TIPO) "
             "VALUES (6101, '6000-61-01', 'Edificación', 'D')",
             "INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, NOMBRE, TIPO) "
             "VALUES (6102, '6000-61-02', 'Caminos', 'D')",
             "INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (8401, 'Federal', 'FE')",
             "INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (8402, 'Estatal', 'ES')",
             "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) "
             "VALUES (8501, 8401, 'Obras')",
             "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) "
             "VALUES (8502, 8402, 'Mantenimiento')",
             "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) "
             "VALUES (8503, 8402, 'Aulas')",
             "INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE, CLAVE_TIPO_CUENTA) "
             "VALUES (8601, 'Capital', 'CA')"})
            exec(QString::fromUtf8(sql));
    }
};

TEST_F(CatalogosPresupuestoWindowsTest, TiposDeCuentas)
{
    TfmTiposCuentas fm;
    QString cerrado;
    // `AlCerrar` receives the name of the record just saved; it is captured here so the test can
    // check it after the window closes.
    fm.AlCerrar = [&](const QString &nombre) { cerrado = nombre; };
    // An id of 0 opens the window for a new record, which leaves "Eliminar" disabled.
    fm.Abrir(0);
    fm.FormShow();
    EXPECT_EQ(fm.windowTitle(), QStringLiteral("Tipos de cuentas"));
    EXPECT_FALSE(fm.barra.tbEliminar->isEnabled());
    fm.eNombre->setText(QStringLiteral("Corriente"));
    // The key 'CA' belongs to seeded type 8601. The refusal is shown as an Information dialog,
    // while the later refusal to delete is shown as an Error.
    fm.eClave->setText(QStringLiteral("CA"));
    fm.tbGuardarClick();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral(
                                    "Ya se encuentra registrado esta clave para tipo de cuenta.")});
    EXPECT_EQ(dialogs->shown().last().kind, ScriptedDialogService::Kind::Information);
    fm.eClave->setText(QStringLiteral("CO"));
    fm.tbGuardarClick();
    // A successful save accepts the dialog and passes the saved name to `AlCerrar`.
    EXPECT_EQ(fm.result(), QDialog::Accepted);
    EXPECT_EQ(cerrado, QStringLiteral("Corriente"));
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM QZRQ_TIPOS_CUENTAS WHERE CLAVE_TIPO_CUENTA = 'CO'")),
              1);

    // A type used by a budget account cannot go.
    exec(QStringLiteral("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, "
                        "CENTRO_COSTO_ID, TIPO_CUENTA_ID) VALUES (8701, 6100, 8501, 8601)"));
    dialogs->clear();
    fm.Abrir(8601);
    fm.FormShow();
    EXPECT_EQ(fm.eNombre->text(), QStringLiteral("Capital"));
    // The scripted "yes" answers the delete confirmation. The recorded texts are therefore the
    // question followed by the refusal.
    dialogs->answerYes();
    fm.tbEliminarClick();
    EXPECT_EQ(dialogs->texts(),
              (QStringList{QStringLiteral("¿Desea eliminar permanentemente este tipo de cuenta?"),
                           QStringLiteral("No es posible eliminar este tipo de cuenta porque está "
                                          "relacionado a otro registro.")}));
    EXPECT_EQ(dialogs->shown().last().kind, ScriptedDialogService::Kind::Error);
}

TEST_F(CatalogosPresupuestoWindowsTest, FondosConSusPermisos)
{
    TfmTiposFondos fm;
    // An existing fund opens read-only, as shown by the disabled name field.
    fm.Abrir(8401);
    fm.FormShow();
    EXPECT_FALSE(fm.eNombre->isEnabled());
    // Without permission, both "Actualizar" and "Eliminar" show a permission message and the
    // window does not enter editing.
    fm.tbActualizarClick();
    fm.tbEliminarClick();
    EXPECT_EQ(
        dialogs->texts(),
        (QStringList{QStringLiteral("Necesita tener permisos para modificar un tipo de fondo."),
                     QStringLiteral("Necesita tener permisos para eliminar un tipo de fondo.")}));
    EXPECT_FALSE(fm.editando());

    // Once keys 193 and 194 are granted, the same clicks get past the permission checks.
    otorgar({QStringLiteral("193"), QStringLiteral("194")});
    dialogs->clear();
    dialogs->answerYes();
    fm.tbEliminarClick();
    // Fund 8401 owns centre 8501, so the delete is refused as related.
    EXPECT_EQ(dialogs->lastText(),
              QStringLiteral("No es posible eliminar este tipo de fondo porque "
                             "está relacionado a otro registro."));
    // In editing mode the fields are enabled and "Eliminar" is disabled until the edit ends.
    fm.tbActualizarClick();
    EXPECT_TRUE(fm.eNombre->isEnabled());
    EXPECT_FALSE(fm.barra.tbEliminar->isEnabled());
    // An empty key is refused before anything is written; the next save with 'FED' is accepted and
    // stored.
    fm.eClave->setText(QString());
    fm.tbGuardarClick();
    EXPECT_EQ(dialogs->lastText(), QStringLiteral("Indique una clave para el fondo."));
    fm.eClave->setText(QStringLiteral("FED"));
    fm.tbGuardarClick();
    EXPECT_EQ(fm.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CLAVE_FONDO FROM QZRQ_FONDOS WHERE FONDO_ID = 8401"))
                  .asString(),
              QStringLiteral("FED"));
}

TEST_F(CatalogosPresupuestoWindowsTest, CentroDeCostosNuevo)
{
    TfmCentrosCostos fm;
    fm.Abrir(0);
    fm.FormShow();
    EXPECT_TRUE(fm.eNombre->isEnabled());
    // Funds are listed by name, so 'Estatal' (8402) comes before 'Federal' (8401).
    EXPECT_EQ(itemsOf(fm.dblcTipoFondo),
              (QStringList{QStringLiteral("Estatal"), QStringLiteral("Federal")}));
    // The department combo starts with a blank entry, so a centre can be saved without a
    // department.
    EXPECT_EQ(itemsOf(fm.dbDeptoCo), (QStringList{QString(), QStringLiteral("Administración"),
                                                  QStringLiteral("Operaciones")}));
    fm.eNombre->setText(QStringLiteral("Aulas"));
    // The default fund is the first one, 'Estatal', which already has a centre named 'Aulas'.
    fm.tbGuardarClick();
    EXPECT_EQ(dialogs->lastText(),
              QStringLiteral("Ya se encuentra registrado este nombre para un centro de costos."));
    fm.eNombre->setText(QStringLiteral("Laboratorios"));
    // Index 1 picks 'Federal' and index 2 of the department combo picks the department stored as
    // 302. The empty key is stored as NULL, which COALESCE turns into 'nulo'.
    fm.dblcTipoFondo->setCurrentIndex(1);
    fm.dbDeptoCo->setCurrentIndex(2);
    fm.tbGuardarClick();
    EXPECT_EQ(fm.result(), QDialog::Accepted);
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT FONDO_ID || '/' || DEPTO_CO_ID || '/' || COALESCE(CLAVE_CENTRO, 'nulo') "
                   "FROM QZRQ_CENTROS_COSTOS WHERE NOMBRE = 'Laboratorios'"))
            .asString(),
        QStringLiteral("8401/302/nulo"));
}

// "Nuevo" on the accounts view: a title account is refused; another opens the binding window
// in mode 1 with the first fund by name and its first cost centre; changing the fund replaces
// the centres; saving binds the three accounts of the branch.
TEST_F(CatalogosPresupuestoWindowsTest, AsignarDesdeLaLista)
{
    TfmCuentasCo cuentasCo;
    // The selection window is built on the accounts window it opens, so choosing an account leads
    // into `cuentasCo`.
    TfmCuentasCo_Sel sel(cuentasCo);
    sel.FormShow();
    EXPECT_EQ(sel.windowTitle(), QStringLiteral("Seleccione una Cuenta Contable"));
    // Keys typed into the grid build a search text, and the current row moves to the first match.
    // Here "60" lands on title account 6000.
    sel.teclaEnRejilla(Qt::Key_6, QStringLiteral("6"));
    sel.teclaEnRejilla(Qt::Key_0, QStringLiteral("0"));
    EXPECT_EQ(
        sel.cuentas().valor(sel.dbgCuentas->filaActual(), QStringLiteral("CUENTA_PT")).asString(),
        QStringLiteral("6000"));
    // A title account cannot be chosen. The double click shows the title message instead of
    // opening the binding window.
    sel.dbgCuentasDblClick();
    EXPECT_EQ(dialogs->lastText(), kMensajeCuentaTitulo);
    // "Aceptar" chooses as the double click does; "Cancelar" leaves without choosing.
    EXPECT_EQ(sel.btnAceptar->text(), QStringLiteral("Aceptar"));
    EXPECT_EQ(sel.btnCancelar->text(), QStringLiteral("Cancelar"));
    dialogs->clear();
    sel.btnAceptar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{kMensajeCuentaTitulo});

    // Backspace removes the typed search text entirely.
    sel.teclaEnRejilla(Qt::Key_Backspace, {});
    EXPECT_TRUE(sel.textoBusqueda().isEmpty());
    sel.teclaEnRejilla(Qt::Key_6, QStringLiteral("6000-61"));
    bool revisado = false;
    // The binding window runs its own event loop inside the double click. The checks are therefore
    // posted to run inside that loop, and `revisado` proves they ran before the double click
    // returned.
    QTimer::singleShot(0, &cuentasCo, [&] {
        EXPECT_EQ(cuentasCo.ModoApertura, 1);
        EXPECT_EQ(cuentasCo.eNoCuenta->text(), QStringLiteral("6000-61"));
        // The new binding starts on the first fund by name and lists only that fund's centres,
        // sorted by name.
        EXPECT_EQ(cuentasCo.dblcFondo->currentText(), QStringLiteral("Estatal"));
        EXPECT_EQ(itemsOf(cuentasCo.dblcCentroCostos),
                  (QStringList{QStringLiteral("Aulas"), QStringLiteral("Mantenimiento")}));
        EXPECT_EQ(cuentasCo.dsCtasAfect().filas(), 3);
        // The test calls `dblcFondoChange` itself after changing the index. The centre list then
        // holds only 'Obras', the single centre of 'Federal'.
        cuentasCo.dblcFondo->setCurrentIndex(1);
        cuentasCo.dblcFondoChange();
        EXPECT_EQ(itemsOf(cuentasCo.dblcCentroCostos), QStringList{QStringLiteral("Obras")});
        cuentasCo.dbPagado->setText(QStringLiteral("8.2.7"));
        // Type index 1 gives TIPO_CUENTA_ID 8601, as the final count confirms. Saving binds all
        // three accounts of the branch to 8501.
        cuentasCo.dblcTipoCuenta->setCurrentIndex(1);
        cuentasCo.tbGuardarClick();
        revisado = true;
    });
    sel.dbgCuentasDblClick();
    EXPECT_TRUE(revisado);
    EXPECT_EQ(sel.result(), QDialog::Accepted);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_AFEC WHERE CENTRO_COSTO_ID = 8501 "
                  "AND CTA_PAGADO = '8.2.7' AND TIPO_CUENTA_ID = 8601")),
              3);
}

// Another workstation binds one account of the branch to the same centre while this window is
// open: its save is refused as stale, again on a second try, and the other's binding stays.
TEST_F(CatalogosPresupuestoWindowsTest, UnaVentanaViejaNoPisaLaAsignacionDeOtraEstacion)
{
    TfmCuentasCo fm;
    // The binding window opens directly for account 6100, and its read of the existing bindings
    // happens here.
    ASSERT_TRUE(fm.NuevaAsignacion(6100));
    fm.dblcFondo->setCurrentIndex(fm.dblcFondo->findText(QStringLiteral("Federal")));
    fm.dblcFondoChange();
    ASSERT_EQ(fm.dblcCentroCostos->currentText(), QStringLiteral("Obras"));
    // Another workstation's committed binding of 6101 to centre 8501 appears after the window read
    // the branch.
    exec(QStringLiteral("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, "
                        "CENTRO_COSTO_ID, CTA_PAGADO) VALUES (8701, 6101, 8501, 'OTRA')"));
    fm.dbPagado->setText(QStringLiteral("8.2.7"));
    // The second attempt is refused in the same way: a failed save does not refresh what the
    // window read, so it cannot overwrite the other binding.
    for (int intento = 0; intento < 2; ++intento) {
        dialogs->clear();
        fm.tbGuardarClick();
        EXPECT_EQ(dialogs->lastText(), kMensajeModificado);
        EXPECT_NE(fm.result(), QDialog::Accepted);
    }
    // After leaving, the other workstation's single row is the only one, still holding 'OTRA'.
    fm.tbSalirClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_AFEC")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CTA_PAGADO FROM QZRQ_CUENTAS_CO_AFEC")).asString(),
              QStringLiteral("OTRA"));
}

// An existing binding opens with its values, read-only; "Actualizar" opens the stage accounts
// and the type but not the fund or centre; "Eliminar" needs key 424, asks, and names an
// account with movements.
TEST_F(CatalogosPresupuestoWindowsTest, CuentaExistente)
{
    exec(QStringLiteral("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, "
                        "CENTRO_COSTO_ID, CTA_EJERCIDO) VALUES (8701, 6101, 8502, '8.2.5')"));
    TfmCuentasCo fm;
    // Mode 2 means an existing binding is open. The fund shown is 'Estatal' because centre 8502
    // belongs to fund 8402.
    ASSERT_TRUE(fm.AbrirCuenta(8701));
    EXPECT_EQ(fm.ModoApertura, 2);
    EXPECT_EQ(fm.eNomCuenta->text(), QStringLiteral("Edificación"));
    EXPECT_EQ(fm.dbEjercido->text(), QStringLiteral("8.2.5"));
    EXPECT_EQ(fm.dblcFondo->currentText(), QStringLiteral("Estatal"));
    EXPECT_EQ(fm.dblcCentroCostos->currentText(), QStringLiteral("Mantenimiento"));
    EXPECT_FALSE(fm.dbEjercido->isEnabled());
    // "Actualizar" enables the stage accounts and the type, while the fund stays locked.
    fm.tbActualizarClick();
    EXPECT_TRUE(fm.dbEjercido->isEnabled());
    EXPECT_TRUE(fm.dblcTipoCuenta->isEnabled());
    EXPECT_FALSE(fm.dblcFondo->isEnabled());
    // Only the "devengado" stage is changed, and the stored row keeps '8.2.5' in "ejercido".
    fm.dbDevengado->setText(QStringLiteral("8.2.3"));
    fm.tbGuardarClick();
    EXPECT_EQ(fm.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT CTA_DEVENGADO || '/' || CTA_EJERCIDO FROM QZRQ_CUENTAS_CO_AFEC"))
                  .asString(),
              QStringLiteral("8.2.3/8.2.5"));

    // The binding is reopened because the window closed when the save was accepted. Deleting
    // without key 424 shows the permission message.
    ASSERT_TRUE(fm.AbrirCuenta(8701));
    fm.tbEliminarClick();
    EXPECT_EQ(dialogs->lastText(),
              QStringLiteral("Necesita tener permisos para eliminar el centro de "
                             "costos de la(s) cuenta(s) contable(s)."));
    otorgar({QStringLiteral("424")});
    // A movement on the pair 6101/8502 blocks removal. The account is named in the message and the
    // row stays.
    exec(QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, FECHA, CUENTA_FTE_ID, "
                        "CENTRO_COSTO_FTE_ID) VALUES (8801, CURRENT_DATE, 6101, 8502)"));
    dialogs->clear();
    dialogs->answerYes();
    fm.tbEliminarClick();
    EXPECT_EQ(
        dialogs->texts(),
        (QStringList{QStringLiteral("¿Desea eliminar permanentemente el centro de costos ligado "
                                    "a las cuentas contables?"),
                     QStringLiteral("La Cuenta Contable:  Edificación tiene movimientos. No es "
                                    "posible eliminarla.")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_AFEC")), 1);

    exec(QStringLiteral("DELETE FROM QZRQ_MOVIMIENTOS"));
    // With the movements gone, the same delete removes the one bound row and reports the count.
    ASSERT_TRUE(fm.AbrirCuenta(8701));
    dialogs->clear();
    dialogs->answerYes();
    fm.tbEliminarClick();
    EXPECT_EQ(dialogs->lastText(),
              QStringLiteral("Se elimino: 1 cuenta(s) contable(s) correctamente."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_AFEC")), 0);

    // Gone meanwhile: the window says so instead of opening.
    dialogs->clear();
    // The row no longer exists, so opening it returns false and shows the stale-data message.
    EXPECT_FALSE(fm.AbrirCuenta(8701));
    EXPECT_EQ(dialogs->lastText(), kMensajeModificado);
}

TEST_F(CatalogosPresupuestoWindowsTest, BusquedasDeCuentas)
{
    TfmBuscCtas busc;
    busc.FormShow();
    // The search window starts empty and fills only after "Buscar".
    EXPECT_EQ(busc.cuentas().filas(), 0); // no search yet
    // "61-0" matches 6101 and 6102.
    busc.eClave->setText(QStringLiteral("61-0"));
    busc.btnBuscarClick();
    ASSERT_EQ(busc.cuentas().filas(), 2);
    busc.cbOrdenNombre->setChecked(true);
    // Row 1 is 6102 while the list is ordered by number. After reordering by name, 'Caminos'
    // (6102) is row 0, and the current row still points at 6102, so the selection follows the
    // account.
    busc.dbgCuentas->irAFila(1);
    busc.cbOrdenNombreClick();
    EXPECT_EQ(busc.cuentas().valor(0, QStringLiteral("NOMBRE")).asString(),
              QStringLiteral("Caminos"));
    EXPECT_EQ(
        busc.cuentas().valor(busc.dbgCuentas->filaActual(), QStringLiteral("CUENTA_ID")).asInt(),
        6102);
    busc.DevolverSeleccion();
    EXPECT_EQ(busc.CuentaId, 6102);

    TfmCtasMayor mayor;
    mayor.FormShow();
    EXPECT_EQ(mayor.windowTitle(), QStringLiteral("Cuentas de mayor"));
    // The major-accounts list includes title account 6000 but not the branch account 6100.
    EXPECT_EQ(mayor.cuentas().buscar(QStringLiteral("CUENTA_ID"), 6100), -1);
    const int fila = mayor.cuentas().buscar(QStringLiteral("CUENTA_ID"), 6000);
    ASSERT_GE(fila, 0);
    mayor.dbgCuentas->irAFila(fila);
    mayor.btnAceptarClick();
    EXPECT_EQ(mayor.CuentaId, 6000);

    exec(QStringLiteral("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, "
                        "CENTRO_COSTO_ID) VALUES (8701, 6101, 8502)"));
    exec(QStringLiteral("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, "
                        "CENTRO_COSTO_ID) VALUES (8702, 6102, 8501)"));
    // This search lists bindings, and the two bindings inserted above are both shown on opening.
    TfmBuscCuentas cuentas;
    CuentaElegida elegida;
    cuentas.DevolverA = [&](const CuentaElegida &c) { elegida = c; };
    cuentas.FormShow();
    EXPECT_EQ(cuentas.cuentas().filas(), 2);
    const struct
    {
        const char *texto;
        bool cualquierPosicion;
        int filas;
    } casos[] = {{"", true, 0}, {"61-02", false, 0}, {"61-02", true, 1}, {"6000", false, 2}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        cuentas.eClave->setText(QString::fromUtf8(c.texto));
        cuentas.cbCualquierPosicion->setChecked(c.cualquierPosicion);
        cuentas.ArmarBusqueda();
        EXPECT_EQ(cuentas.cuentas().filas(), c.filas);
    }
    // After the last search the current row is the 6101 binding. The callback receives its
    // account, its centre 8502, and that centre's fund 8402 'Estatal'.
    cuentas.DevolverSeleccion();
    EXPECT_EQ(elegida.CuentaId, 6101);
    EXPECT_EQ(elegida.CentroCostoId, 8502);
    EXPECT_EQ(elegida.FondoId, 8402);
    EXPECT_EQ(elegida.NombreFondo, QStringLiteral("Estatal"));
    EXPECT_EQ(elegida.CuentaPt, QStringLiteral("6000-61-01"));
}

} // namespace
