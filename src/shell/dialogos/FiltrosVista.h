#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace rq {

class Transaction;

// The period filter of the two document lists, as the module window keeps it.
struct PeriodoVista
{
    QString TipoFiltro; // "T" all months, "P" a period
    QDate FechaIniFiltro;
    QDate FechaFinFiltro;
};

// The dates that stand for "every month": 1 January 1000 to 25 May 2999.
QDate inicioTodosLosMeses();
QDate finTodosLosMeses();

// "Guardar" of the period window: with a period, its two dates (start on or before the end);
// without one, "T" with the dates of every month. A period that starts after it ends is
// refused with a message (nullopt and `mensaje` set), since it would list nothing.
std::optional<PeriodoVista> GuardarPeriodoVista(bool porPeriodo, const QDate &inicio,
                                                const QDate &fin, QString *mensaje);
// The refusal of a period that starts after it ends.
QString mensajePeriodoInvertido();

struct Departamento
{
    QString nombre;
    int id = 0;
};

// The departments offered by the department filter, by name. Throws DbError.
QList<Departamento> ListarDepartamentos(Transaction &transaction);

// "Guardar" of the department window: the text of the pick (possibly empty, which the list
// treats as every department) or "%" for every department.
QString GuardarFiltroDepartamento(bool porDepartamento, const QString &textoElegido);

// Position of the department called `nombre` in the list, -1 when there is none.
int LocalizarDepartamento(const QList<Departamento> &departamentos, const QString &nombre);

} // namespace rq
