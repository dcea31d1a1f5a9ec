#include "purchasing/inventarios/ui/TfmImpresionDocIN.h"

#include "common/errores/MensajeError.h"
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "common/textos/AmountInWords.h"
#include "common/textos/TextRoutines.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/report/ReportTemplate.h"
#include "purchasing/inventarios/TablasInventario.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace rq::inventarios {

TfmImpresionDocIN::TfmImpresionDocIN(Modulo &modulo, QWidget *parent)
    : QDialog(parent)
    , m_modulo(modulo)
{
    setWindowTitle(QStringLiteral("Impresión de documentos"));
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
    m_dbConcepto = new QComboBox(this);
    m_dbConcepto->setObjectName(QStringLiteral("dbConcepto"));
    m_dbConcepto->setEnabled(false);
    grupo->addRow(QStringLiteral("Tipo de documento:"), m_dbConcepto);
    m_eFolio = new QLineEdit(this);
    m_eFolio->setMaxLength(9);
    grupo->addRow(QStringLiteral("Folio:"), m_eFolio);
    layout->addLayout(grupo);

    connect(imprimir, &QAction::triggered, this, &TfmImpresionDocIN::ToolButton1Click);
    connect(vista, &QAction::triggered, this, &TfmImpresionDocIN::btnVistaPreviaClick);
    connect(salir, &QAction::triggered, this, &QDialog::close);
}

void TfmImpresionDocIN::FormShow()
{
    try {
        m_modulo.trTrans.ensureStarted();
        const std::vector<Row> conceptos = ConceptosIn(m_modulo.trTrans).Todos();
        const int anterior = m_dbConcepto->currentIndex();
        m_dbConcepto->clear();
        for (const Row &c : conceptos)
            m_dbConcepto->addItem(c[QStringLiteral("NOMBRE")].asString().trimmed(),
                                  c[QStringLiteral("CONCEPTO_IN_ID")].asInt());
        // A name no concept has leaves the list where it was.
        const int i = m_dbConcepto->findText(Documento.trimmed());
        m_dbConcepto->setCurrentIndex(i >= 0 ? i : (anterior >= 0 ? anterior : 0));
    } catch (const DbError &e) {
        avisarError(e, LugarError{QStringLiteral("Error al leer los conceptos."), {}, true});
    }
    m_modulo.HabilitarCierreAut(false);
}

void TfmImpresionDocIN::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfmImpresionDocIN::closeEvent(QCloseEvent *event)
{
    m_modulo.HabilitarCierreAut(true);
    QDialog::closeEvent(event);
}

void TfmImpresionDocIN::Imprimir(const QString &modo)
{
    const int conceptoInId = m_dbConcepto->currentData().toInt();
    QString folio = FormatearFolio(m_eFolio->text().trimmed());
    if (folio == QLatin1String("000000000"))
        folio.clear();
    m_eFolio->setText(folio);
    int doctoInId = 0;
    Decimal importe;
    bool conImporte = true;
    try {
        m_modulo.trTrans.ensureStarted();
        DoctosIn documentos(m_modulo.trTrans);
        doctoInId = documentos.PorFolio(folio, conceptoInId).id;
        if (doctoInId > 0) {
            try {
                importe = documentos.Importe(doctoInId);
            } catch (const DbError &) {
                conImporte = false;
            }
        }
    } catch (const DbError &e) {
        avisarError(e, LugarError{QStringLiteral("Error al buscar el documento."), {}, true});
        return;
    }
    if (doctoInId <= 0) {
        dialogs().information(QStringLiteral("El documento no existe: ") + m_eFolio->text());
        return;
    }
    // The amount in words is what the host valued the document's exits at.
    QString letra = conImporte ? ImporteConLetra(1, 1, importe) : kErrorEnArgumentos;
    if (letra == kErrorEnArgumentos) {
        dialogs().error(QStringLiteral("Error a calcular el importe en letra."));
        letra.clear();
    }
    ReportRunner *runner = m_runner ? m_runner : reportRunner();
    if (!runner)
        return;
    ReportCall call;
    call.folder = ReportCall::Folder::ProgramReports;
    call.onError = ReportCall::OnError::PrinterMessage;
    call.variables = {{QStringLiteral("DOCTO_IN_ID"), doctoInId},
                      {QStringLiteral("CONCEPTO_IN_ID"), conceptoInId},
                      {QStringLiteral("TT_LETRA"), report::textExpression(letra)}};
    runner->ImprimirReporte(QStringLiteral("Inventario"), modo, call);
}

} // namespace rq::inventarios
