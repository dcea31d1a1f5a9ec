/*
 * Builds the documents tab of a quotation request and keeps it in step with the request. The tab
 * shows two requisition lists (quoted in the request and still pending), a list of related
 * documents, the purchase order controls and three inventory buttons. Every list is filled through
 * llenarLista, which stores each row's document id on its first cell, so idActual and
 * documentoRelacionado can find the selected document after a sort or a refill. Adding or removing
 * a requisition first posts the line being typed, then calls RequisicionesLigadas, reads the lists
 * again and asks the window to refresh. Generating orders validates, may ask about closing, saves
 * and reloads the request, prepares the units, runs with progress and opens the print window.
 */
#include "purchasing/cotizaciones/ui/PestanaDocumentos.h"

#include "common/errores/MensajeError.h"
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "common/ui/LimiteCaracteres.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/conversion/ui/TfmCotizacionesAgregaReq.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/ui/ControlesComunes.h"
#include "purchasing/ordenes/GeneracionOC.h"
#include "purchasing/ordenes/ui/TfmImpresionDocCM.h"
#include "purchasing/ordenes/ui/TfmRelCotOCm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <tuple>

namespace rq::cotizaciones {

namespace {

// MostrarDocumentosRelacionados reports a failed read with this message and then still redraws the
// lists from whatever RequisicionesLigadas holds.
const LugarError kLugarRelacionados{
    QStringLiteral("No fue posible leer los documentos relacionados de la solicitud."), {}, true};

// A list of documents: its titles with their widths in characters.
QTableWidget *listaDocumentos(QWidget *parent, const QStringList &titulos, const QList<int> &anchos)
{
    // Starts with no rows; llenarLista sets the row count on each fill. The column count comes
    // from the titles.
    auto *tabla = new QTableWidget(0, int(titulos.size()), parent);
    tabla->setHorizontalHeaderLabels(titulos);
    tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla->verticalHeader()->hide();
    // The loop indexes `titulos` by the widths' positions, so there must be at least as many
    // titles as widths. For example, "Documento" with width 15 gets 17 digit widths (15 plus 2),
    // and "Cancelado" with width 2 gets 11, because its 9-character title is wider.
    const QFontMetrics metricas(tabla->font());
    // The widths in characters, never narrower than the title.
    for (int c = 0; c < anchos.size(); ++c)
        tabla->setColumnWidth(c, metricas.horizontalAdvance(QLatin1Char('0')) *
                                     (std::max(anchos[c], int(titulos[c].size())) + 2));
    // The last column takes whatever width is left after the fixed columns.
    tabla->horizontalHeader()->setStretchLastSection(true);
    return tabla;
}

// Stacks the table above its footer label inside a titled box. The box has no parent until the
// caller adds it to a layout.
QWidget *grupo(const QString &titulo, QTableWidget *tabla, QLabel *pie)
{
    auto *caja = new QGroupBox(titulo);
    auto *l = new QVBoxLayout(caja);
    l->addWidget(tabla);
    l->addWidget(pie);
    return caja;
}

QTableWidget *listaRequisiciones(QWidget *parent)
{
    return listaDocumentos(
        parent, {QStringLiteral("Documento"), QStringLiteral("Folio"), QStringLiteral("Fecha")},
        {15, 12, 12});
}

// Fills a list with its rows (the document's id kept on the first column); the current row
// stays on the same document when it is still listed. `fecha` writes the date.
void llenarLista(QTableWidget *tabla, QLabel *pie, const std::vector<Row> &filas,
                 const QStringList &campos, const QString &campoId,
                 QString (*fecha)(const QDate &) = &formats::date)
{
    // The current document's id must be read before setRowCount and setItem replace the items,
    // because those calls delete the old items.
    const QTableWidgetItem *actual =
        tabla->currentRow() >= 0 ? tabla->item(tabla->currentRow(), 0) : nullptr;
    const int idActual = actual ? actual->data(Qt::UserRole).toInt() : 0;
    tabla->setRowCount(int(filas.size()));
    // When the remembered document is not found, the current row falls to the first row, or to
    // none for an empty list.
    int filaActual = filas.empty() ? -1 : 0;
    for (int f = 0; f < int(filas.size()); ++f) {
        const Row &fila = filas[size_t(f)];
        for (int c = 0; c < campos.size(); ++c) {
            // A null value shows as an empty cell, and a FECHA value goes through `fecha`. Every
            // other value is shown as trimmed text.
            const Value v = fila[campos[c]];
            auto *item = new QTableWidgetItem(v.isNull()             ? QString()
                                              : campos[c] == "FECHA" ? fecha(v.asDate())
                                                                     : v.asString().trimmed());
            tabla->setItem(f, c, item);
        }
        const int id = fila[campoId].asInt();
        // Only the first column carries the id, so `campos` must not be empty.
        tabla->item(f, 0)->setData(Qt::UserRole, id);
        // An id of 0 means that nothing was selected, so a row whose id is 0 is never reselected.
        if (id == idActual && idActual != 0)
            filaActual = f;
    }
    QHeaderView *titulos = tabla->horizontalHeader();
    // Once the user has sorted by a title (only the pending list allows this), every refill sorts
    // the new rows the same way.
    if (titulos->isSortIndicatorShown())
        tabla->sortItems(titulos->sortIndicatorSection(), titulos->sortIndicatorOrder());
    if (filaActual >= 0)
        tabla->setCurrentCell(filaActual, 0);
    // The footer text comes from RequisicionesLigadas::Pie, using the number of rows read.
    pie->setText(RequisicionesLigadas::Pie(filas.size()));
}

// Returns 0 when there is no current row or its first cell is missing. Every caller treats 0 as
// "nothing selected" and returns.
int idActual(QTableWidget *tabla)
{
    const int fila = tabla->currentRow();
    if (fila < 0 || !tabla->item(fila, 0))
        return 0;
    return tabla->item(fila, 0)->data(Qt::UserRole).toInt();
}

} // namespace

// Lays out, from top to bottom: the requisition lists with their buttons, the order row (date,
// folio, partial check box, generate button), the related documents list and the inventory
// buttons.
PestanaDocumentos::PestanaDocumentos(Cotizacion &documento, Ventana ventana, QWidget *parent)
    : QWidget(parent)
    , m_documento(documento)
    , m_ventana(std::move(ventana))
    , m_requisiciones(documento)
{
    auto *r = new QVBoxLayout(this);
    r->addWidget(crearRequisicionesLigadas());
    r->addWidget(new QLabel(QStringLiteral("Órdenes de compra")));
    auto *orden = new QHBoxLayout;
    orden->addWidget(new QLabel(QStringLiteral("Fecha del documento:")));
    // FormShow resets the date to today again on every showing.
    m_dbFechaOC = new QDateEdit(QDate::currentDate());
    m_dbFechaOC->setObjectName(QStringLiteral("dbFechaOC"));
    m_dbFechaOC->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_dbFechaOC->setCalendarPopup(true);
    orden->addWidget(m_dbFechaOC);
    m_lblFolioOcm = new QLabel(QStringLiteral("Folio:"));
    orden->addWidget(m_lblFolioOcm);
    m_dbeFolioOcm = new QLineEdit;
    m_dbeFolioOcm->setObjectName(QStringLiteral("dbeFolioOcm"));
    // The typed order folio is limited to 9 characters.
    m_dbeFolioOcm->setMaxLength(9);
    orden->addWidget(m_dbeFolioOcm);
    m_cbOrdenarParcial = new QCheckBox(QStringLiteral("Ordenar en forma parcial"));
    m_cbOrdenarParcial->setObjectName(QStringLiteral("cbOrdenarParcial"));
    orden->addWidget(m_cbOrdenarParcial);
    m_btnGenOCmTotal = new QPushButton(QStringLiteral("Generar orden de compra"));
    m_btnGenOCmTotal->setObjectName(QStringLiteral("btnGenOCmTotal"));
    connect(m_btnGenOCmTotal, &QPushButton::clicked, this, &PestanaDocumentos::btnGenOCmTotalClick);
    orden->addWidget(m_btnGenOCmTotal);
    orden->addStretch();
    r->addLayout(orden);
    r->addWidget(crearOrdenesRelacionadas());
    auto *inventario = new QHBoxLayout;
    using Manejador = void (PestanaDocumentos::*)();
    // The captions repeat the tool bar's own: the hints say these act on the list's row.
    const std::tuple<const char *, const char *, const char *, Manejador> botonesInventario[] = {
        {"bnGenerarMovInv", "Generar Movimiento de Inventarios", "",
         &PestanaDocumentos::bnGenerarMovInvClick},
        {"Button2", "Imprimir", "Imprimir el documento relacionado seleccionado",
         &PestanaDocumentos::Button2Click},
        {"Button3", "Cancelar", "Cancelar en Corvanta el documento relacionado seleccionado",
         &PestanaDocumentos::Button3Click}};
    // Each entry supplies an object name, a caption, a hint and a handler. The buttons are also
    // kept in m_botonesInventario so that setInventario can enable them later.
    for (const auto &[nombre, texto, ayuda, manejador] : botonesInventario) {
        auto *b = new QPushButton(QString::fromUtf8(texto));
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(QString::fromUtf8(ayuda));
        // Enabled once the module window gives the window its inventory documents.
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, manejador);
        m_botonesInventario << b;
        inventario->addWidget(b);
    }
    inventario->addStretch();
    r->addLayout(inventario);
}

