// The shipped report templates, printed to PDF with the widest values their columns hold and
// read back as a reader of the PDF reads them: every digit of every amount, quantity and date
// there, every word of every text, no box cut or marked, no ligature in place of letters.
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFont.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplate.h"
#include "tests/platform/report/PdfReader.h"
#include "tests/support/ModuleFixtures.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;

namespace {

// A text of exactly `length` characters of the widest letters, in words, with accents and the
// letter pairs typesetting likes to join ("fi", "fl", "ff").
QString widest(int length)
{
    // The phrase is repeated until it is at least `length` characters long and then cut. For
    // example, length 8 gives "WWWWWWW " before the fix-up and "WWWWWWWW" after.
    const QString words = QStringLiteral("WWWWWWW MMMMMM Oficina fiscal ÑÁÉÓÚ afluencia difícil ");
    QString out;
    while (out.size() < length)
        out += words;
    out.truncate(length);
    // A cut that lands on the phrase's space would leave a trailing blank, so that last character
    // becomes 'W'; the length stays exactly `length` and the text ends on a letter.
    if (out.endsWith(u' '))
        out[out.size() - 1] = u'W';
    return out;
}

} // namespace

// Every test shares one requisition, a usage log and two report procedures replaced by ones that
// return fixed, widest rows. Each test prints one or more shipped templates through print, which
// checks the PDF for cut, marked or misread text.
class ShippedReportsPdfTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first, so the company database exists before rows are
        // added.
        ModuleDatabaseTest::SetUp();
        Database &db = companyDatabase();
        // All of the fixture's rows go in through one transaction, committed at the end of SetUp.
        Transaction tr(db);
        // Runs one statement, binding each named parameter from the pairs given; the default empty
        // list is for statements without parameters.
        auto exec = [&](const QString &sql,
                        std::initializer_list<std::pair<const char *, Value>> values = {}) {
            Query q(tr, sql);
            for (const auto &[name, value] : values)
                q.bind(QString::fromLatin1(name), value);
            q.execute();
        };

        // A requisition whose every text is as long as its column and whose quantities are the
        // widest, the smallest fraction and the round ones of different units.
        exec(QStringLiteral(
                 "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) VALUES (9001, :N)"),
             {{"N", widest(50)}});
        // The requisitioner and the later rows refer to ids inserted just above them, so the
        // inserts keep this order.
        exec(QStringLiteral("INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, "
                            "DEPARTAMENTO_ID) VALUES (9001, :N, 'SOLICITANTE', 9001)"),
             {{"N", widest(50)}});
        exec(
            QStringLiteral("INSERT INTO QZRQ_PRIORIDADES (PRIORIDAD_ID, NOMBRE) VALUES (9001, :N)"),
            {{"N", widest(20)}});
        exec(QStringLiteral(
                 "INSERT INTO QZRQ_CLASIF1_ENC (CLASIF1_ENC_ID, NOMBRE) VALUES (9001, :N)"),
             {{"N", widest(50)}});
        exec(QStringLiteral("INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE) VALUES (9001, :N)"),
             {{"N", widest(200)}});
        // The article's purchase unit is 20 'W's, the widest a unit text of that length can be.
        exec(
            QStringLiteral(
                "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_COMPRA) VALUES (9001, :N, :U)"),
            {{"N", widest(200)}, {"U", QString(20, u'W')}});
        // The header ties together department, requisitioner, priority and classification 9001.
        // Its folio "WWW999999" and date 2024-12-31 are checked later as "WWW999999" and
        // "31/12/2024".
        exec(
            QStringLiteral(
                "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, DEPARTAMENTO_ID, REQUISITANTE_ID, "
                "DESCRIPCION, TIPO_DOCTO, ESTATUS, PRIORIDAD_ID, CLASIF1_ENC_ID, NIVEL_AUT1, "
                "DESCRIP_SOLICITADO, NIVEL_AUT2, DESCRIP_AUTORIZADO) VALUES (9001, 'WWW999999', "
                "'2024-12-31', 9001, 9001, :D, 'R', 'N', 9001, 9001, 'S', :S, 'S', :A)"),
            {{"D", widest(200)}, {"S", widest(100)}, {"A", widest(100)}});
        // Each line's position is bound as-is, and its quantity is parsed from text into a
        // Decimal. When ownDescription is false, a null Value is bound in place of the
        // description.
        struct Line
        {
            int position;
            const char *quantity;
            bool ownDescription;
        } const lines[] = {
            {2147483647, "9999999999999.99999", true},
            {2, "0.125", false},
            {3, "2500000", true},
            {4, "1249.63", true},
        };
        // Line ids come from the ID_DOCTOS generator, so they need not be fixed. Positions,
        // quantities and descriptions come from the table above.
        for (const Line &l : lines)
            exec(QStringLiteral(
                     "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, "
                     "ARTICULO_ID, CLAVE_ARTICULO, DESCRIPCION_ARTICULO, CANTIDAD, "
                     "FECHA_SOLICITADA, PROVEEDOR_ID) VALUES (GEN_ID(ID_DOCTOS, 1), 9001, :P, "
                     "9001, :C, :D, :Q, '2024-12-31', 9001)"),
                 {{"P", l.position},
                  {"C", QString(20, u'W')},
                  {"D", l.ownDescription ? Value(widest(200)) : Value()},
                  {"Q", Decimal::parse(QString::fromLatin1(l.quantity))}});

        // The usage log: the longest user name, the longest sessions.
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO QZRQ_REGISTRO_ACCIONES (REGISTRO_ACCION_ID, USUARIO, "
                                "FECHA_HORA_INICIO, FECHA_HORA_FIN, TIPO_EVENTO, TOTAL_HRS) VALUES "
                                "(:I, :U, '2024-12-31 23:59:59', '2024-12-31 23:59:59', 'ESS', "
                                "999999999.999999)"),
                 {{"I", 9000 + i}, {"U", i == 3 ? QString(31, u'M') : QString(31, u'W')}});

        // The budget engine's report procedures, giving the widest amounts of their columns,
        // positive and negative, with the longest names.
        ScriptRunner script(tr);
        // The script ends in its own COMMIT, which the runner has to be allowed to run.
        script.setAllowCommit(true);
        // Both procedures are replaced with bodies that ignore any parameters and SUSPEND two
        // fixed rows. Two rows of 9999999999999.99 add up to 19,999,999,999,999.98, and two of
        // -9999999999999.99 to its negative. The placeholders are replaced as quoted literals
        // before the script runs, and the second row's names start with "M" so the two rows
        // differ.
        script.run(
            QStringLiteral(R"(
SET TERM ^ ;
CREATE OR ALTER PROCEDURE QZRQ_REP_EGRESOS RETURNS (CONCEPTO VARCHAR(50), CUENTA_PT VARCHAR(30),
    CUENTA VARCHAR(100), CUENTA_JT VARCHAR(30), CUENTA_ID INTEGER, GRUPO_CUENTAS_ID INTEGER,
    CUENTA_CO_AFEC_ID INTEGER, TIPO_CUENTA_ID INTEGER, TIPO_CUENTA VARCHAR(50),
    COMPROMETIDO NUMERIC(15,2), EJERCIDO NUMERIC(15,2), SALDO_FINAL NUMERIC(15,2),
    EGRESOS_APROBADO NUMERIC(15,2), AMPLIACIONES NUMERIC(15,2), REDUCCIONES NUMERIC(15,2),
    MODIFICADO NUMERIC(15,2), DEVENGADO NUMERIC(15,2), PAGADO NUMERIC(15,2),
    C_DISPONIBLE_COMPROMETER NUMERIC(15,2), C_DISPONIBLE NUMERIC(15,2),
    PRES_SIN_DEVENGAR NUMERIC(15,2), PRES_COMP_NO_DEVENGADO NUMERIC(15,2),
    PRES_DEUDA NUMERIC(15,2), AMPLIACIONES_REDUCCIONES NUMERIC(15,2))
AS
BEGIN
    CUENTA_PT = 'WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW'; CUENTA_JT = CUENTA_PT; TIPO_CUENTA = 'Gasto';
    GRUPO_CUENTAS_ID = 1; TIPO_CUENTA_ID = 1; CUENTA_CO_AFEC_ID = 1;
    EGRESOS_APROBADO = 9999999999999.99; MODIFICADO = 9999999999999.99;
    COMPROMETIDO = 9999999999999.99; DEVENGADO = 9999999999999.99; EJERCIDO = 9999999999999.99;
    PAGADO = 9999999999999.99; SALDO_FINAL = 0; AMPLIACIONES = 0;
    REDUCCIONES = -9999999999999.99;
    C_DISPONIBLE_COMPROMETER = 0; C_DISPONIBLE = 0; PRES_COMP_NO_DEVENGADO = 0; PRES_DEUDA = 0;
    AMPLIACIONES_REDUCCIONES = -9999999999999.99; PRES_SIN_DEVENGAR = -9999999999999.99;
    CUENTA_ID = 1; CONCEPTO = :CONCEPTO_1; CUENTA = :CUENTA_1; SUSPEND;
    CUENTA_ID = 2; CONCEPTO = :CONCEPTO_2; CUENTA = :CUENTA_2; SUSPEND;
END^
CREATE OR ALTER PROCEDURE QZRQ_SIT_PRESUP (FECHA_INI DATE, FECHA_FIN DATE) RETURNS (
    UNIDAD_NEGOCIO VARCHAR(50), CENTRO_COSTO VARCHAR(50), FONDO VARCHAR(50),
    NOMBRE_CUENTA VARCHAR(100), CUENTA VARCHAR(30), IMPTE_PRESUPUESTO NUMERIC(15,2),
    IMPTE_COMPROMETIDO NUMERIC(15,2), IMPTE_EJERCIDO NUMERIC(15,2), IMPTE_SALDO_FINAL NUMERIC(15,2),
    IMPTE_EGRESOS_APROBADO NUMERIC(15,2), IMPTE_AMPLIACIONES NUMERIC(15,2),
    IMPTE_REDUCCIONES NUMERIC(15,2), IMPTE_MODIFICADO NUMERIC(15,2), IMPTE_DEVENGADO NUMERIC(15,2),
    IMPTE_PAGADO NUMERIC(15,2), IMPTE_CRED_COMPROMETIDO NUMERIC(15,2),
    IMPTE_CRED_DISPONIBLE NUMERIC(15,2))
AS
BEGIN
    FONDO = :FONDO; IMPTE_EGRESOS_APROBADO = 9999999999999.99; IMPTE_AMPLIACIONES = 0;
    IMPTE_REDUCCIONES = -9999999999999.99; IMPTE_MODIFICADO = 9999999999999.99;
    IMPTE_COMPROMETIDO = 9999999999999.99; IMPTE_DEVENGADO = 9999999999999.99;
    IMPTE_EJERCIDO = 9999999999999.99; IMPTE_PAGADO = 9999999999999.99;
    CENTRO_COSTO = :CENTRO_1; SUSPEND;
    CENTRO_COSTO = :CENTRO_2; SUSPEND;
END^
SET TERM ; ^
COMMIT;
)")
                .replace(QStringLiteral(":CONCEPTO_1"), sqlText(widest(50)))
                .replace(QStringLiteral(":CONCEPTO_2"), sqlText(QStringLiteral("M") + widest(49)))
                .replace(QStringLiteral(":CUENTA_1"), sqlText(widest(100)))
                .replace(QStringLiteral(":CUENTA_2"), sqlText(QStringLiteral("M") + widest(99)))
                .replace(QStringLiteral(":FONDO"), sqlText(widest(50)))
                .replace(QStringLiteral(":CENTRO_1"), sqlText(widest(50)))
                .replace(QStringLiteral(":CENTRO_2"), sqlText(QStringLiteral("M") + widest(49))));
        // Without this commit, the transactions opened by print would not see the fixture's rows.
        tr.commit();
    }

    // A literal of the fixture's own texts for the procedure bodies (no quotes in them).
    static QString sqlText(const QString &text) { return u'\'' + text + u'\''; }

    // What one print produces: the prepared document, the path of its exported PDF, and the text
    // read back from that PDF.
    struct Printed
    {
        report::Document document;
        QString pdf;
        QString text;
    };

    // Prepares the shipped template, exports it and reads it back; fails on any box that did
    // not fit, any word a reader finds that is not its box's whole value, any ligature.
    Printed print(const QString &name,
                  std::initializer_list<std::pair<const char *, Value>> variables)
    {
        report::Report r;
        // Templates are read from the source tree, so the files checked are the shipped ones.
        r.load(QStringLiteral(RQ_SOURCE_DIR "/reportes/") + name + QStringLiteral(".fr3"));
        for (const auto &[variable, value] : variables)
            r.setVariable(QString::fromLatin1(variable), value);
        // A fresh transaction, which sees only committed rows; tests that add their own rows
        // commit them before calling print.
        Transaction tr(companyDatabase());
        r.prepare(tr);
        Printed p;
        p.document = r.document();
        // Every box that did not fit adds a non-fatal failure naming its text and page, so one
        // print can report all of them at once.
        for (const report::Overflow &o : p.document.overflows)
            ADD_FAILURE() << name.toStdString() << ": \"" << o.text.toStdString()
                          << "\" did not fit on page " << o.page;
        // The PDF is written into the test's temporary folder and named after the template.
        p.pdf = m_folder.filePath(name + QStringLiteral(".pdf"));
        report::exportPdf(p.document, p.pdf);
        // The PDF must have as many pages as the prepared document.
        EXPECT_EQ(test::pdfPageCount(p.pdf), static_cast<int>(p.document.pages.size()));
        p.text = test::pdfText(p.pdf);
        EXPECT_FALSE(test::hasLigature(p.text)) << p.text.toStdString();
        // The mark and the ellipsis only appear where a box's text was shortened, so finding
        // either means a value was not printed whole.
        EXPECT_FALSE(p.text.contains(report::kOverflowMark));
        EXPECT_FALSE(p.text.contains(report::kEllipsis));
        // Also checks each box of the document against what the PDF reader finds at that box.
        test::expectBoxesReadAsPrinted(p.document, p.pdf);
        return p;
    }

    // Created per fixture instance, so each test writes its PDFs into its own folder, which is
    // removed when the fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_F(ShippedReportsPdfTest, RequisitionPrintsEveryDigitAndWord)
{
    // DOCTORQID selects the fixture's requisition 9001.
    const Printed p = print(QStringLiteral("Requisicion"), {{"DOCTORQID", 9001}});
    // Quantities with the decimals their column holds; no sum of quantities of different units.
    for (const char *expected :
         {"9,999,999,999,999.99999", "0.125", "2,500,000.00", "1,249.63", "2147483647", "WWW999999",
          "31/12/2024", "Clasificación:", "Artículos: 4"}) {
        // Names the missing text in the failure, because the loop runs many checks in one test.
        SCOPED_TRACE(expected);
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(expected))) << p.text.toStdString();
    }
    // 2,501,249 would be 2500000 + 1249.63, a sum of the lines' quantities.
    EXPECT_FALSE(p.text.contains(QStringLiteral("2,501,249")));
    // 0.13 would be 0.125 rounded to two decimals.
    EXPECT_FALSE(p.text.contains(QStringLiteral("0.13")));
}

