// The journal-entry window and the follow-up window driven as the budget officer uses them.
#include "budget/polizas/ui/RegistroPolizas.h"
#include "budget/polizas/ui/TfmCrearPolizas.h"
#include "budget/polizas/ui/TfmSeguimiento.h"
#include "common/comandos/RegistroComandos.h"
#include "tests/budget/polizas/FixturaPolizas.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::polizas;

namespace {

class PolizasWindowsTest : public test::PolizasTest
{
protected:
    // The base fixture is set up before RQ_PROGRAM_DIR is replaced, and TearDown restores the
    // variable before tearing the base down, so the two steps unwind in reverse order.
    void SetUp() override
    {
        PolizasTest::SetUp();
        // The previous value is kept so that TearDown can put it back and later tests see the
        // environment this test found.
        m_programaAnterior = qgetenv("RQ_PROGRAM_DIR");
        // From here on, the windows take their default file paths and ConfigPolCon.ini from this
        // temporary folder.
        qputenv("RQ_PROGRAM_DIR", programa.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("RQ_PROGRAM_DIR", m_programaAnterior);
        PolizasTest::TearDown();
    }

    // Builds the path the window is expected to show for a file in the program folder, with the
    // platform's native separators. For example, "Polizas.txt" becomes the temporary folder's path
    // followed by "Polizas.txt", using backslashes on Windows.
    QString enPrograma(const char *nombre) const
    {
        return QDir::toNativeSeparators(QDir(programa.path()).filePath(QString::fromUtf8(nombre)));
    }

    // Created fresh for each test and deleted with its contents when the fixture is destroyed, so
    // files written by one test never reach another.
    QTemporaryDir programa;

private:
    QByteArray m_programaAnterior;
};

// Registering the module's commands must produce a CrearPolizas command whose work opens a modal
// window with the journal-entry title.
TEST_F(PolizasWindowsTest, ElComandoAbreLaVentana)
{
    RQ_OFICIAL();
    QWidget ventana;
    RegistroComandos registro;
    // Only the module and the parent window are given; every other member of the context is left
    // empty.
    ContextoModulo contexto{modulo, &ventana, {}, {}, {}, {}, {}, {}};
    registrarPolizas(registro, contexto);
    const Comando *c = registro.comando(IdComando::CrearPolizas);
    ASSERT_NE(c, nullptr);
    QString titulo;
    // c->trabajo() blocks while the modal runs, so the title is read from a zero-delay timer. That
    // timer only fires inside the modal's event loop, and rejecting the dialog there lets trabajo
    // return.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        titulo = modal ? modal->windowTitle() : QString();
        if (auto *d = qobject_cast<QDialog *>(modal))
            d->reject();
    });
    c->trabajo();
    EXPECT_EQ(titulo, QStringLiteral("Creación de pólizas contables"));
}

// Shown: today's dates and both files in the program's folder; "Iniciar" writes both and says
// so; the program folder's "ConfigPolCon.ini" leaves the accrued stage out.
TEST_F(PolizasWindowsTest, IniciarEscribeLosArchivos)
{
    RQ_OFICIAL();
    TfmCrearPolizas fm(modulo);
    fm.FormShow();
    EXPECT_EQ(fm.dtFechaIni->date(), QDate::currentDate());
    EXPECT_EQ(fm.dtFechaFin->date(), QDate::currentDate());
    EXPECT_EQ(fm.ePathPol->text(), enPrograma("Polizas.txt"));
    EXPECT_EQ(fm.ePathCta->text(), enPrograma("PolizasCuentas.txt"));

    // "Examinar..." takes the chosen name; a cancelled dialog keeps the path.
    const QString otro = QDir(programa.path()).filePath(QStringLiteral("Otra.txt"));
    // The next file dialog answers with this name. An empty answer acts as a cancelled dialog,
    // which is why ePathCta keeps its default path below.
    dialogs->answerFile(otro);
    fm.Button1Click();
    EXPECT_EQ(fm.ePathPol->text(), QDir::toNativeSeparators(otro));
    dialogs->answerFile(QString());
    fm.Button5Click();
    EXPECT_EQ(fm.ePathCta->text(), enPrograma("PolizasCuentas.txt"));

    // The fixed March range keeps both the count of 7 entries and the golden file stable, whatever
    // today's date is.
    fm.dtFechaIni->setDate(QDate(2025, 3, 1));
    fm.dtFechaFin->setDate(QDate(2025, 3, 31));
    dialogs->clear();
    fm.Button2Click();
    EXPECT_EQ(dialogs->texts(),
              QStringList({QStringLiteral("Proceso concluido.\rSe generaron 7 pólizas."),
                           QStringLiteral("Se generaron pólizas por cuenta presupuestal.")}));
    QFile escrito(otro);
    ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
    EXPECT_EQ(escrito.readAll(), golden("Polizas.txt"));
    EXPECT_TRUE(QFile::exists(fm.ePathCta->text()));

    // The INI file is written only after the first run, so the same window, now reading
    // CAMBIAR_MOMENTOS=S, produces one entry fewer: 6 instead of 7.
    QFile ini(QDir(programa.path()).filePath(QStringLiteral("ConfigPolCon.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[CONFIG]\r\nCAMBIAR_MOMENTOS=S\r\n");
    ini.close();
    dialogs->clear();
    // With the accounts path cleared, only the message counting the entries is expected, not the
    // one about the per-account file.
    fm.ePathCta->clear();
    fm.Button2Click();
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("Proceso concluido.\rSe generaron 6 pólizas.")});
}

