#include "shell/vistas/ColumnaDatos.h"

#include <limits>

namespace rq {
namespace {

constexpr qint64 kMsPorDia = 86400000;

// Distinct values a field may take before its texts stop being shared: beyond that the field
// is mostly unique (folios, descriptions) and the table would only cost memory.
constexpr int kMaxCompartidos = 4096;
// Once the table is full, a field whose texts are found in it less than one time in eight
// over this many texts stops looking them up: each lookup would cost more than it saves.
constexpr int kMuestraLleno = 1024;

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
        const QDate fecha = QDate::fromJulianDay(dia);
        const QTime hora =
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(m_enteros[i] % kMsPorDia));
        const QDateTime local(fecha, hora);
        // A wall time this machine's clock skips has no local value: it keeps its date and
        // time rather than showing as empty.
        return local.isValid() ? local : QDateTime(fecha, hora, Qt::UTC);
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

void ColumnaDatos::agregarTexto(QString &&texto)
{
    // A run of equal texts, as sorted or grouped lists have, shares the previous cell's string
    // without a lookup.
    if (!m_textos.empty()) {
        const QString &anterior = m_textos.back();
        if (texto.isSharedWith(anterior) && texto.size() == anterior.size()) {
            m_textos.push_back(std::move(texto)); // already the previous cell's string
            return;
        }
        if (!anterior.isNull() && anterior == texto) {
            m_textos.push_back(anterior);
            return;
        }
    }
    if (!m_comparte) {
        m_textos.push_back(std::move(texto));
        return;
    }
    const bool lleno = m_compartidos.size() >= kMaxCompartidos;
    auto it = m_compartidos.constFind(texto);
    const bool hallado = it != m_compartidos.constEnd();
    if (hallado)
        m_textos.push_back(*it);
    else if (!lleno)
        m_textos.push_back(*m_compartidos.insert(texto, texto));
    else
        m_textos.push_back(std::move(texto));
    if (lleno) {
        ++m_busquedasLleno;
        m_aciertosLleno += hallado ? 1 : 0;
        if (m_busquedasLleno == kMuestraLleno) {
            m_comparte = m_aciertosLleno * 8 >= kMuestraLleno;
            m_busquedasLleno = 0;
            m_aciertosLleno = 0;
        }
    }
}

void ColumnaDatos::agregarTipado(Value &&valor)
{
    const auto &data = valor.data();
    switch (m_tipo) {
    case Tipo::Texto:
        agregarTexto(std::get<QString>(valor.take()));
        return;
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
        m_otros.push_back(std::move(valor));
        return;
    }
    m_nulos.push_back(false);
}

void ColumnaDatos::agregar(const Value &valor)
{
    agregar(Value(valor));
}

void ColumnaDatos::agregar(Value &&valor)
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
    agregarTipado(std::move(valor));
    ++m_cantidad;
}

} // namespace rq
