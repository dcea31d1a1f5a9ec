#pragma once

#include "db/Value.h"

#include <QHash>
#include <QString>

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
    void agregarTipado(const Value &valor);

    Tipo m_tipo = Tipo::Vacia;
    int m_cantidad = 0;
    int m_escala = 0;
    std::vector<QString> m_textos;
    QHash<QString, QString> m_compartidos;
    std::vector<qint64> m_enteros;
    std::vector<bool> m_nulos;
    std::vector<Value> m_otros;
};

} // namespace rq
