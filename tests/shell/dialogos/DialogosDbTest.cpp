#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "shell/dialogos/FiltrosVista.h"
#include "shell/dialogos/InicializarModulo.h"
#include "shell/dialogos/PeriodoCaptura.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/shell/dialogos/DialogosTestSupport.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

using namespace rq;
using test::ejecutar;

namespace {

class DialogosDbTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        db.attach(adminParams(companyPath()));
    }

    // The stored value of a preference seen from another transaction; "<none>" without a row.
    QString preferencia(const QString &nombre)
    {
        Transaction tr(companyDatabase(), Transaction::Mode::ReadCommittedReadOnly);
        Query q(tr, QStringLiteral("SELECT VALOR FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"));
        q.bind("N", nombre).execute();
        return q.eof() ? QStringLiteral("<none>") : q.field("VALOR").asString();
    }

    void setPreferencia(const QString &nombre, const QString &valor)
    {
        ejecutar(db,
                 QStringLiteral("INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) "
                                "VALUES (-1, :N, :V)"),
                 {{"N", nombre}, {"V", valor}});
    }

    QDate hoy()
    {
        Transaction tr(db, Transaction::Mode::ReadCommittedReadOnly);
        Query q(tr, QStringLiteral("SELECT FECHA FROM FECHA_SERVIDOR"));
        q.execute();
        return q.field("FECHA").asDate();
    }

    // The module window's connection.
    Database db;
};

TEST_F(DialogosDbTest, DepartmentsListedByName)
{
    ejecutar(db, "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) VALUES (7, 'Ventas')");
    ejecutar(db, "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) VALUES (8, 'Almacén')");
    ejecutar(db, "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) VALUES (9, 'Compras')");
    Transaction tr(db);
    const QList<Departamento> d = ListarDepartamentos(tr);
    QStringList nombres;
    for (const auto &x : d)
        nombres << x.nombre;
    EXPECT_EQ(nombres, (QStringList{"Almacén", "Compras", "Ventas"}));
    EXPECT_EQ(d.at(LocalizarDepartamento(d, "Compras")).id, 9);
}

// ---- Capture period ----

TEST_F(DialogosDbTest, FirstOpeningShowsServerDateAndCancelLeavesNoRows)
{
    CambioPeriodoCaptura periodo(db);
    const auto inicio = periodo.Iniciar();
    ASSERT_TRUE(inicio.ok) << inicio.mensaje.toStdString();
    EXPECT_EQ(inicio.inicio, hoy());
    EXPECT_EQ(inicio.fin, hoy());
    {
        // Inside the window's transaction the rows are there, with new ids and the date as text.
        Query q(periodo.trTrans(), "SELECT ELEMENTO_ID, VALOR FROM QZRQ_PREFER_MOD "
                                   "WHERE NOMBRE IN ('FechaIniPerCap', 'FechaFinPerCap')");
        q.execute();
        const auto rows = q.fetchAll();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_NE(rows[0]["ELEMENTO_ID"].asInt(), rows[1]["ELEMENTO_ID"].asInt());
        EXPECT_EQ(rows[0]["VALOR"].asString(), formats::date(hoy()));
    }
    EXPECT_EQ(preferencia("FechaIniPerCap"), "<none>"); // not committed
    periodo.Cancelar();
    EXPECT_FALSE(periodo.trTrans().active());
    EXPECT_EQ(preferencia("FechaIniPerCap"), "<none>");
    EXPECT_EQ(preferencia("FechaFinPerCap"), "<none>");
}

TEST_F(DialogosDbTest, StoredPeriodIsShown)
{
    setPreferencia("FechaIniPerCap", "05/02/2024");
    setPreferencia("FechaFinPerCap", "no es fecha");
    CambioPeriodoCaptura periodo(db);
    const auto inicio = periodo.Iniciar();
    ASSERT_TRUE(inicio.ok);
    EXPECT_EQ(inicio.inicio, QDate(2024, 2, 5));
    EXPECT_EQ(inicio.fin, hoy()); // a value that is not a date shows the server date
}

