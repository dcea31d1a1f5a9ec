// Writes of the request for quotation that re-read a row under a lock before they write it,
// with another workstation committing a change of that row in between (see CambioInterpuesto).
#include "tests/purchasing/cotizaciones/CotizacionFixture.h"
#include "tests/purchasing/documentos/ValoresParticulares.h"
#include "purchasing/cotizaciones/UnidadesCotizadas.h"
#include "purchasing/documentos/Documento.h"
#include "tests/support/CambioInterpuesto.h"
#include "tests/support/RechazoSinBloqueo.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace rq::test {
namespace {

using cotizaciones::Cotizacion;
using cotizaciones::ResultadoReglaCotizacion;

// Requests of SOLICITANTE, who holds the keys to make, change, close and cancel them here,
// attached under the host role.
class RelecturaCotizacionTest : public CotizacionTest
{
protected:
    void SetUp() override
    {
        CotizacionTest::SetUp();
        permisos({"121", "122", "123", "124", "126"});
        modulo.IBDatabase1.detach();
        modulo.IBDatabase1.attach(comoUsuarioDelRol(companyDatabase(), adminParams(companyPath()),
                                                    QStringLiteral("SOLICITANTE")));
    }

    // A request of one line, saved.
    static int solicitudGuardada(Cotizacion &c)
    {
        c.FormShow();
        EXPECT_TRUE(lineaNueva(c, QStringLiteral("Hojas"), 0, Decimal(2)));
        const ResultadoReglaCotizacion r = c.GuardarCotizacion();
        EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
        return c.DoctoRqId;
    }

