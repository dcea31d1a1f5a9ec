#include "common/tablas/TablaEditable.h"

#include "platform/dialogs/ScriptedDialogService.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::catalogos;

namespace {

// A grid of names with a check box and a lookup, whose posts are refused for an empty name and
// recorded otherwise.
class TablaEditableTest : public ::testing::Test
{
protected:
    TablaEditableTest()
    {
        Columna nombre{QStringLiteral("NOMBRE"), QStringLiteral("Nombre")};
        nombre.largoMaximo = 5;
        Columna activo{QStringLiteral("ACTIVO"), QStringLiteral("Activo"), Columna::Tipo::Casilla};
        Columna linea{QStringLiteral("LINEA_ID"), QStringLiteral("Línea"), Columna::Tipo::Busqueda};
        linea.opciones = {{1, QStringLiteral("Papelería")}, {2, QStringLiteral("Limpieza")}};
        tabla = std::make_unique<TablaEditable>(QList<Columna>{nombre, activo, linea});
        tabla->valoresIniciales = [] {
            return Registro{{QStringLiteral("ACTIVO"), QStringLiteral("S")}};
        };
        tabla->antesDePost = [this](Registro &r, bool nuevo) {
            if (r.value(QStringLiteral("NOMBRE")).asString().isEmpty()) {
                dialogs().information(QStringLiteral("falta"));
                return false;
            }
            if (nuevo)
                r.insert(QStringLiteral("ID"), ++ultimoId);
            posts << r.value(QStringLiteral("NOMBRE")).asString();
            return true;
        };
        tabla->alBorrar = [this](const Registro &r) {
            borrados << r.value(QStringLiteral("ID")).asInt();
            return true;
        };
        tester = std::make_unique<QAbstractItemModelTester>(
            tabla.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    ScopedScriptedDialogs dialogos;
    std::unique_ptr<TablaEditable> tabla;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QStringList posts;
    QList<int> borrados;
    int ultimoId = 0;
};

TEST_F(TablaEditableTest, ReadOnlyUntilAllowed)
{
    EXPECT_EQ(tabla->insertar(), -1);
    tabla->permitir(true, false, false);
    ASSERT_EQ(tabla->insertar(), 0);
    EXPECT_TRUE(tabla->flags(tabla->index(0, 0)) & Qt::ItemIsEditable); // a new row may be typed
    EXPECT_TRUE(tabla->flags(tabla->index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(tabla->setData(tabla->index(0, 0), QStringLiteral("Alta")));
    EXPECT_TRUE(tabla->post());
    EXPECT_FALSE(tabla->flags(tabla->index(0, 0)) & Qt::ItemIsEditable); // stored rows may not
    EXPECT_FALSE(tabla->borrar(0));
}

TEST_F(TablaEditableTest, MovingToAnotherRowPostsAndARefusalKeepsThePendingRow)
{
    tabla->permitir(true, true, true);
    ASSERT_EQ(tabla->insertar(), 0);
    EXPECT_EQ(tabla->data(tabla->index(0, 1), Qt::CheckStateRole).toInt(), Qt::Checked);
    tabla->setData(tabla->index(0, 2), 2);
    EXPECT_EQ(tabla->data(tabla->index(0, 2)).toString(), QStringLiteral("Limpieza"));
    // Another insert posts this row first: refused for its empty name.
    EXPECT_EQ(tabla->insertar(), -1);
    EXPECT_EQ(dialogos->texts(), QStringList{QStringLiteral("falta")});
    EXPECT_EQ(tabla->pendiente(), 0);
    tabla->setData(tabla->index(0, 0), QStringLiteral("Urgentísima")); // cut to 5 characters
    ASSERT_EQ(tabla->insertar(), 1);
    EXPECT_EQ(posts, QStringList{QStringLiteral("Urgen")});
    EXPECT_EQ(tabla->valor(0, QStringLiteral("ID")).asInt(), 1);
    // An appended row left untouched goes away when the grid moves on.
    EXPECT_TRUE(tabla->post());
    EXPECT_EQ(tabla->filas(), 1);
    // Changing a stored row and cancelling gives its values back.
    tabla->setData(tabla->index(0, 1), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(tabla->valor(0, QStringLiteral("ACTIVO")).asString(), QStringLiteral("N"));
    EXPECT_EQ(tabla->estado(0), TablaEditable::Estado::Modificado);
    tabla->cancelar();
    EXPECT_EQ(tabla->valor(0, QStringLiteral("ACTIVO")).asString(), QStringLiteral("S"));
    EXPECT_EQ(tabla->pendiente(), -1);
    EXPECT_TRUE(tabla->borrar(0));
    EXPECT_EQ(borrados, QList<int>{1});
    EXPECT_EQ(tabla->filas(), 0);
}

} // namespace

// A whole-number column takes 0 up to the largest its column holds (nine digits by default, or
// the capacity it names): the number just beyond either end is refused with its message, and
// the cell keeps what it had.
TEST(TablaEditableEnteros, DeCeroHastaElMaximoDeSuColumna)
{
    ScopedScriptedDialogs dialogos;
    Columna porDefecto{QStringLiteral("UNIDADES"), QStringLiteral("Unidades\nanuales"),
                       Columna::Tipo::Entero};
    Columna aviso{QStringLiteral("PCTJE"), QStringLiteral("Aviso"), Columna::Tipo::Entero};
    aviso.numero = CapacidadNumero{3, 0};
    TablaEditable tabla(QList<Columna>{porDefecto, aviso});
    tabla.antesDePost = [](Registro &, bool) { return true; };
    tabla.permitir(true, true, true);
    ASSERT_EQ(tabla.insertar(), 0);
    struct Caso
    {
        int columna;
        const char *tecleado;
        QString rechazo; // empty: taken
    };
    const QString negativo = QStringLiteral(" no admite números negativos.");
    const Caso casos[] = {
        {0, "0", {}},
        {0, "-1", QStringLiteral("Unidades anuales") + negativo},
        {0, "999999999", {}},
        {0, "999,999,999", {}},
        {0, "1000000000",
         QStringLiteral("El máximo permitido para unidades anuales es 999,999,999.")},
        {1, "0", {}},
        {1, "-1", QStringLiteral("Aviso") + negativo},
        {1, "999", {}},
        {1, "1000", QStringLiteral("El máximo permitido para aviso es 999.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tecleado) + " in column " + std::to_string(c.columna));
        const QString campo = tabla.columnas().at(c.columna).campo;
        const Value antes = tabla.valor(0, campo);
        dialogos->clear();
        const bool tomado =
            tabla.setData(tabla.index(0, c.columna), QString::fromLatin1(c.tecleado));
        EXPECT_EQ(tomado, c.rechazo.isEmpty());
        // A refusal names the row after the field.
        EXPECT_EQ(dialogos->lastText(),
                  c.rechazo.isEmpty() ? c.rechazo : c.rechazo + QStringLiteral("\rRenglón: 1"));
        if (c.rechazo.isEmpty())
            EXPECT_EQ(tabla.valor(0, campo).asInt(),
                      QString::fromLatin1(c.tecleado).remove(u',').toInt());
        else
            EXPECT_EQ(tabla.valor(0, campo), antes);
    }
}
