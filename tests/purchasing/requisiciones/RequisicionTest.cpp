/*
 * Drives Requisicion the way its window would, without a screen. FormShow opens a new or stored
 * document in the window transaction trTrans. GuardarRequisicion takes the real folio and commits.
 * CargarRequisicion reloads the document for viewing, and the close, cancel, authorise, convert
 * and print actions check keys and status first. Messages and answers go through the scripted
 * dialogs, and an answer must be scripted before the call that asks. Results are checked both on
 * the object and through leer, which sees only what was committed. Small subclasses replace the
 * lines, the conversion and the report output to run hooks or record calls.
 */
#include "purchasing/requisiciones/Requisicion.h"

#include "common/impresion/ReportPrinting.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/requisiciones/LineasRequisicion.h"
#include "tests/purchasing/requisiciones/RequisicionFixture.h"
#include "tools/enlazor/Enlazor.h"
#include "hostdb/HostDb.h"
#include "tests/support/ModuleFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace rq;

namespace {

// The message shown when a save finds no lines. It is shared by the save test and the print test,
// because printing saves first.
const QString kSinLineas =
    QStringLiteral("Para continuar necesita ingresar los artículos que tendrá la requisición.");
const QString kSinSerie = QStringLiteral(
    "No ha configurado la serie en el departamento, debe indicarlos antes de continuar.");

// The stored lines, with a hook run when the save posts them: the moment the folio is taken
// and not yet committed.
class LineasConPausa : public LineasRequisicionSql
{
public:
    using LineasRequisicionSql::LineasRequisicionSql;
    // The save calls PublicarPendientes while the new folio is taken and not yet committed. A hook
    // set here can act from another window at exactly that moment.
    std::function<void()> alPublicar;
    bool rechazar = false;
    bool PublicarPendientes() override
    {
        if (alPublicar)
            alPublicar();
        // Setting rechazar makes the posting fail, which makes the save refuse before it commits.
        return !rechazar;
    }
};

// Stands in for the conversion dialogs and the request window.
class ConversionGrabada : public ConversionCotizacion
{
public:
    bool aceptar = true;
    bool guardarCotizacion = false;
    QStringList llamadas;
    bool MostrarDialogo(bool conControl, const QString &modo, int doctoRqId,
                        const VerificacionRequisicion &, int *proveedorId) override
    {
        // Each call is recorded as text, so a test can compare the exact sequence of dialog,
        // create and discard.
        llamadas << QStringLiteral("dialogo %1 %2").arg(conControl ? "control" : "simple", modo);
        *proveedorId = 401;
        return aceptar;
    }
    bool CrearCotizacion(bool conControl, int doctoRqId, int proveedorId) override
    {
        llamadas << QStringLiteral("crear %1").arg(proveedorId);
        // guardarCotizacion false reports that the request was not saved. In that case the tests
        // expect the requisition to stay open.
        return guardarCotizacion;
    }
    void Descartar() override { llamadas << QStringLiteral("descartar"); }
};

} // namespace

class RequisicionDocTest : public test::RequisicionTest
{
protected:
    // A new requisition as the window opens it, with one line.
    void nueva(Requisicion &r, bool conLinea = true)
    {
        // An id of 0 makes FormShow open a new document. A nonzero id, as other tests set, opens
        // that stored requisition.
        r.DoctoRqId = 0;
        r.FormShow();
        // The line is written in the window transaction, as the grid posts it. The save's check
        // for lines then finds it.
        if (conLinea)
            linea(r.trTrans(), r.DoctoRqId, QStringLiteral("Papel"));
    }

    // A requisition saved and shown again (mode "E").
    int guardada(Requisicion &r)
    {
        nueva(r);
        // The messages shown are joined into the failure text, so a refused save explains itself.
        EXPECT_TRUE(r.GuardarRequisicion()) << dialogos->texts().join(" | ").toStdString();
        // Reloading after the save puts the window into Consulta mode, like reopening a stored
        // document.
        r.CargarRequisicion();
        return r.DoctoRqId;
    }

    int contarCabeceras(int id)
    {
        // Counts only committed headers, so a header held in an unsaved window counts as 0.
        return leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asInt();
    }
};

TEST_F(RequisicionDocTest, ANewRequisitionIsInsertedWithItsDefaultsInsideTheWindowTransaction)
{
    preferencia("DESC_RQ", "Compra de papelería");
    Requisicion r(modulo);
    nueva(r, false);

    EXPECT_GT(r.DoctoRqId, 0);
    EXPECT_EQ(r.ModoDocumento, Requisicion::Modo::Nuevo);
    EXPECT_FALSE(r.DocumentoGuardado);
    // The temporary folio starts with '@' and has nine characters, the same length as a real folio
    // such as REQ000015.
    EXPECT_TRUE(r.Folio().startsWith(u'@'));
    EXPECT_EQ(r.Folio().size(), 9);
    EXPECT_EQ(r.Estatus(), QStringLiteral("N"));
    EXPECT_EQ(r.campo("TIPO_DOCTO").asString(), QStringLiteral("R"));
    EXPECT_EQ(r.campo("DESCRIPCION").asString(), QStringLiteral("Compra de papelería"));
    EXPECT_EQ(r.campo("REQUISITANTE_ID").asInt(), kSolicitante);
    EXPECT_EQ(r.campo("DEPARTAMENTO_ID").asInt(), kCompras);
    EXPECT_EQ(r.campo("DEPARTAMENTO").asString(), QStringLiteral("Compras"));
    EXPECT_EQ(r.campo("USUARIO_CREADOR").asString(), QStringLiteral("SOLICITANTE"));
    EXPECT_EQ(r.campo("FECHA").asDate(), QDate::currentDate());
    EXPECT_EQ(r.campo("NIVEL_AUT1").asString(), QStringLiteral("N"));
    EXPECT_EQ(r.campo("PRIORIDAD_ID").asInt(), 30); // the list stays on its first row
    EXPECT_FALSE(r.soloLectura());
    EXPECT_FALSE(r.serieVisible()); // department series on
    EXPECT_FALSE(r.folioVisible());
    EXPECT_FALSE(r.habilitado(Requisicion::Boton::Actualizar));
    EXPECT_TRUE(r.habilitado(Requisicion::Boton::Guardar));
    // Nobody else sees it until it is saved.
    EXPECT_EQ(contarCabeceras(r.DoctoRqId), 0);
}

