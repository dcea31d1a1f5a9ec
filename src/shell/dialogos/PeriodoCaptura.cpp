#include "shell/dialogos/PeriodoCaptura.h"

#include "db/DbError.h"
#include "db/Formats.h"
#include "common/host/ServiciosHost.h"
#include "db/Query.h"

namespace rq {

namespace {

const QString kIni = QStringLiteral("FechaIniPerCap");
const QString kFin = QStringLiteral("FechaFinPerCap");

const QString kSelect = QStringLiteral(
    "SELECT ELEMENTO_ID, VALOR, NOMBRE FROM QZRQ_PREFER_MOD WHERE NOMBRE = :NOMBRE");
const QString kInsert = QStringLiteral("INSERT INTO QZRQ_PREFER_MOD(ELEMENTO_ID,NOMBRE,VALOR)\n"
                                       "VALUES(:ELEMENTO_ID,:NOMBRE,:VALOR)");
const QString kUpdateIni = QStringLiteral("UPDATE QZRQ_PREFER_MOD SET VALOR =:VALOR\n"
                                          "WHERE NOMBRE = 'FechaIniPerCap'");
const QString kUpdateFin = QStringLiteral("UPDATE QZRQ_PREFER_MOD SET VALOR =:VALOR\n"
                                          "WHERE NOMBRE = 'FechaFinPerCap'");

void rollbackQuietly(Transaction &transaction)
{
    try {
        if (transaction.active())
            transaction.rollback();
    } catch (const DbError &) {
        // The connection is gone: there is nothing left to undo.
    }
}

void insertar(Transaction &transaction, const QString &nombre, const QString &valor)
{
    Query ins(transaction, kInsert);
    ins.bind("ELEMENTO_ID", NuevoCatalogoId(transaction))
        .bind("NOMBRE", nombre)
        .bind("VALOR", valor)
        .execute();
}

} // namespace

CambioPeriodoCaptura::CambioPeriodoCaptura(Database &database) : m_trTrans(database) {}

void CambioPeriodoCaptura::restartTransaction()
{
    if (m_trTrans.active())
        m_trTrans.rollback();
    m_trTrans.start();
}

CambioPeriodoCaptura::Inicio CambioPeriodoCaptura::Iniciar()
{
    Inicio out;
    try {
        restartTransaction();
        Query servidor(m_trTrans, QStringLiteral("SELECT FECHA FROM FECHA_SERVIDOR"));
        servidor.execute();
        const QDate hoy = servidor.field("FECHA").asDate();

        auto leer = [&](const QString &nombre) {
            Query q(m_trTrans, kSelect);
            q.bind("NOMBRE", nombre).execute();
            if (q.field("ELEMENTO_ID").asInt() != 0) {
                const QDate fecha = formats::parseDate(q.field("VALOR").asString());
                return fecha.isValid() ? fecha : hoy;
            }
            insertar(m_trTrans, nombre, formats::date(hoy));
            return hoy;
        };
        out.inicio = leer(kIni);
        out.fin = leer(kFin);
        out.ok = true;
    } catch (const DbError &e) {
        rollbackQuietly(m_trTrans);
        out.mensaje = QStringLiteral("Error inicial.") + e.message();
    }
    return out;
}

void CambioPeriodoCaptura::guardar(const QString &nombre, const QString &sqlUpdate,
                                   const QDate &fecha)
{
    const QString valor = formats::date(fecha);
    Query update(m_trTrans, sqlUpdate);
    update.bind("VALOR", valor).execute();
    // The row inserted by the showing is gone when an earlier "Aceptar" failed and rolled back:
    // insert it again rather than commit a change that updated nothing.
    if (update.rowsAffected() == 0)
        insertar(m_trTrans, nombre, valor);
}

QString CambioPeriodoCaptura::Aceptar(const QDate &inicio, const QDate &fin,
                                      const QDate &inicioPeriodo, const QDate &finPeriodo)
{
    if (inicio > fin)
        return QStringLiteral("La fecha inicial es incorrecta debe ser menor a la fecha final del período.");
    auto fuera = [&](const QDate &d) { return d < inicioPeriodo || d > finPeriodo; };
    if (fuera(inicio) || fuera(fin))
        return QStringLiteral("El período de captura debe estar dentro del período de general.");
    try {
        guardar(kIni, kUpdateIni, inicio);
        guardar(kFin, kUpdateFin, fin);
        m_trTrans.commit();
    } catch (const DbError &e) {
        rollbackQuietly(m_trTrans);
        return QStringLiteral("Error cambiar período.") + e.message();
    }
    return {};
}

void CambioPeriodoCaptura::Cancelar()
{
    rollbackQuietly(m_trTrans);
}

} // namespace rq
