/*
 * Drives the window TfmCanMasiva as a user does. It lists requisitions in one grid and the
 * selected one's requests in another, each with a status combo. Choices stay in the window until
 * Aplicar writes them, and Salir or closing drops them. A double click passes the request's id to
 * the callback given at construction, once key 121 and a folio series allow it. The tests also
 * cover F3 search through the folio locator and choices kept across a minimise.
 */
#include "purchasing/cancelacion/ui/TfmCanMasiva.h"
#include "purchasing/seguimiento/ui/TfmLocalizarFolio.h"

#include "tests/purchasing/seguimiento/CadenaFixture.h"
#include "tests/support/VentanaMinimizada.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using cancelacion::TfmCanMasiva;

class TfmCanMasivaTest : public CadenaTest
{
protected:
    void SetUp() override
    {
        CadenaTest::SetUp();
        cotizacion(kCot2, QStringLiteral("COT000002"));
        renglon(kCot2, 1, kHojas, 911, "5", "10");
        ligar(kReq, kCot2, 7111, {{kLineaHojas, 1}});
        // A second requisition without requests, so selecting it empties the request grid.
        requisicionGuardada(QStringLiteral("REQ000002"));
        ASSERT_TRUE(generar().ok);
    }

    QString estatus(int id)
    {
        return leer(QStringLiteral("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID"),
                    id)
            .asString();
    }
};

TEST_F(TfmCanMasivaTest, ChangesAreAppliedTogetherOrLostWithTheWindow)
{
    permiso(QStringLiteral("124"));
    std::vector<int> abiertas;
    // The callback records the id of every request the window asks to open.
    TfmCanMasiva w(modulo, [&abiertas](int id) { abiertas.push_back(id); });
    w.show();
    // With the date filter off, Mostrar and the start date are disabled, and the end date starts
    // at today.
    EXPECT_FALSE(w.chkActivarFiltro()->isChecked());
    EXPECT_FALSE(w.btnMostrar()->isEnabled());
    EXPECT_FALSE(w.dtpDe()->isEnabled());
    EXPECT_EQ(w.dtpAl()->date(), QDate::currentDate());
    ASSERT_EQ(w.gridRequisiciones()->rowCount(), 2);
    EXPECT_EQ(w.gridRequisiciones()->currentRow(), 0);
    QTableWidget *cot = w.gridCotizaciones();
    ASSERT_EQ(cot->rowCount(), 2);
    EXPECT_EQ(cot->item(1, TfmCanMasiva::colFolio)->text(), QStringLiteral("COT000002"));
    EXPECT_EQ(cot->item(1, TfmCanMasiva::colRequisitante)->text(),
              QStringLiteral("Mario Solicitante"));
    EXPECT_EQ(w.estatusDe(1)->currentText(), QStringLiteral("Normal"));

    // Closed without applying: nothing changed.
    w.estatusDe(1)->setCurrentText(QStringLiteral("Cerrado"));
    // Salir drops the staged 'Cerrado': the database keeps 'N' and the combo shows 'Normal' again.
    w.btnSalirClick();
    EXPECT_EQ(estatus(kCot2), QStringLiteral("N"));

    w.show();
    ASSERT_EQ(cot->rowCount(), 2);
    EXPECT_EQ(w.estatusDe(1)->currentText(), QStringLiteral("Normal"));
    // F3 finds a requisition by its folio; the second requisition has no request.
    QTimer::singleShot(0, [&w] {
        // Runs once F3 has opened the folio locator, since it was queued before F3 was sent;
        // 'req2' then selects REQ000002 in row 1.
        w.locReq().eFolio()->setText(QStringLiteral("req2"));
        w.locReq().btnAceptarClick();
    });
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QCoreApplication::sendEvent(w.gridRequisiciones(), &f3);
    EXPECT_EQ(w.locReq().Origen, QStringLiteral("CANCELACION"));
    EXPECT_EQ(w.gridRequisiciones()->currentRow(), 1);
    EXPECT_EQ(cot->rowCount(), 0);
    // Back to REQ000001 by folio, which reloads its two requests.
    w.PosicionarFolio(QStringLiteral("REQ000001"));
    ASSERT_EQ(cot->rowCount(), 2);

    // Opening a request needs key 121.
    cot->setCurrentCell(1, 0);
    // Without key 121 only the permission message is shown, and the callback gets nothing.
    w.gridCotizacionesDblClick();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral(
                  "Necesita tener permisos para abrir/visualizar una solicitud de cotización."));
    permiso(QStringLiteral("121"));
    // Rolled back so the next check reads key 121.
    modulo.trTrans2.rollback();
    w.gridCotizacionesDblClick();
    EXPECT_EQ(abiertas, std::vector<int>{kCot2});

    // A mix: the request with purchase orders is refused and stays; the other is cancelled.
    w.estatusDe(0)->setCurrentText(QStringLiteral("Cancelado"));
    w.estatusDe(1)->setCurrentText(QStringLiteral("Cancelado"));
    dialogos->clear();
    // COT000001, part of a purchase order, is refused and named in the one message, while
    // COT000002 is written.
    w.btnAplicarClick();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Los cambios se han aplicado correctamente, salvo en estas "
                             "solicitudes de cotización:\rCOT000001: No es posible cancelar una "
                             "solicitud de cotización que forma parte de una orden de compra."));
    EXPECT_EQ(estatus(kCot), QStringLiteral("N"));
    EXPECT_EQ(estatus(kCot2), QStringLiteral("C"));
    // REQ000001 stays selected and its grid reloads with only COT000001, its combo back at
    // 'Normal'.
    EXPECT_EQ(w.gridRequisiciones()->currentRow(), 0);
    ASSERT_EQ(cot->rowCount(), 1);
    EXPECT_EQ(w.estatusDe(0)->currentText(), QStringLiteral("Normal"));

    // Nothing pending: the plain message.
    w.btnAplicarClick();
    // With nothing staged, Aplicar reports plain success.
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("Los cambios se han aplicado correctamente."));
    w.close();
}

