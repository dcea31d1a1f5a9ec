#pragma once

#include <QPointer>

#include <functional>
#include <memory>

namespace rq {

class DocumentosInventario;
class RegistroComandos;
class VentanaRequisiciones;
struct ContextoModulo;

namespace cotizaciones {
class TfmCotizaciones;
}

// The request window's one instance, made on first use. Its transactions belong to the company
// connection, so it goes with the registration, before the module window deletes its other
// children.
class VentanaCotizaciones
{
public:
    explicit VentanaCotizaciones(ContextoModulo &contexto);
    ~VentanaCotizaciones();
    VentanaCotizaciones(const VentanaCotizaciones &) = delete;
    VentanaCotizaciones &operator=(const VentanaCotizaciones &) = delete;

    cotizaciones::TfmCotizaciones &ventana();

    // Makes the window's inventory documents (generation, print, cancellation), a feature above
    // this one, which sets it when it registers.
    std::function<std::unique_ptr<DocumentosInventario>(cotizaciones::TfmCotizaciones &)>
        crearInventario;

private:
    ContextoModulo &m_contexto;
    QPointer<cotizaciones::TfmCotizaciones> m_ventana;
    std::unique_ptr<DocumentosInventario> m_inventario;
};

// The requests-for-quotation view of the central list: "Abrir" on a row and "Nuevo"; back on
// the list, it stands on the request edited. The requisition window gets its conversion into a
// request, shown in this request window. Gives the window's keeper, for the features that add
// to the window.
std::shared_ptr<VentanaCotizaciones> registrarCotizaciones(RegistroComandos &registro,
                                                           ContextoModulo &contexto,
                                                           VentanaRequisiciones &requisiciones);

} // namespace rq
