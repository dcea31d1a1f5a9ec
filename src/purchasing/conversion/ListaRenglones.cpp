/*
 * The grid model of the conversion dialogs, plus the supplier list shown next to it.
 * ListaRenglones keeps the rows in memory, and only one row at a time may hold an unposted change.
 * editar saves a copy of the row in m_original before its first change, publicar posts the row,
 * and cancelar puts the copy back. A view's setData sends a tick to marcar, typed units to
 * ponerUnidadesTecleadas and notes to ponerNotas. The columns are fixed per dialog kind in
 * m_campos. ListaProveedores is a plain vector with a sort that alternates direction, a substring
 * locate and a lookup by id.
 */
#include "purchasing/conversion/ListaRenglones.h"

#include "common/textos/LimitesCaptura.h"

#include <algorithm>

namespace rq::conversion {

namespace {

// The two values used both for a row's SELECCIONADO and for the dialog's mark.
const QString kSi = QStringLiteral("S");
const QString kNo = QStringLiteral("N");

// Notas breaks out of the switch and takes the final return, which also covers any value not
// listed, so every path returns a title.
QString titulo(ListaRenglones::Campo campo)
{
    using C = ListaRenglones::Campo;
    switch (campo) {
    case C::Cotizar:
        return QStringLiteral("Cotizar");
    case C::Clave:
        return QStringLiteral("Clave");
    case C::Nombre:
        return QStringLiteral("Nombre");
    case C::Descripcion:
        return QStringLiteral("Descripción");
    case C::Unidad:
        return QStringLiteral("U. med.");
    case C::PorCotizar:
        return QStringLiteral("Unidades\npor cotizar");
    case C::Cotizadas:
        return QStringLiteral("Unidades\ncotizadas");
    case C::Surtidas:
        return QStringLiteral("Unidades\nSurtidas");
    case C::ACotizar:
        return QStringLiteral("Unidades\na cotizar");
    case C::Notas:
        break;
    }
    return QStringLiteral("NOTAS");
}

} // namespace

// The dialog kind picks both the columns and their order: Agregar puts the tick first and adds
// Notas, and only ControlUnidades shows Surtidas. columna() gives -1 for a field the kind does not
// show.
ListaRenglones::ListaRenglones(Tipo tipo, QObject *parent)
    : QAbstractTableModel(parent)
    , m_tipo(tipo)
{
    using C = Campo;
    switch (tipo) {
    case Tipo::Simple:
        m_campos = {C::Clave,      C::Nombre,    C::Descripcion, C::Unidad,
                    C::PorCotizar, C::Cotizadas, C::ACotizar,    C::Cotizar};
        break;
    case Tipo::ControlUnidades:
        m_campos = {C::Clave,     C::Nombre,   C::Descripcion, C::Unidad, C::PorCotizar,
                    C::Cotizadas, C::Surtidas, C::ACotizar,    C::Cotizar};
        break;
    case Tipo::Agregar:
        m_campos = {C::Cotizar, C::Clave,      C::Nombre,   C::Descripcion,
                    C::Unidad,  C::PorCotizar, C::ACotizar, C::Notas};
        break;
    }
}

// A reload drops any pending row without posting it and puts the mark back to "N", so nothing of
// the previous list carries over.
void ListaRenglones::cargar(std::vector<Renglon> renglones, bool editable)
{
    beginResetModel();
    m_renglones = std::move(renglones);
    m_editable = editable;
    m_pendiente = -1;
    m_marca = kNo;
    endResetModel();
}

// The copy is taken only when a row becomes pending. Further changes to the same row keep the
// first copy, so cancelar always goes back to the row as it was before any change. A different
// pending row is posted first.
void ListaRenglones::editar(int fila)
{
    if (m_pendiente == fila)
        return;
    publicar();
    m_original = m_renglones[size_t(fila)];
    m_pendiente = fila;
}

void ListaRenglones::cambiada(int fila)
{
    Q_EMIT dataChanged(index(fila, 0), index(fila, columnCount() - 1));
}

// In the unit-controlled dialog the tick goes straight into SELECCIONADO and stays there. In the
// other dialogs the mark follows the tick, and publicar later writes the mark over SELECCIONADO.
bool ListaRenglones::marcar(int fila, bool cotizar)
{
    if (!m_editable || !valida(fila))
        return false;
    editar(fila);
    m_renglones[size_t(fila)].seleccionado = cotizar ? kSi : kNo;
    if (usaMarca())
        m_marca = cotizar ? kSi : kNo;
    cambiada(fila);
    return true;
}

// Only the mark changes, and the row is not made pending here. For example, tick row 2 (mark "S"),
// enter its units editor (mark "N"), then leave it without a change and move to row 3: row 2 is
// posted unchosen.
void ListaRenglones::entrarUnidades(int fila)
{
    if (m_editable && valida(fila) && usaMarca())
        m_marca = kNo;
}

bool ListaRenglones::ponerUnidades(int fila, const Decimal &unidades)
{
    if (!m_editable || !valida(fila))
        return false;
    // An equal value returns before editar and before touching the mark, so the "N" that
    // entrarUnidades set stays in force.
    if (m_renglones[size_t(fila)].cantidadACot == unidades)
        return true; // no change: the row is not edited
    editar(fila);
    m_renglones[size_t(fila)].cantidadACot = unidades;
    if (usaMarca())
        m_marca = kSi;
    cambiada(fila);
    return true;
}

ResultadoConversion ListaRenglones::ponerUnidadesTecleadas(int fila, const QString &texto)
{
    // The read-only or out-of-range refusal has an empty message and type Informacion, so there is
    // nothing to show.
    if (!m_editable || !valida(fila))
        return ResultadoConversion::Rechazo(QString(), ResultadoConversion::Tipo::Informacion,
                                            fila);
    const NumeroCapturado unidades = leerUnidadesRequeridas(
        texto, QStringLiteral("Las unidades a cotizar"), nombreDeRenglon(fila));
    if (!unidades.valido)
        return ResultadoConversion::Rechazo(unidades.mensaje,
                                            ResultadoConversion::Tipo::Informacion, fila);
    // The result is ignored because the same checks have already passed above.
    ponerUnidades(fila, unidades.valor);
    return ResultadoConversion::Bien();
}

bool ListaRenglones::ponerNotas(int fila, const QString &notas)
{
    // Notes exist only in the adding dialog; the other kinds refuse them even though the row is
    // valid.
    if (!m_editable || !valida(fila) || m_tipo != Tipo::Agregar)
        return false;
    if (m_renglones[size_t(fila)].notas == notas)
        return true;
    editar(fila);
    m_renglones[size_t(fila)].notas = notas;
    cambiada(fila);
    return true;
}

ResultadoConversion ListaRenglones::salirUnidades(int fila, const QString &oc3)
{
    // Other dialogs and invalid rows always pass, so callers can call this on every editor exit.
    if (m_tipo != Tipo::ControlUnidades || !valida(fila))
        return ResultadoConversion::Bien();
    const ResultadoConversion r = VerificarUnidades(m_renglones[size_t(fila)], oc3);
    // A refusal restores the whole row from the copy, tick included, but only when that row is the
    // pending one; otherwise the values stay and only the refusal is returned.
    if (!r.ok && m_pendiente == fila)
        cancelar();
    return r;
}

void ListaRenglones::publicar()
{
    if (m_pendiente < 0)
        return;
    const int fila = m_pendiente;
    // Pending is cleared before the signal, so pendiente() already returns -1 while views react to
    // dataChanged.
    m_pendiente = -1;
    if (usaMarca())
        m_renglones[size_t(fila)].seleccionado = m_marca;
    cambiada(fila);
}

void ListaRenglones::cancelar()
{
    if (m_pendiente < 0)
        return;
    const int fila = m_pendiente;
    m_pendiente = -1;
    m_renglones[size_t(fila)] = m_original;
    cambiada(fila);
}

void ListaRenglones::irA(int fila)
{
    // Staying on the same row keeps its change pending, so several edits of one row count as one
    // change.
    if (m_pendiente >= 0 && m_pendiente != fila)
        publicar();
}

int ListaRenglones::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : filas();
}

