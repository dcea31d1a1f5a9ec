/*
 * Edits one requester in its own transaction: Abrir reads the lookup lists and the row, Actualizar
 * unlocks the fields, Guardar checks that the host user is not taken, writes and commits, and
 * Eliminar removes the row under a savepoint. m_cargado keeps the row as last read or written. It
 * is the baseline that both the update and the delete compare the server's locked row with, so a
 * change made elsewhere is refused instead of overwritten. A refusal rolls back only its own
 * savepoint, and trTrans stays open until Guardar commits or Cerrar rolls back.
 */
#include "shell/catalogos/Requisitantes.h"

#include "db/Query.h"
#include "common/errores/MensajeError.h"
#include "platform/dialogs/DialogService.h"
#include "common/modulo/Modulo.h"
#include "common/host/ServiciosHost.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/tablas/Eliminacion.h"
#include "db/DbError.h"

namespace rq::catalogos {

// kRelacionado and kUsuarioRegistrado are shown as errors; the other messages are shown as
// information.
const QString Requisitantes::kSinPermisoModificar =
    QStringLiteral("Necesita tener permisos para modificar un requisitante.");
const QString Requisitantes::kSinPermisoEliminar =
    QStringLiteral("Necesita tener permisos para eliminar un requisitante.");
const QString Requisitantes::kPreguntaEliminar =
    QStringLiteral("¿Desea eliminar permanentemente este requisitante?");
const QString Requisitantes::kRelacionado = QStringLiteral(
    "No es posible eliminar este requisitante porque está relacionado a otro registro.");
const QString Requisitantes::kFaltanDatos = QStringLiteral(
    "Necesita ingresar todos los datos para poder guardar el registro del requisitante.");
const QString Requisitantes::kUsuarioRegistrado =
    QStringLiteral("El usuario seleccionado ya está registrado como requisitante verifiquelo.");

Requisitantes::Requisitantes(Modulo &modulo, FuenteUsuarios usuariosHost)
    : m_modulo(modulo)
    , trTrans(modulo.IBDatabase1)
    , m_usuariosHost(std::move(usuariosHost))
{}

bool Requisitantes::Abrir()
{
    return mostrandoErrores([&] {
        // Reopening discards whatever the previous opening left uncommitted, so each Abrir starts
        // from what the database holds.
        if (trTrans.active())
            trTrans.rollback();
        trTrans.start();
        m_eliminarHabilitado = true;
        // Users are read on the transaction that m_usuariosHost hands back, not on trTrans; the
        // departments below are read on trTrans, and only active ones are listed.
        Query usuarios(m_usuariosHost(),
                       QStringLiteral("SELECT A.USUARIO_ID,A.NOMBRE FROM USUARIOS A\n"
                                      "ORDER BY A.NOMBRE"));
        m_usuarios = leerOpciones(usuarios.execute());
        Query departamentos(trTrans, QStringLiteral("SELECT DEPARTAMENTO_ID,NOMBRE\n"
                                                    "FROM QZRQ_DEPARTAMENTOS\n"
                                                    "WHERE ACTIVO = 'S'\n"
                                                    "ORDER BY NOMBRE"));
        m_departamentos = leerOpciones(departamentos.execute());

        // datos is reset first so that a missing row keeps nothing of the previous requester. For
        // example, an id with no row (such as 0) gives id 0, the first user's name and the first
        // department's id.
        datos = {};
        Query q(trTrans, QStringLiteral("SELECT A.REQUISITANTE_ID, A.NOMBRE, A.USUARIO, A.MAIL, "
                                        "A.DEPARTAMENTO_ID FROM QZRQ_REQUISITANTES A "
                                        "WHERE A.REQUISITANTE_ID = :REQUISITANTE_ID"));
        q.bind(QStringLiteral("REQUISITANTE_ID"), m_parametroId).execute();
        if (q.eof()) {
            if (!m_usuarios.isEmpty())
                datos.USUARIO = m_usuarios.first().nombre;
            if (!m_departamentos.isEmpty())
                datos.DEPARTAMENTO_ID = m_departamentos.first().id;
        } else {
            datos.REQUISITANTE_ID = q.field(QStringLiteral("REQUISITANTE_ID")).asInt();
            datos.NOMBRE = q.field(QStringLiteral("NOMBRE")).asString();
            datos.USUARIO = q.field(QStringLiteral("USUARIO")).asString();
            datos.MAIL = q.field(QStringLiteral("MAIL")).asString();
            datos.DEPARTAMENTO_ID = q.field(QStringLiteral("DEPARTAMENTO_ID")).asInt();
        }
        // A new requester is editable at once, while a stored one waits for Actualizar; m_cargado
        // becomes the baseline that later saves and deletes compare with.
        m_editando = esNuevo();
        m_cargado = datos;
        UsuarioRequisitante = datos.USUARIO;
        return true;
    });
}

namespace {

// The editable columns of a requester with the values they are written with.
QList<QPair<QString, Value>> columnasRequisitante(const DatosRequisitante &d)
{
    // ActualizarRequisitante pairs the before and after lists by index, so both rely on this
    // order. A MAIL of "  " and a DEPARTAMENTO_ID of 0 both go out as null.
    return {{QStringLiteral("NOMBRE"), d.NOMBRE},
            {QStringLiteral("USUARIO"), d.USUARIO},
            {QStringLiteral("MAIL"), textoONulo(d.MAIL)},
            {QStringLiteral("DEPARTAMENTO_ID"), idONulo(d.DEPARTAMENTO_ID)}};
}

bool valorIgualRequisitante(const Value &a, const Value &b)
{
    // Null equals only null; other values compare as text, so a server integer 3 and a bound 3
    // both give "3" and match.
    return a.isNull() == b.isNull() && (a.isNull() || a.asString() == b.asString());
}

} // namespace

bool Requisitantes::Actualizar()
{
    return mostrandoErrores([&] {
        // A permission level below 1 refuses and leaves the editor as it was.
        if (m_modulo.TienePermiso(QString::fromLatin1(permisos::kModificarRequisitante)) < 1) {
            dialogs().information(kSinPermisoModificar);
            return false;
        }
        // Delete stays disabled while a stored requester is being edited.
        m_eliminarHabilitado = false;
        m_editando = true;
        return true;
    });
}

bool Requisitantes::Post()
{
    // Only the name is required, trimmed, so "  " fails; the check comes before the new-or-stored
    // split and refuses updates the same way.
    if (datos.NOMBRE.trimmed().isEmpty()) {
        dialogs().information(kFaltanDatos);
        return false;
    }
    const QString insert = QStringLiteral(
        "INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, MAIL, DEPARTAMENTO_ID) "
        "VALUES (:REQUISITANTE_ID, :NOMBRE, :USUARIO, :MAIL, :DEPARTAMENTO_ID) "
        "RETURNING REQUISITANTE_ID");
    // A stored requester is not inserted again; it goes through the column-by-column update.
    const bool nuevo = esNuevo();
    if (!nuevo)
        return ActualizarRequisitante();
    Query q(trTrans, insert);
    // A new row goes in with -1 and the table's trigger numbers it.
    q.bind(QStringLiteral("REQUISITANTE_ID"), -1);
    for (const auto &[columna, valor] : columnasRequisitante(datos))
        q.bind(columna, valor);
    q.execute();
    // The id from RETURNING replaces the -1, so esNuevo turns false and the next save goes through
    // the update.
    datos.REQUISITANTE_ID = q.field(QStringLiteral("REQUISITANTE_ID")).asInt();
    m_cargado = datos;
    return true;
}

bool Requisitantes::SigueIgual()
{
    Query fresca(trTrans, QStringLiteral("SELECT NOMBRE, USUARIO, MAIL, DEPARTAMENTO_ID FROM "
                                         "QZRQ_REQUISITANTES WHERE REQUISITANTE_ID = "
                                         ":REQUISITANTE_ID WITH LOCK"));
    fresca.bind(QStringLiteral("REQUISITANTE_ID"), datos.REQUISITANTE_ID).execute();
    // A missing row counts as changed. Otherwise every editable column must still equal m_cargado:
    // a MAIL cleared elsewhere (null) against a read "a@x" gives false.
    bool igual = !fresca.eof();
    for (const auto &[columna, valor] : columnasRequisitante(m_cargado))
        igual = igual && valorIgualRequisitante(fresca.field(columna), valor);
    return igual;
}

bool Requisitantes::Rechazar(Savepoint &paso, const QString &mensaje, bool error)
{
    // The editor's transaction stays open while the user reads this: the row the step locked
    // goes back first, so other workstations write it meanwhile.
    paso.rollback();
    // The flag picks only the kind of dialog; the result is false either way.
    if (error)
        dialogs().error(mensaje);
    else
        dialogs().information(mensaje);
    return false;
}

bool Requisitantes::ActualizarRequisitante()
{
    // Another workstation may have changed the requester since this editor read it. The row is
    // read again under a no-wait lock; only the columns this editor changed are written, and a
    // column changed here and elsewhere, or a row removed, refuses the save.
    Savepoint paso(trTrans, QStringLiteral("ACTUALIZAR_REQUISITANTE"));
    Query fresca(trTrans, QStringLiteral("SELECT NOMBRE, USUARIO, MAIL, DEPARTAMENTO_ID FROM "
                                         "QZRQ_REQUISITANTES WHERE REQUISITANTE_ID = "
                                         ":REQUISITANTE_ID WITH LOCK"));
    fresca.bind(QStringLiteral("REQUISITANTE_ID"), datos.REQUISITANTE_ID).execute();
    // A row removed since it was read refuses the save; the cursor is closed before the savepoint
    // rolls back.
    if (fresca.eof()) {
        fresca.close();
        return Rechazar(paso, kMensajeModificado);
    }
    const auto antes = columnasRequisitante(m_cargado);
    const auto nuevos = columnasRequisitante(datos);
    QList<QPair<QString, Value>> cambios;
    // Example: MAIL was changed here from "a@x" to "b@x" and NOMBRE was not. NOMBRE is skipped
    // even if another workstation renamed it, and MAIL is kept only if the server still holds
    // "a@x", giving SET MAIL = :MAIL.
    for (int i = 0; i < nuevos.size(); ++i) {
        if (valorIgualRequisitante(nuevos[i].second, antes[i].second))
            continue;
        if (!valorIgualRequisitante(fresca.field(nuevos[i].first), antes[i].second)) {
            fresca.close();
            return Rechazar(paso, kMensajeModificado);
        }
        cambios << nuevos[i];
    }
    fresca.close();
    // When nothing changed, no UPDATE runs, though the row was still checked and locked. The SET
    // list holds only the fixed names from columnasRequisitante.
    if (!cambios.isEmpty()) {
        QStringList asignaciones;
        for (const auto &c : cambios)
            asignaciones << c.first + QStringLiteral(" = :") + c.first;
        Query q(trTrans, QStringLiteral("UPDATE QZRQ_REQUISITANTES SET ") +
                             asignaciones.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE REQUISITANTE_ID = :REQUISITANTE_ID"));
        for (const auto &[columna, valor] : cambios)
            q.bind(columna, valor);
        q.bind(QStringLiteral("REQUISITANTE_ID"), datos.REQUISITANTE_ID).execute();
    }
    paso.release();
    // The written values become the new baseline, so a second save in the same opening compares
    // with them.
    m_cargado = datos;
    return true;
}

bool Requisitantes::Guardar()
{
    return mostrandoErrores([&] {
        // The duplicate-user check runs even when nothing was edited, before any write.
        Query q(trTrans,
                QStringLiteral("SELECT REQUISITANTE_ID\n"
                               "FROM QZRQ_REQUISITANTES\n"
                               "WHERE USUARIO =:USUARIO AND REQUISITANTE_ID <> :REQUISITANTE_ID"));
        // A requester not stored yet compares with -1, never with null, which would let a
        // second requester of the same user through.
        q.bind(QStringLiteral("USUARIO"), datos.USUARIO)
            .bind(QStringLiteral("REQUISITANTE_ID"), esNuevo() ? -1 : datos.REQUISITANTE_ID)
            .execute();
        if (!q.eof()) {
            dialogs().error(kUsuarioRegistrado);
            return false;
        }
        // Post runs only while editing, so an opened but unedited stored requester just commits. A
        // refused Post returns before the commit and leaves trTrans open.
        if (m_editando && !Post())
            return false;
        m_editando = false;
        // UsuarioRequisitante changes only after a successful write, so the list can find the row
        // by the saved user.
        UsuarioRequisitante = datos.USUARIO;
        trTrans.commit();
        return true;
    });
}

bool Requisitantes::Eliminar()
{
    return mostrandoErrores([&] {
        if (m_modulo.TienePermiso(QString::fromLatin1(permisos::kEliminarRequisitante)) < 1) {
            dialogs().information(kSinPermisoEliminar);
            return false;
        }
        return EliminarRegistro(
            kPreguntaEliminar, trTrans,
            [&] {
                // The savepoint lets a refusal undo just this step, freeing its lock while trTrans
                // stays open.
                Savepoint paso(trTrans, QStringLiteral("ELIMINAR_REQUISITANTE"));
                // The requester as this editor read it must still be there, unchanged.
                if (!esNuevo() && !SigueIgual())
                    return Rechazar(paso, kMensajeModificado);
                // A requester referenced by any requisition document cannot be removed; the count
                // also runs for a new requester, whose id is 0 or less.
                Query cuenta(
                    trTrans,
                    QStringLiteral("SELECT COUNT(DOCTO_RQ_ID) AS NOREGS FROM QZRQ_DOCTOS_RQ\n"
                                   "WHERE REQUISITANTE_ID =:REQUISITANTE_ID"));
                cuenta.bind(QStringLiteral("REQUISITANTE_ID"), datos.REQUISITANTE_ID).execute();
                if (cuenta.field(QStringLiteral("NOREGS")).asInt() > 0) {
                    cuenta.close();
                    return Rechazar(paso, kRelacionado, true);
                }
                // A requester never stored has no row to delete, yet the step still reports
                // success.
                if (!esNuevo()) {
                    Query borrar(trTrans,
                                 QStringLiteral("DELETE FROM QZRQ_REQUISITANTES "
                                                "WHERE REQUISITANTE_ID = :REQUISITANTE_ID"));
                    borrar.bind(QStringLiteral("REQUISITANTE_ID"), datos.REQUISITANTE_ID).execute();
                }
                paso.release();
                return true;
            },
            [](const DbError &e) { avisarError(e, kErrorCatalogo); });
    });
}

void Requisitantes::Cerrar()
{
    // Cerrar may be called whether or not a transaction is running.
    if (trTrans.active())
        trTrans.rollback();
}

} // namespace rq::catalogos