    int m_requisiciones = 0;
};

// Every write of the request window that re-reads a row under a lock before writing it: the
// change another workstation commits in between meets the lock and fails, the write is
// refused with the lock message, and the row keeps what it held.
TEST_F(RelecturaCotizacionTest, UnCambioEntreLaRelecturaYLaEscrituraNoSePisa)
{
    Database &admin = companyDatabase();
    using Fila = CambioInterpuesto::Fila;
    const auto existente =
        [&](const std::function<ResultadoReglaCotizacion(Cotizacion &)> &accion) {
            return [&, accion](const std::function<void(const QString &)> &interponer) {
                int id = 0;
                {
                    Cotizacion c(modulo);
                    id = solicitudGuardada(c);
                    c.Salir();
                }
                Cotizacion c(modulo);
                c.DoctoRqId = id;
                c.FormShow();
                interponer(QString::number(id));
                const ResultadoReglaCotizacion r = accion(c);
                c.Salir();
                return r;
            };
        };
    struct Caso
    {
        const char *nombre;
        QString tabla;
        QString columnaId; // empty: the request's own row
        QString cambio;
        std::function<ResultadoReglaCotizacion(const std::function<void(const QString &id)> &)>
            escribir;
        QString consulta; // %1 the row's id; the row afterwards, as it was
        QString guardado;
    };
    // A request whose line came from a requisition line of 5 units, all of them quoted: the
    // requisition line's id is given to `interponer`.
    const auto ligada = [&](const std::function<ResultadoReglaCotizacion(Cotizacion &)> &accion) {
        return [&, accion](const std::function<void(const QString &)> &interponer) {
            const int req = requisicionGuardada(QStringLiteral("REQ%1").arg(++m_requisiciones));
            exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD = 5, CANTIDAD_COT_DEV = "
                                "5 WHERE DOCTO_RQ_ID = %1")
                     .arg(req));
            const int lineaReq = leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                      "DOCTO_RQ_ID = :ID",
                                      req)
                                     .asInt();
            int id = 0;
            {
                Cotizacion c(modulo);
                id = solicitudGuardada(c);
                c.Salir();
            }
            const int lineaCot = leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                      "DOCTO_RQ_ID = :ID",
                                      id)
                                     .asInt();
            execCommitted(companyDatabase(),
                          QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, "
                                         "DOCTO_RQ_FTE_ID, DOCTO_RQ_DEST_ID) VALUES (%1, %2, %3)")
                              .arg(900 + m_requisiciones)
                              .arg(req)
                              .arg(id));
            execCommitted(companyDatabase(),
                          QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_LIGAS_DET (DOCTO_RQ_LIGA_ID, "
                                         "DOCTO_RQ_DET_FTE_ID, DOCTO_RQ_DET_DEST_ID) VALUES (%1, "
                                         "%2, %3)")
                              .arg(900 + m_requisiciones)
                              .arg(lineaReq)
                              .arg(lineaCot));
            Cotizacion c(modulo);
            c.DoctoRqId = id;
            c.FormShow();
            interponer(QString::number(lineaReq));
            const ResultadoReglaCotizacion r = accion(c);
            c.Salir();
            return r;
        };
    };
    // The first line of a request in edit: its id is given to `interponer`.
    const auto renglon = [&](const std::function<ResultadoReglaCotizacion(Cotizacion &)> &accion) {
        return [&, accion](const std::function<void(const QString &)> &interponer) {
            int id = 0;
            {
                Cotizacion c(modulo);
                id = solicitudGuardada(c);
                c.Salir();
            }
            Cotizacion c(modulo);
            c.DoctoRqId = id;
            c.FormShow();
            EXPECT_TRUE(c.Actualizar().ok);
            interponer(leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = "
                            ":ID",
                            id)
                           .asString());
            const ResultadoReglaCotizacion r = accion(c);
            c.Salir();
            return r;
        };
    };
    // A line's post or deletion as the grid does it, with what its user read.
    const auto enRejilla = [&](Cotizacion &c, const std::function<bool()> &paso) {
        QString aviso;
        c.lineas().Avisar = [&aviso](const ResultadoReglaCotizacion &r) { aviso = r.mensaje; };
        dialogos->clear();
        const bool hecho = paso();
        c.lineas().cancelar();
        return ResultadoReglaCotizacion{hecho, aviso.isEmpty() ? dialogos->lastText() : aviso};
    };
    const Caso casos[] = {
        {"guardar un cambio", "QZRQ_DOCTOS_RQ", "DOCTO_RQ_ID", "DESCRIPCION = 'Otra'",
         existente([](Cotizacion &c) {
             EXPECT_TRUE(c.Actualizar().ok);
             c.setDescripcion(QStringLiteral("Editada"));
             return c.GuardarCotizacion();
         }),
         "SELECT COALESCE(DESCRIPCION, '') || ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = %1",
         "N"},
        {"cerrar", "QZRQ_DOCTOS_RQ", "DOCTO_RQ_ID", "DESCRIPCION = 'Otra'",
         existente([](Cotizacion &c) { return c.CerrarCotizacion(); }),
         "SELECT COALESCE(DESCRIPCION, '') || ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = %1",
         "N"},
        {"cancelar", "QZRQ_DOCTOS_RQ", "DOCTO_RQ_ID", "DESCRIPCION = 'Otra'",
         existente([](Cotizacion &c) { return c.CancelarCotizacion(); }),
         "SELECT COALESCE(DESCRIPCION, '') || ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = %1",
         "N"},
        {"el folio de la serie del departamento", "QZRQ_DEPARTAMENTOS", "DEPARTAMENTO_ID",
         "SERIE_COT = 'OTR'",
         [&](const auto &interponer) {
             Cotizacion c(modulo);
             c.FormShow();
             EXPECT_TRUE(lineaNueva(c, QStringLiteral("Hojas"), 0, Decimal(2)));
             interponer(QString::number(kCompras));
             const ResultadoReglaCotizacion r = c.GuardarCotizacion();
             c.Salir();
             return r;
         },
         "SELECT SERIE_COT || CONSEC_COT || '/' || (SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE "
         "TIPO_DOCTO = 'C' AND FOLIO NOT STARTING WITH 'T') FROM QZRQ_DEPARTAMENTOS WHERE "
         "DEPARTAMENTO_ID = %1",
         "COT4/3"}, // three requests above took COT000001 to COT000003
        {"un renglón cambiado", "QZRQ_DOCTOS_RQ_DET", "DOCTO_RQ_DET_ID", "NOTAS = 'otra'",
         renglon([&](Cotizacion &c) {
             return enRejilla(c, [&] {
                 c.lineas().ponerValor(0, QStringLiteral("CANTIDAD"), Decimal(3));
                 return c.lineas().post();
             });
         }),
         "SELECT CAST(CANTIDAD AS INTEGER) || COALESCE(NOTAS, '') FROM QZRQ_DOCTOS_RQ_DET WHERE "
         "DOCTO_RQ_DET_ID = %1",
         "2"},
        {"un renglón borrado", "QZRQ_DOCTOS_RQ_DET", "DOCTO_RQ_DET_ID", "NOTAS = 'otra'",
         renglon([&](Cotizacion &c) {
             return enRejilla(c, [&] {
                 dialogos->answerYes();
                 return c.lineas().borrar(0);
             });
         }),
         "SELECT CAST(CANTIDAD AS INTEGER) || COALESCE(NOTAS, '') FROM QZRQ_DOCTOS_RQ_DET WHERE "
         "DOCTO_RQ_DET_ID = %1",
         "2"},
        {"las unidades de un renglón que sale de una requisición", "QZRQ_DOCTOS_RQ_DET",
         "DOCTO_RQ_DET_ID", "CANTIDAD_COT_DEV = 4", ligada([&](Cotizacion &c) {
             EXPECT_TRUE(c.Actualizar().ok);
             return enRejilla(c, [&] {
                 c.lineas().ponerValor(0, QStringLiteral("CANTIDAD"), Decimal(3));
                 return c.lineas().post();
             });
         }),
         "SELECT CAST(CANTIDAD_COT_DEV AS INTEGER) FROM QZRQ_DOCTOS_RQ_DET WHERE "
         "DOCTO_RQ_DET_ID = %1",
         "5"},
        {"las unidades devueltas a la requisición al cancelar", "QZRQ_DOCTOS_RQ_DET",
         "DOCTO_RQ_DET_ID", "CANTIDAD_COT_DEV = 4",
         ligada([](Cotizacion &c) { return c.CancelarCotizacion(); }),
         "SELECT CAST(CANTIDAD_COT_DEV AS INTEGER) FROM QZRQ_DOCTOS_RQ_DET WHERE "
         "DOCTO_RQ_DET_ID = %1",
         "5"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        std::optional<CambioInterpuesto> cambio;
        QString id;
        const ResultadoReglaCotizacion r = c.escribir([&](const QString &clave) {
            id = clave;
            cambio.emplace(admin, Fila{c.tabla, {{c.columnaId, clave}}}, c.cambio);
        });
        ASSERT_TRUE(cambio.has_value());
        EXPECT_TRUE(cambio->encontroElBloqueo()) << cambio->resultado().toStdString();
        EXPECT_FALSE(cambio->seQuedo());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, kMensajeBloqueo);
        cambio.reset();
        EXPECT_EQ(firstValue(admin, c.consulta.arg(id)).asString(), c.guardado);
    }
}

