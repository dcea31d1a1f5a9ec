// The budget information windows worked as the budget officer (PRESUPUESTO, under the
// module's role) uses them.
#include "budget/informacion/ui/RegistroInformacion.h"
#include "budget/informacion/ui/TForm26.h"
#include "budget/informacion/ui/TfmArtsUnidsPresu.h"
#include "budget/informacion/ui/TfmIPresupuesto.h"
#include "budget/informacion/ui/TfmResumenPresuUnids.h"
#include "budget/informacion/ui/TfmResumenPresupuestos.h"
#include "common/comandos/RegistroComandos.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "common/textos/LimitesCaptura.h"
#include "tests/budget/FixturaOficial.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "tests/support/VentanaModal.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto;

namespace {

class InformacionWindowsTest : public test::PresupuestoOficialTest
{
protected:
    // Runs `sql` and returns its first value as an int, as `scalar` reads it.
    int contar(const QString &sql) { return scalar(sql).asInt(); }
};

TEST_F(InformacionWindowsTest, LosComandosAbrenSusVentanas)
{
    RQ_OFICIAL();
    QWidget ventana;
    RegistroComandos registro;
    // The module and a parent window for the commands' windows; the remaining six members of the
    // context are left value-initialized.
    ContextoModulo contexto{modulo, &ventana, {}, {}, {}, {}, {}, {}};
    registrarInformacionPresupuesto(registro, contexto);
    // Each pair is a command id and the title its window must show once the command runs.
    for (auto [id, titulo] :
         {std::pair{IdComando::PresupuestosPorUnidades, "Presupuesto de unidades por artículo"},
          std::pair{IdComando::ArticulosPorDepartamento, "Artículos por departamento"}}) {
        const Comando *c = registro.comando(id);
        ASSERT_NE(c, nullptr);
        // Both commands open with no key, unlike the per-user command checked below.
        EXPECT_TRUE(c->clave.isEmpty());
        QString visto;
        // `conVentanaModal` runs the command's job and hands the modal window it opens to the
        // lambda; a null window leaves `visto` empty, so the check below fails instead of
        // dereferencing null.
        test::conVentanaModal(c->trabajo, [&](QWidget *w) { visto = w ? w->windowTitle() : QString(); });
        EXPECT_EQ(visto, QString::fromUtf8(titulo));
    }
    // The amounts per user are the administrator's.
    const Comando *usuarios = registro.comando(IdComando::PresupuestosPorUsuario);
    ASSERT_NE(usuarios, nullptr);
    // The per-user command carries a key and the message shown when it is refused; neither is
    // exercised here, only recorded.
    EXPECT_EQ(usuarios->clave, QStringLiteral("0"));
    EXPECT_EQ(usuarios->mensaje, QStringLiteral("Para configurar presupuesto por usuario necesita "
                                                "tener derechos de administrador."));
}

// The officer budgets units: read-only at opening on the current year, "Eliminar" before
// "Actualizar" only warns, a new row is stored with "Guardar" under the module's role.
TEST_F(InformacionWindowsTest, PresupuestoDeUnidadesComoElOficial)
{
    RQ_OFICIAL();
    // Article 8801 must exist and be active so the new grid row can reference it and the name
    // filter can match it.
    exec(QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_COMPRA, ESTATUS) "
                        "VALUES (8801, 'Papel bond', 'Caja', 'A')"));
    TfmArtsUnidsPresu fm(modulo.IBDatabase1);
    fm.FormShow();
    const int ano = QDate::currentDate().year();
    // The year list opens on the current year and also offers the next one.
    EXPECT_EQ(fm.dblcAno->currentText(), QString::number(ano));
    EXPECT_GE(fm.dblcAno->findText(QString::number(ano + 1)), 0);
    // The list is still read-only, so this only records the warning in `dialogs`; nothing is
    // deleted.
    fm.tbEliminarClick();
    EXPECT_EQ(dialogs->lastText(), QStringLiteral("Presione \"Modificar\" antes de continuar. "));
    // "Actualizar" makes the list editable; without it `agregarFila` adds nothing and `fila` stays
    // -1.
    fm.tbActualizarClick();
    catalogos::TablaEditable &t = fm.lista().tabla();
    // A successful `agregarFila` appends, so the new row is the table's last; -1 makes the assert
    // below stop the test.
    const int fila = fm.dbgRegistros->agregarFila() ? t.filas() - 1 : -1;
    ASSERT_GE(fila, 0);
    ASSERT_TRUE(t.ponerValor(fila, QStringLiteral("ARTICULO_ID"), 8801));
    ASSERT_TRUE(t.ponerValor(fila, QStringLiteral("UNIDADES"), 25));
    // The corner filter: by article name, case ignored.
    fm.FiltrarRegistros(QStringLiteral("PAPEL"), {}, {});
    EXPECT_FALSE(fm.dbgRegistros->isRowHidden(fila));
    fm.FiltrarRegistros(QStringLiteral("carpetas"), {}, {});
    EXPECT_TRUE(fm.dbgRegistros->isRowHidden(fila));
    // The third argument filters by figure: the row holds 25 units, so it shows again.
    fm.FiltrarRegistros({}, {}, QStringLiteral("25"));
    EXPECT_FALSE(fm.dbgRegistros->isRowHidden(fila));
    // The row is stored under the year chosen at opening, which is why the query below filters on
    // the current year.
    fm.tbGuardarClick();
    EXPECT_EQ(contar(QStringLiteral("SELECT UNIDADES FROM QZRQ_PRESUPUESTOS_UNIDS WHERE "
                                    "ARTICULO_ID = 8801 AND ANO = %1")
                         .arg(ano)),
              25);
    fm.FormClose();
}

