// A department's save re-reads its row and its budget row under a lock before it writes what
// the window changed, and a deletion re-reads the department, with another workstation
// committing a change of those rows before or in between (see CambioInterpuesto).
#include "common/errores/MensajeError.h"
#include "shell/catalogos/Departamentos.h"
#include "tests/shell/catalogos/CatalogosFixture.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <functional>

namespace rq::test {
namespace {

// The buyer (COMPRADOR, key 143) under the host role changes a department's name while a
// requisition saved at another workstation takes a folio of its series: that folio's change
// of the consecutive meets the lock the save holds and fails, and the save stops with the lock
// message; the row keeps its name and consecutive.
TEST_F(CatalogosTest, UnFolioTomadoEntreLaRelecturaYLaEscrituraDelDepartamentoNoSePisa)
{
    const int id =
        departamento(QStringLiteral("Compras"), QStringLiteral("REQ"), QStringLiteral("COT"));
    otorgar({QStringLiteral("143")});
    Database &admin = companyDatabase();
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(
        comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("COMPRADOR")));
    catalogos::Departamentos d(modulo);
    d.setDepartamentoId(id);
    ASSERT_TRUE(d.Abrir());
    ASSERT_TRUE(d.Actualizar());
    d.datos.NOMBRE = QStringLiteral("Compras nacionales");
    CambioInterpuesto cambio(
        admin,
        CambioInterpuesto::Fila{"QZRQ_DEPARTAMENTOS", {{"DEPARTAMENTO_ID", QString::number(id)}}},
        QStringLiteral("CONSEC_REQ = 2"));
    dialogs->clear();
    EXPECT_FALSE(d.Guardar(QString()));
    EXPECT_EQ(dialogs->lastText(), kMensajeBloqueo);
    d.Cerrar();
    EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
    EXPECT_FALSE(cambio.seQuedo());
    EXPECT_EQ(firstValue(admin, QStringLiteral("SELECT NOMBRE || CONSEC_REQ FROM "
                                               "QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = %1")
                                    .arg(id))
                  .asString(),
              QStringLiteral("Compras1"));
}

// The budget officer (PRESUPUESTO, the role that edits departments) at two workstations, A and
// B, with the same department and year open. B saves a month; A saves another: A's save wrote
// its whole copy of the year, and B's month was lost. Now only the months A changed are written
// over the row read again under a lock; a month both changed, or a row removed, refuses A's
// save with nothing of it written, its department change neither.
TEST_F(CatalogosTest, UnMesGuardadoEnOtraEstacionNoSePierde)
{
    const int id = departamento(QStringLiteral("Compras"));
    const ConnectParams oficial = comoOficialDePresupuesto(modulo);
    Modulo otra;
    comoOficialDePresupuesto(otra, oficial);
    // March 100, May 200 in 2025, and no mail.
    const auto inicio = [&] {
        exec(QStringLiteral("DELETE FROM QZRQ_DEPTOS_PRESUPUESTOS"));
        exec(QStringLiteral("INSERT INTO QZRQ_DEPTOS_PRESUPUESTOS (DEPTO_PRESUPUESTO_ID, "
                            "EJERCICIO, DEPARTAMENTO_ID, PPTO03, PPTO05) VALUES "
                            "(GEN_ID(ID_CATALOGOS, 1), 2025, :D, 100, 200)"),
             {{QStringLiteral("D"), id}});
        exec(QStringLiteral("UPDATE QZRQ_DEPARTAMENTOS SET MAIL = NULL"));
    };
    // March/May/mail; empty without a budget row.
    const auto guardado = [&] {
        return scalar(QStringLiteral("SELECT CAST(P.PPTO03 AS INTEGER) || '/' || "
                                     "CAST(P.PPTO05 AS INTEGER) || '/' || COALESCE(D.MAIL, '-') "
                                     "FROM QZRQ_DEPTOS_PRESUPUESTOS P JOIN QZRQ_DEPARTAMENTOS D "
                                     "ON D.DEPARTAMENTO_ID = P.DEPARTAMENTO_ID"))
            .asString();
    };
    const auto abrir = [&](catalogos::Departamentos &d) {
        d.setDepartamentoId(id);
        ASSERT_TRUE(d.Abrir());
        ASSERT_TRUE(d.Actualizar());
        ASSERT_EQ(d.presupuesto().EJERCICIO, 2025);
    };
    struct Caso
    {
        const char *que;
        int mesB; // the month B saves as 300; 0: the row is deleted elsewhere instead
        bool aGuarda;
        const char *queda;
    };
    const Caso casos[] = {
        {"another month saved elsewhere", 3, true, "300/500/compras@empresa.mx"},
        {"the same month saved elsewhere", 5, false, "100/300/-"},
        {"the year's row deleted elsewhere", 0, false, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        inicio();
        dialogs->clear();
        catalogos::Departamentos a(modulo);
        abrir(a);
        {
            catalogos::Departamentos b(otra);
            abrir(b);
            if (c.mesB > 0) {
                b.ponerImporteMes(c.mesB, Decimal(300));
                ASSERT_TRUE(b.Guardar(QString())) << dialogs->texts().join(u'|').toStdString();
            } else {
                b.Cerrar();
                exec(QStringLiteral("DELETE FROM QZRQ_DEPTOS_PRESUPUESTOS"));
            }
        }
        a.ponerImporteMes(5, Decimal(500));
        a.datos.MAIL = QStringLiteral("compras@empresa.mx");
        EXPECT_EQ(a.Guardar(QString()), c.aGuarda);
        EXPECT_EQ(dialogs->lastText(), c.aGuarda ? QString() : kMensajeModificado);
        a.Cerrar();
        EXPECT_EQ(guardado(), QString::fromLatin1(c.queda));
    }

    // A refused save takes back what it wrote before the refusal: the same window, its May put
    // back as it read it, saves its mail, B's May kept.
    inicio();
    catalogos::Departamentos a(modulo);
    abrir(a);
    {
        catalogos::Departamentos b(otra);
        abrir(b);
        b.ponerImporteMes(5, Decimal(300));
        ASSERT_TRUE(b.Guardar(QString()));
    }
    a.ponerImporteMes(5, Decimal(500));
    a.datos.MAIL = QStringLiteral("compras@empresa.mx");
    dialogs->clear();
    EXPECT_FALSE(a.Guardar(QString()));
    a.ponerImporteMes(5, Decimal(200));
    EXPECT_TRUE(a.Guardar(QString())) << dialogs->texts().join(u'|').toStdString();
    EXPECT_EQ(dialogs->texts(), QStringList{kMensajeModificado});
    EXPECT_EQ(guardado(), QStringLiteral("100/300/compras@empresa.mx"));
}

// A month's change committed at another workstation between the save's re-read of the budget
// row and its write meets the lock the save holds; the save stops with the lock message and
// neither change is written over the other.
TEST_F(CatalogosTest, UnCambioEntreLaRelecturaYLaEscrituraDelPresupuestoNoSePisa)
{
    const int id = departamento(QStringLiteral("Compras"));
    exec(QStringLiteral("INSERT INTO QZRQ_DEPTOS_PRESUPUESTOS (DEPTO_PRESUPUESTO_ID, EJERCICIO, "
                        "DEPARTAMENTO_ID, PPTO03, PPTO05) VALUES (8801, 2025, :D, 100, 200)"),
         {{QStringLiteral("D"), id}});
    comoOficialDePresupuesto(modulo);
    catalogos::Departamentos d(modulo);
    d.setDepartamentoId(id);
    ASSERT_TRUE(d.Abrir());
    ASSERT_TRUE(d.Actualizar());
    d.ponerImporteMes(5, Decimal(500));
    CambioInterpuesto cambio(
        companyDatabase(),
        CambioInterpuesto::Fila{"QZRQ_DEPTOS_PRESUPUESTOS", {{"DEPTO_PRESUPUESTO_ID", "8801"}}},
        QStringLiteral("PPTO03 = 999"));
    dialogs->clear();
    EXPECT_FALSE(d.Guardar(QString()));
    EXPECT_EQ(dialogs->lastText(), kMensajeBloqueo);
    d.Cerrar();
    EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
    EXPECT_FALSE(cambio.seQuedo());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(PPTO03 AS INTEGER) || '/' || "
                                    "CAST(PPTO05 AS INTEGER) FROM QZRQ_DEPTOS_PRESUPUESTOS"))
                  .asString(),
              QStringLiteral("100/200"));
}

