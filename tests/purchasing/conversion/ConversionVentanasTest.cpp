#include "common/errores/MensajeError.h"
#include "common/textos/LimitesCaptura.h"
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"
#include "purchasing/conversion/ui/DialogoConversion.h"
#include "purchasing/conversion/ui/RejillaRenglones.h"
#include "purchasing/conversion/ui/TfmCotizacionesAgregaReq.h"
#include "purchasing/conversion/ui/TfmLocalizar.h"
#include "purchasing/cotizaciones/ui/ConversionVentanas.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"

#include "tests/purchasing/conversion/ConversionFixture.h"
#include "tests/support/TecleoCelda.h"
#include "tests/support/UsuarioRol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using conversion::ListaProveedores;
using conversion::RejillaRenglones;
using conversion::TfmCotizacionesAgregaReq;
using conversion::TfmRelReqCot;
using conversion::TfmReqCot;
using cotizaciones::ConversionVentanas;
using cotizaciones::TfmCotizaciones;

using Cantidades = std::vector<std::pair<QString, QString>>;

// Runs `accion` once `ventana` is the modal window on screen.
void cuandoAbra(QWidget *ventana, std::function<void()> accion)
{
    auto *reloj = new QTimer;
    reloj->setInterval(5);
    QObject::connect(reloj, &QTimer::timeout, [reloj, ventana, accion] {
        if (QApplication::activeModalWidget() != ventana)
            return;
        reloj->stop();
        reloj->deleteLater();
        accion();
    });
    reloj->start();
}

class ConversionVentanasTest : public ConversionTest
{
protected:
    QStringList proveedoresListados(const conversion::DialogoConversion &fm)
    {
        QStringList v;
        for (int f = 0; f < fm.dbgProveedores->rowCount(); ++f)
            v << fm.dbgProveedores->item(f, ListaProveedores::colNombre)->text();
        return v;
    }
    static QString proveedorActual(const conversion::DialogoConversion &fm)
    {
        const int f = fm.dbgProveedores->currentRow();
        return f < 0 ? QString() : fm.dbgProveedores->item(f, ListaProveedores::colNombre)->text();
    }
    int contarCotizaciones()
    {
        return leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE TIPO_DOCTO = 'C'").asInt();
    }

    // The requisition window as the module window wires it, on the stored requisition.
    void prepararRequisicion(const char *oc3)
    {
        preferencia("A1", "N");
        preferencia("A2", "N");
        preferencia("TIPO_FOLIO", "A");
        preferencia("OC3", oc3);
        permiso(QStringLiteral("114"));
    }
};

