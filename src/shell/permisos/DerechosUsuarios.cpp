/*
 * Reads and writes user permission grants (QZRQ_DERECHOS_USUARIOS) against the catalogue tree
 * (QZRQ_PERMISOS_USUARIOS), and grants database privileges to a server user. CargarArbolPermisos
 * builds the tree with each key's granted state for one user. GuardarArbolPermisos takes the
 * ticked tree back and locks the user's stored grants. It refuses the save when any changed key no
 * longer matches its loaded state; otherwise it inserts or deletes only the changed grants and
 * commits once. CopiarDerechos replaces one user's grants with another's, and AplicarDerechosBD
 * runs one GRANT per table and procedure, updating an optional progress bar.
 */
#include "shell/permisos/DerechosUsuarios.h"

#include "common/errores/MensajeError.h"
#include "common/permisos/ClavesPermiso.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <QHash>

namespace rq::permisos {
namespace {

// Counts one user's rows for one key; CargarArbolPermisos runs it once for each child node.
const QString kContarDerechos =
    QStringLiteral("SELECT COUNT(CLAVE_OBJETO) AS NREG FROM QZRQ_DERECHOS_USUARIOS "
                   "WHERE USUARIO_ID =:USUARIOID AND CLAVE_OBJETO =:CLVOBJ");
const QString kInsertarDerecho =
    QStringLiteral("INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID,CLAVE_OBJETO) "
                   "VALUES(:USUARIOID,:CLVOBJ)");

// Stored keys and names are trimmed here before any comparison or lookup.
QString recortado(const Query &q, const QString &columna)
{
    return q.field(columna).asString().trimmed();
}

} // namespace

std::vector<UsuarioHost> LeerUsuarios(Transaction &transaction, std::optional<int> excepto)
{
    Query q(transaction);
    // With excepto, that one user id is left out; either way the users come ordered by name.
    if (excepto) {
        q.setSql(QStringLiteral("SELECT A.USUARIO_ID,A.NOMBRE FROM USUARIOS A "
                                "WHERE A.USUARIO_ID <> :USUARIO_ID ORDER BY A.NOMBRE"));
        q.bind(QStringLiteral("USUARIO_ID"), *excepto);
    } else {
        q.setSql(QStringLiteral("SELECT A.USUARIO_ID,A.NOMBRE FROM USUARIOS A ORDER BY A.NOMBRE"));
    }
    q.execute();
    std::vector<UsuarioHost> usuarios;
    for (; !q.eof(); q.next())
        usuarios.push_back({q.field(QStringLiteral("USUARIO_ID")).asInt(),
                            recortado(q, QStringLiteral("NOMBRE"))});
    return usuarios;
}

int ContarDerechos(Transaction &transaction, int usuarioId, const QString &clave)
{
    Query q(transaction, kContarDerechos);
    q.bind(QStringLiteral("USUARIOID"), usuarioId).bind(QStringLiteral("CLVOBJ"), clave).execute();
    // COUNT returns one row even when nothing matches, so the field is read without an eof check.
    return q.field(QStringLiteral("NREG")).asInt();
}

std::vector<NodoPermiso> CargarArbolPermisos(Transaction &transaction, int usuarioId)
{
    Query q(
        transaction,
        QStringLiteral("SELECT CLAVE_OBJETO,NOMBRE,POSICION,TIENE_HIJOS,AUTORIZABLE,CLAVE_PADRE\n"
                       "FROM QZRQ_PERMISOS_USUARIOS\n"
                       "ORDER BY CLAVE_OBJETO,POSICION"));
    q.execute();
    std::vector<NodoPermiso> nodos;
    QHash<QString, int> primeroPorClave; // the first node created with each record key
    for (; !q.eof(); q.next()) {
        NodoPermiso nodo;
        nodo.clave = recortado(q, QStringLiteral("CLAVE_OBJETO"));
        nodo.nombre = q.field(QStringLiteral("NOMBRE")).asString();
        nodo.clavePadre = recortado(q, QStringLiteral("CLAVE_PADRE"));
        // A node whose parent is kSinPadre is a group; groups carry no grant and are never
        // counted.
        nodo.grupo = nodo.clavePadre == QLatin1String(kSinPadre);
        if (!nodo.grupo) {
            // A child whose parent key has not been read yet is skipped. The rows come ordered by
            // key and then position, so a parent's key must sort before its children's keys.
            if (!primeroPorClave.contains(nodo.clavePadre))
                continue;
            nodo.concedido = ContarDerechos(transaction, usuarioId, nodo.clave) > 0;
        }
        // Only the first node for each key is recorded. Here only the key's presence is used, as
        // the parent test for later rows.
        if (!primeroPorClave.contains(nodo.clave))
            primeroPorClave.insert(nodo.clave, static_cast<int>(nodos.size()));
        nodos.push_back(nodo);
    }
    return nodos;
}

QString ClavePermiso(Transaction &transaction, const QString &nombrePadre,
                     const QString &nombreHijo)
{
    // The key is found by the child's name under any group with the parent's name; when several
    // rows match, the first one read is used.
    Query clave(
        transaction,
        QStringLiteral(
            "SELECT A.CLAVE_OBJETO FROM QZRQ_PERMISOS_USUARIOS A WHERE A.NOMBRE =:NOMHIJO AND "
            "A.CLAVE_PADRE IN(SELECT B.CLAVE_OBJETO FROM QZRQ_PERMISOS_USUARIOS B WHERE B.NOMBRE =:NOMPADRE)"));
    clave.bind(QStringLiteral("NOMHIJO"), nombreHijo)
        .bind(QStringLiteral("NOMPADRE"), nombrePadre)
        .execute();
    if (clave.eof()) {
        // Writing a grant of an empty key would pass unnoticed; the catalogue changed under
        // the window, so stop the save instead.
        throw DbError(QStringLiteral("No existe el permiso \"%1\" en el grupo \"%2\".")
                          .arg(nombreHijo, nombrePadre));
    }
    return recortado(clave, QStringLiteral("CLAVE_OBJETO"));
}

QSet<QString> LeerDerechosConBloqueo(Transaction &transaction, int usuarioId)
{
    Query q(transaction, QStringLiteral("SELECT CLAVE_OBJETO FROM QZRQ_DERECHOS_USUARIOS "
                                        "WHERE USUARIO_ID = :USUARIOID WITH LOCK"));
    q.bind(QStringLiteral("USUARIOID"), usuarioId).execute();
    // Every row is fetched: a row is locked only once it is fetched.
    QSet<QString> claves;
    for (; !q.eof(); q.next())
        claves.insert(recortado(q, QStringLiteral("CLAVE_OBJETO")));
    return claves;
}

void GuardarDerecho(Transaction &transaction, int usuarioId, const QString &clave, bool quitar,
                    QSet<QString> &vigentes)
{
    // The locked set says whether the grant exists: counting its rows again would read the same.
    const bool concedido = vigentes.contains(clave);
    // Inserts only when not granted and deletes only when granted. vigentes is kept in step with
    // each write, so a second call for the same key does nothing.
    if (!quitar && !concedido) {
        Query insert(transaction, kInsertarDerecho);
        insert.bind(QStringLiteral("USUARIOID"), usuarioId)
            .bind(QStringLiteral("CLVOBJ"), clave)
            .execute();
        vigentes.insert(clave);
    } else if (quitar && concedido) {
        Query borrar(transaction,
                     QStringLiteral("DELETE FROM QZRQ_DERECHOS_USUARIOS "
                                    "WHERE USUARIO_ID =:USUARIOID AND CLAVE_OBJETO =:CLVOBJ"));
        borrar.bind(QStringLiteral("USUARIOID"), usuarioId)
            .bind(QStringLiteral("CLVOBJ"), clave)
            .execute();
        vigentes.remove(clave);
    }
}

ResultadoGuardado GuardarArbolPermisos(Transaction &transaction, int usuarioId,
                                       const QString &usuarioNombre,
                                       const std::vector<DerechoMarcado> &derechos)
{
    try {
        transaction.ensureStarted();
        std::vector<const DerechoMarcado *> cambiados;
        // Only entries whose tick differs from their loaded state are written.
        for (const DerechoMarcado &d : derechos) {
            if (d.marcado != d.concedido)
                cambiados.push_back(&d);
        }
        // With no changes, nothing is locked or written, and the started transaction is just
        // committed.
        if (!cambiados.empty()) {
            // The grants as stored now, held until the commit: what is checked here is what
            // the writes below change.
            QSet<QString> vigentes = LeerDerechosConBloqueo(transaction, usuarioId);
            std::vector<QString> claves;
            claves.reserve(cambiados.size());
            for (const DerechoMarcado *d : cambiados) {
                // Every key is resolved and checked before the first write. ClavePermiso throws
                // DbError for a missing name, and the handler below catches it.
                claves.push_back(ClavePermiso(transaction, d->grupo, d->permiso));
                // Example: the tree loaded a key as granted, and another session has since removed
                // it, so vigentes lacks it. The mismatch rolls back with kMensajeModificado and
                // nothing is written.
                if (vigentes.contains(claves.back()) != d->concedido) {
                    transaction.rollback();
                    return {false, kMensajeModificado};
                }
            }
            // Writes happen only after every check has passed, so the save changes all the ticked
            // keys or none.
            for (size_t i = 0; i < cambiados.size(); ++i)
                GuardarDerecho(transaction, usuarioId, claves[i], !cambiados[i]->marcado, vigentes);
        }
        if (transaction.active())
            transaction.commit();
    } catch (const std::exception &e) {
        if (transaction.active())
            transaction.rollback();
        // A lock conflict, such as WITH LOCK meeting rows held by another session, gives
        // kMensajeBloqueo; any other exception gives the general message.
        const auto *error = dynamic_cast<const DbError *>(&e);
        if (error && error->isLockConflict())
            return {false, kMensajeBloqueo};
        return {false, QStringLiteral("Ocurrió un error al guardar los permisos del usuario <<") +
                           usuarioNombre +
                           QStringLiteral(">> cierre la aplicación e intentelo nuevamente.")};
    }
    return {true, QStringLiteral("Los permisos del usuario <<") + usuarioNombre +
                      QStringLiteral(">> han sido guardados correctamente.")};
}

void CopiarDerechos(Transaction &transaction, int origenId, int destinoId)
{
    transaction.ensureStarted();
    // The destination's grants are deleted first, then the source's keys are inserted, all in one
    // commit.
    Query borrar(transaction, QStringLiteral("DELETE FROM QZRQ_DERECHOS_USUARIOS \n"
                                             "WHERE USUARIO_ID =:USUARIOID "));
    borrar.bind(QStringLiteral("USUARIOID"), destinoId).execute();
    Query origen(transaction,
                 QStringLiteral("SELECT A.USUARIO_ID, A.CLAVE_OBJETO FROM "
                                "QZRQ_DERECHOS_USUARIOS A WHERE A.USUARIO_ID = :USUARIO_ID"));
    origen.bind(QStringLiteral("USUARIO_ID"), origenId).execute();
    QStringList claves;
    // The source keys are read in full before the first insert.
    for (; !origen.eof(); origen.next())
        claves << origen.field(QStringLiteral("CLAVE_OBJETO")).asString();
    Query insert(transaction, kInsertarDerecho);
    for (const QString &clave : claves)
        insert.bind(QStringLiteral("USUARIOID"), destinoId)
            .bind(QStringLiteral("CLVOBJ"), clave)
            .execute();
    if (transaction.active())
        transaction.commit();
}

QString sentenciaDerechosTabla(const QString &tabla, const QString &usuario)
{
    // Both names go through quoteIdentifier. WITH GRANT OPTION lets the user pass these rights on.
    return QStringLiteral("GRANT DELETE, INSERT, SELECT, UPDATE, REFERENCES ON ") +
           quoteIdentifier(tabla) + QStringLiteral(" TO ") + quoteIdentifier(usuario) +
           QStringLiteral(" WITH GRANT OPTION ");
}

QString sentenciaDerechosProcedimiento(const QString &procedimiento, const QString &usuario)
{
    return QStringLiteral("GRANT EXECUTE ON PROCEDURE ") + quoteIdentifier(procedimiento) +
           QStringLiteral(" TO ") + quoteIdentifier(usuario) + QStringLiteral(" WITH GRANT OPTION");
}

namespace {

// Runs one GRANT per name of `seleccion`, stepping the bar from 0 to the count and leaving it
// at its maximum.
void concederCada(Transaction &transaction, const QString &cuenta, const QString &seleccion,
                  const QString &columna, QString (*sentencia)(const QString &, const QString &),
                  const QString &usuario, Progress *progreso)
{
    Query contar(transaction, cuenta);
    contar.execute();
    // The bar's maximum comes from the count query, and each step is clamped to it. If more names
    // come back than were counted, the bar stays at its maximum.
    const int maximo = contar.field(0).asInt();
    if (progreso) {
        progreso->setMaximum(maximo);
        progreso->setValue(0);
    }
    Query nombres(transaction, seleccion);
    nombres.execute();
    QStringList objetos;
    for (; !nombres.eof(); nombres.next())
        objetos << recortado(nombres, columna);
    int paso = 0;
    for (const QString &objeto : objetos) {
        if (progreso)
            progreso->setValue(std::min(++paso, maximo));
        // Every GRANT runs in the caller's transaction and is committed at the end of
        // AplicarDerechosBD.
        transaction.execute(sentencia(objeto, usuario));
    }
    if (progreso)
        progreso->setValue(maximo);
}

} // namespace

void AplicarDerechosBD(Transaction &transaction, const QString &usuario, Progress *progreso)
{
    transaction.ensureStarted();
    // First pass: the rdb$relations rows that have both rdb$runtime and rdb$security_class set.
    concederCada(
        transaction,
        QStringLiteral("SELECT COUNT(rdb$relation_name) AS N_TABLA \n"
                       "FROM  rdb$relations \n"
                       "where rdb$runtime is not null and rdb$security_class is not null "),
        QStringLiteral("SELECT rdb$relation_name \n"
                       "FROM  rdb$relations \n"
                       "where rdb$runtime is not null and rdb$security_class is not null \n"
                       "order by rdb$relation_name "),
        QStringLiteral("rdb$relation_name"), &sentenciaDerechosTabla, usuario, progreso);
    // Second pass: every procedure. The bar restarts from 0 with its own maximum.
    concederCada(transaction,
                 QStringLiteral("select COUNT(rdb$procedure_name) as n_procedure\n"
                                "from rdb$procedures "),
                 QStringLiteral("select rdb$procedure_name\n"
                                "from rdb$procedures "),
                 QStringLiteral("rdb$procedure_name"), &sentenciaDerechosProcedimiento, usuario,
                 progreso);
    // Both passes commit together; a GRANT that throws stops the run before this commit.
    if (transaction.active())
        transaction.commit();
}

} // namespace rq::permisos