// Minimised and shown again, the window keeps the statuses chosen and the auto-close off;
// closing it loses them and switches the auto-close on.
TEST_F(TfmCanMasivaTest, MinimisingKeepsTheChosenStatuses)
{
    permiso(QStringLiteral("124"));
    activarCierreAutomatico();
    TfmCanMasiva w(modulo, [](int) {});
    w.show();
    ASSERT_EQ(w.gridCotizaciones()->rowCount(), 2);
    w.estatusDe(1)->setCurrentText(QStringLiteral("Cancelado"));
    minimizarYRestaurar(w, modulo.tmCerrarApp());
    ASSERT_EQ(w.gridCotizaciones()->rowCount(), 2);
    EXPECT_EQ(w.estatusDe(1)->currentText(), QStringLiteral("Cancelado"));
    // The choice kept through the minimise is the one Aplicar writes.
    w.btnAplicarClick();
    EXPECT_EQ(estatus(kCot2), QStringLiteral("C"));
    w.close();
    EXPECT_TRUE(modulo.tmCerrarApp().isActive());
}

// A double click on a request asks the folio series first, as the central list does.
TEST_F(TfmCanMasivaTest, OpeningARequestNeedsTheFolioSeries)
{
    permiso(QStringLiteral("121"));
    modulo.trTrans2.rollback();
    // With key 121 in place, the empty series table is the only thing to stop the double click.
    exec("DELETE FROM QZRQ_FOLIOS");
    std::vector<int> abiertas;
    TfmCanMasiva w(modulo, [&abiertas](int id) { abiertas.push_back(id); });
    w.show();
    ASSERT_EQ(w.gridCotizaciones()->rowCount(), 2);
    w.gridCotizaciones()->setCurrentCell(1, 0);
    w.gridCotizacionesDblClick();
    EXPECT_TRUE(abiertas.empty());
    ASSERT_FALSE(dialogos->shown().isEmpty());
    EXPECT_EQ(dialogos->shown().last().kind, ScriptedDialogService::Kind::Warning);
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Para ingresar ó generar un documento de solicitud de cotización es "
                             "necesario\rconfigurar series de documentos en preferencias del "
                             "módulo."));
    // One series row and the TIPO_FOLIO preference set to 'M' let the same double click open
    // COT000002.
    exec("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
         "VALUES (-1, 'R', 1, 'R')");
    preferencia("TIPO_FOLIO", "M");
    w.gridCotizacionesDblClick();
    EXPECT_EQ(abiertas, std::vector<int>{kCot2});
    w.close();
}

} // namespace
} // namespace rq::test