TEST_F(ShippedReportsPdfTest, UsageTimePrintsEveryDigitAndWord)
{
    // UsoSistema takes no variables and reads the whole usage log.
    const Printed p = print(QStringLiteral("UsoSistema"), {});
    // Sessions of the longest a row holds (in days; printed in hours), two for one user.
    for (const char *expected :
         {"24,000,000,000.00", "48,000,000,000.00", "72,000,000,000.00", "31/12/2024 23:59:59"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(expected))) << p.text.toStdString();
    }
}

TEST_F(ShippedReportsPdfTest, BudgetStatementsPrintEveryDigitAndWord)
{
    // Each template is printed once for the whole of 2024 and must show every expected text. The
    // replaced procedures return their fixed rows whatever the dates.
    struct Case
    {
        const char *name;
        QStringList expected;
    } const cases[] = {
        // Two chapters of the widest amounts, their total of fourteen digits.
        {"PptoEgresosxCapGto",
         {"9,999,999,999,999.99", "-9,999,999,999,999.99", "19,999,999,999,999.98",
          "-19,999,999,999,999.98"}},
        {"PptoEgresosxCOG",
         {"9,999,999,999,999.99", "-9,999,999,999,999.99", "19,999,999,999,999.98",
          "clasificación"}},
        // Each programme adds up the widest amounts; its "ampliaciones / reducciones" are
        // increases less decreases.
        {"PptoEgresosxPrograma",
         {"9,999,999,999,999.99", "-9,999,999,999,999.99", "19,999,999,999,999.98",
          "-19,999,999,999,999.98"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Printed p =
            print(QString::fromLatin1(c.name),
                  {{"FECHA_INICIAL", QDate(2024, 1, 1)}, {"FECHA_FINAL", QDate(2024, 12, 31)}});
        // Reports the expected text and the whole read-back PDF text when one is missing.
        for (const QString &expected : c.expected)
            EXPECT_TRUE(p.text.contains(expected)) << expected.toStdString() << "\n"
                                                   << p.text.toStdString();
    }
}

// A purchase order whose every text is as long as its column, with the widest quantities,
// unit prices, amounts and exchange rate, and the total in words as the print window may pass
// it; printed for the order's own kind only.
TEST_F(ShippedReportsPdfTest, PurchaseOrderPrintsEveryDigitAndWord)
{
    {
        // The order's rows go in through their own transaction, committed before print opens its
        // own.
        Transaction tr(companyDatabase());
        auto exec = [&](const QString &sql,
                        std::initializer_list<std::pair<const char *, Value>> values = {}) {
            Query q(tr, sql);
            for (const auto &[name, value] : values)
                q.bind(QString::fromLatin1(name), value);
            q.execute();
        };
        // Currency, payment terms and warehouse all use id 9001, which the order header refers to.
        exec(QStringLiteral("INSERT INTO MONEDAS (MONEDA_ID, NOMBRE) VALUES (9001, :N)"),
             {{"N", widest(30)}});
        exec(QStringLiteral(
                 "INSERT INTO CONDICIONES_PAGO_CP (COND_PAGO_ID, NOMBRE) VALUES (9001, :N)"),
             {{"N", widest(50)}});
        exec(QStringLiteral("INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE) VALUES (9001, :N)"),
             {{"N", widest(50)}});
        // The header is of kind 'O', with the widest exchange rate, 999999999999.999999, printed
        // as "999,999,999,999.999999". Its net amount and taxes are both 9999999999999.99, and
        // 19,999,999,999,999.98 is twice that value.
        exec(QStringLiteral(
                 "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, FECHA_ENTREGA, "
                 "DESCRIPCION, CLAVE_PROV, PROVEEDOR_ID, MONEDA_ID, TIPO_CAMBIO, COND_PAGO_ID, "
                 "ALMACEN_ID, IMPORTE_NETO, TOTAL_IMPUESTOS) VALUES (9001, 'O', 'WWW999999', "
                 "'2024-12-30', '2024-12-31', :D, :C, 9001, 9001, 999999999999.999999, 9001, "
                 "9001, 9999999999999.99, 9999999999999.99)"),
             {{"D", widest(200)}, {"C", QString(20, u'W')}});
        // Each line gives units, unit price and discount as text, parsed into Decimals. Discounts
        // 12.5 and 100 are checked as "12.50" and "100.00", and price 0.00001 is checked with all
        // five decimals.
        struct Line
        {
            const char *units;
            const char *price;
            const char *discount;
        } const lines[] = {
            {"9999999999999.99999", "999999999999.99999", "12.5"},
            {"0.125", "0.00001", "0"},
            {"2500000", "1249.63", "100"},
        };
        // The pre-increment gives the lines positions 1, 2 and 3.
        int position = 0;
        for (const Line &l : lines)
            exec(QStringLiteral(
                     "INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, "
                     "ARTICULO_ID, CLAVE_ARTICULO, UNIDADES, PRECIO_UNITARIO, PCTJE_DSCTO, "
                     "PRECIO_TOTAL_NETO, UMED) VALUES (GEN_ID(ID_DOCTOS, 1), 9001, :P, 9001, :C, "
                     ":U, :PR, :D, 9999999999999.99, :M)"),
                 {{"P", ++position},
                  {"C", QString(20, u'W')},
                  {"U", Decimal::parse(QString::fromLatin1(l.units))},
                  {"PR", Decimal::parse(QString::fromLatin1(l.price))},
                  {"D", Decimal::parse(QString::fromLatin1(l.discount))},
                  {"M", QString(20, u'W')}});
        tr.commit();
    }
    // 250 characters of the widest text stand for the total in words, passed to the template as a
    // text expression.
    const QString letra = widest(250);
    const Printed p = print(QStringLiteral("Compra"),
                            {{"DOCTO_CM_ID", 9001},
                             {"TIPO_DOCTO", report::textExpression(QStringLiteral("O"))},
                             {"TT_LETRA", report::textExpression(letra)}});
    for (const char *expected :
         {"Orden de Compra", "WWW999999", "30/12/2024", "31/12/2024", "9,999,999,999,999.99999",
          "999,999,999,999.99999", "0.125", "0.00001", "2,500,000.00", "1,249.63", "12.50",
          "100.00", "9,999,999,999,999.99", "19,999,999,999,999.98", "999,999,999,999.999999",
          "Artículos: 3", "Proveedor:", "Impuestos"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(expected))) << p.text.toStdString();
    }
    // The total in words is printed whole, wrapped across the page.
    bool conLetra = false;
    // conLetra is true only when some placed text equals the whole 250-character value and spans
    // more than one line, so it was wrapped rather than cut.
    for (const report::Page &page : p.document.pages)
        for (const report::PlacedText &t : page.texts)
            conLetra = conLetra || (t.text == letra && t.lines.size() > 1);
    EXPECT_TRUE(conLetra);

    // Another kind of document under the same id prints nothing of this order.
    const Printed otro =
        print(QStringLiteral("Compra"),
              {{"DOCTO_CM_ID", 9001}, {"TIPO_DOCTO", report::textExpression(QStringLiteral("C"))}});
    EXPECT_FALSE(otro.text.contains(QStringLiteral("WWW999999")));
    EXPECT_FALSE(otro.text.contains(QStringLiteral("9,999,999,999,999.99")));
}

TEST_F(ShippedReportsPdfTest, InventoryDocumentPrintsEveryDigitAndWord)
{
    {
        // The inventory rows also go in through their own transaction, committed before printing.
        Transaction tr(companyDatabase());
        auto exec = [&](const QString &sql,
                        std::initializer_list<std::pair<const char *, Value>> values = {}) {
            Query q(tr, sql);
            for (const auto &[name, value] : values)
                q.bind(QString::fromLatin1(name), value);
            q.execute();
        };
        exec(QStringLiteral("INSERT INTO CONCEPTOS_IN (CONCEPTO_IN_ID, NOMBRE, NATURALEZA) "
                            "VALUES (9001, :N, 'S')"),
             {{"N", widest(50)}});
        // The source and destination warehouses have names of the same length; the "M" prefix
        // makes the destination's name differ from the source's.
        exec(QStringLiteral("INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE) VALUES (9101, :N)"),
             {{"N", widest(50)}});
        exec(QStringLiteral("INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE) VALUES (9102, :N)"),
             {{"N", QStringLiteral("M") + widest(49)}});
        exec(QStringLiteral("INSERT INTO CENTROS_COSTO (CENTRO_COSTO_ID, NOMBRE) VALUES (9001, :N)"),
             {{"N", widest(50)}});
        exec(QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) "
                            "VALUES (9101, :N, :U)"),
             {{"N", widest(200)}, {"U", QString(20, u'W')}});
        exec(QStringLiteral("INSERT INTO DOCTOS_IN (DOCTO_IN_ID, CONCEPTO_IN_ID, FOLIO, FECHA, "
                            "ALMACEN_ID, ALMACEN_DESTINO_ID, CENTRO_COSTO_ID, DESCRIPCION, "
                            "CANCELADO) VALUES (9001, 9001, 'WWW999999', '2024-12-30 23:59:59', "
                            "9101, 9102, 9001, :D, 'N')"),
             {{"D", widest(200)}});
        // Each lot's key is 19 'W's plus the last digit of its id, so 9101 gives a 20-character
        // key ending in "1" and 9102 one ending in "2".
        for (int lote : {9101, 9102})
            exec(QStringLiteral("INSERT INTO ARTICULOS_DISCRETOS (ART_DISCRETO_ID, ARTICULO_ID, "
                                "CLAVE) VALUES (:L, 9101, :C)"),
                 {{"L", lote}, {"C", QString(19, u'W') + QString::number(lote % 10)}});
        // Each line's id is fixed, so the same id can be bound as the DOCTO_IN_DET_ID of its
        // breakdown row below.
        struct Line
        {
            int id;
            const char *units;
            const char *cost;
        } const lines[] = {{9101, "9999999999999.99999", "999999999999.999999"},
                           {9102, "0.125", "0.000001"}};
        for (const Line &l : lines) {
            exec(QStringLiteral("INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, "
                                "ALMACEN_ID, CONCEPTO_IN_ID, CLAVE_ARTICULO, ARTICULO_ID, "
                                "TIPO_MOVTO, UNIDADES, COSTO_UNITARIO, COSTO_TOTAL) VALUES (:I, "
                                "9001, 9101, 9001, :C, 9101, 'S', :U, :K, 9999999999999.99)"),
                 {{"I", l.id},
                  {"C", QString(20, u'W')},
                  {"U", Decimal::parse(QString::fromLatin1(l.units))},
                  {"K", Decimal::parse(QString::fromLatin1(l.cost))}});
            // Each line gets one breakdown row to discrete article 9101, with the widest units.
            exec(QStringLiteral("INSERT INTO DESGLOSE_EN_DISCRETOS (DESGLOSE_DISCRETO_ID, "
                                "DOCTO_IN_DET_ID, ART_DISCRETO_ID, UNIDADES) VALUES "
                                "(GEN_ID(ID_DOCTOS, 1), :I, 9101, 9999999999999.99999)"),
                 {{"I", l.id}});
        }
        tr.commit();
    }
    const QString letra = widest(250);
    // The document is selected by both its id and its concept, 9001, which are the values it was
    // inserted with.
    const Printed p = print(QStringLiteral("Inventario"), {{"DOCTO_IN_ID", 9001},
                                                           {"CONCEPTO_IN_ID", 9001},
                                                           {"TT_LETRA", report::textExpression(letra)}});
    for (const char *expected :
         {"WWW999999", "30/12/2024", "9,999,999,999,999.99999", "0.125", "999,999,999,999.999999",
          "0.000001", "19,999,999,999,999.98", "Artículos: 2", "Centro costo:", "Destino:"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(expected))) << p.text.toStdString();
    }
    bool conLetra = false;
    for (const report::Page &page : p.document.pages)
        for (const report::PlacedText &t : page.texts)
            conLetra = conLetra || (t.text == letra && t.lines.size() > 1);
    EXPECT_TRUE(conLetra);
    // The document under another concept prints nothing of it.
    const Printed otro =
        print(QStringLiteral("Inventario"), {{"DOCTO_IN_ID", 9001}, {"CONCEPTO_IN_ID", 9002}});
    EXPECT_FALSE(otro.text.contains(QStringLiteral("WWW999999")));
}
