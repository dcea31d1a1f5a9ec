#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "shell/catalogos/Departamentos.h"
#include "tests/shell/catalogos/CatalogosFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rq;
using catalogos::Departamentos;

namespace {

class DepartamentosTest : public test::CatalogosTest
{
protected:
    // Opens the department (0: a new one) in a fresh editor.
    std::unique_ptr<Departamentos> abrir(int id)
    {
        auto d = std::make_unique<Departamentos>(modulo);
        d->setDepartamentoId(id);
        EXPECT_TRUE(d->Abrir());
        return d;
    }

    int departamentos() { return count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DEPARTAMENTOS")); }

    int presupuestos(int departamentoId)
    {
        return count(
            QStringLiteral(
                "SELECT COUNT(*) FROM QZRQ_DEPTOS_PRESUPUESTOS WHERE DEPARTAMENTO_ID = :D"),
            {{QStringLiteral("D"), departamentoId}});
    }

    int anioServidor()
    {
        return scalar(QStringLiteral("SELECT FECHA FROM FECHA_SERVIDOR")).asDate().year();
    }

    void presupuesto(int departamentoId, int ejercicio, int enero)
    {
        exec(
            QStringLiteral("INSERT INTO QZRQ_DEPTOS_PRESUPUESTOS (DEPTO_PRESUPUESTO_ID, EJERCICIO, "
                           "DEPARTAMENTO_ID, PPTO01) VALUES (GEN_ID(ID_CATALOGOS, 1), :E, :D, :P)"),
            {{QStringLiteral("E"), ejercicio},
             {QStringLiteral("D"), departamentoId},
             {QStringLiteral("P"), enero}});
    }
};

// Every rule that refuses a department's save, in the order they are checked, with series per
// department on. Nothing reaches the database after a refusal.
TEST_F(DepartamentosTest, SaveRulesRefuseWithTheirMessages)
{
    setPreferencia(QStringLiteral("ActivSerieDepto"), QStringLiteral("S"));
    departamento(QStringLiteral("Compras"), QStringLiteral("RCO"), QStringLiteral("CCO"));
    struct Caso
    {
        const char *nombreCaso;
        std::function<void(catalogos::DatosDepartamento &)> llenar;
        QString mensaje;
    };
    const auto completo = [](catalogos::DatosDepartamento &d) {
        d.NOMBRE = QStringLiteral("Mantenimiento");
        d.SERIE_REQ = QStringLiteral("RMA");
        d.SERIE_COT = QStringLiteral("CMA");
        d.CONSEC_REQ = 1;
        d.CONSEC_COT = 1;
    };
    const Caso casos[] = {
        {"sin nombre",
         [&](auto &d) {
             completo(d);
             d.NOMBRE = QStringLiteral("   ");
         },
         Departamentos::kFaltanDatos},
        {"sin serie req",
         [&](auto &d) {
             completo(d);
             d.SERIE_REQ.clear();
         },
         Departamentos::kFaltaSerieReq},
        {"sin series",
         [&](auto &d) {
             completo(d);
             d.SERIE_REQ.clear();
             d.SERIE_COT.clear();
         },
         Departamentos::kFaltaSerieReq},
        {"sin serie cot",
         [&](auto &d) {
             completo(d);
             d.SERIE_COT = QStringLiteral(" ");
         },
         Departamentos::kFaltaSerieCot},
        {"sin consecutivo req",
         [&](auto &d) {
             completo(d);
             d.CONSEC_REQ.reset();
         },
         Departamentos::kFaltaConsecReq},
        {"sin consecutivo cot",
         [&](auto &d) {
             completo(d);
             d.CONSEC_COT.reset();
         },
         Departamentos::kFaltaConsecCot},
        {"serie req de otro",
         [&](auto &d) {
             completo(d);
             d.SERIE_REQ = QStringLiteral("RCO");
         },
         Departamentos::kSerieReqUsada},
        {"serie cot de otro",
         [&](auto &d) {
             completo(d);
             d.SERIE_COT = QStringLiteral("CCO");
         },
         Departamentos::kSerieCotUsada},
    };
    EXPECT_EQ(Departamentos::kFaltaConsecCot,
              QStringLiteral("Necesita ingresar una consecutivo para cotizaciones."));
    EXPECT_EQ(Departamentos::kSerieReqUsada,
              QStringLiteral(
                  "La serie indicada para requisiciones, ya está asiganada a otro departamento."));
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombreCaso);
        dialogs->clear();
        auto d = abrir(0);
        EXPECT_TRUE(d->seriesVisibles());
        caso.llenar(d->datos);
        EXPECT_FALSE(d->Guardar(QString()));
        EXPECT_EQ(dialogs->texts(), QStringList{caso.mensaje});
        d->Cerrar();
        EXPECT_EQ(departamentos(), 1);
    }
}