// The description is cut by characters as the column counts them: an emoji at the limit is
// stored whole, never as "?".
TEST_F(RequisicionDocTest, AnEmojiAtTheDescriptionsLimitIsStoredWhole)
{
    // QString stores this code point as two UTF-16 units, so a cut by units at 200 would split it.
    // The expected value keeps 199 'x' plus the whole emoji, 200 characters, and drops "zz".
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    Requisicion r(modulo);
    nueva(r);
    r.setDescripcion(QString(199, u'x') + emoji + QStringLiteral("zz"));
    ASSERT_TRUE(r.GuardarRequisicion()) << dialogos->texts().join(" | ").toStdString();
    EXPECT_EQ(leer("SELECT DESCRIPCION FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", r.DoctoRqId)
                  .asString(),
              QString(199, u'x') + emoji);
}

TEST_F(RequisicionDocTest, DiscardingANewRequisitionLeavesNothingBehind)
{
    Requisicion r(modulo);
    nueva(r);
    const int id = r.DoctoRqId;

    // Answering no keeps the window open, and its transaction stays active with the unsaved
    // document.
    dialogos->answerNo();
    EXPECT_FALSE(r.FormCloseQuery());
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("¿Desea ignorar el nuevo documento?"));
    EXPECT_TRUE(r.trTrans().active());

    dialogos->answerYes();
    EXPECT_TRUE(r.FormCloseQuery());
    // Closing after a yes drops the window transaction. The header and its line are gone, and the
    // Compras counter is still 15, so no folio was used.
    r.FormClose();
    EXPECT_EQ(contarCabeceras(id), 0);
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", id).asInt(),
              0);
    EXPECT_EQ(leer("SELECT CONSEC_REQ FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10").asInt(),
              15);
}

TEST_F(RequisicionDocTest, TheFirstSaveGivesTheRealFolioOfTheSeries)
{
    // Case one uses the department series (REQ, next 15), case two the GEN series (next 7). Each
    // save takes the current number and leaves that number plus one.
    struct Caso
    {
        const char *activSerieDepto;
        const char *esperado;
        const char *consecutivo; // where the next number is kept
        int siguiente;
    } casos[] = {
        {"S", "REQ000015", "SELECT CONSEC_REQ FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10",
         16},
        {"N", "GEN000007", "SELECT CONSECUTIVO FROM QZRQ_FOLIOS WHERE SERIE = 'GEN'", 8},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.esperado);
        preferencia("ActivSerieDepto", c.activSerieDepto);
        Requisicion r(modulo);
        nueva(r);
        // The series field shows only when department series are off.
        EXPECT_EQ(r.serieVisible(), QString::fromLatin1(c.activSerieDepto) == QStringLiteral("N"));
        ASSERT_TRUE(r.GuardarRequisicion()) << dialogos->texts().join(" | ").toStdString();
        EXPECT_TRUE(r.DocumentoGuardado);
        EXPECT_EQ(leer("SELECT FOLIO FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", r.DoctoRqId)
                      .asString(),
                  QString::fromLatin1(c.esperado));
        EXPECT_EQ(leer(QString::fromLatin1(c.consecutivo)).asInt(), c.siguiente);

        r.CargarRequisicion();
        EXPECT_EQ(r.ModoDocumento, Requisicion::Modo::Consulta);
        EXPECT_TRUE(r.soloLectura());
        EXPECT_TRUE(r.folioVisible());
        EXPECT_EQ(r.Folio(), QString::fromLatin1(c.esperado));
        EXPECT_TRUE(r.habilitado(Requisicion::Boton::Actualizar));
        // Each case closes its window before the next one changes the preference and opens a fresh
        // Requisicion.
        r.FormClose();
    }
}

TEST_F(RequisicionDocTest, TheFolioComesFromTheHeadersDepartment)
{
    // A user allowed to change the department moves the requisition to Sistemas: the folio
    // follows the document, not the requester.
    permiso(QStringLiteral("555"));
    Requisicion r(modulo);
    nueva(r);
    ASSERT_TRUE(r.departamentoEditable());
    r.setDepartamentoTexto(QStringLiteral("Sistemas"));
    ASSERT_TRUE(r.GuardarRequisicion()) << dialogos->texts().join(" | ").toStdString();
    // Sistemas has series SIS with next number 1, so the folio is SIS000001. That counter moves to
    // 2 and Compras stays at 15.
    EXPECT_EQ(r.campo("FOLIO").asString(), QStringLiteral("SIS000001"));
    EXPECT_EQ(
        leer("SELECT DEPARTAMENTO_ID FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", r.DoctoRqId)
            .asInt(),
        kSistemas);
    EXPECT_EQ(leer("SELECT CONSEC_REQ FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 11").asInt(),
              2);
    EXPECT_EQ(leer("SELECT CONSEC_REQ FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10").asInt(),
              15);
}

