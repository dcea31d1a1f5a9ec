#pragma once

#include "db/Decimal.h"
#include "db/Transaction.h"
#include "common/tablas/TablaEditable.h"

#include <QList>
#include <QString>

namespace rq {
class Database;
}

namespace rq::busquedas {

// What the stock window shows for an article in a warehouse.
struct FigurasExistencia
{
    QString articulo; // the article's name
    QString unidad;   // its sale unit
    Decimal actual;
    Decimal comprometida;
    Decimal disponible;
};

// The stock window without its widgets: the visible warehouses (the principal one first) and
// the host's stock figures of the article in the chosen one, read in the window's own
// transaction. Throws DbError.
class Existencia
{
public:
    explicit Existencia(Database &database);

    int ArticuloId = 0;

    // Starts the transaction, lists the warehouses and reads the figures in the first one.
    void Abrir();
    const QList<catalogos::Opcion> &almacenes() const { return m_almacenes; }
    int almacenId() const { return m_almacenId; }
    // Reads the figures again for another warehouse.
    void ElegirAlmacen(int almacenId);
    const FigurasExistencia &figuras() const { return m_figuras; }
    // "Aceptar": ends the transaction.
    void Aceptar();

private:
    Transaction trTrans;
    QList<catalogos::Opcion> m_almacenes;
    int m_almacenId = 0;
    FigurasExistencia m_figuras;
};

} // namespace rq::busquedas
