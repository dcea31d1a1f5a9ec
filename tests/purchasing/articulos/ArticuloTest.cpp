#include "purchasing/articulos/Articulo.h"
#include "purchasing/articulos/Busquedas.h"
#include "purchasing/articulos/Existencia.h"
#include "tests/purchasing/articulos/BusquedasFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rq;
using namespace rq::busquedas;

namespace {

class ArticuloTest : public test::BusquedasTest
{
protected:
    std::unique_ptr<Articulo> abrir(int id)
    {
        auto a = std::make_unique<Articulo>(modulo.IBDatabase1);
        a->ArticuloId = id;
        EXPECT_TRUE(a->CargarArticulo());
        return a;
    }

    int articulosLlamados(const QString &nombre)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM ARTICULOS WHERE NOMBRE = :N"),
                     {{QStringLiteral("N"), nombre}});
    }

    // Adds a key row as the grid does.
    static bool agregarClave(Articulo &a, const QString &clave, int rol)
    {
        const int fila = a.claves().insertar();
        a.claves().ponerValor(fila, QStringLiteral("CLAVE_ARTICULO"), clave);
        if (rol > 0)
            a.claves().ponerValor(fila, QStringLiteral("ROL_CLAVE_ART_ID"), rol);
        return a.claves().post();
    }

    bool agregarImpuesto(Articulo &a, int impuestoId)
    {
        const int fila = a.impuestos().insertar();
        a.impuestos().ponerValor(fila, QStringLiteral("IMPUESTO_ID"),
                                 impuestoId > 0 ? Value(impuestoId) : Value());
        return a.impuestos().post();
    }
};

// A new article: the name's rules, its row written on leaving the name (uncommitted), the
// save refused without a tax, then saved with its key and tax. It is active, so the module's
// own searches find it.
TEST_F(ArticuloTest, ArticuloNuevo)
{
    const int primera = linea(QStringLiteral("Aaa primera de prueba"));
    auto a = abrir(0);
    EXPECT_FALSE(a->seguimientoSoloLectura());
    EXPECT_FALSE(a->SalirNombre(QString()));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kNombreIncorrecto});
    EXPECT_EQ(a->ArticuloId, 0);

    a->SalirUnidadMedida(QStringLiteral("PZA"));
    EXPECT_EQ(a->campo(QStringLiteral("UNIDAD_COMPRA")).asString(), QStringLiteral("PZA"));
    ASSERT_TRUE(a->SalirNombre(QStringLiteral("Escalera de aluminio")));
    EXPECT_GT(a->ArticuloId, 0);
    EXPECT_EQ(a->campo(QStringLiteral("ARTICULO_ID")).asInt(), a->ArticuloId);
    // The line list's current row (its first) goes into a new article.
    EXPECT_EQ(a->campo(QStringLiteral("LINEA_ARTICULO_ID")).asInt(), primera);
    EXPECT_EQ(a->campo(QStringLiteral("UNIDAD_VENTA")).asString(), QStringLiteral("PZA"));
    EXPECT_EQ(articulosLlamados(QStringLiteral("Escalera de aluminio")), 0); // not committed

    ASSERT_TRUE(agregarClave(*a, QStringLiteral("ESC-01"), rolPrincipal));
    dialogs->clear();
    EXPECT_FALSE(a->GuardarArticulo(QStringLiteral("Escalera de aluminio")));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kSinImpuestos});
    EXPECT_EQ(articulosLlamados(QStringLiteral("Escalera de aluminio")), 0);

    ASSERT_TRUE(agregarImpuesto(*a, iva));
    EXPECT_TRUE(a->GuardarArticulo(QStringLiteral("Escalera de aluminio")));
    a->CancelarArticulo();
    const int id = a->ArticuloId;
    EXPECT_EQ(scalar(QStringLiteral("SELECT ESTATUS FROM ARTICULOS WHERE ARTICULO_ID = :I"),
                     {{QStringLiteral("I"), id}})
                  .asString(),
              QStringLiteral("A"));
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT FACTOR_RED_PRECIO_CON_IMPTO FROM ARTICULOS WHERE ARTICULO_ID = :I"),
               {{QStringLiteral("I"), id}})
            .asDecimal(),
        Decimal(0));
    EXPECT_EQ(
        count(
            QStringLiteral(
                "SELECT COUNT(*) FROM CLAVES_ARTICULOS WHERE ARTICULO_ID = :I AND CLAVE_ARTICULO = 'ESC-01'"),
            {{QStringLiteral("I"), id}}),
        1);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM IMPUESTOS_ARTICULOS WHERE ARTICULO_ID = :I"),
              {{QStringLiteral("I"), id}}),
        1);

    Busqueda busqueda(TipoBusqueda::ArticuloPorNombre);
    busqueda.opciones.texto = QStringLiteral("escalera");
    busqueda.ArmarBusqueda(modulo.IBDatabase1);
    busqueda.Abrir(modulo.IBDatabase1);
    ASSERT_EQ(busqueda.resultado().filas(), 1);
    EXPECT_EQ(busqueda.resultado().valor(0, QStringLiteral("CLAVE_ARTICULO")).asString(),
              QStringLiteral("ESC-01"));
    busqueda.Cerrar();
}

