/*
 * Tests the initial-balance matrix of a budget year: preparing the year's zero rows with
 * GenerarPresupuestosIniciales, exporting them with FilasExportacion and EscribirHojaTexto, and
 * importing workbooks with ImportarMatriz through a LectorHoja limited to kColumnasMatriz. Every
 * fixture test begins with RQ_OFICIAL() and checks QZRQ_PERIODOS by counting the rows that match
 * an SQL condition. Each import runs in a Transaction the test commits or rolls back itself, so a
 * test can see what a failed import leaves behind. ImporteDeCelda, the parser of one amount cell,
 * is tested alone at the end.
 */
#include "budget/matriz/MatrizSaldos.h"
#include "common/libros/LibroTexto.h"
#include "common/textos/LimiteTexto.h"
#include "db/Formats.h"
#include "tests/budget/FixturaOficial.h"
#include "tests/support/LibrosPython.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::matriz;

namespace {

// Helpers shared by the tests: preparing a year, importing a file into a transaction the caller
// owns, counting QZRQ_PERIODOS rows, and building workbook rows as JSON arrays for
// test::crearLibro.
class MatrizSaldosTest : public test::PresupuestoOficialTest
{
protected:
    // Prepares the year in a transaction of the window and commits (as "Aceptar").
    std::vector<FilaMatriz> preparar(int anio)
    {
        Transaction tr(modulo.IBDatabase1);
        std::vector<FilaMatriz> filas = GenerarPresupuestosIniciales(tr, anio);
        // Committed so that filas(), which reads outside this transaction, sees the rows; the
        // vector returned holds all of the year's rows, not only those added, since preparing 2025
        // a second time still returns 4.
        tr.commit();
        return filas;
    }

    ResultadoImportacion importar(Transaction &tr, const QString &archivo, int anio = 2025)
    {
        libros::LectorHoja lector(archivo, kColumnasMatriz);
        // The fixture's progress dialog receives the import's progress; ExportarYLeerDeVuelta
        // checks that its last value equals the number of rows imported.
        return ImportarMatriz(tr, anio, lector, &*progreso);
    }

    int filas(const QString &condicion = QStringLiteral("1 = 1"))
    {
        // The condition is spliced into the SQL text as it is; the default counts the rows of
        // every year.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PERIODOS WHERE ") + condicion)
            .asInt();
    }

    static QJsonArray encabezado()
    {
        QJsonArray e;
        for (const QString &t : kEncabezados)
            e.append(t);
        return e;
    }
    // A workbook row: account, centre key, fund key, then twelve amounts (`mes` in every
    // month unless `meses` gives them).
    static QJsonArray fila(const char *cuenta, const char *centro, const char *fondo,
                           QJsonValue mes, QJsonArray meses = {})
    {
        QJsonArray f{QString::fromUtf8(cuenta), QString::fromUtf8(centro),
                     QString::fromUtf8(fondo)};
        // When `meses` is given it must hold kMeses values, since at(m) is read for every month; a
        // null QJsonValue among them stands for an empty cell.
        for (int m = 0; m < kMeses; ++m)
            f.append(meses.isEmpty() ? mes : meses.at(m));
        return f;
    }

