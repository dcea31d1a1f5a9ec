/*
 * Tests the save and delete rules of the budget catalogues (account types, funds and cost centres)
 * against a company database seeded with fixed rows. The first test runs a table of rule calls,
 * each in its own transaction through `correr`, and compares the accepted flag, message and focus
 * field with the expected values. It then checks the rows the accepted calls stored. Cases run in
 * order on committed data, so later cases see what earlier ones wrote or deleted. The second test
 * covers concurrent workstations: refusing a stale update, writing only the changed columns, and
 * giving the lock message while another attachment holds a row.
 */
#include "budget/catalogos/CatalogosPresupuesto.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rq;
using namespace rq::presupuesto::catalogos;

namespace {

class CatalogosPresupuestoTest : public test::ModuleDatabaseTest
{
protected:
    // The seed gives fund 8201 two centres and fund 8202 none. Centre 8301 has a null key and 8302
    // has the key 'ALM'. Binding row 8401 ties type 8101 and centre 8302 to an account. This
    // binding is why deleting 8101 and 8302 is refused, while deleting 8102 and 8301 succeeds.
    void SetUp() override
    {
        test::ModuleDatabaseTest::SetUp();
        for (const char *sql :
             {"INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE, CLAVE_TIPO_CUENTA) "
              "VALUES (8101, 'Gasto corriente', 'GC')",
              "INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE, CLAVE_TIPO_CUENTA) "
              "VALUES (8102, 'Inversión', 'IN')",
              "INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) "
              "VALUES (8201, 'Recursos propios', 'RP')",
              "INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) "
              "VALUES (8202, 'Federal', 'FE')",
              "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, "
              "CLAVE_CENTRO) VALUES (8301, 8201, 'Dirección', NULL)",
              "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, "
              "CLAVE_CENTRO) VALUES (8302, 8201, 'Almacén', 'ALM')",
              "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, "
              "CENTRO_COSTO_ID, TIPO_CUENTA_ID) VALUES (8401, 202, 8302, 8101)"})
            test::execCommitted(db(), QString::fromUtf8(sql));
    }
    Database &db() { return companyDatabase(); }

