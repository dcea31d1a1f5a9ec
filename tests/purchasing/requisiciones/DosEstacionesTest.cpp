#include "purchasing/documentos/DoctosRq.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/requisiciones/DetalleRequisicion.h"
#include "purchasing/requisiciones/Requisicion.h"
#include "tests/purchasing/documentos/ValoresParticulares.h"
#include "tests/purchasing/requisiciones/RequisicionFixture.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/RechazoSinBloqueo.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace rq;

namespace {

// Two workstations on one stored requisition: `modulo` and `segundo` are two attachments of
// the same company, both acting as SOLICITANTE.
class DosEstacionesTest : public test::RequisicionTest
{
protected:
    void SetUp() override
    {
        test::RequisicionTest::SetUp();
        segundo.IBDatabase1.attach(adminParams(companyPath()));
        segundo.setUsuario(2, QStringLiteral("SOLICITANTE"));
        segundo.FechaIniCaptura = modulo.FechaIniCaptura;
        segundo.FechaFinCaptura = modulo.FechaFinCaptura;
    }

    static void abrir(Requisicion &r, int id)
    {
        r.DoctoRqId = id;
        r.FormShow();
    }

    QString columna(const char *nombre, int id)
    {
        return leer(QStringLiteral("SELECT %1 FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID")
                        .arg(QString::fromLatin1(nombre)),
                    id)
            .asString();
    }
    int lineas(int id)
    {
        return leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", id).asInt();
    }

    Modulo segundo;
};

TEST_F(DosEstacionesTest, AnEditSavedFromAStaleWindowIsRefusedAndTheFirstEditStays)
{
    permiso(QStringLiteral("117"));
    const int id = requisicionGuardada(QStringLiteral("REQ000100"));
    Requisicion a(modulo);
    Requisicion b(segundo);
    abrir(a, id);
    abrir(b, id);
    ASSERT_TRUE(a.Actualizar());
    ASSERT_TRUE(b.Actualizar());
    a.setDescripcion(QStringLiteral("Primera estación"));
    b.setDescripcion(QStringLiteral("Segunda estación"));

    ASSERT_TRUE(a.GuardarRequisicion()) << dialogos->lastText().toStdString();
    EXPECT_FALSE(b.GuardarRequisicion());
    EXPECT_EQ(dialogos->lastText(), kMensajeModificado);
    EXPECT_EQ(columna("DESCRIPCION", id), QStringLiteral("Primera estación"));

    // Opened again, the second workstation edits what is stored now.
    b.CargarRequisicion();
    ASSERT_TRUE(b.Actualizar());
    b.setDescripcion(QStringLiteral("Segunda estación"));
    EXPECT_TRUE(b.GuardarRequisicion()) << dialogos->lastText().toStdString();
    EXPECT_EQ(columna("DESCRIPCION", id), QStringLiteral("Segunda estación"));
}

// Two requesters change one custom-field value of a requisition, each at a workstation of their
// own, both attached as SOLICITANTE. The values are posted before the save re-reads the
// requisition under its lock. When the other's save stamped the requisition, that re-read
// refuses the stale copy; but a stamp read back the same (the same user within the same
// second: it is compared to the second) let the value posted first be written over. Each value
// is now re-read under a lock when it is posted: one changed since the frame read it is refused
// with the stale-copy message, one the other has posted and not saved meets its lock, and a
// change committed between that re-read and the write meets the lock too.
TEST_F(DosEstacionesTest, ACustomValueSavedAtOneWorkstationIsNotWrittenOverFromAnother)
{
    permiso(QStringLiteral("117"));
    exec("INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, REQUERIDO) VALUES (901, 'Proyecto', "
         "'N')");
    exec("INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, REQUERIDO) VALUES (902, 'Contrato', "
         "'N')");
    const int id = requisicionGuardada(QStringLiteral("REQ000104"));
    exec(QStringLiteral("EXECUTE PROCEDURE QZRQ_CARGA_DP (%1, 'R')").arg(id));
    exec(QStringLiteral("UPDATE QZRQ_DP_REQ SET VALOR = 'Inicial' WHERE DOCTO_ID = %1").arg(id));
    const auto valor = [&](const char *campo) {
        return leer(QStringLiteral("SELECT LIST(VALOR) FROM QZRQ_DP_REQ WHERE DOCTO_ID = :ID "
                                   "AND NOMBRE = '%1'")
                        .arg(QLatin1String(campo)),
                    id)
            .asString();
    };
    Database &admin = companyDatabase();
    const ConnectParams solicitante =
        test::comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("SOLICITANTE"));
    for (Modulo *m : {&modulo, &segundo}) {
        m->IBDatabase1.detach();
        m->IBDatabase1.attach(solicitante);
    }
    Requisicion a(modulo);
    Requisicion b(segundo);
    test::ValoresParticulares valoresA(a.trTrans(), QStringLiteral("R"));
    test::ValoresParticulares valoresB(b.trTrans(), QStringLiteral("R"));
    a.setDatosParticulares(&valoresA);
    b.setDatosParticulares(&valoresB);
    abrir(a, id);
    abrir(b, id);
    ASSERT_TRUE(a.Actualizar());
    ASSERT_TRUE(b.Actualizar());
    ASSERT_TRUE(valoresA.poner(QStringLiteral("Proyecto"), QStringLiteral("De la primera")));
    ASSERT_TRUE(valoresB.poner(QStringLiteral("Proyecto"), QStringLiteral("De la segunda")));
    ASSERT_TRUE(a.GuardarRequisicion()) << dialogos->lastText().toStdString();
    dialogos->clear();
    EXPECT_FALSE(b.GuardarRequisicion());
    EXPECT_EQ(dialogos->lastText(), kMensajeModificado);
    b.FormCloseQuery();
    EXPECT_EQ(valor("Proyecto"), QStringLiteral("De la primera"));

