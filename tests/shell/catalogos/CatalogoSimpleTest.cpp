#include "shell/catalogos/CatalogoSimple.h"
#include "tests/shell/catalogos/CatalogosFixture.h"
#include "common/errores/MensajeError.h"
#include "db/Database.h"

#include <gtest/gtest.h>

using namespace rq;
using catalogos::CatalogoSimple;
using catalogos::DefinicionCatalogo;

namespace {

struct Catalogo
{
    const char *nombre;
    const DefinicionCatalogo &(*definicion)();
    const char *tabla;
    const char *modificar;
    const char *eliminar;
};

const Catalogo catalogos_[] = {
    {"Prioridades", &catalogos::prioridades, "QZRQ_PRIORIDADES", "302", "303"},
    {"Clasif1", &catalogos::clasificaciones, "QZRQ_CLASIF1_ENC", "312", "313"},
    {"Clasif2Det", &catalogos::clasificacionesDetalle, "QZRQ_CLASIF1_DET", "322", "323"},
};

class CatalogoSimpleTest : public test::CatalogosTest,
                           public ::testing::WithParamInterface<Catalogo>
{
protected:
    QString tabla() const { return QString::fromLatin1(GetParam().tabla); }
    const DefinicionCatalogo &definicion() const { return GetParam().definicion(); }
    int filas() { return count(QStringLiteral("SELECT COUNT(*) FROM ") + tabla()); }

    // A stored row; returns its id.
    int fila(const QString &nombre)
    {
        const int id =
            scalar(QStringLiteral("SELECT GEN_ID(ID_DOCTOS, 1) FROM RDB$DATABASE")).asInt();
        exec(QStringLiteral("INSERT INTO %1 (%2, NOMBRE) VALUES (:ID, :N)")
                 .arg(tabla(), definicion().campoId),
             {{QStringLiteral("ID"), id}, {QStringLiteral("N"), nombre}});
        return id;
    }

    // A document (or a document line, for line classifications) using the row.
    void usar(int id)
    {
        const int docto = documento(definicion().campoId == QStringLiteral("CLASIF1_DET_ID")
                                        ? test::Parametros{}
                                        : test::Parametros{{definicion().campoId, id}});
        if (definicion().campoId == QStringLiteral("CLASIF1_DET_ID")) {
            exec(QStringLiteral(
                     "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, CANTIDAD, "
                     "CLASIF1_DET_ID) VALUES (GEN_ID(ID_DOCTOS, 1), :D, 1, :C)"),
                 {{QStringLiteral("D"), docto}, {QStringLiteral("C"), id}});
        }
    }
};

// Read-only at opening; "Actualizar" needs the catalogue's key and then allows inserts and
// changes but not deletes. New rows take their id from GEN_DOCTO_ID and "Activo" starts "S".
TEST_P(CatalogoSimpleTest, EditAfterUpdateAndSave)
{
    fila(QStringLiteral("Media"));
    CatalogoSimple c(modulo, definicion());
    ASSERT_TRUE(c.Abrir());
    EXPECT_EQ(c.tabla().filas(), 1);
    EXPECT_EQ(c.tabla().insertar(), -1);
    EXPECT_FALSE(c.Actualizar());
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral(
                                    "Necesita tener permisos para modificar las prioridades.")});

    otorgar({QString::fromLatin1(GetParam().modificar)});
    ASSERT_TRUE(c.Actualizar());
    EXPECT_FALSE(c.tabla().puedeBorrar());
    const int nueva = c.tabla().insertar();
    ASSERT_EQ(nueva, 1);
    c.tabla().ponerValor(nueva, QStringLiteral("NOMBRE"), QStringLiteral(" "));
    dialogs->clear();
    EXPECT_FALSE(c.Guardar());
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral(
                  "Necesita ingresar todos los datos para poder guardar el registro.")});
    c.tabla().ponerValor(nueva, QStringLiteral("NOMBRE"), QStringLiteral("Alta"));
    c.tabla().ponerValor(0, QStringLiteral("NOMBRE"),
                         QStringLiteral("Normal")); // posts "Alta" first
    ASSERT_TRUE(c.Guardar());
    EXPECT_EQ(filas(), 2);
    const QString campos =
        definicion().conActivo ? QStringLiteral("NOMBRE || ACTIVO") : QStringLiteral("NOMBRE");
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(%1, ',') FROM (SELECT * FROM %2 ORDER BY NOMBRE)")
                         .arg(campos, tabla()))
                  .asString(),
              definicion().conActivo ? QStringLiteral("AltaS,NormalS")
                                     : QStringLiteral("Alta,Normal"));
    EXPECT_GT(
        scalar(QStringLiteral("SELECT MIN(%1) FROM %2").arg(definicion().campoId, tabla())).asInt(),
        100000);
}

