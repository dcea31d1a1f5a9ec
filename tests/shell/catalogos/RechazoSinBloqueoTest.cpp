// The catalogue windows write in a transaction of their own that stays open until "Guardar" or
// "Salir": a write they refuse after re-reading its row under a lock must leave that row free
// for other workstations, while the refusal is on screen and after it (see RechazoSinBloqueo.h).
#include "common/errores/MensajeError.h"
#include "db/Database.h"
#include "shell/catalogos/CatalogoSimple.h"
#include "shell/catalogos/Departamentos.h"
#include "shell/catalogos/Libres.h"
#include "shell/catalogos/Requisitantes.h"
#include "tests/shell/catalogos/CatalogosFixture.h"
#include "tests/support/RechazoSinBloqueo.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rq;
using namespace rq::catalogos;

namespace {

// COMPRADOR keeps priorities, requesters and custom fields; PRESUPUESTO, the departments; each
// on an attachment of its own as the program makes it, under the host role.
class RechazoSinBloqueoCatalogosTest : public test::CatalogosTest
{
protected:
    // Before any case runs, the module's own attachment is replaced by one for a COMPRADOR user,
    // the budget officer's module and the configuration database are attached, and a separate
    // admin attachment to the company database is opened to act as the other workstation.
    void SetUp() override
    {
        // The base setup runs first, because everything below uses the company database and the
        // module it prepares.
        CatalogosTest::SetUp();
        otorgar({QStringLiteral("302"), QStringLiteral("303"), QStringLiteral("133"),
                 QStringLiteral("134")});
        const ConnectParams comprador = test::comoUsuarioDelRol(
            companyDatabase(), adminParams(companyPath()), QStringLiteral("COMPRADOR"));
        // The default attachment is detached before the role user's parameters are attached, so
        // the windows opened on `modulo` read and write as that user.
        modulo.IBDatabase1.detach();
        modulo.IBDatabase1.attach(comprador);
        // `oficial` is the module the department cases open their window on.
        comoOficialDePresupuesto(oficial);
        config.attach(adminParams(configPath()));
        // Statements committed through this attachment are the other workstation's changes, which
        // the windows' locked re-reads run into, and its later statements are what must find the
        // refused row free.
        otraEstacion.attach(adminParams(companyPath()));
    }

    // Windows are closed before the base teardown, so their open transactions end while the
    // databases are still attached.
    void TearDown() override
    {
        cerrarVentanas();
        CatalogosTest::TearDown();
    }

    // Each window is closed and then destroyed, so a later case never sees one left over; a window
    // pointer that is null is skipped.
    void cerrarVentanas()
    {
        if (simple)
            simple->Cerrar();
        simple.reset();
        if (requisitantes)
            requisitantes->Cerrar();
        requisitantes.reset();
        if (libres)
            libres->Cerrar();
        libres.reset();
        if (departamentos)
            departamentos->Cerrar();
        departamentos.reset();
        // The configuration transaction handed to Requisitantes is rolled back only when it is
        // active, so the next case starts with it inactive.
        if (usuarios.active())
            usuarios.rollback();
    }

    // Closes the windows of the case before, and notes what the attachment holds open without
    // them: the case's window is open while it holds more.
    void empezar(Modulo &m)
    {
        // Previous windows are closed first, so that `m_base` counts only what the attachment
        // holds without any window.
        cerrarVentanas();
        dialogs->clear();
        // With a base of 1, for example, a window counts as open while the attachment holds 2 or
        // more transactions.
        m_base = test::transaccionesAbiertas(m.IBDatabase1);
        m_ventana = &m;
    }
    // `empezar` must have run first, because it is what sets `m_ventana`.
    bool ventanaAbierta() { return test::transaccionesAbiertas(m_ventana->IBDatabase1) > m_base; }

    // The statement is committed on the other attachment, so a window's re-read can see it.
    void enOtraEstacion(const QString &sql) { test::execCommitted(otraEstacion, sql); }
    // The call's result is paired with the last dialog text, so the expected refusal message can
    // be checked along with the outcome.
    test::Escrito visto(bool ok) { return {ok, dialogs->lastText()}; }

