/*
 * Tests the user-rights layer: LeerUsuarios reads host users, CargarArbolPermisos builds one
 * user's tree from the catalogue and QZRQ_DERECHOS_USUARIOS, GuardarArbolPermisos writes only
 * changed checks under a lock, and CopiarDerechos, the GRANT builders, the rollout procedure and
 * AplicarDerechosBD are covered too. DerechosTest fills the catalogue in SetUp, so every tree has
 * its nodes. marcados turns a loaded tree into the list the save takes, naming each leaf by its
 * group caption and its own caption. Concurrency cases attach a second Database to the same
 * company file, each connection with its own Transaction, and the server tests connect as real
 * users to check rights.
 */
#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "shell/permisos/CatalogoPermisos.h"
#include "shell/permisos/DerechosUsuarios.h"
#include "shell/schema/SchemaScripts.h"
#include "tests/shell/permisos/PermisosTestSupport.h"
#include "tests/support/CambioInterpuesto.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::permisos;

namespace {

class DerechosTest : public test::PermisosDatabaseTest
{
protected:
    // The base fixture must run first. The catalogue is then built so that CargarArbolPermisos has
    // rows to read; whether it rebuilt is not checked.
    void SetUp() override
    {
        PermisosDatabaseTest::SetUp();
        Transaction tr(db());
        ActualizarCatalogoPermisos(tr);
    }

    // A new transaction per call, so the tree reflects committed grants only.
    std::vector<NodoPermiso> arbol(int usuarioId)
    {
        Transaction tr(db());
        return CargarArbolPermisos(tr, usuarioId);
    }

    // The tree as the save walks it, with `marcar` applied to the keys given.
    std::vector<DerechoMarcado> marcados(const std::vector<NodoPermiso> &nodos,
                                         const QHash<QString, bool> &marcar)
    {
        // Group nodes come before their children in the tree, so each leaf's group caption is
        // known by the time the leaf is reached.
        QHash<QString, QString> captionDeGrupo;
        std::vector<DerechoMarcado> out;
        for (const NodoPermiso &n : nodos) {
            if (n.grupo) {
                captionDeGrupo.insert(n.clave, n.nombre);
                continue;
            }
            // A key missing from marcar keeps its current check, so its new and old values match
            // and the save has nothing to write for it.
            out.push_back({captionDeGrupo.value(n.clavePadre), n.nombre,
                           marcar.value(n.clave, n.concedido), n.concedido});
        }
        return out;
    }
};

// Linear search by key. The pointer stays valid only while nodos lives, and it is null when the
// key is absent.
const NodoPermiso *buscar(const std::vector<NodoPermiso> &nodos, const QString &clave)
{
    for (const NodoPermiso &n : nodos) {
        if (n.clave == clave)
            return &n;
    }
    return nullptr;
}

} // namespace

// LeerUsuarios sorts by name, and its second argument leaves that user id out of the list.
TEST_F(DerechosTest, HostUsersByNameAndEveryoneButTheTarget)
{
    Database config;
    config.attach(adminParams(configPath()));
    Transaction tr(config);
    auto nombres = [](const std::vector<UsuarioHost> &us) {
        QStringList out;
        for (const UsuarioHost &u : us)
            out << QStringLiteral("%1 %2").arg(u.usuarioId).arg(u.nombre);
        return out;
    };
    EXPECT_EQ(nombres(LeerUsuarios(tr)),
              (QStringList{"3 AUTORIZADOR", "1 COMPRADOR", "4 PRESUPUESTO", "2 SOLICITANTE"}));
    EXPECT_EQ(nombres(LeerUsuarios(tr, 1)),
              (QStringList{"3 AUTORIZADOR", "4 PRESUPUESTO", "2 SOLICITANTE"}));
}

