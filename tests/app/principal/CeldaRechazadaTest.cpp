// A number cell that refused what was typed stays refused whatever command of its window comes
// next: every command that acts on the rows (saves, deletes, reloads them, changes which show)
// stops while the cell refuses, as leaving the cell does. Each window is worked by the role that
// uses it, attached under the host role as the program attaches it.
#include "budget/informacion/ui/TfmArtsUnidsPresu.h"
#include "budget/matriz/ui/TfmMatrizSaldosIni.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "purchasing/conversion/ui/RejillaRenglones.h"
#include "purchasing/conversion/ui/TfmCotizacionesAgregaReq.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "purchasing/cotizaciones/PreciosProveedores.h"
#include "purchasing/cotizaciones/ui/PestanaPrecios.h"
#include "purchasing/cotizaciones/ui/RejillaLineas.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "purchasing/importaciones/ui/RegistroImportaciones.h"
#include "purchasing/requisiciones/DetalleRequisicion.h"
#include "purchasing/requisiciones/ui/RegistroRequisiciones.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"
#include "purchasing/requisiciones/ui/TfrDetalleRequisicion.h"
#include "shell/catalogos/ui/TfmDepartamentos.h"
#include "tests/purchasing/cotizaciones/PreciosFixture.h"
#include "tests/support/TecleoCelda.h"
#include "tests/support/UsuarioRol.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using cotizaciones::DetalleCotizacion;
using cotizaciones::PreciosProveedores;
using cotizaciones::TfmCotizaciones;

// `ventana` shown and active, as the user finds it on screen.
void mostrar(QWidget *ventana)
{
    ventana->show();
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    QApplication::processEvents();
}

