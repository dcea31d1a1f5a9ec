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

// The amount edit of the movement windows: an amount as the amount column holds it, never
// below 0 (the type gives the sign), kept as typed and refused when left otherwise.
void limitarImporte(QLineEdit *edit);
// The typed amount (0 when empty; a comma only between groups of three digits, as every
// number is typed); nullopt, after the refusal (kImporteNoNumero for no number) with the
// focus on the edit, when the amount column does not take it as typed.
std::optional<Decimal> importeDe(QLineEdit *edit);
// After a failed save, edit or cancellation of a movement window: nothing of it stays in the
// window's transaction (DescartarIntento); a failure of that is told too.
void descartarIntento(Transaction &tr);

} // namespace rq::presupuesto::movimientos
