#pragma once

#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>
#include <QList>
#include <QString>

#include <map>
#include <vector>

namespace rq {
class Modulo;
}

namespace rq::cancelacion {

// Which requisitions the window lists: with `activar`, only those dated in [inicial, final].
struct PeriodoRequisiciones
{
    bool activar = false;
    QDate inicial;
    QDate final;
};

// A request the changes could not be applied to, and why.
struct RechazoCotizacion
{
    QString folio;
    QString mensaje;
};

struct ResultadoAplicar
{
    // False when a database failure stopped the whole step: nothing was applied and the
    // changes are still pending; `mensaje` says why.
    bool ok = true;
    QString mensaje;
    int aplicados = 0;
    QList<RechazoCotizacion> rechazos;
};

// The mass cancellation and closing of requests for quotation without widgets: the requisitions
// not cancelled, the open requests made from each, the statuses the user chose and their
// application. The chosen statuses stay in memory until Aplicar, so nothing of the window
// holds a row while the user works; Aplicar writes them all in one transaction, each request
// by the rules of its own window (CerrarCotizacionEn, CancelarCotizacionEn) and with its key.
class CancelacionMasiva
{
public:
    explicit CancelacionMasiva(Modulo &modulo);

    // The lists, read committed (a fresh read transaction per call). Throw DbError.
    std::vector<Row> Requisiciones(const PeriodoRequisiciones &periodo);
    std::vector<Row> CotizacionesDe(int doctoRqId);

    // The status chosen for a request: "C" cancelled, "A" closed, "N" (no change). Unknown
    // statuses are ignored.
    void PonerEstatus(int doctoRqId, const QString &folio, const QString &estatus);
    // The chosen status of a request, "N" when none was chosen.
    QString Estatus(int doctoRqId) const;
    bool HayCambios() const { return !m_cambios.empty(); }
    void Descartar() { m_cambios.clear(); }

    // Every pending change, in one transaction committed at the end. A request refused by its
    // key (124 to cancel, 123 to close), by its rules (a live purchase order, another
    // workstation's change) or held by another workstation is left as it is and listed in
    // `rechazos`; the others are applied. The pending changes are cleared unless the step
    // failed as a whole. Throws nothing.
    ResultadoAplicar Aplicar();

private:
    struct Cambio
    {
        QString folio;
        QString estatus;
    };

    Modulo &m_modulo;
    std::map<int, Cambio> m_cambios;
};

} // namespace rq::cancelacion
