/*
 * Tests DetalleRequisicion, the table model behind a requisition's line grid. The fixture creates
 * a department, one requisition, a hardware line with a taxed article keyed TOR-1, an untaxed
 * article, and one article for each status B, C, S, V and P. abrir builds a fresh model for that
 * requisition over the fixture's transaction trTrans, and guardado and lineasGuardadas read back
 * through the same transaction. As a result, lines posted by GuardarRenglon are visible to the
 * checks but are never committed. The tests post lines and type into cells through setData, and
 * leave the key, name and supplier editors, checking the returned Foco and the messages shown.
 * They also check department restrictions, linked quotation units, display formats, layout
 * preferences, keys, permissions, notes, deletion, and conflicts with another workstation.
 */
#include "common/textos/LimitesCaptura.h"
#include "db/Formats.h"
#include "purchasing/documentos/DoctosRq.h"
#include "purchasing/requisiciones/DetalleRequisicion.h"
#include "tests/purchasing/articulos/BusquedasFixture.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace rq;
using namespace rq::busquedas;
using Foco = DetalleRequisicion::Foco;

namespace {

// The articles built here are shared by all tests; the department, requisition and id fields hold
// their ids.
class DetalleRequisicionTest : public test::BusquedasTest
{
protected:
    void SetUp() override
    {
        BusquedasTest::SetUp();
        depto = departamento(QStringLiteral("Mantenimiento"));
        doctoId = requisicion(depto);
        ferreteria = linea(QStringLiteral("Ferretería de prueba"));
        // Tornillo has status "A", purchase unit PZA, key TOR-1 and a tax. It is the article every
        // accepted case uses.
        tornillo = articulo(QStringLiteral("Tornillo"), ferreteria, QStringLiteral("A"),
                            QStringLiteral("PZA"));
        clave(tornillo, QStringLiteral("TOR-1"));
        impuesto(tornillo);
        // This article has no tax, so posting a line with it is expected to give kSinImpuestos.
        sinImpuesto = articulo(QStringLiteral("Arandela sin impuesto"), ferreteria);
        clave(sinImpuesto, QStringLiteral("ARA-1"));
        // Each article gets a key EST- plus its status and a tax, so only its status decides
        // whether it is accepted. For example, EST-B is expected to give kDadoDeBaja.
        for (const char *estatus : {"B", "C", "S", "V", "P"}) {
            const int id = articulo(QStringLiteral("Artículo ") + QString::fromLatin1(estatus),
                                    ferreteria, QString::fromLatin1(estatus));
            clave(id, QStringLiteral("EST-") + QString::fromLatin1(estatus));
            impuesto(id);
        }
    }

    void TearDown() override
    {
        // The model is destroyed before BusquedasTest::TearDown runs.
        detalle.reset();
        BusquedasTest::TearDown();
    }

    // Each call replaces any earlier model. The department, document date and editable flag are
    // set before Abrir reads doctoId's lines through trTrans. The 2024 date is what TeclaF6 later
    // reports as its year.
    DetalleRequisicion &abrir(bool editable = true)
    {
        detalle = std::make_unique<DetalleRequisicion>(modulo);
        detalle->setDepartamentoId(depto);
        detalle->setFechaDocumento(QDate(2024, 3, 15));
        detalle->setEditable(editable);
        detalle->Abrir(trTrans, doctoId);
        return *detalle;
    }

    // A value of the stored line, as the window's transaction sees it.
    Value guardado(int lineaId, const QString &campo)
    {
        Query q(trTrans,
                QStringLiteral("SELECT %1 FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :I")
                    .arg(campo));
        q.bind(QStringLiteral("I"), lineaId).execute();
        return q.field(0);
    }

