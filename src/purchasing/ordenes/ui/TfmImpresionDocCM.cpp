#include "purchasing/ordenes/ui/TfmImpresionDocCM.h"

#include "common/errores/MensajeError.h"
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "common/textos/TextRoutines.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/report/ReportTemplate.h"
#include "purchasing/ordenes/TablasOrden.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace rq::ordenes {

const QString TfmImpresionDocCM::kCaption = QStringLiteral("Impresión de documentos");

TfmImpresionDocCM::TfmImpresionDocCM(Modulo &modulo, QWidget *parent)
    : QDialog(parent)
    , m_modulo(modulo)
{
    setWindowTitle(kCaption);
    auto *layout = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    QAction *imprimir = barra->addAction(QStringLiteral("Imprimir"));
    imprimir->setObjectName(QStringLiteral("ToolButton1"));
    QAction *vista = barra->addAction(QStringLiteral("Vista previa"));
    vista->setObjectName(QStringLiteral("btnVistaPrevia"));
    QAction *salir = barra->addAction(QStringLiteral("Salir"));
    salir->setObjectName(QStringLiteral("ToolButton2"));
    layout->addWidget(barra);

    auto *grupo = new QFormLayout;
    m_cbTipoDocumentoVe = new QComboBox(this);
    m_cbTipoDocumentoVe->addItem(QStringLiteral("Compra"), QStringLiteral("C"));
    m_cbTipoDocumentoVe->addItem(QStringLiteral("Recepción de Mercancía"), QStringLiteral("R"));
    m_cbTipoDocumentoVe->addItem(QStringLiteral("Orden de Compra"), QStringLiteral("O"));
    m_cbTipoDocumentoVe->setEnabled(false);
    grupo->addRow(QStringLiteral("Tipo de documento:"), m_cbTipoDocumentoVe);
    m_eFolio = new QLineEdit(this);
    m_eFolio->setMaxLength(9);
    grupo->addRow(QStringLiteral("Folio:"), m_eFolio);
    layout->addLayout(grupo);

    connect(imprimir, &QAction::triggered, this, &TfmImpresionDocCM::ToolButton1Click);
    connect(vista, &QAction::triggered, this, &TfmImpresionDocCM::btnVistaPreviaClick);
    connect(salir, &QAction::triggered, this, &QDialog::close);
}

void TfmImpresionDocCM::FormShow()
{
    m_cbTipoDocumentoVe->setCurrentIndex(2);
    m_modulo.HabilitarCierreAut(false);
}

void TfmImpresionDocCM::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfmImpresionDocCM::closeEvent(QCloseEvent *event)
{
    m_modulo.HabilitarCierreAut(true);
    QDialog::closeEvent(event);
}

void TfmImpresionDocCM::Imprimir(const QString &modo)
{
    const QString tipo = m_cbTipoDocumentoVe->currentData().toString();
    QString folio = FormatearFolio(m_eFolio->text().trimmed());
    if (folio == QLatin1String("000000000"))
        folio.clear();
    m_eFolio->setText(folio);
    int doctoCmId = 0;
    try {
        m_modulo.trTrans.ensureStarted();
        doctoCmId = DoctosCm(m_modulo.trTrans).IdPorFolio(folio, tipo);
    } catch (const DbError &e) {
        avisarError(e, LugarError{QStringLiteral("Error al buscar el documento."), {}, true});
        return;
    }
    if (doctoCmId <= 0) {
        dialogs().information(QStringLiteral("El documento no existe: ") + m_eFolio->text());
        return;
    }
    ReportRunner *runner = m_runner ? m_runner : reportRunner();
    if (!runner)
        return;
    ReportCall call;
    call.folder = ReportCall::Folder::ProgramReports;
    call.onError = ReportCall::OnError::PrinterMessage;
    call.variables = {{QStringLiteral("DOCTO_CM_ID"), doctoCmId},
                      {QStringLiteral("TIPO_DOCTO"), report::textExpression(tipo)},
                      {QStringLiteral("TT_LETRA"), report::textExpression(QString())}};
    call.folio = m_eFolio->text();
    runner->ImprimirReporte(QStringLiteral("Compra"), modo, call);
}

} // namespace rq::ordenes