    QTemporaryDir dir;
    // Declared after `dir`, so it is destroyed before the temporary folder is removed.
    std::unique_ptr<Progress> progreso = dialogs->progress(QStringLiteral("Importar"), 0);
};

// A year without rows gets a zero row per budget account, in fund, centre and account order;
// "Cancelar" leaves the year without rows and a year with rows gets none added.
TEST_F(MatrizSaldosTest, PrepararElAnio)
{
    RQ_OFICIAL();
    {
        Transaction tr(modulo.IBDatabase1);
        // Generated but rolled back below, which is the "Cancelar" case; the following count of 0
        // proves the rollback leaves nothing.
        const std::vector<FilaMatriz> f = GenerarPresupuestosIniciales(tr, 2025);
        QStringList orden;
        for (const FilaMatriz &r : f)
            orden << r.fondo + u'/' + r.centroCosto + u'/' + r.cuenta + u'/' + r.total().toString(2);
        // The fund comes first: "Fondo estatal" sorts before "Fondo general", then Administración
        // before Obras, then account 5100-01 before 5100-02.
        EXPECT_EQ(orden, (QStringList{"Fondo estatal/Estatal/5100-03/0.00",
                                      "Fondo general/Administración/5100-01/0.00",
                                      "Fondo general/Administración/5100-02/0.00",
                                      "Fondo general/Obras/5100-01/0.00"}));
        tr.rollback();
    }
    EXPECT_EQ(filas(), 0);
    preparar(2025);
    // All four rows start at zero, carry 'PRESUPUESTO' as creator and have a modification time.
    EXPECT_EQ(filas(QStringLiteral("ANO = 2025 AND ENERO = 0 AND DICIEMBRE = 0 AND "
                                   "USUARIO_CREADOR = 'PRESUPUESTO' AND FECHA_HORA_ULT_MODIF IS "
                                   "NOT NULL")),
              4);
    // A new budget pair (account 7203 in centre 9002); it appears only in a year prepared after it
    // exists.
    exec(QStringLiteral("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, "
                        "CENTRO_COSTO_ID) VALUES (9105, 7203, 9002)"));
    // 2025 already has rows, so the new pair is not added and the count stays at 4; 2026 is empty
    // and gets all 5.
    EXPECT_EQ(preparar(2025).size(), 4u);
    EXPECT_EQ(preparar(2026).size(), 5u);
}

// The export is the header and the rows as text cells (openpyxl reads them); importing it
// back unchanged updates every row with the same amounts and a new modification time.
TEST_F(MatrizSaldosTest, ExportarYLeerDeVuelta)
{
    RQ_OFICIAL();
    preparar(2025);
    exec(QStringLiteral("UPDATE QZRQ_PERIODOS SET ENERO = 1250.5, DICIEMBRE = -3 WHERE CUENTA_ID "
                        "= 7204"));
    // An old modification time, so the last check can see that the import wrote a new one.
    exec(QStringLiteral("UPDATE QZRQ_PERIODOS SET FECHA_HORA_ULT_MODIF = '2020-01-01'"));
    const QString archivo = dir.filePath(NombreExportacion(2025));
    EXPECT_TRUE(archivo.endsWith(QStringLiteral("SaldosIniciales_2025.xlsx")));
    {
        Transaction tr(modulo.IBDatabase1);
        // The transaction only reads here and is dropped without a commit.
        libros::EscribirHojaTexto(archivo, FilasExportacion(Periodos(tr).DelAnio(2025)));
    }
    const auto leidas = test::leerLibro(archivo);
    // The header row plus the four rows of 2025.
    ASSERT_EQ(leidas.size(), 5);
    QStringList encabezados;
    for (const test::CeldaLeida &c : leidas.at(0))
        encabezados << c.texto;
    EXPECT_EQ(encabezados, kEncabezados);
    QStringList primera;
    for (const test::CeldaLeida &c : leidas.at(1)) {
        primera << c.texto;
        EXPECT_EQ(c.tipo, QStringLiteral("s"));
    }
    // The first data row is fund FE's, following the fund, centre, account order; amounts are
    // written with two decimals, 1250.5 as "1250.50".
    EXPECT_EQ(primera, (QStringList{"5100-03", "EST", "FE", "1250.50", "0.00", "0.00", "0.00",
                                    "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                                    "-3.00"}));

    Transaction tr(modulo.IBDatabase1);
    const ResultadoImportacion r = importar(tr, archivo);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.filas, 4);
    tr.commit();
    EXPECT_EQ(filas(), 4);
    EXPECT_EQ(filas(QStringLiteral("CUENTA_ID = 7204 AND ENERO = 1250.50 AND DICIEMBRE = -3")), 1);
    // Every row updated, even though the amounts did not change.
    EXPECT_EQ(filas(QStringLiteral("CAST(FECHA_HORA_ULT_MODIF AS DATE) = CURRENT_DATE")), 4);
    EXPECT_EQ(dialogs->lastProgressValue(), 4);
}

// Workbooks made by others, in both formats: rows update the year's row of their account or
// add one; numbers may be numeric cells.
TEST_F(MatrizSaldosTest, ImportarDeXlsYXlsx)
{
    RQ_OFICIAL();
    for (const char *nombre : {"saldos.xls", "saldos.xlsx"}) {
        SCOPED_TRACE(nombre);
        exec(QStringLiteral("DELETE FROM QZRQ_PERIODOS"));
        // An existing row for account 7202, centre 9001 and fund 9000, id 1, with January 77; the
        // workbook's 5100-01/ADM row must update it in place instead of adding a row.
        exec(QStringLiteral("INSERT INTO QZRQ_PERIODOS (PERIODO_ID, ANO, CUENTA_ID, "
                            "CENTRO_COSTO_ID, FONDO_ID, ENERO) VALUES (1, 2025, 7202, 9001, "
                            "9000, 77)"));
        const QString archivo = dir.filePath(QString::fromLatin1(nombre));
        QJsonArray meses;
        // Month m holds m × 100.25: January 100.25, June 601.50, December 1203.00.
        for (int m = 1; m <= kMeses; ++m)
            meses.append(m * 100.25);
        test::crearLibro(
            archivo, {encabezado(), fila("5100-01", "ADM", "FG", {}, meses),
                      fila("5100-03", "EST", "FE", QStringLiteral("10.005")),
                      fila("5100-01", "OBR", "FG", 0),
                      // The largest amount the column holds, and its negative.
                      fila("5100-02", "ADM", "FG", QStringLiteral("9999999999999.99"),
                           {QStringLiteral("9999999999999.99"), QStringLiteral("-9999999999999.99"),
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
        Transaction tr(modulo.IBDatabase1);
        const ResultadoImportacion r = importar(tr, archivo);
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        tr.commit();
        // One row updated and three added.
        EXPECT_EQ(filas(), 4);
        EXPECT_EQ(filas(QStringLiteral("CUENTA_ID = 7203 AND ENERO = 9999999999999.99 AND "
                                       "FEBRERO = -9999999999999.99")),
                  1);
        EXPECT_EQ(filas(QStringLiteral("PERIODO_ID = 1 AND ENERO = 100.25 AND JUNIO = 601.50 "
                                       "AND DICIEMBRE = 1203")),
                  1);
        EXPECT_EQ(filas(QStringLiteral("CUENTA_ID = 7204 AND FONDO_ID = 9010 AND ENERO = 10.01 "
                                       "AND USUARIO_CREADOR = 'PRESUPUESTO'")),
                  1);
        EXPECT_EQ(filas(QStringLiteral("CENTRO_COSTO_ID = 9002 AND ENERO = 0")), 1);
    }
}

// A cost centre moved to another fund after its year was prepared: the year keeps one row per
// account and cost centre, so a row of the new fund is refused, naming it, instead of the
// server's refusal of a second row.
TEST_F(MatrizSaldosTest, UnCentroQueCambioDeFondo)
{
    RQ_OFICIAL();
    preparar(2025);
    exec(QStringLiteral("UPDATE QZRQ_CENTROS_COSTOS SET FONDO_ID = 9010 WHERE CENTRO_COSTO_ID = "
                        "9001"));
    const QString archivo = dir.filePath(QStringLiteral("fondo.xlsx"));
    // Centre ADM is now in fund FE, and the year already holds a row of 5100-02 for ADM from its
    // old fund.
    test::crearLibro(archivo, {encabezado(), fila("5100-02", "ADM", "FE", 5)});
    Transaction tr(modulo.IBDatabase1);
    const ResultadoImportacion r = importar(tr, archivo);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje.toStdString(),
              (kErrorGenerar +
               kRenglonConOtroFondo.arg(QStringLiteral("5100-02"), QStringLiteral("ADM")) +
               QStringLiteral("\rRenglón: 2"))
                  .toStdString());
    // Rolled back after the refusal; the year keeps its four prepared rows.
    tr.rollback();
    EXPECT_EQ(filas(), 4);
}

// The first bad row stops the import with its message and its row number, and nothing of the
// import stays, not even the good rows before it; what the window did before stays.
TEST_F(MatrizSaldosTest, UnRenglonMaloNoDejaNada)
{
    RQ_OFICIAL();
    preparar(2025);
    struct Caso
    {
        const char *nombre;
        QJsonArray fila;
        QString mensaje;
    };
    // Each case is the third data row after two good ones, so every message ends with "Renglón:
    // 4".
    const Caso casos[] = {
        {"unknown fund", fila("5100-01", "ADM", "XX", 1),
         "No se encuentra registrado el fondo: XX"},
        {"a cost centre of another fund", fila("5100-01", "EST", "FG", 1),
         "No se encuentra registrado el centro de costos: EST"},
        {"no budget account for the pair", fila("5100-03", "ADM", "FG", 1),
         "No se encuentra registrada la cuenta: 5100-03"},
        {"thousands separator",
         fila("5100-01", "ADM", "FG", 1, {1, 2, 3, "1,250.00", 5, 6, 7, 8, 9, 10, 11, 12}),
         "El importe de abril no es correcto.\rCuenta: 5100-01"},
        {"an empty month", fila("5100-01", "ADM", "FG", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, {}}),
         "El importe de diciembre no es correcto.\rCuenta: 5100-01"},
        {"text in January", fila("5100-01", "ADM", "FG", QStringLiteral("uno")),
         "El importe de enero no es correcto.\rCuenta: 5100-01"},
        {"a decimal comma", fila("5100-01", "ADM", "FG", QStringLiteral("1,5")),
         "El importe de enero no es correcto.\rCuenta: 5100-01"},
        // NUMERIC(15,2) sits in 64 bits: the server would take these and then fail every sum.
        {"eighteen digits", fila("5100-01", "ADM", "FG", QStringLiteral("#123456789012345678")),
         "El importe de enero excede el máximo permitido, 9,999,999,999,999.99.\rCuenta: 5100-01"},
        {"seventeen digits as text",
         fila("5100-01", "ADM", "FG", QStringLiteral("12345678901234567")),
         "El importe de enero excede el máximo permitido, 9,999,999,999,999.99.\rCuenta: 5100-01"},
        {"sixteen nines", fila("5100-01", "ADM", "FG", QStringLiteral("#9999999999999999")),
         "El importe de enero excede el máximo permitido, 9,999,999,999,999.99.\rCuenta: 5100-01"},
        {"a cent beyond the largest",
         fila("5100-01", "ADM", "FG", QStringLiteral("10000000000000")),
         "El importe de enero excede el máximo permitido, 9,999,999,999,999.99.\rCuenta: 5100-01"},
        {"rounding to a cent beyond the largest",
         fila("5100-01", "ADM", "FG", QStringLiteral("9999999999999.995")),
         "El importe de enero excede el máximo permitido, 9,999,999,999,999.99.\rCuenta: 5100-01"},
        {"a cent below the negative largest",
         fila("5100-01", "ADM", "FG", QStringLiteral("-10000000000000")),
         "El importe de enero excede el máximo permitido, 9,999,999,999,999.99.\rCuenta: 5100-01"},
        {"a formula without its value",
         fila("5100-01", "ADM", "FG", 1, {1, "=1+1", 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         "La celda de la columna E (Febrero) tiene una fórmula guardada sin su valor; ábrala en su "
         "hoja de cálculo y guárdela de nuevo."},
        {"a fund key longer than its column", fila("5100-01", "ADM", "FONDO-DEMASIADO-LARGO-X", 1),
         "No se encuentra registrado el fondo: FONDO-DEMASIADO-LARGO-X"},
        {"an emoji key", fila("5100-01", "ADM", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 1),
         "No se encuentra registrado el fondo: \xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {"a huge account", fila(QByteArray(32767, 'x').constData(), "ADM", "FG", 1),
         QStringLiteral("No se encuentra registrada la cuenta: ") + QString(kLargoCita, u'x') +
             QChar(0x2026)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString archivo = dir.filePath(QStringLiteral("malo.xlsx"));
        test::crearLibro(archivo, {encabezado(), fila("5100-02", "ADM", "FG", 5),
                                   fila("5100-03", "EST", "FE", 6), c.fila});
        Transaction tr(modulo.IBDatabase1);
        // A change made in the same transaction before the import; it must survive the import's
        // failure.
        Query(tr, QStringLiteral("UPDATE QZRQ_PERIODOS SET MARZO = 9 WHERE CUENTA_ID = 7202"))
            .execute();
        const ResultadoImportacion r = importar(tr, archivo);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, kErrorGenerar + c.mensaje + QStringLiteral("\rRenglón: 4"));
        EXPECT_EQ(r.filas, 0);
        // Committed despite the failure: the good rows' 5 and 6 must not be there (no ENERO other
        // than 0), while the earlier MARZO = 9 must stay on both rows of account 7202.
        tr.commit();
        EXPECT_EQ(filas(QStringLiteral("ENERO <> 0")), 0);
        EXPECT_EQ(filas(QStringLiteral("MARZO = 9")), 2);
        // Resets the change outside the transaction so the next case starts from zero amounts.
        exec(QStringLiteral("UPDATE QZRQ_PERIODOS SET MARZO = 0"));
    }
}

// Surrounding spaces are trimmed and the value rounded to two decimals, so "0.005" gives 0.01; a
// thousands separator, an empty string or trailing letters give no value.
TEST(ImporteDeCeldaTest, SoloNumerosSinSeparadorDeMiles)
{
    EXPECT_EQ(ImporteDeCelda(QStringLiteral("1250"))->toString(), QStringLiteral("1250.00"));
    EXPECT_EQ(ImporteDeCelda(QStringLiteral(" -3.5 "))->toString(), QStringLiteral("-3.50"));
    EXPECT_EQ(ImporteDeCelda(QStringLiteral("0.005"))->toString(), QStringLiteral("0.01"));
    EXPECT_FALSE(ImporteDeCelda(QStringLiteral("1,250.00")));
    EXPECT_FALSE(ImporteDeCelda(QString()));
    EXPECT_FALSE(ImporteDeCelda(QStringLiteral("12a")));
}

} // namespace