    // Counts doctoId's lines as trTrans sees them, including lines posted but not committed.
    int lineasGuardadas()
    {
        Query q(trTrans,
                QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :D"));
        q.bind(QStringLiteral("D"), doctoId).execute();
        return q.field(0).asInt();
    }

    // All of the model's writes happen in this transaction, which the tests never commit.
    Transaction trTrans{modulo.IBDatabase1};
    std::unique_ptr<DetalleRequisicion> detalle;
    // Zero until SetUp assigns the ids created there.
    int depto = 0, doctoId = 0, ferreteria = 0, tornillo = 0, sinImpuesto = 0;
};

// Every rule of a line's post, in order, and what a stored line receives.
TEST_F(DetalleRequisicionTest, ReglasAlGuardarElRenglon)
{
    // One attempted post: the article (0 for none), the description, quantity and date, and the
    // single message expected, or none if the line is stored.
    struct Caso
    {
        const char *nombre;
        int articulo;
        QString descripcion;
        Decimal cantidad;
        QDate fecha;
        QString mensaje; // empty: stored
    };
    const QDate fecha(2024, 4, 1);
    // The cases follow the rules in the order they are checked. A line needs an article or a
    // description that is not blank. A description-only line is stored without a date. An article
    // line needs a tax. A date is only demanded when the quantity is not zero: TOR-1 with 3 and no
    // date is refused, with 0 it is stored.
    const Caso casos[] = {
        {"sin articulo ni descripcion", 0, QString(), Decimal(1), fecha,
         DetalleRequisicion::kFaltaArticulo},
        {"descripcion en blanco", 0, QStringLiteral("   "), Decimal(1), fecha,
         DetalleRequisicion::kFaltaArticulo},
        {"solo descripcion, sin fecha", 0, QStringLiteral("Servicio de jardinería"), Decimal(5),
         QDate(), QString()},
        {"articulo sin impuestos", sinImpuesto, QString(), Decimal(1), fecha,
         DetalleRequisicion::kSinImpuestos},
        {"cantidad sin fecha", tornillo, QString(), Decimal(3), QDate(),
         DetalleRequisicion::kFechaIncorrecta},
        {"cantidad 0 sin fecha", tornillo, QString(), Decimal(0), QDate(), QString()},
        {"articulo completo", tornillo, QStringLiteral("Tornillo"), Decimal(3), fecha, QString()},
    };
    DetalleRequisicion &d = abrir();
    int guardadas = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clearing the dialog log lets each case see only its own message.
        dialogs->clear();
        const int fila = d.insertar();
        ASSERT_GE(fila, 0);
        // An article of 0 is stored as null, not as id 0.
        d.ponerValor(fila, QStringLiteral("ARTICULO_ID"),
                     c.articulo > 0 ? Value(c.articulo) : Value());
        d.ponerValor(fila, QStringLiteral("DESCRIPCION_ARTICULO"), c.descripcion);
        d.ponerValor(fila, QStringLiteral("CANTIDAD"), c.cantidad);
        d.ponerValor(fila, QStringLiteral("FECHA_SOLICITADA"),
                     c.fecha.isValid() ? Value(c.fecha) : Value());
        const bool guardada = d.GuardarRenglon();
        EXPECT_EQ(guardada, c.mensaje.isEmpty());
        EXPECT_EQ(dialogs->texts(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        if (!guardada) {
            // A refused post keeps the line in edit.
            EXPECT_EQ(d.pendiente(), fila);
            // Cancelling the refused row lets the next case insert a fresh line.
            d.cancelar();
            continue;
        }
        ++guardadas;
        const int id = d.valor(fila, QStringLiteral("DOCTO_RQ_DET_ID")).asInt();
        EXPECT_GT(id, 0);
        EXPECT_EQ(guardado(id, QStringLiteral("DOCTO_RQ_ID")).asInt(), doctoId);
        // POSICION counts only stored lines (1, 2, 3): refused rows take no position.
        EXPECT_EQ(guardado(id, QStringLiteral("POSICION")).asInt(), guardadas);
        EXPECT_EQ(guardado(id, QStringLiteral("CANTIDAD")).asDecimal(), c.cantidad);
        EXPECT_EQ(guardado(id, QStringLiteral("USUARIO_CREADOR")).asString(),
                  QStringLiteral("COMPRADOR"));
        EXPECT_EQ(guardado(id, QStringLiteral("NIVEL_AUT1")).asString(), QStringLiteral("N"));
    }
    // The three stored cases are the description-only line, quantity 0 and the complete article
    // line.
    EXPECT_EQ(lineasGuardadas(), 3);
    // The stored article line was re-read with its joined columns.
    const int ultima = d.filas() - 1;
    EXPECT_EQ(d.valor(ultima, QStringLiteral("NOMBRE_ARTICULO")).asString(),
              QStringLiteral("Tornillo"));
    EXPECT_EQ(d.valor(ultima, QStringLiteral("UNIDAD_COMPRA")).asString(), QStringLiteral("PZA"));
    // Nothing reached another transaction: the requisition's save commits the lines.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :D"),
              {{QStringLiteral("D"), doctoId}}),
        0);
}

// What a user may type into a requisition line's cells, as the grid hands it over: refused
// with a message naming the field, or posted and stored as typed. A quantity of 0 stays
// allowed: a requisition may list an article without units.
TEST_F(DetalleRequisicionTest, ValoresTecleados)
{
    // The emoji sits at the description's limit in the last case, which checks how the model cuts
    // text there.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The date cell accepts 01/01/1900 through 31/12/2099. Every other date shows this one
    // message.
    const QString fechaNoValida = QStringLiteral(
        "La fecha requerida no es válida; indique una fecha del 01/01/1900 al 31/12/2099.");
    // A cell typed through setData: the column, the text, the refusal expected (empty if
    // accepted), and the stored column with its expected value.
    const struct
    {
        const char *que;
        int columna;
        QString tecleado;
        QString rechazo; // empty: stored
        const char *campo;
        Value guardado;
    } casos[] = {
        {"14-digit quantity",
         DetalleRequisicion::colCantidad,
         QString(14, u'9'),
         QStringLiteral("El máximo permitido para la cantidad es 9,999,999,999,999.99999."),
         "CANTIDAD",
         {}},
        {"the largest quantity",
         DetalleRequisicion::colCantidad,
         "9999999999999.99999",
         {},
         "CANTIDAD",
         Decimal::parse("9999999999999.99999")},
        {"a unit beyond the largest quantity",
         DetalleRequisicion::colCantidad,
         "10000000000000",
         QStringLiteral("El máximo permitido para la cantidad es 9,999,999,999,999.99999."),
         "CANTIDAD",
         {}},
        {"quantity 0", DetalleRequisicion::colCantidad, "0", {}, "CANTIDAD", Decimal(0)},
        {"the least quantity below 0",
         DetalleRequisicion::colCantidad,
         "-0.00001",
         QStringLiteral("La cantidad no admite números negativos."),
         "CANTIDAD",
         {}},
        {"a quantity that is no number",
         DetalleRequisicion::colCantidad,
         "1.2.3",
         mensajeNumeroNoValido(QStringLiteral("La cantidad")),
         "CANTIDAD",
         {}},
        {"the day before the first date",
         DetalleRequisicion::colFecha,
         "31/12/1899",
         fechaNoValida,
         "FECHA_SOLICITADA",
         {}},
        {"the first date",
         DetalleRequisicion::colFecha,
         "01/01/1900",
         {},
         "FECHA_SOLICITADA",
         QDate(1900, 1, 1)},
        {"the day after the last date",
         DetalleRequisicion::colFecha,
         "01/01/2100",
         fechaNoValida,
         "FECHA_SOLICITADA",
         {}},
        {"date in year 1",
         DetalleRequisicion::colFecha,
         "01/01/0001",
         fechaNoValida,
         "FECHA_SOLICITADA",
         {}},
        {"date in year 9999",
         DetalleRequisicion::colFecha,
         "31/12/9999",
         fechaNoValida,
         "FECHA_SOLICITADA",
         {}},
        {"date in year 20000",
         DetalleRequisicion::colFecha,
         "01/01/20000",
         fechaNoValida,
         "FECHA_SOLICITADA",
         {}},
        {"a date",
         DetalleRequisicion::colFecha,
         "31/12/2099",
         {},
         "FECHA_SOLICITADA",
         QDate(2099, 12, 31)},
        {"an emoji at the description's limit",
         DetalleRequisicion::colDescripcion,
         QString(199, u'x') + emoji + "zz",
         {},
         "DESCRIPCION_ARTICULO",
         QString(199, u'x') + emoji},
    };
    DetalleRequisicion &d = abrir();
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.que);
        dialogs->clear();
        const int fila = d.insertar();
        ASSERT_GE(fila, 0);
        // The description and quantity let the post succeed whatever the typed cell did. antes
        // records the field first, so a refused case can compare the stored value against it.
        d.ponerValor(fila, QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Servicio"));
        d.ponerValor(fila, QStringLiteral("CANTIDAD"), Decimal(2));
        const QString campo = QString::fromLatin1(caso.campo);
        const Value antes = d.valor(fila, campo);
        // setData in EditRole reports whether the typed text was taken into the line.
        const bool tomado = d.setData(d.index(fila, caso.columna), caso.tecleado, Qt::EditRole);
        // A refused cell leaves the line valid, so the post must still succeed.
        ASSERT_TRUE(d.GuardarRenglon()) << dialogs->texts().join(u'|').toStdString();
        const int id = d.valor(fila, QStringLiteral("DOCTO_RQ_DET_ID")).asInt();
        if (caso.rechazo.isEmpty()) {
            EXPECT_TRUE(tomado);
            EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(u'|').toStdString();
            EXPECT_EQ(guardado(id, campo), caso.guardado);
        } else {
            EXPECT_FALSE(tomado);
            // A quantity's refusal names the row, as every number cell's does.
            const QString rechazo =
                caso.columna == DetalleRequisicion::colCantidad
                    ? caso.rechazo + QStringLiteral("\rRenglón: ") + QString::number(fila + 1)
                    : caso.rechazo;
            EXPECT_EQ(dialogs->texts(), QStringList{rechazo});
            // The line keeps, and stores, what it had.
            EXPECT_EQ(guardado(id, campo), antes);
        }
    }
}

