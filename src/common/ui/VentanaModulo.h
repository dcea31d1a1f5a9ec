#pragma once

#include <QDialog>

#include <initializer_list>

class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QToolButton;

namespace rq {

// A modal window of the module: the module window's idle auto-close is off while it is shown
// and on again once it closes (an idle close would otherwise end the program under an open
// dialog). FormShow runs at every showing, FormClose at every closing; tests call the
// handlers directly.
class VentanaModulo : public QDialog
{
    Q_OBJECT
public:
    explicit VentanaModulo(QWidget *parent = nullptr);

    virtual void FormShow() {}
    virtual void FormClose() {}

    // True when the last showing ended by storing what the window edits.
    bool Aceptado = false;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    // A row of buttons at the right, in the order given.
    QHBoxLayout *filaBotones(std::initializer_list<QPushButton *> botones);
};

// A settings window: a tool bar with "Guardar" (hint "Guardar y cerrar") and a button that
// closes without change, over one group box that the window fills.
class VentanaGuardarSalir : public VentanaModulo
{
    Q_OBJECT
public:
    VentanaGuardarSalir(const QString &titulo, const QString &tituloGrupo, const QString &hintSalir,
                        QWidget *parent = nullptr);

    QGroupBox *GroupBox1; // the frame of the fields, titled `tituloGrupo`
    QToolButton *tbGuardar;
    QToolButton *tbSalir;

    virtual void tbGuardarClick() = 0;
    // Closes without change.
    void tbSalirClick();
};

} // namespace rq