QWidget *PestanaDocumentos::crearRequisicionesLigadas()
{
    auto *pagina = new QWidget;
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    auto *listas = new QHBoxLayout;
    m_dbgReqsCotizadas = listaRequisiciones(pagina);
    m_dbgReqsCotizadas->setObjectName(QStringLiteral("dbgReqsCotizadas"));
    m_pieReqsCotizadas = new QLabel(pagina);
    listas->addWidget(grupo(QStringLiteral("Requisiciones cotizadas en documento"),
                            m_dbgReqsCotizadas, m_pieReqsCotizadas));
    m_dbgReqsPendxCot = listaRequisiciones(pagina);
    m_dbgReqsPendxCot->setObjectName(QStringLiteral("dbgReqsPendxCot"));
    m_pieReqsPendxCot = new QLabel(pagina);
    listas->addWidget(grupo(QStringLiteral("Requisiciones pendientes por cotizar"),
                            m_dbgReqsPendxCot, m_pieReqsPendxCot));
    l->addLayout(listas);
    auto *botones = new QHBoxLayout;
    m_btnAgregar = new QPushButton(QStringLiteral("Agregar a documento"), pagina);
    m_btnQuitar = new QPushButton(QStringLiteral("Quitar de documento"), pagina);
    m_cbCotizarParcial = new QCheckBox(QStringLiteral("Cotizar en forma parcial"), pagina);
    botones->addWidget(m_btnAgregar);
    botones->addWidget(m_btnQuitar);
    botones->addWidget(m_cbCotizarParcial);
    botones->addStretch();
    l->addLayout(botones);
    connect(m_btnAgregar, &QPushButton::clicked, this, &PestanaDocumentos::btnAgregarClick);
    connect(m_btnQuitar, &QPushButton::clicked, this, &PestanaDocumentos::btnQuitarClick);
    // Only the pending list reacts to clicks on its titles; the quoted list keeps the order in
    // which it was read.
    connect(m_dbgReqsPendxCot->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &PestanaDocumentos::dbgReqsPendxCotTitleClick);
    return pagina;
}

