#include "shell/catalogos/Requisitantes.h"

#include "db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "common/modulo/Modulo.h"
#include "common/host/ServiciosHost.h"
#include "common/tablas/Eliminacion.h"
#include "db/DbError.h"

namespace rq::catalogos {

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
        if (trTrans.active())
            trTrans.rollback();
        trTrans.start();
        m_eliminarHabilitado = true;
        Query usuarios(m_usuariosHost(),
                       QStringLiteral("SELECT A.USUARIO_ID,A.NOMBRE FROM USUARIOS A\n"
                                      "ORDER BY A.NOMBRE"));
        m_usuarios = leerOpciones(usuarios.execute());
        Query departamentos(trTrans, QStringLiteral("SELECT DEPARTAMENTO_ID,NOMBRE\n"
                                                    "FROM QZRQ_DEPARTAMENTOS\n"
                                                    "WHERE ACTIVO = 'S'\n"
                                                    "ORDER BY NOMBRE"));
        m_departamentos = leerOpciones(departamentos.execute());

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
        m_editando = esNuevo();
        UsuarioRequisitante = datos.USUARIO;
        return true;
    });
}

bool Requisitantes::Actualizar()
{
    return mostrandoErrores([&] {
        if (m_modulo.TienePermiso(QStringLiteral("133")) < 1) {
            dialogs().information(kSinPermisoModificar);
            return false;
        }
        m_eliminarHabilitado = false;
        m_editando = true;
        return true;
    });
}

bool Requisitantes::Post()
{
    if (datos.NOMBRE.trimmed().isEmpty()) {
        dialogs().information(kFaltanDatos);
        return false;
    }
    const QString insert = QStringLiteral(
        "INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, MAIL, DEPARTAMENTO_ID) "
        "VALUES (:REQUISITANTE_ID, :NOMBRE, :USUARIO, :MAIL, :DEPARTAMENTO_ID) "
        "RETURNING REQUISITANTE_ID");
    const QString update = QStringLiteral(
        "UPDATE QZRQ_REQUISITANTES SET NOMBRE = :NOMBRE, USUARIO = :USUARIO, MAIL = :MAIL, "
        "DEPARTAMENTO_ID = :DEPARTAMENTO_ID WHERE REQUISITANTE_ID = :REQUISITANTE_ID");
    const bool nuevo = esNuevo();
    Query q(trTrans, nuevo ? insert : update);
    // A new row goes in with -1 and the table's trigger numbers it.
    q.bind(QStringLiteral("REQUISITANTE_ID"), nuevo ? -1 : datos.REQUISITANTE_ID)
        .bind(QStringLiteral("NOMBRE"), datos.NOMBRE)
        .bind(QStringLiteral("USUARIO"), datos.USUARIO)
        .bind(QStringLiteral("MAIL"), textoONulo(datos.MAIL))
        .bind(QStringLiteral("DEPARTAMENTO_ID"), idONulo(datos.DEPARTAMENTO_ID))
        .execute();
    if (nuevo)
        datos.REQUISITANTE_ID = q.field(QStringLiteral("REQUISITANTE_ID")).asInt();
    return true;
}

bool Requisitantes::Guardar()
{
    return mostrandoErrores([&] {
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
        if (m_editando && !Post())
            return false;
        m_editando = false;
        UsuarioRequisitante = datos.USUARIO;
        trTrans.commit();
        return true;
    });
}

bool Requisitantes::Eliminar()
{
    return mostrandoErrores([&] {
        if (m_modulo.TienePermiso(QStringLiteral("134")) < 1) {
            dialogs().information(kSinPermisoEliminar);
            return false;
        }
        return EliminarRegistro(
            kPreguntaEliminar, trTrans,
            [&] {
                Query cuenta(
                    trTrans,
                    QStringLiteral("SELECT COUNT(DOCTO_RQ_ID) AS NOREGS FROM QZRQ_DOCTOS_RQ\n"
                                   "WHERE REQUISITANTE_ID =:REQUISITANTE_ID"));
                cuenta.bind(QStringLiteral("REQUISITANTE_ID"), datos.REQUISITANTE_ID).execute();
                if (cuenta.field(QStringLiteral("NOREGS")).asInt() > 0) {
                    dialogs().error(kRelacionado);
                    return false;
                }
                if (!esNuevo()) {
                    Query borrar(trTrans,
                                 QStringLiteral("DELETE FROM QZRQ_REQUISITANTES "
                                                "WHERE REQUISITANTE_ID = :REQUISITANTE_ID"));
                    borrar.bind(QStringLiteral("REQUISITANTE_ID"), datos.REQUISITANTE_ID).execute();
                }
                return true;
            },
            [](const DbError &e) { avisarError(e, kErrorCatalogo); });
    });
}

void Requisitantes::Cerrar()
{
    if (trTrans.active())
        trTrans.rollback();
}

} // namespace rq::catalogos
