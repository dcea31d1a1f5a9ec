// The demo's main roads walked by its own users, each attached as itself under the host's role,
// as the login attaches them: a missing grant on a host or module object fails here as it
// fails for them. The buyer saves a request for quotation, the authoriser authorises it at
// both levels, the buyer orders it and previews the last order; the budget officer walks the
// README's budget road in the budgeted company.
#include "budget/gastos/Gastos.h"
#include "budget/gastos/PolizasGastos.h"
#include "budget/informacion/ListasPresupuesto.h"
#include "budget/informacion/PresupuestoUnidades.h"
#include "budget/matriz/MatrizSaldos.h"
#include "budget/movimientos/ReglasMovimientos.h"
#include "budget/periodos/PeriodosPresupuesto.h"
#include "budget/polizas/CorridaPolizas.h"
#include "common/errores/MensajeError.h"
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "purchasing/autorizacion/AutorizacionCotizacion.h"
#include "purchasing/cancelacion/ui/TfmCanMasiva.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "platform/report/ReportRenderer.h"
#include "purchasing/ordenes/GeneracionOC.h"
#include "purchasing/ordenes/ui/TfmImpresionDocCM.h"
#include "purchasing/ordenes/ui/TfmRelCotOCm.h"
#include "session/login/LoginService.h"
#include "app/principal/ReportesModulo.h"
#include "budget/motor/RecalculoPresupuesto.h"
#include "tests/support/RecordingReportOutput.h"
#include "tests/tools/demo/DemoSesion.h"
#include "tools/demo/Demo.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace rq;
using rq::test::SesionDemo;

namespace {

class DemoRolesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        programa = dir.filePath(QStringLiteral("programa"));
        const QString error = demo::ConstruirDemo({dir.filePath(QStringLiteral("datos")), programa,
                                                   QStringLiteral(RQ_SOURCE_DIR "/reportes")});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    QString empresa(const QString &nombre) const
    {
        return dir.filePath(QStringLiteral("datos/") + nombre + QStringLiteral(".fdb"));
    }

    std::unique_ptr<cotizaciones::TfmCotizaciones> abrir(Modulo &modulo, int id)
    {
        auto v = std::make_unique<cotizaciones::TfmCotizaciones>(modulo);
        v->MostrarNotificacion = [](const QString &) {};
        v->documento().DoctoRqId = id;
        v->FormShow();
        v->show();
        return v;
    }

    // Under budget control the order is always partial: the dialog "Orden de compra parcial"
    // opens, where the buyer orders every unit of every line and accepts.
    static void ordenarTodoSiEsParcial()
    {
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<ordenes::TfmRelCotOCm *>(QApplication::activeModalWidget());
            if (!d)
                return;
            QTableWidget *t = d->dbgArticulos();
            for (int f = 0; f < t->rowCount(); ++f)
                t->item(f, ordenes::TfmRelCotOCm::colOrdenar)->setCheckState(Qt::Checked);
            d->btnGuardarClick();
        });
    }

    // Accepts the window the next action shows modally (an information window).
    static void cerrarVentanaModal()
    {
        QTimer::singleShot(0, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->accept();
        });
    }

    // Statements of the administrator, committed at once: what the preferences window or
    // another workstation would have stored.
    static void comoAdministrador(const QString &archivo, const QStringList &sentencias)
    {
        Database base;
        base.attach(hostdb::embeddedAdmin(archivo));
        Transaction tr(base);
        for (const QString &sql : sentencias)
            tr.execute(sql);
        tr.commit();
    }

    QTemporaryDir dir;
    QString programa;
    ScopedScriptedDialogs dialogos;
};

} // namespace

