/*
 * Adapts the dynamic custom-field frame to the document's custom-field interface. The constructor
 * builds the frame on the window's transaction and puts it in the scroll area. Recrear starts the
 * transaction before loading one document's values and sets the frame read-only or editable.
 * PublicarPendiente returns the frame's save result, and Descartar cancels the values still
 * pending in the frame.
 */
#include "purchasing/requisiciones/ui/MarcoDatosParticulares.h"

#include "db/Transaction.h"
#include "shell/catalogos/ui/TfrDinamico.h"

#include <QScrollArea>

namespace rq {

MarcoDatosParticulares::MarcoDatosParticulares(Transaction &documento, const QString &tipoDocto,
                                               QScrollArea *contenedor)
    : m_transaccion(documento)
    , m_tipoDocto(tipoDocto)
    , m_frame(new TfrDinamico(m_transaccion, contenedor))
{
    // A value the server refuses refuses the document's save: the user reads which part.
    m_frame->datos().dsDP().errorGuardar.mensaje =
        tipoDocto == QLatin1String("C")
            ? QStringLiteral("No fue posible guardar los datos particulares de la solicitud.")
            : QStringLiteral("No fue posible guardar los datos particulares de la requisición.");
    contenedor->setWidget(m_frame);
    contenedor->setWidgetResizable(true);
}

MarcoDatosParticulares::~MarcoDatosParticulares() = default;

void MarcoDatosParticulares::Recrear(int doctoId, bool editable)
{
    // Started before the frame loads, so the values are read within the transaction that the
    // document's save commits or rolls back.
    m_transaccion.ensureStarted();
    m_frame->CargarDP(doctoId, m_tipoDocto);
    m_frame->setSoloLectura(!editable);
}

bool MarcoDatosParticulares::PublicarPendiente()
{
    return m_frame->Guardar();
}

void MarcoDatosParticulares::Descartar()
{
    m_frame->datos().dsDP().cancelar();
}

} // namespace rq