// Deleting asks, refuses a row that documents use (with the priorities' texts in every
// catalogue), and otherwise deletes and commits at once, keeping the grid editable.
TEST_P(CatalogoSimpleTest, DeleteRules)
{
    const int usada = fila(QStringLiteral("Alta"));
    const int libre = fila(QStringLiteral("Baja"));
    usar(usada);
    CatalogoSimple c(modulo, definicion());
    ASSERT_TRUE(c.Abrir());
    const int filaUsada = c.tabla().buscar(definicion().campoId, usada);
    EXPECT_FALSE(c.Eliminar(filaUsada));
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("Necesita tener permisos para eliminar una prioridad.")});

    otorgar({QString::fromLatin1(GetParam().eliminar)});
    dialogs->clear();
    dialogs->answerYes();
    EXPECT_FALSE(c.Eliminar(filaUsada));
    EXPECT_EQ(
        dialogs->texts(),
        (QStringList{
            QStringLiteral("¿Desea eliminar permanentemente esta prioridad?"),
            QStringLiteral(
                "No es posible eliminar la prioridad porque está relacionada a otro registro.")}));
    EXPECT_EQ(dialogs->shown().last().kind, ScriptedDialogService::Kind::Error);

    dialogs->answerNo();
    EXPECT_FALSE(c.Eliminar(c.tabla().buscar(definicion().campoId, libre)));
    EXPECT_EQ(filas(), 2);
    dialogs->answerYes();
    int actual = -1;
    EXPECT_TRUE(c.Eliminar(c.tabla().buscar(definicion().campoId, libre), &actual));
    EXPECT_EQ(filas(), 1); // committed
    EXPECT_EQ(c.tabla().filas(), 1);
    EXPECT_EQ(actual, 0);
    EXPECT_TRUE(c.tabla().puedeInsertar());
    EXPECT_TRUE(c.tabla().puedeModificar());
    c.Cerrar();
    EXPECT_EQ(filas(), 1);
}

TEST_P(CatalogoSimpleTest, SalirRollsBackAndRefreshKeepsTheRow)
{
    otorgar({QString::fromLatin1(GetParam().modificar)});
    const int b = fila(QStringLiteral("B"));
    fila(QStringLiteral("A"));
    CatalogoSimple c(modulo, definicion());
    ASSERT_TRUE(c.Abrir());
    EXPECT_EQ(c.tabla().valor(0, QStringLiteral("NOMBRE")).asString(), QStringLiteral("A"));
    EXPECT_EQ(c.RefrescarCatalogo(b), 1);
    ASSERT_TRUE(c.Actualizar());
    c.tabla().ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("C"));
    EXPECT_TRUE(c.tabla().post());
    EXPECT_EQ(c.RefrescarCatalogo(b), 0); // "C" now sorts after "B"
    c.Cerrar();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOMBRE = 'A'").arg(tabla())), 1);
}

// Another workstation holds the row: the save is refused with the lock message, never the
// server's own text, and the row stays pending.
TEST_P(CatalogoSimpleTest, LockConflictShowsTheLockMessage)
{
    otorgar({QString::fromLatin1(GetParam().modificar)});
    const int id = fila(QStringLiteral("A"));
    CatalogoSimple c(modulo, definicion());
    ASSERT_TRUE(c.Abrir());
    ASSERT_TRUE(c.Actualizar());

    Database otra;
    otra.attach(adminParams(companyPath()));
    Transaction tr(otra);
    Query(tr, QStringLiteral("UPDATE %1 SET NOMBRE = 'B' WHERE %2 = %3")
                  .arg(tabla(), definicion().campoId)
                  .arg(id))
        .execute();

    dialogs->clear();
    c.tabla().ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("C"));
    EXPECT_FALSE(c.Guardar());
    EXPECT_EQ(dialogs->texts(), QStringList{kMensajeBloqueo});
    EXPECT_EQ(c.tabla().pendiente(), 0);
    tr.rollback();
}

// A name is cut to what the column holds in characters, never between the halves of a
// character outside the basic plane, and is stored whole.
TEST_P(CatalogoSimpleTest, NamesAreCutToWholeCharacters)
{
    otorgar({QString::fromLatin1(GetParam().modificar)});
    CatalogoSimple c(modulo, definicion());
    ASSERT_TRUE(c.Abrir());
    ASSERT_TRUE(c.Actualizar());
    const int largo = definicion().largoNombre;
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString nombre = QString(largo - 1, u'x') + emoji;
    const int nueva = c.tabla().insertar();
    ASSERT_TRUE(c.tabla().setData(c.tabla().index(nueva, 0), nombre + QStringLiteral("yyy")));
    EXPECT_EQ(c.tabla().valor(nueva, QStringLiteral("NOMBRE")).asString(), nombre);
    ASSERT_TRUE(c.Guardar()) << dialogs->lastText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMBRE FROM %1").arg(tabla())).asString(), nombre);
}

INSTANTIATE_TEST_SUITE_P(Catalogos, CatalogoSimpleTest, ::testing::ValuesIn(catalogos_),
                         [](const auto &info) { return std::string(info.param.nombre); });

} // namespace
