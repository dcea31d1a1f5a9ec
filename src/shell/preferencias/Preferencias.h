#pragma once

#include "common/textos/LimitesCaptura.h"
#include "db/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace rq {
class Transaction;
}

// The module's per-company preferences (QZRQ_PREFER_MOD) as the preferences window keeps them:
// every key with its default, created when missing on opening; the form the window shows; and
// its save. Every statement runs on the window's transaction, so nothing is seen by the rest of
// the program until the save commits (or is kept when the window is cancelled).
namespace rq::preferencias {

// Defaults each installation changes: the shared report folder and the base address of the
// approval endpoint.
inline const QString kRutaPorDefecto = QStringLiteral("//SERVIDOR/Requisiciones/Reportes");
inline const QString kDireccionWebPorDefecto = QStringLiteral("http://localhost/");

struct ClavePreferencia
{
    QString nombre;
    QString defecto;
    // Ensured through LeerOCrearPreferencia (the keys of the budget tab).
    bool leerOCrear = false;
    // Ensured and read only when budgets are on at opening.
    bool soloConPresupuestos = false;
};

// Every key the window keeps, in the order it ensures them when it opens.
const std::vector<ClavePreferencia> &clavesPreferencias();

// The value of the key on the window's transaction; when the key has no row, inserts it with
// the default and returns the default. Throws DbError.
QString LeerOCrearPreferencia(Transaction &transaction, const QString &nombre,
                              const QString &defecto);

// The stored values as the window read them when it opened (a key it created, with the default
// it wrote): a save writes only the keys the window changed since, and refuses a key another
// workstation changed meanwhile.
struct PreferenciasLeidas
{
    // VALOR by key, a null VALOR as a null Value; a key without a row (a budget-only key while
    // budgets are off) is absent.
    QHash<QString, Value> valores;
    // SERIE of the purchase-order row of QZRQ_FOLIOS ("" when there is none).
    QString serieOrdenCompra;
};

// The opening: every key, in order, read or created with its default (the budget-only keys
// only when HAB_PRESUPUESTOS is "S"). Returns the value each key shows; the keys not read are
// absent. With `leidas`, also what each key holds as stored. Throws DbError.
QHash<QString, QString> AsegurarPreferencias(Transaction &transaction,
                                             PreferenciasLeidas *leidas = nullptr);

enum class TipoFolio {
    Ninguno,
    Manual,
    Automatico
};
enum class MovimientoInventario {
    Ninguno,
    Traspaso,
    Salida
};

// A reminder level: ActNotifAutN1, HrN1, MailsN1, MsjN1, ActNotifAutN1C (and N2).
struct Recordatorio
{
    bool activo = false;
    QString horas;
    QString correos;
    QString mensaje;
    bool consolidar = false;
};

// A mail for amounts out of range: ActNotifIFRN1, MailsIFRN1, MsjIFRN1 (and N2).
struct AvisoFueraDeRango
{
    bool activo = false;
    QString correos;
    QString mensaje;
};

// A mail notification check box with the edit beside it (nR1/enR1 ... nR3/enR3).
struct Notificacion
{
    bool activa = false;
    QString texto;
};

// The key pairs of `FormularioPreferencias::notificaciones`, in that order.
const std::array<std::pair<QString, QString>, 6> &clavesNotificaciones();

// What the window shows and edits: one field per control.
struct FormularioPreferencias
{
    // Tab "Requisiciones".
    TipoFolio tipoFolio = TipoFolio::Ninguno;
    QString serieOrdenCompra; // SERIE of the "O" row of QZRQ_FOLIOS
    bool oc1 = false, oc2 = false, oc3 = false, aceptarSinExis = false;
    MovimientoInventario movimiento = MovimientoInventario::Ninguno;
    int conceptoSalidaId = 0;
    QString conceptoSalidaNombre;
    bool activSerieDepto = false;
    QString ruta, rutaArchivos;
    bool a1 = false, a2 = false, a3 = false, a4 = false, a5 = false;
    QString ren1;
    bool r1 = false, r2 = false, r3 = false, r4 = false, r5 = false, r6 = false;
    bool cl1 = false, cl2 = false;
    bool provDetalle = false;
    QString costoCompra;   // "U" / "L"
    int decimalesUsar = 3; // 0 to 5
    bool cierreAut = false;
    QString minCierre;
    QString descRq, descSc;
    Recordatorio nivel1, nivel2;
    bool actPreDep = false;
    QString preDepOpcEjercido; // "O" / "S"
    bool actPreUsu = false;
    AvisoFueraDeRango fueraDeRango1, fueraDeRango2;

    // Tab "Presupuestos gubernamentales".
    bool habPresupuestos = false;
    QString subprograma, oficio, clase;
    bool incImpuesto = false;
    QString permTraspCentrosCostos; // "S" / "N" / "G"
    QString permTraspTipoFondos;    // "S" / "N" / "G"
    bool activarAutPresupAutom = false;
    bool crearPolFiscales = true; // "Si" / "No"
    QString tipoPoliza;           // NOMBRE of the host's journal type shown

