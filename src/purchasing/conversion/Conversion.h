#pragma once

#include "purchasing/conversion/PartidasConversion.h"
#include "purchasing/documentos/PiezasDocumento.h"

#include <QString>

#include <vector>

namespace rq::conversion {

// What a conversion rule answers: done, or refused with the message to show (never asked
// here) and the row of the list it concerns.
struct ResultadoConversion
{
    enum class Tipo {
        Informacion,
        Error
    };
    bool ok = true;
    QString mensaje;
    Tipo tipo = Tipo::Informacion;
    int renglon = -1;

    static ResultadoConversion Bien() { return {}; }
    static ResultadoConversion Rechazo(const QString &mensaje, Tipo tipo = Tipo::Error,
                                       int renglon = -1)
    {
        return {false, mensaje, tipo, renglon};
    }
};

extern const QString kUnidadesIncorrectas;
extern const QString kSinSeleccion;
extern const QString kUnidadesMayores;
extern const QString kErrorPartidas;

// The unit bound of the unit-controlled dialog: with OC3 "S" a line may not take more units
// than it has to quote.
ResultadoConversion VerificarUnidades(const Renglon &renglon, const QString &oc3);

// A refusal when the supplier's currency has no usable rate and some line must be priced by
// it; a zero price or a failed division would follow otherwise.
ResultadoConversion VerificarTipoCambio(PartidasConversion &partidas, int doctoRqId,
                                        int proveedorId, bool soloSeleccionados);

// Turning one requisition into a new request for quotation, from the requisition window.
// Everything the conversion does runs in the new request's transaction (the request window's
// `trTrans`) under the savepoint "CONVERSION": the listing's updates of the requisition lines,
// the units the dialog takes and the copy that creates the request with its links. So the
// units are committed only with the request, when the user saves it there; a cancelled dialog,
// a failed copy, a request left unsaved, a killed program or a lost server leave every line as
// it was. Until then the transaction holds the requisition's lines: another workstation that
// converts the same requisition, or only opens its conversion dialog, meets the lock at once.
class ConversionRequisicion
{
public:
    enum class Via {
        Simple,
        ControlUnidades
    };

    // `trCotizacion` is started (or restarted) by the caller and belongs to the request that
    // the conversion creates.
    ConversionRequisicion(Transaction &trCotizacion, const QString &usuario)
        : m_tr(trCotizacion)
        , m_usuario(usuario)
    {}

    // The requisition's header as stored, read under a no-wait lock that holds it until this
    // transaction ends (no other workstation cancels, closes or takes a level from it while the
    // request is made from it), with `verificar`'s answer on it: refused with that answer.
    // Writes nothing; call it before Abrir. Throws DbError (the lock conflict when another
    // workstation holds the header).
    ResultadoConversion BloquearRequisicion(int doctoRqId,
                                            const VerificacionRequisicion &verificar);
    // Remembers the lines and lists them (the listing updates every line; a line another
    // workstation is converting gives the lock conflict). `modo` "P"/"T" for the simple way.
    // Throws DbError.
    std::vector<Renglon> Abrir(Via via, int doctoRqId, const QString &modo);
    // The dialog was cancelled: nothing of it stays.
    void Descartar();
    // The dialog's save: the chosen rows (all checked before anything is written) and the
    // supplier of the new request. Lines not chosen are not copied. A supplier whose currency
    // has no usable rate is refused and nothing of the save stays. Throws DbError.
    ResultadoConversion Guardar(const std::vector<Renglon> &renglones, int proveedorId);
    // The new request from what the dialog chose, in the same transaction. On failure nothing
    // of the conversion stays (the lines are as they were before the dialog) and the refusal
    // says why. Throws nothing.
    ResultadoConversion Crear(int *nuevoId);

    Transaction &transaccion() { return m_tr; }
    int proveedorId() const { return m_proveedorId; }
    int doctoRqId() const { return m_doctoRqId; }

private:
    Transaction &m_tr;
    QString m_usuario;
    Via m_via = Via::Simple;
    int m_doctoRqId = 0;
    int m_proveedorId = 0;
    bool m_abierta = false;
    std::vector<Cantidades> m_antes;
};

// Adding a requisition to an existing request (the request window's transaction `trTrans`):
// the chosen units and the copy are one step, permanent when the request is saved and undone
// with it when the request is left unsaved, so leaving gives back exactly what was added.
// With nothing chosen (and `modo` "P") nothing is added, not even the link.
ResultadoConversion AgregarRequisicion(Transaction &trCotizacion, int doctoRqId, int doctoCotId,
                                       const std::vector<Renglon> &renglones, const QString &modo,
                                       const QString &usuario);

// Removing a requisition from a request (`ligadas` requisitions are linked to it): the units
// go back to the requisition lines and the request lines and link go, all in the request's
// transaction as one step; a failure (a line another workstation holds) keeps everything and
// is reported.
ResultadoConversion QuitarRequisicion(Transaction &trCotizacion, int doctoRqId, int doctoCotId,
                                      int ligadas);

} // namespace rq::conversion
