// The host supplier lookups the documents and the expenses share.
#include "common/host/ProveedoresHost.h"
#include "db/Transaction.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"

#include <gtest/gtest.h>

using namespace rq;

// A company whose host suppliers are only those each test creates.
class ProveedoresHostTest : public test::ModuleDatabaseTest
{
protected:
    // Keys are cleared before the suppliers their PROVEEDOR_ID names, each delete committed, so
    // lookups only find rows each test adds.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const char *tabla : {"CLAVES_PROVEEDORES", "PROVEEDORES"})
            test::execCommitted(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabla));
    }

    Database &db() { return companyDatabase(); }

    // Draws the next ID_CATALOGOS generator value. RDB$DATABASE has one row, so exactly one value
    // comes back; types and suppliers share the generator, so their ids never repeat.
    int nuevoId()
    {
        return test::firstValue(db(), QStringLiteral("SELECT GEN_ID(ID_CATALOGOS, 1) FROM "
                                                     "RDB$DATABASE"))
            .asInt();
    }

    // Committed at once so the Transaction the test opens later sees the type.
    int tipoProveedor(const QString &nombre)
    {
        const int id = nuevoId();
        test::execCommitted(
            db(), QStringLiteral("INSERT INTO TIPOS_PROV (TIPO_PROV_ID, NOMBRE) VALUES (:ID, :N)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("N"), nombre}});
        return id;
    }

    // Status defaults to "A", which DatosPorId is expected to return for a supplier created
    // without one.
    int proveedor(const QString &nombre, int tipoId, const QString &estatus = QStringLiteral("A"))
    {
        const int id = nuevoId();
        test::execCommitted(
            db(),
            QStringLiteral("INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, TIPO_PROV_ID, ESTATUS) "
                           "VALUES (:ID, :N, :T, :E)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("N"), nombre},
             {QStringLiteral("T"), tipoId},
             {QStringLiteral("E"), estatus}});
        return id;
    }

    // The key's own id comes from the same generator inside the INSERT; keys are given in call
    // order.
    void claveProveedor(int proveedorId, const QString &clave)
    {
        test::execCommitted(
            db(),
            QStringLiteral("INSERT INTO CLAVES_PROVEEDORES (CLAVE_PROV_ID, CLAVE_PROV, "
                           "PROVEEDOR_ID) VALUES (GEN_ID(ID_CATALOGOS, 1), :C, :P)"),
            {{QStringLiteral("C"), clave}, {QStringLiteral("P"), proveedorId}});
    }
};

TEST_F(ProveedoresHostTest, SupplierByNameWithItsStatusAndMainKey)
{
    const int tipo = tipoProveedor(QStringLiteral("Proveedores de prueba"));
    const int acme = proveedor(QStringLiteral("Acme"), tipo, QStringLiteral("B"));
    claveProveedor(acme, QStringLiteral("AC-01"));
    // Opened after every insert was committed, so the lookups see all of them.
    Transaction tr(db());
    ProveedoresHost proveedores(tr);

    const ProveedorHost p = proveedores.PorNombre(QStringLiteral("Acme"));
    EXPECT_EQ(p.id, acme);
    EXPECT_EQ(p.estatus, QStringLiteral("B"));
    EXPECT_EQ(p.clave, QStringLiteral("AC-01"));
    // An unknown name yields a supplier with id 0 rather than an error.
    EXPECT_EQ(proveedores.PorNombre(QStringLiteral("Nadie")).id, 0);
}

// By name or by id without the key, and the main key apart: the first key the supplier was
// given, null for a supplier without one, so a document stores no empty key.
TEST_F(ProveedoresHostTest, DataWithoutTheKeyAndTheMainKeyApart)
{
    const int tipo = tipoProveedor(QStringLiteral("Proveedores de prueba"));
    const int acme = proveedor(QStringLiteral("Acme"), tipo);
    claveProveedor(acme, QStringLiteral("AC-01"));
    // Two keys for one supplier: IdPorClave finds it by either, and ClavePrincipal must pick
    // AC-01, the first given.
    claveProveedor(acme, QStringLiteral("AC-02"));
    const int sinClave = proveedor(QStringLiteral("Sin clave"), tipo, QStringLiteral("C"));
    Transaction tr(db());
    ProveedoresHost proveedores(tr);

    const ProveedorHost porNombre = proveedores.DatosPorNombre(QStringLiteral("Sin clave"));
    EXPECT_EQ(porNombre.id, sinClave);
    EXPECT_EQ(porNombre.estatus, QStringLiteral("C"));
    // The Datos lookups leave the key empty even though they return id and status.
    EXPECT_TRUE(porNombre.clave.isEmpty());
    const ProveedorHost porId = proveedores.DatosPorId(acme);
    EXPECT_EQ(porId.id, acme);
    EXPECT_EQ(porId.estatus, QStringLiteral("A"));
    // No supplier has this id, so the result is id 0.
    EXPECT_EQ(proveedores.DatosPorId(sinClave + 1000).id, 0);
    EXPECT_EQ(proveedores.IdPorClave(QStringLiteral("AC-02")), acme);

    EXPECT_EQ(proveedores.ClavePrincipal(acme).asString(), QStringLiteral("AC-01"));
    // A supplier without keys gives a null value, not an empty string.
    EXPECT_TRUE(proveedores.ClavePrincipal(sinClave).isNull());
}
