// The journal-entry files as the budget officer writes them: byte for byte against committed
// golden files, the stage switch, the stops, and the faults the builders must not make.
#include "budget/polizas/ArchivoPolizas.h"
#include "budget/polizas/CorridaPolizas.h"
#include "budget/polizas/SeguimientoPolizas.h"
#include "db/Transaction.h"
#include "tests/budget/polizas/FixturaPolizas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::polizas;

namespace {

// The fixture's documents fall in March 2025, so most runs here cover exactly this range; a range
// outside it finds nothing to book.
const QDate kInicioMarzo(2025, 3, 1);
const QDate kFinMarzo(2025, 3, 31);

// Returns the file's bytes, or an empty array when the file cannot be opened. A missing file
// therefore compares equal to an empty one, so tests that must tell them apart check QFile::exists
// as well.
QByteArray leerArchivo(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// Latin-1 maps each byte to one character, so no byte of the Windows-1252 file is lost or merged.
// The file ends with CRLF, so splitting leaves an empty last piece that is dropped: "a\r\nb\r\n"
// gives ["a", "b"]. Only one trailing empty piece is removed.
QStringList lineasDe(const QByteArray &bytes)
{
    QStringList lineas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

// Each test gets its own temporary folder through the member carpeta, so a file left by one run is
// never read by another test.
class PolizasContablesTest : public test::PolizasTest
{
protected:
    // What one run leaves behind: its result and the bytes found afterwards at both paths.
    // contador only copies resultado.polizas, the number of entries the run reports.
    struct Corrida
    {
        ResultadoPolizas resultado;
        QByteArray polizas;
        QByteArray cuentas;
        int contador = 0;
    };

    // "Iniciar" over March as the officer's window runs it, into a fresh folder.
    Corrida iniciar(bool conCuentas = false, const QString &cambiarMomentos = {},
                    const AvancePolizas &avance = {})
    {
        Corrida corrida;
        // The accounts path is passed only when conCuentas is set. Otherwise it is an empty
        // QString, which the run takes as "do not write the accounts file".
        SolicitudPolizas solicitud{kInicioMarzo, kFinMarzo, rutaPolizas(),
                                   conCuentas ? rutaCuentas() : QString()};
        corrida.resultado =
            IniciarPolizas(modulo.IBDatabase1, {false, cambiarMomentos}, solicitud, avance);
        // Both paths are read whatever was requested, so a file the run did not write shows up
        // here as empty bytes, or as whatever was already at that path.
        corrida.polizas = leerArchivo(rutaPolizas());
        corrida.cuentas = leerArchivo(rutaCuentas());
        corrida.contador = corrida.resultado.polizas;
        return corrida;
    }

    // The golden files carry the same names, so a test can compare a run's file with golden() of
    // the same name.
    QString rutaPolizas() const { return carpeta.filePath(QStringLiteral("Polizas.txt")); }
    QString rutaCuentas() const { return carpeta.filePath(QStringLiteral("PolizasCuentas.txt")); }

    // One request with one budget line of `importe`, ordered on OC0000009 at position
    // `posicion`, authorised.
    void otraCotizacion(int id, const char *folio, int articulo, int cuenta, int posicion,
                        int importe)
    {
        const QString f = QString::fromLatin1(folio);
        execTodo({QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, "
                                 "TIPO_DOCTO, ESTATUS, PROVEEDOR_ID, DESCRIPCION) VALUES (%1, "
                                 "'%2', '2025-03-06', 'C', 'N', 9901, 'Compra conjunta')")
                      .arg(id)
                      .arg(f),
                  QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, "
                                 "POSICION, ARTICULO_ID, CANTIDAD, PRECIO_TOTAL_NETO, "
                                 "VAL_VS_PPTOS, CUENTA_ID, CENTRO_COSTO_ID, NIVEL_AUT1) VALUES "
                                 "(%1, %1, 1, %2, 1, %3, 'S', %4, 9001, 'S')")
                      .arg(id)
                      .arg(articulo)
                      .arg(importe)
                      .arg(cuenta),
                  QStringLiteral("INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, "
                                 "FOLIO_COT_FTE, FOLIO_OCM_DEST) VALUES (%1, '%2', 'OC0000009')")
                      .arg(id)
                      .arg(f),
                  QStringLiteral("INSERT INTO QZRQ_DOCTOS_COT_LIGAS_DET (DOCTO_COT_LIGA_DET_ID, "
                                 "FOLIO_OCM, FOLIO_COT, POSICION_COT_FTE, POSICION_OCM_DEST) "
                                 "VALUES (%1, 'OC0000009', '%2', 1, %3)")
                      .arg(id)
                      .arg(f)
                      .arg(posicion),
                  QStringLiteral("INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, "
                                 "POSICION, ARTICULO_ID, UNIDADES, PRECIO_TOTAL_NETO) VALUES "
                                 "(%1, 9609, %2, %3, 1, %4)")
                      .arg(id + 1000)
                      .arg(posicion)
                      .arg(articulo)
                      .arg(importe),
                  QStringLiteral("INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, "
                                 "POSICION, ARTICULO_ID, UNIDADES, PRECIO_TOTAL_NETO) VALUES "
                                 "(%1, 9610, %2, %3, 1, %4)")
                      .arg(id + 2000)
                      .arg(posicion)
                      .arg(articulo)
                      .arg(importe),
                  QStringLiteral("INSERT INTO DOCTOS_CM_LIGAS_DET (DOCTO_CM_LIGA_DET_ID, "
                                 "DOCTO_CM_LIGA_ID, DOCTO_CM_DET_FTE_ID, DOCTO_CM_DET_DEST_ID) "
                                 "VALUES (%1, 9809, %2, %3)")
                      .arg(id)
                      .arg(id + 1000)
                      .arg(id + 2000)});
    }

    // Order OC0000009 and its purchase CO0000009 (straight from the order), reached from two
    // requests: C00000002 (400.00 of article 8801 on A) and C00000003 (250.00 of 8802 on B).
    void compraDeDosCotizaciones()
    {
        // The order, the purchase and the link 9809 between them are inserted first, because every
        // line row written by otraCotizacion names these documents.
        execTodo({QStringLiteral("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, "
                                 "ESTATUS, PROVEEDOR_ID, ALMACEN_ID, DESCRIPCION) VALUES (9609, "
                                 "'O', 'OC0000009', '2025-03-07', 'P', 9901, 201, 'Orden "
                                 "conjunta')"),
                  QStringLiteral("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, "
                                 "ESTATUS, PROVEEDOR_ID, ALMACEN_ID, DESCRIPCION) VALUES (9610, "
                                 "'C', 'CO0000009', '2025-03-08', 'P', 9901, 201, 'Compra "
                                 "conjunta')"),
                  QStringLiteral("INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, "
                                 "DOCTO_CM_DEST_ID) VALUES (9809, 9609, 9610)")});
        // The two requests take positions 1 and 2 of the same order, so the order and the purchase
        // each carry two lines: 400 on account 7202 and 250 on 7203.
        otraCotizacion(9502, "C00000002", 8801, 7202, 1, 400);
        otraCotizacion(9503, "C00000003", 8802, 7203, 2, 250);
    }

    // Removed with the fixture, together with every file a run wrote into it.
    QTemporaryDir carpeta;
};

TEST_F(PolizasContablesTest, ArchivosIgualesAlosDeReferencia)
{
    RQ_OFICIAL();
    // Writes both files, so the second message, the one about budget accounts, must also appear.
    const Corrida corrida = iniciar(true);
    EXPECT_EQ(corrida.resultado.mensajes,
              QStringList({QStringLiteral("Proceso concluido.\rSe generaron 7 pólizas."),
                           QStringLiteral("Se generaron pólizas por cuenta presupuestal.")}));
    const QByteArray esperado = golden("Polizas.txt");
    // The run's file would also be empty if nothing were written. This check keeps an unreadable
    // golden file from letting such a run pass.
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(corrida.polizas, esperado) << corrida.polizas.toStdString();
    EXPECT_EQ(corrida.cuentas, golden("PolizasCuentas.txt")) << corrida.cuentas.toStdString();
    // Windows-1252, not UTF-8 nor Latin-1: "í" one byte, the en dash 0x96.
    EXPECT_TRUE(corrida.polizas.contains("Papeler\xed"
                                         "a \"urgente\"  del trimestre"));
    // 0x96 is the en dash in Windows-1252; UTF-8 would need three bytes for it, and Latin-1 has no
    // en dash at all.
    EXPECT_TRUE(corrida.polizas.contains("Pago parcial \x96 marzo"));
    // The count is the number of entries in the file.
    EXPECT_EQ(corrida.contador, static_cast<int>(corrida.polizas.count("\r\n|1|") + 1));
}

// A range that starts after the request for quotation: its committed entry is left out, and the
// later stages still check the request's authorisation and book their documents as before.
TEST_F(PolizasContablesTest, RangoSinLaCotizacion)
{
    RQ_OFICIAL();
    // The range starts on the 10th, after the request's date, and no accounts path is given, so
    // only the entries file is written.
    SolicitudPolizas solicitud{QDate(2025, 3, 10), kFinMarzo, rutaPolizas(), {}};
    const ResultadoPolizas r = IniciarPolizas(modulo.IBDatabase1, {}, solicitud);
    ASSERT_EQ(r.archivos, QStringList{rutaPolizas()});
    const QStringList todas = lineasDe(golden("Polizas.txt"));
    // In the golden file the first seven lines are the request's committed entry, and line index 7
    // is the next entry's header. From that line on, the run's file must match the golden one
    // exactly.
    ASSERT_EQ(todas.at(7).left(4), QStringLiteral("|1|\""));
    EXPECT_EQ(lineasDe(leerArchivo(rutaPolizas())), todas.mid(7));
    // Seven entries in the full run, minus the one for the request left outside the range.
    EXPECT_EQ(r.polizas, 6);

    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'N' WHERE DOCTO_RQ_DET_ID = "
                        "9512"));
    EXPECT_EQ(IniciarPolizas(modulo.IBDatabase1, {}, solicitud).mensajes,
              QStringList{QStringLiteral(
                  "No es posible generar la póliza de la cotización C00000001.\rSe requiere que "
                  "todos los registros de la pantalla “Control Presupuestal” estén autorizados.")});
}

