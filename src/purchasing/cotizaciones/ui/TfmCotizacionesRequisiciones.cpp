// The tab "Documentos relacionados" of the request window, as far as its requisitions and the
// host documents generated from it go.

#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"

#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/conversion/ui/TfmCotizacionesAgregaReq.h"
#include "purchasing/cotizaciones/ui/ControlesComunes.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace rq::cotizaciones {

namespace {

// Place reported when reading the related documents throws. It supplies the message shown to the
// user.
const LugarError kLugarRelacionados{
    QStringLiteral("No fue posible leer los documentos relacionados de la solicitud."), {}, true};

// A list of documents: its titles with their widths in characters.
QTableWidget *listaDocumentos(QWidget *parent, const QStringList &titulos, const QList<int> &anchos)
{
    // The table starts with no rows and one column per title. llenarLista adds the rows.
    auto *tabla = new QTableWidget(0, int(titulos.size()), parent);
    tabla->setHorizontalHeaderLabels(titulos);
    tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are selected whole and one at a time, because idActual reads the document id from
    // column 0 of the current row.
    tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla->verticalHeader()->hide();
    // Width is the width of "0" times the larger of the chars and the title length, plus 2.
    // Example: "Documento" (9) at 15 gives 17, and "Cancelado" (9) at 2 gives 11. titulos needs at
    // least as many entries as anchos.
    const QFontMetrics metricas(tabla->font());
    // The widths in characters, never narrower than the title.
    for (int c = 0; c < anchos.size(); ++c)
        tabla->setColumnWidth(c, metricas.horizontalAdvance(QLatin1Char('0')) *
                                     (std::max(anchos[c], int(titulos[c].size())) + 2));
    // The last column takes the remaining width.
    tabla->horizontalHeader()->setStretchLastSection(true);
    return tabla;
}

// A group box with the list above its footer label. The box has no parent until the caller's
// layout takes it.
QWidget *grupo(const QString &titulo, QTableWidget *tabla, QLabel *pie)
{
    auto *caja = new QGroupBox(titulo);
    auto *l = new QVBoxLayout(caja);
    l->addWidget(tabla);
    l->addWidget(pie);
    return caja;
}

// Its three columns match the DOCUMENTO, FOLIO and FECHA fields that llenarRequisiciones passes.
QTableWidget *listaRequisiciones(QWidget *parent)
{
    return listaDocumentos(parent,
                           {QStringLiteral("Documento"), QStringLiteral("Folio"),
                            QStringLiteral("Fecha")},
                           {15, 12, 12});
}

// Fills a list with its rows (the document's id kept on the first column); the current row
// stays on the same document when it is still listed. `fecha` writes the date.
void llenarLista(QTableWidget *tabla, QLabel *pie, const std::vector<Row> &filas,
                 const QStringList &campos, const QString &campoId,
                 QString (*fecha)(const QDate &) = &formats::date)
{
    // The current document's id is read before setRowCount, since resizing and setItem replace the
    // items. 0 means nothing was selected.
    const QTableWidgetItem *actual =
        tabla->currentRow() >= 0 ? tabla->item(tabla->currentRow(), 0) : nullptr;
    const int idActual = actual ? actual->data(Qt::UserRole).toInt() : 0;
    tabla->setRowCount(int(filas.size()));
    int filaActual = filas.empty() ? -1 : 0;
    for (int f = 0; f < int(filas.size()); ++f) {
        const Row &fila = filas[size_t(f)];
        for (int c = 0; c < campos.size(); ++c) {
            // Fields are read by name. Null gives empty text, the field FECHA goes through
            // `fecha`, and any other field is trimmed.
            const Value v = fila[campos[c]];
            auto *item = new QTableWidgetItem(v.isNull()             ? QString()
                                              : campos[c] == "FECHA" ? fecha(v.asDate())
                                                                     : v.asString().trimmed());
            tabla->setItem(f, c, item);
        }
        const int id = fila[campoId].asInt();
        // The id is kept as UserRole data on column 0 and not shown; idActual and
        // documentoRelacionado read it.
        tabla->item(f, 0)->setData(Qt::UserRole, id);
        // Requiring idActual != 0 keeps "nothing selected" from matching a row whose id is 0.
        if (id == idActual && idActual != 0)
            filaActual = f;
    }
    QHeaderView *titulos = tabla->horizontalHeader();
    // Once a title click has sorted the list, the same order is applied after each refill.
    if (titulos->isSortIndicatorShown())
        tabla->sortItems(titulos->sortIndicatorSection(), titulos->sortIndicatorOrder());
    if (filaActual >= 0)
        tabla->setCurrentCell(filaActual, 0);
    // The footer text comes from RequisicionesLigadas::Pie with the number of rows.
    pie->setText(RequisicionesLigadas::Pie(filas.size()));
}

// Returns 0 when there is no current row or no item in its first column, and callers treat 0 as
// nothing selected.
int idActual(QTableWidget *tabla)
{
    const int fila = tabla->currentRow();
    if (fila < 0 || !tabla->item(fila, 0))
        return 0;
    return tabla->item(fila, 0)->data(Qt::UserRole).toInt();
}

} // namespace