    // The other's value saved with the requisition's stamp read back as before.
    b.CargarRequisicion();
    ASSERT_TRUE(b.Actualizar());
    Database otraEstacion;
    otraEstacion.attach(solicitante);
    test::execCommitted(otraEstacion,
                        QStringLiteral("UPDATE QZRQ_DP_REQ SET VALOR = 'De otra' WHERE "
                                       "DOCTO_ID = %1 AND NOMBRE = 'Proyecto'")
                            .arg(id));
    ASSERT_TRUE(valoresB.poner(QStringLiteral("Proyecto"), QStringLiteral("De la segunda")));
    dialogos->clear();
    EXPECT_FALSE(b.GuardarRequisicion());
    EXPECT_EQ(dialogos->lastText(), kMensajeModificado);
    b.FormCloseQuery();
    EXPECT_EQ(valor("Proyecto"), QStringLiteral("De otra"));

    // A value the first has posted and not saved yet.
    a.CargarRequisicion();
    b.CargarRequisicion();
    ASSERT_TRUE(a.Actualizar());
    ASSERT_TRUE(b.Actualizar());
    ASSERT_TRUE(valoresA.poner(QStringLiteral("Contrato"), QStringLiteral("C-1")));
    ASSERT_TRUE(valoresA.PublicarPendiente());
    ASSERT_TRUE(valoresB.poner(QStringLiteral("Contrato"), QStringLiteral("C-2")));
    dialogos->clear();
    EXPECT_FALSE(b.GuardarRequisicion());
    EXPECT_EQ(dialogos->lastText(), kMensajeBloqueo);
    b.FormCloseQuery();
    ASSERT_TRUE(a.GuardarRequisicion()) << dialogos->lastText().toStdString();
    EXPECT_EQ(valor("Contrato"), QStringLiteral("C-1"));

