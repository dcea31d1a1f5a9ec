// The open orders and the two general switches that let request lines of those articles be
// authorised without a person: who may turn them, what is stored when, and the uniqueness the
// database keeps.
#include "db/DbError.h"
#include "purchasing/ordenesabiertas/CatalogoOrdenesAbiertas.h"
#include "common/errores/MensajeError.h"
#include "tests/purchasing/articulos/BusquedasFixture.h"
#include "tests/support/RechazoSinBloqueo.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <memory>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace rq;
using ordenesabiertas::Autorizacion;
using ordenesabiertas::CatalogoOrdenesAbiertas;

namespace {

// Fixture for the open-order catalog: on top of the search fixture it makes one provider type, two
// providers of that type and two articles, and adds helpers that type a row into the grid, read
// the general row (id 1) and count the stored orders apart from that general row.
class OrdenesAbiertasTest : public test::BusquedasTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, so the providers and articles below are created on
        // what it prepared.
        BusquedasTest::SetUp();
        // Both providers share this one type; the tests only need two distinct provider ids, not
        // distinct types.
        const int tipo = tipoProveedor(QStringLiteral("Tipo de prueba"));
        papelera = proveedor(QStringLiteral("Papelera del Norte"), tipo);
        toneres = proveedor(QStringLiteral("Tóneres y más"), tipo);
        hojas = articulo(QStringLiteral("Hojas carta"));
        toner = articulo(QStringLiteral("Tóner negro"));
    }

    // A row typed in the grid and posted as the grid posts it when the cursor leaves it.
    static bool agregar(CatalogoOrdenesAbiertas &c, const QString &folio, int proveedorId,
                        int articuloId)
    {
        catalogos::TablaEditable &t = c.tabla();
        // A negative row means the grid refused a new row, as it does before Modificar (see the
        // read-only check in the switches test); agregar then reports failure without posting.
        const int fila = t.insertar();
        if (fila < 0)
            return false;
        // An empty folio or an id of zero or less leaves that column unset, which is how the
        // validation cases leave out the folio, provider or article.
        if (!folio.isEmpty())
            t.ponerValor(fila, QStringLiteral("FOLIO"), folio);
        if (proveedorId > 0)
            t.ponerValor(fila, QStringLiteral("PROVEEDOR_ID"), proveedorId);
        if (articuloId > 0)
            t.ponerValor(fila, QStringLiteral("ARTICULO_ID"), articuloId);
        // The result is whatever the grid's post returns: false when a check refuses the row, with
        // the refusal left in the dialogs.
        return t.post();
    }

    // A column of the general row (id 1) as stored.
    Value general(const char *columna)
    {
        // The column name is pasted into the SQL text, so callers pass a bare column name such as
        // "AUT_NIVEL_DET"; the general row is always id 1.
        return scalar(QStringLiteral("SELECT %1 FROM QZRQ_ORDENES_ABIERTAS WHERE "
                                     "ORDEN_ABIERTA_ID = 1")
                          .arg(QString::fromLatin1(columna)));
    }

    // Counts stored orders, leaving out the general row (id 1); the condition is appended after
    // AND, so the default "1 = 1" counts every order, and a caller's condition must be a complete
    // SQL predicate.
    int ordenes(const QString &condicion = QStringLiteral("1 = 1"))
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_ORDENES_ABIERTAS WHERE "
                                    "ORDEN_ABIERTA_ID <> 1 AND ") +
                     condicion);
    }

    // Ids filled in by SetUp; they stay 0 until it runs.
    int papelera = 0;
    int toneres = 0;
    int hojas = 0;
    int toner = 0;
};

} // namespace