    Modulo oficial;
    Database config;
    Database otraEstacion;
    // A read-committed, read-only transaction on the configuration database, which the requester
    // window receives through a callback.
    Transaction usuarios{config, Transaction::Mode::ReadCommittedReadOnly};
    // Each window is held by pointer, so `cerrarVentanas` can tell which one a case left open.
    std::unique_ptr<CatalogoSimple> simple;
    std::unique_ptr<Requisitantes> requisitantes;
    std::unique_ptr<Libres> libres;
    std::unique_ptr<Departamentos> departamentos;
    // `m_base` holds the open-transaction count noted by `empezar`, and `m_ventana` holds the
    // module whose attachment is being watched.
    int m_base = 0;
    Modulo *m_ventana = nullptr;
};

// Each case opens a window, provokes a write that is refused, and states the expected message, a
// check that the window is still open, and a statement on the same row for the other station to
// run.
TEST_F(RechazoSinBloqueoCatalogosTest, UnRechazoNoDejaLaFilaBloqueada)
{
    // These preferences are written before any case opens a window.
    setPreferencia(QStringLiteral("ActivSerieDepto"), QStringLiteral("S"));
    setPreferencia(QStringLiteral("ActPreDep"), QStringLiteral("S"));
    setPreferencia(QStringLiteral("HAB_PRESUPUESTOS"), QStringLiteral("N"));
    // Priority 71 becomes 'in use' once the document below refers to it.
    test::execCommitted(companyDatabase(),
                        QStringLiteral("INSERT INTO QZRQ_PRIORIDADES (PRIORIDAD_ID, NOMBRE) "
                                       "VALUES (71, 'Media')"));
    const int compras =
        departamento(QStringLiteral("Compras"), QStringLiteral("RCO"), QStringLiteral("CCO"));
    // Together with folio RCO000013 inserted below, the series has issued up to 13, while the next
    // consecutive is 14.
    test::execCommitted(companyDatabase(),
                        QStringLiteral("UPDATE QZRQ_DEPARTAMENTOS SET CONSEC_REQ = 14 WHERE "
                                       "DEPARTAMENTO_ID = %1")
                            .arg(compras));
    const int laura = requisitante(QStringLiteral("Laura"), QStringLiteral("COMPRADOR"), compras);
    // The priority, the requester and the department in use.
    documento({{QStringLiteral("PRIORIDAD_ID"), 71},
               {QStringLiteral("REQUISITANTE_ID"), laura},
               {QStringLiteral("DEPARTAMENTO_ID"), compras}});
    // This is the last folio issued for series RCO; a case uses it to reject a consecutive of 2 as
    // not above 13.
    test::execCommitted(companyDatabase(),
                        QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, "
                                       "TIPO_DOCTO, ESTATUS) VALUES (GEN_ID(ID_DOCTOS, 1), "
                                       "'RCO000013', CURRENT_DATE, 'R', 'N')"));
    // 81 'Proyecto' and 82 'Sede' let a rename of 82 to 'proyecto' clash with 81 when case is
    // ignored.
    test::execCommitted(companyDatabase(),
                        QStringLiteral("INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE, "
                                       "REQUERIDO) VALUES (81, 'Proyecto', 'N')"));
    test::execCommitted(companyDatabase(),
                        QStringLiteral("INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE, "
                                       "REQUERIDO) VALUES (82, 'Sede', 'N')"));
    // The budget row below is for the server's current year, so `ejercicio + 1` shows a different
    // year.
    const int ejercicio =
        scalar(QStringLiteral("SELECT FECHA FROM FECHA_SERVIDOR")).asDate().year();
    test::execCommitted(
        companyDatabase(),
        QStringLiteral("INSERT INTO QZRQ_DEPTOS_PRESUPUESTOS (DEPTO_PRESUPUESTO_ID, EJERCICIO, "
                       "DEPARTAMENTO_ID, PPTO01) VALUES (91, %1, %2, 100)")
            .arg(ejercicio)
            .arg(compras));
    // This inserts the department's single article row, which the article cases address as row 0.
    test::execCommitted(companyDatabase(),
                        QStringLiteral("INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, "
                                       "DEPARTAMENTO_ID, ARTICULO_ID) VALUES (7, %1, 1001)")
                            .arg(compras));