// Any value of CAMBIAR_MOMENTOS leaves the accrued stage out, also "N"; a missing file or an
// empty value keeps it.
TEST_F(PolizasContablesTest, InterruptorDeMomentos)
{
    RQ_OFICIAL();
    struct Caso
    {
        // nullptr means no ConfigPolCon.ini is written at all, so the program folder stays empty.
        const char *contenido; // nullptr: no file
        bool conDevengado;
    };
    // Section and key are read whatever their case (a file written on another system).
    const Caso casos[] = {
        {nullptr, true},
        {"[CONFIG]\nCAMBIAR_MOMENTOS=\n", true},
        {"[CONFIG]\nCAMBIAR_MOMENTOS=N\n", false},
        {"[CONFIG]\nCAMBIAR_MOMENTOS=S\n", false},
        {"[config]\ncambiar_momentos=S\n", false},
        {"\xEF\xBB\xBF; opciones\r\n[ Config ]\r\nCambiar_Momentos = N\r\n", false},
        {"[config]\r\ncambiar_momentos = \"\"\r\n", true},
        {"[OTRA]\nCAMBIAR_MOMENTOS=S\n[config]\nOTRA_CLAVE=S\n", true}};
    // A fresh program folder for each case, so an ini file written for one case is not read in the
    // next.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.contenido ? caso.contenido : "sin archivo");
        QTemporaryDir programa;
        if (caso.contenido) {
            QFile ini(QDir(programa.path()).filePath(QStringLiteral("ConfigPolCon.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(caso.contenido);
        }
        // The switch value read from the folder is passed in as the run's second option, so every
        // case goes through the same run with only the file changed.
        const Corrida corrida = iniciar(false, LeerCambiarMomentos(programa.path()));
        EXPECT_EQ(corrida.polizas.contains("\"8.2.5.1\",\"ADM-01\",\"C\",1000.00"),
                  caso.conDevengado);
        EXPECT_EQ(corrida.contador, caso.conDevengado ? 7 : 6);
        EXPECT_EQ(corrida.resultado.mensajes.value(0),
                  QStringLiteral("Proceso concluido.\rSe generaron %1 pólizas.")
                      .arg(caso.conDevengado ? 7 : 6));
    }
}

// Characters the code page lacks, in a request's, a document's and a concept's texts: their
// look-alikes where the code page has one, "?" otherwise, never byte 0x1A; the rest of the file
// as before.
TEST_F(PolizasContablesTest, CaracteresFueraDeWindows1252)
{
    RQ_OFICIAL();
    // Builds the statement's bound value from a UTF-16 literal, so characters beyond the code page
    // reach the database as they are.
    const auto texto = [](const char16_t *t) { return Value(QString::fromUtf16(t)); };
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET DESCRIPCION = :D WHERE DOCTO_RQ_ID = 9501"),
         {{QStringLiteral("D"), texto(u"Papelería \u2010 bodega \u2192 oficina \U0001F600")}});
    // Among others this text contains U+001A, the very byte the file must never hold.
    exec(QStringLiteral("UPDATE DOCTOS_CM SET DESCRIPCION = :D WHERE DOCTO_CM_ID = 9601"),
         {{QStringLiteral("D"),
           texto(u"Orden \u201Cfirmada\u201D \u201Furgente\u201D\u2026 \u2212 10\u202F% "
                 u"\u2032\u2033 caf\u0065\u0301 \u200D\uFEFF\u001A fin")}});
    exec(QStringLiteral("UPDATE DOCTOS_CM SET DESCRIPCION = :D WHERE DOCTO_CM_ID = 9603"),
         {{QStringLiteral("D"), texto(u"Compra \uFF21\uFF22\uFF23 \u2014 \u2015 \u4E2D\u6587 "
                                      u"\u00A0\u2009fin")}});
    exec(QStringLiteral("UPDATE CONCEPTOS_CP SET DESCRIPCION_POLIZA = :D WHERE CONCEPTO_CP_ID = "
                        "9902"),
         {{QStringLiteral("D"), texto(u"Pago \u2013 neto \u2192 banco")}});
    const Corrida corrida = iniciar();
    EXPECT_EQ(corrida.polizas, golden("PolizasCaracteres.txt")) << corrida.polizas.toStdString();
    // Checked on its own so that a wrong golden file cannot hide a 0x1A byte.
    EXPECT_FALSE(corrida.polizas.contains('\x1A'));
}

// The encoding of a text, character by character.
TEST(ArchivoPolizasTest, TextoEnWindows1252)
{
    // Each case pairs a text with the exact bytes expected. A decomposed letter with its mark is
    // composed first ("e" + U+0301 becomes 0xE9). Zero-width characters are dropped. Look-alikes
    // (hyphens, wide letters, spaces) map to their plain form, and anything else becomes "?".
    const struct
    {
        const char16_t *texto;
        QByteArray bytes;
    } casos[] = {
        {u"abc \"x\" 1.5", "abc \"x\" 1.5"},
        {u"Año €5 – “sí” … ‘n’ • ™", "A\xF1o \x80"
                                     "5 \x96 \x93s\xED\x94 \x85 \x91n\x92 \x95 \x99"},
        {u"\u00A0\u00AD\u00FF", "\xA0\xAD\xFF"},
        {u"a\u2010b\u2011c\u2212d\uFE63e", "a-b-c-d-e"},
        {u"\u2012\u2015\u2E3A", "\x96\x97\x97"},
        {u"\u201B\u201F\u2032\u2033\u2035", "\x91\x93'\"`"},
        {u"\u22EF\u2025\u2024", "\x85\x85."},
        {u"1\u202F000\u2007x\u2003y\u3000z", "1\xA0"
                                             "000\xA0x y z"},
        {u"\uFF21\uFF5E\uFF10", "A~0"},
        {u"caf\u0065\u0301 \u0041\u030A", "caf\xE9 \xC5"},
        {u"x\u0307\u0323", "??"}, // a letter the code page lacks, and a mark left over
        {u"\u2192\u4E2D\U0001F600\uFFFD", "????"},
        {u"\U0001F44D\U0001F3FD", "??"},
        {u"a\u200Db\uFEFFc\uFE0Fd\u2060e", "abcde"},
        {u"\u001A\u0009\u0080\u0081\u009D", "?\t?\x81\x9D"},
    };
    for (const auto &caso : casos) {
        const QString texto = QString::fromUtf16(caso.texto);
        SCOPED_TRACE(texto.toStdString());
        // The trace names the case, so one failing character does not hide the other cases.
        EXPECT_EQ(TextoWindows1252(texto), caso.bytes);
    }
    // A lone half of a surrogate pair is a character the code page lacks.
    QString suelto = QStringLiteral("a");
    // 0xD83D opens a surrogate pair, but 'b' follows instead of its low half, leaving a half that
    // stands alone.
    suelto += QChar(0xD83D);
    suelto += u'b';
    EXPECT_EQ(TextoWindows1252(suelto), QByteArray("a?b"));
}

// Every stop shows its message and nothing else, writes neither file and leaves a file
// already at the path as it was.
TEST_F(PolizasContablesTest, UnaDetencionNoEscribeNingunArchivo)
{
    RQ_OFICIAL();
    // preparar breaks one setting and deshacer restores it before the next case, so each case
    // meets only its own fault.
    struct Caso
    {
        const char *nombre;
        QStringList preparar;
        QStringList deshacer;
        QString mensaje;
    };
    // The request line that the account-missing messages share between their first line and their
    // closing sentence.
    const QString sc = QStringLiteral("Cotización: C00000001.\r");
    const QString noAutorizada = QStringLiteral(
        "No es posible generar la póliza de la cotización C00000001.\rSe requiere que todos "
        "los registros de la pantalla “Control Presupuestal” estén autorizados.");
    // deshacer for the two authorisation cases sets every request line back to 'S', not only the
    // line it changed.
    const Caso casos[] = {
        {"una línea sin autorizar",
         {QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'N' WHERE DOCTO_RQ_DET_ID = "
                         "9512")},
         {QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'S'")},
         noAutorizada},
        {"ninguna línea autorizada",
         {QStringLiteral(
             "UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'N' WHERE DOCTO_RQ_ID = 9501")},
         {QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'S'")},
         noAutorizada},
        {"sin tipo de póliza",
         {QStringLiteral("UPDATE QZRQ_PREFER_MOD SET VALOR = '' WHERE NOMBRE = 'TIPO_POLIZA'"),
          QStringLiteral("DELETE FROM REGISTRY WHERE NOMBRE = 'TIPO_POLIZA_COMPRAS'")},
         {QStringLiteral("UPDATE QZRQ_PREFER_MOD SET VALOR = 'D' WHERE NOMBRE = 'TIPO_POLIZA'")},
         QStringLiteral("Debe indicar el tipo de póliza para el módulo de Compras.")},
        {"moneda sin clave",
         {QStringLiteral("UPDATE CLAVES_CAT_SEC SET CLAVE = ''")},
         {QStringLiteral("UPDATE CLAVES_CAT_SEC SET CLAVE = 'MXN'")},
         QStringLiteral("Debe indicar clave a la moneda \"Peso\".")},
        {"sin cuenta del comprometido",
         {QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_COMPROMETIDO = NULL WHERE "
                         "CUENTA_CO_AFEC_ID = 9102")},
         {QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_COMPROMETIDO = '8.2.4.2' WHERE "
                         "CUENTA_CO_AFEC_ID = 9102")},
         QStringLiteral("No se ha asignado cuenta para el evento comprometido.\r") + sc +
             QStringLiteral("Se cancela el proceso.")},
        {"sin cuenta del ejercido",
         {QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_EJERCIDO = '' WHERE "
                         "CUENTA_CO_AFEC_ID = 9101")},
         {QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_EJERCIDO = '8.2.6.1' WHERE "
                         "CUENTA_CO_AFEC_ID = 9101")},
         QStringLiteral("No se ha asignado cuenta para el evento ejercido.\r") + sc +
             QStringLiteral("Se cancela el proceso.")},
        {"sin cuenta por pagar",
         {QStringLiteral("UPDATE REGISTRY SET VALOR = NULL WHERE NOMBRE = 'CUENTA_CXP'")},
         {QStringLiteral("UPDATE REGISTRY SET VALOR = '2.1.1.1' WHERE NOMBRE = 'CUENTA_CXP'")},
         QStringLiteral("No se ha asignado cuenta en preferencias del módulo de compras o en el "
                        "el proveedor.\r") +
             sc + QStringLiteral("Se cancela el proceso.")},
        {"proveedor inexistente en la compra",
         {QStringLiteral("UPDATE DOCTOS_CM SET PROVEEDOR_ID = 12345 WHERE DOCTO_CM_ID = 9603")},
         {QStringLiteral("UPDATE DOCTOS_CM SET PROVEEDOR_ID = 9901 WHERE DOCTO_CM_ID = 9603")},
         QStringLiteral("Error al obtener la Cuenta de cuentas por cobrar.\rEl proveedor no "
                        "existe.")},
        {"artículo sin cuenta de compras",
         {QStringLiteral("UPDATE ARTICULOS SET CUENTA_COMPRAS = NULL WHERE ARTICULO_ID = 8802")},
         {QStringLiteral("UPDATE ARTICULOS SET CUENTA_COMPRAS = '5.1.1.2' WHERE ARTICULO_ID = "
                         "8802")},
         QStringLiteral("No se ha asignado cuenta para la compra.\r") + sc +
             QStringLiteral("Se cancela el proceso.")},
        {"impuesto de la compra sin cuenta",
         {QStringLiteral("UPDATE IMPUESTOS SET CUENTA_EN_COMPRAS = NULL WHERE IMPUESTO_ID = 8811")},
         {QStringLiteral("UPDATE IMPUESTOS SET CUENTA_EN_COMPRAS = '1.1.8.1' WHERE IMPUESTO_ID = "
                         "8811")},
         QStringLiteral("No se ha asignado cuenta para el impuesto.\r") + sc +
             QStringLiteral("Se cancela el proceso (C).")},
        {"impuesto del pago sin cuenta",
         {QStringLiteral("UPDATE IMPUESTOS SET CUENTA_EN_COMPRAS = NULL WHERE IMPUESTO_ID = 8812")},
         {QStringLiteral("UPDATE IMPUESTOS SET CUENTA_EN_COMPRAS = '1.1.8.2' WHERE IMPUESTO_ID = "
                         "8812")},
         QStringLiteral("No se ha asignado cuenta para el impuesto.\r") + sc +
             QStringLiteral("Se cancela el proceso (CP).")},
        {"concepto de pago sin cuenta",
         {QStringLiteral("UPDATE CONCEPTOS_CP SET CUENTA_CONTABLE = NULL WHERE CONCEPTO_CP_ID = "
                         "9902")},
         {QStringLiteral("UPDATE CONCEPTOS_CP SET CUENTA_CONTABLE = '1.1.2.1' WHERE "
                         "CONCEPTO_CP_ID = 9902")},
         QStringLiteral("El concepto Pago a proveedor no está con configurado correctamente en "
                        "la información contable.")},
        {"movimiento sin cuentas de etapa",
         {QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_PRESMODIFICADO = NULL WHERE "
                         "CUENTA_CO_AFEC_ID = 9102")},
         {QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_PRESMODIFICADO = '8.2.3.2' WHERE "
                         "CUENTA_CO_AFEC_ID = 9102")},
         QStringLiteral("La cuenta 5100-02 no está configurada correctamente ")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        execTodo(caso.preparar);
        // Both paths already hold "anterior" before the run, so a stopped run that overwrote,
        // truncated or removed either file would show here.
        for (const QString &ruta : {rutaPolizas(), rutaCuentas()}) {
            QFile previo(ruta);
            ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
            previo.write("anterior");
        }
        // Passes the accounts path too, so the stop must keep the run from writing that second
        // file as well.
        const Corrida corrida = iniciar(true);
        EXPECT_EQ(corrida.resultado.mensajes, QStringList{caso.mensaje});
        EXPECT_TRUE(corrida.resultado.archivos.isEmpty());
        EXPECT_EQ(corrida.polizas, QByteArray("anterior"));
        EXPECT_EQ(corrida.cuentas, QByteArray("anterior"));
        execTodo(caso.deshacer);
    }
    // Undone, the fixture writes both files again.
    QFile::remove(rutaPolizas());
    QFile::remove(rutaCuentas());
    EXPECT_EQ(iniciar(true).resultado.archivos, QStringList({rutaPolizas(), rutaCuentas()}));
}