TEST_F(RequisicionDocTest, ADepartmentSeriesThatGivesNoFolioStopsTheSave)
{
    struct Caso
    {
        const char *cambio;
        QString mensaje;
    } casos[] = {
        {"UPDATE QZRQ_DEPARTAMENTOS SET SERIE_REQ = NULL WHERE DEPARTAMENTO_ID = 10", kSinSerie},
        // REQ and seven digits do not fit in nine characters.
        {"UPDATE QZRQ_DEPARTAMENTOS SET SERIE_REQ = 'REQ', CONSEC_REQ = 1000000 WHERE DEPARTAMENTO_ID = 10",
         QStringLiteral(
             "No es posible formar un folio de nueve caracteres con la serie y el consecutivo "
             "del departamento.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cambio);
        // The changes are committed and add up. The second case overwrites the NULL series, so the
        // final check reads the 1000000 it set, showing the refused save did not advance the
        // counter.
        exec(c.cambio);
        Requisicion r(modulo);
        nueva(r);
        const QString temporal = r.Folio();
        EXPECT_FALSE(r.GuardarRequisicion());
        EXPECT_EQ(dialogos->lastText(), c.mensaje);
        // A refused save keeps the temporary '@' folio and commits no header.
        EXPECT_EQ(r.Folio(), temporal);
        EXPECT_FALSE(r.DocumentoGuardado);
        EXPECT_EQ(contarCabeceras(r.DoctoRqId), 0);
        r.FormClose();
    }
    EXPECT_EQ(leer("SELECT CONSEC_REQ FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10").asInt(),
              1000000);
}

TEST_F(RequisicionDocTest, AFolioAlreadyOnAnotherRequisitionStopsTheSaveButNotOnARequest)
{
    // The stored requisition already holds REQ000015, the next folio of Compras.
    requisicionGuardada(QStringLiteral("REQ000015"));
    Requisicion r(modulo);
    nueva(r);
    const QString temporal = r.Folio();
    EXPECT_FALSE(r.GuardarRequisicion());
    EXPECT_EQ(dialogos->shown().last().kind, ScriptedDialogService::Kind::Error);
    EXPECT_EQ(
        dialogos->lastText(),
        QStringLiteral(
            "El folio REQ000015 ya se encuentra registrado en otro documento de requisición."));
    EXPECT_EQ(r.Folio(), temporal);
    // The refused folio is not consumed: the counter is still 15.
    EXPECT_EQ(leer("SELECT CONSEC_REQ FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10").asInt(),
              15);
    r.FormClose();

    // Retyping the stored document as 'C' makes the same folio acceptable again, so the duplicate
    // check looks only at requisitions.
    exec("UPDATE QZRQ_DOCTOS_RQ SET TIPO_DOCTO = 'C' WHERE FOLIO = 'REQ000015'");
    Requisicion otra(modulo);
    nueva(otra);
    EXPECT_TRUE(otra.GuardarRequisicion()) << dialogos->lastText().toStdString();
    EXPECT_EQ(otra.Folio(), QStringLiteral("REQ000015"));
}

TEST_F(RequisicionDocTest, SaveValidationsRefuseWithTheirMessages)
{
    exec(
        "INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, REQUERIDO) VALUES (50, 'Proyecto', 'S')");
    exec("INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, REQUERIDO) VALUES (51, 'Nota', 'N')");
    // A new requisition is dated today, which falls outside this fixed period, so the second save
    // attempt stops on the date.
    modulo.FechaIniCaptura = QDate(2024, 3, 1);
    modulo.FechaFinCaptura = QDate(2024, 3, 31);

    Requisicion r(modulo);
    nueva(r, false);
    // The save checks in order: lines, then the date, then required particular data. Each step
    // below clears one check to reach the next.
    EXPECT_FALSE(r.GuardarRequisicion());
    EXPECT_EQ(dialogos->lastText(), kSinLineas);

    linea(r.trTrans(), r.DoctoRqId, QStringLiteral("Papel"));
    EXPECT_FALSE(r.GuardarRequisicion());
    EXPECT_EQ(
        dialogos->lastText(),
        QStringLiteral("La fecha está incorrecta.\rDebe ser una fecha del período de captura.\r"
                       "Período: 01/03/2024 al 31/03/2024."));

    r.setFecha(QDate(2024, 3, 31));
    // Proyecto is required and holds only spaces; Nota is optional and empty. Only Proyecto is
    // reported, so blanks count as missing and an optional empty value passes.
    Query dp(r.trTrans(),
             QStringLiteral("INSERT INTO QZRQ_DP_REQ (DP_REQ_ID, DOCTO_ID, NOMBRE, VALOR) "
                            "VALUES (GEN_ID(ID_DOCTOS, 1), :D, :N, :V)"));
    dp.bind("D", r.DoctoRqId).bind("N", "Proyecto").bind("V", "   ").execute();
    dp.bind("D", r.DoctoRqId).bind("N", "Nota").bind("V", "").execute();
    EXPECT_FALSE(r.GuardarRequisicion());
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("El dato particular “Proyecto” no ha sido indicado.\r"
                             "Indíquelo antes de continuar. "));
    EXPECT_EQ(r.DatoParticularFaltante(), QStringLiteral("Proyecto")); // the window's focus
    // The refusal came after the folio was taken: nothing of it stays.
    EXPECT_TRUE(r.Folio().startsWith(u'@'));
    // This reads inside the window transaction, which would see its own uncommitted increment.
    // Reading 15 shows the number taken before the refusal was undone.
    Query consecutivo(
        r.trTrans(),
        QStringLiteral("SELECT CONSEC_REQ FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10"));
    consecutivo.execute();
    EXPECT_EQ(consecutivo.field(0).asInt(), 15);
    consecutivo.close();

    Query(r.trTrans(),
          QStringLiteral("UPDATE QZRQ_DP_REQ SET VALOR = 'Sede norte' WHERE NOMBRE = 'Proyecto'"))
        .execute();
    EXPECT_TRUE(r.GuardarRequisicion()) << dialogos->lastText().toStdString();
    EXPECT_EQ(r.Folio(), QStringLiteral("REQ000015")); // no number was skipped
    EXPECT_EQ(
        leer("SELECT FECHA FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", r.DoctoRqId).asDate(),
        QDate(2024, 3, 31));
}

TEST_F(RequisicionDocTest, TwoWorkstationsSavingAtOnceNeverShareAFolio)
{
    // The second module attaches on its own, so its transactions run like those of another
    // workstation.
    Modulo segundo;
    segundo.IBDatabase1.attach(adminParams(companyPath()));
    segundo.setUsuario(2, QStringLiteral("SOLICITANTE"));
    segundo.FechaIniCaptura = modulo.FechaIniCaptura;
    segundo.FechaFinCaptura = modulo.FechaFinCaptura;

    Requisicion a(modulo);
    Requisicion b(segundo);
    // The pausing lines hook into a's save, so the nested save of b happens while a holds
    // REQ000015 uncommitted.
    LineasConPausa lineasA(a.trTrans());
    a.setLineas(&lineasA);
    nueva(a);
    nueva(b);

    // While the first holds its new folio uncommitted, the second saves. Both run in this one
    // process: the first's save holds back the messages shown while it runs (its own and, here,
    // the second's), so what the second told its user is read once the first is done.
    bool segundaGuardo = true;
    bool hecho = false;
    lineasA.alPublicar = [&] {
        // std::exchange sets hecho and returns its old value, so the nested save runs only on the
        // first call.
        if (std::exchange(hecho, true))
            return;
        segundaGuardo = b.GuardarRequisicion();
    };
    const qsizetype antes = dialogos->texts().size();
    ASSERT_TRUE(a.GuardarRequisicion()) << dialogos->lastText().toStdString();
    EXPECT_FALSE(segundaGuardo);
    // The second window showed exactly one new message, the lock message, and nothing else.
    EXPECT_EQ(dialogos->texts().mid(antes), QStringList{kMensajeBloqueo});
    EXPECT_TRUE(b.Folio().startsWith(u'@'));
    EXPECT_FALSE(b.DocumentoGuardado);
    EXPECT_EQ(contarCabeceras(b.DoctoRqId), 0);
    EXPECT_EQ(a.Folio(), QStringLiteral("REQ000015"));

    // Tried again once the first has committed, the second gets the next number.
    ASSERT_TRUE(b.GuardarRequisicion()) << dialogos->lastText().toStdString();
    // After a commits, b takes the next number. The counter ends at 17, and the two requisitions
    // carry two distinct folios.
    EXPECT_EQ(b.Folio(), QStringLiteral("REQ000016"));
    EXPECT_EQ(leer("SELECT CONSEC_REQ FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10").asInt(),
              17);
    EXPECT_EQ(
        leer("SELECT COUNT(DISTINCT FOLIO) FROM QZRQ_DOCTOS_RQ WHERE TIPO_DOCTO = 'R'").asInt(), 2);
}

TEST_F(RequisicionDocTest, ClosingAndCancellingFollowTheStatusRules)
{
    Requisicion r(modulo);
    guardada(r);

    // With no keys granted, closing is refused with its message.
    r.CerrarRequisicion();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para cerrar una requisición."));
    // 112 is the key this suite relies on for closing and 113 for cancelling.
    permisos({QStringLiteral("112"), QStringLiteral("113")});

    // Answering no to the confirmation leaves the status at "N".
    dialogos->answerNo();
    r.CerrarRequisicion();
    EXPECT_EQ(r.Estatus(), QStringLiteral("N"));
    dialogos->answerYes();
    r.CerrarRequisicion();
    EXPECT_EQ(dialogos->shown().last().text,
              QStringLiteral("¿Desea cerrar permanentemente esta requisición?"));
    // A closed requisition is stored with status "A" and shown as "Cerrada".
    EXPECT_EQ(
        leer("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", r.DoctoRqId).asString(),
        QStringLiteral("A"));
    EXPECT_EQ(r.lblEstado(), QStringLiteral("Cerrada"));
    EXPECT_TRUE(r.soloLectura());
    // Once closed, every editing and converting button is disabled.
    for (auto b : {Requisicion::Boton::Guardar, Requisicion::Boton::ToolButton1,
                   Requisicion::Boton::Actualizar, Requisicion::Boton::Cerrar,
                   Requisicion::Boton::Convertir})
        EXPECT_FALSE(r.habilitado(b));

    // Even with the level-1 key, a closed document refuses authorisation and the level stays
    // unset.
    permiso(QStringLiteral("115"));
    r.ClicNivel(1);
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("No es posible autorizar un documento cancelado o cerrado. "));
    EXPECT_FALSE(r.Nivel(1));

    // A closed requisition can still be cancelled; cancelled is final.
    dialogos->answerYes();
    r.CancelarRequisicion();
    EXPECT_EQ(r.Estatus(), QStringLiteral("C"));
    EXPECT_EQ(r.lblEstado(), QStringLiteral("Cancelada"));
    r.ClicNivel(1);
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("No es posible autorizar un documento cancelado o cerrado. "));
}

