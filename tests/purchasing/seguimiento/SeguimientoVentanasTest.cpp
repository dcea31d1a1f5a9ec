// The locate windows and the follow-up window.
#include "purchasing/seguimiento/ui/TfmConsultarDoctos.h"
#include "purchasing/seguimiento/ui/TfmLocalizarFolio.h"
#include "purchasing/ordenes/ui/TfmImpresionDocCM.h"

#include "tests/purchasing/seguimiento/CadenaFixture.h"
#include "tests/support/VentanaMinimizada.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using seguimiento::TfmConsultarDoctos;
using seguimiento::TfmLocCot;
using seguimiento::TfmLocReq;

// No members of its own; it only gives these tests the chain data and helpers of CadenaTest.
class SeguimientoVentanasTest : public CadenaTest
{};

// What the user types, and what the opener is given: the folio normalised, empty for none.
TEST_F(SeguimientoVentanasTest, LocateNormalisesAPartialFolio)
{
    TfmLocReq req(modulo);
    EXPECT_EQ(req.windowTitle(), QStringLiteral("Localizar una Requisición"));
    EXPECT_EQ(req.findChild<QGroupBox *>()->title(),
              QStringLiteral("Indique el folio de la Requisición:"));
    TfmLocCot cot(modulo);
    EXPECT_EQ(cot.windowTitle(), QStringLiteral("Localizar una Solicitud de Cotización"));

    // Normalised folios are upper case and nine characters long, with digits padded by zeros:
    // "a15" becomes A + 00000015. "0", "abcd12" and any cancel give an empty folio.
    struct Caso
    {
        const char *tecleado;
        bool aceptar;
        const char *folio;
    } casos[] = {{"a15", true, "A00000015"},
                 {"req1", true, "REQ000001"},
                 {"0", true, ""},
                 {"abcd12", true, ""},
                 {"a15", false, ""}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        // Localizar() runs the dialog modally and returns only once it closes. The typing and
        // clicking are therefore queued to run inside its event loop.
        QTimer::singleShot(0, [&req, &c] {
            // The field is emptied each time the window shows.
            EXPECT_TRUE(req.eFolio()->text().isEmpty());
            req.eFolio()->setText(QString::fromLatin1(c.tecleado));
            if (c.aceptar)
                req.btnAceptar()->click();
            else
                req.btnCancelar()->click();
        });
        EXPECT_EQ(req.Localizar(), QString::fromLatin1(c.folio));
        if (c.aceptar)
            EXPECT_EQ(req.eFolio()->text(), QString::fromLatin1(c.folio));
    }
}

