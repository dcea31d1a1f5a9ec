#include "purchasing/requisiciones/ui/MarcoDatosParticulares.h"

#include "shell/catalogos/ui/TfrDinamico.h"

#include <QScrollArea>

namespace rq {

MarcoDatosParticulares::MarcoDatosParticulares(Database &database, const QString &tipoDocto,
                                               QScrollArea *contenedor)
    : m_propia(std::make_unique<Transaction>(database))
    , m_transaccion(*m_propia)
    , m_tipoDocto(tipoDocto)
    , m_frame(new TfrDinamico(m_transaccion, contenedor))
{
    contenedor->setWidget(m_frame);
    contenedor->setWidgetResizable(true);
}

MarcoDatosParticulares::MarcoDatosParticulares(Transaction &documento, const QString &tipoDocto,
                                               QScrollArea *contenedor)
    : m_transaccion(documento)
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

bool MarcoDatosParticulares::PublicarPendiente()
{
    return m_frame->Guardar();
}

void MarcoDatosParticulares::Confirmar()
{
    if (m_propia)
        m_propia->commit();
}

void MarcoDatosParticulares::Descartar()
{
    // In the document's transaction the document's own rollback drops the values.
    if (m_propia)
        m_propia->rollback();
}

} // namespace rq
