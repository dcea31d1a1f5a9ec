/*
 * Backs the period and department filter windows. GuardarPeriodoVista turns the window's choice
 * into a PeriodoVista: "T" with the fixed every-month dates when no period is chosen, otherwise
 * "P" with the two dates unless the start falls after the end. The department list comes from one
 * query ordered by name, and LocalizarDepartamento finds a pick's position in it.
 */
#include "shell/dialogos/FiltrosVista.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq {

QDate inicioTodosLosMeses()
{
    return QDate(1000, 1, 1);
}

QDate finTodosLosMeses()
{
    return QDate(2999, 5, 25);
}

QString mensajePeriodoInvertido()
{
    // The same wording as the capture period's refusal of the same mistake.
    return QStringLiteral(
        "La fecha inicial es incorrecta debe ser menor a la fecha final del período.");
}

std::optional<PeriodoVista> GuardarPeriodoVista(bool porPeriodo, const QDate &inicio,
                                                const QDate &fin, QString *mensaje)
{
    if (!porPeriodo)
        return PeriodoVista{QStringLiteral("T"), inicioTodosLosMeses(), finTodosLosMeses()};
    // Equal dates pass, so a one-day period is accepted.
    if (inicio > fin) {
        if (mensaje)
            *mensaje = mensajePeriodoInvertido();
        return std::nullopt;
    }
    return PeriodoVista{QStringLiteral("P"), inicio, fin};
}

QList<Departamento> ListarDepartamentos(Transaction &transaction)
{
    Query q(
        transaction,
        QStringLiteral(
            "SELECT MR.NOMBRE, MR.DEPARTAMENTO_ID  FROM QZRQ_DEPARTAMENTOS MR ORDER BY MR.NOMBRE"));
    q.execute();
    QList<Departamento> out;
    // Rows keep the query's name order, which the list positions used by LocalizarDepartamento
    // follow.
    for (; !q.eof(); q.next())
        out.append({q.field("NOMBRE").asString(), q.field("DEPARTAMENTO_ID").asInt()});
    return out;
}

QString GuardarFiltroDepartamento(bool porDepartamento, const QString &textoElegido)
{
    // "%" means every department; an empty pick is passed through unchanged.
    return porDepartamento ? textoElegido : QStringLiteral("%");
}

int LocalizarDepartamento(const QList<Departamento> &departamentos, const QString &nombre)
{
    for (int i = 0; i < departamentos.size(); ++i) {
        // Exact, case-sensitive comparison; with repeated names the first one wins.
        if (departamentos.at(i).nombre == nombre)
            return i;
    }
    return -1;
}

} // namespace rq
