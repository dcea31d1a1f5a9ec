// The open orders of two workstations of the budget officer on one company, each with its own
// attachment through the server: the second one's write meets what the first one holds or
// committed and is refused with what the user should read, never stored beside it or over it;
// and a write that re-reads its row under a lock refuses, with the lock message, a change another
// workstation commits between the re-read and the write (see CambioInterpuesto).
#include "common/tablas/ui/RejillaEditable.h"
#include "purchasing/ordenesabiertas/CatalogoOrdenesAbiertas.h"
#include "purchasing/ordenesabiertas/ui/TfmOrdenAbierta.h"
#include "tests/budget/dosestaciones/FixturaDosEstaciones.h"
#include "tests/support/CambioInterpuesto.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace rq;
using ordenesabiertas::Autorizacion;
using ordenesabiertas::CatalogoOrdenesAbiertas;

namespace {

using DosEstacionesOrdenesTest = test::DosEstacionesFixture;
using test::Salida;

} // namespace

TEST_F(DosEstacionesOrdenesTest, LaSegundaEstacionNoGuardaUnaCopiaNiEscribeEncima)
{
    RQ_OFICIAL();
    otorgar({QStringLiteral("0")});
    const auto ultimo = [this](bool paso) { return Salida{paso, dialogs->lastText()}; };
    struct Caso
    {
        const char *nombre;
        std::function<Salida()> correr;
        bool paso;            // whether the contested step goes through
        QString mensaje;      // what its user reads then
        const char *consulta; // what is stored afterwards, as one text
        const char *guardado;
    };
    const Caso casos[] = {
        {"el primer switch de la empresa desde las dos estaciones",
         [&] {
             CatalogoOrdenesAbiertas primera(modulo);
             CatalogoOrdenesAbiertas segunda(otra);
             EXPECT_TRUE(primera.CargarOrdenesAbiertas());
             EXPECT_TRUE(segunda.CargarOrdenesAbiertas());
             EXPECT_TRUE(primera.Cambiar(Autorizacion::Detalle, true));
             dialogs->clear();
             const Salida s = ultimo(segunda.Cambiar(Autorizacion::Detalle, true));
             EXPECT_TRUE(primera.Cerrar().cerrado);
             EXPECT_TRUE(segunda.Cerrar().cerrado);
             return s;
         },
         false, kMensajeBloqueo,
         "SELECT LIST(AUT_NIVEL_DET, ' ') FROM (SELECT AUT_NIVEL_DET FROM "
         "QZRQ_ORDENES_ABIERTAS ORDER BY ORDEN_ABIERTA_ID)",
         "S S"},
        {"cerrar las órdenes abiertas mientras la otra estación tiene una orden",
         [&] {
             exec(QStringLiteral("DELETE FROM QZRQ_ORDENES_ABIERTAS WHERE ORDEN_ABIERTA_ID = 1"));
             exec(QStringLiteral("UPDATE QZRQ_ORDENES_ABIERTAS SET AUT_NIVEL_DET = 'N', "
                                 "USUARIO_AUTORIZO_DET = NULL, FECHA_HORA_AUT_DET = NULL"));
             TfmOrdenAbierta ventana(modulo);
             ventana.show();
             CatalogoOrdenesAbiertas segunda(otra);
             EXPECT_TRUE(segunda.CargarOrdenesAbiertas());
             EXPECT_TRUE(segunda.Modificar());
             catalogos::TablaEditable &t = segunda.tabla();
             t.ponerValor(fila(t, "ORDEN_ABIERTA_ID", 8831), QStringLiteral("FOLIO"),
                          QStringLiteral("OA2"));
             EXPECT_TRUE(t.post());
             ventana.cbAutNivelDet->click();
             EXPECT_TRUE(ventana.cbAutNivelDet->isChecked());
             dialogs->clear();
             dialogs->answerNo();
             ventana.tbSalirClick();
             const Salida s{!ventana.isVisible(), dialogs->lastText()};
             EXPECT_TRUE(ventana.cbAutNivelDet->isChecked()) << "the change is still pending";
             EXPECT_TRUE(segunda.GuardarOrdenesAbiertas());
             EXPECT_TRUE(segunda.Cerrar().cerrado);
             ventana.tbSalirClick();
             EXPECT_FALSE(ventana.isVisible());
             return s;
         },
         false,
         kMensajeBloqueo + QStringLiteral("\r\r") +
             CatalogoOrdenesAbiertas::kCerrarSinAutorizaciones,
         "SELECT LIST(FOLIO || ':' || AUT_NIVEL_DET, ' ') FROM (SELECT COALESCE(FOLIO, '-') "
         "FOLIO, AUT_NIVEL_DET FROM QZRQ_ORDENES_ABIERTAS ORDER BY ORDEN_ABIERTA_ID)",
         "-:S OA2:S"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const Salida s = c.correr();
        EXPECT_EQ(s.ok, c.paso);
        EXPECT_EQ(s.mensaje.toStdString(), c.mensaje.toStdString());
        EXPECT_EQ(texto(QString::fromUtf8(c.consulta)).toStdString(), c.guardado);
    }
}

// Every open-order write that re-reads its row under a lock before writing it, as the budget
// officer does it, with another workstation committing a change of that row between the
// re-read and the write: the change meets the lock and fails, the write is refused with the
// lock message, and the row keeps what it held.
TEST_F(DosEstacionesOrdenesTest, UnCambioEntreLaRelecturaYLaEscrituraNoSePisa)
{
    RQ_OFICIAL();
    otorgar({QStringLiteral("0")});
    const auto ultimo = [this](bool paso) { return Salida{paso, dialogs->lastText()}; };
    using Fila = test::CambioInterpuesto::Fila;
    const test::CasoInterpuesto casos[] = {
        {"una orden abierta cambiada",
         Fila{"QZRQ_ORDENES_ABIERTAS", {{"ORDEN_ABIERTA_ID", "8831"}}}, "FOLIO = 'OA9'",
         [&](const auto &interponer) {
             CatalogoOrdenesAbiertas ventana(modulo);
             EXPECT_TRUE(ventana.CargarOrdenesAbiertas());
             EXPECT_TRUE(ventana.Modificar());
             rq::catalogos::TablaEditable &t = ventana.tabla();
             t.ponerValor(fila(t, "ORDEN_ABIERTA_ID", 8831), QStringLiteral("FOLIO"),
                          QStringLiteral("OA2"));
             interponer();
             dialogs->clear();
             const Salida s = ultimo(t.post());
             ventana.Cerrar();
             return s;
         },
         kMensajeBloqueo, "SELECT FOLIO FROM QZRQ_ORDENES_ABIERTAS WHERE ORDEN_ABIERTA_ID = 8831",
         "OA1"},
        {"una orden abierta eliminada",
         Fila{"QZRQ_ORDENES_ABIERTAS", {{"ORDEN_ABIERTA_ID", "8831"}}}, "FOLIO = 'OA9'",
         [&](const auto &interponer) {
             CatalogoOrdenesAbiertas ventana(modulo);
             EXPECT_TRUE(ventana.CargarOrdenesAbiertas());
             EXPECT_TRUE(ventana.Modificar());
             interponer();
             dialogs->clear();
             const Salida s =
                 ultimo(ventana.Eliminar(fila(ventana.tabla(), "ORDEN_ABIERTA_ID", 8831),
                                         [](const QString &) { return true; }));
             ventana.Cerrar();
             return s;
         },
         kMensajeBloqueo, "SELECT FOLIO FROM QZRQ_ORDENES_ABIERTAS WHERE ORDEN_ABIERTA_ID = 8831",
         "OA1"},
        {"el switch de autorización por presupuesto",
         Fila{"QZRQ_ORDENES_ABIERTAS", {{"ORDEN_ABIERTA_ID", "1"}}}, "AUT_NIVEL_DET = 'N'",
         [&](const auto &interponer) {
             // The detail switch on, by the officer: the company's general row of open orders.
             {
                 CatalogoOrdenesAbiertas ventana(modulo);
                 EXPECT_TRUE(ventana.CargarOrdenesAbiertas());
                 EXPECT_TRUE(ventana.Cambiar(Autorizacion::Detalle, true));
                 EXPECT_TRUE(ventana.Cerrar().cerrado);
             }
             CatalogoOrdenesAbiertas ventana(modulo);
             EXPECT_TRUE(ventana.CargarOrdenesAbiertas());
             interponer();
             dialogs->clear();
             const Salida s = ultimo(ventana.Cambiar(Autorizacion::Presupuesto, true));
             ventana.Cerrar();
             return s;
         },
         kMensajeBloqueo,
         "SELECT AUT_NIVEL_DET || AUT_NIVEL_DET_PRES FROM QZRQ_ORDENES_ABIERTAS WHERE "
         "ORDEN_ABIERTA_ID = 1",
         "SN"},
        {"los switches copiados a las órdenes al cerrar",
         Fila{"QZRQ_ORDENES_ABIERTAS", {{"ORDEN_ABIERTA_ID", "1"}}}, "AUT_NIVEL_DET_PRES = 'S'",
         [&](const auto &interponer) {
             CatalogoOrdenesAbiertas ventana(modulo);
             EXPECT_TRUE(ventana.CargarOrdenesAbiertas());
             interponer();
             const CatalogoOrdenesAbiertas::ResultadoCierre r = ventana.Cerrar();
             return Salida{r.cerrado, r.mensaje};
         },
         kMensajeBloqueo,
         "SELECT LIST(AUT_NIVEL_DET || AUT_NIVEL_DET_PRES, ' ') FROM (SELECT * FROM "
         "QZRQ_ORDENES_ABIERTAS ORDER BY ORDEN_ABIERTA_ID)",
         "SN SN", "QZRQ_ORDENES_ABIERTAS", "BEFORE UPDATE", "OLD.ORDEN_ABIERTA_ID = 8831"},
    };
    test::probarInterpuestos(admin, casos);
}

// A folio typed into the grid stops one character past what its column holds, as every text
// the budget officer types does.
TEST_F(DosEstacionesOrdenesTest, ElFolioTomaLoQueCabeEnSuColumna)
{
    RQ_OFICIAL();
    TfmOrdenAbierta ordenes(modulo);
    ASSERT_TRUE(ordenes.catalogo().CargarOrdenesAbiertas());
    ASSERT_TRUE(ordenes.catalogo().Modificar());
    const int filaOrden = ordenes.catalogo().tabla().insertar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QModelIndex celda = ordenes.dbgOrdenes->model()->index(filaOrden, 0);
    ordenes.dbgOrdenes->setCurrentIndex(celda);
    ordenes.dbgOrdenes->edit(celda);
    auto *editor = ordenes.dbgOrdenes->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("OA-12345678"));
    EXPECT_EQ(editor->text().toStdString(), "OA-123456");
}
