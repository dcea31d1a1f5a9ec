/*
 * Table model over query results read lazily into column-wise ColumnaDatos storage. abrir opens a
 * read-only transaction and cursor, maps the listed fields to statement fields (m_origen), and
 * reads a first batch; fetchMore appends further batches as the view asks, and leerLote closes the
 * cursor and commits once it reaches the end. sort and setFiltro first read every remaining row,
 * then reconstruirFilas builds m_filas, the shown rows as data-row indexes, which rowCount, valor
 * and texto reach through filaDatos. Each reset is bracketed by iniciarReinicio and
 * terminarReinicio so that m_enCambio blocks fetching during a change. vaciar returns the model to
 * closed, and large column vectors go to a background freeing worker.
 */
#include "shell/vistas/ModeloLista.h"

#include "shell/vistas/LiberadorAparte.h"

#include "common/errores/MensajeError.h"

#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Query.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <numeric>

namespace rq {
namespace {

// Builds the grid's text from the kind the Value holds: a double 3.14159 gives "3.14", and a
// Decimal is grouped with two decimals by formats::groupedNumber. Kinds not listed fall back to
// asString.
QString formatear(const Value &valor)
{
    const auto &data = valor.data();
    if (auto p = std::get_if<QString>(&data))
        return *p;
    if (auto p = std::get_if<qint64>(&data))
        return QString::number(*p);
    if (auto p = std::get_if<Decimal>(&data))
        return formats::groupedNumber(*p, 2);
    if (auto p = std::get_if<double>(&data))
        return QString::number(*p, 'f', 2);
    if (auto p = std::get_if<QDate>(&data))
        return p->toString(QStringLiteral("dd.MM.yyyy"));
    if (auto p = std::get_if<QDateTime>(&data))
        return p->toString(QStringLiteral("dd.MM.yyyy hh:mm AP"));
    if (auto p = std::get_if<QTime>(&data))
        return p->toString(QStringLiteral("hh:mm AP"));
    return valor.asString();
}

// Lets compararValores compare an integer with a Decimal or a double by value rather than by text.
bool esNumero(const Value &valor)
{
    const auto &data = valor.data();
    return std::holds_alternative<qint64>(data) || std::holds_alternative<Decimal>(data) ||
           std::holds_alternative<double>(data);
}

// Order of two values of a field whose cells are of mixed kinds: nulls first, numbers by
// value, anything else by its text.
int compararValores(const Value &a, const Value &b)
{
    // With only a null: 0 − 1 = −1 puts it first. With two nulls the result is 0.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    if (esNumero(a) && esNumero(b)) {
        const double x = a.asDouble();
        const double y = b.asDouble();
        // Compares rather than subtracts, so the double difference is never truncated to an int.
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Uses the system locale, unlike the fixed Spanish collator that text columns sort with.
    return QString::localeAwareCompare(a.asString(), b.asString());
}

// Letting go of a long list's cells (millions of texts) takes longer than reading the next
// view's first rows: from this many rows on they go to the freeing worker, and the list goes on
// at once. Nothing else holds them by then; the texts' counts are atomic.
constexpr int kFilasSoltarAparte = 20000;

// The static local is built on first use, and C++ makes that first construction thread-safe.
LiberadorAparte<std::vector<ColumnaDatos>> &liberador()
{
    // Joined when the program ends, after it has let go of what still waits.
    static LiberadorAparte<std::vector<ColumnaDatos>> instancia;
    return instancia;
}

void soltar(std::vector<ColumnaDatos> &datos, int filas) noexcept
{
    // tomar leaves `datos` untouched when it refuses, so clear frees it in place. A 500-row list
    // is freed here, while a 50000-row one goes to the worker unless two lists already wait for
    // it.
    if (filas < kFilasSoltarAparte || !liberador().tomar(datos))
        datos.clear();
}

} // namespace

ModeloLista::ModeloLista(QObject *parent)
    : QAbstractTableModel(parent)
{}

ModeloLista::~ModeloLista() = default;

void ModeloLista::iniciarReinicio()
{
    // Set before beginResetModel so that views reacting to the reset signal get false from
    // canFetchMore.
    m_enCambio = true;
    beginResetModel();
}

void ModeloLista::terminarReinicio()
{
    endResetModel();
    m_enCambio = false;
}

void ModeloLista::abrir(Database &database, const QString &sql, const Parametros &parametros,
                        const QList<Columna> &columnas)
{
    // One reset covers the whole opening, so views see the old rows go and the new ones come in a
    // single change.
    iniciarReinicio();
    // Drops any previous cursor and transaction; m_ejecuciones survives, since vaciar leaves it
    // alone.
    vaciar();
    try {
        m_transaccion =
            std::make_unique<Transaction>(database, Transaction::Mode::ReadCommittedReadOnly);
        m_consulta = std::make_unique<Query>(*m_transaccion, sql);
        for (const auto &parametro : parametros)
            m_consulta->bind(parametro.first, parametro.second);
        // Counted before execute, so a run that fails still counts.
        ++m_ejecuciones;
        m_consulta->execute();

        // Listed fields first, then the statement's others; a name the statement repeats
        // is kept once.
        const QStringList nombres = m_consulta->fieldNames();
        QStringList usados;
        for (const Columna &columna : columnas) {
            // indexOf is case-sensitive, so a listed field is found only when the statement
            // reports its name exactly as the upper-cased text.
            const int origen = static_cast<int>(nombres.indexOf(columna.campo.toUpper()));
            if (origen < 0 || usados.contains(columna.campo.toUpper()))
                continue;
            Columna c = columna;
            c.campo = c.campo.toUpper();
            m_columnas << c;
            m_origen.push_back(origen);
            usados << c.campo;
        }
        // Listed ["b","a"] against statement fields [A,B,C] gives the columns B, A, C with
        // m_origen [1,0,2].
        for (int i = 0; i < nombres.size(); ++i) {
            if (usados.contains(nombres[i]))
                continue;
            // An unlisted field is titled with its own name and is never a check box.
            m_columnas << Columna{nombres[i], nombres[i], false};
            m_origen.push_back(i);
            usados << nombres[i];
        }
        // One ColumnaDatos per model column, in model-column order.
        m_datos.resize(static_cast<size_t>(m_columnas.size()));
        m_cursorAbierto = true;
        m_abierto = true;
        m_mostradas = leerLote(m_primerLote);
    } catch (...) {
        vaciar();
        terminarReinicio();
        throw;
    }
    terminarReinicio();
}

void ModeloLista::cerrar()
{
    iniciarReinicio();
    vaciar();
    terminarReinicio();
}

void ModeloLista::vaciar()
{
    // The query goes before the transaction it was made on.
    m_consulta.reset();
    m_transaccion.reset();
    m_abierto = false;
    m_cursorAbierto = false;
    m_columnas.clear();
    m_origen.clear();
    // Given the row count before m_leidas is zeroed, so soltar can pick where to free.
    soltar(m_datos, m_leidas);
    // Leaves the vector empty whether soltar moved it out or cleared it.
    m_datos.clear();
    m_leidas = 0;
    m_mostradas = 0;
    // No m_filas means shown rows map one-to-one onto data rows.
    m_filas.reset();
    m_filtro.clear();
    m_columnaOrden = -1;
    m_orden = Qt::AscendingOrder;
}

// Appends up to `maximo` rows, one value per column, taken from statement field m_origen[c]. It
// returns the rows read by this call, and m_leidas keeps the total.
int ModeloLista::leerLote(int maximo)
{
    int leidas = 0;
    // After the end or a read error nothing more is read, so fetchMore stops.
    if (!m_cursorAbierto)
        return 0;
    try {
        while (leidas < maximo && !m_consulta->eof()) {
            for (size_t c = 0; c < m_datos.size(); ++c)
                m_datos[c].agregar(m_consulta->takeField(m_origen[c]));
            ++leidas;
            ++m_leidas;
            m_consulta->next();
        }
        // Also checked when the loop reads nothing, so an empty result still closes the cursor and
        // commits.
        if (m_consulta->eof()) {
            // Every row is here: the cursor and its transaction are no longer needed.
            m_cursorAbierto = false;
            m_consulta->close();
            if (m_transaccion->active())
                m_transaccion->commit();
        }
    } catch (const DbError &e) {
        // A fetch runs inside the grid's painting: stop reading and report instead of
        // throwing through the event loop. The rows read so far stay.
        m_cursorAbierto = false;
        // The query and transaction stay until vaciar; only m_cursorAbierto stops further reads.
        Q_EMIT errorLectura(
            mensajeError(e, LugarError{QStringLiteral("No fue posible leer la lista."), {}, true}));
    }
    return leidas;
}

int ModeloLista::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Sorted or filtered lists count the kept rows, and plain lists count the rows the view has
    // been told of.
    return m_filas ? static_cast<int>(m_filas->size()) : m_mostradas;
}

