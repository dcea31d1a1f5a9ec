/*
 * Tests the tab where a request's lines get prices from up to three suppliers. The request is
 * written to an xlsx workbook as text cells, and a supplier's returned copy is read back into that
 * supplier's columns only. Other tests cover matching workbook rows to lines, checking typed and
 * read figures, choosing one supplier's price for a row or for every line, and refusing to
 * overwrite another workstation's changes. They also check that key 235 gates the tab, that
 * suppliers can be set by key or by name, and that the workbook is mailed through a local SMTP
 * test server. Each fixture test stores a request, opens it with abrir, acts through c.precios(),
 * and checks the window's transaction with columna and cifra, or saved values with leer.
 */
#include "tests/purchasing/cotizaciones/PreciosFixture.h"

#include "common/libros/LibroTexto.h"
#include "common/textos/LimiteTexto.h"
#include "common/textos/LimitesCaptura.h"
#include "db/Formats.h"
#include "purchasing/cotizaciones/CorreoProveedor.h"
#include "purchasing/cotizaciones/LibroPrecios.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/purchasing/cotizaciones/LibroPython.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using cotizaciones::Cotizacion;
using cotizaciones::PreciosProveedores;
using cotizaciones::ResultadoReglaCotizacion;

// Two lines of paper (the article has VAT 16 % and a retention the request's supplier does not
// withhold), one of an article without taxes.
const std::vector<PreciosTest::Linea> kTresLineas{
    {951, "HOJ-01", "Hojas carta", "3", {"100", "90", "80"}, {"0", "10", "5"}},
    {951, "HOJ-01", "Hojas carta", "2", {"100", "90", "80"}, {"0", "10", "5"}},
    {952, "SIN-01", "Sin impuestos", "1", {"500", "450", "0"}, {"0", "0", "0"}},
};

// ---------------------------------------------------------------- names

TEST(NombresLibroPrecios, ArchivoYHojaSinCaracteresQueNoAdmiten)
{
    struct Caso
    {
        const char *folio;
        const char *archivo;
    } archivos[] = {
        {"SC0000012", "Precios_SC0000012.xlsx"},
        {" SC0000012 ", "Precios_SC0000012.xlsx"},
        {"A/B\\C:D*E?F\"G<H>I|J", "Precios_A_B_C_D_E_F_G_H_I_J.xlsx"},
        {"../../etc", "Precios_.._.._etc.xlsx"},
        {"@00000012", "Precios_@00000012.xlsx"},
    };
    for (const Caso &c : archivos) {
        SCOPED_TRACE(c.folio);
        EXPECT_EQ(cotizaciones::NombreArchivoPrecios(QString::fromUtf8(c.folio)),
                  QString::fromUtf8(c.archivo));
    }
    struct Hoja
    {
        const char *clave;
        const char *hoja;
    } hojas[] = {
        {"P-01", "P-01"},
        {"P/01:x", "P_01_x"},
        {"[A]*?\\", "_A____"},
        {"'PROV'", "PROV"},
        {"", "Proveedor"},
        {"'", "Proveedor"},
        {"12345678901234567890123456789012345", "1234567890123456789012345678901"},
    };
    for (const Hoja &h : hojas) {
        SCOPED_TRACE(h.clave);
        EXPECT_EQ(cotizaciones::NombreHojaPrecios(QString::fromUtf8(h.clave)),
                  QString::fromUtf8(h.hoja));
    }
}

// ---------------------------------------------------------------- the workbook both ways