TEST_F(DemoRolesTest, BuyerAuthoriserAndBuyerAgainWalkTheMainRoad)
{
    const QString archivo = empresa(QStringLiteral("DEMO"));
    int cotizacion = 0;
    {
        SesionDemo comprador(archivo, 1, QStringLiteral("COMPRADOR"));
        cotizacion = comprador.documento(QStringLiteral("CCO000001"));
        ASSERT_GT(cotizacion, 0);
        // The request: the buyer changes it and saves it.
        auto v = abrir(comprador.modulo, cotizacion);
        v->tbActualizarClick();
        v->tbGuardarClick();
        EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->texts().join(u'\n').toStdString();
        v->close();
    }
    {
        // Its authorisation, at both header levels (keys 230 and 234).
        SesionDemo autorizador(archivo, 3, QStringLiteral("AUTORIZADOR"));
        auto v = abrir(autorizador.modulo, cotizacion);
        dialogos->clear();
        // Each level shows the department's budget for the month (preference ActPreDep):
        // the authoriser reads it and goes on.
        cerrarVentanaModal();
        QTest::mouseClick(v->cbAutorizacionCot(), Qt::LeftButton);
        EXPECT_TRUE(v->cbAutorizacionCot()->isChecked()) << dialogos->lastText().toStdString();
        cerrarVentanaModal();
        QTest::mouseClick(v->cbAutorizacionCot2(), Qt::LeftButton);
        EXPECT_TRUE(v->cbAutorizacionCot2()->isChecked()) << dialogos->lastText().toStdString();
        QApplication::processEvents();
        // And each line (key 231).
        const int lineas = autorizador
                               .leer(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET "
                                                    "WHERE DOCTO_RQ_ID = %1")
                                         .arg(cotizacion))
                               .toInt();
        ASSERT_GT(lineas, 0);
        for (int fila = 0; fila < lineas; ++fila) {
            v->dbgArticulos()->irAFila(fila);
            dialogos->answerYes();
            QTest::mouseClick(v->Button1(), Qt::LeftButton);
        }
        v->close();
        EXPECT_EQ(autorizador.leer(QStringLiteral("SELECT NIVEL_AUT_COT || NIVEL_AUT_COT2 FROM "
                                                  "QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = %1")
                                       .arg(cotizacion)),
                  QStringLiteral("SS"));
        EXPECT_EQ(autorizador.leer(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                                  "DOCTO_RQ_ID = %1 AND NIVEL_AUT1 <> 'S'")
                                       .arg(cotizacion)),
                  QStringLiteral("0"));
    }
    {
        // The orders, and the print window's preview of the last one.
        SesionDemo comprador(archivo, 1, QStringLiteral("COMPRADOR"));
        test::CarpetaReportesDemo carpeta;
        test::RecordingReportOutput salida;
        ReportRunner runner(carpeta, salida, comprador.modulo.trTrans);
        QString impreso;
        auto v = abrir(comprador.modulo, cotizacion);
        v->AbrirImpresionOC = [&](ordenes::TfmImpresionDocCM &w) {
            impreso = w.eFolio()->text();
            w.setReportRunner(&runner);
            w.show();
            qputenv("RQ_PROGRAM_DIR", programa.toUtf8());
            w.btnVistaPreviaClick();
            qunsetenv("RQ_PROGRAM_DIR");
            w.close();
        };
        dialogos->clear();
        dialogos->answerYes();
        v->btnGenOCmTotalClick();
        EXPECT_EQ(dialogos->texts(),
                  QStringList({ordenes::kPreguntaCierre,
                               QStringLiteral("La orden de compra fue realizada con éxito.\rFolio: "
                                              "OC0000001")}))
            << dialogos->texts().join(u'\n').toStdString();
        v->close();
        EXPECT_EQ(impreso, QStringLiteral("OC0000001"));
        // Its PDF is proposed under the template and the folio.
        EXPECT_EQ(report::pdfFileName(salida.document), QStringLiteral("Compra_OC0000001.pdf"));
        ASSERT_EQ(salida.calls, QStringList{QStringLiteral("V")}) << dialogos->lastText().toStdString();
        QStringList textos;
        for (const report::Page &p : salida.document.pages)
            for (const report::PlacedText &t : p.texts)
                textos << t.text;
        EXPECT_TRUE(textos.contains(QStringLiteral("OC0000001"))) << textos.join(u'|').toStdString();
        EXPECT_TRUE(textos.contains(QStringLiteral("Papelería del Centro")))
            << textos.join(u'|').toStdString();
        EXPECT_EQ(comprador.leer(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM WHERE "
                                                "TIPO_DOCTO = 'O' AND APLICADO = 'S' AND FOLIO LIKE 'OC0%'")),
                  QStringLiteral("1"));
    }
}

