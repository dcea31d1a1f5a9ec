#pragma once

#include <QList>
#include <QString>

namespace rq {

// One column of a view of the central list, in the view's field order.
struct ColumnaElegible
{
    QString campo;     // field of the list's data set
    QString titulo;    // column title; "~" is a line break
    int ancho = 0;     // display width in characters
    bool fija = false; // always shown: its item in the column chooser cannot be changed
    // Caption of the column's item in the column chooser when it differs from the title
    // ("Requisitantes" for the title "Requisitante"); empty when it is the title.
    QString elemento;

    QString caption() const { return elemento.isEmpty() ? titulo : elemento; }
};

// What the central list tells the column chooser about the view it switched to.
struct DescripcionVista
{
    int numero = -1; // the view number of the list
    QString titulo;  // the view's title, also the key of its stored columns
    QList<ColumnaElegible> columnas;
};

// Key of the stored column choice of a view, as it is written.
QString claveVista(const QString &vista);
// The same key as it is read (the store disregards letter case and the final "\").
QString claveVistaLectura(const QString &vista);

// The item list of the column chooser: one checkable item per column of the current view, in
// column order, holding "shown" or "hidden". The stored choice lives in the settings file,
// one value per view and item caption, "S" shown or "N" hidden. Failures of the settings
// store never stop the list: an unreadable value counts as empty, a failed write is skipped.
class ColumnasVista
{
public:
    struct Elemento
    {
        QString columna;     // item caption
        bool marcado = true; // shown
        bool fijo = false;   // disabled: the user cannot change it
    };

    // Empties the item list (the view switcher does it before a view's items).
    void Limpiar();

    // Appends the item `columna` of view `vista`. Modo "L" reads the stored value, "E" resets it
    // to "S"; an empty stored value also becomes "S" and is written. Item `indice` is checked
    // only when the value is exactly "S" and is disabled when `fija` is "S". A fixed item keeps
    // the stored state, so a value edited by hand outside the program stays in force.
    void AgregarColumna(const QString &vista, const QString &columna, const QString &modo,
                        const QString &fija, int indice);

    // Writes one stored value ("S" or "N"); a failure is ignored.
    static void GuardarColumna(const QString &vista, const QString &columna, const QString &valor);

    // Whether each item is shown, in item order, after storing every item under `vista`
    // (changed or not). The caller shows or hides the i-th field of the list accordingly.
    QList<bool> AplicarColumnas(const QString &vista) const;

    // Empties the list and adds one item per column of the view, reading the stored values:
    // what the view switcher does at every switch. Remembers the view's title.
    void CargarVista(const DescripcionVista &descripcion);
    // Title of the view whose items were added last (the list's current title).
    const QString &vista() const { return m_vista; }

    // The user's check or uncheck; refused (false) for a fixed item or an unknown position.
    bool Marcar(int indice, bool marcado);

    const QList<Elemento> &elementos() const { return m_elementos; }

private:
    QList<Elemento> m_elementos;
    QString m_vista;
};

} // namespace rq