TEST_F(PreciosTest, ElLibroSeEscribeComoTextoYSeLeeDeRegresoConElProveedor)
{
    // Formulas are put in descriptions to prove they are written as plain text. The text-only
    // third line sits between article lines so that the import's stop at it can be checked.
    solicitud({
        {951, "HOJ-01", "=1+2", "3"},
        {952, "SIN-01", "=HYPERLINK(\"http://x.example\",\"clic\")", "2.5"},
        {0, nullptr, "Servicio de limpieza", "1"},
        {951, "HOJ-01", "Después de la línea libre", "4"},
    });
    Cotizacion c(modulo);
    abrir(c);
    PreciosProveedores &p = c.precios();
    // The default path joins the folder with the name NombreArchivoPrecios gives the folio.
    const QString ruta = p.ArchivoPorOmision(carpeta());
    EXPECT_EQ(QFileInfo(ruta).fileName(), QStringLiteral("Precios_SC0000012.xlsx"));
    // The key names the only sheet, turned into S_01_x; the second argument is written as the
    // title in A2.
    const ResultadoReglaCotizacion r =
        p.ExportarPrecios(QStringLiteral("S/01:x"), QStringLiteral("Servicios Cot"), ruta);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();

    // leerLibro reports the sheet names and every non-empty cell as a pair of type and value.
    const QJsonObject libro = leerLibro(ruta);
    EXPECT_EQ(libro.value("hojas").toArray(), QJsonArray{QStringLiteral("S_01_x")});
    const QJsonObject celdas = libro.value("celdas").toObject();
    const auto texto = [&celdas](const char *celda) {
        const QJsonArray c = celdas.value(QLatin1String(celda)).toArray();
        // Every cell a text: no number, no formula.
        EXPECT_EQ(c.at(0).toString(), QStringLiteral("s")) << celda;
        return c.at(1).toString();
    };
    // Rows 1 to 5 carry company, title, date, notes and folio, and row 8 holds the column titles;
    // the lines start at row 9.
    EXPECT_EQ(texto("A1"), QStringLiteral("Empresa: Industrias Prueba  Domicilio: Av. Central 5  "
                                          "Telefono: 555-0101"));
    EXPECT_EQ(texto("A2"), QStringLiteral("Servicios Cot"));
    // The date is today's, in the format formats::date gives.
    EXPECT_EQ(texto("A3"), QStringLiteral("Fecha: ") + formats::date(QDate::currentDate()));
    EXPECT_EQ(texto("A4"), QStringLiteral("Observaciones: "));
    EXPECT_EQ(texto("A5"), QStringLiteral("Folio: SC0000012"));
    EXPECT_EQ(texto("D5"), QStringLiteral("\"Es importante no mover la estructura del archivo\""));
    const QStringList titulos{"Clave Artículo", "Nombre Artículo", "Descripción",
                              "Unidad de medida", "Cantidad", "Precio", "Descuento"};
    for (int c = 0; c < titulos.size(); ++c)
        EXPECT_EQ(texto((QString(QChar(u'A' + c)) + u'8').toLatin1().constData()), titulos.at(c));
    EXPECT_EQ(texto("A9"), QStringLiteral("HOJ-01"));
    // Column B holds the article's own name and column C the line's description, which is why B is
    // empty for the text-only line.
    EXPECT_EQ(texto("B9"), QStringLiteral("Hojas carta cot"));
    EXPECT_EQ(texto("C9"), QStringLiteral("=1+2"));
    EXPECT_EQ(texto("D9"), QStringLiteral("CAJA"));
    // Quantities are written with two decimals: 3 gives 3.00 and 2.5 gives 2.50.
    EXPECT_EQ(texto("E9"), QStringLiteral("3.00"));
    EXPECT_EQ(texto("C10"), QStringLiteral("=HYPERLINK(\"http://x.example\",\"clic\")"));
    EXPECT_EQ(texto("E10"), QStringLiteral("2.50"));
    // The line without an article has no name in B; the supplier's columns stay empty.
    EXPECT_FALSE(celdas.contains(QStringLiteral("B11")));
    EXPECT_EQ(texto("C11"), QStringLiteral("Servicio de limpieza"));
    for (const char *vacia : {"F9", "G9", "F10", "G10", "A11"})
        EXPECT_FALSE(celdas.contains(QLatin1String(vacia))) << vacia;

    // Supplier 2 returns it: a number, a text, and a price after the free-text row that is
    // never read (reading stops at the first row without an article name).
    const QString devuelto = archivo(QStringLiteral("devuelto.xlsx"));
    // devolverLibro copies the sent workbook with these cells set. F12 is row 12, the fourth line,
    // which lies past the text-only row 11.
    devolverLibro(ruta, devuelto,
                  {{"F9", 95.5}, {"G9", QStringLiteral("5")}, {"F10", QStringLiteral(" 12.125 ")},
                   {"F12", 70}});
    // Index 2 writes only the _P2 and DSCTO2 columns of the matched lines.
    const ResultadoReglaCotizacion i = p.ImportarPrecios(2, devuelto);
    EXPECT_TRUE(i.ok) << i.mensaje.toStdString();
    EXPECT_EQ(i.mensaje, PreciosProveedores::kImportado);
    EXPECT_EQ(cifra(c, 1, "PRECIO_UNITARIO_P2"), QStringLiteral("95.50"));
    EXPECT_EQ(cifra(c, 1, "PCTJE_DSCTO2"), QStringLiteral("5.00"));
    // The text value is trimmed and parsed, keeping its three decimals.
    EXPECT_EQ(columna(c, 2, "PRECIO_UNITARIO_P2").asDecimal().toString(3), QStringLiteral("12.125"));
    EXPECT_EQ(cifra(c, 2, "PCTJE_DSCTO2"), QStringLiteral("0.00"));
    EXPECT_EQ(cifra(c, 4, "PRECIO_UNITARIO_P2"), QStringLiteral("0.00"));
    // Only supplier 2's columns: neither the others' nor the request's own price.
    EXPECT_EQ(cifra(c, 1, "PRECIO_UNITARIO_P1"), QStringLiteral("0.00"));
    EXPECT_EQ(cifra(c, 1, "PRECIO_UNITARIO"), QStringLiteral("0.00"));
    // The grid shows what was read.
    EXPECT_EQ(p.valor(0, "PRECIO_UNITARIO_P2").asDecimal().toString(2), QStringLiteral("95.50"));
    // Nothing stays unless the request is saved.
    EXPECT_EQ(leer("SELECT PRECIO_UNITARIO_P2 FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                   kSolicitud + 1)
                  .asDecimal()
                  .toString(2),
              QStringLiteral("0.00"));
    // Saving commits the window's transaction, and only then does the fixture's own connection see
    // 95.50.
    ASSERT_TRUE(c.GuardarCotizacion().ok);
    EXPECT_EQ(leer("SELECT PRECIO_UNITARIO_P2 FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                   kSolicitud + 1)
                  .asDecimal()
                  .toString(2),
              QStringLiteral("95.50"));
}

TEST_F(PreciosTest, DosLineasDelMismoArticuloTomanCadaUnaSuRenglon)
{
    solicitud(kTresLineas);
    Cotizacion c(modulo);
    abrir(c);
    PreciosProveedores &p = c.precios();
    const QString ruta = archivo(QStringLiteral("enviado.xlsx"));
    ASSERT_TRUE(p.ExportarPrecios(QStringLiteral("P-01"), QStringLiteral("Papelería Cot"), ruta).ok);
    const QString devuelto = archivo(QStringLiteral("devuelto.xlsx"));
    // G11 sets the discount of the third line only.
    devolverLibro(ruta, devuelto, {{"F9", 10}, {"F10", 20}, {"F11", 30}, {"G11", 2}});
    ASSERT_TRUE(p.ImportarPrecios(1, devuelto).ok);
    EXPECT_EQ(cifra(c, 1, "PRECIO_UNITARIO_P1"), QStringLiteral("10.00"));
    EXPECT_EQ(cifra(c, 2, "PRECIO_UNITARIO_P1"), QStringLiteral("20.00"));
    EXPECT_EQ(cifra(c, 3, "PRECIO_UNITARIO_P1"), QStringLiteral("30.00"));
    EXPECT_EQ(cifra(c, 3, "PCTJE_DSCTO1"), QStringLiteral("2.00"));
}

// A figure the supplier typed that is not one is reported with its row, and nothing of the
// workbook is taken: not even the good row before it.
// Rows go to lines as the server compares texts (trailing blanks do not count, a null never
// equals, not even an empty text), each line taking one row, in the lines' order; a row that
// names no line goes nowhere, and a hundred thousand of them cost one pass.
TEST(LineasDeRenglonesTest, ComoLaComparacionDelServidor)
{
    using cotizaciones::LineaLibroPrecios;
    using cotizaciones::PrecioLeido;
    const std::vector<LineaLibroPrecios> lineas{
        {11, QStringLiteral("HOJ-001"), QStringLiteral("Hojas"), std::nullopt},
        {12, QStringLiteral("HOJ-001"), QStringLiteral("Hojas"), QStringLiteral("Carta")},
        {13, std::nullopt, std::nullopt, QStringLiteral("Servicio  ")},
        {14, QString(), std::nullopt, std::nullopt},
    };
    const auto renglon = [](const char *clave, const char *nombre, const char *descripcion) {
        PrecioLeido r;
        r.clave = QString::fromUtf8(clave);
        r.nombre = QString::fromUtf8(nombre);
        r.descripcion = QString::fromUtf8(descripcion);
        return r;
    };
    std::vector<PrecioLeido> renglones{
        renglon("HOJ-001 ", "x", "y"),     // 11
        renglon("z", "Hojas", "y"),        // 12: 11 is taken
        renglon("HOJ-001", "Hojas", "y"),  // none left
        renglon("z", "x", "Servicio"),     // 13
        renglon("", "x", "y"),             // 14: an empty key equals an empty one, never a null
        renglon("hoj-001", "hojas", "y"),  // the case counts
    };
    // Filler rows that match no line.
    for (int i = 0; i < 100000; ++i)
        renglones.push_back(renglon("nada", "nada", "nada"));
    // One entry per row: the id of the line it fills, or 0 when it fills none.
    const std::vector<int> destino = cotizaciones::LineasDeRenglones(renglones, lineas);
    ASSERT_EQ(destino.size(), renglones.size());
    EXPECT_EQ(std::vector<int>(destino.begin(), destino.begin() + 6),
              (std::vector<int>{11, 12, 0, 13, 14, 0}));
    // Rows 3 and 6 plus the 100000 filler rows give 100002 zeros.
    EXPECT_EQ(std::count(destino.begin(), destino.end(), 0), 100002);
}

TEST_F(PreciosTest, UnaCifraQueNoEsNumeroSeReportaPorRenglonYNoSeImportaNada)
{
    solicitud(kTresLineas);
    Cotizacion c(modulo);
    abrir(c);
    PreciosProveedores &p = c.precios();
    const QString ruta = archivo(QStringLiteral("enviado.xlsx"));
    ASSERT_TRUE(p.ExportarPrecios(QStringLiteral("S-01"), QStringLiteral("Servicios Cot"), ruta).ok);
    // Each case keeps the good row 9 (price 40, discount 1) and puts one bad cell in row 10, or
    // through otras in another column. Comma decimals and thousands separators are refused here,
    // unlike in the grid.
    struct Caso
    {
        QJsonValue precio;
        QJsonValue descuento;
        QString mensaje;
        QJsonObject otras; // further cells of the row
    } casos[] = {
        {QStringLiteral("5,50"), QJsonValue(), "Renglón 10: el precio “5,50” no es un número."},
        {QStringLiteral("1,250.00"), QJsonValue(),
         "Renglón 10: el precio “1,250.00” no es un número."},
        {QJsonValue(), QStringLiteral("5%"), "Renglón 10: el descuento “5%” no es un número."},
        {QStringLiteral("abc"), QJsonValue(), "Renglón 10: el precio “abc” no es un número."},
        {QJsonValue(), -3, "Renglón 10: el descuento no puede ser menor a cero."},
        {-1, QJsonValue(), "Renglón 10: el precio no puede ser menor a cero."},
        {QJsonValue(), 150, "Renglón 10: el descuento no puede ser mayor a 100 %."},
        // Just beyond each end of the price and the discount.
        {QStringLiteral("-0.000001"), QJsonValue(),
         "Renglón 10: el precio no puede ser menor a cero."},
        {QStringLiteral("1000000000000"), QJsonValue(),
         "Renglón 10: El máximo permitido para el precio es 999,999,999,999.999999."},
        {QJsonValue(), QStringLiteral("-0.000001"),
         "Renglón 10: el descuento no puede ser menor a cero."},
        {QJsonValue(), QStringLiteral("100.000001"),
         "Renglón 10: el descuento no puede ser mayor a 100 %."},
        {QStringLiteral("10000000000000"), QJsonValue(),
         "Renglón 10: El máximo permitido para el precio es 999,999,999,999.999999."},
        {123456789012345678.0, QJsonValue(),
         "Renglón 10: El máximo permitido para el precio es 999,999,999,999.999999."},
        {QStringLiteral("=F9*2"), QJsonValue(),
         "Renglón 10: La celda de la columna F (Precio) tiene una fórmula guardada sin su valor; "
         "ábrala en su hoja de cálculo y guárdela de nuevo."},
        {QString(32767, u'x'), QJsonValue(),
         "Renglón 10: el precio “" + QString(kLargoCita, u'x') + QChar(0x2026) +
             "” no es un número."},
        {QJsonValue(),
         QJsonValue(),
         "Renglón 10: La columna A (Clave Artículo) tiene más de 20 caracteres.",
         {{"A10", QString(21, u'K')}}},
        {QJsonValue(),
         QJsonValue(),
         "Renglón 10: La columna C (Descripción) tiene más de 200 caracteres.",
         {{"C10", QString(32767, u'd')}}},
    };
    // The same sent workbook is returned each time with different cells.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.mensaje.left(120).toStdString());
        QJsonObject celdas{{"F9", 40}, {"G9", 1}};
        for (auto it = caso.otras.begin(); it != caso.otras.end(); ++it)
            celdas.insert(it.key(), it.value());
        // A null value leaves the cell as it was exported, so only the column under test is bad.
        if (!caso.precio.isNull())
            celdas.insert("F10", caso.precio);
        if (!caso.descuento.isNull())
            celdas.insert("G10", caso.descuento);
        const QString devuelto = archivo(QStringLiteral("devuelto.xlsx"));
        devolverLibro(ruta, devuelto, celdas);
        const ResultadoReglaCotizacion r = p.ImportarPrecios(2, devuelto);
        EXPECT_FALSE(r.ok);
        // The message is kRenglonesConError followed, after a carriage return, by one line per bad
        // row.
        EXPECT_EQ(r.mensaje, PreciosProveedores::kRenglonesConError + u'\r' + caso.mensaje);
        EXPECT_EQ(cifra(c, 1, "PRECIO_UNITARIO_P2"), QStringLiteral("90.00"));
        EXPECT_EQ(cifra(c, 2, "PCTJE_DSCTO2"), QStringLiteral("10.00"));
    }
    // Both ends of the price and the discount are taken.
    const QString devuelto = archivo(QStringLiteral("devuelto.xlsx"));
    // The largest price with six decimals, a 100 % discount and zeros are all accepted.
    devolverLibro(
        ruta, devuelto,
        {{"F9", QStringLiteral("999999999999.999999")}, {"G9", 100}, {"F10", 0}, {"G10", 0}});
    const ResultadoReglaCotizacion extremos = p.ImportarPrecios(2, devuelto);
    EXPECT_TRUE(extremos.ok) << extremos.mensaje.toStdString();
    EXPECT_EQ(columna(c, 1, "PRECIO_UNITARIO_P2").asDecimal(),
              Decimal::parse("999999999999.999999"));
    EXPECT_EQ(cifra(c, 1, "PCTJE_DSCTO2"), QStringLiteral("100.00"));
    EXPECT_EQ(cifra(c, 2, "PRECIO_UNITARIO_P2"), QStringLiteral("0.00"));
    EXPECT_EQ(cifra(c, 2, "PCTJE_DSCTO2"), QStringLiteral("0.00"));
    // Every bad row is listed, in order.
    devolverLibro(ruta, devuelto, {{"F9", "x"}, {"G11", "-1"}});
    // Rows 9 and 11 are both reported in row order, though row 10 between them is fine.
    EXPECT_EQ(p.ImportarPrecios(2, devuelto).mensaje,
              PreciosProveedores::kRenglonesConError +
                  QStringLiteral("\rRenglón 9: el precio “x” no es un número."
                                 "\rRenglón 11: el descuento no puede ser menor a cero."));
    // Many bad rows: the first ones are listed, and how many more there are.
    QJsonObject muchas{{"F9", "x"}};
    // Rows 10 to 40 get an article name so reading goes on to row 40; together with row 9 that
    // makes 32 bad rows.
    for (int f = 10; f <= 40; ++f) {
        muchas.insert(QStringLiteral("B%1").arg(f), QStringLiteral("Otro"));
        muchas.insert(QStringLiteral("F%1").arg(f), QStringLiteral("x"));
    }
    devolverLibro(ruta, devuelto, muchas);
    // Splits the message into its header, the listed rows and the closing count.
    const QStringList lineas = p.ImportarPrecios(2, devuelto).mensaje.split(u'\r');
    // The message holds the header line, kMaximoErroresPrecios rows and one count line. The listed
    // rows end at row 28, which leaves 12 of the 32 for the count.
    ASSERT_EQ(lineas.size(), 2 + cotizaciones::kMaximoErroresPrecios);
    EXPECT_EQ(lineas.at(cotizaciones::kMaximoErroresPrecios),
              QStringLiteral("Renglón 28: el precio “x” no es un número."));
    EXPECT_EQ(lineas.last(), QStringLiteral("… y 12 renglones más con errores."));
}

TEST_F(PreciosTest, UnaLineaQueOtraEstacionTieneDetieneLaImportacionSinDejarNada)
{
    solicitud(kTresLineas);
    Cotizacion c(modulo);
    abrir(c);
    PreciosProveedores &p = c.precios();
    const QString ruta = archivo(QStringLiteral("enviado.xlsx"));
    ASSERT_TRUE(p.ExportarPrecios(QStringLiteral("P-01"), QStringLiteral("Papelería"), ruta).ok);
    const QString devuelto = archivo(QStringLiteral("devuelto.xlsx"));
    devolverLibro(ruta, devuelto, {{"F9", 11}, {"F10", 22}, {"F11", 33}});

    Database otra;
    otra.attach(adminParams(companyPath()));
    Transaction tr(otra);
    Query(tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = 'otra' "
                             "WHERE DOCTO_RQ_DET_ID = %1")
                  .arg(kSolicitud + 2))
        .execute();
    const ResultadoReglaCotizacion r = p.ImportarPrecios(1, devuelto);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, kMensajeBloqueo);
    EXPECT_EQ(cifra(c, 1, "PRECIO_UNITARIO_P1"), QStringLiteral("100.00"));
    // Rollback releases the lock.
    tr.rollback();
    // Once the other workstation lets go, the same workbook goes in whole.
    ASSERT_TRUE(p.ImportarPrecios(1, devuelto).ok);
    EXPECT_EQ(cifra(c, 1, "PRECIO_UNITARIO_P1"), QStringLiteral("11.00"));
    EXPECT_EQ(cifra(c, 3, "PRECIO_UNITARIO_P1"), QStringLiteral("33.00"));
}