TEST_F(ConversionVentanasTest, SimpleDialogListsSuppliersAndRefusesWhatCannotBeSaved)
{
    Transaction tr(modulo.IBDatabase1);
    ConversionRequisicion c(tr, QStringLiteral("SOLICITANTE"));
    TfmRelReqCot fm;
    fm.setConversion(&c);
    fm.DoctoRqId = req;
    fm.Modo = QStringLiteral("P");
    fm.FormShow();
    EXPECT_EQ(fm.windowTitle(), QStringLiteral("Convertir en cotización"));
    EXPECT_EQ(fm.tbGuardar->toolTip(), QStringLiteral("Crear cotización"));
    EXPECT_EQ(fm.tbSalir->toolTip(), QStringLiteral("Cancelar y salir"));
    const QStringList proveedores = proveedoresListados(fm);
    EXPECT_TRUE(proveedores.contains(QStringLiteral("Exento Cot")));
    // No supplier is chosen for the user.
    EXPECT_EQ(fm.dbgProveedores->currentRow(), -1);
    EXPECT_EQ(proveedorActual(fm), QString());
    QStringList ordenados = proveedores;
    std::sort(ordenados.begin(), ordenados.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(proveedores, ordenados);

    // Mode "P": every line listed with its whole quantity, 0 quoted, none chosen.
    ASSERT_EQ(fm.lista().filas(), 3);
    EXPECT_TRUE(fm.lista().editable());
    for (const Renglon &r : fm.lista().renglones()) {
        EXPECT_FALSE(r.elegido());
        EXPECT_EQ(r.cantidadCotDev, Decimal(0));
    }
    fm.tbGuardarClick();
    EXPECT_FALSE(fm.Aceptado);
    EXPECT_EQ(dialogos->shown().last().kind, ScriptedDialogService::Kind::Error);
    EXPECT_EQ(dialogos->lastText(), conversion::kSinSeleccion);
    fm.lista().ponerUnidades(1, Decimal(0)); // units changed: the row is chosen, with none
    fm.tbGuardarClick();
    EXPECT_EQ(dialogos->lastText(), conversion::kUnidadesIncorrectas);
    EXPECT_EQ(fm.dbgArticulos->currentIndex().row(), 1);

    // F4: the search by name, for this dialog ("3"); the list moves to the supplier chosen.
    QString origen;
    cuandoAbra(&fmBuscProvNom(), [&] {
        TfmBuscProvNom &b = fmBuscProvNom();
        origen = b.Origen;
        b.eClave->setText(QStringLiteral("Servicios Cot"));
        b.btnBuscarClick();
        b.dbgResultado->setCurrentIndex(b.dbgResultado->model()->index(0, 0));
        b.DevolverSeleccion();
    });
    QTest::keyClick(fm.dbgProveedores, Qt::Key_F4);
    EXPECT_EQ(origen, QStringLiteral("3"));
    EXPECT_EQ(fm.ProveedorId, kServicios);
    EXPECT_EQ(proveedorActual(fm), QStringLiteral("Servicios Cot"));

    // The corner button locates, from "Clave", anywhere in the value, regardless of case.
    ASSERT_NE(fm.btnLocalizar, nullptr);
    QStringList columnas;
    cuandoAbra(fm.fmLocalizar, [&] {
        for (int i = 0; i < fm.fmLocalizar->cbColumna->count(); ++i)
            columnas << fm.fmLocalizar->cbColumna->itemText(i);
        fm.fmLocalizar->cbColumna->setCurrentIndex(ListaProveedores::colNombre);
        fm.fmLocalizar->eTexto->setText(QStringLiteral("XENTO"));
        fm.fmLocalizar->accept();
    });
    fm.btnLocalizar->click();
    EXPECT_EQ(fm.fmLocalizar->windowTitle(), QStringLiteral("Localizar artículo"));
    EXPECT_EQ(columnas, (QStringList{"Clave", "Nombre", "Tipo proveedor"}));
    EXPECT_EQ(proveedorActual(fm), QStringLiteral("Exento Cot"));

    // Sorting by a title keeps the supplier and alternates.
    fm.OrdenarProveedores(ListaProveedores::colNombre);
    EXPECT_EQ(proveedoresListados(fm), ordenados);
    fm.OrdenarProveedores(ListaProveedores::colNombre);
    EXPECT_EQ(proveedoresListados(fm).first(), ordenados.last());
    EXPECT_EQ(proveedorActual(fm), QStringLiteral("Exento Cot"));

    // The chosen units of the second line only; the supplier is the current row.
    fm.lista().ponerUnidades(1, Decimal(3));
    fm.tbGuardarClick();
    EXPECT_TRUE(fm.Aceptado);
    EXPECT_EQ(fm.ProveedorId, kExento);
    Query q(tr, QStringLiteral("SELECT CANTIDAD_COT_DEV, CANTIDAD_A_COT FROM QZRQ_DOCTOS_RQ_DET "
                               "WHERE DOCTO_RQ_ID = :ID ORDER BY DOCTO_RQ_DET_ID"));
    q.bind("ID", req).execute();
    QStringList escritas;
    for (; !q.eof(); q.next())
        escritas << q.field(0).asDecimal().toString(0) + u'/' + q.field(1).asDecimal().toString(0);
    EXPECT_EQ(escritas, (QStringList{"0/0", "3/3", "0/0"}));
    tr.rollback();
}

TEST_F(ConversionVentanasTest, TotalModeIsReadOnlyAndASecondAttachmentMeetsTheLock)
{
    Transaction tr(modulo.IBDatabase1);
    ConversionRequisicion c(tr, QStringLiteral("SOLICITANTE"));
    TfmRelReqCot fm;
    fm.setConversion(&c);
    fm.DoctoRqId = req;
    fm.Modo = QStringLiteral("T");
    fm.FormShow();
    EXPECT_FALSE(fm.lista().editable());
    for (const Renglon &r : fm.lista().renglones())
        EXPECT_TRUE(r.elegido());

    // Another workstation opens the same conversion meanwhile: the lock message, no lines.
    Database segunda;
    segunda.attach(adminParams(companyPath()));
    Transaction tr2(segunda);
    ConversionRequisicion c2(tr2, QStringLiteral("COMPRADOR"));
    TfmRelReqCot otra;
    otra.setConversion(&c2);
    otra.DoctoRqId = req;
    otra.FormShow();
    EXPECT_EQ(dialogos->lastText(), kMensajeBloqueo);
    EXPECT_EQ(otra.lista().filas(), 0);
    otra.tbGuardarClick();
    EXPECT_FALSE(otra.Aceptado);
    tr2.rollback();

    fm.tbGuardarClick();
    EXPECT_TRUE(fm.Aceptado);
    tr.commit();
    EXPECT_EQ(cantidadesRequisicion(), (Cantidades{{"10", "10"}, {"5", "5"}, {"4", "4"}}));
}

TEST_F(ConversionVentanasTest, UnitControlledDialogBoundsTheUnits)
{
    preferencia("OC3", "S");
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = 4 WHERE CANTIDAD = 10");
    Transaction tr(modulo.IBDatabase1);
    ConversionRequisicion c(tr, QStringLiteral("SOLICITANTE"));
    TfmReqCot fm;
    fm.setConversion(&c);
    fm.DoctoRqId = req;
    fm.FormShow();
    EXPECT_EQ(fm.windowTitle(), QStringLiteral("Convertir en cotización (Control de unidades)"));
    EXPECT_EQ(fm.OC3, QStringLiteral("S"));
    ASSERT_EQ(fm.lista().filas(), 3);
    EXPECT_EQ(fm.lista().renglones()[0].cantidadXCot, Decimal(6));

    // 7 typed where 6 are left: the row goes back and the user is told.
    const QModelIndex unidades =
        fm.lista().index(0, fm.lista().columna(conversion::ListaRenglones::Campo::ACotizar));
    fm.dbgArticulos->setCurrentIndex(unidades);
    fm.dbgArticulos->edit(unidades);
    auto *editor = qobject_cast<QLineEdit *>(fm.dbgArticulos->indexWidget(unidades));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("7"));
    fm.dbgArticulos->terminarEdicion();
    EXPECT_EQ(dialogos->lastText(), conversion::kUnidadesMayores);
    EXPECT_EQ(dialogos->shown().last().kind, ScriptedDialogService::Kind::Information);
    EXPECT_EQ(fm.lista().renglones()[0].cantidadACot, Decimal(6));

    // Changing units does not choose a row here; the tick does.
    fm.lista().ponerUnidades(0, Decimal(5));
    fm.tbGuardarClick();
    EXPECT_EQ(dialogos->lastText(), conversion::kSinSeleccion);
    fm.lista().marcar(0, true);
    fm.tbGuardarClick();
    ASSERT_TRUE(fm.Aceptado);
    tr.commit();
    EXPECT_EQ(cantidadesRequisicion(), (Cantidades{{"9", "5"}, {"0", "0"}, {"0", "0"}}));
    EXPECT_EQ(
        leer("SELECT SELECCIONADO FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID", lineas[1])
            .asString(),
        QStringLiteral("N"));
}