// Another workstation commits a second payment of the purchase once the run has read its first
// statement: the run reads one snapshot, so its file is that of the documents as they stood
// when it began (the payment is in no stage, not in the paid one only); the next run books it.
TEST_F(PolizasContablesTest, LaCorridaLeeUnaSolaInstantanea)
{
    RQ_OFICIAL();
    bool confirmado = false;
    // The progress callback is called during the run. On its first call it commits a second
    // payment through execTodo, which commits each statement, and every call returns true so the
    // run goes on.
    const Corrida corrida = iniciar(false, {}, [&](const QString &, int, int) {
        if (!confirmado) {
            confirmado = true;
            execTodo({QStringLiteral("INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, "
                                     "NATURALEZA_CONCEPTO, FECHA, DESCRIPCION, CANCELADO) VALUES "
                                     "(9913, 9902, 'PA0000002', 'R', '2025-03-25', 'Segundo "
                                     "pago', 'N')"),
                      QStringLiteral("INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, "
                                     "DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE, "
                                     "IMPUESTO) VALUES (9934, 9913, 9911, 'R', 400, 64)")});
        }
        return true;
    });
    // Proves the callback ran, and so that the payment was committed while the run was under way.
    ASSERT_TRUE(confirmado);
    EXPECT_EQ(corrida.polizas, golden("Polizas.txt")) << corrida.polizas.toStdString();
    const Corrida siguiente = iniciar();
    EXPECT_TRUE(siguiente.polizas.contains("CR:PA0000002")) << siguiente.polizas.toStdString();
    // The payment the earlier run did not see now adds two entries to the count.
    EXPECT_EQ(siguiente.contador, corrida.contador + 2);
}

