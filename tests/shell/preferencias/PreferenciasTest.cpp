/*
 * Tests the module preferences of a company. AsegurarPreferencias and LeerOCrearPreferencia create
 * each missing key with its default, and formularioDesdeValores turns stored values into the
 * FormularioPreferencias a window shows. GuardarPreferencias validates the form and writes only
 * the keys it changed. The series functions are tested the same way against folios that documents
 * already carry: ValidarSerie, PublicarSerie, EliminarSerie and the purchase-order series. Each
 * test works in a Transaction on the fixture's company and checks committed rows through valor,
 * filas and contar. Several tests attach a second Database as another workstation that saves
 * between this one's opening and its save, and expect a refusal or a lock conflict instead of an
 * overwrite.
 */
#include "common/errores/MensajeError.h"
#include "common/preferencias/FoliosModulo.h"
#include "common/textos/LimitesCaptura.h"
#include "db/DbError.h"
#include "shell/preferencias/Preferencias.h"
#include "shell/preferencias/PreferenciasCorreo.h"
#include "shell/preferencias/SeriesFolios.h"
#include "tests/shell/preferencias/PreferenciasTestSupport.h"
#include "tests/support/CambioInterpuesto.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::preferencias;
using test::kClavePrueba;

namespace {

// Every key with its default, in the order the window creates them ("*" for the
// installation's defaults, which are checked apart). The four budget-only keys are marked "+".
const char *const kClavesEsperadas =
    "TIPO_FOLIO=M RUTA=* REN1=1 OC1=S OC2=S OC3=S ACEPTAR_SIN_EXIS=N A1=S A2=S A3=S A4=S A5=S "
    "R1=S R2=S R3=S CL1=N CL2=N R4=N R5=N R6=N MOV_INV_TRASPASO=S MOV_INV_CONCEPTO_ID=0 "
    "PROV_DETALLE=N COSTO_COMPRA=U CIERRE_AUT=N MIN_CIERRRE=0 DESC_SC= DESC_RQ= "
    "ActNotifAutN1=N HrN1= MailsN1= MsjN1= ActNotifAutN1C=N "
    "ActNotifAutN2=N HrN2= MailsN2= MsjN2= ActNotifAutN2C=N "
    "ActivSerieDepto=N ActPreDep=S PreDepOpcEjercido=O ActPreUsu=S DecimalesUsar=3 RUTA_ARCHIVOS= "
    "ActNotifIFRN1=N MailsIFRN1= MsjIFRN1= ActNotifIFRN2=N MailsIFRN2= MsjIFRN2= "
    "HAB_PRESUPUESTOS=N SUBPROGRAMA= OFICIO= CLASE= INC_IMPUESTO=N +PERM_TRASP_CENTROS_COSTOS= "
    "+PERM_TRASP_TIPO_FONDOS= ACTIVAR_AUT_PRESUP_AUTOM=N +CREAR_POL_FISCALES= +TIPO_POLIZA= "
    "MAIL_SERVIDOR= MAIL_CORREOEMISOR= MAIL_USUARIO= MAIL_CONTRASENIA= MAIL_PUERTO= SSL=0 TLS=0 "
    "nR1=N nR2=N nC1=N nC2=N nRC1=N enR1= enR2= enC1= enC2= enRC1= nR3=N enR3=* MensajeNReq=";

// "NOMBRE=VALOR" of the expected keys, budget-only ones left out unless asked.
QStringList esperadas(bool conPresupuestos)
{
    // Entries come out in creation order: 76 without budgets and 80 with them.
    QStringList out;
    // Splitting on single spaces keeps entries with empty values, such as "DESC_SC=", as entries
    // of their own.
    for (QString e : QString::fromUtf8(kClavesEsperadas).split(u' ')) {
        // A "+" marks a budget-only key. It is dropped without budgets and stripped with them, so
        // "+TIPO_POLIZA=" becomes "TIPO_POLIZA=".
        if (e.startsWith(u'+')) {
            if (!conPresupuestos)
                continue;
            e.remove(0, 1);
        }
        // The "*" values are filled in from kRutaPorDefecto and kDireccionWebPorDefecto, so each
        // entry matches its row exactly.
        if (e.startsWith(QStringLiteral("RUTA=*")))
            e = QStringLiteral("RUTA=") + kRutaPorDefecto;
        if (e.startsWith(QStringLiteral("enR3=*")))
            e = QStringLiteral("enR3=") + kDireccionWebPorDefecto;
        out << e;
    }
    return out;
}

class PreferenciasTest : public test::PreferenciasDatabaseTest
{
protected:
    // The rows in the order they were created (ids come from one generator).
    QStringList tabla(Transaction &tr)
    {
        Query q(tr,
                QStringLiteral("SELECT NOMBRE, VALOR FROM QZRQ_PREFER_MOD ORDER BY ELEMENTO_ID"));
        q.execute();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.field(0).asString() + u'=' + q.field(1).asString();
        return out;
    }

    // The default passphrase is kClavePrueba, so passwords saved by tests can be read when the
    // form is reopened.
    FormularioPreferencias abrir(Transaction &tr, const QString &clave = kClavePrueba)
    {
        return CargarPreferencias(tr, clave);
    }

    // Opens, lets `cambiar` edit the form, saves; the result of the save.
    ResultadoGuardar abrirYGuardar(const std::function<void(FormularioPreferencias &)> &cambiar,
                                   const QString &clave = kClavePrueba)
    {
        // Opening, editing and saving share one transaction, as the window does between its
        // opening and its save.
        Transaction tr(db());
        FormularioPreferencias f = abrir(tr, clave);
        cambiar(f);
        return GuardarPreferencias(tr, f, clave);
    }
};

} // namespace

TEST_F(PreferenciasTest, OpeningAFreshCompanyCreatesEveryKeyWithItsDefault)
{
    // The company starts with no preference rows.
    ASSERT_EQ(filas(), 0);
    Transaction tr(db());
    const QHash<QString, QString> valores = AsegurarPreferencias(tr);
    EXPECT_EQ(tabla(tr), esperadas(false)) << "the budget-only keys wait for budgets";
    EXPECT_EQ(valores.size(), 76);
    EXPECT_EQ(valores.value("TIPO_FOLIO"), "M");
    EXPECT_EQ(valores.value("HAB_PRESUPUESTOS"), "N");
    EXPECT_FALSE(valores.contains("TIPO_POLIZA"));
    // The 76 rows exist only inside tr, and filas reads from outside it.
    EXPECT_EQ(filas(), 0) << "nothing is seen outside the window's transaction";

    // Opening again creates nothing more; cancelling drops them all.
    AsegurarPreferencias(tr);
    // A second call finds every key and inserts nothing, so there are still 76 rows.
    EXPECT_EQ(tabla(tr).size(), 76);
    tr.rollback();
    EXPECT_EQ(filas(), 0);
}