// Two buyers change a custom-field value of one request, each at a workstation of their own,
// both attached as COMPRADOR. The values are editable only while the request is held for its
// edit, and are read once it is held, so the second cannot start its edit while the first
// edits (the lock message). The request's lock does not cover the value rows themselves: a
// value changed there by another workstation meanwhile was written over with the frame's copy;
// it is now refused with the stale-copy message.
TEST_F(RelecturaCotizacionTest, UnDatoParticularGuardadoEnOtraEstacionNoSePisa)
{
    for (const char *clave : {"121", "122", "126"})
        permiso(QString::fromLatin1(clave), 1);
    exec("UPDATE QZRQ_DEPARTAMENTOS SET SERIE_COT = 'CSI', CONSEC_COT = 1 WHERE "
         "DEPARTAMENTO_ID = 11");
    exec("INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE, REQUERIDO) VALUES (903, 'Proyecto', "
         "'N')");
    const ConnectParams comprador = comoUsuarioDelRol(companyDatabase(), adminParams(companyPath()),
                                                      QStringLiteral("COMPRADOR"));
    Modulo segundo;
    for (Modulo *m : {&modulo, &segundo}) {
        if (m->IBDatabase1.connected())
            m->IBDatabase1.detach();
        m->IBDatabase1.attach(comprador);
        m->setUsuario(1, QStringLiteral("COMPRADOR"));
        m->FechaIniCaptura = QDate::currentDate().addDays(-30);
        m->FechaFinCaptura = QDate::currentDate().addDays(30);
    }
    const auto valor = [&](int id) {
        return leer("SELECT LIST(VALOR) FROM QZRQ_DP_COT WHERE DOCTO_ID = :ID", id).asString();
    };
    int id = 0;
    {
        Cotizacion c(modulo);
        ValoresParticulares valores(c.trTrans(), QStringLiteral("C"));
        c.setDatosParticulares(&valores);
        id = solicitudGuardada(c);
        c.Salir();
    }
    Cotizacion a(modulo);
    Cotizacion b(segundo);
    ValoresParticulares valoresA(a.trTrans(), QStringLiteral("C"));
    ValoresParticulares valoresB(b.trTrans(), QStringLiteral("C"));
    a.setDatosParticulares(&valoresA);
    b.setDatosParticulares(&valoresB);
    for (Cotizacion *c : {&a, &b}) {
        c->DoctoRqId = id;
        c->FormShow();
    }
    ASSERT_TRUE(a.Actualizar().ok);
    ResultadoReglaCotizacion r = b.Actualizar();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, kMensajeBloqueo);

    Database otraEstacion;
    otraEstacion.attach(comprador);
    execCommitted(
        otraEstacion,
        QStringLiteral("UPDATE QZRQ_DP_COT SET VALOR = 'De otra' WHERE DOCTO_ID = %1").arg(id));
    ASSERT_TRUE(valoresA.poner(QStringLiteral("Proyecto"), QStringLiteral("De la primera")));
    dialogos->clear();
    r = a.GuardarCotizacion();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(dialogos->lastText(), kMensajeModificado);
    a.Salir();
    EXPECT_EQ(valor(id), QStringLiteral("De otra"));

    // Read again, the value shown is the stored one, and it is changed.
    b.CargarCotizacion();
    ASSERT_TRUE(b.Actualizar().ok);
    EXPECT_EQ(valoresB.valores().dsDP().valor(0, QStringLiteral("VALOR")).asString(),
              QStringLiteral("De otra"));
    ASSERT_TRUE(valoresB.poner(QStringLiteral("Proyecto"), QStringLiteral("De la segunda")));
    r = b.GuardarCotizacion();
    EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(valor(id), QStringLiteral("De la segunda"));
    b.Salir();
}

