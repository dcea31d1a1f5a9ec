/*
 * Checks that the typed credentials belong to the database administrator, then empties the
 * module's document tables. VerificarAdministrador opens and closes a connection of its own, apart
 * from the module window's. EjecutarInicializacion works on the caller's database and turns every
 * DbError into a result with a message instead of throwing. The caller must run the check first.
 */
#include "shell/dialogos/InicializarModulo.h"

#include "common/errores/MensajeError.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"

namespace rq {

QStringList spInicializarMod()
{
    return splitScript(QStringLiteral("DELETE FROM QZRQ_DP_REQ;\n"
                                      "DELETE FROM QZRQ_DOCTOS_RQ_LIGAS_DET;\n"
                                      "DELETE FROM QZRQ_DOCTOS_RQ_LIGAS;\n"
                                      "DELETE FROM QZRQ_DOCTOS_REQ_LIGAS;\n"
                                      "DELETE FROM QZRQ_DOCTOS_RQ_DET_LOTES;\n"
                                      "DELETE FROM QZRQ_DOCTOS_RQ_DET;\n"
                                      "DELETE FROM QZRQ_DOCTOS_RQ;\n"
                                      "DELETE FROM QZRQ_DOCTOS_COT_LIGAS_DET;\n"
                                      "DELETE FROM QZRQ_DOCTOS_COT_LIGAS;\n"
                                      "DELETE FROM QZRQ_DP_COT;\n"));
}

Verificacion VerificarAdministrador(const QString &rutaBaseDatos, const QString &usuario,
                                    const QString &contrasenia)
{
    ConnectParams params;
    params.path = rutaBaseDatos;
    params.user = usuario;
    params.password = contrasenia;
    // A separate Database, so a failed or different login leaves the module window's connection
    // untouched.
    Database privada;
    try {
        privada.attach(params);
    } catch (const DbError &) {
        // Any attach failure, not only a wrong password, is reported as ContraseniaIncorrecta.
        return Verificacion::ContraseniaIncorrecta;
    }
    try {
        QString conectado;
        {
            // The read-only transaction is scoped to this block so it has ended before detach.
            Transaction tr(privada, Transaction::Mode::ReadCommittedReadOnly);
            Query q(tr, QStringLiteral("SELECT CURRENT_USER AS USUARIO FROM RDB$DATABASE"));
            q.execute();
            // Trimmed so trailing spaces in the returned name do not fail the exact,
            // case-sensitive comparison with "SYSDBA".
            conectado = q.field("USUARIO").asString().trimmed();
        }
        // A failing detach lands in the catch below and gives NoAdministrador, even when the name
        // already matched.
        privada.detach();
        return conectado == QStringLiteral("SYSDBA") ? Verificacion::Administrador
                                                     : Verificacion::NoAdministrador;
    } catch (const DbError &) {
        // Connected but unable to say who: not proven to be the administrator.
        return Verificacion::NoAdministrador;
    }
}

ResultadoInicializacion EjecutarInicializacion(Database &database)
{
    Transaction trInicializarMod(database);
    try {
        // Starting inside the try means a failure to start is also reported as a message.
        trInicializarMod.start();
        ScriptRunner(trInicializarMod).runStatements(spInicializarMod());
        trInicializarMod.commit();
        return {true, QStringLiteral("El módulo se inicializó correctamente.")};
    } catch (const DbError &e) {
        try {
            // Rolls back only when active; an error from the rollback itself is swallowed so the
            // original error decides the message.
            if (trInicializarMod.active())
                trInicializarMod.rollback();
        } catch (const DbError &) {
        }
        // A lock conflict gets the shared lock message; any other error gets the generic one.
        if (e.isLockConflict())
            return {false, kMensajeBloqueo};
        return {false, QStringLiteral("Ocurrió un error al incializar el módulo.")};
    }
}

QString mensajeVerifiqueContrasenia()
{
    return QStringLiteral("Verifique la contraseña.");
}

QString mensajeNoAdministrador()
{
    return QStringLiteral("Solo el administrador de la base de datos (SYSDBA) puede inicializar "
                          "el módulo.");
}

} // namespace rq
