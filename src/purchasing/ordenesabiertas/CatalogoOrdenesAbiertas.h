#pragma once

#include "common/tablas/TablaEditable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "purchasing/ordenesabiertas/TablaOrdenesAbiertas.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace rq {
class Modulo;
}

namespace rq::ordenesabiertas {

// What the switch rules look at: the general row as stored and the window's state.
struct EstadoSwitches
{
    bool detalle = false;     // AUT_NIVEL_DET "S"
    bool presupuesto = false; // AUT_NIVEL_DET_PRES "S"
    QString autorizoDetalle;  // USUARIO_AUTORIZO_DET
    bool enEdicion = false;   // the open-order list accepts changes
};

// Who presses a switch: the session user, whether the user holds the administrator key and
// whether the user is the database administrator.
struct UsuarioSwitches
{
    QString nombre;
    bool claveAdministrador = false;
    bool sysdba = false;
};

// The test a switch passes before its box may change: empty when allowed, else the message.
// A switch changes what request lines get authorised without a person, so it needs the
// administrator key; the user who switched the detail level on keeps both switches unless the
// database administrator takes them off.
QString ReglaSwitch(Autorizacion cual, const EstadoSwitches &estado,
                    const UsuarioSwitches &usuario);

// The window "Órdenes abiertas" without widgets: the open-order list (read-only until
// "Modificar"), its checks when a row is stored, the deletion, and the two general switches.
// Two transactions: the rows (trTrans: the list, the look-ups, ids and uniqueness reads) and
// the settings (trEnc: the general row and the copy of the switches into every open order), so
// that the switches are stored on close while unsaved row edits are discarded. Messages go
// through the dialog service, as the catalogue windows' do.
class CatalogoOrdenesAbiertas
{
public:
    static const QString kSinClaveAdministrador;
    static const QString kNoModificarAutorizado;
    static const QString kFaltaFolio;
    static const QString kFaltaProveedor;
    static const QString kFaltaArticulo;
    static const QString kFolioExiste;
    static const QString kParExiste;
    static const QString kEliminarFueraDeEdicion;
    static const QString kPreguntaEliminar;
    static const QString kGuardeAntes;
    static const QString kQuitarDetalleConPresupuesto;
    static const QString kPresupuestoSinDetalle;
    // Asked when the switches could not be stored on closing.
    static const QString kCerrarSinAutorizaciones;
    // Said when a window closes without storing a pending switch.
    static const QString kAutorizacionesNoGuardadas;

    explicit CatalogoOrdenesAbiertas(Modulo &modulo);
    CatalogoOrdenesAbiertas(const CatalogoOrdenesAbiertas &) = delete;
    CatalogoOrdenesAbiertas &operator=(const CatalogoOrdenesAbiertas &) = delete;

    // Columns FOLIO, PROVEEDOR_ID and ARTICULO_ID (the two ids shown by name).
    catalogos::TablaEditable &tabla() { return m_tabla; }

    // Show and reload: both transactions start again, the look-ups, the list and the switches
    // are read, and the list is read-only. False after the server's message.
    bool CargarOrdenesAbiertas();
    bool CargarAutorizacionesGenerales();
    // The look-ups and the list read again in a new rows transaction, read-only; the switches
    // are left as they are (a pending change stays pending).
    bool CargarFilas();
    // Between a load and a close (or a discard).
    bool abierto() const { return m_abierto; }
    bool enEdicion() const { return m_enEdicion; }

    // "Modificar": the list accepts changes unless the detail switch is on.
    bool Modificar();

    // The switches as the general row holds them in the settings transaction.
    bool marcada(Autorizacion cual) const;
    QString autorizo(Autorizacion cual) const;
    QDateTime momento(Autorizacion cual) const;

    // Pressing a switch: empty when its box may change, else the message (not shown).
    QString PuedeCambiar(Autorizacion cual);
    // Releasing it: the box's new state written into the general row (re-read under a no-wait
    // lock and tested again), not committed; then the row is read again. False after the
    // message, with nothing written.
    bool Cambiar(Autorizacion cual, bool marcar);

    // "Eliminar" of `fila`: outside edit mode only its message; `confirmar` asks the question.
    // True when the row was deleted, committed and the list reloaded read-only.
    bool Eliminar(int fila, const std::function<bool(const QString &)> &confirmar);

    // Posts a pending row and commits the rows transaction (only in edit mode). False when the
    // row was refused or the commit failed.
    bool GuardarOrdenesAbiertas();
    // Every open order takes the switches, then the settings transaction commits. False after
    // the message (the lock message when another workstation holds an open order), with the
    // switches still pending in the settings transaction for another try.
    bool CopiarAutorizacionesOrdenes();

    struct ResultadoCierre
    {
        bool cerrado = true;
        QString mensaje; // why the switches could not be stored (not shown)
    };
    // Closing, whatever the button: unsaved row edits are discarded, the switches copied and
    // stored. When the copy fails (another workstation holds an open order), nothing of the
    // switches is lost: they stay pending, the list is read again read-only, and the answer
    // says why; the caller keeps the window open or discards them (Descartar).
    ResultadoCierre Cerrar();
    // Closing without storing: everything pending of both transactions is rolled back.
    void Descartar();

private:
    bool AntesDePost(catalogos::Registro &registro, bool nuevo);
    bool Borrar(const catalogos::Registro &registro);
    UsuarioSwitches usuario();
    EstadoSwitches estado(const std::optional<Row> &general) const;
    // The row as this window read or wrote it, to tell another workstation's change.
    bool SigueIgual(const Row &fresca, int id) const;
    void RecordarLeidas();
    // Every open order takes the switches, then the settings transaction commits. Throws
    // DbError, leaving the switches pending (the failed statement undoes only itself).
    void copiarYGuardarAutorizaciones();
    void Terminar();

    Modulo &m_modulo;
    Transaction trTrans;
    Transaction trEnc;
    catalogos::TablaEditable m_tabla;
    std::optional<Row> m_general;
    QHash<int, catalogos::Registro> m_leidas;
    bool m_enEdicion = false;
    bool m_abierto = false;
};

} // namespace rq::ordenesabiertas