    // Tab "Notificaciones".
    QString mailServidor, mailCorreoEmisor, mailPuerto;
    QString contraseniaCorreo;
    // Whether the user typed in the password edit. An untouched password that could not be
    // deciphered (`contraseniaLegible` false) is kept as stored.
    bool contraseniaModificada = false;
    bool contraseniaLegible = true;
    bool ssl = false, tls = false;
    std::array<Notificacion, 6> notificaciones; // nR1, nR2, nC1, nC2, nRC1, nR3
    QString mensajeNReq;

    // What the keys held when the window read them (CargarPreferencias fills it).
    PreferenciasLeidas leidas;
};

// The choices of the window's combo boxes: stored value and text.
struct Opcion
{
    QString valor;
    QString texto;
};
const std::vector<Opcion> &opcionesCostoCompra();
const std::vector<Opcion> &opcionesEjercido();
const std::vector<Opcion> &opcionesTraspasoCentros();
const std::vector<Opcion> &opcionesTraspasoFondos();

// The host's catalogues the window offers.
struct ConceptoSalida
{
    int conceptoInId = 0;
    QString nombre;
};
// Exit concepts with automatic folio, the transfer concept (36) left out.
std::vector<ConceptoSalida> LeerConceptosSalida(Transaction &transaction);
QString NombreConcepto(Transaction &transaction, int conceptoInId);
struct TipoPoliza
{
    int tipoPolizaId = 0;
    QString nombre;
    QString clave;
};
std::vector<TipoPoliza> LeerTiposPolizas(Transaction &transaction);

// The form the stored values show, by the rules of each control. `tipos` are the journal
// types (to show TIPO_POLIZA by name); `conceptoNombre` gives the name of a concept id;
// `claveCifrado` deciphers the mail password.
FormularioPreferencias formularioDesdeValores(const QHash<QString, QString> &valores,
                                              const std::vector<TipoPoliza> &tipos,
                                              const std::function<QString(int)> &conceptoNombre,
                                              const QString &claveCifrado);

// The whole opening of the window: keys ensured, then the form with what they held. Throws
// DbError.
FormularioPreferencias CargarPreferencias(Transaction &transaction, const QString &claveCifrado);

// What the number edits are called in a refusal.
inline const QString kCampoRenglones = QStringLiteral("El número de renglones de la requisición");
inline const QString kCampoMinutosCierre = QStringLiteral("Los minutos del cierre automático");
inline const QString kCampoHorasNivel1 = QStringLiteral("Las horas de la notificación del nivel 1");
inline const QString kCampoHorasNivel2 = QStringLiteral("Las horas de la notificación del nivel 2");
inline const QString kHorasMinimas = QStringLiteral("Debe indicar un número mayor a 1");
// The rows per line of the requisition grid: one digit.
inline constexpr CapacidadNumero kNumRenglones{1, 0};

// The minutes of auto-close and the hours of a reminder are read back as whole numbers: what is
// typed is read as leerNumeroCapturado reads a whole number ("1,440" is 1440) and stored as that
// number's digits. nullopt when the text is refused (`mensaje` then names `campo`); an empty text
// stays empty.
std::optional<QString> numeroEntero(const QString &texto, const QString &campo,
                                    QString *mensaje = nullptr);

// An hours edit (`campo`) left while its reminder is on, its text as typed: the refusal to show,
// nullopt when it passes. A text that is no whole number is refused naming the field; an empty
// one, or a number of 1 or less, with kHorasMinimas. The text is never changed.
std::optional<QString> ValidarHoras(const QString &horas, const QString &campo);

inline const QString kFaltaArticuloODescripcion =
    QStringLiteral("Es obligatorio el Campo del Artículo o la Descripción en la Requisición.");
inline const QString kFaltaSerieOrdenCompra = QStringLiteral(
    "Necesita ingresar la serie de orden de compra para poder guardar la configuración.");
inline const QString kMensajeNotificacionLargo =
    QStringLiteral("El mensaje de notificación solo soporta 100 caracteres.");

struct ResultadoGuardar
{
    enum class Foco {
        Ninguno,
        R1,
        Renglones,
        MinCierre,
        HorasNivel1,
        HorasNivel2,
        SerieOrdenCompra,
        Contrasenia,
        MensajeNReq
    };
    bool ok = false;
    QString mensaje; // shown when not ok
    Foco foco = Foco::Ninguno;
};

// The save: checks first, so a refused save writes nothing (neither ticked article nor
// description; rows per line that are no number of one digit; minutes that are no whole number;
// the hours of a ticked reminder as ValidarHoras refuses them; automatic folio without a
// purchase-order series; a new password that cannot be enciphered; a notification message over
// 100 characters). Then, in the window's order, each key whose value the form changed from what
// `formulario.leidas` holds: another administrator may have saved meanwhile, and a key this
// window did not change keeps what that save stored. Those keys are read again under a no-wait
// lock first; when one of them no longer holds what the window read, another workstation changed
// it too and nothing is written (kMensajeModificado). The purchase-order series is treated the
// same way (written with the automatic folio only when changed, its row read again under a
// lock), and the save commits. A key without a row is created rather than left unwritten,
// except the budget-only keys while budgets are off (never shown, so never overwritten). A
// database error (a lock conflict when another workstation holds a key) rolls this save back to
// where it started and is thrown (DbError); the window's earlier work stays pending.
ResultadoGuardar GuardarPreferencias(Transaction &transaction,
                                     const FormularioPreferencias &formulario,
                                     const QString &claveCifrado);

} // namespace rq::preferencias
