// The unit-budget and department lists and the per-user amount ranges, on their own rules.
#include "budget/informacion/ImportesUsuarios.h"
#include "budget/informacion/ListasPresupuesto.h"
#include "budget/informacion/PresupuestoUnidades.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto;

namespace {

// Paper (8801) budgeted for 2025 in two rows of 60 and 40 units, and 999 units for 2024.
// Supplied in 2025: 30 by a request, 40 by a requisition; 5 by a cancelled request and the
// units of 2024 and 2026 do not count. Folders (8802) has a budget of 10 and nothing supplied.
const char *const kListasUnidades = R"SQL(
    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_COMPRA, ESTATUS) VALUES (8801, 'Papel bond', 'Caja', 'A');
    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_COMPRA, ESTATUS) VALUES (8802, 'Carpetas', 'Pieza', 'A');
    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_COMPRA, ESTATUS) VALUES (8803, 'Grapas viejas', 'Caja', 'B');
    INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, UNIDADES, ANO) VALUES (1, 8801, 60, 2025);
    INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, UNIDADES, ANO) VALUES (2, 8801, 40, 2025);
    INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, UNIDADES, ANO) VALUES (3, 8801, 999, 2024);
    INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, UNIDADES, ANO) VALUES (4, 8802, 10, 2025);
    INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) VALUES (9511, 'C00000011', '2025-01-01', 'C', 'N');
    INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, CANTIDAD, CANTIDAD_SURT) VALUES (9521, 9511, 8801, 30, 30);
    INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) VALUES (9512, 'R00000012', '2025-12-31', 'R', 'A');
    INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, CANTIDAD, CANTIDAD_SURT) VALUES (9522, 9512, 8801, 40, 40);
    INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) VALUES (9513, 'C00000013', '2025-06-01', 'C', 'C');
    INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, CANTIDAD, CANTIDAD_SURT) VALUES (9523, 9513, 8801, 5, 5);
    INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) VALUES (9514, 'R00000014', '2026-01-01', 'R', 'N');
    INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, CANTIDAD, CANTIDAD_SURT) VALUES (9524, 9514, 8801, 7, 7);
)SQL";

class ListasPresupuestoTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        test::ModuleDatabaseTest::SetUp();
        test::execScriptCommitted(db(), QString::fromUtf8(kListasUnidades));
    }

    Database &db() { return companyDatabase(); }
    int contar(const QString &sql) { return test::firstValue(db(), sql).asInt(); }
    // The figure a list row shows for `campo`, as the grid draws it.
    static QString celda(catalogos::TablaEditable &t, int fila, const char *campo)
    {
        for (int c = 0; c < t.columnCount(); ++c)
            if (t.columnas().at(c).campo == QLatin1String(campo))
                return t.data(t.index(fila, c)).toString();
        return QStringLiteral("?");
    }

    ScopedScriptedDialogs dialogos;
};