// The push button of `ventana` that reads `texto`.
QPushButton *botonDe(QWidget *ventana, const QString &texto)
{
    for (QPushButton *b : ventana->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

// What the row of `celda` shows, column by column.
QStringList filaMostrada(const QAbstractItemView *rejilla, const QModelIndex &celda)
{
    QStringList fila;
    for (int c = 0; c < rejilla->model()->columnCount(); ++c)
        fila << celda.siblingAtColumn(c).data().toString();
    return fila;
}

// A click as the user gives it: on the control, on screen.
void clic(QAbstractButton *boton)
{
    ASSERT_NE(boton, nullptr);
    ASSERT_TRUE(boton->isVisible() && boton->isEnabled()) << boton->text().toStdString();
    QTest::mouseClick(boton, Qt::LeftButton);
}

// What the officer or the buyer has in front of them: a window with one of its grids, and the
// number cell about to be typed into.
struct Abierta
{
    std::shared_ptr<void> sostener; // what the window works in, to go after it
    std::shared_ptr<QWidget> ventana;
    QAbstractItemView *rejilla = nullptr;
    QModelIndex celda;
};

TfmRequisiciones *requisicion(Abierta &a)
{
    return static_cast<TfmRequisiciones *>(a.ventana.get());
}

struct Orden
{
    const char *que;
    std::function<void(Abierta &)> dar;
};

struct Rejilla
{
    const char *que;
    const char *usuario; // the role that works the window
    std::function<Abierta()> abrir;
    QString tecleado;
    QString rechazo;  // what the cell says of it
    QString guardado; // what the cell shows, and the database holds, before and after
    QString sql;      // the stored value (none while the window keeps its rows unstored)
    std::vector<Orden> ordenes;
};

class CeldaRechazadaTest : public PreciosTest
{
protected:
    static constexpr int kPresupuesto4 = 4;
    static constexpr int kEnero = 4; // the matrix's column of January

    void SetUp() override
    {
        PreciosTest::SetUp();
        // The buyer's requisition, with a line of 4 "Hojas"; the request of two lines.
        for (const char *clave :
             {"111", "112", "113", "114", "117", "118", "119", "402", "404", "407", "555",
              "550", "551", "121", "122", "123", "124", "126", "129", "403", "408"})
            permiso(QString::fromLatin1(clave), kComprador3);
        for (const char *clave : {"141", "142", "143", "144", "175"})
            permiso(QString::fromLatin1(clave), kPresupuesto4);
        // The request's authorisation levels and its lines' authorisation are in use.
        preferencia("A3", "S");
        preferencia("A4", "S");
        m_requisicion = requisicionGuardada(QStringLiteral("REQ000100"), QStringLiteral("N"),
                                            QStringLiteral("R"), QStringLiteral("COMPRADOR"));
        exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD = 4 WHERE DOCTO_RQ_ID = %1")
                 .arg(m_requisicion));
        solicitud({{951, "HOJ-01", "Hojas carta", "3", {"100", "90", "80"}, {"0", "10", "5"}},
                   {952, "SIN-01", "Sin impuestos", "2", {"50", "45", "40"}, {"0", "0", "0"}}});
        // The officer's unit budget and the department's authorised article.
        exec(QStringLiteral("UPDATE ARTICULOS SET ESTATUS = 'A' WHERE ARTICULO_ID = 951"));
        exec(QStringLiteral("INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, "
                            "ARTICULO_ID, UNIDADES, ANO) VALUES (8001, 951, 300, %1)")
                 .arg(QDate::currentDate().year()));
        exec("INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, "
             "ARTICULO_ID, PCTJE_AVISO) VALUES (8002, 10, 951, 80)");
        // One budget account, for the initial budgets' matrix.
        for (const char *sql :
             {"INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (9000, 'Fondo "
              "general', 'FG')",
              "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, CLAVE_CENTRO) "
              "VALUES (9001, 9000, 'Administración', 'ADM')",
              "INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, CUENTA_JT, NOMBRE, TIPO) VALUES "
              "(7202, '5100-01', '5100-01', 'Materiales', 'D')",
              "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) "
              "VALUES (9101, 7202, 9001)"})
            exec(sql);
    }

    void TearDown() override
    {
        requisiciones.reset();
        PreciosTest::TearDown();
    }

    // The module's connection made that of `usuario` (COMPRADOR or PRESUPUESTO), as the program
    // attaches it.
    void comoUsuario(const char *usuario)
    {
        const QString nombre = QString::fromLatin1(usuario);
        if (modulo.usuarioNombre() == nombre && m_comoRol)
            return;
        modulo.IBDatabase1.detach();
        modulo.IBDatabase1.attach(
            comoUsuarioDelRol(companyDatabase(), adminParams(companyPath()), nombre));
        modulo.setUsuario(nombre == QLatin1String("PRESUPUESTO") ? kPresupuesto4 : kComprador3,
                          nombre);
        m_comoRol = true;
    }

    // The first column of the first row, as another workstation reads it.
    QString almacenado(const QString &sql)
    {
        Transaction tr(companyDatabase(), Transaction::Mode::ReadCommittedReadOnly);
        Query q(tr, sql);
        q.execute();
        return q.field(0).asString();
    }

    int m_requisicion = 0;
    bool m_comoRol = false;
    std::unique_ptr<VentanaRequisiciones> requisiciones;
};

// Runs `orden`; a modal window it opens (other than `ventana`) is closed at once. Returns the
// title of the one that opened, empty when none did.
QString sinModales(QWidget *ventana, const std::function<void()> &orden)
{
    auto abierta = std::make_shared<QString>();
    QPointer<QWidget> propia(ventana);
    QTimer::singleShot(0, qApp, [abierta, propia] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == propia)
            return;
        *abierta = modal->windowTitle();
        modal->close();
    });
    orden();
    QApplication::processEvents();
    return *abierta;
}

