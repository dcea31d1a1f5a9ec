/*
 * Shows the requisitions on the left and, for the current one, its requests on the right, each
 * with an "Estatus" combo box whose changes go to the CancelacionMasiva in `m_cancelacion`.
 * Nothing reaches the database until btnAplicarClick calls Aplicar. A programmatic show resets the
 * filter and the pending changes and reloads; a programmatic hide discards them. LeerRequisiciones
 * always ends in LeerCotizaciones, and a change of current row also calls it through
 * currentCellChanged, so the right grid follows the current requisition.
 */
#include "purchasing/cancelacion/ui/TfmCanMasiva.h"

#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/documentos/Documento.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/preferencias/ValidacionSeries.h"
#include "purchasing/seguimiento/ui/TfmLocalizarFolio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rq::cancelacion {

TfmCanMasiva::TfmCanMasiva(Modulo &modulo, std::function<void(int)> abrirCotizacion,
                           QWidget *parent)
    : QDialog(parent)
    , m_modulo(modulo)
    , m_cancelacion(modulo)
    , m_abrirCotizacion(std::move(abrirCotizacion))
{
    setWindowTitle(QStringLiteral("Cancelación y cierre masivo de solicitudes de cotización"));
    auto *layout = new QVBoxLayout(this);

    auto *periodo = new QGroupBox(this);
    auto *p = new QHBoxLayout(periodo);
    m_chkActivar = new QCheckBox(QStringLiteral("Activar filtro por periodo"), periodo);
    m_dtpDe = new QDateEdit(periodo);
    m_dtpAl = new QDateEdit(periodo);
    for (QDateEdit *fecha : {m_dtpDe, m_dtpAl}) {
        fecha->setCalendarPopup(true);
        fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    m_btnMostrar = new QPushButton(QStringLiteral("Mostrar"), periodo);
    // In a QDialog an auto-default button becomes the default on focus, so Enter typed elsewhere
    // would press it; every button here turns that off.
    m_btnMostrar->setAutoDefault(false);
    p->addWidget(m_chkActivar);
    p->addWidget(new QLabel(QStringLiteral("De:"), periodo));
    p->addWidget(m_dtpDe);
    p->addWidget(new QLabel(QStringLiteral("al:"), periodo));
    p->addWidget(m_dtpAl);
    p->addWidget(m_btnMostrar);
    p->addStretch(1);
    layout->addWidget(periodo);

    auto *listas = new QHBoxLayout;
    auto *izquierda = new QVBoxLayout;
    // Grid rows match `m_requisiciones` by position; every lookup by row index relies on the two
    // being rebuilt together.
    m_gridReq = new QTableWidget(0, 1, this);
    m_gridReq->setObjectName(QStringLiteral("dbgFoliosRq"));
    m_gridReq->setHorizontalHeaderLabels({QStringLiteral("Folio")});
    m_gridReq->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gridReq->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gridReq->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridReq->verticalHeader()->hide();
    izquierda->addWidget(m_gridReq, 1);
    izquierda->addWidget(
        new QLabel(QStringLiteral("Para localizar una requisición presione F3."), this));
    listas->addLayout(izquierda, 1);
    // The column order must match ColumnaCotizacion; `colEstatus` holds a combo box instead of an
    // item.
    m_gridCot = new QTableWidget(0, 6, this);
    m_gridCot->setObjectName(QStringLiteral("dbgCotDeReq"));
    m_gridCot->setHorizontalHeaderLabels(
        {QStringLiteral("Fecha"), QStringLiteral("Folio"), QStringLiteral("Proveedor"),
         QStringLiteral("Requisitante"), QStringLiteral("Descripción"), QStringLiteral("Estatus")});
    m_gridCot->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gridCot->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gridCot->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridCot->verticalHeader()->hide();
    listas->addWidget(m_gridCot, 4);
    layout->addLayout(listas, 1);

    auto *botones = new QHBoxLayout;
    auto *aplicar = new QPushButton(QStringLiteral("Aplicar todos los cambios realizados"), this);
    auto *salir = new QPushButton(QStringLiteral("Cancelar cambios y salir"), this);
    aplicar->setObjectName(QStringLiteral("btnAplicar"));
    salir->setObjectName(QStringLiteral("btnSalir"));
    aplicar->setAutoDefault(false);
    salir->setAutoDefault(false);
    botones->addStretch(1);
    botones->addWidget(aplicar);
    botones->addWidget(salir);
    layout->addLayout(botones);

    // Lets eventFilter see F3 on the requisition grid before the grid handles the key itself.
    m_gridReq->installEventFilter(this);
    connect(m_chkActivar, &QCheckBox::clicked, this, &TfmCanMasiva::chkActivarFiltroClick);
    connect(m_btnMostrar, &QPushButton::clicked, this, &TfmCanMasiva::btnMostrarClick);
    connect(m_gridReq, &QTableWidget::currentCellChanged, this,
            [this](int fila, int, int anterior, int) {
                // currentCellChanged also fires when only the column changes, so comparing rows
                // avoids rereading the same requisition.
                if (fila != anterior)
                    LeerCotizaciones();
            });
    connect(m_gridCot, &QTableWidget::cellDoubleClicked, this,
            &TfmCanMasiva::gridCotizacionesDblClick);
    connect(aplicar, &QPushButton::clicked, this, &TfmCanMasiva::btnAplicarClick);
    connect(salir, &QPushButton::clicked, this, &TfmCanMasiva::btnSalirClick);
    resize(900, 500);
}

TfmCanMasiva::~TfmCanMasiva() = default;

seguimiento::TfmLocReq &TfmCanMasiva::locReq()
{
    // Built on first use and parented to this dialog, so it is destroyed with it; later calls
    // reuse the same window.
    if (!m_locReq)
        m_locReq = new seguimiento::TfmLocReq(m_modulo, this);
    return *m_locReq;
}

QComboBox *TfmCanMasiva::estatusDe(int fila) const
{
    // Null when the cell holds no combo box, as for a row that does not exist.
    return qobject_cast<QComboBox *>(m_gridCot->cellWidget(fila, colEstatus));
}

void TfmCanMasiva::showEvent(QShowEvent *event)
{
    // The window system shows a minimised window again with a spontaneous event: the
    // statuses chosen so far stay.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfmCanMasiva::hideEvent(QHideEvent *event)
{
    // What was not applied is lost with the window, not when it is minimised (a spontaneous
    // hide).
    if (!event->spontaneous()) {
        m_cancelacion.Descartar();
        // Pairs with the HabilitarCierreAut(false) in FormShow, so each programmatic show and hide
        // switch it off and back on.
        m_modulo.HabilitarCierreAut(true);
    }
    QDialog::hideEvent(event);
}

void TfmCanMasiva::FormShow()
{
    // Must come before LeerRequisiciones: the combo boxes it builds take their initial value from
    // Estatus, and stale choices would otherwise show.
    m_cancelacion.Descartar();
    m_chkActivar->setChecked(false);
    m_btnMostrar->setEnabled(false);
    m_dtpDe->setEnabled(false);
    m_dtpAl->setEnabled(false);
    m_dtpDe->setDate(QDate::currentDate());
    m_dtpAl->setDate(QDate::currentDate());
    LeerRequisiciones();
    m_gridReq->setFocus();
    m_modulo.HabilitarCierreAut(false);
}

void TfmCanMasiva::chkActivarFiltroClick()
{
    // Checking or unchecking rereads at once; unchecked, `activar` is false and the dates are
    // ignored.
    const bool activo = m_chkActivar->isChecked();
    m_btnMostrar->setEnabled(activo);
    m_dtpDe->setEnabled(activo);
    m_dtpAl->setEnabled(activo);
    LeerRequisiciones();
}

// `posicionarEn` is a DOCTO_RQ_ID to land on, 0 for the first row. With ids 10, 14 and 20 and
// posicionarEn 14, `actual` becomes 1; if 14 is gone, it stays 0.
void TfmCanMasiva::LeerRequisiciones(int posicionarEn)
{
    // Silences currentCellChanged while the grid is cleared and refilled, so LeerCotizaciones runs
    // only once, at the end.
    const QSignalBlocker bloqueo(m_gridReq);
    try {
        m_requisiciones = m_cancelacion.Requisiciones(
            PeriodoRequisiciones{m_chkActivar->isChecked(), m_dtpDe->date(), m_dtpAl->date()});
    } catch (const DbError &e) {
        // On a failed read the grid is still rebuilt, empty, with no current row.
        m_requisiciones.clear();
        avisarError(e);
    }
    m_gridReq->clearContents();
    m_gridReq->setRowCount(int(m_requisiciones.size()));
    int actual = m_requisiciones.empty() ? -1 : 0;
    for (int f = 0; f < int(m_requisiciones.size()); ++f) {
        const Row &r = m_requisiciones[size_t(f)];
        m_gridReq->setItem(f, 0,
                           new QTableWidgetItem(r[QStringLiteral("FOLIO")].asString().trimmed()));
        if (posicionarEn != 0 && r[QStringLiteral("DOCTO_RQ_ID")].asInt() == posicionarEn)
            actual = f;
    }
    // An empty list gives (-1, -1), clearing the current cell so the request grid is emptied too.
    m_gridReq->setCurrentCell(actual, actual < 0 ? -1 : 0);
    LeerCotizaciones();
}

void TfmCanMasiva::LeerCotizaciones()
{
    const int fila = m_gridReq->currentRow();
    m_cotizaciones.clear();
    // With no current requisition, the request list stays empty and the grid is cleared.
    if (fila >= 0 && fila < int(m_requisiciones.size())) {
        try {
            m_cotizaciones = m_cancelacion.CotizacionesDe(
                m_requisiciones[size_t(fila)][QStringLiteral("DOCTO_RQ_ID")].asInt());
        } catch (const DbError &e) {
            avisarError(e);
        }
    }
    m_gridCot->clearContents();
    m_gridCot->setRowCount(int(m_cotizaciones.size()));
    for (int f = 0; f < int(m_cotizaciones.size()); ++f) {
        const Row &c = m_cotizaciones[size_t(f)];
        const auto texto = [&c](const char *campo) {
            return new QTableWidgetItem(c[QString::fromLatin1(campo)].asString().trimmed());
        };
        m_gridCot->setItem(
            f, colFecha, new QTableWidgetItem(formats::date(c[QStringLiteral("FECHA")].asDate())));
        m_gridCot->setItem(f, colFolio, texto("FOLIO_COT"));
        m_gridCot->setItem(f, colProveedor, texto("NOM_PROVEEDOR"));
        m_gridCot->setItem(f, colRequisitante, texto("NOM_REQUISITANTE"));
        m_gridCot->setItem(f, colDescripcion, texto("DESCRIPCION"));
        auto *estatus = new QComboBox(m_gridCot);
        estatus->addItem(QStringLiteral("Cancelado"), documento::kCancelado);
        estatus->addItem(QStringLiteral("Cerrado"), documento::kCerrado);
        estatus->addItem(QStringLiteral("Normal"), documento::kNormal);
        const int id = c[QStringLiteral("DOCTO_RQ_ID")].asInt();
        const QString folio = c[QStringLiteral("FOLIO_COT")].asString();
        // Setting the index before connecting keeps this initial value from calling PonerEstatus;
        // choices made under another requisition come back from `m_cancelacion`.
        estatus->setCurrentIndex(estatus->findData(m_cancelacion.Estatus(id)));
        // `id` and `folio` are copied because `m_cotizaciones`, and the row `c` refers to, is
        // replaced on the next read.
        connect(estatus, &QComboBox::currentIndexChanged, this, [this, estatus, id, folio] {
            m_cancelacion.PonerEstatus(id, folio, estatus->currentData().toString());
        });
        m_gridCot->setCellWidget(f, colEstatus, estatus);
    }
}

void TfmCanMasiva::LocalizarRequisicion()
{
    seguimiento::TfmLocReq &ventana = locReq();
    // Set before every Localizar; an empty folio back means the search gave none and the list
    // stays where it is.
    ventana.Origen = QStringLiteral("CANCELACION");
    const QString folio = ventana.Localizar();
    if (!folio.isEmpty())
        PosicionarFolio(folio);
}

void TfmCanMasiva::PosicionarFolio(const QString &folio)
{
    for (int f = 0; f < int(m_requisiciones.size()); ++f) {
        if (m_requisiciones[size_t(f)][QStringLiteral("FOLIO")].asString() == folio) {
            // Only the first match is used; setCurrentCell is not blocked here, so the requests
            // reload through currentCellChanged.
            m_gridReq->setCurrentCell(f, 0);
            return;
        }
    }
}

void TfmCanMasiva::gridCotizacionesDblClick()
{
    try {
        // The request window needs the folio series as the central list does before it.
        Transaction series(m_modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        if (!documento::MostrarAvisoSeries(
                documento::ValidarSeriesFolios(series, documento::kCotizacion)))
            return;
    } catch (const DbError &e) {
        avisarError(e);
        return;
    }
    const int fila = m_gridCot->currentRow();
    if (fila < 0 || fila >= int(m_cotizaciones.size()))
        return;
    // A row without a DOCTO_RQ_ID, read as 0, opens nothing.
    const int id = m_cotizaciones[size_t(fila)][QStringLiteral("DOCTO_RQ_ID")].asInt();
    if (id == 0)
        return;
    try {
        // A result of zero or less means no permission; only a positive value lets the request
        // open.
        if (m_modulo.TienePermiso(QString::fromLatin1(permisos::kAbrirCotizacion)) <= 0) {
            dialogs().information(QStringLiteral(
                "Necesita tener permisos para abrir/visualizar una solicitud de cotización."));
            return;
        }
    } catch (const DbError &e) {
        avisarError(e);
        return;
    }
    m_abrirCotizacion(id);
    // The request may have been closed or cancelled in its window.
    LeerCotizaciones();
}

void TfmCanMasiva::btnAplicarClick()
{
    const int fila = m_gridReq->currentRow();
    // The current requisition is remembered before Aplicar, so the reload lands back on it; if the
    // changes removed it from the list, the first row is current.
    const int actual = fila >= 0 && fila < int(m_requisiciones.size())
                           ? m_requisiciones[size_t(fila)][QStringLiteral("DOCTO_RQ_ID")].asInt()
                           : 0;
    const ResultadoAplicar r = m_cancelacion.Aplicar();
    // A failure of the whole step keeps the pending changes and the grids as they are.
    if (!r.ok) {
        dialogs().error(r.mensaje);
        return;
    }
    LeerRequisiciones(actual);
    // With no refusals the success message shows even when nothing was pending.
    if (r.rechazos.isEmpty()) {
        dialogs().information(QStringLiteral("Los cambios se han aplicado correctamente."));
        return;
    }
    // With two applied and one refused, the heading says "applied except" and one line "folio:
    // message" follows; with none applied, the heading says nothing was applied.
    QString texto = r.aplicados > 0
                        ? QStringLiteral("Los cambios se han aplicado correctamente, salvo en "
                                         "estas solicitudes de cotización:")
                        : QStringLiteral("No se aplicaron los cambios de estas solicitudes de "
                                         "cotización:");
    for (const RechazoCotizacion &rechazo : r.rechazos)
        texto += u'\r' + rechazo.folio + QStringLiteral(": ") + rechazo.mensaje;
    dialogs().warning(texto);
}

void TfmCanMasiva::btnSalirClick()
{
    // close() hides the dialog programmatically, so hideEvent discards whatever was not applied.
    close();
}

bool TfmCanMasiva::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_gridReq && m_gridReq->isEnabled() && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F3) {
        LocalizarRequisicion();
        // Returning true consumes F3 only while the grid is enabled; every other event goes to
        // QDialog.
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace rq::cancelacion