QWidget *PestanaDocumentos::crearOrdenesRelacionadas()
{
    // Created without a parent; the layout inside grupo's box takes it over.
    m_dbgOrdenesRelCot = listaDocumentos(nullptr,
                                         {QStringLiteral("Documento"), QStringLiteral("Folio"),
                                          QStringLiteral("Fecha"), QStringLiteral("Cancelado")},
                                         {15, 12, 12, 2});
    m_dbgOrdenesRelCot->setObjectName(QStringLiteral("dbgOrdenesRelCot"));
    m_pieOrdenesRelCot = new QLabel;
    return grupo(QStringLiteral("Documentos relacionados a la solicitud de cotización"),
                 m_dbgOrdenesRelCot, m_pieOrdenesRelCot);
}

void PestanaDocumentos::llenarRequisiciones()
{
    const QStringList campos{QStringLiteral("DOCUMENTO"), QStringLiteral("FOLIO"),
                             QStringLiteral("FECHA")};
    // Both requisition lists are keyed by DOCTO_RQ_ID. The related documents list is keyed by
    // DOCTO_COT_LIGA_ID, adds CANCELADO and writes dates with the short month format.
    llenarLista(m_dbgReqsCotizadas, m_pieReqsCotizadas, m_requisiciones.ReqsCotizadas(), campos,
                QStringLiteral("DOCTO_RQ_ID"));
    llenarLista(m_dbgReqsPendxCot, m_pieReqsPendxCot, m_requisiciones.ReqsPendxCot(), campos,
                QStringLiteral("DOCTO_RQ_ID"));
    llenarLista(m_dbgOrdenesRelCot, m_pieOrdenesRelCot, m_requisiciones.OrdenesRelCot(),
                {QStringLiteral("DOCUMENTO"), QStringLiteral("FOLIO"), QStringLiteral("FECHA"),
                 QStringLiteral("CANCELADO")},
                QStringLiteral("DOCTO_COT_LIGA_ID"), &formats::dateShortMonth);
    // Adding and removing follow the request's read-only state. The partial check box follows its
    // own rule from the request, even on a read-only request.
    const bool editable = !m_documento.soloLectura();
    m_btnAgregar->setEnabled(editable);
    m_btnQuitar->setEnabled(editable);
    m_cbCotizarParcial->setEnabled(m_documento.cotizarParcialHabilitado());
}