// ReglaSwitch is checked on its own, without a database: it returns the refusal text for turning a
// switch, and an empty text when the change is allowed.
TEST(ReglaSwitchTest, QuienPuedeCambiarCadaSwitch)
{
    using ordenesabiertas::EstadoSwitches;
    using ordenesabiertas::ReglaSwitch;
    using ordenesabiertas::UsuarioSwitches;
    // admin and sysdba both hold the key (second field); sinClave differs from admin only there,
    // and sysdba differs from admin in name and the third field.
    const UsuarioSwitches admin{QStringLiteral("COMPRADOR"), true, false};
    const UsuarioSwitches sinClave{QStringLiteral("COMPRADOR"), false, false};
    const UsuarioSwitches sysdba{QStringLiteral("SYSDBA"), true, true};
    // apagados is the default state; enEdicion differs from it only in its last field, which is
    // what yields kGuardeAntes below.
    const EstadoSwitches apagados{};
    const EstadoSwitches detalleDeOtro{true, false, QStringLiteral("AUTORIZADOR"), false};
    const EstadoSwitches ambosPropios{true, true, QStringLiteral("COMPRADOR"), false};
    const EstadoSwitches enEdicion{false, false, {}, true};
    // For Detalle the refusal reads exactly this text; for Presupuesto with another user's detail
    // switch the expected text ends with a period, as the case shows.
    const QString otro = QStringLiteral("El usuario COMPRADOR no puede quitar la autorización");
    struct Caso
    {
        const char *nombre;
        Autorizacion cual;
        EstadoSwitches estado;
        UsuarioSwitches usuario;
        QString mensaje;
    };
    const Caso casos[] = {
        {"sin clave de administrador", Autorizacion::Detalle, apagados, sinClave,
         CatalogoOrdenesAbiertas::kSinClaveAdministrador},
        {"sin clave, aun siendo suyo", Autorizacion::Presupuesto, ambosPropios, sinClave,
         CatalogoOrdenesAbiertas::kSinClaveAdministrador},
        {"lista en edición", Autorizacion::Detalle, enEdicion, admin,
         CatalogoOrdenesAbiertas::kGuardeAntes},
        {"detalle de otro usuario", Autorizacion::Detalle, detalleDeOtro, admin, otro},
        {"presupuesto con detalle de otro", Autorizacion::Presupuesto, detalleDeOtro, admin,
         otro + u'.'},
        {"el administrador de la base lo quita", Autorizacion::Detalle, detalleDeOtro, sysdba, {}},
        {"quitar detalle con presupuesto", Autorizacion::Detalle, ambosPropios, admin,
         CatalogoOrdenesAbiertas::kQuitarDetalleConPresupuesto},
        {"quitar presupuesto", Autorizacion::Presupuesto, ambosPropios, admin, {}},
        {"presupuesto sin detalle", Autorizacion::Presupuesto, apagados, admin,
         CatalogoOrdenesAbiertas::kPresupuestoSinDetalle},
        {"encender detalle", Autorizacion::Detalle, apagados, admin, {}},
    };
    // Each case names itself in the trace, so a failing comparison points at the rule that broke.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ReglaSwitch(c.cual, c.estado, c.usuario), c.mensaje);
    }
}