// The request window keeps its transaction while the user reads a refusal: a request or a
// line refused after it was re-read under a lock (changed elsewhere, or taking more units than
// its requisition line has left) must be free for another workstation at once, while the
// refusal is on screen and after it (see RechazoSinBloqueo.h).
TEST_F(RelecturaCotizacionTest, UnRechazoNoDejaNadaBloqueado)
{
    preferencia("OC3", "S");
    // A request whose line came from a requisition line of 5 units, 4 of them quoted.
    const int req = requisicionGuardada(QStringLiteral("REQ951"));
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD = 5, CANTIDAD_COT_DEV = 4 "
                        "WHERE DOCTO_RQ_ID = %1")
             .arg(req));
    const int lineaReq =
        leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", req).asInt();
    int id = 0;
    {
        Cotizacion c(modulo);
        id = solicitudGuardada(c);
        c.Salir();
    }
    const int lineaCot =
        leer("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", id).asInt();
    execCommitted(companyDatabase(),
                  QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, "
                                 "DOCTO_RQ_FTE_ID, DOCTO_RQ_DEST_ID) VALUES (951, %1, %2)")
                      .arg(req)
                      .arg(id));
    execCommitted(companyDatabase(),
                  QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_LIGAS_DET (DOCTO_RQ_LIGA_ID, "
                                 "DOCTO_RQ_DET_FTE_ID, DOCTO_RQ_DET_DEST_ID) VALUES (951, %1, %2)")
                      .arg(lineaReq)
                      .arg(lineaCot));
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    const auto enOtra = [&](const QString &sql) { execCommitted(otraEstacion, sql); };

    std::unique_ptr<Cotizacion> ventana;
    std::optional<Transaction> regla;
    const auto cerrar = [&] {
        if (ventana)
            ventana->Salir();
        ventana.reset();
        regla.reset();
        dialogos->clear();
    };
    // The request shown, its grid telling its refusals as the window does.
    const auto abrir = [&] {
        cerrar();
        ventana = std::make_unique<Cotizacion>(modulo);
        ventana->DoctoRqId = id;
        ventana->FormShow();
        ventana->lineas().Avisar = [](const ResultadoReglaCotizacion &r) {
            dialogs().information(r.mensaje);
        };
    };
    const auto abierta = [&] { return ventana && ventana->trTrans().active(); };
    const auto visto = [&](bool ok) { return Escrito{ok, dialogos->lastText()}; };
    const QString otraCabecera =
        QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET DESCRIPCION = 'Otra' WHERE DOCTO_RQ_ID = %1")
            .arg(id);
    const QString otraLinea =
        QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = 'Otra' WHERE DOCTO_RQ_DET_ID = %1")
            .arg(lineaCot);
    const QString otraRequisicion =
        QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = 'Otra' WHERE DOCTO_RQ_DET_ID = %1")
            .arg(lineaReq);

    const CasoRechazo casos[] = {
        {"a request changed elsewhere, put in edit",
         [&] {
             abrir();
             enOtra(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET USUARIO_ULT_MODIF = 'OTRO', "
                                   "FECHA_HORA_ULT_MODIF = CURRENT_TIMESTAMP WHERE DOCTO_RQ_ID "
                                   "= %1")
                        .arg(id));
             return Escrito(ventana->Actualizar());
         },
         kMensajeModificado, abierta, otraCabecera},
        {"a line changed elsewhere, edited in the grid",
         [&] {
             abrir();
             EXPECT_TRUE(ventana->Actualizar().ok);
             enOtra(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET USUARIO_ULT_MODIF = 'OTRO' "
                                   "WHERE DOCTO_RQ_DET_ID = %1")
                        .arg(lineaCot));
             ventana->lineas().ponerValor(0, QStringLiteral("CANTIDAD"), Decimal(3));
             return visto(ventana->lineas().post());
         },
         kMensajeModificado, abierta, otraLinea},
        {"a line taking more units than its requisition line has left",
         [&] {
             abrir();
             EXPECT_TRUE(ventana->Actualizar().ok);
             ventana->lineas().ponerValor(0, QStringLiteral("CANTIDAD"), Decimal(4));
             return visto(ventana->lineas().post());
         },
         cotizaciones::MensajeUnidadesExcedidas(1, Decimal(3), Decimal(1)), abierta, otraLinea},
        {"a new request whose line is refused as the save posts it",
         [&] {
             cerrar();
             ventana = std::make_unique<Cotizacion>(modulo);
             ventana->FormShow();
             ventana->lineas().Avisar = [](const ResultadoReglaCotizacion &r) {
                 dialogs().information(r.mensaje);
             };
             EXPECT_TRUE(lineaNueva(*ventana, QStringLiteral("Hojas"), 0, Decimal(2)));
             cotizaciones::DetalleCotizacion &l = ventana->lineas();
             const int f = l.insertar();
             l.ponerValor(f, QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Sobres"));
             return visto(ventana->GuardarCotizacion().ok);
         },
         cotizaciones::DetalleCotizacion::kCantidadCero, abierta,
         QStringLiteral("UPDATE QZRQ_DEPARTAMENTOS SET CONSEC_COT = CONSEC_COT + 1 WHERE "
                        "DEPARTAMENTO_ID = %1")
             .arg(kCompras)},
        {"the requisition line's units, refused on their own",
         [&] {
             cerrar();
             regla.emplace(modulo.IBDatabase1);
             return Escrito(cotizaciones::SeguirUnidadesRequisicion(*regla, lineaCot, Decimal(2),
                                                                    Decimal(4), true, 1));
         },
         cotizaciones::MensajeUnidadesExcedidas(1, Decimal(3), Decimal(1)),
         [&] { return regla && regla->active(); }, otraRequisicion},
    };
    probarRechazosSinBloqueo(otraEstacion, *dialogos, casos);
    cerrar();
}

