/*
 * Builds a fresh company database for requisition tests and gives short helpers to seed and read
 * it. SetUp runs the base setup first, then attaches the module, sets the acting user and a
 * capture period 30 days either side of today, and registers the module as the global instance.
 * Only after that does it seed departments, requesters, a general series, priorities and
 * preferences. Each helper except linea opens its own transaction and commits at once, so its rows
 * are visible to any later transaction. linea writes into the caller's transaction, and leer reads
 * only committed data. TearDown clears the global instance before the base teardown.
 */
#pragma once

#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "common/modulo/Modulo.h"
#include "purchasing/documentos/Documento.h"
#include "tests/support/ModuleFixtures.h"

#include <QDate>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace rq::test {

// A company with the module schema and what a requisition needs: two departments with
// their series, requesters for the demo users, a QZRQ_FOLIOS series, priorities and a capture
// period around today. The acting user is SOLICITANTE (USUARIO_ID 2), who holds no key unless
// a test grants one.
class RequisicionTest : public ModuleDatabaseTest
{
protected:
    // These ids must match the rows inserted in SetUp. Changing one here without changing its
    // INSERT breaks every test that compares against it.
    static constexpr int kCompras = 10;     // department "Compras", series REQ, next 15
    static constexpr int kSistemas = 11;    // department "Sistemas", series SIS, next 1
    static constexpr int kSolicitante = 20; // requester of SOLICITANTE, in Compras
    static constexpr int kComprador = 21;   // requester of COMPRADOR, in Sistemas

    void SetUp() override
    {
        // The base setup must run first, because it creates the company database that companyPath
        // names.
        ModuleDatabaseTest::SetUp();
        modulo.IBDatabase1.attach(adminParams(companyPath()));
        modulo.setUsuario(2, QStringLiteral("SOLICITANTE"));
        modulo.FechaIniCaptura = QDate::currentDate().addDays(-30);
        modulo.FechaFinCaptura = QDate::currentDate().addDays(30);
        // The instance is registered only after the user and the period are set, so code that
        // reaches the module through the global sees them.
        Modulo::setInstance(&modulo);

        exec(
            "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO, SERIE_REQ, CONSEC_REQ, "
            "SERIE_COT, CONSEC_COT) VALUES (10, 'Compras', 'S', 'REQ', 15, 'COT', 1)");
        exec(
            "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO, SERIE_REQ, CONSEC_REQ) "
            "VALUES (11, 'Sistemas', 'S', 'SIS', 1)");
        exec("INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, DEPARTAMENTO_ID) "
             "VALUES (20, 'Mario Solicitante', 'solicitante', 10)");
        exec("INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, DEPARTAMENTO_ID) "
             "VALUES (21, 'Laura Comprador', 'COMPRADOR', 11)");
        // With ActivSerieDepto set to "N", a new requisition takes its folio from this GEN series.
        // A first save then gives GEN000007 and leaves 8 as the next number.
        exec(
            "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'GEN', 7, 'R')");
        exec("INSERT INTO QZRQ_PRIORIDADES (PRIORIDAD_ID, NOMBRE) VALUES (30, 'Alta')");
        exec("INSERT INTO QZRQ_PRIORIDADES (PRIORIDAD_ID, NOMBRE) VALUES (31, 'Baja')");
        // Department series are on, so a first save in Compras takes REQ000015. Both authorisation
        // levels are in use; the tests set A2 to "N" to hide level 2.
        preferencia("ActivSerieDepto", "S");
        preferencia("A1", "S");
        preferencia("A2", "S");
    }

    void TearDown() override
    {
        // The global is cleared first, so nothing reaches the module through it while the base
        // teardown runs or after it.
        Modulo::setInstance(nullptr);
        ModuleDatabaseTest::TearDown();
    }

    void exec(const QString &sql)
    {
        // The transaction is committed at once, so the row is seen by a window's own transaction
        // and by leer.
        Transaction tr(modulo.IBDatabase1);
        Query(tr, sql).execute();
        tr.commit();
    }
    void exec(const char *sql) { exec(QString::fromUtf8(sql)); }