int ModeloLista::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_columnas.size());
}

int ModeloLista::filaDatos(int fila) const
{
    // Callers check `fila` against rowCount first.
    return m_filas ? (*m_filas)[static_cast<size_t>(fila)] : fila;
}

QString ModeloLista::textoDatos(int filaDatos, int columna) const
{
    const ColumnaDatos &datos = m_datos[static_cast<size_t>(columna)];
    // Text columns hand back their stored string without building a Value.
    if (datos.tipo() == ColumnaDatos::Tipo::Texto)
        return datos.texto(filaDatos);
    return formatear(datos.valor(filaDatos));
}

QVariant ModeloLista::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int fila = filaDatos(index.row());
    const Columna &columna = m_columnas[index.column()];
    const ColumnaDatos &datos = m_datos[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // A check box's column shows only its check state, never text.
        if (columna.casilla)
            return {};
        return textoDatos(fila, index.column());
    case Qt::CheckStateRole:
        if (!columna.casilla)
            return {};
        // Only "S" is checked; any other value, null included, is unchecked.
        return datos.valor(fila).asString() == QStringLiteral("S") ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (columna.casilla)
            return int(Qt::AlignCenter);
        // Only Entero and Decimal storage align right, so a mixed (Otro) column aligns left even
        // for numbers.
        if (datos.tipo() == ColumnaDatos::Tipo::Entero ||
            datos.tipo() == ColumnaDatos::Tipo::Decimal)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeloLista::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    QString titulo = m_columnas[section].titulo;
    titulo.replace(u'~', u'\n');
    return titulo;
}

