#include "shell/catalogos/CatalogoSimple.h"
#include "tests/shell/catalogos/CatalogosFixture.h"
#include "common/errores/MensajeError.h"
#include "db/Database.h"
#include "tests/support/CambioInterpuesto.h"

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

// The grid wrote its whole copy of a row over what another workstation committed since the
// catalogue was read. A post and a deletion now re-read the row under a lock and refuse a row
// changed or removed meanwhile; a change committed between that re-read and the write meets
// the lock.
TEST_P(CatalogoSimpleTest, AChangeCommittedElsewhereIsNotWrittenOver)
{
    otorgar({QString::fromLatin1(GetParam().modificar), QString::fromLatin1(GetParam().eliminar)});
    const int id = fila(QStringLiteral("A"));
    const QString campos =
        definicion().conActivo ? QStringLiteral("NOMBRE || ACTIVO") : QStringLiteral("NOMBRE");
    const auto guardado = [&] {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                          .arg(campos, tabla(), definicion().campoId)
                          .arg(id))
            .asString();
    };
    const auto otraEstacion = [&](const QString &cambio) {
        exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4")
                 .arg(tabla(), cambio, definicion().campoId)
                 .arg(id));
    };
    const QString otroNombre = QStringLiteral("NOMBRE = 'B'");
    const QString inactivo = QStringLiteral("ACTIVO = 'N'");
    struct Caso
    {
        const char *que;
        QString cambio; // committed by the other workstation after the catalogue was read
        bool borrar;    // the catalogue deletes the row instead of renaming it
    };
    std::vector<Caso> casos{{"renamed, then renamed here", otroNombre, false},
                            {"renamed, then deleted here", otroNombre, true}};
    if (definicion().conActivo)
        casos.push_back({"deactivated, then renamed here", inactivo, false});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        exec(QStringLiteral("UPDATE %1 SET NOMBRE = 'A' WHERE %2 = %3")
                 .arg(tabla(), definicion().campoId)
                 .arg(id));
        if (definicion().conActivo)
            otraEstacion(QStringLiteral("ACTIVO = 'S'"));
        CatalogoSimple cat(modulo, definicion());
        ASSERT_TRUE(cat.Abrir());
        ASSERT_TRUE(cat.Actualizar());
        otraEstacion(c.cambio);
        const QString antes = guardado();
        dialogs->clear();
        if (c.borrar) {
            dialogs->answerYes();
            EXPECT_FALSE(cat.Eliminar(0));
        } else {
            cat.tabla().ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("C"));
            EXPECT_FALSE(cat.Guardar());
        }
        EXPECT_EQ(dialogs->lastText(), kMensajeModificado);
        cat.Cerrar();
        EXPECT_EQ(guardado(), antes);
    }

    // Read again, the rename goes through; a change committed between its locked re-read
    // and its write meets the lock.
    CatalogoSimple cat(modulo, definicion());
    ASSERT_TRUE(cat.Abrir());
    ASSERT_TRUE(cat.Actualizar());
    const QString antes = guardado();
    {
        test::CambioInterpuesto cambio(
            companyDatabase(),
            test::CambioInterpuesto::Fila{tabla(), {{definicion().campoId, QString::number(id)}}},
            QStringLiteral("NOMBRE = 'Z'"));
        dialogs->clear();
        cat.tabla().ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("C"));
        EXPECT_FALSE(cat.Guardar());
        EXPECT_EQ(dialogs->lastText(), kMensajeBloqueo);
        EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
        EXPECT_FALSE(cambio.seQuedo());
        cat.tabla().cancelar();
    }
    EXPECT_EQ(guardado(), antes);
    cat.tabla().ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("D"));
    EXPECT_TRUE(cat.Guardar()) << dialogs->lastText().toStdString();
    EXPECT_TRUE(guardado().startsWith(u'D'));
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
