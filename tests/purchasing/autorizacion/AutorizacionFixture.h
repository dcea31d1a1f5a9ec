/*
 * Sets up request-authorisation tests on top of the request fixture. SetUp fixes the budget period
 * to the current calendar year, then inserts the fund, cost centre, account, initial budget
 * movement and account-per-line rules, and sets three preferences. solicitud writes a request with
 * its lines and commits it, so windows opened afterwards can read it. abrir then loads the request
 * the way its window does. conectar replaces the authorisation's and the budget control's
 * callbacks with recorders that fill mensajes, preguntas, notificaciones and consultas and answer
 * every question yes. Tests act on levels with clic and read results back from the database
 * through columna, linea and comprometido.
 */
#pragma once

#include "purchasing/autorizacion/AutorizacionCotizacion.h"
#include "purchasing/cotizaciones/ControlPresupuestal.h"
#include "tests/purchasing/cotizaciones/CotizacionFixture.h"

#include <QStringList>

namespace rq::test {

// A company for request authorisation: the request fixture, a budget account (host account
// 7292 "5999-91" with cost centre 9001 of fund 9000) with an initial budget of 1,000.00 dated
// today inside this year's budget period, the account-per-line rules that give article 951
// (line 961) that account in department 10, and the acting user SOLICITANTE (id 2).
class AutorizacionTest : public CotizacionTest
{
protected:
    // These must match the CUENTA_ID and CENTRO_COSTO_ID inserted in SetUp. Lines built with
    // conCuenta store them, and tests compare the ids they read back against them.
    static constexpr int kCuenta = 7292;
    static constexpr int kCentro = 9001;

    void SetUp() override
    {
        // The base setup runs first; every row below builds on the company it prepares.
        CotizacionTest::SetUp();
        // The period runs from January 1 to December 31 of the current year, so the budget
        // movement dated CURRENT_DATE always falls inside it.
        const int anno = QDate::currentDate().year();
        modulo.FechaIniPeriodo = QDate(anno, 1, 1);
        modulo.FechaFinPeriodo = QDate(anno, 12, 31);
        exec(
            "INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (9000, 'Fondo general', 'FG')");
        exec(
            "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) VALUES (9001, 9000, 'Administración')");
        exec(
            "INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, NOMBRE, TIPO) VALUES (7292, '5999-91', 'Materiales', 'D')");
        exec(
            "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) VALUES (9101, 7292, 9001)");
        exec(
            "INSERT INTO QZRQ_TIPOS_MOVTOS (TIPO_MOVTO_ID, NOMBRE, CLAVE, SIGNO) VALUES (9201, 'Presupuesto inicial', 'PI', '+')");
        // This movement, of a type with sign '+', adds 1000 to account 7292 in centre 9001 and is
        // not cancelled. It is the 1,000.00 balance that a line of 1,200.00 exceeds in the
        // line-budget test.
        exec(
            "INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, "
            "IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST, CANCELADO) VALUES (9401, 9201, CURRENT_DATE, 7292, 9001, 1000, 0, 'N')");
        exec(
            "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE) VALUES (961, 'Papelería aut')");
        exec("UPDATE ARTICULOS SET LINEA_ARTICULO_ID = 961 WHERE ARTICULO_ID = 951");
        exec(
            "INSERT INTO QZRQ_CUENTAS_LINEAS (CUENTA_LINEA_ID, DEPARTAMENTO_ID, TIPO, CENTRO_COSTO_ID) VALUES (9701, 10, '1', 9001)");
        exec(
            "INSERT INTO QZRQ_CUENTAS_LINEAS (CUENTA_LINEA_ID, LINEA_ARTICULO_ID, TIPO, CUENTA_ID) VALUES (9702, 961, '2', 7292)");
        preferencia("A3", "S");
        preferencia("A5", "N");
        // A4 is 'S' by default, so the lines do not follow the header level unless a test sets it
        // to 'N'.
        preferencia("A4", "S");
    }

    // One request line. Tests fill it by brace-initialisation in this field order. neto is a
    // decimal string used as both unit price and net total, with quantity 1. autorizada and
    // presupuesto go to NIVEL_AUT1 and VAL_VS_PPTOS. conCuenta stores kCuenta and kCentro;
    // otherwise both columns are null.
    struct Linea
    {
        QString neto;
        QString autorizada = QStringLiteral("N");
        QString presupuesto = QStringLiteral("N");
        bool conCuenta = false;
        int articuloId = kHojas;
    };

