#include "shell/catalogos/Requisitantes.h"
#include "common/errores/MensajeError.h"
#include "tests/shell/catalogos/CatalogosFixture.h"
#include "tests/support/CambioInterpuesto.h"

#include <gtest/gtest.h>

using namespace rq;
using catalogos::Requisitantes;

namespace {

class RequisitantesTest : public test::CatalogosTest
{
protected:
    void SetUp() override
    {
        CatalogosTest::SetUp();
        config.attach(adminParams(configPath()));
        compras = departamento(QStringLiteral("Compras"));
        sistemas = departamento(QStringLiteral("Sistemas"));
        exec(QStringLiteral("INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) "
                            "VALUES (-1, 'Archivo', 'N')"));
    }

    std::unique_ptr<Requisitantes> abrir(int id)
    {
        auto r =
            std::make_unique<Requisitantes>(modulo, [this]() -> Transaction & { return usuarios; });
        r->setRequisitanteId(id);
        EXPECT_TRUE(r->Abrir());
        return r;
    }

    int requisitantes() { return count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_REQUISITANTES")); }

    Database config;
    Transaction usuarios{config, Transaction::Mode::ReadCommittedReadOnly};
    int compras = 0;
    int sistemas = 0;
};

// A new requester starts with the first host user and the first active department; the id is
// numbered by the table's trigger.
TEST_F(RequisitantesTest, NewRequesterDefaultsAndTriggerId)
{
    auto r = abrir(0);
    QStringList usuarios;
    for (const auto &u : r->usuarios())
        usuarios << u.nombre;
    EXPECT_EQ(usuarios,
              (QStringList{QStringLiteral("AUTORIZADOR"), QStringLiteral("COMPRADOR"),
                           QStringLiteral("PRESUPUESTO"), QStringLiteral("SOLICITANTE")}));
    QStringList departamentos;
    for (const auto &d : r->departamentos())
        departamentos << d.nombre;
    EXPECT_EQ(departamentos, (QStringList{QStringLiteral("Compras"), QStringLiteral("Sistemas")}));
    EXPECT_TRUE(r->editable());
    EXPECT_EQ(r->datos.USUARIO, QStringLiteral("AUTORIZADOR"));
    EXPECT_EQ(r->datos.DEPARTAMENTO_ID, compras);

    EXPECT_FALSE(r->Guardar());
    EXPECT_EQ(
        dialogs->texts(),
        QStringList{QStringLiteral(
            "Necesita ingresar todos los datos para poder guardar el registro del requisitante.")});
    r->datos.NOMBRE = QStringLiteral("Ana Autorizador");
    r->datos.MAIL = QStringLiteral("ana@empresa.example");
    ASSERT_TRUE(r->Guardar());
    EXPECT_GT(r->datos.REQUISITANTE_ID, 100000);
    EXPECT_EQ(r->UsuarioRequisitante, QStringLiteral("AUTORIZADOR"));
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT NOMBRE || '/' || USUARIO || '/' || MAIL || '/' || DEPARTAMENTO_ID "
                         "FROM QZRQ_REQUISITANTES WHERE REQUISITANTE_ID = :R"),
                     {{QStringLiteral("R"), r->datos.REQUISITANTE_ID}})
                  .asString(),
              QStringLiteral("Ana Autorizador/AUTORIZADOR/ana@empresa.example/%1").arg(compras));
}

// One requester per host user: a second one is refused (also for a new requester), while two
// requesters of different users may share a name; a requester saved again is not its own
// duplicate.
TEST_F(RequisitantesTest, OneRequesterPerHostUser)
{
    const int laura = requisitante(QStringLiteral("Laura"), QStringLiteral("COMPRADOR"), compras);
    auto r = abrir(0);
    r->datos.USUARIO = QStringLiteral("COMPRADOR");
    r->datos.NOMBRE = QStringLiteral("Otra Laura");
    EXPECT_FALSE(r->Guardar());
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ScriptedDialogService::Kind::Error);
    EXPECT_EQ(dialogs->lastText(),
              QStringLiteral(
                  "El usuario seleccionado ya está registrado como requisitante verifiquelo."));
    EXPECT_EQ(requisitantes(), 1);

    r->datos.USUARIO = QStringLiteral("SOLICITANTE");
    r->datos.NOMBRE = QStringLiteral("Laura");
    r->datos.DEPARTAMENTO_ID = sistemas;
    EXPECT_TRUE(r->Guardar());
    EXPECT_EQ(requisitantes(), 2);

    otorgar({QStringLiteral("133")});
    auto existente = abrir(laura);
    EXPECT_FALSE(existente->editable());
    ASSERT_TRUE(existente->Actualizar());
    EXPECT_FALSE(existente->eliminarHabilitado());
    existente->datos.MAIL = QStringLiteral("laura@empresa.example");
    EXPECT_TRUE(existente->Guardar());
    existente = abrir(laura);
    ASSERT_TRUE(existente->Actualizar());
    existente->datos.USUARIO = QStringLiteral("SOLICITANTE");
    EXPECT_FALSE(existente->Guardar());
    EXPECT_EQ(
        scalar(
            QStringLiteral(
                "SELECT USUARIO || '/' || MAIL FROM QZRQ_REQUISITANTES WHERE REQUISITANTE_ID = :R"),
            {{QStringLiteral("R"), laura}})
            .asString(),
        QStringLiteral("COMPRADOR/laura@empresa.example"));
}