// Leaving the key editor: the article's status, a key that does not exist, and an accepted key
// stored with the line.
TEST_F(DetalleRequisicionTest, SalirDeLaClave)
{
    struct Caso
    {
        const char *clave;
        QString mensaje; // empty: accepted
    };
    // Statuses B, C and S are refused with their own messages. An unknown key points the user to a
    // search by name. V, P and A are accepted.
    const Caso casos[] = {
        {"EST-B", DetalleRequisicion::kDadoDeBaja},
        {"EST-C", DetalleRequisicion::kSuspensionCompras},
        {"EST-S", DetalleRequisicion::kSuspensionComprasVentas},
        {"NO-EXISTE", DetalleRequisicion::kBuscarArticuloPorNombre},
        {"EST-V", QString()},
        {"EST-P", QString()},
        {"TOR-1", QString()},
    };
    DetalleRequisicion &d = abrir();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.clave);
        dialogs->clear();
        const int fila = d.insertar();
        // The returned Foco tells the grid which editor takes the focus next.
        const Foco foco = d.dbClaveArtExit(fila, QString::fromLatin1(c.clave));
        EXPECT_EQ(dialogs->texts(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        if (!c.mensaje.isEmpty()) {
            // A refused key keeps the focus on the key editor and sets no article, and the row is
            // cancelled before the next case.
            EXPECT_EQ(foco, Foco::Clave);
            EXPECT_TRUE(d.valor(fila, QStringLiteral("ARTICULO_ID")).isNull());
            d.cancelar();
            continue;
        }
        EXPECT_EQ(foco, Foco::Siguiente);
        // An accepted key posts the line itself, so it has an id without calling GuardarRenglon.
        EXPECT_EQ(d.pendiente(), -1); // GuardarRenglon posted it
        EXPECT_EQ(d.valor(fila, QStringLiteral("CLAVE_ARTICULO")).asString(),
                  QString::fromLatin1(c.clave));
        EXPECT_GT(d.valor(fila, QStringLiteral("DOCTO_RQ_DET_ID")).asInt(), 0);
    }
    // EST-V, EST-P and TOR-1 are the accepted keys.
    EXPECT_EQ(lineasGuardadas(), 3);
}

// The grid opens the name editor after a key was looked up: it holds the article's name, and
// leaving it unchanged keeps the article and its key.
TEST_F(DetalleRequisicionTest, NombreTrasLaClaveConservaElArticulo)
{
    DetalleRequisicion &d = abrir();
    const int fila = d.insertar();
    ASSERT_EQ(d.dbClaveArtExit(fila, QStringLiteral("TOR-1")), Foco::Siguiente);
    // Once an article is set, the name cell shows the article's name and not DESCRIPCION_ARTICULO,
    // which is edited here separately.
    const QModelIndex nombre = d.index(fila, DetalleRequisicion::colNombre);
    ASSERT_TRUE(d.setData(d.index(fila, DetalleRequisicion::colDescripcion),
                          QStringLiteral("Para el taller")));
    const QString texto = d.data(nombre, Qt::EditRole).toString();
    EXPECT_EQ(texto, QStringLiteral("Tornillo"));
    // Writing back the same text stands for an editor closed without change. The article, key and
    // description must all survive it.
    ASSERT_TRUE(d.setData(nombre, texto)); // the editor closed unchanged
    EXPECT_EQ(d.ultimaSalida(), Foco::Siguiente);
    EXPECT_EQ(d.valor(fila, QStringLiteral("CLAVE_ARTICULO")).asString(), QStringLiteral("TOR-1"));
    EXPECT_GT(d.valor(fila, QStringLiteral("ARTICULO_ID")).asInt(), 0);
    EXPECT_EQ(d.valor(fila, QStringLiteral("DESCRIPCION_ARTICULO")).asString(),
              QStringLiteral("Para el taller"));
}

