#pragma once

#include "db/Query.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace rq {
class Transaction;
}

namespace rq::ordenesabiertas {

// The row that holds the two general switches; no open order ever takes this id.
inline constexpr int kIdGeneral = 1;

// The two general switches: lines of an open order authorised without a person, and their
// budget too.
enum class Autorizacion {
    Detalle,
    Presupuesto
};

// The one home of the statements on QZRQ_ORDENES_ABIERTAS: the general row (id 1) with the
// switches, and the open orders (one folio agreed with a supplier for an article), each with a
// copy of the switches that request authorisation reads. Runs on the caller's transaction;
// throws DbError. The folio and the supplier-article pair are unique among the open orders in
// the database itself (unique indexes), so two workstations cannot both store one.
class TablaOrdenesAbiertas
{
public:
    explicit TablaOrdenesAbiertas(Transaction &tr);
    ~TablaOrdenesAbiertas();

    // The open orders with the names of their supplier (PROVEEDOR) and article (ARTICULO), by
    // folio. The query lives as long as this object.
    Query &AbrirOrdenes();
    // The general row; nullopt until a switch was first turned on. With `bloquear` it is read
    // under a no-wait lock (another workstation's switch change in progress throws the lock
    // conflict).
    std::optional<Row> General(bool bloquear = false);
    // A switch turned on (`marcar`) with its authoriser and time, or off with them cleared;
    // the general row is made when it is missing.
    void PonerAutorizacion(Autorizacion cual, bool marcar, const QString &usuario,
                           const QDateTime &momento);
    // Every open order takes the general row's switches with their authorisers and times (all
    // off when the row is missing). The general row is held (no wait) while they are copied.
    void CopiarAutorizaciones();

    // One open order under a no-wait lock; nullopt when it is gone.
    std::optional<Row> OrdenConBloqueo(int ordenAbiertaId);
    void Insertar(int ordenAbiertaId, const QString &folio, int proveedorId, int articuloId,
                  const QString &usuario, const QDateTime &momento);
    void Actualizar(int ordenAbiertaId, const QString &folio, int proveedorId, int articuloId,
                    const QString &usuario, const QDateTime &momento);
    void Borrar(int ordenAbiertaId);
    // Another open order (id other than `ordenAbiertaId`) with the folio, or with the pair.
    bool FolioRepetido(const QString &folio, int ordenAbiertaId);
    bool ParRepetido(int proveedorId, int articuloId, int ordenAbiertaId);

    // The open order of a supplier and article with its copy of the switches (AUT_NIVEL_DET,
    // AUT_NIVEL_DET_PRES, USUARIO_AUTORIZO_DET, FECHA_HORA_AUT_DET, USUARIO_AUTORIZO_PRES,
    // FECHA_HORA_AUT_PRES); nullopt when there is none.
    std::optional<Row> DeProveedorArticulo(int proveedorId, int articuloId);

private:
    // The insert or update of an open order's own columns and stamps.
    void Escribir(const QString &sql, int ordenAbiertaId, const QString &folio, int proveedorId,
                  int articuloId, const QString &usuario, const QDateTime &momento);

    Transaction &m_tr;
    std::unique_ptr<Query> m_ordenes;
};

} // namespace rq::ordenesabiertas
