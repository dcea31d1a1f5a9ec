#pragma once

#include "db/Query.h"
#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"

#include <QString>

#include <vector>

namespace rq::cotizaciones {

class Cotizacion;

// The tab "Documentos relacionados" of a request as far as its requisitions go: which
// requisitions the request quotes, which open requisitions are still pending, the host
// documents generated from it, and adding or removing a requisition. Additions and removals
// run in the request's transaction with the lines they copy or delete, so the requisition
// quantities are kept or undone together with the request. No questions: the window asks.
class RequisicionesLigadas
{
public:
    explicit RequisicionesLigadas(Cotizacion &cotizacion)
        : m_cotizacion(cotizacion)
    {}

    // Reads the three lists of the tab in the request's transaction. Throws DbError.
    void MostrarDocumentosRelacionados();
    const std::vector<Row> &ReqsCotizadas() const { return m_cotizadas; }
    const std::vector<Row> &ReqsPendxCot() const { return m_pendientes; }
    const std::vector<Row> &OrdenesRelCot() const { return m_ordenes; }
    // The footer of a list's first column.
    static QString Pie(size_t filas);

    // After the add dialog accepted (its lines are already in the request): a request without
    // supplier takes the one of its first line, and the tab and data are read again.
    ResultadoReglaCotizacion RequisicionAgregada();

    // Whether the requisition's requester differs from the request's, with the question.
    struct Requisitante
    {
        bool diferente = false;
        int requisitanteId = 0;
        QString pregunta;
    };
    Requisitante VerificarRequisitante(int requisicionId);
    // The answer yes: the request takes the requisition's requester (key 408).
    ResultadoReglaCotizacion CambiarRequisitante(const Requisitante &requisitante);

    // "Quitar de documento": the requisition's lines leave the request and their units go back
    // to the requisition, as one step; the last requisition of a request stays.
    ResultadoReglaCotizacion QuitarRequisicion(int requisicionId);

private:
    Cotizacion &m_cotizacion;
    std::vector<Row> m_cotizadas;
    std::vector<Row> m_pendientes;
    std::vector<Row> m_ordenes;
};

} // namespace rq::cotizaciones
