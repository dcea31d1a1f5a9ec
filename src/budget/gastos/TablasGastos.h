#pragma once

#include "common/tablas/TablaEditable.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Value.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace rq {
class Transaction;
}

// The statements of the expenses and of the host payables they are taken from, one class per
// table, on the caller's transaction. Every value reaches the server as a bound parameter.
// Throw DbError.
namespace rq::presupuesto::gastos {

// What the expense windows' boxes take: an expense's folio (QZRQ_CARGOS_ADICIONALES.FOLIO, as
// the host charge's), a host account number (CUENTAS_CO.CUENTA_PT) and a supplier's name
// (PROVEEDORES.NOMBRE), in characters.
inline constexpr int kLargoFolioGasto = 9;
inline constexpr int kLargoCuentaPt = 30;
inline constexpr int kLargoNombreProveedor = 200;

// An expense row as stored (QZRQ_CARGOS_ADICIONALES).
struct Gasto
{
    int id = 0;
    QDate fecha;
    QString folio;
    int conceptoCpId = 0;
    Value importe;
    Value impuesto;
    Value ivaRetenido;
    Value isrRetenido;
    Decimal total;
    int cuentaId = 0; // 0 while no budget account is assigned (stored as null)
    int centroCostoId = 0;
    int fondoId = 0;
    QString autorizado; // "N" when added, "S" once authorised
    int proveedorId = 0;
};

// A host charge found by folio, concept and supplier, with its amounts.
struct CargoCp
{
    int doctoCpId = 0;
    QString folio;
    QDate fecha;
    QString descripcion;
    QString cancelado;
    QString aplicado;
    Value importe;
    Value impuesto;
    Value ivaRetenido;
    Value isrRetenido;
    Decimal total; // importe + impuesto - (retentions), each missing amount taken as 0
};

// QZRQ_CARGOS_ADICIONALES.
class CargosAdicionales
{
public:
    explicit CargosAdicionales(Transaction &tr)
        : m_tr(tr)
    {}
    // The expense list of a date range with its names and whether the host charge's amounts
    // changed since it was added (MODIFICADO "S"), in the order stored.
    void Listar(rq::catalogos::TablaEditable &destino, const QDate &inicio, const QDate &fin);
    // Whether the amounts of the expense's host charge differ from its own now.
    bool Modificado(int cargoAdicionalId);
    // The row re-read under a no-wait lock held until the transaction ends; nullopt when gone.
    std::optional<Gasto> Bloquear(int cargoAdicionalId);
    // The expense's authorisation flag as stored now ("S" or "N"); empty when it is gone.
    QString Autorizado(int cargoAdicionalId);
    // The expense taken from the host charge of folio, concept and supplier; 0 when none.
    int Registrado(const QString &folio, int conceptoCpId, int proveedorId);
    // A new row with a new id (returned); creator and creation time are the caller's.
    int Insertar(const Gasto &gasto, const QDateTime &creacion, const QString &usuario);
    // The budget account of a row (0 clears it).
    void ActualizarCuenta(int cargoAdicionalId, int cuentaId, int centroCostoId, int fondoId);
    void PonerAutorizado(int cargoAdicionalId, bool autorizado);
    void Eliminar(int cargoAdicionalId);

private:
    Transaction &m_tr;
};

// The host's payables charges (DOCTOS_CP with their IMPORTES_DOCTOS_CP) and the purchase
// chain behind a charge.
class CargosCp
{
public:
    explicit CargosCp(Transaction &tr)
        : m_tr(tr)
    {}
    // The charge of folio, concept and supplier with its amounts; nullopt when none.
    std::optional<CargoCp> Buscar(const QString &folio, int conceptoCpId, int proveedorId);
    // Holds the charge's document row until the transaction ends (no wait), so that two
    // workstations cannot both take it in; false when it is gone.
    bool Bloquear(int doctoCpId);
    // The host purchase that produced the charge; 0 when it was entered in payables.
    int CompraDelCargo(int doctoCpId);
    // The folio of the request for quotation, with a line validated against the budget, that
    // the purchase descends from through its order; empty when none.
    QString FolioSolicitudCompra(int compraId);
    // The charge concepts (NATURALEZA "C") by name.
    QList<rq::catalogos::Opcion> ConceptosCargo();

private:
    Transaction &m_tr;
};

} // namespace rq::presupuesto::gastos
