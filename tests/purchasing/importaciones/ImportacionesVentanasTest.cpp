// The imports as the requisition window offers them: the side buttons, the file dialog, the
// log window and the copy of another requisition's lines, into the window's transaction.
#include "common/comandos/RegistroComandos.h"
#include "purchasing/importaciones/ui/RegistroImportaciones.h"
#include "purchasing/importaciones/ui/TfmImpDetReq.h"
#include "purchasing/importaciones/ui/TfmImpPartidas.h"
#include "purchasing/importaciones/ui/TfmLogErrorExcel.h"
#include "purchasing/requisiciones/ui/RegistroRequisiciones.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"
#include "purchasing/requisiciones/ui/TfrDetalleRequisicion.h"
#include "tests/purchasing/requisiciones/RequisicionFixture.h"
#include "tests/support/LibrosPython.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace rq;

namespace {

// Runs `trabajo` once the dialog is shown (its exec loop is running by then).
class AlMostrar : public QObject
{
public:
    // Watches the dialog through an event filter, so it must be built before the dialog is shown.
    AlMostrar(QDialog *dialogo, std::function<void()> trabajo)
        : m_trabajo(std::move(trabajo))
    {
        dialogo->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The work is queued rather than run inside the filter, so it runs from the dialog's own
        // exec loop. std::exchange empties m_trabajo, so a later Show does nothing.
        if (event->type() == QEvent::Show && m_trabajo)
            QMetaObject::invokeMethod(this, [f = std::exchange(m_trabajo, {})] { f(); },
                                      Qt::QueuedConnection);
        // Returning false lets the dialog handle the Show event itself.
        return false;
    }

private:
    std::function<void()> m_trabajo;
};

class ImportacionesVentanasTest : public test::RequisicionTest
{
protected:
    // Counts through a new transaction, so it sees only committed rows and not the window's
    // pending lines.
    int contar(const QString &sql)
    {
        Transaction tr(modulo.IBDatabase1);
        Query q(tr, sql);
        q.execute();
        return q.field(0).asInt();
    }
};

} // namespace

