#pragma once

#include "common/tablas/TablaEditable.h"
#include "db/Query.h"
#include "db/Value.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace rq {
class Transaction;
}

// The statements of the budget ledger's tables, one class per table. Every value reaches the
// server as a bound parameter; the columns an update writes come only from each class's own
// list, never from input. Each class runs on the caller's transaction and throws DbError.
namespace rq::presupuesto::catalogos {

using rq::catalogos::Opcion;
using rq::catalogos::TablaEditable;

// Columns to write and their values.
using Cambios = QList<QPair<QString, Value>>;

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
    QString clave;     // optional; empty is stored as null and never collides
    int deptoCoId = 0; // the host accounting department, 0 for none
};

// QZRQ_TIPOS_CUENTAS.
class TiposCuentas
{
public:
    explicit TiposCuentas(Transaction &tr)
        : m_tr(tr)
    {}
    std::optional<TipoCuenta> Leer(int id);
    // The row re-read under a no-wait lock held until the transaction ends; nullopt when gone.
    std::optional<TipoCuenta> Bloquear(int id);
    // Other rows (not `id`) holding the name or the key.
    int ContarNombre(const QString &nombre, int id);
    int ContarClave(const QString &clave, int id);
    void Insertar(const TipoCuenta &tipo);
    // Columns: NOMBRE, CLAVE_TIPO_CUENTA.
    void Actualizar(int id, const Cambios &cambios);
    void Eliminar(int id);
    QList<Opcion> Lista();

private:
    Transaction &m_tr;
};

// QZRQ_FONDOS.
class Fondos
{
public:
    explicit Fondos(Transaction &tr)
        : m_tr(tr)
    {}
    std::optional<Fondo> Leer(int id);
    std::optional<Fondo> Bloquear(int id);
    int ContarNombre(const QString &nombre, int id);
    int ContarClave(const QString &clave, int id);
    void Insertar(const Fondo &fondo);
    // Columns: NOMBRE, CLAVE_FONDO; the modification columns are stamped with them.
    void Actualizar(int id, const Cambios &cambios);
    void Eliminar(int id);
    // Funds by name (the fund lists).
    QList<Opcion> Lista();
    // The fund of a key (the matrix import's lookup); nullopt when none.
    std::optional<int> PorClave(const QString &claveFondo);

private:
    Transaction &m_tr;
};

// QZRQ_CENTROS_COSTOS.
class CentrosCostos
{
public:
    explicit CentrosCostos(Transaction &tr)
        : m_tr(tr)
    {}
    std::optional<CentroCosto> Leer(int id);
    std::optional<CentroCosto> Bloquear(int id);
    int ContarNombre(const QString &nombre, int id);
    int ContarClave(const QString &clave, int id);
    void Insertar(const CentroCosto &centro);
    // Columns: FONDO_ID, NOMBRE, CLAVE_CENTRO, DEPTO_CO_ID; stamped as funds are.
    void Actualizar(int id, const Cambios &cambios);
    void Eliminar(int id);
    // The cost centres of a fund, by name.
    QList<Opcion> DeFondo(int fondoId);
    int ContarDeFondo(int fondoId);
    // The cost centre of a key within a fund (the matrix import's lookup); nullopt when none.
    std::optional<int> PorClave(const QString &claveCentro, int fondoId);

private:
    Transaction &m_tr;
};

// The seven accounts that stand for the budget stages in journal entries.
struct CuentasEtapa
{
    QString porEjercer;
    QString comprometido;
    QString devengado;
    QString ejercido;
    QString pagado;
    QString presAprobado;
    QString presModificado;
    bool operator==(const CuentasEtapa &) const = default;
};

// A budget account (an account bound to a cost centre) as its window shows it.
struct CuentaPresupuesto
{
    int cuentaCoAfecId = 0;
    int cuentaId = 0;
    QString cuentaPt;
    QString nombreCuenta;
    QString tipo; // the host account's type; "T" a title account
    int centroCostoId = 0;
    QString nombreCentroCostos;
    int fondoId = 0;
    QString nombreFondo;
    int tipoCuentaId = 0; // 0 for none
    QString nombreTipoCuenta;
    CuentasEtapa etapas;
};

