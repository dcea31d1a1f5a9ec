#pragma once

class QString;

namespace rq {

class TfmArticulo;
class TfmBuscArtClave;
class TfmBuscArtNom;
class TfmBuscProvClave;
class TfmBuscProvNom;
class TfmExistenciaArts;
class TfmNotasArt;

// The single instance of each window, made on first use and kept (with its settings) until
// the application object goes. Every caller (requisition, request for quotation, conversion
// dialogs, expenses) shows the same instance.
TfmBuscProvNom &fmBuscProvNom();
TfmBuscProvClave &fmBuscProvClave();
TfmBuscArtNom &fmBuscArtNom();
TfmBuscArtClave &fmBuscArtClave();
TfmArticulo &fmArticulo();
TfmExistenciaArts &fmExistenciaArts();
TfmNotasArt &fmNotasArt();

// The supplier search by name as the expense dialog "Agregar gasto" opens it (caller "26"),
// given to that dialog by the module window: shown with `texto` typed in; the id of the
// supplier chosen, 0 when the search closed without a choice.
int buscarProveedorGasto(const QString &texto);

} // namespace rq
