#include "common/tablas/ui/RejillaEditable.h"
#include "common/ui/LimiteCaracteres.h"
#include "common/textos/LimitesCaptura.h"
#include "shell/catalogos/ui/TfmCatalogoSimple.h"
#include "shell/catalogos/ui/TfmDepartamentos.h"
#include "shell/catalogos/ui/TfmLibres.h"
#include "shell/catalogos/ui/TfmRequisitantes.h"
#include "shell/catalogos/ui/TfrDinamico.h"
#include "tests/shell/catalogos/CatalogosFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace rq;

namespace {

class CatalogosWindowsTest : public test::CatalogosTest
{};

QStringList itemsOf(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QStringList tabsOf(const QTabWidget *tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

// A new department typed into the window is saved, and closing hands the name to the module
// window's list.
TEST_F(CatalogosWindowsTest, DepartamentoNuevo)
{
    setPreferencia(QStringLiteral("ActivSerieDepto"), QStringLiteral("S"));
    TfmDepartamentos fm;
    QSignalSpy refrescar(&fm, &TfmDepartamentos::refrescarDepartamentos);
    fm.AbrirDepartamento(0);
    fm.FormShow();
    EXPECT_EQ(fm.windowTitle(), QStringLiteral("Departamento"));
    EXPECT_EQ(
        tabsOf(fm.PageControl1),
        (QStringList{QStringLiteral("General"), QStringLiteral("Artículos autorizados"),
                     QStringLiteral("Líneas de artículos autorizadas"),
                     QStringLiteral("Presupuestos"), QStringLiteral("Consultar presupuesto")}));
    // The five titles fit side by side at the opening size: no scroll arrows hide one.
    fm.show();
    EXPECT_LE(fm.PageControl1->tabBar()->sizeHint().width(), fm.PageControl1->width());
    EXPECT_LE(fm.width(), 1366);
    EXPECT_EQ(fm.tbActualizar->toolTip(), QStringLiteral("Modificar"));
    EXPECT_EQ(fm.gbSeries->title(), QStringLiteral("Series: "));
    EXPECT_FALSE(fm.gbSeries->isHidden());
    EXPECT_TRUE(fm.EditNombre->isEnabled());
    EXPECT_EQ(itemsOf(fm.cbAlmacen), (QStringList{QString(), QStringLiteral("Almacén general"),
                                                  QStringLiteral("Almacén de mantenimiento")}));

    fm.EditNombre->setText(QStringLiteral("Sistemas"));
    fm.EditSerieReq->setText(QStringLiteral("RSI"));
    fm.EditSerieCot->setText(QStringLiteral("CSI"));
    fm.EditConsecReq->setText(QStringLiteral("1"));
    fm.tbGuardarClick();
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("Necesita ingresar una consecutivo para cotizaciones.")});
    EXPECT_TRUE(refrescar.isEmpty()); // still open
    fm.EditConsecCot->setText(QStringLiteral("5"));
    fm.cbAlmacen->setCurrentIndex(2);
    QTest::keyClicks(fm.EditPpto[0], QStringLiteral("1500"));
    fm.tbGuardarClick();
    EXPECT_EQ(fm.result(), QDialog::Accepted);
    ASSERT_EQ(refrescar.size(), 1);
    EXPECT_EQ(refrescar.first().first().toString(), QStringLiteral("Sistemas"));
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT NOMBRE || '/' || SERIE_COT || '/' || CONSEC_COT || '/' || ALMACEN_ID "
                   "FROM QZRQ_DEPARTAMENTOS"))
            .asString(),
        QStringLiteral("Sistemas/CSI/5/202"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT PPTO01 FROM QZRQ_DEPTOS_PRESUPUESTOS")).asDecimal(),
              Decimal(1500));
}