// Builds two lists side by side with the buttons below. Agregar takes the pending list's current
// row and Quitar the quoted list's. Only the pending list sorts on title clicks.
QWidget *TfmCotizaciones::crearRequisicionesLigadas()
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
    connect(m_btnAgregar, &QPushButton::clicked, this, &TfmCotizaciones::btnAgregarClick);
    connect(m_btnQuitar, &QPushButton::clicked, this, &TfmCotizaciones::btnQuitarClick);
    connect(m_dbgReqsPendxCot->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfmCotizaciones::dbgReqsPendxCotTitleClick);
    return pagina;
}

// The list has no parent here; grupo's layout places it in the group box, which the caller then
// places.
QWidget *TfmCotizaciones::crearOrdenesRelacionadas()
{
    m_dbgOrdenesRelCot = listaDocumentos(nullptr,
                                         {QStringLiteral("Documento"), QStringLiteral("Folio"),
                                          QStringLiteral("Fecha"), QStringLiteral("Cancelado")},
                                         {15, 12, 12, 2});
    m_dbgOrdenesRelCot->setObjectName(QStringLiteral("dbgOrdenesRelCot"));
    m_pieOrdenesRelCot = new QLabel;
    return grupo(QStringLiteral("Documentos relacionados a la solicitud de cotización"),
                 m_dbgOrdenesRelCot, m_pieOrdenesRelCot);
}

// Refills every list from the rows m_requisiciones already holds, without reading the database.
// Host documents use DOCTO_COT_LIGA_ID as the id and short-month dates. The buttons follow
// read-only, and the partial checkbox follows its own flag.
void TfmCotizaciones::llenarRequisiciones()
{
    const QStringList campos{QStringLiteral("DOCUMENTO"), QStringLiteral("FOLIO"),
                             QStringLiteral("FECHA")};
    llenarLista(m_dbgReqsCotizadas, m_pieReqsCotizadas, m_requisiciones.ReqsCotizadas(), campos,
                QStringLiteral("DOCTO_RQ_ID"));
    llenarLista(m_dbgReqsPendxCot, m_pieReqsPendxCot, m_requisiciones.ReqsPendxCot(), campos,
                QStringLiteral("DOCTO_RQ_ID"));
    llenarLista(m_dbgOrdenesRelCot, m_pieOrdenesRelCot, m_requisiciones.OrdenesRelCot(),
                {QStringLiteral("DOCUMENTO"), QStringLiteral("FOLIO"), QStringLiteral("FECHA"),
                 QStringLiteral("CANCELADO")},
                QStringLiteral("DOCTO_COT_LIGA_ID"), &formats::dateShortMonth);
    const bool editable = !m_documento.soloLectura();
    m_btnAgregar->setEnabled(editable);
    m_btnQuitar->setEnabled(editable);
    m_cbCotizarParcial->setEnabled(m_documento.cotizarParcialHabilitado());
}

void TfmCotizaciones::MostrarDocumentosRelacionados()
{
    try {
        m_requisiciones.MostrarDocumentosRelacionados();
    } catch (const DbError &e) {
        // After a read error the lists are still refilled with whatever m_requisiciones holds.
        avisarError(e, kLugarRelacionados);
    }
    llenarRequisiciones();
}

conversion::TfmCotizacionesAgregaReq &TfmCotizaciones::fmCotizacionesAgregaReq()
{
    // The add dialog is created on first use, parented to this window, and reused for later
    // clicks.
    if (!m_fmAgregaReq)
        m_fmAgregaReq = new conversion::TfmCotizacionesAgregaReq(this);
    return *m_fmAgregaReq;
}

// Does nothing on a read-only request, with no pending requisition selected, or if the line being
// typed cannot be posted.
void TfmCotizaciones::btnAgregarClick()
{
    if (m_documento.soloLectura())
        return;
    const int requisicion = idActual(m_dbgReqsPendxCot);
    if (requisicion == 0)
        return;
    // A line being typed is posted first: the lines are read again after the copy.
    if (!m_dbgArticulos->postPendiente())
        return;
    conversion::TfmCotizacionesAgregaReq &fm = fmCotizacionesAgregaReq();
    fm.DoctoRqId = requisicion;
    // Mode is "P" when partial quoting is checked, otherwise "T".
    fm.Modo = m_cbCotizarParcial->isChecked() ? QStringLiteral("P") : QStringLiteral("T");
    fm.setCotizacion(&m_documento.trTrans(), m_documento.DoctoRqId,
                     m_documento.modulo().usuarioNombre());
    fm.exec();
    if (fm.Aceptado) {
        mostrar(m_requisiciones.RequisicionAgregada());
        // A failure checking or changing the requisitioner is reported, and the requisition stays
        // added.
        try {
            const RequisicionesLigadas::Requisitante r =
                m_requisiciones.VerificarRequisitante(requisicion);
            if (r.diferente && dialogs().question(r.pregunta))
                mostrar(m_requisiciones.CambiarRequisitante(r));
        } catch (const DbError &e) {
            avisarError(e);
        }
    }
    // Set and refreshed even when the dialog was not accepted.
    m_documento.RequisicionAgregada = true;
    MostrarDocumentosRelacionados();
    Refrescar();
}

