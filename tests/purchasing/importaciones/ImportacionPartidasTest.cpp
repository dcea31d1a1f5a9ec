// Requisition lines from workbooks of both formats and copied from another requisition: the
// rows imported, each kind of row error with its log text, and the log file.
#include "db/Transaction.h"
#include "purchasing/importaciones/ImportacionPartidas.h"
#include "common/textos/LimiteTexto.h"
#include "purchasing/requisiciones/DetalleRequisicion.h"
#include "tests/purchasing/articulos/BusquedasFixture.h"
#include "tests/support/LibrosPython.h"

#include <QDir>
#include <QJsonArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace rq;
using importaciones::CopiaRequisicion;
using importaciones::ImportacionPartidas;

namespace {

// The workbooks of libros_partidas.py, made once for the whole program.
QString libros()
{
    // The folder lives as long as the program, so every parameterized test reads the same
    // generated workbooks, and it is removed at exit.
    static QTemporaryDir carpeta;
    // The lambda initializes a function-local static, so it runs only on the first call; later
    // calls reuse its result and never run the script again.
    static const bool hechos = [] {
        QProcess p;
        // The script gets the folder as its argument and writes into it the workbooks the tests
        // later open by name.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(RQ_LIBROS_PARTIDAS), carpeta.path()});
        // Success needs all three: the process finishes within two minutes, exits normally and
        // returns zero. A timeout or a crash leaves hechos false.
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }();
    // This is only an expectation, so a failed generation marks the calling test failed but still
    // returns the path; the tests then fail again when their workbook is missing.
    EXPECT_TRUE(hechos) << "libros_partidas.py (python3-xlwt, python3-openpyxl) failed";
    return carpeta.path();
}

// The parameter is the file extension, "xls" or "xlsx", so each test runs once per workbook format
// against the same articles, supplier and requisition.
class ImportacionPartidasTest : public test::BusquedasTest, public testing::WithParamInterface<const char *>
{
protected:
    // Builds the catalog that rows are checked against: one department, a supplier with a key,
    // articles that are active, low, taxless or outside the department, and an empty requisition
    // of that department.
    void SetUp() override
    {
        BusquedasTest::SetUp();
        depto = departamento(QStringLiteral("Compras"));
        const int tipo = tipoProveedor(QStringLiteral("Tipo de prueba"));
        papelera = proveedor(QStringLiteral("Papelera del Norte"), tipo);
        // PAP-01 is what a row's supplier column must hold to resolve to papelera.
        claveProveedor(papelera, QStringLiteral("PAP-01"));
        hojas = articuloCon(QStringLiteral("Hojas carta"), QStringLiteral("HOJ-001"));
        toner = articuloCon(QStringLiteral("Tóner negro"), QStringLiteral("TON-001"));
        // A second key of the toner: a row naming it by name stores the article's main key.
        clave(toner, QStringLiteral("TON-ALT"), rolAlterno);
        // Status "B" makes this a low article, so rows naming BAJ-001 get the status message.
        baja = articuloCon(QStringLiteral("Hojas oficio"), QStringLiteral("BAJ-001"),
                           QStringLiteral("B"));
        // Passing false skips the tax, so rows naming SIN-IVA get the error about taxable taxes.
        sinIva = articuloCon(QStringLiteral("Servicio"), QStringLiteral("SIN-IVA"),
                             QStringLiteral("A"), false);
        // fuera is left out of the department's list below, so it exists but is refused for this
        // department.
        fuera = articuloCon(QStringLiteral("Taladro"), QStringLiteral("FUERA-01"));
        // The department asks only for its list of articles.
        for (int a : {hojas, toner, baja, sinIva})
            articuloDepartamento(depto, a);
        // Every import writes into this requisition, and its department is the one whose article
        // list is checked.
        requisicion = documento({{QStringLiteral("DEPARTAMENTO_ID"), depto}});
    }

