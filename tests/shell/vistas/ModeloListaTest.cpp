// The lazily read model of the central list.
#include "shell/vistas/ModeloLista.h"
#include "db/DbError.h"
#include "hostdb/DocumentosGenerados.h"
#include "shell/vistas/ColumnaDatos.h"
#include "tests/shell/vistas/VistasFixture.h"

#include <QAbstractItemModelTester>
#include <ctime>
#include <gtest/gtest.h>

using namespace rq;

namespace {

// Wide date bounds for `:INI` and `:FIN` let the statement return every generated document. FOLIO
// is aliased FOLIO_COT.
const QString kCotizaciones = QStringLiteral(
    "SELECT A.FECHA, A.FOLIO FOLIO_COT, A.TOTALES, A.DOCTO_REL, A.ESTATUS1, A.DOCTO_RQ_ID, "
    "A.FECHA_Y_HORA_CREACION FROM QZRQ_GET_DOCTOS('%', '%', :INI, '%', :FIN, 'C') A");

class ModeloListaTest : public test::VistasTest
{
protected:
    void abrir(ModeloLista &modelo)
    {
        // Each listed column gives a field, a caption and whether it shows as a check box.
        // NO_EXISTE is not in the result.
        modelo.abrir(modulo.IBDatabase1, kCotizaciones,
                     {{"INI", QDate(1900, 1, 1)}, {"FIN", QDate(2999, 1, 1)}},
                     {{"FOLIO_COT", "Folio", false},
                      {"FECHA", "Fecha", false},
                      {"DOCTO_REL", "Docto.~Rel.", true},
                      {"NO_EXISTE", "Nada", false}});
    }