TEST_F(PreferenciasTest, WithBudgetsOnTheFourBudgetKeysAreCreatedToo)
{
    // Stored before opening: budgets on, OC1 at N and RUTA empty.
    fijar("HAB_PRESUPUESTOS", "S");
    fijar("OC1", "N");
    fijar("RUTA", "");
    Transaction tr(db());
    const QHash<QString, QString> valores = AsegurarPreferencias(tr);
    EXPECT_EQ(valores.size(), 80);
    EXPECT_EQ(valores.value("OC1"), "N") << "stored values are kept";
    // The empty stored RUTA stays empty instead of taking kRutaPorDefecto.
    EXPECT_EQ(valores.value("RUTA"), "") << "an empty value is a value";
    EXPECT_EQ(valores.value("TIPO_POLIZA"), "");
    QStringList creadas = tabla(tr);
    QStringList todas = esperadas(true);
    // These three rows were stored first and with other values. They are taken out of both lists
    // before comparing the keys the opening created.
    for (const char *k : {"HAB_PRESUPUESTOS", "OC1", "RUTA"}) {
        creadas.removeIf([&](const QString &e) { return e.startsWith(QString(k) + u'='); });
        todas.removeIf([&](const QString &e) { return e.startsWith(QString(k) + u'='); });
    }
    EXPECT_EQ(creadas, todas);
}

