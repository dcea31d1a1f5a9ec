// Inventory documents and their cancellation, which re-read a row under a lock before they
// write, with another workstation committing a change of that row in between (see
// CambioInterpuesto).
#include "db/DbError.h"
#include "purchasing/inventarios/CancelacionDocumento.h"
#include "tests/purchasing/inventarios/InventarioFixture.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace rq::test {
namespace {

using inventarios::Origen;

// What a step of the test left: whether it went through, and the lock conflict that stopped
// it (when one did).
struct Paso
{
    bool hecho = false;
    bool bloqueo = false;
    QString detalle;
};

// An exit from the requisition and the cancellation of the documents it is related to, by the
// buyer under the host role: the change another workstation commits to the row the step holds
// (the requisition, an article issued, the concept's series, a line given units back) once
// the step is writing meets the lock and fails; the step stops on the lock conflict and
// leaves nothing.
TEST_F(InventarioTest, UnCambioEntreLaRelecturaYLaEscrituraNoSePisa)
{
    Database &admin = companyDatabase();
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(
        comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("COMPRADOR")));
    using Fila = CambioInterpuesto::Fila;
    const auto salida = [&](const std::function<void()> &interponer) {
        interponer();
        const Movimiento m =
            mover(Origen::Requisicion, kReq,
                  [&](inventarios::DoctoInventarios &d) { elegir(d, lineaReq[0], "4"); });
        Paso p{m.generacion.ok,
               m.generacion.errorGeneral && m.generacion.errorGeneral->isLockConflict(),
               mensajes(m.generacion)};
        return p;
    };
    // An exit of 4 sheets, committed; then its cancellation, `antes` first.
    const auto cancelacion = [&](const std::function<void()> &antes) {
        return [&, antes](const std::function<void()> &interponer) {
            const Movimiento m =
                mover(Origen::Requisicion, kReq,
                      [&](inventarios::DoctoInventarios &d) { elegir(d, lineaReq[0], "4"); });
            EXPECT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
            if (antes)
                antes();
            Transaction tr(modulo.IBDatabase1);
            inventarios::CancelacionDocumento c(tr, modulo, Origen::Requisicion);
            const inventarios::DocumentoRelacionado d{QStringLiteral("Salida por consumo"),
                                                      m.generacion.FolioInventario};
            interponer();
            Paso p;
            try {
                c.CancelarDoctoRelacionado(d);
                tr.commit();
                p.hecho = true;
            } catch (const DbError &e) {
                p.bloqueo = e.isLockConflict();
                p.detalle = e.message();
            }
            return p;
        };
    };
    const QString linea = QString::number(lineaReq[0]);
    struct Caso
    {
        const char *nombre;
        Fila fila;
        QString cambio;
        QString tablaDisparo; // empty: the row's own write sets the change off
        std::function<Paso(const std::function<void()> &interponer)> paso;
        QString consulta; // afterwards: as before the step
        QString guardado;
    };
    const QString surtidas =
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM DOCTOS_IN WHERE CANCELADO = 'N') || '/' || "
            "CAST(CANTIDAD_SURT AS INTEGER) || '/' || COALESCE(NOTAS, '') FROM QZRQ_DOCTOS_RQ_DET "
            "WHERE DOCTO_RQ_DET_ID = ") +
        linea;
    const Caso casos[] = {
        {"la requisición, al escribir la salida",
         Fila{"QZRQ_DOCTOS_RQ", {{"DOCTO_RQ_ID", QString::number(kReq)}}}, "ESTATUS = 'C'",
         "DOCTOS_IN", salida,
         "SELECT ESTATUS || (SELECT COUNT(*) FROM DOCTOS_IN) FROM QZRQ_DOCTOS_RQ WHERE "
         "DOCTO_RQ_ID = 8001",
         "N0"},
        {"el artículo, al escribir la salida", Fila{"ARTICULOS", {{"ARTICULO_ID", "951"}}},
         "NOMBRE = 'Otro nombre'", "DOCTOS_IN", salida,
         "SELECT NOMBRE || (SELECT COUNT(*) FROM DOCTOS_IN) FROM ARTICULOS WHERE ARTICULO_ID = "
         "951",
         "Hojas carta cot0"},
        {"la serie del concepto", Fila{"FOLIOS_CONCEPTOS", {{"FOLIO_CONCEPTO_ID", "2"}}},
         "SERIE = 'X'", "", salida,
         "SELECT SERIE || CONSECUTIVO || (SELECT COUNT(*) FROM DOCTOS_IN) FROM FOLIOS_CONCEPTOS "
         "WHERE FOLIO_CONCEPTO_ID = 2",
         "@70"},
        {"la línea surtida, al cancelar la salida",
         Fila{"QZRQ_DOCTOS_RQ_DET", {{"DOCTO_RQ_DET_ID", linea}}}, "NOTAS = 'otra'", "",
         cancelacion({}), surtidas, "1/4/"},
        {"la línea surtida, al cancelar una salida de antes del registro de lo surtido",
         Fila{"QZRQ_DOCTOS_RQ_DET", {{"DOCTO_RQ_DET_ID", linea}}}, "NOTAS = 'otra'", "",
         cancelacion(
             [&] { execCommitted(admin, QStringLiteral("DELETE FROM QZRQ_SURTIDO_INVENTARIO")); }),
         surtidas, "2/8/"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        std::optional<CambioInterpuesto> cambio;
        const Paso p = c.paso([&] {
            if (c.tablaDisparo.isEmpty())
                cambio.emplace(admin, c.fila, c.cambio);
            else
                cambio.emplace(admin, c.fila, c.cambio, c.tablaDisparo,
                               QStringLiteral("AFTER INSERT"));
        });
        ASSERT_TRUE(cambio.has_value());
        EXPECT_TRUE(cambio->encontroElBloqueo()) << cambio->resultado().toStdString();
        EXPECT_FALSE(cambio->seQuedo());
        EXPECT_FALSE(p.hecho);
        EXPECT_TRUE(p.bloqueo) << p.detalle.toStdString();
        cambio.reset();
        EXPECT_EQ(firstValue(admin, c.consulta).asString().trimmed(), c.guardado);
    }
}

