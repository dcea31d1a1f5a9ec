/*
 * Exercises the article window's logic, Articulo, and the stock window, Existencia, against a
 * company database prepared by the BusquedasTest fixture. An article is loaded with
 * CargarArticulo, where an ArticuloId of 0 means a new one. SalirNombre writes the row inside the
 * window's open transaction. Key and tax rows go through the claves() and impuestos() grids with
 * insertar, ponerValor, post and borrar. GuardarArticulo commits, and CancelarArticulo rolls back
 * whatever is uncommitted. Messages land in the fixture's dialogs recorder, and stored state is
 * checked with separate queries; two tests attach two connections as a COMPRADOR user to pit one
 * workstation against another.
 */
#include "purchasing/articulos/Articulo.h"
#include "purchasing/articulos/Busquedas.h"
#include "purchasing/articulos/Existencia.h"
#include "common/errores/MensajeError.h"
#include "tests/purchasing/articulos/BusquedasFixture.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/RechazoSinBloqueo.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace rq;
using namespace rq::busquedas;

namespace {

class ArticuloTest : public test::BusquedasTest
{
protected:
    // Opens the window on the module's connection; an id of 0 means a new article. A failed load
    // is reported through EXPECT_TRUE, but the object is still returned, so the test goes on to
    // its own checks.
    std::unique_ptr<Articulo> abrir(int id)
    {
        auto a = std::make_unique<Articulo>(modulo.IBDatabase1);
        a->ArticuloId = id;
        EXPECT_TRUE(a->CargarArticulo());
        return a;
    }

    // Counts rows named nombre as the fixture's query sees them; a row written by SalirNombre but
    // not yet saved counts 0 here.
    int articulosLlamados(const QString &nombre)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM ARTICULOS WHERE NOMBRE = :N"),
                     {{QStringLiteral("N"), nombre}});
    }

    // Adds a key row as the grid does.
    static bool agregarClave(Articulo &a, const QString &clave, int rol)
    {
        // insertar returns the index of the new pending row, and ponerValor addresses that index.
        const int fila = a.claves().insertar();
        a.claves().ponerValor(fila, QStringLiteral("CLAVE_ARTICULO"), clave);
        // A role of 0 or less leaves ROL_CLAVE_ART_ID unset, which is the case refused with
        // kIndiqueRol.
        if (rol > 0)
            a.claves().ponerValor(fila, QStringLiteral("ROL_CLAVE_ART_ID"), rol);
        // post applies the key rules; on a refusal it returns false and the message goes to
        // dialogs.
        return a.claves().post();
    }

    bool agregarImpuesto(Articulo &a, int impuestoId)
    {
        const int fila = a.impuestos().insertar();
        // An id of 0 or less posts a null IMPUESTO_ID, which the tax rule refuses with
        // kIndiqueImpuesto.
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
    // This line is created before the window opens, so it is the first row of the line list, the
    // row a new article takes.
    const int primera = linea(QStringLiteral("Aaa primera de prueba"));
    auto a = abrir(0);
    EXPECT_FALSE(a->seguimientoSoloLectura());
    // An empty name is refused before any row exists, so ArticuloId stays 0.
    EXPECT_FALSE(a->SalirNombre(QString()));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kNombreIncorrecto});
    EXPECT_EQ(a->ArticuloId, 0);

    // The purchase unit is set before the name. It is kept when the row is written and also
    // appears as the sale unit.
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
    // With a key but no tax, the save is refused and nothing is committed yet.
    EXPECT_FALSE(a->GuardarArticulo(QStringLiteral("Escalera de aluminio")));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kSinImpuestos});
    EXPECT_EQ(articulosLlamados(QStringLiteral("Escalera de aluminio")), 0);

    ASSERT_TRUE(agregarImpuesto(*a, iva));
    EXPECT_TRUE(a->GuardarArticulo(QStringLiteral("Escalera de aluminio")));
    // The save has already committed, so cancelling afterwards leaves the stored article and its
    // rows in place.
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

    // A lower-case fragment of the name finds the new article together with its key.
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
    // A committed article that holds the name the new window will try.
    articulo(QStringLiteral("Tornillo"));
    auto a = abrir(0);
    EXPECT_FALSE(a->SalirNombre(QStringLiteral("Tornillo")));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kNombreAsignado});
    dialogs->clear();
    EXPECT_FALSE(a->GuardarArticulo(QStringLiteral("Tornillo")));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kNombreAsignado});
    dialogs->clear();
    // An empty name at save time gets kNombreIncorrecto instead of the duplicate message.
    EXPECT_FALSE(a->GuardarArticulo(QString()));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kNombreIncorrecto});
    a->CancelarArticulo();
    EXPECT_EQ(articulosLlamados(QStringLiteral("Tornillo")), 1);
}