void PestanaDocumentos::FormShow()
{
    // The date purchase orders are generated with starts at today at every showing; with
    // budgets every order is partial.
    m_dbFechaOC->setDate(QDate::currentDate());
    m_dbeFolioOcm->clear();
    // With budgets enabled, partial ordering is checked and locked. Without them it starts
    // unchecked and the user may change it.
    m_cbOrdenarParcial->setChecked(m_documento.modulo().HabPresupuestos);
    m_cbOrdenarParcial->setEnabled(!m_documento.modulo().HabPresupuestos);
    m_cbCotizarParcial->setChecked(false);
    MostrarDocumentosRelacionados();
}

void PestanaDocumentos::Refrescar()
{
    // The folio field and its label are always shown or hidden together.
    m_dbeFolioOcm->setVisible(m_documento.folioOcmVisible());
    m_lblFolioOcm->setVisible(m_documento.folioOcmVisible());
    llenarRequisiciones();
}

void PestanaDocumentos::MostrarDocumentosRelacionados()
{
    // A failed read does not stop the refill, so the lists show whatever is left in
    // RequisicionesLigadas.
    try {
        m_requisiciones.MostrarDocumentosRelacionados();
    } catch (const DbError &e) {
        avisarError(e, kLugarRelacionados);
    }
    llenarRequisiciones();
}

conversion::TfmCotizacionesAgregaReq &PestanaDocumentos::fmCotizacionesAgregaReq()
{
    // Created on first use and parented to the tab, so the same dialog is reused for every
    // addition.
    if (!m_fmAgregaReq)
        m_fmAgregaReq = new conversion::TfmCotizacionesAgregaReq(this);
    return *m_fmAgregaReq;
}