    // A change committed between the value's locked re-read and its write.
    b.CargarRequisicion();
    ASSERT_TRUE(b.Actualizar());
    ASSERT_TRUE(valoresB.poner(QStringLiteral("Contrato"), QStringLiteral("C-2")));
    {
        const QString valorId =
            leer("SELECT DP_REQ_ID FROM QZRQ_DP_REQ WHERE DOCTO_ID = :ID AND NOMBRE = 'Contrato'",
                 id)
                .asString();
        test::CambioInterpuesto cambio(
            admin, test::CambioInterpuesto::Fila{"QZRQ_DP_REQ", {{"DP_REQ_ID", valorId}}},
            QStringLiteral("VALOR = 'C-3'"));
        dialogos->clear();
        EXPECT_FALSE(b.GuardarRequisicion());
        EXPECT_EQ(dialogos->lastText(), kMensajeBloqueo);
        EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
        EXPECT_FALSE(cambio.seQuedo());
        b.FormCloseQuery();
    }
    EXPECT_EQ(valor("Contrato"), QStringLiteral("C-1"));
    EXPECT_EQ(valor("Proyecto"), QStringLiteral("De otra"));
}

// A required custom field added after the requisition was stored, and two requesters opening it
// at once, each at a workstation of their own (attached as SOLICITANTE). Both openings used to
// insert the field's row in their window's transaction, so the requisition ended with two rows
// of it: the field showed twice, and a save was refused while either copy was empty, even after
// the other requester had filled theirs. Both windows now open without an error on the one row
// of the field, whose value the first requester types and the second one's save then finds.
TEST_F(DosEstacionesTest, AFieldAddedLaterIsOneRowForTwoWorkstationsOpeningTheRequisition)
{
    permiso(QStringLiteral("117"));
    const int id = requisicionGuardada(QStringLiteral("REQ000105"));
    exec("INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, REQUERIDO) VALUES (903, "
         "'Observaciones', 'S')");
    const auto filas = [&] {
        return leer("SELECT COUNT(*) FROM QZRQ_DP_REQ WHERE DOCTO_ID = :ID", id).asInt();
    };
    const ConnectParams solicitante = test::comoUsuarioDelRol(
        companyDatabase(), adminParams(companyPath()), QStringLiteral("SOLICITANTE"));
    for (Modulo *m : {&modulo, &segundo}) {
        m->IBDatabase1.detach();
        m->IBDatabase1.attach(solicitante);
    }
    Requisicion a(modulo);
    Requisicion b(segundo);
    test::ValoresParticulares valoresA(a.trTrans(), QStringLiteral("R"));
    test::ValoresParticulares valoresB(b.trTrans(), QStringLiteral("R"));
    a.setDatosParticulares(&valoresA);
    b.setDatosParticulares(&valoresB);
    abrir(a, id);
    abrir(b, id);
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(valoresB.valores().dsDP().filas(), 1);

    // The one row is empty: a save is refused for it.
    const QString falta = QStringLiteral(
        "El dato particular “Observaciones” no ha sido indicado.\rIndíquelo antes de continuar. ");
    ASSERT_TRUE(b.Actualizar());
    EXPECT_FALSE(b.GuardarRequisicion());
    EXPECT_EQ(dialogos->lastText(), falta);
    b.CancelarCambios();

    ASSERT_TRUE(a.Actualizar());
    ASSERT_TRUE(valoresA.poner(QStringLiteral("Observaciones"), QStringLiteral("Urgente")));
    ASSERT_TRUE(a.GuardarRequisicion()) << dialogos->lastText().toStdString();

    // Opened again, the second workstation shows the value typed at the first and saves.
    b.CargarRequisicion();
    ASSERT_EQ(valoresB.valores().dsDP().filas(), 1);
    EXPECT_EQ(valoresB.valores().dsDP().valor(0, QStringLiteral("VALOR")).asString(),
              QStringLiteral("Urgente"));
    ASSERT_TRUE(b.Actualizar());
    dialogos->clear();
    EXPECT_TRUE(b.GuardarRequisicion()) << dialogos->lastText().toStdString();
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(leer("SELECT VALOR FROM QZRQ_DP_REQ WHERE DOCTO_ID = :ID", id).asString(),
              QStringLiteral("Urgente"));
}