// The authoriser on CCO000001, whose level 1 is not set: the box of level 2 is disabled, and a
// click on it does nothing at all (no budget window, no message, nothing stored). Once both
// levels are granted it is the box of level 1 that is disabled: a click on it says nothing
// either (the rule would refuse it with its message).
TEST_F(DemoRolesTest, TheAuthoriserClicksTheDisabledLevelBoxesAndNothingHappens)
{
    SesionDemo autorizador(empresa(QStringLiteral("DEMO")), 3, QStringLiteral("AUTORIZADOR"));
    const int cotizacion = autorizador.documento(QStringLiteral("CCO000001"));
    ASSERT_GT(cotizacion, 0);
    const QString niveles = QStringLiteral("SELECT NIVEL_AUT_COT || NIVEL_AUT_COT2 FROM "
                                           "QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = %1")
                                .arg(cotizacion);
    ASSERT_EQ(autorizador.leer(niveles), QStringLiteral("NN"));
    auto v = abrir(autorizador.modulo, cotizacion);
    QCheckBox *nivel1 = v->cbAutorizacionCot();
    QCheckBox *nivel2 = v->cbAutorizacionCot2();
    ASSERT_TRUE(nivel2->isVisible());
    ASSERT_FALSE(nivel2->isEnabled());
    // A window the click opens is named and closed.
    QStringList ventanas;
    QTimer::singleShot(0, [&ventanas] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            ventanas << w->windowTitle();
            w->close();
        }
    });
    dialogos->clear();
    QTest::mouseClick(nivel2, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(ventanas.isEmpty()) << ventanas.join(u'|').toStdString();
    EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->texts().join(u'|').toStdString();
    EXPECT_FALSE(nivel2->isChecked());
    EXPECT_FALSE(nivel2->isEnabled());
    EXPECT_TRUE(nivel1->isEnabled());
    EXPECT_EQ(autorizador.leer(niveles), QStringLiteral("NN"));

    // Both levels in their order, each past the department's budget window.
    for (QCheckBox *caja : {nivel1, nivel2}) {
        cerrarVentanaModal();
        QTest::mouseClick(caja, Qt::LeftButton);
        ASSERT_TRUE(caja->isChecked()) << dialogos->lastText().toStdString();
    }
    QApplication::processEvents();
    ASSERT_EQ(autorizador.leer(niveles), QStringLiteral("SS"));
    ASSERT_FALSE(nivel1->isEnabled());
    dialogos->clear();
    QTest::mouseClick(nivel1, Qt::LeftButton);
    EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->texts().join(u'|').toStdString();
    EXPECT_TRUE(nivel1->isChecked());
    v->close();
    EXPECT_EQ(autorizador.leer(niveles), QStringLiteral("SS"));
}

