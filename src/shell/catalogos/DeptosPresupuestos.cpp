/*
 * Static helpers over QZRQ_DEPTOS_PRESUPUESTOS. Each runs in the caller's transaction and keeps no
 * state of its own. A year's amounts live in a 12-element array, January first, and map to columns
 * PPTO01 to PPTO12 through campoMes and importeMes. Leer builds the struct that the editor shows,
 * and Insertar creates the row with its audit columns. Escribir merges the window's changes into
 * the stored row: it re-reads the row under a lock inside a savepoint and writes only the months
 * changed here.
 */
#include "shell/catalogos/DeptosPresupuestos.h"

#include "common/host/ServiciosHost.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QStringList>

namespace rq::catalogos {

namespace {

// Shared by Leer and by the locked re-read in Escribir, in January to December order, so both read
// the months the same way.
const QString kCamposPresupuesto = QStringLiteral(
    "PPTO01, PPTO02, PPTO03, PPTO04, PPTO05, PPTO06, PPTO07, PPTO08, PPTO09, PPTO10, PPTO11, PPTO12");

// Pads the month to two digits: 3 gives "PPTO03" and 12 gives "PPTO12". The result serves both as
// the column name and as the bind parameter name.
QString campoMes(int mes)
{
    return QStringLiteral("PPTO%1").arg(mes, 2, 10, QLatin1Char('0'));
}

// Maps month 1..12 to array index 0..11. Callers must pass a month in that range, because nothing
// here checks it.
Decimal &importeMes(std::array<Decimal, 12> &importes, int mes)
{
    return importes[static_cast<size_t>(mes - 1)];
}

const Decimal &importeMes(const std::array<Decimal, 12> &importes, int mes)
{
    return importes[static_cast<size_t>(mes - 1)];
}

} // namespace

int DeptosPresupuestos::UltimoEjercicio(Transaction &tr, int departamentoId)
{
    // The years are sorted descending, so the first row holds the latest year, and only that row
    // is read.
    Query q(tr, QStringLiteral("SELECT A.EJERCICIO\n"
                               "FROM QZRQ_DEPTOS_PRESUPUESTOS A\n"
                               "WHERE A.DEPARTAMENTO_ID=:DEPARTAMENTO_ID\n"
                               "ORDER BY A.EJERCICIO DESC"));
    q.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId).execute();
    return q.field(QStringLiteral("EJERCICIO")).asInt();
}

int DeptosPresupuestos::IdDelEjercicio(Transaction &tr, int departamentoId, int ejercicio)
{
    Query q(tr, QStringLiteral("SELECT A.DEPTO_PRESUPUESTO_ID\n"
                               "FROM QZRQ_DEPTOS_PRESUPUESTOS A\n"
                               "WHERE A.EJERCICIO=:EJERCICIO\n"
                               "AND A.DEPARTAMENTO_ID=:DEPARTAMENTO_ID"));
    q.bind(QStringLiteral("EJERCICIO"), ejercicio)
        .bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId)
        .execute();
    // No row for that department and year yields 0 and not an exception.
    return q.eof() ? 0 : q.field(QStringLiteral("DEPTO_PRESUPUESTO_ID")).asInt();
}

PresupuestoDepartamento DeptosPresupuestos::Leer(Transaction &tr, int departamentoId, int ejercicio)
{
    PresupuestoDepartamento p;
    // The year is set before the query, so a year without a row still comes back carrying the year
    // asked for. Its id stays 0 and its amounts stay at their defaults.
    p.EJERCICIO = ejercicio;
    Query q(tr, QStringLiteral("SELECT A.DEPTO_PRESUPUESTO_ID, A.EJERCICIO, ") +
                    kCamposPresupuesto +
                    QStringLiteral(" FROM QZRQ_DEPTOS_PRESUPUESTOS A "
                                   "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID "
                                   "AND A.EJERCICIO = :EJERCICIO"));
    q.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId)
        .bind(QStringLiteral("EJERCICIO"), ejercicio)
        .execute();
    if (q.eof())
        return p;
    p.DEPTO_PRESUPUESTO_ID = q.field(QStringLiteral("DEPTO_PRESUPUESTO_ID")).asInt();
    for (int mes = 1; mes <= 12; ++mes)
        importeMes(p.PPTO, mes) = q.field(campoMes(mes)).asDecimal();
    return p;
}