// A purchase with a retention and a payment with one tax row give entries whose charges and
// credits differ: the file is written as the entries are built, and the run lists each one
// with both sums after the count.
TEST_F(PolizasContablesTest, PolizasDescuadradasSeDicen)
{
    RQ_OFICIAL();
    // Before the fixture is changed, every entry's charges and credits match.
    EXPECT_TRUE(iniciar().resultado.descuadradas.isEmpty());
    retencionYPagoConUnImpuesto();
    const Corrida corrida = iniciar();
    // Purchase: charges 1956.00 against credits 1856.00; the 100.00 gap is the retention charged
    // like a tax. Payment: 800.00 + 128.00 = 928.00 charged, with only 800.00 credited.
    EXPECT_EQ(corrida.resultado.mensajes,
              (QStringList{QStringLiteral("Proceso concluido.\rSe generaron 7 pólizas."),
                           QStringLiteral(
                               "Las pólizas siguientes se generaron con cargos y abonos que "
                               "no coinciden:\r"
                               "Compra CO0000001 (póliza fiscal): cargos 1,956.00, abonos "
                               "1,856.00.\r"
                               "Pago PA0000001 (póliza fiscal): cargos 928.00, abonos 800.00.")}));
    ASSERT_EQ(corrida.resultado.descuadradas.size(), 2);
    EXPECT_EQ(corrida.resultado.descuadradas[1].documento,
              QStringLiteral("Pago PA0000001 (póliza fiscal)"));
    const QStringList lineas = lineasDe(corrida.polizas);
    EXPECT_TRUE(lineas.contains(QStringLiteral(
        "|1.1|\"2.1.6.1\",\"ADM-01\",\"C\",100.00,\"C00000001\",\"Compra: CO0000001\"")));
    EXPECT_FALSE(corrida.polizas.contains("\"1.1.8.2\""));
}