// Enter in "Folio:" goes to "Aceptar" (a folio typed) or "Cancelar" (none); a second Enter
// presses that button.
TEST_F(SeguimientoVentanasTest, EnterTwiceAcceptsOrCancels)
{
    TfmLocReq req(modulo);
    struct Caso
    {
        const char *tecleado;
        bool aceptar; // the button the first Enter focuses
        const char *folio;
    } casos[] = {{"req1", true, "REQ000001"}, {"", false, ""}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        // Set inside the dialog's loop and read once Localizar() has returned.
        bool enfocado = false;
        QTimer::singleShot(0, [&req, &c, &enfocado] {
            req.eFolio()->setText(QString::fromLatin1(c.tecleado));
            QTest::keyClick(req.eFolio(), Qt::Key_Return);
            QPushButton *boton = c.aceptar ? req.btnAceptar() : req.btnCancelar();
            enfocado = req.focusWidget() == boton;
            QTest::keyClick(boton, Qt::Key_Return);
            // Left open by the second Enter: closed here so that the test goes on.
            if (req.isVisible())
                req.done(-1);
        });
        EXPECT_EQ(req.Localizar(), QString::fromLatin1(c.folio));
        EXPECT_TRUE(enfocado);
        EXPECT_EQ(req.result(), c.aceptar ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }
}

// Minimising and restoring the follow-up window keeps its results and the auto-close off; the
// real close ends both.
TEST_F(SeguimientoVentanasTest, MinimisingKeepsTheResults)
{
    ASSERT_TRUE(generar().ok);
    activarCierreAutomatico();
    TfmConsultarDoctos w(modulo);
    w.show();
    w.btnConsultarClick();
    ASSERT_EQ(w.gridRequisicion()->rowCount(), 2);
    w.gridRequisicion()->setCurrentCell(1, 3);
    // Row 1 is the tape line, whose single request line fills the request grid. Restoring the
    // window keeps that selection and the results.
    minimizarYRestaurar(w, modulo.tmCerrarApp());
    EXPECT_EQ(w.gridRequisicion()->rowCount(), 2);
    EXPECT_EQ(w.gridRequisicion()->currentRow(), 1);
    EXPECT_EQ(w.gridCotizacion()->rowCount(), 1);
    w.btnSalirClick();
    // Leaving through "Salir" turns the idle auto-close timer back on.
    EXPECT_TRUE(modulo.tmCerrarApp().isActive());
}

TEST_F(SeguimientoVentanasTest, TheFollowUpWindowWalksTheChain)
{
    ASSERT_TRUE(generar().ok);
    recibir(911, kHojas, "4");
    TfmConsultarDoctos w(modulo);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Documentos"));
    EXPECT_TRUE(w.rbTodos()->isChecked());
    // The requisitant and document filters start disabled; grouping enables only the requisitant
    // checkbox, which in turn enables its combo.
    EXPECT_FALSE(w.cbRequisitante()->isEnabled());
    EXPECT_FALSE(w.cbRequisicion()->isEnabled());
    EXPECT_EQ(w.cbEstatus()->currentText(), QStringLiteral("Normales"));
    // Empty until "Consultar".
    EXPECT_EQ(w.gridRequisicion()->rowCount(), 0);
    EXPECT_EQ(w.gridCotizacion()->rowCount(), 0);
    EXPECT_EQ(w.gridOrden()->rowCount(), 0);

    w.rbAgrupados()->click();
    EXPECT_TRUE(w.chkRequisitante()->isEnabled());
    EXPECT_FALSE(w.cbRequisitante()->isEnabled());
    w.chkRequisitante()->setChecked(true);
    EXPECT_TRUE(w.cbRequisitante()->isEnabled());
    w.cbRequisitante()->setCurrentText(QStringLiteral("Laura Comprador"));
    w.btnConsultarClick();
    // No requisition belongs to "Laura Comprador", so the grid stays empty.
    EXPECT_EQ(w.gridRequisicion()->rowCount(), 0);
    w.cbRequisitante()->setCurrentText(QStringLiteral("Mario Solicitante"));
    w.btnConsultarClick();
    ASSERT_EQ(w.gridRequisicion()->rowCount(), 2);

    // The first line: ordered (yellow) and received (red); its request and order lines below.
    QTableWidget *req = w.gridRequisicion();
    EXPECT_EQ(req->item(0, 3)->text(), QStringLiteral("REQ000001"));
    EXPECT_EQ(req->item(0, 1)->background().color(), QColor(Qt::yellow));
    EXPECT_EQ(req->item(0, 2)->background().color(), QColor(Qt::red));
    // Column 10 is the received total: the 4 sheets received from supplier 911.
    EXPECT_EQ(req->item(0, 10)->text(), QStringLiteral("4.00"));
    ASSERT_EQ(w.gridCotizacion()->rowCount(), 2);
    EXPECT_EQ(w.gridCotizacion()->item(0, 2)->background().color(), QColor(Qt::yellow));
    ASSERT_EQ(w.gridOrden()->rowCount(), 2);
    // Selecting the tape line narrows the request grid to its single line, from "Papelería Cot".
    req->setCurrentCell(1, 3);
    EXPECT_EQ(w.gridCotizacion()->rowCount(), 1);
    EXPECT_EQ(w.gridCotizacion()->item(0, 4)->text(), QStringLiteral("Papelería Cot"));
    EXPECT_EQ(w.gridOrden()->rowCount(), 2);

    // Sorted in memory by "Cantidad": descending first, then ascending.
    w.TituloRequisicionClick(8);
    EXPECT_EQ(req->item(0, 8)->text(), QStringLiteral("13.00"));
    w.TituloRequisicionClick(8);
    EXPECT_EQ(req->item(0, 8)->text(), QStringLiteral("6.00"));

    req->setCurrentCell(0, 3);
    // The summary becomes the grid's tooltip, one field per line, with the date as dd/MM/yyyy.
    w.MostrarResumenFila(req);
    EXPECT_EQ(req->toolTip(), QStringLiteral("Folio: REQ000001\nFecha: ") +
                                  QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
                                  QStringLiteral("\nRequisitante: Mario Solicitante\n"
                                                 "Departamento: Compras"));

    // Single-document mode enables the requisition combo, preselected on REQ000001. Under status
    // index 2 that requisition yields no rows.
    w.rbUnDocumento()->click();
    EXPECT_TRUE(w.cbRequisicion()->isEnabled());
    EXPECT_EQ(w.cbRequisicion()->currentText(), QStringLiteral("REQ000001"));
    w.cbEstatus()->setCurrentIndex(2);
    w.btnConsultarClick();
    EXPECT_EQ(w.gridRequisicion()->rowCount(), 0);
    EXPECT_EQ(w.gridCotizacion()->rowCount(), 0);
    w.btnSalirClick();
    EXPECT_FALSE(w.isVisible());
}

// The idle auto-close is off while each window shows and back however it goes (Esc too).
TEST_F(SeguimientoVentanasTest, AutoCloseIsBackWhenTheWindowGoes)
{
    activarCierreAutomatico();
    ASSERT_TRUE(modulo.tmCerrarApp().isActive());
    TfmLocReq locReq(modulo);
    TfmConsultarDoctos consulta(modulo);
    ordenes::TfmImpresionDocCM impresion(modulo);
    // Showing each of the three dialogs stops the idle auto-close, and reject() restarts it.
    for (QDialog *w : std::initializer_list<QDialog *>{&locReq, &consulta, &impresion}) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        w->show();
        EXPECT_FALSE(modulo.tmCerrarApp().isActive());
        w->reject();
        EXPECT_TRUE(modulo.tmCerrarApp().isActive());
    }
}

} // namespace
} // namespace rq::test