// A month's budget typed with a comma that does not separate thousands is no number: it stays
// in sight when the edit is left and the save refuses it by name, rather than keep the last
// number typed; grouped thousands are a number.
TEST_F(CatalogosWindowsTest, DepartamentoRefusesABudgetThatIsNoNumber)
{
    TfmDepartamentos fm;
    fm.AbrirDepartamento(0);
    fm.FormShow();
    fm.EditNombre->setText(QStringLiteral("Sistemas"));
    fm.cbAlmacen->setCurrentIndex(2);
    QLineEdit *marzo = fm.EditPpto[2];
    QTest::keyClicks(marzo, QStringLiteral("1"));
    for (const char *texto : {"1,5", "1,2,3", "0,125", "1.234,5", "12,50"}) {
        SCOPED_TRACE(texto);
        dialogs->clear();
        marzo->setText(QString::fromLatin1(texto));
        Q_EMIT marzo->textEdited(marzo->text());
        Q_EMIT marzo->editingFinished();
        EXPECT_EQ(marzo->text(), QString::fromLatin1(texto));
        fm.tbGuardarClick();
        EXPECT_EQ(dialogs->texts(),
                  QStringList{mensajeNumeroNoValido(QStringLiteral("El presupuesto de marzo"))});
        EXPECT_NE(fm.result(), QDialog::Accepted);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DEPARTAMENTOS")), 0);
    }
    dialogs->clear();
    marzo->setText(QStringLiteral("1,500"));
    Q_EMIT marzo->textEdited(marzo->text());
    fm.tbGuardarClick();
    EXPECT_EQ(fm.result(), QDialog::Accepted) << dialogs->texts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT PPTO03 FROM QZRQ_DEPTOS_PRESUPUESTOS")).asDecimal(),
              Decimal(1500));
}

// A month's budget edit takes cents and its column keeps them; leaving it showed the amount
// rounded to whole units ("1,501" for 1500.75 kept), and an edit of that text started from the
// rounded amount. Whole amounts show as whole, as the tab shows budgets; an amount with cents
// shows them. A third decimal is refused by the save, its text kept in sight when another month
// is left. Typed as the budget officer, who edits departments.
TEST_F(CatalogosWindowsTest, DepartamentoShowsTheBudgetItKeeps)
{
    const int id = departamento(QStringLiteral("Compras"));
    exec(QStringLiteral("INSERT INTO QZRQ_DEPTOS_PRESUPUESTOS (DEPTO_PRESUPUESTO_ID, EJERCICIO, "
                        "DEPARTAMENTO_ID, PPTO01, PPTO05) VALUES (GEN_ID(ID_CATALOGOS, 1), 2025, "
                        ":D, 1000, 250.5)"),
         {{QStringLiteral("D"), id}});
    comoOficialDePresupuesto(modulo);
    TfmDepartamentos fm;
    fm.AbrirDepartamento(id);
    fm.show(); // opens the department
    fm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fm));
    fm.PageControl1->setCurrentIndex(3);
    fm.tbActualizarClick();
    const auto mes = [&](int numero) { return fm.EditPpto[static_cast<size_t>(numero - 1)]; };
    EXPECT_EQ(mes(1)->text(), QStringLiteral("1,000"));
    EXPECT_EQ(mes(5)->text(), QStringLiteral("250.50"));

    const struct
    {
        const char *que;
        int mes;
        bool alFinal;        // the keys go after the text shown; else they replace it
        QList<int> teclas;   // keys pressed before the text
        const char *texto;   // typed
        const char *muestra; // shown once the edit is left
    } pasos[] = {
        {"an amount with cents", 3, false, {}, "1500.75", "1,500.75"},
        {"the shown amount edited", 3, true, {Qt::Key_Backspace}, "", "1,500.70"},
        {"the shown amount edited again", 3, true, {}, "1", "1,500.701"},
        {"a whole amount", 4, false, {}, "2000", "2,000"},
    };
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.que);
        QLineEdit *edit = mes(p.mes);
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, p.alFinal ? Qt::Key_End : Qt::Key_A,
                        p.alFinal ? Qt::NoModifier : Qt::ControlModifier);
        for (const int tecla : p.teclas)
            QTest::keyClick(edit, static_cast<Qt::Key>(tecla));
        QTest::keyClicks(edit, QString::fromLatin1(p.texto));
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_FALSE(edit->hasFocus());
        EXPECT_EQ(edit->text(), QString::fromLatin1(p.muestra));
    }
    // Three decimals are more than the column keeps: the save names the month.
    dialogs->clear();
    fm.tbGuardarClick();
    EXPECT_EQ(dialogs->texts(), QStringList{mensajeDecimalesDeMas(
                                    QStringLiteral("El presupuesto de marzo"), kNumImporte)});
    QLineEdit *marzo = mes(3);
    ASSERT_TRUE(marzo->hasFocus());
    QTest::keyClick(marzo, Qt::Key_End);
    QTest::keyClick(marzo, Qt::Key_Backspace);
    QTest::keyClick(marzo, Qt::Key_Tab);
    EXPECT_EQ(marzo->text(), QStringLiteral("1,500.70"));
    dialogs->clear();
    fm.tbGuardarClick();
    EXPECT_EQ(fm.result(), QDialog::Accepted) << dialogs->texts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT PPTO01 || '/' || PPTO03 || '/' || PPTO04 || '/' || "
                                    "PPTO05 FROM QZRQ_DEPTOS_PRESUPUESTOS"))
                  .asString(),
              QStringLiteral("1000.00/1500.70/2000.00/250.50"));
}