// "Unidades a cotizar" typed key by key reads as every number typed in the module reads: a
// number grouped by thousands is taken as such (and chooses the row); a text that is no number,
// or the cell emptied, is refused with its reason naming the row and stays in the cell's edit
// as typed, the row keeping its units, and the save refuses it again while it stands.
TEST_F(ConversionVentanasTest, TypedUnitsAreReadAsEveryCaptureReadsThem)
{
    Transaction tr(modulo.IBDatabase1);
    ConversionRequisicion c(tr, QStringLiteral("SOLICITANTE"));
    TfmRelReqCot fm;
    fm.setConversion(&c);
    fm.DoctoRqId = req;
    fm.Modo = QStringLiteral("P");
    fm.show();
    ASSERT_EQ(fm.lista().filas(), 3);
    RejillaRenglones *g = fm.dbgArticulos;
    const QModelIndex celda =
        fm.lista().index(0, fm.lista().columna(conversion::ListaRenglones::Campo::ACotizar));
    const auto edicion = [&] { return rq::test::edicionDeCelda(g, celda); };
    const auto teclear = [&](const QString &texto) {
        return rq::test::teclearEnCelda(g, celda, texto);
    };
    const QString campo = QStringLiteral("Las unidades a cotizar");
    const QString renglon = QStringLiteral("\rRenglón: 1");
    const struct
    {
        const char *que;
        QString tecleado;
        QString rechazo;
    } casos[] = {
        {"no number", QStringLiteral("1.2.3"), mensajeNumeroNoValido(campo) + renglon},
        {"emptied", QString(), QStringLiteral("Indique las unidades a cotizar.") + renglon},
    };
    const auto dichos = [&](qsizetype desde) { return dialogos->texts().mid(desde); };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.que);
        qsizetype desde = dialogos->texts().size();
        QLineEdit *e = teclear(caso.tecleado);
        ASSERT_NE(e, nullptr);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(dichos(desde), QStringList{caso.rechazo}) << "leaving";
        ASSERT_NE(edicion(), nullptr) << "the edit opens again";
        EXPECT_EQ(edicion()->text(), caso.tecleado);
        EXPECT_TRUE(edicion()->hasFocus());
        EXPECT_EQ(fm.lista().renglones()[0].cantidadACot, Decimal(10)) << "the row keeps its units";
        desde = dialogos->texts().size();
        fm.tbGuardarClick();
        QApplication::processEvents();
        EXPECT_EQ(dichos(desde), QStringList{caso.rechazo}) << "saving";
        EXPECT_FALSE(fm.Aceptado);
        ASSERT_NE(edicion(), nullptr);
        EXPECT_EQ(edicion()->text(), caso.tecleado);
        QTest::keyClick(edicion(), Qt::Key_Escape);
    }

    const qsizetype desde = dialogos->texts().size();
    QLineEdit *e = teclear(QStringLiteral("1,250"));
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(dichos(desde), QStringList{});
    EXPECT_EQ(fm.lista().renglones()[0].cantidadACot, Decimal(1250));
    fm.lista().irA(1);
    EXPECT_TRUE(fm.lista().renglones()[0].elegido());
    fm.close();
}