TEST_F(DialogosDbTest, CapturePeriodRulesAndMessages)
{
    const QDate ini(2024, 1, 1), fin(2024, 12, 31);
    const QString orden =
        "La fecha inicial es incorrecta debe ser menor a la fecha final del período.";
    const QString rango = "El período de captura debe estar dentro del período de general.";
    const struct
    {
        QDate s, e;
        QString mensaje;
    } cases[] = {
        {ini, fin, {}},                             // the whole budget period
        {QDate(2024, 6, 3), QDate(2024, 6, 3), {}}, // a single day inside it
        {ini.addDays(-1), fin, rango},
        {ini, fin.addDays(1), rango},
        {QDate(2024, 6, 4), QDate(2024, 6, 3), orden},
        {fin.addDays(5), ini.addDays(-5), orden}, // the order is checked first
    };
    CambioPeriodoCaptura periodo(db);
    QString guardadoIni = "<none>", guardadoFin = "<none>";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.s.toString().toStdString() + " - " + c.e.toString().toStdString());
        ASSERT_TRUE(periodo.Iniciar().ok);
        EXPECT_EQ(periodo.Aceptar(c.s, c.e, ini, fin), c.mensaje);
        if (c.mensaje.isEmpty()) {
            guardadoIni = formats::date(c.s);
            guardadoFin = formats::date(c.e);
        }
        periodo.Cancelar();
        EXPECT_EQ(preferencia("FechaIniPerCap"), guardadoIni);
        EXPECT_EQ(preferencia("FechaFinPerCap"), guardadoFin);
    }
}

TEST_F(DialogosDbTest, FailedAcceptThenRetryStillStoresBothDates)
{
    setPreferencia("FechaIniPerCap", "01/01/2024");
    CambioPeriodoCaptura periodo(db);
    ASSERT_TRUE(periodo.Iniciar().ok); // inserts FechaFinPerCap, not committed

    // Another workstation holds the start row: the change fails and is rolled back.
    Transaction otro(companyDatabase());
    Query bloqueo(otro, "UPDATE QZRQ_PREFER_MOD SET VALOR = VALOR WHERE NOMBRE = 'FechaIniPerCap'");
    bloqueo.execute();
    const QString mensaje = periodo.Aceptar(QDate(2024, 2, 1), QDate(2024, 2, 29),
                                            QDate(2024, 1, 1), QDate(2024, 12, 31));
    // A lock conflict reads as such, never as the server's text.
    EXPECT_EQ(mensaje, QStringLiteral("Otra estación está cambiando el período de captura; "
                                      "intente de nuevo en un momento."));
    otro.rollback();
    EXPECT_EQ(preferencia("FechaIniPerCap"), "01/01/2024");

    // The retry must not report success with the end row lost by the rollback.
    EXPECT_EQ(periodo.Aceptar(QDate(2024, 2, 1), QDate(2024, 2, 29), QDate(2024, 1, 1),
                              QDate(2024, 12, 31)),
              "");
    EXPECT_EQ(preferencia("FechaIniPerCap"), "01/02/2024");
    EXPECT_EQ(preferencia("FechaFinPerCap"), "29/02/2024");
}

