/*
 * Checks the built-in permission catalogue both as data and as the table QZRQ_PERMISOS_USUARIOS
 * that ActualizarCatalogoPermisos writes. The first test walks catalogoPermisos() once and checks
 * its shape: 102 unique keys, top-level groups with parent "0" listed before their children, an
 * exact insertion order, the child count of each group, and a few rows picked by key. The fixture
 * tests rebuild the table through a Transaction and compare it with the catalogue, both as
 * key-sorted "|"-joined lines. They show that a rebuild happens only when the table's keys differ
 * from the catalogue, and that grants in QZRQ_DERECHOS_USUARIOS are kept.
 */
#include "shell/permisos/CatalogoPermisos.h"
#include "tests/shell/permisos/PermisosTestSupport.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::permisos;

namespace {

// Inclusive range as decimal strings: rango(110, 113) gives "110", "111", "112", "113". It gives
// an empty list when desde is greater than hasta.
QStringList rango(int desde, int hasta)
{
    QStringList out;
    for (int k = desde; k <= hasta; ++k)
        out << QString::number(k);
    return out;
}

// Catalogue fields are C strings, so decoding them as UTF-8 lets accented captions compare equal
// to QString literals.
QString texto(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(CatalogoPermisos, HoldsTheTwoLevelTreeOfKeysInItsInsertionOrder)
{
    const auto &catalogo = catalogoPermisos();
    ASSERT_EQ(catalogo.size(), 102u);

    QStringList orden;
    QSet<QString> grupos;
    QHash<QString, int> porGrupo;
    for (const PermisoCatalogo &fila : catalogo) {
        const QString clave = texto(fila.clave);
        SCOPED_TRACE(clave.toStdString());
        orden << clave;
        // A parent of "0" marks a group. Every group sits at position 1. Group "530" is flagged as
        // having no children and as authorizable, and every other group is flagged the other way
        // round.
        if (texto(fila.clavePadre) == QStringLiteral("0")) {
            grupos << clave;
            const bool generales = clave == QStringLiteral("530");
            EXPECT_EQ(texto(fila.tieneHijos), generales ? "N" : "S");
            EXPECT_EQ(texto(fila.autorizable), generales ? "S" : "N");
            EXPECT_EQ(fila.posicion, 1);
        } else {
            // grupos grows as the loop goes, so this holds only if each group row comes before all
            // of its children.
            EXPECT_TRUE(grupos.contains(texto(fila.clavePadre))) << "its group is inserted first";
            EXPECT_EQ(texto(fila.tieneHijos), "N");
            EXPECT_EQ(texto(fila.autorizable), "S");
            ++porGrupo[texto(fila.clavePadre)];
        }
        // The limit is counted in decoded QString characters, so an accented letter counts once.
        EXPECT_LE(texto(fila.nombre).size(), 50) << "NOMBRE holds 50 characters";
    }
    // The set drops repeats, so a size of 102 here, with 102 rows, means no key appears twice.
    EXPECT_EQ(QSet<QString>(orden.begin(), orden.end()).size(), 102);

    // Catalogue order is not numeric order: 230–234 come after 129, 235 after 332, and 425 after
    // 552.
    const QStringList esperado =
        QStringList{"100"} + rango(110, 119) + QStringList{"120"} + rango(121, 129) +
        rango(230, 234) + rango(130, 134) + rango(140, 144) + rango(150, 151) + rango(300, 303) +
        rango(310, 313) + rango(320, 323) + rango(330, 332) + QStringList{"235"} + rango(340, 343) +
        rango(401, 424) + rango(500, 504) + rango(520, 522) +
        QStringList{"530", "531", "550", "551", "552", "425"} + rango(553, 558);
    EXPECT_EQ(orden, esperado);

    // QHash equality also fails on any group not listed here, so children hang only from these 14
    // groups. Their 88 children plus the 14 groups make up the 102 rows.
    const QHash<QString, int> tamanios{
        {"100", 20}, {"120", 28}, {"130", 4},  {"140", 4}, {"150", 1}, {"300", 3}, {"310", 3},
        {"320", 3},  {"330", 2},  {"340", 12}, {"409", 1}, {"500", 4}, {"520", 2}, {"530", 1}};
    EXPECT_EQ(porGrupo, tamanios);

    // Rows whose position or group a slip would easily change.
    struct Fila
    {
        const char *clave, *nombre;
        int posicion;
        const char *padre;
    };
    // 402 and 403 share a caption under different groups, so each row is found by key and its
    // caption, position and parent are checked together.
    for (const Fila f : {Fila{"402", "Modificar movimiento de todos los usuarios", 2, "100"},
                         Fila{"403", "Modificar movimiento de todos los usuarios", 17, "120"},
                         Fila{"231", "Autorizar a cotizaciones a nivel renglón", 14, "120"},
                         Fila{"406", "Permitir capturar el concepto saldo inicial", 4, "340"},
                         Fila{"410", "Permitir cambiar el departamento", 1, "409"},
                         Fila{"522", "Modificar", 1, "520"},
                         Fila{"425", "Cambiar período de captura de documentos", 12, "340"},
                         Fila{"550", "Ver todos los documentos", 1, "100"}}) {
        SCOPED_TRACE(f.clave);
        // clave is a C string, so keys are matched with qstrcmp in a linear search.
        const auto it =
            std::find_if(catalogo.begin(), catalogo.end(),
                         [&](const PermisoCatalogo &p) { return qstrcmp(p.clave, f.clave) == 0; });
        ASSERT_NE(it, catalogo.end());
        EXPECT_EQ(texto(it->nombre), texto(f.nombre));
        EXPECT_EQ(it->posicion, f.posicion);
        EXPECT_EQ(texto(it->clavePadre), texto(f.padre));
    }
}

namespace {

// Fixture over an empty permissions database. Every helper opens its own Transaction, so it reads
// only what earlier steps committed.
class CatalogoPermisosTest : public test::PermisosDatabaseTest
{
protected:
    // Returns whether the update rebuilt the table. A rebuild must commit and end tr. When nothing
    // is rebuilt, tr is left unchecked and is dropped at scope end.
    bool actualizar()
    {
        Transaction tr(db());
        const bool reconstruido = ActualizarCatalogoPermisos(tr);
        if (reconstruido) {
            EXPECT_FALSE(tr.active()) << "a rebuild is committed";
        }
        return reconstruido;
    }

    // The table, row by row in key order, as "clave|nombre|posicion|hijos|autorizable|padre".
    QStringList tabla()
    {
        // Every key has three digits and leads its line, so this SQL key order matches the string
        // sort of catalogoEsperado.
        Transaction tr(db());
        Query q(tr,
                QStringLiteral("SELECT CLAVE_OBJETO, NOMBRE, POSICION, TIENE_HIJOS, AUTORIZABLE, "
                               "CLAVE_PADRE FROM QZRQ_PERMISOS_USUARIOS ORDER BY CLAVE_OBJETO"));
        q.execute();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList campos;
            // Six columns, in the SELECT's order, give the same "|" layout that catalogoEsperado
            // builds.
            for (int i = 0; i < 6; ++i)
                campos << q.field(i).asString();
            out << campos.join(u'|');
        }
        return out;
    }

    static QStringList catalogoEsperado()
    {
        QStringList out;
        for (const PermisoCatalogo &f : catalogoPermisos()) {
            out << QStringList{texto(f.clave),
                               texto(f.nombre),
                               QString::number(f.posicion),
                               texto(f.tieneHijos),
                               texto(f.autorizable),
                               texto(f.clavePadre)}
                       .join(u'|');
        }
        // Puts the lines in key order so they can be compared with tabla() line by line.
        out.sort();
        return out;
    }
};

} // namespace

TEST_F(CatalogoPermisosTest, AnEmptyCatalogueIsBuiltAndThenLeftAsItIs)
{
    // The fixture starts with an empty table, so the first update must build it.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PERMISOS_USUARIOS")), 0);
    EXPECT_TRUE(actualizar());
    EXPECT_EQ(tabla(), catalogoEsperado());
    // A complete table is left alone, and the second call reports that nothing was rebuilt.
    EXPECT_FALSE(actualizar());
}

TEST_F(CatalogoPermisosTest, OnlyTheExactSetOfKeysEachOnceIsComplete)
{
    // Copies row 110 onto itself, so key 110 appears twice.
    const QString duplicar110 = QStringLiteral(
        "INSERT INTO QZRQ_PERMISOS_USUARIOS (CLAVE_OBJETO, NOMBRE, POSICION, TIENE_HIJOS, AUTORIZABLE, "
        "CLAVE_PADRE) SELECT CLAVE_OBJETO, NOMBRE, POSICION, TIENE_HIJOS, AUTORIZABLE, CLAVE_PADRE "
        "FROM QZRQ_PERMISOS_USUARIOS WHERE CLAVE_OBJETO = '110'");
    const QString borrar418 =
        QStringLiteral("DELETE FROM QZRQ_PERMISOS_USUARIOS WHERE CLAVE_OBJETO = '418'");
    struct Caso
    {
        const char *nombre;
        QStringList cambios;
        bool reconstruye;
    };
    // Each case lists the changes applied after a fresh build and whether the next update must
    // rebuild.
    const Caso casos[] = {
        {"complete", {}, false},
        {"one key missing", {borrar418}, true},
        {"one key twice", {duplicar110}, true},
        {"one key missing and another twice: still 102 rows", {borrar418, duplicar110}, true},
        {"a key outside the catalogue",
         {QStringLiteral(
             "INSERT INTO QZRQ_PERMISOS_USUARIOS (CLAVE_OBJETO, NOMBRE, POSICION, TIENE_HIJOS, "
             "AUTORIZABLE, CLAVE_PADRE) VALUES ('999', 'Otro', 1, 'N', 'S', '100')")},
         true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from empty tables, so actualizar always builds afresh.
        exec(QStringLiteral("DELETE FROM QZRQ_PERMISOS_USUARIOS"));
        exec(QStringLiteral("DELETE FROM QZRQ_DERECHOS_USUARIOS"));
        ASSERT_TRUE(actualizar());
        // A caption changed by hand tells whether the rows were replaced.
        exec(QStringLiteral(
            "UPDATE QZRQ_PERMISOS_USUARIOS SET NOMBRE = 'marca' WHERE CLAVE_OBJETO = '151'"));
        // Grants on keys that the cases delete or duplicate, plus key "0", which is outside the
        // catalogue. They must come through every case unchanged.
        conceder(2, QStringLiteral("418"));
        conceder(2, QStringLiteral("110"));
        conceder(3, QStringLiteral("0"));
        for (const QString &sql : c.cambios)
            exec(sql);
        // Deleting 418 and duplicating 110 leaves 102 rows, so completeness has to compare the set
        // of keys rather than the row count.
        if (c.cambios.size() == 2) {
            EXPECT_EQ(
                contar(QStringLiteral("SELECT COUNT(CLAVE_OBJETO) FROM QZRQ_PERMISOS_USUARIOS")),
                102)
                << "a count of rows cannot tell this catalogue from a complete one";
        }

        EXPECT_EQ(actualizar(), c.reconstruye);

        // The hand-edited caption on 151 is gone after a rebuild and stays when the table is left
        // alone.
        const int marcas = contar(
            QStringLiteral("SELECT COUNT(*) FROM QZRQ_PERMISOS_USUARIOS WHERE NOMBRE = 'marca'"));
        if (c.reconstruye) {
            EXPECT_EQ(marcas, 0);
            EXPECT_EQ(tabla(), catalogoEsperado());
        } else {
            EXPECT_EQ(marcas, 1);
        }
        EXPECT_EQ(derechos(2), (QStringList{"110", "418"})) << "grants survive a rebuild";
        EXPECT_EQ(derechos(3), QStringList{"0"});
    }
}