// One department's requisition series may be another's quotation series: each series is
// checked only against its own kind. The id comes from the table's trigger.
TEST_F(DepartamentosTest, SeriesAreUniquePerKindAndTheTriggerNumbersNewRows)
{
    setPreferencia(QStringLiteral("ActivSerieDepto"), QStringLiteral("S"));
    const int compras =
        departamento(QStringLiteral("Compras"), QStringLiteral("AAA"), QStringLiteral("BBB"));
    auto d = abrir(0);
    d->datos.NOMBRE = QStringLiteral("Mantenimiento");
    d->datos.SERIE_REQ = QStringLiteral("BBB");
    d->datos.SERIE_COT = QStringLiteral("AAA");
    d->datos.CONSEC_REQ = 10;
    d->datos.CONSEC_COT = 20;
    ASSERT_TRUE(d->Guardar(QStringLiteral("Almacén de mantenimiento")));
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(u'|').toStdString();
    const int id = d->datos.DEPARTAMENTO_ID;
    EXPECT_GT(id, 100000); // from the generator, never the -1 it was posted with
    EXPECT_NE(id, compras);
    EXPECT_EQ(d->NombreDepartamento, QStringLiteral("Mantenimiento"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT SERIE_REQ || '/' || SERIE_COT || '/' || CONSEC_REQ || '/' || "
                              "CONSEC_COT || '/' || ALMACEN_ID || '/' || ACTIVO "
                              "FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = :D"),
               {{QStringLiteral("D"), id}})
            .asString(),
        QStringLiteral("BBB/AAA/10/20/202/S"));
    // Saving a department again keeps its own series.
    auto otra = abrir(id);
    otorgar({QStringLiteral("143")});
    ASSERT_TRUE(otra->Actualizar());
    otra->datos.CLAVE = QStringLiteral("MTO");
    EXPECT_TRUE(otra->Guardar(QString()));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT CLAVE FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = :D"),
               {{QStringLiteral("D"), id}})
            .asString(),
        QStringLiteral("MTO"));
}

TEST_F(DepartamentosTest, WithoutSeriesPerDepartmentNoSeriesAreAsked)
{
    setPreferencia(QStringLiteral("ActivSerieDepto"), QStringLiteral("N"));
    departamento(QStringLiteral("Compras"), QStringLiteral("AAA"), QStringLiteral("BBB"));
    auto d = abrir(0);
    EXPECT_FALSE(d->seriesVisibles());
    d->datos.NOMBRE = QStringLiteral("Dirección");
    d->datos.SERIE_REQ = QStringLiteral("AAA"); // not checked either
    EXPECT_TRUE(d->Guardar(QString()));
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(departamentos(), 2);
}

TEST_F(DepartamentosTest, ADuplicateNameShowsTheServersMessageAndKeepsTheWindow)
{
    departamento(QStringLiteral("Compras"));
    auto d = abrir(0);
    d->datos.NOMBRE = QStringLiteral("Compras");
    EXPECT_FALSE(d->Guardar(QString()));
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ScriptedDialogService::Kind::Error);
    EXPECT_TRUE(dialogs->lastText().contains(QStringLiteral("QZRQ_DEPARTAMENTOS_IDX1")))
        << dialogs->lastText().toStdString();
    d->datos.NOMBRE = QStringLiteral("Compras foráneas");
    EXPECT_TRUE(d->Guardar(QString()));
    EXPECT_EQ(departamentos(), 2);
}

// An existing department is read-only until "Actualizar", which needs key 143.
TEST_F(DepartamentosTest, UpdateNeedsItsKeyAndSalirRollsBack)
{
    const int id = departamento(QStringLiteral("Compras"));
    auto d = abrir(id);
    EXPECT_FALSE(d->editable());
    EXPECT_FALSE(d->articulos().puedeInsertar());
    EXPECT_EQ(d->articulos().insertar(), -1);
    EXPECT_FALSE(d->Actualizar());
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral(
                                    "Necesita tener permisos para modificar un departamento.")});
    EXPECT_FALSE(d->editable());

    otorgar({QStringLiteral("143")});
    ASSERT_TRUE(d->Actualizar());
    EXPECT_TRUE(d->editable());
    EXPECT_FALSE(d->actualizarHabilitado());
    // No budget year yet: the server's year is created at once.
    EXPECT_EQ(d->presupuesto().EJERCICIO, anioServidor());
    EXPECT_EQ(d->EjercicioNuevo, QStringLiteral("S"));
    d->datos.NOMBRE = QStringLiteral("Compras nacionales");
    d->Cerrar();
    EXPECT_EQ(presupuestos(id), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMBRE FROM QZRQ_DEPARTAMENTOS")).asString(),
              QStringLiteral("Compras"));
}