// A name another article has is refused when leaving it and when saving; nothing is stored.
TEST_F(ArticuloTest, NombreRepetido)
{
    articulo(QStringLiteral("Tornillo"));
    auto a = abrir(0);
    EXPECT_FALSE(a->SalirNombre(QStringLiteral("Tornillo")));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kNombreAsignado});
    dialogs->clear();
    EXPECT_FALSE(a->GuardarArticulo(QStringLiteral("Tornillo")));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kNombreAsignado});
    dialogs->clear();
    EXPECT_FALSE(a->GuardarArticulo(QString()));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kNombreIncorrecto});
    a->CancelarArticulo();
    EXPECT_EQ(articulosLlamados(QStringLiteral("Tornillo")), 1);
}

// The key and tax rows' rules, each refusing the row's post with its message.
TEST_F(ArticuloTest, ReglasDeClavesEImpuestos)
{
    clave(articulo(QStringLiteral("Otro")), QStringLiteral("OTR-1"));
    auto a = abrir(0);
    ASSERT_TRUE(a->SalirNombre(QStringLiteral("Llave inglesa")));
    struct Caso
    {
        const char *nombre;
        QString clave;
        int rol;
        QString mensaje; // empty: accepted
    };
    const Caso casos[] = {
        {"sin rol", QStringLiteral("LLA-1"), 0, Articulo::kIndiqueRol},
        {"clave de otro articulo", QStringLiteral("OTR-1"), rolAlterno, Articulo::kClaveAsignada},
        {"clave nueva", QStringLiteral("LLA-1"), rolPrincipal, QString()},
        {"clave repetida en el mismo articulo", QStringLiteral("LLA-1"), rolAlterno,
         Articulo::kClaveAsignada},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogs->clear();
        EXPECT_EQ(agregarClave(*a, c.clave, c.rol), c.mensaje.isEmpty());
        EXPECT_EQ(dialogs->texts(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        a->claves().cancelar();
    }
    EXPECT_EQ(a->claves().filas(), 1);
    dialogs->clear();
    EXPECT_FALSE(agregarImpuesto(*a, 0));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kIndiqueImpuesto});
    a->impuestos().cancelar();
    // A deleted tax row is deleted with the article's save.
    ASSERT_TRUE(agregarImpuesto(*a, iva));
    ASSERT_TRUE(a->impuestos().borrar(0));
    dialogs->clear();
    EXPECT_FALSE(a->GuardarArticulo(QStringLiteral("Llave inglesa")));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kSinImpuestos});
    a->CancelarArticulo();
    EXPECT_EQ(articulosLlamados(QStringLiteral("Llave inglesa")), 0);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = 'LLA-1'")),
              0);
}

// An existing article: tracking and warranty become read-only, the controls' changes are
// written, and the columns without a control keep what they held.
TEST_F(ArticuloTest, ArticuloExistente)
{
    const int id = articulo(QStringLiteral("Martillo"), 0, QStringLiteral("V"));
    impuesto(id);
    exec(
        QStringLiteral("UPDATE ARTICULOS SET CUENTA_COMPRAS = '5101-01', NOTAS_COMPRAS = 'frágil', "
                       "SEGUIMIENTO = 'L', DIAS_GARANTIA = 30 WHERE ARTICULO_ID = :I"),
        {{QStringLiteral("I"), id}});
    const int ferreteria = linea(QStringLiteral("Ferretería de prueba"));
    auto a = abrir(id);
    EXPECT_TRUE(a->seguimientoSoloLectura());
    EXPECT_EQ(a->campo(QStringLiteral("SEGUIMIENTO")).asString(), QStringLiteral("L"));
    EXPECT_EQ(a->impuestos().filas(), 1);
    a->ElegirLinea(ferreteria);
    a->ponerCampo(QStringLiteral("CONTENIDO_UNIDAD_COMPRA"),
                  Decimal::parse(QStringLiteral("12.5")));
    a->ponerCampo(QStringLiteral("ES_IMPORTADO"), QStringLiteral("S"));
    EXPECT_TRUE(a->GuardarArticulo(QStringLiteral("Martillo de uña")));
    a->CancelarArticulo();
    const auto leer = [&](const char *campo) {
        return scalar(QStringLiteral("SELECT %1 FROM ARTICULOS WHERE ARTICULO_ID = :I")
                          .arg(QString::fromLatin1(campo)),
                      {{QStringLiteral("I"), id}});
    };
    EXPECT_EQ(leer("NOMBRE").asString(), QStringLiteral("Martillo de uña"));
    EXPECT_EQ(leer("LINEA_ARTICULO_ID").asInt(), ferreteria);
    EXPECT_EQ(leer("CONTENIDO_UNIDAD_COMPRA").asDecimal(), Decimal::parse(QStringLiteral("12.5")));
    EXPECT_EQ(leer("ES_IMPORTADO").asString(), QStringLiteral("S"));
    EXPECT_EQ(leer("ESTATUS").asString(), QStringLiteral("V"));
    EXPECT_EQ(leer("CUENTA_COMPRAS").asString(), QStringLiteral("5101-01"));
    EXPECT_EQ(leer("NOTAS_COMPRAS").asString(), QStringLiteral("frágil"));
    EXPECT_EQ(leer("DIAS_GARANTIA").asInt(), 30);
}

