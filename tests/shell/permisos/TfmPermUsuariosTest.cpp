/*
 * Tests the user-permissions window TfmPermUsuarios against a company that holds the module
 * schema. The fixture attaches the module and a configuration database as SYSDBA, registers the
 * module as the instance, and builds a new form for each test. Grants are seeded with conceder and
 * read back with derechos, each in its own committed transaction, so the checks see what the
 * window actually stored. Tests drive the window through its grid rows, tree check marks and
 * button handlers. ScopedScriptedDialogs answers its questions from queued replies and records
 * every message it shows.
 */
#include "common/errores/MensajeError.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "common/modulo/Modulo.h"
#include "shell/permisos/ui/TfmCopiaDerechos.h"
#include "shell/permisos/ui/TfmPermUsuarios.h"
#include "tests/shell/permisos/PermisosTestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace rq;

namespace {

// Fields are destroyed in reverse order of declaration. The form goes first, then config and the
// module, and the scripted dialogs outlive all three.
class TfmPermUsuariosTest : public test::PermisosDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, before anything here touches the company or configuration
        // database.
        PermisosDatabaseTest::SetUp();
        modulo.IBDatabase1.attach(adminParams(companyPath()));
        modulo.setUsuario(0, QStringLiteral("SYSDBA"));
        // The module is attached and given user 0, SYSDBA, before it is registered and before the
        // form is built from it. TearDown clears the registration.
        Modulo::setInstance(&modulo);
        config.attach(adminParams(configPath()));
        // A fresh form for each test. Tests that need a second opening replace it themselves.
        form = std::make_unique<TfmPermUsuarios>(modulo, config);
    }

    void TearDown() override
    {
        // The form is released while the module is still the registered instance, which is cleared
        // only afterwards.
        form.reset();
        Modulo::setInstance(nullptr);
    }

    QStringList usuariosDeLaLista() const
    {
        QStringList out;
        // Reads column 0 of every grid row from top to bottom, so the list keeps the grid's own
        // order.
        for (int i = 0; i < form->wwDBGrid1->rowCount(); ++i)
            out << form->wwDBGrid1->item(i, 0)->text();
        return out;
    }

    bool marcado(const QString &clave) const
    {
        QTreeWidgetItem *n = form->nodo(clave);
        // A key with no node in the tree reads as unticked, the same as an unchecked one.
        return n && n->checkState(0) == Qt::Checked;
    }

    void marcar(const QString &clave, bool valor = true)
    {
        QTreeWidgetItem *n = form->nodo(clave);
        // An ASSERT in a helper returns only from the helper. The failure is still recorded, with
        // the missing key printed.
        ASSERT_NE(n, nullptr) << clave.toStdString();
        n->setCheckState(0, valor ? Qt::Checked : Qt::Unchecked);
    }

    ScopedScriptedDialogs dialogos;
    Modulo modulo;
    Database config;
    std::unique_ptr<TfmPermUsuarios> form;
};

} // namespace