    const auto abrirSimple = [&] {
        empezar(modulo);
        simple = std::make_unique<CatalogoSimple>(modulo, prioridades());
        EXPECT_TRUE(simple->Abrir());
        // `Actualizar` leaves the priority catalogue in edit before the case changes a row.
        EXPECT_TRUE(simple->Actualizar());
    };
    const auto abrirRequisitante = [&] {
        empezar(modulo);
        requisitantes =
            std::make_unique<Requisitantes>(modulo, [this]() -> Transaction & { return usuarios; });
        requisitantes->setRequisitanteId(laura);
        EXPECT_TRUE(requisitantes->Abrir());
    };
    const auto abrirLibres = [&] {
        empezar(modulo);
        libres = std::make_unique<Libres>(modulo);
        EXPECT_TRUE(libres->IniciarVentana());
    };
    // The department in edit, as the budget officer leaves it after "Actualizar".
    const auto abrirDepartamento = [&] {
        // Department cases watch the budget officer's attachment, not `modulo`.
        empezar(oficial);
        departamentos = std::make_unique<Departamentos>(oficial);
        departamentos->setDepartamentoId(compras);
        EXPECT_TRUE(departamentos->Abrir());
        EXPECT_TRUE(departamentos->Actualizar());
    };
    const auto abierta = [&] { return ventanaAbierta(); };
    // Every department case ends with the other station advancing Compras' consecutive, which
    // needs the department row unlocked.
    const auto tomarFolio =
        QStringLiteral(
            "UPDATE QZRQ_DEPARTAMENTOS SET CONSEC_REQ = CONSEC_REQ + 1 WHERE DEPARTAMENTO_ID = %1")
            .arg(compras);

