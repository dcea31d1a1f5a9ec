// The journal entries of the authorised expenses as the budget officer writes them from the
// expense window: byte for byte against committed golden files, the rows that count, the
// stops that write nothing, and an expense whose charge has no purchase.
#include "budget/gastos/PolizasGastos.h"
#include "budget/gastos/ui/TfmRegAutGastos.h"
#include "db/Transaction.h"
#include "tests/budget/polizas/FixturaPolizas.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto;
using namespace rq::presupuesto::gastos;

namespace {

QByteArray leerArchivoGastos(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

QByteArray goldenGastos(const char *nombre)
{
    return leerArchivoGastos(
        QDir(QStringLiteral(RQ_GASTOS_GOLDEN)).filePath(QString::fromUtf8(nombre)));
}

// The journal-entry company (purchase CO0000001 of 1000.00 and 600.00 with its charge
// CA0000001, paid half by PA0000001) with that charge taken in as an expense on budget
// account A, authorised; its charge concept journalises as "Compras a crédito".
class PolizasGastosTest : public test::PolizasTest
{
protected:
    void SetUp() override
    {
        test::PolizasTest::SetUp();
        if (!listo)
            return;
        exec(QStringLiteral("UPDATE CONCEPTOS_CP SET DESCRIPCION_POLIZA = 'Compras a crédito' "
                            "WHERE CONCEPTO_CP_ID = 9901"));
        gasto(9951, "CA0000001", 9901, "2025-03-13", 7202, 9001, "S");
    }

    void gasto(int id, const char *folio, int concepto, const char *fecha, int cuenta, int centro,
               const char *autorizado)
    {
        exec(QStringLiteral("INSERT INTO QZRQ_CARGOS_ADICIONALES (CARGO_ADICIONAL_ID, FECHA, "
                            "FOLIO, CONCEPTO_CP_ID, IMPORTE, IMPUESTO, TOTAL, CUENTA_ID, "
                            "CENTRO_COSTO_ID, FONDO_ID, AUTORIZADO, PROVEEDOR_ID) VALUES (:ID, "
                            ":FECHA, :FOLIO, :CONCEPTO, 1600, 256, 1856, :CUENTA, :CENTRO, 9000, "
                            ":AUT, 9901)"),
             {{QStringLiteral("ID"), id},
              {QStringLiteral("FECHA"), QDate::fromString(QString::fromLatin1(fecha), Qt::ISODate)},
              {QStringLiteral("FOLIO"), QString::fromLatin1(folio)},
              {QStringLiteral("CONCEPTO"), concepto},
              {QStringLiteral("CUENTA"), cuenta},
              {QStringLiteral("CENTRO"), centro},
              {QStringLiteral("AUT"), QString::fromLatin1(autorizado)}});
    }

    // A second payment of 400.00 + 64.00 tax (a quarter of the purchase), after the first.
    void segundoPago()
    {
        execTodo(
            {QStringLiteral("INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, "
                            "NATURALEZA_CONCEPTO, FECHA, DESCRIPCION, CANCELADO) VALUES (9913, "
                            "9902, 'PA0000002', 'R', '2025-03-25', 'Segundo pago', 'N')"),
             QStringLiteral("INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, "
                            "DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE, IMPUESTO) VALUES (9934, "
                            "9913, 9911, 'R', 400, 64)")});
    }

    struct Corrida
    {
        polizas::ResultadoPolizas resultado;
        QByteArray archivo;
        bool existe = false;
        QStringList sinCompra;
    };

    // "Generar pólizas contables" over the list of [inicio, fin] as the officer.
    Corrida generar(const QDate &inicio = QDate(2025, 3, 1), const QDate &fin = QDate(2025, 3, 31),
                    bool conImpuestos = false)
    {
        Corrida corrida;
        ControlGastos control(modulo, [](const Respuesta &) {});
        EXPECT_TRUE(control.Abrir(inicio, fin).ok);
        Transaction tr(modulo.IBDatabase1);
        tr.ensureStarted();
        PolizasGastos generador(tr);
        generador.polizas().IncluirImpuestos = conImpuestos;
        corrida.resultado =
            GenerarArchivoPolizasGastos(generador, GastosDeLista(control.gastos()), ruta());
        corrida.sinCompra = generador.SinCompra;
        corrida.existe = QFile::exists(ruta());
        corrida.archivo = leerArchivoGastos(ruta());
        control.Cerrar();
        return corrida;
    }

    QString ruta() const { return carpeta.filePath(QStringLiteral("Polizas.txt")); }

    QTemporaryDir carpeta;
};

// One payment, then a second one: every payment is posted, each with its own share (the
// first alone is not the expense's whole paid stage), and the file is the reference's byte for
// byte.
TEST_F(PolizasGastosTest, UnoYDosPagosComoLosArchivosDeReferencia)
{
    RQ_OFICIAL();
    const struct
    {
        int polizas;
        const char *golden;
    } casos[] = {{6, "PolizasGastosUnPago.txt"}, {8, "PolizasGastosDosPagos.txt"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.golden);
        if (caso.polizas == 8)
            segundoPago();
        const Corrida c = generar();
        EXPECT_EQ(c.resultado.mensajes,
                  QStringList{QStringLiteral("Proceso concluido.\rSe generaron ") +
                              QString::number(caso.polizas) + QStringLiteral(" pólizas.")});
        EXPECT_EQ(c.archivo, goldenGastos(caso.golden));
    }
}

// Only authorised rows of the list as opened count: outside the range or not authorised,
// nothing is written.
TEST_F(PolizasGastosTest, SoloRenglonesAutorizadosDelRango)
{
    RQ_OFICIAL();
    struct Caso
    {
        QDate inicio;
        QDate fin;
        const char *autorizado;
        bool escribe;
    };
    const Caso casos[] = {
        {QDate(2025, 3, 13), QDate(2025, 3, 13), "S", true},
        {QDate(2025, 4, 1), QDate(2025, 4, 30), "S", false},
        {QDate(2025, 3, 1), QDate(2025, 3, 12), "S", false},
        {QDate(2025, 3, 1), QDate(2025, 3, 31), "N", false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.inicio.toString(Qt::ISODate).toStdString() + caso.autorizado);
        QFile::remove(ruta());
        exec(QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET AUTORIZADO = :A"),
             {{QStringLiteral("A"), QString::fromLatin1(caso.autorizado)}});
        const Corrida c = generar(caso.inicio, caso.fin);
        EXPECT_EQ(c.existe, caso.escribe);
        if (caso.escribe)
            EXPECT_EQ(c.archivo, goldenGastos("PolizasGastosUnPago.txt"));
        else
            EXPECT_EQ(
                c.resultado.mensajes,
                QStringList{QStringLiteral("Proceso concluido.\rNo hay pólizas por generar.")});
    }
}

// The list says authorised, but another workstation unauthorised the expense since it was
// read: the run goes by what is stored when it runs, and books nothing.
TEST_F(PolizasGastosTest, LaAutorizacionSeLeeAlGenerar)
{
    RQ_OFICIAL();
    ControlGastos control(modulo, [](const Respuesta &) {});
    ASSERT_TRUE(control.Abrir(QDate(2025, 3, 1), QDate(2025, 3, 31)).ok);
    const QList<GastoPoliza> lista = GastosDeLista(control.gastos());
    ASSERT_EQ(lista.size(), 1);
    ASSERT_EQ(lista[0].autorizado, QStringLiteral("S"));
    exec(QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET AUTORIZADO = 'N'"));
    Transaction tr(modulo.IBDatabase1);
    tr.ensureStarted();
    PolizasGastos generador(tr);
    const polizas::ResultadoPolizas r = GenerarArchivoPolizasGastos(generador, lista, ruta());
    EXPECT_FALSE(QFile::exists(ruta()));
    EXPECT_EQ(r.mensajes,
              QStringList{QStringLiteral("Proceso concluido.\rNo hay pólizas por generar.")});
    control.Cerrar();
}

// Another workstation commits a second payment of the expense's charge once the run has read
// its first statement: the run reads one snapshot, so the file is that of one payment; the
// next run books both.
TEST_F(PolizasGastosTest, LaCorridaLeeUnaSolaInstantanea)
{
    RQ_OFICIAL();
    ControlGastos control(modulo, [](const Respuesta &) {});
    ASSERT_TRUE(control.Abrir(QDate(2025, 3, 1), QDate(2025, 3, 31)).ok);
    const QList<GastoPoliza> lista = GastosDeLista(control.gastos());
    bool confirmado = false;
    const polizas::ResultadoPolizas r = GenerarArchivoPolizasGastos(
        modulo.IBDatabase1, false, lista, ruta(), [&](const QString &, int, int) {
            if (!confirmado) {
                confirmado = true;
                segundoPago();
            }
            return true;
        });
    ASSERT_TRUE(confirmado);
    EXPECT_EQ(r.mensajes,
              QStringList{QStringLiteral("Proceso concluido.\rSe generaron 6 pólizas.")});
    EXPECT_EQ(leerArchivoGastos(ruta()), goldenGastos("PolizasGastosUnPago.txt"));
    GenerarArchivoPolizasGastos(modulo.IBDatabase1, false, lista, ruta());
    EXPECT_EQ(leerArchivoGastos(ruta()), goldenGastos("PolizasGastosDosPagos.txt"));
    control.Cerrar();
}

// Another supplier's charge with the same folio and concept, from its own purchase and with
// its own payment: each expense is booked with its own supplier's purchase and payments only.
TEST_F(PolizasGastosTest, CargosDeDosProveedoresConElMismoFolio)
{
    RQ_OFICIAL();
    execTodo({
        QStringLiteral("INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID) VALUES (9902, "
                       "'Ferretería del Sur', 1)"),
        QStringLiteral("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS, "
                       "PROVEEDOR_ID, ALMACEN_ID, DESCRIPCION) VALUES (9590, 'C', 'CO0000002', "
                       "'2025-03-16', 'P', 9902, 201, 'Compra de herramienta')"),
        QStringLiteral("INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, "
                       "ARTICULO_ID, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9591, 9590, 1, 8801, "
                       "3, 300)"),
        QStringLiteral("INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, "
                       "NATURALEZA_CONCEPTO, FECHA, PROVEEDOR_ID) VALUES (9915, 9901, "
                       "'CA0000001', 'C', '2025-03-16', 9902)"),
        QStringLiteral("INSERT INTO DOCTOS_ENTRE_SIS (DOCTO_ENTRE_SIS_ID, CLAVE_SIS_FTE, "
                       "DOCTO_FTE_ID, CLAVE_SIS_DEST, DOCTO_DEST_ID, TIPO_DOCTO) VALUES (9922, "
                       "'CM', 9590, 'CP', 9915, 'C')"),
        QStringLiteral("INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, "
                       "DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE, IMPUESTO) VALUES (9936, 9915, "
                       "9915, 'C', 300, 0)"),
        QStringLiteral("INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, "
                       "NATURALEZA_CONCEPTO, FECHA, DESCRIPCION, CANCELADO, PROVEEDOR_ID) VALUES "
                       "(9916, 9902, 'PA0000003', 'R', '2025-03-18', 'Pago de herramienta', 'N', "
                       "9902)"),
        QStringLiteral("INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, "
                       "DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE, IMPUESTO) VALUES (9937, 9916, "
                       "9915, 'R', 300, 0)"),
    });
    // The first supplier's expense: its purchase and its payment, as when it was alone.
    Corrida c = generar();
    EXPECT_EQ(c.archivo, goldenGastos("PolizasGastosUnPago.txt")) << c.archivo.toStdString();

    // The second supplier's expense alone: its purchase and its payment only.
    exec(QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET PROVEEDOR_ID = 9902, FECHA = "
                        "'2025-03-16', IMPORTE = 300, IMPUESTO = 0, TOTAL = 300"));
    c = generar();
    const QString texto = QString::fromLatin1(c.archivo);
    EXPECT_TRUE(texto.contains(QStringLiteral("|1.1|\"8.2.4.1\",\"ADM-01\",\"C\",300.00,"
                                              "\"CO0000002\",\"\"")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral(",CR:PA0000003\"")));
    EXPECT_FALSE(texto.contains(QStringLiteral("CO0000001")));
    EXPECT_FALSE(texto.contains(QStringLiteral("PA0000001")));
}

// The expense's fiscal entries of a purchase with a retention and of a payment with one tax
// row do not balance: the file is written and the run names both with their sums.
TEST_F(PolizasGastosTest, PolizasDescuadradasSeDicen)
{
    RQ_OFICIAL();
    retencionYPagoConUnImpuesto();
    const Corrida c = generar();
    EXPECT_TRUE(c.existe);
    EXPECT_EQ(c.resultado.mensajes,
              (QStringList{QStringLiteral("Proceso concluido.\rSe generaron 6 pólizas."),
                           QStringLiteral("Las pólizas siguientes se generaron con cargos y "
                                          "abonos que no coinciden:\r"
                                          "Compra CO0000001 (póliza fiscal): cargos 1,956.00, "
                                          "abonos 1,856.00.\r"
                                          "Pago PA0000001 (póliza fiscal): cargos 928.00, abonos "
                                          "800.00.")}));
}

// A budget account without its stage accounts stops the whole run at its first line: only the
// message, and no file (an earlier file is left as it was).
TEST_F(PolizasGastosTest, SinCuentaPresupuestalSeDetieneSinArchivo)
{
    RQ_OFICIAL();
    gasto(9952, "CA0000001", 9901, "2025-03-14", 7204, 9001, "S");
    Corrida c = generar();
    EXPECT_EQ(c.resultado.mensajes,
              QStringList{QStringLiteral("No se ha asignado cuenta para el evento comprometido.\r"
                                         "Cotización: CO0000001.\rSe cancela el proceso.")});
    EXPECT_FALSE(c.existe);

    {
        QFile previo(ruta());
        ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
        previo.write("previo\r\n");
    }
    c = generar();
    EXPECT_EQ(c.archivo, QByteArray("previo\r\n"));
}

// A stop of the settings (no currency key) writes nothing either.
TEST_F(PolizasGastosTest, SinClaveDeMonedaNoEscribe)
{
    RQ_OFICIAL();
    exec(QStringLiteral("DELETE FROM CLAVES_CAT_SEC WHERE CLAVE_CAT_SEC_ID = 9701"));
    const Corrida c = generar();
    EXPECT_EQ(c.resultado.mensajes,
              QStringList{QStringLiteral("Debe indicar clave a la moneda \"Peso\".")});
    EXPECT_FALSE(c.existe);
}

// An authorised expense whose charge came from no purchase is named, not silently dropped;
// the others are still written.
TEST_F(PolizasGastosTest, GastoSinCompraSeDice)
{
    RQ_OFICIAL();
    execTodo({QStringLiteral("INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, "
                             "NATURALEZA_CONCEPTO, FECHA) VALUES (9914, 9901, 'CA0000009', 'C', "
                             "'2025-03-15')"),
              QStringLiteral("INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, "
                             "DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE) VALUES (9935, 9914, 9914, "
                             "'C', 70)")});
    gasto(9953, "CA0000009", 9901, "2025-03-15", 7202, 9001, "S");
    const Corrida c = generar();
    EXPECT_EQ(c.sinCompra, QStringList{QStringLiteral("CA0000009")});
    EXPECT_EQ(
        c.resultado.mensajes,
        (QStringList{QStringLiteral("Proceso concluido.\rSe generaron 6 pólizas."),
                     QStringLiteral("Los gastos autorizados siguientes no provienen de una "
                                    "compra y no se incluyeron en las pólizas: CA0000009.")}));
    EXPECT_EQ(c.archivo, goldenGastos("PolizasGastosUnPago.txt"));
}

// With INC_IMPUESTO "S" a line is valued with the article's taxes once (1000.00 becomes
// 1160.00), not the amount plus that value.
TEST_F(PolizasGastosTest, ConImpuestosNoDuplicaImportes)
{
    RQ_OFICIAL();
    const Corrida c = generar(QDate(2025, 3, 1), QDate(2025, 3, 31), true);
    const QString texto = QString::fromLatin1(c.archivo);
    EXPECT_TRUE(texto.contains(QStringLiteral("|1.1|\"8.2.4.1\",\"ADM-01\",\"C\",1160.00,")));
    EXPECT_TRUE(texto.contains(QStringLiteral("|1.1|\"8.2.4.1\",\"ADM-01\",\"C\",696.00,")));
    EXPECT_FALSE(texto.contains(QStringLiteral("2160.00")));
    // Paid: half of each.
    EXPECT_TRUE(texto.contains(QStringLiteral("|1.1|\"8.2.7.1\",\"ADM-01\",\"C\",580.00,")));
}

// The window's button: the save dialog, then the file and the count; cancelling does nothing.
TEST_F(PolizasGastosTest, ElBotonDeLaVentana)
{
    RQ_OFICIAL();
    // No supplier is searched for here.
    TfmRegAutGastos fm(modulo, [](const QString &) { return 0; });
    fm.FormShow();
    fm.dtFechaIni->setDate(QDate(2025, 3, 1));
    fm.dtFechaFin->setDate(QDate(2025, 3, 31));
    fm.btnAbrirClick();
    dialogs->clear();
    dialogs->answerFile(QString());
    fm.Button1Click();
    EXPECT_FALSE(QFile::exists(ruta()));
    EXPECT_EQ(dialogs->shown().size(), 1);

    dialogs->answerFile(ruta());
    fm.Button1Click();
    EXPECT_EQ(dialogs->lastText(), QStringLiteral("Proceso concluido.\rSe generaron 6 pólizas."));
    EXPECT_EQ(leerArchivoGastos(ruta()), goldenGastos("PolizasGastosUnPago.txt"));
    EXPECT_EQ(dialogs->waitDepth(), 0);
    fm.FormClose();
}

} // namespace
