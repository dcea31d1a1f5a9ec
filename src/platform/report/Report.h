#pragma once

#include "db/Value.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportTemplate.h"

#include <QMap>
#include <QString>

#include <optional>

namespace rq {
class Transaction;
}

namespace rq::report {

// The report component: a template loaded from its file, its variables, and the pages it
// prepares from the database.
//
//   Report r;
//   r.load(folder + "/UsoSistema.fr3");
//   r.setVariable("FECHA_INICIAL", QDate(2024, 1, 1));
//   r.setVariable("TIPO_DOCTO", "'O'");   // a text is an expression: quoted text or a number
//   r.prepare(transaction);
//   exportPdf(r.document(), path);
class Report
{
public:
    // Replaces what the report held: template, variables (set to the template's defaults) and
    // prepared pages. Throws ReportError; on failure the report is left empty.
    void load(const QString &path);
    void loadFromData(const QByteArray &xml, const QString &origin);
    bool loaded() const { return m_loaded; }
    const QString &fileName() const { return m_fileName; }
    QString description() const { return m_template.description; }
    const Template &reportTemplate() const { return m_template; }

    // Sets a variable by name (case-insensitive). A text value is an expression, as report
    // variables are handed over: "'texto'" (a quote inside doubled) is that text, "12" and
    // "-3.50" are numbers, anything else throws ReportError. Other values (numbers, exact
    // decimals, dates) are taken as they are.
    void setVariable(const QString &name, const Value &value);
    std::optional<Value> variable(const QString &name) const;

    // Runs every dataset's SQL on the transaction, each ":NAME" parameter bound to the report
    // variable of that name, and lays the pages out. Throws ReportError (a parameter or field
    // with no value, more pages than a report may have) or DbError (the SQL).
    void prepare(Transaction &transaction);
    bool prepared() const { return m_prepared; }
    const Document &document() const { return m_document; }

private:
    Template m_template;
    QString m_fileName;
    QMap<QString, Value> m_variables;
    Document m_document;
    bool m_loaded = false;
    bool m_prepared = false;
};

// The description stored in a template file; empty when the file cannot be read as one.
QString readDescription(const QString &path);

// Most pages a prepared report may have: a runaway query stops with an error instead of
// exhausting the workstation's memory.
inline constexpr int kMaximumPages = 5000;

} // namespace rq::report
