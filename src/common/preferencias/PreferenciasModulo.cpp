#include "common/preferencias/PreferenciasModulo.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq {

std::optional<Value> PreferenciasModulo::LeerValor(const QString &nombre)
{
    m_tr.ensureStarted();
    Query q(m_tr, QStringLiteral("SELECT ELEMENTO_ID,NOMBRE,VALOR FROM QZRQ_PREFER_MOD "
                                 "WHERE NOMBRE =:NOMBRE"));
    q.bind(QStringLiteral("NOMBRE"), nombre).execute();
    if (q.eof())
        return std::nullopt;
    return q.field(QStringLiteral("VALOR"));
}

std::optional<Value> PreferenciasModulo::LeerValorConBloqueo(const QString &nombre)
{
    m_tr.ensureStarted();
    Query q(m_tr, QStringLiteral("SELECT ELEMENTO_ID,NOMBRE,VALOR FROM QZRQ_PREFER_MOD "
                                 "WHERE NOMBRE =:NOMBRE WITH LOCK"));
    q.bind(QStringLiteral("NOMBRE"), nombre).execute();
    if (q.eof())
        return std::nullopt;
    return q.field(QStringLiteral("VALOR"));
}

std::optional<QString> PreferenciasModulo::Leer(const QString &nombre)
{
    if (const auto valor = LeerValor(nombre))
        return valor->asString();
    return std::nullopt;
}

std::optional<QString> PreferenciasModulo::LeerConBloqueo(const QString &nombre)
{
    if (const auto valor = LeerValorConBloqueo(nombre))
        return valor->asString();
    return std::nullopt;
}

QString PreferenciasModulo::LeerONo(const QString &nombre)
{
    return Leer(nombre).value_or(QStringLiteral("N"));
}

QString PreferenciasModulo::LeerOCrear(const QString &nombre, const QString &defecto)
{
    if (const auto valor = Leer(nombre))
        return *valor;
    Escribir(nombre, defecto);
    return defecto;
}

void PreferenciasModulo::Crear(const QString &nombre, const Value &valor, int elementoId)
{
    m_tr.ensureStarted();
    Query insert(m_tr, QStringLiteral("INSERT INTO QZRQ_PREFER_MOD(ELEMENTO_ID,NOMBRE,VALOR)\n"
                                      "VALUES(:ELEMENTO_ID,:NOMBRE,:VALOR)"));
    insert.bind(QStringLiteral("ELEMENTO_ID"), elementoId)
        .bind(QStringLiteral("NOMBRE"), nombre)
        .bind(QStringLiteral("VALOR"), valor)
        .execute();
}

bool PreferenciasModulo::Actualizar(const QString &nombre, const Value &valor)
{
    m_tr.ensureStarted();
    Query update(m_tr,
                 QStringLiteral("UPDATE QZRQ_PREFER_MOD SET VALOR =:VALOR WHERE NOMBRE = :NOMBRE"));
    update.bind(QStringLiteral("VALOR"), valor).bind(QStringLiteral("NOMBRE"), nombre).execute();
    return update.rowsAffected() > 0;
}

void PreferenciasModulo::Escribir(const QString &nombre, const Value &valor)
{
    // -1: the table's trigger gives the row its id.
    if (!Actualizar(nombre, valor))
        Crear(nombre, valor, -1);
}

QString PermisoTraspaso(const QString &valor)
{
    const QString v = valor.trimmed();
    if (v == QLatin1String("S") || v == QLatin1String("G"))
        return v;
    return QStringLiteral("N");
}

} // namespace rq
