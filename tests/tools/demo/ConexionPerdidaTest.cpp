// No exception leaves an event handler: the program's application object catches what a
// handler lets through and shows it. Run under that application object (this program's own
// main), as the program runs: events reach the windows through its notify().
//
// And a lost connection: the server ends the request window's attachment (an administrator
// deletes it from MON$ATTACHMENTS, as a stopped server or a broken link would leave it); the
// user then reads in Spanish that the connection is gone and can still close the window.
#include "common/errores/MensajeError.h"
#include "common/errores/ui/AplicacionModulo.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "tests/support/Fixtures.h"
#include "tools/demo/Demo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>
#include <ibase.h>

#include <stdexcept>

using namespace rq;

namespace {

// A widget whose handler fails the way handlers fail: a database error, our own arithmetic.
class Fallida : public QWidget
{
public:
    std::function<void()> falla;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            falla();
        return QWidget::event(e);
    }
};

} // namespace

TEST(AplicacionModuloTest, AnExceptionAHandlerLetsThroughIsShownAndTheProgramGoesOn)
{
    ASSERT_NE(dynamic_cast<AplicacionModulo *>(QCoreApplication::instance()), nullptr);
    const struct
    {
        const char *caso;
        std::function<void()> falla;
        QString inicio;
        QString detalle;
    } casos[] = {
        {"database error", [] { throw DbError(QStringLiteral("violation of FOREIGN KEY"), {isc_foreign_key}); },
         kMensajeErrorGeneral, QStringLiteral("violation of FOREIGN KEY")},
        {"lost connection",
         [] { throw DbError(QStringLiteral("Error reading data from the connection."),
                            {isc_network_error, isc_net_read_err}); },
         kMensajeConexionPerdida, QStringLiteral("Error reading data from the connection.")},
        {"our arithmetic", [] { throw std::overflow_error("Decimal overflow"); },
         QStringLiteral("Ocurrió un error inesperado"), QStringLiteral("Decimal overflow")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ScopedScriptedDialogs dialogos;
        Fallida ventana;
        ventana.falla = c.falla;
        QEvent evento(QEvent::User);
        QCoreApplication::sendEvent(&ventana, &evento);
        ASSERT_EQ(dialogos->texts().size(), 1);
        EXPECT_TRUE(dialogos->lastText().startsWith(c.inicio)) << dialogos->lastText().toStdString();
        EXPECT_TRUE(dialogos->lastText().endsWith(u'\r' + c.detalle))
            << dialogos->lastText().toStdString();
        EXPECT_EQ(dialogos->shown().first().kind, ScriptedDialogService::Kind::Error);
    }
}

TEST(AplicacionModuloTest, QtsOwnTextsAreSpanish)
{
    ASSERT_TRUE(instalarTraduccionQt());
    QDialogButtonBox botones(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(botones.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
}

TEST(ConexionPerdidaTest, TheRequestWindowSaysSoInSpanishAndCloses)
{
    const test::TestServer server = test::testServer();
    RQ_REQUIRE_SERVER(server);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString error = demo::ConstruirDemo({dir.filePath(QStringLiteral("datos")),
                                               dir.filePath(QStringLiteral("programa")),
                                               QStringLiteral(RQ_SOURCE_DIR "/reportes")});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString ruta = server.remotePath(dir.filePath(QStringLiteral("datos/DEMO.fdb")));

    ScopedScriptedDialogs dialogos;
    Modulo modulo;
    ConnectParams comprador;
    comprador.path = ruta;
    comprador.user = QStringLiteral("COMPRADOR");
    comprador.password = test::ensureServerUser(server, comprador.user);
    comprador.role = QStringLiteral("USUARIO_CORVANTA");
    modulo.IBDatabase1.attach(comprador);
    modulo.setUsuario(1, comprador.user);
    modulo.CargarPeriodoPresupuesto();
    modulo.CargarPeriodoCaptura();
    Modulo::setInstance(&modulo);

    int cotizacion = 0;
    int adjunto = 0;
    {
        Transaction tr(modulo.IBDatabase1);
        Query q(tr, QStringLiteral("SELECT DOCTO_RQ_ID, CURRENT_CONNECTION FROM QZRQ_DOCTOS_RQ "
                                   "WHERE FOLIO = 'CCO000001'"));
        q.execute();
        ASSERT_FALSE(q.eof());
        cotizacion = q.field(0).asInt();
        adjunto = q.field(1).asInt();
    }
    auto ventana = std::make_unique<cotizaciones::TfmCotizaciones>(modulo);
    ventana->documento().DoctoRqId = cotizacion;
    ventana->FormShow();
    ventana->show();
    ventana->tbActualizarClick();
    ASSERT_TRUE(dialogos->texts().isEmpty()) << dialogos->texts().join(u'\n').toStdString();

    // An administrator ends the attachment from a second one.
    {
        ConnectParams admin;
        admin.path = ruta;
        admin.user = QStringLiteral("SYSDBA");
        admin.password = server.sysdbaPassword;
        Database db;
        db.attach(admin);
        Transaction tr(db);
        Query(tr, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"))
            .bind(QStringLiteral("ID"), adjunto)
            .execute();
        tr.commit();
    }

    // Saving through the application object: whatever fails is said, in Spanish.
    QMetaObject::invokeMethod(ventana.get(), [&] { ventana->tbGuardarClick(); },
                              Qt::QueuedConnection);
    QCoreApplication::processEvents();
    ASSERT_FALSE(dialogos->texts().isEmpty());
    EXPECT_TRUE(dialogos->texts().first().startsWith(kMensajeConexionPerdida))
        << dialogos->texts().join(u'\n').toStdString();

    // Leaving the window (no to saving the changes) closes it, and nothing escapes.
    dialogos->clear();
    dialogos->answerNo();
    QCloseEvent cierre;
    QCoreApplication::sendEvent(ventana.get(), &cierre);
    EXPECT_TRUE(cierre.isAccepted()) << dialogos->texts().join(u'\n').toStdString();
    for (const QString &texto : dialogos->texts())
        EXPECT_FALSE(texto.contains(QStringLiteral("Ocurrió un error inesperado")))
            << texto.toStdString();
    ventana.reset();
    // And the program's own exit: the connection that is gone is let go without an error.
    EXPECT_NO_THROW(modulo.IBDatabase1.detach());
    Modulo::setInstance(nullptr);
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AplicacionModulo app(argc, argv);
    return RUN_ALL_TESTS();
}
