#pragma once

#include "budget/informacion/InformacionPresupuesto.h"

#include <QDialog>
#include <QHash>

class QLabel;

namespace rq {
class Modulo;
}

namespace rq::presupuesto {

// "Información de cuenta contable": one budget account, recomputed, against the amount a
// request line asks to authorise. The caller sets the inputs and calls Abrir.
class TfmResumenPresupuestos : public QDialog
{
    Q_OBJECT
public:
    explicit TfmResumenPresupuestos(Modulo &modulo, QWidget *parent = nullptr);

    int ArticuloId = 0;
    int CuentaId = 0;
    int CentroCostoId = 0;
    Decimal Importe;
    QString Departamento;

    // Recomputes the account (pending receptions, then the one account, their outcome not
    // looked at), reads and shows; then modal. A read that fails shows its error.
    void Abrir();
    void FormShow();

    QLabel *etiqueta(const QString &nombre) const;
    // Whether "Diferencia:" is drawn red (negative).
    bool diferenciaEnRojo() const { return m_rojo; }

private:
    Modulo &m_modulo;
    QHash<QString, QLabel *> m_etiquetas;
    bool m_rojo = false;
};

} // namespace rq::presupuesto
