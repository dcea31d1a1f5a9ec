#pragma once

#include "db/Value.h"

#include <QHash>
#include <QString>

#include <deque>
#include <vector>

namespace rq {

// The values of one field of a list, kept compactly: a list of a hundred thousand documents
// holds millions of cells. Texts are shared between equal cells, and dates, timestamps, whole
// numbers and amounts of one scale are held as plain integers. A field whose values change
// kind (or scale) falls back to whole values.
class ColumnaDatos
{
public:
    enum class Tipo {
        Vacia,
        Texto,
        Entero,
        Decimal,
        Fecha,
        FechaHora,
        Otro
    };

    void agregar(const Value &valor);
    // Takes the value over (a text is kept without a copy unless an equal one is shared).
    void agregar(Value &&valor);
    void limpiar();

    int size() const { return m_cantidad; }
    Tipo tipo() const { return m_tipo; }
    bool nulo(int fila) const;
    Value valor(int fila) const;
    const QString &texto(int fila) const { return m_textos[static_cast<size_t>(fila)]; }
    // Dates as Julian days, timestamps as milliseconds counted from the Julian day 0, amounts
    // as the mantissa of their scale; for Entero, Decimal, Fecha and FechaHora.
    qint64 entero(int fila) const { return m_enteros[static_cast<size_t>(fila)]; }

private:
    static Tipo tipoDe(const Value &valor);
    void convertirEnOtro();
    void agregarTipado(Value &&valor);
    void agregarTexto(QString &&texto);

    Tipo m_tipo = Tipo::Vacia;
    int m_cantidad = 0;
    int m_escala = 0;
    // Chunked rather than contiguous: a column grows row by row to a hundred thousand cells,
    // and a vector would move every cell (and touch twice the memory) each time it outgrows
    // itself.
    std::deque<QString> m_textos;
    QHash<QString, QString> m_compartidos;
    // Whether new texts are still looked up among the shared ones, and how that paid off since
    // the table filled up.
    bool m_comparte = true;
    int m_busquedasLleno = 0;
    int m_aciertosLleno = 0;
    std::deque<qint64> m_enteros;
    std::vector<bool> m_nulos;
    std::vector<Value> m_otros;
};

} // namespace rq
