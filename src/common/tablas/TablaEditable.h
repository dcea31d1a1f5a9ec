#pragma once

#include "common/errores/MensajeError.h"
#include "common/textos/LimitesCaptura.h"
#include "db/Value.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace rq {
class Query;
}

namespace rq::catalogos {

// One row of a data set: column name (upper case) to value.
using Registro = QHash<QString, Value>;

// An entry of a lookup list: the id stored and the name shown.
struct Opcion
{
    int id = 0;
    QString nombre;
};

struct Columna
{
    enum class Tipo {
        Texto,
        Entero,   // a whole number from 0, as INTEGER holds it (an empty cell is null)
        Casilla,  // "S"/"N" shown as a check box
        Busqueda, // an id shown by the name of its entry in `opciones`
    };
    QString campo;
    QString titulo;
    Tipo tipo = Tipo::Texto;
    int ancho = 0;       // in characters; 0 lets the view decide
    int largoMaximo = 0; // most characters accepted (as the column counts them); 0 for no limit
    // A number column: its editor takes no more digits than the column holds.
    std::optional<CapacidadNumero> numero;
    // What a refusal of one of its cells calls the field, with its article ("Las unidades"),
    // so that the sentence agrees with it; a whole-number column gives one (its title names it
    // only when it has none).
    NombreCampo nombre;
    bool soloLectura = false;
    QList<Opcion> opciones;
    // A text column showing a number grouped with this many decimals ("#,##0.00" is 2); -1
    // shows the value as it is.
    int decimales = -1;
};

// The rows of a catalogue as its grid edits them, with the behaviour of a data set: one row at
// a time holds a change ("pending"); moving to another row, inserting or saving posts it first,
// and a post the catalogue refuses keeps the row pending. Posting and deleting are delegated to
// the hooks, which validate (showing their own messages) and write. It is a table model, so a
// grid shows it directly and tests drive it without widgets.
class TablaEditable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Estado {
        Guardado,
        Nuevo,
        Modificado
    };

    explicit TablaEditable(QList<Columna> columnas, QObject *parent = nullptr);

    // Replaces the rows with those of the query (every column it returns), dropping any
    // pending change.
    void cargar(Query &query);
    void vaciar();

    int filas() const { return static_cast<int>(m_filas.size()); }
    const Registro &registro(int fila) const;
    Value valor(int fila, const QString &campo) const;
    Estado estado(int fila) const;
    // The first row whose `campo` reads as `valor`; -1 when none.
    int buscar(const QString &campo, const Value &valor) const;
    const QList<Columna> &columnas() const { return m_columnas; }
    void setOpciones(const QString &campo, const QList<Opcion> &opciones);

    // What the grid may do.
    void permitir(bool insertar, bool modificar, bool borrar);
    bool puedeInsertar() const { return m_insertar; }
    bool puedeModificar() const { return m_modificar; }
    bool puedeBorrar() const { return m_borrar; }

    // Changes one value of a row, as an editor does. Posts another pending row first; false
    // (nothing changed) when that post is refused or the row may not change.
    bool ponerValor(int fila, const QString &campo, const Value &valor);
    // Appends a new pending row (`valoresIniciales`); -1 when inserts are not allowed or the
    // pending row could not be posted.
    int insertar();
    // The row holding a change, -1 when none.
    int pendiente() const { return m_pendiente; }
    // Posts the pending row (true when there is none). A new row left untouched is dropped,
    // as a grid drops an empty appended row.
    bool post();
    // Drops the pending change: a new row goes away, a changed row gets its values back.
    void cancelar();
    // Deletes a row through `alBorrar` (the pending change of another row is posted first).
    bool borrar(int fila);
    // Sorts the rows on `campo` (nulls first; numbers, dates and texts each by their own
    // order), keeping the order of equal rows. Posts the pending row first; false (nothing
    // moved) when that post is refused.
    bool ordenar(const QString &campo, bool descendente);

    // Values of a new row.
    std::function<Registro()> valoresIniciales;
    // Validates and writes a pending row; may fill in values (a new id). Returns false to
    // refuse (after its own message). A DbError it throws is shown and refuses the post.
    std::function<bool(Registro &registro, bool nuevo)> antesDePost;
    // Deletes a stored row; false to refuse. A DbError it throws is shown and refuses.
    std::function<bool(const Registro &registro)> alBorrar;
    // What the user reads when a post or a delete fails in the database (a lock conflict
    // reads as the lock message).
    LugarError errorGuardar{QStringLiteral("No fue posible guardar el registro."), {}, true};
    LugarError errorBorrar{QStringLiteral("No fue posible eliminar el registro."), {}, true};

    // What a refusal of one of the row's cells calls the row: the entry its first lookup
    // column shows, under that column's title ("Nombre del artículo: Papel bond"), or
    // "Renglón: N" as the grid numbers it while it shows none.
    QString nombreDeFila(int fila) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Fila
    {
        Registro valores;
        Registro original;
        Estado estado = Estado::Guardado;
        bool tocada = false;
    };

    bool puedeCambiar(int fila) const;
    void quitarFila(int fila);

    QList<Columna> m_columnas;
    std::vector<Fila> m_filas;
    int m_pendiente = -1;
    bool m_insertar = false;
    bool m_modificar = false;
    bool m_borrar = false;
};

// The name of the entry with `id`, empty when none.
QString nombreDe(const QList<Opcion> &opciones, int id);
// The entries of a query's first two columns (id, name), in its order.
QList<Opcion> leerOpciones(Query &query);

} // namespace rq::catalogos