// With per-department budgets on and government budgets off, an existing department cannot be
// saved while the year shown has no amount (as whole numbers); a new one is not checked.
TEST_F(DepartamentosTest, BudgetNotEnteredRefusesTheSave)
{
    setPreferencia(QStringLiteral("ActPreDep"), QStringLiteral("S"));
    otorgar({QStringLiteral("143")});
    const int id = departamento(QStringLiteral("Compras"));
    struct Caso
    {
        const char *enero;
        bool guarda;
    };
    const Caso casos[] = {{"0", false}, {"0.49", false}, {"0.5", true}, {"1500", true}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.enero);
        dialogs->clear();
        auto d = abrir(id);
        ASSERT_TRUE(d->Actualizar());
        d->ponerImporteMes(1, Decimal::parse(QString::fromLatin1(caso.enero)));
        d->datos.MAIL = QStringLiteral("compras@empresa.example");
        EXPECT_EQ(d->Guardar(QString()), caso.guarda);
        if (!caso.guarda) {
            EXPECT_EQ(dialogs->texts(),
                      QStringList{
                          QStringLiteral("Los importes del presupuesto del departamento Compras no "
                                         "han sido indicados.\rIndíquelo antes de continuar.")});
            d->Cerrar();
            EXPECT_TRUE(scalar(QStringLiteral("SELECT MAIL FROM QZRQ_DEPARTAMENTOS")).isNull());
            EXPECT_EQ(presupuestos(id), 0);
        }
    }
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT PPTO01 FROM QZRQ_DEPTOS_PRESUPUESTOS WHERE DEPARTAMENTO_ID = :D"),
                     {{QStringLiteral("D"), id}})
                  .asDecimal(),
              Decimal(1500));

    // A new department is saved without amounts; with government budgets on nothing is checked.
    auto nuevo = abrir(0);
    nuevo->datos.NOMBRE = QStringLiteral("Nuevo");
    EXPECT_TRUE(nuevo->Guardar(QString()));
    setPreferencia(QStringLiteral("HAB_PRESUPUESTOS"), QStringLiteral("S"));
    auto otro = abrir(departamento(QStringLiteral("Otro")));
    ASSERT_TRUE(otro->Actualizar());
    EXPECT_TRUE(otro->Guardar(QString()));
}

// The year buttons move once per opening, creating the year's row with zero amounts; the
// second move only tells how to save. The rows are created by the application's user.
TEST_F(DepartamentosTest, YearNavigationCreatesTheYearOnce)
{
    otorgar({QStringLiteral("143")});
    const int id = departamento(QStringLiteral("Compras"));
    presupuesto(id, 2024, 100);
    auto d = abrir(id);
    EXPECT_EQ(d->presupuesto().EJERCICIO, 2024);
    EXPECT_EQ(d->presupuesto().PPTO[0], Decimal(100));
    d->EjercicioSiguiente(); // read-only: nothing happens
    EXPECT_EQ(d->presupuesto().EJERCICIO, 2024);
    ASSERT_TRUE(d->Actualizar());
    EXPECT_EQ(d->EjercicioNuevo, QStringLiteral("N"));
    d->EjercicioSiguiente();
    EXPECT_EQ(d->presupuesto().EJERCICIO, 2025);
    EXPECT_EQ(d->presupuesto().PPTO[0], Decimal(0));
    EXPECT_GT(d->presupuesto().DEPTO_PRESUPUESTO_ID, 0);
    EXPECT_EQ(d->EjercicioNuevo, QStringLiteral("S"));
    d->EjercicioSiguiente();
    d->EjercicioAnterior();
    EXPECT_EQ(
        dialogs->texts(),
        (QStringList{QStringLiteral("Para guardar presupuesto de clic en icono guardar y salir. "),
                     QStringLiteral("Dar clic en botón guardar para guardar presupuesto. ")}));
    EXPECT_EQ(d->presupuesto().EJERCICIO, 2025);
    d->ponerImporteMes(12, Decimal::parse(QStringLiteral("250.255")));
    ASSERT_TRUE(d->Guardar(QString()));
    EXPECT_EQ(presupuestos(id), 2);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT PPTO12 FROM QZRQ_DEPTOS_PRESUPUESTOS WHERE EJERCICIO = 2025"))
            .asDecimal(),
        Decimal::parse(QStringLiteral("250.26")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT USUARIO_CREADOR || '/' || USUARIO_ULT_MODIF FROM "
                                    "QZRQ_DEPTOS_PRESUPUESTOS WHERE EJERCICIO = 2025"))
                  .asString(),
              QStringLiteral("COMPRADOR/COMPRADOR"));
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM QZRQ_DEPTOS_PRESUPUESTOS WHERE EJERCICIO = 2025 "
                  "AND CAST(FECHA_HORA_CREACION AS DATE) = (SELECT FECHA FROM FECHA_SERVIDOR)")),
              1);
}