// Each row of paper shows the article's year over all departments: 100 budgeted, 40 + 30
// supplied, 30 left; the cancelled request and the other years stay out.
TEST_F(ListasPresupuestoTest, CadaFilaMuestraLasCifrasDelArticuloEnElAno)
{
    ArtsUnidsPresu lista(db());
    ASSERT_TRUE(lista.Abrir(2025));
    catalogos::TablaEditable &t = lista.tabla();
    ASSERT_EQ(t.filas(), 3);
    for (int fila = 0; fila < t.filas(); ++fila) {
        const bool papel = t.valor(fila, QStringLiteral("ARTICULO_ID")).asInt() == 8801;
        SCOPED_TRACE(fila);
        EXPECT_EQ(celda(t, fila, "ARTICULO_ID"), papel ? QStringLiteral("Papel bond")
                                                       : QStringLiteral("Carpetas"));
        EXPECT_EQ(celda(t, fila, "CANTIDAD_PRES"), papel ? QStringLiteral("100.00")
                                                         : QStringLiteral("10.00"));
        EXPECT_EQ(celda(t, fila, "CANTIDAD_SURT_REQ"), papel ? QStringLiteral("40.00")
                                                             : QStringLiteral("0.00"));
        EXPECT_EQ(celda(t, fila, "CANTIDAD_SURT_COT"), papel ? QStringLiteral("30.00")
                                                             : QStringLiteral("0.00"));
        EXPECT_EQ(celda(t, fila, "CANTIDAD_SURT"), papel ? QStringLiteral("70.00")
                                                         : QStringLiteral("0.00"));
        EXPECT_EQ(celda(t, fila, "DIFERENCIA"), papel ? QStringLiteral("30.00")
                                                      : QStringLiteral("10.00"));
    }
    ASSERT_TRUE(lista.CambiarAno(2024));
    ASSERT_EQ(t.filas(), 1);
    EXPECT_EQ(celda(t, 0, "CANTIDAD_PRES"), QStringLiteral("999.00"));
    EXPECT_EQ(celda(t, 0, "CANTIDAD_SURT"), QStringLiteral("0.00"));
    lista.Cerrar();
}

// Read-only until "Actualizar"; a row without article or units is refused and stays pending
// for correction; deleting afterwards commits the additions too, so "Salir" cannot undo them.
TEST_F(ListasPresupuestoTest, EdicionYEliminacionDeLaLista)
{
    ArtsUnidsPresu lista(db());
    ASSERT_TRUE(lista.Abrir(2025));
    catalogos::TablaEditable &t = lista.tabla();
    EXPECT_EQ(t.insertar(), -1);
    EXPECT_FALSE(lista.Eliminar(0));
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("Presione \"Modificar\" antes de continuar. "));

    lista.Actualizar();
    // Inactive articles are not offered.
    EXPECT_TRUE(catalogos::nombreDe(lista.articulos(), 8803).isEmpty());
    const int nueva = t.insertar();
    ASSERT_GE(nueva, 0);
    ASSERT_TRUE(t.ponerValor(nueva, QStringLiteral("UNIDADES"), 5));
    EXPECT_FALSE(t.post());
    EXPECT_EQ(dialogos->lastText(), kIndiqueArticulo);
    ASSERT_TRUE(t.ponerValor(nueva, QStringLiteral("ARTICULO_ID"), 8802));
    ASSERT_TRUE(t.ponerValor(nueva, QStringLiteral("UNIDADES"), Value()));
    EXPECT_FALSE(t.post());
    EXPECT_EQ(dialogos->lastText(), kIndiqueUnidades);
    EXPECT_EQ(t.pendiente(), nueva);
    ASSERT_TRUE(t.ponerValor(nueva, QStringLiteral("UNIDADES"), 0));
    ASSERT_TRUE(t.post());
    // Written, the row shows its unit and the article's year at once.
    EXPECT_EQ(celda(t, nueva, "UNIDAD_COMPRA"), QStringLiteral("Pieza"));
    EXPECT_EQ(celda(t, nueva, "CANTIDAD_PRES"), QStringLiteral("10.00"));
    EXPECT_EQ(celda(t, nueva, "CANTIDAD_SURT"), QStringLiteral("0.00"));
    EXPECT_EQ(celda(t, nueva, "DIFERENCIA"), QStringLiteral("10.00"));
    EXPECT_EQ(t.valor(nueva, QStringLiteral("ANO")).asInt(), 2025);
    EXPECT_GT(t.valor(nueva, QStringLiteral("PRESUPUESTO_UNID_ID")).asInt(), 0);
    // Nothing is stored for the other workstations yet.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PRESUPUESTOS_UNIDS")), 4);

    const int papel = t.buscar(QStringLiteral("PRESUPUESTO_UNID_ID"), 2);
    ASSERT_GE(papel, 0);
    dialogos->answerYes();
    EXPECT_TRUE(lista.Eliminar(papel));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PRESUPUESTOS_UNIDS WHERE ANO = 2025 "
                                    "AND ARTICULO_ID = 8802")),
              2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PRESUPUESTOS_UNIDS WHERE "
                                    "PRESUPUESTO_UNID_ID = 2")),
              0);
    // Still editable, deletes refused; the list shows the 60 units left for paper.
    EXPECT_TRUE(t.puedeModificar());
    EXPECT_FALSE(t.puedeBorrar());
    const int resto = t.buscar(QStringLiteral("PRESUPUESTO_UNID_ID"), 1);
    ASSERT_GE(resto, 0);
    EXPECT_EQ(celda(t, resto, "CANTIDAD_PRES"), QStringLiteral("60.00"));
    lista.Cerrar();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PRESUPUESTOS_UNIDS")), 4);
}