// The key and tax rows' rules, each refusing the row's post with its message.
TEST_F(ArticuloTest, ReglasDeClavesEImpuestos)
{
    // A committed key on another article, used by the cross-article collision case.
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
    // The cases run in order on one article. cancelar after a refused post drops the pending row,
    // while the accepted "clave nueva" stays posted. So the last case collides with LLA-1 of this
    // same article, and one key row remains at the end.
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
    // Row 0 is the row just posted. Deleting it leaves the article without a tax, so the save
    // below is refused with kSinImpuestos.
    ASSERT_TRUE(a->impuestos().borrar(0));
    dialogs->clear();
    EXPECT_FALSE(a->GuardarArticulo(QStringLiteral("Llave inglesa")));
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kSinImpuestos});
    // The rollback removes both the article row and its posted LLA-1 key.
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
    // The 'V' passed here is read back as ESTATUS after the save, so the save must keep it.
    const int id = articulo(QStringLiteral("Martillo"), 0, QStringLiteral("V"));
    // One tax row, so the save is not refused for lacking a tax.
    impuesto(id);
    // These columns have no control in the window, and tracking and warranty get values too; all
    // are set directly before the window loads.
    exec(
        QStringLiteral("UPDATE ARTICULOS SET CUENTA_COMPRAS = '5101-01', NOTAS_COMPRAS = 'frágil', "
                       "SEGUIMIENTO = 'L', DIAS_GARANTIA = 30 WHERE ARTICULO_ID = :I"),
        {{QStringLiteral("I"), id}});
    const int ferreteria = linea(QStringLiteral("Ferretería de prueba"));
    auto a = abrir(id);
    // For an existing article, tracking is read-only, but its stored value is still loaded.
    EXPECT_TRUE(a->seguimientoSoloLectura());
    EXPECT_EQ(a->campo(QStringLiteral("SEGUIMIENTO")).asString(), QStringLiteral("L"));
    EXPECT_EQ(a->impuestos().filas(), 1);
    // The new line, the two field edits and the rename are the window's changes. The reads below
    // check that each was written and that the untouched columns kept their values.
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

