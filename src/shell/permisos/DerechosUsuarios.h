#pragma once

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace rq {
class Progress;
class Transaction;
} // namespace rq

// The grants of host users (QZRQ_DERECHOS_USUARIOS): the tree the permissions window edits,
// its save, the copy of one user's grants onto another, and the database rights a host user
// needs to work in the company database.
namespace rq::permisos {

// A user of the host's configuration database.
struct UsuarioHost
{
    int usuarioId = 0;
    QString nombre;
};

// The host's users by name; with `excepto`, every user but that one (the copy dialog's list).
// `transaction` is on the configuration database. Throws DbError.
std::vector<UsuarioHost> LeerUsuarios(Transaction &transaction,
                                      std::optional<int> excepto = std::nullopt);

// One node of the permission tree under the root "Permisos" (record key "0").
struct NodoPermiso
{
    QString clave;      // CLAVE_OBJETO
    QString nombre;     // caption
    QString clavePadre; // "0" for a group under the root
    bool grupo = false; // placed under the root; carries no grant state
    bool concedido = false;
};

// The catalogue as a tree for one user, in the order the nodes are created: catalogue rows by
// key, then position; a row whose group node does not exist yet is left out. Throws DbError.
std::vector<NodoPermiso> CargarArbolPermisos(Transaction &transaction, int usuarioId);

// How many grant rows the user has for the key; above 0 means granted.
int ContarDerechos(Transaction &transaction, int usuarioId, const QString &clave);

// One permission node of the tree as the save walks it: the captions of its group and of the
// node, whether it is checked, and whether the user held the grant when the tree was read.
struct DerechoMarcado
{
    QString grupo;
    QString permiso;
    bool marcado = false;
    bool concedido = false;
};

// The key of the permission node with those two captions (a caption alone is not unique:
// "Abrir/visualizar" is under several groups). Throws DbError, also when no key has them.
QString ClavePermiso(Transaction &transaction, const QString &nombrePadre,
                     const QString &nombreHijo);

// The user's granted keys, every grant row of the user read again and locked without waiting
// until the transaction ends. Throws DbError (a lock conflict when another workstation holds
// one of the rows).
QSet<QString> LeerDerechosConBloqueo(Transaction &transaction, int usuarioId);

// Makes the user's grant rows of `clave` (found with ClavePermiso) agree with the node: inserts
// one when checked (`quitar` false) and there is none, deletes them all when unchecked.
// `vigentes` is the user's grants as LeerDerechosConBloqueo read them in this transaction, kept
// up to date with what this writes. Throws DbError.
void GuardarDerecho(Transaction &transaction, int usuarioId, const QString &clave, bool quitar,
                    QSet<QString> &vigentes);

struct ResultadoGuardado
{
    bool ok = false;
    QString mensaje;
};

// The save of the permissions window for the user shown. Only the nodes whose check the window
// changed since it read the tree are written: another administrator may have saved this user's
// grants meanwhile, and a node left as it was read keeps what that save stored. Before writing,
// the user's grant rows are read again under a no-wait lock; when a changed key no longer holds
// what the tree read, another workstation changed it too and nothing is written
// (kMensajeModificado). Then commit. On any error rolls back; a row another workstation holds
// reads as kMensajeBloqueo. The message is the one the window shows (information when ok, error
// otherwise).
ResultadoGuardado GuardarArbolPermisos(Transaction &transaction, int usuarioId,
                                       const QString &usuarioNombre,
                                       const std::vector<DerechoMarcado> &derechos);

// Replaces the grants of `destinoId` by those of `origenId` and commits. Throws DbError,
// leaving the transaction uncommitted.
void CopiarDerechos(Transaction &transaction, int origenId, int destinoId);

// The statements that give a user read and write rights on one table and execution of one
// procedure. Names are quoted identifiers: a user name comes from the host's user list and is
// never trusted to be a plain SQL name.
QString sentenciaDerechosTabla(const QString &tabla, const QString &usuario);
QString sentenciaDerechosProcedimiento(const QString &procedimiento, const QString &usuario);

// Gives the user rights on every table and procedure of the company database, one GRANT at a
// time, stepping `progreso` (may be null) through the tables and then the procedures, and
// commits `transaction`. Throws DbError at the first failing statement (for example when the
// session user may not grant), leaving the rest undone and the transaction uncommitted.
void AplicarDerechosBD(Transaction &transaction, const QString &usuario, Progress *progreso);

} // namespace rq::permisos