TEST_F(ListasPresupuestoTest, ArticulosYLineasPorDepartamento)
{
    test::execScriptCommitted(db(), QStringLiteral(R"SQL(
        INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) VALUES (10, 'Compras', 'S');
        INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) VALUES (11, 'Sistemas', 'S');
        INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE) VALUES (8861, 'Papelería de prueba');
        INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, ARTICULO_ID, PCTJE_AVISO) VALUES (1, 11, 8801, 80);
    )SQL"));
    DeptosArts lista(db());
    ASSERT_TRUE(lista.Abrir());
    // Departments in name order; Compras first, with nothing assigned.
    ASSERT_GE(lista.departamentos().size(), 2);
    EXPECT_EQ(lista.departamentoId(), lista.departamentos().first().id);
    const int sistemas = [&] {
        for (int i = 0; i < lista.departamentos().size(); ++i)
            if (lista.departamentos().at(i).id == 11)
                return i;
        return -1;
    }();
    ASSERT_TRUE(lista.ElegirDepartamento(sistemas));
    ASSERT_EQ(lista.articulos().filas(), 1);
    EXPECT_EQ(lista.articulos().valor(0, QStringLiteral("PCTJE_AVISO")).asInt(), 80);

    lista.Actualizar();
    const int linea = lista.lineas().insertar();
    ASSERT_TRUE(lista.lineas().ponerValor(linea, QStringLiteral("PCTJE_AVISO"), 50));
    EXPECT_FALSE(lista.lineas().post());
    EXPECT_EQ(dialogos->lastText(), kIndiqueLinea);
    ASSERT_TRUE(lista.lineas().ponerValor(linea, QStringLiteral("LINEA_ARTICULO_ID"), 8861));
    ASSERT_TRUE(lista.Guardar());
    EXPECT_EQ(contar(QStringLiteral("SELECT PCTJE_AVISO FROM QZRQ_DEPTOS_LINEAS WHERE "
                                    "DEPARTAMENTO_ID = 11 AND LINEA_ARTICULO_ID = 8861")),
              50);

    // "Eliminar" on the articles tab keeps the department shown.
    ASSERT_TRUE(lista.Abrir());
    ASSERT_TRUE(lista.ElegirDepartamento(sistemas));
    lista.Actualizar();
    dialogos->answerYes();
    EXPECT_TRUE(lista.Eliminar(0, 0));
    EXPECT_EQ(lista.departamentoId(), 11);
    EXPECT_EQ(lista.articulos().filas(), 0);
    EXPECT_EQ(lista.lineas().filas(), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DEPTOS_ARTICULOS")), 0);
    lista.Cerrar();
}