TEST_F(DosEstacionesTest, AStaleWindowCannotChangeACancelledOrClosedRequisition)
{
    permisos({QStringLiteral("117"), QStringLiteral("112"), QStringLiteral("113")});
    struct Caso
    {
        const char *nombre;
        void (Requisicion::*accion)();
        const char *estatus;
    } casos[] = {
        {"cancelled meanwhile", &Requisicion::CancelarRequisicion, "C"},
        {"closed meanwhile", &Requisicion::CerrarRequisicion, "A"},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const int id = requisicionGuardada(QStringLiteral("EST%1").arg(++n));
        Requisicion a(modulo);
        Requisicion b(segundo);
        abrir(a, id);
        ASSERT_TRUE(a.Actualizar());
        a.setDescripcion(QStringLiteral("Cambio tardío"));
        linea(a.trTrans(), id, QStringLiteral("Tóner"));

        abrir(b, id);
        dialogos->answerYes();
        (b.*c.accion)();
        ASSERT_EQ(columna("ESTATUS", id), QString::fromLatin1(c.estatus));

        dialogos->clear();
        EXPECT_FALSE(a.GuardarRequisicion());
        EXPECT_EQ(dialogos->lastText(), kMensajeModificado);
        a.FormCloseQuery();
        EXPECT_TRUE(columna("DESCRIPCION", id).isEmpty());
        EXPECT_EQ(lineas(id), 1);
        EXPECT_EQ(columna("ESTATUS", id), QString::fromLatin1(c.estatus));
    }
}

TEST_F(DosEstacionesTest, RightsAreCheckedAgainOnTheRowAsItIsWhenSaved)
{
    // SOLICITANTE may modify a requisition without levels and set level 1, but not modify one
    // with level 1.
    permisos({QStringLiteral("117"), QStringLiteral("115")});
    const int id = requisicionGuardada(QStringLiteral("REQ000101"));
    Requisicion a(modulo);
    Requisicion b(segundo);
    abrir(a, id);
    ASSERT_TRUE(a.Actualizar());
    a.setDescripcion(QStringLiteral("Sin derecho"));

    abrir(b, id);
    b.ClicNivel(1);
    ASSERT_EQ(columna("NIVEL_AUT1", id), QStringLiteral("S"));

    EXPECT_FALSE(a.GuardarRequisicion());
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para modificar esta requisición con nivel de "
                             "autorización a nivel 1."));
    EXPECT_TRUE(columna("DESCRIPCION", id).isEmpty());
    EXPECT_EQ(columna("NIVEL_AUT1", id), QStringLiteral("S"));
}

TEST_F(DosEstacionesTest, LevelsAreJudgedOnTheFreshRow)
{
    permisos({QStringLiteral("115"), QStringLiteral("116")});
    const int id = requisicionGuardada(QStringLiteral("REQ000102"));
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET NIVEL_AUT1 = 'S' WHERE DOCTO_RQ_ID = %1")
             .arg(id));
    Requisicion a(modulo);
    Requisicion b(segundo);
    abrir(a, id);
    abrir(b, id);

    b.ClicNivel(2);
    ASSERT_EQ(columna("NIVEL_AUT2", id), QStringLiteral("S"));

    // The first window still shows level 2 unset and lets the click through; the fresh row
    // refuses it as a fresh window would.
    dialogos->clear();
    a.ClicNivel(1);
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("No es posible desautorizar una requisición."));
    EXPECT_EQ(columna("NIVEL_AUT1", id), QStringLiteral("S"));
    EXPECT_EQ(columna("NIVEL_AUT2", id), QStringLiteral("S"));
}

TEST_F(DosEstacionesTest, ALevelSetMeanwhileMakesAStaleLevelClickRefused)
{
    permisos({QStringLiteral("115"), QStringLiteral("116")});
    const int id = requisicionGuardada(QStringLiteral("REQ000103"));
    Requisicion a(modulo);
    Requisicion b(segundo);
    abrir(a, id);
    abrir(b, id);
    b.ClicNivel(1);
    ASSERT_EQ(columna("NIVEL_AUT1", id), QStringLiteral("S"));

    // The first window believes level 1 is unset and sets it again over the other's.
    dialogos->clear();
    a.ClicNivel(1);
    EXPECT_EQ(dialogos->lastText(), kMensajeModificado);
    EXPECT_EQ(columna("NIVEL_AUT1", id), QStringLiteral("S"));
}

