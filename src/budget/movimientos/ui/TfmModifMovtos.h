#pragma once

#include "common/ui/VentanaModulo.h"
#include "db/Query.h"
#include "db/Transaction.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace rq {
class Modulo;
}

namespace rq::presupuesto::movimientos {

// "Modificar movimientos": the date and the amount of one movement; its type and accounts
// stay. The caller sets MovimientoId and shows it modally, then refreshes its list.
class TfmModifMovtos : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmModifMovtos(Modulo &modulo, QWidget *parent = nullptr);

    int MovimientoId = 0;

    void FormShow() override;
    void FormClose() override;
    void tbGuardarClick();
    void tbSalirClick();

    QLabel *lblTipo;
    QDateEdit *dtFecha;
    QLabel *lblCuentaOrigen;
    QLabel *lblNombreOrigen;
    QLabel *lblCentroOrigen;
    QLineEdit *eImporte;
    QLabel *lblCuentaDestino;
    QLabel *lblNombreDestino;
    QLabel *lblCentroDestino;
    QToolButton *tbGuardar;
    QToolButton *tbSalir;

private:
    Modulo &m_modulo;
    Transaction m_tr;
    std::optional<Row> m_fila;
    QList<QWidget *> m_destino;
};

} // namespace rq::presupuesto::movimientos