TEST_F(ConversionVentanasTest, TheRequisitionWindowConvertsAndTheRequestIsSaved)
{
    prepararRequisicion("N");
    TfmRequisiciones w(modulo);
    TfmCotizaciones cot(modulo);
    ConversionVentanas conv(modulo, w.documento(), [&cot]() -> TfmCotizaciones & { return cot; });
    w.documento().setConversion(&conv);
    w.documento().DoctoRqId = req;
    w.show();
    ASSERT_TRUE(w.btnConvertACot()->isEnabled());
    w.cbCotizarParcial()->setChecked(true);
    dialogos->answerNo(); // do not close the requisition
    cuandoAbra(&conv.fmRelReqCot(), [&] {
        TfmRelReqCot &fm = conv.fmRelReqCot();
        EXPECT_EQ(fm.Modo, QStringLiteral("P"));
        fm.Localizar(ListaProveedores::colNombre, QStringLiteral("Papelería"));
        fm.lista().ponerUnidades(0, Decimal(7));
        fm.lista().marcar(2, true);
        fm.tbGuardarClick();
    });
    bool mostrada = false;
    cuandoAbra(&cot, [&] {
        mostrada = true;
        // Nothing is taken from the requisition before the request is saved.
        EXPECT_EQ(cantidadesRequisicion(), (Cantidades{{"0", "0"}, {"0", "0"}, {"0", "0"}}));
        EXPECT_TRUE(cot.documento().DesdeRequisicion);
        EXPECT_EQ(cot.documento().lineas().filas(), 2);
        EXPECT_EQ(cot.dbgReqsCotizadas()->rowCount(), 1);
        cot.tbGuardarClick();
    });
    w.btnConvertACotClick();
    EXPECT_TRUE(mostrada);
    EXPECT_EQ(w.documento().CotizacionGuardada, QStringLiteral("S"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(cantidadesRequisicion(), (Cantidades{{"7", "7"}, {"0", "0"}, {"4", "4"}}));
    EXPECT_EQ(contarCotizaciones(), 1);
    EXPECT_EQ(leer("SELECT PROVEEDOR_ID FROM QZRQ_DOCTOS_RQ WHERE TIPO_DOCTO = 'C'").asInt(),
              kPapeleria);
    EXPECT_FALSE(leer("SELECT FOLIO FROM QZRQ_DOCTOS_RQ WHERE TIPO_DOCTO = 'C'")
                     .asString()
                     .startsWith(u'@'));
    EXPECT_EQ(leer("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", req).asString(),
              QStringLiteral("N"));
}

TEST_F(ConversionVentanasTest, ARequestLeftUnsavedPutsTheRequisitionBack)
{
    prepararRequisicion("S");
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = 2");
    TfmRequisiciones w(modulo);
    TfmCotizaciones cot(modulo);
    ConversionVentanas conv(modulo, w.documento(), [&cot]() -> TfmCotizaciones & { return cot; });
    w.documento().setConversion(&conv);
    w.documento().DoctoRqId = req;
    w.show();

    // Cancelled dialog: nothing changes and the window stays.
    dialogos->answerNo();
    cuandoAbra(&conv.fmReqCot(), [&] {
        conv.fmReqCot().lista().marcar(0, true);
        conv.fmReqCot().tbSalirClick();
    });
    w.btnConvertACotClick();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(cantidadesRequisicion(), (Cantidades{{"2", "0"}, {"2", "0"}, {"2", "0"}}));

    dialogos->answerNo();
    cuandoAbra(&conv.fmReqCot(), [&] {
        conv.fmReqCot().lista().marcar(0, true);
        conv.fmReqCot().tbGuardarClick();
    });
    cuandoAbra(&cot, [&] {
        // The units the request takes are not committed while it is open.
        EXPECT_EQ(cantidadesRequisicion(), (Cantidades{{"2", "0"}, {"2", "0"}, {"2", "0"}}));
        cot.tbSalirClick();
    });
    w.btnConvertACotClick();
    EXPECT_EQ(w.documento().CotizacionGuardada, QStringLiteral("N"));
    EXPECT_EQ(cantidadesRequisicion(), (Cantidades{{"2", "0"}, {"2", "0"}, {"2", "0"}}));
    EXPECT_EQ(contarCotizaciones(), 0);
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_LIGAS").asInt(), 0);
    // Nothing had to be given back, so nothing could fail to be.
    for (const ScriptedDialogService::Shown &m : dialogos->shown())
        EXPECT_NE(m.kind, ScriptedDialogService::Kind::Error) << m.text.toStdString();

    // The request window closed by its close box: the same.
    w.documento().DoctoRqId = req;
    w.show();
    w.documento().CargarRequisicion();
    dialogos->answerNo();
    cuandoAbra(&conv.fmReqCot(), [&] {
        conv.fmReqCot().lista().marcar(1, true);
        conv.fmReqCot().tbGuardarClick();
    });
    cuandoAbra(&cot, [&] { cot.close(); });
    w.btnConvertACotClick();
    EXPECT_EQ(cantidadesRequisicion(), (Cantidades{{"2", "0"}, {"2", "0"}, {"2", "0"}}));
    EXPECT_EQ(contarCotizaciones(), 0);
}

// Another workstation changes the requisition after its window read it: "Elaborar solicitud de
// cotización" reads the header again under a no-wait lock in the new request's transaction and
// refuses before any dialog shows or anything is written: the levels taken away (the levels'
// own message), the requisition cancelled or closed (a stale copy), or another workstation
// holding it (the lock message). Afterwards the header is free again. The buyer converts, as
// the program attaches it (under the host role), so the locked read is shown to be its own.
TEST_F(ConversionVentanasTest, TheRequisitionAsStoredDecidesWhetherItIsConverted)
{
    prepararRequisicion("N");
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(test::comoUsuarioDelRol(companyDatabase(), adminParams(companyPath()),
                                                      QStringLiteral("COMPRADOR")));
    const QString sinAutorizar = QStringLiteral(
        "El documento de requisición necesita estar autorizado para crear una cotización a partir "
        "de una requisición.");
    Database otra;
    otra.attach(adminParams(companyPath()));
    const struct
    {
        const char *nombre;
        const char *niveles; // A1 and A2 in use, and both levels set as the window reads them
        const char *cambio;  // what the other workstation writes into the header
        bool comprometido;   // committed, or held uncommitted
        QString mensaje;
    } casos[] = {
        {"level 2 taken away", "S", "NIVEL_AUT2 = 'N'", true, sinAutorizar},
        {"cancelled", "N", "ESTATUS = 'C'", true, kMensajeModificado},
        {"closed", "N", "ESTATUS = 'A'", true, kMensajeModificado},
        {"held by another workstation", "N", "DESCRIPCION = 'Otra'", false, kMensajeBloqueo},
    };
    const Cantidades nada{{"0", "0"}, {"0", "0"}, {"0", "0"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        preferencia("A1", c.niveles);
        preferencia("A2", c.niveles);
        exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'N', NIVEL_AUT1 = '%1', "
                            "NIVEL_AUT2 = '%1', DESCRIPCION = NULL WHERE DOCTO_RQ_ID = %2")
                 .arg(QLatin1String(c.niveles))
                 .arg(req));
        TfmRequisiciones w(modulo);
        TfmCotizaciones cot(modulo);
        ConversionVentanas conv(modulo, w.documento(),
                                [&cot]() -> TfmCotizaciones & { return cot; });
        w.documento().setConversion(&conv);
        w.documento().DoctoRqId = req;
        w.show();
        ASSERT_TRUE(w.btnConvertACot()->isEnabled());

        Transaction tr(otra);
        Query(tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET %1 WHERE DOCTO_RQ_ID = :ID")
                      .arg(QLatin1String(c.cambio)))
            .bind("ID", req)
            .execute();
        if (c.comprometido)
            tr.commit();

        // A window the click opens (the conversion dialog) is named and closed.
        QStringList ventanas;
        QTimer reloj;
        reloj.setInterval(5);
        QObject::connect(&reloj, &QTimer::timeout, [&ventanas] {
            if (QWidget *v = QApplication::activeModalWidget()) {
                ventanas << v->windowTitle();
                v->close();
            }
        });
        reloj.start();
        dialogos->clear();
        dialogos->answerNo(); // not closing the requisition
        w.btnConvertACotClick();
        reloj.stop();
        if (!c.comprometido)
            tr.rollback();

        EXPECT_TRUE(ventanas.isEmpty()) << ventanas.join(u'|').toStdString();
        EXPECT_EQ(dialogos->lastText(), c.mensaje);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(contarCotizaciones(), 0);
        EXPECT_EQ(cantidadesRequisicion(), nada);
        // Nothing of the conversion holds the header any longer.
        exec(
            QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET DESCRIPCION = 'Libre' WHERE DOCTO_RQ_ID = %1")
                .arg(req));
        w.close();
    }

    // Unchanged, it is converted; the request's transaction frees the header when the request
    // is saved, and the requisition is closed as asked.
    permiso(QStringLiteral("112"));
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'N', NIVEL_AUT1 = 'N', "
                        "NIVEL_AUT2 = 'N' WHERE DOCTO_RQ_ID = %1")
             .arg(req));
    TfmRequisiciones w(modulo);
    TfmCotizaciones cot(modulo);
    ConversionVentanas conv(modulo, w.documento(), [&cot]() -> TfmCotizaciones & { return cot; });
    w.documento().setConversion(&conv);
    w.documento().DoctoRqId = req;
    w.show();
    dialogos->clear();
    dialogos->answerYes(); // closing the requisition
    cuandoAbra(&conv.fmRelReqCot(), [&] {
        conv.fmRelReqCot().Localizar(ListaProveedores::colNombre, QStringLiteral("Papelería"));
        conv.fmRelReqCot().tbGuardarClick();
    });
    cuandoAbra(&cot, [&] { cot.tbGuardarClick(); });
    w.btnConvertACotClick();
    EXPECT_EQ(w.documento().CotizacionGuardada, QStringLiteral("S"))
        << dialogos->texts().join(u'|').toStdString();
    EXPECT_EQ(contarCotizaciones(), 1);
    EXPECT_EQ(leer("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", req).asString(),
              QStringLiteral("A"));
}

