/*
 * Tests the column chooser model, the view-period and department-filter helpers and the printer
 * look-up against a scratch settings store. Each test gets its own program folder through
 * ScopedProgramFolder, so values written by EscribirValor or GuardarImpresora land in that
 * folder's settings file and are read back with LeerValor under the view's key. A ColumnasVista is
 * filled either whole, with CargarVista from a DescripcionVista, or one item at a time, with
 * Limpiar followed by AgregarColumna. Marcar changes one mark, and AplicarColumnas writes every
 * mark and returns one visibility flag per item.
 */
#include "session/settings/SettingsStore.h"
#include "shell/dialogos/ColumnasVista.h"
#include "shell/dialogos/FiltrosVista.h"
#include "shell/dialogos/Impresoras.h"
#include "tests/session/SessionTestSupport.h"

#include <gtest/gtest.h>

using namespace rq;

namespace {

// View 2 as the central list describes it (the first columns).
DescripcionVista requisiciones()
{
    DescripcionVista d;
    d.numero = 2;
    d.titulo = QStringLiteral("Requisiciones");
    // The fourth field marks a fixed column: the first test expects fijo only for the first two
    // items. A non-empty fifth field replaces the title in the chooser, so "Requisitante" is shown
    // as "Requisitantes" and "Docto.~Rel." as "Docto.~Rel".
    d.columnas = {
        {"FECHA", "Fecha", 12, true, {}},
        {"FOLIO", "Folio", 10, true, {}},
        {"NOMBRE", "Requisitante", 30, false, "Requisitantes"},
        {"ESTATUS1", "Estatus", 12, false, {}},
        {"DOCTO_REL", "Docto.~Rel.", 5, false, "Docto.~Rel"},
    };
    return d;
}

// The path is spelled "SOFTWARE" in capitals, while the file written by the store holds
// "Software". Values are still found, so the key look-up ignores letter case.
QString guardado(const QString &vista, const QString &columna)
{
    // Read back as the central list reads it.
    return LeerValor(QStringLiteral("\\SOFTWARE\\Delvorain\\RQ\\Vista\\") + vista + u'\\', columna);
}

// Collects the text each item shows in the chooser, in item order.
QStringList captions(const ColumnasVista &c)
{
    QStringList out;
    for (const auto &e : c.elementos())
        out << e.columna;
    return out;
}

// program is declared before columnas, so the scratch folder exists before the model is built and
// is removed only after the model is gone.
class ColumnasVistaTest : public ::testing::Test
{
protected:
    test::ScopedProgramFolder program;
    ColumnasVista columnas;
};

// With nothing stored, loading checks every item, marks as fixed exactly the items flagged fixed
// in the description, and writes "S" for each caption.
TEST_F(ColumnasVistaTest, FirstShowingChecksEveryItemAndWritesS)
{
    columnas.CargarVista(requisiciones());
    EXPECT_EQ(captions(columnas),
              (QStringList{"Fecha", "Folio", "Requisitantes", "Estatus", "Docto.~Rel"}));
    for (int i = 0; i < columnas.elementos().size(); ++i) {
        const auto &e = columnas.elementos().at(i);
        SCOPED_TRACE(e.columna.toStdString());
        EXPECT_TRUE(e.marcado);
        EXPECT_EQ(e.fijo, i < 2);
        EXPECT_EQ(guardado("Requisiciones", e.columna), "S");
    }
    // Written under the key as the store writes it, with the final "\".
    const QString xml = QString::fromUtf8(test::fileContent(program.settingsFile()));
    // The stored path keeps the store's own spelling and its trailing backslash, not the capitals
    // used by guardado.
    EXPECT_TRUE(xml.contains("<Ruta>\\Software\\Delvorain\\RQ\\Vista\\Requisiciones\\</Ruta>"))
        << xml.toStdString();
    EXPECT_EQ(columnas.vista(), "Requisiciones");
}

TEST_F(ColumnasVistaTest, StoredValueDecidesTheCheck)
{
    // Each case gives the value written first, the mode passed to AgregarColumna, the mark
    // expected after loading, and the value expected in the store afterwards.
    const struct
    {
        const char *stored;
        const char *modo;
        bool checked;
        const char *after;
    } cases[] = {
        {"S", "L", true, "S"},  {"N", "L", false, "N"},
        {"x", "L", false, "x"}, // any text but "S" hides
        {"s", "L", false, "s"}, // exactly "S"
        {"N", "E", true, "S"},  // "E" resets
        {"", "L", true, "S"},   // missing becomes "S" and is written
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + "/" + c.modo);
        // The last case writes a null QString, so the item finds no value: it is checked and "S"
        // is written back.
        if (*c.stored)
            ASSERT_TRUE(EscribirValor(claveVista("Departamentos"), "Mail", c.stored));
        else
            ASSERT_TRUE(EscribirValor(claveVista("Departamentos"), "Mail", QString()));
        // Limpiar runs before each case, so the size check sees only this case's single item.
        columnas.Limpiar();
        // The fourth argument "N" makes the item not fixed, so only the stored value and the mode
        // decide its mark. Mode "E" checks the item and rewrites "S" whatever was stored.
        columnas.AgregarColumna("Departamentos", "Mail", c.modo, "N", 0);
        ASSERT_EQ(columnas.elementos().size(), 1);
        EXPECT_EQ(columnas.elementos().at(0).marcado, c.checked);
        EXPECT_EQ(guardado("Departamentos", "Mail"), c.after);
    }
}