// Two administrators open the preferences of a company that lacks its keys, each at a
// workstation of their own. Both windows created every key, so the company ended with each one
// twice. A name has one row now: while the first window holds the keys it created, the second
// one's opening hears the lock message and creates nothing; once the first saved, the second
// opens on its rows. A key the other workstation stored between this opening's look-up and its
// insert is shown as stored.
TEST_F(PreferenciasTest, TwoAdministratorsOpeningThePreferencesOfACompanyWithoutThem)
{
    // Counts names that have more than one row; 0 means no key is duplicated.
    const QString repetidas =
        QStringLiteral("SELECT COUNT(*) FROM (SELECT NOMBRE FROM QZRQ_PREFER_MOD GROUP BY NOMBRE "
                       "HAVING COUNT(*) > 1)");
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    {
        // The other workstation creates the keys and holds them uncommitted.
        Transaction alla(otraEstacion);
        AsegurarPreferencias(alla);
        Transaction aqui(db());
        try {
            // This opening must fail on the other's pending rows instead of creating its own.
            AsegurarPreferencias(aqui);
            ADD_FAILURE() << "the keys were created twice";
        } catch (const DbError &e) {
            EXPECT_EQ(mensajeError(e, {QStringLiteral("No fue posible leer las preferencias del "
                                                      "módulo.")}),
                      kMensajeBloqueo);
        }
        // This side rolls back first; only then does the other commit its keys.
        aqui.rollback();
        alla.commit();
    }
    {
        Transaction aqui(db());
        // Now the stored rows are read, with OC1 at its default S.
        EXPECT_EQ(AsegurarPreferencias(aqui).value("OC1"), "S");
        aqui.commit();
    }
    EXPECT_EQ(contar(repetidas), 0);

    // Set off by this opening's insert of OC2: the other workstation's row, committed at once.
    exec("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'OC2'");
    // On the session's first OC2 insert, the trigger sets a context variable and inserts OC2 = N
    // in an autonomous transaction, committed at once as if by another workstation. The variable
    // stops that inner insert, which fires the same trigger, from doing it again.
    exec("CREATE TRIGGER PRUEBA_OC2_ENTRE FOR QZRQ_PREFER_MOD ACTIVE BEFORE INSERT POSITION 1 AS "
         "BEGIN IF (NEW.NOMBRE = 'OC2' AND RDB$GET_CONTEXT('USER_SESSION', 'PRUEBA_OC2') IS NULL) "
         "THEN BEGIN RDB$SET_CONTEXT('USER_SESSION', 'PRUEBA_OC2', 'S'); "
         "IN AUTONOMOUS TRANSACTION DO INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) "
         "VALUES (-1, 'OC2', 'N'); END END");
    // The trigger needs its own insert grant to write the row.
    exec("GRANT INSERT ON QZRQ_PREFER_MOD TO TRIGGER PRUEBA_OC2_ENTRE");
    {
        Transaction aqui(db());
        try {
            // The opening shows the N stored by the other side instead of its default S, and
            // raises no error.
            EXPECT_EQ(AsegurarPreferencias(aqui).value("OC2"), "N");
        } catch (const DbError &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        aqui.commit();
    }
    exec("DROP TRIGGER PRUEBA_OC2_ENTRE");
    // Still one row per name, and OC2 holds the other workstation's N.
    EXPECT_EQ(contar(repetidas), 0);
    EXPECT_EQ(valor("OC2"), "N");
}

TEST_F(PreferenciasTest, LeerOCrearShowsTheDefaultItCreated)
{
    fijar("SUBPROGRAMA", "");
    Transaction tr(db());
    // Created with N. A second call with another default returns the stored N.
    EXPECT_EQ(LeerOCrearPreferencia(tr, "INC_IMPUESTO", "N"), "N");
    EXPECT_EQ(LeerOCrearPreferencia(tr, "INC_IMPUESTO", "S"), "N") << "created once";
    // An existing empty value is returned as it is, not replaced by X.
    EXPECT_EQ(LeerOCrearPreferencia(tr, "SUBPROGRAMA", "X"), "");
    tr.commit();
    EXPECT_EQ(valor("INC_IMPUESTO"), "N");
}

TEST_F(PreferenciasTest, TheFormShowsTheValuesByTheRulesOfEachControl)
{
    // Each policy type is an id, a name and a letter. The name shown for a stored letter comes
    // from this list.
    const std::vector<TipoPoliza> tipos{
        {3, "Diario", "D"}, {2, "Egresos", "E"}, {1, "Ingresos", "I"}};
    // Concept names are built from the id, so the name shown proves which id was looked up.
    auto nombreConcepto = [](int id) { return QStringLiteral("concepto %1").arg(id); };
    auto formulario = [&](QHash<QString, QString> v) {
        return formularioDesdeValores(v, tipos, nombreConcepto, kClavePrueba);
    };

    FormularioPreferencias f = formulario({{"TIPO_FOLIO", "M"},
                                           {"PROV_DETALLE", "N"},
                                           {"MOV_INV_TRASPASO", "S"},
                                           {"MOV_INV_CONCEPTO_ID", "0"},
                                           {"SSL", "0"},
                                           {"TLS", "x"},
                                           {"COSTO_COMPRA", "L"},
                                           {"DecimalesUsar", "5"},
                                           {"ActPreDep", "x"},
                                           {"OC1", "x"},
                                           {"nR3", "S"}});
    EXPECT_EQ(f.tipoFolio, TipoFolio::Manual);
    EXPECT_FALSE(f.provDetalle);
    EXPECT_EQ(f.movimiento, MovimientoInventario::Traspaso);
    EXPECT_EQ(f.conceptoSalidaId, 0);
    EXPECT_FALSE(f.ssl);
    EXPECT_TRUE(f.tls) << "ticked for any value but 0";
    EXPECT_EQ(f.costoCompra, "L");
    EXPECT_EQ(f.decimalesUsar, 5);
    EXPECT_TRUE(f.actPreDep) << "ticked for any value but N";
    EXPECT_FALSE(f.oc1) << "ticked only for S";
    EXPECT_TRUE(f.notificaciones[5].activa);

    // One supplier per line forces the automatic folio over the stored M. A non-zero exit concept
    // gives Salida even with MOV_INV_TRASPASO at S. Unknown COSTO_COMPRA and decimals fall back to
    // U and 3.
    f = formulario({{"TIPO_FOLIO", "M"},
                    {"PROV_DETALLE", "x"},
                    {"MOV_INV_TRASPASO", "S"},
                    {"MOV_INV_CONCEPTO_ID", "41"},
                    {"COSTO_COMPRA", "?"},
                    {"DecimalesUsar", "tres"}});
    EXPECT_TRUE(f.provDetalle);
    EXPECT_EQ(f.tipoFolio, TipoFolio::Automatico)
        << "one supplier per line takes the automatic folio";
    EXPECT_EQ(f.movimiento, MovimientoInventario::Salida);
    EXPECT_EQ(f.conceptoSalidaId, 41);
    EXPECT_EQ(f.conceptoSalidaNombre, "concepto 41");
    EXPECT_EQ(f.costoCompra, "U");
    EXPECT_EQ(f.decimalesUsar, 3);
    // Nine decimals also read as 3, while five were kept.
    EXPECT_EQ(formulario({{"DecimalesUsar", "9"}}).decimalesUsar, 3);
    // An unknown folio type with no supplier per line selects neither option.
    EXPECT_EQ(formulario({{"TIPO_FOLIO", "Q"}, {"PROV_DETALLE", "N"}}).tipoFolio,
              TipoFolio::Ninguno);

    // Budget controls: unticked while budgets are off, whatever is stored.
    f = formulario(
        {{"HAB_PRESUPUESTOS", "N"}, {"INC_IMPUESTO", "S"}, {"ACTIVAR_AUT_PRESUP_AUTOM", "S"}});
    EXPECT_FALSE(f.incImpuesto);
    EXPECT_FALSE(f.activarAutPresupAutom);
    struct Caso
    {
        QString poliza, crear, centros;
        QString tipo;
        bool crearPol;
        QString centrosMostrado;
    };
    for (const Caso &c :
         {Caso{"", "", "", "Diario", true, "N"}, Caso{"I", "N", "G", "Ingresos", false, "G"},
          Caso{"Z", "S", "x", "Diario", true, "N"}}) {
        SCOPED_TRACE(c.poliza.toStdString());
        f = formulario({{"HAB_PRESUPUESTOS", "S"},
                        {"INC_IMPUESTO", "S"},
                        {"TIPO_POLIZA", c.poliza},
                        {"CREAR_POL_FISCALES", c.crear},
                        {"PERM_TRASP_CENTROS_COSTOS", c.centros}});
        // With budgets on, a stored S for INC_IMPUESTO is ticked.
        EXPECT_TRUE(f.incImpuesto);
        EXPECT_EQ(f.tipoPoliza, c.tipo);
        EXPECT_EQ(f.crearPolFiscales, c.crearPol);
        EXPECT_EQ(f.permTraspCentrosCostos, c.centrosMostrado);
    }
}

// An hours edit is checked as typed and never rewritten: "1,000" is a thousand hours, an empty
// edit is refused as no hours at all, and a text that is no whole number is refused naming the
// field.
TEST_F(PreferenciasTest, HoursOfAReminder)
{
    struct Caso
    {
        QString horas;
        std::optional<QString> aviso;
    };
    // kCampoHorasNivel1 is the field name the refusal messages carry.
    const QString campo = kCampoHorasNivel1;
    // 1 is refused and 2 accepted, matching the minimum message "mayor a 1".
    for (const Caso &c :
         {Caso{"", kHorasMinimas}, Caso{"1", kHorasMinimas}, Caso{"0", kHorasMinimas},
          Caso{"2", std::nullopt}, Caso{"24", std::nullopt}, Caso{"1,000", std::nullopt},
          Caso{"1.5", mensajeDecimalesDeMas(campo, kNumEntero)},
          Caso{"12a", mensajeNumeroNoValido(campo)}}) {
        SCOPED_TRACE(c.horas.toStdString());
        // nullopt means the hours are accepted.
        EXPECT_EQ(ValidarHoras(c.horas, campo), c.aviso);
    }
    EXPECT_EQ(kHorasMinimas, "Debe indicar un número mayor a 1");
}

// The window keeps its series rows open while documents of other workstations take folios:
// a post writes only what the user changed, never the consecutive it read back over one that
// moved on, and refuses a column both changed or a row that is gone.
TEST_F(PreferenciasTest, SeriesPostOnlyWhatTheUserChanged)
{
    struct Caso
    {
        const char *nombre;
        QString otra; // what another workstation commits meanwhile ("" for nothing)
        QString serie;
        int consecutivo; // as the user leaves the row
        std::optional<QString> mensaje;
        QString queda; // SERIE/CONSECUTIVO stored after the post ("" for no row)
    };
    // Plays documents taking folios: the consecutive moves from 7 to 41.
    const QString mueve = QStringLiteral("UPDATE QZRQ_FOLIOS SET CONSECUTIVO = 41 WHERE "
                                         "TIPO_DOCTO = 'R'");
    // The grid read RQ/7. After the move, a user's 7 equals what was read, so only a changed
    // series is written, as in RX with 41 kept. A user's 50 against the other's 41 is refused, and
    // 41 stays.
    const Caso casos[] = {
        {"series renamed while folios were taken", mueve, "RX", 7, std::nullopt, "RX/41"},
        {"nothing changed by the user", mueve, "RQ", 7, std::nullopt, "RQ/41"},
        {"consecutive changed by both", mueve, "RQ", 50, kSerieModificada, "RQ/41"},
        {"consecutive changed by the user alone", "", "RQ", 50, std::nullopt, "RQ/50"},
        {"series changed by the other, consecutive by the user",
         "UPDATE QZRQ_FOLIOS SET SERIE = 'RZ' WHERE TIPO_DOCTO = 'R'", "RQ", 50, std::nullopt,
         "RZ/50"},
        {"series changed by both", "UPDATE QZRQ_FOLIOS SET SERIE = 'RZ' WHERE TIPO_DOCTO = 'R'",
         "RX", 7, kSerieModificada, "RZ/7"},
        {"row deleted", "DELETE FROM QZRQ_FOLIOS WHERE TIPO_DOCTO = 'R'", "RX", 7, kSerieModificada,
         ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Series of every type but O are cleared; the O row stays in place.
        exec(QStringLiteral("DELETE FROM QZRQ_FOLIOS WHERE TIPO_DOCTO <> 'O'"));
        // Each pass starts from a single R row, RQ with consecutive 7.
        exec(QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
                            "VALUES (-1, 'RQ', 7, 'R')"));
        Transaction tr(db());
        std::vector<SerieFolio> filas = LeerSeriesDocumentos(tr);
        ASSERT_EQ(filas.size(), 1u);
        // Committed through the fixture's helper after the grid read its rows and before the post.
        if (!c.otra.isEmpty())
            exec(c.otra);
        SerieFolio fila = filas.front();
        fila.serie = c.serie;
        fila.consecutivo = c.consecutivo;
        EXPECT_EQ(PublicarSerie(tr, fila), c.mensaje);
        tr.commit();
        Transaction lectura(db());
        QString queda;
        // A single row is expected, so the last one read is the stored one. With no row, queda
        // stays empty.
        for (const SerieFolio &f : LeerSeriesDocumentos(lectura))
            queda = f.serie + u'/' + QString::number(f.consecutivo.value_or(-1));
        EXPECT_EQ(queda, c.queda);
        // An accepted post updates fila to what was written: RX/41 rather than the RX/7 the user
        // left.
        if (!c.mensaje)
            EXPECT_EQ(fila.serie + u'/' + QString::number(*fila.consecutivo), c.queda)
                << "the row shows what was written";
    }
}

// A document of another workstation taking a folio holds the series row: the post stops at
// once with the lock conflict instead of waiting or writing over it.
TEST_F(PreferenciasTest, SeriesHeldByAnotherWorkstationStopAtOnce)
{
    exec(QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
                        "VALUES (-1, 'RQ', 7, 'R')"));
    Transaction tr(db());
    SerieFolio fila = LeerSeriesDocumentos(tr).front();
    // A second transaction on the same database holds the RQ row through BloquearSerie and stays
    // open during the post.
    Transaction otra(db());
    FoliosModulo(otra).BloquearSerie(QStringLiteral("RQ"), QStringLiteral("R"));
    fila.serie = QStringLiteral("RX");
    // The post must throw a lock conflict at once instead of waiting on the other transaction.
    try {
        PublicarSerie(tr, fila);
        ADD_FAILURE() << "posted over a held row";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
}

TEST_F(PreferenciasTest, SeriesChecksTheirMessagesAndPosting)
{
    struct Caso
    {
        QString tipo, serie;
        std::optional<int> consecutivo;
        std::optional<QString> mensaje;
        int queda;
    };
    // Series and consecutive together may take nine characters. ABC with 999999 is 3 + 6 = 9 and
    // passes, while 1000000 makes 10 and is refused.
    const Caso casos[] = {
        {"R", "AB", 1234567, std::nullopt, 1234567},  // 9 characters together
        {"R", "AB", 12345678, kFolioLargo, 12345678}, // 10
        {"C", "ABC", std::nullopt, std::nullopt, 1},  // an empty consecutive becomes 1
        {"C", "ABC", 999999, std::nullopt, 999999},
        {"C", "ABC", 1000000, kFolioLargo, 1000000},
        {"R", "", 5, kSerieIncompleta, 5},
        {"R", "  ", 5, kSerieIncompleta, 5},
        {"", "X", 5, kSerieIncompleta, 5},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE((c.tipo + u'/' + c.serie).toStdString());
        // A folioId of -1 marks a row not yet posted.
        SerieFolio f{-1, c.tipo, c.serie, c.consecutivo};
        EXPECT_EQ(ValidarSerie(f), c.mensaje);
        // For kFolioLargo the consecutive is left as given. The empty one became 1 only in the
        // accepted case.
        if (!c.mensaje || *c.mensaje == kFolioLargo) {
            EXPECT_EQ(f.consecutivo, c.queda);
        }
    }

    Transaction tr(db());
    SerieFolio nueva{-1, "R", "RQ", std::nullopt};
    // A new row is inserted and takes the id the database gave it.
    ASSERT_EQ(PublicarSerie(tr, nueva), std::nullopt);
    EXPECT_GT(nueva.folioId, 0) << "the id the trigger gave";
    SerieFolio rechazada{-1, "C", "LARGA", 123456};
    // LARGA with 123456 is 5 + 6 = 11 characters. It is refused before any insert, so folioId
    // stays -1.
    EXPECT_EQ(PublicarSerie(tr, rechazada), kFolioLargo);
    EXPECT_EQ(rechazada.folioId, -1);
    nueva.consecutivo = 40;
    // nueva now carries its id, so this post updates its consecutive to 40.
    ASSERT_EQ(PublicarSerie(tr, nueva), std::nullopt);
    SerieFolio cotizacion{-1, "C", "RQ", 7};
    // The same series under type C is accepted.
    ASSERT_EQ(PublicarSerie(tr, cotizacion), std::nullopt) << "the same series for another type";
    SerieFolio repetida{-1, "R", "RQ", 1};
    try {
        // A second R row for RQ is refused by the database as a unique violation, not with a
        // message.
        PublicarSerie(tr, repetida);
        ADD_FAILURE() << "a series repeated for one type was accepted";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
    // Two rows, C before R. The refused and duplicate rows are absent.
    const auto filas = LeerSeriesDocumentos(tr);
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].tipoDocto, "C");
    EXPECT_EQ(filas[1].tipoDocto, "R");
    EXPECT_EQ(filas[1].serie, "RQ");
    EXPECT_EQ(filas[1].consecutivo, 40);
    // Deleting the C row leaves only the R row.
    EXPECT_EQ(EliminarSerie(tr, cotizacion), std::nullopt);
    EXPECT_EQ(LeerSeriesDocumentos(tr).size(), 1u);

    // The purchase-order series offered are OC and OCA.
    EXPECT_EQ(LeerSeriesCompras(tr), (QStringList{"OC", "OCA"}));
    EXPECT_EQ(LeerSerieOrdenCompra(tr), "");
    // The second argument is the series stored before each call: empty at first, then OC.
    EXPECT_TRUE(GuardarSerieOrdenCompra(tr, "OC", ""));
    EXPECT_TRUE(GuardarSerieOrdenCompra(tr, "OCA", "OC"));
    EXPECT_EQ(LeerSerieOrdenCompra(tr), "OCA");
    tr.commit();
    // Both saves leave a single O row.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_FOLIOS WHERE TIPO_DOCTO = 'O'"), 1);
}