// Cancelling a purchase order gives its units back to the request line at its position, held
// first: the change another workstation commits to that line meanwhile meets the lock.
TEST_F(InventarioTest, UnCambioDeLaLineaAlCancelarUnaOrdenNoSePisa)
{
    Database &admin = companyDatabase();
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(
        comoUsuarioDelRol(admin, adminParams(companyPath()), QStringLiteral("COMPRADOR")));
    preferencia("OC1", "S");
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = 5 WHERE DOCTO_RQ_ID = 8002 AND "
         "POSICION = 1");
    for (const char *sql : {
             "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, ESTATUS) VALUES (99101, 'O', "
             "'OC0000001', 'P')",
             "INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, ARTICULO_ID, "
             "UNIDADES) VALUES (99102, 99101, 1, 951, 3)",
             "INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) "
             "VALUES (-1, 'COT000001', 'OC0000001')",
             "INSERT INTO QZRQ_DOCTOS_COT_LIGAS_DET (DOCTO_COT_LIGA_DET_ID, FOLIO_OCM, FOLIO_COT, "
             "POSICION_COT_FTE, POSICION_OCM_DEST) VALUES (-1, 'OC0000001', 'COT000001', 1, 1)",
         })
        execCommitted(admin, QString::fromUtf8(sql));
    Transaction tr(modulo.IBDatabase1);
    inventarios::CancelacionDocumento c(tr, modulo, Origen::Cotizacion);
    const inventarios::DocumentoRelacionado d{QStringLiteral("Orden de compra"),
                                              QStringLiteral("OC0000001")};
    CambioInterpuesto cambio(
        admin,
        CambioInterpuesto::Fila{"QZRQ_DOCTOS_RQ_DET",
                                {{"DOCTO_RQ_DET_ID", QString::number(lineaCot[0])}}},
        QStringLiteral("NOTAS = 'otra'"));
    try {
        c.CancelarDoctoRelacionado(d);
        ADD_FAILURE() << "the order was cancelled over the other workstation's change";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    tr.rollback();
    EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
    EXPECT_FALSE(cambio.seQuedo());
    EXPECT_EQ(firstValue(admin, QStringLiteral("SELECT (SELECT ESTATUS FROM DOCTOS_CM WHERE "
                                               "DOCTO_CM_ID = 99101) || CAST(CANTIDAD_COT_DEV AS "
                                               "INTEGER) FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                               "DOCTO_RQ_DET_ID = %1")
                                    .arg(lineaCot[0]))
                  .asString(),
              QStringLiteral("P5"));
}

} // namespace
} // namespace rq::test