// Thousands of unbalanced entries still fit a message box: the first ones are named, the rest
// counted.
TEST(MensajeDescuadradas, NombraLasPrimerasYCuentaLasDemas)
{
    QList<PolizaDescuadrada> descuadradas;
    // Entry i charges i + 1 against credits i. Three more entries than the limit, so three must be
    // counted instead of named.
    for (int i = 1; i <= kMaximoDescuadradas + 3; ++i)
        descuadradas.append({QStringLiteral("Pago P%1 (póliza fiscal)").arg(i), Decimal(i + 1),
                             Decimal(i)});
    const QStringList lineas = MensajeDescuadradas(descuadradas).split(u'\r');
    // One opening line, the named entries, and one closing line that counts the rest.
    ASSERT_EQ(lineas.size(), 1 + kMaximoDescuadradas + 1);
    // Index kMaximoDescuadradas is the last named entry. The expected "P20" holds only when the
    // limit is 20.
    EXPECT_EQ(lineas.at(kMaximoDescuadradas),
              QStringLiteral("Pago P20 (póliza fiscal): cargos 21.00, abonos 20.00."));
    EXPECT_EQ(lineas.last(), QStringLiteral("… y 3 pólizas más."));
    // With exactly the limit, no closing line: the opening line plus the limit's lines are joined
    // by exactly kMaximoDescuadradas separators.
    descuadradas.resize(kMaximoDescuadradas);
    EXPECT_EQ(MensajeDescuadradas(descuadradas).count(u'\r'), kMaximoDescuadradas);
}

