#include "common/impresion/ReportPrinting.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RecordingReportOutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;

namespace {

// The detail band runs dataset U filtered by the DOCTORQID variable, so the user name printed
// shows which id reached the query. The title shows which TIPO_DOCTO value was bound.
const QString kTemplate = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report description="Usuario del documento">
  <dataset name="U">SELECT USUARIO_ID, NOMBRE FROM USUARIOS WHERE USUARIO_ID = :DOCTORQID</dataset>
  <band type="title" height="10"><text x="0" y="0" width="100" height="8">Tipo [TIPO_DOCTO]</text></band>
  <band type="detail" dataset="U" height="5"><text x="0" y="0" width="100" height="5">[U.NOMBRE]</text></band>
</report>
)");

// Returns the fields as they are at each call, so a test can change the printer between runs of
// the same runner.
class FakeSettings : public ReportSettings
{
public:
    QString folder;
    QString printer;
    int reads = 0;
    QString reportFolder() override
    {
        ++reads;
        return folder;
    }
    QString reportPrinter() override
    {
        ++reads;
        return printer;
    }
};

using RecordingOutput = test::RecordingReportOutput;

using test::documentTexts;

// On an open failure, ASSERT_TRUE fails the test and returns from this helper only.
void writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// A template in the settings folder is named together with a hint to check the report path; the
// host's templates get the name alone.
const QString kMissingTemplate = QStringLiteral(
    "No existe la forma de impresión: Requisicion verifique la Ruta de reportes en preferencias del módulo.");

} // namespace

class ImprimirReporteTest : public test::DataFolderTest
{
protected:
    // The printer is set in lower case so the print test can show the name is passed as the system
    // spells it. The template is saved as the report name plus ".fr3".
    void SetUp() override
    {
        DataFolderTest::SetUp();
        db.attach(adminParams(companyPath()));
        settings.folder = reports.path();
        settings.printer = QStringLiteral("oficina_laser");
        writeFile(reports.filePath(QStringLiteral("Requisicion.fr3")), kTemplate);
    }

    // DOCTORQID is bound as a plain number. TIPO_DOCTO goes through textExpression, and the host
    // call below quotes the same text by hand; both print "Tipo O".
    ReportCall documentCall(int id,
                            ReportCall::OnError onError = ReportCall::OnError::PrinterMessage)
    {
        ReportCall call;
        call.onError = onError;
        call.variables = {
            {QStringLiteral("DOCTORQID"), id},
            {QStringLiteral("TIPO_DOCTO"), report::textExpression(QStringLiteral("O"))}};
        return call;
    }

    // db is attached in SetUp; the scripted dialogs stay installed for the whole test.
    Database db;
    QTemporaryDir reports;
    FakeSettings settings;
    RecordingOutput output;
    ScopedScriptedDialogs scripted;
};

TEST_F(ImprimirReporteTest, PreviewsAndPrintsOnTheInstalledPrinterWithTheVariablesBound)
{
    Transaction tr(db);
    ReportRunner runner(settings, output, tr);

    // A preview logs a bare "V" and shows id 2's user.
    runner.ImprimirReporte(QStringLiteral("Requisicion"), QStringLiteral("V"), documentCall(2));
    ASSERT_EQ(output.calls, QStringList{QStringLiteral("V")});
    EXPECT_EQ(documentTexts(output.document),
              (QStringList{QStringLiteral("Tipo O"), QStringLiteral("SOLICITANTE")}));

    runner.ImprimirReporte(QStringLiteral("Requisicion"), QStringLiteral("I"), documentCall(3));
    // The printer as the system spells it, whatever the letter case of the setting.
    ASSERT_EQ(output.calls.value(1), QStringLiteral("I Oficina_Laser"));
    EXPECT_EQ(documentTexts(output.document),
              (QStringList{QStringLiteral("Tipo O"), QStringLiteral("AUTORIZADOR")}));
    // Variables are found by name in any letter case; the last call bound 3.
    EXPECT_EQ(runner.report().variable(QStringLiteral("doctorqid"))->asInt(), 3);
    EXPECT_TRUE(scripted->shown().isEmpty());
    // The printer list is read on every print, never for a preview.
    EXPECT_EQ(output.printerReads, 1);
    // One print so far has read the printer list once, and the earlier preview did not read it;
    // each new print reads it again.
    runner.ImprimirReporte(QStringLiteral("Requisicion"), QStringLiteral("I"), documentCall(3));
    EXPECT_EQ(output.printerReads, 2);
}

