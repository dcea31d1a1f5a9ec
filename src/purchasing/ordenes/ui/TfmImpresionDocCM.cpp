/*
 * Specialises the shared print window for host purchase documents. A disabled kind combo (data C,
 * R, O) is inserted above the folio and forced to the order kind on every show. Imprimir turns the
 * kind and the normalised folio into a DOCTO_CM_ID and passes it, with the kind, to the "Compra"
 * report.
 */
#include "purchasing/ordenes/ui/TfmImpresionDocCM.h"

#include "common/errores/MensajeError.h"
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/report/ReportTemplate.h"
#include "purchasing/ordenes/TablasOrden.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace rq::ordenes {

TfmImpresionDocCM::TfmImpresionDocCM(Modulo &modulo, QWidget *parent)
    : ImpresionDocumentoHost(modulo, parent)
{
    m_cbTipoDocumentoVe = new QComboBox(this);
    m_cbTipoDocumentoVe->addItem(QStringLiteral("Compra"), QStringLiteral("C"));
    m_cbTipoDocumentoVe->addItem(QStringLiteral("Recepción de Mercancía"), QStringLiteral("R"));
    m_cbTipoDocumentoVe->addItem(QStringLiteral("Orden de Compra"), QStringLiteral("O"));
    // Disabled, so only code changes the kind; FormShow sets it each time the window is shown.
    m_cbTipoDocumentoVe->setEnabled(false);
    grupo()->insertRow(0, QStringLiteral("Tipo de documento:"), m_cbTipoDocumentoVe);
}

void TfmImpresionDocCM::FormShow()
{
    // Index 2 is the "Orden de Compra" entry, whose data is "O".
    m_cbTipoDocumentoVe->setCurrentIndex(2);
    ImpresionDocumentoHost::FormShow();
}

void TfmImpresionDocCM::Imprimir(const QString &modo)
{
    const QString tipo = m_cbTipoDocumentoVe->currentData().toString();
    const QString folio = FolioNormalizado();
    int doctoCmId = 0;
    try {
        // The module's transaction is started if needed, before the lookup.
        modulo().trTrans.ensureStarted();
        doctoCmId = DoctosCm(modulo().trTrans).IdPorFolio(folio, tipo);
    } catch (const DbError &e) {
        avisarError(e, LugarError{QStringLiteral("Error al buscar el documento."), {}, true});
        return;
    }
    // 0 means no document of that kind carries the folio.
    if (doctoCmId <= 0) {
        // eFolio already holds the normalised folio, because FolioNormalizado wrote it back.
        dialogs().information(QStringLiteral("El documento no existe: ") + eFolio()->text());
        return;
    }
    ReportRunner *impresor = runner();
    // With no report runner at all, the request is dropped without a message.
    if (!impresor)
        return;
    ReportCall call;
    call.folder = ReportCall::Folder::ProgramReports;
    call.onError = ReportCall::OnError::PrinterMessage;
    // The kind and an empty TT_LETRA go in as text expressions; the id goes in as a plain value.
    call.variables = {{QStringLiteral("DOCTO_CM_ID"), doctoCmId},
                      {QStringLiteral("TIPO_DOCTO"), report::textExpression(tipo)},
                      {QStringLiteral("TT_LETRA"), report::textExpression(QString())}};
    call.folio = folio;
    impresor->ImprimirReporte(QStringLiteral("Compra"), modo, call);
}

} // namespace rq::ordenes
