#include "budget/cuentaslineas/ConfiguracionCuentas.h"
#include "budget/cuentaslineas/ImportacionCuentasCO.h"
#include "common/libros/LibroTexto.h"
#include "common/textos/LimiteTexto.h"
#include "tests/budget/cuentaslineas/FixturaCuentasLineas.h"
#include "tests/support/LibrosPython.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::cuentaslineas;

namespace {

using CuentasLineasTest = test::CuentasLineasTest;

// The rule import of the editor, read from a workbook as its window reads it.
ResultadoImportacionReglas importarLibro(ConfiguracionCuentasLineas &config, const QString &archivo)
{
    libros::LectorHoja lector(archivo, kColumnasReglas);
    return config.Importar(lector, nullptr);
}

// The rules stored before any test adds one.
const QString kReglaLimpieza = QStringLiteral("2:0/0/9712/7203");

class CuentasLineasImportTest : public CuentasLineasTest
{
protected:
    // The seven stage accounts and the type of a pair: "CTA_PRESAPROBADO|...|CTA_PAGADO|TIPO".
    QString etapas(int cuentaId, int centroId)
    {
        return scalar(QStringLiteral(
                          "SELECT CTA_PRESAPROBADO || '|' || CTA_POREJERCER || '|' || "
                          "CTA_PRESMODIFICADO || '|' || CTA_COMPROMETIDO || '|' || CTA_DEVENGADO "
                          "|| '|' || CTA_EJERCIDO || '|' || CTA_PAGADO || '|' || "
                          "COALESCE(TIPO_CUENTA_ID, 0) FROM QZRQ_CUENTAS_CO_AFEC WHERE "
                          "CUENTA_ID = :C AND CENTRO_COSTO_ID = :CC"),
                      {{QStringLiteral("C"), cuentaId}, {QStringLiteral("CC"), centroId}})
            .asString();
    }
    int pares() { return scalar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_AFEC")).asInt(); }

    std::unique_ptr<Progress> progreso = dialogs->progress(QStringLiteral("Importar"), 0);
};

// ---------------------------------------------------------------- rule import

// Both formats give the same rules: keys as text and as numbers, the type as a number cell or
// text; a department or line that already has a rule (stored, or added by an earlier row) is
// skipped even with another centre or account; the blank row is passed over. Nothing is
// committed until the editor saves, and existing rules stay as they were.
TEST_F(CuentasLineasTest, ImportaReglasDeAmbosFormatos)
{
    RQ_OFICIAL();
    for (const char *archivo : {"reglas.xlsx", "reglas.xls"}) {
        SCOPED_TRACE(archivo);
        exec(QStringLiteral("DELETE FROM QZRQ_CUENTAS_LINEAS WHERE CUENTA_LINEA_ID <> 9721"));
        ConfiguracionCuentasLineas config(modulo);
        ASSERT_TRUE(config.AbrirDatos());
        const ResultadoImportacionReglas r =
            importarLibro(config, libro(archivo));
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        EXPECT_EQ(r.agregadas, 3);
        EXPECT_EQ(r.omitidas, 2);
        // The editor's lists show the new rows at once.
        EXPECT_EQ(config.deptosCentros().filas(), 2);
        EXPECT_EQ(config.lineasCuentas().filas(), 2);
        EXPECT_EQ(reglas(), QStringList{kReglaLimpieza});

        const ResultadoGuardar g = config.GuardarConfiguracion();
        EXPECT_TRUE(g.ok);
        EXPECT_EQ(g.mensaje, kGuardadoCorrectamente);
        EXPECT_EQ(reglas(), (QStringList{"1:9701/9001/0/0", "1:9702/9002/0/0", "2:0/0/9711/7202",
                                         kReglaLimpieza}));
    }
}

// A failing row stops the import with its reason and sheet row, and nothing of the file stays:
// not even its good rows, neither in the editor nor after a save. Keys that find nothing are
// refused rather than stored as id 0; a number written with a comma is no number.
TEST_F(CuentasLineasTest, UnRenglonMaloNoDejaNadaDelArchivo)
{
    RQ_OFICIAL();
    const struct
    {
        const char *archivo;
        QString mensaje;
    } casos[] = {
        {"reglas_tipo.xlsx", kErrorImportarReglas + "El tipo debe ser 1 o 2: 1,0\rRenglón: 3"},
        {"reglas_clave.xls",
         kErrorImportarReglas + "No se encuentra registrada la cuenta: 1,250.00\rRenglón: 3"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.archivo);
        ConfiguracionCuentasLineas config(modulo);
        ASSERT_TRUE(config.AbrirDatos());
        const ResultadoImportacionReglas r =
            importarLibro(config, libro(c.archivo));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, c.mensaje);
        EXPECT_EQ(r.agregadas, 0);
        EXPECT_EQ(config.deptosCentros().filas(), 0);
        EXPECT_TRUE(config.GuardarConfiguracion().ok);
        EXPECT_EQ(reglas(), QStringList{kReglaLimpieza});
    }
}

// Each key of the row's own type must find its row; keys of the other type do not matter.
TEST_F(CuentasLineasTest, ClavesQueNoEncuentranNadaSeReportan)
{
    RQ_OFICIAL();
    const QStringList encabezado{"A", "B", "C", "D", "E", "F"};
    QString emoji20;
    for (int i = 0; i < 20; ++i)
        emoji20 += QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct
    {
        QStringList fila;
        QString razon; // empty: imported
    } casos[] = {
        {{"XX", "ADM", "FG", "", "", "1"}, "No se encuentra registrado el departamento: XX"},
        {{"MANT", "ADM", "FE", "", "", "1"},
         "No se encuentra registrado el centro de costos: ADM del fondo: FE"},
        {{"", "", "", "NADA", "5100-01", "2"}, "No se encuentra registrada la línea: NADA"},
        // The key of a currency is no article line.
        {{"", "", "", "PAP", "5100-09", "2"}, "No se encuentra registrada la cuenta: 5100-09"},
        {{"MANT", "ADM", "FG", "NADA", "5100-09", "1"}, {}},
        {{"XX", "", "", "PAP", "5100-01", "2"}, {}},
        {{"MANT", "ADM", "FG", "", "", ""}, {}},
        // Keys longer than their columns are named by column; at the limit they are looked up.
        {{QString(21, u'D'), "ADM", "FG", "", "", "1"},
         "La columna A (Clave de departamento) tiene más de 20 caracteres."},
        {{QString(10 * 1024 * 1024, u'D'), "ADM", "FG", "", "", "1"},
         "La columna A (Clave de departamento) tiene más de 20 caracteres."},
        {{"", "", "", "PAP", QString(31, u'5'), "2"},
         "La columna E (Cuenta) tiene más de 30 caracteres."},
        {{QString(20, u'D'), "ADM", "FG", "", "", "1"},
         "No se encuentra registrado el departamento: " + QString(20, u'D')},
        {{emoji20, "ADM", "FG", "", "", "1"}, "No se encuentra registrado el departamento: " + emoji20},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.fila.join(u',').toStdString());
        libros::HojaTexto hoja;
        hoja.primeraFila = 4;
        hoja.filas = {encabezado, c.fila};
        Transaction tr(modulo.IBDatabase1);
        libros::FilasEnMemoria filas(hoja);
        const ResultadoImportacionReglas r = ImportarCuentasLineas(tr, filas);
        if (c.fila.at(5).isEmpty()) {
            EXPECT_EQ(r.mensaje, kErrorImportarReglas + "El tipo debe ser 1 o 2: \rRenglón: 5");
        } else if (c.razon.isEmpty()) {
            EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
            EXPECT_EQ(r.agregadas, 1);
        } else {
            EXPECT_EQ(r.mensaje, kErrorImportarReglas + c.razon + "\rRenglón: 5");
        }
        tr.rollback();
    }
}

