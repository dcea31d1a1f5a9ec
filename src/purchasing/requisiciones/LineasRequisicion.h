#pragma once

#include "db/Query.h"
#include "purchasing/documentos/PiezasDocumento.h"

#include <vector>

namespace rq {

class Transaction;

// The lines of a requisition as stored in the window's transaction, read-only: what the
// window shows until the line grid, which edits them, takes its place.
class LineasRequisicionSql : public LineasDocumento
{
public:
    explicit LineasRequisicionSql(Transaction &tr)
        : m_tr(tr)
    {}

    void Abrir(int doctoRqId) override;
    void Cerrar() override { m_filas.clear(); }
    int Renglones() override;
    void CancelarRenglonVacio() override {}
    bool PublicarPendientes() override { return true; }
    void CancelarPendientes() override {}
    void SoloLectura(bool activo) override { m_soloLectura = activo; }
    void ConfigurarPantalla() override {}

    bool soloLectura() const { return m_soloLectura; }
    // The lines with the names of their article, supplier and classification, in the order
    // they were entered.
    const std::vector<Row> &Filas() const { return m_filas; }

private:
    Transaction &m_tr;
    int m_doctoRqId = 0;
    bool m_soloLectura = true;
    std::vector<Row> m_filas;
};

} // namespace rq
