#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "purchasing/cotizaciones/UnidadesCotizadas.h"
#include "tests/purchasing/conversion/ConversionFixture.h"
#include "tests/support/ProcesoHijo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace rq::test {
namespace {

using conversion::PartidasConversion;

constexpr int kProveedor = 911; // the fixture's stationer

// One workstation of the buyer: its own attachment (COMPRADOR under the host role, through the
// server) and the request window's transaction, in which the unit-controlled conversion runs
// as the windows run it. Reports rather than asserts, so a child process can use it too.
class Estacion
{
public:
    Estacion(const ConnectParams &params, int req, const std::vector<int> &lineas)
        : m_req(req)
        , m_lineas(lineas)
    {
        m_db.attach(params);
    }

    // The conversion dialog opened: false, with the message the dialog shows, when refused.
    bool abrir()
    {
        salir();
        m_tr.start();
        m_conversion = std::make_unique<ConversionRequisicion>(m_tr, QStringLiteral("COMPRADOR"));
        try {
            m_renglones = m_conversion->Abrir(Via::ControlUnidades, m_req, {});
            return true;
        } catch (const DbError &e) {
            mensaje = mensajeError(e, {conversion::kErrorPartidas, {}, true});
            salir();
            return false;
        }
    }
    // The units listed to quote of the requisition line `indice` (0 when not listed).
    int porCotizar(int indice) const
    {
        for (const Renglon &r : m_renglones)
            if (r.doctoRqDetId == m_lineas[size_t(indice)])
                return r.cantidadXCot.toString(0).toInt();
        return 0;
    }
    // The dialog saved with `unidades` ticked, by index of requisition line.
    bool guardar(const std::map<int, int> &unidades)
    {
        for (Renglon &r : m_renglones)
            for (const auto &[indice, cantidad] : unidades)
                if (r.doctoRqDetId == m_lineas[size_t(indice)]) {
                    r.seleccionado = QStringLiteral("S");
                    r.cantidadACot = Decimal(cantidad);
                }
        const conversion::ResultadoConversion g = m_conversion->Guardar(m_renglones, kProveedor);
        mensaje = g.mensaje;
        return g.ok;
    }
    // The new request created and shown, not saved yet.
    bool crear()
    {
        int nuevo = 0;
        const conversion::ResultadoConversion c = m_conversion->Crear(&nuevo);
        mensaje = c.mensaje;
        nuevaCotizacion = nuevo;
        return c.ok && nuevo > 0;
    }
    // "Guardar" in the request window.
    void guardarCotizacion()
    {
        m_conversion.reset();
        m_tr.commit();
    }
    // "Salir" in the request window, or "Salir" in the dialog.
    void salir()
    {
        m_conversion.reset();
        if (m_tr.active())
            m_tr.rollback();
    }

    QString mensaje;
    int nuevaCotizacion = 0; // the request the last crear() made

private:
    int m_req;
    std::vector<int> m_lineas;
    Database m_db;
    Transaction m_tr{m_db};
    std::unique_ptr<ConversionRequisicion> m_conversion;
    std::vector<Renglon> m_renglones;
};

// How far a workstation in another process gets before it is killed.
enum class Fase {
    DialogoAbierto,    // the dialog lists the lines
    DialogoGuardado,   // the dialog's save went through
    CotizacionAbierta, // the new request is shown, unsaved
};

// A workstation in a child process: it attaches, converts up to `fase` (10 and 4 units of the
// first and last lines) and stays, holding its attachment and transaction, until it is killed.
std::unique_ptr<ProcesoHijo> estacionHija(const ConnectParams &params, int req,
                                          const std::vector<int> &lineas, Fase fase)
{
    return std::make_unique<ProcesoHijo>([=]() -> QByteArray {
        // Never freed: the child keeps it, with its transaction, until the kill.
        auto *estacion = new Estacion(params, req, lineas);
        if (!estacion->abrir())
            return "abrir: " + estacion->mensaje.toUtf8();
        if (fase != Fase::DialogoAbierto && !estacion->guardar({{0, 10}, {2, 4}}))
            return "guardar: " + estacion->mensaje.toUtf8();
        if (fase == Fase::CotizacionAbierta && !estacion->crear())
            return "crear: " + estacion->mensaje.toUtf8();
        return "lista";
    });
}

// Two workstations of a buyer on one requisition (10, 5 and 4 units) with unit control on.
class DosEstacionesConversionTest : public ConversionTest
{
protected:
    TestServer server = testServer();