    // Creates an article with the given status and its main key, and adds a tax unless conIva is
    // false; returns the new article's id.
    int articuloCon(const QString &nombre, const QString &clave_,
                    const QString &estatus = QStringLiteral("A"), bool conIva = true)
    {
        const int id = articulo(nombre, 0, estatus);
        clave(id, clave_);
        if (conIva)
            impuesto(id);
        return id;
    }

    // The target of every import here: the requisition, its department, and the user stored as
    // USUARIO_CREADOR on each line.
    importaciones::DestinoPartidas destino() const
    {
        return {requisicion, depto, QStringLiteral("COMPRADOR")};
    }

    // The lines of the requisition as the window's transaction sees them, by position.
    static std::vector<Row> lineas(Transaction &tr, int doctoRqId)
    {
        // The query runs through tr rather than a new transaction, because the imported lines
        // exist only inside it until a commit.
        Query q(tr, QStringLiteral("SELECT * FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :D "
                                   "ORDER BY POSICION"));
        q.bind(QStringLiteral("D"), doctoRqId).execute();
        return q.fetchAll();
    }

    QString libro(const char *nombre) const
    {
        // Builds a path such as "<folder>/buenas.xls" or "<folder>/buenas.xlsx" from the test
        // parameter, so one name picks the workbook of the current format.
        return QDir(libros()).filePath(QString::fromLatin1(nombre) + u'.' +
                                       QString::fromLatin1(GetParam()));
    }

    // The ids are set in SetUp and stay zero until then.
    int depto = 0;
    int papelera = 0;
    int hojas = 0;
    int toner = 0;
    int baja = 0;
    int sinIva = 0;
    int fuera = 0;
    int requisicion = 0;
};

} // namespace

// Three good rows become three lines in sheet order, with nothing omitted and an empty log.
TEST_P(ImportacionPartidasTest, RenglonesBuenos)
{
    // Each test opens its own transaction and never commits it.
    Transaction tr(modulo.IBDatabase1);
    const importaciones::ResultadoImportacion r =
        ImportacionPartidas(tr, destino()).ImportarArchivo(libro("buenas"));
    EXPECT_EQ(r.insertadas, 3);
    EXPECT_EQ(r.omitidas, 0);
    EXPECT_TRUE(r.log.isEmpty()) << r.log.join(u'\n').toStdString();
    const std::vector<Row> l = lineas(tr, requisicion);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0][QStringLiteral("ARTICULO_ID")].asInt(), hojas);
    EXPECT_EQ(l[0][QStringLiteral("CLAVE_ARTICULO")].asString(), QStringLiteral("HOJ-001"));
    EXPECT_EQ(l[0][QStringLiteral("CANTIDAD")].asDecimal(), Decimal(5));
    EXPECT_EQ(l[0][QStringLiteral("PROVEEDOR_ID")].asInt(), papelera);
    EXPECT_EQ(l[0][QStringLiteral("FECHA_SOLICITADA")].asDate(), QDate(2030, 6, 15));
    EXPECT_EQ(l[0][QStringLiteral("DESCRIPCION_ARTICULO")].asString(),
              QStringLiteral("Para el archivo"));
    EXPECT_EQ(l[0][QStringLiteral("USUARIO_CREADOR")].asString(), QStringLiteral("COMPRADOR"));
    // CANTIDAD_COT_DEV starts at zero on an imported line.
    EXPECT_EQ(l[0][QStringLiteral("CANTIDAD_COT_DEV")].asDecimal(), Decimal(0));
    // Named by its name only: the article's own main key, a date cell, no supplier.
    EXPECT_EQ(l[1][QStringLiteral("ARTICULO_ID")].asInt(), toner);
    EXPECT_EQ(l[1][QStringLiteral("CLAVE_ARTICULO")].asString(), QStringLiteral("TON-001"));
    // A fractional quantity is kept exactly as a decimal, 2.5.
    EXPECT_EQ(l[1][QStringLiteral("CANTIDAD")].asDecimal(), Decimal::parse("2.5"));
    EXPECT_EQ(l[1][QStringLiteral("FECHA_SOLICITADA")].asDate(), QDate(2030, 6, 15));
    // Empty supplier and description cells are stored as NULL, not as empty text.
    EXPECT_TRUE(l[1][QStringLiteral("PROVEEDOR_ID")].isNull());
    EXPECT_TRUE(l[1][QStringLiteral("DESCRIPCION_ARTICULO")].isNull());
    // A key and a name of another article: the key names it.
    EXPECT_EQ(l[2][QStringLiteral("ARTICULO_ID")].asInt(), hojas);
    EXPECT_EQ(l[2][QStringLiteral("FECHA_SOLICITADA")].asDate(), QDate(2030, 7, 1));
    // Nothing is stored until the requisition is saved.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET")), 0);
}