// Leaving the year edit: a text that is not a year takes the server's, anything before 1900
// becomes 1900; the year is shown (and created) while the budget accepts changes. Amounts typed
// for the year shown are kept when another year is shown.
TEST_F(DepartamentosTest, YearEditValidatesAndKeepsTypedAmounts)
{
    otorgar({QStringLiteral("143")});
    const int id = departamento(QStringLiteral("Compras"));
    presupuesto(id, 2023, 10);
    auto d = abrir(id);
    EXPECT_EQ(d->ValidarEjercicio(QStringLiteral("1850")), QStringLiteral("1900"));
    EXPECT_EQ(d->presupuesto().EJERCICIO, 2023); // read-only: not changed
    // The first year is 1900: the year before it becomes 1900, 1900 and the year after stay.
    EXPECT_EQ(d->ValidarEjercicio(QStringLiteral("1899")), QStringLiteral("1900"));
    EXPECT_EQ(d->ValidarEjercicio(QStringLiteral("1900")), QStringLiteral("1900"));
    EXPECT_EQ(d->ValidarEjercicio(QStringLiteral("1901")), QStringLiteral("1901"));
    ASSERT_TRUE(d->Actualizar());
    d->ponerImporteMes(3, Decimal(300));
    EXPECT_EQ(d->ValidarEjercicio(QString()), QString::number(anioServidor()));
    EXPECT_EQ(d->presupuesto().EJERCICIO, anioServidor());
    EXPECT_EQ(d->ValidarEjercicio(QStringLiteral("1850")), QStringLiteral("1900"));
    EXPECT_EQ(d->ValidarEjercicio(QStringLiteral("2023")), QStringLiteral("2023"));
    EXPECT_EQ(d->presupuesto().PPTO[2], Decimal(300));
    EXPECT_EQ(d->presupuesto().PPTO[0], Decimal(10));
    ASSERT_TRUE(d->Guardar(QString()));
    EXPECT_EQ(presupuestos(id), 3);
}

// A new department's authorised articles and lines, and its budget, are stored with the id the
// department receives when it is saved.
TEST_F(DepartamentosTest, NewDepartmentKeepsItsGridsAndBudget)
{
    auto d = abrir(0);
    EXPECT_TRUE(d->articulos().puedeInsertar());
    EXPECT_EQ(d->presupuesto().EJERCICIO, anioServidor());
    d->datos.NOMBRE = QStringLiteral("Sistemas");
    int fila = d->articulos().insertar();
    ASSERT_EQ(fila, 0);
    // An article of 0 is refused.
    d->articulos().ponerValor(fila, QStringLiteral("PCTJE_AVISO"), 5);
    EXPECT_FALSE(d->articulos().post());
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("Indique el artículo antes de continuar.")});
    d->articulos().ponerValor(fila, QStringLiteral("ARTICULO_ID"), 1006);
    EXPECT_TRUE(d->articulos().post());
    fila = d->articulos().insertar();
    d->articulos().ponerValor(fila, QStringLiteral("ARTICULO_ID"), 1007); // left pending
    fila = d->lineas().insertar();
    d->lineas().ponerValor(fila, QStringLiteral("PCTJE_AVISO"), 80);
    dialogs->clear();
    EXPECT_FALSE(d->Guardar(QString()));
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("Indique la línea de artículo antes de continuar.")});
    d->lineas().ponerValor(fila, QStringLiteral("LINEA_ARTICULO_ID"), 103);
    d->ponerImporteMes(6, Decimal(1200));
    ASSERT_TRUE(d->Guardar(QString()));
    const int id = d->datos.DEPARTAMENTO_ID;
    EXPECT_EQ(count(QStringLiteral(
                        "SELECT COUNT(*) FROM QZRQ_DEPTOS_ARTICULOS WHERE DEPARTAMENTO_ID = :D "
                        "AND ARTICULO_ID IN (1006, 1007) AND DEPTO_ARTICULO_ID > 0"),
                    {{QStringLiteral("D"), id}}),
              2);
    EXPECT_EQ(count(QStringLiteral(
                        "SELECT PCTJE_AVISO FROM QZRQ_DEPTOS_LINEAS WHERE DEPARTAMENTO_ID = :D "
                        "AND LINEA_ARTICULO_ID = 103"),
                    {{QStringLiteral("D"), id}}),
              80);
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT PPTO06 FROM QZRQ_DEPTOS_PRESUPUESTOS WHERE DEPARTAMENTO_ID = :D "
                         "AND EJERCICIO = :E"),
                     {{QStringLiteral("D"), id}, {QStringLiteral("E"), anioServidor()}})
                  .asDecimal(),
              Decimal(1200));
}

