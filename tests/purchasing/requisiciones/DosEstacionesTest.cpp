#include "purchasing/documentos/DoctosRq.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/requisiciones/Requisicion.h"
#include "tests/purchasing/requisiciones/RequisicionFixture.h"

#include <gtest/gtest.h>

using namespace rq;

namespace {

// Two workstations on one stored requisition: `modulo` and `segundo` are two attachments of
// the same company, both acting as SOLICITANTE.
class DosEstacionesTest : public test::RequisicionTest
{
protected:
    void SetUp() override
    {
        test::RequisicionTest::SetUp();
        segundo.IBDatabase1.attach(adminParams(companyPath()));
        segundo.setUsuario(2, QStringLiteral("SOLICITANTE"));
        segundo.FechaIniCaptura = modulo.FechaIniCaptura;
        segundo.FechaFinCaptura = modulo.FechaFinCaptura;
    }

    static void abrir(Requisicion &r, int id)
    {
        r.DoctoRqId = id;
        r.FormShow();
    }

    QString columna(const char *nombre, int id)
    {
        return leer(QStringLiteral("SELECT %1 FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID")
                        .arg(QString::fromLatin1(nombre)),
                    id)
            .asString();
    }
    int lineas(int id)
    {
        return leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", id).asInt();
    }

    Modulo segundo;
};

TEST_F(DosEstacionesTest, AnEditSavedFromAStaleWindowIsRefusedAndTheFirstEditStays)
{
    permiso(QStringLiteral("117"));
    const int id = requisicionGuardada(QStringLiteral("REQ000100"));
    Requisicion a(modulo);
    Requisicion b(segundo);
    abrir(a, id);
    abrir(b, id);
    ASSERT_TRUE(a.Actualizar());
    ASSERT_TRUE(b.Actualizar());
    a.setDescripcion(QStringLiteral("Primera estación"));
    b.setDescripcion(QStringLiteral("Segunda estación"));

    ASSERT_TRUE(a.GuardarRequisicion()) << dialogos->lastText().toStdString();
    EXPECT_FALSE(b.GuardarRequisicion());
    EXPECT_EQ(dialogos->lastText(), kMensajeModificado);
    EXPECT_EQ(columna("DESCRIPCION", id), QStringLiteral("Primera estación"));

    // Opened again, the second workstation edits what is stored now.
    b.CargarRequisicion();
    ASSERT_TRUE(b.Actualizar());
    b.setDescripcion(QStringLiteral("Segunda estación"));
    EXPECT_TRUE(b.GuardarRequisicion()) << dialogos->lastText().toStdString();
    EXPECT_EQ(columna("DESCRIPCION", id), QStringLiteral("Segunda estación"));
}

TEST_F(DosEstacionesTest, AStaleWindowCannotChangeACancelledOrClosedRequisition)
{
    permisos({QStringLiteral("117"), QStringLiteral("112"), QStringLiteral("113")});
    struct Caso
    {
        const char *nombre;
        void (Requisicion::*accion)();
        const char *estatus;
    } casos[] = {
        {"cancelled meanwhile", &Requisicion::CancelarRequisicion, "C"},
        {"closed meanwhile", &Requisicion::CerrarRequisicion, "A"},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const int id = requisicionGuardada(QStringLiteral("EST%1").arg(++n));
        Requisicion a(modulo);
        Requisicion b(segundo);
        abrir(a, id);
        ASSERT_TRUE(a.Actualizar());
        a.setDescripcion(QStringLiteral("Cambio tardío"));
        linea(a.trTrans(), id, QStringLiteral("Tóner"));

        abrir(b, id);
        dialogos->answerYes();
        (b.*c.accion)();
        ASSERT_EQ(columna("ESTATUS", id), QString::fromLatin1(c.estatus));

        dialogos->clear();
        EXPECT_FALSE(a.GuardarRequisicion());
        EXPECT_EQ(dialogos->lastText(), kMensajeModificado);
        a.FormCloseQuery();
        EXPECT_TRUE(columna("DESCRIPCION", id).isEmpty());
        EXPECT_EQ(lineas(id), 1);
        EXPECT_EQ(columna("ESTATUS", id), QString::fromLatin1(c.estatus));
    }
}

TEST_F(DosEstacionesTest, RightsAreCheckedAgainOnTheRowAsItIsWhenSaved)
{
    // SOLICITANTE may modify a requisition without levels and set level 1, but not modify one
    // with level 1.
    permisos({QStringLiteral("117"), QStringLiteral("115")});
    const int id = requisicionGuardada(QStringLiteral("REQ000101"));
    Requisicion a(modulo);
    Requisicion b(segundo);
    abrir(a, id);
    ASSERT_TRUE(a.Actualizar());
    a.setDescripcion(QStringLiteral("Sin derecho"));

    abrir(b, id);
    b.ClicNivel(1);
    ASSERT_EQ(columna("NIVEL_AUT1", id), QStringLiteral("S"));

    EXPECT_FALSE(a.GuardarRequisicion());
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para modificar esta requisición con nivel de "
                             "autorización a nivel 1."));
    EXPECT_TRUE(columna("DESCRIPCION", id).isEmpty());
    EXPECT_EQ(columna("NIVEL_AUT1", id), QStringLiteral("S"));
}

