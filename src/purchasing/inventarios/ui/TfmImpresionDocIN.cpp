/*
 * Builds a print window for inventory documents. It adds a disabled document-type combo to the
 * host's form and refills it with the inventory concepts, keyed by id, each time the window is
 * shown. `Imprimir` finds the document by normalized folio and concept, spells out its amount in
 * words, and prints the "Inventario" report.
 */
#include "purchasing/inventarios/ui/TfmImpresionDocIN.h"

#include "common/errores/MensajeError.h"
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "common/textos/AmountInWords.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/report/ReportTemplate.h"
#include "purchasing/inventarios/TablasInventario.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace rq::inventarios {

TfmImpresionDocIN::TfmImpresionDocIN(Modulo &modulo, QWidget *parent)
    : ImpresionDocumentoHost(modulo, parent)
{
    m_dbConcepto = new QComboBox(this);
    m_dbConcepto->setObjectName(QStringLiteral("dbConcepto"));
    // The combo is disabled because the concept is chosen by code from `Documento`, not by the
    // user.
    m_dbConcepto->setEnabled(false);
    grupo()->insertRow(0, QStringLiteral("Tipo de documento:"), m_dbConcepto);
}

void TfmImpresionDocIN::FormShow()
{
    try {
        // Each item stores its concept id as item data, which `Imprimir` reads back.
        modulo().trTrans.ensureStarted();
        const std::vector<Row> conceptos = ConceptosIn(modulo().trTrans).Todos();
        const int anterior = m_dbConcepto->currentIndex();
        m_dbConcepto->clear();
        for (const Row &c : conceptos)
            m_dbConcepto->addItem(c[QStringLiteral("NOMBRE")].asString().trimmed(),
                                  c[QStringLiteral("CONCEPTO_IN_ID")].asInt());
        // A name no concept has leaves the list where it was.
        const int i = m_dbConcepto->findText(Documento.trimmed());
        // If `Documento` matches the third concept, index 2 is chosen. With no match, the earlier
        // selection is kept, or the first concept is used when there was none.
        m_dbConcepto->setCurrentIndex(i >= 0 ? i : (anterior >= 0 ? anterior : 0));
    } catch (const DbError &e) {
        avisarError(e, LugarError{QStringLiteral("Error al leer los conceptos."), {}, true});
    }
    // The host's own showing runs even when the concepts could not be read.
    ImpresionDocumentoHost::FormShow();
}

void TfmImpresionDocIN::Imprimir(const QString &modo)
{
    // The folio is normalized for the lookup, while the typed text is used in the message and in
    // the report call.
    const int conceptoInId = m_dbConcepto->currentData().toInt();
    const QString folio = FolioNormalizado();
    int doctoInId = 0;
    Decimal importe;
    bool conImporte = true;
    try {
        modulo().trTrans.ensureStarted();
        DoctosIn documentos(modulo().trTrans);
        doctoInId = documentos.PorFolio(folio, conceptoInId).id;
        if (doctoInId > 0) {
            // A failure on the amount alone does not stop printing; it is handled below like a
            // failed conversion.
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
        // A document not found by the folio and concept stops here; nothing is printed.
        dialogs().information(QStringLiteral("El documento no existe: ") + eFolio()->text());
        return;
    }
    // The amount in words is what the host valued the document's exits at.
    QString letra = conImporte ? ImporteConLetra(1, 1, importe) : kErrorEnArgumentos;
    // Both a failed amount and a failed conversion show the error and print with an empty amount
    // in words.
    if (letra == kErrorEnArgumentos) {
        dialogs().error(QStringLiteral("Error a calcular el importe en letra."));
        letra.clear();
    }
    ReportRunner *impresor = runner();
    // Without a report runner, nothing is printed and no message is shown.
    if (!impresor)
        return;
    ReportCall call;
    call.folder = ReportCall::Folder::ProgramReports;
    call.onError = ReportCall::OnError::PrinterMessage;
    // The report receives the document and concept ids and the amount in words as a text
    // expression.
    call.variables = {{QStringLiteral("DOCTO_IN_ID"), doctoInId},
                      {QStringLiteral("CONCEPTO_IN_ID"), conceptoInId},
                      {QStringLiteral("TT_LETRA"), report::textExpression(letra)}};
    call.folio = eFolio()->text();
    impresor->ImprimirReporte(QStringLiteral("Inventario"), modo, call);
}

} // namespace rq::inventarios
