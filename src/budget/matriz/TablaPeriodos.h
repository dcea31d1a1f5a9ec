#pragma once

#include "db/Decimal.h"

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace rq {
class Query;
class Transaction;
} // namespace rq

namespace rq::presupuesto::matriz {

// The twelve month columns of a matrix row, January first.
inline constexpr int kMeses = 12;
extern const std::array<const char *, kMeses> kColumnasMes; // "ENERO" ... "DICIEMBRE"

// A row of the initial-balance matrix (QZRQ_PERIODOS) as its grid shows it.
struct FilaMatriz
{
    int periodoId = 0;
    int anio = 0;
    int cuentaId = 0;
    int centroCostoId = 0;
    int fondoId = 0;
    std::array<Decimal, kMeses> meses{};
    QString cuenta; // the host account's number
    QString nombreCuenta;
    QString centroCosto;
    QString fondo;
    QString claveCentro;
    QString claveFondo;

    Decimal total() const;
};

// (account, cost centre, fund) of a row.
using LlaveMatriz = std::tuple<int, int, int>;

// QZRQ_PERIODOS, on the caller's transaction. Inserts and updates keep their statements
// prepared for the next row. Throw DbError.
class Periodos
{
public:
    explicit Periodos(Transaction &tr);
    ~Periodos();

    // Rows of the year.
    int Contar(int anio);
    // The year's rows with their names, by fund name, cost-centre name and CUENTA_JT.
    std::vector<FilaMatriz> DelAnio(int anio);
    // The year's row ids by (account, cost centre, fund).
    std::map<LlaveMatriz, int> IdsDelAnio(int anio);
    // A new row; creator, modifier and both times are the server's.
    void Insertar(int periodoId, int anio, const LlaveMatriz &llave,
                  const std::array<Decimal, kMeses> &meses);
    // The twelve months of a row, stamped with the server's current time (an import).
    void ActualizarMeses(int periodoId, const std::array<Decimal, kMeses> &meses);
    // The row re-read under a no-wait lock; nullopt when gone.
    std::optional<std::array<Decimal, kMeses>> Bloquear(int periodoId);
    // One month of a row as the grid edits it; the modification time is left as it is.
    void ActualizarMes(int periodoId, int mes, const Decimal &importe);

private:
    Transaction &m_tr;
    std::unique_ptr<Query> m_insertar;
    std::unique_ptr<Query> m_actualizar;
};

} // namespace rq::presupuesto::matriz