TEST_F(RequisitantesTest, UpdateAndDeleteNeedTheirKeys)
{
    const int laura = requisitante(QStringLiteral("Laura"), QStringLiteral("COMPRADOR"), compras);
    auto r = abrir(laura);
    EXPECT_TRUE(r->eliminarHabilitado());
    EXPECT_FALSE(r->Actualizar());
    EXPECT_FALSE(r->Eliminar());
    EXPECT_EQ(
        dialogs->texts(),
        (QStringList{QStringLiteral("Necesita tener permisos para modificar un requisitante."),
                     QStringLiteral("Necesita tener permisos para eliminar un requisitante.")}));
    EXPECT_FALSE(r->editable());
}

// A requester named by a document cannot be deleted; otherwise the delete asks and commits.
TEST_F(RequisitantesTest, DeleteRefusedWhileDocumentsReferToTheRequester)
{
    otorgar({QStringLiteral("134")});
    const int laura = requisitante(QStringLiteral("Laura"), QStringLiteral("COMPRADOR"), compras);
    const int mario = requisitante(QStringLiteral("Mario"), QStringLiteral("SOLICITANTE"), compras);
    documento({{QStringLiteral("REQUISITANTE_ID"), laura}});
    auto r = abrir(laura);
    dialogs->answerYes();
    EXPECT_FALSE(r->Eliminar());
    EXPECT_EQ(dialogs->texts(),
              (QStringList{QStringLiteral("¿Desea eliminar permanentemente este requisitante?"),
                           QStringLiteral("No es posible eliminar este requisitante porque está "
                                          "relacionado a otro registro.")}));
    EXPECT_EQ(requisitantes(), 2);

    r = abrir(mario);
    dialogs->answerNo();
    EXPECT_FALSE(r->Eliminar());
    EXPECT_EQ(requisitantes(), 2);
    dialogs->answerYes();
    EXPECT_TRUE(r->Eliminar());
    EXPECT_EQ(requisitantes(), 1);
    EXPECT_TRUE(dialogs->allAnswersUsed());
}

// The editor wrote its whole copy of the requester over what another workstation committed
// since it was opened. A save now re-reads the row under a lock and writes only the columns
// changed here; a column changed here and there, or a row removed, refuses it, as a change of
// the row refuses a deletion; a change committed between the re-read and the write meets the
// lock.
TEST_F(RequisitantesTest, AChangeCommittedElsewhereIsNotWrittenOver)
{
    otorgar({QStringLiteral("133"), QStringLiteral("134")});
    const int laura = requisitante(QStringLiteral("Laura"), QStringLiteral("COMPRADOR"), compras);
    const auto guardado = [&] {
        return scalar(QStringLiteral("SELECT NOMBRE || '/' || COALESCE(MAIL, '-') || '/' || "
                                     "DEPARTAMENTO_ID FROM QZRQ_REQUISITANTES WHERE "
                                     "REQUISITANTE_ID = %1")
                          .arg(laura))
            .asString();
    };
    const auto otraEstacion = [&](const QString &cambio) {
        exec(QStringLiteral("UPDATE QZRQ_REQUISITANTES SET %1 WHERE REQUISITANTE_ID = %2")
                 .arg(cambio)
                 .arg(laura));
    };
    struct Caso
    {
        const char *que;
        QString cambio; // committed elsewhere after the editor was opened
        bool refusado;
        const char *queda; // the row afterwards
    };
    const Caso casos[] = {
        // The mail changed elsewhere, the name here: both stay.
        {"another column changed elsewhere", "MAIL = 'laura@empresa.mx'", false,
         "Laura Compras/laura@empresa.mx/%1"},
        {"the same column changed elsewhere", "NOMBRE = 'Laura G.'", true, "Laura G./-/%1"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        exec(QStringLiteral("UPDATE QZRQ_REQUISITANTES SET NOMBRE = 'Laura', MAIL = NULL WHERE "
                            "REQUISITANTE_ID = %1")
                 .arg(laura));
        auto r = abrir(laura);
        ASSERT_TRUE(r->Actualizar());
        otraEstacion(c.cambio);
        r->datos.NOMBRE = QStringLiteral("Laura Compras");
        dialogs->clear();
        EXPECT_EQ(r->Guardar(), !c.refusado);
        EXPECT_EQ(dialogs->lastText(), c.refusado ? kMensajeModificado : QString());
        r->Cerrar();
        EXPECT_EQ(guardado(), QString::fromLatin1(c.queda).arg(compras));
    }

    // A requester renamed elsewhere is not deleted on what the editor showed.
    auto r = abrir(laura);
    otraEstacion(QStringLiteral("NOMBRE = 'Laura H.'"));
    dialogs->clear();
    dialogs->answerYes();
    EXPECT_FALSE(r->Eliminar());
    EXPECT_EQ(dialogs->lastText(), kMensajeModificado);
    r->Cerrar();
    EXPECT_EQ(requisitantes(), 1);

    // Opened again: a change committed between the save's re-read and its write meets the
    // lock, and neither is written over the other.
    r = abrir(laura);
    ASSERT_TRUE(r->Actualizar());
    r->datos.DEPARTAMENTO_ID = sistemas;
    const QString antes = guardado();
    {
        test::CambioInterpuesto cambio(
            companyDatabase(),
            test::CambioInterpuesto::Fila{"QZRQ_REQUISITANTES",
                                          {{"REQUISITANTE_ID", QString::number(laura)}}},
            QStringLiteral("MAIL = 'otra@empresa.mx'"));
        dialogs->clear();
        EXPECT_FALSE(r->Guardar());
        EXPECT_EQ(dialogs->lastText(), kMensajeBloqueo);
        EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
        EXPECT_FALSE(cambio.seQuedo());
    }
    r->Cerrar();
    EXPECT_EQ(guardado(), antes);
}

} // namespace
