// Two workstations of the budget officer on one company, each with its own attachment through
// the server: the second one's write meets what the first one holds or committed, and is
// either refused with what the user should read, or finds the first one's work; it never
// stores a copy beside it or writes over it.
#include "budget/cuentaslineas/ConfiguracionCuentas.h"
#include "budget/informacion/ListasPresupuesto.h"
#include "budget/matriz/MatrizSaldos.h"
#include "budget/matriz/ui/TfmMatrizSaldosIni.h"
#include "budget/periodos/PeriodosPresupuesto.h"
#include "common/libros/LibroTexto.h"
#include "shell/catalogos/Departamentos.h"
#include "tests/budget/dosestaciones/FixturaDosEstaciones.h"

#include <QCheckBox>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto;

namespace {

using DosEstacionesTest = test::DosEstacionesFixture;
using test::Salida;

} // namespace

// Every case pits `modulo` against `otra` on one company and checks three things: whether the
// contested step went through, the last dialog text, and what a query then finds stored. The cases
// share the database and run in array order, so rules committed by an earlier case are still there
// for the later ones.
TEST_F(DosEstacionesTest, LaSegundaEstacionNoGuardaUnaCopiaNiEscribeEncima)
{
    RQ_OFICIAL();
    otorgar({QStringLiteral("0")});
    // Pairs a step's result with the last dialog text. A step is therefore preceded by
    // `dialogs->clear()`, so that an earlier message is not read as its own.
    const auto ultimo = [this](bool paso) { return Salida{paso, dialogs->lastText()}; };

    // One workstation's change of a list row: the table, the value it puts in, and for the
    // second workstation how it saves.
    struct Cambio
    {
        catalogos::TablaEditable &tabla;
        int valor;
        // Only the second workstation's `guardar` is ever called, so the first `Cambio` can leave
        // it empty.
        std::function<bool()> guardar = {};
    };
    // The second workstation changes `campo` of the row `id` and saves; the first, which read
    // the row before that, then posts its own change of the same row.
    const auto cambioTrasElDeLaOtra = [&](const Cambio &primera, const Cambio &segunda,
                                          const char *campoId, int id, const char *campo) {
        // Order matters here: the second workstation writes and saves first. Only after that does
        // the first one post a change to its copy of the row, which it read before that save.
        segunda.tabla.ponerValor(fila(segunda.tabla, campoId, id), QString::fromLatin1(campo),
                                 segunda.valor);
        EXPECT_TRUE(segunda.guardar());
        primera.tabla.ponerValor(fila(primera.tabla, campoId, id), QString::fromLatin1(campo),
                                 primera.valor);
        // Cleared right before the post, so the message read is the post's own.
        dialogs->clear();
        return ultimo(primera.tabla.post());
    };
    using Configuracion = cuentaslineas::ConfiguracionCuentasLineas;
    // Each workstation adds a rule of the same department or line (`campo` = `clave`), with
    // its own `otro`; the first one posts, then the second.
    const auto dosReglas = [&](catalogos::TablaEditable &(Configuracion::*tabla)(),
                               const char *campo, int clave, const char *campoOtro,
                               std::pair<int, int> otros) {
        Configuracion primera(modulo);
        Configuracion segunda(otra);
        EXPECT_TRUE(primera.AbrirDatos());
        EXPECT_TRUE(segunda.AbrirDatos());
        // Both configurations were opened before either inserts, so each one adds its row without
        // seeing the other's.
        for (auto [config, otro] :
             {std::pair{&primera, otros.first}, std::pair{&segunda, otros.second}}) {
            catalogos::TablaEditable &t = (config->*tabla)();
            const int f = t.insertar();
            t.ponerValor(f, QString::fromLatin1(campo), clave);
            t.ponerValor(f, QString::fromLatin1(campoOtro), otro);
        }
        // The first one's post is left unsaved while the second posts; only then does the first
        // save. For the department case the store then reads "1:9701/9001/0/0 2:0/0/9712/7203":
        // the first one's centre 9001, and no second copy.
        EXPECT_TRUE((primera.*tabla)().post());
        dialogs->clear();
        const Salida s = ultimo((segunda.*tabla)().post());
        EXPECT_TRUE(primera.GuardarConfiguracion().ok);
        // The second workstation closes without saving, so its refused row is dropped.
        segunda.Cerrar();
        return s;
    };

    struct Caso
    {
        const char *nombre;
        std::function<Salida()> correr;
        bool paso;            // whether the contested step goes through
        QString mensaje;      // what its user reads then
        const char *consulta; // what is stored afterwards, as one text
        // The text that `consulta` must return.
        const char *guardado;
    };
    const Caso casos[] = {
        {"un año que la otra estación está preparando: mensaje de bloqueo, y después sus filas",
         [&] {
             // The first window prepares 2027 and edits January of the row for account 7202 and
             // centre 9001 to 500, keeping the year open while the second one tries it.
             matriz::TfmMatrizSaldosIni primera(modulo);
             primera.Ano = QStringLiteral("2027");
             primera.HabilitarImportacion = true;
             EXPECT_TRUE(primera.GenerarPresupuestosIniciales());
             matriz::ModeloMatriz &m = *primera.modelo();
             int enero = -1;
             for (int c = 0; c < m.columnCount(); ++c)
                 if (m.headerData(c, Qt::Horizontal).toString() == QLatin1String("Enero"))
                     enero = c;
             int adm = -1;
             for (size_t f = 0; f < m.filas().size(); ++f)
                 if (m.filas()[f].cuentaId == 7202 && m.filas()[f].centroCostoId == 9001)
                     adm = static_cast<int>(f);
             EXPECT_TRUE(m.setData(m.index(adm, enero), QStringLiteral("500")));

             matriz::TfmMatrizSaldosIni segunda(otra);
             segunda.Ano = QStringLiteral("2027");
             segunda.HabilitarImportacion = true;
             dialogs->clear();
             // While the first one holds the year, the second's attempt is refused with
             // kMensajeBloqueo.
             const Salida s = ultimo(segunda.GenerarPresupuestosIniciales());
             primera.Button1Click();
             // After the first window's Button1Click the same call succeeds and shows 4 rows. The
             // query's "4 500.00" shows one set of periods, carrying the first one's edited
             // amount.
             EXPECT_TRUE(segunda.GenerarPresupuestosIniciales());
             EXPECT_EQ(segunda.modelo()->filas().size(), 4u);
             segunda.Button2Click();
             // The annual start takes the one copy, with the amount edited in it.
             Transaction tr(otra.IBDatabase1);
             // The annual start in matrix mode runs through the second workstation's database,
             // over the whole of 2027.
             EXPECT_TRUE(periodos::GenerarInicioPeriodo(
                             tr, {periodos::ModoInicio::Matricial, QDate(2027, 1, 1), 2027},
                             {QDate(2027, 1, 1), QDate(2027, 12, 31)})
                             .ok);
             tr.commit();
             return s;
         },
         false, kMensajeBloqueo,
         "SELECT (SELECT COUNT(*) FROM QZRQ_PERIODOS WHERE ANO = 2027) || ' ' || "
         "(SELECT IMPORTE_CUENTA_FTE FROM QZRQ_MOVIMIENTOS WHERE TIPO_MOVTO_ID = 3118 AND "
         "FECHA = '2027-01-01' AND CUENTA_FTE_ID = 7202 AND CENTRO_COSTO_FTE_ID = 9001) "
         "FROM RDB$DATABASE",
         "4 500.00"},
        {"un año que la otra estación ya preparó: sus filas",
         [&] {
             {
                 // The first workstation prepares 2028 and commits through the library call, with
                 // no window. The second's attempt then goes through with no message, and the
                 // count stays 4.
                 Transaction tr(modulo.IBDatabase1);
                 matriz::GenerarPresupuestosIniciales(tr, 2028);
                 tr.commit();
             }
             matriz::TfmMatrizSaldosIni segunda(otra);
             segunda.Ano = QStringLiteral("2028");
             dialogs->clear();
             const Salida s = ultimo(segunda.GenerarPresupuestosIniciales());
             segunda.Button2Click();
             return s;
         },
         true, QString(), "SELECT COUNT(*) FROM QZRQ_PERIODOS WHERE ANO = 2028", "4"},
        {"dos reglas de un departamento",
         [&] {
             // Each workstation adds a rule for department 9701 (Mantenimiento), with centre 9001
             // or 9002.
             return dosReglas(&Configuracion::deptosCentros, "DEPARTAMENTO_ID", kMantenimiento,
                              "CENTRO_COSTO_ID", {9001, 9002});
         },
         false, cuentaslineas::kDepartamentoRegistrado,
         "SELECT LIST(TIPO || ':' || COALESCE(DEPARTAMENTO_ID, 0) || '/' || "
         "COALESCE(CENTRO_COSTO_ID, 0) || '/' || COALESCE(LINEA_ARTICULO_ID, 0) || '/' || "
         "COALESCE(CUENTA_ID, 0), ' ') FROM (SELECT * FROM QZRQ_CUENTAS_LINEAS ORDER BY TIPO, "
         "DEPARTAMENTO_ID, LINEA_ARTICULO_ID)",
         "1:9701/9001/0/0 2:0/0/9712/7203"},
        {"dos reglas de una línea de artículos",
         [&] {
             return dosReglas(&Configuracion::lineasCuentas, "LINEA_ARTICULO_ID", kPapeleria,
                              "CUENTA_ID", {7202, 7204});
         },
         false, cuentaslineas::kLineaRegistrada,
         "SELECT LIST(LINEA_ARTICULO_ID || '/' || CUENTA_ID, ' ') FROM (SELECT * FROM "
         "QZRQ_CUENTAS_LINEAS WHERE TIPO = '2' ORDER BY LINEA_ARTICULO_ID)",
         "9711/7202 9712/7203"},
        {"una regla importada de un departamento que la otra estación está registrando",
         [&] {
             cuentaslineas::ConfiguracionCuentasLineas primera(modulo);
             cuentaslineas::ConfiguracionCuentasLineas segunda(otra);
             EXPECT_TRUE(primera.AbrirDatos());
             EXPECT_TRUE(segunda.AbrirDatos());
             // The second workstation posts a rule for Compras but leaves it unsaved, which keeps
             // that department held while the first one imports.
             catalogos::TablaEditable &t = segunda.deptosCentros();
             const int f = t.insertar();
             t.ponerValor(f, QStringLiteral("DEPARTAMENTO_ID"), kCompras);
             t.ponerValor(f, QStringLiteral("CENTRO_COSTO_ID"), 9002);
             EXPECT_TRUE(t.post());
             // The sheet's rows for Mantenimiento and Papelería are skipped: they have rules.
             libros::LectorHoja lector(libro("reglas.xls"), cuentaslineas::kColumnasReglas);
             // Row 4 of the sheet names Compras, so the import stops with that row in its message.
             // The expected "1:9701/0 2:0/9711 2:0/9712" shows that neither workstation left a
             // Compras rule.
             const cuentaslineas::ResultadoImportacionReglas r = primera.Importar(lector, nullptr);
             primera.Cerrar();
             segunda.Cerrar();
             return Salida{r.ok, r.mensaje};
         },
         false,
         cuentaslineas::kErrorImportarReglas + cuentaslineas::kDepartamentoRegistrado +
             QStringLiteral("\rRenglón: 4"),
         "SELECT LIST(TIPO || ':' || COALESCE(DEPARTAMENTO_ID, 0) || '/' || "
         "COALESCE(LINEA_ARTICULO_ID, 0), ' ') FROM (SELECT * FROM QZRQ_CUENTAS_LINEAS ORDER BY "
         "TIPO, DEPARTAMENTO_ID, LINEA_ARTICULO_ID)",
         "1:9701/0 2:0/9711 2:0/9712"},
        {"una regla que la otra estación cambió y guardó",
         [&] {
             cuentaslineas::ConfiguracionCuentasLineas primera(modulo);
             cuentaslineas::ConfiguracionCuentasLineas segunda(otra);
             EXPECT_TRUE(primera.AbrirDatos());
             EXPECT_TRUE(segunda.AbrirDatos());
             // The second one sets rule 9721 to account 7202 and saves. The first one's later
             // change to 7204 is then refused, and 7202 stays stored.
             const Salida s = cambioTrasElDeLaOtra(
                 {primera.lineasCuentas(), 7204},
                 {segunda.lineasCuentas(), 7202, [&] { return segunda.GuardarConfiguracion().ok; }},
                 "CUENTA_LINEA_ID", 9721, "CUENTA_ID");
             primera.Cerrar();
             return s;
         },
         false, kMensajeModificado,
         "SELECT CUENTA_ID FROM QZRQ_CUENTAS_LINEAS WHERE CUENTA_LINEA_ID = 9721", "7202"},
        {"una regla que la otra estación cambió, borrada",
         [&] {
             cuentaslineas::ConfiguracionCuentasLineas primera(modulo);
             cuentaslineas::ConfiguracionCuentasLineas segunda(otra);
             EXPECT_TRUE(primera.AbrirDatos());
             EXPECT_TRUE(segunda.AbrirDatos());
             catalogos::TablaEditable &t2 = segunda.lineasCuentas();
             // Rule 9721 is changed to 7204 and saved by the second workstation before the first
             // one deletes its stale copy.
             t2.ponerValor(fila(t2, "CUENTA_LINEA_ID", 9721), QStringLiteral("CUENTA_ID"), 7204);
             EXPECT_TRUE(segunda.GuardarConfiguracion().ok);
             catalogos::TablaEditable &t1 = primera.lineasCuentas();
             dialogs->clear();
             // Answers the delete confirmation with yes, so that the refusal comes from the stale
             // row and not from the user.
             dialogs->answerYes();
             const Salida s = ultimo(t1.borrar(fila(t1, "CUENTA_LINEA_ID", 9721)));
             // The first one's save still reports ok, and the row keeps the second one's 7204.
             EXPECT_TRUE(primera.GuardarConfiguracion().ok);
             return s;
         },
         false, kMensajeModificado,
         "SELECT CUENTA_ID FROM QZRQ_CUENTAS_LINEAS WHERE CUENTA_LINEA_ID = 9721", "7204"},
        {"un presupuesto de unidades que la otra estación cambió y guardó",
         [&] {
             ArtsUnidsPresu primera(modulo.IBDatabase1);
             ArtsUnidsPresu segunda(otra.IBDatabase1);
             // Both workstations open 2025 and call Actualizar before either changes row 8811.
             EXPECT_TRUE(primera.Abrir(2025));
             EXPECT_TRUE(segunda.Abrir(2025));
             primera.Actualizar();
             segunda.Actualizar();
             const Salida s = cambioTrasElDeLaOtra(
                 {primera.tabla(), 80}, {segunda.tabla(), 70, [&] { return segunda.Guardar(); }},
                 "PRESUPUESTO_UNID_ID", 8811, "UNIDADES");
             primera.Cerrar();
             return s;
         },
         false, kMensajeModificado,
         "SELECT CAST(UNIDADES AS INTEGER) FROM QZRQ_PRESUPUESTOS_UNIDS WHERE "
         "PRESUPUESTO_UNID_ID = 8811",
         "70"},
        {"un artículo de departamento que la otra estación cambió y guardó",
         [&] {
             DeptosArts primera(modulo.IBDatabase1);
             DeptosArts segunda(otra.IBDatabase1);
             // Both lists are opened on Compras before either changes row 8821.
             abrirEnCompras(primera);
             abrirEnCompras(segunda);
             const Salida s =
                 cambioTrasElDeLaOtra({primera.articulos(), 30},
                                      {segunda.articulos(), 20, [&] { return segunda.Guardar(); }},
                                      "DEPTO_ARTICULO_ID", 8821, "PCTJE_AVISO");
             primera.Cerrar();
             return s;
         },
         false, kMensajeModificado,
         "SELECT PCTJE_AVISO FROM QZRQ_DEPTOS_ARTICULOS WHERE DEPTO_ARTICULO_ID = 8821", "20"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const Salida s = c.correr();
        EXPECT_EQ(s.ok, c.paso);
        EXPECT_EQ(s.mensaje.toStdString(), c.mensaje.toStdString());
        // The values are compared as std::string, so that a failure prints readable text.
        EXPECT_EQ(texto(QString::fromUtf8(c.consulta)).toStdString(), c.guardado);
    }
}

// The departments window and the officer's list of articles per department write the same
// rows with one answer: whichever of them stored a change of a row first, the other one's copy
// read before it is refused with the stale-document message, in a change as in a delete, and
// the stored row stays as the first one left it.
TEST_F(DosEstacionesTest, LaVentanaDeDepartamentosYLaListaNoEscribenUnaEncimaDeLaOtra)
{
    RQ_OFICIAL();
    // The grants "141" and "143" are given before both windows are used.
    otorgar({QStringLiteral("141"), QStringLiteral("143")});
    // The departments window of a workstation on Compras, open for changes.
    const auto ventana = [](Modulo &estacion) {
        auto d = std::make_unique<catalogos::Departamentos>(estacion);
        d->setDepartamentoId(kCompras);
        // The window is opened and put into change mode before the other workstation stores
        // anything, so the copy it holds is the older one.
        EXPECT_TRUE(d->Abrir());
        EXPECT_TRUE(d->Actualizar());
        return d;
    };
    // The list of articles per department of a workstation on Compras, open for changes.
    const auto lista = [](Modulo &estacion) {
        auto l = std::make_unique<DeptosArts>(estacion.IBDatabase1);
        abrirEnCompras(*l);
        return l;
    };
    // Sets PCTJE_AVISO of row 8821 in the given table and returns ponerValor's result.
    const auto porcentaje = [](catalogos::TablaEditable &t, int valor) {
        return t.ponerValor(fila(t, "DEPTO_ARTICULO_ID", 8821), QStringLiteral("PCTJE_AVISO"),
                            valor);
    };
    const auto filaPapel = [](catalogos::TablaEditable &t) {
        return fila(t, "DEPTO_ARTICULO_ID", 8821);
    };

    struct Caso
    {
        const char *nombre;
        // The contested step, after the other workstation stored its change; true when it
        // went through and was saved.
        std::function<bool()> correr;
        const char *guardado; // PCTJE_AVISO of the row afterwards
    };
    const Caso casos[] = {
        {"la ventana de departamentos cambia un porcentaje que la lista ya cambió",
         [&] {
             // The contested side is always opened first and the other side second; the other side
             // changes, saves and closes before the contested side acts.
             auto d = ventana(modulo);
             auto l = lista(otra);
             EXPECT_TRUE(porcentaje(l->articulos(), 40));
             EXPECT_TRUE(l->Guardar());
             l->Cerrar();
             EXPECT_TRUE(porcentaje(d->articulos(), 50));
             dialogs->clear();
             // If the post is refused, `&&` stops there and Guardar is not called; either way the
             // step counts as not passed.
             const bool paso = d->articulos().post() && d->Guardar(QString());
             d->Cerrar();
             return paso;
         },
         "40"},
        {"la ventana de departamentos borra un artículo que la lista ya cambió",
         [&] {
             auto d = ventana(modulo);
             auto l = lista(otra);
             EXPECT_TRUE(porcentaje(l->articulos(), 45));
             EXPECT_TRUE(l->Guardar());
             l->Cerrar();
             dialogs->clear();
             const bool paso =
                 d->articulos().borrar(filaPapel(d->articulos())) && d->Guardar(QString());
             d->Cerrar();
             return paso;
         },
         "45"},
        {"la lista cambia un porcentaje que la ventana de departamentos ya cambió",
         [&] {
             auto l = lista(modulo);
             auto d = ventana(otra);
             EXPECT_TRUE(porcentaje(d->articulos(), 60));
             EXPECT_TRUE(d->Guardar(QString()));
             d->Cerrar();
             EXPECT_TRUE(porcentaje(l->articulos(), 70));
             dialogs->clear();
             const bool paso = l->articulos().post() && l->Guardar();
             l->Cerrar();
             return paso;
         },
         "60"},
        {"la lista borra un artículo que la ventana de departamentos ya cambió",
         [&] {
             auto l = lista(modulo);
             auto d = ventana(otra);
             EXPECT_TRUE(porcentaje(d->articulos(), 65));
             EXPECT_TRUE(d->Guardar(QString()));
             d->Cerrar();
             dialogs->clear();
             dialogs->answerYes();
             // Eliminar's own result is not used. The step counts as passed only if row 8821 is
             // gone, and a refusal leaves its count at 1.
             l->Eliminar(0, filaPapel(l->articulos()));
             l->Cerrar();
             return texto(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DEPTOS_ARTICULOS WHERE "
                                         "DEPTO_ARTICULO_ID = 8821")) == QStringLiteral("0");
         },
         "65"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Every case must be refused with the stale-document message. Because the cases run in
        // order on the same row, each expected value (40, 45, 60, 65) is the other side's latest
        // save.
        EXPECT_FALSE(c.correr());
        EXPECT_EQ(dialogs->lastText().toStdString(), kMensajeModificado.toStdString());
        EXPECT_EQ(texto(QStringLiteral("SELECT PCTJE_AVISO FROM QZRQ_DEPTOS_ARTICULOS WHERE "
                                       "DEPTO_ARTICULO_ID = 8821"))
                      .toStdString(),
                  c.guardado);
    }
}
