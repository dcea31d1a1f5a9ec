#pragma once

#include "db/Transaction.h"
#include "db/Value.h"
#include "shell/vistas/ColumnaDatos.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rq {

class Database;
class Query;

// One condition of the grid's filter: the shown text of a field begins with, contains or
// equals the text given (letter case aside).
struct CondicionFiltro
{
    enum class Modo {
        Inicio,
        Contiene,
        Exacto
    };
    QString campo;
    QString texto;
    Modo modo = Modo::Inicio;
};

// The rows of the central list, read lazily from an open cursor on a read-only transaction of
// its own: an unsorted, unfiltered list shows its first rows at once however long it is, and
// the rest are fetched as the grid scrolls. Sorting and the grid's filter work in memory: they
// read the rest of the cursor once and never run the statement again. So a view opened with a
// saved sort (any view whose column title was once clicked) or reopened under a grid filter
// shows its first rows only once every row is read: its wait grows with the list's length.
// The server does not sort for it: the order is the Spanish collation's, letter case aside,
// which the server's collations do not give, and the document lists come from a stored
// procedure whose every row the server computes before it can sort anyway.
//
// Columns: the listed fields first, in the order given, then every other field of the
// statement, in its order (the grid hides those). A column's number in this order is the
// number the saved sort uses.
class ModeloLista : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Columna
    {
        QString campo;
        QString titulo;
        bool casilla = false;
    };
    using Parametros = QList<QPair<QString, Value>>;

    explicit ModeloLista(QObject *parent = nullptr);
    ~ModeloLista() override;

    // Runs the statement and reads the first rows. `columnas` are the listed fields with their
    // titles ("~" breaks the line); listed fields the statement lacks are left out. Throws
    // DbError, leaving the model closed.
    void abrir(Database &database, const QString &sql, const Parametros &parametros,
               const QList<Columna> &columnas);
    void cerrar();
    bool abierto() const { return m_abierto; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Sorts every row of the statement on the column (nulls first when ascending).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Reads the rest of the cursor.
    void leerTodo();
    // Keeps only the rows that meet every condition (an empty list shows every row again).
    void setFiltro(const QList<CondicionFiltro> &condiciones);
    const QList<CondicionFiltro> &filtro() const { return m_filtro; }

    QString campo(int columna) const;
    int columna(const QString &campo) const;
    const QList<Columna> &columnas() const { return m_columnas; }
    Value valor(int fila, int columna) const;
    Value valor(int fila, const QString &campo) const;
    // The text the grid shows for a cell (a check box's field gives its own "S"/"N").
    QString texto(int fila, int columna) const;
    // The first shown row whose field holds the value, reading further rows while needed;
    // -1 when there is none.
    int buscar(const QString &campo, const Value &valor);

    // Column and direction of the current sort; -1 when unsorted.
    int columnaOrden() const { return m_columnaOrden; }
    Qt::SortOrder ordenActual() const { return m_orden; }

    // Rows read per fetch, the first batch (read when the list opens) included. Unless set,
    // the first batch is only what a grid shows at once, so an unsorted, unfiltered list opens
    // at once however long it is, and each later fetch reads a larger batch.
    void setLote(int filas)
    {
        m_lote = filas;
        m_primerLote = filas;
    }
    // Times the statement has been run since the model was made (a reopening counts).
    int ejecuciones() const { return m_ejecuciones; }

Q_SIGNALS:
    // Reading further rows failed; the rows read so far stay and no more are read.
    void errorLectura(const QString &mensaje);

private:
    int leerLote(int maximo);
    void iniciarReinicio();
    // Back to a closed model with no rows and no columns.
    void vaciar();
    void terminarReinicio();
    QString textoDatos(int filaDatos, int columna) const;
    void reconstruirFilas();
    int filaDatos(int fila) const;
    bool cumpleFiltro(int filaDatos) const;
    std::vector<int> rangosTexto(int columna) const;

    std::unique_ptr<Transaction> m_transaccion;
    std::unique_ptr<Query> m_consulta;
    bool m_abierto = false;
    bool m_cursorAbierto = false;
    bool m_enCambio = false;
    QList<Columna> m_columnas;
    std::vector<int> m_origen; // statement field of each column
    std::vector<ColumnaDatos> m_datos;
    int m_leidas = 0;
    // Rows the grid has been told of while the list is neither sorted nor filtered.
    int m_mostradas = 0;
    // Shown rows as rows of m_datos, when sorted or filtered.
    std::optional<std::vector<int>> m_filas;
    QList<CondicionFiltro> m_filtro;
    int m_columnaOrden = -1;
    Qt::SortOrder m_orden = Qt::AscendingOrder;
    int m_lote = 256;
    int m_primerLote = 64;
    int m_ejecuciones = 0;
};

} // namespace rq
