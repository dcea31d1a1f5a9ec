/*
 * Tests the row model of the requisition-to-quotation conversion dialog and the supplier list
 * beside it. The first test checks which rows end up chosen after sequences of grid edits for each
 * dialog type, and that a load with the second argument false freezes every row. The second checks
 * the column titles per type and the OC3 bound applied when the units-to-quote cell is left. The
 * third checks alternating sort, case-insensitive substring search and id-to-row lookup in
 * ListaProveedores. Each case builds its own model and loads fresh rows, so no state carries from
 * one case to the next.
 */
#include "purchasing/conversion/ListaRenglones.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using conversion::ListaProveedores;
using conversion::ListaRenglones;
using conversion::Renglon;

// Three rows with ids 100 to 102 and keys A-0 to A-2, all carrying the same selection mark, 6
// units pending, 6 to quote and 4 in cantidadCotDev, so every row starts alike and only the steps
// tell them apart.
std::vector<Renglon> tresRenglones(const QString &seleccionado)
{
    std::vector<Renglon> v;
    for (int i = 0; i < 3; ++i) {
        Renglon r;
        r.doctoRqDetId = 100 + i;
        r.claveArticulo = QStringLiteral("A-%1").arg(i);
        r.seleccionado = seleccionado;
        r.cantidadXCot = Decimal(6);
        r.cantidadACot = Decimal(6);
        r.cantidadCotDev = Decimal(4);
        v.push_back(r);
    }
    return v;
}

// One letter per row in model order, S when elegido() is true and N otherwise, so "NSN" means only
// the middle row is chosen.
QString elegidos(const ListaRenglones &l)
{
    QString s;
    for (const Renglon &r : l.renglones())
        s += r.elegido() ? u'S' : u'N';
    return s;
}