void PestanaDocumentos::btnAgregarClick()
{
    // The handler checks the read-only state again, because it can also be called without the
    // button.
    if (m_documento.soloLectura())
        return;
    const int requisicion = idActual(m_dbgReqsPendxCot);
    if (requisicion == 0)
        return;
    // A line being typed is posted first: the lines are read again after the copy.
    if (!m_ventana.lineas->postPendiente())
        return;
    conversion::TfmCotizacionesAgregaReq &fm = fmCotizacionesAgregaReq();
    fm.DoctoRqId = requisicion;
    // "P" is sent when the partial check box is checked, and "T" otherwise.
    fm.Modo = m_cbCotizarParcial->isChecked() ? QStringLiteral("P") : QStringLiteral("T");
    // The dialog works inside the request's transaction and is given the request's id and the
    // user's name.
    fm.setCotizacion(&m_documento.trTrans(), m_documento.DoctoRqId,
                     m_documento.modulo().usuarioNombre());
    fm.exec();
    // Only an accepted dialog shows its result and checks the requester. The requester is changed
    // only when it differs and the user agrees. A database error here is reported but does not
    // stop the refresh that follows.
    if (fm.Aceptado) {
        MostrarResultado(m_requisiciones.RequisicionAgregada());
        try {
            const RequisicionesLigadas::Requisitante r =
                m_requisiciones.VerificarRequisitante(requisicion);
            if (r.diferente && dialogs().question(r.pregunta))
                MostrarResultado(m_requisiciones.CambiarRequisitante(r));
        } catch (const DbError &e) {
            avisarError(e);
        }
    }
    // The flag is set whether or not the dialog was accepted, and the lists and window are then
    // refreshed in both cases.
    m_documento.RequisicionAgregada = true;
    MostrarDocumentosRelacionados();
    m_ventana.Refrescar();
}

void PestanaDocumentos::btnQuitarClick()
{
    if (m_documento.soloLectura())
        return;
    const int requisicion = idActual(m_dbgReqsCotizadas);
    if (requisicion == 0)
        return;
    if (!m_ventana.lineas->postPendiente())
        return;
    // The result of QuitarRequisicion is shown, and the lists are read again whatever that result
    // was.
    MostrarResultado(m_requisiciones.QuitarRequisicion(requisicion));
    MostrarDocumentosRelacionados();
    m_ventana.Refrescar();
}

// A failed load is shown as a server error. The window and the lists are still refreshed
// afterwards, the window first.
void PestanaDocumentos::recargar()
{
    try {
        m_documento.CargarCotizacion();
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e));
    }
    m_ventana.Refrescar();
    MostrarDocumentosRelacionados();
}

// ---------------------------------------------------------------- purchase orders