TEST_F(PreciosTest, UnLibroQueNoEsDeLaSolicitudOQueNoSePuedeLeer)
{
    solicitud(kTresLineas);
    Cotizacion c(modulo);
    abrir(c);
    PreciosProveedores &p = c.precios();
    const QString ajeno = archivo(QStringLiteral("ajeno.xlsx"));
    // Eight empty rows, then a row 9 whose key and name match no line, so nothing is found to
    // import.
    libros::EscribirHojaTexto(ajeno, {{}, {}, {}, {}, {}, {}, {}, {},
                                      {QStringLiteral("X-99"), QStringLiteral("Otra cosa"),
                                       QString(), QString(), QStringLiteral("1"),
                                       QStringLiteral("5")}});
    ResultadoReglaCotizacion r = p.ImportarPrecios(1, ajeno);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, PreciosProveedores::kLibroSinRenglones);

    const QString texto = archivo(QStringLiteral("texto.xlsx"));
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file with the .xlsx name but plain text inside.
    f.write("no es un libro");
    f.close();
    r = p.ImportarPrecios(1, texto);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, QStringLiteral("El archivo %1 no es un libro de Excel válido.").arg(texto));
    // Writing into a folder that does not exist is refused.
    EXPECT_FALSE(p.ExportarPrecios(QStringLiteral("P-01"), QStringLiteral("P"),
                                   archivo(QStringLiteral("no/existe/carpeta/x.xlsx")))
                     .ok);
}