// The errors workbook gives one log line per error in row order, and a single row can give more
// than one (row 3 gives two).
TEST_P(ImportacionPartidasTest, CadaErrorEsUnRenglonDelLog)
{
    Transaction tr(modulo.IBDatabase1);
    const importaciones::ResultadoImportacion r =
        ImportacionPartidas(tr, destino()).ImportarArchivo(libro("errores"));
    // The comparison is exact: the supplier message ends with a space, and the article message has
    // no final period.
    const QStringList esperado{
        QStringLiteral("Renglón 3: El proveedor \"NOEXISTE\" no existe en Corvanta. "),
        QStringLiteral("Renglón 3: La fecha solicitada no es válida."),
        QStringLiteral("Renglón 4: El artículo \"NOEXISTE-ART\" no existe en Corvanta"),
        QStringLiteral("Renglón 5: El estatus del artículo \"BAJ-001\" no es valido."),
        QStringLiteral("Renglón 6: Las unidades no son correctas."),
        QStringLiteral("Renglón 7: Las unidades no son correctas."),
        QStringLiteral("Renglón 8: Las unidades no son correctas."),
        QStringLiteral("Renglón 9: El artículo no cuenta con impuestos gravables."),
        QStringLiteral("Renglón 10: La fecha requerida es incorrecta."),
        QStringLiteral("Renglón 11: El artículo \"FUERA-01\" no está autorizado para el "
                       "departamento de la requisición."),
        QStringLiteral("Renglón 12: La fecha solicitada no es válida."),
    };
    EXPECT_EQ(r.log, esperado);
    // Rows 3 to 12 make ten skipped rows, since row 3 counts once even though it logs twice; the
    // two remaining rows go in.
    EXPECT_EQ(r.omitidas, 10);
    EXPECT_EQ(r.insertadas, 2);
    const std::vector<Row> l = lineas(tr, requisicion);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0][QStringLiteral("ARTICULO_ID")].asInt(), hojas);
    // The second inserted line is the sheet's last row, so good rows that come after bad ones
    // still go in.
    EXPECT_EQ(l[1][QStringLiteral("DESCRIPCION_ARTICULO")].asString(),
              QStringLiteral("Último renglón"));
}