// The switches are written in their own transaction and stored when the window closes, with
// their copy in every open order; the rows are stored by "Guardar" only.
TEST_F(OrdenesAbiertasTest, LosSwitchesSeGuardanAlCerrarYSeCopianACadaOrden)
{
    // Without this grant the switches are refused with kSinClaveAdministrador (see the test of who
    // may turn the detail switch).
    otorgar({QStringLiteral("0")});
    CatalogoOrdenesAbiertas c(modulo);
    ASSERT_TRUE(c.CargarOrdenesAbiertas());
    EXPECT_FALSE(agregar(c, QStringLiteral("OA1"), papelera, hojas)) << "read-only until Modificar";
    ASSERT_TRUE(c.Modificar());
    ASSERT_TRUE(agregar(c, QStringLiteral("OA1"), papelera, hojas));
    ASSERT_TRUE(agregar(c, QStringLiteral("OA2"), toneres, toner));
    // While the grid holds posted but unsaved rows, the switch is refused with kGuardeAntes.
    EXPECT_EQ(c.PuedeCambiar(Autorizacion::Detalle), CatalogoOrdenesAbiertas::kGuardeAntes);
    EXPECT_EQ(ordenes(), 0) << "rows are stored by Guardar";
    ASSERT_TRUE(c.GuardarOrdenesAbiertas());
    EXPECT_EQ(ordenes(), 2);
    // IS DISTINCT FROM also counts rows whose AUT_NIVEL_DET is NULL, so both new orders pass
    // whether the column was left empty or set to 'N'.
    EXPECT_EQ(ordenes(QStringLiteral("USUARIO_CREADOR = 'COMPRADOR' AND AUT_NIVEL_DET IS DISTINCT FROM 'S'")),
              2);
    ASSERT_TRUE(c.CargarOrdenesAbiertas());
    ASSERT_EQ(c.tabla().filas(), 2);
    // Column 1 shows the provider's name, not its id; row 1 is the second order, OA2.
    EXPECT_EQ(c.tabla().data(c.tabla().index(1, 1)).toString(), QStringLiteral("Tóneres y más"));

    // Presupuesto may only be turned on once Detalle is on.
    EXPECT_EQ(c.PuedeCambiar(Autorizacion::Presupuesto),
              CatalogoOrdenesAbiertas::kPresupuestoSinDetalle);
    ASSERT_EQ(c.PuedeCambiar(Autorizacion::Detalle), QString());
    ASSERT_TRUE(c.Cambiar(Autorizacion::Detalle, true));
    EXPECT_TRUE(c.marcada(Autorizacion::Detalle));
    EXPECT_EQ(c.autorizo(Autorizacion::Detalle), QStringLiteral("COMPRADOR"));
    EXPECT_TRUE(c.momento(Autorizacion::Detalle).isValid());
    // Read through the test's own connection, the general row does not exist yet: the switch is
    // written in its own transaction and only committed when the window closes.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_ORDENES_ABIERTAS WHERE "
                                   "ORDEN_ABIERTA_ID = 1")),
              0)
        << "written, not yet committed";
    ASSERT_TRUE(c.Cambiar(Autorizacion::Presupuesto, true));
    EXPECT_EQ(c.PuedeCambiar(Autorizacion::Detalle),
              CatalogoOrdenesAbiertas::kQuitarDetalleConPresupuesto);
    // Once the switches are on, the list can no longer be edited and says why with
    // kNoModificarAutorizado.
    EXPECT_FALSE(c.Modificar());
    EXPECT_EQ(dialogs->lastText(), CatalogoOrdenesAbiertas::kNoModificarAutorizado);

    // Closing commits the switches and copies them into every order: same flags, same authoriser
    // and the same timestamp as the general row, checked below.
    c.Cerrar(); // "Salir"
    EXPECT_EQ(general("AUT_NIVEL_DET").asString(), QStringLiteral("S"));
    EXPECT_EQ(general("AUT_NIVEL_DET_PRES").asString(), QStringLiteral("S"));
    EXPECT_EQ(general("USUARIO_AUTORIZO_PRES").asString(), QStringLiteral("COMPRADOR"));
    // The general row carries no folio; it only holds the switches.
    EXPECT_EQ(general("FOLIO").asString(), QString());
    EXPECT_EQ(ordenes(QStringLiteral(
                  "AUT_NIVEL_DET = 'S' AND AUT_NIVEL_DET_PRES = 'S' AND "
                  "USUARIO_AUTORIZO_DET = 'COMPRADOR' AND FECHA_HORA_AUT_DET = (SELECT "
                  "G.FECHA_HORA_AUT_DET FROM QZRQ_ORDENES_ABIERTAS G WHERE G.ORDEN_ABIERTA_ID = 1)")),
              2);

    // Both off again: the authorisers and times are blanked, here and in every order.
    ASSERT_TRUE(c.CargarOrdenesAbiertas());
    EXPECT_TRUE(c.marcada(Autorizacion::Presupuesto));
    // Presupuesto goes off before Detalle, since Detalle cannot be removed while Presupuesto is on
    // (kQuitarDetalleConPresupuesto).
    ASSERT_TRUE(c.Cambiar(Autorizacion::Presupuesto, false));
    ASSERT_TRUE(c.Cambiar(Autorizacion::Detalle, false));
    // With both switches off the list may be edited again.
    ASSERT_TRUE(c.Modificar());
    c.Cerrar();
    EXPECT_EQ(general("AUT_NIVEL_DET").asString(), QStringLiteral("N"));
    EXPECT_TRUE(general("USUARIO_AUTORIZO_DET").isNull());
    EXPECT_TRUE(general("FECHA_HORA_AUT_PRES").isNull());
    EXPECT_EQ(ordenes(QStringLiteral("AUT_NIVEL_DET = 'N' AND USUARIO_AUTORIZO_DET IS NULL AND "
                                     "AUT_NIVEL_DET_PRES = 'N' AND FECHA_HORA_AUT_PRES IS NULL")),
              2);
}