TEST_F(ImprimirReporteTest, DesignOpensTheTemplateFile)
{
    Transaction tr(db);
    ReportRunner runner(settings, output, tr);
    runner.ImprimirReporte(QStringLiteral("Requisicion"), QStringLiteral("D"), documentCall(1));
    // The designer gets the full path of the template file and renders no document.
    EXPECT_EQ(output.calls, QStringList{QStringLiteral("D ") +
                                        reports.filePath(QStringLiteral("Requisicion.fr3"))});

    // Any other mode loads and sets the variables, and does nothing more.
    runner.ImprimirReporte(QStringLiteral("Requisicion"), QStringLiteral("X"), documentCall(4));
    // The unknown mode X adds no output call, yet its variable is bound.
    EXPECT_EQ(output.calls.size(), 1);
    EXPECT_EQ(runner.report().variable(QStringLiteral("DOCTORQID"))->asInt(), 4);
    EXPECT_TRUE(scripted->shown().isEmpty());
}

// A workstation without the report printer (none installed, or not the one the settings
// name) still previews, exports to PDF from the preview and designs; only printing stops.
TEST_F(ImprimirReporteTest, OnlyPrintingNeedsTheReportPrinter)
{
    Transaction tr(db);
    ReportRunner runner(settings, output, tr);
    // An empty setting and a printer that is not installed must behave the same.
    for (const QString &printer : {QString(), QStringLiteral("Impresora retirada")}) {
        settings.printer = printer;
        struct Caso
        {
            const char *mode;
            QStringList calls;
            QStringList texts;
        } const casos[] = {
            {"V", {QStringLiteral("V")}, {}},
            {"D", {QStringLiteral("D ") + reports.filePath(QStringLiteral("Requisicion.fr3"))}, {}},
            {"I", {}, {kMensajeImpresora}},
        };
        for (const Caso &caso : casos) {
            SCOPED_TRACE(testing::Message() << printer.toStdString() << " " << caso.mode);
            // Dialogs and calls are cleared per case so each case's expectations see only its own
            // run.
            scripted->clear();
            output.calls.clear();
            runner.ImprimirReporte(QStringLiteral("Requisicion"), QString::fromLatin1(caso.mode),
                                   documentCall(1));
            EXPECT_EQ(output.calls, caso.calls);
            EXPECT_EQ(scripted->texts(), caso.texts);
        }
    }
}

