#pragma once

#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace rq {

class ConversionCotizacion;
class DocumentosInventario;
class Modulo;
class RegistroComandos;
class LineasRequisicionGrid;
class MarcoDatosParticulares;
class TfmRequisiciones;
class TfrDetalleRequisicion;
struct ContextoModulo;

// The requisition window as the module window opens it: with its custom-field frame, its line
// grid and the program's report component. The window is made on first use as a child of
// `padre`; the frame and the grid it uses live as long as this object, which deletes the window
// before them.
class VentanaRequisiciones
{
public:
    VentanaRequisiciones(Modulo &modulo, QWidget *padre);
    ~VentanaRequisiciones();
    VentanaRequisiciones(const VentanaRequisiciones &) = delete;
    VentanaRequisiciones &operator=(const VentanaRequisiciones &) = delete;

    TfmRequisiciones &ventana();

    // Makes the conversion into a request for quotation for a newly made window: the request
    // windows live in a feature above this one, which sets it when it registers.
    std::function<std::unique_ptr<ConversionCotizacion>(TfmRequisiciones &)> crearConversion;
    // Makes the window's inventory documents (generation, print, cancellation), a feature above
    // this one, which sets it when it registers.
    std::function<std::unique_ptr<DocumentosInventario>(TfmRequisiciones &)> crearInventario;
    // Gives a newly made window's line grid its imports (a feature above this one, which sets
    // it when it registers); what it makes lives as a child of the grid.
    std::function<void(TfmRequisiciones &, TfrDetalleRequisicion &)> darImportaciones;

private:
    Modulo &m_modulo;
    QWidget *m_padre;
    QPointer<TfmRequisiciones> m_ventana;
    std::unique_ptr<MarcoDatosParticulares> m_datos;
    std::unique_ptr<LineasRequisicionGrid> m_lineas;
    std::unique_ptr<ConversionCotizacion> m_conversion;
    std::unique_ptr<DocumentosInventario> m_inventario;
};

// The requisitions view of the central list: "Abrir" on a row and "Nuevo"; back on the list, it
// stands on the requisition edited.
// Gives the window's keeper, for the features that add to the window.
std::shared_ptr<VentanaRequisiciones> registrarRequisiciones(RegistroComandos &registro,
                                                             ContextoModulo &contexto);

} // namespace rq