Qt::ItemFlags ModeloLista::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells can be selected but never edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool ModeloLista::canFetchMore(const QModelIndex &parent) const
{
    // Nothing is read while the model tells of a change (a reset, or rows being added): whoever
    // is told and asks for more would get rows numbered as if the change were not under way.
    return !parent.isValid() && m_cursorAbierto && !m_enCambio;
}

void ModeloLista::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Sorted or filtered lists hold every row already, so the new rows go at the end.
    const int antes = m_mostradas;
    const int leidas = leerLote(m_lote);
    if (leidas == 0)
        return;
    // Keeps views that react to the insertion from fetching again before the count is updated.
    m_enCambio = true;
    // Announced only after reading: with 64 shown and 256 read, rows 64–319 are inserted.
    beginInsertRows(QModelIndex(), antes, antes + leidas - 1);
    m_mostradas += leidas;
    endInsertRows();
    m_enCambio = false;
}

void ModeloLista::leerTodo()
{
    // Stops when the cursor is exhausted or a read fails. During a reset canFetchMore is false, so
    // nothing is read then.
    while (canFetchMore(QModelIndex()))
        fetchMore(QModelIndex());
}

// Gives each data row a rank, with −1 for nulls, so nulls sort first when ascending. Texts
// "b","A","b" get ids [0,1,0]; case-insensitive collation puts "A" before "b", so the ranks are
// [1,0] and the rows get [1,0,1].
std::vector<int> ModeloLista::rangosTexto(int columna) const
{
    // Each distinct text is ranked once by the collator; rows then compare by rank.
    const ColumnaDatos &datos = m_datos[static_cast<size_t>(columna)];
    QHash<QString, int> ids;
    std::vector<QString> distintos;
    std::vector<int> idFila(static_cast<size_t>(m_leidas), -1);
    for (int i = 0; i < m_leidas; ++i) {
        if (datos.nulo(i))
            continue;
        const QString &texto = datos.texto(i);
        auto it = ids.constFind(texto);
        if (it == ids.constEnd()) {
            it = ids.insert(texto, static_cast<int>(distintos.size()));
            distintos.push_back(texto);
        }
        idFila[static_cast<size_t>(i)] = *it;
    }
    // The locale is fixed, so the order does not depend on the workstation's settings.
    QCollator collator(QLocale(QLocale::Spanish, QLocale::Mexico));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> claves;
    claves.reserve(distintos.size());
    for (const QString &texto : distintos)
        claves.push_back(collator.sortKey(texto));
    std::vector<int> orden(distintos.size());
    std::iota(orden.begin(), orden.end(), 0);
    // Collator ties such as "a" and "A" fall back to plain QString order, so only identical texts
    // share a rank.
    std::sort(orden.begin(), orden.end(), [&](int a, int b) {
        const int c = claves[static_cast<size_t>(a)].compare(claves[static_cast<size_t>(b)]);
        return c != 0 ? c < 0
                      : distintos[static_cast<size_t>(a)] < distintos[static_cast<size_t>(b)];
    });
    std::vector<int> rango(distintos.size());
    for (size_t k = 0; k < orden.size(); ++k)
        rango[static_cast<size_t>(orden[k])] = static_cast<int>(k);
    for (int &id : idFila)
        id = id < 0 ? -1 : rango[static_cast<size_t>(id)];
    return idFila;
}

