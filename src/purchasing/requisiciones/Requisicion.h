#pragma once

#include "db/Query.h"
#include "db/Transaction.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/documentos/PiezasDocumento.h"
#include "purchasing/requisiciones/ReglasRequisicion.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rq {

class Modulo;
class FoliosDocumento;
class DoctosRq;
class LineasRequisicionSql;
class ReportRunner;

// One requisition as its window edits it: the header row with its lookups (requesters,
// priorities, classifications, series, departments), the window's modes, the load and the
// save with the first-save folio, the rules for modifying, authorising, closing and
// cancelling, the related documents, the notifications list and printing. No widgets: the
// window shows what this holds and calls these routines from its handlers; every message goes
// through the dialog service. The rules themselves live in ReglasRequisicion, which answers
// without asking; this class asks and shows.
//
// Another workstation may change the requisition while this window shows it. Every write
// (modification, levels, close, cancel) reads the row again under a no-wait lock in this
// window's transaction, asks the rules again of that fresh row, and is refused when the row no
// longer is what the window showed; a modification writes only the columns the window changed.
//
// All work runs in the window's own transaction `trTrans()` until a save commits it. The
// header of a new requisition is inserted when the window opens (with a temporary folio) and
// exists only inside that uncommitted transaction; closing without saving rolls it back.
class Requisicion
{
public:
    // The window's commands whose state changes with the document.
    enum class Boton {
        Guardar,        // tbGuardar: save and close
        ToolButton1,    // save and reload
        CancelarMods,   // tbCancelarMods (hidden)
        Actualizar,     // tbActualizar: modify
        Cerrar,         // tbCerrar: close the requisition
        Convertir,      // "Elaborar solicitud de cotización"
        CotizarParcial, // "Cotizar en forma parcial"
    };

    explicit Requisicion(Modulo &modulo);
    ~Requisicion();
    Requisicion(const Requisicion &) = delete;
    Requisicion &operator=(const Requisicion &) = delete;

    Transaction &trTrans() { return m_trTrans; }

    // Pieces that other parts of the program provide; each may be left unset.
    // The line grid; by default the stored lines, read-only.
    void setLineas(LineasDocumento *lineas);
    LineasDocumento &lineas() { return *m_lineas; }
    void setDatosParticulares(DatosParticulares *datos) { m_datos = datos; }
    void setReportRunner(ReportRunner *runner) { m_runner = runner; }
    void setConversion(ConversionCotizacion *conversion) { m_conversion = conversion; }
    // Opens the notification window; when unset notifications are not offered.
    std::function<void(const SolicitudNotificacion &)> AbrirNotificacion;
    // Shows a sent notification's message (a double click on the notifications list).
    std::function<void(const QString &mensaje)> MostrarMensaje;
    // After the window closed: the module window refreshes its list and places it on the id.
    std::function<void(int doctoRqId)> AlCerrar;
    bool notificacionesDisponibles() const { return bool(AbrirNotificacion); }
    bool conversionDisponible() const { return m_conversion != nullptr; }

    // ---- Window state ----
    // Set by the caller before the window opens: 0 asks for a new requisition.
    int DoctoRqId = 0;
    // New, shown read-only, or being modified.
    enum class Modo {
        Nuevo,
        Consulta,
        Modificacion
    };
    Modo ModoDocumento = Modo::Nuevo;
    bool DocumentoGuardado = false; // false while a new requisition was never saved
    QString AutorizacionPorCorreo = QStringLiteral("N");
    bool TieneDerechoNivel = false;
    QString NotificacionPendiente;
    bool CerrarAlConvertir = false;
    QString CotizacionGuardada = QStringLiteral("N");

    // ---- Opening, loading, saving, leaving ----
    // Opening: the document is loaded, the auto-close of the module window switched off and the
    // preferences of the mail authorisation read.
    void FormShow();
    void CargarRequisicion();
    // False (after its message) when a validation refused the save or the database failed;
    // then nothing of the save stays in the transaction. A save refused because the series
    // chosen was renamed or removed while the window was open says nothing when another series
    // can be offered: PreguntaSerieOfrecida() then holds the question for the caller to ask.
    bool GuardarRequisicion();
    // After such a refusal: the question offering another series (empty when none is
    // offered), and that series chosen, to be saved again under it after the user's yes (false
    // after the server's message).
    QString PreguntaSerieOfrecida() const;
    bool ElegirSerieOfrecida();
    // The required custom field whose blank value refused the last save; empty otherwise.
    const QString &DatoParticularFaltante() const { return m_datoParticularFaltante; }
    // Posts pending edits and commits, before a conversion. False (after its message) when the
    // header or the lines were refused.
    bool ConfirmarRequisicion();
    // True when the window may close: a never-saved requisition asks first whether to discard
    // it, and then everything not committed is rolled back.
    bool FormCloseQuery();
    void FormClose();
    // "Cancelar cambios": roll back (the window then closes).
    void CancelarCambios();

