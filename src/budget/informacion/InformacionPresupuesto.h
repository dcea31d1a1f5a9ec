#pragma once

#include "db/Decimal.h"
#include "db/Value.h"

#include <QDate>
#include <QString>

namespace rq {
class Transaction;
}

namespace rq::presupuesto {

// ---- The month's department budget (the information window TfmIPresupuesto) ----

struct PresupuestoDepto
{
    Decimal presupuesto;
    Decimal ejercido;
    Decimal variacion;
    Decimal porEjercer() const { return presupuesto - ejercido; }
};

// The department's budget for the month and year of `fecha` against what its orders of that
// month exercise. Throws DbError.
PresupuestoDepto ConsultarPresupuestoDepto(Transaction &tr, int departamentoId, const QDate &fecha);

// The department can carry `importe`: its variation is positive and covers the amount.
bool PresupuestoDeptoSuficiente(const Decimal &variacion, const Decimal &importe);

// The message of a failed department query.
QString MensajeConsultaDepto(const QString &textoServidor);

// ---- One budget account against an amount (the information window TfmResumenPresupuestos) ----

struct ResumenCuenta
{
    // The article.
    QString articulo;
    QString claveArticulo;
    QString lineaArticulo;
    // The account, with its stored figures as the recalculation just left them.
    QString cuentaPt;
    QString nombreCuenta;
    QString centroCostos;
    QString fondo;
    Decimal comprometido;
    Decimal devengado;
    Decimal ejercido;
    Decimal pagado;
    Decimal saldoFinal;
    Decimal importe;
    // Final balance less the amount to authorise; shown red when negative.
    Decimal diferencia() const { return saldoFinal - importe; }
};

// Recomputes the pair's figures (pending receptions first, the caller's part) and reads the
// article and account as the window shows them. Throws DbError.
ResumenCuenta LeerResumenCuenta(Transaction &tr, int articuloId, int cuentaId, int centroCostoId,
                                const Decimal &importe);

} // namespace rq::presupuesto