// Leaving the name editor: the same statuses; a name that is no article stays as the line's
// description; an accepted name brings the article's main key.
TEST_F(DetalleRequisicionTest, SalirDelNombre)
{
    // The alternate key checks that an accepted name brings the main key TOR-1, not TOR-ALT.
    clave(tornillo, QStringLiteral("TOR-ALT"), rolAlterno);
    struct Caso
    {
        const char *nombre;
        QString mensaje;
    };
    // "Tornillo largo" is no article's name, so the user is pointed to a search by key. In every
    // case the typed text stays as the description.
    const Caso casos[] = {
        {"Artículo B", DetalleRequisicion::kDadoDeBaja},
        {"Artículo C", DetalleRequisicion::kSuspensionCompras},
        {"Artículo S", DetalleRequisicion::kSuspensionComprasVentas},
        {"Tornillo largo", DetalleRequisicion::kBuscarArticuloPorClave},
        {"Tornillo", QString()},
    };
    DetalleRequisicion &d = abrir();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogs->clear();
        const int fila = d.insertar();
        const QModelIndex celda = d.index(fila, DetalleRequisicion::colNombre);
        // setData takes the text even when the article is refused, so the outcome is read from
        // ultimaSalida and the dialogs.
        ASSERT_TRUE(d.setData(celda, QString::fromUtf8(c.nombre)));
        EXPECT_EQ(dialogs->texts(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        EXPECT_EQ(d.valor(fila, QStringLiteral("DESCRIPCION_ARTICULO")).asString(),
                  QString::fromUtf8(c.nombre));
        if (!c.mensaje.isEmpty()) {
            // A refused name keeps the focus on the name editor.
            EXPECT_EQ(d.ultimaSalida(), Foco::Nombre);
            d.cancelar();
            continue;
        }
        EXPECT_EQ(d.ultimaSalida(), Foco::Siguiente);
        EXPECT_EQ(d.valor(fila, QStringLiteral("ARTICULO_ID")).asInt(), tornillo);
        EXPECT_EQ(d.valor(fila, QStringLiteral("CLAVE_ARTICULO")).asString(),
                  QStringLiteral("TOR-1"));
        EXPECT_EQ(d.pendiente(), -1);
    }
    // A line described by text only is stored; the text stays after its article is dropped.
    const int libre = d.insertar();
    d.setData(d.index(libre, DetalleRequisicion::colNombre), QStringLiteral("Pintura especial"));
    dialogs->clear();
    EXPECT_TRUE(d.GuardarRenglon());
    EXPECT_EQ(d.dbClaveArtExit(libre, QString()), Foco::Siguiente);
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(d.valor(libre, QStringLiteral("DESCRIPCION_ARTICULO")).asString(),
              QStringLiteral("Pintura especial"));
    EXPECT_EQ(d.pendiente(), -1); // nothing changed
    EXPECT_EQ(d.data(d.index(libre, DetalleRequisicion::colNombre)).toString(),
              QStringLiteral("Pintura especial"));
}

// With an empty key, the name decides: a removed article sends the focus to the name; a name
// that is no longer an allowed article drops the article and keeps the text; both empty clear
// the article.
TEST_F(DetalleRequisicionTest, ClaveVaciaConNombre)
{
    // The stored line has Tornillo and TOR-1, but its description is the name of the status B
    // article.
    const int linea = lineaRequisicion(
        doctoId, {{QStringLiteral("ARTICULO_ID"), tornillo},
                  {QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("TOR-1")},
                  {QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Artículo B")}});
    DetalleRequisicion &d = abrir();
    ASSERT_EQ(d.filas(), 1);
    // With an empty key the name is looked up. It finds the removed article, so the focus goes to
    // the name editor.
    EXPECT_EQ(d.dbClaveArtExit(0, QString()), Foco::Nombre);
    EXPECT_EQ(dialogs->texts(), QStringList{DetalleRequisicion::kDadoDeBaja});
    d.ponerValor(0, QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Ya no es artículo"));
    dialogs->clear();
    // A name that matches no article drops the article and its key and keeps the text. Posting
    // then stores a null ARTICULO_ID.
    EXPECT_EQ(d.dbClaveArtExit(0, QString()), Foco::Siguiente);
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_TRUE(d.valor(0, QStringLiteral("ARTICULO_ID")).isNull());
    EXPECT_TRUE(d.valor(0, QStringLiteral("CLAVE_ARTICULO")).isNull());
    EXPECT_EQ(d.valor(0, QStringLiteral("DESCRIPCION_ARTICULO")).asString(),
              QStringLiteral("Ya no es artículo"));
    EXPECT_TRUE(d.GuardarRenglon());
    EXPECT_TRUE(guardado(linea, QStringLiteral("ARTICULO_ID")).isNull());
    // With no key and no description, an article id still present is cleared.
    d.ponerValor(0, QStringLiteral("DESCRIPCION_ARTICULO"), Value());
    d.ponerValor(0, QStringLiteral("ARTICULO_ID"), tornillo);
    EXPECT_EQ(d.dbClaveArtExit(0, QString()), Foco::Siguiente);
    EXPECT_TRUE(d.valor(0, QStringLiteral("ARTICULO_ID")).isNull());
}

// In a department with an article list only, an article outside it is refused by key and by
// name as the searches hide it; a department with a line list allows its lines' articles.
TEST_F(DetalleRequisicionTest, RestriccionDelDepartamento)
{
    // Martillo has a key and a tax but belongs to another line, so only the department can refuse
    // it.
    const int otro = articulo(QStringLiteral("Martillo"), linea(QStringLiteral("Otra línea")));
    clave(otro, QStringLiteral("MAR-1"));
    impuesto(otro);
    // The department gets an article list holding only Tornillo.
    articuloDepartamento(depto, tornillo);
    DetalleRequisicion &d = abrir();
    struct Caso
    {
        const char *nombre;
        std::function<Foco(int fila)> salir;
        QString mensaje;
    };
    const Caso casos[] = {
        {"clave fuera de la lista",
         [&](int f) { return d.dbClaveArtExit(f, QStringLiteral("MAR-1")); },
         DetalleRequisicion::kBuscarArticuloPorNombre},
        {"nombre fuera de la lista",
         [&](int f) { return d.dbNombreArtExit(f, QStringLiteral("Martillo")); },
         DetalleRequisicion::kBuscarArticuloPorClave},
        {"clave en la lista", [&](int f) { return d.dbClaveArtExit(f, QStringLiteral("TOR-1")); },
         QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogs->clear();
        const int fila = d.insertar();
        // The expected focus follows the message. A refused key stays on the key editor, a refused
        // name stays on the name editor, and an accepted key moves on.
        EXPECT_EQ(c.salir(fila),
                  c.mensaje.isEmpty()
                      ? Foco::Siguiente
                      : (c.mensaje == DetalleRequisicion::kBuscarArticuloPorNombre ? Foco::Clave
                                                                                   : Foco::Nombre));
        EXPECT_EQ(dialogs->texts(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        d.cancelar();
    }
    // A hidden article's lookup by key comes back with id 0 and an empty unit.
    EXPECT_EQ(d.ArticuloPorClave(QStringLiteral("MAR-1")).id, 0);
    EXPECT_TRUE(d.ArticuloPorClave(QStringLiteral("MAR-1")).unidad.isEmpty());
    EXPECT_EQ(d.ArticuloPorNombre(QStringLiteral("Tornillo")).clave, QStringLiteral("TOR-1"));

    // Adding the other article's line to the department allows it.
    lineaDepartamento(
        depto,
        scalar(QStringLiteral("SELECT LINEA_ARTICULO_ID FROM ARTICULOS WHERE ARTICULO_ID = :A"),
               {{QStringLiteral("A"), otro}})
            .asInt());
    EXPECT_EQ(d.ArticuloPorClave(QStringLiteral("MAR-1")).id, otro);
    // Without a department there is no restriction.
    d.setDepartamentoId(0);
    exec(QStringLiteral("DELETE FROM QZRQ_DEPTOS_LINEAS"));
    EXPECT_EQ(d.ArticuloPorNombre(QStringLiteral("Martillo")).id, otro);
}

// Leaving the supplier editor.
TEST_F(DetalleRequisicionTest, SalirDelProveedor)
{
    // One active supplier with key FC1 and one with status B, both of the same type.
    const int tipo = tipoProveedor(QStringLiteral("Nacional de prueba"));
    const int activo = proveedor(QStringLiteral("Ferretera del Centro"), tipo);
    claveProveedor(activo, QStringLiteral("FC1"));
    proveedor(QStringLiteral("Ferretera de Baja"), tipo, QStringLiteral("B"));
    DetalleRequisicion &d = abrir();
    const int fila = d.insertar();
    d.ponerValor(fila, QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Cemento gris"));
    struct Caso
    {
        const char *texto;
        QString mensaje;
        Foco foco;
    };
    // "Ferretera" is only part of both names and is not accepted. The status B supplier is refused
    // by name. Only the active supplier's full name moves the focus on.
    const Caso casos[] = {
        {"Ferretera", DetalleRequisicion::kBuscarProveedor, Foco::Proveedor},
        {"Ferretera de Baja", DetalleRequisicion::kProveedorBaja, Foco::Proveedor},
        {"Ferretera del Centro", QString(), Foco::Siguiente},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        dialogs->clear();
        // setData returns true in each case, so the outcome is read from ultimaSalida and the
        // dialogs.
        EXPECT_TRUE(
            d.setData(d.index(fila, DetalleRequisicion::colProveedor), QString::fromUtf8(c.texto)));
        EXPECT_EQ(d.ultimaSalida(), c.foco);
        EXPECT_EQ(dialogs->texts(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
    }
    // Only the accepted name set PROVEEDOR_ID, and the cell shows the supplier's name.
    EXPECT_EQ(d.valor(fila, QStringLiteral("PROVEEDOR_ID")).asInt(), activo);
    EXPECT_EQ(d.data(d.index(fila, DetalleRequisicion::colProveedor)).toString(),
              QStringLiteral("Ferretera del Centro"));
    EXPECT_EQ(d.DatosProveedor(QStringLiteral("Ferretera del Centro")).clave,
              QStringLiteral("FC1"));
    // Empty text clears the supplier.
    d.setData(d.index(fila, DetalleRequisicion::colProveedor), QString());
    EXPECT_TRUE(d.valor(fila, QStringLiteral("PROVEEDOR_ID")).isNull());
}

// A stored change of a line sets back its quoted units unless the line is linked to a request
// for quotation: then the units the links put there stay.
TEST_F(DetalleRequisicionTest, UnidadesCotizadasDeUnaLineaLigada)
{
    // Both lines start with quantity 10, 4 units returned from quotation (CANTIDAD_COT_DEV) and 4
    // to quote (CANTIDAD_A_COT).
    const test::Parametros comunes{{QStringLiteral("ARTICULO_ID"), tornillo},
                                   {QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("TOR-1")},
                                   {QStringLiteral("CANTIDAD"), 10},
                                   {QStringLiteral("FECHA_SOLICITADA"), QDate(2024, 4, 1)},
                                   {QStringLiteral("CANTIDAD_COT_DEV"), 4},
                                   {QStringLiteral("CANTIDAD_A_COT"), 4}};
    const int ligada = lineaRequisicion(doctoId, comunes);
    const int libre = lineaRequisicion(doctoId, comunes);
    // The second document becomes a quotation through TIPO_DOCTO 'C'. The header link 900 joins
    // the requisition to it, and the detail link joins only ligada to the quotation's line.
    const int cotizacion = documento({});
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET TIPO_DOCTO = 'C' WHERE DOCTO_RQ_ID = :C"),
         {{QStringLiteral("C"), cotizacion}});
    const int lineaCot = lineaRequisicion(cotizacion, comunes);
    exec(
        QStringLiteral(
            "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, DOCTO_RQ_FTE_ID, DOCTO_RQ_DEST_ID) "
            "VALUES (900, :R, :C)"),
        {{QStringLiteral("R"), doctoId}, {QStringLiteral("C"), cotizacion}});
    exec(QStringLiteral(
             "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS_DET (DOCTO_RQ_LIGA_ID, DOCTO_RQ_DET_FTE_ID, "
             "DOCTO_RQ_DET_DEST_ID) VALUES (900, :F, :D)"),
         {{QStringLiteral("F"), ligada}, {QStringLiteral("D"), lineaCot}});

    DetalleRequisicion &d = abrir();
    ASSERT_EQ(d.filas(), 2);
    // Each of the two lines gets quantity 12 and is posted.
    for (int fila = 0; fila < 2; ++fila) {
        d.setData(d.index(fila, DetalleRequisicion::colCantidad), QStringLiteral("12"));
        ASSERT_TRUE(d.GuardarRenglon());
    }
    // ligada keeps its 4 units in CANTIDAD_COT_DEV while CANTIDAD_A_COT goes to 0. The unlinked
    // line has both reset to 0.
    EXPECT_EQ(guardado(ligada, QStringLiteral("CANTIDAD")).asDecimal(), Decimal(12));
    EXPECT_EQ(guardado(ligada, QStringLiteral("CANTIDAD_COT_DEV")).asDecimal(), Decimal(4));
    EXPECT_EQ(guardado(ligada, QStringLiteral("CANTIDAD_A_COT")).asDecimal(), Decimal(0));
    EXPECT_EQ(guardado(libre, QStringLiteral("CANTIDAD_COT_DEV")).asDecimal(), Decimal(0));
    EXPECT_EQ(guardado(libre, QStringLiteral("CANTIDAD_A_COT")).asDecimal(), Decimal(0));
    // The quoted column shows CANTIDAD_COT_DEV with two decimals, so row 0 is the linked line.
    EXPECT_EQ(d.data(d.index(0, DetalleRequisicion::colCotizadas)).toString(),
              QStringLiteral("4.00"));
}

// The lines as the grid shows them: the joined columns, the display formats, the order.
TEST_F(DetalleRequisicionTest, LineasComoLasMuestraLaRejilla)
{
    // Tornillo's last purchase cost of 1234.5 is expected in the grid as "1,234.50".
    exec(
        QStringLiteral(
            "INSERT INTO COSTOS_ULTIMA_COMPRA (ARTICULO_ID, COSTO_ULTIMA_COMPRA) VALUES (:A, 1234.5)"),
        {{QStringLiteral("A"), tornillo}});
    // Classification 77 gives the first line the name "Urgente".
    exec(QStringLiteral(
        "INSERT INTO QZRQ_CLASIF1_DET (CLASIF1_DET_ID, NOMBRE, ACTIVO) VALUES (77, 'Urgente', 'S')"));
    lineaRequisicion(doctoId,
                     {{QStringLiteral("ARTICULO_ID"), tornillo},
                      {QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("TOR-1")},
                      {QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Tornillo")},
                      {QStringLiteral("CANTIDAD"), Decimal::parse(QStringLiteral("1500.5"))},
                      {QStringLiteral("FECHA_SOLICITADA"), QDate(2024, 4, 1)},
                      {QStringLiteral("CANTIDAD_SURT"), 2},
                      {QStringLiteral("CLASIF1_DET_ID"), 77}});
    // This line has no article, so it has no unit and no last cost to show.
    lineaRequisicion(doctoId,
                     {{QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Servicio")}});
    // The model opens read-only, and the checks at the end depend on that.
    DetalleRequisicion &d = abrir(false);
    // The tester checks the model's structure and reports problems as warnings, not test failures.
    QAbstractItemModelTester tester(&d, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(d.filas(), 2);
    const auto celda = [&](int fila, int columna) {
        return d.data(d.index(fila, columna)).toString();
    };
    // Eleven columns. ConfigurarPantalla also reports a visibility flag for each of them.
    EXPECT_EQ(d.columnCount(), 11);
    EXPECT_EQ(d.headerData(DetalleRequisicion::colFecha, Qt::Horizontal).toString(),
              QStringLiteral("Fecha\nrequerida"));
    EXPECT_EQ(celda(0, DetalleRequisicion::colClave), QStringLiteral("TOR-1"));
    EXPECT_EQ(celda(0, DetalleRequisicion::colNombre), QStringLiteral("Tornillo"));
    EXPECT_EQ(celda(0, DetalleRequisicion::colUnidad), QStringLiteral("PZA"));
    // Displayed numbers carry thousands separators and two decimals, while the edit role drops the
    // separator: 1500.5 shows as "1,500.50" and edits as "1500.50".
    EXPECT_EQ(celda(0, DetalleRequisicion::colCantidad), QStringLiteral("1,500.50"));
    EXPECT_EQ(d.data(d.index(0, DetalleRequisicion::colCantidad), Qt::EditRole).toString(),
              QStringLiteral("1500.50"));
    EXPECT_EQ(celda(0, DetalleRequisicion::colFecha), QStringLiteral("01/04/2024"));
    EXPECT_EQ(celda(0, DetalleRequisicion::colUltimoCosto), QStringLiteral("1,234.50"));
    EXPECT_EQ(celda(0, DetalleRequisicion::colSurtidas), QStringLiteral("2.00"));
    EXPECT_EQ(celda(0, DetalleRequisicion::colCotizadas), QStringLiteral("0.00"));
    EXPECT_EQ(celda(0, DetalleRequisicion::colClasificacion), QStringLiteral("Urgente"));
    EXPECT_EQ(celda(1, DetalleRequisicion::colNombre), QStringLiteral("Servicio"));
    EXPECT_EQ(celda(1, DetalleRequisicion::colUltimoCosto), QString());
    // Read-only: no editor action and no new line.
    EXPECT_FALSE(d.flags(d.index(0, DetalleRequisicion::colCantidad)).testFlag(Qt::ItemIsEditable));
    // Read-only means no new line, and leaving the key runs no check: EST-B would otherwise be
    // refused.
    EXPECT_EQ(d.insertar(), -1);
    EXPECT_EQ(d.dbClaveArtExit(0, QStringLiteral("EST-B")), Foco::Siguiente);
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

// The layout preferences.
TEST_F(DetalleRequisicionTest, ConfigurarPantalla)
{
    DetalleRequisicion &d = abrir();
    PantallaRequisicion p = d.ConfigurarPantalla();
    // With no preferences set, the row height is 100 percent and only quantity and date are shown.
    EXPECT_EQ(p.porcentajeRenglon, 100); // REN1 missing reads "N"
    for (int columna = 0; columna < 11; ++columna) {
        const bool siempre =
            columna == DetalleRequisicion::colCantidad || columna == DetalleRequisicion::colFecha;
        EXPECT_EQ(p.columnas[static_cast<size_t>(columna)], siempre) << columna;
    }
    for (const char *nombre : {"R1", "R3", "R5", "CL1", "CL2"})
        setPreferencia(QString::fromLatin1(nombre), QStringLiteral("S"));
    // REN1 "2" gives 200 percent, so the value is a multiple of 100.
    setPreferencia(QStringLiteral("REN1"), QStringLiteral("2"));
    setPreferencia(QStringLiteral("A2"), QStringLiteral("S"));
    p = d.ConfigurarPantalla();
    EXPECT_EQ(p.porcentajeRenglon, 200);
    EXPECT_TRUE(p.clasificacionCabecera);
    EXPECT_EQ(p.A1, QStringLiteral("N"));
    EXPECT_EQ(p.A2, QStringLiteral("S"));
    // With R1, R3, R5, CL1 and CL2 on, these are the columns expected to be visible.
    const std::array<bool, 11> esperado{true, true,  false, true,  true, true,
                                        true, false, true,  false, true};
    EXPECT_EQ(p.columnas, esperado);
    // Text, zero and negative values all fall back to 100 percent.
    for (const char *valor : {"x", "0", "-1"}) {
        setPreferencia(QStringLiteral("REN1"), QString::fromLatin1(valor));
        EXPECT_EQ(d.ConfigurarPantalla().porcentajeRenglon, 100) << valor;
    }
}

// The grid's keys and the pop-up menu's permissions.
TEST_F(DetalleRequisicionTest, TeclasYMenu)
{
    exec(QStringLiteral(
             "INSERT INTO COSTOS_ULTIMA_COMPRA (ARTICULO_ID, COSTO_ULTIMA_COMPRA) VALUES (:A, 10)"),
         {{QStringLiteral("A"), tornillo}});
    lineaRequisicion(doctoId, {{QStringLiteral("ARTICULO_ID"), tornillo}});
    lineaRequisicion(doctoId,
                     {{QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Servicio")}});
    DetalleRequisicion &d = abrir();
    // F9 gives the row's article id, or 0 for a line with no article.
    EXPECT_EQ(d.TeclaF9(0), tornillo);
    EXPECT_EQ(d.TeclaF9(1), 0);
    // F6 collects data for the row's article: the article, the department, the year of the
    // document date set in abrir, and future supplied units. A line with no article gives nothing.
    const auto f6 = d.TeclaF6(0);
    ASSERT_TRUE(f6.has_value());
    EXPECT_EQ(f6->ArticuloId, tornillo);
    EXPECT_EQ(f6->DepartamentoId, depto);
    EXPECT_EQ(f6->Ano, 2024);
    EXPECT_EQ(f6->UnidSurtFuturas, Decimal(0));
    EXPECT_FALSE(d.TeclaF6(1).has_value());
    // F2 only shows kCostoUltimaCompra, and the stored cost stays 10.
    d.TeclaF2();
    EXPECT_EQ(dialogs->texts(), QStringList{DetalleRequisicion::kCostoUltimaCompra});
    EXPECT_EQ(
        count(QStringLiteral(
                  "SELECT COSTO_ULTIMA_COMPRA FROM COSTOS_ULTIMA_COMPRA WHERE ARTICULO_ID = :A"),
              {{QStringLiteral("A"), tornillo}}),
        10);

    dialogs->clear();
    // Without the permissions both commands are refused, each with its own message, in call order.
    EXPECT_FALSE(d.PermisoNuevoArticulo());
    EXPECT_EQ(d.ArticuloAModificar(0), 0);
    EXPECT_EQ(dialogs->texts(), (QStringList{DetalleRequisicion::kPermisoNuevoArticulo,
                                             DetalleRequisicion::kPermisoModificarArticulo}));
    // After both permission codes are granted, the same calls succeed.
    otorgar({QStringLiteral("521"), QStringLiteral("522")});
    dialogs->clear();
    EXPECT_TRUE(d.PermisoNuevoArticulo());
    EXPECT_EQ(d.ArticuloAModificar(0), tornillo);
    // A line with no article has nothing to modify and asks the user to pick one.
    EXPECT_EQ(d.ArticuloAModificar(1), 0);
    EXPECT_EQ(dialogs->texts(), QStringList{DetalleRequisicion::kIndiqueArticulo});
}

// The notes of the current line, and deleting and dropping lines.
TEST_F(DetalleRequisicionTest, NotasYBorrado)
{
    const int primera = lineaRequisicion(doctoId, {{QStringLiteral("ARTICULO_ID"), tornillo}});
    const int segunda = lineaRequisicion(
        doctoId, {{QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Servicio")}});
    DetalleRequisicion &d = abrir();
    // The notes calls work on the current row set here.
    d.setFilaActual(0);
    EXPECT_EQ(d.nombreArticuloActual(), QStringLiteral("Tornillo"));
    EXPECT_TRUE(d.notasActuales().isEmpty());
    // Notes are stored right away in trTrans, newline included, and read back the same.
    EXPECT_TRUE(d.ponerNotasActuales(QStringLiteral("Entregar en almacén 2\nurgente")));
    EXPECT_EQ(guardado(primera, QStringLiteral("NOTAS")).asString(),
              QStringLiteral("Entregar en almacén 2\nurgente"));
    EXPECT_EQ(d.notasActuales(), QStringLiteral("Entregar en almacén 2\nurgente"));

    // Deleting row 1 removes its stored line, so its id reads back as null.
    ASSERT_TRUE(d.borrar(1));
    EXPECT_TRUE(guardado(segunda, QStringLiteral("DOCTO_RQ_DET_ID")).isNull());
    // A new row holding only a quantity counts as empty and is dropped. A second call finds
    // nothing to drop and returns false.
    const int nueva = d.insertar();
    d.ponerValor(nueva, QStringLiteral("CANTIDAD"), Decimal(2));
    EXPECT_TRUE(d.DescartarRenglonVacio());
    EXPECT_EQ(d.filas(), 1);
    EXPECT_FALSE(d.DescartarRenglonVacio());

    // Once the model is not editable, notes are refused and the stored text is kept.
    d.setEditable(false);
    EXPECT_FALSE(d.lineasEditables());
    EXPECT_FALSE(d.ponerNotasActuales(QStringLiteral("otra")));
    EXPECT_EQ(guardado(primera, QStringLiteral("NOTAS")).asString(),
              QStringLiteral("Entregar en almacén 2\nurgente"));
}

// Two workstations on the lines of one requisition: a line another attachment changed or
// deleted after this window read it is neither overwritten nor deleted on a stale view.
TEST_F(DetalleRequisicionTest, UnaLineaCambiadaPorOtraEstacionNoSeSobrescribe)
{
    // A second attachment commits on its own, like another workstation working on the same
    // company.
    Database otra;
    otra.attach(adminParams(companyPath()));
    enum class Accion {
        Editar,
        Borrar
    };
    struct Caso
    {
        const char *nombre;
        const char *otraEstacion; // what the other workstation commits first; empty for nothing
        Accion accion;
        bool aceptado;
    } casos[] = {
        {"untouched line edited", "", Accion::Editar, true},
        {"untouched line deleted", "", Accion::Borrar, true},
        {"notes changed, then quantity edited",
         "UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = 'Otra', USUARIO_ULT_MODIF = 'OTRO', "
         "FECHA_HORA_ULT_MODIF = DATEADD(1 MINUTE TO CURRENT_TIMESTAMP) WHERE DOCTO_RQ_DET_ID = :L",
         Accion::Editar, false},
        {"quantity changed, then quantity edited",
         "UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD = 7 WHERE DOCTO_RQ_DET_ID = :L", Accion::Editar,
         false},
        {"quantity changed, then deleted",
         "UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD = 7 WHERE DOCTO_RQ_DET_ID = :L", Accion::Borrar,
         false},
        {"deleted, then edited", "DELETE FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :L",
         Accion::Editar, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case gets a fresh line and a fresh model, so the window reads the line before the
        // other workstation commits.
        const int lineaId = lineaRequisicion(
            doctoId, {{QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Papel")},
                      {QStringLiteral("CANTIDAD"), 3}});
        DetalleRequisicion &d = abrir();
        const int fila = d.buscar(QStringLiteral("DOCTO_RQ_DET_ID"), lineaId);
        ASSERT_GE(fila, 0);
        const QString sql = QString::fromLatin1(c.otraEstacion);
        // The other workstation changes the line after this window read it and commits.
        if (!sql.isEmpty()) {
            Transaction tr(otra);
            Query(tr, sql).bind(QStringLiteral("L"), lineaId).execute();
            tr.commit();
        }
        // Read after the other commit, this is the value a refused action must leave as it is: 7,
        // or null for the deleted line.
        const Value cantidadAntes = guardado(lineaId, QStringLiteral("CANTIDAD"));
        dialogs->clear();
        bool hecho = false;
        if (c.accion == Accion::Editar) {
            d.setData(d.index(fila, DetalleRequisicion::colCantidad), QStringLiteral("12"));
            hecho = d.GuardarRenglon();
        } else {
            hecho = d.borrar(fila);
        }
        EXPECT_EQ(hecho, c.aceptado);
        if (c.aceptado) {
            EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->lastText().toStdString();
            if (c.accion == Accion::Editar)
                EXPECT_EQ(guardado(lineaId, QStringLiteral("CANTIDAD")).asDecimal(), Decimal(12));
            else
                EXPECT_TRUE(guardado(lineaId, QStringLiteral("CANTIDAD")).isNull());
        } else {
            // A refused action shows kMensajeModificado as its last message.
            EXPECT_EQ(dialogs->lastText(), kMensajeModificado);
            // What the other workstation committed stays as it left it.
            EXPECT_EQ(guardado(lineaId, QStringLiteral("CANTIDAD")).asString(),
                      cantidadAntes.asString());
        }
        // Cancelling and rolling back undo this window's work before the next case. What the other
        // workstation committed stays.
        d.cancelar();
        trTrans.rollback();
    }
}

} // namespace