TEST_F(DepartamentosTest, AuthorisedRowsOfAnExistingDepartmentAreChangedAndDeleted)
{
    otorgar({QStringLiteral("143")});
    const int id = departamento(QStringLiteral("Compras"));
    exec(QStringLiteral(
             "INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, ARTICULO_ID) "
             "VALUES (7, :D, 1001)"),
         {{QStringLiteral("D"), id}});
    exec(QStringLiteral(
             "INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, ARTICULO_ID) "
             "VALUES (8, :D, 1002)"),
         {{QStringLiteral("D"), id}});
    auto d = abrir(id);
    ASSERT_EQ(d->articulos().filas(), 2);
    EXPECT_EQ(d->articulos().data(d->articulos().index(0, 0)).toString(),
              QStringLiteral("Hojas tamaño carta (paquete 500)"));
    ASSERT_TRUE(d->Actualizar());
    EXPECT_TRUE(d->articulos().ponerValor(0, QStringLiteral("PCTJE_AVISO"), 30));
    EXPECT_TRUE(d->articulos().borrar(1));
    const int fila = d->articulos().insertar();
    d->articulos().ponerValor(fila, QStringLiteral("ARTICULO_ID"), 1004);
    ASSERT_TRUE(d->Guardar(QString()));
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM QZRQ_DEPTOS_ARTICULOS WHERE DEPTO_ARTICULO_ID = 8")),
              0);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT PCTJE_AVISO FROM QZRQ_DEPTOS_ARTICULOS WHERE DEPTO_ARTICULO_ID = 7")),
              30);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DEPTOS_ARTICULOS WHERE ARTICULO_ID = 1004 "
                             "AND DEPARTAMENTO_ID = :D AND DEPTO_ARTICULO_ID > 100000"),
              {{QStringLiteral("D"), id}}),
        1);
}

// A warning percentage below 0 means nothing, here as in the budget officer's list of the same
// rows: the row is refused and stays pending for correction, whether it is written at once (a
// stored department) or held until the department is saved (a new one).
TEST_F(DepartamentosTest, AWarningPercentageBelowZeroIsRefused)
{
    otorgar({QStringLiteral("143")});
    const int id = departamento(QStringLiteral("Compras"));
    const struct
    {
        const char *que;
        int departamentoId;
        bool lineas;
    } casos[] = {{"an article of a stored department", id, false},
                 {"a line of a new department", 0, true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        dialogs->clear();
        auto d = abrir(c.departamentoId);
        if (c.departamentoId > 0)
            ASSERT_TRUE(d->Actualizar());
        catalogos::TablaEditable &t = c.lineas ? d->lineas() : d->articulos();
        const int fila = t.insertar();
        ASSERT_GE(fila, 0);
        t.ponerValor(fila,
                     c.lineas ? QStringLiteral("LINEA_ARTICULO_ID") : QStringLiteral("ARTICULO_ID"),
                     c.lineas ? 103 : 1004);
        t.ponerValor(fila, QStringLiteral("PCTJE_AVISO"), -5);
        EXPECT_FALSE(t.post());
        EXPECT_EQ(dialogs->texts(),
                  QStringList{QStringLiteral("El porcentaje de aviso no puede ser negativo.")});
        EXPECT_EQ(t.pendiente(), fila);
        d->Cerrar();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT (SELECT COUNT(*) FROM QZRQ_DEPTOS_ARTICULOS) + "
                                   "(SELECT COUNT(*) FROM QZRQ_DEPTOS_LINEAS) FROM RDB$DATABASE")),
              0);
}

TEST_F(DepartamentosTest, DeleteAsksAndIsRefusedWhileRequestersUseTheDepartment)
{
    const int id = departamento(QStringLiteral("Compras"));
    const int laura = requisitante(QStringLiteral("Laura"), QStringLiteral("COMPRADOR"), id);
    auto d = abrir(id);
    EXPECT_FALSE(d->Eliminar());
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral(
                                    "Necesita tener permisos para eliminar un departamento.")});

    otorgar({QStringLiteral("144")});
    dialogs->clear();
    dialogs->answerNo();
    EXPECT_FALSE(d->Eliminar());
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("¿Desea eliminar permanentemente este departamento?")});

    dialogs->clear();
    dialogs->answerYes();
    EXPECT_FALSE(d->Eliminar());
    ASSERT_EQ(dialogs->shown().size(), 2);
    EXPECT_EQ(dialogs->shown().at(1).kind, ScriptedDialogService::Kind::Error);
    EXPECT_EQ(
        dialogs->lastText(),
        QStringLiteral(
            "No es posible eliminar este departamento porque está relacionado a otro registro."));
    EXPECT_EQ(departamentos(), 1);

    // Documents naming the department do not count; only requesters do.
    exec(QStringLiteral("DELETE FROM QZRQ_REQUISITANTES WHERE REQUISITANTE_ID = :R"),
         {{QStringLiteral("R"), laura}});
    documento({{QStringLiteral("DEPARTAMENTO_ID"), id}});
    dialogs->answerYes();
    EXPECT_TRUE(d->Eliminar());
    EXPECT_EQ(departamentos(), 0);
}

