#pragma once

#include "db/Transaction.h"
#include "common/tablas/TablaEditable.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace rq {
class Modulo;
}

namespace rq::catalogos {

// The custom-field definitions ("datos particulares") of requests for quotation (item 0) and
// of requisitions (item 1), edited in one grid that shows either type. Names are unique per
// type without regard to case. Everything runs in one transaction that "Guardar y salir"
// commits and closing otherwise rolls back.
class Libres
{
public:
    static const QString kFaltaDato;
    static const QString kRegistrado;
    static const QString kIgnorarCambios;

    enum Item {
        Cotizaciones = 0,
        Requisiciones = 1
    };

    explicit Libres(Modulo &modulo);
    Libres(const Libres &) = delete;
    Libres &operator=(const Libres &) = delete;

    // The combo's items, in order.
    static QStringList documentos();

    TablaEditable &dsLibresCot() { return m_cot; }
    TablaEditable &dsLibresRq() { return m_rq; }
    TablaEditable &tabla(int item) { return item == Requisiciones ? m_rq : m_cot; }
    // The type the grid shows.
    int item() const { return m_item; }

    // "S" after opening or saving, "N" after "Cancelar y salir".
    QString Guardado = QStringLiteral("S");

    // A refused definition brings its type back into view: the window selects the combo item
    // and focuses the grid, without reading the rows again.
    std::function<void(int item)> mostrarRechazo;

    // Opening: a fresh transaction, requests for quotation shown. False after the server's
    // message.
    bool IniciarVentana();
    // Posts the pending rows of both types and shows `item`'s definitions read again. False,
    // leaving the grid as it was, when a post was refused.
    bool MostrarTipoDocto(int item);
    // Posts the pending rows of both types.
    bool PostPendientes();
    // "Guardar y salir": posts both, commits; true when the window closes.
    bool GuardarDatos();
    // "Cancelar y salir".
    void CancelarYSalir() { Guardado = QStringLiteral("N"); }
    // Whether the window may close (asks when the changes are being discarded).
    bool PuedeCerrar();
    // Drops pending edits and rolls back.
    void Cerrar();

private:
    bool AntesDePost(int item, Registro &registro, bool nuevo);
    void Reabrir(int item);
    // The field `id` of `item` held (no wait) and still as this window read it (or wrote it
    // last); false when another workstation changed or removed it since. Throws DbError.
    bool SigueIgual(int item, const Value &id);
    // A refused post or delete: rolls `paso` back (the row it locked is let go), then shows
    // `mensaje`. Always false.
    bool Rechazar(Savepoint &paso, const QString &mensaje);

    Transaction trTrans1;
    TablaEditable m_cot;
    TablaEditable m_rq;
    int m_item = Cotizaciones;
    // Name and "Requerido" of every field as read, by kind of document and id.
    QHash<int, QPair<QString, QString>> m_leidos[2];
};

} // namespace rq::catalogos
