#pragma once

#include "db/Value.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace rq {

class Transaction;

inline const QString kMensajeImpresora = QStringLiteral(
    "Necesita configurar la impresora sobre la que se imprimirán reportes de ésta aplicación.");

// What printing reads on every call, never cached: the report folder (the module preference
// RUTA, a folder without a final separator) and the report printer (the settings value
// "Impresora" under "\SOFTWARE\Delvorain\"). Wired by the module window to its preference
// reader and to the settings store.
class ReportSettings
{
public:
    virtual ~ReportSettings() = default;
    virtual QString reportFolder() = 0;
    virtual QString reportPrinter() = 0;
};

// How one caller prints: where its templates are, the report variables it sets after loading,
// and the message it shows when something unexpected fails.
//
//   caller                              folder          variables                       on error
//   government budget reports           Reports         FECHA_INICIAL, FECHA_FINAL      ReportErrorText
//   requisition window                  Reports         DOCTORQID                       PrinterMessage
//   request-for-quotation window        Reports         DOCTORQID                       PrinterMessageAndError
//   price / date comparison             Reports         none / PERIODO, TIPOREPORTE     PrinterMessage
//   purchase document print             ProgramReports  DOCTO_CM_ID, TIPO_DOCTO, TT_LETRA  PrinterMessage
//   inventory document print            ProgramReports  DOCTO_IN_ID, CONCEPTO_IN_ID, TT_LETRA  PrinterMessage
//
// Numbers and dates are passed as values; texts as expressions: report::textExpression(text).
struct ReportCall
{
    enum class Folder {
        Reports,        // the report folder (RUTA)
        ProgramReports, // "Reportes" in the program's folder: the host's documents
    };
    enum class OnError {
        PrinterMessage,         // kMensajeImpresora
        PrinterMessageAndError, // kMensajeImpresora immediately followed by the error's text
        ReportErrorText,        // "Error al imprimir el reporte.\rError: " + the error's text
    };

    Folder folder = Folder::Reports;
    OnError onError = OnError::PrinterMessage;
    std::vector<std::pair<QString, Value>> variables;
    // Stored procedures the template's datasets read that a company may not have yet (those of
    // the budget engine), and what the user is told (information) when one is missing instead
    // of the server's error. Checked after the printer and the template, before preparing.
    QStringList procedures;
    QString missingProcedureMessage;
    // The folio of the document printed, when it is one: its PDF export is proposed as
    // "<template>_<folio>.pdf" (the template's name alone otherwise).
    QString folio;
};

// Report printing with the one report component the windows share.
class ReportRunner
{
public:
    // `transaction` runs the templates' datasets: the module window's default transaction.
    ReportRunner(ReportSettings &settings, report::ReportOutput &output, Transaction &transaction)
        : m_settings(settings)
        , m_output(output)
        , m_transaction(transaction)
    {}

    // Prints, previews or designs the template "<folder>/<nombre>.fr3". modo: "V" preview,
    // "I" print on the report printer without a dialog, one copy, "D" open the template in the
    // designer; any other mode stops after setting the variables.
    //
    // Nothing happens but a message (information) when printing ("I") and the report printer
    // is empty or is not one of the installed printers (preview and design need no printer),
    // when the template file does not exist, when a procedure the call names is missing
    // (preview and print), or when anything else fails (the caller's message). No error escapes.
    void ImprimirReporte(const QString &nombre, const QString &modo, const ReportCall &call = {});

    // The shared report component, holding what was last loaded (other routines load, prepare
    // and export it to PDF).
    report::Report &report() { return m_report; }
    QString templatePath(const QString &nombre, ReportCall::Folder folder);

private:
    bool proceduresPresent(const QStringList &procedures);

    ReportSettings &m_settings;
    report::ReportOutput &m_output;
    Transaction &m_transaction;
    report::Report m_report;
};

} // namespace rq

namespace rq {
// The program's one report component, shared by the module window and the document windows.
// Null until the program sets it.
ReportRunner *reportRunner();
ReportRunner *setReportRunner(ReportRunner *runner);
} // namespace rq
