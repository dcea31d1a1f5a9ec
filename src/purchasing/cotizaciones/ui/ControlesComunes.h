#pragma once

#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"

#include <QString>

#include <functional>

class QLineEdit;

// What the request window and its tabs share to show a rule's answer and to search suppliers.
namespace rq::cotizaciones {

// Shows a refusal as its kind of message; answers whether the rule allowed the action. An
// allowed answer or one without a message shows nothing.
bool MostrarResultado(const ResultadoReglaCotizacion &r);

class Cotizacion;

// The request's save with its refusals shown; true when saved. A save refused because the
// series chosen was renamed or removed while the window was open offers the current series,
// and a yes saves again under it.
bool GuardarCotizacionMostrando(Cotizacion &documento);

// A search button at the right of an edit; F4 does the same (the window's event filter).
void BotonBusqueda(QLineEdit *edit, const std::function<void()> &buscar);

// The supplier search by key or by name with the edit's text, for the caller code `origen`;
// true when the choice is meant for that edit of the request window, which then holds it.
// `buscando` is set while the search is open, so the edit does not run its exit rule then.
bool BuscarProveedorEn(QLineEdit *edit, bool porClave, const QString &origen, bool *buscando);

} // namespace rq::cotizaciones