// Mirrors btnAgregarClick with the quoted list's current requisition, but without a dialog.
void TfmCotizaciones::btnQuitarClick()
{
    if (m_documento.soloLectura())
        return;
    const int requisicion = idActual(m_dbgReqsCotizadas);
    if (requisicion == 0)
        return;
    if (!m_dbgArticulos->postPendiente())
        return;
    mostrar(m_requisiciones.QuitarRequisicion(requisicion));
    MostrarDocumentosRelacionados();
    Refrescar();
}

// ---------------------------------------------------------------- inventory documents

void TfmCotizaciones::setInventario(DocumentosInventario *inventario)
{
    m_inventario = inventario;
    // Inventory buttons are enabled only while a handler is set. Each inventory click also returns
    // early without one.
    for (QPushButton *b : m_botonesInventario)
        b->setEnabled(inventario != nullptr);
}

// Packs the request's transaction, id, status and both authorization checks for the inventory
// handler. Guardar finishes grid editing before saving, and Recargar reloads, reports a server
// error and refreshes. The lambdas capture this, so the value must not outlive the window.
DocumentoInventario TfmCotizaciones::documentoInventario()
{
    DocumentoInventario d;
    d.trTrans = &m_documento.trTrans();
    d.requisicion = false;
    d.DoctoRqId = m_documento.DoctoRqId;
    d.Estatus = m_documento.Estatus();
    d.Nivel1 = m_cbAutorizacionCot->isChecked();
    d.Nivel2 = m_cbAutorizacionCot2->isChecked();
    d.Guardar = [this] {
        m_dbgArticulos->terminarEdicion();
        return GuardarCotizacionMostrando(m_documento);
    };
    d.Recargar = [this] {
        try {
            m_documento.CargarCotizacion();
        } catch (const DbError &e) {
            dialogs().error(mensajeServidor(e));
        }
        Refrescar();
        MostrarDocumentosRelacionados();
    };
    return d;
}

std::optional<std::pair<QString, QString>>
TfmCotizaciones::documentoRelacionado(const QString &aviso)
{
    // With nothing selected, liga is 0 and matches no row, so the notice is shown. The match
    // returns DOCUMENTO and FOLIO trimmed.
    const int liga = idActual(m_dbgOrdenesRelCot);
    for (const Row &f : m_requisiciones.OrdenesRelCot())
        if (liga != 0 && f[QStringLiteral("DOCTO_COT_LIGA_ID")].asInt() == liga)
            return std::pair{f[QStringLiteral("DOCUMENTO")].asString().trimmed(),
                             f[QStringLiteral("FOLIO")].asString().trimmed()};
    dialogs().information(aviso);
    return std::nullopt;
}

void TfmCotizaciones::bnGenerarMovInvClick()
{
    if (!m_inventario)
        return;
    // The window closes only when the handler reports success.
    if (m_inventario->PrepararMovimientoInventario(documentoInventario()))
        close();
}

void TfmCotizaciones::Button2Click()
{
    if (!m_inventario)
        return;
    const auto fila = documentoRelacionado(QStringLiteral(
        "Seleccione en la lista de documentos relacionados el documento que desea imprimir."));
    // Prints the related document selected in the list.
    if (fila)
        m_inventario->Imprimir(documentoInventario(), fila->first, fila->second);
}

void TfmCotizaciones::Button3Click()
{
    if (!m_inventario)
        return;
    const auto fila = documentoRelacionado(QStringLiteral(
        "Seleccione en la lista de documentos relacionados el documento que desea cancelar."));
    // A row whose host document no longer exists has nothing to cancel.
    if (fila && !fila->first.isEmpty())
        m_inventario->Cancelar(documentoInventario(), fila->first, fila->second);
}

// The order starts ascending and alternates whenever the indicator already shows ascending,
// whichever column it was on. Example: the first click is ascending, the second descending and the
// third ascending. The top row then becomes current.
void TfmCotizaciones::dbgReqsPendxCotTitleClick(int columna)
{
    QHeaderView *titulos = m_dbgReqsPendxCot->horizontalHeader();
    const Qt::SortOrder orden =
        titulos->isSortIndicatorShown() && titulos->sortIndicatorOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    titulos->setSortIndicatorShown(true);
    titulos->setSortIndicator(columna, orden);
    m_dbgReqsPendxCot->sortItems(columna, orden);
    if (m_dbgReqsPendxCot->rowCount() > 0)
        m_dbgReqsPendxCot->setCurrentCell(0, 0);
}

} // namespace rq::cotizaciones