// The consecutive is the next number a series gives. A row may not be left at or below the
// highest folio its documents already carry: every later save would meet a folio already
// registered. Judged on the documents stored when the row is posted.
TEST_F(PreferenciasTest, ASeriesMayNotGoBackOverTheFoliosItIssued)
{
    struct Caso
    {
        const char *nombre;
        QString tipo, serie; // the row as the user leaves it: "RQ"/"R" is stored, "CQ"/"C" too
        int consecutivo;
        bool nueva; // a new row rather than the stored one of that type
        std::optional<QString> mensaje;
    };
    // Among type R documents the highest RQ folio is RQ0000013, the cancelled one. The longer RQX
    // series and the @ folio do not count.
    const QString ultimoRq = QStringLiteral(
        "El siguiente folio de la serie RQ no puede ser menor o igual al último folio emitido, "
        "RQ0000013. Indique un consecutivo mayor a 13.");
    // 2 and 13 are refused and 14 passes. CQ has no folios of type C, so 3 passes below its stored
    // 5. Renamed to RQ under type C, it meets the type C document RQ0000020 and needs more than
    // 20. A new xy meets XY0000007.
    const Caso casos[] = {
        {"below the highest issued", "R", "RQ", 2, false, ultimoRq},
        {"the highest issued itself", "R", "RQ", 13, false, ultimoRq},
        {"the number after it", "R", "RQ", 14, false, std::nullopt},
        // Neither the requests' folios nor those of a longer series that starts alike count.
        {"a series that issued none", "C", "CQ", 3, false, std::nullopt},
        {"renamed onto a series with folios of its type", "C", "RQ", 20, false,
         QStringLiteral("El siguiente folio de la serie RQ no puede ser menor o igual al último "
                        "folio emitido, RQ0000020. Indique un consecutivo mayor a 20.")},
        // Folios carry their series upper-cased.
        {"a new series over folios a deleted one issued", "C", "xy", 1, true,
         QStringLiteral("El siguiente folio de la serie xy no puede ser menor o igual al último "
                        "folio emitido, XY0000007. Indique un consecutivo mayor a 7.")},
        {"a new series above them", "C", "XY", 8, true, std::nullopt},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec(QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ"));
        // Clears the documents and every series but the O row, then stores CQ/5 for type C and
        // RQ/30 for type R.
        exec(QStringLiteral("DELETE FROM QZRQ_FOLIOS WHERE TIPO_DOCTO <> 'O'"));
        exec(QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
                            "VALUES (-1, 'CQ', 5, 'C')"));
        exec(QStringLiteral("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) "
                            "VALUES (-1, 'RQ', 30, 'R')"));
        Transaction tr(db());
        // Read before the documents below are inserted.
        const std::vector<SerieFolio> filas = LeerSeriesDocumentos(tr);
        // Documents stored after the grid read its rows count as well.
        const char *const documentos[][3] = {
            {"RQ0000012", "R", "N"}, {"RQ0000013", "R", "C"}, // a cancelled one keeps its folio
            {"RQX000050", "R", "N"}, {"@00000099", "R", "N"}, // a longer series, a temporary
            {"RQ0000020", "C", "N"}, {"XY0000007", "C", "N"},
        };
        // Document ids start at 101.
        int id = 100;
        for (const auto &d : documentos)
            exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, "
                                "TIPO_DOCTO, ESTATUS) VALUES (:ID, :F, CURRENT_DATE, :T, :E)"),
                 {{"ID", ++id},
                  {"F", QString::fromLatin1(d[0])},
                  {"T", QString::fromLatin1(d[1])},
                  {"E", QString::fromLatin1(d[2])}});
        SerieFolio fila{-1, c.tipo, c.serie, c.consecutivo};
        // Unless the row is new, the stored row of that type is copied to keep its id, then given
        // the user's series and consecutive.
        if (!c.nueva)
            for (const SerieFolio &f : filas)
                if (f.tipoDocto == c.tipo) {
                    fila = f;
                    fila.serie = c.serie;
                    fila.consecutivo = c.consecutivo;
                }
        EXPECT_EQ(PublicarSerie(tr, fila), c.mensaje);
        tr.commit();
        // Counts rows with exactly the user's series, type and consecutive: 0 after a refusal, 1
        // after a post.
        const int guardada = contar(
            QStringLiteral("SELECT COUNT(*) FROM QZRQ_FOLIOS WHERE SERIE = '%1' AND TIPO_DOCTO = "
                           "'%2' AND CONSECUTIVO = %3")
                .arg(c.serie, c.tipo)
                .arg(c.consecutivo));
        EXPECT_EQ(guardada, c.mensaje ? 0 : 1) << "a refused row writes nothing";
    }
}

