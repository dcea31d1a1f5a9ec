#pragma once

#include "budget/informacion/InformacionPresupuesto.h"

#include <QDateTime>
#include <QDialog>

#include <optional>

class QLabel;

namespace rq {
class Database;
}

namespace rq::presupuesto {

// "Información del presupuesto": the month's budget of a department against the amount of a
// request. The caller sets the inputs and shows it modally; afterwards VariacionPresupuesto
// and ImporteDocumento hold what the caller decides with. When the query failed `Leido` is
// false and both are 0, so no figure of an earlier request is ever decided on.
class TfmIPresupuesto : public QDialog
{
    Q_OBJECT
public:
    explicit TfmIPresupuesto(QWidget *parent = nullptr);

    // Inputs.
    QDateTime Fecha;
    int DepartamentoId = 0;
    Decimal Importe;
    // Outputs.
    Decimal VariacionPresupuesto;
    Decimal ImporteDocumento;
    bool Leido = false;

    // Queries the figures in a transaction of its own (rolled back: nothing is written) and
    // shows them; a failure shows "Error al consultar presupuesto." with the server's text.
    void FormShow(Database &database);
    // Shows figures already read by the caller.
    void Mostrar(const PresupuestoDepto &figuras);

    QLabel *lblPresupuesto() const { return m_presupuesto; }
    QLabel *lblEjercido() const { return m_ejercido; }
    QLabel *lblPorEjercer() const { return m_porEjercer; }
    QLabel *lblEstaOc() const { return m_estaOc; }

private:
    QLabel *m_presupuesto = nullptr;
    QLabel *m_ejercido = nullptr;
    QLabel *m_porEjercer = nullptr;
    QLabel *m_estaOc = nullptr;
};

} // namespace rq::presupuesto