    void preferencia(const QString &nombre, const QString &valor)
    {
        Transaction tr(modulo.IBDatabase1);
        // Deleting before inserting keeps one row per name, so a second call replaces the value
        // instead of adding a duplicate.
        Query(tr, QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"))
            .bind("N", nombre)
            .execute();
        Query(tr,
              QStringLiteral(
                  "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES (-1, :N, :V)"))
            .bind("N", nombre)
            .bind("V", valor)
            .execute();
        tr.commit();
    }
    void preferencia(const char *nombre, const char *valor)
    {
        preferencia(QString::fromUtf8(nombre), QString::fromUtf8(valor));
    }

    // The default user id 2 is the acting user set in SetUp, so a key granted without an id
    // applies to that user.
    void permiso(const QString &clave, int usuarioId = 2)
    {
        Transaction tr(modulo.IBDatabase1);
        Query(tr,
              QStringLiteral(
                  "INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, CLAVE_OBJETO) VALUES (:U, :C)"))
            .bind("U", usuarioId)
            .bind("C", clave)
            .execute();
        tr.commit();
    }
    void permisos(const QStringList &claves)
    {
        // Each key is granted in its own committed transaction.
        for (const QString &c : claves)
            permiso(c);
    }

    // A QZRQ_FOLIOS series as a window lists it.
    SerieDocumento serie(const QString &nombre, const QString &tipo = QStringLiteral("R"))
    {
        // A read-only, read-committed transaction is enough here: the series row is only read.
        Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        Query q(tr, QStringLiteral("SELECT FOLIO_ID FROM QZRQ_FOLIOS WHERE SERIE = :S AND "
                                   "TIPO_DOCTO = :T"));
        q.bind("S", nombre).bind("T", tipo).execute();
        return {q.field(0).asInt(), nombre};
    }

    // A value read by a fresh transaction: what other workstations see.
    Value leer(const QString &sql, int id = 0)
    {
        Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        Query q(tr, sql);
        // ID is bound only when the SQL names it, so statements without :ID run as they are.
        if (q.parameterNames().contains(QStringLiteral("ID")))
            q.bind("ID", id);
        q.execute();
        return q.field(0);
    }

    // A line as the grid posts it, in the window's transaction.
    static void linea(Transaction &tr, int doctoRqId, const QString &descripcion, int cantidad = 1,
                      int articuloId = 0)
    {
        // GEN_ID over RDB$DATABASE takes a new line id in the same statement. The row lives in the
        // caller's transaction, so others cannot see it until that transaction commits, and a
        // rollback removes it.
        Query q(
            tr,
            QStringLiteral(
                "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, "
                "DESCRIPCION_ARTICULO, CANTIDAD, FECHA_SOLICITADA) "
                "SELECT GEN_ID(ID_DOCTOS, 1), :DOCTO, :ARTICULO, :DESCRIPCION, :CANTIDAD, CURRENT_DATE "
                "FROM RDB$DATABASE"));
        // An articuloId of 0 binds NULL, so a free-text line stores no article.
        q.bind("DOCTO", doctoRqId)
            .bind("ARTICULO", articuloId == 0 ? Value() : Value(articuloId))
            .bind("DESCRIPCION", descripcion)
            .bind("CANTIDAD", cantidad)
            .execute();
    }

    // A committed requisition made directly, as another window or workstation left it.
    int requisicionGuardada(const QString &folio, const QString &estatus = QStringLiteral("N"),
                            const QString &tipo = QStringLiteral("R"),
                            const QString &creador = QStringLiteral("SOLICITANTE"))
    {
        // The document is fixed to Compras (10), requester 20 and levels "N". It gets one line, so
        // it already passes the save's check for lines.
        Transaction tr(modulo.IBDatabase1);
        Query id(tr, QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID"));
        id.execute();
        const int docto = id.field(0).asInt();
        Query(tr, QStringLiteral(
                      "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, DEPARTAMENTO_ID, "
                      "REQUISITANTE_ID, TIPO_DOCTO, ESTATUS, NIVEL_AUT1, NIVEL_AUT2, "
                      "USUARIO_CREADOR) VALUES (:ID, :FOLIO, CURRENT_DATE, 10, 20, :TIPO, "
                      ":ESTATUS, 'N', 'N', :CREADOR)"))
            .bind("ID", docto)
            .bind("FOLIO", folio)
            .bind("TIPO", tipo)
            .bind("ESTATUS", estatus)
            .bind("CREADOR", creador)
            .execute();
        linea(tr, docto, QStringLiteral("Hojas"));
        tr.commit();
        return docto;
    }

    // dialogos is declared before modulo, so it is built first and destroyed last. Scripted
    // dialogs therefore cover everything the module shows during its lifetime.
    ScopedScriptedDialogs dialogos;
    Modulo modulo;
};

} // namespace rq::test
