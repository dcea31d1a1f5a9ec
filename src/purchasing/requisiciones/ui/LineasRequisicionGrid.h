#pragma once

#include "purchasing/documentos/PiezasDocumento.h"

namespace rq {

class Requisicion;
class TfrDetalleRequisicion;

// The editable line grid as the requisition's load and save see it: the grid works on the
// requisition window's transaction and takes the header's department and date (the department
// restricts the articles a line may name).
class LineasRequisicionGrid : public LineasDocumento
{
public:
    LineasRequisicionGrid(Requisicion &documento, TfrDetalleRequisicion &marco)
        : m_documento(documento)
        , m_marco(marco)
    {}

    void Abrir(int doctoRqId) override;
    void Cerrar() override;
    int Renglones() override;
    void CancelarRenglonVacio() override;
    bool PublicarPendientes() override;
    void CancelarPendientes() override;
    void SoloLectura(bool activo) override;
    void ConfigurarPantalla() override;

private:
    void cabecera();

    Requisicion &m_documento;
    TfrDetalleRequisicion &m_marco;
};

} // namespace rq