// The user stops the run: no file, no message.
TEST_F(PolizasContablesTest, ElUsuarioDetieneLaCorrida)
{
    RQ_OFICIAL();
    int llamadas = 0;
    // The callback returns true on calls 1 to 3 and false on call 4. A count of 4 shows the run
    // asked nothing more after being told to stop.
    const Corrida corrida =
        iniciar(true, {}, [&](const QString &, int, int) { return ++llamadas < 4; });
    EXPECT_EQ(llamadas, 4);
    EXPECT_TRUE(corrida.resultado.mensajes.isEmpty());
    EXPECT_TRUE(corrida.polizas.isEmpty());
    EXPECT_FALSE(QFile::exists(rutaPolizas()));
    EXPECT_FALSE(QFile::exists(rutaCuentas()));
}

// A purchase reached from two requests: one budget-stage entry with the lines of both, and one
// fiscal entry whose taxes and payable are booked once. The entry of an order whose first
// request writes nothing still opens with its header.
TEST_F(PolizasContablesTest, CompraDeDosCotizacionesSeRegistraUnaVez)
{
    RQ_OFICIAL();
    // The tax of 104.00 goes on purchase 9610, so the fiscal entry books 400 + 250 + 104 = 754.00.
    compraDeDosCotizaciones();
    exec(QStringLiteral("INSERT INTO IMPUESTOS_DOCTOS_CM (IMPUESTO_DOCTO_CM_ID, DOCTO_CM_ID, "
                        "IMPUESTO_ID, IMPORTE_IMPUESTO) VALUES (9642, 9610, 8811, 104)"));
    // The order line of C00000002 has no amount: its accrued row writes nothing.
    exec(QStringLiteral("UPDATE DOCTOS_CM_DET SET PRECIO_TOTAL_NETO = 0 WHERE DOCTO_CM_DET_ID = "
                        "10502"));
    const Corrida corrida = iniciar();
    const QStringList lineas = lineasDe(corrida.polizas);
    ASSERT_FALSE(lineas.isEmpty());
    // Headers read "|1|"; entry lines read "|1.1|", which does not contain "|1|". So the count of
    // matching lines is the number of entries.
    EXPECT_EQ(lineas.filter(QStringLiteral("|1|")).size(), corrida.contador)
        << lineas.join(u'\n').toStdString();

    // Accrued: the header of OC0000009 comes before its only lines (C00000003's).
    const int devengado =
        lineas.indexOf(QStringLiteral("|1.1|\"8.2.5.2\",\"ADM-01\",\"C\",250.00,\"C00000003\","
                                      "\"SC:C00000003,OC:OC0000009\""));
    // Greater than zero, not just found: the line before it must exist, since the header is
    // checked there.
    ASSERT_GT(devengado, 0);
    // The header still names C00000002, the first request, although that request's accrued row
    // wrote nothing.
    EXPECT_EQ(lineas.at(devengado - 1),
              QStringLiteral("|1|\"D\",07/03/2025,\"MXN\",1,\"SC: C00000002 Orden conjunta\""));

    // Purchase: one entry with both requests' lines, then one fiscal entry.
    const int compra = lineas.indexOf(
        QStringLiteral("|1|\"D\",08/03/2025,\"MXN\",1,\"SC: C00000002 Compra conjunta\""));
    ASSERT_GE(compra, 0) << lineas.join(u'\n').toStdString();
    // Per request, the purchase stage charges "8.2.6.x" and credits "8.2.5.x" by the same amount.
    // The single fiscal entry then charges both net lines and the tax, and credits the payable
    // with their sum.
    const QStringList esperadas{
        QStringLiteral("|1.1|\"8.2.6.1\",\"ADM-01\",\"C\",400.00,\"C00000002\","
                       "\"SC:C00000002,OC:OC0000009,RM:,CM:CO0000009\""),
        QStringLiteral("|1.1|\"8.2.5.1\",\"ADM-01\",\"A\",400.00,\"C00000002\","
                       "\"SC:C00000002,OC:OC0000009,RM:,CM:CO0000009\""),
        QStringLiteral("|1.1|\"8.2.6.2\",\"ADM-01\",\"C\",250.00,\"C00000003\","
                       "\"SC:C00000003,OC:OC0000009,RM:,CM:CO0000009\""),
        QStringLiteral("|1.1|\"8.2.5.2\",\"ADM-01\",\"A\",250.00,\"C00000003\","
                       "\"SC:C00000003,OC:OC0000009,RM:,CM:CO0000009\""),
        QStringLiteral("|1|\"D\",08/03/2025,\"MXN\",1,\"Compra conjunta CM: CO0000009\""),
        QStringLiteral("|1.1|\"5.1.1.1\",\"ADM-01\",\"C\",400.00,\"C00000002\","
                       "\"Compra: CO0000009\""),
        QStringLiteral("|1.1|\"5.1.1.2\",\"ADM-01\",\"C\",250.00,\"C00000003\","
                       "\"Compra: CO0000009\""),
        QStringLiteral("|1.1|\"1.1.8.1\",\"ADM-01\",\"C\",104.00,\"C00000003\","
                       "\"Compra: CO0000009\""),
        QStringLiteral("|1.1|\"2.1.1.1\",\"ADM-01\",\"A\",754.00,\"C00000003\","
                       "\"Compra: CO0000009\""),
    };
    EXPECT_EQ(lineas.mid(compra + 1, esperadas.size()), esperadas);
    // 754.00 appears once in the whole file, so the payable is not booked a second time for the
    // second request.
    EXPECT_EQ(corrida.polizas.count("754.00"), 1);
}