    const test::CasoRechazo casos[] = {
        {"a priority renamed elsewhere, renamed here",
         [&] {
             abrirSimple();
             // The rename is committed after the window has read the row, so the post's locked
             // re-read sees a changed name.
             enOtraEstacion(QStringLiteral(
                 "UPDATE QZRQ_PRIORIDADES SET NOMBRE = 'Alta' WHERE PRIORIDAD_ID = 71"));
             simple->tabla().ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("Urgente"));
             return visto(simple->tabla().post());
         },
         kMensajeModificado, abierta,
         QStringLiteral("UPDATE QZRQ_PRIORIDADES SET NOMBRE = 'Baja' WHERE PRIORIDAD_ID = 71")},
        {"a priority in use, deleted",
         [&] {
             abrirSimple();
             // The Yes answer is queued before `Eliminar`, so its confirmation proceeds and the
             // deletion is refused because a document uses priority 71.
             dialogs->answerYes();
             return visto(simple->Eliminar(0));
         },
         CatalogoSimple::kRelacionado, abierta,
         QStringLiteral("UPDATE QZRQ_PRIORIDADES SET NOMBRE = 'Media' WHERE PRIORIDAD_ID = 71")},
        {"a requester changed elsewhere, changed here",
         [&] {
             abrirRequisitante();
             // The requester is put in edit before the other station commits its change.
             EXPECT_TRUE(requisitantes->Actualizar());
             enOtraEstacion(QStringLiteral("UPDATE QZRQ_REQUISITANTES SET NOMBRE = 'Laura M.' "
                                           "WHERE REQUISITANTE_ID = %1")
                                .arg(laura));
             requisitantes->datos.NOMBRE = QStringLiteral("Laura Méndez");
             return visto(requisitantes->Guardar());
         },
         kMensajeModificado, abierta,
         QStringLiteral("UPDATE QZRQ_REQUISITANTES SET MAIL = 'laura@empresa.example' WHERE "
                        "REQUISITANTE_ID = %1")
             .arg(laura)},
        {"a requester in use, deleted",
         [&] {
             abrirRequisitante();
             dialogs->answerYes();
             return visto(requisitantes->Eliminar());
         },
         Requisitantes::kRelacionado, abierta,
         QStringLiteral("UPDATE QZRQ_REQUISITANTES SET MAIL = NULL WHERE REQUISITANTE_ID = %1")
             .arg(laura)},
        {"a custom field named as another",
         [&] {
             abrirLibres();
             TablaEditable &t = libres->tabla(Libres::Cotizaciones);
             // Row 82 is located by id, because the grid's row order is not relied on.
             t.ponerValor(t.buscar(QStringLiteral("LIBRE_COT_ID"), 82), QStringLiteral("NOMBRE"),
                          QStringLiteral("proyecto"));
             return visto(t.post());
         },
         Libres::kRegistrado, abierta,
         QStringLiteral("UPDATE QZRQ_LIBRES_COT SET REQUERIDO = 'S' WHERE LIBRE_COT_ID = 82")},
        {"a custom field changed elsewhere, deleted here",
         [&] {
             abrirLibres();
             enOtraEstacion(QStringLiteral(
                 "UPDATE QZRQ_LIBRES_COT SET REQUERIDO = 'N' WHERE LIBRE_COT_ID = 82"));
             TablaEditable &t = libres->tabla(Libres::Cotizaciones);
             return visto(t.borrar(t.buscar(QStringLiteral("LIBRE_COT_ID"), 82)));
         },
         kMensajeModificado, abierta,
         QStringLiteral("UPDATE QZRQ_LIBRES_COT SET REQUERIDO = 'S' WHERE LIBRE_COT_ID = 82")},
        {"a department's consecutive below the folios its series issued",
         [&] {
             abrirDepartamento();
             // A consecutive of 2 is not above the last issued folio, 13, so the save is refused.
             departamentos->datos.CONSEC_REQ = 2;
             return visto(departamentos->Guardar(QString()));
         },
         QStringLiteral("El siguiente folio de la serie RCO no puede ser menor o igual al último "
                        "folio emitido, RCO000013. Indique un consecutivo mayor a 13."),
         abierta, tomarFolio},
        {"a department saved without its budget's amounts",
         [&] {
             empezar(oficial);
             // The first month of the budget is zeroed elsewhere before the window reads it, so
             // the save finds its amounts missing.
             enOtraEstacion(QStringLiteral("UPDATE QZRQ_DEPTOS_PRESUPUESTOS SET PPTO01 = 0 WHERE "
                                           "DEPTO_PRESUPUESTO_ID = 91"));
             abrirDepartamento();
             departamentos->datos.MAIL = QStringLiteral("compras@empresa.example");
             return visto(departamentos->Guardar(QString()));
         },
         QStringLiteral("Los importes del presupuesto del departamento Compras no han sido "
                        "indicados.\rIndíquelo antes de continuar."),
         abierta, tomarFolio},
        {"a department in use, deleted",
         [&] {
             abrirDepartamento();
             dialogs->answerYes();
             return visto(departamentos->Eliminar());
         },
         Departamentos::kRelacionado, abierta, tomarFolio},
        {"a budget month changed here and elsewhere, another year shown",
         [&] {
             empezar(oficial);
             // The amount is set back to 100 after the earlier case zeroed it, so the window reads
             // 100; this side then sets 200, another station commits 300, and changing the year
             // writes the pending month and meets that change.
             enOtraEstacion(QStringLiteral("UPDATE QZRQ_DEPTOS_PRESUPUESTOS SET PPTO01 = 100 WHERE "
                                           "DEPTO_PRESUPUESTO_ID = 91"));
             abrirDepartamento();
             departamentos->ponerImporteMes(1, Decimal(200));
             enOtraEstacion(QStringLiteral("UPDATE QZRQ_DEPTOS_PRESUPUESTOS SET PPTO01 = 300 WHERE "
                                           "DEPTO_PRESUPUESTO_ID = 91"));
             return visto(departamentos->CambiarEjercicio(ejercicio + 1));
         },
         kMensajeModificado, abierta,
         QStringLiteral("UPDATE QZRQ_DEPTOS_PRESUPUESTOS SET PPTO02 = 5 WHERE "
                        "DEPTO_PRESUPUESTO_ID = 91")},
        {"an article of the department changed here and elsewhere",
         [&] {
             abrirDepartamento();
             enOtraEstacion(QStringLiteral("UPDATE QZRQ_DEPTOS_ARTICULOS SET PCTJE_AVISO = 10 "
                                           "WHERE DEPTO_ARTICULO_ID = 7"));
             // Here the value is 30, while another station has committed 10 since the window read
             // it.
             departamentos->articulos().ponerValor(0, QStringLiteral("PCTJE_AVISO"), 30);
             return visto(departamentos->articulos().post());
         },
         kMensajeModificado, abierta,
         QStringLiteral("UPDATE QZRQ_DEPTOS_ARTICULOS SET PCTJE_AVISO = 20 WHERE "
                        "DEPTO_ARTICULO_ID = 7")},
        {"an article of the department changed elsewhere, deleted here",
         [&] {
             abrirDepartamento();
             enOtraEstacion(QStringLiteral("UPDATE QZRQ_DEPTOS_ARTICULOS SET PCTJE_AVISO = 40 "
                                           "WHERE DEPTO_ARTICULO_ID = 7"));
             return visto(departamentos->articulos().borrar(0));
         },
         kMensajeModificado, abierta,
         QStringLiteral("UPDATE QZRQ_DEPTOS_ARTICULOS SET PCTJE_AVISO = 50 WHERE "
                        "DEPTO_ARTICULO_ID = 7")},
    };
    // All the cases run in order against the other station's attachment, with their outcomes read
    // through the shared dialogs.
    test::probarRechazosSinBloqueo(otraEstacion, *dialogs, casos);
}

} // namespace
