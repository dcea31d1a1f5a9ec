#pragma once

#include "budget/motor/MotorPresupuesto.h"
#include "common/errores/MensajeError.h"
#include "db/Database.h"

#include <QDate>
#include <QString>

#include <functional>

namespace rq::recalculo {

using presupuesto::ResultadoRecalculo;

inline const QString kPreguntaRecalculo = QStringLiteral(
    "Este proceso calcula los importes y saldos de las cuentas\rcontables que tienen "
    "relacionado un centro de costos\r¿Desea iniciar el recálculo?");
inline const QString kRecalculoCorrecto =
    QStringLiteral("El recálculo de importes y saldos terminó correctamente.");
inline const QString kRecalculoError = QStringLiteral(
    "Existió un error al generar el recálculo de importes y saldos de cuentas contables\rCierre "
    "la aplicación y vuelva a intentarlo.");
inline const QString kProcesoCorrecto = QStringLiteral("El proceso terminó correctamente");
inline const QString kRevisionError = QStringLiteral(
    "No fue posible revisar los documentos pendientes por ejercer a presupuesto.");

// Runs `trabajo` in a thread of its own on an attachment of its own, opened with `conexion`,
// and gives its answer. Meanwhile this thread keeps running its event loop without user input:
// windows are drawn (a progress shown before the call moves), timers fire, and nothing can be
// clicked. A failure to attach answers mensajeError with `lugar`. Without an application object
// the work simply runs to its end.
ResultadoRecalculo EnSegundoPlano(const ConnectParams &conexion,
                                  const std::function<ResultadoRecalculo(Database &)> &trabajo,
                                  const LugarError &lugar);

// "Recálculo de saldos de presupuestos": every budget account recomputed over [inicio, fin] and
// stored, and the queue of pending orders emptied, all in one transaction. A failure stores
// nothing and answers kRecalculoError with the server's reason (the account lock message alone
// when another workstation holds an account).
ResultadoRecalculo RecalcularSaldos(const ConnectParams &conexion, const QDate &inicio,
                                    const QDate &fin);

// "Revisar documentos pendientes por ejercer a presupuesto": the orders queued by payments
// recalculated over [inicio, fin] and taken off the queue, in one transaction. A failure
// stores nothing and answers kRevisionError with the server's reason (the account lock message
// alone when another workstation holds an account).
ResultadoRecalculo RevisarPendientes(const ConnectParams &conexion, const QDate &inicio,
                                     const QDate &fin);

} // namespace rq::recalculo