TEST_F(ColumnasVistaTest, FixedItemCannotBeChangedAndKeepsItsStoredState)
{
    columnas.CargarVista(requisiciones());
    // Index 0 is fixed, so Marcar refuses it and the mark stays. Index 3 is free, and index 99 is
    // out of range, which is also refused.
    EXPECT_FALSE(columnas.Marcar(0, false));
    EXPECT_TRUE(columnas.elementos().at(0).marcado);
    EXPECT_TRUE(columnas.Marcar(3, false));
    EXPECT_FALSE(columnas.Marcar(99, false));

    // A value changed by hand outside the program stays in force for a fixed column.
    ASSERT_TRUE(EscribirValor(claveVista("Requisiciones"), "Folio", "N"));
    columnas.CargarVista(requisiciones());
    EXPECT_FALSE(columnas.elementos().at(1).marcado);
    EXPECT_TRUE(columnas.elementos().at(1).fijo);
    EXPECT_FALSE(columnas.Marcar(1, true));
}

TEST_F(ColumnasVistaTest, ApplyWritesEveryItemAndTheNextSwitchRestoresIt)
{
    columnas.CargarVista(requisiciones());
    ASSERT_TRUE(columnas.Marcar(2, false));
    ASSERT_TRUE(columnas.Marcar(4, false));
    // Another view's value with the same caption stays apart.
    ASSERT_TRUE(EscribirValor(claveVista("Solicitudes de cotización"), "Estatus", "N"));

    const QList<bool> visibles = columnas.AplicarColumnas(columnas.vista());
    // One flag per item, in description order. Items 2 and 4 were unchecked, which gives {true,
    // true, false, true, false}.
    EXPECT_EQ(visibles, (QList<bool>{true, true, false, true, false}));
    EXPECT_EQ(guardado("Requisiciones", "Requisitantes"), "N");
    EXPECT_EQ(guardado("Requisiciones", "Docto.~Rel"), "N");
    EXPECT_EQ(guardado("Requisiciones", "Estatus"), "S");
    EXPECT_EQ(guardado("Solicitudes de cotización", "Estatus"), "N");

    // A fresh model reads the marks AplicarColumnas stored, so applying it gives the same list.
    ColumnasVista otra;
    otra.CargarVista(requisiciones());
    EXPECT_EQ(otra.AplicarColumnas(otra.vista()), visibles);
}