// The budget officer shows the capture period at two workstations of a company that has no
// rows for it yet. Each showing inserted the two rows, so both were kept twice. A name has one
// row now: while the first window holds the rows it inserted, the second showing hears the lock
// message; a row the other committed between this showing's look-up and its insert is shown.
TEST_F(DialogosDbTest, TwoWorkstationsShowingTheCapturePeriodOfACompanyWithoutIt)
{
    const ConnectParams presupuesto = test::comoUsuarioDelRol(
        companyDatabase(), adminParams(companyPath()), QStringLiteral("PRESUPUESTO"));
    const QString filas =
        QStringLiteral("SELECT COUNT(*) FROM QZRQ_PREFER_MOD WHERE NOMBRE IN ('FechaIniPerCap', "
                       "'FechaFinPerCap')");
    {
        Database primera;
        Database segunda;
        primera.attach(presupuesto);
        segunda.attach(presupuesto);
        CambioPeriodoCaptura enPrimera(primera);
        CambioPeriodoCaptura enSegunda(segunda);
        ASSERT_TRUE(enPrimera.Iniciar().ok);
        const auto inicio = enSegunda.Iniciar();
        EXPECT_FALSE(inicio.ok);
        EXPECT_EQ(inicio.mensaje, kMensajeBloqueo);
        EXPECT_EQ(enPrimera.Aceptar(hoy(), hoy(), hoy().addYears(-1), hoy().addYears(1)), "");
        ASSERT_TRUE(enSegunda.Iniciar().ok);
        enSegunda.Cancelar();
    }
    EXPECT_EQ(test::firstValue(db, filas).asInt(), 2);

    // Set off by this showing's insert of the start: the other workstation's row, committed at
    // once.
    ejecutar(db, "DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE IN ('FechaIniPerCap', "
                 "'FechaFinPerCap')");
    ejecutar(db, "CREATE TRIGGER PRUEBA_PERIODO_ENTRE FOR QZRQ_PREFER_MOD ACTIVE BEFORE INSERT "
                 "POSITION 1 AS BEGIN IF (NEW.NOMBRE = 'FechaIniPerCap' AND "
                 "RDB$GET_CONTEXT('USER_SESSION', 'PRUEBA_PERIODO') IS NULL) THEN BEGIN "
                 "RDB$SET_CONTEXT('USER_SESSION', 'PRUEBA_PERIODO', 'S'); "
                 "IN AUTONOMOUS TRANSACTION DO INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, "
                 "VALOR) VALUES (-1, 'FechaIniPerCap', '05/02/2024'); END END");
    ejecutar(db, "GRANT INSERT ON QZRQ_PREFER_MOD TO TRIGGER PRUEBA_PERIODO_ENTRE");
    {
        Database estacion;
        estacion.attach(presupuesto);
        CambioPeriodoCaptura periodo(estacion);
        const auto inicio = periodo.Iniciar();
        EXPECT_TRUE(inicio.ok) << inicio.mensaje.toStdString();
        EXPECT_EQ(inicio.inicio, QDate(2024, 2, 5));
        EXPECT_EQ(periodo.Aceptar(QDate(2024, 3, 1), hoy(), QDate(2024, 1, 1), hoy().addYears(1)),
                  "");
    }
    ejecutar(db, "DROP TRIGGER PRUEBA_PERIODO_ENTRE");
    EXPECT_EQ(test::firstValue(db, filas).asInt(), 2);
    EXPECT_EQ(preferencia("FechaIniPerCap"), "01/03/2024");
}

TEST_F(DialogosDbTest, InitialFailureIsReported)
{
    // Without a usable connection the showing reports the server's text after its own.
    Database cerrada;
    CambioPeriodoCaptura periodo(cerrada);
    const auto inicio = periodo.Iniciar();
    EXPECT_FALSE(inicio.ok);
    EXPECT_TRUE(inicio.mensaje.startsWith("Error inicial.")) << inicio.mensaje.toStdString();
    EXPECT_GT(inicio.mensaje.size(), QString("Error inicial.").size());
}

// ---- Module initialisation ----

TEST_F(DialogosDbTest, InitialisationStatementsInOrder)
{
    QStringList esperadas;
    for (const QString &t : test::tablasDocumentos())
        esperadas << "DELETE FROM " + t;
    EXPECT_EQ(spInicializarMod(), esperadas);
}

TEST_F(DialogosDbTest, InitialisationEmptiesDocumentsAndKeepsCatalogues)
{
    test::sembrarDocumentos(db);
    const auto antes = test::contarTodo(db);
    for (const QString &t : test::tablasDocumentos())
        ASSERT_GT(antes.at(t), 0) << t.toStdString();

    const ResultadoInicializacion r = EjecutarInicializacion(db);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.mensaje, "El módulo se inicializó correctamente.");
    const auto despues = test::contarTodo(companyDatabase()); // committed: seen from elsewhere
    for (const QString &t : test::tablasDocumentos())
        EXPECT_EQ(despues.at(t), 0) << t.toStdString();
    for (const QString &t : test::tablasConservadas())
        EXPECT_EQ(despues.at(t), antes.at(t)) << t.toStdString();
}