int ListaRenglones::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_campos.size());
}

QVariant ListaRenglones::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !valida(index.row()) || index.column() >= columnCount())
        return {};
    const Renglon &r = m_renglones[size_t(index.row())];
    const Campo campo = m_campos[index.column()];
    // The tick column answers only CheckStateRole; it has no text.
    if (campo == Campo::Cotizar) {
        if (role == Qt::CheckStateRole)
            return r.elegido() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // Quantities show two decimals for display but full precision for editing, so an editor opens
    // on the stored value rather than the shortened one.
    const auto unidades = [role](const Decimal &d) -> QVariant {
        if (role == Qt::DisplayRole)
            return d.toString(2);
        if (role == Qt::EditRole)
            return d.toString();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    };
    switch (campo) {
    case Campo::PorCotizar:
        return unidades(r.cantidadXCot);
    case Campo::Cotizadas:
        return unidades(r.cantidadCotDev);
    case Campo::Surtidas:
        return unidades(r.cantidadSurt);
    case Campo::ACotizar:
        return unidades(r.cantidadACot);
    default:
        break;
    }
    // The text columns give the same string for display and for editing, and nothing for any other
    // role.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (campo) {
    case Campo::Clave:
        return r.claveArticulo;
    case Campo::Nombre:
        return r.nombreArticulo;
    case Campo::Descripcion:
        return r.descripcion;
    case Campo::Unidad:
        return r.unidadCompra;
    case Campo::Notas:
        return r.notas;
    default:
        return {};
    }
}