// A save takes its folio under a lock on the row the folio comes from (the department's, or
// the series'), which every other request of that series needs. The line being typed when
// "Guardar" is pressed is posted by the save, and its post may ask (a price more than 10% from
// the last purchase): the question waits on its user, so it is asked before the folio is
// taken, and another workstation writes that row at once meanwhile, whatever the answer.
TEST_F(RelecturaCotizacionTest, UnaPreguntaDelGuardadoNoEsperaConElFolioTomado)
{
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));
    const struct
    {
        const char *serieDepto;
        QString filaDelFolio; // the other workstation's write of the row the folio comes from
        bool respuesta;
    } casos[] = {
        {"S",
         QStringLiteral("UPDATE QZRQ_DEPARTAMENTOS SET CONSEC_COT = CONSEC_COT WHERE "
                        "DEPARTAMENTO_ID = %1")
             .arg(kCompras),
         true},
        {"N",
         QStringLiteral("UPDATE QZRQ_FOLIOS SET CONSECUTIVO = CONSECUTIVO WHERE SERIE = 'SC' "
                        "AND TIPO_DOCTO = 'C'"),
         true},
        {"N",
         QStringLiteral("UPDATE QZRQ_FOLIOS SET CONSECUTIVO = CONSECUTIVO WHERE SERIE = 'SC' "
                        "AND TIPO_DOCTO = 'C'"),
         false},
    };
    preferencia("PROV_DETALLE", "N");
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.serieDepto) + (c.respuesta ? " Sí" : " No"));
        preferencia("ActivSerieDepto", c.serieDepto);
        Cotizacion ventana(modulo);
        ventana.FormShow();
        ASSERT_TRUE(ventana.dbClaveProvExit(QStringLiteral("P-01"), {}).ok);
        ASSERT_TRUE(lineaNueva(ventana, QStringLiteral("Hojas"), kHojas, Decimal(1), Decimal(100)));
        // The second line is being typed: 120 against the last purchase's 100.
        cotizaciones::DetalleCotizacion &l = ventana.lineas();
        const int f = l.insertar();
        l.ponerValor(f, QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Hojas"));
        l.ponerValor(f, QStringLiteral("ARTICULO_ID"), kHojas);
        l.ponerValor(f, QStringLiteral("CANTIDAD"), Decimal(1));
        l.ponerValor(f, QStringLiteral("PRECIO_UNITARIO"), Decimal(120));
        l.CalcularImportesRenglon(f);
        QStringList mientrasPregunta;
        l.Confirmar = [&](const QString &) {
            mientrasPregunta << escribirDesdeOtraEstacion(otraEstacion, c.filaDelFolio);
            return c.respuesta;
        };
        const ResultadoReglaCotizacion r = ventana.GuardarCotizacion();
        EXPECT_EQ(r.ok, c.respuesta) << r.mensaje.toStdString();
        ASSERT_EQ(mientrasPregunta.size(), 1) << "the question asked once";
        EXPECT_EQ(mientrasPregunta.first().toStdString(), "") << "written while the question waits";
        EXPECT_EQ(documento::EsFolioTemporal(ventana.Folio()), !c.respuesta);
        ventana.Salir();
    }
}

} // namespace
} // namespace rq::test
