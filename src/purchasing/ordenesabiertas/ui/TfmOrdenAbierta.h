#pragma once

#include "common/ui/VentanaModulo.h"
#include "purchasing/ordenesabiertas/CatalogoOrdenesAbiertas.h"

#include <QCheckBox>

#include <functional>

class QLabel;
class QToolButton;

namespace rq {

class Modulo;

namespace catalogos {
class RejillaEditable;
}

namespace ordenesabiertas {

// A switch's check box: a click first asks `alPresionar` whether the box may change (it shows
// its own message when not) and then tells `alSoltar` the new state, so neither the mouse nor
// the keyboard changes the box past the test.
class CasillaAutorizacion : public QCheckBox
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    std::function<bool()> alPresionar;
    std::function<void(bool marcada)> alSoltar;

protected:
    void nextCheckState() override;
};

} // namespace ordenesabiertas

// "Órdenes abiertas": the open orders (folio, supplier, article) and the two general switches
// under them. Opened modally from the module window; `CatalogoOrdenesAbiertas` holds the work.
class TfmOrdenAbierta : public VentanaModulo
{
    Q_OBJECT
public:
    static const QString kCaption;

    explicit TfmOrdenAbierta(Modulo &modulo, QWidget *parent = nullptr);

    ordenesabiertas::CatalogoOrdenesAbiertas &catalogo() { return m_catalogo; }

    catalogos::RejillaEditable *dbgOrdenes;
    QToolButton *tbGuardar;  // "Guardar y cerrar"
    QToolButton *tbGuardar2; // "Guardar"
    QToolButton *tbActualizar;
    QToolButton *tbEliminar;
    QToolButton *tbSalir;
    ordenesabiertas::CasillaAutorizacion *cbAutNivelDet;
    ordenesabiertas::CasillaAutorizacion *cbAutNivelDetPres;
    QLabel *lblUsuarioDet;
    QLabel *lblFechaDet;
    QLabel *lblUsuarioPres;
    QLabel *lblFechaPres;

    // Handlers, public so that tests drive them as the user would.
    void FormShow() override;
    void FormClose() override;
    void tbGuardarClick();
    void tbGuardar2Click(); // "Guardar": saves and reads the orders again, the window stays
    void tbActualizarClick();
    void tbEliminarClick();
    void tbSalirClick();
    // Every close (the buttons, the frame, Esc) stores the switches first; when another
    // workstation keeps them from being stored the user chooses between closing without them
    // and keeping the window open with the change pending.
    void done(int resultado) override;

private:
    void MostrarAutorizaciones();

    ordenesabiertas::CatalogoOrdenesAbiertas m_catalogo;
};

} // namespace rq
