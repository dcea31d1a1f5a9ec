#pragma once

#include "db/Transaction.h"

#include <QDate>
#include <QString>

namespace rq {

class Database;

// The capture period editor: the preference rows FechaIniPerCap and FechaFinPerCap of
// QZRQ_PREFER_MOD, dates as "dd/mm/yyyy" text, kept inside the budget period. Works in its own
// transaction, which holds what the showing inserted until "Aceptar" commits it.
class CambioPeriodoCaptura
{
public:
    explicit CambioPeriodoCaptura(Database &database);

    struct Inicio
    {
        bool ok = false;
        QDate inicio; // for the pickers
        QDate fin;
        QString mensaje; // "Error inicial." followed by the server's text when !ok
    };

    // The showing: restarts the transaction and reads both rows, inserting a missing one with
    // the server date (not committed). A stored value that is not a date shows the server date.
    // On failure everything is rolled back and the message is returned.
    Inicio Iniciar();

    // "Aceptar" with the two pickers' dates and the budget period. Empty text when the period
    // was stored and committed; otherwise the message to show (the window stays open and the
    // stored period is unchanged).
    QString Aceptar(const QDate &inicio, const QDate &fin, const QDate &inicioPeriodo,
                    const QDate &finPeriodo);

    // The window closed without "Aceptar": nothing of the showing is kept.
    void Cancelar();

    Transaction &trTrans() { return m_trTrans; }

private:
    void guardar(const QString &nombre, const QDate &fecha);
    void restartTransaction();

    Transaction m_trTrans;
};

} // namespace rq
