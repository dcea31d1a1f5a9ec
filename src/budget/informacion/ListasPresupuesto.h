#pragma once

#include "common/tablas/TablaEditable.h"
#include "db/Transaction.h"

#include <QString>

#include <functional>

namespace rq {
class Database;
}

namespace rq::presupuesto {

// The texts both list windows (unit budgets, articles per department) show.
extern const QString kIndiqueArticulo;
extern const QString kIndiqueUnidades;
extern const QString kIndiqueLinea;
// A unit budget or a warning percentage below 0: neither means anything.
extern const QString kUnidadesNegativas;
extern const QString kPorcentajeNegativo;
extern const QString kPresioneModificar;
extern const QString kPreguntaEliminarRegistro;
extern const QString kNoEsPosibleEliminar;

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

// QZRQ_PRESUPUESTOS_UNIDS as the unit-budget list writes it.
extern const TablaLista kTablaUnids;

// The rows of a list window as it read them, by key: a change or a delete is made only while
// the stored row still holds what the window read, so another workstation's committed change
// is never written over. Rows this window wrote are remembered as it wrote them.
class FilasLeidas
{
public:
    // Remembers the rows of `tabla` (read just now from the database).
    void Recordar(const catalogos::TablaEditable &tabla, const TablaLista &definicion);
    // The row `id` re-read under a no-wait lock: false when it is gone or another workstation
    // changed one of its columns since it was read. Throws DbError (a lock conflict when another
    // workstation holds the row).
    bool SigueIgual(Transaction &tr, const TablaLista &definicion, const Value &id);
    // The row `id` as this window just wrote it, read back in its transaction.
    void Escrita(Transaction &tr, const TablaLista &definicion, const Value &id);

private:
    QHash<QString, catalogos::Registro> m_filas;
};

// The delete of a row of a list window: refused with kPresioneModificar while the grid allows
// nothing; otherwise the pending row is posted, the question asked and, on "Sí", the row
// re-read under a lock (kMensajeModificado, nothing deleted, when another workstation changed
// or removed it since the window read it), deleted by its key and the transaction committed,
// which stores every change posted before it too. A failure shows kNoEsPosibleEliminar with
// the server's reason (the lock message for a row another workstation holds). Answers true
// when the question was answered "Sí" (the window then reads its lists again), and leaves the
// grid accepting inserts and changes but no deletes.
bool EliminarFilaLista(catalogos::TablaEditable &tabla, Transaction &tr, int fila,
                       const TablaLista &definicion, FilasLeidas &leidas);

// Runs an insert (`nuevo`) or an update by key of a posted row, then `despues` (may be empty),
// all under one savepoint. An update first re-reads the row under a lock: when another
// workstation removed it or changed it since the window read it, nothing is written and the
// answer is false after the stale-copy message. A DbError (also one `despues` throws) leaves
// nothing of the row written.
bool EscribirFilaLista(Transaction &tr, const TablaLista &definicion, bool nuevo,
                       const catalogos::Registro &valores, FilasLeidas &leidas,
                       const std::function<void()> &despues = {});

// "Presupuesto de unidades por artículo": the unit budgets of one year with what the year
// supplied of each article, in its own transaction from opening to "Guardar" or "Salir".
// Read-only until Actualizar; deletes only inside Eliminar.
class ArtsUnidsPresu
{
public:
    explicit ArtsUnidsPresu(Database &database);
    ArtsUnidsPresu(const ArtsUnidsPresu &) = delete;
    ArtsUnidsPresu &operator=(const ArtsUnidsPresu &) = delete;

    catalogos::TablaEditable &tabla() { return m_tabla; }
    const QList<catalogos::Opcion> &articulos() const { return m_articulos; }
    int ano() const { return m_ano; }

    // Starts the transaction when needed and reads the year's rows, accepting no changes.
    // False after the server's message.
    bool Abrir(int ano);
    // Reads the article pick list and the year's rows again; answers the row of `idActual`
    // (-1 when gone or not given). Throws DbError.
    int RefrescarRegistros(int ano, int idActual);
    // Another year chosen: the pending row posted first (false when refused), then its rows.
    bool CambiarAno(int ano);
    void Actualizar();
    // Deletes `fila` (see EliminarFilaLista) and reads the rows again; `filaActual` receives
    // the row to show then.
    bool Eliminar(int fila, int *filaActual = nullptr);
    // Posts the pending row and commits.
    bool Guardar();
    // Rolls back whatever was not stored.
    void Cerrar();

private:
    bool AntesDePost(catalogos::Registro &registro, bool nuevo);

    Transaction trTrans;
    catalogos::TablaEditable m_tabla;
    FilasLeidas m_leidas;
    QList<catalogos::Opcion> m_articulos;
    int m_ano = 0;
};

// "Artículos por departamento": the articles and article lines each department may request,
// with their warning percentages, in one transaction from opening to "Guardar" or "Salir".
class DeptosArts
{
public:
    explicit DeptosArts(Database &database);
    DeptosArts(const DeptosArts &) = delete;
    DeptosArts &operator=(const DeptosArts &) = delete;

    catalogos::TablaEditable &articulos() { return m_articulos; }
    catalogos::TablaEditable &lineas() { return m_lineas; }
    // The tab's grid: 0 articles, 1 lines.
    catalogos::TablaEditable &tabla(int pestana) { return pestana == 0 ? m_articulos : m_lineas; }
    const QList<catalogos::Opcion> &departamentos() const { return m_departamentos; }
    int departamento() const { return m_departamento; }
    int departamentoId() const;

    bool Abrir();
    // Reads the pick lists, the departments and the current department's rows again, standing
    // on the department shown before. Throws DbError.
    void RefrescarRegistros();
    // Another department picked: both grids post first (false when refused).
    bool ElegirDepartamento(int indice);
    void Actualizar();
    bool Eliminar(int pestana, int fila);
    bool Guardar();
    void Cerrar();

private:
    void leerDetalle();
    bool postAmbas();

    Transaction trTrans;
    catalogos::TablaEditable m_articulos;
    catalogos::TablaEditable m_lineas;
    FilasLeidas m_articulosLeidos;
    FilasLeidas m_lineasLeidas;
    QList<catalogos::Opcion> m_departamentos;
    int m_departamento = -1;
};

} // namespace rq::presupuesto