int DeptosPresupuestos::Insertar(Transaction &tr, int departamentoId, int ejercicio,
                                 const std::array<Decimal, 12> &importes, const QString &usuario)
{
    // The server's time is read once, so the creation and last-change stamps are identical on a
    // new row.
    const QDateTime ahora = FechaHoraServidor(tr);
    const int id = NuevoCatalogoId(tr);
    Query q(
        tr,
        QStringLiteral(
            "INSERT INTO QZRQ_DEPTOS_PRESUPUESTOS (DEPTO_PRESUPUESTO_ID, EJERCICIO, DEPARTAMENTO_ID, "
            "PPTO01, PPTO02, PPTO03, PPTO04, PPTO05, PPTO06, PPTO07, PPTO08, PPTO09, PPTO10, PPTO11, "
            "PPTO12, USUARIO_CREADOR, FECHA_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF) "
            "VALUES (:DEPTO_PRESUPUESTO_ID, :EJERCICIO, :DEPARTAMENTO_ID, :PPTO01, :PPTO02, :PPTO03, "
            ":PPTO04, :PPTO05, :PPTO06, :PPTO07, :PPTO08, :PPTO09, :PPTO10, :PPTO11, :PPTO12, "
            ":USUARIO_CREADOR, :FECHA_HORA_CREACION, :USUARIO_ULT_MODIF, :FECHA_HORA_ULT_MODIF)"));
    // `usuario` is both creator and last modifier, since creating the row is also its latest
    // change.
    q.bind(QStringLiteral("DEPTO_PRESUPUESTO_ID"), id)
        .bind(QStringLiteral("EJERCICIO"), ejercicio)
        .bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId)
        .bind(QStringLiteral("USUARIO_CREADOR"), usuario)
        .bind(QStringLiteral("FECHA_HORA_CREACION"), ahora)
        .bind(QStringLiteral("USUARIO_ULT_MODIF"), usuario)
        .bind(QStringLiteral("FECHA_HORA_ULT_MODIF"), ahora);
    for (int mes = 1; mes <= 12; ++mes)
        q.bind(campoMes(mes), importeMes(importes, mes));
    q.execute();
    return id;
}

bool DeptosPresupuestos::Escribir(Transaction &tr, const PresupuestoDepartamento &leido,
                                  PresupuestoDepartamento &nuevo, const QString &usuario)
{
    // Two workstations may hold the same department and year open, each changing its own
    // months. The row is read again under a no-wait lock and only the months this window
    // changed are written, so another's saved month is not written back with the amount this
    // window read; a month both changed refuses the post. The editor's transaction stays open
    // after a refusal: the row is let go with it.
    Savepoint paso(tr, QStringLiteral("PRESUPUESTO_DEPTO"));
    Query fresca(tr, QStringLiteral("SELECT ") + kCamposPresupuesto +
                         QStringLiteral(" FROM QZRQ_DEPTOS_PRESUPUESTOS "
                                        "WHERE DEPTO_PRESUPUESTO_ID = :DEPTO_PRESUPUESTO_ID "
                                        "WITH LOCK"));
    fresca.bind(QStringLiteral("DEPTO_PRESUPUESTO_ID"), nuevo.DEPTO_PRESUPUESTO_ID).execute();
    if (fresca.eof())
        return false; // nothing locked
    std::array<Decimal, 12> ahora;
    for (int mes = 1; mes <= 12; ++mes)
        importeMes(ahora, mes) = fresca.field(campoMes(mes)).asDecimal();
    // The locked values are copied into `ahora` before the cursor is closed. The comparisons and
    // the final merge below use that copy.
    fresca.close();
    QList<int> cambiados;
    // Example: leido March 100, nuevo March 150, stored March 100, so March is written. If stored
    // March were 120, the post would be refused. A month left unchanged here (April: leido 50,
    // nuevo 50) is never written, whatever it now holds.
    for (int mes = 1; mes <= 12; ++mes) {
        if (importeMes(nuevo.PPTO, mes) == importeMes(leido.PPTO, mes))
            continue;
        if (importeMes(ahora, mes) != importeMes(leido.PPTO, mes)) {
            // Undoes the savepoint, which also lets go of the locked row while the editor's
            // transaction stays open.
            paso.rollback();
            return false;
        }
        cambiados << mes;
    }
    // The audit columns are written by every post, as the row's last change.
    QStringList asignaciones;
    for (const int mes : cambiados)
        asignaciones << campoMes(mes) + QStringLiteral(" = :") + campoMes(mes);
    // Added even when no month changed, so a post with nothing changed still updates the row's
    // last-change audit columns.
    asignaciones << QStringLiteral("USUARIO_ULT_MODIF = :USUARIO_ULT_MODIF")
                 << QStringLiteral("FECHA_HORA_ULT_MODIF = :FECHA_HORA_ULT_MODIF");
    const QDateTime momento = FechaHoraServidor(tr);
    Query q(tr, QStringLiteral("UPDATE QZRQ_DEPTOS_PRESUPUESTOS SET ") +
                    asignaciones.join(QStringLiteral(", ")) +
                    QStringLiteral(" WHERE DEPTO_PRESUPUESTO_ID = :DEPTO_PRESUPUESTO_ID"));
    for (const int mes : cambiados)
        q.bind(campoMes(mes), importeMes(nuevo.PPTO, mes));
    q.bind(QStringLiteral("USUARIO_ULT_MODIF"), usuario)
        .bind(QStringLiteral("FECHA_HORA_ULT_MODIF"), momento)
        .bind(QStringLiteral("DEPTO_PRESUPUESTO_ID"), nuevo.DEPTO_PRESUPUESTO_ID)
        .execute();
    // Keeps the update inside the caller's transaction; only the commit of that transaction makes
    // it permanent.
    paso.release();
    // Copies in the months another workstation saved. Continuing the example, if April now holds
    // 70, nuevo takes 70, so nuevo matches the stored row and can serve as the next `leido`.
    for (int mes = 1; mes <= 12; ++mes)
        if (!cambiados.contains(mes))
            importeMes(nuevo.PPTO, mes) = importeMes(ahora, mes);
    return true;
}

} // namespace rq::catalogos