TEST_F(DerechosTest, TreeOfAUserFromTheCatalogueAndTheGrants)
{
    conceder(2, QStringLiteral("110"));
    conceder(2, QStringLiteral("402"));
    // The repeated 402 row must still show 402 as granted exactly once.
    conceder(2, QStringLiteral("402")); // duplicate rows still mean "granted"
    conceder(3, QStringLiteral("121"));
    conceder(2, QStringLiteral("0")); // outside the catalogue: not in the tree

    const auto nodos = arbol(2);
    // 102 nodes, the full catalogue: the grant on "0" adds no node.
    ASSERT_EQ(nodos.size(), 102u);
    QStringList claves;
    for (const NodoPermiso &n : nodos)
        claves << n.clave;
    QStringList ordenadas = claves;
    ordenadas.sort();
    // Nodes follow key order, not catalogue insertion order: for example 230 comes before 235, and
    // 235 before 300.
    EXPECT_EQ(claves, ordenadas) << "nodes are created in key order";

    QStringList concedidas;
    for (const NodoPermiso &n : nodos) {
        if (n.concedido)
            concedidas << n.clave;
    }
    EXPECT_EQ(concedidas, (QStringList{"110", "402"}));
    const NodoPermiso *grupo = buscar(nodos, QStringLiteral("120"));
    ASSERT_NE(grupo, nullptr);
    EXPECT_TRUE(grupo->grupo);
    EXPECT_EQ(grupo->nombre, QStringLiteral("Solicitudes de cotización"));
    const NodoPermiso *generales = buscar(nodos, QStringLiteral("531"));
    ASSERT_NE(generales, nullptr);
    EXPECT_EQ(generales->clavePadre, QStringLiteral("530"));
}

// The tree is built in key order, so when "980" is reached its group "990" is not a node yet.
// "777" never is.
TEST_F(DerechosTest, ARowWhoseGroupNodeDoesNotExistYetIsLeftOut)
{
    // "980" sorts before its group "990"; "985" has no group at all.
    exec(QStringLiteral(
        "INSERT INTO QZRQ_PERMISOS_USUARIOS (CLAVE_OBJETO, NOMBRE, POSICION, TIENE_HIJOS, "
        "AUTORIZABLE, CLAVE_PADRE) VALUES ('990', 'Grupo tardío', 1, 'S', 'N', '0')"));
    exec(QStringLiteral(
        "INSERT INTO QZRQ_PERMISOS_USUARIOS (CLAVE_OBJETO, NOMBRE, POSICION, TIENE_HIJOS, "
        "AUTORIZABLE, CLAVE_PADRE) VALUES ('980', 'Antes del grupo', 1, 'N', 'S', '990')"));
    exec(QStringLiteral(
        "INSERT INTO QZRQ_PERMISOS_USUARIOS (CLAVE_OBJETO, NOMBRE, POSICION, TIENE_HIJOS, "
        "AUTORIZABLE, CLAVE_PADRE) VALUES ('985', 'Sin grupo', 1, 'N', 'S', '777')"));
    const auto nodos = arbol(2);
    EXPECT_NE(buscar(nodos, QStringLiteral("990")), nullptr);
    EXPECT_EQ(buscar(nodos, QStringLiteral("980")), nullptr);
    EXPECT_EQ(buscar(nodos, QStringLiteral("985")), nullptr);
}

