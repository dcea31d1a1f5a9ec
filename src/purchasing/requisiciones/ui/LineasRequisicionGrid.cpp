#include "purchasing/requisiciones/ui/LineasRequisicionGrid.h"

#include "purchasing/requisiciones/Requisicion.h"
#include "purchasing/requisiciones/ui/TfrDetalleRequisicion.h"

namespace rq {

void LineasRequisicionGrid::cabecera()
{
    m_marco.setCabecera(m_documento.campo(QStringLiteral("DEPARTAMENTO_ID")).asInt(),
                        m_documento.campo(QStringLiteral("FECHA")).asDate());
}

void LineasRequisicionGrid::Abrir(int doctoRqId)
{
    m_marco.Abrir(m_documento.trTrans(), doctoRqId);
    cabecera();
}

void LineasRequisicionGrid::Cerrar()
{
    m_marco.Cerrar();
}

int LineasRequisicionGrid::Renglones()
{
    return m_marco.detalle().filas();
}

void LineasRequisicionGrid::CancelarRenglonVacio()
{
    m_marco.detalle().DescartarRenglonVacio();
}

bool LineasRequisicionGrid::PublicarPendientes()
{
    // The header may have changed department since the lines were opened.
    cabecera();
    // Units the cell refused stay in it, as typed: the requisition is not saved without them.
    return m_marco.dbgArticulos->aceptarEdicion() && m_marco.detalle().post();
}

void LineasRequisicionGrid::CancelarPendientes()
{
    m_marco.dbgArticulos->descartarEdicion();
    m_marco.detalle().cancelar();
}

void LineasRequisicionGrid::SoloLectura(bool activo)
{
    m_marco.SoloLectura(activo);
}

void LineasRequisicionGrid::ConfigurarPantalla()
{
    m_marco.ConfigurarPantalla();
}

} // namespace rq