TEST_F(RequisicionDocTest, ARequisitionInALiveRequestCannotBeCancelled)
{
    permiso(QStringLiteral("113"));
    struct Caso
    {
        const char *estatusCotizacion;
        bool cancelable;
    } casos[] = {{"N", false}, {"A", false}, {"C", true}};
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.estatusCotizacion);
        // The counter n makes the folios RQn and CTn unique in each case.
        const int req = requisicionGuardada(QStringLiteral("RQ%1").arg(++n));
        const int cot =
            requisicionGuardada(QStringLiteral("CT%1").arg(n),
                                QString::fromLatin1(c.estatusCotizacion), QStringLiteral("C"));
        // The link is committed, so FormShow finds the request related to the requisition.
        Transaction tr(modulo.IBDatabase1);
        Query(tr,
              QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, DOCTO_RQ_FTE_ID, "
                             "DOCTO_RQ_DEST_ID) VALUES (GEN_ID(ID_LIGAS_DOCTOS, 1), :F, :D)"))
            .bind("F", req)
            .bind("D", cot)
            .execute();
        tr.commit();

        Requisicion r(modulo);
        r.DoctoRqId = req;
        r.FormShow();
        dialogos->answerYes();
        r.CancelarRequisicion();
        EXPECT_EQ(r.Estatus(), QString::fromLatin1(c.cancelable ? "C" : "N"));
        if (!c.cancelable)
            EXPECT_EQ(dialogos->lastText(),
                      QStringLiteral("No es posible cancelar una requisición que forma "
                                     "parte de solicitudes de cotización."));
        // The related-requests list shows the linked request whether or not the cancellation was
        // allowed.
        EXPECT_EQ(r.CotizacionesRelacionadas().size(), 1u);
        EXPECT_EQ(r.TituloCotizaciones(), QStringLiteral("1 documentos"));
    }
}

TEST_F(RequisicionDocTest, ModifyingFollowsThePeriodLevelAndCreatorRules)
{
    const QString fuera =
        QStringLiteral("No es posible modificar una requisición de un período distinto al "
                       "de captura.\rPara regresar a otros meses, cambie el período al mes "
                       "correspondiente.");
    const QString sinNiveles = QStringLiteral(
        "Necesita tener permisos para modificar esta requisición sin niveles de autorización.");
    const QString nivel1 = QStringLiteral(
        "Necesita tener permisos para modificar esta requisición con nivel de autorización a nivel 1.");
    const QString nivel2 = QStringLiteral(
        "Necesita tener permisos para modificar esta requisición con nivel de autorización a nivel 2.");
    const QString otroUsuario = QStringLiteral(
        "Necesita tener permisos para modificar esta requisición\rcreada por otro usuario.");
    struct Caso
    {
        const char *nombre;
        int diasFecha;
        const char *niveles; // NIVEL_AUT1, NIVEL_AUT2
        const char *creador;
        QStringList claves;
        QString mensaje; // empty: modification allowed
    } casos[] = {
        {"outside the capture period", -60, "NN", "SOLICITANTE", {"117"}, fuera},
        {"no level, no key", 0, "NN", "SOLICITANTE", {}, sinNiveles},
        {"no level", 0, "NN", "SOLICITANTE", {"117"}, {}},
        {"level 1 without its key", 0, "SN", "SOLICITANTE", {"117"}, nivel1},
        {"level 1", 0, "SN", "SOLICITANTE", {"118"}, {}},
        {"level 2 without its key", 0, "SS", "SOLICITANTE", {"118"}, nivel2},
        {"both levels", 0, "SS", "SOLICITANTE", {"118", "119"}, {}},
        {"another user's", 0, "NN", "COMPRADOR", {"117"}, otroUsuario},
        {"another user's with key 402", 0, "NN", "COMPRADOR", {"117", "402"}, {}},
        {"creator compared in upper case", 0, "NN", "solicitante", {"117"}, {}},
    };
    // Each case deletes every key and grants only its own, so no key carries over from an earlier
    // case.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec("DELETE FROM QZRQ_DERECHOS_USUARIOS");
        permisos(c.claves);
        // "M" plus at most eight characters of the case name keeps the folio within nine
        // characters.
        const int id = requisicionGuardada(
            QStringLiteral("M") + QString::fromLatin1(c.nombre).left(8), QStringLiteral("N"),
            QStringLiteral("R"), QString::fromLatin1(c.creador));
        Transaction tr(modulo.IBDatabase1);
        // The date and levels are changed and committed after creation, so FormShow reads the
        // state the case describes.
        Query(tr, QStringLiteral(
                      "UPDATE QZRQ_DOCTOS_RQ SET FECHA = :F, NIVEL_AUT1 = :N1, NIVEL_AUT2 = :N2 "
                      "WHERE DOCTO_RQ_ID = :ID"))
            .bind("F", QDate::currentDate().addDays(c.diasFecha))
            .bind("N1", QString(QLatin1Char(c.niveles[0])))
            .bind("N2", QString(QLatin1Char(c.niveles[1])))
            .bind("ID", id)
            .execute();
        tr.commit();

        Requisicion r(modulo);
        r.DoctoRqId = id;
        r.FormShow();
        // Earlier messages are cleared, so only what Actualizar shows is compared.
        dialogos->clear();
        // Actualizar returns whether Modificacion mode was entered. When it refuses, the window
        // stays read-only in Consulta mode.
        const bool permitido = r.Actualizar();
        EXPECT_EQ(permitido, c.mensaje.isEmpty());
        if (permitido) {
            EXPECT_EQ(r.ModoDocumento, Requisicion::Modo::Modificacion);
            EXPECT_FALSE(r.soloLectura());
            EXPECT_FALSE(r.habilitado(Requisicion::Boton::Actualizar));
            EXPECT_FALSE(r.habilitado(Requisicion::Boton::Cerrar));
            EXPECT_TRUE(dialogos->texts().isEmpty());
        } else {
            EXPECT_EQ(r.ModoDocumento, Requisicion::Modo::Consulta);
            EXPECT_TRUE(r.soloLectura());
            EXPECT_EQ(dialogos->lastText(), c.mensaje);
        }
    }
}

