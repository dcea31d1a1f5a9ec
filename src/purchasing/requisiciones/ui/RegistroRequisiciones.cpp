/*
 * Builds the requisition window on first use, together with its collaborators, and registers the
 * requisitions view's open and new actions. ventana() makes a window only when none exists,
 * including when the QPointer has gone null because the dialog was deleted. It first drops any
 * collaborators left from the previous window, then wires the custom-field frame, the report
 * runner, the notification callbacks, the line grid and the optional conversion, inventory and
 * import hooks. registrarRequisiciones shares one keeper between both actions. Each open sets the
 * close callback that refreshes the list on the edited id, then runs the window.
 */
#include "purchasing/requisiciones/ui/RegistroRequisiciones.h"

#include "common/comandos/RegistroComandos.h"
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "purchasing/documentos/PiezasDocumento.h"
#include "purchasing/notificaciones/ui/Instancias.h"
#include "purchasing/requisiciones/ui/LineasRequisicionGrid.h"
#include "purchasing/requisiciones/ui/MarcoDatosParticulares.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"
#include "purchasing/requisiciones/ui/TfrDetalleRequisicion.h"
#include "shell/dialogos/ui/TfmMensaje.h"

namespace rq {

VentanaRequisiciones::VentanaRequisiciones(Modulo &modulo, QWidget *padre)
    : m_modulo(modulo)
    , m_padre(padre)
{}

VentanaRequisiciones::~VentanaRequisiciones()
{
    // The window uses the custom-field frame's adapter and the line grid until it goes.
    delete m_ventana.data();
}

TfmRequisiciones &VentanaRequisiciones::ventana()
{
    // m_ventana reads null once the dialog is gone, so the adapters built for that dialog are
    // released before a new one is made, in the reverse of their creation order.
    if (!m_ventana) {
        m_conversion.reset();
        m_inventario.reset();
        m_lineas.reset();
        m_datos.reset();
        m_ventana = new TfmRequisiciones(m_modulo, m_padre);
        // The values are written in the requisition's transaction: one save commits both.
        m_datos = std::make_unique<MarcoDatosParticulares>(m_ventana->documento().trTrans(),
                                                           QStringLiteral("R"),
                                                           m_ventana->sbDatosParticulares());
        m_ventana->documento().setDatosParticulares(m_datos.get());
        m_ventana->documento().setReportRunner(reportRunner());
        // Every notice of the requisition goes through the one notification window; a sent
        // message is read in the message window.
        m_ventana->documento().AbrirNotificacion = [](const SolicitudNotificacion &s) {
            notificaciones::AbrirNotificacion(s);
        };
        // Captures the raw dialog pointer so that the message dialog is parented to this window.
        m_ventana->documento().MostrarMensaje = [ventana = m_ventana.data()](const QString &m) {
            TfmMensaje mensaje(ventana);
            mensaje.Mostrar(m);
        };
        // The grid starts as a child of the window; setPanelLineas moves it into the lines panel.
        auto *grid = new TfrDetalleRequisicion(m_ventana);
        m_lineas = std::make_unique<LineasRequisicionGrid>(m_ventana->documento(), *grid);
        m_ventana->setPanelLineas(grid);
        m_ventana->documento().setLineas(m_lineas.get());
        // Each hook stays empty unless a feature has set it, and it is applied only to windows
        // made after it is set.
        if (darImportaciones)
            darImportaciones(*m_ventana, *grid);
        if (crearConversion) {
            m_conversion = crearConversion(*m_ventana);
            m_ventana->documento().setConversion(m_conversion.get());
        }
        if (crearInventario) {
            m_inventario = crearInventario(*m_ventana);
            m_ventana->setInventario(m_inventario.get());
        }
    }
    return *m_ventana;
}

std::shared_ptr<VentanaRequisiciones> registrarRequisiciones(RegistroComandos &registro,
                                                             ContextoModulo &contexto)
{
    auto requisiciones = std::make_shared<VentanaRequisiciones>(contexto.modulo, contexto.ventana);
    // The keeper is captured by value, so the window outlives the caller's handle for as long as
    // the registered action is held; contexto is captured by reference and must outlive the
    // registration.
    auto abrir = [requisiciones, &contexto](int id) {
        TfmRequisiciones &ventana = requisiciones->ventana();
        // Replaced on every open, so only the latest callback runs when the window closes.
        ventana.documento().AlCerrar = [&contexto](int doctoRqId) {
            contexto.refrescarLista(QStringLiteral("DOCTO_RQ_ID"), doctoRqId);
        };
        if (id == 0)
            NuevaRequisicion(ventana);
        else
            AbrirRequisicion(ventana, id);
    };
    // The open action takes a row's id; the new action calls it with 0, which the lambda sends to
    // NuevaRequisicion.
    registro.registrarVista(Vista::Requisiciones, {abrir, [abrir] { abrir(0); }, {}});
    return requisiciones;
}

} // namespace rq