// ---------------------------------------------------------------- the choice of a price

TEST_F(PreciosTest, ElegirElPrecioDeUnProveedorPorRenglonOEnTodos)
{
    // porLinea is the PROV_DETALLE value and fila the grid row passed; cambiadas lists the lines
    // expected to take the supplier. With N all three change whatever the row; with S only row 1,
    // the second line, changes.
    struct Caso
    {
        const char *porLinea;
        int proveedor;
        int fila;
        std::vector<int> cambiadas; // lines (1-based) that take the supplier
    } casos[] = {
        {"N", 2, 0, {1, 2, 3}},
        {"S", 3, 1, {2}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.porLinea);
        preferencia("PROV_DETALLE", caso.porLinea);
        borrarSolicitud();
        // A third line with prices 7, 8 and 9 and no discounts, so supplier 3 has a price on it.
        solicitud({kTresLineas[0], kTresLineas[1], {951, "HOJ-01", "Hojas", "1", {"7", "8", "9"}}});
        Cotizacion c(modulo);
        abrir(c);
        // Slot 2 holds 912 and slot 3 holds 914 in the stored request.
        const int proveedorId = caso.proveedor == 2 ? kServicios : kExtranjero;
        const ResultadoReglaCotizacion r =
            c.precios().ElegirPrecioProveedor(caso.proveedor, caso.fila);
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            const bool cambiada =
                std::find(caso.cambiadas.begin(), caso.cambiadas.end(), n) != caso.cambiadas.end();
            const QString precio = cifra(c, n, caso.proveedor == 2 ? "PRECIO_UNITARIO_P2"
                                                                   : "PRECIO_UNITARIO_P3");
            const QString descuento =
                cifra(c, n, caso.proveedor == 2 ? "PCTJE_DSCTO2" : "PCTJE_DSCTO3");
            EXPECT_EQ(columna(c, n, "PROVEEDOR_ID").asInt(), cambiada ? proveedorId : kPapeleria);
            EXPECT_EQ(cifra(c, n, "PRECIO_UNITARIO"), cambiada ? precio : QStringLiteral("0.00"));
            EXPECT_EQ(cifra(c, n, "PCTJE_DSCTO"), cambiada ? descuento : QStringLiteral("0.00"));
            if (!cambiada)
                continue;
            // Net = quantity x price x (1 - discount); tax 16 % on it; the request's supplier
            // withholds nothing.
            const Decimal neto = (columna(c, n, "CANTIDAD").asDecimal() *
                                  Decimal::parse(precio) *
                                  (Decimal(100) - Decimal::parse(descuento)))
                                     .divided(Decimal(100), 2);
            EXPECT_EQ(cifra(c, n, "PRECIO_TOTAL_NETO"), neto.toString(2));
            EXPECT_EQ(cifra(c, n, "IMPORTE_IMPUESTO"),
                      (neto * Decimal::parse("0.16")).toString(2));
            EXPECT_EQ(cifra(c, n, "IMPORTE_RETENCION"), QStringLiteral("0.00"));
            // The grid reports the slot whose price the row took.
            EXPECT_EQ(c.precios().ProveedorElegido(n - 1), caso.proveedor);
        }
        // Closes the window before the next case deletes the request and stores it again.
        c.Salir();
    }
}