TEST_F(RequisicionDocTest, AModifiedRequisitionRecordsWhoChangedItAndKeepsItsFolio)
{
    permisos({QStringLiteral("117"), QStringLiteral("115")});
    Requisicion r(modulo);
    const int id = guardada(r);
    ASSERT_TRUE(r.Actualizar());
    r.setDescripcion(QStringLiteral("Papel y tóner"));

    // Meanwhile another workstation notifies a department about the requisition, which this
    // window did not rely on; saving the modification must not undo that.
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET DEPARTAMENTO_NOTIFICADO_ID = 11 "
                        "WHERE DOCTO_RQ_ID = %1")
             .arg(id));
    // The save keeps the department that another workstation set meanwhile, as the reload below
    // shows.
    ASSERT_TRUE(r.GuardarRequisicion()) << dialogos->lastText().toStdString();
    r.CargarRequisicion();
    EXPECT_EQ(r.ModoDocumento, Requisicion::Modo::Consulta);
    EXPECT_EQ(r.Folio(), QStringLiteral("REQ000015"));
    EXPECT_EQ(r.campo("DESCRIPCION").asString(), QStringLiteral("Papel y tóner"));
    // The acting user is recorded as the last modifier. The folio is unchanged and the counter is
    // at 16, so only the first save took a number.
    EXPECT_EQ(r.campo("USUARIO_ULT_MODIF").asString(), QStringLiteral("SOLICITANTE"));
    EXPECT_EQ(r.campo("DEPARTAMENTO_NOTIFICADO_ID").asInt(), 11);
    EXPECT_EQ(leer("SELECT CONSEC_REQ FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10").asInt(),
              16);
}

TEST_F(RequisicionDocTest, TheDateNeedsItsKey)
{
    Requisicion r(modulo);
    nueva(r);
    // Without the key, EntrarFecha refuses and a later setFecha leaves the date at today.
    EXPECT_FALSE(r.EntrarFecha());
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para modificar la fecha."));
    r.setFecha(QDate::currentDate().addDays(-1));
    EXPECT_EQ(r.campo("FECHA").asDate(), QDate::currentDate());

    // With key 404 granted, the same setFecha changes the date.
    permiso(QStringLiteral("404"));
    EXPECT_TRUE(r.EntrarFecha());
    r.setFecha(QDate::currentDate().addDays(-1));
    EXPECT_EQ(r.campo("FECHA").asDate(), QDate::currentDate().addDays(-1));
}

