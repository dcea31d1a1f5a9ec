/*
 * Runs report templates for the windows. ImprimirReporte checks, in order, the printer (paper
 * only) and the template file; after loading and setting variables it checks the stored procedures
 * (preview and print), and only then designs, previews or prints. templatePath finds the .fr3
 * file, and errorMessage shapes each caught failure into the text the caller chose. One
 * ReportRunner is shared through a pointer that the program sets.
 */
#include "common/impresion/ReportPrinting.h"

#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"
#include "db/Query.h"

#include <QDir>
#include <QFileInfo>

namespace rq {
namespace {

QString errorMessage(const ReportCall &call, const QString &errorText)
{
    // Example with error text "X": PrinterMessage gives kMensajeImpresora, PrinterMessageAndError
    // gives kMensajeImpresora directly followed by "X", and ReportErrorText gives the report error
    // line ending in "X".
    switch (call.onError) {
    case ReportCall::OnError::PrinterMessage:
        return kMensajeImpresora;
    case ReportCall::OnError::PrinterMessageAndError:
        return kMensajeImpresora + errorText;
    case ReportCall::OnError::ReportErrorText:
        return QStringLiteral("Error al imprimir el reporte.\rError: ") + errorText;
    }
    return kMensajeImpresora;
}

// The installed printer the settings name, as the system spells it.
QString installedPrinter(const QStringList &installed, const QString &name)
{
    if (name.isEmpty())
        return {};
    // Case is ignored: a setting of "hp laser" against an installed "HP Laser" returns "HP Laser",
    // the spelling then passed to print.
    for (const QString &printer : installed)
        if (printer.compare(name, Qt::CaseInsensitive) == 0)
            return printer;
    return {};
}

} // namespace

QString ReportRunner::templatePath(const QString &nombre, ReportCall::Folder folder)
{
    const QString directory = folder == ReportCall::Folder::Reports
                                  ? m_settings.reportFolder()
                                  : programFile(QStringLiteral("Reportes"));
    const QString path = directory + u'/' + nombre + QStringLiteral(".fr3");
    if (QFileInfo::exists(path))
        return path;
    // The extension counts in any case, as the template lists show the files ("Ventas.FR3");
    // the name itself is taken as given.
    const QFileInfo wanted(path);
    // The name filter matches the extension in any case; the exact base-name test below then
    // rejects a file that differs only in the name's case, for example "VENTAS.fr3" when "Ventas"
    // is asked.
    const QStringList found = QDir(wanted.absolutePath())
                                  .entryList({wanted.completeBaseName() + QStringLiteral(".fr3")},
                                             QDir::Files);
    for (const QString &file : found) {
        if (QFileInfo(file).completeBaseName() == wanted.completeBaseName())
            return QDir(wanted.absolutePath()).filePath(file);
    }
    // With no match the exact path is returned, and ImprimirReporte's isFile check then reports
    // the template as missing.
    return path;
}

bool ReportRunner::proceduresPresent(const QStringList &procedures)
{
    if (procedures.isEmpty())
        return true;
    Query q(m_transaction, QStringLiteral("SELECT COUNT(*) AS N FROM RDB$PROCEDURES "
                                          "WHERE RDB$PROCEDURE_NAME = :NOMBRE"));
    for (const QString &procedure : procedures) {
        // Firebird stores unquoted procedure names in upper case, so the name is upper-cased
        // before the compare; the query is closed after each read so it can run again with the
        // next binding.
        q.bind(QStringLiteral("NOMBRE"), procedure.toUpper()).execute();
        const bool present = q.field(QStringLiteral("N")).asInt() > 0;
        q.close();
        if (!present)
            return false;
    }
    return true;
}

void ReportRunner::ImprimirReporte(const QString &nombre, const QString &modo,
                                   const ReportCall &call)
{
    try {
        // Only paper needs the report printer: preview (with its PDF export) and design work
        // on a workstation with no printer installed.
        QString printer;
        if (modo == QLatin1String("I")) {
            printer = installedPrinter(m_output.installedPrinters(), m_settings.reportPrinter());
            if (printer.isEmpty()) {
                dialogs().information(kMensajeImpresora);
                return;
            }
        }

        const QString path = templatePath(nombre, call.folder);
        if (!QFileInfo(path).isFile()) {
            dialogs().information(
                call.folder == ReportCall::Folder::Reports
                    ? QStringLiteral("No existe la forma de impresión: ") + nombre +
                          QStringLiteral(
                              " verifique la Ruta de reportes en preferencias del módulo.")
                    : QStringLiteral("No existe la forma de impresión: ") + nombre);
            return;
        }

        m_report.load(path);
        for (const auto &[name, value] : call.variables)
            m_report.setVariable(name, value);

        // Design skips the procedure check: it opens the template file, not a prepared report.
        const bool prepares = modo == QLatin1String("V") || modo == QLatin1String("I");
        if (prepares && !proceduresPresent(call.procedures)) {
            dialogs().information(call.missingProcedureMessage);
            return;
        }

        if (modo == QLatin1String("D")) {
            m_output.design(path);
        } else if (modo == QLatin1String("V")) {
            m_report.prepare(m_transaction);
            report::Document documento = m_report.document();
            const QString folio = call.folio.trimmed();
            // Example: nombre "Requisicion" with folio " 15 " proposes "Requisicion_15"; an empty
            // folio proposes "Requisicion".
            documento.fileName = folio.isEmpty() ? nombre : nombre + u'_' + folio;
            m_output.preview(documento);
        } else if (modo == QLatin1String("I")) {
            m_report.prepare(m_transaction);
            // printer holds the installed spelling found above; it is non-empty here because mode
            // "I" returned earlier when it was empty.
            m_output.print(m_report.document(), printer);
        }
    } catch (const report::ReportError &e) {
        dialogs().information(errorMessage(call, e.message()));
    } catch (const DbError &e) {
        dialogs().information(errorMessage(call, e.message()));
    } catch (const std::exception &e) {
        dialogs().information(errorMessage(call, QString::fromUtf8(e.what())));
    }
}

} // namespace rq

namespace rq {
namespace {
ReportRunner *g_reportRunner = nullptr;
} // namespace

ReportRunner *reportRunner()
{
    return g_reportRunner;
}

ReportRunner *setReportRunner(ReportRunner *runner)
{
    ReportRunner *previous = g_reportRunner;
    // The runner is not owned here; the previous one is returned so the caller can put it back.
    g_reportRunner = runner;
    return previous;
}
} // namespace rq