    // A committed request for quotation of department 10, supplier 911, dated today.
    int solicitud(const QString &folio, const std::vector<Linea> &lineas,
                  const QString &nivel1 = QStringLiteral("N"),
                  const QString &nivel2 = QStringLiteral("N"))
    {
        Transaction tr(modulo.IBDatabase1);
        // The header id comes from GEN_DOCTO_ID so it can be bound to the header and to every
        // line. Each line's own id is drawn from the ID_DOCTOS generator inside the insert.
        Query id(tr, QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID"));
        id.execute();
        const int docto = id.field(0).asInt();
        Query(tr,
              QStringLiteral(
                  "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, DEPARTAMENTO_ID, "
                  "REQUISITANTE_ID, TIPO_DOCTO, ESTATUS, NIVEL_AUT1, NIVEL_AUT2, NIVEL_AUT_COT, "
                  "NIVEL_AUT_COT2, USUARIO_CREADOR, PROVEEDOR_ID, MONEDA_ID) VALUES (:ID, :FOLIO, "
                  "CURRENT_DATE, 10, 20, 'C', 'N', 'N', 'N', :N1, :N2, 'SOLICITANTE', 911, 1)"))
            .bind("ID", docto)
            .bind("FOLIO", folio)
            .bind("N1", nivel1)
            .bind("N2", nivel2)
            .execute();
        // Positions start at 1 and follow the order of lineas; linea() reads a line back by this
        // position.
        int posicion = 0;
        for (const Linea &l : lineas) {
            Query(tr,
                  QStringLiteral(
                      "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, "
                      "ARTICULO_ID, DESCRIPCION_ARTICULO, CANTIDAD, PRECIO_UNITARIO, "
                      "PRECIO_TOTAL_NETO, IMPORTE_IMPUESTO, NIVEL_AUT1, VAL_VS_PPTOS, CUENTA_ID, "
                      "CENTRO_COSTO_ID, PROVEEDOR_ID, FECHA_SOLICITADA) VALUES (GEN_ID(ID_DOCTOS, "
                      "1), :DOCTO, :POSICION, :ARTICULO, 'Hojas', 1, :NETO, :NETO, 0, :AUT, :PRES, "
                      ":CUENTA, :CENTRO, 911, CURRENT_DATE)"))
                .bind("DOCTO", docto)
                .bind("POSICION", ++posicion)
                .bind("ARTICULO", l.articuloId)
                .bind("NETO", Decimal::parse(l.neto))
                .bind("AUT", l.autorizada)
                .bind("PRES", l.presupuesto)
                .bind("CUENTA", l.conCuenta ? Value(kCuenta) : Value())
                .bind("CENTRO", l.conCuenta ? Value(kCentro) : Value())
                .execute();
        }
        // The commit has to happen before return, because the windows read the request through
        // their own transactions.
        tr.commit();
        return docto;
    }

    // The request loaded as its window loads it.
    static void abrir(cotizaciones::Cotizacion &c, int id)
    {
        // FormShow loads the request identified by DoctoRqId, so the id is set before it.
        c.DoctoRqId = id;
        c.FormShow();
    }

    // Records messages and notifications, and answers questions Yes.
    void conectar(autorizacion::AutorizacionCotizacion &a, cotizaciones::Cotizacion &c)
    {
        // Only each result's text is kept, in the order the results arrive.
        a.Avisar = [this](const cotizaciones::ResultadoReglaCotizacion &r) {
            mensajes << r.mensaje;
        };
        a.Confirmar = [this](const QString &p) {
            preguntas << p;
            return true;
        };
        a.MostrarNotificacion = [this](const QString &clave) { notificaciones << clave; };
        a.MostrarPresupuestoDepto = [this](const autorizacion::ConsultaPresupuestoDepto &d) {
            consultas.push_back(d);
        };
        // The document's budget control gets the same recorders, so its messages and questions
        // land in the same lists as the authorisation's.
        conectar(c.presupuesto());
        // FormShow runs only after every callback is set, so anything it reports is recorded.
        a.FormShow();
    }
    void conectar(cotizaciones::ControlPresupuestal &p)
    {
        p.Avisar = [this](const cotizaciones::ResultadoReglaCotizacion &r) {
            mensajes << r.mensaje;
        };
        p.Confirmar = [this](const QString &q) {
            preguntas << q;
            return true;
        };
    }

    // The release runs only when the press is accepted. A refused press leaves the level
    // untouched, and tests that need to see the refusal call PresionarNivel directly.
    static void clic(autorizacion::AutorizacionCotizacion &a, int nivel)
    {
        if (a.PresionarNivel(nivel))
            a.SoltarNivel(nivel);
    }

    // The column name is spliced into the SQL while the request id is bound, so only fixed column
    // names are passed in.
    QString columna(const char *nombre, int id)
    {
        return leer(QStringLiteral("SELECT %1 FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID")
                        .arg(QString::fromLatin1(nombre)),
                    id)
            .asString();
    }
    // A column of the request's line at `posicion`.
    Value linea(const char *nombre, int id, int posicion = 1)
    {
        // Both the column name and the position are spliced into the text; the request id is
        // bound.
        return leer(QStringLiteral("SELECT %1 FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID "
                                   "AND POSICION = %2")
                        .arg(QString::fromLatin1(nombre))
                        .arg(posicion),
                    id);
    }
    // Reads the amount committed against the budget account and centre from SetUp. It is 400 or
    // 300 after a line's budget is validated and stays 0 when validation is refused.
    Decimal comprometido()
    {
        return leer("SELECT COMPROMETIDO FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = 7292 AND "
                    "CENTRO_COSTO_ID = 9001")
            .asDecimal();
    }

    // These recorders are shared by every case of a test, so tests clear them before each step
    // they check.
    QStringList mensajes;
    QStringList preguntas;
    QStringList notificaciones;
    std::vector<autorizacion::ConsultaPresupuestoDepto> consultas;
};

} // namespace rq::test