// A request whose lines follow its supplier: a line that took supplier 2's price keeps
// supplier 2 through the header post of the save and the posts of its own later edits, so it is
// ordered where it was priced (it used to go back to the header's supplier at supplier 2's
// price). A line whose price is then typed differently follows the header's supplier again.
TEST_F(PreciosTest, LasLineasConservanElProveedorDeCuyoPrecioTomaron)
{
    solicitud(kTresLineas);
    // Reads through the fixture's connection, so only saved values show.
    const auto guardada = [this](int n, const char *columna) {
        return leer(QStringLiteral("SELECT %1 FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID")
                        .arg(QString::fromLatin1(columna)),
                    kSolicitud + n);
    };
    {
        Cotizacion c(modulo);
        abrir(c);
        // With PROV_DETALLE N from SetUp, all three lines take supplier 2.
        ASSERT_TRUE(c.precios().ElegirPrecioProveedor(2, 0).ok);
        ASSERT_TRUE(c.GuardarCotizacion().ok);
    }
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(guardada(n, "PROVEEDOR_ID").asInt(), kServicios);
    }
    EXPECT_EQ(guardada(1, "PRECIO_UNITARIO").asDecimal().toString(2), QStringLiteral("90.00"));
    EXPECT_EQ(guardada(1, "PCTJE_DSCTO").asDecimal().toString(2), QStringLiteral("10.00"));

    // Opened again: the quantity of line 1 changes (its price stays supplier 2's), the price
    // of line 2 is typed.
    Cotizacion c(modulo);
    abrir(c);
    cotizaciones::DetalleCotizacion &l = c.lineas();
    ASSERT_TRUE(l.setData(l.index(0, cotizaciones::DetalleCotizacion::colCantidad),
                          QStringLiteral("4"), Qt::EditRole));
    ASSERT_TRUE(l.post());
    ASSERT_TRUE(l.setData(l.index(1, cotizaciones::DetalleCotizacion::colPrecio),
                          QStringLiteral("85"), Qt::EditRole));
    ASSERT_TRUE(l.post());
    ASSERT_TRUE(c.GuardarCotizacion().ok);
    EXPECT_EQ(guardada(1, "PROVEEDOR_ID").asInt(), kServicios);
    EXPECT_EQ(guardada(2, "PROVEEDOR_ID").asInt(), kPapeleria);
    EXPECT_EQ(guardada(3, "PROVEEDOR_ID").asInt(), kServicios);
}

TEST_F(PreciosTest, UnRenglonQueNoPuedeTomarAlProveedorNoDejaCambiadoNinguno)
{
    // Each case makes the second line, or the whole request, unable to take the supplier. The
    // first line on its own could take it, yet nothing may change.
    struct Caso
    {
        const char *descripcion;
        int proveedor;
        int articulo; // of the second line
        const char *sql; // run on the request before opening it
        const char *mensaje;
    } casos[] = {
        {"sin moneda", 2, 951, "UPDATE QZRQ_DOCTOS_RQ SET MONEDA_ID = NULL",
         "Seleccione la moneda a utilizar en el documento."},
        {"extranjero sin pedimento", 3, kRefaccion, nullptr,
         "No es posible comprar artículos sin seguimiento de pedimentos a proveedores "
         "extranjeros."},
        {"nacional siempre importado", 1, kToner, nullptr,
         "No es posible comprar artículos con seguimiento de pedimento siempre importados a "
         "proveedores nacionales."},
        {"sin proveedor", 3, 951, "UPDATE QZRQ_DOCTOS_RQ SET PROVEEDOR_ID3 = NULL, CLAVE_PROV3 = NULL",
         "Seleccione un proveedor."},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.descripcion);
        borrarSolicitud();
        // Only the second line varies by case; the first is always kTresLineas[0].
        solicitud({kTresLineas[0], {caso.articulo, "X", "Segunda", "1", {"1", "2", "3"}}});
        // Runs through the fixture's connection and is committed before the window reads the
        // request.
        if (caso.sql)
            exec(caso.sql);
        Cotizacion c(modulo);
        abrir(c);
        const ResultadoReglaCotizacion r = c.precios().ElegirPrecioProveedor(caso.proveedor, 0);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, QString::fromUtf8(caso.mensaje));
        // Both lines keep the header supplier and no price.
        for (int n = 1; n <= 2; ++n) {
            EXPECT_EQ(columna(c, n, "PROVEEDOR_ID").asInt(), kPapeleria);
            EXPECT_EQ(cifra(c, n, "PRECIO_UNITARIO"), QStringLiteral("0.00"));
        }
        c.Salir();
    }
    // The foreign supplier takes an article tracked by import documents.
    borrarSolicitud();
    // The toner is always imported with import tracking, which the foreign supplier may take.
    solicitud({{kToner, "TON-01", "Tóner", "1", {"1", "2", "3"}}});
    Cotizacion c(modulo);
    abrir(c);
    EXPECT_TRUE(c.precios().ElegirPrecioProveedor(3, 0).ok);
    EXPECT_EQ(columna(c, 1, "PROVEEDOR_ID").asInt(), kExtranjero);
}

// What another workstation stored after this window read the lines is never overwritten with
// the window's copy: the choice and a typed price are refused and the grid reads them again.
TEST_F(PreciosTest, OtraEstacionCambioLaLineaYLaVentanaNoEscribeSobreElla)
{
    solicitud(kTresLineas);
    Cotizacion c(modulo);
    abrir(c);
    PreciosProveedores &p = c.precios();
    // Committed through the fixture's connection after the window read the lines, as another
    // workstation would do.
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET PRECIO_UNITARIO_P2 = 85 "
                        "WHERE DOCTO_RQ_DET_ID = %1")
             .arg(kSolicitud + 2));
    // With PROV_DETALLE N, row 0 changes every line, including the one changed behind the window.
    ResultadoReglaCotizacion r = p.ElegirPrecioProveedor(2, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, kMensajeModificado);
    EXPECT_EQ(cifra(c, 1, "PRECIO_UNITARIO"), QStringLiteral("0.00"));
    EXPECT_EQ(cifra(c, 2, "PRECIO_UNITARIO"), QStringLiteral("0.00"));
    // Read again, the choice goes through with the stored price.
    ASSERT_TRUE(p.ElegirPrecioProveedor(2, 0).ok);
    EXPECT_EQ(cifra(c, 2, "PRECIO_UNITARIO"), QStringLiteral("85.00"));

    c.Salir();
}

// A typed price writes only its own column: what another workstation wrote in another column
// stays, and a price it changed meanwhile is not overwritten.
TEST_F(PreciosTest, UnPrecioTecleadoEscribeSoloSuColumna)
{
    solicitud(kTresLineas);
    Cotizacion c(modulo);
    abrir(c);
    PreciosProveedores &p = c.precios();
    QStringList avisos;
    // Warnings are collected instead of shown.
    p.Avisar = [&avisos](const ResultadoReglaCotizacion &a) { avisos << a.mensaje; };
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET PCTJE_DSCTO3 = 7 WHERE DOCTO_RQ_DET_ID = %1")
             .arg(kSolicitud + 3));
    ASSERT_TRUE(p.setData(p.index(2, PreciosProveedores::colPrecio1), QStringLiteral("475.5")));
    EXPECT_TRUE(p.post());
    EXPECT_EQ(cifra(c, 3, "PRECIO_UNITARIO_P1"), QStringLiteral("475.50"));
    EXPECT_EQ(cifra(c, 3, "PCTJE_DSCTO3"), QStringLiteral("7.00"));
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET PRECIO_UNITARIO_P1 = 1 "
                        "WHERE DOCTO_RQ_DET_ID = %1")
             .arg(kSolicitud + 1));
    ASSERT_TRUE(p.setData(p.index(0, PreciosProveedores::colPrecio1), QStringLiteral("99")));
    EXPECT_FALSE(p.post());
    EXPECT_EQ(avisos, QStringList{kMensajeModificado});
    // Drops the refused edit; the stored 1.00 stays.
    p.cancelar();
    EXPECT_EQ(cifra(c, 1, "PRECIO_UNITARIO_P1"), QStringLiteral("1.00"));
    c.Salir();
}

