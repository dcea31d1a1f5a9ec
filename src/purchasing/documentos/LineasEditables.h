#pragma once

#include "common/tablas/TablaEditable.h"
#include "purchasing/documentos/DoctosRq.h"

#include <QHash>

#include <functional>

namespace rq {

class Transaction;

// The line grid of a requisition or of a request for quotation (rows of QZRQ_DOCTOS_RQ_DET),
// with what both keep of the stored lines: each one as the window last read or wrote it, by its
// id. A later change or deletion of a line relies on that copy to tell whether another
// workstation changed the line meanwhile.
class LineasEditables : public catalogos::TablaEditable
{
    Q_OBJECT
public:
    using TablaEditable::TablaEditable;

    // The window's read-only switch: insert, modify and delete, or nothing. Leaving edit drops
    // a pending line edit.
    void setEditable(bool editable);
    // "~" in a title breaks it into two lines.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    int ArticuloDeFila(int fila) const;
    // A new line left with neither an article nor a description is dropped (the save does
    // not store it). True when one was dropped.
    bool DescartarRenglonVacio();

protected:
    // Sets a value only when it changes, so that passing through an editor does not make an
    // untouched line pending.
    bool cambiar(int fila, const QString &campo, const Value &valor);
    // The line keeps no article: its id and key are cleared.
    void QuitarArticulo(int fila);

    // The line classifications (active rows of QZRQ_CLASIF1_DET, by name) that the column
    // CLASIF1_DET_ID offers; read again at each load.
    void LeerClasificaciones(Transaction &tr);
    // The name a line shows: its classification's, or the one read with it when that
    // classification is no longer offered.
    QString NombreClasificacion(int fila) const;
    // The chosen classification (0: none) with its name.
    bool PonerClasificacion(int fila, int id);

    // Every loaded line, as read; what was kept before is forgotten.
    void RecordarLeidas();
    void OlvidarLeidas() { m_leidos.clear(); }
    // The line `lineaId` as the window last read or wrote it.
    Campos Leida(int lineaId) const;
    void RecordarLeida(int lineaId, const catalogos::Registro &registro);
    // Deletes the stored line when it is still as the window read it (re-read under a no-wait
    // lock). False, with nothing deleted, when another workstation changed or deleted it.
    // `antes`, when given, runs on the fresh row just before the deletion, for what goes with it
    // (it may throw DbError; the line is then not deleted).
    bool BorrarLeida(Transaction &tr, int lineaId,
                     const std::function<void(const Campos &fresca)> &antes = {});

    bool m_editable = false;

private:
    QHash<int, catalogos::Registro> m_leidos;
    QList<catalogos::Opcion> m_clasificaciones;
};

} // namespace rq