// Each step is what an editor of the grid does; the row's choice is what the dialog saves.
TEST(ListaRenglonesTest, TheSelectionMarkDecidesWhatAPostedRowChooses)
{
    // One scenario: a name for SCOPED_TRACE, the dialog type, the edits applied to the loaded
    // model, and the expected choice string.
    struct Caso
    {
        const char *nombre;
        ListaRenglones::Tipo tipo;
        std::function<void(ListaRenglones &)> pasos;
        const char *esperado;
    };
    using T = ListaRenglones::Tipo;
    const std::vector<Caso> casos = {
        {"changing the units chooses the row", T::Simple,
         [](ListaRenglones &l) {
             l.entrarUnidades(1);
             l.ponerUnidades(1, Decimal(3));
             l.irA(2);
         },
         "NSN"},
        {"units entered without a change, after a tick, leave the row unchosen", T::Simple,
         [](ListaRenglones &l) {
             l.marcar(0, true);
             l.entrarUnidades(0);
             l.publicar();
         },
         "NNN"},
        {"a tick and a move post the tick", T::Agregar,
         [](ListaRenglones &l) {
             l.marcar(2, true);
             l.irA(0);
         },
         "NNS"},
        {"the unit-controlled dialog chooses by the tick only", T::ControlUnidades,
         [](ListaRenglones &l) {
             l.ponerUnidades(0, Decimal(2));
             l.marcar(1, true);
             l.entrarUnidades(1);
             l.publicar();
         },
         "NSN"},
        {"a cancelled change leaves the row as listed", T::Simple,
         [](ListaRenglones &l) {
             l.ponerUnidades(0, Decimal(2));
             l.cancelar();
         },
         "NNN"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ListaRenglones lista(caso.tipo);
        // The tester watches the model for the whole iteration, so it also checks the signals
        // emitted by cargar and by every step.
        QAbstractItemModelTester tester(&lista);
        // The second argument true loads the rows as editable; the block after the loop loads with
        // false to get the frozen mode.
        lista.cargar(tresRenglones(QStringLiteral("N")), true);
        caso.pasos(lista);
        // Posts whatever edit the steps left pending, so the expectation reads only posted
        // choices, as the dialog would save them.
        lista.publicar();
        EXPECT_EQ(elegidos(lista), QString::fromLatin1(caso.esperado));
    }

    // Mode "T": every row chosen and nothing changes.
    ListaRenglones lista(T::Simple);
    lista.cargar(tresRenglones(QStringLiteral("S")), false);
    // In the frozen mode marcar and ponerUnidades return false and the units cell is not editable,
    // so the rows keep the "S" they were loaded with.
    EXPECT_FALSE(lista.marcar(0, false));
    EXPECT_FALSE(lista.ponerUnidades(0, Decimal(1)));
    EXPECT_FALSE(lista.flags(lista.index(0, lista.columna(ListaRenglones::Campo::ACotizar))) &
                 Qt::ItemIsEditable);
    EXPECT_EQ(elegidos(lista), QStringLiteral("SSS"));
}

TEST(ListaRenglonesTest, ColumnsTitlesAndTheUnitBound)
{
    // Builds a new model of the given type and collects its horizontal header texts in column
    // order.
    const auto titulos = [](ListaRenglones::Tipo tipo) {
        ListaRenglones l(tipo);
        QStringList t;
        for (int c = 0; c < l.columnCount(); ++c)
            t << l.headerData(c, Qt::Horizontal).toString();
        return t;
    };
    EXPECT_EQ(titulos(ListaRenglones::Tipo::Simple),
              (QStringList{"Clave", "Nombre", "Descripción", "U. med.", "Unidades\npor cotizar",
                           "Unidades\ncotizadas", "Unidades\na cotizar", "Cotizar"}));
    EXPECT_EQ(titulos(ListaRenglones::Tipo::ControlUnidades),
              (QStringList{"Clave", "Nombre", "Descripción", "U. med.", "Unidades\npor cotizar",
                           "Unidades\ncotizadas", "Unidades\nSurtidas", "Unidades\na cotizar",
                           "Cotizar"}));
    // Agregar puts the tick column first and ends with notes; it has no quoted-units or
    // supplied-units column.
    EXPECT_EQ(titulos(ListaRenglones::Tipo::Agregar),
              (QStringList{"Cotizar", "Clave", "Nombre", "Descripción", "U. med.",
                           "Unidades\npor cotizar", "Unidades\na cotizar", "NOTAS"}));

    ListaRenglones lista(ListaRenglones::Tipo::ControlUnidades);
    lista.cargar(tresRenglones(QStringLiteral("N")), true);
    const QModelIndex unidades = lista.index(0, lista.columna(ListaRenglones::Campo::ACotizar));
    // Units to quote are shown with two decimals: the loaded 6 reads "6.00".
    EXPECT_EQ(lista.data(unidades).toString(), QStringLiteral("6.00"));
    // 6 units are left: with OC3 "S" exactly 6 stay and 7 send the row back to 6; with "N"
    // any units stay.
    const struct
    {
        const char *unidades;
        const char *oc3;
        bool rechazo;
    } casos[] = {{"6", "S", false}, {"7", "S", true}, {"5", "S", false}, {"7", "N", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.unidades << " con OC3 " << c.oc3);
        // Reloading restores 6 units to quote on row 0, so each case starts from the same bound.
        lista.cargar(tresRenglones(QStringLiteral("N")), true);
        const QModelIndex aCotizar = lista.index(0, lista.columna(ListaRenglones::Campo::ACotizar));
        // setData only stores the typed text; the OC3 bound is applied by salirUnidades, as when
        // the editor leaves the cell.
        ASSERT_TRUE(lista.setData(aCotizar, QString::fromLatin1(c.unidades)));
        const conversion::ResultadoConversion r =
            lista.salirUnidades(0, QString::fromLatin1(c.oc3));
        EXPECT_EQ(r.ok, !c.rechazo);
        EXPECT_EQ(r.mensaje, c.rechazo ? conversion::kUnidadesMayores : QString());
        if (c.rechazo) {
            EXPECT_EQ(r.tipo, conversion::ResultadoConversion::Tipo::Informacion);
        }
        // A refused entry leaves cantidadACot at the 6 units left. An accepted one keeps the typed
        // figure, for example 5 under "S", or 7 under "N".
        EXPECT_EQ(lista.renglones()[0].cantidadACot,
                  c.rechazo ? Decimal(6) : Decimal::parse(QString::fromLatin1(c.unidades)));
    }
}

TEST(ListaProveedoresTest, SortAlternatesAndLocateFindsAnywhereRegardlessOfCase)
{
    ListaProveedores p;
    p.cargar({{1, QStringLiteral("P-02"), QStringLiteral("Beta Papel"), QStringLiteral("Local")},
              {2, QStringLiteral("P-01"), QStringLiteral("Alfa Hojas"), QStringLiteral("Foráneo")},
              {3, QStringLiteral("P-03"), QStringLiteral("Gama"), QString()}});
    const auto columna = [&p](int c) {
        QStringList v;
        for (int f = 0; f < p.filas(); ++f)
            v << p.texto(f, c);
        return v;
    };
    // The first sort on a column ascends; sorting the same column again reverses it.
    p.ordenar(ListaProveedores::colClave);
    EXPECT_EQ(columna(ListaProveedores::colClave), (QStringList{"P-01", "P-02", "P-03"}));
    p.ordenar(ListaProveedores::colClave);
    EXPECT_EQ(columna(ListaProveedores::colClave), (QStringList{"P-03", "P-02", "P-01"}));
    // Switching to another column starts ascending again, whatever the previous column's direction
    // was.
    p.ordenar(ListaProveedores::colNombre);
    EXPECT_EQ(columna(ListaProveedores::colNombre),
              (QStringList{"Alfa Hojas", "Beta Papel", "Gama"}));
    // localizar matches a substring anywhere in the cell, ignoring case, and returns the row in
    // the current order. "PAP" finds "Beta Papel" at row 1 after the name sort, and text found
    // nowhere gives -1.
    EXPECT_EQ(p.localizar(ListaProveedores::colNombre, QStringLiteral("PAP")), 1);
    EXPECT_EQ(p.localizar(ListaProveedores::colClave, QStringLiteral("-03")), 2);
    EXPECT_EQ(p.localizar(ListaProveedores::colNombre, QStringLiteral("zeta")), -1);
    // fila looks a supplier up by its id. After the name sort, id 2 ("Alfa Hojas") sits at row 0,
    // and an unknown id gives -1.
    EXPECT_EQ(p.fila(2), 0);
    EXPECT_EQ(p.fila(99), -1);
}

} // namespace
} // namespace rq::test