// An existing department opens read-only; "Actualizar" opens its fields and budget; the
// consultation tab says it cannot run without the budget engine; "Salir" discards.
TEST_F(CatalogosWindowsTest, DepartamentoExistente)
{
    otorgar({QStringLiteral("143")});
    const int id = departamento(QStringLiteral("Compras"));
    TfmDepartamentos fm;
    QSignalSpy refrescar(&fm, &TfmDepartamentos::refrescarDepartamentos);
    fm.AbrirDepartamento(id);
    fm.FormShow();
    EXPECT_TRUE(fm.gbSeries->isHidden());
    EXPECT_EQ(fm.EditNombre->text(), QStringLiteral("Compras"));
    EXPECT_FALSE(fm.EditNombre->isEnabled());
    EXPECT_TRUE(fm.EditPpto[0]->isReadOnly());
    EXPECT_FALSE(fm.btnEjercicioSiguiente->isEnabled());
    EXPECT_EQ(fm.EditEjercicio->text(), QStringLiteral("0"));

    fm.PageControl1->setCurrentIndex(4);
    EXPECT_EQ(fm.mDepartamento->toPlainText(), QStringLiteral("Compras"));
    EXPECT_EQ(fm.EditEjercido->text(), QStringLiteral("0.00"));
    // The budget engine's procedure is in the schema: the consultation is offered.
    EXPECT_TRUE(fm.btnMostrar->isEnabled());
    EXPECT_TRUE(fm.lblConsultaNoDisponible->isHidden());
    EXPECT_EQ(fm.cbMes->itemText(1), QStringLiteral("Febreo"));
    EXPECT_EQ(fm.cbMes->count(), 12);

    fm.tbActualizarClick();
    EXPECT_TRUE(fm.EditNombre->isEnabled());
    EXPECT_FALSE(fm.tbActualizar->isEnabled());
    EXPECT_FALSE(fm.EditPpto[0]->isReadOnly());
    const int anio = scalar(QStringLiteral("SELECT FECHA FROM FECHA_SERVIDOR")).asDate().year();
    EXPECT_EQ(fm.EditEjercicio->text(), QString::number(anio));
    // Creating the missing year was this opening's one move: the buttons only tell how to save.
    fm.btnEjercicioSiguienteClick();
    EXPECT_EQ(fm.EditEjercicio->text(), QString::number(anio));
    EXPECT_EQ(
        dialogs->texts(),
        QStringList{QStringLiteral("Para guardar presupuesto de clic en icono guardar y salir. ")});
    fm.EditNombre->setText(QStringLiteral("Otro nombre"));
    fm.tbSalirClick();
    EXPECT_EQ(fm.result(), QDialog::Rejected);
    ASSERT_EQ(refrescar.size(), 1);
    EXPECT_EQ(refrescar.first().first().toString(), QStringLiteral("Compras"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DEPTOS_PRESUPUESTOS")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMBRE FROM QZRQ_DEPARTAMENTOS")).asString(),
              QStringLiteral("Compras"));
}

