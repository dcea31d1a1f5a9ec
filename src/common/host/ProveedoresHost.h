#pragma once

#include "db/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace rq {

class Query;
class Transaction;

// A host supplier as a document line takes it.
struct ProveedorHost
{
    int id = 0; // 0 when there is no such supplier
    int monedaId = 0;
    int condPagoId = 0;
    QString estatus;
    QString clave;
};

// The one home of the lookups of host suppliers (PROVEEDORES, CLAVES_PROVEEDORES and the host's
// GET_CLAVE_PROV) that the documents and the expenses make when a supplier is typed or chosen.
// Runs on the caller's transaction; throws DbError.
class ProveedoresHost
{
public:
    explicit ProveedoresHost(Transaction &tr);
    ~ProveedoresHost();

    // The supplier of that exact name with its currency, payment terms, status and main key.
    ProveedorHost PorNombre(const QString &nombre);
    // The same without the main key (`clave` left empty), for a document that keeps the key
    // as the host gives it (ClavePrincipal).
    ProveedorHost DatosPorNombre(const QString &nombre);
    // The supplier of that id with its currency, payment terms and status, without the main
    // key; `id` 0 when it is gone.
    ProveedorHost DatosPorId(int proveedorId);
    // The supplier's main key (the host's GET_CLAVE_PROV); null when it has none.
    Value ClavePrincipal(int proveedorId);
    // The name of a supplier chosen by id (a search's choice); empty when it is gone.
    QString NombrePorId(int proveedorId);
    // The supplier that carries the key; 0 when none does.
    int IdPorClave(const QString &clave);
    // The supplier's ESTATUS ("B" for one given low); empty when it is gone.
    QString Estatus(int proveedorId);
    // The supplier's currency with its fiscal key and whether it is foreign (EXTRANJERO, "N"
    // for a national one); nullopt when the supplier or its currency is missing.
    struct MonedaProveedor
    {
        int monedaId = 0;
        QString claveFiscal;
        QString extranjero;
    };
    std::optional<MonedaProveedor> Moneda(int proveedorId);
    // The mail address of the supplier of that exact name; empty when there is none.
    QString CorreoPorNombre(const QString &nombre);
    // Whether a supplier of that id exists.
    bool Existe(int proveedorId);
    // The supplier's payment terms (COND_PAGO_ID); null when it has none or is gone.
    Value CondPago(int proveedorId);
    // The supplier's shipping route (VIA_EMBARQUE_ID) when above 0; else null.
    Value ViaEmbarque(int proveedorId);
    // Whether the supplier charges taxes and has them withheld: CARGA_IMPUESTOS and
    // RETENER_IMPUESTOS as stored, null when it is gone.
    struct Impuestos
    {
        Value carga;
        Value retener;
    };
    Impuestos ImpuestosDe(int proveedorId);
    // The supplier's currency as priced today: its id, its name and today's rate (the host's
    // GET_TIPO_CAMBIO), each null when missing; nullopt when the supplier is gone.
    struct MonedaDelDia
    {
        Value monedaId;
        Value nombre;
        Value tipoCambio;
    };
    std::optional<MonedaDelDia> MonedaConTipoCambio(int proveedorId);
    // Every supplier by name, with its main key and its type's name (empty when missing).
    struct ProveedorListado
    {
        int proveedorId = 0;
        QString nombre;
        QString clave;
        QString tipo;
    };
    std::vector<ProveedorListado> ListaConClaves();
    // Every supplier's id and name, by name: a lookup column's choices.
    std::vector<std::pair<int, QString>> Nombres();

    // Many keys at once (a workbook's), each looked up as IdPorClave looks up one, many to a
    // statement, with the supplier's status as Estatus reads it: by the key asked, the
    // supplier found (ProveedorHost's id and estatus only); a key that found none is absent. A
    // key longer than its column (20 characters) must not be asked.
    QHash<QString, ProveedorHost> PorClaves(const QStringList &claves);

private:
    Transaction &m_tr;
    std::unique_ptr<Query> m_porClaves;
};

} // namespace rq