TEST_F(DosEstacionesTest, ARowHeldByAnotherWorkstationGivesTheLockMessage)
{
    permiso(QStringLiteral("117"));
    const int id = requisicionGuardada(QStringLiteral("REQ000104"));
    Requisicion a(modulo);
    abrir(a, id);
    ASSERT_TRUE(a.Actualizar());
    a.setDescripcion(QStringLiteral("Bloqueada"));

    Transaction otra(segundo.IBDatabase1);
    Query(otra,
          QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET DESCRIPCION = 'Otra' WHERE DOCTO_RQ_ID = :ID"))
        .bind("ID", id)
        .execute();
    EXPECT_FALSE(a.GuardarRequisicion());
    EXPECT_EQ(dialogos->lastText(), kMensajeBloqueo);
    otra.rollback();
    EXPECT_TRUE(columna("DESCRIPCION", id).isEmpty());
}

// Every write of the requisition window that re-reads a row under a lock before it writes it,
// by the role that does it, with another workstation committing a change of that row between
// the re-read and the write (see CambioInterpuesto): the change meets the lock and fails, the
// write is refused with the lock message, and the row keeps what it held.
TEST_F(DosEstacionesTest, AChangeCommittedBetweenTheLockedReadAndTheWriteIsNotWrittenOver)
{
    permisos({QStringLiteral("111"), QStringLiteral("117"), QStringLiteral("112"),
              QStringLiteral("113"), QStringLiteral("115")});
    const int id = requisicionGuardada(QStringLiteral("REQ000110"));
    const QString docto = QString::number(id);
    Database &admin = companyDatabase();
    // The work as SOLICITANTE under the host role (the module's keys granted above).
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(
        test::comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("SOLICITANTE")));
    using Fila = test::CambioInterpuesto::Fila;
    // A new requisition of SOLICITANTE with one line, saved: its folio comes from the
    // department's series or from a series of the module.
    using Salida = test::Escrito;
    const auto nueva = [&](const std::function<void()> &interponer) {
        Requisicion r(modulo);
        r.FormShow();
        linea(r.trTrans(), r.DoctoRqId, QStringLiteral("Tóner"));
        interponer();
        dialogos->clear();
        const Salida s{r.GuardarRequisicion(), dialogos->lastText()};
        dialogos->answerYes(); // leaving the unsaved document
        r.FormCloseQuery();
        return s;
    };
    // The requisition's line in the grid of an edit, changed or deleted and posted.
    const QString linea = leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE "
                               "DOCTO_RQ_ID = :ID",
                               id)
                              .asString();
    const auto enRejilla = [&](const std::function<bool(DetalleRequisicion &)> &paso) {
        return [&, paso](const std::function<void()> &interponer) {
            Transaction tr(modulo.IBDatabase1);
            DetalleRequisicion d(modulo);
            d.setDepartamentoId(kCompras);
            d.setFechaDocumento(QDate::currentDate());
            d.setEditable(true);
            d.Abrir(tr, id);
            interponer();
            dialogos->clear();
            const Salida s{paso(d), dialogos->lastText()};
            d.cancelar();
            return s;
        };
    };
    const test::CasoInterpuesto casos[] = {
        {"saving an edit", Fila{"QZRQ_DOCTOS_RQ", {{"DOCTO_RQ_ID", docto}}}, "DESCRIPCION = 'Otra'",
         [&](const auto &interponer) {
             Requisicion r(modulo);
             abrir(r, id);
             EXPECT_TRUE(r.Actualizar());
             r.setDescripcion(QStringLiteral("Editada"));
             interponer();
             dialogos->clear();
             const Salida s{r.GuardarRequisicion(), dialogos->lastText()};
             r.FormCloseQuery();
             return s;
         },
         kMensajeBloqueo,
         "SELECT COALESCE(DESCRIPCION, '-') FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = " + docto, "-"},
        {"authorising level 1", Fila{"QZRQ_DOCTOS_RQ", {{"DOCTO_RQ_ID", docto}}}, "ESTATUS = 'C'",
         [&](const auto &interponer) {
             Requisicion r(modulo);
             abrir(r, id);
             interponer();
             dialogos->clear();
             r.ClicNivel(1);
             return Salida{columna("NIVEL_AUT1", id) == QLatin1String("S"), dialogos->lastText()};
         },
         kMensajeBloqueo,
         "SELECT NIVEL_AUT1 || ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = " + docto, "NN"},
        {"closing", Fila{"QZRQ_DOCTOS_RQ", {{"DOCTO_RQ_ID", docto}}}, "NIVEL_AUT1 = 'S'",
         [&](const auto &interponer) {
             Requisicion r(modulo);
             abrir(r, id);
             interponer();
             dialogos->clear();
             dialogos->answerYes();
             r.CerrarRequisicion();
             return Salida{columna("ESTATUS", id) != QLatin1String("N"), dialogos->lastText()};
         },
         kMensajeBloqueo,
         "SELECT NIVEL_AUT1 || ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = " + docto, "NN"},
        {"cancelling", Fila{"QZRQ_DOCTOS_RQ", {{"DOCTO_RQ_ID", docto}}}, "NIVEL_AUT1 = 'S'",
         [&](const auto &interponer) {
             Requisicion r(modulo);
             abrir(r, id);
             interponer();
             dialogos->clear();
             dialogos->answerYes();
             r.CancelarRequisicion();
             return Salida{columna("ESTATUS", id) != QLatin1String("N"), dialogos->lastText()};
         },
         kMensajeBloqueo,
         "SELECT NIVEL_AUT1 || ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = " + docto, "NN"},
        {"a folio of the department's series",
         Fila{"QZRQ_DEPARTAMENTOS", {{"DEPARTAMENTO_ID", QString::number(kCompras)}}},
         "SERIE_REQ = 'OTR'", nueva, kMensajeBloqueo,
         "SELECT SERIE_REQ || CONSEC_REQ || '/' || (SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ) FROM "
         "QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10",
         "REQ15/1"},
        {"a folio of a series of the module",
         Fila{"QZRQ_FOLIOS", {{"SERIE", "'GEN'"}, {"TIPO_DOCTO", "'R'"}}}, "CONSECUTIVO = 99",
         [&](const auto &interponer) {
             preferencia("ActivSerieDepto", "N");
             return nueva(interponer);
         },
         kMensajeBloqueo,
         "SELECT SERIE || CONSECUTIVO || '/' || (SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ) FROM "
         "QZRQ_FOLIOS WHERE SERIE = 'GEN'",
         "GEN7/1"},
        {"a line edited", Fila{"QZRQ_DOCTOS_RQ_DET", {{"DOCTO_RQ_DET_ID", linea}}},
         "NOTAS = 'Otra'", enRejilla([](DetalleRequisicion &d) {
             d.ponerValor(0, QStringLiteral("CANTIDAD"), Decimal(3));
             return d.post();
         }),
         kMensajeBloqueo,
         "SELECT CAST(CANTIDAD AS INTEGER) || COALESCE(NOTAS, '') FROM QZRQ_DOCTOS_RQ_DET WHERE "
         "DOCTO_RQ_DET_ID = " +
             linea,
         "1"},
        {"a line deleted", Fila{"QZRQ_DOCTOS_RQ_DET", {{"DOCTO_RQ_DET_ID", linea}}},
         "NOTAS = 'Otra'", enRejilla([](DetalleRequisicion &d) { return d.borrar(0); }),
         kMensajeBloqueo,
         "SELECT CAST(CANTIDAD AS INTEGER) || COALESCE(NOTAS, '') FROM QZRQ_DOCTOS_RQ_DET WHERE "
         "DOCTO_RQ_DET_ID = " +
             linea,
         "1"},
    };
    test::probarInterpuestos(admin, casos);
}

