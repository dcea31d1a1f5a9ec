/*
 * Dialog that lists the templates in OtrosReportes, shows the description read from the selected
 * one, and previews or prints it through a ReportRunner. Showing it reads the RUTA preference,
 * refills the list and disables the print actions. Selecting an item sets NombreReporte, enables
 * those actions and loads the template into the runner's report. Printing starts the module
 * transaction and passes the runner the template's path relative to the reports folder, without
 * its extension. While the dialog is shown the module's automatic close is off, and hiding the
 * dialog turns it back on.
 */
#include "purchasing/reportes/ui/TfmReportes.h"

#include "common/errores/MensajeError.h"
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "purchasing/reportes/ListaReportes.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq::reportes {

TfmReportes::TfmReportes(Modulo &modulo, QWidget *parent)
    : QDialog(parent)
    , m_modulo(modulo)
{
    setWindowTitle(QStringLiteral("Reportes"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Reportes:"), this));
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("ListView1"));
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Both actions are owned by the list and appear as its context menu because of
    // Qt::ActionsContextMenu.
    m_menuActualizar = new QAction(QStringLiteral("Actualizar Lista"), m_lista);
    m_menuVistaPrevia = new QAction(QStringLiteral("Vista Previa"), m_lista);
    m_lista->addAction(m_menuActualizar);
    m_lista->addAction(m_menuVistaPrevia);
    layout->addWidget(m_lista, 2);
    layout->addWidget(new QLabel(QStringLiteral("Descripción:"), this));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    layout->addWidget(m_memo, 1);
    auto *botones = new QHBoxLayout;
    m_vistaPrevia = new QPushButton(QStringLiteral("Vista Previa"), this);
    m_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    // With autoDefault off, neither button becomes the dialog's default button when Enter is
    // pressed.
    m_vistaPrevia->setAutoDefault(false);
    m_imprimir->setAutoDefault(false);
    botones->addStretch(1);
    botones->addWidget(m_vistaPrevia);
    botones->addWidget(m_imprimir);
    layout->addLayout(botones);

    connect(m_lista, &QListWidget::itemSelectionChanged, this, &TfmReportes::Seleccionar);
    connect(m_menuActualizar, &QAction::triggered, this, &TfmReportes::LlenarListaReportes);
    connect(m_menuVistaPrevia, &QAction::triggered, this, &TfmReportes::menuVistaPreviaClick);
    connect(m_vistaPrevia, &QPushButton::clicked, this, &TfmReportes::Button3Click);
    connect(m_imprimir, &QPushButton::clicked, this, &TfmReportes::Button4Click);
    resize(460, 420);
}

ReportRunner *TfmReportes::runner() const
{
    // A runner set through setReportRunner wins; otherwise the program's shared one is used. When
    // the result is null, loading and printing are skipped.
    return m_runner ? m_runner : reportRunner();
}

void TfmReportes::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfmReportes::hideEvent(QHideEvent *event)
{
    m_modulo.HabilitarCierreAut(true);
    QDialog::hideEvent(event);
}

void TfmReportes::FormShow()
{
    // Paired with hideEvent, which enables it again.
    m_modulo.HabilitarCierreAut(false);
    try {
        RutaReporte = m_modulo.LeerPreferencia(QStringLiteral("RUTA"));
    } catch (const DbError &e) {
        // After a failed read the path is blank, so the list fills empty instead of from the
        // previous folder.
        RutaReporte.clear();
        avisarError(e);
    }
    LlenarListaReportes();
    // Nothing is selected after the refill, so the print actions stay off until a choice is made,
    // while the refresh action always stays on.
    Habilitar(false);
    m_menuActualizar->setEnabled(true);
}

void TfmReportes::Habilitar(bool habilitar)
{
    m_vistaPrevia->setEnabled(habilitar);
    m_imprimir->setEnabled(habilitar);
    m_menuVistaPrevia->setEnabled(habilitar);
}

void TfmReportes::LlenarListaReportes()
{
    m_lista->clear();
    m_lista->addItems(reportes::LlenarListaReportes(RutaReporte));
    m_memo->clear();
    // Emptying NombreReporte makes Imprimir do nothing until a new template is chosen.
    NombreReporte.clear();
    Habilitar(false);
}

void TfmReportes::Seleccionar()
{
    const QList<QListWidgetItem *> elegidos = m_lista->selectedItems();
    if (elegidos.isEmpty()) {
        Habilitar(false);
        return;
    }
    // The list allows a single selection, so the front item is the only one.
    NombreReporte = elegidos.front()->text();
    Habilitar(true);
    const QString ruta = QDir(CarpetaOtrosReportes(RutaReporte)).filePath(NombreReporte);
    // The description is read from the file even when no runner is available.
    m_memo->setPlainText(report::readDescription(ruta));
    if (ReportRunner *impresor = runner()) {
        try {
            // A template that fails to load is only reported; the print actions stay enabled.
            impresor->report().load(ruta);
        } catch (const report::ReportError &e) {
            dialogs().information(e.message());
        }
    }
}

void TfmReportes::Imprimir(const QString &modo, bool conPeriodo)
{
    ReportRunner *impresor = runner();
    if (NombreReporte.isEmpty() || !impresor)
        return;
    try {
        // Printing needs the module transaction started; if starting it fails, its message is
        // shown and nothing prints.
        m_modulo.trTrans.ensureStarted();
    } catch (const DbError &e) {
        avisarError(e);
        return;
    }
    ReportCall call;
    call.folder = ReportCall::Folder::Reports;
    call.onError = ReportCall::OnError::ReportErrorText;
    // The dates are passed only with the period; the context-menu preview sends no variables.
    if (conPeriodo)
        call.variables = {{QStringLiteral("FECHA_INICIAL"), m_modulo.FechaIniPeriodo},
                          {QStringLiteral("FECHA_FINAL"), m_modulo.FechaFinPeriodo}};
    // The runner loads the template afresh: nothing prepared earlier by another window with
    // the shared component is printed.
    impresor->ImprimirReporte(
        QStringLiteral("OtrosReportes/") + QFileInfo(NombreReporte).completeBaseName(), modo, call);
}

void TfmReportes::Button3Click()
{
    // "V" previews and "I" prints; both buttons pass the budget period.
    Imprimir(QStringLiteral("V"), true);
}

void TfmReportes::Button4Click()
{
    Imprimir(QStringLiteral("I"), true);
}

void TfmReportes::menuVistaPreviaClick()
{
    Imprimir(QStringLiteral("V"), false);
}

} // namespace rq::reportes
