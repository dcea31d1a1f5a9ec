#pragma once

#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "purchasing/documentos/DoctosRq.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/cotizaciones/PreciosRenglon.h"
#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"

#include <QDate>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rq {
class Modulo;
class DatosParticulares;
class ArchivosLigados;
} // namespace rq

namespace rq::cotizaciones {

class DetalleCotizacion;
class ControlPresupuestal;
class PreciosProveedores;

// One request for quotation as its window edits it: the header with its lookups, the window's
// modes, the load, the header defaults, the save with the first-save folio, and the rules of
// modifying, closing, cancelling and leaving. No widgets and no questions: every rule answers
// with a ResultadoReglaCotizacion that the window shows; a step that needs a yes/no is split in a
// check and an action the window calls after asking.
//
// All work runs in the document's own transaction `trTrans()` until a save, close or cancel
// commits it. The header of a new request is inserted when it is prepared (with a temporary
// folio) and exists only inside that uncommitted transaction; leaving without saving rolls it
// back.
class Cotizacion
{
public:
    enum class Modo {
        Nuevo,
        Existente
    };
    // The tool bar commands whose state follows the document.
    enum class Boton {
        Guardar,
        ToolButton1, // "Guardar y continuar": save and reload
        Actualizar,
        Cerrar
    };

    explicit Cotizacion(Modulo &modulo);
    ~Cotizacion();
    Cotizacion(const Cotizacion &) = delete;
    Cotizacion &operator=(const Cotizacion &) = delete;

    Transaction &trTrans() { return m_trTrans; }
    Transaction &trTrans2() { return m_trTrans2; }
    Modulo &modulo() { return m_modulo; }
    DetalleCotizacion &lineas() { return *m_lineas; }
    // The budget grid (tab "Control Presupuestal"), read with the lines at every load.
    ControlPresupuestal &presupuesto() { return *m_presupuesto; }
    // The three suppliers' prices (tab "Cotización a 3 proveedores"), read with the lines.
    PreciosProveedores &precios() { return *m_precios; }
    void setDatosParticulares(DatosParticulares *datos) { m_datos = datos; }
    // The files linked to the request: read at every load, stored with the save.
    void setArchivos(ArchivosLigados *archivos) { m_archivos = archivos; }

    // ---- Window state ----
    int DoctoRqId = 0;             // 0 asks for a new request
    // The caller created the request in trTrans, uncommitted, with the units it took from the
    // requisition: both are committed by the save and both go with "Salir".
    bool DesdeRequisicion = false;
    Modo ModoDocumento = Modo::Nuevo;
    bool RequisicionAgregada = false;
    bool DocumentoGuardado = false;
    QString AutorizacionPorCorreo = QStringLiteral("N");
    QString IncImpuesto;

    FuenteCosto fuenteCosto() const { return m_fuenteCosto; }
    bool rechazarVariacion() const { return m_rechazarVarCosto == QLatin1String("S"); }
    Decimal pctjeVariacion() const { return m_pctjeVarCosto; }
    bool ProvDetalle() const { return m_provDetalle; }
    QString usuario() const;
    bool TienePermiso(const QString &clave) const;

    // Runs after every successful save: a request made from a requisition tells the
    // requisition window that it was saved (its CotizacionGuardada).
    std::function<void()> AlGuardar;

    // ---- Opening, loading, saving, leaving ----
    void FormShow();
    void CargarCotizacion();
    // Validates and stores; on a refusal nothing of the save stays in the transaction (no
    // consecutive is spent). Throws nothing: a database error comes back as a refusal.
    ResultadoReglaCotizacion GuardarCotizacion();
    // After a save refused because the series chosen was renamed or removed while the window
    // was open: the question offering another series (empty when none is offered), and
    // that series chosen, to be saved again under it after the user's yes.
    QString PreguntaSerieOfrecida() const;
    ResultadoReglaCotizacion ElegirSerieOfrecida();
    // Posts the header (defaults first) and re-reads it.
    ResultadoReglaCotizacion GuardarCabecera();
    // "Salir": quantities back where due, then everything uncommitted is rolled back.
    void Salir();
    // Header, lines and lookups read again inside the transaction, where additions and removals
    // of requisitions wait for the save.
    void RefrescarDatos();
    // A request without supplier takes the one of its first line with a supplier.
    ResultadoReglaCotizacion ProveedorDeLineas();
    // The department of the requester the request names; 0 when none. Throws DbError.
    int DepartamentoRequisitante();
    // The request's requester (the caller asks and tests the right first).
    ResultadoReglaCotizacion CambiarRequisitante(int requisitanteId);
    void FormClose();