TEST_F(PreferenciasTest, HostCataloguesOffered)
{
    Transaction tr(db());
    QStringList conceptos;
    // Each offered exit concept as its id and name, in the order returned.
    for (const ConceptoSalida &c : LeerConceptosSalida(tr))
        conceptos << QStringLiteral("%1 %2").arg(c.conceptoInId).arg(c.nombre);
    // Exits with automatic folio only, never the transfer (36).
    EXPECT_EQ(conceptos, (QStringList{"42 Salida a producción", "41 Salida por consumo interno"}));
    // Concept 43 still has a name although it is not offered.
    EXPECT_EQ(NombreConcepto(tr, 43), "Salida por merma");
    // The first policy type listed is Diario.
    EXPECT_EQ(LeerTiposPolizas(tr).front().nombre, "Diario");
}

TEST_F(PreferenciasTest, SaveGuardsWriteNothing)
{
    // 101 characters, one more than the 100 accepted at the end of this test.
    const QString largo = QString(101, u'x');
    struct Caso
    {
        const char *nombre;
        std::function<void(FormularioPreferencias &)> cambiar;
        QString mensaje;
        ResultadoGuardar::Foco foco;
        // Cases with a passphrase of their own override this default; an empty one stands for
        // none.
        QString clave = kClavePrueba;
    };
    const Caso casos[] = {
        {"neither article nor description", [](FormularioPreferencias &f) { f.r1 = f.r2 = false; },
         kFaltaArticuloODescripcion, ResultadoGuardar::Foco::R1},
        {"automatic folio without purchase-order series",
         [](FormularioPreferencias &f) {
             f.tipoFolio = TipoFolio::Automatico;
             // A single blank counts as no series.
             f.serieOrdenCompra = " ";
         },
         kFaltaSerieOrdenCompra, ResultadoGuardar::Foco::SerieOrdenCompra},
        {"a new password and no passphrase",
         [](FormularioPreferencias &f) {
             f.contraseniaCorreo = "secreta";
             f.contraseniaModificada = true;
         },
         kSinClaveCifrado, ResultadoGuardar::Foco::Contrasenia, QString()},
        {"a new password and a malformed passphrase",
         [](FormularioPreferencias &f) {
             // This case pairs the new password with the passphrase "abc", which is refused with
             // the same message as none.
             f.contraseniaCorreo = "secreta";
             f.contraseniaModificada = true;
         },
         kSinClaveCifrado, ResultadoGuardar::Foco::Contrasenia, QStringLiteral("abc")},
        {"a password too long to store",
         [](FormularioPreferencias &f) {
             // 62 single-byte characters are refused as too long to store.
             f.contraseniaCorreo = QString(62, u'p');
             f.contraseniaModificada = true;
         },
         kContraseniaLarga, ResultadoGuardar::Foco::Contrasenia},
        {"a notification message over 100 characters",
         [&](FormularioPreferencias &f) { f.mensajeNReq = largo; }, kMensajeNotificacionLargo,
         ResultadoGuardar::Foco::MensajeNReq},
        {"minutes that are no whole number",
         [](FormularioPreferencias &f) {
             f.cierreAut = true;
             f.minCierre = "1.5";
         },
         mensajeDecimalesDeMas(kCampoMinutosCierre, kNumEntero), ResultadoGuardar::Foco::MinCierre},
        {"level 2 hours that are no number",
         [](FormularioPreferencias &f) {
             // "1,0" is refused as no number, while "1,000" passes as a thousand.
             f.nivel2 = {true, "1,0", "", "", false};
         },
         mensajeNumeroNoValido(kCampoHorasNivel2), ResultadoGuardar::Foco::HorasNivel2},
        // The hours as leaving their edit refuses them: the save leaves no edit.
        {"level 1 hours of 1",
         [](FormularioPreferencias &f) {
             f.nivel1 = {true, "1", "ana@ejemplo.mx", "", false};
         },
         kHorasMinimas, ResultadoGuardar::Foco::HorasNivel1},
        {"level 2 hours left empty",
         [](FormularioPreferencias &f) {
             f.nivel2 = {true, "", "ana@ejemplo.mx", "", false};
         },
         kHorasMinimas, ResultadoGuardar::Foco::HorasNivel2},
        {"level 2 hours of 0, level 1 passing",
         [](FormularioPreferencias &f) {
             f.nivel1 = {true, "2", "", "", false};
             // Level 1 passes with 2, so the focus goes to the level 2 edit.
             f.nivel2 = {true, "0", "", "", false};
         },
         kHorasMinimas, ResultadoGuardar::Foco::HorasNivel2},
        {"rows per line that are no number", [](FormularioPreferencias &f) { f.ren1 = "a"; },
         mensajeNumeroNoValido(kCampoRenglones), ResultadoGuardar::Foco::Renglones},
        {"rows per line of two digits", [](FormularioPreferencias &f) { f.ren1 = "12"; },
         mensajeExcedeColumna(QStringLiteral("el número de renglones de la requisición"),
                              kNumRenglones),
         ResultadoGuardar::Foco::Renglones},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Transaction tr(db());
        FormularioPreferencias f = abrir(tr, c.clave);
        // Set first, so that any write by a refused save would show OC1 at N.
        f.oc1 = false; // would be written first
        c.cambiar(f);
        const ResultadoGuardar r = GuardarPreferencias(tr, f, c.clave);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, c.mensaje);
        EXPECT_EQ(r.foco, c.foco);
        ASSERT_TRUE(tr.active()) << "nothing committed: cancel still drops the opening";
        Query oc1(tr, "SELECT VALOR FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'OC1'");
        oc1.execute();
        // OC1 still holds its default S, so nothing of this save was written.
        EXPECT_EQ(oc1.field(0).asString(), "S");
        tr.rollback();
        // The rollback also drops the keys the opening created.
        EXPECT_EQ(filas(), 0);
    }
    // 100 characters are accepted.
    EXPECT_TRUE(
        abrirYGuardar([](FormularioPreferencias &f) { f.mensajeNReq = QString(100, u'y'); }).ok);
    // Exactly 100 characters are stored as given.
    EXPECT_EQ(valor("MensajeNReq"), QString(100, u'y'));
}

