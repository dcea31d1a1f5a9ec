#pragma once

#include <optional>

namespace rq {

// The views of the module window's central list. The numbers are those the settings file keeps
// and the list's statements are known by; 4, 5 and 6 open catalogue windows and leave the list
// as it is.
enum class Vista {
    Departamentos = 0,
    Requisitantes = 1,
    Requisiciones = 2,
    Cotizaciones = 3,
    Prioridades = 4,
    ClasificacionDocumentos = 5,
    ClasificacionDetalle = 6,
    CuentasContables = 11,
    CentrosCostos = 12,
    Fondos = 13,
    TiposCuentas = 14,
};

constexpr int numeroVista(Vista vista)
{
    return static_cast<int>(vista);
}

// The view of a stored number; nothing for a number that is no view.
constexpr std::optional<Vista> vistaDeNumero(int numero)
{
    switch (numero) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 11:
    case 12:
    case 13:
    case 14:
        return static_cast<Vista>(numero);
    default:
        return std::nullopt;
    }
}

} // namespace rq