// The levels of a request as the authoriser's clicks reach the rule (the press and the
// release, or the release alone as any other caller may): level 2 is never granted before
// level 1, on what the window loaded nor on the row as stored when another workstation took
// level 1 away meanwhile; level 1 stays while level 2 is set and in use (A5 "S") and goes when
// level 2 is not in use; with level 1 not in use (A3 "N") level 2 is granted alone.
TEST_F(DemoRolesTest, TheAuthoriserGrantsTheRequestLevelsOnlyInTheirOrder)
{
    using autorizacion::AutorizacionCotizacion;
    const QString archivo = empresa(QStringLiteral("DEMO"));
    const struct
    {
        const char *nombre;
        const char *a3, *a5;
        const char *cargados;     // NIVEL_AUT_COT and NIVEL_AUT_COT2 as the window loads them
        const char *otraEstacion; // NIVEL_AUT_COT stored elsewhere after the load, or none
        int nivel;
        bool presion; // the press, then the release; or the release alone
        const char *despues;
        QString mensaje;
    } casos[] = {
        {"level 2 before level 1", "S", "S", "NN", nullptr, 2, true, "NN", {}},
        {"level 2 before level 1, the release alone", "S", "S", "NN", nullptr, 2, false, "NN", {}},
        {"level 1 taken away elsewhere after the load", "S", "S", "SN", "N", 2, true, "NN",
         kMensajeModificado},
        {"level 1 under level 2 in use", "S", "S", "SS", nullptr, 1, true, "SS",
         AutorizacionCotizacion::kNoDesautorizar},
        {"level 1 under level 2 in use, the release alone", "S", "S", "SS", nullptr, 1, false, "SS",
         AutorizacionCotizacion::kNoDesautorizar},
        {"level 1 under level 2 not in use", "S", "N", "SS", nullptr, 1, true, "NS", {}},
        {"level 2 alone, level 1 not in use", "N", "S", "NN", nullptr, 2, true, "NS", {}},
    };
    SesionDemo autorizador(archivo, 3, QStringLiteral("AUTORIZADOR"));
    const int id = autorizador.documento(QStringLiteral("CCO000001"));
    ASSERT_GT(id, 0);
    const QString cabecera = QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET NIVEL_AUT_COT = '%1', "
                                            "NIVEL_AUT_COT2 = '%2' WHERE DOCTO_RQ_ID = %3");
    const QString preferencia = QStringLiteral(
        "UPDATE OR INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES ("
        "COALESCE((SELECT ELEMENTO_ID FROM QZRQ_PREFER_MOD WHERE NOMBRE = '%1'), -1), '%1', "
        "'%2') MATCHING (NOMBRE)");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString cargados = QString::fromLatin1(c.cargados);
        comoAdministrador(archivo, {preferencia.arg(QStringLiteral("A3"), QLatin1String(c.a3)),
                                    preferencia.arg(QStringLiteral("A5"), QLatin1String(c.a5)),
                                    cabecera.arg(cargados.at(0)).arg(cargados.at(1)).arg(id)});
        cotizaciones::Cotizacion doc(autorizador.modulo);
        doc.DoctoRqId = id;
        doc.FormShow();
        AutorizacionCotizacion a(doc);
        QStringList mensajes;
        QStringList notificaciones;
        int ventanasPresupuesto = 0;
        a.Avisar = [&](const cotizaciones::ResultadoReglaCotizacion &r) { mensajes << r.mensaje; };
        a.MostrarNotificacion = [&](const QString &clave) { notificaciones << clave; };
        a.MostrarPresupuestoDepto = [&](const autorizacion::ConsultaPresupuestoDepto &) {
            ++ventanasPresupuesto;
        };
        a.FormShow();
        if (c.otraEstacion)
            comoAdministrador(
                archivo, {cabecera.arg(QLatin1String(c.otraEstacion)).arg(cargados.at(1)).arg(id)});
        if (!c.presion || a.PresionarNivel(c.nivel))
            a.SoltarNivel(c.nivel);
        doc.FormClose();
        EXPECT_EQ(autorizador
                      .leer(QStringLiteral("SELECT NIVEL_AUT_COT || NIVEL_AUT_COT2 FROM "
                                           "QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = %1")
                                .arg(id))
                      .toStdString(),
                  c.despues);
        EXPECT_EQ(mensajes, c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        if (cargados.at(c.nivel - 1) == u'N' && QLatin1String(c.despues).at(c.nivel - 1) == 'N') {
            // A grant refused: neither the budget window nor a notification either.
            EXPECT_EQ(ventanasPresupuesto, 0);
            EXPECT_TRUE(notificaciones.isEmpty()) << notificaciones.join(u'|').toStdString();
        }
    }
}