// Both tabs edit the same lines in one transaction: what the tab "General" posted is not
// another workstation's change.
TEST_F(PreciosTest, LoQueGuardoLaPestanaGeneralNoEsDeOtraEstacion)
{
    solicitud(kTresLineas);
    Cotizacion c(modulo);
    abrir(c);
    cotizaciones::DetalleCotizacion &lineas = c.lineas();
    // An edit posted through the General tab's model of the same lines.
    ASSERT_TRUE(lineas.ponerValor(0, QStringLiteral("DESCRIPCION_ARTICULO"),
                                  QStringLiteral("Hojas carta blancas")));
    ASSERT_TRUE(lineas.post());
    PreciosProveedores &p = c.precios();
    // This post must not take the General tab's change for another workstation's.
    ASSERT_TRUE(p.setData(p.index(0, PreciosProveedores::colDescuento1), QStringLiteral("4")));
    EXPECT_TRUE(p.post());
    EXPECT_EQ(cifra(c, 1, "PCTJE_DSCTO1"), QStringLiteral("4.00"));
    EXPECT_EQ(columna(c, 1, "DESCRIPCION_ARTICULO").asString(),
              QStringLiteral("Hojas carta blancas"));
    ASSERT_TRUE(lineas.ponerValor(1, QStringLiteral("PRECIO_UNITARIO"), Decimal(42)));
    ASSERT_TRUE(lineas.post());
    ASSERT_TRUE(p.ElegirPrecioProveedor(1, 0).ok);
    EXPECT_EQ(cifra(c, 2, "PRECIO_UNITARIO"), QStringLiteral("100.00"));
    c.Salir();
}

TEST_F(PreciosTest, LasCifrasTecleadasEnLaRejilla)
{
    solicitud(kTresLineas);
    Cotizacion c(modulo);
    abrir(c);
    PreciosProveedores &p = c.precios();
    QStringList avisos;
    p.Avisar = [&avisos](const ResultadoReglaCotizacion &a) { avisos << a.mensaje; };
    // A figure refused as it is read names the field as the post's refusals do, and the row.
    const QString renglon = QStringLiteral("\rRenglón: 1");
    const QString precio2 = mensajeNumeroNoValido(QStringLiteral("El precio del proveedor 2"));
    const QString masDecimales1 =
        QStringLiteral("El descuento del proveedor 1 admite a lo más 6 decimales.") + renglon;
    const QString masDecimales3 =
        QStringLiteral("El precio del proveedor 3 admite a lo más 6 decimales.") + renglon;
    const QString mayorPrecio2 =
        QStringLiteral("El máximo permitido para el precio del proveedor 2 es "
                       "999,999,999,999.999999.") +
        renglon;
    const QString comaDescuento3 =
        mensajeNumeroNoValido(QStringLiteral("El descuento del proveedor 3")) + renglon;
    // A nullptr aviso means setData accepts the text. An empty aviso means it refuses with
    // rechazo, which may itself be empty, as for the key column.
    struct Caso
    {
        int columna;
        const char *texto;
        const char *aviso; // nullptr: taken
        QString rechazo{}; // when the refusal is built above
    } casos[] = {
        {PreciosProveedores::colPrecio2, "abc", "", precio2 + renglon},
        {PreciosProveedores::colDescuento1, "1.0000001", "", masDecimales1},
        {PreciosProveedores::colPrecio3, "1.0000001", "", masDecimales3},
        {PreciosProveedores::colDescuento3, "1,5", "", comaDescuento3},
        {PreciosProveedores::colPrecio2, "-5",
         "El precio del proveedor 2 no puede ser menor a cero."},
        {PreciosProveedores::colDescuento3, "101", "El descuento no puede ser mayor a 100 %."},
        {PreciosProveedores::colDescuento3, "100.000001",
         "El descuento no puede ser mayor a 100 %."},
        {PreciosProveedores::colPrecio2, "-0.000001",
         "El precio del proveedor 2 no puede ser menor a cero."},
        {PreciosProveedores::colPrecio2, "1000000000000", "", mayorPrecio2},
        {PreciosProveedores::colDescuento1, "-0.000001",
         "El descuento del proveedor 1 no puede ser menor a cero."},
        {PreciosProveedores::colDescuento3, "100", nullptr},
        {PreciosProveedores::colDescuento1, "0", nullptr},
        {PreciosProveedores::colPrecio2, "999999999999.999999", nullptr},
        {PreciosProveedores::colPrecio1, "0", nullptr},
        {PreciosProveedores::colDescuento1, "-1",
         "El descuento del proveedor 1 no puede ser menor a cero."},
        {PreciosProveedores::colPrecio3, "1,234.5", nullptr},
        {PreciosProveedores::colClave, "OTRA", ""},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.texto);
        avisos.clear();
        // Each text is set on row 0; accepted values wait until the post.
        const bool tomado = p.setData(p.index(0, caso.columna), QString::fromUtf8(caso.texto));
        EXPECT_EQ(tomado, caso.aviso == nullptr);
        // A non-empty literal warning takes precedence over rechazo.
        const QString aviso =
            caso.aviso && *caso.aviso ? QString::fromUtf8(caso.aviso) : caso.rechazo;
        EXPECT_EQ(avisos, aviso.isEmpty() ? QStringList{} : QStringList{aviso});
    }
    // Unlike the workbook import, the grid took 1,234.5 with its thousands separator. The last
    // accepted supplier-3 price is the one written.
    ASSERT_TRUE(p.post());
    EXPECT_EQ(cifra(c, 1, "PRECIO_UNITARIO_P3"), QStringLiteral("1234.50"));
    // Shown back with a thousands separator and two decimals.
    EXPECT_EQ(p.data(p.index(0, PreciosProveedores::colPrecio3)).toString(),
              QStringLiteral("1,234.50"));
    // Price column headers carry the supplier slot on a second line.
    EXPECT_EQ(p.headerData(PreciosProveedores::colPrecio1, Qt::Horizontal).toString(),
              QStringLiteral("Precio unit.\nProv.1"));
}

// ---------------------------------------------------------------- key 235 and the suppliers

