#pragma once

#include "db/Transaction.h"
#include "common/tablas/TablaEditable.h"

#include <QString>

namespace rq {
class Modulo;
}

namespace rq::catalogos {

// What sets one small catalogue apart from the others: its table, statements and keys.
struct DefinicionCatalogo
{
    QString campoId;
    bool conActivo = false; // an "Activo" check box column
    int largoNombre = 50;
    QString claveModificar;
    QString claveEliminar;
    QString select;
    QString insert;
    QString update;
    QString remove;
    QString usos; // counts the documents that use a row (NOREGS), parameter named as campoId
    // The row's columns re-read under a no-wait lock before it is written or deleted.
    QString releer;
};

// Priorities, document classifications and line classifications.
const DefinicionCatalogo &prioridades();
const DefinicionCatalogo &clasificaciones();
const DefinicionCatalogo &clasificacionesDetalle();

// A small catalogue edited in one grid: read-only at opening, "Actualizar" allows inserts and
// changes, every row is posted as the grid leaves it, "Guardar" commits, "Salir" rolls back,
// "Eliminar" asks and commits at once. The three catalogues show the same texts.
class CatalogoSimple
{
public:
    static const QString kSinPermisoModificar;
    static const QString kSinPermisoEliminar;
    static const QString kPreguntaEliminar;
    static const QString kRelacionado;
    static const QString kFaltanDatos;

    CatalogoSimple(Modulo &modulo, const DefinicionCatalogo &definicion);
    CatalogoSimple(const CatalogoSimple &) = delete;
    CatalogoSimple &operator=(const CatalogoSimple &) = delete;

    TablaEditable &tabla() { return m_tabla; }
    const DefinicionCatalogo &definicion() const { return m_definicion; }

    // Opening: starts the transaction and shows the rows, accepting no changes. False after
    // the server's message.
    bool Abrir();
    // Reads the rows again and returns the row of `idActual` (-1 when gone or not given).
    int RefrescarCatalogo(int idActual);
    // The edit key; then the grid accepts inserts and changes.
    bool Actualizar();
    // Posts the pending row, then deletes `fila` after the key, the question and the usage
    // count, commits and reads the rows again; `filaActual` receives the row to show then.
    // False when nothing was deleted.
    bool Eliminar(int fila, int *filaActual = nullptr);
    // Posts the pending row and commits; false when the post was refused.
    bool Guardar();
    // Rolls back whatever was not saved.
    void Cerrar();

private:
    bool AntesDePost(Registro &registro, bool nuevo);
    // The row `id` held (no wait) and still as this window read it; false when another
    // workstation changed or removed it since. Throws DbError.
    bool SigueIgual(const Value &id);
    // A refused post or delete: rolls `paso` back (nothing it locked stays held), then shows
    // `mensaje`. Always false.
    bool Rechazar(Savepoint &paso, const QString &mensaje, bool error = false);
    // The columns of `registro` this window relies on, as read or as it wrote them last.
    Registro Columnas(const Registro &registro) const;

    Modulo &m_modulo;
    const DefinicionCatalogo &m_definicion;
    Transaction trTrans;
    TablaEditable m_tabla;
    QHash<int, Registro> m_leidas;
};

} // namespace rq::catalogos