TEST_F(DialogosDbTest, LockedRowStopsEverythingWithTheLockMessage)
{
    test::sembrarDocumentos(db);
    const auto antes = test::contarTodo(db);
    // One row held by another transaction, at the start, the middle and the end of the deletes.
    const char *bloqueos[] = {
        "UPDATE QZRQ_DP_REQ SET VALOR = 'x' WHERE DP_REQ_ID = 1",
        "UPDATE QZRQ_DOCTOS_RQ SET DESCRIPCION = 'x' WHERE DOCTO_RQ_ID = 102",
        "UPDATE QZRQ_DOCTOS_RQ_DET_LOTES SET UNIDADES = 3 WHERE DOCTO_RQ_DET_LOTE_ID = 1",
        "UPDATE QZRQ_DP_COT SET VALOR = 'x' WHERE DP_COT_ID = 1",
    };
    for (const char *sql : bloqueos) {
        SCOPED_TRACE(sql);
        Transaction otro(companyDatabase());
        Query q(otro, QString::fromUtf8(sql));
        q.execute();
        ASSERT_EQ(q.rowsAffected(), 1);

        const ResultadoInicializacion r = EjecutarInicializacion(db);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, "Algún dato del programa está siendo utilizado por otro usuario, "
                             "inténtelo más tarde.");
        otro.rollback();
        EXPECT_EQ(test::contarTodo(db), antes);
    }
}

TEST_F(DialogosDbTest, OtherFailureRollsBackWithTheErrorMessage)
{
    test::sembrarDocumentos(db);
    const auto antes = test::contarTodo(db);
    // The last table refuses its delete: the nine before it must come back.
    ejecutar(db, "CREATE EXCEPTION E_NO_BORRAR 'no'");
    ejecutar(db, "CREATE TRIGGER QZRQ_DP_COT_NO_BORRAR FOR QZRQ_DP_COT BEFORE DELETE AS "
                 "BEGIN EXCEPTION E_NO_BORRAR; END");
    const ResultadoInicializacion r = EjecutarInicializacion(db);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, "Ocurrió un error al incializar el módulo.");
    EXPECT_EQ(test::contarTodo(db), antes);
}

TEST_F(DialogosDbTest, EmbeddedPathKnowsOnlyTheUserName)
{
    // No server checks a password here; the user's name still decides.
    EXPECT_EQ(VerificarAdministrador(companyPath(), "SYSDBA", "cualquiera"),
              Verificacion::Administrador);
    EXPECT_EQ(VerificarAdministrador(companyPath(), "COMPRADOR", "cualquiera"),
              Verificacion::NoAdministrador);
    EXPECT_EQ(VerificarAdministrador(folder() + "NO_EXISTE.fdb", "SYSDBA", "x"),
              Verificacion::ContraseniaIncorrecta);
}

// ---- What only a server checks: the administrator's password ----

class InicializarServidorTest : public test::ModuleDatabaseTest
{
protected:
    test::TestServer server = test::testServer();
};

TEST_F(InicializarServidorTest, OnlyTheAdministratorsPasswordPasses)
{
    RQ_REQUIRE_SERVER(server);
    const QString clave = test::ensureServerUser(server, "SOLICITANTE");
    const QString ruta = server.remotePath(companyPath());
    const struct
    {
        QString usuario, contrasenia;
        Verificacion esperado;
    } cases[] = {
        {"SYSDBA", server.sysdbaPassword, Verificacion::Administrador},
        {"sysdba", server.sysdbaPassword, Verificacion::Administrador},
        {"SYSDBA", "equivocada", Verificacion::ContraseniaIncorrecta},
        {"SYSDBA", "", Verificacion::ContraseniaIncorrecta},
        {"SOLICITANTE", clave, Verificacion::NoAdministrador}, // own password
        {"SOLICITANTE", server.sysdbaPassword, Verificacion::ContraseniaIncorrecta},
        {"NADIE", "x", Verificacion::ContraseniaIncorrecta},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.usuario.toStdString() + "/" + c.contrasenia.toStdString());
        EXPECT_EQ(VerificarAdministrador(ruta, c.usuario, c.contrasenia), c.esperado);
    }
}

} // namespace