    // ---- Header ----
    Value campo(const QString &nombre) const { return m_cabecera.value(nombre.toUpper()); }
    QString Folio() const { return campo(QStringLiteral("FOLIO")).asString(); }
    QString Estatus() const { return campo(QStringLiteral("ESTATUS")).asString(); }
    QString lblEstado() const { return m_lblEstado; }
    bool Nivel(int nivel) const;

    // Edits of the header controls (ignored while the header is read-only).
    void setFecha(const QDate &fecha);
    void setDescripcion(const QString &descripcion);
    // The department combo shows a name; the header takes the id of that name when posted.
    void setDepartamentoTexto(const QString &nombre);
    QString departamentoTexto() const { return m_departamentoTexto; }
    // Leaving the requester combo: the header takes the requester and its department, and a
    // new requisition with department series shows the series as its folio.
    void SalirRequisitante(int indice);
    void setPrioridad(int indice);
    void setClasificacion(int indice);
    void setSerie(int indice);

    // Lookup lists and the row each stands on (-1 when empty).
    const std::vector<Row> &Requisitantes() const { return m_requisitantes; }
    const std::vector<Row> &Prioridades() const { return m_prioridades; }
    const std::vector<Row> &Clasificaciones() const { return m_clasificaciones; }
    const std::vector<Row> &ClasificacionesDet() const { return m_clasificacionesDet; }
    const std::vector<Row> &Series() const { return m_series; }
    const std::vector<Row> &Departamentos() const { return m_departamentos; }
    int requisitanteActual() const { return m_requisitante; }
    int prioridadActual() const { return m_prioridad; }
    int clasificacionActual() const { return m_clasificacion; }
    int serieActual() const { return m_serie; }

    // ---- What the window shows ----
    bool habilitado(Boton boton) const { return m_habilitados.value(int(boton)); }
    bool soloLectura() const { return m_soloLectura; }
    bool requisitanteHabilitado() const { return m_requisitanteHabilitado; }
    bool departamentoEditable() const { return m_departamentoEditable; }
    bool fechaEditable() const { return m_fechaEditable; }
    // The series choice (new requisition on QZRQ_FOLIOS series) or the read-only folio.
    bool serieVisible() const { return m_serieVisible; }
    bool folioVisible() const { return m_folioVisible; }
    bool nivelesVisibles() const { return m_a1 != QLatin1String("N"); }
    bool nivel2Visible() const { return m_a2 != QLatin1String("N"); }
    bool nivelHabilitado(int nivel) const;
    bool enviarSolicitudVisible() const { return m_enviarSolicitudVisible; }
    bool generarTraspaso() const { return m_generarTraspaso; }

    // ---- Rules ----
    // "Actualizar": enters mode "U" when the rules allow it.
    bool Actualizar();
    // Entering the date control: false (after its message) for a user without key 404; the
    // control is then read-only and the focus goes to the requester.
    bool EntrarFecha();
    // A press and a release of a level box (1 or 2).
    void ClicNivel(int nivel);
    bool PresionarNivel(int nivel);
    void SoltarNivel(int nivel);
    // "Enviar solicitud" (mail authorisation).
    void EnviarSolicitud();
    // "Enviar notificación".
    void EnviarNotificacion();
    // "Cerrar" (key 112) and "Cancelar requisición" (key 113).
    void CerrarRequisicion();
    void CancelarRequisicion();
    // "Elaborar solicitud de cotización". True when the window must close afterwards.
    bool ConvertirACotizacion(bool parcial);

    // ---- Related documents and notifications ----
    const std::vector<Row> &CotizacionesRelacionadas() const { return m_cotizaciones; }
    QString TituloCotizaciones() const;
    // DOCUMENTO, FOLIO, FECHA, CANCELADO of the host documents made from the requisition.
    const std::vector<Row> &DocumentosRelacionados() const { return m_documentos; }
    const std::vector<Row> &Notificaciones() const { return m_notificaciones; }
    void VerNotificacion(int indice);

    // ---- Printing ----
    // Saves (its validations apply), reloads, then prints ("I") or previews ("V") the template
    // "Requisicion" with DOCTORQID. The window saves first itself, asking what a save may ask,
    // and then prints the requisition saved with ImprimirGuardada.
    void Imprimir(const QString &modo);
    void ImprimirGuardada(const QString &modo);