// The requisition window and its grid keep their transaction open while the user reads a
// refusal. A refusal after a row was re-read under a lock (the department's row a new folio
// is taken from, the header, a line) must leave that row free for another workstation, while
// the refusal is on screen and after it (see RechazoSinBloqueo.h). The work is SOLICITANTE's,
// under the host role.
TEST_F(DosEstacionesTest, ARefusalLeavesNothingLockedWhileTheWindowStaysOpen)
{
    permisos({QStringLiteral("111"), QStringLiteral("117")});
    const int id = requisicionGuardada(QStringLiteral("REQ000120"));
    const int lineaId =
        leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", id).asInt();
    // The folio the department's series gives next, already on a requisition.
    requisicionGuardada(QStringLiteral("REQ000015"));
    Database &admin = companyDatabase();
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(
        test::comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("SOLICITANTE")));
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    const auto enOtra = [&](const QString &sql) { test::execCommitted(otraEstacion, sql); };

    std::unique_ptr<Requisicion> ventana;
    std::optional<Transaction> rejilla;
    std::unique_ptr<DetalleRequisicion> lineas;
    const auto cerrar = [&] {
        lineas.reset();
        rejilla.reset();
        if (ventana && ventana->trTrans().active())
            ventana->trTrans().rollback();
        ventana.reset();
        dialogos->clear();
    };
    const auto abrirRequisicion = [&](int docto) {
        cerrar();
        ventana = std::make_unique<Requisicion>(modulo);
        abrir(*ventana, docto);
    };
    const auto abrirRejilla = [&] {
        cerrar();
        rejilla.emplace(modulo.IBDatabase1);
        lineas = std::make_unique<DetalleRequisicion>(modulo);
        lineas->setDepartamentoId(kCompras);
        lineas->setFechaDocumento(QDate::currentDate());
        lineas->setEditable(true);
        lineas->Abrir(*rejilla, id);
        return lineas->buscar(QStringLiteral("DOCTO_RQ_DET_ID"), lineaId);
    };
    const auto ventanaAbierta = [&] { return ventana && ventana->trTrans().active(); };
    const auto rejillaAbierta = [&] { return rejilla && rejilla->active(); };
    const auto visto = [&](bool ok) { return test::Escrito{ok, dialogos->lastText()}; };
    const QString otraCabecera =
        QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET DESCRIPCION = 'Otra' WHERE DOCTO_RQ_ID = %1")
            .arg(id);
    const QString otraLinea =
        QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = 'Otra' WHERE DOCTO_RQ_DET_ID = %1")
            .arg(lineaId);

    const test::CasoRechazo casos[] = {
        {"a new requisition whose folio of the department is taken",
         [&] {
             cerrar();
             ventana = std::make_unique<Requisicion>(modulo);
             ventana->FormShow();
             linea(ventana->trTrans(), ventana->DoctoRqId, QStringLiteral("Tóner"));
             return visto(ventana->GuardarRequisicion());
         },
         QStringLiteral("El folio REQ000015 ya se encuentra registrado en otro documento de "
                        "requisición."),
         ventanaAbierta,
         QStringLiteral("UPDATE QZRQ_DEPARTAMENTOS SET CONSEC_REQ = CONSEC_REQ + 1 WHERE "
                        "DEPARTAMENTO_ID = %1")
             .arg(kCompras)},
        {"an edit confirmed for a conversion, the requisition changed elsewhere",
         [&] {
             abrirRequisicion(id);
             EXPECT_TRUE(ventana->Actualizar());
             ventana->setDescripcion(QStringLiteral("Editada"));
             enOtra(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET USUARIO_ULT_MODIF = 'OTRO', "
                                   "FECHA_HORA_ULT_MODIF = CURRENT_TIMESTAMP WHERE DOCTO_RQ_ID = "
                                   "%1")
                        .arg(id));
             return visto(ventana->ConfirmarRequisicion());
         },
         kMensajeModificado, ventanaAbierta, otraCabecera},
        {"a line changed elsewhere, edited in the grid",
         [&] {
             const int fila = abrirRejilla();
             enOtra(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD = CANTIDAD + 1 WHERE "
                                   "DOCTO_RQ_DET_ID = %1")
                        .arg(lineaId));
             lineas->setData(lineas->index(fila, DetalleRequisicion::colCantidad),
                             QStringLiteral("12"));
             return visto(lineas->GuardarRenglon());
         },
         kMensajeModificado, rejillaAbierta, otraLinea},
        {"a line changed elsewhere, deleted in the grid",
         [&] {
             const int fila = abrirRejilla();
             enOtra(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD = CANTIDAD + 1 WHERE "
                                   "DOCTO_RQ_DET_ID = %1")
                        .arg(lineaId));
             return visto(lineas->borrar(fila));
         },
         kMensajeModificado, rejillaAbierta, otraLinea},
    };
    test::probarRechazosSinBloqueo(otraEstacion, *dialogos, casos);
    cerrar();
}

} // namespace