TEST_F(PreferenciasTest, SaveWritesEveryKeyAndReopensTheSame)
{
    FormularioPreferencias guardado;
    const ResultadoGuardar r = abrirYGuardar([&](FormularioPreferencias &f) {
        f.tipoFolio = TipoFolio::Automatico;
        f.serieOrdenCompra = "OCA";
        f.oc2 = false;
        f.aceptarSinExis = true;
        f.movimiento = MovimientoInventario::Salida;
        f.conceptoSalidaId = 41;
        f.ruta = "/srv/reportes";
        f.ren1 = "2";
        f.a4 = false;
        f.r6 = true;
        f.cl2 = true;
        f.costoCompra = "L";
        f.decimalesUsar = 2;
        f.cierreAut = true;
        f.minCierre = "15";
        f.descRq = "Requisición de";
        f.nivel1 = {true, "4", "ana@ejemplo.mx;luis@ejemplo.mx", "Falta autorizar", true};
        f.actPreDep = false;
        f.preDepOpcEjercido = "S";
        f.fueraDeRango2 = {true, "jefe@ejemplo.mx", "Fuera de rango"};
        f.subprograma = "0102";
        f.mailServidor = "smtp.ejemplo.mx";
        f.mailCorreoEmisor = "compras@ejemplo.mx";
        f.mailPuerto = "587";
        f.tls = true;
        f.notificaciones[2] = {true, "C1"};
        f.notificaciones[5] = {true, "https://aprobar.ejemplo.mx/"};
        f.mensajeNReq = "Requisición [FOLIO]";
        // Kept to compare the reopened form with what was set.
        guardado = f;
    });
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    // Choices are stored as letters: Automatico as A, and Salida as MOV_INV_TRASPASO N.
    EXPECT_EQ(valor("TIPO_FOLIO"), "A");
    EXPECT_EQ(valor("MOV_INV_TRASPASO"), "N");
    EXPECT_EQ(valor("MOV_INV_CONCEPTO_ID"), "41");
    EXPECT_EQ(valor("MIN_CIERRRE"), "15");
    EXPECT_EQ(valor("MAIL_USUARIO"), "compras@ejemplo.mx") << "always the sender address";
    EXPECT_EQ(valor("TLS"), "1");
    EXPECT_EQ(valor("SSL"), "0");
    // nivel1's consolidar flag is stored as ActNotifAutN1C = S.
    EXPECT_EQ(valor("ActNotifAutN1C"), "S");
    EXPECT_EQ(valor("HrN2"), "<null>") << "an unticked reminder clears its values";
    // fueraDeRango1 was never ticked, so its message is cleared too.
    EXPECT_EQ(valor("MsjIFRN1"), "<null>");
    // The chosen purchase-order series is stored as the O row of QZRQ_FOLIOS.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_FOLIOS WHERE TIPO_DOCTO = 'O' AND SERIE = 'OCA'"),
              1);

    Transaction tr(db());
    const FormularioPreferencias f = abrir(tr);
    EXPECT_EQ(f.tipoFolio, TipoFolio::Automatico);
    EXPECT_EQ(f.serieOrdenCompra, "OCA");
    EXPECT_FALSE(f.oc2);
    EXPECT_TRUE(f.aceptarSinExis);
    EXPECT_EQ(f.movimiento, MovimientoInventario::Salida);
    // The concept name is looked up again from the stored id 41.
    EXPECT_EQ(f.conceptoSalidaNombre, "Salida por consumo interno");
    EXPECT_EQ(f.ruta, guardado.ruta);
    EXPECT_EQ(f.ren1, "2");
    EXPECT_FALSE(f.a4);
    EXPECT_TRUE(f.r6);
    EXPECT_TRUE(f.cl2);
    EXPECT_EQ(f.costoCompra, "L");
    EXPECT_EQ(f.decimalesUsar, 2);
    EXPECT_TRUE(f.cierreAut);
    EXPECT_EQ(f.descRq, guardado.descRq);
    EXPECT_EQ(f.nivel1.correos, guardado.nivel1.correos);
    EXPECT_TRUE(f.nivel1.consolidar);
    EXPECT_FALSE(f.nivel2.activo);
    EXPECT_FALSE(f.actPreDep);
    EXPECT_EQ(f.preDepOpcEjercido, "S");
    EXPECT_EQ(f.fueraDeRango2.mensaje, "Fuera de rango");
    EXPECT_EQ(f.subprograma, "0102");
    EXPECT_EQ(f.mailPuerto, "587");
    EXPECT_TRUE(f.notificaciones[2].activa);
    EXPECT_EQ(f.notificaciones[5].texto, "https://aprobar.ejemplo.mx/");
    EXPECT_EQ(f.mensajeNReq, guardado.mensajeNReq);
    tr.rollback();

    // Auto-close off: the minutes are left as they were.
    ASSERT_TRUE(abrirYGuardar([](FormularioPreferencias &f) {
                    f.cierreAut = false;
                    f.minCierre = "0";
                }).ok);
    EXPECT_EQ(valor("CIERRE_AUT"), "N");
    // With auto-close off, the stored 15 stays and the form's 0 is not written.
    EXPECT_EQ(valor("MIN_CIERRRE"), "15");
}