TEST_F(DerechosTest, SaveRoundTripTellsSameCaptionsApartByGroup)
{
    conceder(2, QStringLiteral("110"));
    conceder(2, QStringLiteral("402"));
    conceder(2, QStringLiteral("402"));
    conceder(2, QStringLiteral("0"));
    conceder(3, QStringLiteral("402"));

    // "Abrir/visualizar" of requests (121) on, of requisitions (110) left on; both rows of the
    // duplicated 402 off; "Ver todos los documentos" of requests (551) on.
    const auto nodos = arbol(2);
    Transaction tr(db());
    // Sets 121 and 551 on and 402 off. Turning 402 off must remove both of user 2's 402 rows. Key
    // "0" has no node, so the save never sees it.
    const ResultadoGuardado r =
        GuardarArbolPermisos(tr, 2, QStringLiteral("SOLICITANTE"),
                             marcados(nodos, {{"121", true}, {"402", false}, {"551", true}}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.mensaje,
              QStringLiteral(
                  "Los permisos del usuario <<SOLICITANTE>> han sido guardados correctamente."));
    // A successful save commits and ends tr.
    EXPECT_FALSE(tr.active());

    EXPECT_EQ(derechos(2), (QStringList{"0", "110", "121", "551"}))
        << "keys outside the tree are kept";
    EXPECT_EQ(derechos(3), QStringList{"402"}) << "other users are not touched";
    QStringList releidas;
    for (const NodoPermiso &n : arbol(2)) {
        if (n.concedido)
            releidas << n.clave;
    }
    EXPECT_EQ(releidas, (QStringList{"110", "121", "551"}));

    // Saving the tree unchanged writes nothing.
    const QStringList antes = derechos(2);
    // Every check now equals the stored grant, so there are no changes and the rows must stay
    // exactly as they were.
    Transaction otra(db());
    ASSERT_TRUE(
        GuardarArbolPermisos(otra, 2, QStringLiteral("SOLICITANTE"), marcados(arbol(2), {})).ok);
    EXPECT_EQ(derechos(2), antes);
}

// Two administrators open COMPRADOR's permissions at two workstations. The tree's save wrote
// every node as the window showed it, so the second save took back what the first granted. Now
// a save writes only the checks its window changed, after reading the user's grants again under
// a lock, and refuses when another workstation changed one of those same keys meanwhile.
TEST_F(DerechosTest, DosAdministradoresGuardanLosPermisosDelMismoUsuario)
{
    // A second connection to the same company file plays the other workstation.
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    struct Caso
    {
        const char *que;
        QHash<QString, bool> otra;      // saved at the other workstation after both read the tree
        QHash<QString, bool> aqui;      // then saved here
        std::optional<QString> mensaje; // this save's refusal
        // User 1's grants after both saves, sorted by key.
        QStringList quedan;
    };
    // User 1 starts with 110 and 111. In the first case the other workstation grants 235 and this
    // one unticks 111; the keys differ, so both changes stay: 110 and 235. In the third case both
    // grant 235; this save is refused as a whole, so its untick of 111 is not stored either: 110,
    // 111 and 235.
    const Caso casos[] = {
        {"a grant there, another key unticked here",
         {{"235", true}},
         {{"111", false}},
         std::nullopt,
         {"110", "235"}},
        {"a grant taken back there, another key ticked here",
         {{"110", false}},
         {{"121", true}},
         std::nullopt,
         {"111", "121"}},
        {"the same key granted at both",
         {{"235", true}},
         {{"235", true}, {"111", false}},
         kMensajeModificado,
         {"110", "111", "235"}},
        {"the same key taken back at both",
         {{"110", false}},
         {{"110", false}, {"121", true}},
         kMensajeModificado,
         {"111"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        exec(QStringLiteral("DELETE FROM QZRQ_DERECHOS_USUARIOS"));
        conceder(1, QStringLiteral("110"));
        conceder(1, QStringLiteral("111"));
        // Both workstations read the tree before either saves, so this side's old checks are stale
        // by the time it saves.
        Transaction aqui(db());
        const auto arbolAqui = CargarArbolPermisos(aqui, 1);
        Transaction alla(otraEstacion);
        const auto arbolAlla = CargarArbolPermisos(alla, 1);
        ASSERT_TRUE(
            GuardarArbolPermisos(alla, 1, QStringLiteral("COMPRADOR"), marcados(arbolAlla, c.otra))
                .ok);
        const ResultadoGuardado r =
            GuardarArbolPermisos(aqui, 1, QStringLiteral("COMPRADOR"), marcados(arbolAqui, c.aqui));
        // The save succeeds exactly when no refusal message is expected.
        EXPECT_EQ(r.ok, !c.mensaje);
        if (c.mensaje) {
            EXPECT_EQ(r.mensaje, *c.mensaje);
        }
        // The transaction ends whether the save is stored or refused.
        EXPECT_FALSE(aqui.active());
        EXPECT_EQ(derechos(1), c.quedan);
    }
}

// The save holds the user's grant rows from its re-read to its commit: another workstation
// taking back a grant at the moment this save writes (CambioInterpuesto) meets the lock, and
// neither change is stored.
TEST_F(DerechosTest, UnDerechoQuitadoEntreLaRelecturaYLaEscrituraNoSePierde)
{
    conceder(1, QStringLiteral("110"));
    conceder(1, QStringLiteral("111"));
    Transaction tr(db());
    const auto nodos = arbol(1);
    // Sets up the interposed change on user 1's row for key 111, the same key this save unticks.
    test::CambioInterpuesto cambio(
        db(),
        test::CambioInterpuesto::Fila{"QZRQ_DERECHOS_USUARIOS",
                                      {{"USUARIO_ID", "1"}, {"CLAVE_OBJETO", "'111'"}}},
        QStringLiteral("CLAVE_OBJETO = '112'"));
    const ResultadoGuardado r =
        GuardarArbolPermisos(tr, 1, QStringLiteral("COMPRADOR"), marcados(nodos, {{"111", false}}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, kMensajeBloqueo);
    EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
    // The interposed change hit the lock and was not kept, and this save was refused, so both
    // grants remain.
    EXPECT_FALSE(cambio.seQuedo());
    EXPECT_EQ(derechos(1), (QStringList{"110", "111"}));

    // A grant row another workstation holds stops the save at once.
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    Transaction otra(otraEstacion);
    // A no-op update takes a row lock on user 1's grant 110, held until otra ends.
    Query(otra, QStringLiteral("UPDATE QZRQ_DERECHOS_USUARIOS SET CLAVE_OBJETO = CLAVE_OBJETO "
                               "WHERE USUARIO_ID = 1 AND CLAVE_OBJETO = '110'"))
        .execute();
    Transaction aqui(db());
    // This save only adds 235, yet it is refused: it has to lock all of user 1's grant rows,
    // including the held one.
    const ResultadoGuardado bloqueado = GuardarArbolPermisos(aqui, 1, QStringLiteral("COMPRADOR"),
                                                             marcados(arbol(1), {{"235", true}}));
    EXPECT_FALSE(bloqueado.ok);
    EXPECT_EQ(bloqueado.mensaje, kMensajeBloqueo);
    // Releases the lock. The refused save stored nothing.
    otra.rollback();
    EXPECT_EQ(derechos(1), (QStringList{"110", "111"}));
}

TEST_F(DerechosTest, AFailedSaveRollsEverythingBack)
{
    // "No existe" names no leaf of "Requisiciones", so the second entry makes the save fail. The
    // first entry must not remain either.
    std::vector<DerechoMarcado> lista{
        {QStringLiteral("Requisiciones"), QStringLiteral("Nueva"), true},
        {QStringLiteral("Requisiciones"), QStringLiteral("No existe"), true},
    };
    Transaction tr(db());
    const ResultadoGuardado r = GuardarArbolPermisos(tr, 4, QStringLiteral("PRESUPUESTO"), lista);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje,
              QStringLiteral("Ocurrió un error al guardar los permisos del usuario <<PRESUPUESTO>> "
                             "cierre la aplicación e intentelo nuevamente."));
    EXPECT_FALSE(tr.active());
    // The error rolled back the whole save and ended tr, so user 4 has no grants.
    EXPECT_TRUE(derechos(4).isEmpty());
}

// The target's own rows, including key "0", are deleted. The source's rows are copied as they are,
// with the duplicate 121, and the source and other users are untouched.
TEST_F(DerechosTest, CopyReplacesTheTargetsGrantsByTheSources)
{
    conceder(1, QStringLiteral("110"));
    conceder(1, QStringLiteral("121"));
    conceder(1, QStringLiteral("121"));
    conceder(3, QStringLiteral("500"));
    conceder(3, QStringLiteral("0"));
    conceder(4, QStringLiteral("343"));

    Transaction tr(db());
    CopiarDerechos(tr, 1, 3);
    EXPECT_FALSE(tr.active()) << "committed";
    EXPECT_EQ(derechos(3), (QStringList{"110", "121", "121"}));
    EXPECT_EQ(derechos(1), (QStringList{"110", "121", "121"}));
    EXPECT_EQ(derechos(4), QStringList{"343"});

    // From a user without grants: the target is left with none.
    CopiarDerechos(tr, 2, 4);
    EXPECT_TRUE(derechos(4).isEmpty());
}

TEST(SentenciasDerechos, NamesAreQuotedIdentifiers)
{
    // Names are written as double-quoted identifiers, with any inner quote doubled: X"; DROP
    // becomes "X""; DROP".
    EXPECT_EQ(
        sentenciaDerechosTabla(QStringLiteral("QZRQ_FOLIOS"), QStringLiteral("COMPRADOR")),
        QStringLiteral("GRANT DELETE, INSERT, SELECT, UPDATE, REFERENCES ON \"QZRQ_FOLIOS\" TO "
                       "\"COMPRADOR\" WITH GRANT OPTION "));
    EXPECT_EQ(
        sentenciaDerechosProcedimiento(QStringLiteral("QZRQ_GET_DOCTOS"),
                                       QStringLiteral("X\"; DROP")),
        QStringLiteral(
            "GRANT EXECUTE ON PROCEDURE \"QZRQ_GET_DOCTOS\" TO \"X\"\"; DROP\" WITH GRANT OPTION"));
}

namespace {

// The steps a long task reports.
class ProgresoRegistrado : public Progress
{
public:
    void setMaximum(int maximum) override { maximos << maximum; }
    void setValue(int value) override { valores << value; }
    void setText(const QString &) override {}
    bool cancelled() const override { return false; }
    QList<int> maximos;
    QList<int> valores;
};

} // namespace

TEST_F(DerechosTest, RolloutProcedureGivesANewKeyToEveryUserWithGrants)
{
    conceder(1, QStringLiteral("110"));
    conceder(2, QStringLiteral("110"));
    conceder(2, QStringLiteral("121"));
    Transaction tr(db());
    // The procedure adds the key to each user who already has at least one grant.
    Query(tr, QStringLiteral("EXECUTE PROCEDURE QZRQ_UPDATE_DERECHOS_USUARIOS('121')")).execute();
    tr.commit();
    EXPECT_EQ(derechos(1), (QStringList{"110", "121"}));
    EXPECT_EQ(derechos(2), (QStringList{"110", "121"}));
    EXPECT_TRUE(derechos(3).isEmpty()) << "a user without grants gets none";

    // The procedure is on the list that gets no role grant, and no privilege row names it for the
    // application role.
    EXPECT_TRUE(schema::proceduresWithoutRoleGrant().contains(
        QStringLiteral("QZRQ_UPDATE_DERECHOS_USUARIOS")));
    EXPECT_EQ(contar(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'USUARIO_CORVANTA' "
                  "AND RDB$RELATION_NAME = 'QZRQ_UPDATE_DERECHOS_USUARIOS'")),
              0);
}

// On the server, where rights are checked: a host user name that is not a plain SQL name gets
// its rights, and the procedure that rolls keys out is not open to the role.
class DerechosServidorTest : public test::PermisosDatabaseTest
{
protected:
    test::TestServer server = test::testServer();

    // Connects through the server to the company file. An empty role means the user connects with
    // no role.
    std::unique_ptr<Database> conectar(const QString &usuario, const QString &clave,
                                       const QString &rol = {})
    {
        ConnectParams p;
        p.path = server.remotePath(companyPath());
        p.user = usuario;
        p.password = clave;
        p.role = rol;
        auto d = std::make_unique<Database>();
        d->attach(p);
        return d;
    }

    // Reads a module table and runs a host procedure; false when the server refuses.
    static bool puedeTrabajar(Database &d)
    {
        // Reads a module table, makes a write with no effect and runs a procedure. A refusal of
        // any kind other than no-permission fails the test through the EXPECT.
        Transaction tr(d);
        try {
            Query(tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_PREFER_MOD")).execute();
            Query(tr, QStringLiteral("UPDATE QZRQ_PREFER_MOD SET VALOR = VALOR WHERE NOMBRE = 'X'"))
                .execute();
            Query(tr, QStringLiteral("EXECUTE PROCEDURE GEN_CATALOGO_ID")).execute();
            return true;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isNoPermission()) << e.message().toStdString();
            return false;
        }
    }

    // Statements as SYSDBA through the server (the embedded engine cannot share the file).
    void comoAdmin(const QString &sql)
    {
        auto admin = conectar(QStringLiteral("SYSDBA"), server.sysdbaPassword);
        Transaction tr(*admin);
        Query(tr, sql).execute();
        tr.commit();
    }
};

TEST_F(DerechosServidorTest, DatabaseRightsForAUserNameThatNeedsQuoting)
{
    RQ_REQUIRE_SERVER(server);
    // The hyphen makes this name usable in SQL only as a quoted identifier.
    const QString usuario = QStringLiteral("COMPRAS-2");
    const QString clave = test::ensureServerUser(server, usuario);
    {
        auto antes = conectar(usuario, clave);
        // This connection closes at the end of the block, before the rights are applied.
        EXPECT_FALSE(puedeTrabajar(*antes)) << "no rights before they are applied";
    }

    auto admin = conectar(QStringLiteral("SYSDBA"), server.sysdbaPassword);
    Transaction tr(*admin);
    ProgresoRegistrado progreso;
    AplicarDerechosBD(tr, usuario, &progreso);
    EXPECT_FALSE(tr.active()) << "committed";
    // The task reports two phases: the first covers the tables, and the second ends with its value
    // equal to its maximum.
    ASSERT_EQ(progreso.maximos.size(), 2);
    EXPECT_GT(progreso.maximos[0], 40) << "every table of the company database";
    EXPECT_GT(progreso.maximos[1], 0);
    EXPECT_EQ(progreso.valores.last(), progreso.maximos[1]);

    auto despues = conectar(usuario, clave);
    EXPECT_TRUE(puedeTrabajar(*despues));
}

TEST_F(DerechosServidorTest, TheRoleCannotRunTheRolloutProcedure)
{
    RQ_REQUIRE_SERVER(server);
    const QString clave = test::ensureServerUser(server, QStringLiteral("COMPRADOR"));
    // A grant row is written as the administrator, so the role's count below should read 1.
    comoAdmin(QStringLiteral(
        "INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, CLAVE_OBJETO) VALUES (2, '110')"));
    auto comprador =
        conectar(QStringLiteral("COMPRADOR"), clave, QStringLiteral("USUARIO_CORVANTA"));
    Transaction tr(*comprador);
    try {
        // The rollout must be refused to a user connected under the role.
        Query(tr, QStringLiteral("EXECUTE PROCEDURE QZRQ_UPDATE_DERECHOS_USUARIOS('0')")).execute();
        FAIL() << "a role user could give every user the administrator's key";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isNoPermission()) << e.message().toStdString();
    }
    // The role itself works: it reads the grants.
    Query grants(tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_DERECHOS_USUARIOS"));
    grants.execute();
    EXPECT_EQ(grants.field(0).asInt(), 1);
}