// The follow-up window: a folio that does not exist is said and cleared; a request's chain
// shows in the colours of its stages, its folio once, black on white.
TEST_F(PolizasWindowsTest, SeguimientoDeUnaCotizacion)
{
    RQ_OFICIAL();
    TfmCrearPolizas fm(modulo);
    fm.FormShow();
    // The follow-up window gets a callback that returns the creation window's transaction, so it
    // reads through that transaction instead of opening its own.
    TfmSeguimiento fs([&fm]() -> Transaction & { return fm.transaccion(); });
    fs.FormShow();
    EXPECT_EQ(fs.dbgSeguimiento->rowCount(), 0);

    // The folio is unknown, so the window shows the message and clears the field.
    fs.eFolio->setText(QStringLiteral("C00000099"));
    fs.Button2Click();
    EXPECT_EQ(dialogs->lastText(),
              QStringLiteral("La cotización C00000099 no existe.\rVerifique los datos."));
    EXPECT_TRUE(fs.eFolio->text().isEmpty());

    fs.eFolio->setText(QStringLiteral("C00000001"));
    fs.Button2Click();
    // The request's chain fills 10 rows. The folio appears only in row 0 and is blank in the rows
    // after it.
    ASSERT_EQ(fs.dbgSeguimiento->rowCount(), 10);
    EXPECT_EQ(fs.dbgSeguimiento->item(0, 0)->text(), QStringLiteral("C00000001"));
    EXPECT_TRUE(fs.dbgSeguimiento->item(1, 0)->text().isEmpty());
    EXPECT_EQ(fs.dbgSeguimiento->item(0, 0)->background().color(), QColor(Qt::white));
    struct Caso
    {
        int fila;
        QColor color;
    };
    // Each case pairs a row with the background expected in column 1. SCOPED_TRACE labels any
    // failure with that row, and every case also expects black text.
    for (const Caso &caso : {Caso{0, QColor(0xC0, 0xDC, 0xC0)}, Caso{3, QColor(0x87, 0xCE, 0xEB)},
                             Caso{6, QColor(0xFF, 0xC0, 0xCB)}, Caso{7, QColor(0xFF, 0xC0, 0xCB)},
                             Caso{9, QColor(0xFF, 0xA0, 0x7A)}}) {
        SCOPED_TRACE(caso.fila);
        EXPECT_EQ(fs.dbgSeguimiento->item(caso.fila, 1)->background().color(), caso.color);
        EXPECT_EQ(fs.dbgSeguimiento->item(caso.fila, 1)->foreground().color(), QColor(Qt::black));
    }
    // The last row is the supplier payment, with its amount shown to two decimals.
    EXPECT_EQ(fs.dbgSeguimiento->item(9, 3)->text(), QStringLiteral("Pago a proveedor"));
    EXPECT_EQ(fs.dbgSeguimiento->item(9, 5)->text(), QStringLiteral("928.00"));
}

} // namespace
