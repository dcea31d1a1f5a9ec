#pragma once

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/SqlTestHelpers.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <concepts>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <gtest/gtest.h>

namespace rq::test {

// Another workstation's change of one row, committed at the very moment the write under test
// updates or deletes that row, or, where the write first does something else after its re-read
// (inserts a line, an audit row), at that moment: a trigger runs it, once, in an autonomous
// transaction (a transaction of its own that commits at once, as another workstation's save
// does). A write that re-read its row under a lock still holds the row then, so that change
// meets the lock and fails, and the write fails with it: nothing of either is stored. A write
// that re-read the row without a lock (or never re-read it) lets the change commit between
// its read and its write, and would write over it.
//
// Made with `admin` (SYSDBA); the trigger is dropped when the object goes. `fila` names the
// row: its table and its key, columns with their values as SQL literals ({"FONDO_ID", "8202"});
// `cambio` is one column's assignment ("NOMBRE = 'Otra'"), which also serves as the test of
// whether it stands.
class CambioInterpuesto
{
public:
    struct Fila
    {
        QString tabla;
        QList<QPair<QString, QString>> clave;
    };
    // Set off by the write's own update or delete of the row.
    CambioInterpuesto(Database &admin, const Fila &fila, const QString &cambio)
        : CambioInterpuesto(admin, fila, cambio, fila.tabla,
                            QStringLiteral("BEFORE UPDATE OR DELETE"))
    {}
    // Set off by the first `evento` ("AFTER INSERT") on `tablaDisparo` the write makes (that
    // meets `condicion`, over NEW or OLD, when given).
    CambioInterpuesto(Database &admin, const Fila &fila, const QString &cambio,
                      const QString &tablaDisparo, const QString &evento,
                      const QString &condicion = {})
        : m_admin(admin)
        , m_tabla(fila.tabla)
        , m_cambio(cambio)
    {
        QStringList viejo, donde;
        for (const auto &[columna, valor] : fila.clave) {
            viejo << QStringLiteral("OLD.%1 = %2").arg(columna, valor);
            donde << QStringLiteral("%1 = %2").arg(columna, valor);
        }
        m_donde = donde.join(QStringLiteral(" AND "));
        const QString dispara = !condicion.isEmpty() ? condicion
                                : tablaDisparo == m_tabla && !evento.contains(u"INSERT")
                                    ? viejo.join(QStringLiteral(" AND "))
                                    : QStringLiteral("1 = 1");
        // What became of the change: CONFIRMADO, or RECHAZADO with the server's error code.
        // Made once per database and emptied for each change (a table another attachment has
        // used cannot be made again while that attachment lives).
        execCommitted(m_admin,
                      QStringLiteral("EXECUTE BLOCK AS BEGIN IF (NOT EXISTS (SELECT 1 FROM "
                                     "RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                     "'PRUEBA_CAMBIO_INTERPUESTO')) THEN EXECUTE STATEMENT "
                                     "'CREATE TABLE PRUEBA_CAMBIO_INTERPUESTO (RESULTADO "
                                     "VARCHAR(12), CODIGO INTEGER)'; END"));
        execCommitted(m_admin, QStringLiteral("GRANT ALL ON PRUEBA_CAMBIO_INTERPUESTO TO PUBLIC"));
        execCommitted(m_admin, QStringLiteral("DELETE FROM PRUEBA_CAMBIO_INTERPUESTO"));
        // The session flag keeps the change's own update from setting the trigger off again;
        // the row of PRUEBA_CAMBIO_INTERPUESTO, from setting it off a second time.
        execCommitted(
            m_admin,
            QStringLiteral(
                "CREATE OR ALTER TRIGGER PRUEBA_CAMBIO_INTERPUESTO FOR %1 ACTIVE %5 "
                "POSITION 0 AS BEGIN "
                "IF (%2 AND RDB$GET_CONTEXT('USER_SESSION', 'PRUEBA_CAMBIO') IS NULL AND NOT "
                "EXISTS (SELECT 1 FROM PRUEBA_CAMBIO_INTERPUESTO)) THEN "
                "BEGIN "
                "  RDB$SET_CONTEXT('USER_SESSION', 'PRUEBA_CAMBIO', 'S'); "
                "  BEGIN "
                "    IN AUTONOMOUS TRANSACTION DO UPDATE %6 SET %3 WHERE %4; "
                "    IN AUTONOMOUS TRANSACTION DO INSERT INTO PRUEBA_CAMBIO_INTERPUESTO "
                "      VALUES ('CONFIRMADO', 0); "
                "    WHEN ANY DO BEGIN "
                "      IN AUTONOMOUS TRANSACTION DO INSERT INTO PRUEBA_CAMBIO_INTERPUESTO "
                "        VALUES ('RECHAZADO', GDSCODE); "
                "      RDB$SET_CONTEXT('USER_SESSION', 'PRUEBA_CAMBIO', NULL); "
                "      EXCEPTION; "
                "    END "
                "  END "
                "  RDB$SET_CONTEXT('USER_SESSION', 'PRUEBA_CAMBIO', NULL); "
                "END END")
                .arg(tablaDisparo, dispara, m_cambio, m_donde, evento, m_tabla));
        execCommitted(m_admin, QStringLiteral("GRANT UPDATE, SELECT ON %1 TO TRIGGER "
                                              "PRUEBA_CAMBIO_INTERPUESTO")
                                   .arg(m_tabla));
    }
    ~CambioInterpuesto()
    {
        try {
            execCommitted(m_admin, QStringLiteral("DROP TRIGGER PRUEBA_CAMBIO_INTERPUESTO"));
        } catch (const DbError &e) {
            ADD_FAILURE() << "the test trigger stays: " << e.message().toStdString();
        }
    }
    CambioInterpuesto(const CambioInterpuesto &) = delete;
    CambioInterpuesto &operator=(const CambioInterpuesto &) = delete;

    // What became of the other workstation's change: "" (the write never reached the row),
    // "CONFIRMADO" (it committed: the write had not held the row) or "RECHAZADO <code>".
    QString resultado()
    {
        Transaction tr(m_admin);
        Query q(tr, QStringLiteral("SELECT RESULTADO, CODIGO FROM PRUEBA_CAMBIO_INTERPUESTO"));
        q.execute();
        if (q.eof())
            return {};
        const QString r = q.field(0).asString().trimmed();
        return r == QStringLiteral("CONFIRMADO") ? r
                                                 : r + u' ' + QString::number(q.field(1).asInt());
    }

    // Whether the change met the write's lock: rejected with a lock conflict (no wait), an
    // update conflict or a deadlock, the codes Firebird gives a row another transaction holds.
    bool encontroElBloqueo()
    {
        const QString r = resultado();
        return r == QStringLiteral("RECHAZADO 335544345") ||
               r == QStringLiteral("RECHAZADO 335544451") ||
               r == QStringLiteral("RECHAZADO 335544336");
    }

    // Whether the row holds the other workstation's change now.
    bool seQuedo()
    {
        return firstValue(m_admin, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND %3")
                                       .arg(m_tabla, m_donde, m_cambio))
                   .asInt() > 0;
    }