// The buyer on its own attachment under the host role, through the server: the grants let it
// do everything on the tab, and without key 235 it is refused.
TEST_F(PreciosTest, ElCompradorConSuRolHaceTodoLoDeLaPestanaYSinLaLlaveNada)
{
    const TestServer server = testServer();
    RQ_REQUIRE_SERVER(server);
    solicitud(kTresLineas);
    // SYSDBA parameters on the server's path to the company, kept for the later change of rights.
    ConnectParams admin;
    admin.path = server.remotePath(companyPath());
    admin.user = QStringLiteral("SYSDBA");
    admin.password = server.sysdbaPassword;
    ConnectParams comprador = admin;
    comprador.user = QStringLiteral("COMPRADOR");
    // ensureServerUser gives the buyer's password on the server.
    comprador.password = ensureServerUser(server, QStringLiteral("COMPRADOR"));
    comprador.role = QStringLiteral("USUARIO_CORVANTA");
    // The server opens the company now; the embedded engine cannot share the file.
    modulo.IBDatabase1.detach();
    // From here on the module works as the buyer under its role.
    modulo.IBDatabase1.attach(comprador);
    {
        Cotizacion c(modulo);
        abrir(c);
        PreciosProveedores &p = c.precios();
        const QString ruta = p.ArchivoPorOmision(carpeta());
        ASSERT_TRUE(p.ExportarPrecios(QStringLiteral("S-01"), QStringLiteral("Servicios Cot"), ruta).ok);
        const QString devuelto = archivo(QStringLiteral("devuelto.xlsx"));
        devolverLibro(ruta, devuelto, {{"F9", 91}, {"G9", 1}});
        ResultadoReglaCotizacion r = p.ImportarPrecios(2, devuelto);
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        r = p.ElegirPrecioProveedor(2, 0);
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        // The mail address comes from supplier 912's record.
        EXPECT_EQ(p.PrepararCorreoProveedor(ruta, QStringLiteral("Servicios Cot")).correoProveedor,
                  QStringLiteral("contacto@servicios.mx"));
        ASSERT_TRUE(c.GuardarCotizacion().ok);
    }
    EXPECT_EQ(leer("SELECT PRECIO_UNITARIO FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                   kSolicitud + 1)
                  .asDecimal()
                  .toString(2),
              QStringLiteral("91.00"));

    {
        Database sysdba;
        sysdba.attach(admin);
        Transaction tr(sysdba);
        // Removes key 235 through SYSDBA, committed before the window opens again.
        Query(tr, QStringLiteral("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE CLAVE_OBJETO = '235'"))
            .execute();
        tr.commit();
    }
    Cotizacion c(modulo);
    abrir(c);
    EXPECT_FALSE(c.tabPreciosVisible());
    const ResultadoReglaCotizacion r = c.precios().ElegirPrecioProveedor(3, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, PreciosProveedores::kSinPermiso);
    c.Salir();
}

TEST_F(PreciosTest, SinLaLlave235NadaDeLaPestanaSePuedeHacer)
{
    solicitud(kTresLineas);
    // Key 235 is taken away before the window opens.
    exec("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE CLAVE_OBJETO = '235'");
    Cotizacion c(modulo);
    abrir(c);
    EXPECT_FALSE(c.tabPreciosVisible());
    PreciosProveedores &p = c.precios();
    EXPECT_FALSE(p.editable());
    EXPECT_FALSE(p.puedeModificar());
    const QString ruta = archivo(QStringLiteral("x.xlsx"));
    // Choice, export and import are all refused with the same message.
    for (const ResultadoReglaCotizacion &r :
         {p.ElegirPrecioProveedor(2, 0), p.ExportarPrecios(QStringLiteral("P-01"), {}, ruta),
          p.ImportarPrecios(1, ruta)}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, PreciosProveedores::kSinPermiso);
    }
    // The refused export wrote no file.
    EXPECT_FALSE(QFile::exists(ruta));
    // Setting a supplier slot reports success but, without the key, leaves slot 2 as it was and
    // sets no price.
    EXPECT_TRUE(p.SalirClaveProveedor(2, QStringLiteral("P-01"), {}).ok);
    EXPECT_EQ(c.campo("PROVEEDOR_ID2").asInt(), kServicios);
    EXPECT_EQ(cifra(c, 1, "PRECIO_UNITARIO"), QStringLiteral("0.00"));
}

