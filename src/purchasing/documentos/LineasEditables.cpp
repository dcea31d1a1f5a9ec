/*
 * Keeps the editable lines of a document in a table model, along with the classification options
 * read from the active catalog and a snapshot of each line as it was read. BorrarLeida uses that
 * snapshot to delete a line only when the stored line still matches it. For that to work,
 * RecordarLeidas or RecordarLeida must record the line first.
 */
#include "purchasing/documentos/LineasEditables.h"

#include "purchasing/documentos/DoctosRqDet.h"

#include "common/host/ServiciosHost.h"
#include "db/Query.h"

namespace rq {

namespace {

const QString kLineaId = QStringLiteral("DOCTO_RQ_DET_ID");

} // namespace

// Leaving edit mode first discards the pending row edit; the same flag is then given to all three
// permissions.
void LineasEditables::setEditable(bool editable)
{
    if (!editable)
        cancelar();
    m_editable = editable;
    permitir(editable, editable, editable);
}

QVariant LineasEditables::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant titulo = TablaEditable::headerData(section, orientation, role);
    // A "~" in a column title breaks it into lines, e.g. "Cant.~pedida" shows on two lines.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return titulo.toString().replace(QLatin1Char('~'), QLatin1Char('\n'));
    return titulo;
}

int LineasEditables::ArticuloDeFila(int fila) const
{
    return valor(fila, QStringLiteral("ARTICULO_ID")).asInt();
}

// Drops the pending row only when it is new, has no article id above zero and has a blank
// description; returns whether it was dropped.
bool LineasEditables::DescartarRenglonVacio()
{
    const int fila = pendiente();
    if (fila < 0 || estado(fila) != Estado::Nuevo)
        return false;
    if (ArticuloDeFila(fila) > 0 ||
        !valor(fila, QStringLiteral("DESCRIPCION_ARTICULO")).asString().trimmed().isEmpty())
        return false;
    cancelar();
    return true;
}

bool LineasEditables::cambiar(int fila, const QString &campo, const Value &nuevo)
{
    // An equal value counts as success without writing, so a repeated value never goes through
    // ponerValor.
    if (DoctosRq::Iguales(valor(fila, campo), nuevo))
        return true;
    return ponerValor(fila, campo, nuevo);
}

void LineasEditables::QuitarArticulo(int fila)
{
    // Both results are ignored.
    cambiar(fila, QStringLiteral("ARTICULO_ID"), Value());
    cambiar(fila, QStringLiteral("CLAVE_ARTICULO"), Value());
}

void LineasEditables::LeerClasificaciones(Transaction &tr)
{
    // Only active entries, sorted by name, become options.
    Query clasificaciones(tr, QStringLiteral("SELECT CLASIF1_DET_ID, NOMBRE FROM QZRQ_CLASIF1_DET "
                                             "WHERE ACTIVO = 'S' ORDER BY NOMBRE"));
    clasificaciones.execute();
    m_clasificaciones = catalogos::leerOpciones(clasificaciones);
    setOpciones(QStringLiteral("CLASIF1_DET_ID"), m_clasificaciones);
}

QString LineasEditables::NombreClasificacion(int fila) const
{
    const QString nombre =
        catalogos::nombreDe(m_clasificaciones, valor(fila, QStringLiteral("CLASIF1_DET_ID")).asInt());
    // An id no longer among the active options falls back to the name stored on the line.
    return nombre.isEmpty() ? valor(fila, QStringLiteral("CLASIF_DET")).asString() : nombre;
}

bool LineasEditables::PonerClasificacion(int fila, int id)
{
    // The name is written only after the id was accepted.
    if (!cambiar(fila, QStringLiteral("CLASIF1_DET_ID"), catalogos::idONulo(id)))
        return false;
    return cambiar(fila, QStringLiteral("CLASIF_DET"), catalogos::nombreDe(m_clasificaciones, id));
}

void LineasEditables::RecordarLeidas()
{
    m_leidos.clear();
    for (int i = 0; i < filas(); ++i)
        m_leidos.insert(valor(i, kLineaId).asInt(), registro(i));
}

Campos LineasEditables::Leida(int lineaId) const
{
    // A line never recorded gives the fields of an empty record.
    return DoctosRqDet::ComoCampos(m_leidos.value(lineaId));
}

void LineasEditables::RecordarLeida(int lineaId, const catalogos::Registro &registro)
{
    m_leidos.insert(lineaId, registro);
}

bool LineasEditables::BorrarLeida(Transaction &tr, int lineaId,
                                  const std::function<void(const Campos &fresca)> &antes)
{
    DoctosRqDet lineas(tr);
    // Compares the stored line with the recorded one over the editable columns. No result means it
    // changed or is gone, and nothing is deleted.
    const std::optional<Campos> fresca =
        lineas.Vigente(lineaId, Leida(lineaId), DoctosRqDet::ColumnasEditables());
    if (!fresca)
        return false;
    // Runs with the stored values before the delete.
    if (antes)
        antes(*fresca);
    lineas.Borrar(lineaId);
    m_leidos.remove(lineaId);
    return true;
}

} // namespace rq