    void SetUp() override
    {
        ConversionTest::SetUp();
        preferencia("OC3", "S");
        if (!server.configured())
            return;
        m_clave = ensureServerUser(server, QStringLiteral("COMPRADOR"));
        // The server opens the company now; the embedded engine cannot share the file.
        modulo.IBDatabase1.detach();
        modulo.IBDatabase1.attach(admin());
    }

    ConnectParams admin() const
    {
        ConnectParams p;
        p.path = server.remotePath(companyPath());
        p.user = QStringLiteral("SYSDBA");
        p.password = server.sysdbaPassword;
        return p;
    }
    ConnectParams comprador() const
    {
        ConnectParams p = admin();
        p.user = QStringLiteral("COMPRADOR");
        p.password = m_clave;
        p.role = QStringLiteral("USUARIO_CORVANTA");
        return p;
    }

    // Each requisition line as a fresh attachment reads it (a restarted program): its quoted
    // units and the units of the live requests linked to it.
    std::vector<std::pair<QString, QString>> balance(int requisicion)
    {
        Database nueva;
        nueva.attach(admin());
        Transaction tr(nueva, Transaction::Mode::ReadCommittedReadOnly);
        Query q(tr, QStringLiteral(
                        "SELECT D.CANTIDAD_COT_DEV, (SELECT COALESCE(SUM(C.CANTIDAD), 0) "
                        "FROM QZRQ_DOCTOS_RQ_LIGAS_DET L "
                        "INNER JOIN QZRQ_DOCTOS_RQ_DET C ON (C.DOCTO_RQ_DET_ID = "
                        "L.DOCTO_RQ_DET_DEST_ID) "
                        "INNER JOIN QZRQ_DOCTOS_RQ R ON (R.DOCTO_RQ_ID = C.DOCTO_RQ_ID) "
                        "WHERE L.DOCTO_RQ_DET_FTE_ID = D.DOCTO_RQ_DET_ID "
                        "AND COALESCE(R.ESTATUS, 'N') <> 'C') "
                        "FROM QZRQ_DOCTOS_RQ_DET D WHERE D.DOCTO_RQ_ID = :ID "
                        "ORDER BY D.DOCTO_RQ_DET_ID"));
        q.bind("ID", requisicion).execute();
        std::vector<std::pair<QString, QString>> v;
        for (; !q.eof(); q.next())
            v.emplace_back(q.field(0).asDecimal().toString(0), q.field(1).asDecimal().toString(0));
        return v;
    }

    // The units a new conversion of the requisition may still take, per line (the add
    // dialog's listing, which locks nothing).
    std::vector<int> porCotizar(int requisicion)
    {
        Database nueva;
        nueva.attach(comprador());
        Transaction tr(nueva, Transaction::Mode::ReadCommittedReadOnly);
        const std::vector<Renglon> r =
            PartidasConversion(tr).Listar(PartidasConversion::Listado::Agregar, requisicion,
                                          QStringLiteral("T"));
        std::vector<int> v;
        for (int linea : lineas) {
            int unidades = 0;
            for (const Renglon &x : r)
                if (x.doctoRqDetId == linea)
                    unidades = x.cantidadXCot.toString(0).toInt();
            v.push_back(unidades);
        }
        return v;
    }

    int cotizacionesVivas(int requisicion)
    {
        return leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_LIGAS L INNER JOIN QZRQ_DOCTOS_RQ C "
                    "ON (C.DOCTO_RQ_ID = L.DOCTO_RQ_DEST_ID) WHERE L.DOCTO_RQ_FTE_ID = :ID "
                    "AND C.ESTATUS <> 'C'",
                    requisicion)
            .asInt();
    }

private:
    QString m_clave;
};

// The request window of a buyer's workstation (its own attachment, COMPRADOR under the host
// role): a stored request opened, put in edit, its lines changed or deleted as the grid does,
// saved, left or cancelled.
class VentanaCotizacion
{
public:
    VentanaCotizacion(const ConnectParams &params, const Modulo &base, int cotizacion)
    {
        m_modulo.IBDatabase1.attach(params);
        m_modulo.setUsuario(3, QStringLiteral("COMPRADOR"));
        m_modulo.FechaIniCaptura = base.FechaIniCaptura;
        m_modulo.FechaFinCaptura = base.FechaFinCaptura;
        m_cotizacion = std::make_unique<cotizaciones::Cotizacion>(m_modulo);
        m_cotizacion->lineas().Avisar = [this](const cotizaciones::ResultadoReglaCotizacion &r) {
            mensajes << r.mensaje;
        };
        m_cotizacion->DoctoRqId = cotizacion;
        m_cotizacion->FormShow();
    }
    ~VentanaCotizacion()
    {
        m_cotizacion->FormClose();
        m_cotizacion.reset();
    }

