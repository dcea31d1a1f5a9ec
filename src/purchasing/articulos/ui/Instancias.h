#pragma once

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

} // namespace rq
