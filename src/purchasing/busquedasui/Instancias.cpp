/*
 * Hands out one window of each search and article type, created on first use and kept until the
 * application object is destroyed. Every accessor goes through one template whose function-local
 * static pointer is separate per window type.
 */
#include "purchasing/busquedasui/Instancias.h"

#include "purchasing/busquedasui/TfmArticulo.h"
#include "purchasing/busquedasui/TfmBusqueda.h"
#include "purchasing/busquedasui/TfmExistenciaArts.h"
#include "purchasing/busquedasui/TfmNotasArt.h"

#include <QCoreApplication>

namespace rq {

namespace {

// Windows must go before the application object: they are deleted by its destructor.
template <typename Ventana>
Ventana &instancia()
{
    static Ventana *ventana = nullptr;
    if (!ventana) {
        ventana = new Ventana;
        // Registered once per creation: the post routine frees this type's window at shutdown.
        qAddPostRoutine([] {
            delete ventana;
            // Clearing the pointer means a call made after that routine builds and registers a new
            // window instead of returning a deleted one.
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

} // namespace rq