// Every cell meets its column before anything is written: each bad cell is one log line naming
// its row (and the column, where the layout's message does not), quoting at most a line of the
// cell; the good rows around them go in, with what the column holds at its very limit.
TEST_P(ImportacionPartidasTest, CeldasQueNoCabenEnSuColumna)
{
    // Some cases apply only to .xlsx, and the size of the oversized cell depends on the format.
    const bool xlsx = QString::fromLatin1(GetParam()) == QLatin1String("xlsx");
    // A low supplier with key BAJA-01, which a row names to get kProveedorBaja.
    const int bajaProv = proveedor(QStringLiteral("Proveedor dado de baja"),
                                   tipoProveedor(QStringLiteral("Otro tipo")), QStringLiteral("B"));
    claveProveedor(bajaProv, QStringLiteral("BAJA-01"));
    // Two hundred copies of one character, the description column's limit; emoji201 adds one more.
    // The .xlsx cases below show that 200 fit and 201 do not.
    QString emoji200;
    for (int i = 0; i < 200; ++i)
        emoji200 += QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString emoji201 = emoji200 + QString::fromUtf8("\xF0\x9F\x98\x80");
    // An .xlsx cell of ten mebibytes; an .xls one of ten thousand characters (the .xls reader
    // takes no longer text cell).
    const QString enorme(xlsx ? 10 * 1024 * 1024 : 10000, u'x');
    const QString unidades = QStringLiteral("Las unidades no son correctas.");
    // One sheet row, plus the log text it should give without the "Renglón n: " prefix.
    struct Caso
    {
        QJsonArray fila;
        QString log; // empty: the row goes in
    };
    // Shorthand so that a row literal can mix strings, numbers and nulls, where {} is an empty
    // cell.
    const auto f = [](std::initializer_list<QJsonValue> c) { return QJsonArray(c); };
    // The cells follow the header's order: article key, article name, units, supplier key,
    // required date and description.
    std::vector<Caso> casos{
        {f({"HOJ-001", {}, 1, {}, "15/06/2030", "Primera"}), {}},
        {f({"HOJ-001", {}, {}, {}, "15/06/2030", {}}), unidades},
        {f({"HOJ-001", {}, "cinco", {}, "15/06/2030", {}}), unidades},
        {f({"HOJ-001", {}, "#123456789012345678", {}, "15/06/2030", {}}), unidades},
        {f({"HOJ-001", {}, "1,5", {}, "15/06/2030", {}}), unidades},
        {f({"HOJ-001", {}, "=2+3", {}, "15/06/2030", {}}),
         QStringLiteral("La celda de la columna C (Unidades) tiene una fórmula guardada sin su "
                        "valor; ábrala en su hoja de cálculo y guárdela de nuevo.")},
        {f({"HOJ-001", {}, 1, {}, "15/06/2030", QString(201, u'd')}),
         QStringLiteral("La columna F (Descripción) tiene más de 200 caracteres.")},
        {f({"HOJ-001", {}, 1, {}, "15/06/2030", enorme}),
         QStringLiteral("La columna F (Descripción) tiene más de 200 caracteres.")},
        {f({"HOJ-001", {}, 1, "BAJA-01", "15/06/2030", {}}),
         busquedas::DetalleRequisicion::kProveedorBaja},
        {f({"HOJ-001", {}, 1, QString(25, u'P'), "15/06/2030", {}}),
         QStringLiteral("El proveedor \"PPPPPPPPPPPPPPPPPPPPPPPPP\" no existe en Corvanta. ")},
        {f({QString(25, u'K'), {}, 1, {}, "15/06/2030", {}}),
         QStringLiteral("El artículo \"KKKKKKKKKKKKKKKKKKKKKKKKK\" no existe en Corvanta")},
        {f({enorme, {}, 1, {}, "15/06/2030", {}}),
         QStringLiteral("El artículo \"") + QString(kLargoCita, u'x') + QChar(0x2026) +
             QStringLiteral("\" no existe en Corvanta")},
    };
    if (xlsx) {
        casos.push_back({f({"HOJ-001", {}, 1, {}, "15/06/2030", emoji201}),
                         QStringLiteral("La columna F (Descripción) tiene más de 200 caracteres.")});
        casos.push_back({f({"HOJ-001", {}, 1, {}, "15/06/2030", emoji200}), {}});
    }
    // The last row's "1,250.5" is checked below as 1250.5, and its description marks the end of
    // the lines.
    casos.push_back({f({"HOJ-001", {}, "1,250.5", {}, "15/06/2030", "Última"}), {}});
    // The header is sheet row 1.
    QJsonArray filas{f({"Clave artículo", "Nombre artículo", "Unidades", "Clave proveedor",
                        "Fecha requerida", "Descripción"})};
    QStringList esperado;
    QStringList descripciones;
    // One pass builds the sheet rows, the expected log, and the descriptions of the rows that
    // should go in, in order.
    for (size_t i = 0; i < casos.size(); ++i) {
        filas.append(casos[i].fila);
        if (casos[i].log.isEmpty())
            descripciones << casos[i].fila.at(5).toString();
        else
            esperado << QStringLiteral("Renglón %1: ").arg(i + 2) + casos[i].log;
    }
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("celdas.") + GetParam());
    // Writes the rows as a workbook in the current format.
    test::crearLibro(archivo, filas);

    Transaction tr(modulo.IBDatabase1);
    const importaciones::ResultadoImportacion r =
        ImportacionPartidas(tr, destino()).ImportarArchivo(archivo);
    EXPECT_EQ(r.log, esperado);
    // Because a quote is capped at kLargoCita characters, every log line stays under 300
    // characters, even for the ten-mebibyte cell.
    for (const QString &linea : r.log)
        EXPECT_LT(linea.size(), 300) << linea.left(100).toStdString();
    // Each bad row logs exactly once here, so the omitted count equals the number of log lines.
    EXPECT_EQ(r.omitidas, esperado.size());
    const std::vector<Row> l = lineas(tr, requisicion);
    // Good rows go in sheet order, so the descriptions line up with the lines by position.
    ASSERT_EQ(l.size(), static_cast<size_t>(descripciones.size()));
    for (size_t i = 0; i < l.size(); ++i)
        EXPECT_EQ(l[i][QStringLiteral("DESCRIPCION_ARTICULO")].asString(),
                  descripciones.at(static_cast<qsizetype>(i)));
    EXPECT_EQ(l.back()[QStringLiteral("CANTIDAD")].asDecimal(), Decimal::parse("1250.5"));
}