// Closing without saving after row edits: the copy of the switches, which runs first on
// close, does not meet the rows this window still holds; they are discarded.
TEST_F(OrdenesAbiertasTest, SinGuardarLasFilasSeDescartanYElSwitchSeGuarda)
{
    otorgar({QStringLiteral("0")});
    // One stored order already carrying the detail switch, so the close has a row to copy the
    // switch into.
    exec(QStringLiteral("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, FOLIO, PROVEEDOR_ID, "
                        "ARTICULO_ID, AUT_NIVEL_DET) VALUES (500, 'OA9', :P, :A, 'S')"),
         {{QStringLiteral("P"), papelera}, {QStringLiteral("A"), hojas}});
    // The general row with detail on by COMPRADOR, so the granted user may turn it off.
    exec(QStringLiteral("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, AUT_NIVEL_DET, "
                        "USUARIO_AUTORIZO_DET) VALUES (1, 'S', 'COMPRADOR')"));
    CatalogoOrdenesAbiertas c(modulo);
    ASSERT_TRUE(c.CargarOrdenesAbiertas());
    ASSERT_TRUE(c.Cambiar(Autorizacion::Detalle, false));
    ASSERT_TRUE(c.Modificar());
    ASSERT_TRUE(agregar(c, QStringLiteral("OA10"), toneres, toner));
    // Row 0 is order 500, the only stored order; this edit is posted but never saved.
    ASSERT_TRUE(c.tabla().ponerValor(0, QStringLiteral("FOLIO"), QStringLiteral("OA11")));
    ASSERT_TRUE(c.tabla().post());
    dialogs->clear();
    c.Cerrar();
    // No dialog appears on close, so the switch copy did not run into the row this window had
    // edited.
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->lastText().toStdString();
    // The new OA10 row was discarded; only order 500 remains.
    EXPECT_EQ(ordenes(), 1);
    // Order 500 keeps its folio OA9 (the OA11 edit was discarded) but received the switch turned
    // off, 'N'.
    EXPECT_EQ(ordenes(QStringLiteral("FOLIO = 'OA9' AND AUT_NIVEL_DET = 'N'")), 1);
    EXPECT_EQ(general("AUT_NIVEL_DET").asString(), QStringLiteral("N"));
}

TEST_F(OrdenesAbiertasTest, CadaFilaSeRevisaAntesDeGuardarse)
{
    // An existing order OA1 for papelera and hojas, which the duplicate cases collide with.
    exec(QStringLiteral("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, FOLIO, PROVEEDOR_ID, "
                        "ARTICULO_ID) VALUES (500, 'OA1', :P, :A)"),
         {{QStringLiteral("P"), papelera}, {QStringLiteral("A"), hojas}});
    struct Caso
    {
        const char *folio;
        int proveedor;
        int articulo;
        QString mensaje;
    };
    // One case per check, in the order they are met: missing folio, missing provider, missing
    // article, folio already used, provider and article pair already used.
    const Caso casos[] = {
        {"", papelera, toner, CatalogoOrdenesAbiertas::kFaltaFolio},
        {"OA2", 0, toner, CatalogoOrdenesAbiertas::kFaltaProveedor},
        {"OA2", papelera, 0, CatalogoOrdenesAbiertas::kFaltaArticulo},
        {"OA1", toneres, toner, CatalogoOrdenesAbiertas::kFolioExiste},
        {"OA2", papelera, hojas, CatalogoOrdenesAbiertas::kParExiste},
    };
    CatalogoOrdenesAbiertas c(modulo);
    ASSERT_TRUE(c.CargarOrdenesAbiertas());
    ASSERT_TRUE(c.Modificar());
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.folio);
        dialogs->clear();
        EXPECT_FALSE(agregar(c, QString::fromLatin1(k.folio), k.proveedor, k.articulo));
        EXPECT_EQ(dialogs->lastText(), k.mensaje);
        // Cancelling drops the refused row, so each case starts from a grid with only order 500.
        c.tabla().cancelar();
    }
    // The row itself may keep its folio and pair when changed.
    c.tabla().ponerValor(0, QStringLiteral("ARTICULO_ID"), toner);
    ASSERT_TRUE(c.tabla().post());
    ASSERT_TRUE(c.GuardarOrdenesAbiertas());
    EXPECT_EQ(ordenes(QStringLiteral("ORDEN_ABIERTA_ID = 500 AND FOLIO = 'OA1'")), 1);
    // The new article is now hojas-free: the pair papelera/toner belongs to order 500 only.
    EXPECT_EQ(ordenes(QStringLiteral("ARTICULO_ID = ") + QString::number(toner)), 1);
}

