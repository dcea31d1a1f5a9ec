// The host article lookups the document lines share.
#include "purchasing/articulos/ArticulosHost.h"
#include "tests/purchasing/articulos/BusquedasFixture.h"

#include <gtest/gtest.h>

using namespace rq;

// The fixture supplies modulo and the helpers that insert articles, keys and taxes; this class
// adds nothing to it.
class CatalogosHostTest : public test::BusquedasTest
{};

TEST_F(CatalogosHostTest, ArticlesByKeyAndByNameWithTheirUnitAndMainKey)
{
    const int tornillo =
        articulo(QStringLiteral("Tornillo"), 0, QStringLiteral("A"), QStringLiteral("CAJA"));
    // The article gets two keys. This one has the default role and is the one a lookup by name
    // returns as the main key. The alternate one is returned as typed when the lookup is by that
    // key.
    clave(tornillo, QStringLiteral("TOR-1"));
    clave(tornillo, QStringLiteral("TOR-ALT"), rolAlterno);
    // Status "B" is stored so Estatus can be checked against a known value further down.
    const int baja = articulo(QStringLiteral("Clavo"), 0, QStringLiteral("B"));
    Transaction tr(modulo.IBDatabase1);
    ArticulosHost articulos(tr);

    const ArticuloHost porClave = articulos.PorClave(QStringLiteral("TOR-ALT"));
    EXPECT_EQ(porClave.id, tornillo);
    EXPECT_EQ(porClave.clave, QStringLiteral("TOR-ALT")) << "the key typed is the line's";
    EXPECT_EQ(porClave.unidad, QStringLiteral("CAJA"));
    const ArticuloHost porNombre = articulos.PorNombre(QStringLiteral("Tornillo"));
    EXPECT_EQ(porNombre.id, tornillo);
    EXPECT_EQ(porNombre.clave, QStringLiteral("TOR-1")) << "by name, the main key";
    EXPECT_EQ(porNombre.unidad, QStringLiteral("CAJA"));

    // A key or name that matches nothing yields id 0 and an empty key rather than an error.
    const ArticuloHost ninguno = articulos.PorClave(QStringLiteral("NO-EXISTE"));
    EXPECT_EQ(ninguno.id, 0);
    EXPECT_TRUE(ninguno.clave.isEmpty());
    EXPECT_EQ(articulos.PorNombre(QStringLiteral("Nada")).id, 0);

    EXPECT_EQ(articulos.Estatus(baja), QStringLiteral("B"));
    struct Caso
    {
        const char *estatus;
        QString mensaje;
    };
    // Each suspended status has its own message. "A" and an empty status both compare equal to an
    // empty QString, so neither shows anything.
    const Caso casos[] = {{"B", kArticuloDadoDeBaja},
                          {"C", kArticuloSuspensionCompras},
                          {"S", kArticuloSuspensionComprasVentas},
                          {"A", QString()},
                          {"", QString()}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.estatus);
        EXPECT_EQ(MensajeEstatusArticulo(QString::fromLatin1(c.estatus)), c.mensaje);
    }
}

// The one question every document line asks before it takes an article: does it carry
// taxes. One object answers it for article after article with the same statement.
TEST_F(CatalogosHostTest, WhetherAnArticleCarriesTaxes)
{
    const int gravado = articulo(QStringLiteral("Cuaderno"));
    impuesto(gravado);
    const int exento = articulo(QStringLiteral("Libro"));
    Transaction tr(modulo.IBDatabase1);
    ArticulosHost articulos(tr);
    // The second round repeats the same calls on the same object. A reused statement that kept a
    // stale row, or failed when executed again, would show up there.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        EXPECT_TRUE(articulos.LlevaImpuestos(gravado));
        EXPECT_FALSE(articulos.LlevaImpuestos(exento));
        EXPECT_FALSE(articulos.LlevaImpuestos(0));
    }
}