TEST_F(CatalogosWindowsTest, Requisitante)
{
    const int compras = departamento(QStringLiteral("Compras"));
    requisitante(QStringLiteral("Laura"), QStringLiteral("COMPRADOR"), compras);
    Database config;
    config.attach(adminParams(configPath()));
    Transaction usuarios(config, Transaction::Mode::ReadCommittedReadOnly);
    TfmRequisitantes fm([&]() -> Transaction & { return usuarios; });
    QSignalSpy refrescar(&fm, &TfmRequisitantes::refrescarRequisitantes);
    fm.AbrirRequisitante(0);
    fm.FormShow();
    EXPECT_EQ(fm.windowTitle(), QStringLiteral("Requisitante"));
    EXPECT_EQ(fm.cbUsuario->currentText(), QStringLiteral("AUTORIZADOR"));
    EXPECT_EQ(itemsOf(fm.cbDepartamento), QStringList{QStringLiteral("Compras")});
    QStringList labels;
    for (const QLabel *l : fm.findChildren<QLabel *>())
        labels << l->text();
    for (const char *text : {"Usuario:", "Nombre:", "Correo electrónico:", "Departamento:"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;

    fm.cbUsuario->setCurrentText(QStringLiteral("COMPRADOR"));
    fm.EditNombre->setText(QStringLiteral("Laura Comprador"));
    fm.tbGuardarClick();
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral(
                  "El usuario seleccionado ya está registrado como requisitante verifiquelo.")});
    EXPECT_TRUE(refrescar.isEmpty());
    fm.cbUsuario->setCurrentText(QStringLiteral("SOLICITANTE"));
    fm.tbGuardarClick();
    ASSERT_EQ(refrescar.size(), 1);
    EXPECT_EQ(refrescar.first().first().toString(), QStringLiteral("SOLICITANTE"));
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM QZRQ_REQUISITANTES WHERE USUARIO = 'SOLICITANTE'")),
              1);
}

// The three small editors: their captions and grids, and a row typed through the grid.
TEST_F(CatalogosWindowsTest, CatalogosSimples)
{
    otorgar({QStringLiteral("302"), QStringLiteral("312"), QStringLiteral("322")});
    TfmPrioridades prioridades;
    TfmClasif1 clasif1;
    TfmClasif2Det clasif2;
    const struct
    {
        TfmCatalogoSimple *fm;
        const char *caption;
        const char *grid;
        const char *tabla;
    } casos[] = {
        {&prioridades, "Prioridades", "dbgPrioridades", "QZRQ_PRIORIDADES"},
        {&clasif1, "Clasificación de documentos", "dbgClasif", "QZRQ_CLASIF1_ENC"},
        {&clasif2, "Clasificación de detalle de documento ", "dbgClasif", "QZRQ_CLASIF1_DET"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caption);
        TfmCatalogoSimple &fm = *caso.fm;
        EXPECT_EQ(fm.windowTitle(), QString::fromUtf8(caso.caption));
        EXPECT_EQ(fm.rejilla->objectName(), QString::fromLatin1(caso.grid));
        fm.FormShow();
        EXPECT_FALSE(fm.rejilla->agregarFila());
        fm.tbActualizarClick();
        ASSERT_TRUE(fm.rejilla->agregarFila());
        auto *tabla = fm.rejilla->tabla();
        EXPECT_TRUE(tabla->setData(tabla->index(0, 0), QStringLiteral("Urgente")));
        fm.tbGuardarClick();
        EXPECT_EQ(fm.result(), QDialog::Accepted);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT NOMBRE FROM %1").arg(QString::fromLatin1(caso.tabla)))
                .asString(),
            QStringLiteral("Urgente"));
    }
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(u'|').toStdString();
}

// The grid posts a row when the cursor leaves it and keeps the cursor on a refused row; Insert
// appends a row; Ctrl+Delete does nothing where deletes are not allowed.
TEST_F(CatalogosWindowsTest, GridPostsWhenLeavingARow)
{
    otorgar({QStringLiteral("302")});
    exec(QStringLiteral("INSERT INTO QZRQ_PRIORIDADES (PRIORIDAD_ID, NOMBRE) VALUES (1, 'Alta')"));
    exec(QStringLiteral("INSERT INTO QZRQ_PRIORIDADES (PRIORIDAD_ID, NOMBRE) VALUES (2, 'Baja')"));
    TfmPrioridades fm;
    fm.FormShow();
    fm.tbActualizarClick();
    auto *grid = fm.rejilla;
    auto *tabla = grid->tabla();
    ASSERT_EQ(grid->filaActual(), 0);
    ASSERT_TRUE(tabla->setData(tabla->index(0, 0), QString()));
    grid->setCurrentIndex(tabla->index(1, 0));
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral(
                  "Necesita ingresar todos los datos para poder guardar el registro.")});
    EXPECT_EQ(grid->filaActual(), 0);
    ASSERT_TRUE(tabla->setData(tabla->index(0, 0), QStringLiteral("Media")));
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(tabla->rowCount(), 3);
    EXPECT_EQ(grid->filaActual(), 2);
    EXPECT_EQ(tabla->pendiente(), 2);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(tabla->rowCount(), 3);
    fm.tbGuardarClick(); // the untouched new row goes away
    EXPECT_EQ(
        scalar(
            QStringLiteral(
                "SELECT LIST(NOMBRE, ',') FROM (SELECT NOMBRE FROM QZRQ_PRIORIDADES ORDER BY 1)"))
            .asString(),
        QStringLiteral("Baja,Media"));
}