TEST_F(RequisicionDocTest, AuthorisationLevelsFollowTheirKeysAndOrder)
{
    Requisicion r(modulo);
    const int id = guardada(r);
    // Level 2 is enabled only once level 1 is set.
    EXPECT_TRUE(r.nivelHabilitado(1));
    EXPECT_FALSE(r.nivelHabilitado(2));

    r.ClicNivel(1);
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para autorizar esta requisición a nivel 1."));
    EXPECT_FALSE(r.Nivel(1));
    // The release alone, as any caller but the window may send it: still no level without the
    // key.
    dialogos->clear();
    r.SoltarNivel(1);
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para autorizar esta requisición a nivel 1."));
    EXPECT_EQ(leer("SELECT NIVEL_AUT1 FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asString(),
              QStringLiteral("N"));

    // 115 lets this test set level 1 and 116 level 2.
    permisos({QStringLiteral("115"), QStringLiteral("116")});
    r.ClicNivel(1);
    EXPECT_EQ(leer("SELECT NIVEL_AUT1 FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asString(),
              QStringLiteral("S"));
    // Setting level 1 records the acting user in DESCRIP_SOLICITADO and stamps FECHA_AUT1.
    EXPECT_EQ(leer("SELECT DESCRIP_SOLICITADO FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id)
                  .asString(),
              QStringLiteral("SOLICITANTE"));
    EXPECT_FALSE(
        leer("SELECT FECHA_AUT1 FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).isNull());
    EXPECT_TRUE(r.Nivel(1));
    EXPECT_TRUE(r.nivelHabilitado(2));

    r.ClicNivel(2);
    EXPECT_TRUE(r.Nivel(2));
    // While level 2 stands, the level-1 box is disabled.
    EXPECT_FALSE(r.nivelHabilitado(1));
    EXPECT_EQ(r.campo("DESCRIP_AUTORIZADO").asString(), QStringLiteral("SOLICITANTE"));

    // Level 1 cannot be taken away while level 2 stands.
    r.ClicNivel(1);
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("No es posible desautorizar una requisición."));
    EXPECT_TRUE(r.Nivel(1));

    // Levels come off in the reverse order: removing level 2 clears DESCRIP_AUTORIZADO, after
    // which level 1 can be removed.
    r.ClicNivel(2);
    EXPECT_FALSE(r.Nivel(2));
    EXPECT_TRUE(
        leer("SELECT DESCRIP_AUTORIZADO FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).isNull());
    r.ClicNivel(1);
    EXPECT_FALSE(r.Nivel(1));

    // Without level 2 in use, its box is locked.
    preferencia("A2", "N");
    r.CargarRequisicion();
    EXPECT_FALSE(r.nivel2Visible());
    r.ClicNivel(2);
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("No es posible desautorizar una requisición."));
}

TEST_F(RequisicionDocTest, AuthorisingNeedsASavedRequisition)
{
    permiso(QStringLiteral("115"));
    Requisicion r(modulo);
    nueva(r);
    // A document that was never saved cannot be authorised, even with the key.
    r.ClicNivel(1);
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("Antes de continuar, guarde el documento."));
    EXPECT_FALSE(r.Nivel(1));
}

TEST_F(RequisicionDocTest, MailAuthorisationRequestsOrDefersTheNotification)
{
    // With these mail preferences set, the loaded requisition reports AutorizacionPorCorreo as
    // "S".
    preferencia("nR3", "S");
    preferencia("nR1", "S");
    preferencia("enR1", "jefe@ejemplo.mx");
    preferencia("nR2", "S");
    preferencia("enR2", "director@ejemplo.mx");
    QList<SolicitudNotificacion> abiertas;
    Requisicion r(modulo);
    // The hook collects each notification request instead of opening a window.
    r.AbrirNotificacion = [&](const SolicitudNotificacion &s) { abiertas << s; };
    const int id = guardada(r);
    EXPECT_EQ(r.AutorizacionPorCorreo, QStringLiteral("S"));

    // Level 2 before level 1 asks nothing by mail either, by the press and release or by the
    // release alone: its box is disabled.
    dialogos->clear();
    r.ClicNivel(2);
    r.SoltarNivel(2);
    EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->texts().join(u'|').toStdString();
    EXPECT_TRUE(abiertas.isEmpty());
    EXPECT_FALSE(r.Nivel(2));

    // Without the key nothing is written and the authorisation is requested by mail.
    dialogos->clear();
    // Without the key, the level is not set and no message is shown. Exactly one request opens,
    // for this document, event A1, department Compras.
    r.ClicNivel(1);
    EXPECT_TRUE(dialogos->texts().isEmpty());
    EXPECT_FALSE(r.Nivel(1));
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_EQ(abiertas[0].DoctoId, id);
    EXPECT_EQ(abiertas[0].TipoEvento, QStringLiteral("A1"));
    EXPECT_EQ(abiertas[0].NivelAut, QStringLiteral("A1"));
    EXPECT_EQ(abiertas[0].DepartamentoId, kCompras);
    EXPECT_EQ(abiertas[0].TipoDocumento, QStringLiteral("Requisición"));

    // With the key the level is set and the notification waits for "Enviar solicitud".
    permiso(QStringLiteral("115"));
    r.ClicNivel(1);
    EXPECT_TRUE(r.Nivel(1));
    EXPECT_EQ(abiertas.size(), 1);
    EXPECT_TRUE(r.enviarSolicitudVisible());
    // The pending notification is held until EnviarSolicitud opens it and hides the button.
    EXPECT_EQ(r.NotificacionPendiente, QStringLiteral("nR1"));
    r.EnviarSolicitud();
    EXPECT_EQ(abiertas.size(), 2);
    EXPECT_FALSE(r.enviarSolicitudVisible());
    EXPECT_TRUE(r.NotificacionPendiente.isEmpty());
}

TEST_F(RequisicionDocTest, ConversionChecksComeBeforeItsDialog)
{
    ConversionGrabada conversion;
    Requisicion r(modulo);
    r.setConversion(&conversion);
    nueva(r);
    // Each refusal below comes from a check that runs before the dialog: saved document,
    // folio-type preference, key, then authorisation. The dialog is never called until all of them
    // pass.
    EXPECT_FALSE(r.ConvertirACotizacion(false));
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("Es necesario guardar el documento."));
    ASSERT_TRUE(r.GuardarRequisicion());
    r.CargarRequisicion();

    EXPECT_FALSE(r.ConvertirACotizacion(false));
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Para generar un documento de solicitud de cotización es "
                             "necesario\rconfigurar si se utilizará folio manual ó "
                             "automático para ordenes de compra."));
    preferencia("TIPO_FOLIO", "A");
    EXPECT_FALSE(r.ConvertirACotizacion(false));
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para generar una solitud de cotización."));

    permisos({QStringLiteral("114"), QStringLiteral("115")});
    r.ClicNivel(1); // A1 "S", A2 "S": both levels are needed
    EXPECT_FALSE(r.ConvertirACotizacion(false));
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("El documento de requisición necesita estar autorizado para "
                             "crear una cotización a partir de una requisición."));
    EXPECT_TRUE(conversion.llamadas.isEmpty());

    // Level 2 not in use: level 1 is enough. Closing is asked; without key 112 it is refused
    // and the conversion goes on; the request is not saved, so the requisition stays open.
    preferencia("A2", "N");
    preferencia("OC3", "N");
    r.CargarRequisicion();
    dialogos->answerYes();
    EXPECT_TRUE(r.ConvertirACotizacion(true));
    // The conversion calls the dialog and then creates the request with supplier 401.
    EXPECT_EQ(conversion.llamadas, (QStringList{"dialogo simple P", "crear 401"}));
    EXPECT_FALSE(r.CerrarAlConvertir);
    EXPECT_TRUE(dialogos->texts().contains(QStringLiteral(
        "Necesita tener permisos para cerrar una requisición.\rNo es posible cerrar el documento de requisición.")));

    permiso(QStringLiteral("112"));
    conversion.guardarCotizacion = true;
    dialogos->answerYes();
    EXPECT_TRUE(r.ConvertirACotizacion(false));
    // With key 112 granted and the request saved, the requisition closes on conversion: status "A"
    // and CotizacionGuardada "S".
    EXPECT_TRUE(r.CerrarAlConvertir);
    EXPECT_EQ(r.CotizacionGuardada, QStringLiteral("S"));
    EXPECT_EQ(r.Estatus(), QStringLiteral("A"));
}

TEST_F(RequisicionDocTest, ARequisitionThatCannotBeCommittedDropsWhatTheDialogWrote)
{
    ConversionGrabada conversion;
    Requisicion r(modulo);
    LineasConPausa lineas(r.trTrans());
    r.setLineas(&lineas);
    r.setConversion(&conversion);
    preferencia("TIPO_FOLIO", "A");
    preferencia("A1", "N");
    preferencia("A2", "N");
    preferencia("OC3", "N");
    permiso(QStringLiteral("114"));
    nueva(r);
    ASSERT_TRUE(r.GuardarRequisicion());
    r.CargarRequisicion();
    dialogos->answerNo();
    lineas.rechazar = true; // the lines refuse the commit after the dialog
    EXPECT_FALSE(r.ConvertirACotizacion(false));
    // The dialog ran, but the commit that follows fails. The conversion then discards instead of
    // creating a request, and returns false.
    EXPECT_EQ(conversion.llamadas, (QStringList{"dialogo simple T", "descartar"}))
        << dialogos->texts().join(" | ").toStdString();
}