// Fiscal switch "N": budget-stage entries only; payables not integrated with banks: no fiscal
// payment entry.
TEST_F(PolizasContablesTest, InterruptoresFiscales)
{
    RQ_OFICIAL();
    // With the fiscal switch at "N", only the five budget-stage entries remain: no fiscal purchase
    // lines and no "E" header.
    setPreferencia(QStringLiteral("CREAR_POL_FISCALES"), QStringLiteral("N"));
    Corrida corrida = iniciar();
    EXPECT_EQ(corrida.contador, 5);
    EXPECT_FALSE(corrida.polizas.contains("Compra: CO0000001"));
    EXPECT_FALSE(corrida.polizas.contains("|1|\"E\""));

    // An empty value brings back the fiscal purchase entry. With payables not integrated with
    // banks, the "E" entry is still missing, which gives 6.
    setPreferencia(QStringLiteral("CREAR_POL_FISCALES"), QString());
    exec(QStringLiteral("UPDATE REGISTRY SET VALOR = 'N' WHERE NOMBRE = 'INTEG_BA_CP'"));
    corrida = iniciar();
    EXPECT_EQ(corrida.contador, 6);
    EXPECT_TRUE(corrida.polizas.contains("Compra: CO0000001"));
    EXPECT_FALSE(corrida.polizas.contains("|1|\"E\""));
}

// With INC_IMPUESTO the budget-stage amounts carry the article's taxes; the fiscal purchase
// lines stay net, so that entry still balances.
TEST_F(PolizasContablesTest, ImportesConImpuesto)
{
    RQ_OFICIAL();
    Transaction tr(modulo.IBDatabase1);
    // Built over a transaction rather than the database, so IncluirImpuestos can be set before the
    // run.
    PolizasContables polizas(tr);
    polizas.IncluirImpuestos = true;
    const ResultadoPolizas r =
        IniciarPolizas(polizas, {kInicioMarzo, kFinMarzo, rutaPolizas(), {}});
    ASSERT_EQ(r.archivos, QStringList{rutaPolizas()});
    const QStringList lineas = lineasDe(leerArchivo(rutaPolizas()));
    // The request line of 1000.00 with its article's taxes: 1000.00 × 1.16 = 1160.00.
    EXPECT_TRUE(lineas.contains(
        QStringLiteral("|1.1|\"8.2.4.1\",\"ADM-01\",\"C\",1160.00,\"C00000001\",\"\"")));
    // The paid share of a taxed line: 696.00 × 50 %.
    EXPECT_TRUE(lineas.contains(
        QStringLiteral("|1.1|\"8.2.7.2\",\"ADM-01\",\"C\",348.00,\"C00000001\","
                       "\"SC:C00000001,OC:OC0000001,RM:RM0000001,CM:CO0000001,CR:PA0000001\"")));
    // The fiscal purchase line keeps the net 1000.00, so the taxed budget-stage amounts never
    // reach the balanced fiscal entry.
    EXPECT_TRUE(lineas.contains(QStringLiteral(
        "|1.1|\"5.1.1.1\",\"ADM-01\",\"C\",1000.00,\"C00000001\",\"Compra: CO0000001\"")));
    // Same ratio as above: 12.50 × 1.16 = 14.50.
    EXPECT_EQ(polizas.PrecioConImpuesto(8801, Decimal::parse(QStringLiteral("12.50"))),
              Decimal::parse(QStringLiteral("14.50")));
}