// The consultation tab reads the budget engine's procedure: the figures are shown formatted,
// and a failure rolls back to its savepoint only.
TEST_F(DepartamentosTest, BudgetConsultation)
{
    const int id = departamento(QStringLiteral("Compras"));
    auto d = abrir(id);
    EXPECT_TRUE(d->consultaDisponible());
    EXPECT_EQ(Departamentos::meses().at(1), QStringLiteral("Febreo"));
    EXPECT_EQ(Departamentos::meses().size(), 12);
    d->Cerrar();

    // The engine's procedure replaced by one giving figures from the inputs, or a failure for
    // month 13.
    exec(QStringLiteral("CREATE EXCEPTION QZRQ_PRUEBA 'sin datos del mes'"));
    exec(QStringLiteral(
        "ALTER PROCEDURE QZRQ_CALC_PRESUPUESTO (V_DEPARTAMENTO_ID INTEGER, V_MES INTEGER, "
        "V_EJERCICIO INTEGER) RETURNS (EJERCIDO NUMERIC(15,2), PRESUPUESTO NUMERIC(15,2), "
        "VARIACION NUMERIC(15,2)) AS BEGIN "
        "IF (V_MES = 13) THEN EXCEPTION QZRQ_PRUEBA; "
        "EJERCIDO = V_EJERCICIO + V_MES / 100.00; PRESUPUESTO = 1234567.891; "
        "VARIACION = EJERCIDO - PRESUPUESTO; SUSPEND; END"));

    otorgar({QStringLiteral("143")});
    d = abrir(id);
    EXPECT_TRUE(d->consultaDisponible());
    EXPECT_FALSE(d->Mostrar(2, QString()).has_value()); // no year: nothing shown
    const auto consulta = d->Mostrar(2, QStringLiteral("2024"));
    ASSERT_TRUE(consulta.has_value());
    EXPECT_EQ(consulta->ejercido, QStringLiteral("2,024.02"));
    EXPECT_EQ(consulta->presupuesto, QStringLiteral("1,234,567.89"));
    EXPECT_EQ(consulta->variacion, QStringLiteral("-1,232,543.87"));

    ASSERT_TRUE(d->Actualizar()); // creates this year's budget row in the window's transaction
    EXPECT_FALSE(d->Mostrar(13, QStringLiteral("2024")).has_value());
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(
        dialogs->lastText().startsWith(QStringLiteral("Error al consultar presupuesto.\r")));
    EXPECT_TRUE(dialogs->lastText().contains(QStringLiteral("sin datos del mes")));
    ASSERT_TRUE(d->Guardar(QString()));
    EXPECT_EQ(presupuestos(id), 1);
}

} // namespace

// The editor stays open while requisitions take folios from the department: its save leaves
// the consecutives as they are now, unless the user typed new ones.
TEST_F(DepartamentosTest, AnOpenEditorNeverSendsTheConsecutivesBack)
{
    setPreferencia(QStringLiteral("ActivSerieDepto"), QStringLiteral("S"));
    const int id =
        departamento(QStringLiteral("Compras"), QStringLiteral("RCO"), QStringLiteral("CCO"));
    exec(
        QStringLiteral(
            "UPDATE QZRQ_DEPARTAMENTOS SET CONSEC_REQ = 7, CONSEC_COT = 3 WHERE DEPARTAMENTO_ID = :D"),
        {{QStringLiteral("D"), id}});
    otorgar({QStringLiteral("143")});
    auto d = abrir(id);
    ASSERT_TRUE(d->Actualizar());
    d->datos.MAIL = QStringLiteral("compras@empresa.mx");

    // Another workstation saves three requisitions of the department meanwhile.
    Database otra;
    otra.attach(adminParams(companyPath()));
    const auto folios = [&](int consecutivo) {
        Transaction tr(otra);
        Query(tr, QStringLiteral(
                      "UPDATE QZRQ_DEPARTAMENTOS SET CONSEC_REQ = :C WHERE DEPARTAMENTO_ID = :D"))
            .bind(QStringLiteral("C"), consecutivo)
            .bind(QStringLiteral("D"), id)
            .execute();
        tr.commit();
    };
    folios(10);
    ASSERT_TRUE(d->Guardar(QString())) << dialogs->lastText().toStdString();
    const auto consecutivo = [&](const char *columna) {
        return scalar(QStringLiteral("SELECT %1 FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = :D")
                          .arg(QString::fromLatin1(columna)),
                      {{QStringLiteral("D"), id}})
            .asInt();
    };
    EXPECT_EQ(consecutivo("CONSEC_REQ"), 10);
    EXPECT_EQ(consecutivo("CONSEC_COT"), 3);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT MAIL FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = :D"),
               {{QStringLiteral("D"), id}})
            .asString(),
        QStringLiteral("compras@empresa.mx"));

    // A consecutive the user typed while another workstation moved it is refused, not
    // written over the other's number.
    d->datos.CONSEC_REQ = 20;
    folios(11);
    EXPECT_FALSE(d->Guardar(QString()));
    EXPECT_EQ(dialogs->lastText(), kMensajeModificado);
    d->Cerrar();
    EXPECT_EQ(consecutivo("CONSEC_REQ"), 11);

    // Typed on a row nobody moved, it is written.
    auto nueva = abrir(id);
    ASSERT_TRUE(nueva->Actualizar());
    nueva->datos.CONSEC_REQ = 20;
    ASSERT_TRUE(nueva->Guardar(QString())) << dialogs->lastText().toStdString();
    EXPECT_EQ(consecutivo("CONSEC_REQ"), 20);
}

