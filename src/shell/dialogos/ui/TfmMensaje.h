#pragma once

#include "common/ui/VentanaModulo.h"

class QPlainTextEdit;
class QPushButton;

namespace rq {

// "Mensaje": the text of a notification row of a requisition or request for quotation. The
// caller puts the row's MENSAJE in mMensaje and shows the window.
class TfmMensaje : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmMensaje(QWidget *parent = nullptr);

    QPlainTextEdit *mMensaje;
    QPushButton *btnAceptar;

    // Puts the text in the memo and shows the window modally.
    void Mostrar(const QString &mensaje);
    void btnAceptarClick();
};

} // namespace rq