void PestanaDocumentos::btnGenOCmTotalClick()
{
    // When entregarEdiciones returns false, no check is run and nothing is generated.
    if (!entregarEdiciones(this))
        return;
    const LugarError lugar{QStringLiteral("No fue posible generar la orden de compra."), {}, true};
    Cotizacion &d = m_documento;
    // One generation object, bound to the request's transaction, module and id, serves the checks,
    // the preparation and the run.
    ordenes::GeneracionOC generacion(d.trTrans(), d.modulo(), d.DoctoRqId);
    const QString estatus = d.Estatus();
    QString tipoFolio;
    try {
        // The checks run in this order: the state allows generation, the date is valid (focus goes
        // to the date), then the authorisation levels and the folio. Focus moves to the folio only
        // when the result names dbeFolioOcm. A database error in any check ends the click.
        if (!MostrarResultado(generacion.PermitirGenerar(estatus)))
            return;
        if (!MostrarResultado(ordenes::GeneracionOC::ValidarFechaOC(m_dbFechaOC->date()))) {
            m_dbFechaOC->setFocus();
            return;
        }
        // A level counts as required only when the field is exactly the single character S.
        const bool nivel1 = d.campo(QStringLiteral("NIVEL_AUT_COT")).asString() == u'S';
        const bool nivel2 = d.campo(QStringLiteral("NIVEL_AUT_COT2")).asString() == u'S';
        const ResultadoReglaCotizacion valida =
            generacion.ValidarGeneracionOC(m_dbeFolioOcm->text(), nivel1, nivel2);
        if (!MostrarResultado(valida)) {
            if (valida.foco == QLatin1String("dbeFolioOcm"))
                m_dbeFolioOcm->setFocus();
            return;
        }
        tipoFolio = generacion.TipoFolioOC();
    } catch (const DbError &e) {
        avisarError(e, lugar);
        return;
    }

    // Closing stays true when no question is needed. When the question is needed, closing becomes
    // true only if the user answers yes and PermitirCierre allows it; a database error leaves it
    // false.
    bool cerrar = true;
    if (ordenes::GeneracionOC::PreguntarCierre(estatus)) {
        cerrar = false;
        if (dialogs().question(ordenes::kPreguntaCierre)) {
            try {
                cerrar = MostrarResultado(generacion.PermitirCierre());
            } catch (const DbError &e) {
                avisarError(e, lugar);
            }
        }
    }

    ordenes::GeneracionOC::Opciones opciones;
    opciones.fecha = m_dbFechaOC->date();
    opciones.folioTecleado = m_dbeFolioOcm->text();
    opciones.cerrar = cerrar;
    // The request is saved before any units are prepared, and a failed save stops everything.
    // recargar then shows what was saved.
    if (!GuardarCotizacionMostrando(d))
        return;
    recargar();

    try {
        // For partial orders, the dialog chooses the units, and a cancelled dialog reloads and
        // stops. Otherwise PrepararTotal takes all pending units. Only the partial dialog gives a
        // series.
        if (m_cbOrdenarParcial->isChecked()) {
            ordenes::TfmRelCotOCm parcial(d.trTrans(), d.modulo(), this);
            if (!parcial.Mostrar(d.DoctoRqId, tipoFolio)) {
                // The dialog's listing prepared units in the transaction: none of it stays.
                recargar();
                return;
            }
            opciones.serie = parcial.relacion().Serie();
        } else {
            generacion.PrepararTotal();
        }
    } catch (const DbError &e) {
        // A failure while preparing units reloads the request, so nothing that was prepared stays
        // on screen.
        avisarError(e, lugar);
        recargar();
        return;
    }

    ordenes::ResultadoGeneracion r;
    {
        std::unique_ptr<Progress> progreso =
            dialogs().progress(QStringLiteral("Generando órdenes de compra"), 0);
        // Called by the run. For example, (2, 5) sets the maximum to 5, the value to 2 and the
        // text to "Orden de compra 2 de 5".
        opciones.progreso = [&progreso](int actual, int total) {
            progreso->setMaximum(total);
            progreso->setValue(actual);
            progreso->setText(QStringLiteral("Orden de compra %1 de %2").arg(actual).arg(total));
        };
        r = generacion.GenerarOrdenCompra(opciones);
    }
    // A general error is reported first. The request is then reloaded before the run's message is
    // shown with its type.
    if (r.errorGeneral)
        avisarError(*r.errorGeneral, LugarError{{}, {}, true});
    recargar();
    MostrarResultado(ResultadoReglaCotizacion{false, r.mensaje, r.tipo, {}});
    // The print window opens only after a successful run.
    if (!r.ok)
        return;
    // Created once and parented to the tab. It gets the report runner set at that moment; a later
    // setReportRunner does not reach it.
    if (!m_fmImpresionDocCM) {
        m_fmImpresionDocCM = new ordenes::TfmImpresionDocCM(d.modulo(), this);
        m_fmImpresionDocCM->setReportRunner(m_runner);
    }
    // The print window starts on the folio of the last generated order.
    m_fmImpresionDocCM->eFolio()->setText(r.ultimoFolio());
    m_ventana.AbrirImpresionOC(*m_fmImpresionDocCM);
}

