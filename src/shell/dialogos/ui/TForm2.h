#pragma once

#include "common/ui/VentanaModulo.h"

class QLabel;

namespace rq {

// The about window: one picture; a click on it closes the window.
class TForm2 : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    QLabel *Image1; // the about picture

    void Image1Click(); // a click on the picture: closes

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace rq