// The unit budget of an article's year without a department: no share, no warning, black
// figures; the units supplied are those of the year's documents.
TEST_F(InformacionWindowsTest, ElPresupuestoDeUnidadesSinDepartamento)
{
    RQ_OFICIAL();
    // Department 10 links article 8801 with a warning percentage of 80, and a requisition of
    // department 10 supplied 70 of the 100 units budgeted for 2025.
    for (
        const char *sql :
        {"INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, ESTATUS) VALUES (8801, 'Papel bond', 'A')",
         "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) VALUES (10, 'Compras', 'S')",
         "INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, ARTICULO_ID, "
         "PCTJE_AVISO) VALUES (1, 10, 8801, 80)",
         "INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, UNIDADES, ANO) "
         "VALUES (1, 8801, 100, 2025)",
         "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS, "
         "DEPARTAMENTO_ID) VALUES (9511, 'R00000011', '2025-03-01', 'R', 'N', 10)",
         "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, CANTIDAD, "
         "CANTIDAD_SURT) VALUES (9521, 9511, 8801, 70, 70)"})
        exec(QString::fromUtf8(sql));
    TfmResumenPresuUnids fm;
    // No department is set on the window before it is shown, only the article and the year.
    fm.ArticuloId = 8801;
    fm.Ano = 2025;
    fm.FormShow(modulo.IBDatabase1);
    EXPECT_TRUE(fm.lblAviso()->isHidden());
    EXPECT_FALSE(fm.enRojo());
    // The 70 comes from `CANTIDAD_SURT` of the 2025 document line.
    EXPECT_EQ(fm.etiqueta(QStringLiteral("Unidades Surtidas Total:"))->text(),
              QStringLiteral("70.00"));
    // No department was given, so its label stays empty even though department 10 holds the
    // article.
    EXPECT_EQ(fm.etiqueta(QStringLiteral("Departamento:"))->text(), QString());
}