// Closing without saving rolls back the article written on leaving its name.
TEST_F(ArticuloTest, CancelarDescartaElArticulo)
{
    auto a = abrir(0);
    ASSERT_TRUE(a->SalirNombre(QStringLiteral("Pinzas")));
    ASSERT_TRUE(agregarImpuesto(*a, iva));
    a->CancelarArticulo();
    EXPECT_EQ(articulosLlamados(QStringLiteral("Pinzas")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IMPUESTOS_ARTICULOS")), 0);
}

// The last numeric key is the greatest number among the keys made only of digits.
TEST_F(ArticuloTest, UltimaClaveNumerica)
{
    struct Caso
    {
        const char *nombre;
        QStringList claves;
        QString mensaje;
    };
    const Caso casos[] = {
        {"9 y 10",
         {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("A1")},
         Articulo::kUltimaClave + QStringLiteral("10")},
        {"ceros a la izquierda",
         {QStringLiteral("99"), QStringLiteral("100"), QStringLiteral("0999")},
         Articulo::kUltimaClave + QStringLiteral("0999")},
        {"veinte digitos",
         {QStringLiteral("99999999999999999999"), QStringLiteral("123")},
         Articulo::kUltimaClave + QStringLiteral("99999999999999999999")},
        {"ninguna numerica",
         {QStringLiteral("A1"), QStringLiteral("1-2"), QStringLiteral("3 "), QStringLiteral("4 5")},
         Articulo::kSinClaveNumerica},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec(QStringLiteral("DELETE FROM CLAVES_ARTICULOS"));
        const int id = articulo(QStringLiteral("Con claves ") + QString::fromLatin1(c.nombre));
        for (const QString &k : c.claves)
            clave(id, k, rolAlterno);
        auto a = abrir(id);
        dialogs->clear();
        a->UltimaClaveNumerica();
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensaje});
        a->CancelarArticulo();
    }
}

// The same search among the keys of the article's line; an article without a line is told to
// choose one first.
TEST_F(ArticuloTest, UltimaClaveNumericaDeLaLinea)
{
    const int ferreteria = linea(QStringLiteral("Ferretería de prueba"));
    const int otra = linea(QStringLiteral("Otra de prueba"));
    clave(articulo(QStringLiteral("Clavo"), ferreteria), QStringLiteral("9"));
    clave(articulo(QStringLiteral("Taquete"), ferreteria), QStringLiteral("10"));
    clave(articulo(QStringLiteral("Foco"), otra), QStringLiteral("500"));
    const int sinLinea = articulo(QStringLiteral("Sin línea"));
    auto a = abrir(sinLinea);
    a->UltimaClaveNumericaLinea();
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kIndiqueLinea});
    dialogs->clear();
    a->ElegirLinea(ferreteria);
    a->UltimaClaveNumericaLinea();
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kUltimaClave + QStringLiteral("10")});
    a->CancelarArticulo();
}

// The stock window: the principal warehouse first, and the host's figures per warehouse.
TEST_F(ArticuloTest, ExistenciaPorAlmacen)
{
    const int id =
        articulo(QStringLiteral("Cemento"), 0, QStringLiteral("A"), QStringLiteral("Bulto"));
    exec(QStringLiteral(
             "INSERT INTO EXISTENCIAS_ALMACEN (ARTICULO_ID, ALMACEN_ID, EXISTENCIA, COMPROMETIDA) "
             "VALUES (:A, 201, 40, 12.5)"),
         {{QStringLiteral("A"), id}});
    Existencia e(modulo.IBDatabase1);
    e.ArticuloId = id;
    e.Abrir();
    ASSERT_FALSE(e.almacenes().isEmpty());
    EXPECT_EQ(e.almacenes().first().nombre, QStringLiteral("Almacén general"));
    for (const auto &almacen : e.almacenes())
        EXPECT_NE(almacen.nombre, QStringLiteral("Bodega cerrada"));
    EXPECT_EQ(e.almacenId(), 201);
    EXPECT_EQ(e.figuras().articulo, QStringLiteral("Cemento"));
    EXPECT_EQ(e.figuras().unidad, QStringLiteral("Bulto"));
    EXPECT_EQ(e.figuras().actual, Decimal(40));
    EXPECT_EQ(e.figuras().comprometida, Decimal::parse(QStringLiteral("12.5")));
    EXPECT_EQ(e.figuras().disponible, Decimal::parse(QStringLiteral("27.5")));
    e.ElegirAlmacen(202);
    EXPECT_EQ(e.figuras().actual, Decimal(0));
    EXPECT_EQ(e.figuras().disponible, Decimal(0));
    e.Aceptar();
}

} // namespace
