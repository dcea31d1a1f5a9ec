#pragma once

#include "purchasing/articulos/LineasConNotas.h"
#include "common/ui/VentanaModulo.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rq {

// "Notas adicionales del artículo": the notes of the current line of a document window. The
// caller sets Origen ("1" requisition, "2" request for quotation) and Lineas (its line list)
// and shows the window; the notes are stored with the caller's save.
class TfmNotasArt : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmNotasArt(QWidget *parent = nullptr);

    QString Origen;
    busquedas::LineasConNotas *Lineas = nullptr;

    QLineEdit *EditArticulo;
    QPlainTextEdit *mNotas;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;

    void FormShow() override;
    void btnAceptarClick();
    void btnCancelarClick();
};

} // namespace rq