// F5: the stored figures of the account are recalculated before they are shown, so a stale
// final balance never reaches the officer.
TEST_F(InformacionWindowsTest, F5RecalculaAntesDeMostrar)
{
    RQ_OFICIAL();
    exec(QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, ESTATUS) VALUES (8801, "
                        "'Papel bond', 'A')"));
    // One uncancelled movement of 1000 from account 7202 and cost centre 9001; this is the figure
    // the recalculation must arrive at.
    exec(QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                        "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, "
                        "IMPORTE_CUENTA_DEST, CANCELADO) VALUES (1, 3118, '2025-01-01', 7202, "
                        "9001, 1000, 0, 'N')"));
    // Overwrites the stored final balance with a value no movement explains, so a window that
    // skipped the recalculation would show 77777.
    exec(QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET SALDO_FINAL = 77777 WHERE "
                        "CUENTA_CO_AFEC_ID = 9101"));
    TfmResumenPresupuestos fm(modulo);
    fm.ArticuloId = 8801;
    fm.CuentaId = 7202;
    fm.CentroCostoId = 9001;
    fm.Departamento = QStringLiteral("Compras");
    const struct
    {
        const char *importe;
        const char *diferencia;
        bool rojo;
    } casos[] = {{"1200", "-200.00", true}, {"1000", "0.00", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.importe);
        fm.Importe = Decimal::parse(QString::fromLatin1(c.importe));
        // The same window is shown once per case, and each showing recalculates before it reads
        // the balance.
        fm.FormShow();
        EXPECT_EQ(fm.etiqueta(QStringLiteral("Saldo final:"))->text(), QStringLiteral("1,000.00"));
        EXPECT_EQ(fm.etiqueta(QStringLiteral("Diferencia:"))->text(),
                  QString::fromLatin1(c.diferencia));
        EXPECT_EQ(fm.diferenciaEnRojo(), c.rojo);
    }
    // The recalculated 1000 was written back to the account's row, replacing 77777.
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("SALDO_FINAL")), Decimal(1000));
}