// The README's flagship, in both companies (the budgeted one too): the buyer, as itself,
// orders the ready request CCO000003, three host orders at once.
TEST_F(DemoRolesTest, BuyerOrdersTheReadyRequestInBothCompanies)
{
    for (const QString &nombre : {QStringLiteral("DEMO"), demo::kEmpresaConPresupuesto}) {
        SCOPED_TRACE(nombre.toStdString());
        SesionDemo comprador(empresa(nombre), 1, QStringLiteral("COMPRADOR"));
        EXPECT_EQ(comprador.modulo.HabPresupuestos, nombre == demo::kEmpresaConPresupuesto);
        const int cotizacion = comprador.documento(QStringLiteral("CCO000003"));
        auto v = abrir(comprador.modulo, cotizacion);
        v->AbrirImpresionOC = [](ordenes::TfmImpresionDocCM &w) { w.close(); };
        dialogos->clear();
        dialogos->answerYes();
        ordenarTodoSiEsParcial();
        v->btnGenOCmTotalClick();
        EXPECT_EQ(dialogos->texts(),
                  QStringList({ordenes::kPreguntaCierre,
                               QStringLiteral("La orden de compra fue realizada con éxito.\rFolio: "
                                              "OC0000001,OC0000002,OC0000003")}))
            << dialogos->texts().join(u'\n').toStdString();
        v->close();
        EXPECT_EQ(comprador.leer(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM WHERE "
                                                "TIPO_DOCTO = 'O' AND APLICADO = 'S' AND FOLIO LIKE 'OC0%'")),
                  QStringLiteral("3"));
    }
}

// "Cancelación y cierre masivo de solicitudes de cotización" on a fresh demo, as the buyer:
// each open request is listed under the requisition it came from.
TEST_F(DemoRolesTest, TheMassCancellationListsEachRequestUnderItsRequisition)
{
    for (const QString &nombre : {QStringLiteral("DEMO"), demo::kEmpresaConPresupuesto}) {
        SCOPED_TRACE(nombre.toStdString());
        SesionDemo comprador(empresa(nombre), 1, QStringLiteral("COMPRADOR"));
        cancelacion::TfmCanMasiva ventana(comprador.modulo, [](int) {});
        ventana.show();
        QTableWidget *requisiciones = ventana.gridRequisiciones();
        QTableWidget *cotizaciones = ventana.gridCotizaciones();
        ASSERT_GT(requisiciones->rowCount(), 1);
        std::map<QString, QStringList> listadas;
        for (int f = 0; f < requisiciones->rowCount(); ++f) {
            const QString folio = requisiciones->item(f, 0)->text().trimmed();
            ventana.PosicionarFolio(folio);
            ASSERT_EQ(requisiciones->currentRow(), f);
            for (int c = 0; c < cotizaciones->rowCount(); ++c)
                listadas[folio] << cotizaciones->item(c, cancelacion::TfmCanMasiva::colFolio)
                                       ->text()
                                       .trimmed();
        }
        const std::map<QString, QStringList> esperadas{
            {QStringLiteral("RCO000004"),
             {QStringLiteral("CCO000001"), QStringLiteral("CCO000002"),
              QStringLiteral("CCO000003")}},
            {QStringLiteral("RMA000003"), {QStringLiteral("CMA000002")}},
        };
        EXPECT_EQ(listadas, esperadas);
        EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->texts().join(u'\n').toStdString();
        ventana.btnSalirClick();
    }
}