TEST_F(PreferenciasTest, BudgetKeysAreNotLostWhenBudgetsAreSwitchedOnInTheSameSession)
{
    // Opened with budgets off: the four keys have no row yet.
    ASSERT_TRUE(abrirYGuardar([](FormularioPreferencias &f) {
                    EXPECT_FALSE(f.habPresupuestos);
                    // Budgets are turned on in the same form that was opened without their keys.
                    f.habPresupuestos = true;
                    f.permTraspCentrosCostos = "G";
                    f.permTraspTipoFondos = "S";
                    f.crearPolFiscales = false;
                    f.tipoPoliza = "Egresos";
                    f.incImpuesto = true;
                }).ok);
    EXPECT_EQ(valor("HAB_PRESUPUESTOS"), "S");
    EXPECT_EQ(valor("PERM_TRASP_CENTROS_COSTOS"), "G");
    EXPECT_EQ(valor("PERM_TRASP_TIPO_FONDOS"), "S");
    EXPECT_EQ(valor("CREAR_POL_FISCALES"), "N");
    // The policy name Egresos is stored as its letter E.
    EXPECT_EQ(valor("TIPO_POLIZA"), "E");
    EXPECT_EQ(valor("INC_IMPUESTO"), "S");
    // The save created the four budget keys: 76 + 4 = 80.
    EXPECT_EQ(filas(), 80);

    Transaction tr(db());
    const FormularioPreferencias f = abrir(tr);
    EXPECT_EQ(f.permTraspCentrosCostos, "G");
    EXPECT_EQ(f.tipoPoliza, "Egresos");
    EXPECT_FALSE(f.crearPolFiscales);
    // Reopening finds all four and adds no rows.
    EXPECT_EQ(filas(), 80);
}

TEST_F(PreferenciasTest, BudgetKeysNeverShownAreNeitherCreatedNorOverwritten)
{
    // An unchanged save with budgets off creates no budget key.
    ASSERT_TRUE(abrirYGuardar([](FormularioPreferencias &) {}).ok);
    EXPECT_EQ(valor("PERM_TRASP_CENTROS_COSTOS"), std::nullopt);
    EXPECT_EQ(filas(), 76);

    // Stored directly while budgets stay off.
    fijar("PERM_TRASP_CENTROS_COSTOS", "G");
    fijar("TIPO_POLIZA", "I");
    ASSERT_TRUE(abrirYGuardar([](FormularioPreferencias &f) { f.incImpuesto = false; }).ok);
    // The save neither overwrote nor cleared keys the form never showed.
    EXPECT_EQ(valor("PERM_TRASP_CENTROS_COSTOS"), "G");
    EXPECT_EQ(valor("TIPO_POLIZA"), "I");
}

TEST_F(PreferenciasTest, ADatabaseErrorUndoesOnlyThisSave)
{
    Transaction tr(db());
    FormularioPreferencias f = abrir(tr);
    // Written before the failing value, so its state shows whether earlier writes of this save
    // survived.
    f.oc1 = false;
    // 150 characters in the level 1 mail list make the database refuse the write.
    f.nivel1 = {true, "3", QString(150, u'm'), "", false}; // longer than the column
    EXPECT_THROW(GuardarPreferencias(tr, f, kClavePrueba), DbError);
    // The exception leaves the window's transaction open.
    ASSERT_TRUE(tr.active());
    Query q(tr, "SELECT VALOR FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'OC1'");
    q.execute();
    EXPECT_EQ(q.field(0).asString(), "S") << "rolled back to where the save started";
    q.close();
    // The 76 keys the opening created are still pending in tr.
    EXPECT_EQ(tabla(tr).size(), 76) << "the opening is still pending";
}