TEST_F(CatalogosWindowsTest, Libres)
{
    exec(QStringLiteral(
        "INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, REQUERIDO) VALUES (1, 'Proyecto', 'S')"));
    TfmLibres fm;
    fm.FormShow();
    EXPECT_EQ(fm.windowTitle(), QStringLiteral("Datos particulares"));
    EXPECT_EQ(itemsOf(fm.cbDocumento),
              (QStringList{QStringLiteral("Cotizaciones"), QStringLiteral("Requisiciones")}));
    EXPECT_EQ(fm.tbGuardarSalir->text(), QStringLiteral("Guardar y salir"));
    EXPECT_EQ(fm.tbCancelarSalir->text(), QStringLiteral("Cancelar y salir"));
    EXPECT_EQ(fm.dbgLibres->tabla(), &fm.libres().dsLibresCot());
    QStringList titulos;
    for (int c = 0; c < fm.dbgLibres->tabla()->columnCount(); ++c)
        titulos << fm.dbgLibres->tabla()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Nombre"), QStringLiteral("Requerido")}));

    // A duplicate typed for requisitions while the other type is shown brings it back.
    fm.cbDocumento->setCurrentIndex(1);
    EXPECT_EQ(fm.dbgLibres->tabla(), &fm.libres().dsLibresRq());
    ASSERT_TRUE(fm.dbgLibres->agregarFila());
    fm.dbgLibres->tabla()->setData(fm.dbgLibres->tabla()->index(1, 0), QStringLiteral("proyecto"));
    fm.cbDocumento->setCurrentIndex(0);
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("El dato particular ya se encuentra registrado.")});
    EXPECT_EQ(fm.cbDocumento->currentIndex(), 1);
    EXPECT_EQ(fm.dbgLibres->tabla(), &fm.libres().dsLibresRq());

    dialogs->answerNo();
    fm.tbCancelarSalirClick();
    EXPECT_EQ(dialogs->lastText(), QStringLiteral("¿Desea ignorar los cambios realizados?"));
    dialogs->answerYes();
    fm.tbCancelarSalirClick();
    EXPECT_EQ(fm.result(), QDialog::Rejected);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_LIBRES_REQ")), 1);
    EXPECT_TRUE(dialogs->allAnswersUsed());
}

// The frame a document window hosts: the document's values, the names not editable, a value
// typed and posted on the host's transaction.
TEST_F(CatalogosWindowsTest, FrameDinamico)
{
    exec(QStringLiteral(
        "INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE, REQUERIDO) VALUES (1, 'Lugar de entrega', 'S')"));
    Transaction trTrans(modulo.IBDatabase1);
    QWidget host;
    auto *frame = new TfrDinamico(trTrans, &host);
    frame->CargarDP(900, QStringLiteral("C"));
    auto *tabla = frame->wwDBGrid3->tabla();
    ASSERT_EQ(tabla->rowCount(), 1);
    EXPECT_EQ(tabla->data(tabla->index(0, 0)).toString(), QStringLiteral("Lugar de entrega"));
    EXPECT_FALSE(
        tabla->setData(tabla->index(0, 1), QStringLiteral("Bodega"))); // read-only at first
    frame->setSoloLectura(false);
    EXPECT_FALSE(tabla->flags(tabla->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(tabla->setData(tabla->index(0, 1), QStringLiteral("Bodega central")));
    EXPECT_FALSE(frame->RequeridoFaltante().isEmpty()); // not posted yet
    ASSERT_TRUE(frame->Guardar());
    EXPECT_TRUE(frame->RequeridoFaltante().isEmpty());
    trTrans.commit();
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT VALOR FROM QZRQ_DP_COT WHERE DOCTO_ID = 900")).asString(),
        QStringLiteral("Bodega central"));
}

// Every window switches the idle auto-close off while it is shown and on again when it closes.
TEST_F(CatalogosWindowsTest, AutoCloseIsOffWhileAWindowIsOpen)
{
    setPreferencia(QStringLiteral("CIERRE_AUT"), QStringLiteral("S"));
    setPreferencia(QStringLiteral("MIN_CIERRRE"), QStringLiteral("5"));
    modulo.ConfigurarCierreAut();
    ASSERT_TRUE(modulo.tmCerrarApp().isActive());
    Database config;
    config.attach(adminParams(configPath()));
    Transaction usuarios(config, Transaction::Mode::ReadCommittedReadOnly);
    TfmDepartamentos departamentos;
    TfmRequisitantes requisitantes([&]() -> Transaction & { return usuarios; });
    TfmPrioridades prioridades;
    TfmClasif1 clasif1;
    TfmClasif2Det clasif2;
    TfmLibres libres;
    for (QDialog *fm : std::initializer_list<QDialog *>{
             &departamentos, &requisitantes, &prioridades, &clasif1, &clasif2, &libres}) {
        SCOPED_TRACE(fm->windowTitle().toStdString());
        fm->show();
        EXPECT_FALSE(modulo.tmCerrarApp().isActive());
        fm->reject();
        EXPECT_TRUE(modulo.tmCerrarApp().isActive());
        EXPECT_FALSE(fm->isVisible());
    }
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(u'|').toStdString();
}

} // namespace

