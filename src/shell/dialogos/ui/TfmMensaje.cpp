/*
 * Shows a text read-only in a modal window with a single "Aceptar" button. Mostrar puts the text
 * in the memo and blocks until the window closes.
 */
#include "shell/dialogos/ui/TfmMensaje.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq {

TfmMensaje::TfmMensaje(QWidget *parent)
    : VentanaModulo(parent)
{
    setWindowTitle(QStringLiteral("Mensaje"));
    mMensaje = new QPlainTextEdit(this);
    // Read-only, so the user can select and copy the text but not change it.
    mMensaje->setReadOnly(true);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mMensaje);
    layout->addLayout(filaBotones({btnAceptar}));
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
}

void TfmMensaje::Mostrar(const QString &mensaje)
{
    mMensaje->setPlainText(mensaje);
    exec();
}

void TfmMensaje::btnAceptarClick()
{
    accept();
}

} // namespace rq
