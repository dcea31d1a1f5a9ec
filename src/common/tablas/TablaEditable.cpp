/*
 * Holds query rows as an editable Qt table model, each row a map from upper-cased column names to
 * values plus a state (new, modified, stored). At most one row is pending (m_pendiente): its first
 * edit snapshots its values, and moving to another row, sorting, inserting or deleting first posts
 * it through antesDePost, which may adjust the values or refuse. Cancelling restores the snapshot
 * or drops a new row, and deletes pass through alBorrar. Cells convert by column type: check box
 * "S"/"N", lookup id shown by name, whole number, or text optionally shown as a grouped decimal.
 */
#include "common/tablas/TablaEditable.h"

#include "db/Formats.h"

#include "common/errores/MensajeError.h"
#include "common/textos/LimiteTexto.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "platform/dialogs/DialogService.h"

#include <algorithm>

namespace rq::catalogos {

TablaEditable::TablaEditable(QList<Columna> columnas, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columnas(std::move(columnas))
{}

void TablaEditable::cargar(Query &query)
{
    // Field names are upper-cased so that valor and ordenar, which upper-case their argument too,
    // find columns whatever case the query returned.
    beginResetModel();
    m_filas.clear();
    // A pending edit is discarded together with the old rows; nothing is posted.
    m_pendiente = -1;
    const QStringList nombres = query.fieldNames();
    for (; !query.eof(); query.next()) {
        Fila fila;
        for (int i = 0; i < nombres.size(); ++i)
            fila.valores.insert(nombres.at(i).toUpper(), query.field(i));
        m_filas.push_back(std::move(fila));
    }
    endResetModel();
}

namespace {

// Null before anything; numbers by value, dates and times by time, the rest as text.
int compararValoresTabla(const Value &a, const Value &b)
{
    // Nulls are equal to each other and below any value, so an ascending sort puts them first.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto &da = a.data();
    const auto &db = b.data();
    const auto numero = [](const Value::Storage &v) {
        return std::holds_alternative<qint64>(v) || std::holds_alternative<Decimal>(v);
    };
    // Integers and decimals compare as decimals, so a qint64 10 sorts after a Decimal 9.5, not
    // before it as the texts "10" and "9.5" would.
    if (numero(da) && numero(db)) {
        const Decimal x = a.asDecimal();
        const Decimal y = b.asDecimal();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (std::holds_alternative<QDate>(da) && std::holds_alternative<QDate>(db))
        return a.asDate() < b.asDate() ? -1 : (b.asDate() < a.asDate() ? 1 : 0);
    if (std::holds_alternative<QDateTime>(da) && std::holds_alternative<QDateTime>(db))
        return a.asDateTime() < b.asDateTime() ? -1 : (b.asDateTime() < a.asDateTime() ? 1 : 0);
    // Mixed or other types fall back to locale-aware text comparison.
    return QString::localeAwareCompare(a.asString(), b.asString());
}

} // namespace

bool TablaEditable::ordenar(const QString &campo, bool descendente)
{
    // If the pending row is refused, the order stays as it was and false is returned.
    if (!post())
        return false;
    const QString clave = campo.toUpper();
    beginResetModel();
    // stable_sort keeps rows with equal keys in their current order, so a sort by a second column
    // keeps the first one as tie-breaker.
    std::stable_sort(m_filas.begin(), m_filas.end(), [&](const Fila &x, const Fila &y) {
        const int c = compararValoresTabla(x.valores.value(clave), y.valores.value(clave));
        // Descending flips the comparison rather than reversing the result, so equal rows still
        // keep their order.
        return descendente ? c > 0 : c < 0;
    });
    endResetModel();
    return true;
}

void TablaEditable::vaciar()
{
    beginResetModel();
    m_filas.clear();
    m_pendiente = -1;
    endResetModel();
}

const Registro &TablaEditable::registro(int fila) const
{
    // Unlike valor, this does not check fila; the caller must pass an existing row.
    return m_filas.at(static_cast<size_t>(fila)).valores;
}

Value TablaEditable::valor(int fila, const QString &campo) const
{
    // An out-of-range row or an unknown column gives an empty Value instead of failing.
    if (fila < 0 || fila >= filas())
        return {};
    return registro(fila).value(campo.toUpper());
}

TablaEditable::Estado TablaEditable::estado(int fila) const
{
    return m_filas.at(static_cast<size_t>(fila)).estado;
}

int TablaEditable::buscar(const QString &campo, const Value &valor) const
{
    // Matching is by text, so a key stored as the integer 5 is found with the string "5"; the
    // first match wins, and -1 means none.
    const QString buscado = valor.asString();
    for (int i = 0; i < filas(); ++i) {
        if (this->valor(i, campo).asString() == buscado)
            return i;
    }
    return -1;
}

void TablaEditable::setOpciones(const QString &campo, const QList<Opcion> &opciones)
{
    for (int c = 0; c < m_columnas.size(); ++c) {
        if (m_columnas[c].campo == campo) {
            m_columnas[c].opciones = opciones;
            // Only that column's cells are refreshed, so views redraw the new option names.
            if (!m_filas.empty())
                Q_EMIT dataChanged(index(0, c), index(filas() - 1, c));
        }
    }
}

void TablaEditable::permitir(bool insertar, bool modificar, bool borrar)
{
    m_insertar = insertar;
    m_modificar = modificar;
    m_borrar = borrar;
    // The editable flags of every cell change; views ask for them again on repaint.
    if (!m_filas.empty())
        Q_EMIT dataChanged(index(0, 0), index(filas() - 1, columnCount() - 1));
}

bool TablaEditable::puedeCambiar(int fila) const
{
    if (fila < 0 || fila >= filas())
        return false;
    // Without modify rights, a row added in this session stays editable as long as insert rights
    // allow it.
    return m_modificar || (m_insertar && estado(fila) == Estado::Nuevo);
}

bool TablaEditable::ponerValor(int fila, const QString &campo, const Value &valor)
{
    if (!puedeCambiar(fila))
        return false;
    // Editing a different row posts the pending one first; a refused post blocks this edit and
    // leaves the pending row as it is.
    if (m_pendiente != -1 && m_pendiente != fila) {
        if (!post())
            return false;
        // Posting may have dropped an untouched new row before this one.
        if (fila >= filas())
            return false;
    }
    Fila &f = m_filas[static_cast<size_t>(fila)];
    // The snapshot is taken only on a row's first edit, so cancelar goes back to the values before
    // any change, not just the last one.
    if (m_pendiente != fila) {
        f.original = f.valores;
        // A new row keeps its Nuevo state, so post still tells antesDePost that it is an insert.
        if (f.estado == Estado::Guardado)
            f.estado = Estado::Modificado;
        m_pendiente = fila;
    }
    f.valores.insert(campo.toUpper(), valor);
    // tocada records a change by the user; a new row never touched is dropped on post rather than
    // saved.
    f.tocada = true;
    Q_EMIT dataChanged(index(fila, 0), index(fila, columnCount() - 1));
    return true;
}

int TablaEditable::insertar()
{
    if (!m_insertar || !post())
        return -1;
    Fila fila;
    // Values filled in by valoresIniciales do not count as a change on their own.
    if (valoresIniciales)
        fila.valores = valoresIniciales();
    fila.estado = Estado::Nuevo;
    const int posicion = filas();
    beginInsertRows({}, posicion, posicion);
    m_filas.push_back(std::move(fila));
    endInsertRows();
    // The new row becomes pending at once, so leaving it untouched removes it.
    m_pendiente = posicion;
    return posicion;
}

bool TablaEditable::post()
{
    if (m_pendiente == -1)
        return true;
    const int fila = m_pendiente;
    Fila &f = m_filas[static_cast<size_t>(fila)];
    if (f.estado == Estado::Nuevo && !f.tocada) {
        quitarFila(fila);
        return true;
    }
    // The hook works on a copy; its changes reach the row only if it accepts.
    Registro valores = f.valores;
    bool aceptado = true;
    if (antesDePost) {
        try {
            aceptado = antesDePost(valores, f.estado == Estado::Nuevo);
        } catch (const DbError &e) {
            // A database error is shown and counts as a refusal; the row stays pending with its
            // edits.
            avisarError(e, errorGuardar);
            aceptado = false;
        }
    }
    if (!aceptado)
        return false;
    f.valores = valores;
    f.original.clear();
    f.estado = Estado::Guardado;
    f.tocada = false;
    m_pendiente = -1;
    Q_EMIT dataChanged(index(fila, 0), index(fila, columnCount() - 1));
    return true;
}

void TablaEditable::cancelar()
{
    if (m_pendiente == -1)
        return;
    const int fila = m_pendiente;
    Fila &f = m_filas[static_cast<size_t>(fila)];
    // A new row has no stored version to go back to, so cancelling removes it.
    if (f.estado == Estado::Nuevo) {
        quitarFila(fila);
        return;
    }
    f.valores = f.original;
    f.original.clear();
    f.estado = Estado::Guardado;
    f.tocada = false;
    m_pendiente = -1;
    Q_EMIT dataChanged(index(fila, 0), index(fila, columnCount() - 1));
}

bool TablaEditable::borrar(int fila)
{
    if (!m_borrar || fila < 0 || fila >= filas())
        return false;
    if (m_pendiente == fila) {
        // Deleting the row being changed: a new one simply goes; a stored one is deleted as
        // it was stored.
        const bool nueva = estado(fila) == Estado::Nuevo;
        // cancelar clears m_pendiente; a stored row is then deleted with its values as loaded, not
        // as edited.
        cancelar();
        if (nueva)
            return true;
    } else if (!post()) {
        return false;
    }
    // Posting may have removed an untouched new row, so fila is checked against the row count
    // again.
    if (fila >= filas())
        return false;
    if (alBorrar) {
        try {
            // alBorrar sees the row's values before the row leaves the model; returning false
            // keeps the row.
            if (!alBorrar(registro(fila)))
                return false;
        } catch (const DbError &e) {
            avisarError(e, errorBorrar);
            return false;
        }
    }
    quitarFila(fila);
    return true;
}

void TablaEditable::quitarFila(int fila)
{
    beginRemoveRows({}, fila, fila);
    m_filas.erase(m_filas.begin() + fila);
    endRemoveRows();
    // m_pendiente keeps pointing at the same row: it is cleared if that row was removed, and
    // lowered by one if the row sat below the removed one (pending 4, removing 2 gives 3).
    if (m_pendiente == fila)
        m_pendiente = -1;
    else if (m_pendiente > fila)
        --m_pendiente;
}

int TablaEditable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : filas();
}

int TablaEditable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columnas.size());
}

