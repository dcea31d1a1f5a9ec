#pragma once

#include "db/Transaction.h"
#include "common/tablas/TablaEditable.h"

#include <QString>

#include <functional>

namespace rq {
class Modulo;
}

namespace rq::catalogos {

// The requester row as the window edits it.
struct DatosRequisitante
{
    int REQUISITANTE_ID = 0; // 0 until the row is stored
    QString NOMBRE;
    QString USUARIO; // the host user's NOMBRE
    QString MAIL;
    int DEPARTAMENTO_ID = 0;
};

// The requester editor without its widgets: one requester per host user, attached to an active
// department. Works in its own transaction on the company database; the host users are read
// on the configuration database's transaction. Messages go through rq::dialogs().
class Requisitantes
{
public:
    static const QString kSinPermisoModificar;
    static const QString kSinPermisoEliminar;
    static const QString kPreguntaEliminar;
    static const QString kRelacionado;
    static const QString kFaltanDatos;
    static const QString kUsuarioRegistrado;

    // The transaction the host users are read on, on the host's configuration database (the
    // login's); asked for at each opening.
    using FuenteUsuarios = std::function<Transaction &()>;

    Requisitantes(Modulo &modulo, FuenteUsuarios usuariosHost);
    Requisitantes(const Requisitantes &) = delete;
    Requisitantes &operator=(const Requisitantes &) = delete;

    // The requester the next opening shows; 0 opens a new one.
    void setRequisitanteId(int id) { m_parametroId = id; }

    // Opening: the host users, the active departments and the requester (a new one takes the
    // first user and the first department listed). False after the server's message.
    bool Abrir();

    DatosRequisitante datos;
    bool esNuevo() const { return datos.REQUISITANTE_ID <= 0; }
    // The fields accept changes: a new requester, or an existing one after "Actualizar".
    bool editable() const { return m_editando; }
    bool eliminarHabilitado() const { return m_eliminarHabilitado; }
    // Lookup lists: host users (id, NOMBRE) and active departments.
    const QList<Opcion> &usuarios() const { return m_usuarios; }
    const QList<Opcion> &departamentos() const { return m_departamentos; }

    // The host user remembered by the last save, to find the row in the module window's list.
    QString UsuarioRequisitante;

    // Permission 133; then the fields accept changes.
    bool Actualizar();
    // Stores the requester and commits; false (after the message) when refused.
    bool Guardar();
    // Permission 134, question, and the delete with its commit. True when the window closes.
    bool Eliminar();
    // Rolls back whatever was not saved.
    void Cerrar();

private:
    // The save of a stored requester: see the comment in its body.
    bool ActualizarRequisitante();
    // The row held (no wait) and still as this editor read it; false when another
    // workstation changed or removed it. Throws DbError.
    bool SigueIgual();
    // A refused save or delete: rolls `paso` back (the row it locked is let go), then shows
    // `mensaje`. Always false.
    bool Rechazar(Savepoint &paso, const QString &mensaje, bool error = false);
    bool Post();

    Modulo &m_modulo;
    Transaction trTrans;
    FuenteUsuarios m_usuariosHost;
    int m_parametroId = 0;
    // The stored requester as this editor read it (or wrote it last): what a save compares
    // the row with before writing the columns the user changed.
    DatosRequisitante m_cargado;
    bool m_editando = false;
    bool m_eliminarHabilitado = true;
    QList<Opcion> m_usuarios;
    QList<Opcion> m_departamentos;
};

} // namespace rq::catalogos