// The authoriser (USUARIO_ID 3), as itself under the host role with the keys of both levels
// (115, 116) as the demo grants them: level 2 is never set before level 1, whether the press
// and the release reach the requisition or the release alone does, and nothing is said (the
// window keeps that box disabled); nor when another workstation took level 1 away after the
// window read it, which is told as a stale copy. Level 2 over level 1, or alone when level 1
// is not in use, is set.
TEST_F(DosEstacionesTest, TheAuthoriserSetsLevel2OnlyOverLevel1)
{
    permiso(QStringLiteral("115"), 3);
    permiso(QStringLiteral("116"), 3);
    const int id = requisicionGuardada(QStringLiteral("REQ000120"));
    Database &admin = companyDatabase();
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(
        test::comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("AUTORIZADOR")));
    modulo.setUsuario(3, QStringLiteral("AUTORIZADOR"));
    const QString cabecera = QStringLiteral(
        "UPDATE QZRQ_DOCTOS_RQ SET NIVEL_AUT1 = '%1', NIVEL_AUT2 = '%2' WHERE DOCTO_RQ_ID = %3");
    const struct
    {
        const char *nombre;
        const char *a1;
        const char *cargados;     // NIVEL_AUT1 and NIVEL_AUT2 as the window loads them
        const char *otraEstacion; // NIVEL_AUT1 stored elsewhere after the load, or none
        bool presion;             // the press, then the release; or the release alone
        const char *despues;
        QStringList mensajes;
    } casos[] = {
        {"level 2 before level 1", "S", "NN", nullptr, true, "NN", {}},
        {"level 2 before level 1, the release alone", "S", "NN", nullptr, false, "NN", {}},
        {"level 1 taken away elsewhere", "S", "SN", "N", true, "NN", {kMensajeModificado}},
        {"level 2 over level 1", "S", "SN", nullptr, true, "SS", {}},
        {"level 2 alone, level 1 not in use", "N", "NN", nullptr, true, "NS", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString cargados = QString::fromLatin1(c.cargados);
        test::execCommitted(
            admin, QStringLiteral("UPDATE QZRQ_PREFER_MOD SET VALOR = '%1' WHERE NOMBRE = 'A1'")
                       .arg(QLatin1String(c.a1)));
        test::execCommitted(admin, cabecera.arg(cargados.at(0)).arg(cargados.at(1)).arg(id));
        Requisicion r(modulo);
        abrir(r, id);
        if (c.otraEstacion)
            test::execCommitted(
                admin, cabecera.arg(QLatin1String(c.otraEstacion)).arg(cargados.at(1)).arg(id));
        dialogos->clear();
        if (!c.presion || r.PresionarNivel(2))
            r.SoltarNivel(2);
        EXPECT_EQ(dialogos->texts(), c.mensajes);
        EXPECT_EQ(r.Nivel(2), c.despues[1] == 'S');
        r.FormClose();
        EXPECT_EQ(test::firstValue(admin, QStringLiteral("SELECT NIVEL_AUT1 || NIVEL_AUT2 FROM "
                                                         "QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = %1")
                                              .arg(id))
                      .asString(),
                  QString::fromLatin1(c.despues));
    }
}