    // ---- Header ----
    Value campo(const QString &nombre) const { return m_cabecera.value(nombre.toUpper()); }
    QString Estatus() const { return campo(QStringLiteral("ESTATUS")).asString(); }
    QString Folio() const { return campo(QStringLiteral("FOLIO")).asString(); }
    int proveedorCabecera() const { return campo(QStringLiteral("PROVEEDOR_ID")).asInt(); }
    // The request's date: only while editable, after the picker's entry check passed, and
    // with key 405; false when refused (the header keeps its date).
    bool setFecha(const QDate &fecha);
    void setDescripcion(const QString &texto);
    // The header's delivery date (while editable): a date outside the years documents live
    // in (01/01/1900 to 31/12/2099) is refused with its message and the header keeps its own.
    ResultadoReglaCotizacion setFechaEntrega(const QDate &fecha);
    // Lookup choices (index into the lists below).
    void setAlmacen(int indice);
    void setCondPago(int indice);
    void setPrioridad(int indice);
    void setClasificacion(int indice);
    void setSerie(int indice);
    // Leaving the currency combo with its text.
    ResultadoReglaCotizacion SalirMoneda(const QString &nombre);
    // Picking or leaving the requester combo.
    ResultadoReglaCotizacion SalirRequisitante(int indice);
    // Entering the date picker (dbdtpFechaEnter): without key 405 the picker becomes
    // read-only and the answer is the refusal, with the requester to focus.
    ResultadoReglaCotizacion EntrarFecha();
    // Leaving the supplier key edit (with the name edit's text) and the supplier name edit.
    ResultadoReglaCotizacion dbClaveProvExit(const QString &clave, const QString &nombre);
    ResultadoReglaCotizacion dbNombreProvExit(const QString &nombre);
    void dbClaveProvEnter() { m_proveedorRecordado = proveedorCabecera(); }
    // A line supplier's currency becomes the header's (while the header is editable).
    ResultadoReglaCotizacion MonedaDeProveedorLinea(int monedaId);
    // Supplier n (1 to 3) of the three suppliers' prices: its id and key (null clears it),
    // posted with the header. Unlike the request's supplier on the tab "General", the currency
    // and the payment terms stay.
    ResultadoReglaCotizacion PonerProveedorPrecios(int n, const Value &id, const Value &clave);

    const std::vector<Row> &Requisitantes() const { return m_requisitantes; }
    const std::vector<Row> &Series() const { return m_series; }
    const std::vector<Row> &CondicionesPago() const { return m_condPago; }
    const std::vector<Row> &Almacenes() const { return m_almacenes; }
    const std::vector<Row> &Monedas() const { return m_monedas; }
    const std::vector<Row> &Prioridades() const { return m_prioridades; }
    const std::vector<Row> &Clasificaciones() const { return m_clasificaciones; }
    int requisitanteActual() const { return m_requisitante; }
    int serieActual() const { return m_serie; }
    int condPagoActual() const { return m_condPago_i; }
    int almacenActual() const { return m_almacen; }
    int prioridadActual() const { return m_prioridad; }
    int clasificacionActual() const { return m_clasificacion; }
    QString monedaTexto() const { return m_monedaTexto; }

    // ---- What the window shows ----
    bool habilitado(Boton b) const { return m_habilitados.value(int(b)); }
    bool soloLectura() const { return m_soloLectura; }
    QString lblEstado() const { return m_lblEstado; }
    bool serieVisible() const { return m_serieVisible; }
    bool folioVisible() const { return m_folioVisible; }
    bool fechaEditable() const { return m_fechaEditable; }
    bool requisitanteHabilitado() const { return m_requisitanteHabilitado; }
    bool folioOcmVisible() const { return m_folioOcmVisible; }
    bool enviarSolicitudVisible() const { return AutorizacionPorCorreo != QLatin1String("N"); }
    bool tabPreciosVisible() const { return m_tabPrecios; }
    bool tabPresupuestoVisible() const { return m_tabPresupuesto; }
    bool cotizarParcialHabilitado() const { return !m_soloLectura; }

    // Layout by preferences (ConfigurarPantalla).
    struct Pantalla
    {
        bool clasificacionCabecera = false; // CL1
        bool columnaClasificacion = false;  // CL2
        bool nivelesRequisicion = true;     // A1
        bool nivel2Requisicion = true;      // A2
        bool nivelCot1 = true;              // A3
        bool nivelCot2 = true;              // A5
        bool nivelesCotizacion = true;      // A3 or A5
        bool autorizacionRenglon = true;    // A4
        bool dobleClicAutorizacion = false; // A4 "S": a double click shows the line's levels
        QString UltimoNivelCot;
        bool proveedorPorLinea = false; // PROV_DETALLE
    };
    const Pantalla &pantalla() const { return m_pantalla; }
    void ConfigurarPantalla();
    // Which grid columns show (ConfigurarColumnasDetalle), by DetalleCotizacion::Columna.
    std::vector<bool> ColumnasVisibles() const;