// A second open requisition of 3 exempt articles at 20, requested by COMPRADOR's requester.
class TabRequisicionesTest : public ConversionVentanasTest
{
protected:
    int segunda = 0;
    int lineaSegunda = 0;

    void SetUp() override
    {
        ConversionVentanasTest::SetUp();
        segunda = requisicionGuardada(QStringLiteral("REQ000002"));
        exec("UPDATE QZRQ_DOCTOS_RQ SET REQUISITANTE_ID = 21 WHERE FOLIO = 'REQ000002'");
        exec("UPDATE QZRQ_DOCTOS_RQ_DET SET ARTICULO_ID = 952, CANTIDAD = 3, PRECIO_UNITARIO = 20, "
             "PROVEEDOR_ID = 913 WHERE DOCTO_RQ_ID = (SELECT DOCTO_RQ_ID FROM QZRQ_DOCTOS_RQ "
             "WHERE FOLIO = 'REQ000002')");
        lineaSegunda =
            leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", segunda)
                .asInt();
        permisos({QStringLiteral("126"), QStringLiteral("403"), QStringLiteral("408")});
    }

    QString cotizadaSegunda()
    {
        return leer("SELECT CANTIDAD_COT_DEV FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                    lineaSegunda)
            .asDecimal()
            .toString(0);
    }

    static QStringList folios(QTableWidget *tabla)
    {
        QStringList v;
        for (int f = 0; f < tabla->rowCount(); ++f)
            v << tabla->item(f, 1)->text();
        return v;
    }

    static void elegirFila(QTableWidget *tabla, const QString &folio)
    {
        for (int f = 0; f < tabla->rowCount(); ++f)
            if (tabla->item(f, 1)->text() == folio)
                tabla->setCurrentCell(f, 0);
    }
};

TEST_F(TabRequisicionesTest, AddingAndRemovingRequisitionsIsKeptOrUndoneWithTheRequest)
{
    preferencia("OC3", "S");
    const int cot = convertir(Via::ControlUnidades, "", kPapeleria,
                              [](std::vector<Renglon> &r) { elegir(r, 0, 6); });
    TfmCotizaciones w(modulo);
    w.documento().DoctoRqId = cot;
    w.FormShow();
    w.show();
    EXPECT_EQ(folios(w.dbgReqsCotizadas()), QStringList{"REQ000001"});
    EXPECT_TRUE(folios(w.dbgReqsPendxCot()).contains(QStringLiteral("REQ000002")));
    EXPECT_FALSE(folios(w.dbgReqsPendxCot()).contains(QStringLiteral("REQ000001")));
    // The pending list sorts by a clicked title, alternately, from its first row.
    w.dbgReqsPendxCotTitleClick(1);
    QStringList ascendente = folios(w.dbgReqsPendxCot());
    EXPECT_TRUE(std::is_sorted(ascendente.begin(), ascendente.end()));
    w.dbgReqsPendxCotTitleClick(1);
    QStringList descendente = folios(w.dbgReqsPendxCot());
    std::reverse(descendente.begin(), descendente.end());
    EXPECT_EQ(descendente, ascendente);
    EXPECT_EQ(w.dbgReqsPendxCot()->currentRow(), 0);
    // Read-only until "Modificar".
    EXPECT_FALSE(w.btnAgregar()->isEnabled());
    EXPECT_FALSE(w.cbCotizarParcial()->isEnabled());
    w.tbActualizarClick();
    ASSERT_TRUE(w.btnAgregar()->isEnabled()) << dialogos->lastText().toStdString();
    EXPECT_TRUE(w.btnQuitar()->isEnabled());

    // The only requisition cannot go.
    w.dbgReqsCotizadas()->setCurrentCell(0, 0);
    w.btnQuitarClick();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("No es posible dejar la cotización sin Requisiciones."));