// "Eliminar" deletes the row of the tab it is on only as the window read it: a line whose
// percentage another workstation changed meanwhile is refused and kept; read again, it goes,
// and the articles tab keeps its row.
TEST_F(ListasPresupuestoTest, UnaFilaCambiadaEnOtraEstacionNoSeElimina)
{
    test::execScriptCommitted(db(), QStringLiteral(R"SQL(
        INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) VALUES (11, 'Sistemas', 'S');
        INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE) VALUES (8861, 'Papelería de prueba');
        INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, ARTICULO_ID, PCTJE_AVISO) VALUES (1, 11, 8801, 80);
        INSERT INTO QZRQ_DEPTOS_LINEAS (DEPTO_LINEA_ID, DEPARTAMENTO_ID, LINEA_ARTICULO_ID, PCTJE_AVISO) VALUES (2, 11, 8861, 70);
    )SQL"));
    DeptosArts lista(db());
    ASSERT_TRUE(lista.Abrir());
    int sistemas = -1;
    for (int i = 0; i < lista.departamentos().size(); ++i)
        if (lista.departamentos().at(i).id == 11)
            sistemas = i;
    ASSERT_TRUE(lista.ElegirDepartamento(sistemas));
    ASSERT_EQ(lista.lineas().filas(), 1);
    test::execScriptCommitted(
        db(), QStringLiteral("UPDATE QZRQ_DEPTOS_LINEAS SET PCTJE_AVISO = 60 WHERE DEPTO_LINEA_ID = 2;"));

    lista.Actualizar();
    dialogos->answerYes();
    EXPECT_TRUE(lista.Eliminar(1, 0));
    EXPECT_EQ(dialogos->lastText(), kMensajeModificado);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DEPTOS_LINEAS")), 1);

    ASSERT_EQ(lista.lineas().filas(), 1);
    EXPECT_EQ(lista.lineas().valor(0, QStringLiteral("PCTJE_AVISO")).asInt(), 60);
    dialogos->clear();
    dialogos->answerYes();
    EXPECT_TRUE(lista.Eliminar(1, 0));
    EXPECT_TRUE(dialogos->allAnswersUsed());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DEPTOS_LINEAS")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DEPTOS_ARTICULOS")), 1);
    lista.Cerrar();
}

