#pragma once

#include "db/Query.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace rq {
class Transaction;
}

// The account-per-line rules (QZRQ_CUENTAS_LINEAS) and the key lookups of their workbook. Each
// class runs on the caller's transaction; every value is a bound parameter; DbError is thrown.
namespace rq::presupuesto::cuentaslineas {

// TIPO of a rule: a department's cost centre, or an article line's account.
inline const QString kTipoDepartamento = QStringLiteral("1");
inline const QString kTipoLinea = QStringLiteral("2");

// A rule as it is written. Ids that do not belong to the rule's type are 0 (stored as null).
struct ReglaCuenta
{
    int cuentaLineaId = 0;
    QString tipo;
    int departamentoId = 0;
    int centroCostoId = 0;
    int lineaArticuloId = 0;
    int cuentaId = 0;
};

// QZRQ_CUENTAS_LINEAS. The import's statements stay prepared for the next row.
class CuentasLineas
{
public:
    explicit CuentasLineas(Transaction &tr);
    ~CuentasLineas();

    // The editor's lists: the department rules (CUENTA_LINEA_ID, DEPARTAMENTO_ID,
    // CENTRO_COSTO_ID, TIPO, DEPARTAMENTO, CENTRO_COSTO) and the line rules (CUENTA_LINEA_ID,
    // LINEA_ARTICULO_ID, CUENTA_ID, TIPO, LINEA_ART, CUENTA_PT).
    Query &DeptosCentros(Query &q);
    Query &LineasCuentas(Query &q);

    // Other rules (not `cuentaLineaId`) of the department, or of the article line, whatever
    // their type.
    int ContarDepartamento(int departamentoId, int cuentaLineaId);
    int ContarLinea(int lineaArticuloId, int cuentaLineaId);

    // The rule re-read under a no-wait lock held until the transaction ends (ids it does not
    // hold are 0); nullopt when it is gone.
    std::optional<ReglaCuenta> Bloquear(int cuentaLineaId);

    // The editor's writes of a department rule (TIPO 1) and of a line rule (TIPO 2). An update
    // or a delete of a row no longer there returns false. The database keeps one rule per
    // department and per article line: a second one is refused as a unique violation.
    void InsertarDepartamento(int cuentaLineaId, int departamentoId, int centroCostoId);
    bool ActualizarDepartamento(int cuentaLineaId, int departamentoId, int centroCostoId);
    void InsertarLinea(int cuentaLineaId, int lineaArticuloId, int cuentaId);
    bool ActualizarLinea(int cuentaLineaId, int lineaArticuloId, int cuentaId);
    bool Eliminar(int cuentaLineaId);

    // ---- The import ----
    // Whether a rule of the department, or of the article line, exists.
    bool ExisteDepartamento(int departamentoId);
    bool ExisteLinea(int lineaArticuloId);
    // Whether a rule with this account, line and department (0 matching none) exists.
    bool ExisteCombinacion(int cuentaId, int lineaArticuloId, int departamentoId);
    void Importar(const ReglaCuenta &regla);

private:
    bool existe(std::unique_ptr<Query> &q, const QString &sql,
                const QList<QPair<QString, int>> &valores);

    Transaction &m_tr;
    std::unique_ptr<Query> m_porDepartamento;
    std::unique_ptr<Query> m_porLinea;
    std::unique_ptr<Query> m_porCombinacion;
    std::unique_ptr<Query> m_importar;
};

// One id looked up by a statement's text parameters (the first row's first column), each
// set of values asked of the server once: a workbook repeats its keys row after row. The
// statement stays prepared. Only for lookups of rows the caller does not write meanwhile.
class BusquedaId
{
public:
    BusquedaId(Transaction &tr, const QString &sql);
    ~BusquedaId();
    // nullopt when the statement finds no row.
    std::optional<int> Buscar(const QList<QPair<QString, QString>> &valores);

private:
    Query m_query;
    QHash<QStringList, std::optional<int>> m_vistos;
};

// The keys of the rule workbook, each looked up once per text (a workbook repeats them row
// after row); nullopt when the key finds nothing.
class ClavesReglas
{
public:
    explicit ClavesReglas(Transaction &tr);
    ~ClavesReglas();

    std::optional<int> Departamento(const QString &clave);
    std::optional<int> CentroCosto(const QString &claveCentro, const QString &claveFondo);
    std::optional<int> LineaArticulo(const QString &clave);
    std::optional<int> Cuenta(const QString &cuenta);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace rq::presupuesto::cuentaslineas