    // Whole addition of the second requisition; its requester differs and is taken.
    elegirFila(w.dbgReqsPendxCot(), QStringLiteral("REQ000002"));
    dialogos->answerYes();
    cuandoAbra(&w.fmCotizacionesAgregaReq(), [&] {
        TfmCotizacionesAgregaReq &fm = w.fmCotizacionesAgregaReq();
        EXPECT_EQ(fm.windowTitle(), QStringLiteral("Agregar a cotización          "));
        EXPECT_EQ(fm.Modo, QStringLiteral("T"));
        EXPECT_FALSE(fm.lista().editable());
        EXPECT_EQ(fm.lista().filas(), 1);
        fm.tbGuardarClick();
    });
    w.btnAgregarClick();
    EXPECT_TRUE(w.documento().RequisicionAgregada);
    EXPECT_TRUE(dialogos->texts().contains(QStringLiteral(
        "El requisitante Mario Solicitante de la solicitud actual, es diferente al requisitante "
        "Laura Comprador de la requisición REQ000002.\r¿Desea modificar el requisitante de la "
        "solicitud de cotización?")));
    EXPECT_EQ(w.documento().campo(QStringLiteral("REQUISITANTE_ID")).asInt(), kComprador);
    EXPECT_EQ(folios(w.dbgReqsCotizadas()), (QStringList{"REQ000001", "REQ000002"}));
    EXPECT_EQ(w.documento().lineas().filas(), 2);