// The budget officer's road of the README, in the budgeted company, as itself: the login
// offers that company; on CCO000001's "Control Presupuestal" page the lines are validated and
// authorised against the budget; a transfer from Compras to Mantenimiento; the recalculation
// and this month's accumulation; an expense taken in, authorised and journalised; the
// journal-entry files of today; the unit budgets and what F6 shows of an article; the three
// government reports; next year's matrix and its period start.
TEST_F(DemoRolesTest, BudgetOfficerWalksTheBudgetRoad)
{
    const QString archivo = empresa(demo::kEmpresaConPresupuesto);
    const QDate hoy = test::diaDeLaDemo(archivo);
    ASSERT_TRUE(hoy.isValid());
    const int anio = hoy.year();
    {
        Database empresaElegida;
        Sesion sesionLogin;
        LoginService login(empresaElegida, sesionLogin);
        QStringList ofrecidas;
        const LoginOutcome r = login.Aceptar(
            {QStringLiteral("Demo"), QStringLiteral("PRESUPUESTO"), QStringLiteral("x")},
            [&](const QStringList &lista) -> std::optional<QString> {
                ofrecidas = lista;
                return demo::kEmpresaConPresupuesto;
            });
        ASSERT_TRUE(r.ok) << r.message.text.toStdString();
        EXPECT_TRUE(ofrecidas.contains(demo::kEmpresaConPresupuesto));
    }
    SesionDemo presupuesto(archivo, 4, QStringLiteral("PRESUPUESTO"));
    Modulo &modulo = presupuesto.modulo;
    ASSERT_TRUE(modulo.HabPresupuestos);
    const auto cifra = [&](const char *columna, int cuenta, int centro) {
        return Decimal::parse(presupuesto.leer(
            QStringLiteral("SELECT %1 FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = %2 AND "
                           "CENTRO_COSTO_ID = %3")
                .arg(QLatin1String(columna))
                .arg(cuenta)
                .arg(centro)));
    };

    // "Control Presupuestal" of CCO000001: "Validar renglones", then each line's budget
    // authorisation, which commits its amount on Compras' account.
    {
        const int cotizacion = presupuesto.documento(QStringLiteral("CCO000001"));
        const Decimal comprometido = cifra("COMPROMETIDO", 202, 2021);
        auto v = abrir(modulo, cotizacion);
        dialogos->clear();
        v->ToolButton7Click();
        EXPECT_EQ(dialogos->texts(),
                  QStringList{QStringLiteral(
                      "La verificación de importe de partidas contra presupuestos terminó.")});
        const int filas = v->dbgControlPresupuestal()->tabla()->filas();
        ASSERT_EQ(filas, 2);
        for (int fila = 0; fila < filas; ++fila) {
            v->dbgControlPresupuestal()->irAFila(fila);
            dialogos->answerYes();
            v->tnaClick();
        }
        v->close();
        EXPECT_EQ(dialogos->texts().mid(1),
                  QStringList({QStringLiteral("¿Está seguro de autorizar este renglón?"),
                               QStringLiteral("¿Está seguro de autorizar este renglón?")}));
        EXPECT_EQ(presupuesto.leer(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                                  "DOCTO_RQ_ID = %1 AND VAL_VS_PPTOS = 'S'")
                                       .arg(cotizacion)),
                  QStringLiteral("2"));
        // Both lines' net amounts, 950 + 2755 (INC_IMPUESTO is "N").
        EXPECT_EQ(cifra("COMPROMETIDO", 202, 2021), comprometido + Decimal::parse("3705"))
            << cifra("COMPROMETIDO", 202, 2021).toString(2).toStdString();
    }

    // "Movimientos", "Nuevo": a "Traspaso de menos" of 5,000.00 from Compras to Mantenimiento.
    const presupuesto::movimientos::Periodo periodo{modulo.FechaIniPeriodo, modulo.FechaFinPeriodo};
    {
        using namespace presupuesto::movimientos;
        TipoMovimiento traspaso;
        for (const TipoMovimiento &t : TiposFijos())
            if (t.clave == QLatin1String("TD"))
                traspaso = t;
        const Decimal modificado = cifra("MODIFICADO", 202, 2022);
        const CapturaMovimiento captura{traspaso, hoy, {202, 2021}, {202, 2022}, Decimal(5000),
                                        QStringLiteral("Traspaso a mantenimiento")};
        ASSERT_TRUE(ValidarCaptura(modulo, captura, periodo).ok);
        Transaction tr(modulo.IBDatabase1);
        const ResultadoReglaMovimientos r = GuardarMovimiento(tr, captura, periodo);
        ASSERT_TRUE(r.ok) << r.mensajes.join(u'\n').toStdString();
        tr.commit();
        EXPECT_EQ(cifra("MODIFICADO", 202, 2022), modificado + Decimal(5000));
    }

    // "Recálculo de saldos de presupuestos" and "Cálculo de acumulados por mes" of this month.
    {
        const recalculo::ResultadoRecalculo r = recalculo::RecalcularSaldos(
            modulo.IBDatabase1.params(), modulo.FechaIniPeriodo, modulo.FechaFinPeriodo);
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        Transaction tr(modulo.IBDatabase1);
        presupuesto::periodos::AcumularMes(tr, hoy.month(), anio);
        tr.commit();
        EXPECT_EQ(presupuesto.leer(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_ACUM WHERE "
                                                  "ANNO = %1 AND MES = %2")
                                       .arg(anio)
                                       .arg(hoy.month())),
                  QStringLiteral("5"));
    }

    // "Registro y autorización de gastos": the purchase's charge of today taken in ("Agregar",
    // folio "cm1", concept "Compra"), given Mantenimiento's supplies account, saved,
    // authorised, and "Generar pólizas contables".
    {
        using namespace presupuesto::gastos;
        CapturaGasto captura(modulo);
        captura.LimpiarCaptura();
        int concepto = 0;
        for (const catalogos::Opcion &o : captura.conceptos)
            if (o.nombre == QLatin1String("Compra"))
                concepto = o.id;
        QString folio = QStringLiteral("cm1");
        ASSERT_TRUE(captura.Buscar(folio, concepto, QStringLiteral("Papelería del Centro")).ok);
        int id = 0;
        ASSERT_TRUE(captura.InsertarGasto(concepto, id).ok);
        QStringList avisos;
        ControlGastos control(modulo, [&](const Respuesta &r) { avisos << r.mensaje; });
        const QDate fecha = control.FormShow();
        ASSERT_TRUE(control.Abrir(fecha, fecha).ok);
        int fila = control.gastos().buscar(QStringLiteral("CARGO_ADICIONAL_ID"), id);
        ASSERT_GE(fila, 0);
        int indice = -1;
        for (size_t i = 0; i < control.cuentasCoAfec().size(); ++i)
            if (control.cuentasCoAfec()[i]["CUENTA_ID"].asInt() == 202 &&
                control.cuentasCoAfec()[i]["CENTRO_COSTO_ID"].asInt() == 2022)
                indice = static_cast<int>(i);
        control.IrAFila(fila);
        ASSERT_TRUE(control.ElegirCentro(fila, indice));
        fila = control.GuardarGastos(fila);
        const Decimal ejercido = cifra("EJERCIDO", 202, 2022);
        ASSERT_TRUE(control.PuedeAutorizar(fila).ok);
        const Respuesta autorizado = control.Autorizar(fila);
        ASSERT_TRUE(autorizado.ok) << autorizado.mensaje.toStdString();
        EXPECT_EQ(cifra("EJERCIDO", 202, 2022), ejercido + Decimal::parse("2720.20"));
        QTemporaryDir carpeta;
        Transaction tr(modulo.IBDatabase1);
        tr.ensureStarted();
        PolizasGastos generador(tr);
        const presupuesto::polizas::ResultadoPolizas r = GenerarArchivoPolizasGastos(
            generador, GastosDeLista(control.gastos()), carpeta.filePath(QStringLiteral("Polizas.txt")));
        EXPECT_EQ(r.mensajes,
                  QStringList{QStringLiteral("Proceso concluido.\rSe generaron 5 pólizas.")});
        tr.rollback();
        control.Cerrar();
        EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
    }

    // "Creación de pólizas contables", "Iniciar" on today: the requests validated today with
    // the rest of today's documents, and the transfer and the increase of today.
    {
        QTemporaryDir carpeta;
        Transaction tr(modulo.IBDatabase1);
        presupuesto::polizas::PolizasContables polizas(tr);
        const presupuesto::polizas::SolicitudPolizas solicitud =
            test::solicitudPolizasDelDia(hoy, carpeta);
        const presupuesto::polizas::ResultadoPolizas r =
            presupuesto::polizas::IniciarPolizas(polizas, solicitud);
        EXPECT_EQ(r.mensajes,
                  QStringList({QStringLiteral("Proceso concluido.\rSe generaron 5 pólizas."),
                               QStringLiteral("Se generaron pólizas por cuenta presupuestal.")}))
            << r.mensajes.join(u'\n').toStdString();
        QFile archivoPolizas(solicitud.rutaPolizas);
        ASSERT_TRUE(archivoPolizas.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromLatin1(archivoPolizas.readAll())
                        .contains(QStringLiteral("\"SC: CCO000001 Papelería y consumibles del "
                                                 "trimestre\"")));
        tr.rollback();
    }

    // "Listas/Presupuestos por unidades" of this year, and F6 on the detergent line of the
    // maintenance requisition RMA000001.
    {
        presupuesto::ArtsUnidsPresu lista(modulo.IBDatabase1);
        ASSERT_TRUE(lista.Abrir(anio));
        const int fila = lista.tabla().buscar(QStringLiteral("ARTICULO_ID"), 1004);
        ASSERT_GE(fila, 0);
        EXPECT_EQ(lista.tabla().valor(fila, QStringLiteral("UNIDADES")).asInt(), 60);
        lista.Cerrar();
        Transaction tr(modulo.IBDatabase1);
        const presupuesto::FigurasUnidades f =
            presupuesto::ConsultarPresupuestoUnidades(tr, 1004, anio, 12, Decimal(0));
        // Nothing of it was supplied yet this year: the whole budget is left.
        EXPECT_EQ(f.departamento.trimmed(), QStringLiteral("Mantenimiento"));
        EXPECT_EQ(f.cantidadPres.asDecimal(), Decimal(60));
        EXPECT_EQ(f.cantidadSurt, Decimal(0));
        EXPECT_EQ(f.diferencia.asDecimal(), Decimal(60));
        EXPECT_FALSE(f.aviso);
    }

    // The three government reports, previewed over the budget period.
    {
        test::CarpetaReportesDemo carpeta;
        test::RecordingReportOutput salida;
        ReportRunner runner(carpeta, salida, modulo.trTrans);
        for (const char *plantilla : {"PptoEgresosxCapGto", "PptoEgresosxCOG", "PptoEgresosxPrograma"}) {
            SCOPED_TRACE(plantilla);
            salida.calls.clear();
            dialogos->clear();
            runner.ImprimirReporte(QLatin1String(plantilla), QStringLiteral("V"),
                                   llamadaReportePresupuesto(QLatin1String(plantilla),
                                                             modulo.FechaIniPeriodo,
                                                             modulo.FechaFinPeriodo));
            EXPECT_EQ(salida.calls, QStringList{QStringLiteral("V")})
                << dialogos->lastText().toStdString();
            QString textos;
            for (const report::Page &p : salida.document.pages)
                for (const report::PlacedText &t : p.texts)
                    textos += t.text + u'|';
            EXPECT_TRUE(textos.contains(QStringLiteral("Mantenimiento")) ||
                        textos.contains(QStringLiteral("Materiales y suministros")))
                << textos.toStdString();
        }
    }

    // "Inicio de periodo": next year's "Matriz de saldos iniciales", every month given an
    // amount, and "Generar" with "Iniciar presupuesto anual de los 12 meses".
    {
        Transaction tr(modulo.IBDatabase1);
        const std::vector<presupuesto::matriz::FilaMatriz> filas =
            presupuesto::matriz::GenerarPresupuestosIniciales(tr, anio + 1);
        ASSERT_EQ(filas.size(), 5u);
        presupuesto::matriz::Periodos matriz(tr);
        std::array<Decimal, presupuesto::matriz::kMeses> meses;
        meses.fill(Decimal(10000));
        for (const presupuesto::matriz::FilaMatriz &f : filas)
            matriz.ActualizarMeses(f.periodoId, meses);
        tr.commit();
    }
    {
        using namespace presupuesto::periodos;
        Transaction tr(modulo.IBDatabase1);
        const SolicitudInicio solicitud{ModoInicio::Matricial, hoy, anio + 1};
        const ResultadoReglaMovimientos r = GenerarInicioPeriodo(tr, solicitud, periodo);
        ASSERT_TRUE(r.ok) << r.mensajes.join(u'\n').toStdString();
        tr.commit();
        EXPECT_EQ(presupuesto.leer(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS WHERE "
                                                  "TIPO_MOVTO_ID = 3118 AND FECHA >= '%1-01-01'")
                                       .arg(anio + 1)),
                  QStringLiteral("60"));
        // As the tab then computes it: this month has initial budgets, so the working period
        // starts on its first day.
        EXPECT_EQ(modulo.CalcularInicioPeriodo(), QDate(anio, hoy.month(), 1));
    }
}
