#pragma once

#include <QString>

namespace rq {
class Transaction;
}

// The rules of the budget ledger's catalogues: account types (QZRQ_TIPOS_CUENTAS), funds
// (QZRQ_FONDOS) and cost centres (QZRQ_CENTROS_COSTOS). Each routine runs on the window's
// transaction and leaves committing to it; a refusal changes nothing and says why.
namespace rq::presupuesto::catalogos {

struct Resultado
{
    bool ok = true;
    QString mensaje;
    QString foco; // the field to focus: "NOMBRE", "CLAVE" or empty
};

// A new row has id 0 (or -1): the table's trigger gives it its id.
struct TipoCuenta
{
    int id = 0;
    QString nombre;
    QString clave;
};
struct Fondo
{
    int id = 0;
    QString nombre;
    QString clave;
};
struct CentroCosto
{
    int id = 0;
    int fondoId = 0;
    QString nombre;
    QString clave;       // optional; empty is stored as null and never collides
    int deptoCoId = 0;   // the host accounting department, 0 for none
};

Resultado GuardarTipoCuenta(Transaction &transaction, const TipoCuenta &tipo);
Resultado GuardarFondo(Transaction &transaction, const Fondo &fondo);
Resultado GuardarCentroCosto(Transaction &transaction, const CentroCosto &centro);

// Refused while another row refers to it (a budget account for a type or a cost centre, a
// cost centre for a fund).
Resultado EliminarTipoCuenta(Transaction &transaction, int tipoCuentaId);
Resultado EliminarFondo(Transaction &transaction, int fondoId);
Resultado EliminarCentroCosto(Transaction &transaction, int centroCostoId);

} // namespace rq::presupuesto::catalogos
