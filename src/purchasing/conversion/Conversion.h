#pragma once

#include "purchasing/conversion/PartidasConversion.h"

#include <QString>

#include <vector>

namespace rq::conversion {

// What a conversion rule answers: done, or refused with the message to show (never asked
// here) and the row of the list it concerns.
struct Resultado
{
    enum class Tipo {
        Informacion,
        Error
    };
    bool ok = true;
    QString mensaje;
    Tipo tipo = Tipo::Informacion;
    int renglon = -1;

    static Resultado Bien() { return {}; }
    static Resultado Rechazo(const QString &mensaje, Tipo tipo = Tipo::Error, int renglon = -1)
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
Resultado VerificarUnidades(const Renglon &renglon, const QString &oc3);

// A refusal when the supplier's currency has no usable rate and some line must be priced by
// it; a zero price or a failed division would follow otherwise.
Resultado VerificarTipoCambio(PartidasConversion &partidas, int doctoRqId, int proveedorId,
                              bool soloSeleccionados);

// Turning one requisition into a new request for quotation, from the requisition window.
// Every step runs in the requisition window's transaction under the savepoint "CONVERSION":
// a cancelled or refused dialog leaves the lines as they were. Once the window commits the
// chosen units, the copy runs in the request window's transaction; when it fails, or the new
// request is never saved, the requisition lines are put back to what they were before (unless
// another workstation changed them since, which is reported).
class ConversionRequisicion
{
public:
    enum class Via {
        Simple,
        ControlUnidades
    };

    ConversionRequisicion(Transaction &trRequisicion, const QString &usuario)
        : m_tr(trRequisicion)
        , m_usuario(usuario)
    {}

    // Remembers the lines and lists them (the listing updates every line; a line another
    // workstation is converting gives the lock conflict). `modo` "P"/"T" for the simple way.
    // Throws DbError.
    std::vector<Renglon> Abrir(Via via, int doctoRqId, const QString &modo);
    // The dialog was cancelled: nothing of it stays.
    void Descartar();
    // The dialog's save: the chosen rows (all checked before anything is written) and the
    // supplier of the new request. Lines not chosen are not copied. A supplier whose currency
    // has no usable rate is refused and nothing of the save stays. Throws DbError.
    Resultado Guardar(const std::vector<Renglon> &renglones, int proveedorId);
    // Before the requisition window commits: the copy will be able to price every line.
    Resultado VerificarCopia();
    // After the commit: the new request in `trCotizacion` (one savepoint). A failure puts the
    // requisition lines back. Throws nothing; a database error comes back as a refusal.
    Resultado Crear(Transaction &trCotizacion, int *nuevoId);
    // The new request was left unsaved: the requisition lines go back.
    Resultado Deshacer();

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
    std::vector<Cantidades> m_escritas;
};

// Adding a requisition to an existing request (the request window's transaction `trTrans`):
// the chosen units and the copy are one step, permanent when the request is saved and undone
// with it when the request is left unsaved, so leaving gives back exactly what was added.
// With nothing chosen (and `modo` "P") nothing is added, not even the link.
Resultado AgregarRequisicion(Transaction &trCotizacion, int doctoRqId, int doctoCotId,
                             const std::vector<Renglon> &renglones, const QString &modo,
                             const QString &usuario);

// Removing a requisition from a request (`ligadas` requisitions are linked to it): the units
// go back to the requisition lines and the request lines and link go, all in the request's
// transaction as one step; a failure (a line another workstation holds) keeps everything and
// is reported.
Resultado QuitarRequisicion(Transaction &trCotizacion, int doctoRqId, int doctoCotId, int ligadas);

} // namespace rq::conversion