// A workbook with only a header imports and logs nothing. A second import in the same transaction
// reads "desplazado" and logs only its one unknown article, at sheet row 4.
TEST_P(ImportacionPartidasTest, SoloEncabezadoYEncabezadoDesplazado)
{
    Transaction tr(modulo.IBDatabase1);
    importaciones::ResultadoImportacion r =
        ImportacionPartidas(tr, destino()).ImportarArchivo(libro("solo_encabezado"));
    EXPECT_EQ(r.insertadas, 0);
    EXPECT_TRUE(r.log.isEmpty());
    // A new importer is used, but in the same transaction.
    r = ImportacionPartidas(tr, destino()).ImportarArchivo(libro("desplazado"));
    EXPECT_EQ(r.log, QStringList{QStringLiteral(
                         "Renglón 4: El artículo \"NOEXISTE-ART\" no existe en Corvanta")});
}

// Runs every TEST_P above once with "xls" and once with "xlsx".
INSTANTIATE_TEST_SUITE_P(Formatos, ImportacionPartidasTest, testing::Values("xls", "xlsx"));

// The fixture copies lines from a stored requisition, fuente with folio 000000012, into destino,
// another requisition of the same department.
class CopiaRequisicionTest : public test::BusquedasTest
{
protected:
    void SetUp() override
    {
        BusquedasTest::SetUp();
        depto = departamento(QStringLiteral("Compras"));
        hojas = articulo(QStringLiteral("Hojas carta"));
        clave(hojas, QStringLiteral("HOJ-001"));
        impuesto(hojas);
        sinIva = articulo(QStringLiteral("Servicio"));
        fuente = documento({{QStringLiteral("DEPARTAMENTO_ID"), depto}});
        // Gives fuente a known folio so that BuscarRequisicion can find it.
        exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET FOLIO = '000000012' WHERE DOCTO_RQ_ID = :D"),
             {{QStringLiteral("D"), fuente}});
        destino = documento({{QStringLiteral("DEPARTAMENTO_ID"), depto}});
        // Each source line carries this active classification, and the test checks that it is
        // copied.
        clasificacion = nuevoId();
        exec(QStringLiteral("INSERT INTO QZRQ_CLASIF1_DET (CLASIF1_DET_ID, NOMBRE, ACTIVO) "
                            "VALUES (:ID, 'Oficina', 'S')"),
             {{QStringLiteral("ID"), clasificacion}});
    }

    // Adds a source line with 3 units, the classification and June 15, 2030. An articuloId of 0
    // leaves the article null, and only hojas gets a key.
    void lineaFuente(int posicion, int articuloId, const QString &descripcion = {})
    {
        lineaRequisicion(fuente, {{QStringLiteral("POSICION"), posicion},
                                  {QStringLiteral("ARTICULO_ID"),
                                   articuloId > 0 ? Value(articuloId) : Value()},
                                  {QStringLiteral("CLAVE_ARTICULO"),
                                   articuloId == hojas ? Value(QStringLiteral("HOJ-001")) : Value()},
                                  {QStringLiteral("DESCRIPCION_ARTICULO"),
                                   descripcion.isEmpty() ? Value() : Value(descripcion)},
                                  {QStringLiteral("CLASIF1_DET_ID"), clasificacion},
                                  {QStringLiteral("CANTIDAD"), Decimal(3)},
                                  {QStringLiteral("FECHA_SOLICITADA"), QDate(2030, 6, 15)}});
    }

    int depto = 0;
    int hojas = 0;
    int sinIva = 0;
    int fuente = 0;
    int destino = 0;
    int clasificacion = 0;
};