// Units budgeted and a warning percentage below 0 mean nothing: the row is refused and stays
// pending for correction, and nothing is written.
TEST_F(ListasPresupuestoTest, UnidadesYPorcentajesNegativosNoSeGuardan)
{
    test::execScriptCommitted(
        db(),
        QStringLiteral(
            "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) VALUES (10, 'Compras', "
            "'S')"));
    ArtsUnidsPresu unidades(db());
    ASSERT_TRUE(unidades.Abrir(2025));
    unidades.Actualizar();
    DeptosArts deptos(db());
    ASSERT_TRUE(deptos.Abrir());
    deptos.Actualizar();
    const struct
    {
        const char *que;
        catalogos::TablaEditable *tabla;
        const char *campoArticulo;
        const char *campoCifra;
        QString mensaje;
    } casos[] = {
        {"unit budget", &unidades.tabla(), "ARTICULO_ID", "UNIDADES", kUnidadesNegativas},
        {"article's warning percentage", &deptos.articulos(), "ARTICULO_ID", "PCTJE_AVISO",
         kPorcentajeNegativo},
        {"line's warning percentage", &deptos.lineas(), "LINEA_ARTICULO_ID", "PCTJE_AVISO",
         kPorcentajeNegativo},
    };
    test::execScriptCommitted(
        db(),
        QStringLiteral(
            "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE) VALUES (8861, 'Papelería con aviso')"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        dialogos->clear();
        catalogos::TablaEditable &t = *c.tabla;
        const int fila = t.insertar();
        ASSERT_GE(fila, 0);
        const int articulo =
            QLatin1String(c.campoArticulo) == QLatin1String("ARTICULO_ID") ? 8802 : 8861;
        ASSERT_TRUE(t.ponerValor(fila, QString::fromLatin1(c.campoArticulo), articulo));
        ASSERT_TRUE(t.ponerValor(fila, QString::fromLatin1(c.campoCifra), -5));
        EXPECT_FALSE(t.post());
        EXPECT_EQ(dialogos->texts(), QStringList{c.mensaje});
        EXPECT_EQ(t.pendiente(), fila);
        ASSERT_TRUE(t.ponerValor(fila, QString::fromLatin1(c.campoCifra), 5));
        EXPECT_TRUE(t.post());
    }
    unidades.Cerrar();
    deptos.Cerrar();
    EXPECT_EQ(contar(QStringLiteral("SELECT (SELECT COUNT(*) FROM QZRQ_DEPTOS_ARTICULOS) + "
                                    "(SELECT COUNT(*) FROM QZRQ_DEPTOS_LINEAS) FROM RDB$DATABASE")),
              0);
}

// A row of a list is written with what follows its write as one step: when that fails, the
// transaction, still open, holds nothing of the row, so a post tried again stores it once.
TEST_F(ListasPresupuestoTest, UnaFilaQueFallaTrasEscribirseNoQueda)
{
    const TablaLista &definicion = kTablaUnids;
    const catalogos::Registro fila{{QStringLiteral("PRESUPUESTO_UNID_ID"), 77},
                                   {QStringLiteral("ARTICULO_ID"), 8802},
                                   {QStringLiteral("UNIDADES"), 3},
                                   {QStringLiteral("ANO"), 2025}};
    const catalogos::Registro cambiada{{QStringLiteral("PRESUPUESTO_UNID_ID"), 4},
                                       {QStringLiteral("ARTICULO_ID"), 8802},
                                       {QStringLiteral("UNIDADES"), 99},
                                       {QStringLiteral("ANO"), 2025}};
    Transaction tr(db());
    tr.start();
    FilasLeidas leidas;
    {
        ArtsUnidsPresu lista(db());
        ASSERT_TRUE(lista.Abrir(2025));
        leidas.Recordar(lista.tabla(), definicion);
        lista.Cerrar();
    }
    const auto falla = [] { throw DbError(QStringLiteral("sin cifras")); };
    EXPECT_THROW(EscribirFilaLista(tr, definicion, true, fila, leidas, falla), DbError);
    EXPECT_THROW(EscribirFilaLista(tr, definicion, false, cambiada, leidas, falla), DbError);
    ASSERT_TRUE(tr.active());
    Query q(tr, QStringLiteral("SELECT (SELECT COUNT(*) FROM QZRQ_PRESUPUESTOS_UNIDS WHERE "
                               "PRESUPUESTO_UNID_ID = 77) || ' ' || UNIDADES FROM "
                               "QZRQ_PRESUPUESTOS_UNIDS WHERE PRESUPUESTO_UNID_ID = 4"));
    q.execute();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("0 10"));
    q.close();
    // What the window remembers is still what is stored: the same change goes through now.
    EXPECT_TRUE(EscribirFilaLista(tr, definicion, false, cambiada, leidas));
    tr.rollback();
}

TEST(AnosPresupuestoTest, LlegaAlAnoActualYLosSiguientes)
{
    const QStringList anos = AnosPresupuesto(2031);
    EXPECT_EQ(anos.first(), QStringLiteral("2012"));
    EXPECT_TRUE(anos.contains(QStringLiteral("2031")));
    EXPECT_EQ(anos.last(), QStringLiteral("2036"));
    EXPECT_EQ(AnosPresupuesto(2025).last(), QStringLiteral("2030"));
}

TEST(RangosValidosTest, ElFinalNoPuedeSerMenorAlInicial)
{
    const auto r = [](const char *de, const char *hasta) {
        return RangoImportes{Decimal::parse(QString::fromLatin1(de)),
                             Decimal::parse(QString::fromLatin1(hasta))};
    };
    const struct
    {
        RangoImportes a1;
        RangoImportes a2;
        bool valido;
    } casos[] = {
        {r("0", "0"), r("0", "0"), true},
        {r("500", "500"), r("0", "0"), true},
        {r("0", "1000"), r("1000", "5000.01"), true},
        {r("1000", "500"), r("0", "0"), false},
        {r("0", "0"), r("1000", "500"), false},
        {r("0.01", "0"), r("0", "0"), false},
        {r("0", "0"), r("500.01", "500"), false},
        {r("0", "0"), r("500", "500"), true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.a1.inicial.toString().toStdString() << "-"
                                        << c.a1.final_.toString().toStdString() << " / "
                                        << c.a2.inicial.toString().toStdString() << "-"
                                        << c.a2.final_.toString().toStdString());
        EXPECT_EQ(RangosValidos(c.a1, c.a2), c.valido);
    }
}