// QZRQ_CUENTAS_CO_AFEC.
class CuentasCoAfec
{
public:
    explicit CuentasCoAfec(Transaction &tr)
        : m_tr(tr)
    {}
    // The row with its account, cost centre, fund and type names; nullopt when gone.
    std::optional<CuentaPresupuesto> Leer(int cuentaCoAfecId);
    // The pair's row re-read under a no-wait lock (its id and what the window edits); nullopt
    // when the pair has no row.
    std::optional<CuentaPresupuesto> Bloquear(int cuentaId, int centroCostoId);
    // Every pair of the account (any cost centre) with what the binding window edits.
    QList<CuentaPresupuesto> DeCuenta(int cuentaId);
    // A new pair with its stage accounts and type (0 for none); its amounts start at 0.
    void Insertar(int cuentaId, int centroCostoId, const CuentasEtapa &etapas, int tipoCuentaId);
    // Columns: the seven CTA_* and TIPO_CUENTA_ID.
    void Actualizar(int cuentaId, int centroCostoId, const Cambios &cambios);
    void Eliminar(int cuentaId, int centroCostoId);
    int ContarDeTipo(int tipoCuentaId);
    int ContarDeCentro(int centroCostoId);
    // The budget-account search: every row (patron null finds nothing, as an empty search
    // text does); `exacto` compares the case as typed.
    void Buscar(TablaEditable &destino);
    void Buscar(TablaEditable &destino, const Value &patron, bool exacto);
    // The account lookup of a request's budget grid: every pair with its account number and
    // name, cost centre and fund, by account number and cost centre.
    std::vector<Row> CuentasParaLineas();
    // The expense window's account list: the search's rows (with FONDO_ID), unfiltered.
    std::vector<Row> CuentasParaGastos();

    // ---- Budget movements, the initial-balance matrix and period starts ----
    // The movements window's account lists: CUENTA_ID, CUENTA_PT, NOMBRE, CENTRO_COSTOS,
    // CENTRO_COSTO_ID, FONDO, by account number and cost-centre name.
    std::vector<Row> ListaMovimientos();
    // The pair's stored figures (every column of its row); nullopt when it is no budget account.
    std::optional<Row> Figuras(int cuentaId, int centroCostoId);
    // The cost centre and its fund of a pair (CENTRO_COSTO_ID, FONDO_ID); nullopt when the pair
    // or its centre is gone.
    std::optional<Row> CentroYFondo(int cuentaId, int centroCostoId);
    // Every pair whose host account, cost centre and fund exist: CUENTA_ID, CENTRO_COSTO_ID,
    // FONDO_ID, by fund name, cost-centre name and the account's CUENTA_JT.
    std::vector<Row> ParesConFondo();
    // Every pair with its host account's number: CUENTA_ID, CUENTA_PT, CENTRO_COSTO_ID.
    std::vector<Row> NumerosDeCuenta();

    // ---- The account import: Insertar and this keep their statements prepared ----
    // The seven stage accounts of a pair; its type and figures stay as they are.
    void ActualizarEtapas(int cuentaId, int centroCostoId, const CuentasEtapa &etapas);

private:
    Transaction &m_tr;
    std::unique_ptr<Query> m_insertar;
    std::unique_ptr<Query> m_actualizarEtapas;
};

// QZRQ_MOVIMIENTOS, as the ledger catalogues read it.
class MovimientosCuenta
{
public:
    explicit MovimientosCuenta(Transaction &tr)
        : m_tr(tr)
    {}
    // Whether any movement (cancelled ones too) names the pair as source or destination.
    bool TieneMovimientos(int cuentaId, int centroCostoId);

private:
    Transaction &m_tr;
};

// The host's chart of accounts (CUENTAS_CO and its tree procedures).
class CuentasCo
{
public:
    explicit CuentasCo(Transaction &tr)
        : m_tr(tr)
    {}
    std::optional<CuentaPresupuesto> Leer(int cuentaId);
    // Every account by number (CUENTA_ID, CUENTA_PT, NOMBRE_CUENTA, TIPO).
    void Todas(TablaEditable &destino);
    // The affectable accounts of the account's sub-tree by number (CUENTA_ID, CUENTA_PT,
    // NOMBRE, TIPO).
    void Afectables(TablaEditable &destino, int cuentaId);
    // The sub-tree of `cuentaId` (0 the whole chart) whose number is LIKE `patron`; `orden`
    // "A" by name, "N" by number.
    void Buscar(TablaEditable &destino, int cuentaId, const QString &orden, const QString &patron);
    // The major accounts.
    void Mayores(TablaEditable &destino);

private:
    Transaction &m_tr;
};

// The host's accounting departments (DEPTOS_CO).
class DeptosCo
{
public:
    explicit DeptosCo(Transaction &tr)
        : m_tr(tr)
    {}
    QList<Opcion> Lista();

private:
    Transaction &m_tr;
};

// The accounts listed in a table of host accounts (CUENTA_ID, CUENTA_PT, NOMBRE), in order.
QList<CuentaPresupuesto> cuentasDe(const TablaEditable &tabla);

} // namespace rq::presupuesto::catalogos