TEST_F(ImprimirReporteTest, AMissingTemplateNamesIt)
{
    Transaction tr(db);
    ReportRunner runner(settings, output, tr);
    // With the template gone, the preview shows kMissingTemplate instead of any output.
    QFile::remove(reports.filePath(QStringLiteral("Requisicion.fr3")));
    runner.ImprimirReporte(QStringLiteral("Requisicion"), QStringLiteral("V"), documentCall(1));
    EXPECT_EQ(scripted->texts(), QStringList{kMissingTemplate});

    // The host's documents come from "Reportes" in the program's folder and say the name alone.
    QTemporaryDir program;
    // The program folder is taken from RQ_PROGRAM_DIR. It is set before the host calls and unset
    // after the last one, so later tests are unaffected.
    qputenv("RQ_PROGRAM_DIR", program.path().toUtf8());
    // The host call sets only the folder and variables, so it runs with the default OnError; its
    // missing-template text has no path hint.
    ReportCall host;
    host.folder = ReportCall::Folder::ProgramReports;
    host.variables = {{QStringLiteral("DOCTORQID"), 1},
                      {QStringLiteral("TIPO_DOCTO"), QStringLiteral("'O'")}};
    scripted->clear();
    runner.ImprimirReporte(QStringLiteral("Compra"), QStringLiteral("V"), host);
    EXPECT_EQ(scripted->texts(),
              QStringList{QStringLiteral("No existe la forma de impresión: Compra")});

    // Once Reportes/Compra.fr3 exists, the same call previews with no dialog, showing id 1's user.
    QDir(program.path()).mkdir(QStringLiteral("Reportes"));
    writeFile(program.filePath(QStringLiteral("Reportes/Compra.fr3")), kTemplate);
    scripted->clear();
    runner.ImprimirReporte(QStringLiteral("Compra"), QStringLiteral("V"), host);
    qunsetenv("RQ_PROGRAM_DIR");
    EXPECT_TRUE(scripted->shown().isEmpty());
    EXPECT_EQ(output.calls, QStringList{QStringLiteral("V")});
    EXPECT_EQ(documentTexts(output.document),
              (QStringList{QStringLiteral("Tipo O"), QStringLiteral("COMPRADOR")}));
}