// The budget officer renames only the requisition series while a requisition saved on another
// workstation moves the consecutive on. The new series is checked with the consecutive it will
// be stored with, the one the requisition left, not the one the window loaded: it issued folio
// 14 long ago, and the next one is 15. A consecutive typed at that folio is still refused.
TEST_F(DepartamentosTest, ARenamedSeriesIsCheckedWithTheConsecutiveItWillKeep)
{
    const test::TestServer server = test::testServer();
    RQ_REQUIRE_SERVER(server);
    setPreferencia(QStringLiteral("ActivSerieDepto"), QStringLiteral("S"));
    const int id =
        departamento(QStringLiteral("Compras"), QStringLiteral("RCO"), QStringLiteral("CCO"));
    exec(QStringLiteral("UPDATE QZRQ_DEPARTAMENTOS SET CONSEC_REQ = 14, CONSEC_COT = 5 "
                        "WHERE DEPARTAMENTO_ID = :D"),
         {{QStringLiteral("D"), id}});
    // A series that issued folio 14 long ago.
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, "
                        "ESTATUS) VALUES (GEN_ID(ID_DOCTOS, 1), 'RNV000014', CURRENT_DATE, 'R', "
                        "'N')"));
    comoOficialDePresupuesto(modulo);

    auto d = abrir(id);
    ASSERT_TRUE(d->Actualizar());
    ASSERT_EQ(d->datos.CONSEC_REQ, 14);

    // A requisition of the department is saved on another workstation.
    Database otra;
    otra.attach(adminParams(companyPath()));
    {
        Transaction tr(otra);
        Query(tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, "
                                 "TIPO_DOCTO, ESTATUS) VALUES (GEN_ID(ID_DOCTOS, 1), 'RCO000014', "
                                 "CURRENT_DATE, 'R', 'N')"))
            .execute();
        Query(tr, QStringLiteral(
                      "UPDATE QZRQ_DEPARTAMENTOS SET CONSEC_REQ = 15 WHERE DEPARTAMENTO_ID = :D"))
            .bind(QStringLiteral("D"), id)
            .execute();
        tr.commit();
    }

    d->datos.SERIE_REQ = QStringLiteral("RNV");
    EXPECT_TRUE(d->Guardar(QString())) << dialogs->texts().join(u'|').toStdString();
    d->Cerrar();
    const auto guardado = [&] {
        return scalar(QStringLiteral("SELECT SERIE_REQ || '/' || CONSEC_REQ FROM "
                                     "QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = :D"),
                      {{QStringLiteral("D"), id}})
            .asString();
    };
    EXPECT_EQ(guardado(), "RNV/15");

    dialogs->clear();
    auto otraVez = abrir(id);
    ASSERT_TRUE(otraVez->Actualizar());
    otraVez->datos.CONSEC_REQ = 14;
    EXPECT_FALSE(otraVez->Guardar(QString()));
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("El siguiente folio de la serie RNV no puede ser menor o "
                                         "igual al último folio emitido, RNV000014. Indique un "
                                         "consecutivo mayor a 14.")});
    otraVez->Cerrar();
    EXPECT_EQ(guardado(), "RNV/15");
}

