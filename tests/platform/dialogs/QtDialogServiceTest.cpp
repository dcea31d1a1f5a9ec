#include "platform/dialogs/ui/QtDialogService.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rq;

namespace {

// Answers the next message box with the button whose text is `boton`, recording every button
// text and the message shown.
void responder(const QString &boton, QStringList *botones, QString *texto)
{
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *texto = box->text();
        for (QAbstractButton *b : box->buttons())
            *botones << b->text();
        botones->sort(); // the box orders them by the platform's button layout
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == boton)
                b->click();
        }
    });
}

} // namespace

TEST(QtDialogService, QuestionsAnswerInSpanishWhateverTheDesktopLanguage)
{
    QtDialogService service;
    QStringList botones;
    QString texto;
    responder(QStringLiteral("Sí"), &botones, &texto);
    EXPECT_TRUE(service.question(QStringLiteral("¿Desea salir?\rSe cerrará todo.")));
    EXPECT_EQ(botones, (QStringList{QStringLiteral("No"), QStringLiteral("Sí")}));
    EXPECT_EQ(texto,
              QStringLiteral("¿Desea salir?\nSe cerrará todo.")); // "\r" shown as a line break

    botones.clear();
    responder(QStringLiteral("Cancelar"), &botones, &texto);
    EXPECT_EQ(service.questionWithCancel(QStringLiteral("¿Guardar?")),
              DialogService::Answer::Cancel);
    EXPECT_EQ(botones, (QStringList{QStringLiteral("Cancelar"), QStringLiteral("No"),
                                    QStringLiteral("Sí")}));

    botones.clear();
    responder(QStringLiteral("Aceptar"), &botones, &texto);
    service.information(QStringLiteral("Mensajes enviados!"));
    EXPECT_EQ(botones, QStringList{QStringLiteral("Aceptar")});
}

// The progress window names its task in its title and says each step as it comes, not the one
// before.
TEST(QtDialogService, ProgressHasATitleAndTheCurrentStep)
{
    QtDialogService service;
    std::unique_ptr<Progress> progreso =
        service.progress(QStringLiteral("Generando órdenes de compra"), 0);
    QProgressDialog *dialogo = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<QProgressDialog *>(w))
            dialogo = p;
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Generando órdenes de compra"));
    auto *etiqueta = dialogo->findChild<QLabel *>();
    ASSERT_NE(etiqueta, nullptr);
    for (int paso = 1; paso <= 3; ++paso) {
        progreso->setMaximum(3);
        progreso->setValue(paso);
        progreso->setText(QStringLiteral("Orden de compra %1 de 3").arg(paso));
        EXPECT_EQ(etiqueta->text(), QStringLiteral("Orden de compra %1 de 3").arg(paso));
    }
}

// The window of work running elsewhere stands at once over every other window; "Cancelar",
// the close button and Escape only say the user wants to stop, and it stays until the work is
// over.
TEST(QtDialogService, TheBusyWindowStopsOnlyWhenAskedAndStaysTillTheWorkEnds)
{
    QtDialogService service;
    for (int forma = 0; forma < 3; ++forma) {
        SCOPED_TRACE(forma);
        std::unique_ptr<Progress> busy = service.busy(QStringLiteral("Enviando correo"));
        auto *ventana = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(ventana, nullptr);
        EXPECT_TRUE(ventana->isVisible());
        EXPECT_EQ(ventana->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Enviando correo"));
        EXPECT_FALSE(busy->cancelled());
        if (forma == 0) {
            QPushButton *cancelar = nullptr;
            for (QPushButton *b : ventana->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Cancelar"))
                    cancelar = b;
            ASSERT_NE(cancelar, nullptr);
            cancelar->click();
        } else if (forma == 1) {
            ventana->close();
        } else {
            ventana->reject(); // what Escape does
        }
        EXPECT_TRUE(busy->cancelled());
        EXPECT_TRUE(ventana->isVisible());
        busy.reset();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}