TEST_F(PreciosTest, LosProveedoresDeLaPestanaPorClaveYPorNombre)
{
    solicitud(kTresLineas);
    Cotizacion c(modulo);
    abrir(c);
    PreciosProveedores &p = c.precios();
    // Key P-01 puts supplier 911 in slot 2 with its key and name.
    ResultadoReglaCotizacion r = p.SalirClaveProveedor(2, QStringLiteral("P-01"), {});
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(p.ProveedorTab(2).id, kPapeleria);
    EXPECT_EQ(p.ProveedorTab(2).clave, QStringLiteral("P-01"));
    EXPECT_EQ(p.ProveedorTab(2).nombre, QStringLiteral("Papelería Cot"));

    // An unknown key leaves slot 3 as it was and suggests the F4 search.
    r = p.SalirClaveProveedor(3, QStringLiteral("NO-HAY"), {});
    EXPECT_EQ(r.mensaje,
              QStringLiteral("Para buscar al proveedor por medio de la clave oprima la tecla F4."));
    EXPECT_EQ(p.ProveedorTab(3).id, kExtranjero);

    // A name finds the supplier; this one has no key, so the key comes back empty.
    r = p.SalirNombreProveedor(3, QStringLiteral("Exento Cot"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(p.ProveedorTab(3).id, kExento);
    EXPECT_EQ(p.ProveedorTab(3).clave, QString());
    r = p.SalirNombreProveedor(3, QStringLiteral("Nadie"));
    EXPECT_EQ(r.mensaje,
              QStringLiteral("Para buscar al proveedor por medio del nombre oprima la tecla F4."));

    // Supplier 1 is the request's own: its currency and payment terms stay.
    r = p.SalirClaveProveedor(1, QStringLiteral("S-01"), {});
    // Slot 1 changes the header's supplier to 912, while its currency 1 and payment terms 942
    // stay.
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(c.proveedorCabecera(), kServicios);
    EXPECT_EQ(c.campo("MONEDA_ID").asInt(), 1);
    EXPECT_EQ(c.campo("COND_PAGO_ID").asInt(), 942);

    bool vaciar = false;
    // An empty key with a name that matches nothing asks, through vaciar, for the slot to be
    // cleared, and slot 2 is emptied.
    r = p.SalirClaveProveedor(2, {}, QStringLiteral("Nadie"), &vaciar);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(vaciar);
    EXPECT_EQ(p.ProveedorTab(2).id, 0);
    // An empty name clears slot 3 on the header.
    ASSERT_TRUE(p.SalirNombreProveedor(3, {}).ok);
    EXPECT_EQ(c.campo("PROVEEDOR_ID3").isNull(), true);
    // After saving, slot 2 is NULL and the header keeps supplier 912.
    ASSERT_TRUE(c.GuardarCotizacion().ok);
    EXPECT_EQ(leer("SELECT PROVEEDOR_ID2 FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", kSolicitud)
                  .isNull(),
              true);
    EXPECT_EQ(leer("SELECT PROVEEDOR_ID FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", kSolicitud)
                  .asInt(),
              kServicios);
}

// ---------------------------------------------------------------- the supplier's mail

TEST_F(PreciosTest, ElCorreoSeLlenaConLasPreferenciasYLaDireccionDelProveedor)
{
    solicitud(kTresLineas);
    // Mail preferences stored for the module, with SSL empty and no port row at all.
    preferencia("MAIL_SERVIDOR", "smtp.empresa.mx");
    preferencia("MAIL_CORREOEMISOR", "compras@empresa.mx");
    preferencia("MAIL_USUARIO", "compras");
    preferencia("SSL", "");
    preferencia("TLS", "1");
    exec("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'MAIL_PUERTO'");
    Cotizacion c(modulo);
    abrir(c);
    const PreciosProveedores::DatosCorreo d =
        c.precios().PrepararCorreoProveedor(QStringLiteral("/tmp/x.xlsx"),
                                            QStringLiteral("Servicios Cot"));
    EXPECT_EQ(d.servidor, QStringLiteral("smtp.empresa.mx"));
    EXPECT_EQ(d.correoEmisor, QStringLiteral("compras@empresa.mx"));
    EXPECT_EQ(d.usuario, QStringLiteral("compras"));
    EXPECT_EQ(d.puerto, QString());
    // An empty SSL preference comes back as 0.
    EXPECT_EQ(d.ssl, QStringLiteral("0"));
    EXPECT_EQ(d.tls, QStringLiteral("1"));
    // The address set for 912 in SetUp.
    EXPECT_EQ(d.correoProveedor, QStringLiteral("contacto@servicios.mx"));
    EXPECT_EQ(d.archivo, QStringLiteral("/tmp/x.xlsx"));
}

// A mail to the local test server with SSL and TLS off. Its copy list holds empty entries, a line
// break and blanks around the separators.
cotizaciones::CorreoProveedor correoPara(const SmtpTestServer &servidor, const QString &archivo)
{
    cotizaciones::CorreoProveedor c;
    c.preferencias.servidor = QStringLiteral("127.0.0.1");
    c.preferencias.puerto = QString::number(servidor.port());
    c.preferencias.correoEmisor = QStringLiteral("compras@empresa.mx");
    c.preferencias.ssl = QStringLiteral("0");
    c.preferencias.tls = QStringLiteral("0");
    c.para = QStringLiteral("contacto@servicios.mx");
    c.cc = QStringLiteral("jefe@empresa.mx;;\r\n almacen@empresa.mx ;");
    c.asunto = QStringLiteral("Solicitud de precios SC0000012");
    c.mensaje = QStringLiteral("Le enviamos los artículos por cotizar.");
    c.archivo = archivo;
    return c;
}

TEST_F(PreciosTest, ElCorreoLlegaConElLibroAdjuntoYSusCopias)
{
    solicitud(kTresLineas);
    Cotizacion c(modulo);
    abrir(c);
    const QString ruta = c.precios().ArchivoPorOmision(carpeta());
    ASSERT_TRUE(
        c.precios().ExportarPrecios(QStringLiteral("S-01"), QStringLiteral("Servicios"), ruta).ok);
    SmtpTestServer servidor;
    // Sends the workbook exported just above.
    const cotizaciones::ResultadoCorreo r =
        cotizaciones::EnviarCorreoProveedor(correoPara(servidor, ruta));
    EXPECT_TRUE(r.enviado) << r.mensaje.toStdString();
    EXPECT_EQ(r.mensaje, cotizaciones::kMensajeEnviado);
    const auto sesiones = servidor.sessions(1);
    ASSERT_EQ(sesiones.size(), 1u);
    EXPECT_EQ(sesiones[0].mailFrom, QStringLiteral("compras@empresa.mx"));
    // The To address comes first, then the two copies, trimmed and with the empty entries dropped.
    EXPECT_EQ(sesiones[0].recipients,
              (QStringList{"contacto@servicios.mx", "jefe@empresa.mx", "almacen@empresa.mx"}));
    const MimePart mensaje = parseMime(sesiones[0].data);
    EXPECT_EQ(decodeHeader(mensaje.header("subject")), QStringLiteral("Solicitud de precios SC0000012"));
    // The Cc header lists the same two, joined by a comma and a blank.
    EXPECT_EQ(mensaje.header("cc"), QStringLiteral("jefe@empresa.mx, almacen@empresa.mx"));
    const auto partes = leafParts(sesiones[0].data);
    // Exactly two leaf parts: the message text and the workbook.
    ASSERT_EQ(partes.size(), 2u);
    EXPECT_EQ(QString::fromUtf8(partes[0].body), QStringLiteral("Le enviamos los artículos por cotizar."));
    EXPECT_EQ(partes[1].parameter("content-disposition", "filename"),
              QStringLiteral("Precios_SC0000012.xlsx"));
    QFile enviado(ruta);
    ASSERT_TRUE(enviado.open(QIODevice::ReadOnly));
    // The attachment carries the exported file byte for byte.
    EXPECT_EQ(partes[1].body, enviado.readAll());
    // What the supplier opens is the workbook.
    const QString recibido = archivo(QStringLiteral("recibido.xlsx"));
    QFile copia(recibido);
    ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
    copia.write(partes[1].body);
    copia.close();
    // The key S-01 has no character to replace, so the sheet keeps its name.
    EXPECT_EQ(leerLibro(recibido).value("hojas").toArray(), QJsonArray{QStringLiteral("S-01")});
}

TEST_F(PreciosTest, SinElLibroOConAjustesQueNoSonNumeroNoSeEnviaNada)
{
    SmtpTestServer servidor;
    cotizaciones::CorreoProveedor sinLibro =
        correoPara(servidor, archivo(QStringLiteral("no-existe.xlsx")));
    // A path with no file behind it is refused.
    cotizaciones::ResultadoCorreo r = cotizaciones::EnviarCorreoProveedor(sinLibro);
    EXPECT_FALSE(r.enviado);
    EXPECT_EQ(r.mensaje, cotizaciones::kSinArchivoPrecios);
    // A folder is refused the same way.
    sinLibro.archivo = carpeta(); // a folder is no workbook either
    EXPECT_EQ(cotizaciones::EnviarCorreoProveedor(sinLibro).mensaje,
              cotizaciones::kSinArchivoPrecios);

    const QString ruta = archivo(QStringLiteral("libro.xlsx"));
    libros::EscribirHojaTexto(ruta, {{QStringLiteral("x")}});
    cotizaciones::CorreoProveedor sinPuerto = correoPara(servidor, ruta);
    sinPuerto.preferencias.puerto.clear();
    // The empty port is refused as an integer, and the server receives no session.
    r = cotizaciones::EnviarCorreoProveedor(sinPuerto);
    EXPECT_FALSE(r.enviado);
    EXPECT_EQ(r.mensaje, QStringLiteral("'' no es un valor entero válido."));
    EXPECT_TRUE(servidor.sessions(0, 0).empty());
}

} // namespace
} // namespace rq::test