// The user list gets its rows at once; each range is read beside its own user, whatever
// order the rows were made in (here the later users' rows come first), and another user's
// second row never shows beside a name.
TEST_F(ListasPresupuestoTest, CadaRangoJuntoASuUsuario)
{
    test::execScriptCommitted(db(), QStringLiteral(R"SQL(
        INSERT INTO QZRQ_IMPORTES_USUARIOS_A1 (IMPORTE_USUARIO_A1_ID, USUARIO_ID, IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (1, 3, 300, 3000);
        INSERT INTO QZRQ_IMPORTES_USUARIOS_A2 (IMPORTE_USUARIO_A2_ID, USUARIO_ID, IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (2, 3, 3001, 9000);
        INSERT INTO QZRQ_IMPORTES_USUARIOS_A1 (IMPORTE_USUARIO_A1_ID, USUARIO_ID, IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (3, 1, 100, 1000);
    )SQL"));
    std::vector<UsuarioImportes> usuarios{{1, QStringLiteral("COMPRADOR"), {}, {}},
                                          {3, QStringLiteral("AUTORIZADOR"), {}, {}},
                                          {7, QStringLiteral("NUEVO"), {}, {}}};
    EXPECT_TRUE(AsegurarImportesUsuarios(db(), usuarios).isEmpty());
    // Once per user and level: a second opening adds nothing.
    EXPECT_TRUE(AsegurarImportesUsuarios(db(), usuarios).isEmpty());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_IMPORTES_USUARIOS_A1")), 3);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_IMPORTES_USUARIOS_A2")), 3);
    Transaction tr(db());
    LeerImportes(tr, usuarios);
    const auto texto = [](const UsuarioImportes &u) {
        return (u.a1.inicial.toString() + u'-' + u.a1.final_.toString() + u'/' +
                u.a2.inicial.toString() + u'-' + u.a2.final_.toString())
            .toStdString();
    };
    EXPECT_EQ(texto(usuarios[0]), "100.00-1000.00/0.00-0.00");
    EXPECT_EQ(texto(usuarios[1]), "300.00-3000.00/3001.00-9000.00");
    EXPECT_EQ(texto(usuarios[2]), "0.00-0.00/0.00-0.00");
}

// "Guardar" of one user's ranges: an inverted range is refused, equal ends pass; a change
// another workstation stored meanwhile is not overwritten; a range held by another
// workstation's pending change reads as the lock message.
TEST_F(ListasPresupuestoTest, GuardarLosRangosDeUnUsuario)
{
    const auto rango = [](int de, int hasta) { return RangoImportes{Decimal(de), Decimal(hasta)}; };
    RangosUsuario leidos;
    {
        Transaction tr(db());
        leidos = LeerRangosUsuario(tr, 2);
    }
    EXPECT_EQ(leidos.a1.id, 0);
    {
        Transaction tr(db());
        EXPECT_EQ(GuardarRangosUsuario(tr, 2, leidos, rango(1000, 500), rango(0, 0)),
                  kImporteInicialMenor);
        EXPECT_EQ(GuardarRangosUsuario(tr, 2, leidos, rango(0, 0), rango(1000, 500)),
                  kImporteInicialMenor);
        EXPECT_EQ(GuardarRangosUsuario(tr, 2, leidos, rango(500, 500), rango(501, 2000)), QString());
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_IMPORTES_USUARIOS_A1 WHERE "
                                    "USUARIO_ID = 2 AND IMPORTE_INICIAL = 500 AND IMPORTE_FINAL = 500")),
              1);
    EXPECT_EQ(contar(QStringLiteral("SELECT CAST(IMPORTE_FINAL AS INTEGER) FROM "
                                    "QZRQ_IMPORTES_USUARIOS_A2 WHERE USUARIO_ID = 2")),
              2000);

    // Two windows read the same ranges; the first to save wins, the second is told.
    RangosUsuario otra;
    {
        Transaction tr(db());
        leidos = LeerRangosUsuario(tr, 2);
        otra = leidos;
    }
    {
        Transaction tr(db());
        EXPECT_EQ(GuardarRangosUsuario(tr, 2, leidos, rango(0, 100), rango(101, 200)), QString());
    }
    {
        Transaction tr(db());
        EXPECT_EQ(GuardarRangosUsuario(tr, 2, otra, rango(0, 900), rango(901, 999)),
                  kImportesModificados);
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT CAST(IMPORTE_FINAL AS INTEGER) FROM "
                                    "QZRQ_IMPORTES_USUARIOS_A1 WHERE USUARIO_ID = 2")),
              100);

    // Another workstation holds the row: no wait, the lock message, nothing written.
    {
        Transaction tr(db());
        leidos = LeerRangosUsuario(tr, 2);
    }
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    Transaction retiene(otraEstacion);
    Query(retiene, QStringLiteral("UPDATE QZRQ_IMPORTES_USUARIOS_A1 SET IMPORTE_FINAL = 150 WHERE "
                                  "USUARIO_ID = 2"))
        .execute();
    Transaction tr(db());
    try {
        GuardarRangosUsuario(tr, 2, leidos, rango(0, 300), rango(301, 400));
        ADD_FAILURE() << "the held row was written";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    EXPECT_FALSE(tr.active());
    retiene.rollback();
}

