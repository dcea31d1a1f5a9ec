#pragma once

#include "common/tablas/TablaEditable.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace rq {
class Transaction;
}

namespace rq::catalogos {

// One table a list window writes: its key, the columns the window writes besides the key, and
// its statements (each with the key's and the columns' parameters; `releer` reads the written
// columns of one row by its key under a no-wait lock).
struct TablaLista
{
    QString campoId;
    QStringList campos;
    QString insertar;
    QString actualizar;
    QString borrar;
    QString releer;
};

// The rows of a list window as it read them, by key: a change or a delete is made only while
// the stored row still holds what the window read, so another workstation's committed change
// is never written over. Rows this window wrote are remembered as it wrote them.
class FilasLeidas
{
public:
    // Remembers the rows of `tabla` (read just now from the database).
    void Recordar(const TablaEditable &tabla, const TablaLista &definicion);
    // The row `id` re-read under a no-wait lock: false when it is gone or another workstation
    // changed one of its columns since it was read. Throws DbError (a lock conflict when another
    // workstation holds the row).
    bool SigueIgual(Transaction &tr, const TablaLista &definicion, const Value &id);
    // The row `id` as this window just wrote it, read back in its transaction.
    void Escrita(Transaction &tr, const TablaLista &definicion, const Value &id);

private:
    QHash<QString, Registro> m_filas;
};

// Runs an insert (`nuevo`) or an update by key of a posted row, then `despues` (may be empty),
// all under one savepoint. An update first re-reads the row under a lock: when another
// workstation removed it or changed it since the window read it, nothing is written and the
// answer is false after the stale-copy message. A DbError (also one `despues` throws) leaves
// nothing of the row written. A refusal or a DbError leaves the row it re-read unlocked (the
// message is shown after it was let go).
bool EscribirFilaLista(Transaction &tr, const TablaLista &definicion, bool nuevo,
                       const Registro &valores, FilasLeidas &leidas,
                       const std::function<void()> &despues = {});

// Deletes the row `id` by its key after re-reading it under a lock: when another workstation
// removed or changed it since the window read it, nothing is deleted and the answer is false
// after the stale-copy message, and the row it re-read is not left locked. Throws DbError (a
// lock conflict when another workstation holds the row), leaving nothing of the delete.
bool BorrarFilaLista(Transaction &tr, const TablaLista &definicion, const Value &id,
                     FilasLeidas &leidas);

} // namespace rq::catalogos