    // A user may open the requisition window from the list (key 110), or create a new one
    // (key 111; with folio series from QZRQ_FOLIOS there must be one). False after the message.
    static bool PermitirAbrir(Modulo &modulo);
    static bool PermitirNueva(Modulo &modulo);

private:
    QString usuario() const;
    bool permiso(const QString &clave) const;
    QString preferencia(const QString &nombre);
    void SoloLectura(bool activo);
    void MostrarEstatus();
    void LeerCabecera();
    // Inserts a new header, or writes the columns the window changed after checking the fresh
    // row (mode "U").
    ResultadoRegla PostCabecera(bool insertar = false);
    using ReglaFila = std::function<ResultadoRegla(const EstadoRequisicion &)>;
    // Reads the row under a no-wait lock and answers ComprobarFila on it; a row gone is told as
    // changed. Throws DbError.
    ResultadoRegla VerificarFila(const ReglaFila &regla);
    // The row as stored against what the window relied on (`base`): the rule's refusal (a
    // silent one told as a change when the row changed), else kMensajeModificado when another
    // workstation changed a watched column.
    static ResultadoRegla ComprobarFila(const Row &fresca, const QMap<QString, Value> &base,
                                        const ReglaFila &regla);
    // Shows a refusal; true when allowed.
    bool Mostrar(const ResultadoRegla &resultado);
    ReglasRequisicion reglas() const;
    EstadoRequisicion estado() const;
    bool EscribirEstatus(const QString &estatus);
    void AplicarDefaultsCabecera();
    void CargarListas();
    void ConfigurarPantalla();
    void MostrarDocumentosRelacionados();
    void AbrirNotificaciones();
    bool AsignarFolioDepto();
    // The folio of the series chosen, as stored now; `folioId` the row it came from. False
    // after its message, or with m_serieCambiada set when the series changed meanwhile.
    bool AsignarFolioSerie(int *folioId);
    bool AsignarFolio(FoliosDocumento &folios, const QString &candidato, const QString &sinFolio);
    bool ExigirGuardado();
    void MostrarNotificacion(const QString &clave);
    // One write of the stored requisition under `savepoint`, committed at once: the fresh row
    // is checked first.
    bool EscribirDirecto(const QString &savepoint,
                         const std::function<ResultadoRegla(const EstadoRequisicion &)> &regla,
                         const std::function<void(DoctosRq &)> &escribir);
    bool guardar();
    int departamentoDelRequisitante() const;
    int departamentoCabecera() const;
    std::vector<Row> leer(const QString &sql, const QString &parametro = {},
                          const Value &valor = {});

    Modulo &m_modulo;
    Transaction m_trTrans;
    std::unique_ptr<LineasRequisicionSql> m_lineasPropias;
    LineasDocumento *m_lineas = nullptr;
    DatosParticulares *m_datos = nullptr;
    QString m_datoParticularFaltante;
    ReportRunner *m_runner = nullptr;
    ConversionCotizacion *m_conversion = nullptr;

    QMap<QString, Value> m_cabecera;
    // The row as this window last read or wrote it: what a write compares the fresh row with.
    QMap<QString, Value> m_base;
    QString m_departamentoTexto;
    QString m_descripcionDefault;
    QString m_activSerieDepto;
    QString m_a1 = QStringLiteral("S");
    QString m_a2 = QStringLiteral("S");
    QString m_lblEstado;
    QMap<int, bool> m_habilitados;
    bool m_soloLectura = true;
    bool m_requisitanteHabilitado = true;
    bool m_departamentoEditable = false;
    bool m_fechaEditable = false;
    bool m_serieVisible = false;
    bool m_folioVisible = true;
    bool m_enviarSolicitudVisible = false;
    bool m_generarTraspaso = true;

    std::vector<Row> m_requisitantes;
    std::vector<Row> m_prioridades;
    std::vector<Row> m_clasificaciones;
    std::vector<Row> m_clasificacionesDet;
    std::vector<Row> m_series;
    std::vector<Row> m_departamentos;
    int m_requisitante = -1;
    int m_prioridad = -1;
    int m_clasificacion = -1;
    int m_serie = -1;
    // What the last save found of a series renamed or removed while the window was open;
    // asked once that save is undone.
    std::optional<FolioDeSerie> m_serieCambiada;

    std::vector<Row> m_cotizaciones;
    std::vector<Row> m_documentos;
    std::vector<Row> m_notificaciones;
};

} // namespace rq