TEST_F(ImprimirReporteTest, OtherFailuresShowTheCallersMessage)
{
    Transaction tr(db);
    ReportRunner runner(settings, output, tr);
    // Rota has an unknown band type, and its error text starts "La plantilla ". SinTabla's dataset
    // reads a table that does not exist, so the error comes from the server.
    writeFile(reports.filePath(QStringLiteral("Rota.fr3")),
              QStringLiteral("<report><band type=\"nada\"/></report>"));
    writeFile(
        reports.filePath(QStringLiteral("SinTabla.fr3")),
        QStringLiteral("<report><dataset name=\"X\">SELECT * FROM NO_EXISTE</dataset></report>"));

    struct Case
    {
        const char *name;
        const char *mode;
        ReportCall::OnError onError;
        QString expectedStart;
    } const cases[] = {
        {"Rota", "V", ReportCall::OnError::PrinterMessage, kMensajeImpresora},
        {"Rota", "I", ReportCall::OnError::PrinterMessageAndError,
         kMensajeImpresora + QStringLiteral("La plantilla ")},
        {"Rota", "V", ReportCall::OnError::ReportErrorText,
         QStringLiteral("Error al imprimir el reporte.\rError: La plantilla ")},
        {"SinTabla", "V", ReportCall::OnError::ReportErrorText,
         QStringLiteral("Error al imprimir el reporte.\rError: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scripted->clear();
        runner.ImprimirReporte(QString::fromLatin1(c.name), QString::fromLatin1(c.mode),
                               documentCall(1, c.onError));
        ASSERT_EQ(scripted->shown().size(), 1);
        EXPECT_TRUE(scripted->lastText().startsWith(c.expectedStart))
            << scripted->lastText().toStdString();
        if (c.onError == ReportCall::OnError::PrinterMessage) {
            EXPECT_EQ(scripted->lastText(), kMensajeImpresora);
        }
    }
    // The last case was SinTabla; its text carries the server's message naming the table.
    EXPECT_TRUE(scripted->lastText().contains(QStringLiteral("NO_EXISTE")));

    // A print the printer refuses.
    output.failPrint = true;
    // The output refuses the print: the printer message is followed by the output's own failure
    // text, and no call is logged.
    scripted->clear();
    runner.ImprimirReporte(QStringLiteral("Requisicion"), QStringLiteral("I"),
                           documentCall(1, ReportCall::OnError::PrinterMessageAndError));
    EXPECT_EQ(scripted->texts(),
              QStringList{kMensajeImpresora + QStringLiteral("La impresora no respondió.")});
    EXPECT_TRUE(output.calls.isEmpty());
}

TEST_F(ImprimirReporteTest, AMissingProcedureIsSaidPlainlyBeforePreparing)
{
    Transaction tr(db);
    ReportRunner runner(settings, output, tr);
    ReportCall call = documentCall(2);
    // get_clave_art exists and QZRQ_NO_EXISTE does not. The caller's text is then shown as an
    // information dialog, in both preview and print, before any output.
    call.procedures = {QStringLiteral("get_clave_art"), QStringLiteral("QZRQ_NO_EXISTE")};
    call.missingProcedureMessage = QStringLiteral("Faltan las tablas de presupuesto.");
    for (const char *mode : {"V", "I"}) {
        SCOPED_TRACE(mode);
        scripted->clear();
        runner.ImprimirReporte(QStringLiteral("Requisicion"), QString::fromLatin1(mode), call);
        EXPECT_EQ(scripted->texts(), QStringList{call.missingProcedureMessage});
        EXPECT_EQ(scripted->shown().value(0).kind, ScriptedDialogService::Kind::Information);
    }
    EXPECT_TRUE(output.calls.isEmpty());

    // Printing checks the printer first; a preview needs none; the designer needs no data.
    settings.printer = QStringLiteral("Retirada");
    // With an unknown printer, print reports the printer and not the procedure, so the printer
    // check comes first. Preview has no printer check and still reports the procedure.
    scripted->clear();
    runner.ImprimirReporte(QStringLiteral("Requisicion"), QStringLiteral("I"), call);
    EXPECT_EQ(scripted->texts(), QStringList{kMensajeImpresora});
    scripted->clear();
    runner.ImprimirReporte(QStringLiteral("Requisicion"), QStringLiteral("V"), call);
    EXPECT_EQ(scripted->texts(), QStringList{call.missingProcedureMessage});
    settings.printer = QStringLiteral("oficina_laser");
    scripted->clear();
    // The designer skips the procedure check; the single logged call is its D call.
    runner.ImprimirReporte(QStringLiteral("Requisicion"), QStringLiteral("D"), call);
    EXPECT_TRUE(scripted->shown().isEmpty());
    EXPECT_EQ(output.calls.size(), 1);

    // Procedures the company has (any letter case): the report prints.
    call.procedures = {QStringLiteral("get_clave_art"), QStringLiteral("GET_CLAVE_PROV")};
    // The listed procedures are matched in any letter case against those the company has, so this
    // preview runs.
    runner.ImprimirReporte(QStringLiteral("Requisicion"), QStringLiteral("V"), call);
    EXPECT_TRUE(scripted->shown().isEmpty()) << scripted->lastText().toStdString();
    EXPECT_EQ(output.calls.last(), QStringLiteral("V"));
}

// The shipped templates, prepared against stand-ins of the module objects they read (with the
// columns those objects give).
class ShippedTemplatesTest : public ImprimirReporteTest
{
protected:
    // The folder now points at the templates under the source tree. setAllowCommit lets the
    // script's COMMIT run, so the table and procedures exist before its inserts. tr.commit makes
    // the inserts visible to the preview helper's own transaction.
    void SetUp() override
    {
        ImprimirReporteTest::SetUp();
        settings.folder = QStringLiteral(RQ_SOURCE_DIR "/reportes");
        Transaction tr(db);
        ScriptRunner script(tr);
        script.setAllowCommit(true);
        script.run(QStringLiteral(R"(
CREATE TABLE QZRQ_REGISTRO_ACCIONES (REGISTRO_ACCION_ID INTEGER NOT NULL PRIMARY KEY,
    USUARIO VARCHAR(31), FECHA_HORA_INICIO TIMESTAMP, FECHA_HORA_FIN TIMESTAMP,
    TIPO_EVENTO VARCHAR(4), TOTAL_HRS NUMERIC(15,6));
SET TERM ^ ;
CREATE PROCEDURE QZRQ_REP_EGRESOS RETURNS (CONCEPTO VARCHAR(50), CUENTA_PT VARCHAR(30),
    CUENTA VARCHAR(50), CUENTA_JT VARCHAR(30), CUENTA_ID INTEGER, GRUPO_CUENTAS_ID INTEGER,
    CUENTA_CO_AFEC_ID INTEGER, TIPO_CUENTA_ID INTEGER, TIPO_CUENTA VARCHAR(50),
    COMPROMETIDO NUMERIC(15,2), EJERCIDO NUMERIC(15,2), SALDO_FINAL NUMERIC(15,2),
    EGRESOS_APROBADO NUMERIC(15,2), AMPLIACIONES NUMERIC(15,2), REDUCCIONES NUMERIC(15,2),
    MODIFICADO NUMERIC(15,2), DEVENGADO NUMERIC(15,2), PAGADO NUMERIC(15,2),
    C_DISPONIBLE_COMPROMETER NUMERIC(15,2), C_DISPONIBLE NUMERIC(15,2),
    PRES_SIN_DEVENGAR NUMERIC(15,2), PRES_COMP_NO_DEVENGADO NUMERIC(15,2),
    PRES_DEUDA NUMERIC(15,2), AMPLIACIONES_REDUCCIONES NUMERIC(15,2))
AS
BEGIN
    -- Account 10 has two cost centres: two rows, each with the account's sums.
    CONCEPTO = 'Servicios personales'; CUENTA_PT = '5101'; CUENTA = 'Sueldos'; CUENTA_JT = '05101';
    CUENTA_ID = 10; GRUPO_CUENTAS_ID = 1; TIPO_CUENTA_ID = 1; TIPO_CUENTA = 'Gasto';
    EGRESOS_APROBADO = 1000; AMPLIACIONES = 200; REDUCCIONES = -50; AMPLIACIONES_REDUCCIONES = 150;
    MODIFICADO = 1150; COMPROMETIDO = 600; DEVENGADO = 400; EJERCIDO = 300; PAGADO = 100;
    PRES_SIN_DEVENGAR = 750; SALDO_FINAL = 850; C_DISPONIBLE_COMPROMETER = 550; C_DISPONIBLE = 750;
    PRES_COMP_NO_DEVENGADO = 200; PRES_DEUDA = 300;
    CUENTA_CO_AFEC_ID = 1; SUSPEND;
    CUENTA_CO_AFEC_ID = 2; SUSPEND;
    CONCEPTO = 'Materiales y suministros'; CUENTA_PT = '5201'; CUENTA = 'Papelería'; CUENTA_JT = '05201';
    CUENTA_ID = 20; GRUPO_CUENTAS_ID = 2; CUENTA_CO_AFEC_ID = 3;
    EGRESOS_APROBADO = 500.50; AMPLIACIONES = 0; REDUCCIONES = 0; AMPLIACIONES_REDUCCIONES = 0;
    MODIFICADO = 500.50; COMPROMETIDO = 100; DEVENGADO = 100; EJERCIDO = 100; PAGADO = 100;
    PRES_SIN_DEVENGAR = 400.50;
    SUSPEND;
END^
CREATE PROCEDURE QZRQ_SIT_PRESUP (FECHA_INI DATE, FECHA_FIN DATE) RETURNS (
    CENTRO_COSTO VARCHAR(50), FONDO VARCHAR(50), NOMBRE_CUENTA VARCHAR(50), CUENTA VARCHAR(30),
    IMPTE_PRESUPUESTO NUMERIC(15,2), IMPTE_COMPROMETIDO NUMERIC(15,2), IMPTE_EJERCIDO NUMERIC(15,2),
    IMPTE_SALDO_FINAL NUMERIC(15,2), IMPTE_EGRESOS_APROBADO NUMERIC(15,2),
    IMPTE_AMPLIACIONES NUMERIC(15,2), IMPTE_REDUCCIONES NUMERIC(15,2), IMPTE_MODIFICADO NUMERIC(15,2),
    IMPTE_DEVENGADO NUMERIC(15,2), IMPTE_PAGADO NUMERIC(15,2), IMPTE_CRED_COMPROMETIDO NUMERIC(15,2),
    IMPTE_CRED_DISPONIBLE NUMERIC(15,2), UNIDAD_NEGOCIO VARCHAR(50))
AS
BEGIN
    -- Rows only for the period the test binds: the dates reach the procedure.
    IF (FECHA_INI = '2024-01-01' AND FECHA_FIN = '2024-12-31') THEN
    BEGIN
        FONDO = 'Fondo general'; IMPTE_AMPLIACIONES = 10; IMPTE_REDUCCIONES = 0;
        IMPTE_COMPROMETIDO = 0; IMPTE_EJERCIDO = 0; IMPTE_PAGADO = 0; IMPTE_DEVENGADO = 25;
        CENTRO_COSTO = 'Programa A'; IMPTE_EGRESOS_APROBADO = 100; IMPTE_MODIFICADO = 110; SUSPEND;
        CENTRO_COSTO = 'Programa A'; IMPTE_EGRESOS_APROBADO = 200; IMPTE_MODIFICADO = 210; SUSPEND;
        CENTRO_COSTO = 'Programa B'; IMPTE_EGRESOS_APROBADO = 300; IMPTE_MODIFICADO = 310; SUSPEND;
    END
END^
SET TERM ; ^
COMMIT;
INSERT INTO QZRQ_REGISTRO_ACCIONES VALUES (1, 'COMPRADOR', '2024-03-01 08:00:00', '2024-03-01 20:00:00', 'ESS', 0.5);
INSERT INTO QZRQ_REGISTRO_ACCIONES VALUES (2, 'COMPRADOR', '2024-03-02 08:00:00', '2024-03-02 14:00:00', 'ESS', 0.25);
INSERT INTO QZRQ_REGISTRO_ACCIONES VALUES (3, 'SOLICITANTE', '2024-03-02 09:00:00', NULL, 'ESS', NULL);
)"));
        // Procedure data: account 10 comes as two rows that repeat the account's sums, and
        // QZRQ_SIT_PRESUP returns rows only for the 2024 period.
        tr.commit();
    }

    // Each call opens its own transaction and runner. It expects no dialog and a single V call,
    // and the document title must equal the description read from the template file. The texts of
    // the rendered document are returned.
    QStringList preview(const QString &name, ReportCall call = {})
    {
        Transaction tr(db);
        ReportRunner runner(settings, output, tr);
        output.calls.clear();
        scripted->clear();
        runner.ImprimirReporte(name, QStringLiteral("V"), call);
        EXPECT_TRUE(scripted->shown().isEmpty()) << scripted->lastText().toStdString();
        EXPECT_EQ(output.calls, QStringList{QStringLiteral("V")});
        EXPECT_EQ(output.document.title,
                  report::readDescription(runner.templatePath(name, call.folder)));
        return documentTexts(output.document);
    }

    // Binds the whole of 2024, the only period for which QZRQ_SIT_PRESUP returns rows.
    // ReportErrorText is used so a failure would show its cause.
    ReportCall budgetPeriod()
    {
        ReportCall call;
        call.onError = ReportCall::OnError::ReportErrorText;
        call.variables = {{QStringLiteral("FECHA_INICIAL"), QDate(2024, 1, 1)},
                          {QStringLiteral("FECHA_FINAL"), QDate(2024, 12, 31)}};
        return call;
    }
};

TEST_F(ShippedTemplatesTest, UsageTimeAddsUpTheSessionsOfEachUser)
{
    const QStringList texts = preview(QStringLiteral("UsoSistema"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Tiempo de uso del sistema")));
    // COMPRADOR: 12 h + 6 h in two sessions.
    const qsizetype buyer = texts.indexOf(QStringLiteral("COMPRADOR"));
    // COMPRADOR's row lists the name, the session count and the hours: 08:00 to 20:00 is 12 and
    // 08:00 to 14:00 is 6, so 2 sessions and 18.00.
    ASSERT_GE(buyer, 0);
    EXPECT_EQ(texts.mid(buyer, 3), (QStringList{QStringLiteral("COMPRADOR"), QStringLiteral("2"),
                                                QStringLiteral("18.00")}));
    // Times print as day/month/year with seconds.
    EXPECT_TRUE(texts.contains(QStringLiteral("01/03/2024 08:00:00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Página 1 de 1")));
}

TEST_F(ShippedTemplatesTest, BudgetByChapterCountsEachAccountOnce)
{
    const QStringList texts = preview(QStringLiteral("PptoEgresosxCapGto"), budgetPeriod());
    EXPECT_TRUE(texts.contains(QStringLiteral("Periodo del 01/01/2024 al 31/12/2024")));
    const qsizetype chapter = texts.indexOf(QStringLiteral("Servicios personales"));
    ASSERT_GE(chapter, 0);
    // Aprobado, ampliaciones/reducciones, modificado, comprometido, devengado, ejercido, pagado,
    // subejercicio of account 10, not doubled by its two cost centres.
    EXPECT_EQ(texts.mid(chapter + 1, 8), (QStringList{"1,000.00", "150.00", "1,150.00", "600.00",
                                                      "400.00", "300.00", "100.00", "750.00"}));
    // The total of approved amounts is 1,000.00 for account 10, counted once, plus 500.50 for
    // account 20, giving 1,500.50.
    const qsizetype total = texts.indexOf(QStringLiteral("Total"));
    ASSERT_GE(total, 0);
    EXPECT_EQ(texts.value(total + 1), QStringLiteral("1,500.50"));
}

TEST_F(ShippedTemplatesTest, BudgetByObjectOfExpenseListsEveryAccount)
{
    const QStringList texts = preview(QStringLiteral("PptoEgresosxCOG"), budgetPeriod());
    // Account 10's two rows print as a single Sueldos line. Papelería sits between its CUENTA_PT
    // 5201 and its approved 500.50.
    EXPECT_EQ(texts.count(QStringLiteral("Sueldos")), 1);
    const qsizetype paper = texts.indexOf(QStringLiteral("Papelería"));
    ASSERT_GE(paper, 0);
    EXPECT_EQ(texts.value(paper - 1), QStringLiteral("5201"));
    EXPECT_EQ(texts.value(paper + 1), QStringLiteral("500.50"));
}

TEST_F(ShippedTemplatesTest, BudgetByProgrammeAddsUpEachCostCentreWithThePeriodBound)
{
    const QStringList texts = preview(QStringLiteral("PptoEgresosxPrograma"), budgetPeriod());
    const qsizetype a = texts.indexOf(QStringLiteral("Programa A"));
    ASSERT_GE(a, 0);
    // Programa A's two rows add up: approved 100+200=300, ampliaciones 10+10=20, modified
    // 110+210=320. The total approved is 300+300=600.00.
    EXPECT_EQ(texts.mid(a + 1, 4), (QStringList{"Fondo general", "300.00", "20.00", "320.00"}));
    const qsizetype total = texts.indexOf(QStringLiteral("Total"));
    EXPECT_EQ(texts.value(total + 1), QStringLiteral("600.00"));

    // Without the period the procedure's parameters have no value: the caller's message.
    Transaction tr(db);
    ReportRunner runner(settings, output, tr);
    scripted->clear();
    ReportCall noPeriod;
    noPeriod.onError = ReportCall::OnError::ReportErrorText;
    runner.ImprimirReporte(QStringLiteral("PptoEgresosxPrograma"), QStringLiteral("V"), noPeriod);
    EXPECT_TRUE(
        scripted->lastText().startsWith(QStringLiteral("Error al imprimir el reporte.\rError: ")));
    EXPECT_TRUE(scripted->lastText().contains(QStringLiteral("FECHA_INICIAL")));
}