QVariant TablaEditable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= filas() || index.column() >= columnCount())
        return {};
    const Columna &columna = m_columnas.at(index.column());
    const Value v = valor(index.row(), columna.campo);
    switch (columna.tipo) {
    case Columna::Tipo::Casilla:
        if (role == Qt::CheckStateRole)
            return v.asString() == QStringLiteral("S") ? Qt::Checked : Qt::Unchecked;
        return {};
    case Columna::Tipo::Busqueda:
        if (role == Qt::DisplayRole)
            return nombreDe(columna.opciones, v.asInt());
        if (role == Qt::EditRole)
            return v.asInt();
        return {};
    case Columna::Tipo::Entero:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return v.isNull() ? QVariant() : QVariant(v.asInt());
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Columna::Tipo::Texto:
        // A text column with decimales >= 0 shows a grouped number with that many places,
        // right-aligned, while editing still gets the raw text.
        if (columna.decimales >= 0 && role == Qt::DisplayRole)
            return v.isNull() ? QString() : formats::groupedNumber(v.asDecimal(), columna.decimales);
        if (columna.decimales >= 0 && role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return v.asString();
        return {};
    }
    return {};
}

bool TablaEditable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() >= columnCount())
        return false;
    const Columna &columna = m_columnas.at(index.column());
    if (columna.soloLectura)
        return false;
    switch (columna.tipo) {
    case Columna::Tipo::Casilla:
        if (role != Qt::CheckStateRole)
            return false;
        // The check state is stored back as "S" or "N".
        return ponerValor(index.row(), columna.campo,
                          value.toInt() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N"));
    case Columna::Tipo::Busqueda:
        if (role != Qt::EditRole)
            return false;
        return ponerValor(index.row(), columna.campo,
                          value.isNull() ? Value() : Value(value.toInt()));
    case Columna::Tipo::Entero: {
        if (role != Qt::EditRole)
            return false;
        // The cell's edit keeps what was typed: here it is taken as the very whole number it
        // reads, or refused ("12.5", "1.2.3", "1,5", a sign, more digits than the column).
        const NombreCampo campo = columna.nombre.vacio()
                                      ? NombreCampo(QString(columna.titulo).replace(u'\n', u' '))
                                      : columna.nombre;
        const NumeroCapturado numero = leerNumeroCapturado(
            value.toString(), columna.numero.value_or(kNumEntero), false, campo);
        if (!numero.valido) {
            dialogs().information(numero.mensaje + u'\r' + nombreDeFila(index.row()));
            return false;
        }
        // An empty entry stores null rather than 0.
        if (value.isNull() || numero.vacio)
            return ponerValor(index.row(), columna.campo, Value());
        return ponerValor(index.row(), columna.campo,
                          Value(static_cast<int>(numero.valor.toInt64())));
    }
    case Columna::Tipo::Texto: {
        if (role != Qt::EditRole)
            return false;
        QString texto = value.toString();
        texto = recortarCaracteres(texto, columna.largoMaximo);
        return ponerValor(index.row(), columna.campo, texto);
    }
    }
    return false;
}