// Two administrators open the preferences at two workstations. The save wrote every key from
// its window's copy, so the second save took back what the first stored (its mail server). Now
// each save writes only the keys its window changed, after reading them again under a lock, and
// refuses a key the other workstation changed too, writing nothing.
TEST_F(PreferenciasTest, DosAdministradoresGuardanLasPreferencias)
{
    ASSERT_TRUE(abrirYGuardar([](FormularioPreferencias &) {}).ok) << "every key has its row";
    // A second attachment plays the other workstation.
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    struct Caso
    {
        const char *que;
        std::function<void(FormularioPreferencias &)> alla; // saved there first
        std::function<void(FormularioPreferencias &)> aqui; // then here
        std::optional<QString> mensaje;                     // this save's refusal
        QString servidor, oc1, horas;
    };
    // When the two saves touch different keys both are kept. For example, OC1 becomes N from here
    // and smtp.otra.mx is kept from there, and hours typed there as 1,000 are stored as 1000. When
    // both change MAIL_SERVIDOR, this save is refused and its OC1 is not written either.
    const Caso casos[] = {
        {"mail server there, a check box here",
         [](FormularioPreferencias &f) { f.mailServidor = "smtp.otra.mx"; },
         [](FormularioPreferencias &f) { f.oc1 = false; }, std::nullopt, "smtp.otra.mx", "N", ""},
        {"reminder there, mail server here",
         [](FormularioPreferencias &f) {
             f.nivel1 = {true, "1,000", "ana@ejemplo.mx", "", false};
         },
         [](FormularioPreferencias &f) { f.mailServidor = "smtp.aqui.mx"; }, std::nullopt,
         "smtp.aqui.mx", "S", "1000"},
        {"the mail server at both",
         [](FormularioPreferencias &f) { f.mailServidor = "smtp.otra.mx"; },
         [](FormularioPreferencias &f) {
             f.oc1 = false;
             f.mailServidor = "smtp.aqui.mx";
         },
         kMensajeModificado, "smtp.otra.mx", "S", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        // As the first save left them.
        exec("UPDATE QZRQ_PREFER_MOD SET VALOR = '' WHERE NOMBRE = 'MAIL_SERVIDOR'");
        exec("UPDATE QZRQ_PREFER_MOD SET VALOR = NULL WHERE NOMBRE IN ('HrN1', 'MailsN1', "
             "'MsjN1')");
        exec("UPDATE QZRQ_PREFER_MOD SET VALOR = 'S' WHERE NOMBRE = 'OC1'");
        exec("UPDATE QZRQ_PREFER_MOD SET VALOR = 'N' WHERE NOMBRE = 'ActNotifAutN1'");
        Transaction aqui(db());
        FormularioPreferencias deAqui = abrir(aqui);
        {
            // The other workstation opens after this one and saves before this one does.
            Transaction alla(otraEstacion);
            FormularioPreferencias deAlla = abrir(alla);
            c.alla(deAlla);
            ASSERT_TRUE(GuardarPreferencias(alla, deAlla, kClavePrueba).ok);
        }
        c.aqui(deAqui);
        const ResultadoGuardar r = GuardarPreferencias(aqui, deAqui, kClavePrueba);
        EXPECT_EQ(r.ok, !c.mensaje);
        if (c.mensaje) {
            EXPECT_EQ(r.mensaje, *c.mensaje);
            EXPECT_TRUE(aqui.active()) << "the window stays open, its work pending";
            aqui.rollback();
        }
        EXPECT_EQ(valor("MAIL_SERVIDOR"), c.servidor);
        EXPECT_EQ(valor("OC1"), c.oc1);
        // valor gives "<null>" for a NULL value, which is how the reset left the hours.
        EXPECT_EQ(valor("HrN1"), c.horas.isEmpty() ? QStringLiteral("<null>") : c.horas);
    }
}

// The save holds the keys it writes from their re-read to its commit: another workstation
// changing the mail server at the moment this save writes it (CambioInterpuesto) meets the
// lock, and neither value is stored.
TEST_F(PreferenciasTest, UnaPreferenciaCambiadaEntreLaRelecturaYLaEscrituraNoSePisa)
{
    // The first save gives MAIL_SERVIDOR its row, with an empty value.
    ASSERT_TRUE(abrirYGuardar([](FormularioPreferencias &) {}).ok);
    Transaction tr(db());
    FormularioPreferencias f = abrir(tr);
    f.mailServidor = "smtp.aqui.mx";
    // The interposed change names its row by table and key, and gives the assignment it tries to
    // make.
    test::CambioInterpuesto cambio(
        db(), test::CambioInterpuesto::Fila{"QZRQ_PREFER_MOD", {{"NOMBRE", "'MAIL_SERVIDOR'"}}},
        QStringLiteral("VALOR = 'smtp.otra.mx'"));
    try {
        GuardarPreferencias(tr, f, kClavePrueba);
        ADD_FAILURE() << "saved over the other workstation's change";
    } catch (const DbError &e) {
        // The save stops with a lock conflict instead of writing.
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    tr.rollback();
    // The other change met the lock and did not stay. The value remains the empty one the first
    // save left.
    EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
    EXPECT_FALSE(cambio.seQuedo());
    EXPECT_EQ(valor("MAIL_SERVIDOR"), "");
}

// The purchase-order series of the automatic folio is one more setting two administrators may
// save: a window that left it as it read it keeps the series the other chose; one that changed
// it too is refused, writing nothing.
TEST_F(PreferenciasTest, LaSerieDeOrdenesDeCompraDeOtraEstacionNoSePisa)
{
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    struct Caso
    {
        const char *que;
        QString aqui; // the series chosen here ("OCA" is the one read)
        std::optional<QString> mensaje;
        QString oc1, serie;
    };
    // The other side changes the series to OC. Leaving OCA as read here keeps OC and writes OC1 as
    // N. Choosing OCX here too is refused, so OC1 stays S and the series stays OC.
    const Caso casos[] = {
        {"left as read here", "OCA", std::nullopt, "N", "OC"},
        {"changed here too", "OCX", kMensajeModificado, "S", "OC"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        // Each pass first stores OCA with the automatic folio and OC1 ticked.
        ASSERT_TRUE(abrirYGuardar([](FormularioPreferencias &f) {
                        f.tipoFolio = TipoFolio::Automatico;
                        f.serieOrdenCompra = "OCA";
                        f.oc1 = true;
                    }).ok);
        Transaction aqui(db());
        FormularioPreferencias deAqui = abrir(aqui);
        {
            Transaction alla(otraEstacion);
            FormularioPreferencias deAlla = abrir(alla);
            deAlla.serieOrdenCompra = "OC";
            ASSERT_TRUE(GuardarPreferencias(alla, deAlla, kClavePrueba).ok);
        }
        deAqui.oc1 = false;
        deAqui.serieOrdenCompra = c.aqui;
        const ResultadoGuardar r = GuardarPreferencias(aqui, deAqui, kClavePrueba);
        EXPECT_EQ(r.ok, !c.mensaje);
        if (c.mensaje) {
            EXPECT_EQ(r.mensaje, *c.mensaje);
            aqui.rollback();
        }
        EXPECT_EQ(valor("OC1"), c.oc1);
        // TRIM removes surrounding blanks from the stored series before the comparison.
        EXPECT_EQ(
            test::firstValue(db(), "SELECT TRIM(SERIE) FROM QZRQ_FOLIOS WHERE TIPO_DOCTO = 'O'")
                .asString(),
            c.serie);
    }
}
