#pragma once

#include "db/Query.h"
#include "db/Value.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace rq {

// The answer of a rule: allowed, or refused with the message to show and the control to focus
// (empty when none). Rules never ask the user; the window side shows what they return. A
// refusal without a message is one the window never offers (its control is disabled then):
// nothing is shown.
struct ResultadoRegla
{
    bool ok = true;
    QString mensaje;
    QString foco;

    static ResultadoRegla Permitido() { return {}; }
    static ResultadoRegla Rechazo(const QString &mensaje, const QString &foco = {})
    {
        return {false, mensaje, foco};
    }
    explicit operator bool() const { return ok; }
};

// What the rules look at in a requisition header: from the window's copy or from the row just
// read again under lock.
struct EstadoRequisicion
{
    QString estatus;
    bool nivel1 = false;
    bool nivel2 = false;
    QString creador;
    QDate fecha;

    static EstadoRequisicion De(const Row &fila);
    static EstadoRequisicion De(const QMap<QString, Value> &cabecera);
};

// The requisition's rules for saving, modifying, authorising, closing, cancelling and being
// quoted, as plain answers. Other features (the request for quotation, the module window, mass
// cancellation) call them without a window.
class ReglasRequisicion
{
public:
    using Permiso = std::function<bool(const QString &clave)>;

    struct Contexto
    {
        Permiso permiso;     // the session user's keys
        QString usuario;     // the session user, upper case
        QDate inicioCaptura; // capture period
        QDate finCaptura;
        bool usaNivel1 = true; // preference A1 "S"
        bool usaNivel2 = true; // preference A2 "S"
    };

    explicit ReglasRequisicion(Contexto contexto)
        : m_c(std::move(contexto))
    {}

    // A save needs lines and a date inside the capture period.
    ResultadoRegla PuedeGuardar(int renglones, const QDate &fecha) const;
    // "Actualizar": the capture period, then the rights below.
    ResultadoRegla PuedeModificar(const EstadoRequisicion &estado) const;
    // Keys 117/118/119 by the levels set and 402 for another user's requisition; checked when
    // modifying starts and again on the fresh row when the modification is written.
    ResultadoRegla DerechosDeModificacion(const EstadoRequisicion &estado) const;
    // A level box that may not change: level 1 while level 2 stands, level 2 when not in use.
    bool NivelBloqueado(int nivel, const EstadoRequisicion &estado) const;
    // Whether a level's box is enabled: level 1 while level 2 is not set; level 2 while level 1
    // is set or not in use.
    bool NivelHabilitado(int nivel, const EstadoRequisicion &estado) const;
    // Setting level 2 where its box is disabled (level 1, in use, not set): whoever asks is
    // refused without a word, as the window offers no such click.
    bool FaltaNivelAnterior(int nivel, const EstadoRequisicion &estado) const;
    // Setting or taking away a level on a stored requisition (not its key, which may be
    // replaced by a mail request). Level 2 out of order is refused without a message.
    ResultadoRegla PuedeCambiarNivel(int nivel, const EstadoRequisicion &estado) const;
    // Key 115 (level 1) or 116 (level 2).
    bool TieneDerechoNivel(int nivel) const;
    ResultadoRegla PuedeCerrar(const EstadoRequisicion &estado) const;
    ResultadoRegla PuedeCancelar(const EstadoRequisicion &estado, int cotizacionesVivas) const;
    // Authorised as far as the levels in use ask.
    bool Autorizada(const EstadoRequisicion &estado) const;
    // May this requisition be turned into a request for quotation (key 114, authorised).
    ResultadoRegla PuedeCotizarse(const EstadoRequisicion &estado) const;

    // What a line may hold: a quantity its column stores, never negative (0 stays allowed: an
    // article may be listed without units), and a date required of a year documents live in
    // (when given; an invalid date is one typed that does not read as a date). The focus names
    // the field.
    static ResultadoRegla CifrasRenglon(const Value &cantidad,
                                        const std::optional<QDate> &fechaSolicitada);

private:
    bool permiso(const char *clave) const
    {
        return m_c.permiso && m_c.permiso(QString::fromLatin1(clave));
    }
    Contexto m_c;
};

} // namespace rq
