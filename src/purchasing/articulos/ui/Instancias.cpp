/*
 * Gives each search, article, stock and notes window one instance, made on first use and deleted
 * with the application object. It also wraps the supplier search by name for the expense dialog.
 */
#include "purchasing/articulos/ui/Instancias.h"

#include "purchasing/articulos/ui/TfmArticulo.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"
#include "purchasing/articulos/ui/TfmExistenciaArts.h"
#include "purchasing/articulos/ui/TfmNotasArt.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace rq {

namespace {

// Windows must go before the application object: they are deleted by its destructor.
template <typename Ventana>
Ventana &instancia()
{
    // Each instantiation of the template has its own static, so there is one pointer per window
    // type.
    static Ventana *ventana = nullptr;
    if (!ventana) {
        ventana = new Ventana;
        // The post routine deletes the window when the application object goes and clears the
        // pointer, so a call after that makes a new window.
        qAddPostRoutine([] {
            delete ventana;
            ventana = nullptr;
        });
    }
    return *ventana;
}

} // namespace

TfmBuscProvNom &fmBuscProvNom()
{
    return instancia<TfmBuscProvNom>();
}

TfmBuscProvClave &fmBuscProvClave()
{
    return instancia<TfmBuscProvClave>();
}

TfmBuscArtNom &fmBuscArtNom()
{
    return instancia<TfmBuscArtNom>();
}

TfmBuscArtClave &fmBuscArtClave()
{
    return instancia<TfmBuscArtClave>();
}

TfmArticulo &fmArticulo()
{
    return instancia<TfmArticulo>();
}

TfmExistenciaArts &fmExistenciaArts()
{
    return instancia<TfmExistenciaArts>();
}

TfmNotasArt &fmNotasArt()
{
    return instancia<TfmNotasArt>();
}

int buscarProveedorGasto(const QString &texto)
{
    TfmBuscProvNom &fm = fmBuscProvNom();
    // Text, caller code and department are all set before ArmarBusqueda, so the statement and the
    // destination come from them; Seleccion is read once exec returns.
    fm.eClave->setText(texto);
    fm.Origen = QStringLiteral("26");
    fm.DepartamentoId = 0;
    fm.ArmarBusqueda();
    fm.exec();
    const busquedas::Seleccion &seleccion = fm.Seleccion();
    // Anything but an accepted choice meant for ProveedorId of TfmAgregarGasto gives 0, such as a
    // close without a choice.
    if (!seleccion.para(QStringLiteral("TfmAgregarGasto"), QStringLiteral("ProveedorId")))
        return 0;
    return seleccion.valor.asInt();
}

} // namespace rq
