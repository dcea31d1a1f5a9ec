#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QTextStream>

#include <functional>

// The generated year the budget benches share: companies of a given number of budget accounts
// with their movements, requests for quotation, orders, purchases, charges, payments and
// expenses (see EmpresaBench.cpp), made once into a folder and reused, and the timing of the
// benches.
namespace rq {
class Database;
}

namespace rq::bench {

// Lines of each generated request for quotation and of its order.
constexpr int kLineasPorDocumento = 20;

// Where the benches print.
extern QTextStream salida;

// The company file of `cuentas` accounts in `carpeta`.
QString archivoTamano(const QString &carpeta, int cuentas);
// Makes that company unless the folder already holds it.
void asegurarEmpresa(const QString &carpeta, int cuentas);
// `archivo` as a copy of the company `origen` that `cambio` worked on (as the embedded
// administrator): under a temporary name until it is complete.
void derivarEmpresa(const QString &origen, const QString &archivo,
                    const std::function<void(Database &)> &cambio);

// A time in milliseconds: elapsed, and the processor time of this process, which runs the
// server in it (the embedded engine) and so counts the server's work for both sides; on a
// machine shared with other work the elapsed time varies with it, the processor time less.
struct Tiempo
{
    double reloj = 1e300;
    double cpu = 1e300;
};
// The best of three runs.
Tiempo mejorDeTres(const std::function<void()> &trabajo);

// The exponent b of t = a * n^b fitted by least squares on the logarithms of the (n, t) pairs.
double exponente(const QList<QPair<double, double>> &puntos);
// The same of the times `campo`.`cual` of `medidas` against their numbers of accounts.
template <typename Medida>
double exponente(const QList<Medida> &medidas, Tiempo Medida::*campo, double Tiempo::*cual)
{
    QList<QPair<double, double>> puntos;
    for (const Medida &m : medidas)
        puntos.append({double(m.cuentas), m.*campo.*cual});
    return exponente(puntos);
}
// Milliseconds as printed: one decimal below 100.
QString ms(double valor);
// a / b with two decimals.
QString proporcion(double a, double b);
// "module / reference ms (ratio; processor time ratio)".
QString comparacion(const Tiempo &modulo, const Tiempo &referencia);

} // namespace rq::bench