TEST_F(DosEstacionesTest, LevelsAreJudgedOnTheFreshRow)
{
    permisos({QStringLiteral("115"), QStringLiteral("116")});
    const int id = requisicionGuardada(QStringLiteral("REQ000102"));
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET NIVEL_AUT1 = 'S' WHERE DOCTO_RQ_ID = %1")
             .arg(id));
    Requisicion a(modulo);
    Requisicion b(segundo);
    abrir(a, id);
    abrir(b, id);

    b.ClicNivel(2);
    ASSERT_EQ(columna("NIVEL_AUT2", id), QStringLiteral("S"));

    // The first window still shows level 2 unset and lets the click through; the fresh row
    // refuses it as a fresh window would.
    dialogos->clear();
    a.ClicNivel(1);
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("No es posible desautorizar una requisición."));
    EXPECT_EQ(columna("NIVEL_AUT1", id), QStringLiteral("S"));
    EXPECT_EQ(columna("NIVEL_AUT2", id), QStringLiteral("S"));
}

TEST_F(DosEstacionesTest, ALevelSetMeanwhileMakesAStaleLevelClickRefused)
{
    permisos({QStringLiteral("115"), QStringLiteral("116")});
    const int id = requisicionGuardada(QStringLiteral("REQ000103"));
    Requisicion a(modulo);
    Requisicion b(segundo);
    abrir(a, id);
    abrir(b, id);
    b.ClicNivel(1);
    ASSERT_EQ(columna("NIVEL_AUT1", id), QStringLiteral("S"));

    // The first window believes level 1 is unset and sets it again over the other's.
    dialogos->clear();
    a.ClicNivel(1);
    EXPECT_EQ(dialogos->lastText(), kMensajeModificado);
    EXPECT_EQ(columna("NIVEL_AUT1", id), QStringLiteral("S"));
}

TEST_F(DosEstacionesTest, ARowHeldByAnotherWorkstationGivesTheLockMessage)
{
    permiso(QStringLiteral("117"));
    const int id = requisicionGuardada(QStringLiteral("REQ000104"));
    Requisicion a(modulo);
    abrir(a, id);
    ASSERT_TRUE(a.Actualizar());
    a.setDescripcion(QStringLiteral("Bloqueada"));

    Transaction otra(segundo.IBDatabase1);
    Query(otra,
          QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET DESCRIPCION = 'Otra' WHERE DOCTO_RQ_ID = :ID"))
        .bind("ID", id)
        .execute();
    EXPECT_FALSE(a.GuardarRequisicion());
    EXPECT_EQ(dialogos->lastText(), kMensajeBloqueo);
    otra.rollback();
    EXPECT_TRUE(columna("DESCRIPCION", id).isEmpty());
}

} // namespace
