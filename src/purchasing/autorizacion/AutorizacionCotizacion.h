#pragma once

#include "budget/informacion/ImportesUsuarios.h"
#include "budget/informacion/InformacionPresupuesto.h"
#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"

#include <QString>

#include <functional>
#include <optional>

namespace rq {
class Transaction;
namespace cotizaciones {
class Cotizacion;
}
} // namespace rq

namespace rq::autorizacion {

using cotizaciones::ResultadoReglaCotizacion;

// What the department budget window shows: the month's figures and the amount to carry.
struct ConsultaPresupuestoDepto
{
    presupuesto::PresupuestoDepto figuras;
    Decimal importe;
    bool leido = false; // false: the query failed and its message was shown
};

// Everything that sets or takes away an authorisation of a request for quotation: the two
// header levels (a press and a release per click, with the user's amount range, the department
// budget of the last level and the request by e-mail), the line authorisation and the
// authorisation from open orders. No widgets: messages go to `Avisar`, questions to
// `Confirmar` (answered "No" without it); the notification window and the department budget
// window are opened through their callbacks.
//
// Rights are tested again on the row being written: a header level is written only by a user
// holding its key, after the amount range and (last level) the department budget allowed it,
// on the header re-read under a no-wait lock; the lines that follow the header and the level
// are one savepoint scope committed together. Line and budget authorisations stay in the
// request's transaction until its save.
class AutorizacionCotizacion
{
public:
    explicit AutorizacionCotizacion(cotizaciones::Cotizacion &documento);

    std::function<void(const ResultadoReglaCotizacion &)> Avisar;
    std::function<bool(const QString &)> Confirmar;
    // MostrarNotificacion of the request window ("nC1", "nC2", "nRC1").
    std::function<void(const QString &clave)> MostrarNotificacion;
    // The department budget window (TfmIPresupuesto), shown with what was read.
    std::function<void(const ConsultaPresupuestoDepto &)> MostrarPresupuestoDepto;

    static const QString kNoDesautorizar;
    static const QString kFueraDeRango;
    static const QString kFueraDeRangoConAviso;
    static const QString kPresupuestoInsuficiente;
    static const QString kGuardeDocumento;
    static const QString kErrorTotal;
    static QString SinPermisoNivel(int nivel);

    // ---- Window state ----
    QString TieneDerechoNivel = QStringLiteral("N");
    QString NotificacionPendiente;
    void FormShow();
    bool enviarSolicitudVisible() const { return m_enviarVisible; }
    // Whether a level box can be ticked by the user (set by the press) and whether it is
    // enabled (level 2 follows level 1; level 1 is fixed while level 2 is set).
    bool cajaSoloLectura(int nivel) const { return m_soloLectura[nivel == 2]; }
    bool cajaHabilitada(int nivel) const;
    bool nivelPuesto(int nivel) const;

    // ---- Header levels ----
    // The press on the box of `nivel`: false when a message ended the click (no release).
    bool PresionarNivel(int nivel);
    // The release: grants the level when the box was clear, takes it away when it was set.
    void SoltarNivel(int nivel);
    // "Enviar solicitud".
    void EnviarSolicitud();

    bool ExigirGuardado();
    bool AutorizacionBloqueada(bool activo, int nivel);
    // Level 2 is granted only where its box is enabled: on top of level 1, or alone while level
    // 1 is not in use (A3 "N", as the window loaded it). A grant out of that order changes
    // nothing and says nothing, as its disabled box would.
    bool FaltaNivelAnterior(int nivel) const;
    std::optional<presupuesto::RangoImportes> RangoImportesUsuario(int nivel);
    // The request's total and the total of its authorised lines; nullopt (after the error
    // message) when it could not be computed: a failed total never passes as 0.
    std::optional<Decimal> TotalDocumento();
    std::optional<Decimal> TotalAutorizado();

    // ---- The amount-range notice (the amount lies outside the user's range) ----
    struct AvisoImporte
    {
        QString Correos;                   // MailsIFRN1 (2): recipients
        QString Activo = QStringLiteral("N"); // "S": switched on with recipients and text
        QString Mensaje;                   // MsjIFRN1 (2)
    };
    // The notice of level 1 or 2 as the preferences set it. Throws DbError.
    AvisoImporte LeerAvisoImporte(int nivel);
    // Mails the notice to `correos` with the module's mail settings, off the window thread
    // under a progress that offers to stop it, and says the outcome: "Mensajes enviados!", or
    // "No fue posible enviar mensajes." with the reason beneath.
    void EnviarAvisoImporte(int nivel, const QString &correos, const QString &mensaje);

    // ---- Lines ----
    struct Paso
    {
        bool guardar = false; // the window saves, reloads and returns to the line
        int doctoRqDetId = 0;
    };
    // "Cambiar Autorización del renglón" of the tab "General", on a line of the article grid.
    Paso Button1Click(int filaLinea);
    // "Autorizar artículos en órdenes abiertas"; always 0.
    int AutorizarOrdenesAbiertas();

private:
    QString preferencia(const QString &nombre);
    // The department budget of the last level: true when it carries the authorised total or
    // the user may order without budget (key 552); false after its message.
    bool PresupuestoDeptoSuficiente();
    void AutorizarPartidasEncabezado(int nivel, bool activo);
    void notificar(const QString &clave);
    void avisar(const ResultadoReglaCotizacion &r);
    std::optional<Decimal> total(bool autorizadas);
    Transaction &tr();

    cotizaciones::Cotizacion &m_documento;
    bool m_soloLectura[2] = {false, false};
    bool m_enviarVisible = false;
};

} // namespace rq::autorizacion