TEST_F(RequisicionDocTest, RelatedHostDocumentsShowTheirCancelledState)
{
    const int id = requisicionGuardada(QStringLiteral("REQ000099"));
    exec(
        "INSERT INTO CONCEPTOS_IN (CONCEPTO_IN_ID, NOMBRE, NATURALEZA, FOLIO_AUTOM) VALUES (37, 'Salida por consumo', 'S', 'N')");
    exec(
        "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, CONCEPTO_IN_ID, FOLIO, FECHA, CANCELADO) VALUES (1, 37, 'IN0000001', '2024-03-05', 'S')");
    exec(
        "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, CONCEPTO_IN_ID, FOLIO, FECHA, CANCELADO) VALUES (2, 36, 'IN0000002', '2024-03-06', NULL)");
    exec(
        "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, CONCEPTO_IN_ID, FOLIO, FECHA, CANCELADO) VALUES (3, 37, 'IN0000003', '2024-03-07', 'X')");
    exec(
        "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (4, 'O', 'OC0000001', '2024-03-08', 'C')");
    exec(
        "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (5, 'O', 'OC0000002', '2024-03-09', 'P')");
    // A receipt with the same folio is not an order.
    exec(
        "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (6, 'R', 'OC0000002', '2024-03-10', 'C')");
    // Each link names folios, not ids. The last link belongs to another requisition and must not
    // appear in this list.
    for (
        const char *sql : {
            "INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, FOLIO_REQ_FTE, FOLIO_IN_DEST, CONCEPTO_IN_DEST) VALUES (-1, 'REQ000099', 'IN0000001', 37)",
            "INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, FOLIO_REQ_FTE, FOLIO_IN_DEST, CONCEPTO_IN_DEST) VALUES (-1, 'REQ000099', 'IN0000002', 36)",
            "INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, FOLIO_REQ_FTE, FOLIO_IN_DEST, CONCEPTO_IN_DEST) VALUES (-1, 'REQ000099', 'IN0000003', 37)",
            "INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, FOLIO_REQ_FTE, FOLIO_OCM_DEST) VALUES (-1, 'REQ000099', 'OC0000001')",
            "INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, FOLIO_REQ_FTE, FOLIO_OCM_DEST) VALUES (-1, 'REQ000099', 'OC0000002')",
            "INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, FOLIO_REQ_FTE, FOLIO_OCM_DEST) VALUES (-1, 'OTRA00001', 'OC0000001')",
        })
        exec(sql);

    Requisicion r(modulo);
    r.DoctoRqId = id;
    r.FormShow();
    const auto &docs = r.DocumentosRelacionados();
    // Five documents are listed. The receipt sharing folio OC0000002 and the other requisition's
    // link are left out.
    ASSERT_EQ(docs.size(), 5u);
    const QStringList esperado{"Salida por consumo IN0000001 SI",
                               "Traspaso entre almacenes IN0000002 NO",
                               "Salida por consumo IN0000003 NORMAL",
                               "Orden de compra OC0000001 SI", "Orden de compra OC0000002 NO"};
    for (size_t i = 0; i < docs.size(); ++i) {
        // CANCELADO 'S' shows as SI, NULL as NO and any other value as NORMAL; order status C
        // shows SI and P shows NO. DOCUMENTO is trimmed before comparing.
        EXPECT_EQ(docs[i]["DOCUMENTO"].asString().trimmed() + u' ' + docs[i]["FOLIO"].asString() +
                      u' ' + docs[i]["CANCELADO"].asString(),
                  esperado.at(int(i)));
    }
    EXPECT_EQ(docs[3]["FECHA"].asDate(), QDate(2024, 3, 8));
    // Inventory documents do not block the cancellation.
    permiso(QStringLiteral("113"));
    dialogos->answerYes();
    r.CancelarRequisicion();
    EXPECT_EQ(r.Estatus(), QStringLiteral("C"));
}

TEST_F(RequisicionDocTest, NotificationsListShowsWhatWasSent)
{
    const int id = requisicionGuardada(QStringLiteral("REQ000098"));
    exec(
        QStringLiteral(
            "INSERT INTO QZRQ_NOTIFICACIONES (NOTIFICACION_ID, DOCTO_ID, USUARIO, USUARIO_NOTIFICADO_ID, "
            "CORREO_ELECTRONICO, MENSAJE, TIPO_EVENTO) VALUES (1, %1, 'SOLICITANTE', 21, "
            "'laura@ejemplo.mx', 'Favor de autorizar', 'A1')")
            .arg(id));
    QStringList mostrados;
    Requisicion r(modulo);
    // MostrarMensaje captures the text that VerNotificacion would show.
    r.MostrarMensaje = [&](const QString &m) { mostrados << m; };
    r.DoctoRqId = id;
    r.FormShow();
    ASSERT_EQ(r.Notificaciones().size(), 1u);
    // The notified user's name and department come from requester 21, and event A1 is shown as
    // "Autorización 1".
    EXPECT_EQ(r.Notificaciones()[0]["NOTIFICADO"].asString(), QStringLiteral("Laura Comprador"));
    EXPECT_EQ(r.Notificaciones()[0]["DEPARTAMENTO"].asString(), QStringLiteral("Sistemas"));
    EXPECT_EQ(r.Notificaciones()[0]["NOTIFICACION"].asString(), QStringLiteral("Autorización 1"));
    r.VerNotificacion(0);
    EXPECT_EQ(mostrados, QStringList{QStringLiteral("Favor de autorizar")});
}

TEST_F(RequisicionDocTest, OpeningFromTheListNeedsItsKeys)
{
    // These are static checks that run before any window exists, and without keys 110 and 111 both
    // refuse.
    EXPECT_FALSE(Requisicion::PermitirAbrir(modulo));
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral(
                  "Necesita tener permisos para abrir/visualizar un documento de requisición."));
    EXPECT_FALSE(Requisicion::PermitirNueva(modulo));
    EXPECT_EQ(
        dialogos->lastText(),
        QStringLiteral("Necesita tener permisos para generar un nuevo documento de requisición."));
    permisos({QStringLiteral("110"), QStringLiteral("111")});
    EXPECT_TRUE(Requisicion::PermitirAbrir(modulo));
    EXPECT_TRUE(Requisicion::PermitirNueva(modulo));

    // On QZRQ_FOLIOS series, a new requisition needs one.
    preferencia("ActivSerieDepto", "N");
    // With department series off, an empty QZRQ_FOLIOS refuses a new requisition with a warning.
    // One series row, even of type C, is enough to allow it again.
    exec("DELETE FROM QZRQ_FOLIOS");
    EXPECT_FALSE(Requisicion::PermitirNueva(modulo));
    EXPECT_EQ(dialogos->shown().last().kind, ScriptedDialogService::Kind::Warning);
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Para ingresar ó generar un documento de requisición es "
                             "necesario\rconfigurar series de documentos en preferencias "
                             "del módulo."));
    exec(
        "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'COT', 1, 'C')");
    EXPECT_TRUE(Requisicion::PermitirNueva(modulo));
}

