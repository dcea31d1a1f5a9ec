#pragma once

#include <QDate>
#include <QString>

// The demo that scripts/run.sh starts, made by rq-demo: a host data folder whose companies carry
// the module schema with its catalogues, documents in every state and the demo users' grants,
// and a program folder whose settings file already holds a local connection "Demo" to it.
namespace rq::demo {

// The company with government budget control on (its budget ledger, this year's approved
// budget, request lines charged to budget accounts); the other company works without it.
inline const QString kEmpresaConPresupuesto = QStringLiteral("SUCURSAL");

struct Carpetas
{
    QString datos;    // host data folder (System/Config.fdb, DEMO.fdb, SUCURSAL.fdb)
    QString programa; // program folder (Requisiciones_Params.xml)
    QString reportes; // report templates: the companies' RUTA preference
};

// Makes the demo. `hoy` fixes the budget and capture periods (its whole year) so the module
// opens with this year's period instead of an empty one. Returns an error text, empty on
// success. The settings file is written through RQ_PROGRAM_DIR, which this sets.
QString ConstruirDemo(const Carpetas &carpetas, const QDate &hoy = QDate::currentDate());

} // namespace rq::demo