// The request's checks before anything runs, and what an empty range says.
TEST_F(PolizasContablesTest, SolicitudYRangoVacio)
{
    RQ_OFICIAL();
    Transaction tr(modulo.IBDatabase1);
    PolizasContables polizas(tr);
    struct Caso
    {
        SolicitudPolizas solicitud;
        QStringList mensajes;
    };
    const QString pol = rutaPolizas();
    const QString cta = rutaCuentas();
    // The first four cases fail the request's checks before any query runs. The rest run over an
    // empty range (January 2024) or with no entries path. A blank accounts path ("  ") with no
    // entries path counts as no valid path.
    const Caso casos[] = {
        {{QDate(), kFinMarzo, pol, cta}, {QStringLiteral("Debe indicar una fecha inicial.")}},
        {{kInicioMarzo, QDate(), pol, cta}, {QStringLiteral("Debe indicar una fecha final.")}},
        {{kFinMarzo, kInicioMarzo, pol, cta},
         {QStringLiteral("La fecha inicial no puede ser mayor a la fecha final.")}},
        {{kInicioMarzo, kFinMarzo, QString(), QStringLiteral("  ")},
         {QStringLiteral("Debe indicar una ruta válida.")}},
        {{QDate(2024, 1, 1), QDate(2024, 1, 31), pol, cta},
         {QStringLiteral("Proceso concluido.\rNo hay pólizas por generar."),
          QStringLiteral("No se generaron pólizas por cuenta presupuestal, no hay movimientos.")}},
        {{QDate(2024, 1, 1), QDate(2024, 1, 31), QString(), cta},
         {QStringLiteral("Proceso concluido.\rNo se generaron pólizas por cuenta presupuestal, "
                         "no hay movimientos.")}},
        {{kInicioMarzo, kFinMarzo, QString(), cta}, {QStringLiteral("Proceso concluido.")}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.mensajes.join(u'|').toStdString());
        // Both files are removed before each case, so their existence reflects that case alone.
        QFile::remove(pol);
        QFile::remove(cta);
        const ResultadoPolizas r = IniciarPolizas(polizas, caso.solicitud);
        EXPECT_EQ(r.mensajes, caso.mensajes);
        // The accounts file exists exactly when the result lists it, empty range included.
        EXPECT_EQ(QFile::exists(cta), r.archivos.contains(cta));
        // No case both gives an entries path and has entries to book, so that file is never
        // written here.
        EXPECT_FALSE(QFile::exists(pol));
    }
}

// A path that cannot be written: the system's reason, no file, no final message.
TEST_F(PolizasContablesTest, RutaQueNoSePuedeEscribir)
{
    RQ_OFICIAL();
    Transaction tr(modulo.IBDatabase1);
    PolizasContables polizas(tr);
    // The folders "no/existe" are never created, so the entries file cannot be opened.
    const QString ruta = carpeta.filePath(QStringLiteral("no/existe/Polizas.txt"));
    const ResultadoPolizas r =
        IniciarPolizas(polizas, {kInicioMarzo, kFinMarzo, ruta, rutaCuentas()});
    // One message: the fixed prefix with the path, then the system's reason after "\r", and no
    // "Proceso concluido." after it.
    ASSERT_EQ(r.mensajes.size(), 1);
    EXPECT_TRUE(r.mensajes.first().startsWith(QStringLiteral("No se pudo escribir el archivo ") +
                                              ruta + QStringLiteral(".\r")));
    EXPECT_TRUE(r.archivos.isEmpty());
    // The accounts path is valid, yet that file is not written once the entries file has failed.
    EXPECT_FALSE(QFile::exists(rutaCuentas()));
}

// The follow-up chain of a request: every document reached, in stage order.
TEST_F(PolizasContablesTest, CadenaDeSeguimiento)
{
    RQ_OFICIAL();
    Transaction tr(modulo.IBDatabase1);
    // A folio that matches no request gives 0, not an error.
    EXPECT_EQ(BuscarCotizacionPorFolio(tr, QStringLiteral("C00000001")), 9501);
    EXPECT_EQ(BuscarCotizacionPorFolio(tr, QStringLiteral("C00000099")), 0);
    QStringList filas;
    for (const FilaSeguimiento &f : CadenaSeguimiento(tr, 9501))
        filas << f.tipoDocto + u' ' + f.folio + u' ' + f.importe.toString(2) + u' ' + f.concepto;
    // The request's rows carry taxes (1000, 600 and 200 × 1.16), while the order and purchase rows
    // are net. The payment row is 800.00 + 128.00 = 928.00.
    EXPECT_EQ(
        filas,
        QStringList({QStringLiteral("SC C00000001 1160.00 "),
                     QStringLiteral("SC C00000001 696.00 "), QStringLiteral("SC C00000001 232.00 "),
                     QStringLiteral("O OC0000001 1000.00 "), QStringLiteral("O OC0000001 600.00 "),
                     QStringLiteral("O OC0000001 200.00 "), QStringLiteral("R RM0000002 200.00 "),
                     QStringLiteral("C CO0000001 1000.00 "), QStringLiteral("C CO0000001 600.00 "),
                     QStringLiteral("CR PA0000001 928.00 Pago a proveedor")}));
}

} // namespace