// A query that fails leaves nothing of the earlier showing for the request to decide on.
TEST_F(InformacionWindowsTest, PresupuestoDeptoFallidoNoDejaCifrasViejas)
{
    RQ_OFICIAL();
    exec(QStringLiteral("INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) VALUES "
                        "(10, 'Compras', 'S')"));
    // The department has 5000 in `PPTO03` for 2025; the first showing, dated March 2025, reports
    // that 5000 both as the variation and as the amount left to spend.
    exec(QStringLiteral("INSERT INTO QZRQ_DEPTOS_PRESUPUESTOS (DEPTO_PRESUPUESTO_ID, EJERCICIO, "
                        "DEPARTAMENTO_ID, PPTO03) VALUES (1, 2025, 10, 5000)"));
    TfmIPresupuesto fm;
    fm.Fecha = QDateTime(QDate(2025, 3, 15), QTime(9, 0));
    fm.DepartamentoId = 10;
    fm.Importe = Decimal(1200);
    fm.FormShow(modulo.IBDatabase1);
    EXPECT_TRUE(fm.Leido);
    EXPECT_EQ(fm.VariacionPresupuesto, Decimal(5000));
    EXPECT_EQ(fm.lblPorEjercer()->text(), QStringLiteral("5,000.00"));

    // This database is never attached, so the query of the second showing fails.
    Database desconectada;
    fm.FormShow(desconectada);
    // After the failure, `Leido` and every figure are reset to zero rather than keeping the 5000
    // read before, so a caller testing `Leido` cannot act on stale figures.
    EXPECT_FALSE(fm.Leido);
    EXPECT_EQ(fm.VariacionPresupuesto, Decimal(0));
    EXPECT_EQ(fm.ImporteDocumento, Decimal(0));
    EXPECT_EQ(fm.lblPresupuesto()->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(
        dialogs->lastText().startsWith(QStringLiteral("Error al consultar presupuesto.\r")));
}

// The amount list: every user once, each range beside its own name (the rows of the later
// users were made first); "Abrir" edits the current user's and refuses an inverted range.
TEST_F(InformacionWindowsTest, ImportesPorUsuario)
{
    RQ_OFICIAL();
    // User 4's A1 row gets the lower id, so rows are not in user order and the list must match
    // each range by user.
    exec(QStringLiteral("INSERT INTO QZRQ_IMPORTES_USUARIOS_A1 (IMPORTE_USUARIO_A1_ID, USUARIO_ID, "
                        "IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (1, 4, 400, 4000)"));
    exec(QStringLiteral("INSERT INTO QZRQ_IMPORTES_USUARIOS_A1 (IMPORTE_USUARIO_A1_ID, USUARIO_ID, "
                        "IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (2, 3, 300, 3000)"));
    // The configuration database is attached with the administrator's parameters; `TForm26`
    // reaches its transaction through the callback, which captures `trConfig` by reference, so
    // `trConfig` must outlive `fm`.
    Database configuracion;
    configuracion.attach(adminParams(configPath()));
    Transaction trConfig(configuracion);
    TForm26 fm(modulo.IBDatabase1, [&]() -> Transaction & { return trConfig; });
    fm.FormShow();
    const int usuarios = fm.dbgUsuarios->rowCount();
    ASSERT_GE(usuarios, 4);
    ASSERT_EQ(fm.dbgImportes->rowCount(), usuarios);
    // After opening, the A2 table holds exactly one row per listed user, so the window creates the
    // missing rows.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_IMPORTES_USUARIOS_A2")), usuarios);
    int autorizador = -1;
    for (int fila = 0; fila < usuarios; ++fila) {
        const QString nombre = fm.dbgUsuarios->item(fila, 0)->text();
        SCOPED_TRACE(nombre.toStdString());
        // Column 1 shows the A1 upper end: 4000 for PRESUPUESTO (user 4), 3000 for AUTORIZADOR
        // (user 3), 0.00 for users with no row.
        const QString esperado = nombre == QLatin1String("PRESUPUESTO") ? QStringLiteral("4,000.00")
                                 : nombre == QLatin1String("AUTORIZADOR")
                                     ? QStringLiteral("3,000.00")
                                     : QStringLiteral("0.00");
        EXPECT_EQ(fm.dbgImportes->item(fila, 1)->text(), esperado);
        EXPECT_EQ(fm.dbgImportes->item(fila, 3)->text(), QStringLiteral("0.00"));
        if (nombre == QLatin1String("AUTORIZADOR"))
            autorizador = fila;
    }
    ASSERT_GE(autorizador, 0);

    // The current row decides whose ranges `AbrirImportesUsuario` edits.
    fm.dbgUsuarios->setCurrentCell(autorizador, 0);
    QString titulo;
    test::conVentanaModal([&] { fm.AbrirImportesUsuario(); },
                    [&](QWidget *w) {
                        auto *f27 = qobject_cast<TForm27 *>(w);
                        ASSERT_NE(f27, nullptr);
                        titulo = f27->windowTitle();
                        // The dialog opens on user 3's stored A1 start of 300.
                        EXPECT_EQ(f27->eDeA1->text(), QStringLiteral("300.00"));
                        // "1,5" is no amount: refused by its field, never read as 15.
                        const QString hastaA1 = f27->eHastaA1->text();
                        // The field refuses "1,5" when saving; the invalid-number message names
                        // the field, and the dialog stays open.
                        f27->eHastaA1->setText(QStringLiteral("1,5"));
                        f27->tbGuardarClick();
                        EXPECT_EQ(dialogs->lastText(),
                                  mensajeNumeroNoValido(QStringLiteral(
                                      "El importe \"Hasta:\" de la autorización de Cot 1")));
                        EXPECT_TRUE(f27->isVisible());
                        f27->eHastaA1->setText(hastaA1);
                        // An A2 range from 1000 to 500 is inverted, so saving is refused with the
                        // ordering message.
                        f27->eDeA2->setText(QStringLiteral("1000"));
                        f27->eHastaA2->setText(QStringLiteral("500"));
                        f27->tbGuardarClick();
                        EXPECT_EQ(dialogs->lastText(),
                                  QStringLiteral("El importe inicial debe ser menor al final. "));
                        EXPECT_TRUE(f27->isVisible());
                        // Equal ends, 1000 to 1000, pass, so this save is stored and closes the
                        // dialog.
                        f27->eHastaA2->setText(QStringLiteral("1000"));
                        f27->tbGuardarClick();
                    });
    EXPECT_EQ(titulo, QStringLiteral("Configuración de importes de <<AUTORIZADOR>>"));
    // Back in the list, columns 2 and 3 show the new A2 range for AUTORIZADOR, and the stored A2
    // start for user 3 is 1000.
    EXPECT_EQ(fm.dbgImportes->item(autorizador, 2)->text(), QStringLiteral("1,000.00"));
    EXPECT_EQ(fm.dbgImportes->item(autorizador, 3)->text(), QStringLiteral("1,000.00"));
    EXPECT_EQ(contar(QStringLiteral("SELECT CAST(IMPORTE_INICIAL AS INTEGER) FROM "
                                    "QZRQ_IMPORTES_USUARIOS_A2 WHERE USUARIO_ID = 3")),
              1000);
}

} // namespace