// Two workstations check at the same moment: the database keeps one folio and one pair.
TEST_F(OrdenesAbiertasTest, LaBaseDeDatosMantieneFolioYParUnicos)
{
    exec(QStringLiteral("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, FOLIO, PROVEEDOR_ID, "
                        "ARTICULO_ID) VALUES (500, 'OA1', :P, :A)"),
         {{QStringLiteral("P"), papelera}, {QStringLiteral("A"), hojas}});
    // Inserted directly, past the catalog's own checks, to show that the database itself refuses
    // the duplicates.
    const QString insertar = QStringLiteral(
        "INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, FOLIO, PROVEEDOR_ID, ARTICULO_ID) "
        "VALUES (501, :F, :P, :A)");
    // The first set repeats the folio OA1, the second the pair papelera/hojas; each must fail on
    // its own.
    const test::Parametros repetidos[] = {
        {{QStringLiteral("F"), QStringLiteral("OA1")},
         {QStringLiteral("P"), toneres},
         {QStringLiteral("A"), toner}},
        {{QStringLiteral("F"), QStringLiteral("OA2")},
         {QStringLiteral("P"), papelera},
         {QStringLiteral("A"), hojas}},
    };
    for (const test::Parametros &p : repetidos) {
        // The first parameter is the folio, which names the case in the trace.
        SCOPED_TRACE(p.first().second.asString().toStdString());
        try {
            exec(insertar, p);
            ADD_FAILURE() << "stored twice";
        } catch (const DbError &e) {
            // Any other database error fails here, so the refusal must be a uniqueness violation.
            EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
        }
    }

    CatalogoOrdenesAbiertas primera(modulo);
    // Both lists share the same module connection; the first one's row stays uncommitted in its
    // own transaction until Guardar.
    CatalogoOrdenesAbiertas segunda(modulo);
    ASSERT_TRUE(primera.CargarOrdenesAbiertas());
    ASSERT_TRUE(segunda.CargarOrdenesAbiertas());
    ASSERT_TRUE(primera.Modificar());
    ASSERT_TRUE(segunda.Modificar());
    ASSERT_TRUE(agregar(primera, QStringLiteral("OA2"), toneres, toner));
    // The first workstation's row is not committed yet: only the database sees it.
    dialogs->clear();
    // A different pair (papelera and toner), so only the folio clashes, and the clash is found
    // although the first row is not yet committed.
    EXPECT_FALSE(agregar(segunda, QStringLiteral("OA2"), papelera, toner));
    EXPECT_EQ(dialogs->lastText(), CatalogoOrdenesAbiertas::kFolioExiste);
    ASSERT_TRUE(primera.GuardarOrdenesAbiertas());
    dialogs->clear();
    // Posting the same row again after the first list committed is still refused with the same
    // message.
    EXPECT_FALSE(segunda.tabla().post());
    EXPECT_EQ(dialogs->lastText(), CatalogoOrdenesAbiertas::kFolioExiste);
    segunda.Cerrar();
    primera.Cerrar();
    // Only one order with folio OA2 is stored at the end.
    EXPECT_EQ(ordenes(QStringLiteral("FOLIO = 'OA2'")), 1);
}

