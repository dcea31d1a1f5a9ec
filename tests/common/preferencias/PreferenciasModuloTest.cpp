#include "common/errores/MensajeError.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rq;

namespace {

class PreferenciasModuloTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        database.attach(adminParams(companyPath()));
        Transaction tr(database);
        Query borrar(
            tr, QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE STARTING WITH 'PRUEBA'"));
        borrar.execute();
        tr.commit();
    }

    // Rows of the key and the id of the last one, as another reader sees them after commit.
    std::pair<int, int> filas(const QString &nombre)
    {
        Transaction tr(database);
        Query q(tr, QStringLiteral("SELECT ELEMENTO_ID FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"));
        q.bind("N", nombre).execute();
        int n = 0;
        int id = 0;
        while (!q.eof()) {
            ++n;
            id = q.field("ELEMENTO_ID").asInt();
            q.next();
        }
        return {n, id};
    }

    Database database;
};

TEST_F(PreferenciasModuloTest, WritesUpdateTheKeysRowOrCreateIt)
{
    {
        Transaction tr(database);
        PreferenciasModulo preferencias(tr);
        EXPECT_FALSE(preferencias.Leer(QStringLiteral("PRUEBA_A")));
        EXPECT_FALSE(preferencias.Actualizar(QStringLiteral("PRUEBA_A"), QStringLiteral("x")));
        EXPECT_TRUE(preferencias.Crear(QStringLiteral("PRUEBA_A"), QStringLiteral(""), 987654));
        EXPECT_EQ(preferencias.Leer(QStringLiteral("PRUEBA_A")), QString());
        EXPECT_TRUE(preferencias.Actualizar(QStringLiteral("PRUEBA_A"), QStringLiteral("uno")));
        preferencias.Escribir(QStringLiteral("PRUEBA_B"), QStringLiteral("dos"));
        preferencias.Escribir(QStringLiteral("PRUEBA_B"), QStringLiteral("tres"));
        tr.commit();
    }
    EXPECT_EQ(filas(QStringLiteral("PRUEBA_A")), std::make_pair(1, 987654));
    EXPECT_EQ(filas(QStringLiteral("PRUEBA_B")).first, 1);
    Transaction tr(database);
    PreferenciasModulo preferencias(tr);
    EXPECT_EQ(preferencias.Leer(QStringLiteral("PRUEBA_A")), QStringLiteral("uno"));
    EXPECT_EQ(preferencias.LeerONo(QStringLiteral("PRUEBA_B")), QStringLiteral("tres"));
    EXPECT_EQ(preferencias.LeerONo(QStringLiteral("PRUEBA_C")), QStringLiteral("N"));
}

TEST_F(PreferenciasModuloTest, NothingIsKeptWhenTheCallersTransactionRollsBack)
{
    {
        Transaction tr(database);
        PreferenciasModulo preferencias(tr);
        EXPECT_EQ(preferencias.LeerOCrear(QStringLiteral("PRUEBA_D"), QStringLiteral("S")),
                  QStringLiteral("S"));
        preferencias.Escribir(QStringLiteral("PRUEBA_E"), QStringLiteral("S"));
        tr.rollback();
    }
    EXPECT_EQ(filas(QStringLiteral("PRUEBA_D")).first, 0);
    EXPECT_EQ(filas(QStringLiteral("PRUEBA_E")).first, 0);
}