bool ListaRenglones::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() >= columnCount())
        return false;
    const Campo campo = m_campos[index.column()];
    // A click on the tick arrives as CheckStateRole; the other columns accept only EditRole.
    if (campo == Campo::Cotizar && role == Qt::CheckStateRole)
        return marcar(index.row(), value.toInt() == Qt::Checked);
    if (role != Qt::EditRole)
        return false;
    // A refused entry returns false, so the view keeps the old value; the refusal's message is
    // lost here, and callers that need it call ponerUnidadesTecleadas directly.
    if (campo == Campo::ACotizar)
        return ponerUnidadesTecleadas(index.row(), value.toString()).ok;
    if (campo == Campo::Notas)
        return ponerNotas(index.row(), value.toString());
    return false;
}

Qt::ItemFlags ListaRenglones::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A read-only list (mode "T") offers no checkable or editable cell, only selection.
    if (!m_editable)
        return f;
    const Campo campo = m_campos[index.column()];
    if (campo == Campo::Cotizar)
        f |= Qt::ItemIsUserCheckable;
    if (campo == Campo::ACotizar || campo == Campo::Notas)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ListaRenglones::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display titles come from titulo; everything else, such as row numbers, is
    // left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return titulo(m_campos[section]);
}

// ---------------------------------------------------------------- suppliers

QString ListaProveedores::Titulo(int columna)
{
    switch (columna) {
    case colClave:
        return QStringLiteral("Clave");
    case colNombre:
        return QStringLiteral("Nombre");
    default:
        break;
    }
    // Any column other than the key and the name is read as the supplier type.
    return QStringLiteral("Tipo proveedor");
}

void ListaProveedores::cargar(std::vector<Proveedor> proveedores)
{
    m_proveedores = std::move(proveedores);
}

QString ListaProveedores::texto(int fila, int columna) const
{
    if (fila < 0 || fila >= filas())
        return {};
    const Proveedor &p = m_proveedores[size_t(fila)];
    switch (columna) {
    case colClave:
        return p.clave;
    case colNombre:
        return p.nombre;
    default:
        break;
    }
    return p.tipo;
}

void ListaProveedores::ordenar(int columna)
{
    // One direction flag is shared by all columns and flips on every call. It starts false, so the
    // first sort is ascending, and the next sort, of any column, is descending.
    m_ascendente = !m_ascendente;
    const bool ascendente = m_ascendente;
    const auto textoDe = [columna](const Proveedor &p) {
        return columna == colClave ? p.clave : columna == colNombre ? p.nombre : p.tipo;
    };
    // The stable sort keeps suppliers with equal text in their previous order. The comparison is
    // locale-aware, so accents sort as the user's locale expects.
    std::stable_sort(m_proveedores.begin(), m_proveedores.end(),
                     [&textoDe, ascendente](const Proveedor &a, const Proveedor &b) {
                         const int c = QString::localeAwareCompare(textoDe(a), textoDe(b));
                         return ascendente ? c < 0 : c > 0;
                     });
}

int ListaProveedores::localizar(int columna, const QString &texto) const
{
    // A linear scan from the top. An empty text is contained in any string, so it finds row 0
    // whenever the list has rows.
    for (int i = 0; i < filas(); ++i)
        if (this->texto(i, columna).contains(texto, Qt::CaseInsensitive))
            return i;
    return -1;
}

int ListaProveedores::fila(int proveedorId) const
{
    // The first row with that id wins; the scan stops there.
    for (int i = 0; i < filas(); ++i)
        if (m_proveedores[size_t(i)].proveedorId == proveedorId)
            return i;
    return -1;
}

} // namespace rq::conversion