    bool modificar()
    {
        const cotizaciones::ResultadoReglaCotizacion r = m_cotizacion->Actualizar();
        if (!r.ok)
            mensajes << r.mensaje;
        return r.ok;
    }
    // The units of the request's only line typed into the grid and posted.
    // A refused post is then undone (Esc), as the user would.
    bool cantidad(int unidades)
    {
        cotizaciones::DetalleCotizacion &l = m_cotizacion->lineas();
        if (l.setData(l.index(0, cotizaciones::DetalleCotizacion::colCantidad),
                      QString::number(unidades), Qt::EditRole) &&
            l.post())
            return true;
        l.cancelar();
        return false;
    }
    bool borrarLinea() { return m_cotizacion->lineas().borrar(0); }
    // A line typed into the request (it comes from no requisition).
    bool lineaTecleada()
    {
        cotizaciones::DetalleCotizacion &l = m_cotizacion->lineas();
        const int f = l.insertar();
        return f >= 0 &&
               l.ponerValor(f, QStringLiteral("DESCRIPCION_ARTICULO"),
                            QStringLiteral("Engrapadora")) &&
               l.ponerValor(f, QStringLiteral("CANTIDAD"), Decimal(2)) && l.post();
    }
    bool guardar()
    {
        const cotizaciones::ResultadoReglaCotizacion r = m_cotizacion->GuardarCotizacion();
        if (!r.ok)
            mensajes << r.mensaje;
        return r.ok;
    }
    void salir() { m_cotizacion->Salir(); }
    bool cancelar()
    {
        cotizaciones::ResultadoReglaCotizacion r = m_cotizacion->PermitirCancelar();
        if (r.ok)
            r = m_cotizacion->CancelarCotizacion();
        if (!r.ok)
            mensajes << r.mensaje;
        return r.ok;
    }

    QStringList mensajes;

private:
    Modulo m_modulo;
    std::unique_ptr<cotizaciones::Cotizacion> m_cotizacion;
};

// What one scenario works with: the requisition and the two workstations.
struct Escena
{
    Estacion &a;
    Estacion &b;
    std::function<std::unique_ptr<ProcesoHijo>(Fase)> hija;
};