namespace {

// Report settings whose folder and printer the test changes between calls.
class CarpetaReportes : public ReportSettings
{
public:
    QString folder;
    QString printer = QStringLiteral("Oficina");
    QString reportFolder() override { return folder; }
    QString reportPrinter() override { return printer; }
};

// Records "V" for a preview and "I " plus the printer name for a print, and keeps the last
// document. Only "Oficina" is installed, so any other printer is rejected.
class SalidaGrabada : public report::ReportOutput
{
public:
    QStringList llamadas;
    report::Document documento;
    QStringList installedPrinters() override { return {QStringLiteral("Oficina")}; }
    void design(const QString &) override {}
    void preview(const report::Document &d) override
    {
        llamadas << QStringLiteral("V");
        documento = d;
    }
    void print(const report::Document &d, const QString &printer) override
    {
        llamadas << QStringLiteral("I ") + printer;
        documento = d;
    }
};

// Collects the placed texts of every page, in order, so a test can search the rendered report.
QStringList textos(const report::Document &d)
{
    QStringList out;
    for (const report::Page &p : d.pages)
        for (const report::PlacedText &t : p.texts)
            out << t.text;
    return out;
}

} // namespace

TEST_F(RequisicionDocTest, PrintingSavesFirstAndUsesTheShippedTemplate)
{
    CarpetaReportes ajustes;
    // RQ_SOURCE_DIR points at the source tree, where the shipped report templates are.
    ajustes.folder = QStringLiteral(RQ_SOURCE_DIR "/reportes");
    SalidaGrabada salida;
    ReportRunner runner(ajustes, salida, modulo.trTrans);
    Requisicion r(modulo);
    r.setReportRunner(&runner);

    // A requisition that cannot be saved is not printed.
    nueva(r, false);
    // Printing saves first, so a save refused for lack of lines shows its message and prints
    // nothing.
    r.Imprimir(QStringLiteral("V"));
    EXPECT_EQ(dialogos->lastText(), kSinLineas);
    EXPECT_TRUE(salida.llamadas.isEmpty());

    linea(r.trTrans(), r.DoctoRqId, QStringLiteral("Hojas blancas"), 3);
    // Once a line exists, the save succeeds, the window switches to Consulta mode and one preview
    // is produced.
    r.Imprimir(QStringLiteral("V"));
    ASSERT_EQ(salida.llamadas, QStringList{QStringLiteral("V")});
    EXPECT_EQ(r.ModoDocumento, Requisicion::Modo::Consulta);
    const QStringList t = textos(salida.documento);
    EXPECT_TRUE(t.contains(QStringLiteral("REQ000015"))) << t.join(" | ").toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Hojas blancas")));
    EXPECT_TRUE(t.contains(QStringLiteral("Mario Solicitante")));

    r.Imprimir(QStringLiteral("I"));
    EXPECT_EQ(salida.llamadas.last(), QStringLiteral("I Oficina"));

    // A printer that is not installed: the shared routine's message, nothing printed.
    ajustes.printer = QStringLiteral("Desaparecida");
    // A printer that is not installed gives the shared message, and the call count stays at 2.
    r.Imprimir(QStringLiteral("I"));
    EXPECT_EQ(dialogos->lastText(), kMensajeImpresora);
    EXPECT_EQ(salida.llamadas.size(), 2);

    ajustes.printer = QStringLiteral("Oficina");
    QTemporaryDir vacia;
    // An empty report folder has no template, which gives the missing-form message.
    ajustes.folder = vacia.path();
    r.Imprimir(QStringLiteral("V"));
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("No existe la forma de impresión: Requisicion verifique la "
                             "Ruta de reportes en preferencias del módulo."));
}

TEST(DemoRequisiciones, ANewcomerCanSaveARequisitionOnTheDemoCompany)
{
    QTemporaryDir carpeta;
    // The demo data is copied into a temporary folder, so the save writes to a copy that is
    // deleted after the test.
    test::copyDataFolder(test::demoDataFolder(), carpeta.path());

    ScopedScriptedDialogs dialogos;
    Modulo modulo;
    modulo.IBDatabase1.attach(hostdb::embeddedAdmin(carpeta.filePath(QStringLiteral("DEMO.fdb"))));
    modulo.setUsuario(2, QStringLiteral("SOLICITANTE"));
    modulo.FechaIniCaptura = QDate::currentDate().addDays(-1);
    // A capture period of one day either side of today covers the new requisition's default date.
    modulo.FechaFinCaptura = QDate::currentDate().addDays(1);
    Modulo::setInstance(&modulo);
    {
        // The braces end the window's life before the global instance is cleared and before the
        // module is destroyed.
        EXPECT_TRUE(Requisicion::PermitirNueva(modulo));
        Requisicion r(modulo);
        r.FormShow();
        // The demo data places the acting user in a department whose series gives RMA folios.
        EXPECT_EQ(r.campo("DEPARTAMENTO").asString(), QStringLiteral("Mantenimiento"));
        EXPECT_TRUE(r.nivelesVisibles());
        Query(
            r.trTrans(),
            QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, "
                           "ARTICULO_ID, CLAVE_ARTICULO, DESCRIPCION_ARTICULO, CANTIDAD, "
                           "FECHA_SOLICITADA, PROVEEDOR_ID) VALUES (GEN_ID(ID_DOCTOS, 1), :D, 102, "
                           "'TON-001', 'Tóner láser negro', 2, CURRENT_DATE, 101)"))
            .bind("D", r.DoctoRqId)
            .execute();
        ASSERT_TRUE(r.GuardarRequisicion()) << dialogos->lastText().toStdString();
        r.CargarRequisicion();
        EXPECT_EQ(r.Folio(), QStringLiteral("RMA000001")); // the department's series
        // dynamic_cast to a reference throws std::bad_cast if the lines are not the SQL kind.
        // Filas holds the line joined with its supplier and purchase unit.
        auto &lineas = dynamic_cast<LineasRequisicionSql &>(r.lineas());
        ASSERT_EQ(lineas.Filas().size(), 1u);
        EXPECT_EQ(lineas.Filas()[0]["NOMBRE_PROVEEDOR"].asString(),
                  QStringLiteral("Papelería del Centro"));
        EXPECT_EQ(lineas.Filas()[0]["UNIDAD_COMPRA"].asString(), QStringLiteral("PZA"));
        r.FormClose();
    }
    Modulo::setInstance(nullptr);
}
