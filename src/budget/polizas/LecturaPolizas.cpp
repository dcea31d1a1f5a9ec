/*
 * Gives each stage its code and its buffer, and reads the rows of a run. LeerPolizas builds the
 * list of statements for the stages and fiscal kinds asked for, each paired with the vector of its
 * LecturaPolizas that it fills, and hands the list to LeerConsultas, which runs them in that order
 * on the caller's transaction. LeerMovimientos reads the movement rows on its own, with no
 * progress report. A false answer from the progress callback throws DetencionPolizas with an empty
 * message, and the partly filled reading is lost with the exception.
 */
#include "budget/polizas/LecturaPolizas.h"

#include "budget/polizas/ConsultasPolizas.h"
#include "budget/polizas/DetallePolizas.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto::polizas {

using namespace detalle;
using namespace consultas;

QString CodigoEtapa(Etapa etapa)
{
    switch (etapa) {
    case Etapa::Comprometido:
        return QStringLiteral("SC");
    case Etapa::Devengado:
        return QStringLiteral("O");
    case Etapa::EjercidoRecepcion:
        return QStringLiteral("R");
    case Etapa::EjercidoCompra:
        return QStringLiteral("C");
    case Etapa::Pagado:
        return QStringLiteral("CR");
    }
    // Reached only for a value outside the enumerators; such a stage gets an empty code.
    return {};
}

int BufferEtapa(Etapa etapa)
{
    switch (etapa) {
    case Etapa::Comprometido:
        return 0;
    case Etapa::Devengado:
        return 1;
    case Etapa::EjercidoRecepcion:
    case Etapa::EjercidoCompra:
        return 2;
    case Etapa::Pagado:
        return 3;
    }
    // Reached only for a value outside the enumerators; such a stage goes to buffer 0.
    return 0;
}

DetencionPolizas::DetencionPolizas(const QString &mensaje)
    : std::runtime_error(mensaje.toStdString())
    , m_mensaje(mensaje)
{}

LecturaPolizas LeerPolizas(Transaction &transaction, const QDate &inicio, const QDate &fin,
                           bool conDevengado, bool fiscales, bool pagosFiscales,
                           const AvancePolizas &avance)
{
    // Both tables are indexed by the stage's number in Etapa's order, so documentos[etapa] fills
    // lectura.documentos[etapa] and lineas[etapa] fills lectura.lineas[etapa].
    static const QString *const documentos[] = {&kSqlPolDocComprometido, &kSqlPolDocDevengado,
                                                &kSqlPolDocRecepcion, &kSqlPolDocCompra,
                                                &kSqlPolDocPago};
    static const QString *const lineas[] = {&kSqlPolLinComprometido, &kSqlPolLinDevengado,
                                            &kSqlPolLinRecepcion, &kSqlPolLinCompra,
                                            &kSqlPolLinPago};
    LecturaPolizas lectura;
    ConsultasPolizas consultas;
    for (size_t etapa = 0; etapa < 5; ++etapa) {
        // Without conDevengado both accrued statements are skipped, so lectura.documentos[1] and
        // lectura.lineas[1] stay empty.
        if (etapa == static_cast<size_t>(Etapa::Devengado) && !conDevengado)
            continue;
        consultas.append({documentos[etapa], &lectura.documentos[etapa]});
        consultas.append({lineas[etapa], &lectura.lineas[etapa]});
    }
    consultas.append({&kSqlPolAutorizaciones, &lectura.autorizaciones});
    consultas.append({&kSqlPolCentros, &lectura.centros});
    consultas.append({&kSqlPolTotalesRango, &lectura.totales});
    if (fiscales) {
        consultas.append({&kSqlPolFiscalPorOrden, &lectura.fiscalesPorOrden});
        consultas.append({&kSqlPolFiscalPorRecepcion, &lectura.fiscalesPorRecepcion});
        consultas.append({&kSqlPolImpuestosCompras, &lectura.impuestosCompra});
        if (pagosFiscales) {
            consultas.append({&kSqlPolFilasPagos, &lectura.filasPago});
            consultas.append({&kSqlPolImpuestosPagos, &lectura.impuestosPago});
        }
    }
    LeerConsultas(
        transaction, consultas,
        [&](const QString &parametro) {
            // Every parameter not named FECHA_INI, FECHA_FIN included, is bound to the end date.
            return Value(parametro == QStringLiteral("FECHA_INI") ? inicio : fin);
        },
        avance);
    return lectura;
}

void LeerConsultas(Transaction &transaction, const ConsultasPolizas &consultas,
                   const std::function<Value(const QString &)> &parametro,
                   const AvancePolizas &avance)
{
    const QString paso = QStringLiteral("Lectura de documentos");
    int hecho = 0;
    // The total told to avance is the number of statements queued: with all five stages, the three
    // common statements and both fiscal groups that is 10 + 3 + 5 = 18, reported as 1/18 through
    // 18/18.
    for (const auto &[sql, destino] : consultas) {
        Query q(transaction, *sql);
        for (const QString &nombre : q.parameterNames())
            q.bind(nombre, parametro(nombre));
        *destino = q.execute().fetchAll();
        ++hecho;
        // The check comes after each statement, so the statement just run is complete before a
        // stop; the empty message marks the stop as the user's.
        if (avance && !avance(paso, hecho, static_cast<int>(consultas.size())))
            throw DetencionPolizas(QString());
    }
}

std::vector<Row> LeerMovimientos(Transaction &transaction, const QDate &inicio, const QDate &fin)
{
    Query q(transaction, kSqlPolMovimientos);
    q.bind(QStringLiteral("FECHA_INI"), inicio);
    q.bind(QStringLiteral("FECHA_FIN"), fin);
    return q.execute().fetchAll();
}

} // namespace rq::presupuesto::polizas