    // Adds ten requisitions and the given number of quotations, one line each.
    void generar(int cotizaciones)
    {
        hostdb::DocumentosGenerados opciones;
        opciones.requisiciones = 10;
        opciones.cotizaciones = cotizaciones;
        opciones.lineasPorDocumento = 1;
        hostdb::generarDocumentos(modulo.IBDatabase1, opciones);
    }
};

TEST_F(ModeloListaTest, ListedFieldsComeFirstThenTheOthers)
{
    documentosDeEjemplo();
    ModeloLista modelo;
    abrir(modelo);
    QStringList campos;
    for (int c = 0; c < modelo.columnCount(); ++c)
        campos << modelo.campo(c);
    // Listed fields come first in the listed order, and NO_EXISTE is dropped. The statement's
    // remaining fields follow in their own order.
    EXPECT_EQ(campos, (QStringList{"FOLIO_COT", "FECHA", "DOCTO_REL", "TOTALES", "ESTATUS1",
                                   "DOCTO_RQ_ID", "FECHA_Y_HORA_CREACION"}));
    // A "~" in a caption becomes a line break in the header.
    EXPECT_EQ(modelo.headerData(2, Qt::Horizontal).toString(), "Docto.\nRel.");
    EXPECT_EQ(modelo.rowCount(), 3);
}

TEST_F(ModeloListaTest, CellsShowInTheListFormats)
{
    documentosDeEjemplo();
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET FECHA_Y_HORA_CREACION = '2024-01-12 15:04:00' "
                        "WHERE DOCTO_RQ_ID = 201"));
    // Adding 1200.00 to document 201 raises its total from 169.53 to 1369.53.
    linea(1003, 201, "1200.00", "0.00");
    ModeloLista modelo;
    abrir(modelo);
    // An ascending sort by folio puts document 201, C00000001, in row 0.
    modelo.sort(0);
    const QModelIndex folio = modelo.index(0, 0);
    ASSERT_EQ(folio.data().toString(), "C00000001");
    EXPECT_EQ(modelo.index(0, 1).data().toString(), "12.01.2024");
    const int totales = modelo.columna("TOTALES");
    EXPECT_EQ(modelo.index(0, totales).data().toString(), "1,369.53");
    EXPECT_EQ(modelo.index(0, totales).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              int(Qt::AlignRight));
    // The time is shown on a 12-hour clock, so 15:04 reads 03:04 PM.
    EXPECT_EQ(modelo.index(0, modelo.columna("FECHA_Y_HORA_CREACION")).data().toString(),
              "12.01.2024 03:04 PM");
    // Check boxes: checked for "S", unchecked otherwise, no text.
    EXPECT_EQ(modelo.index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(modelo.index(1, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // A check-box cell shows no text, but `texto` still gives the raw letter. The export writes
    // that letter.
    EXPECT_FALSE(modelo.index(1, 2).data().isValid());
    EXPECT_EQ(modelo.texto(1, 2), "S");
    EXPECT_FALSE(modelo.index(0, 0).data(Qt::CheckStateRole).isValid());
}

// Unless told otherwise the list opens with what a grid shows at once, however long the
// statement's result, and reads larger batches as the grid scrolls.
TEST_F(ModeloListaTest, OpensWithAScreenfulAndReadsOnInLargerBatches)
{
    generar(1000);
    ModeloLista modelo;
    abrir(modelo);
    // Without `setLote`, opening reads 64 rows and each `fetchMore` reads 256 more.
    EXPECT_EQ(modelo.rowCount(), 64);
    modelo.fetchMore(QModelIndex());
    EXPECT_EQ(modelo.rowCount(), 64 + 256);
    modelo.leerTodo();
    EXPECT_EQ(modelo.rowCount(), 1000);
    // All batches come from the one cursor, so the statement runs once.
    EXPECT_EQ(modelo.ejecuciones(), 1);
}

TEST_F(ModeloListaTest, ShowsTheFirstRowsAndReadsTheRestAsTheGridScrolls)
{
    generar(1000);
    ModeloLista modelo;
    // The batch size must be set before `abrir`, which reads the first batch.
    modelo.setLote(100);
    abrir(modelo);
    EXPECT_EQ(modelo.rowCount(), 100);
    EXPECT_TRUE(modelo.canFetchMore(QModelIndex()));
    modelo.fetchMore(QModelIndex());
    EXPECT_EQ(modelo.rowCount(), 200);
    EXPECT_EQ(modelo.ejecuciones(), 1);

    // Sorting reads the rest of the open cursor once; sorting again reads nothing.
    modelo.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(modelo.rowCount(), 1000);
    EXPECT_FALSE(modelo.canFetchMore(QModelIndex()));
    EXPECT_EQ(modelo.ejecuciones(), 1);
    EXPECT_EQ(modelo.texto(0, 0), "H00001000");
    EXPECT_EQ(modelo.texto(999, 0), "H00000001");
    modelo.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(modelo.ejecuciones(), 1);
    EXPECT_EQ(modelo.columnaOrden(), 1);
    for (int fila = 1; fila < modelo.rowCount(); ++fila) {
        // Compared as dates rather than display text, since "dd.MM.yyyy" text doesn't sort by
        // date.
        ASSERT_LE(modelo.valor(fila - 1, 1).asDate(), modelo.valor(fila, 1).asDate()) << fila;
    }
}

TEST_F(ModeloListaTest, FilterKeepsMatchingRowsInTheirOrder)
{
    generar(300);
    ModeloLista modelo;
    modelo.setLote(50);
    abrir(modelo);
    modelo.sort(0, Qt::DescendingOrder);
    // The match ignores case, so "h000001" finds H00000100 through H00000199. The earlier
    // descending order is kept.
    modelo.setFiltro({{"FOLIO_COT", "h000001", CondicionFiltro::Modo::Inicio}});
    ASSERT_EQ(modelo.rowCount(), 100); // H00000100 .. H00000199
    EXPECT_EQ(modelo.texto(0, 0), "H00000199");
    // Every condition must hold for a row to stay.
    modelo.setFiltro({{"FOLIO_COT", "0025", CondicionFiltro::Modo::Contiene},
                      {"DOCTO_REL", "s", CondicionFiltro::Modo::Exacto}});
    // H00000250..259 with one in three linked to an order: 252, 255, 258.
    QStringList folios;
    for (int fila = 0; fila < modelo.rowCount(); ++fila)
        folios << modelo.texto(fila, 0);
    EXPECT_EQ(folios, (QStringList{"H00000258", "H00000255", "H00000252"}));
    // An empty filter brings back all rows without running the statement again.
    modelo.setFiltro({});
    EXPECT_EQ(modelo.rowCount(), 300);
    EXPECT_EQ(modelo.ejecuciones(), 1);
}

TEST_F(ModeloListaTest, LocatesARowReadingFurtherWhenNeeded)
{
    generar(500);
    ModeloLista modelo;
    modelo.setLote(20);
    abrir(modelo);
    // Only 20 rows are loaded at first, so the search reads further batches until it reaches the
    // folio.
    const int fila = modelo.buscar("FOLIO_COT", QStringLiteral("H00000450"));
    ASSERT_GE(fila, 20);
    EXPECT_EQ(modelo.texto(fila, 0), "H00000450");
    EXPECT_EQ(modelo.buscar("FOLIO_COT", QStringLiteral("NO_HAY")), -1);
    // A search that finds nothing has read the whole result.
    EXPECT_EQ(modelo.rowCount(), 500);
}

TEST_F(ModeloListaTest, PassesTheItemModelTester)
{
    generar(120);
    ModeloLista modelo;
    modelo.setLote(30);
    // The tester is attached before opening, so it checks every signal the model emits through
    // opening, fetching, sorting, filtering, reopening and closing. Fatal mode stops at the first
    // violation.
    QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
    abrir(modelo);
    while (modelo.canFetchMore(QModelIndex()))
        modelo.fetchMore(QModelIndex());
    modelo.sort(1, Qt::DescendingOrder);
    modelo.setFiltro({{"ESTATUS1", "Normal", CondicionFiltro::Modo::Exacto}});
    abrir(modelo);
    modelo.cerrar();
    EXPECT_EQ(modelo.rowCount(), 0);
    EXPECT_FALSE(modelo.abierto());
}

TEST_F(ModeloListaTest, AFailedOpeningLeavesTheModelClosed)
{
    ModeloLista modelo;
    // The failing statement throws `DbError` and leaves no columns behind.
    EXPECT_THROW(
        modelo.abrir(modulo.IBDatabase1, QStringLiteral("SELECT * FROM NO_EXISTE"), {}, {}),
        DbError);
    EXPECT_FALSE(modelo.abierto());
    EXPECT_EQ(modelo.columnCount(), 0);
}

TEST(ColumnaDatos, KeepsEachKindAndFallsBackWhenKindsMix)
{
    ColumnaDatos fechas;
    // Nulls beside dates don't change the column's kind.
    fechas.agregar(Value());
    fechas.agregar(QDate(2024, 5, 1));
    fechas.agregar(Value());
    EXPECT_EQ(fechas.tipo(), ColumnaDatos::Tipo::Fecha);
    EXPECT_TRUE(fechas.nulo(0));
    EXPECT_EQ(fechas.valor(1).asDate(), QDate(2024, 5, 1));
    EXPECT_TRUE(fechas.valor(2).isNull());

    ColumnaDatos importes;
    importes.agregar(Decimal::parse("12.50"));
    importes.agregar(Decimal::parse("-3.25"));
    EXPECT_EQ(importes.tipo(), ColumnaDatos::Tipo::Decimal);
    EXPECT_EQ(importes.valor(1).asDecimal(), Decimal::parse("-3.25"));
    // A decimal of another scale turns the column into Otro. Values already stored still read back
    // with their own scale.
    importes.agregar(Decimal::parse("1.125")); // another scale
    EXPECT_EQ(importes.tipo(), ColumnaDatos::Tipo::Otro);
    EXPECT_EQ(importes.valor(0).asDecimal().toString(), "12.50");
    EXPECT_EQ(importes.valor(2).asDecimal().toString(), "1.125");

    ColumnaDatos momentos;
    const QDateTime t(QDate(2023, 12, 31), QTime(23, 59, 58, 120));
    momentos.agregar(t);
    EXPECT_EQ(momentos.valor(0).asDateTime(), t);
    {
        // A wall time the machine's clock skips (the server's clock need not) still reads back.
        const QByteArray zona = qgetenv("TZ");
        const bool habiaZona = qEnvironmentVariableIsSet("TZ");
        // `tzset` makes the C library reread TZ. The value is built with a fixed +1 hour offset,
        // so it isn't taken as a local time.
        qputenv("TZ", "Europe/Madrid");
        ::tzset();
        const QDate dia(2026, 3, 29);
        const QTime hora(2, 30);
        momentos.agregar(QDateTime(dia, hora, Qt::OffsetFromUTC, 3600));
        const QDateTime leido = momentos.valor(1).asDateTime();
        EXPECT_EQ(leido.date(), dia);
        EXPECT_EQ(leido.time(), hora);
        EXPECT_EQ(momentos.valor(0).asDateTime(), t);
        // TZ is restored or unset as it was before, followed by another `tzset`, so later tests
        // see the machine's own zone.
        if (habiaZona)
            qputenv("TZ", zona);
        else
            qunsetenv("TZ");
        ::tzset();
    }

    ColumnaDatos textos;
    textos.agregar(QStringLiteral("Normal"));
    textos.agregar(QStringLiteral("Normal"));
    // An integer after strings makes the column Otro, and each value keeps its own type.
    textos.agregar(7);
    EXPECT_EQ(textos.tipo(), ColumnaDatos::Tipo::Otro);
    EXPECT_EQ(textos.valor(1).asString(), "Normal");
    EXPECT_EQ(textos.valor(2).asInt(), 7);
}

// Texts are shared between equal cells (runs and repeats) while a field repeats itself, and
// every cell keeps its own value whatever the sharing did: empty stays apart from null, and a
// mostly unique field past the sharing table reads back whole.
TEST(ColumnaDatos, SharesEqualTextsAndKeepsEveryValue)
{
    ColumnaDatos estatus;
    const QStringList valores{"Normal", "Normal", "Cerrado", "Normal", "", "Cerrado"};
    for (const QString &v : valores)
        estatus.agregar(QString(v)); // each one a string of its own, as a fetch makes them
    // The empty string in `valores` stays non-null, while this `Value()` is null.
    estatus.agregar(Value());
    ASSERT_EQ(estatus.size(), 7);
    for (int i = 0; i < valores.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(estatus.texto(i), valores[i]);
        EXPECT_FALSE(estatus.nulo(i));
    }
    EXPECT_TRUE(estatus.nulo(6));
    // Equal texts share storage, both in a run (0 and 1) and in a repeat further on (0 and 3, 2
    // and 5).
    EXPECT_TRUE(estatus.texto(0).isSharedWith(estatus.texto(1)));
    EXPECT_TRUE(estatus.texto(0).isSharedWith(estatus.texto(3)));
    EXPECT_TRUE(estatus.texto(2).isSharedWith(estatus.texto(5)));

    ColumnaDatos folios;
    // Twelve thousand distinct folios go past the sharing table. The 100 repeats that follow are
    // values already added.
    const int cuantos = 12000;
    for (int i = 0; i < cuantos; ++i)
        folios.agregar(QStringLiteral("COT%1").arg(i, 6, 10, QChar(u'0')));
    for (int i = 0; i < 100; ++i)
        folios.agregar(QStringLiteral("COT%1").arg(i * 7, 6, 10, QChar(u'0')));
    ASSERT_EQ(folios.size(), cuantos + 100);
    // Checks every 997th folio.
    for (int i = 0; i < cuantos; i += 997)
        EXPECT_EQ(folios.valor(i).asString(), QStringLiteral("COT%1").arg(i, 6, 10, QChar(u'0')));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(folios.texto(cuantos + i),
                  QStringLiteral("COT%1").arg(i * 7, 6, 10, QChar(u'0')));
}

} // namespace