TEST(PeriodoVistaTest, GuardarKeepsThePeriodOrEveryMonthAndRefusesAnInvertedOne)
{
    const QDate a(2024, 3, 1), b(2024, 3, 31);
    // A period is kept as "P" with the picked dates when the start is on or before the end. An
    // inverted one gives no value and sets the order message. Choosing every month gives "T" with
    // fixed far dates, whatever the pickers hold.
    const struct
    {
        bool porPeriodo;
        QDate inicio, fin;
        bool ok;
        QString tipo;
        QDate guardadoIni, guardadoFin;
    } cases[] = {
        {true, a, b, true, "P", a, b},
        {true, a, a, true, "P", a, a},
        {true, b, a, false, {}, {}, {}},
        {false, b, a, true, "T", QDate(1000, 1, 1), QDate(2999, 5, 25)}, // pickers ignored
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inicio.toString().toStdString() + (c.porPeriodo ? " P" : " T"));
        QString mensaje;
        const auto periodo = GuardarPeriodoVista(c.porPeriodo, c.inicio, c.fin, &mensaje);
        ASSERT_EQ(periodo.has_value(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(
                mensaje,
                "La fecha inicial es incorrecta debe ser menor a la fecha final del período.");
            continue;
        }
        EXPECT_TRUE(mensaje.isEmpty());
        EXPECT_EQ(periodo->TipoFiltro, c.tipo);
        EXPECT_EQ(periodo->FechaIniFiltro, c.guardadoIni);
        EXPECT_EQ(periodo->FechaFinFiltro, c.guardadoFin);
    }
}

// True returns the pick even when it is empty, and false returns "%". LocalizarDepartamento
// matches letter case exactly and returns the list index, so "Compras" is 1 and "compras" is -1.
TEST(FiltroDepartamentoTest, GuardarGivesThePickOrEveryDepartment)
{
    EXPECT_EQ(GuardarFiltroDepartamento(true, "Compras"), "Compras");
    EXPECT_EQ(GuardarFiltroDepartamento(true, ""), "");
    EXPECT_EQ(GuardarFiltroDepartamento(false, "Compras"), "%");
    const QList<Departamento> deptos = {{"Almacén", 2}, {"Compras", 1}};
    EXPECT_EQ(LocalizarDepartamento(deptos, "Compras"), 1);
    EXPECT_EQ(LocalizarDepartamento(deptos, "compras"), -1);
    EXPECT_EQ(LocalizarDepartamento(deptos, "Ventas"), -1);
}

// Names match whole and without regard to letter case, non-ASCII letters included. A prefix, a
// leading space, an empty name, the placeholder text and an empty list all give -1.
TEST(ImpresorasTest, StoredNameMatchesWithoutLetterCase)
{
    const QStringList instaladas = {"HP LaserJet 400", "Oficina-Ñandú", "PDF"};
    const struct
    {
        const char *nombre;
        int indice;
    } cases[] = {
        {"HP LaserJet 400", 0},
        {"hp laserjet 400", 0},
        {"pdf", 2},
        {"Oficina-Ñandú", 1},
        {"HP LaserJet", -1}, // a prefix is another printer
        {" PDF", -1},
        {"", -1},
        {"Seleccione una impresora", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(BuscarImpresora(instaladas, QString::fromUtf8(c.nombre)), c.indice);
    }
    EXPECT_EQ(BuscarImpresora({}, "PDF"), -1);
}

TEST(ImpresorasTest, StoredAsImpresoraUnderDelvorain)
{
    test::ScopedProgramFolder program;
    // A fresh folder holds no printer, so the read gives an empty text.
    EXPECT_EQ(LeerImpresora(), "");
    ASSERT_TRUE(GuardarImpresora("PDF"));
    EXPECT_EQ(LeerImpresora(), "PDF");
    // Where report printing and the host's conventions look for it.
    EXPECT_EQ(LeerValor("\\SOFTWARE\\Delvorain\\", "Impresora"), "PDF");
    // The value name and the key are both found whatever their letter case.
    EXPECT_EQ(LeerValor("\\Software\\Delvorain\\", "IMPRESORA"), "PDF");
}

} // namespace