TEST_F(OrdenesAbiertasTest, UnaOrdenNuncaTomaElIdDelRenglonGeneral)
{
    // With the generator reset to 0, its next value would be 1, the general row's id; the stored
    // order must get 2 instead.
    exec(QStringLiteral("SET GENERATOR ID_DOCTOS TO 0"));
    CatalogoOrdenesAbiertas c(modulo);
    ASSERT_TRUE(c.CargarOrdenesAbiertas());
    ASSERT_TRUE(c.Modificar());
    ASSERT_TRUE(agregar(c, QStringLiteral("OA1"), papelera, hojas));
    ASSERT_TRUE(c.GuardarOrdenesAbiertas());
    EXPECT_EQ(scalar(QStringLiteral("SELECT ORDEN_ABIERTA_ID FROM QZRQ_ORDENES_ABIERTAS")).asInt(),
              2);
}

TEST_F(OrdenesAbiertasTest, SoloQuienEncendioElDetalleOElAdministradorLoApagan)
{
    // The detail switch is on by another user, AUTORIZADOR, with its time set.
    exec(QStringLiteral("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, AUT_NIVEL_DET, "
                        "AUT_NIVEL_DET_PRES, USUARIO_AUTORIZO_DET, FECHA_HORA_AUT_DET) VALUES "
                        "(1, 'S', 'N', 'AUTORIZADOR', CURRENT_TIMESTAMP)"));
    CatalogoOrdenesAbiertas c(modulo);
    ASSERT_TRUE(c.CargarOrdenesAbiertas());
    // Without the grant the key refusal comes first, ahead of the ownership rule.
    EXPECT_EQ(c.PuedeCambiar(Autorizacion::Detalle),
              CatalogoOrdenesAbiertas::kSinClaveAdministrador);
    otorgar({QStringLiteral("0")});
    EXPECT_EQ(c.PuedeCambiar(Autorizacion::Detalle),
              QStringLiteral("El usuario COMPRADOR no puede quitar la autorización"));
    dialogs->clear();
    // Cambiar runs the rule again instead of relying on PuedeCambiar, so the switch stays on and
    // the same text is shown.
    EXPECT_FALSE(c.Cambiar(Autorizacion::Detalle, false)) << "the write tests again";
    EXPECT_EQ(dialogs->lastText(),
              QStringLiteral("El usuario COMPRADOR no puede quitar la autorización"));
    EXPECT_TRUE(c.marcada(Autorizacion::Detalle));
    c.Cerrar();

    // SYSDBA may turn off the switch someone else turned on.
    modulo.setUsuario(0, QStringLiteral("SYSDBA"));
    ASSERT_TRUE(c.CargarOrdenesAbiertas());
    EXPECT_EQ(c.PuedeCambiar(Autorizacion::Detalle), QString());
    ASSERT_TRUE(c.Cambiar(Autorizacion::Detalle, false));
    c.Cerrar();
    EXPECT_EQ(general("AUT_NIVEL_DET").asString(), QStringLiteral("N"));
    // The last-modified user records who turned it off.
    EXPECT_EQ(general("USUARIO_ULT_MODIF").asString(), QStringLiteral("SYSDBA"));
}

// The buyer as the program connects it (the host role, through the server): the switches need
// the administrator key, which the permissions window cannot grant; with a grant row the
// buyer's switch and its copy are stored.
TEST_F(OrdenesAbiertasTest, ElCompradorConSuRol)
{
    const test::TestServer server = test::testServer();
    // The test needs a running server; without one it does not go on.
    RQ_REQUIRE_SERVER(server);
    exec(QStringLiteral("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, FOLIO, PROVEEDOR_ID, "
                        "ARTICULO_ID) VALUES (500, 'OA1', :P, :A)"),
         {{QStringLiteral("P"), papelera}, {QStringLiteral("A"), hojas}});
    modulo.IBDatabase1.detach();
    ConnectParams comprador;
    comprador.path = server.remotePath(companyPath());
    comprador.user = QStringLiteral("COMPRADOR");
    comprador.password = test::ensureServerUser(server, comprador.user);
    // The buyer connects under the host role, as the program does.
    comprador.role = QStringLiteral("USUARIO_CORVANTA");
    modulo.IBDatabase1.attach(comprador);

    CatalogoOrdenesAbiertas c(modulo);
    ASSERT_TRUE(c.CargarOrdenesAbiertas());
    // Only order 500 is listed; there is no general row yet.
    ASSERT_EQ(c.tabla().filas(), 1);
    EXPECT_EQ(c.PuedeCambiar(Autorizacion::Detalle),
              CatalogoOrdenesAbiertas::kSinClaveAdministrador);
    otorgar({QStringLiteral("0")});
    ASSERT_EQ(c.PuedeCambiar(Autorizacion::Detalle), QString());
    ASSERT_TRUE(c.Cambiar(Autorizacion::Detalle, true));
    // With the switch on, editing is refused, as in the switches test.
    EXPECT_FALSE(c.Modificar());
    c.Cerrar();
    EXPECT_EQ(general("USUARIO_AUTORIZO_DET").asString(), QStringLiteral("COMPRADOR"));
    EXPECT_EQ(ordenes(QStringLiteral("AUT_NIVEL_DET = 'S' AND USUARIO_AUTORIZO_DET = 'COMPRADOR'")),
              1);
}