private:
    Database &m_admin;
    QString m_tabla;
    QString m_cambio;
    QString m_donde;
};

// What a contested write told its user: whether it went through, and the last message shown.
// Any result that says both (`ok` and `mensaje`) reads as one.
struct Escrito
{
    bool ok = false;
    QString mensaje;

    Escrito() = default;
    Escrito(bool paso, const QString &texto)
        : ok(paso)
        , mensaje(texto)
    {}
    template <class Respuesta>
    requires requires(const Respuesta &r)
    {
        {
            r.ok
            } -> std::convertible_to<bool>;
        {
            r.mensaje
            } -> std::convertible_to<QString>;
    }
    Escrito(const Respuesta &r)
        : ok(r.ok)
        , mensaje(r.mensaje)
    {}
};

// A write under test and the other workstation's change of its row that lands between the
// write's locked re-read and its write (the change as CambioInterpuesto makes it).
struct CasoInterpuesto
{
    const char *nombre;
    CambioInterpuesto::Fila fila;
    QString cambio;
    // The write: it calls `interponer` after reading what its window shows, right before the
    // step that re-reads the row and writes it, and says what its user read.
    std::function<Escrito(const std::function<void()> &interponer)> escribir;
    QString mensaje;  // the refusal its user reads
    QString consulta; // the row afterwards, as one text read as SYSDBA: as it was before
    QString guardado;
    // Set off by this table's `evento` (when `condicion`), not by the row's own write.
    QString tablaDisparo = {};
    QString evento = QStringLiteral("AFTER INSERT");
    QString condicion = {};
};

// Runs one case: the change meets the write's lock and is not kept, the write is refused with
// the case's message, and the row keeps what it held. The caller names the case in the trace.
inline void probarInterpuesto(Database &admin, const CasoInterpuesto &c)
{
    std::optional<CambioInterpuesto> cambio;
    const Escrito e = c.escribir([&] {
        if (c.tablaDisparo.isEmpty())
            cambio.emplace(admin, c.fila, c.cambio);
        else
            cambio.emplace(admin, c.fila, c.cambio, c.tablaDisparo, c.evento, c.condicion);
    });
    ASSERT_TRUE(cambio.has_value());
    EXPECT_TRUE(cambio->encontroElBloqueo()) << cambio->resultado().toStdString();
    EXPECT_FALSE(cambio->seQuedo());
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.mensaje.toStdString(), c.mensaje.toStdString());
    cambio.reset();
    EXPECT_EQ(firstValue(admin, c.consulta).asString().toStdString(), c.guardado.toStdString());
}

// Runs each case of a table, named in the trace.
inline void probarInterpuestos(Database &admin, std::span<const CasoInterpuesto> casos)
{
    for (const CasoInterpuesto &c : casos) {
        SCOPED_TRACE(c.nombre);
        probarInterpuesto(admin, c);
    }
}

} // namespace rq::test