// An edit limited to 20 characters takes 19 and an emoji whole, and cuts a longer paste or
// text between characters, never inside the emoji.
TEST(LimiteCaracteresTest, EditsCountCharactersNotUnits)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Caso
    {
        const char *nombre;
        QString texto;
        QString esperado;
    };
    const Caso casos[] = {
        {"19 and an emoji", QString(19, u'x') + emoji, QString(19, u'x') + emoji},
        {"longer", QString(19, u'x') + emoji + QStringLiteral("yy"), QString(19, u'x') + emoji},
        {"emoji past the limit", QString(20, u'x') + emoji, QString(20, u'x')},
        {"40000 characters", QString(40000, u'a'), QString(20, u'a')},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QLineEdit edit;
        rq::limitarCaracteres(&edit, 20);
        edit.setText(c.texto);
        EXPECT_EQ(edit.text(), c.esperado);
        edit.clear();
        edit.insert(c.texto); // as a paste
        EXPECT_EQ(edit.text(), c.esperado);
    }
}

// A number edit takes what its column holds: the largest value with its decimals, a sign only
// where negatives are allowed, the grouping commas it is shown with; one more whole digit or
// one more decimal is kept as typed (the edit stops only one character past the longest text
// the column takes) and refused when the edit is left or read.
TEST(LimiteCaracteresTest, NumberEditsTakeWhatTheirColumnsHoldAndNoMore)
{
    struct Caso
    {
        rq::CapacidadNumero capacidad;
        bool negativos;
        const char *texto;
        bool aceptado;
    };
    const Caso casos[] = {
        {rq::kNumImporte, false, "9999999999999.99", true},
        {rq::kNumImporte, false, "99999999999999", false},
        {rq::kNumImporte, false, "9999999999999.999", false},
        {rq::kNumImporte, false, "9,999,999,999,999.99", true},
        {rq::kNumImporte, false, "0", true},
        {rq::kNumImporte, false, "", true},
        {rq::kNumImporte, false, "-1", false},
        {rq::kNumImporte, true, "-9999999999999.99", true},
        {rq::kNumImporte, true, "-99999999999999", false},
        {rq::kNumPorcentaje, false, "999.999999", true},
        {rq::kNumPorcentaje, false, "1000", false},
        {rq::kNumPorcentaje, false, "0.0000001", false},
        {rq::kNumEntero, false, "999999999", true},
        {rq::kNumEntero, false, "1000000000", false},
        {rq::kNumEntero, false, "1.5", false},
        {rq::kNumUnidades, false, "9999999999999.99999", true},
        {rq::kNumUnidades, false, "9999999999999.999999", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.texto) + (c.negativos ? " with sign" : ""));
        const QString texto = QString::fromLatin1(c.texto);
        // Typing keeps every one of these: none is more than a character past the longest.
        rq::ValidadorNumero validador(c.capacidad, c.negativos);
        QString tecleado = texto;
        int pos = int(tecleado.size());
        EXPECT_EQ(validador.validate(tecleado, pos), QValidator::Acceptable);
        EXPECT_EQ(tecleado, texto);
        EXPECT_EQ(rq::leerNumeroCapturado(texto, c.capacidad, c.negativos,
                                          QStringLiteral("El importe"))
                      .valido,
                  c.aceptado);
    }
}