// ---------------------------------------------------------------- inventory documents

void PestanaDocumentos::setInventario(DocumentosInventario *inventario)
{
    // A null pointer disables all three buttons. Their handlers also return early without it.
    m_inventario = inventario;
    for (QPushButton *b : m_botonesInventario)
        b->setEnabled(inventario != nullptr);
}

// Describes this request to the inventory documents: its transaction, id and state, and the two
// level boxes as the window shows them. Guardar commits pending edits, then saves. Recargar
// reloads the request and the lists. Both lambdas capture `this`.
DocumentoInventario PestanaDocumentos::documentoInventario()
{
    DocumentoInventario d;
    d.trTrans = &m_documento.trTrans();
    d.requisicion = false;
    d.DoctoRqId = m_documento.DoctoRqId;
    d.Estatus = m_documento.Estatus();
    d.Nivel1 = m_ventana.NivelMarcado(1);
    d.Nivel2 = m_ventana.NivelMarcado(2);
    d.Guardar = [this] {
        return entregarEdiciones(this) && GuardarCotizacionMostrando(m_documento);
    };
    d.Recargar = [this] { recargar(); };
    return d;
}

std::optional<std::pair<QString, QString>>
PestanaDocumentos::documentoRelacionado(const QString &aviso)
{
    // The selected link id is looked up among the rows last read. With no selection (0), or when
    // the selected row is no longer among them, `aviso` is shown and the result is empty.
    const int liga = idActual(m_dbgOrdenesRelCot);
    for (const Row &f : m_requisiciones.OrdenesRelCot())
        if (liga != 0 && f[QStringLiteral("DOCTO_COT_LIGA_ID")].asInt() == liga)
            return std::pair{f[QStringLiteral("DOCUMENTO")].asString().trimmed(),
                             f[QStringLiteral("FOLIO")].asString().trimmed()};
    dialogs().information(aviso);
    return std::nullopt;
}

void PestanaDocumentos::bnGenerarMovInvClick()
{
    if (!m_inventario)
        return;
    // The window closes only when the movement was prepared.
    if (m_inventario->PrepararMovimientoInventario(documentoInventario()))
        m_ventana.Cerrar();
}

void PestanaDocumentos::Button2Click()
{
    if (!m_inventario)
        return;
    const auto fila = documentoRelacionado(QStringLiteral(
        "Seleccione en la lista de documentos relacionados el documento que desea imprimir."));
    if (fila)
        m_inventario->Imprimir(documentoInventario(), fila->first, fila->second);
}

void PestanaDocumentos::Button3Click()
{
    if (!m_inventario)
        return;
    const auto fila = documentoRelacionado(QStringLiteral(
        "Seleccione en la lista de documentos relacionados el documento que desea cancelar."));
    // A row whose host document no longer exists has nothing to cancel.
    if (fila && !fila->first.isEmpty())
        m_inventario->Cancelar(documentoInventario(), fila->first, fila->second);
}

void PestanaDocumentos::dbgReqsPendxCotTitleClick(int columna)
{
    QHeaderView *titulos = m_dbgReqsPendxCot->horizontalHeader();
    // Clicking the same title again flips between ascending and descending order; the first click
    // sorts ascending. Because the indicator is left shown, every later refill re-sorts the list.
    const Qt::SortOrder orden =
        titulos->isSortIndicatorShown() && titulos->sortIndicatorOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    titulos->setSortIndicatorShown(true);
    titulos->setSortIndicator(columna, orden);
    m_dbgReqsPendxCot->sortItems(columna, orden);
    // After a sort, the current row goes to the first row when the list has one.
    if (m_dbgReqsPendxCot->rowCount() > 0)
        m_dbgReqsPendxCot->setCurrentCell(0, 0);
}

} // namespace rq::cotizaciones