TEST_F(DosEstacionesConversionTest, NoUnitsAreLeftQuotedWithoutARequestThatHoldsThem)
{
    RQ_REQUIRE_SERVER(server);
    struct Caso
    {
        const char *nombre;
        std::function<void(Escena &)> pasos;
        std::vector<int> cotizadas; // CANTIDAD_COT_DEV of each line afterwards
        int cotizaciones;           // live requests linked to the requisition afterwards
    };
    const std::vector<Caso> casos = {
        {"the second workstation meets the first's open dialog, then quotes what is left",
         [](Escena &e) {
             ASSERT_TRUE(e.a.abrir()) << e.a.mensaje.toStdString();
             EXPECT_FALSE(e.b.abrir());
             EXPECT_EQ(e.b.mensaje, kMensajeBloqueo);
             ASSERT_TRUE(e.a.guardar({{0, 6}}));
             ASSERT_TRUE(e.a.crear()) << e.a.mensaje.toStdString();
             e.a.guardarCotizacion();
             ASSERT_TRUE(e.b.abrir()) << e.b.mensaje.toStdString();
             EXPECT_EQ(e.b.porCotizar(0), 4);
             ASSERT_TRUE(e.b.guardar({{0, 4}}));
             ASSERT_TRUE(e.b.crear()) << e.b.mensaje.toStdString();
             e.b.guardarCotizacion();
         },
         {10, 0, 0},
         2},
        {"the second workstation meets the first's unsaved request, which is then saved",
         [](Escena &e) {
             ASSERT_TRUE(e.a.abrir());
             ASSERT_TRUE(e.a.guardar({{0, 6}, {2, 4}}));
             ASSERT_TRUE(e.a.crear());
             EXPECT_FALSE(e.b.abrir());
             EXPECT_EQ(e.b.mensaje, kMensajeBloqueo);
             e.a.guardarCotizacion();
         },
         {6, 0, 4},
         1},
        {"a dialog merely opened on the other workstation and cancelled holds nothing after",
         [](Escena &e) {
             ASSERT_TRUE(e.b.abrir());
             EXPECT_FALSE(e.a.abrir());
             EXPECT_EQ(e.a.mensaje, kMensajeBloqueo);
             e.b.salir();
             ASSERT_TRUE(e.a.abrir()) << e.a.mensaje.toStdString();
             EXPECT_EQ(e.a.porCotizar(1), 5);
             ASSERT_TRUE(e.a.guardar({{1, 5}}));
             ASSERT_TRUE(e.a.crear());
             e.a.guardarCotizacion();
         },
         {0, 5, 0},
         1},
        {"the new request left with \"Salir\" gives everything back at once",
         [](Escena &e) {
             ASSERT_TRUE(e.a.abrir());
             ASSERT_TRUE(e.a.guardar({{0, 10}, {1, 5}, {2, 4}}));
             ASSERT_TRUE(e.a.crear());
             e.a.salir();
             ASSERT_TRUE(e.b.abrir()) << e.b.mensaje.toStdString();
             EXPECT_EQ(e.b.porCotizar(0), 10);
             e.b.salir();
         },
         {0, 0, 0},
         0},
        {"the program killed with its dialog open",
         [](Escena &e) {
             const auto hija = e.hija(Fase::DialogoAbierto);
             ASSERT_EQ(hija->informe, "lista");
             EXPECT_FALSE(e.a.abrir());
             EXPECT_EQ(e.a.mensaje, kMensajeBloqueo);
         },
         {0, 0, 0},
         0},
        {"the program killed after the dialog's save",
         [](Escena &e) {
             const auto hija = e.hija(Fase::DialogoGuardado);
             ASSERT_EQ(hija->informe, "lista");
             EXPECT_FALSE(e.a.abrir());
         },
         {0, 0, 0},
         0},
        {"the program killed with the new request open, unsaved",
         [](Escena &e) {
             const auto hija = e.hija(Fase::CotizacionAbierta);
             ASSERT_EQ(hija->informe, "lista");
             EXPECT_FALSE(e.a.abrir());
             EXPECT_EQ(e.a.mensaje, kMensajeBloqueo);
         },
         {0, 0, 0},
         0},
    };
    int folio = 100;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const int requisicion = requisicionConLineas(QStringLiteral("REQ%1").arg(++folio));
        {
            Estacion a(comprador(), requisicion, lineas);
            Estacion b(comprador(), requisicion, lineas);
            Escena escena{a, b, [&](Fase fase) {
                              return estacionHija(comprador(), requisicion, lineas, fase);
                          }};
            caso.pasos(escena);
        } // every workstation closed; a killed one is gone for good

        const std::vector<std::pair<QString, QString>> lineasLeidas = balance(requisicion);
        ASSERT_EQ(lineasLeidas.size(), caso.cotizadas.size());
        const int cantidades[] = {10, 5, 4};
        std::vector<int> libres;
        for (size_t i = 0; i < lineasLeidas.size(); ++i) {
            EXPECT_EQ(lineasLeidas[i].first, lineasLeidas[i].second)
                << "line " << i << ": quoted units that no request holds";
            EXPECT_EQ(lineasLeidas[i].first, QString::number(caso.cotizadas[i])) << "line " << i;
            libres.push_back(cantidades[i] - caso.cotizadas[i]);
        }
        EXPECT_EQ(cotizacionesVivas(requisicion), caso.cotizaciones);
        // What is not held by a request can be quoted again.
        EXPECT_EQ(porCotizar(requisicion), libres);
    }
}

