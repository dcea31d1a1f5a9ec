#include "shell/vistas/ColumnaDatos.h"

#include <limits>

namespace rq {
namespace {

constexpr qint64 kMsPorDia = 86400000;

// Distinct values a field may take before its texts stop being shared: beyond that the field
// is mostly unique (folios, descriptions) and the table would only cost memory.
constexpr int kMaxCompartidos = 4096;

} // namespace

ColumnaDatos::Tipo ColumnaDatos::tipoDe(const Value &valor)
{
    const auto &data = valor.data();
    if (std::holds_alternative<QString>(data))
        return Tipo::Texto;
    if (std::holds_alternative<qint64>(data))
        return Tipo::Entero;
    if (std::holds_alternative<Decimal>(data))
        return Tipo::Decimal;
    if (std::holds_alternative<QDate>(data))
        return Tipo::Fecha;
    if (std::holds_alternative<QDateTime>(data))
        return Tipo::FechaHora;
    return Tipo::Otro;
}

void ColumnaDatos::limpiar()
{
    *this = ColumnaDatos();
}

bool ColumnaDatos::nulo(int fila) const
{
    switch (m_tipo) {
    case Tipo::Vacia:
        return true;
    case Tipo::Texto:
        return m_textos[static_cast<size_t>(fila)].isNull();
    case Tipo::Otro:
        return m_otros[static_cast<size_t>(fila)].isNull();
    default:
        return m_nulos[static_cast<size_t>(fila)];
    }
}

Value ColumnaDatos::valor(int fila) const
{
    if (nulo(fila))
        return {};
    const auto i = static_cast<size_t>(fila);
    switch (m_tipo) {
    case Tipo::Vacia:
        return {};
    case Tipo::Texto:
        return m_textos[i];
    case Tipo::Entero:
        return m_enteros[i];
    case Tipo::Decimal:
        return Decimal::fromMantissa(m_enteros[i], m_escala);
    case Tipo::Fecha:
        return QDate::fromJulianDay(m_enteros[i]);
    case Tipo::FechaHora: {
        const qint64 dia = m_enteros[i] / kMsPorDia;
        const int ms = static_cast<int>(m_enteros[i] % kMsPorDia);
        return QDateTime(QDate::fromJulianDay(dia), QTime::fromMSecsSinceStartOfDay(ms));
    }
    case Tipo::Otro:
        return m_otros[i];
    }
    return {};
}

void ColumnaDatos::convertirEnOtro()
{
    std::vector<Value> otros;
    otros.reserve(static_cast<size_t>(m_cantidad));
    for (int i = 0; i < m_cantidad; ++i)
        otros.push_back(valor(i));
    m_textos = {};
    m_compartidos.clear();
    m_enteros = {};
    m_nulos = {};
    m_otros = std::move(otros);
    m_tipo = Tipo::Otro;
}

void ColumnaDatos::agregarTipado(const Value &valor)
{
    const auto &data = valor.data();
    switch (m_tipo) {
    case Tipo::Texto: {
        const QString &texto = std::get<QString>(data);
        auto it = m_compartidos.constFind(texto);
        if (it != m_compartidos.constEnd()) {
            m_textos.push_back(*it);
        } else {
            if (m_compartidos.size() < kMaxCompartidos)
                m_compartidos.insert(texto, texto);
            m_textos.push_back(texto);
        }
        return;
    }
    case Tipo::Entero:
        m_enteros.push_back(std::get<qint64>(data));
        break;
    case Tipo::Decimal:
        m_enteros.push_back(static_cast<qint64>(std::get<Decimal>(data).mantissa()));
        break;
    case Tipo::Fecha:
        m_enteros.push_back(std::get<QDate>(data).toJulianDay());
        break;
    case Tipo::FechaHora: {
        const QDateTime &momento = std::get<QDateTime>(data);
        m_enteros.push_back(momento.date().toJulianDay() * kMsPorDia +
                            momento.time().msecsSinceStartOfDay());
        break;
    }
    default:
        m_otros.push_back(valor);
        return;
    }
    m_nulos.push_back(false);
}

void ColumnaDatos::agregar(const Value &valor)
{
    if (valor.isNull()) {
        switch (m_tipo) {
        case Tipo::Vacia:
            break;
        case Tipo::Texto:
            m_textos.emplace_back();
            break;
        case Tipo::Otro:
            m_otros.emplace_back();
            break;
        default:
            m_enteros.push_back(0);
            m_nulos.push_back(true);
            break;
        }
        ++m_cantidad;
        return;
    }

    Tipo tipo = tipoDe(valor);
    if (tipo == Tipo::Decimal) {
        const Decimal &d = std::get<Decimal>(valor.data());
        const bool cabe = d.mantissa() <= std::numeric_limits<qint64>::max() &&
                          d.mantissa() >= std::numeric_limits<qint64>::min();
        if (!cabe || (m_tipo == Tipo::Decimal && d.scale() != m_escala))
            tipo = Tipo::Otro;
    }
    if (m_tipo == Tipo::Vacia) {
        // The nulls read before the first value take the field's kind now.
        const int nulos = m_cantidad;
        m_cantidad = 0;
        m_tipo = tipo;
        if (tipo == Tipo::Decimal)
            m_escala = std::get<Decimal>(valor.data()).scale();
        for (int i = 0; i < nulos; ++i)
            agregar(Value());
    } else if (m_tipo != tipo && m_tipo != Tipo::Otro) {
        convertirEnOtro();
    }
    agregarTipado(valor);
    ++m_cantidad;
}

} // namespace rq