// Another workstation commits a change of the second level in the middle of the save, after
// the first level was written (a trigger's autonomous transaction is that workstation): the
// save holds both rows before it writes either, so that change is refused at once and the
// save stops with the lock message, instead of the save writing over a range that was
// changed after it compared it.
TEST_F(ListasPresupuestoTest, UnaEstacionQueConfirmaAMitadDelGuardar)
{
    test::execScriptCommitted(db(), QStringLiteral(R"SQL(
        INSERT INTO QZRQ_IMPORTES_USUARIOS_A1 (IMPORTE_USUARIO_A1_ID, USUARIO_ID, IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (1, 2, 0, 100);
        INSERT INTO QZRQ_IMPORTES_USUARIOS_A2 (IMPORTE_USUARIO_A2_ID, USUARIO_ID, IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (2, 2, 101, 200);
    )SQL"));
    RangosUsuario leidos;
    {
        Transaction tr(db());
        leidos = LeerRangosUsuario(tr, 2);
    }
    test::execScriptCommitted(db(), QStringLiteral(R"SQL(
        SET TERM ^ ;
        CREATE TRIGGER PRUEBA_OTRA_ESTACION FOR QZRQ_IMPORTES_USUARIOS_A1 AFTER UPDATE AS
        BEGIN
            IN AUTONOMOUS TRANSACTION DO
                UPDATE QZRQ_IMPORTES_USUARIOS_A2 SET IMPORTE_FINAL = 999
                WHERE USUARIO_ID = NEW.USUARIO_ID;
        END^
        SET TERM ; ^
    )SQL"));
    Transaction tr(db());
    try {
        GuardarRangosUsuario(tr, 2, leidos, {Decimal(0), Decimal(150)},
                             {Decimal(151), Decimal(250)});
        ADD_FAILURE() << "saved over the other workstation's change";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    EXPECT_EQ(contar(QStringLiteral(
                  "SELECT CAST((SELECT IMPORTE_FINAL FROM QZRQ_IMPORTES_USUARIOS_A1 WHERE "
                  "USUARIO_ID = 2) * 1000 + (SELECT IMPORTE_FINAL FROM QZRQ_IMPORTES_USUARIOS_A2 "
                  "WHERE USUARIO_ID = 2) AS INTEGER) FROM RDB$DATABASE")),
              100200);
}

} // namespace