    // ---- Tool bar rules ----
    // "Modificar": refusals in their order; on success the request is editable.
    ResultadoReglaCotizacion Actualizar();
    // "Cerrar": the permission check, then (after the window's yes) the close.
    ResultadoReglaCotizacion PermitirCerrar();
    bool PreguntarAlCerrar() const { return ModoDocumento == Modo::Existente; }
    ResultadoReglaCotizacion CerrarCotizacion();
    // "Cancelar": the checks before the question, then the cancel.
    ResultadoReglaCotizacion PermitirCancelar();
    bool PreguntarAlCancelar() const { return ModoDocumento == Modo::Existente; }
    ResultadoReglaCotizacion CancelarCotizacion();

private:
    bool permiso(const QString &clave);
    QString preferencia(const QString &nombre);
    void SoloLectura(bool activo);
    void MostrarEstatus();
    void LeerCabecera();
    void AplicarDefaultsCabecera();
    void PostCabecera(bool insertar = false);
    void CargarListas();
    void posicionarListas();
    bool fechaEnCaptura(const QDate &fecha) const;
    ResultadoReglaCotizacion guardar();
    ResultadoReglaCotizacion AsignarFolio(const QString &candidato, const QString &sinFolio,
                                          bool depto);
    // The stored row under lock; refuses when it is gone, no longer open, or changed by
    // another workstation since it was read.
    ResultadoReglaCotizacion VerificarFilaVigente(bool exigirAbierta = true);
    std::vector<Row> leer(const QString &sql);

    Modulo &m_modulo;
    Transaction m_trTrans;
    Transaction m_trTrans2;
    std::unique_ptr<DetalleCotizacion> m_lineas;
    std::unique_ptr<ControlPresupuestal> m_presupuesto;
    std::unique_ptr<PreciosProveedores> m_precios;
    DatosParticulares *m_datos = nullptr;
    ArchivosLigados *m_archivos = nullptr;

    Campos m_cabecera;
    // The header as last read or written: what an update compares with.
    Campos m_leida;
    QString m_descripcionDefault;
    QString m_activSerieDepto;
    QString m_rechazarVarCosto = QStringLiteral("N");
    Decimal m_pctjeVarCosto;
    FuenteCosto m_fuenteCosto = FuenteCosto::UltimaCompra;
    bool m_provDetalle = false;
    int m_proveedorRecordado = 0;
    int m_monedaRecordada = 0;
    QString m_monedaTexto;
    QString m_lblEstado;
    QHash<int, bool> m_habilitados;
    bool m_soloLectura = true;
    bool m_serieVisible = false;
    bool m_folioVisible = true;
    bool m_fechaEditable = true;
    bool m_requisitanteHabilitado = true;
    bool m_folioOcmVisible = true;
    bool m_tabPrecios = false;
    bool m_tabPresupuesto = false;
    Pantalla m_pantalla;

    std::vector<Row> m_requisitantes, m_series, m_condPago, m_almacenes, m_monedas, m_prioridades,
        m_clasificaciones;
    // What the last save found of a series renamed or removed meanwhile.
    std::optional<FolioDeSerie> m_serieCambiada;
    int m_requisitante = -1, m_serie = -1, m_condPago_i = -1, m_almacen = -1, m_prioridad = -1,
        m_clasificacion = -1;
};

} // namespace rq::cotizaciones

namespace rq::cotizaciones {

// Without key 123 / 124.
inline const QString kMensajeSinPermisoCerrar =
    QStringLiteral("Necesita tener permisos para cerrar una solitud de cotización.");
inline const QString kMensajeSinPermisoCancelar =
    QStringLiteral("Necesita tener permisos para cancelar una solitud de cotización.");

// The close and the cancel of one stored request for quotation, as "Cerrar" and "Cancelar" of
// its window do them and as the mass cancellation does them for each request, on the caller's
// transaction under one savepoint ("CERRAR", "CANCELAR"); nothing is committed. The row is
// re-read under a no-wait lock and refused (kMensajeModificado) when it is gone, when one of
// `vigiladas` differs from `leida` (another workstation changed what the caller read) or,
// with `exigirAbierta`, when it is no longer open. The cancel is refused while a live purchase
// order was generated from the request; it gives the request's units back to its requisitions
// and, with budget control on, recalculates the request's accounts over the budget period.
// The caller tests the keys (123, 124) first. Throw DbError, the savepoint rolled back.
ResultadoReglaCotizacion CerrarCotizacionEn(Transaction &tr, int doctoRqId, const Campos &leida,
                                            const QStringList &vigiladas, bool exigirAbierta);
ResultadoReglaCotizacion CancelarCotizacionEn(Transaction &tr, const Modulo &modulo, int doctoRqId,
                                              const Campos &leida, const QStringList &vigiladas,
                                              bool exigirAbierta);

} // namespace rq::cotizaciones