// A deletion went by the id alone: a department renamed at another workstation since the window
// read it was deleted unseen, and one already deleted there was "deleted" again and the window
// closed as if it had. Now the department is read again under a lock and must still be as the
// window read it; a change committed between that re-read and the delete meets the lock.
TEST_F(CatalogosTest, UnDepartamentoCambiadoEnOtraEstacionNoSeElimina)
{
    const ConnectParams oficial = comoOficialDePresupuesto(modulo);
    Modulo otra;
    comoOficialDePresupuesto(otra, oficial);
    const auto nombre = [&](int id) {
        const Value v = scalar(
            QStringLiteral("SELECT NOMBRE FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = :D"),
            {{QStringLiteral("D"), id}});
        return v.isNull() ? QStringLiteral("(eliminado)") : v.asString();
    };
    struct Caso
    {
        const char *que;
        std::function<void(catalogos::Departamentos &b)> enB; // B's work, committed
        const char *queda;
    };
    const Caso casos[] = {
        {"renamed elsewhere",
         [](catalogos::Departamentos &b) {
             ASSERT_TRUE(b.Actualizar());
             b.datos.NOMBRE = QStringLiteral("Compras nacionales");
             ASSERT_TRUE(b.Guardar(QString()));
         },
         "Compras nacionales"},
        {"deleted elsewhere",
         [&](catalogos::Departamentos &b) {
             dialogs->answerYes();
             ASSERT_TRUE(b.Eliminar());
         },
         "(eliminado)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        const int id = departamento(QStringLiteral("Compras"));
        catalogos::Departamentos a(modulo);
        a.setDepartamentoId(id);
        ASSERT_TRUE(a.Abrir());
        {
            catalogos::Departamentos b(otra);
            b.setDepartamentoId(id);
            ASSERT_TRUE(b.Abrir());
            c.enB(b);
        }
        dialogs->clear();
        dialogs->answerYes();
        EXPECT_FALSE(a.Eliminar());
        EXPECT_EQ(dialogs->lastText(), kMensajeModificado);
        a.Cerrar();
        EXPECT_EQ(nombre(id), QString::fromUtf8(c.queda));
        exec(QStringLiteral("DELETE FROM QZRQ_DEPARTAMENTOS"));
    }

    // The rename committed between the re-read and the delete.
    const int id = departamento(QStringLiteral("Compras"));
    catalogos::Departamentos a(modulo);
    a.setDepartamentoId(id);
    ASSERT_TRUE(a.Abrir());
    CambioInterpuesto cambio(
        companyDatabase(),
        CambioInterpuesto::Fila{"QZRQ_DEPARTAMENTOS", {{"DEPARTAMENTO_ID", QString::number(id)}}},
        QStringLiteral("NOMBRE = 'Compras nacionales'"));
    dialogs->clear();
    dialogs->answerYes();
    EXPECT_FALSE(a.Eliminar());
    EXPECT_EQ(dialogs->lastText(), kMensajeBloqueo);
    a.Cerrar();
    EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
    EXPECT_FALSE(cambio.seQuedo());
    EXPECT_EQ(nombre(id), QStringLiteral("Compras"));
}

} // namespace
} // namespace rq::test