// Two buyers edit one article, each at a workstation of their own. The window wrote its whole
// copy of the article, and of a key or tax row it posted or deleted, over what the other had
// committed since the window read it. Each write now re-reads its row under a no-wait lock:
// a row changed or removed meanwhile is refused with the stale-copy message and nothing is
// written; a change committed between that re-read and the write meets the lock.
TEST_F(ArticuloTest, UnCambioDeOtraEstacionNoSePisa)
{
    // Both connections log in as a COMPRADOR user. estacion backs the window under test, and
    // otraEstacion acts as the other workstation that commits its changes.
    const ConnectParams comprador = test::comoUsuarioDelRol(
        companyDatabase(), adminParams(companyPath()), QStringLiteral("COMPRADOR"));
    Database estacion;
    estacion.attach(comprador);
    Database otraEstacion;
    otraEstacion.attach(comprador);
    // A second tax, so the tax cases have another IMPUESTO_ID to change to.
    const int otroImpuesto = nuevoId();
    exec(QStringLiteral("INSERT INTO IMPUESTOS (IMPUESTO_ID, NOMBRE, PCTJE_IMPUESTO) "
                        "VALUES (:ID, 'Otro de prueba', 8)"),
         {{QStringLiteral("ID"), otroImpuesto}});
    // The article, its keys and its taxes as stored.
    const auto guardado = [&](int id) {
        // Folds name, sale unit, notes, key list and tax list into one slash-separated string, so
        // a single comparison catches a write to any of them. For example, the final check expects
        // "Taladro de mano/CAJA//TDM-2/" followed by iva, where the empty notes leave "//".
        return scalar(QStringLiteral(
                          "SELECT A.NOMBRE || '/' || COALESCE(A.UNIDAD_VENTA, '') || '/' || "
                          "COALESCE(CAST(A.NOTAS_COMPRAS AS VARCHAR(100)), '') || '/' || "
                          "COALESCE((SELECT LIST(C.CLAVE_ARTICULO) FROM CLAVES_ARTICULOS C "
                          "WHERE C.ARTICULO_ID = A.ARTICULO_ID), '') || '/' || "
                          "COALESCE((SELECT LIST(I.IMPUESTO_ID) FROM IMPUESTOS_ARTICULOS I "
                          "WHERE I.ARTICULO_ID = A.ARTICULO_ID), '') "
                          "FROM ARTICULOS A WHERE A.ARTICULO_ID = :I"),
                      {{QStringLiteral("I"), id}})
            .asString();
    };
    struct Caso
    {
        const char *que;
        const char *otra;                     // committed at the other workstation; %1 the article
        std::function<bool(Articulo &)> aqui; // this window's edit before its save
    };
    // Changes only the unit. Each case saves under the name it loaded, so a refusal comes from the
    // stale copy and not from the name rules.
    const auto renombrar = [](Articulo &a) {
        a.SalirUnidadMedida(QStringLiteral("CAJA"));
        return true;
    };
    const Caso casos[] = {
        {"renamed there, unit changed here",
         "UPDATE ARTICULOS SET NOMBRE = 'Taladro de banco' WHERE ARTICULO_ID = %1", renombrar},
        {"notes changed there, unit changed here",
         "UPDATE ARTICULOS SET NOTAS_COMPRAS = 'con broquero' WHERE ARTICULO_ID = %1", renombrar},
        {"deleted there, unit changed here", "DELETE FROM ARTICULOS WHERE ARTICULO_ID = %1",
         renombrar},
        {"key changed there and here",
         "UPDATE CLAVES_ARTICULOS SET CLAVE_ARTICULO = 'OTRA-' || ARTICULO_ID WHERE ARTICULO_ID = %1",
         [](Articulo &a) {
             return a.claves().ponerValor(0, QStringLiteral("CLAVE_ARTICULO"),
                                          QStringLiteral("TAL-AQUI"));
         }},
        {"key changed there, deleted here",
         "UPDATE CLAVES_ARTICULOS SET CLAVE_ARTICULO = 'OTRA-' || ARTICULO_ID WHERE ARTICULO_ID = %1",
         [](Articulo &a) { return a.claves().borrar(0); }},
        {"tax changed there and here",
         "UPDATE IMPUESTOS_ARTICULOS SET IMPUESTO_ID = (SELECT MIN(IMPUESTO_ID) FROM IMPUESTOS "
         "WHERE NOMBRE = 'Otro de prueba') WHERE ARTICULO_ID = %1",
         [&](Articulo &a) {
             // Sets row 0 to iva and adds row 1 with otroImpuesto; && stops at the first refused
             // step, which makes the edit false.
             return a.impuestos().ponerValor(0, QStringLiteral("IMPUESTO_ID"), iva) &&
                    a.impuestos().insertar() >= 0 &&
                    a.impuestos().ponerValor(1, QStringLiteral("IMPUESTO_ID"), otroImpuesto);
         }},
        {"tax removed there, deleted here",
         "DELETE FROM IMPUESTOS_ARTICULOS WHERE ARTICULO_ID = %1",
         [](Articulo &a) { return a.impuestos().borrar(0); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        // Each case gets its own article, key and tax, named with a fresh id so names never
        // collide across cases.
        const int id = articulo(QStringLiteral("Taladro %1").arg(nuevoId()));
        clave(id, QStringLiteral("TAL-%1").arg(id));
        impuesto(id);
        Articulo a(estacion);
        a.ArticuloId = id;
        ASSERT_TRUE(a.CargarArticulo());
        const QString nombre = a.campo(QStringLiteral("NOMBRE")).asString();
        // This commit comes after the window loaded, so the window's copy of the row is stale.
        test::execCommitted(otraEstacion, QString::fromLatin1(c.otra).arg(id));
        // Taken after the other workstation's commit: the state that must survive the window's
        // attempt.
        const QString antes = guardado(id);
        dialogs->clear();
        const bool editado = c.aqui(a);
        // The refusal may come at the edit itself or at the save; either way, the last message
        // must be the stale-copy one.
        EXPECT_FALSE(editado && a.GuardarArticulo(nombre));
        EXPECT_EQ(dialogs->lastText(), kMensajeModificado);
        a.CancelarArticulo();
        EXPECT_EQ(guardado(id), antes);
    }

    // Read again, the article and its key are written; a change committed between the locked
    // re-read and the write meets the lock, and neither is written over the other.
    const int id = articulo(QStringLiteral("Taladro de mano"));
    clave(id, QStringLiteral("TDM-1"));
    impuesto(id);
    // The key row's id identifies the row that the interposed change targets.
    const QString claveId =
        scalar(QStringLiteral("SELECT CLAVE_ARTICULO_ID FROM CLAVES_ARTICULOS WHERE "
                              "ARTICULO_ID = :I"),
               {{QStringLiteral("I"), id}})
            .asString();
    struct Interpuesto
    {
        const char *que;
        test::CambioInterpuesto::Fila fila;
        const char *cambio;
        std::function<bool(Articulo &)> aqui;
    };
    // Each entry gives the table and key columns of a row, the SET clause the interposed change
    // runs on it, and this window's edit of the same row.
    const Interpuesto interpuestos[] = {
        {"the article",
         {"ARTICULOS", {{"ARTICULO_ID", QString::number(id)}}},
         "NOMBRE = 'Taladro ajeno'",
         renombrar},
        {"a key",
         {"CLAVES_ARTICULOS", {{"CLAVE_ARTICULO_ID", claveId}}},
         "CLAVE_ARTICULO = 'TDM-AJENA'",
         [](Articulo &a) {
             return a.claves().ponerValor(0, QStringLiteral("CLAVE_ARTICULO"),
                                          QStringLiteral("TDM-2"));
         }},
    };
    for (const Interpuesto &c : interpuestos) {
        SCOPED_TRACE(c.que);
        Articulo a(estacion);
        a.ArticuloId = id;
        ASSERT_TRUE(a.CargarArticulo());
        const QString antes = guardado(id);
        {
            // cambio exists only within this block. The window's save inside the block must meet
            // the interposed change as a lock conflict, and the change must report that it found
            // the lock.
            test::CambioInterpuesto cambio(companyDatabase(), c.fila,
                                           QString::fromLatin1(c.cambio));
            dialogs->clear();
            EXPECT_FALSE(c.aqui(a) && a.GuardarArticulo(QStringLiteral("Taladro de mano")));
            EXPECT_EQ(dialogs->lastText(), kMensajeBloqueo);
            EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
            EXPECT_FALSE(cambio.seQuedo());
            a.CancelarArticulo();
        }
        // Neither the window's edit nor the interposed change is stored.
        EXPECT_EQ(guardado(id), antes);
    }
    // With no change in between, the unit and the key edit commit together in one save.
    Articulo a(estacion);
    a.ArticuloId = id;
    ASSERT_TRUE(a.CargarArticulo());
    a.SalirUnidadMedida(QStringLiteral("CAJA"));
    ASSERT_TRUE(
        a.claves().ponerValor(0, QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("TDM-2")));
    EXPECT_TRUE(a.GuardarArticulo(QStringLiteral("Taladro de mano")))
        << dialogs->lastText().toStdString();
    a.CancelarArticulo();
    EXPECT_EQ(guardado(id), QStringLiteral("Taladro de mano/CAJA//TDM-2/%1").arg(iva));
}

// Closing without saving rolls back the article written on leaving its name.
TEST_F(ArticuloTest, CancelarDescartaElArticulo)
{
    // The tax row is posted in the same transaction as the article, so one rollback removes both.
    // The second count covers the whole table.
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
    // Keys compare as numbers, not as text, so "10" beats "9". "0999", which is 999, beats "100",
    // and the message shows the key as stored, leading zero included. Twenty nines exceed the
    // 64-bit unsigned range yet are still reported. A letter, a hyphen, or a trailing or inner
    // space makes a key non-numeric, so the last case gets kSinClaveNumerica.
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
        // Clears every key so that keys from earlier cases cannot win.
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
    // "500" belongs to the other line, so it must not win over "10" from this line.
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
    // The search uses the line chosen in the window, even though it is not saved.
    a->ElegirLinea(ferreteria);
    a->UltimaClaveNumericaLinea();
    EXPECT_EQ(dialogs->texts(), QStringList{Articulo::kUltimaClave + QStringLiteral("10")});
    a->CancelarArticulo();
}

// The stock window: the principal warehouse first, and the host's figures per warehouse.
TEST_F(ArticuloTest, ExistenciaPorAlmacen)
{
    // Committed with the unit "Bulto", which the stock figures repeat.
    const int id =
        articulo(QStringLiteral("Cemento"), 0, QStringLiteral("A"), QStringLiteral("Bulto"));
    // Stock exists only in warehouse 201: 40 on hand and 12.5 committed, so 40 - 12.5 = 27.5 is
    // available.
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
    // The selection starts at 201, the warehouse that has the stock row.
    EXPECT_EQ(e.almacenId(), 201);
    EXPECT_EQ(e.figuras().articulo, QStringLiteral("Cemento"));
    EXPECT_EQ(e.figuras().unidad, QStringLiteral("Bulto"));
    EXPECT_EQ(e.figuras().actual, Decimal(40));
    EXPECT_EQ(e.figuras().comprometida, Decimal::parse(QStringLiteral("12.5")));
    EXPECT_EQ(e.figuras().disponible, Decimal::parse(QStringLiteral("27.5")));
    // Warehouse 202 has no stock row, so all its figures read 0.
    e.ElegirAlmacen(202);
    EXPECT_EQ(e.figuras().actual, Decimal(0));
    EXPECT_EQ(e.figuras().disponible, Decimal(0));
    e.Aceptar();
}

} // namespace

// The article window keeps its transaction until "Guardar" or "Cancelar": the article's row,
// refused after it was re-read under a lock (changed at another workstation, or given a name
// another article has), is free for the other workstation at once, while the refusal is on
// screen and after it (see RechazoSinBloqueo.h). The buyer works as COMPRADOR.
TEST_F(ArticuloTest, UnArticuloRechazadoNoQuedaBloqueado)
{
    const ConnectParams comprador = test::comoUsuarioDelRol(
        companyDatabase(), adminParams(companyPath()), QStringLiteral("COMPRADOR"));
    Database estacion;
    estacion.attach(comprador);
    Database otraEstacion;
    otraEstacion.attach(comprador);
    const int id = articulo(QStringLiteral("Taladro rechazado"));
    articulo(QStringLiteral("Taladro ajeno"));
    // Kept outside the cases so that each abrirArticulo can roll back the previous window before
    // opening a new one.
    std::unique_ptr<Articulo> ventana;
    int base = 0;
    const auto abrirArticulo = [&] {
        if (ventana)
            ventana->CancelarArticulo();
        // Counts the open transactions on estacion before the window starts. abierta is true while
        // the window holds one more, which shows its transaction survives the refusal.
        base = test::transaccionesAbiertas(estacion);
        ventana = std::make_unique<Articulo>(estacion);
        ventana->ArticuloId = id;
        EXPECT_TRUE(ventana->CargarArticulo());
        dialogs->clear();
    };
    const auto abierta = [&] { return test::transaccionesAbiertas(estacion) > base; };
    // The other workstation's write to the same row, tried to show that the refused row is not
    // locked.
    const QString otraEscribe =
        QStringLiteral("UPDATE ARTICULOS SET NOTAS_COMPRAS = 'revisado' WHERE ARTICULO_ID = %1")
            .arg(id);
    // In the first case the article is renamed at the other workstation after loading, so
    // SalirNombre meets the stale copy. In the second, a committed article already has the name,
    // which gives kNombreAsignado.
    const test::CasoRechazo casos[] = {
        {"renamed there, renamed here",
         [&] {
             abrirArticulo();
             test::execCommitted(otraEstacion, QStringLiteral("UPDATE ARTICULOS SET NOMBRE = "
                                                              "'Taladro otro' WHERE ARTICULO_ID "
                                                              "= %1")
                                                   .arg(id));
             return test::Escrito{ventana->SalirNombre(QStringLiteral("Taladro de banco")),
                                  dialogs->lastText()};
         },
         kMensajeModificado, abierta, otraEscribe},
        {"given the name of another article",
         [&] {
             abrirArticulo();
             return test::Escrito{ventana->SalirNombre(QStringLiteral("Taladro ajeno")),
                                  dialogs->lastText()};
         },
         Articulo::kNombreAsignado, abierta, otraEscribe},
    };
    test::probarRechazosSinBloqueo(otraEstacion, *dialogs, casos);
    // Rolls back the window left open by the last case.
    ventana->CancelarArticulo();
}
