#pragma once

#include <QPointer>

#include <functional>
#include <memory>

namespace rq {

// A window of the module made on first use and kept for later ones: windows read the module
// state when they are made, so they are made only when the session is up. `crear` gives the
// window its parent (the module window), which deletes it; a window deleted meanwhile is made
// again.
template <typename Ventana>
std::function<Ventana &()> ventanaUnica(std::function<Ventana *()> crear)
{
    auto instancia = std::make_shared<QPointer<Ventana>>();
    return [instancia, crear = std::move(crear)]() -> Ventana & {
        if (!*instancia)
            *instancia = crear();
        return **instancia;
    };
}

} // namespace rq