// First the whole copy succeeds. Then each refused line leaves the destination with no lines at
// all, not even the good ones before it.
TEST_F(CopiaRequisicionTest, CopiaCadaRenglonOTodoONada)
{
    lineaFuente(1, hojas, QStringLiteral("Para el archivo"));
    lineaFuente(2, hojas);
    Transaction tr(modulo.IBDatabase1);
    CopiaRequisicion copia(tr, {destino, depto, QStringLiteral("COMPRADOR")});
    // An unknown folio gives 0, not an error.
    EXPECT_EQ(copia.BuscarRequisicion(QStringLiteral("000000099")), 0);
    ASSERT_EQ(copia.BuscarRequisicion(QStringLiteral("000000012")), fuente);
    const ResultadoRegla r = copia.CopiarDetalleRequisicion(fuente);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    Query q(tr, QStringLiteral("SELECT * FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :D ORDER BY "
                               "POSICION"));
    q.bind(QStringLiteral("D"), destino).execute();
    const std::vector<Row> l = q.fetchAll();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0][QStringLiteral("DESCRIPCION_ARTICULO")].asString(),
              QStringLiteral("Para el archivo"));
    EXPECT_EQ(l[0][QStringLiteral("CLAVE_ARTICULO")].asString(), QStringLiteral("HOJ-001"));
    EXPECT_EQ(l[0][QStringLiteral("CLASIF1_DET_ID")].asInt(), clasificacion);
    EXPECT_EQ(l[0][QStringLiteral("CANTIDAD")].asDecimal(), Decimal(3));
    // The date required goes with the line: a line with units needs one.
    EXPECT_EQ(l[1][QStringLiteral("FECHA_SOLICITADA")].asDate(), QDate(2030, 6, 15));
    EXPECT_EQ(l[1][QStringLiteral("USUARIO_CREADOR")].asString(), QStringLiteral("COMPRADOR"));
    // Rolls back the successful copy so that each refusal case starts from an empty destination.
    tr.rollback();

    // A line the rules of a stored line refuse, or one with only a description: nothing.
    struct Caso
    {
        int articulo;
        QString descripcion;
        QString mensaje;
    };
    const Caso casos[] = {
        {sinIva, {}, QStringLiteral("Renglón 3: El artículo no cuenta con impuestos gravables.")},
        {0, QStringLiteral("Solo texto"), QStringLiteral("El artículo del renglón 3 no existe.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        // Removes any third line left by the previous case, so each case adds exactly one bad line
        // after the two good ones.
        exec(QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ_DET WHERE POSICION = 3"));
        lineaFuente(3, c.articulo, c.descripcion);
        // Each case uses a new transaction, so the count reflects only this attempt.
        Transaction otra(modulo.IBDatabase1);
        const ResultadoRegla refusal =
            CopiaRequisicion(otra, {destino, depto, QStringLiteral("COMPRADOR")})
                .CopiarDetalleRequisicion(fuente);
        EXPECT_FALSE(refusal.ok);
        EXPECT_EQ(refusal.mensaje, c.mensaje);
        Query cuenta(otra, QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                          "DOCTO_RQ_ID = :D"));
        cuenta.bind(QStringLiteral("D"), destino).execute();
        // The two good lines before the bad one are not kept either.
        EXPECT_EQ(cuenta.field(0).asInt(), 0);
    }
}

// A copied line passes the checks of a typed one: no supplier given low, and an article the
// department may not ask for is told as such (it does exist).
TEST_F(CopiaRequisicionTest, ProveedorDeBajaYArticuloFueraDelDepartamento)
{
    // Two good lines; the second then gets a low supplier.
    lineaFuente(1, hojas);
    lineaFuente(2, hojas);
    const int baja = proveedor(QStringLiteral("Proveedor dado de baja"),
                               tipoProveedor(QStringLiteral("Tipo")), QStringLiteral("B"));
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET PROVEEDOR_ID = :P WHERE POSICION = 2"),
         {{QStringLiteral("P"), baja}});
    // Each attempt copies in its own transaction, checks that nothing was left in the destination,
    // and returns the refusal message.
    const auto copiar = [&] {
        Transaction tr(modulo.IBDatabase1);
        const ResultadoRegla r = CopiaRequisicion(tr, {destino, depto, QStringLiteral("COMPRADOR")})
                                     .CopiarDetalleRequisicion(fuente);
        Query cuenta(tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                        "DOCTO_RQ_ID = :D"));
        cuenta.bind(QStringLiteral("D"), destino).execute();
        EXPECT_EQ(cuenta.field(0).asInt(), 0);
        return r.mensaje;
    };
    EXPECT_EQ(copiar(), QStringLiteral("Renglón 2: ") +
                            busquedas::DetalleRequisicion::kProveedorBaja);
    // Clears the supplier so that only the department check is left to fail.
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET PROVEEDOR_ID = NULL"));
    // The department asks only for another article.
    articuloDepartamento(depto, sinIva);
    EXPECT_EQ(copiar(), QStringLiteral("El artículo del renglón 1 no está autorizado para el "
                                       "departamento de la requisición."));
}

// NombreLog writes the day, month, two-digit year, hour and minute, each zero-padded: March 5,
// 2024 at 14:07 gives "05_03_24" and "14_07".
TEST(LogImportacionTest, NombreYArchivo)
{
    EXPECT_EQ(importaciones::NombreLog(QDateTime(QDate(2024, 3, 5), QTime(14, 7))),
              QStringLiteral("Log_Fecha_05_03_24_Hora_14_07.txt"));
    QTemporaryDir carpeta;
    const QString archivo = QDir(carpeta.path()).filePath(QStringLiteral("log.txt"));
    const QStringList lineas{QStringLiteral("Renglón 3: Las unidades no son correctas."),
                             QStringLiteral("Renglón 4: La fecha solicitada no es válida.")};
    ASSERT_TRUE(importaciones::GuardarLog(archivo, lineas));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The lines are joined by newlines, with a final newline, and read back as UTF-8.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), lineas.join(u'\n') + u'\n');
    // A folder that does not exist makes GuardarLog return false.
    EXPECT_FALSE(importaciones::GuardarLog(
        QDir(carpeta.path()).filePath(QStringLiteral("no/existe/log.txt")), lineas));
}
