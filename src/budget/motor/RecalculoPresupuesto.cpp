/*
 * Runs the two budget recalculations of the module window away from the calling thread. Each
 * public entry wraps its work in a lambda and hands it to EnSegundoPlano. That function opens its
 * own attachment on a worker thread, turns a DbError or any other std::exception into a
 * ResultadoRecalculo, and keeps the caller's event loop turning until the worker ends. Both
 * exception kinds reach the caller as a plain result rather than an exception.
 */
#include "budget/motor/RecalculoPresupuesto.h"

#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <thread>

namespace rq::recalculo {

ResultadoRecalculo EnSegundoPlano(const ConnectParams &conexion,
                                  const std::function<ResultadoRecalculo(Database &)> &trabajo,
                                  const LugarError &lugar)
{
    ResultadoRecalculo resultado;
    QEventLoop espera;
    // This is read once, before the worker starts. Without an application object nothing is
    // posted, and join alone waits for the work.
    const bool conBucle = QCoreApplication::instance() != nullptr;
    // The worker captures resultado and espera by reference. Both outlive it because join runs
    // before they go out of scope.
    std::thread hilo([&] {
        try {
            Database database;
            database.attach(conexion);
            resultado = trabajo(database);
        } catch (const DbError &e) {
            resultado = {false, mensajeError(e, lugar)};
        } catch (const std::exception &e) {
            // Any other exception gives lugar's text, a carriage return, then the exception's own
            // text read in the local 8-bit encoding.
            resultado = {false, lugar.mensaje + u'\r' + QString::fromLocal8Bit(e.what())};
        }
        // The quit is queued to the waiting thread. If it is posted before exec starts, it waits
        // in the queue and ends the loop as soon as the loop runs.
        if (conBucle)
            QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Paint and timer events still run, while clicks and keystrokes are held back.
    if (conBucle)
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop may also end because the program is quitting: the work still ends first, so
    // its transaction is committed or rolled back, never left open.
    hilo.join();
    return resultado;
}

ResultadoRecalculo RecalcularSaldos(const ConnectParams &conexion, const QDate &inicio,
                                    const QDate &fin)
{
    const LugarError lugar{kRecalculoError, kMensajeCuentaBloqueada, true};
    return EnSegundoPlano(
        conexion,
        [&](Database &database) {
            ResultadoRecalculo r = presupuesto::RecalcularTodasLasCuentas(database, inicio, fin);
            // The engine gives the account lock message, or the server's text to put under ours.
            if (!r.ok && r.mensaje != kMensajeCuentaBloqueada)
                r.mensaje = kRecalculoError + u'\r' + r.mensaje;
            return r;
        },
        lugar);
}

ResultadoRecalculo RevisarPendientes(const ConnectParams &conexion, const QDate &inicio,
                                     const QDate &fin)
{
    const LugarError lugar{kRevisionError, kMensajeCuentaBloqueada, true};
    return EnSegundoPlano(
        conexion,
        [&](Database &database) -> ResultadoRecalculo {
            try {
                Transaction tr(database);
                // The commit comes only after the whole queue is worked, so a failure part way
                // commits nothing.
                TransactionGuard guard(tr);
                RecalcularRecepcionesPendientes(tr, inicio, fin);
                guard.commit();
                return {};
            } catch (const DbError &e) {
                // Here a DbError is caught inside the work, and mensajeError with the same lugar
                // gives the message, as for a failed attach.
                return {false, mensajeError(e, lugar)};
            }
        },
        lugar);
}

} // namespace rq::recalculo