// The list keeps its rows' transaction until "Guardar" or leaving: a row refused after it was
// re-read under a lock (changed at another workstation since the list read it) is free for
// that workstation at once, while the refusal is on screen and after it (see
// RechazoSinBloqueo.h). The buyer works under the host role.
TEST_F(OrdenesAbiertasTest, UnaOrdenRechazadaNoQuedaBloqueada)
{
    exec(QStringLiteral("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, FOLIO, PROVEEDOR_ID, "
                        "ARTICULO_ID) VALUES (500, 'OA1', :P, :A)"),
         {{QStringLiteral("P"), papelera}, {QStringLiteral("A"), hojas}});
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(test::comoUsuarioDelRol(companyDatabase(), adminParams(companyPath()),
                                                      QStringLiteral("COMPRADOR")));
    // A second attachment as the administrator stands for the other workstation.
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    std::unique_ptr<CatalogoOrdenesAbiertas> lista;
    // Number of open transactions on the buyer's connection before the list opens, so later counts
    // show whether the list still holds one.
    int base = 0;
    // Closes any previous list, records the baseline, opens a new list in edit mode and then has
    // the other workstation commit a change to order 500, so the list's copy is stale when the
    // case writes.
    const auto abrirLista = [&] {
        if (lista)
            lista->Cerrar();
        base = test::transaccionesAbiertas(modulo.IBDatabase1);
        lista = std::make_unique<CatalogoOrdenesAbiertas>(modulo);
        EXPECT_TRUE(lista->CargarOrdenesAbiertas());
        EXPECT_TRUE(lista->Modificar());
        test::execCommitted(otraEstacion,
                            QStringLiteral("UPDATE QZRQ_ORDENES_ABIERTAS SET FOLIO = 'OA9' WHERE "
                                           "ORDEN_ABIERTA_ID = 500"));
        dialogs->clear();
    };
    // True while the buyer's connection has more open transactions than before the list was
    // opened.
    const auto abierta = [&] { return test::transaccionesAbiertas(modulo.IBDatabase1) > base; };
    // A write by the other workstation to the same order, used to show the refused row is not left
    // locked.
    const QString otraEscribe = QStringLiteral(
        "UPDATE QZRQ_ORDENES_ABIERTAS SET FOLIO = 'OA1' WHERE ORDEN_ABIERTA_ID = 500");
    const test::CasoRechazo casos[] = {
        {"an order changed elsewhere, changed here",
         [&] {
             abrirLista();
             lista->tabla().ponerValor(0, QStringLiteral("ARTICULO_ID"), toner);
             return test::Escrito{lista->tabla().post(), dialogs->lastText()};
         },
         kMensajeModificado, abierta, otraEscribe},
        {"an order changed elsewhere, deleted here",
         [&] {
             abrirLista();
             return test::Escrito{lista->Eliminar(0, [](const QString &) { return true; }),
                                  dialogs->lastText()};
         },
         kMensajeModificado, abierta, otraEscribe},
    };
    // Each case writes through a stale list and expects kMensajeModificado; the helper checks the
    // refusal, the list's transaction and the other workstation's write.
    test::probarRechazosSinBloqueo(otraEstacion, *dialogs, casos);
    // The last case leaves its list open, so it is closed here.
    lista->Cerrar();
}