    // Removing the first requisition: its line leaves, its units go back, in the request.
    elegirFila(w.dbgReqsCotizadas(), QStringLiteral("REQ000001"));
    w.btnQuitarClick();
    EXPECT_EQ(folios(w.dbgReqsCotizadas()), QStringList{"REQ000002"});
    EXPECT_EQ(w.documento().lineas().filas(), 1);

    // Leaving unsaved undoes both, and only them: what the earlier conversion took stays.
    w.tbSalirClick();
    EXPECT_EQ(cantidadesRequisicion(), (Cantidades{{"6", "6"}, {"0", "0"}, {"0", "0"}}));
    EXPECT_EQ(cotizadaSegunda(), QStringLiteral("0"));
    EXPECT_EQ(
        leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_LIGAS WHERE DOCTO_RQ_DEST_ID = :ID", cot).asInt(),
        1);

    // Partial addition, saved: the chosen units are kept with the request.
    w.documento().DoctoRqId = cot;
    w.FormShow();
    w.tbActualizarClick();
    w.cbCotizarParcial()->setChecked(true);
    elegirFila(w.dbgReqsPendxCot(), QStringLiteral("REQ000002"));
    dialogos->answerNo();
    cuandoAbra(&w.fmCotizacionesAgregaReq(), [&] {
        TfmCotizacionesAgregaReq &fm = w.fmCotizacionesAgregaReq();
        EXPECT_TRUE(fm.lista().editable());
        fm.lista().ponerUnidades(0, Decimal(2));
        fm.tbGuardarClick();
    });
    w.btnAgregarClick();
    EXPECT_EQ(w.documento().campo(QStringLiteral("REQUISITANTE_ID")).asInt(), kSolicitante);
    w.tbGuardarClick();
    EXPECT_TRUE(dialogos->shown().last().kind != ScriptedDialogService::Kind::Error)
        << dialogos->lastText().toStdString();
    EXPECT_EQ(cotizadaSegunda(), QStringLiteral("2"));
    EXPECT_EQ(
        leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_LIGAS WHERE DOCTO_RQ_DEST_ID = :ID", cot).asInt(),
        2);
}

} // namespace
} // namespace rq::test

