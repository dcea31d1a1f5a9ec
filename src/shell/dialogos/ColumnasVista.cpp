/*
 * Keeps the column chooser's item list and mirrors each item's shown or hidden choice in the
 * settings store, one value per view and item caption. CargarVista empties the list and calls
 * AgregarColumna once per column in mode "L", so each item starts from its stored "S" or "N".
 * Marcar changes items in memory only, and AplicarColumnas writes every item back and returns the
 * visibility list. Writes go through claveVista and reads through claveVistaLectura, two spellings
 * of the same key.
 */
#include "shell/dialogos/ColumnasVista.h"

#include "session/settings/SettingsStore.h"

namespace rq {

namespace {
const QString kS = QStringLiteral("S");
const QString kN = QStringLiteral("N");
} // namespace

QString claveVista(const QString &vista)
{
    return QStringLiteral("\\Software\\Delvorain\\RQ\\Vista\\") + vista;
}

QString claveVistaLectura(const QString &vista)
{
    // Differs from claveVista only in letter case and the final "\", which the store disregards,
    // so reads find what claveVista wrote.
    return QStringLiteral("\\SOFTWARE\\Delvorain\\RQ\\Vista\\") + vista + u'\\';
}

void ColumnasVista::Limpiar()
{
    m_elementos.clear();
}

void ColumnasVista::AgregarColumna(const QString &vista, const QString &columna,
                                   const QString &modo, const QString &fija, int indice)
{
    m_vista = vista;
    QString valor;
    // Only mode "L" reads the store; any other mode leaves valor empty and so falls into the reset
    // below, the same as "E".
    if (modo == QStringLiteral("L"))
        valor = LeerValor(claveVistaLectura(vista), columna);
    // Example: a stored "N" read in mode "L" writes nothing and leaves the item unchecked; a
    // missing value writes "S" and checks it.
    if (valor.isEmpty() || modo == QStringLiteral("E")) {
        valor = kS;
        GuardarColumna(vista, columna, valor);
    }
    // The appended item starts shown and not fixed; the stored state lands on position indice,
    // which is this new item only when indice equals its position, as CargarVista's i does after
    // Limpiar. An out-of-range indice leaves the defaults.
    m_elementos.append(Elemento{columna, true, false});
    if (indice >= 0 && indice < m_elementos.size()) {
        Elemento &elemento = m_elementos[indice];
        // Anything but exactly "S", such as "N" or "s", unchecks the item.
        elemento.marcado = valor == kS;
        elemento.fijo = fija == kS;
    }
}

void ColumnasVista::GuardarColumna(const QString &vista, const QString &columna,
                                   const QString &valor)
{
    // The list works the same without the stored choice; the store reports its own failure.
    EscribirValor(claveVista(vista), columna, valor);
}

QList<bool> ColumnasVista::AplicarColumnas(const QString &vista) const
{
    QList<bool> visibles;
    visibles.reserve(m_elementos.size());
    for (const Elemento &elemento : m_elementos) {
        visibles.append(elemento.marcado);
        // Every item is rewritten, changed or not, so afterwards the store matches the list
        // exactly.
        GuardarColumna(vista, elemento.columna, elemento.marcado ? kS : kN);
    }
    return visibles;
}

void ColumnasVista::CargarVista(const DescripcionVista &descripcion)
{
    Limpiar();
    m_vista = descripcion.titulo;
    for (int i = 0; i < descripcion.columnas.size(); ++i) {
        const ColumnaElegible &columna = descripcion.columnas.at(i);
        AgregarColumna(descripcion.titulo, columna.caption(), QStringLiteral("L"),
                       columna.fija ? kS : kN, i);
    }
}

bool ColumnasVista::Marcar(int indice, bool marcado)
{
    // A fixed item refuses every change, so it keeps the state read from the store.
    if (indice < 0 || indice >= m_elementos.size() || m_elementos.at(indice).fijo)
        return false;
    m_elementos[indice].marcado = marcado;
    return true;
}

} // namespace rq
