#pragma once

#include "db/Query.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace rq {
class Transaction;
}

namespace rq::cotizaciones {

using Campos = QMap<QString, Value>;

// The statements of QZRQ_DOCTOS_RQ that a request for quotation ("C") runs. Every value is a
// bound parameter; column names come only from the lists below, never from input.
class DoctosRq
{
public:
    explicit DoctosRq(Transaction &tr) : m_tr(tr) {}

    // Every column a new request writes, in the order of its insert.
    static const QStringList &ColumnasInsert();
    // The columns the request window itself edits. Levels, status and the three-supplier
    // columns are written by their own statements only.
    static const QStringList &ColumnasEditables();

    // The header with the names of its lookups (dsCabecera); nullopt when there is no row.
    std::optional<Campos> Leer(int doctoRqId);
    void Insertar(const Campos &cabecera);
    // Writes `cambios` (only names of ColumnasEditables; others are ignored). Nothing is run
    // when there is nothing to write.
    void Actualizar(int doctoRqId, const Campos &cambios);
    // Re-reads the row under a no-wait lock held until the transaction ends: a row another
    // workstation holds throws a lock conflict (DbError). nullopt when the row is gone.
    std::optional<Campos> Bloquear(int doctoRqId);

    void PonerEstatus(int doctoRqId, const QString &estatus);
    // "UPDATE ... SET USUARIO_ULT_MODIF = ..., FECHA_HORA_ULT_MODIF = ..."
    void MarcarModificacion(int doctoRqId, const QString &usuario, const QDateTime &momento);

    // Host purchase orders generated from the request: not cancelled, and cancelled.
    struct Ordenes
    {
        int vivas = 0;
        int canceladas = 0;
    };
    Ordenes ContarOrdenes(int doctoRqId);

    // True when another request already carries `folio`.
    bool FolioRegistrado(const QString &folio);

private:
    Transaction &m_tr;
};

} // namespace rq::cotizaciones
