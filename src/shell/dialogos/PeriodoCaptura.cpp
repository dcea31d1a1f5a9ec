#include "shell/dialogos/PeriodoCaptura.h"

#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "common/host/ServiciosHost.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "db/Query.h"

namespace rq {

namespace {

const QString kIni = QStringLiteral("FechaIniPerCap");
const QString kFin = QStringLiteral("FechaFinPerCap");

void rollbackQuietly(Transaction &transaction)
{
    try {
        if (transaction.active())
            transaction.rollback();
    } catch (const DbError &) {
        // The connection is gone: there is nothing left to undo.
    }
}

// The new row takes its id from the host's catalogue generator. False when another
// workstation stored the key meanwhile (nothing inserted).
bool insertar(Transaction &transaction, const QString &nombre, const QString &valor)
{
    return PreferenciasModulo(transaction).Crear(nombre, valor, NuevoCatalogoId(transaction));
}

} // namespace

CambioPeriodoCaptura::CambioPeriodoCaptura(Database &database)
    : m_trTrans(database)
{}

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
            const auto guardada = [&]() -> std::optional<QDate> {
                if (const auto valor = PreferenciasModulo(m_trTrans).Leer(nombre)) {
                    const QDate fecha = formats::parseDate(*valor);
                    return fecha.isValid() ? fecha : hoy;
                }
                return std::nullopt;
            };
            if (const auto fecha = guardada())
                return *fecha;
            if (insertar(m_trTrans, nombre, formats::date(hoy)))
                return hoy;
            // Another workstation stored the key between the look-up and the insert.
            return guardada().value_or(hoy);
        };
        out.inicio = leer(kIni);
        out.fin = leer(kFin);
        out.ok = true;
    } catch (const DbError &e) {
        rollbackQuietly(m_trTrans);
        out.mensaje = mensajeError(e, {QStringLiteral("Error inicial.")});
    }
    return out;
}

void CambioPeriodoCaptura::guardar(const QString &nombre, const QDate &fecha)
{
    const QString valor = formats::date(fecha);
    // The row inserted by the showing is gone when an earlier "Aceptar" failed and rolled back:
    // insert it again rather than commit a change that updated nothing.
    if (!PreferenciasModulo(m_trTrans).Actualizar(nombre, valor) &&
        !insertar(m_trTrans, nombre, valor))
        PreferenciasModulo(m_trTrans).Actualizar(nombre, valor);
}

QString CambioPeriodoCaptura::Aceptar(const QDate &inicio, const QDate &fin,
                                      const QDate &inicioPeriodo, const QDate &finPeriodo)
{
    if (inicio > fin)
        return QStringLiteral(
            "La fecha inicial es incorrecta debe ser menor a la fecha final del período.");
    auto fuera = [&](const QDate &d) { return d < inicioPeriodo || d > finPeriodo; };
    if (fuera(inicio) || fuera(fin))
        return QStringLiteral("El período de captura debe estar dentro del período de general.");
    try {
        guardar(kIni, inicio);
        guardar(kFin, fin);
        m_trTrans.commit();
    } catch (const DbError &e) {
        rollbackQuietly(m_trTrans);
        return mensajeError(e,
                            {QStringLiteral("Error cambiar período."),
                             QStringLiteral("Otra estación está cambiando el período de captura; "
                                            "intente de nuevo en un momento.")});
    }
    return {};
}

void CambioPeriodoCaptura::Cancelar()
{
    rollbackQuietly(m_trTrans);
}

} // namespace rq