TEST_F(TfmPermUsuariosTest, OpeningShowsTheHostUsersAndTheTreeOfTheFirst)
{
    conceder(3, QStringLiteral("110")); // AUTORIZADOR, first by name
    // User 1 is COMPRADOR. Its key 121 must not show as ticked in the tree opened on AUTORIZADOR.
    conceder(1, QStringLiteral("121"));
    // Auto-close is off while the window is open and on again when it closes.
    exec(QStringLiteral(
        "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES (-1, 'CIERRE_AUT', 'S')"));
    // The minutes key is named MIN_CIERRRE as it stands. With CIERRE_AUT at S, these two rows let
    // ConfigurarCierreAut start the auto-close timer.
    exec(QStringLiteral(
        "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES (-1, 'MIN_CIERRRE', '5')"));
    modulo.ConfigurarCierreAut();
    // Asserted before showing, so a stopped timer afterwards is a change made by the window.
    ASSERT_TRUE(modulo.tmCerrarApp().isActive());

    form->show();
    EXPECT_FALSE(modulo.tmCerrarApp().isActive());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Permisos de usuarios"));
    EXPECT_EQ(usuariosDeLaLista(),
              (QStringList{"AUTORIZADOR", "COMPRADOR", "PRESUPUESTO", "SOLICITANTE"}));
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Permisos <<AUTORIZADOR>>"));
    // The test inserts none of these rows, so the 102 come from opening the window. They are
    // counted through the fixture's helper, outside the window.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PERMISOS_USUARIOS")), 102)
        << "catalogue built";

    ASSERT_EQ(form->TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem *raiz = form->TreeView1->topLevelItem(0);
    EXPECT_EQ(raiz->text(0), QStringLiteral("Permisos"));
    EXPECT_TRUE(raiz->isExpanded());
    // The single root holds 14 groups, and the first one is Requisiciones.
    EXPECT_EQ(raiz->childCount(), 14);
    EXPECT_EQ(raiz->child(0)->text(0), QStringLiteral("Requisiciones"));
    EXPECT_FALSE(raiz->child(0)->data(0, Qt::CheckStateRole).isValid())
        << "groups carry no grant state";
    EXPECT_TRUE(marcado(QStringLiteral("110")));
    EXPECT_FALSE(marcado(QStringLiteral("121")));
    // The groups open too: a grant's check mark is on screen without a click.
    for (int i = 0; i < raiz->childCount(); ++i) {
        SCOPED_TRACE(raiz->child(i)->text(0).toStdString());
        // A group with no keys need not be expanded; every other group must be.
        EXPECT_TRUE(raiz->child(i)->childCount() == 0 || raiz->child(i)->isExpanded());
    }
    // Qt gives an empty rect for an item under a collapsed parent, so a valid rect shows key 110
    // is reachable on screen.
    EXPECT_TRUE(form->TreeView1->visualItemRect(form->nodo(QStringLiteral("110"))).isValid());
    EXPECT_TRUE(form->Progressbar1->isHidden());
    EXPECT_TRUE(dialogos->shown().isEmpty());

    // Leaving ends the dialog Rejected and restarts the auto-close timer that showing stopped.
    form->tbSalirClick();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(modulo.tmCerrarApp().isActive());
}

TEST_F(TfmPermUsuariosTest, MovingToAnotherUserDropsUnsavedChecks)
{
    conceder(1, QStringLiteral("121"));
    // CargarVentanaPermisos fills the grid and the tree without showing the window.
    form->CargarVentanaPermisos();
    // Row 0, AUTORIZADOR (user 3), is current. 111 is ticked there but never saved.
    marcar(QStringLiteral("111"));
    form->wwDBGrid1->setCurrentCell(1, 0);
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Permisos <<COMPRADOR>>"));
    EXPECT_TRUE(marcado(QStringLiteral("121")));
    // Back on AUTORIZADOR the tree is rebuilt from the table. The unsaved 111 is gone, and user 3
    // still has no stored key.
    form->wwDBGrid1->setCurrentCell(0, 0);
    EXPECT_FALSE(marcado(QStringLiteral("111")));
    EXPECT_TRUE(derechos(3).isEmpty());
}

TEST_F(TfmPermUsuariosTest, SaveWritesTheUserShownAndCloses)
{
    // User 2 is SOLICITANTE, row 3 of the grid.
    conceder(2, QStringLiteral("110"));
    form->show();
    form->wwDBGrid1->setCurrentCell(3, 0); // SOLICITANTE
    marcar(QStringLiteral("110"), false);
    marcar(QStringLiteral("121"));
    marcar(QStringLiteral("551"));
    // The save takes the ticks of the user shown: 110 is removed and 121 and 551 are added. User 2
    // ends with exactly 121 and 551, sorted.
    form->tbGuardarClick();
    EXPECT_EQ(
        dialogos->texts(),
        QStringList{"Los permisos del usuario <<SOLICITANTE>> han sido guardados correctamente."});
    EXPECT_EQ(dialogos->shown().value(0).kind, ScriptedDialogService::Kind::Information);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(derechos(2), (QStringList{"121", "551"}));
}

// Another administrator grants COMPRADOR key 235 while this window shows COMPRADOR's tree
// without it. Unticking an unrelated key here and saving keeps that grant; ticking 235 here too
// is refused with the stale-copy message, nothing written, and the window closes.
TEST_F(TfmPermUsuariosTest, OtraEstacionConcedeMientrasLaVentanaEstaAbierta)
{
    // A second attachment to the same company plays the other administrator. Its insert is
    // committed at once.
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    // que labels the case, and marcarAqui lists keys ticked here besides unticking 111. mensaje is
    // the one message expected, and quedan is user 1's sorted keys afterwards.
    struct Caso
    {
        const char *que;
        QStringList marcarAqui;
        QString mensaje;
        QStringList quedan;
    };
    // In the first case 235 survives because this window changed only 111. In the second, ticking
    // 235 collides with the other grant, so even the unticked 111 is kept.
    const Caso casos[] = {
        {"an unrelated key unticked",
         {},
         "Los permisos del usuario <<COMPRADOR>> han sido guardados correctamente.",
         {"110", "235"}},
        {"the same key ticked", {"235"}, kMensajeModificado, {"110", "111", "235"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        // Every pass starts from user 1 holding 110 and 111 and no other grant in the table.
        exec(QStringLiteral("DELETE FROM QZRQ_DERECHOS_USUARIOS"));
        conceder(1, QStringLiteral("110"));
        conceder(1, QStringLiteral("111"));
        dialogos->clear();
        // A new form for each pass, since the save of the previous pass closed the window.
        form = std::make_unique<TfmPermUsuarios>(modulo, config);
        form->show();
        form->wwDBGrid1->setCurrentCell(1, 0);
        ASSERT_EQ(form->usuarioActualNombre(), QStringLiteral("COMPRADOR"));
        ASSERT_FALSE(marcado(QStringLiteral("235")));
        test::execCommitted(otraEstacion,
                            QStringLiteral("INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, "
                                           "CLAVE_OBJETO) VALUES (1, '235')"));
        marcar(QStringLiteral("111"), false);
        for (const QString &clave : c.marcarAqui)
            marcar(clave);
        form->tbGuardarClick();
        EXPECT_EQ(dialogos->texts(), QStringList{c.mensaje});
        // The window closes Accepted whether the save was written or refused.
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(derechos(1), c.quedan);
    }
}

TEST_F(TfmPermUsuariosTest, SalirKeepsNothing)
{
    form->show();
    // 111 is ticked on AUTORIZADOR (user 3), then dropped by leaving.
    marcar(QStringLiteral("111"));
    form->tbSalirClick();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(derechos(3).isEmpty());
}

TEST_F(TfmPermUsuariosTest, CopyOfGrantsThroughTheDialog)
{
    conceder(1, QStringLiteral("501"));
    conceder(1, QStringLiteral("502"));
    conceder(3, QStringLiteral("110"));
    form->show();
    // The copy goes into the user shown, AUTORIZADOR, which is why it is left out of the users
    // offered.
    ASSERT_EQ(form->usuarioActualNombre(), QStringLiteral("AUTORIZADOR"));

    QStringList ofrecidos;
    // Queued before Button1Click, the lambda runs from the event loop while the copy dialog is
    // open and clicks it directly. It closes the dialog if it is still visible, so Button1Click
    // can return.
    QTimer::singleShot(0, form.get(), [&] {
        TfmCopiaDerechos *d = form->fmCopiaDerechos;
        for (int i = 0; i < d->dbLUsuarios->count(); ++i)
            ofrecidos << d->dbLUsuarios->itemText(i);
        EXPECT_TRUE(d->dbLUsuarios->currentText().isEmpty());
        d->Button1Click(); // nobody chosen: stays open
        EXPECT_TRUE(d->isVisible());
        d->dbLUsuarios->setCurrentIndex(d->dbLUsuarios->findText(QStringLiteral("COMPRADOR")));
        // Each answer is queued before the click that asks the question.
        dialogos->answerNo();
        d->Button1Click(); // "No": nothing happens
        EXPECT_TRUE(d->isVisible());
        dialogos->answerYes();
        d->Button1Click();
        // Rejected only if the accepted copy did not already close it, so no dialog is left open.
        if (d->isVisible())
            d->reject();
    });
    form->Button1Click();

    EXPECT_EQ(ofrecidos, (QStringList{"COMPRADOR", "PRESUPUESTO", "SOLICITANTE"}));
    const QString pregunta =
        QStringLiteral("¿Está seguro de importar los permisos desde el usuario seleccionado?");
    // Three messages: the error for no user chosen, then the question once for No and once for
    // Yes.
    EXPECT_EQ(dialogos->texts(), (QStringList{"El usuario es incorrecto.", pregunta, pregunta}));
    // User 3's own 110 is gone, so the copy replaces the target's keys rather than adding to them.
    // COMPRADOR keeps its keys.
    EXPECT_EQ(derechos(3), (QStringList{"501", "502"}));
    EXPECT_EQ(derechos(1), (QStringList{"501", "502"}));
    // The window reloads: first user, its new tree.
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Permisos <<AUTORIZADOR>>"));
    EXPECT_TRUE(marcado(QStringLiteral("501")));
    EXPECT_FALSE(marcado(QStringLiteral("110")));
}

TEST_F(TfmPermUsuariosTest, DatabaseRightsForTheUserOfTheList)
{
    form->show();
    form->wwDBGrid1->setCurrentCell(1, 0); // COMPRADOR
    form->AplicarderechosClick();
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    EXPECT_TRUE(form->Progressbar1->isHidden());
    // The bar reached its maximum before being hidden.
    EXPECT_EQ(form->Progressbar1->value(), form->Progressbar1->maximum());
    // RDB$USER_PRIVILEGES holds one row per privilege granted, so this counts five grants with
    // grant option on QZRQ_PREFER_MOD.
    EXPECT_EQ(contar(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'COMPRADOR' "
                  "AND RDB$RELATION_NAME = 'QZRQ_PREFER_MOD' AND RDB$GRANT_OPTION = 1")),
              5);
    // X is Firebird's execute privilege, here on QZRQ_UPDATE_DERECHOS_USUARIOS for COMPRADOR.
    EXPECT_EQ(
        contar(QStringLiteral(
            "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'COMPRADOR' "
            "AND RDB$RELATION_NAME = 'QZRQ_UPDATE_DERECHOS_USUARIOS' AND RDB$PRIVILEGE = 'X'")),
        1);
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Permisos <<AUTORIZADOR>>"))
        << "back to the first user";
}

TEST_F(TfmPermUsuariosTest, AFailedCopyLeavesNothingPendingForTheNextSave)
{
    // A grant the database refuses, so the copy fails after the target's grants were deleted.
    exec(QStringLiteral("CREATE EXCEPTION PRUEBA_RECHAZO 'rechazado'"));
    // The trigger raises PRUEBA_RECHAZO only for key 999, so every other insert into the grants
    // table passes.
    exec(QStringLiteral(
        "CREATE TRIGGER PRUEBA_RECHAZO_BI FOR QZRQ_DERECHOS_USUARIOS BEFORE INSERT AS "
        "BEGIN IF (NEW.CLAVE_OBJETO = '999') THEN EXCEPTION PRUEBA_RECHAZO; END"));
    conceder(3, QStringLiteral("110"));
    conceder(3, QStringLiteral("111"));
    // Disabled just long enough for COMPRADOR to hold 999. The copy into AUTORIZADOR then meets
    // the refusal.
    exec(QStringLiteral("ALTER TRIGGER PRUEBA_RECHAZO_BI INACTIVE"));
    conceder(1, QStringLiteral("501"));
    conceder(1, QStringLiteral("999"));
    exec(QStringLiteral("ALTER TRIGGER PRUEBA_RECHAZO_BI ACTIVE"));

    form->show();
    QTimer::singleShot(0, form.get(), [&] {
        TfmCopiaDerechos *d = form->fmCopiaDerechos;
        d->dbLUsuarios->setCurrentIndex(d->dbLUsuarios->findText(QStringLiteral("COMPRADOR")));
        dialogos->answerYes();
        d->Button1Click();
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open after the error";
        EXPECT_FALSE(form->trTrans.active()) << "the half-done copy is rolled back";
        // Button2Click closes the copy dialog, so Button1Click returns.
        d->Button2Click();
    });
    form->Button1Click();
    // The two messages are the confirmation question and then the error, whose text carries the
    // exception's message.
    ASSERT_EQ(dialogos->shown().size(), 2);
    EXPECT_EQ(dialogos->shown()[1].kind, ScriptedDialogService::Kind::Error);
    EXPECT_TRUE(dialogos->shown()[1].text.contains(QStringLiteral("rechazado")));

    // Saving the window now keeps the target's grants as they were.
    form->tbGuardarClick();
    // The save after the failed copy writes the tree as it was loaded, so user 3 keeps 110 and
    // 111.
    EXPECT_EQ(derechos(3), (QStringList{"110", "111"}));
}