QString TablaEditable::nombreDeFila(int fila) const
{
    // Only the first lookup column is tried: its option name identifies the row when found;
    // otherwise the row is named by nombreDeRenglon.
    for (const Columna &columna : m_columnas) {
        if (columna.tipo != Columna::Tipo::Busqueda)
            continue;
        const QString nombre = nombreDe(columna.opciones, valor(fila, columna.campo).asInt());
        if (!nombre.isEmpty())
            return QString(columna.titulo).replace(u'\n', u' ') + QStringLiteral(": ") + nombre;
        break;
    }
    return nombreDeRenglon(fila);
}

Qt::ItemFlags TablaEditable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Columna &columna = m_columnas.at(index.column());
    // Read-only columns, and rows the current rights do not let change, stay selectable but not
    // editable.
    if (columna.soloLectura || !puedeCambiar(index.row()))
        return f;
    if (columna.tipo == Columna::Tipo::Casilla)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant TablaEditable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columnas.at(section).titulo;
}

QString nombreDe(const QList<Opcion> &opciones, int id)
{
    for (const Opcion &o : opciones) {
        // The first option with the id wins; no match gives an empty name.
        if (o.id == id)
            return o.nombre;
    }
    return {};
}

QList<Opcion> leerOpciones(Query &query)
{
    QList<Opcion> out;
    // Each row is expected to hold the id in its first column and the name in its second.
    for (; !query.eof(); query.next())
        out.append({query.field(0).asInt(), query.field(1).asString()});
    return out;
}

} // namespace rq::catalogos