TEST_F(ImportacionesVentanasTest, ElLibroYLaCopiaEntranALaRequisicionAbierta)
{
    // A saved requisition whose lines are the source of the copy.
    const int fuente = requisicionGuardada(QStringLiteral("REQ000077"));
    {
        Transaction tr(modulo.IBDatabase1);
        linea(tr, fuente, QStringLiteral("Tóner de la otra"), 3, 102);
        // The commit makes the line visible to the window's own transaction.
        tr.commit();
    }
    QWidget padre;
    RegistroComandos registro;
    ContextoModulo contexto{modulo, &padre, [](const QString &, const Value &) {}, {}, {}, {}, {}};
    const auto ventanas = registrarRequisiciones(registro, contexto);
    registrarImportaciones(contexto, *ventanas);
    TfmRequisiciones &w = ventanas->ventana();
    w.documento().DoctoRqId = 0;
    w.show();
    auto *grid = w.findChild<TfrDetalleRequisicion *>();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->btnImportarExcel->isEnabled());
    EXPECT_TRUE(grid->btnImportarRequisicion->isEnabled());
    auto *importaciones = grid->findChild<ImportacionesRequisicion *>();
    ASSERT_NE(importaciones, nullptr);

    QTemporaryDir carpeta;
    const QString libro = QDir(carpeta.path()).filePath(QStringLiteral("partidas.xls"));
    // Two data rows: a good one on sheet row 2 and one with an unknown key on row 3.
    test::crearLibro(libro, QJsonArray{
                                QJsonArray{"Clave artículo", "Nombre artículo", "Unidades",
                                           "Clave proveedor", "Fecha requerida", "Descripción"},
                                QJsonArray{"TON-001", QJsonValue(), 2, QJsonValue(), "15/06/2030",
                                           QJsonValue()},
                                QJsonArray{"NOEXISTE", QJsonValue(), 1, QJsonValue(), QJsonValue(),
                                           QJsonValue()},
                            });
    TfmImpPartidas &archivo = *importaciones->fmImpPartidas;
    // The attempts run in order: no path, then a path to a missing file, then the real workbook.
    // Each wrong attempt leaves the dialog open and shows its message.
    AlMostrar elegir(&archivo, [&] {
        archivo.btnImportarClick();
        EXPECT_EQ(dialogos->lastText(), TfmImpPartidas::kFaltaArchivo);
        archivo.ePath->setText(QDir(carpeta.path()).filePath(QStringLiteral("otro.xls")));
        archivo.btnImportarClick();
        EXPECT_EQ(dialogos->lastText(), TfmImpPartidas::kArchivoInexistente);
        archivo.ePath->setText(libro);
        archivo.btnImportarClick();
        // If the dialog is still visible, the import failed; reject ends its exec loop so the test
        // cannot hang.
        if (archivo.isVisible()) {
            ADD_FAILURE() << dialogos->lastText().toStdString();
            archivo.reject();
        }
    });
    QStringList log;
    TfmLogErrorExcel &ventanaLog = *importaciones->fmLogErrorExcel;
    // The log window opens because a row was refused. The test reads its lines, then saves them to
    // a chosen file.
    AlMostrar leer(&ventanaLog, [&] {
        log = ventanaLog.lineas();
        // "Guardar Log" writes where the user chooses.
        const QString destino = QDir(carpeta.path()).filePath(QStringLiteral("errores.txt"));
        dialogos->answerFile(destino);
        ventanaLog.btnGuardarLogClick();
        EXPECT_EQ(dialogos->lastText(), TfmLogErrorExcel::kLogGuardado);
        EXPECT_TRUE(QFile::exists(destino));
        ventanaLog.accept();
    });
    importaciones->ImportarPartidasExcel();
    EXPECT_EQ(log, QStringList{QStringLiteral(
                       "Renglón 3: El artículo \"NOEXISTE\" no existe en Corvanta")});
    // Only the good row reached the grid.
    ASSERT_EQ(grid->detalle().filas(), 1);
    EXPECT_EQ(grid->detalle().ArticuloDeFila(0), 102);

    TfmImpDetReq &copia = *importaciones->fmImpDetReq;
    AlMostrar folio(&copia, [&] {
        // The typed "req99" is expanded to REQ000099, as the message shows.
        copia.eFolio->setText(QStringLiteral("req99"));
        copia.btnImportarClick();
        EXPECT_EQ(dialogos->lastText(),
                  QStringLiteral("El documento con folio REQ000099 no existe."));
        // Its first line names no article: nothing is copied and the dialog stays.
        copia.eFolio->setText(QStringLiteral("req77"));
        copia.btnImportarClick();
        EXPECT_EQ(dialogos->lastText(),
                  QStringLiteral("Error: El artículo del renglón 1 no existe."));
        ASSERT_TRUE(copia.isVisible());
        // After the attempt, the field shows the expanded folio.
        EXPECT_EQ(copia.eFolio->text(), QStringLiteral("REQ000077"));
        // Deletes the source line that has no article, so the retry copies only the toner line.
        exec(QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ_DET WHERE ARTICULO_ID IS NULL"));
        copia.btnImportarClick();
        // If the dialog is still visible, the copy failed; reject ends its exec loop.
        if (copia.isVisible()) {
            ADD_FAILURE() << dialogos->lastText().toStdString();
            copia.reject();
        }
    });
    importaciones->ImportarDetalleRequisicion();
    EXPECT_TRUE(copia.Aceptado);
    // The grid now holds the imported row plus the copied one.
    ASSERT_EQ(grid->detalle().filas(), 2);
    EXPECT_EQ(grid->detalle().valor(1, QStringLiteral("DESCRIPCION_ARTICULO")).asString(),
              QStringLiteral("Tóner de la otra"));
    // In the window's transaction only, until the requisition is saved.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID <> ") +
                     QString::number(fuente)),
              0);
    // Queues a yes answer for the question that closing the window may ask.
    dialogos->answerYes();
    w.close();
}