void ModeloLista::reconstruirFilas()
{
    // Neither sorting nor filtering: the shown rows are the data rows themselves.
    if (m_columnaOrden < 0 && m_filtro.isEmpty()) {
        m_filas.reset();
        return;
    }
    // Starts from every row read; sort and setFiltro read the whole cursor first.
    std::vector<int> filas(static_cast<size_t>(m_leidas));
    std::iota(filas.begin(), filas.end(), 0);
    if (m_columnaOrden >= 0) {
        const ColumnaDatos &datos = m_datos[static_cast<size_t>(m_columnaOrden)];
        std::function<bool(int, int)> menor;
        std::vector<int> rangos;
        switch (datos.tipo()) {
        case ColumnaDatos::Tipo::Vacia:
            // Every row compares equal, so the stable sort keeps the read order.
            menor = [](int, int) { return false; };
            break;
        case ColumnaDatos::Tipo::Texto:
            rangos = rangosTexto(m_columnaOrden);
            // `rangos` is captured by reference and outlives every use, since the sort runs inside
            // this block.
            menor = [&rangos](int a, int b) {
                return rangos[static_cast<size_t>(a)] < rangos[static_cast<size_t>(b)];
            };
            break;
        case ColumnaDatos::Tipo::Otro:
            menor = [&datos](int a, int b) {
                return compararValores(datos.valor(a), datos.valor(b)) < 0;
            };
            break;
        default:
            // Nulls come before any value, and the other cells compare by the column's stored
            // integer.
            menor = [&datos](int a, int b) {
                const bool nuloA = datos.nulo(a);
                const bool nuloB = datos.nulo(b);
                if (nuloA || nuloB)
                    return nuloA && !nuloB;
                return datos.entero(a) < datos.entero(b);
            };
            break;
        }
        // Swapping the arguments reverses the order, nulls included, so they go last; equal rows
        // keep their read order in both directions.
        if (m_orden == Qt::DescendingOrder)
            std::stable_sort(filas.begin(), filas.end(), [&](int a, int b) { return menor(b, a); });
        else
            std::stable_sort(filas.begin(), filas.end(), menor);
    }
    // Filtering after sorting keeps the sorted order among the rows that remain.
    if (!m_filtro.isEmpty()) {
        filas.erase(std::remove_if(filas.begin(), filas.end(),
                                   [this](int fila) { return !cumpleFiltro(fila); }),
                    filas.end());
    }
    m_filas = std::move(filas);
}