// A requisition line of 10 units with unit control on: request A took 6 of them and request B
// 3, each converted and saved on its own workstation. Whatever A's window then does to its
// line, the requisition line's quoted units stay the units the live requests hold, within
// its 10; a cancel of A after each gives back exactly what A's line holds then.
TEST_F(DosEstacionesConversionTest, QuotedUnitsFollowTheRequestLinesThroughEditsAndCancels)
{
    RQ_REQUIRE_SERVER(server);
    for (const char *clave : {"126", "124", "403"})
        permiso(QString::fromLatin1(clave), 3);
    const QString excedidas = cotizaciones::MensajeUnidadesExcedidas(1, Decimal(7), Decimal(1));
    struct Caso
    {
        const char *nombre;
        // What the workstations do to request A (`a`) with B's window (`b`) also open.
        std::function<void(VentanaCotizacion &a, VentanaCotizacion &b)> pasos;
        int cotizadas; // quoted units of the requisition line afterwards, and before the cancel
        QStringList mensajes;
    };
    const std::vector<Caso> casos = {
        {"A's line lowered from 6 to 4",
         [](VentanaCotizacion &a, VentanaCotizacion &) {
             ASSERT_TRUE(a.cantidad(4));
             ASSERT_TRUE(a.guardar());
         },
         7,
         {}},
        {"A's line raised from 6 to 9, beyond the 1 unit left: refused",
         [](VentanaCotizacion &a, VentanaCotizacion &) {
             EXPECT_FALSE(a.cantidad(9));
             ASSERT_TRUE(a.guardar()); // the refused units stay out of the save
         },
         9,
         {excedidas}},
        {"A's line raised from 6 to 7, the unit left",
         [](VentanaCotizacion &a, VentanaCotizacion &) {
             ASSERT_TRUE(a.cantidad(7));
             ASSERT_TRUE(a.guardar());
         },
         10,
         {}},
        {"A's line deleted (a typed line keeps the request)",
         [](VentanaCotizacion &a, VentanaCotizacion &) {
             ASSERT_TRUE(a.lineaTecleada());
             ASSERT_TRUE(a.borrarLinea());
             ASSERT_TRUE(a.guardar());
         },
         3,
         {}},
        {"A's line lowered and the request left unsaved",
         [](VentanaCotizacion &a, VentanaCotizacion &) {
             ASSERT_TRUE(a.cantidad(2));
             a.salir();
         },
         9,
         {}},
        {"B raises its line while A's unsaved change holds the requisition line, then after A's "
         "save takes the last unit",
         [this](VentanaCotizacion &a, VentanaCotizacion &b) {
             ASSERT_TRUE(a.cantidad(5));
             dialogos->clear();
             EXPECT_FALSE(b.cantidad(4));
             EXPECT_EQ(dialogos->lastText(), kMensajeBloqueo);
             ASSERT_TRUE(a.guardar());
             ASSERT_TRUE(b.cantidad(5));
             ASSERT_TRUE(b.guardar());
         },
         10,
         {}},
        {"B takes the unit left after A's window read its line: A's raise is measured on what "
         "is stored",
         [](VentanaCotizacion &a, VentanaCotizacion &b) {
             ASSERT_TRUE(b.cantidad(4));
             ASSERT_TRUE(b.guardar());
             EXPECT_FALSE(a.cantidad(7));
             ASSERT_TRUE(a.guardar());
         },
         10,
         {cotizaciones::MensajeUnidadesExcedidas(1, Decimal(6), Decimal(0))}},
    };
    int folio = 200;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const int requisicion = requisicionConLineas(QStringLiteral("REQ%1").arg(++folio));
        const auto convertirEn = [&](int unidades) {
            Estacion estacion(comprador(), requisicion, lineas);
            EXPECT_TRUE(estacion.abrir()) << estacion.mensaje.toStdString();
            EXPECT_TRUE(estacion.guardar({{0, unidades}})) << estacion.mensaje.toStdString();
            EXPECT_TRUE(estacion.crear()) << estacion.mensaje.toStdString();
            estacion.guardarCotizacion();
            return estacion.nuevaCotizacion;
        };
        const int cotA = convertirEn(6);
        const int cotB = convertirEn(3);
        ASSERT_EQ(balance(requisicion).front(),
                  std::make_pair(QStringLiteral("9"), QStringLiteral("9")));
        QStringList mensajesA;
        {
            VentanaCotizacion a(comprador(), modulo, cotA);
            VentanaCotizacion b(comprador(), modulo, cotB);
            ASSERT_TRUE(a.modificar()) << a.mensajes.join(u'|').toStdString();
            ASSERT_TRUE(b.modificar()) << b.mensajes.join(u'|').toStdString();
            caso.pasos(a, b);
            mensajesA = a.mensajes;
        }
        EXPECT_EQ(mensajesA, caso.mensajes);
        const QString cotizadas = QString::number(caso.cotizadas);
        EXPECT_EQ(balance(requisicion).front(), std::make_pair(cotizadas, cotizadas));
        EXPECT_EQ(porCotizar(requisicion).front(), 10 - caso.cotizadas);

        // Request A cancelled: what its line holds now goes back, and nothing else.
        {
            VentanaCotizacion a(comprador(), modulo, cotA);
            ASSERT_TRUE(a.cancelar()) << a.mensajes.join(u'|').toStdString();
        }
        const auto [quotedAfter, heldAfter] = balance(requisicion).front();
        EXPECT_EQ(quotedAfter, heldAfter) << "quoted units that no request holds";
        EXPECT_EQ(porCotizar(requisicion).front(), 10 - heldAfter.toInt());
    }
}

} // namespace
} // namespace rq::test
