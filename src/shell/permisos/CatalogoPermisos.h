#pragma once

#include "common/permisos/ClavesPermiso.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace rq {
class Transaction;
}

// The catalogue of permission keys (QZRQ_PERMISOS_USUARIOS): a two-level tree of groups and
// grantable keys. Every window that guards an action tests one of these keys (or a key kept
// outside the catalogue, such as "0", which only SYSDBA passes).
namespace rq::permisos {

// True when the table holds every catalogue key exactly once and no other key. A count alone
// would take a catalogue that lost one key and holds another twice for a complete one.
// Throws DbError.
bool catalogoCompleto(Transaction &transaction);

// The catalogue check run each time the permissions window opens: when the table is not
// complete, deletes every row and inserts the catalogue again, then commits. Grants
// (QZRQ_DERECHOS_USUARIOS) are not touched. Returns whether it rebuilt. Throws DbError, leaving
// the transaction uncommitted for the caller to roll back.
bool ActualizarCatalogoPermisos(Transaction &transaction);

} // namespace rq::permisos