// A sheet with only its header adds nothing and succeeds.
TEST_F(CuentasLineasTest, SoloEncabezado)
{
    RQ_OFICIAL();
    ConfiguracionCuentasLineas config(modulo);
    ASSERT_TRUE(config.AbrirDatos());
    const ResultadoImportacionReglas r =
        importarLibro(config, libro("reglas_encabezado.xlsx"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.agregadas + r.omitidas, 0);
}

// ---------------------------------------------------------------- the editor's rules

// Posting a rule without its values, or a second rule of a department or line (also one loaded
// by an import), is refused with its message and keeps the row pending; good rows are stored
// by the save, and "Cancelar y salir" (Cerrar) discards rows and imports alike.
TEST_F(CuentasLineasTest, ReglasDelEditor)
{
    RQ_OFICIAL();
    ConfiguracionCuentasLineas config(modulo);
    ASSERT_TRUE(config.AbrirDatos());
    auto &deptos = config.deptosCentros();
    auto &lineas = config.lineasCuentas();
    ASSERT_EQ(lineas.filas(), 1);

    const struct
    {
        catalogos::TablaEditable *tabla;
        QString campo1;
        int valor1;
        QString campo2;
        int valor2;
        QString mensaje;
    } casos[] = {
        {&deptos, "CENTRO_COSTO_ID", 9001, "CENTRO_COSTO_ID", 9001, kDebeDepartamento},
        {&deptos, "DEPARTAMENTO_ID", kMantenimiento, "DEPARTAMENTO_ID", kMantenimiento, kDebeCentro},
        {&lineas, "CUENTA_ID", 7202, "CUENTA_ID", 7202, kDebeLinea},
        {&lineas, "LINEA_ARTICULO_ID", kPapeleria, "LINEA_ARTICULO_ID", kPapeleria, kDebeCuenta},
        {&lineas, "LINEA_ARTICULO_ID", kLimpieza, "CUENTA_ID", 7202, kLineaRegistrada},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        dialogs->clear();
        const int fila = c.tabla->insertar();
        ASSERT_GE(fila, 0);
        ASSERT_TRUE(c.tabla->ponerValor(fila, c.campo1, c.valor1));
        ASSERT_TRUE(c.tabla->ponerValor(fila, c.campo2, c.valor2));
        EXPECT_FALSE(c.tabla->post());
        EXPECT_EQ(dialogs->lastText(), c.mensaje);
        EXPECT_EQ(c.tabla->pendiente(), fila);
        c.tabla->cancelar();
    }

    // A good department rule, then a second one of the same department.
    int fila = deptos.insertar();
    deptos.ponerValor(fila, "DEPARTAMENTO_ID", kMantenimiento);
    deptos.ponerValor(fila, "CENTRO_COSTO_ID", 9001);
    ASSERT_TRUE(deptos.post());
    fila = deptos.insertar();
    deptos.ponerValor(fila, "DEPARTAMENTO_ID", kMantenimiento);
    deptos.ponerValor(fila, "CENTRO_COSTO_ID", 9002);
    EXPECT_FALSE(deptos.post());
    EXPECT_EQ(dialogs->lastText(), kDepartamentoRegistrado);
    deptos.cancelar();
    // The line of an imported rule cannot get a second one.
    ASSERT_TRUE(importarLibro(config, libro("reglas.xlsx")).ok);
    const int papeleria = lineas.buscar("LINEA_ARTICULO_ID", kPapeleria);
    ASSERT_GE(papeleria, 0);
    fila = lineas.insertar();
    lineas.ponerValor(fila, "LINEA_ARTICULO_ID", kPapeleria);
    lineas.ponerValor(fila, "CUENTA_ID", 7204);
    EXPECT_FALSE(lineas.post());
    EXPECT_EQ(dialogs->lastText(), kLineaRegistrada);
    lineas.cancelar();
    // Changing a stored rule to another centre is its own row, not a second one.
    const int mant = deptos.buscar("DEPARTAMENTO_ID", kMantenimiento);
    ASSERT_TRUE(deptos.ponerValor(mant, "CENTRO_COSTO_ID", 9003));
    ASSERT_TRUE(deptos.post());

    config.Guardado = QStringLiteral("N");
    config.Cerrar();
    EXPECT_EQ(reglas(), QStringList{kReglaLimpieza});

    // Again, saved; a delete asks first.
    ASSERT_TRUE(config.AbrirDatos());
    fila = deptos.insertar();
    deptos.ponerValor(fila, "DEPARTAMENTO_ID", kCompras);
    deptos.ponerValor(fila, "CENTRO_COSTO_ID", 9002);
    // The pending row is posted by the save.
    dialogs->answerNo();
    EXPECT_FALSE(lineas.borrar(0));
    dialogs->answerYes();
    EXPECT_TRUE(lineas.borrar(0));
    const ResultadoGuardar g = config.GuardarConfiguracion();
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(reglas(), QStringList{"1:9702/9002/0/0"});
    EXPECT_TRUE(dialogs->allAnswersUsed());
}

// A save refused by the server (another workstation holds a rule this one changed) says so
// and keeps the window's changes; the success message comes only with the commit.
TEST_F(CuentasLineasTest, UnaModificacionBloqueadaNoSeGuarda)
{
    RQ_OFICIAL();
    ConfiguracionCuentasLineas config(modulo);
    ASSERT_TRUE(config.AbrirDatos());
    Database otra;
    otra.attach(oficial());
    Transaction trOtra(otra);
    Query(trOtra, QStringLiteral("UPDATE QZRQ_CUENTAS_LINEAS SET CUENTA_ID = 7204 WHERE "
                                 "CUENTA_LINEA_ID = 9721"))
        .execute();
    auto &lineas = config.lineasCuentas();
    ASSERT_TRUE(lineas.ponerValor(0, "CUENTA_ID", 7202));
    dialogs->clear();
    EXPECT_FALSE(config.GuardarConfiguracion().ok);
    EXPECT_EQ(dialogs->texts(), QStringList{kMensajeBloqueo});
    EXPECT_EQ(lineas.pendiente(), 0);
    trOtra.rollback();
    const ResultadoGuardar g = config.GuardarConfiguracion();
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(reglas(), QStringList{"2:0/0/9712/7202"});
}

// ---------------------------------------------------------------- account import

// Both formats: an existing budget account gets only its seven stage accounts; new pairs get
// theirs and the type named in J (by name, whatever the case), or none; a row whose account
// and centre are unknown writes two lines and the run goes on; an account written with
// thousands separators is not the number 1250, which the numeric cell finds. One commit.
TEST_F(CuentasLineasImportTest, ImportaCuentasDeAmbosFormatos)
{
    RQ_OFICIAL();
    exec(QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET TIPO_CUENTA_ID = NULL"));
    const QStringList esperado{
        "Se actualizó la cuenta: 5100-01 Renglón: 1",
        "Se agregó la cuenta: 5100-02 Renglón: 2",
        "Se agregó la cuenta: 5100-03 Renglón: 3",
        "Cuenta inexistente. Número: 9999-99 Renglón: 4",
        "Centro de Costos inexistente. Nombre: Ninguno Renglón: 4",
        "Cuenta inexistente. Número: 1,250.00 Renglón: 5",
        "Se agregó la cuenta: 1250 Renglón: 6",
        "El proceso finalizó correctamente. Renglones procesados: 6",
    };
    for (const char *archivo : {"cuentas.xlsx", "cuentas.xls"}) {
        SCOPED_TRACE(archivo);
        exec(QStringLiteral("DELETE FROM QZRQ_CUENTAS_CO_AFEC WHERE CENTRO_COSTO_ID = 9002 AND "
                            "CUENTA_ID <> 7202"));
        Transaction tr(modulo.IBDatabase1);
        EXPECT_EQ(ImportarCuentasCO(tr, libro(archivo), &*progreso), esperado);
        EXPECT_FALSE(tr.active());
        EXPECT_EQ(etapas(7202, 9001), "8.1.1|8.1.2|8.1.3|8.1.4|8.1.5|8.1.6|8.1.7|0");
        EXPECT_EQ(etapas(7203, 9002), "8.2.1|8.2.2|8.2.3|8.2.4|8.2.5|8.2.6|8.2.7|9801");
        EXPECT_EQ(etapas(7204, 9002), "8.3.1|8.3.2|8.3.3|8.3.4|8.3.5|8.3.6|8.3.7|0");
        EXPECT_EQ(etapas(7299, 9002), "8.6.1|8.6.2|8.6.3|8.6.4|8.6.5|8.6.6|8.6.7|9801");
        EXPECT_EQ(pares(), 7);
        EXPECT_EQ(scalar(QStringLiteral("SELECT USUARIO_CREADOR FROM QZRQ_CUENTAS_CO_AFEC WHERE "
                                        "CUENTA_ID = 7299")).asString(),
                  QStringLiteral("PRESUPUESTO"));
    }
}

// A failure anywhere undoes the whole run: a stage account longer than its column (named in
// Spanish after the row, never the server's reason), a workbook that cannot be read (row 0).
TEST_F(CuentasLineasImportTest, UnErrorCancelaTodaLaImportacion)
{
    RQ_OFICIAL();
    Transaction tr(modulo.IBDatabase1);
    QStringList r = ImportarCuentasCO(tr, libro("cuentas_error.xlsx"), &*progreso);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.at(0), "Se agregó la cuenta: 5100-02 Renglón: 1");
    EXPECT_EQ(r.at(1), kErrorGeneralImportacion +
                           "2 La columna C (CTA PRES APROBADO) tiene más de 80 caracteres.");
    EXPECT_FALSE(tr.active());
    EXPECT_EQ(pares(), 4);

    QTemporaryDir dir;
    const QString roto = dir.filePath(QStringLiteral("roto.xlsx"));
    QFile f(roto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no es un libro");
    f.close();
    r = ImportarCuentasCO(tr, roto, &*progreso);
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r.at(0).startsWith(kErrorGeneralImportacion + "0")) << r.at(0).toStdString();
    EXPECT_EQ(pares(), 4);
}

// Each bad cell of the account workbook: a stage account that cannot be stored or a formula
// saved without its value cancels the run naming row and column, and nothing stays; an account
// that names nothing (whatever its length) is reported quoting at most a line of it. A stage
// account of eighty emoji fits its column and is stored whole.
TEST_F(CuentasLineasImportTest, CeldasQueNoCabenEnSuColumna)
{
    RQ_OFICIAL();
    QString emoji80;
    for (int i = 0; i < 80; ++i)
        emoji80 += QString::fromUtf8("\xF0\x9F\x98\x80");
    const auto fila = [](const QString &cuenta, const QJsonValue &presAprobado,
                         const QJsonValue &porEjercer) {
        return QJsonArray{cuenta, "Obras", presAprobado, porEjercer, "e", "f", "g", "h", "i",
                          "Capital"};
    };
    const QString desconocida = QStringLiteral("Cuenta inexistente. Número: 9999-01 Renglón: 1");
    struct Caso
    {
        const char *nombre;
        QJsonArray fila;
        QStringList reporte;
        QString guardada; // the stage account stored; none stored when empty
    };
    const Caso casos[] = {
        {"stage account too long", fila("5100-02", QString(81, u'8'), "d"),
         {desconocida, kErrorGeneralImportacion +
                           "2 La columna C (CTA PRES APROBADO) tiene más de 80 caracteres."},
         {}},
        {"huge stage account", fila("5100-02", QString(32767, u'8'), "d"),
         {desconocida, kErrorGeneralImportacion +
                           "2 La columna C (CTA PRES APROBADO) tiene más de 80 caracteres."},
         {}},
        {"formula without value", fila("5100-02", "c", "=1+1"),
         {desconocida,
          kErrorGeneralImportacion +
              "2 La celda de la columna D (CTA POR EJERCER) tiene una fórmula guardada sin su "
              "valor; ábrala en su hoja de cálculo y guárdela de nuevo."},
         {}},
        {"huge account", fila(QString(32767, u'9'), "c", "d"),
         {desconocida,
          "Cuenta inexistente. Número: " + QString(kLargoCita, u'9') + QChar(0x2026) +
              " Renglón: 2",
          kFinalizoCorrectamente + "2"},
         {}},
        {"emoji at the limit", fila("5100-02", emoji80, "d"),
         {desconocida, "Se agregó la cuenta: 5100-02 Renglón: 2", kFinalizoCorrectamente + "2"},
         emoji80},
        // Blanks past the column's end are dropped by the server, never a reason to refuse.
        {"blanks past the limit", fila("5100-02", "8.2.1" + QString(90, u' '), "d"),
         {desconocida, "Se agregó la cuenta: 5100-02 Renglón: 2", kFinalizoCorrectamente + "2"},
         QStringLiteral("8.2.1")},
    };
    QTemporaryDir dir;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec(QStringLiteral("DELETE FROM QZRQ_CUENTAS_CO_AFEC WHERE CENTRO_COSTO_ID = 9002 AND "
                            "CUENTA_ID <> 7202"));
        const int antes = pares();
        const QString archivo = dir.filePath(QStringLiteral("cuentas.xlsx"));
        test::crearLibro(archivo, {fila("9999-01", "c", "d"), c.fila});
        Transaction tr(modulo.IBDatabase1);
        EXPECT_EQ(ImportarCuentasCO(tr, archivo, &*progreso), c.reporte);
        EXPECT_FALSE(tr.active());
        EXPECT_EQ(pares(), antes + (c.guardada.isEmpty() ? 0 : 1));
        if (!c.guardada.isEmpty())
            EXPECT_EQ(sinBlancosFinales(etapas(7203, 9002).section(u'|', 0, 0)), c.guardada);
    }
}

} // namespace