// Two workstations writing a preference that has no row yet (the start-up storing the budget
// period, the capture period's first showing, the preferences window creating its keys), both
// as a host user. The database keeps one row per name: when the other workstation's new row is
// not committed yet, the write is a lock conflict (the user reads the lock message) and stores
// nothing; when the other's row was committed between the look-up and the insert, the write
// goes on with it. Either way the name has one row.
TEST_F(PreferenciasModuloTest, TwoWorkstationsStoreOneRowPerName)
{
    struct Caso
    {
        const char *nombre;
        // The write; what it answers.
        std::function<QString(PreferenciasModulo &, const QString &clave)> escribir;
        const char *respuesta; // once the other's row was committed in between
        const char *guardado;  // the value stored then
    };
    const Caso casos[] = {
        {"Escribir",
         [](PreferenciasModulo &p, const QString &clave) {
             p.Escribir(clave, QStringLiteral("Mía"));
             return QStringLiteral("escrita");
         },
         "escrita", "Mía"},
        {"LeerOCrear",
         [](PreferenciasModulo &p, const QString &clave) {
             return p.LeerOCrear(clave, QStringLiteral("Mía"));
         },
         "De la otra", "De la otra"},
        {"Crear",
         [](PreferenciasModulo &p, const QString &clave) {
             return p.Crear(clave, QStringLiteral("Mía"), -1) ? QStringLiteral("creada")
                                                              : QStringLiteral("ya estaba");
         },
         "ya estaba", "De la otra"},
    };
    Database &admin = companyDatabase();
    const ConnectParams comprador =
        test::comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("COMPRADOR"));
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        {
            SCOPED_TRACE("the other's row not committed");
            const QString clave = QStringLiteral("PRUEBA_%1").arg(++n);
            Database otra;
            Database esta;
            otra.attach(comprador);
            esta.attach(comprador);
            Transaction trOtra(otra);
            PreferenciasModulo(trOtra).Escribir(clave, QStringLiteral("De la otra"));
            Transaction trEsta(esta);
            PreferenciasModulo preferencias(trEsta);
            try {
                c.escribir(preferencias, clave);
                ADD_FAILURE() << "written beside the other's row";
            } catch (const DbError &e) {
                EXPECT_EQ(mensajeError(e).toStdString(), kMensajeBloqueo.toStdString());
            }
            trEsta.commit();
            trOtra.commit();
            EXPECT_EQ(filas(clave).first, 1);
            EXPECT_EQ(PreferenciasModulo(trEsta).Leer(clave), QStringLiteral("De la otra"));
            trEsta.commit();
        }
        {
            SCOPED_TRACE("the other's row committed between the look-up and the insert");
            const QString clave = QStringLiteral("PRUEBA_%1").arg(++n);
            // Set off by this workstation's insert of the name: the other workstation's row,
            // committed at once, before that insert is stored.
            test::execCommitted(
                admin, QStringLiteral(
                           "CREATE TRIGGER PRUEBA_PREFERENCIA_ENTRE FOR QZRQ_PREFER_MOD ACTIVE "
                           "BEFORE INSERT POSITION 1 AS BEGIN "
                           "IF (NEW.NOMBRE = '%1' AND RDB$GET_CONTEXT('USER_SESSION', "
                           "'PRUEBA_PREFERENCIA') IS NULL) THEN BEGIN "
                           "RDB$SET_CONTEXT('USER_SESSION', 'PRUEBA_PREFERENCIA', 'S'); "
                           "IN AUTONOMOUS TRANSACTION DO INSERT INTO QZRQ_PREFER_MOD "
                           "(ELEMENTO_ID, NOMBRE, VALOR) VALUES (-1, NEW.NOMBRE, 'De la otra'); "
                           "END END")
                           .arg(clave));
            test::execCommitted(admin, QStringLiteral("GRANT INSERT ON QZRQ_PREFER_MOD TO "
                                                      "TRIGGER PRUEBA_PREFERENCIA_ENTRE"));
            Database esta;
            esta.attach(comprador);
            Transaction trEsta(esta);
            PreferenciasModulo preferencias(trEsta);
            try {
                EXPECT_EQ(c.escribir(preferencias, clave).toStdString(), c.respuesta);
                trEsta.commit();
            } catch (const DbError &e) {
                ADD_FAILURE() << e.message().toStdString();
            }
            test::execCommitted(admin, QStringLiteral("DROP TRIGGER PRUEBA_PREFERENCIA_ENTRE"));
            EXPECT_EQ(filas(clave).first, 1);
            Transaction tr(database);
            EXPECT_EQ(PreferenciasModulo(tr).Leer(clave), QString::fromUtf8(c.guardado));
        }
    }
}

} // namespace