namespace rq::test {
namespace {

TEST_F(TabRequisicionesTest, ANewRequestTakesTheSupplierOfTheFirstLineAdded)
{
    TfmCotizaciones w(modulo);
    w.documento().DoctoRqId = 0;
    w.FormShow();
    w.show();
    // Nothing linked yet, every open requisition pending.
    EXPECT_EQ(w.dbgReqsCotizadas()->rowCount(), 0);
    QStringList pendientes = folios(w.dbgReqsPendxCot());
    pendientes.sort();
    EXPECT_EQ(pendientes, (QStringList{"REQ000001", "REQ000002"}));
    ASSERT_TRUE(w.btnAgregar()->isEnabled());
    EXPECT_EQ(w.documento().proveedorCabecera(), 0);

    elegirFila(w.dbgReqsPendxCot(), QStringLiteral("REQ000002"));
    dialogos->answerNo(); // keep the request's requester
    cuandoAbra(&w.fmCotizacionesAgregaReq(), [&] { w.fmCotizacionesAgregaReq().tbGuardarClick(); });
    w.btnAgregarClick();
    EXPECT_EQ(w.documento().proveedorCabecera(), kExento);
    EXPECT_EQ(folios(w.dbgReqsCotizadas()), QStringList{"REQ000002"});
    EXPECT_EQ(folios(w.dbgReqsPendxCot()), QStringList{"REQ000001"});

    // Left unsaved: no request, and the requisition keeps nothing of it.
    w.tbSalirClick();
    EXPECT_EQ(cotizadaSegunda(), QStringLiteral("0"));
    EXPECT_EQ(contarCotizaciones(), 0);
}

} // namespace
} // namespace rq::test