// A number cell of each window with a grid of typed numbers holds a text it refuses ("1.2.3"
// where a quantity or a price goes, "12.5" where a whole percentage or unit count goes), and
// the user then gives one of the window's commands that act on the rows. The refusal is all
// that is said (no question, no file asked for, no window opened); the cell's edit stays open
// with the text as typed and the focus; the row and the database keep their value; the window
// stays. Typed key by key to the control with the focus, the commands given by clicking them.
TEST_F(CeldaRechazadaTest, NingunaOrdenPasaSobreUnaCeldaRechazada)
{
    const QString valorEntero = QStringLiteral("SELECT CAST(%1 AS INTEGER) FROM "
                                               "QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = %2");
    const auto solicitudAbierta = [this](bool precios) {
        auto *w = new TfmCotizaciones(modulo);
        Abierta a{nullptr, std::shared_ptr<QWidget>(w)};
        w->documento().DoctoRqId = kSolicitud;
        // A workbook the window writes goes to the test's own folder.
        w->tsPrecios()->CarpetaTrabajo = carpeta();
        w->FormShow();
        mostrar(w);
        w->tbActualizarClick(); // "Modificar"
        if (precios) {
            w->pcPrincipal()->setCurrentWidget(w->tsPrecios());
            a.rejilla = w->tsPrecios()->dbgPrecios();
            a.celda = a.rejilla->model()->index(0, PreciosProveedores::colPrecio1);
        } else {
            a.rejilla = w->dbgArticulos();
            a.celda = a.rejilla->model()->index(0, DetalleCotizacion::colCantidad);
        }
        QApplication::processEvents();
        return a;
    };
    const auto cotizacion = [](Abierta &a) {
        return static_cast<TfmCotizaciones *>(a.ventana.get());
    };

    const Rejilla rejillas[] = {
        {"the request's lines",
         "COMPRADOR",
         [&] { return solicitudAbierta(false); },
         QStringLiteral("1.2.3"),
         mensajeNumeroNoValido(QStringLiteral("La cantidad")) + QStringLiteral("\rRenglón: 1"),
         QStringLiteral("3.00"),
         valorEntero.arg(QStringLiteral("CANTIDAD")).arg(kSolicitud + 1),
         {
             {"Guardar",
              [&](Abierta &a) { cotizacion(a)->boton(QStringLiteral("tbGuardar"))->trigger(); }},
             {"Guardar y continuar",
              [&](Abierta &a) { cotizacion(a)->boton(QStringLiteral("ToolButton1"))->trigger(); }},
             {"Vista preliminar",
              [&](Abierta &a) {
                  cotizacion(a)->boton(QStringLiteral("tbVistaPrelim"))->trigger();
              }},
             {"Cancelar",
              [&](Abierta &a) { cotizacion(a)->boton(QStringLiteral("tbCancelar"))->trigger(); }},
             {"Cambiar Autorización del renglón",
              [&](Abierta &a) { clic(cotizacion(a)->Button1()); }},
             {"the request's first authorisation level",
              [&](Abierta &a) { clic(cotizacion(a)->cbAutorizacionCot()); }},
             {"Autorizar artículos en órdenes abiertas",
              [&](Abierta &a) {
                  clic(botonDe(a.ventana.get(),
                               QStringLiteral("Autorizar artículos en órdenes abiertas")));
              }},
             {"Notas adicionales",
              [&](Abierta &a) {
                  clic(botonDe(a.ventana.get(), QStringLiteral("Notas adicionales")));
              }},
         }},
        {"the three suppliers' prices",
         "COMPRADOR",
         [&] { return solicitudAbierta(true); },
         QStringLiteral("1.2.3"),
         mensajeNumeroNoValido(QStringLiteral("El precio del proveedor 1")) +
             QStringLiteral("\rRenglón: 1"),
         QStringLiteral("100.00"),
         valorEntero.arg(QStringLiteral("PRECIO_UNITARIO_P1")).arg(kSolicitud + 1),
         {
             {"the second supplier's price chosen",
              [&](Abierta &a) {
                  const QModelIndex otra = a.celda.siblingAtColumn(PreciosProveedores::colPrecio2);
                  a.rejilla->scrollTo(otra);
                  const QPoint punto = a.rejilla->visualRect(otra).center();
                  // The first press of the double click leaves the refused cell.
                  QTest::mouseClick(a.rejilla->viewport(), Qt::LeftButton, {}, punto);
                  QTest::mouseDClick(a.rejilla->viewport(), Qt::LeftButton, {}, punto);
              }},
             {"Exportar", [&](Abierta &a) { clic(cotizacion(a)->tsPrecios()->btnExpProv(1)); }},
             {"Importar", [&](Abierta &a) { clic(cotizacion(a)->tsPrecios()->btnImp(1)); }},
             {"Correo", [&](Abierta &a) { clic(cotizacion(a)->tsPrecios()->btnMail(1)); }},
         }},
        {"a requisition's lines",
         "COMPRADOR",
         [&] {
             requisiciones = std::make_unique<VentanaRequisiciones>(modulo, nullptr);
             // The imports into the lines, as the module window gives them.
             requisiciones->darImportaciones = [](TfmRequisiciones &v, TfrDetalleRequisicion &m) {
                 new ImportacionesRequisicion(v, m);
             };
             TfmRequisiciones &w = requisiciones->ventana();
             Abierta a{nullptr, std::shared_ptr<QWidget>(&w, [](QWidget *) {})};
             w.documento().DoctoRqId = m_requisicion;
             mostrar(&w);
             w.boton(QStringLiteral("tbActualizar"))->trigger(); // "Modificar"
             auto *marco = w.findChild<TfrDetalleRequisicion *>();
             a.rejilla = marco ? marco->dbgArticulos : nullptr;
             if (a.rejilla)
                 a.celda = a.rejilla->model()->index(0, busquedas::DetalleRequisicion::colCantidad);
             return a;
         },
         QStringLiteral("1.2.3"),
         mensajeNumeroNoValido(QStringLiteral("La cantidad")) + QStringLiteral("\rRenglón: 1"),
         QStringLiteral("4.00"),
         QStringLiteral("SELECT CAST(CANTIDAD AS INTEGER) FROM QZRQ_DOCTOS_RQ_DET WHERE "
                        "DOCTO_RQ_ID = %1")
             .arg(m_requisicion),
         {
             {"Guardar y cerrar",
              [](Abierta &a) { requisicion(a)->boton(QStringLiteral("tbGuardar"))->trigger(); }},
             {"Guardar",
              [](Abierta &a) { requisicion(a)->boton(QStringLiteral("ToolButton1"))->trigger(); }},
             {"Notas",
              [](Abierta &a) { clic(a.ventana->findChild<TfrDetalleRequisicion *>()->btnNotas); }},
             {"Importar detalle desde excel",
              [](Abierta &a) {
                  clic(a.ventana->findChild<TfrDetalleRequisicion *>()->btnImportarExcel);
              }},
             {"Importar detalle de requisición",
              [](Abierta &a) {
                  clic(a.ventana->findChild<TfrDetalleRequisicion *>()->btnImportarRequisicion);
              }},
         }},
        {"a requisition added to the request in part",
         "COMPRADOR",
         [&] {
             auto *w = new conversion::TfmCotizacionesAgregaReq;
             // The request's transaction, in which the addition is written.
             auto tr = std::make_shared<Transaction>(modulo.IBDatabase1);
             Abierta a{tr, std::shared_ptr<QWidget>(w)};
             w->DoctoRqId = m_requisicion;
             w->Modo = QStringLiteral("P");
             w->setCotizacion(tr.get(), kSolicitud, QStringLiteral("COMPRADOR"));
             mostrar(w);
             a.rejilla = w->dbgArticulos;
             a.celda = a.rejilla->model()->index(
                 0, w->lista().columna(conversion::ListaRenglones::Campo::ACotizar));
             return a;
         },
         QStringLiteral("1.2.3"),
         mensajeNumeroNoValido(QStringLiteral("Las unidades a cotizar")) +
             QStringLiteral("\rRenglón: 1"),
         QStringLiteral("4.00"),
         QStringLiteral("SELECT CAST(CANTIDAD AS INTEGER) FROM QZRQ_DOCTOS_RQ_DET WHERE "
                        "DOCTO_RQ_ID = %1")
             .arg(m_requisicion),
         {
             {"Guardar",
              [](Abierta &a) {
                  clic(static_cast<conversion::TfmCotizacionesAgregaReq *>(a.ventana.get())
                           ->tbGuardar);
              }},
         }},
        {"the articles a department may request",
         "PRESUPUESTO",
         [&] {
             auto *w = new TfmDepartamentos;
             Abierta a{nullptr, std::shared_ptr<QWidget>(w)};
             w->AbrirDepartamento(kCompras);
             mostrar(w);
             clic(w->tbActualizar); // "Modificar"
             w->PageControl1->setCurrentWidget(w->dbgArticulos);
             a.rejilla = w->dbgArticulos;
             const int fila = w->departamentos().articulos().buscar(
                 QStringLiteral("DEPTO_ARTICULO_ID"), Value(8002));
             a.celda = a.rejilla->model()->index(fila, 1);
             return a;
         },
         QStringLiteral("12.5"),
         QStringLiteral("El porcentaje de aviso no admite decimales.\rNombre Articulo: Hojas "
                        "carta cot"),
         QStringLiteral("80"),
         QStringLiteral("SELECT PCTJE_AVISO FROM QZRQ_DEPTOS_ARTICULOS WHERE DEPTO_ARTICULO_ID = "
                        "8002"),
         {
             {"Eliminar",
              [](Abierta &a) {
                  clic(static_cast<TfmDepartamentos *>(a.ventana.get())->tbEliminar);
              }},
         }},
        {"the unit budgets",
         "PRESUPUESTO",
         [&] {
             auto *w = new presupuesto::TfmArtsUnidsPresu(modulo.IBDatabase1);
             Abierta a{nullptr, std::shared_ptr<QWidget>(w)};
             mostrar(w);
             clic(w->tbActualizar); // "Modificar"
             a.rejilla = w->dbgRegistros;
             const int fila =
                 w->lista().tabla().buscar(QStringLiteral("PRESUPUESTO_UNID_ID"), Value(8001));
             a.celda = a.rejilla->model()->index(fila, 2);
             return a;
         },
         QStringLiteral("12.5"),
         QStringLiteral("Las unidades no admiten decimales.\rNombre del artículo: Hojas carta "
                        "cot"),
         QStringLiteral("300"),
         QStringLiteral("SELECT UNIDADES FROM QZRQ_PRESUPUESTOS_UNIDS WHERE PRESUPUESTO_UNID_ID "
                        "= 8001"),
         {
             {"the corner's filter",
              [](Abierta &a) { clic(a.rejilla->findChild<QAbstractButton *>()); }},
         }},
        {"the initial budgets' matrix",
         "PRESUPUESTO",
         [&] {
             auto *w = new presupuesto::matriz::TfmMatrizSaldosIni(modulo);
             Abierta a{nullptr, std::shared_ptr<QWidget>(w)};
             w->Ano = QString::number(QDate::currentDate().year());
             w->HabilitarImportacion = true;
             if (!w->GenerarPresupuestosIniciales())
                 return a;
             mostrar(w);
             a.rejilla = w->dbgMatriz;
             a.celda = a.rejilla->model()->index(0, kEnero);
             return a;
         },
         QStringLiteral("1.2.3"),
         mensajeNumeroNoValido(QStringLiteral("El importe de enero")) +
             QStringLiteral("\rCuenta: 5100-01"),
         QStringLiteral("0.00"),
         QString(),
         {
             {"a column's title (the rows sorted on it)",
              [](Abierta &a) {
                  auto *vista = static_cast<QTableView *>(a.rejilla);
                  QHeaderView *titulos = vista->horizontalHeader();
                  const int x = titulos->sectionViewportPosition(1) + titulos->sectionSize(1) / 2;
                  QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                                    QPoint(x, titulos->height() / 2));
              }},
             {"Importar",
              [](Abierta &a) {
                  clic(static_cast<presupuesto::matriz::TfmMatrizSaldosIni *>(a.ventana.get())
                           ->Button5);
              }},
         }},
    };

    // One command given over the refused cell of an open window.
    const auto probar = [&](const Rejilla &r, const Orden &o, Abierta &a) {
        ASSERT_NE(a.rejilla, nullptr);
        ASSERT_TRUE(a.celda.isValid());
        ASSERT_EQ(a.celda.data().toString(), r.guardado);
        const QStringList fila = filaMostrada(a.rejilla, a.celda);
        // Answers the command would take, were it to go on: none is to be used.
        dialogos->answerNo();
        dialogos->answerFile(QString());

        // Typing over the cell opens its edit with the first key, as a user types.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        a.rejilla->setFocus(Qt::OtherFocusReason);
        a.rejilla->setCurrentIndex(a.celda);
        for (const QChar c : r.tecleado)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QLineEdit *e = edicionDeCelda(a.rejilla, a.celda);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->text(), r.tecleado);

        const QString modal = sinModales(a.ventana.get(), [&] { o.dar(a); });
        // A refused cell opens again on the turn after its refusal.
        for (int vuelta = 0; vuelta < 3; ++vuelta)
            QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QStringList dichos = dialogos->texts();
        EXPECT_FALSE(dichos.isEmpty()) << "the refusal is shown";
        for (const QString &d : dichos)
            EXPECT_EQ(d.toStdString(), r.rechazo.toStdString()) << "nothing but the refusal";
        EXPECT_EQ(modal.toStdString(), "") << "no window opens";
        EXPECT_TRUE(a.ventana->isVisible()) << "the window stays";
        QLineEdit *abierta = edicionDeCelda(a.rejilla, a.celda);
        ASSERT_NE(abierta, nullptr) << "the cell's edit stays open";
        EXPECT_EQ(abierta->text(), r.tecleado) << "as typed";
        EXPECT_TRUE(abierta->hasFocus());
        EXPECT_EQ(filaMostrada(a.rejilla, a.celda), fila) << "the row keeps what it showed";
        if (!r.sql.isEmpty())
            EXPECT_EQ(almacenado(r.sql), r.guardado.section(u'.', 0, 0));
        // Escape abandons the text.
        QTest::keyClick(abierta, Qt::Key_Escape);
        QApplication::processEvents();
    };

    for (const Rejilla &r : rejillas) {
        for (const Orden &o : r.ordenes) {
            SCOPED_TRACE(std::string(r.que) + ", " + o.que);
            comoUsuario(r.usuario);
            dialogos->clear();
            Abierta a = r.abrir();
            probar(r, o, a);
            // The window goes without saving, whatever it asks.
            dialogos->clear();
            for (int i = 0; i < 3; ++i)
                dialogos->answerYes();
            a.ventana->close();
            QApplication::processEvents();
            requisiciones.reset();
        }
    }
}

} // namespace
} // namespace rq::test