    // Runs a rule on a transaction of its own, committing only what it accepted.
    ResultadoCatalogo correr(const std::function<ResultadoCatalogo(Transaction &)> &regla)
    {
        Transaction tr(db());
        const ResultadoCatalogo r = regla(tr);
        tr.commit();
        return r;
    }
};

// One expected outcome per rule call. `foco` names the field the window should focus, and it is
// empty when the rule names none.
struct Caso
{
    const char *nombre;
    std::function<ResultadoCatalogo(Transaction &)> regla;
    const char *mensaje; // empty: accepted
    const char *foco;
};

TEST_F(CatalogosPresupuestoTest, ReglasDeGuardarYEliminar)
{
    // Order matters. "fondo: nuevo" must insert 'Estatal'/'ES' before the final query looks for
    // it, and "tipo: libre" must run after the case that modifies 8102.
    const Caso casos[] = {
        {"tipo: nombre repetido",
         [](Transaction &t) {
             // An id of 0 asks for a new row. The name is already used by 8102, so the rule
             // refuses it on the name.
             return GuardarTipoCuenta(t, {0, "Inversión", "XX"});
         },
         "Ya se encuentra registrado este nombre para tipo de cuenta.", "NOMBRE"},
        {"tipo: clave repetida",
         [](Transaction &t) {
             return GuardarTipoCuenta(t, {0, "Otro", "GC"});
         },
         "Ya se encuentra registrado esta clave para tipo de cuenta.", "CLAVE"},
        {"tipo: sin nombre",
         [](Transaction &t) {
             return GuardarTipoCuenta(t, {0, "", "ZZ"});
         },
         "Debe indicar el nombre.", "NOMBRE"},
        {"tipo: sin clave",
         [](Transaction &t) {
             return GuardarTipoCuenta(t, {0, "Nuevo", ""});
         },
         "Debe indicar la clave.", "CLAVE"},
        {"tipo: el propio nombre al modificar",
         [](Transaction &t) {
             // Saving 8102 with its own name is accepted, so the duplicate-name check leaves out
             // the row being modified.
             return GuardarTipoCuenta(t, {8102, "Inversión", "IV"});
         },
         "", ""},
        {"tipo: usado por una cuenta", [](Transaction &t) { return EliminarTipoCuenta(t, 8101); },
         "No es posible eliminar este tipo de cuenta porque está relacionado a otro registro.", ""},
        {"tipo: libre", [](Transaction &t) { return EliminarTipoCuenta(t, 8102); }, "", ""},
        {"fondo: sin nombre",
         [](Transaction &t) {
             // A name made only of a space is refused like an empty one.
             return GuardarFondo(t, {0, " ", "X"});
         },
         "Indique un nombre para el fondo.", "NOMBRE"},
        {"fondo: sin clave",
         [](Transaction &t) {
             return GuardarFondo(t, {0, "Estatal", ""});
         },
         "Indique una clave para el fondo.", "CLAVE"},
        {"fondo: nombre repetido",
         [](Transaction &t) {
             return GuardarFondo(t, {0, "Federal", "ES"});
         },
         "Ya se encuentra registrado este nombre para un tipo de fondo.", "NOMBRE"},
        {"fondo: clave repetida",
         [](Transaction &t) {
             return GuardarFondo(t, {0, "Estatal", "RP"});
         },
         "Ya se encuentra registrada esta clave para un tipo de fondo.", "CLAVE"},
        {"fondo: nuevo",
         [](Transaction &t) {
             return GuardarFondo(t, {0, "Estatal", "ES"});
         },
         "", ""},
        {"fondo: su propio nombre y clave al modificar",
         [](Transaction &t) {
             return GuardarFondo(t, {8202, "Federal", "FE"});
         },
         "", ""},
        {"fondo: con centros", [](Transaction &t) { return EliminarFondo(t, 8201); },
         "No es posible eliminar este tipo de fondo porque está relacionado a otro registro.", ""},
        {"fondo: sin centros", [](Transaction &t) { return EliminarFondo(t, 8202); }, "", ""},
        {"centro: sin nombre",
         [](Transaction &t) {
             // The fields are id, fund, name, key and the value the final query reads back as
             // DEPTO_CO_ID.
             return GuardarCentroCosto(t, {0, 8201, "", "", 0});
         },
         "Indique un nombre para el centro de costos.", "NOMBRE"},
        {"centro: nombre repetido",
         [](Transaction &t) {
             return GuardarCentroCosto(t, {0, 8201, "Almacén", "", 0});
         },
         "Ya se encuentra registrado este nombre para un centro de costos.", "NOMBRE"},
        {"centro: clave repetida",
         [](Transaction &t) {
             return GuardarCentroCosto(t, {0, 8201, "Compras", "ALM", 0});
         },
         "Ya se encuentra registrada esta clave para un centro de costos.", "CLAVE"},
        {"centro: dos claves vacías",
         [](Transaction &t) {
             // Centre 8301 already has a null key, yet a second centre with an empty key is
             // accepted. The final query shows the key was stored as NULL, and NULL keys do not
             // clash with each other.
             return GuardarCentroCosto(t, {0, 8201, "Compras", "", 301});
         },
         "", ""},
        {"centro: su propio nombre y clave al modificar",
         [](Transaction &t) {
             return GuardarCentroCosto(t, {8302, 8201, "Almacén", "ALM", 0});
         },
         "", ""},
        {"centro: con cuentas", [](Transaction &t) { return EliminarCentroCosto(t, 8302); },
         "No es posible eliminar este centro de costos porque está relacionado a otro registro.",
         ""},
        {"centro: sin cuentas", [](Transaction &t) { return EliminarCentroCosto(t, 8301); }, "",
         ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const ResultadoCatalogo r = correr(c.regla);
        // `ok` must be true exactly when the expected message is empty, so a refusal always
        // carries a message.
        EXPECT_EQ(r.ok, QString::fromUtf8(c.mensaje).isEmpty());
        EXPECT_EQ(r.mensaje.toStdString(), c.mensaje);
        EXPECT_EQ(r.foco.toStdString(), c.foco);
    }
    // What was accepted is stored: the new centre's empty key as null, ids from the triggers.
    EXPECT_EQ(
        test::firstValue(
            db(), QStringLiteral(
                      "SELECT COUNT(*) FROM QZRQ_CENTROS_COSTOS WHERE NOMBRE = 'Compras' "
                      "AND CLAVE_CENTRO IS NULL AND DEPTO_CO_ID = 301 AND CENTRO_COSTO_ID > 0"))
            .asInt(),
        1);
    // The fund created by "fondo: nuevo" was stamped with the session user as its creator and was
    // given a positive id.
    EXPECT_EQ(test::firstValue(
                  db(), QStringLiteral("SELECT COUNT(*) FROM QZRQ_FONDOS WHERE CLAVE_FONDO = 'ES' "
                                       "AND USUARIO_CREADOR = CURRENT_USER AND FONDO_ID > 0"))
                  .asInt(),
              1);
    // Only 8101 remains: 8102 was deleted, and every attempt to add a new type was refused.
    EXPECT_EQ(
        test::firstValue(db(), QStringLiteral("SELECT COUNT(*) FROM QZRQ_TIPOS_CUENTAS")).asInt(),
        1);
}

} // namespace

namespace {

// Two workstations: an update re-reads the row under a lock and refuses a row changed since
// the window read it; only the columns the user changed are written; a row another
// workstation holds gives the lock message.
TEST_F(CatalogosPresupuestoTest, DosEstaciones)
{
    // The fund is read in a transaction that ends at the end of the lambda. `leido` stands for
    // what a window showed when it opened.
    const std::optional<Fondo> leido = [&] {
        Transaction tr(db());
        return Fondos(tr).Leer(8202);
    }();
    ASSERT_TRUE(leido);
    // A committed change to the key makes `leido` stale, because the row now holds 'FX' where
    // `leido` holds 'FE'.
    test::execCommitted(
        db(), QStringLiteral("UPDATE QZRQ_FONDOS SET CLAVE_FONDO = 'FX' WHERE FONDO_ID = 8202"));
    ResultadoCatalogo r = correr([&](Transaction &t) {
        // The third argument is the row as it was read. The rule re-reads the row, sees it differs
        // from `leido`, and refuses with an error.
        return GuardarFondo(t, {8202, "Federal 2", "FE"}, leido);
    });
    EXPECT_EQ(r.mensaje, kMensajeModificado);
    EXPECT_TRUE(r.esError);

    // Read again: only the name changes; the other workstation's key stays.
    const Fondo actual{8202, "Federal", "FX"};
    // The new values match `actual` except for the name. The stored result 'Federal 2/FX' shows
    // that the key written by the other workstation was kept.
    r = correr([&](Transaction &t) { return GuardarFondo(t, {8202, "Federal 2", "FX"}, actual); });
    EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(
        test::firstValue(
            db(), QStringLiteral(
                      "SELECT NOMBRE || '/' || CLAVE_FONDO FROM QZRQ_FONDOS WHERE FONDO_ID = 8202"))
            .asString()
            .toStdString(),
        "Federal 2/FX");

    // A second attachment opens its own connection. Its uncommitted no-op UPDATE still holds
    // centre 8301, so this fixture's transactions cannot take that row.
    Database otra;
    otra.attach(adminParams(companyPath()));
    Transaction bloqueo(otra);
    Query q(bloqueo, QStringLiteral("UPDATE QZRQ_CENTROS_COSTOS SET NOMBRE = NOMBRE "
                                    "WHERE CENTRO_COSTO_ID = 8301"));
    q.execute();
    const struct
    {
        const char *nombre;
        std::function<ResultadoCatalogo(Transaction &)> regla;
    } bloqueados[] = {
        {"guardar",
         [](Transaction &t) {
             return GuardarCentroCosto(t, {8301, 8201, "Dir", "", 0});
         }},
        {"eliminar", [](Transaction &t) { return EliminarCentroCosto(t, 8301); }},
    };
    // Both saving and deleting the held centre give the lock message, rather than waiting or
    // returning a generic error.
    for (const auto &c : bloqueados) {
        SCOPED_TRACE(c.nombre);
        r = correr(c.regla);
        EXPECT_EQ(r.mensaje, kMensajeBloqueo);
    }
    // After the lock is released, the centre still has its seeded name. This shows the refused
    // save of "Dir" wrote nothing.
    bloqueo.rollback();
    EXPECT_EQ(test::firstValue(
                  db(), QStringLiteral(
                            "SELECT NOMBRE FROM QZRQ_CENTROS_COSTOS WHERE CENTRO_COSTO_ID = 8301"))
                  .asString()
                  .toStdString(),
              "Dirección");
}

} // namespace
