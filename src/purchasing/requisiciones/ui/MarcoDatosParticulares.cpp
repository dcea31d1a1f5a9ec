#include "purchasing/requisiciones/ui/MarcoDatosParticulares.h"

#include "shell/catalogos/ui/TfrDinamico.h"

#include <QScrollArea>

namespace rq {

MarcoDatosParticulares::MarcoDatosParticulares(Database &database, const QString &tipoDocto,
                                               QScrollArea *contenedor)
    : m_transaccion(database)
    , m_tipoDocto(tipoDocto)
    , m_frame(new TfrDinamico(m_transaccion, contenedor))
{
    contenedor->setWidget(m_frame);
    contenedor->setWidgetResizable(true);
}

MarcoDatosParticulares::~MarcoDatosParticulares() = default;

void MarcoDatosParticulares::Recrear(int doctoId, bool editable)
{
    m_transaccion.ensureStarted();
    m_frame->CargarDP(doctoId, m_tipoDocto);
    m_frame->setSoloLectura(!editable);
}

void MarcoDatosParticulares::PublicarPendiente()
{
    m_frame->Guardar();
}

void MarcoDatosParticulares::Confirmar()
{
    m_transaccion.commit();
}

void MarcoDatosParticulares::Descartar()
{
    m_transaccion.rollback();
}

} // namespace rq