// With series per department, the next consecutive of a department's series may not fall at or
// below the folios that series already issued (whoever issued them): the next requisition or
// request would take a folio again. The budget officer, who edits departments, saves through
// the server as the program connects; each refusal names the series' last folio and leaves the
// department as it was stored; a consecutive above it, or a series nothing issued, is stored.
TEST_F(DepartamentosTest, AConsecutiveAtOrBelowTheFoliosItsSeriesIssuedIsRefused)
{
    const test::TestServer server = test::testServer();
    RQ_REQUIRE_SERVER(server);
    setPreferencia(QStringLiteral("ActivSerieDepto"), QStringLiteral("S"));
    const int id =
        departamento(QStringLiteral("Compras"), QStringLiteral("RCO"), QStringLiteral("CCO"));
    exec(QStringLiteral("UPDATE QZRQ_DEPARTAMENTOS SET CONSEC_REQ = 14, CONSEC_COT = 5 "
                        "WHERE DEPARTAMENTO_ID = :D"),
         {{QStringLiteral("D"), id}});
    const struct
    {
        int id;
        const char *folio;
        const char *tipo;
    } emitidos[] = {
        {901, "RCO000013", "R"}, {902, "RCO000009", "R"}, {903, "CCO000004", "C"},
        // A series of the preferences, and a request folio of the requisition series.
        {904, "XRQ000100", "R"}, {905, "RMA000007", "R"}, {906, "RCO000050", "C"},
    };
    for (const auto &e : emitidos)
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, "
                            "ESTATUS) VALUES (:ID, :FOLIO, CURRENT_DATE, :TIPO, 'N')"),
             {{QStringLiteral("ID"), e.id},
              {QStringLiteral("FOLIO"), QString::fromLatin1(e.folio)},
              {QStringLiteral("TIPO"), QString::fromLatin1(e.tipo)}});
    for (const char *clave : {"141", "142", "143", "144"})
        exec(QStringLiteral("INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, CLAVE_OBJETO) "
                            "VALUES (4, :C)"),
             {{QStringLiteral("C"), QString::fromLatin1(clave)}});

    modulo.IBDatabase1.detach();
    ConnectParams oficial;
    oficial.path = server.remotePath(companyPath());
    oficial.user = QStringLiteral("PRESUPUESTO");
    oficial.password = test::ensureServerUser(server, oficial.user);
    oficial.role = QStringLiteral("USUARIO_CORVANTA");
    modulo.IBDatabase1.attach(oficial);
    modulo.setUsuario(4, QStringLiteral("PRESUPUESTO"));

    const auto rechazo = [](const char *serie, const char *folio, int numero) {
        return QStringLiteral("El siguiente folio de la serie %1 no puede ser menor o igual al "
                              "último folio emitido, %2. Indique un consecutivo mayor a %3.")
            .arg(QString::fromLatin1(serie), QString::fromLatin1(folio))
            .arg(numero);
    };
    const auto guardado = [&](int departamentoId) {
        return scalar(QStringLiteral("SELECT SERIE_REQ || '/' || CONSEC_REQ || '/' || SERIE_COT || "
                                     "'/' || CONSEC_COT FROM QZRQ_DEPARTAMENTOS "
                                     "WHERE DEPARTAMENTO_ID = :D"),
                      {{QStringLiteral("D"), departamentoId}})
            .asString();
    };
    using Datos = catalogos::DatosDepartamento;
    const struct
    {
        const char *que;
        std::function<void(Datos &)> cambiar;
        QString mensaje; // empty: stored
        QString queda;
    } casos[] = {
        {"below the last requisition", [](Datos &d) { d.CONSEC_REQ = 2; },
         rechazo("RCO", "RCO000013", 13), "RCO/14/CCO/5"},
        {"the last requisition's own number", [](Datos &d) { d.CONSEC_REQ = 13; },
         rechazo("RCO", "RCO000013", 13), "RCO/14/CCO/5"},
        {"below the last request", [](Datos &d) { d.CONSEC_COT = 4; },
         rechazo("CCO", "CCO000004", 4), "RCO/14/CCO/5"},
        {"a series whose folios another series row issued",
         [](Datos &d) { d.SERIE_REQ = QStringLiteral("XRQ"); }, rechazo("XRQ", "XRQ000100", 100),
         "RCO/14/CCO/5"},
        {"above the last requisition", [](Datos &d) { d.CONSEC_REQ = 20; }, {},
         "RCO/20/CCO/5"},
        {"a series that issued nothing", [](Datos &d) { d.SERIE_COT = QStringLiteral("CNV"); },
         {}, "RCO/20/CNV/5"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        dialogs->clear();
        auto d = abrir(id);
        ASSERT_TRUE(d->Actualizar()) << dialogs->texts().join(u'|').toStdString();
        c.cambiar(d->datos);
        EXPECT_EQ(d->Guardar(QString()), c.mensaje.isEmpty());
        EXPECT_EQ(dialogs->texts().join(u'|'), c.mensaje);
        d->Cerrar();
        EXPECT_EQ(guardado(id), c.queda);
    }

    // A new department is checked as it is first stored.
    dialogs->clear();
    auto nuevo = abrir(0);
    nuevo->datos.NOMBRE = QStringLiteral("Mantenimiento");
    nuevo->datos.SERIE_REQ = QStringLiteral("RMA");
    nuevo->datos.SERIE_COT = QStringLiteral("CMA");
    nuevo->datos.CONSEC_REQ = 3;
    nuevo->datos.CONSEC_COT = 1;
    EXPECT_FALSE(nuevo->Guardar(QString()));
    EXPECT_EQ(dialogs->texts(), QStringList{rechazo("RMA", "RMA000007", 7)});
    nuevo->Cerrar();
    EXPECT_EQ(departamentos(), 1);
}