void ModeloLista::sort(int column, Qt::SortOrder order)
{
    if (!m_abierto || column < 0 || column >= columnCount())
        return;
    iniciarReinicio();
    // Reads every remaining row, and m_mostradas follows, so a later unsorted view shows them all.
    leerLote(INT_MAX);
    m_mostradas = m_leidas;
    m_columnaOrden = column;
    m_orden = order;
    reconstruirFilas();
    terminarReinicio();
}

bool ModeloLista::cumpleFiltro(int filaDatos) const
{
    // Every condition must hold, and a condition on a field the list lacks is skipped.
    for (const CondicionFiltro &condicion : m_filtro) {
        const int c = columna(condicion.campo);
        if (c < 0)
            continue;
        // Check boxes compare their raw "S"/"N", and other columns compare the shown text: Inicio
        // "ab" matches "Abc".
        const QString texto = m_columnas[c].casilla
                                  ? m_datos[static_cast<size_t>(c)].valor(filaDatos).asString()
                                  : textoDatos(filaDatos, c);
        bool cumple = false;
        switch (condicion.modo) {
        case CondicionFiltro::Modo::Inicio:
            cumple = texto.startsWith(condicion.texto, Qt::CaseInsensitive);
            break;
        case CondicionFiltro::Modo::Contiene:
            cumple = texto.contains(condicion.texto, Qt::CaseInsensitive);
            break;
        case CondicionFiltro::Modo::Exacto:
            cumple = texto.compare(condicion.texto, Qt::CaseInsensitive) == 0;
            break;
        }
        if (!cumple)
            return false;
    }
    return true;
}

void ModeloLista::setFiltro(const QList<CondicionFiltro> &condiciones)
{
    if (!m_abierto)
        return;
    iniciarReinicio();
    leerLote(INT_MAX);
    m_mostradas = m_leidas;
    m_filtro.clear();
    for (const CondicionFiltro &condicion : condiciones) {
        // Conditions with empty text are dropped, so a list of only empty texts clears the filter.
        // The sort is kept.
        if (!condicion.texto.isEmpty())
            m_filtro << condicion;
    }
    reconstruirFilas();
    terminarReinicio();
}

QString ModeloLista::campo(int columna) const
{
    return columna >= 0 && columna < m_columnas.size() ? m_columnas[columna].campo : QString();
}

int ModeloLista::columna(const QString &campo) const
{
    // The lookup ignores letter case because stored names are upper-cased; the first match wins.
    const QString buscado = campo.toUpper();
    for (int i = 0; i < m_columnas.size(); ++i) {
        if (m_columnas[i].campo == buscado)
            return i;
    }
    return -1;
}

Value ModeloLista::valor(int fila, int columna) const
{
    if (fila < 0 || fila >= rowCount() || columna < 0 || columna >= columnCount())
        return {};
    // `fila` is a shown row, mapped to its data row.
    return m_datos[static_cast<size_t>(columna)].valor(filaDatos(fila));
}

Value ModeloLista::valor(int fila, const QString &campo) const
{
    return valor(fila, columna(campo));
}

QString ModeloLista::texto(int fila, int columna) const
{
    if (fila < 0 || fila >= rowCount() || columna < 0 || columna >= columnCount())
        return {};
    if (m_columnas[columna].casilla)
        return m_datos[static_cast<size_t>(columna)].valor(filaDatos(fila)).asString();
    return textoDatos(filaDatos(fila), columna);
}

int ModeloLista::buscar(const QString &campo, const Value &buscado)
{
    const int c = columna(campo);
    if (c < 0)
        return -1;
    const QString textoBuscado = buscado.asString();
    // A linear scan that fetches further batches as it passes the shown rows.
    for (int fila = 0;; ++fila) {
        if (fila >= rowCount()) {
            if (!canFetchMore(QModelIndex()))
                return -1;
            fetchMore(QModelIndex());
            // Guards against an endless loop when a fetch adds no row.
            if (fila >= rowCount())
                return -1;
        }
        const Value v = valor(fila, c);
        // Also matches a cell whose text equals the searched value's text, so values of different
        // kinds can match.
        if (v == buscado || (!v.isNull() && v.asString() == textoBuscado))
            return fila;
    }
}

} // namespace rq
