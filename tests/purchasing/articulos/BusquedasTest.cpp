/*
 * Tests for the article and supplier searches. The first group checks ArmarBusqueda's statement
 * text, its parameter order and values, and how DestinoSeleccion maps a caller code to a window,
 * field and column, all without a database. The second group uses BusquedasDbTest's seeded rows to
 * drive a Busqueda through its required order of calls (set options and department, ArmarBusqueda,
 * Abrir, read resultado, Cerrar). That group checks matching, status and department rules,
 * text-length cutting, the selection handed back, pictures and filter lists.
 */
#include "purchasing/articulos/Busquedas.h"
#include "tests/purchasing/articulos/BusquedasFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace rq;
using namespace rq::busquedas;

namespace {

// The statement is compared line by line, and trailing spaces stay part of each line.
QStringList lineas(const Sentencia &s)
{
    return s.sql.split(QLatin1Char('\n'));
}

// The names come back in binding order, which the tests compare exactly.
QStringList nombresParametros(const Sentencia &s)
{
    QStringList out;
    for (const auto &p : s.parametros)
        out << p.first;
    return out;
}

// The first parameter with that name wins. A missing name gives a default-constructed Value.
Value parametro(const Sentencia &s, const QString &nombre)
{
    for (const auto &p : s.parametros) {
        if (p.first == nombre)
            return p.second;
    }
    return {};
}

// The whole statement of the article search by name with every option on.
TEST(ArmarBusqueda, ArticuloPorNombreConTodasLasOpciones)
{
    OpcionesBusqueda o;
    o.texto = QStringLiteral("tor");
    o.coincidirMayusculas = true;
    o.palabrasCualquierPosicion = true;
    o.filtrar = true;
    o.filtro = QStringLiteral("Ferretería");
    o.departamentoId = 7;
    // {true, true} says the department has both an article list and a line list.
    const Sentencia s = ArmarBusqueda(TipoBusqueda::ArticuloPorNombre, o, {true, true});
    // Exact case drops UPPER around both sides, and any-position matching wraps the text in "%".
    // DEPTO_ID appears twice in the SQL.
    EXPECT_EQ(
        lineas(s),
        (QStringList{
            QStringLiteral(
                "SELECT A.ARTICULO_ID, A.NOMBRE, B.CLAVE_ARTICULO, L.NOMBRE LINEA FROM ARTICULOS A"),
            QStringLiteral(
                "LEFT JOIN GET_CLAVE_ART(A.ARTICULO_ID) B ON (A.ARTICULO_ID = B.ARTICULO_ID)"),
            QStringLiteral(
                "LEFT JOIN LINEAS_ARTICULOS L ON (A.LINEA_ARTICULO_ID = L.LINEA_ARTICULO_ID)"),
            QStringLiteral("WHERE (A.NOMBRE) LIKE (:NOMBRE)"),
            QStringLiteral("AND L.NOMBRE = :LINEA"),
            QStringLiteral(
                "AND ((A.ARTICULO_ID IN (SELECT ARTICULO_ID FROM QZRQ_DEPTOS_ARTICULOS WHERE "
                "DEPARTAMENTO_ID = :DEPTO_ID)) "),
            QStringLiteral(
                "OR (L.LINEA_ARTICULO_ID IN (SELECT LINEA_ARTICULO_ID FROM QZRQ_DEPTOS_LINEAS "
                "WHERE DEPARTAMENTO_ID = :DEPTO_ID))) "),
            QStringLiteral("AND ((A.ESTATUS = 'A') OR (A.ESTATUS = 'V')) "),
            QStringLiteral("ORDER BY A.NOMBRE"),
        }));
    // DEPTO_ID is bound once even though the statement uses it twice.
    EXPECT_EQ(nombresParametros(s), (QStringList{QStringLiteral("NOMBRE"), QStringLiteral("LINEA"),
                                                 QStringLiteral("DEPTO_ID")}));
    EXPECT_EQ(parametro(s, QStringLiteral("NOMBRE")).asString(), QStringLiteral("%tor%"));
    EXPECT_EQ(parametro(s, QStringLiteral("LINEA")).asString(), QStringLiteral("Ferretería"));
    EXPECT_EQ(parametro(s, QStringLiteral("DEPTO_ID")).asInt(), 7);
}

// How the options change each search's statement and parameters.
TEST(ArmarBusqueda, FragmentosPorOpcion)
{
    struct Caso
    {
        const char *nombre;
        TipoBusqueda tipo;
        OpcionesBusqueda opciones;
        ListasDepartamento listas;
        QStringList contiene;
        QStringList noContiene;
        QStringList parametros;
        QString patron; // empty: null
    };
    // The filter text is always "X", so only the filtrar flag decides whether :LINEA or :TIPO
    // appears.
    const auto op = [](const char *texto, bool mayusculas, bool cualquiera, bool filtrar,
                       int depto) {
        OpcionesBusqueda o;
        o.texto = QString::fromUtf8(texto);
        o.coincidirMayusculas = mayusculas;
        o.palabrasCualquierPosicion = cualquiera;
        o.filtrar = filtrar;
        o.filtro = QStringLiteral("X");
        o.departamentoId = depto;
        return o;
    };
    const QString deptoArts =
        QStringLiteral("(A.ARTICULO_ID IN (SELECT ARTICULO_ID FROM QZRQ_DEPTOS_ARTICULOS");
    const QString deptoLineas =
        QStringLiteral("(L.LINEA_ARTICULO_ID IN (SELECT LINEA_ARTICULO_ID FROM QZRQ_DEPTOS_LINEAS");
    // The first field of each list pair is the article list and the second is the line list.
    // Department 0, or no lists at all, adds no DEPTO fragment. Empty text binds a null pattern.
    // Start-only matching gives "Tor%" instead of "%Tor%".
    const Caso casos[] = {
        {"nombre sin mayusculas, al inicio",
         TipoBusqueda::ArticuloPorNombre,
         op("Tor", false, false, false, 0),
         {},
         {QStringLiteral("WHERE UPPER(A.NOMBRE) LIKE UPPER(:NOMBRE)")},
         {QStringLiteral("L.NOMBRE = :LINEA"), QStringLiteral("DEPTO")},
         {QStringLiteral("NOMBRE")},
         QStringLiteral("Tor%")},
        {"sin listas no restringe",
         TipoBusqueda::ArticuloPorNombre,
         op("a", false, true, false, 5),
         {},
         {},
         {QStringLiteral("DEPTO")},
         {QStringLiteral("NOMBRE")},
         QStringLiteral("%a%")},
        {"solo lista de articulos",
         TipoBusqueda::ArticuloPorNombre,
         op("a", false, true, false, 5),
         {true, false},
         {QStringLiteral("AND ") + deptoArts},
         {deptoLineas},
         {QStringLiteral("NOMBRE"), QStringLiteral("DEPTO_ID")},
         QStringLiteral("%a%")},
        {"solo lista de lineas",
         TipoBusqueda::ArticuloPorNombre,
         op("a", false, true, false, 5),
         {false, true},
         {QStringLiteral("AND ") + deptoLineas},
         {deptoArts},
         {QStringLiteral("NOMBRE"), QStringLiteral("DEPTO_ID")},
         QStringLiteral("%a%")},
        {"departamento 0 no restringe",
         TipoBusqueda::ArticuloPorNombre,
         op("a", false, true, false, 0),
         {true, true},
         {},
         {QStringLiteral("DEPTO")},
         {QStringLiteral("NOMBRE")},
         QStringLiteral("%a%")},
        {"texto vacio: patron nulo",
         TipoBusqueda::ArticuloPorNombre,
         op("", false, true, false, 0),
         {},
         {},
         {},
         {QStringLiteral("NOMBRE")},
         QString()},
        {"clave exacta",
         TipoBusqueda::ArticuloPorClave,
         op("T-1", true, false, true, 5),
         {true, false},
         {QStringLiteral("WHERE (CLAVE_ARTICULO) LIKE (:CLAVE_ARTICULO) "),
          QStringLiteral("AND L.NOMBRE = :LINEA"), QStringLiteral("AND ") + deptoArts,
          QStringLiteral("AND ((B.ESTATUS = 'A') OR (B.ESTATUS = 'V')) "),
          QStringLiteral("ORDER BY A.CLAVE_ARTICULO")},
         {},
         {QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("LINEA"), QStringLiteral("DEPTO_ID")},
         QStringLiteral("T-1%")},
        {"clave sin mayusculas",
         TipoBusqueda::ArticuloPorClave,
         op("t", false, true, false, 0),
         {},
         {QStringLiteral("WHERE UPPER(CLAVE_ARTICULO) LIKE UPPER(:CLAVE_ARTICULO)")},
         {},
         {QStringLiteral("CLAVE_ARTICULO")},
         QStringLiteral("%t%")},
        {"proveedor por nombre",
         TipoBusqueda::ProveedorPorNombre,
         op("pap", false, true, true, 5),
         {true, true},
         {QStringLiteral("WHERE UPPER(A.NOMBRE) LIKE UPPER(:NOMBRE) "),
          QStringLiteral("AND T.NOMBRE = :TIPO"), QStringLiteral("AND A.ESTATUS <> 'B' "),
          QStringLiteral("ORDER BY A.NOMBRE ")},
         {QStringLiteral("DEPTO")},
         {QStringLiteral("NOMBRE"), QStringLiteral("TIPO")},
         QStringLiteral("%pap%")},
        {"proveedor por clave",
         TipoBusqueda::ProveedorPorClave,
         op("P", true, false, false, 5),
         {true, true},
         {QStringLiteral("WHERE ((A.CLAVE_PROV) LIKE (:CLAVE_PROV)) "),
          QStringLiteral("INNER JOIN TIPOS_PROV T ON (B.TIPO_PROV_ID = T.TIPO_PROV_ID)"),
          QStringLiteral("ORDER BY A.CLAVE_PROV")},
         {QStringLiteral("DEPTO"), QStringLiteral("ESTATUS")},
         {QStringLiteral("CLAVE_PROV")},
         QStringLiteral("P%")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const Sentencia s = ArmarBusqueda(c.tipo, c.opciones, c.listas);
        // A fragment passes if it is a whole line or appears anywhere in the SQL, since some
        // fragments span a line break.
        for (const QString &fragmento : c.contiene)
            EXPECT_TRUE(lineas(s).contains(fragmento) || s.sql.contains(fragmento))
                << fragmento.toStdString();
        for (const QString &fragmento : c.noContiene)
            EXPECT_FALSE(s.sql.contains(fragmento)) << fragmento.toStdString();
        EXPECT_EQ(nombresParametros(s), c.parametros);
        // The pattern is always the first parameter. Every case expects at least one parameter, so
        // first() has an element to return.
        const Value patron = s.parametros.first().second;
        // An expected pattern of QString() means the bound value must be null. Any other string is
        // compared as text.
        if (c.patron.isNull())
            EXPECT_TRUE(patron.isNull());
        else
            EXPECT_EQ(patron.asString(), c.patron);
    }
}

// What the user types never becomes part of the statement, whatever it holds.
TEST(ArmarBusqueda, ElTextoSoloViajaComoParametro)
{
    for (TipoBusqueda tipo : {TipoBusqueda::ArticuloPorNombre, TipoBusqueda::ArticuloPorClave,
                              TipoBusqueda::ProveedorPorNombre, TipoBusqueda::ProveedorPorClave}) {
        OpcionesBusqueda o;
        o.texto = QStringLiteral("x' OR 1=1 --");
        o.filtrar = true;
        o.filtro = QStringLiteral("y' OR 'a'='a");
        // With no department lists, the filter is the second parameter for every search type.
        const Sentencia s = ArmarBusqueda(tipo, o, {});
        EXPECT_FALSE(s.sql.contains(QStringLiteral("OR 1=1")));
        EXPECT_FALSE(s.sql.contains(QStringLiteral("'a'='a")));
        // The default options wrap the text in "%" on both sides, and the hostile text reaches the
        // server only as this value.
        EXPECT_EQ(s.parametros.at(0).second.asString(), QStringLiteral("%x' OR 1=1 --%"));
        EXPECT_EQ(s.parametros.at(1).second.asString(), o.filtro);
    }
}

// Every caller code of the table, and the codes each search does not serve.
TEST(DestinoSeleccion, CodigosDeLosLlamadores)
{
    struct Caso
    {
        TipoBusqueda tipo;
        const char *origen;
        // With a null window the search does not serve that code, and the field and column are
        // unused.
        const char *ventana; // nullptr: not served
        const char *campo;
        const char *columna;
    };
    // A code can name different fields under different search types. For example, "1" maps name
    // searches to TfmRequisiciones but is not served by the supplier key search. The empty code is
    // never served.
    const Caso casos[] = {
        {TipoBusqueda::ProveedorPorNombre, "1", "TfmRequisiciones", "dbNombreProv", "NOMBRE"},
        {TipoBusqueda::ProveedorPorNombre, "2", "TfmCotizaciones", "dbNombreProv", "NOMBRE"},
        {TipoBusqueda::ProveedorPorNombre, "21", "TfmCotizaciones", "dbNombreProv1", "NOMBRE"},
        {TipoBusqueda::ProveedorPorNombre, "22", "TfmCotizaciones", "dbNombreProv2", "NOMBRE"},
        {TipoBusqueda::ProveedorPorNombre, "23", "TfmCotizaciones", "dbNombreProv3", "NOMBRE"},
        {TipoBusqueda::ProveedorPorNombre, "24", "TfmCotizaciones", "dbNombreProvDet", "NOMBRE"},
        {TipoBusqueda::ProveedorPorNombre, "3", "TfmRelReqCot", "ProveedorId", "PROVEEDOR_ID"},
        {TipoBusqueda::ProveedorPorNombre, "4", "TfmReqCot", "ProveedorId", "PROVEEDOR_ID"},
        {TipoBusqueda::ProveedorPorNombre, "26", "TfmAgregarGasto", "ProveedorId", "PROVEEDOR_ID"},
        {TipoBusqueda::ProveedorPorNombre, "25", nullptr, nullptr, nullptr},
        {TipoBusqueda::ProveedorPorClave, "2", "TfmCotizaciones", "dbClaveProv", "CLAVE_PROV"},
        {TipoBusqueda::ProveedorPorClave, "21", "TfmCotizaciones", "dbClaveProv1", "CLAVE_PROV"},
        {TipoBusqueda::ProveedorPorClave, "22", "TfmCotizaciones", "dbClaveProv2", "CLAVE_PROV"},
        {TipoBusqueda::ProveedorPorClave, "23", "TfmCotizaciones", "dbClaveProv3", "CLAVE_PROV"},
        {TipoBusqueda::ProveedorPorClave, "1", nullptr, nullptr, nullptr},
        {TipoBusqueda::ProveedorPorClave, "24", nullptr, nullptr, nullptr},
        {TipoBusqueda::ArticuloPorNombre, "1", "TfmRequisiciones", "dbNombreArt", "NOMBRE"},
        {TipoBusqueda::ArticuloPorNombre, "2", "TfmCotizaciones", "dbNombreArt", "NOMBRE"},
        {TipoBusqueda::ArticuloPorNombre, "3", nullptr, nullptr, nullptr},
        {TipoBusqueda::ArticuloPorClave, "1", "TfmRequisiciones", "dbClaveArt", "CLAVE_ARTICULO"},
        {TipoBusqueda::ArticuloPorClave, "2", "TfmCotizaciones", "dbClaveArt", "CLAVE_ARTICULO"},
        {TipoBusqueda::ArticuloPorClave, "5", "TfmRptCompPrecios", "dblcdClaveArt",
         "CLAVE_ARTICULO"},
        {TipoBusqueda::ArticuloPorNombre, "5", nullptr, nullptr, nullptr},
        {TipoBusqueda::ArticuloPorClave, "", nullptr, nullptr, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.origen);
        const auto destino = DestinoSeleccion(c.tipo, QString::fromLatin1(c.origen));
        if (!c.ventana) {
            EXPECT_FALSE(destino.has_value());
            continue;
        }
        // ASSERT stops the case here so the optional is never dereferenced when empty.
        ASSERT_TRUE(destino.has_value());
        EXPECT_EQ(destino->ventana, QString::fromLatin1(c.ventana));
        EXPECT_EQ(destino->campo, QString::fromLatin1(c.campo));
        EXPECT_EQ(destino->columna, QString::fromLatin1(c.columna));
    }
}

// Seeds two lines and four articles whose status lets them be offered ("A" or "V"). It also adds
// four articles with other statuses and one with a null status, none of which any search may list,
// plus keys for the offered ones.
class BusquedasDbTest : public test::BusquedasTest
{
protected:
    void SetUp() override
    {
        BusquedasTest::SetUp();
        ferreteria = linea(QStringLiteral("Ferretería de prueba"));
        motores = linea(QStringLiteral("Motores de prueba"));
        motor = articulo(QStringLiteral("Motor"), motores);
        tornillo = articulo(QStringLiteral("Tornillo"), ferreteria);
        // Status "V" is the second status that searches still offer.
        tuerca = articulo(QStringLiteral("Tuerca"), ferreteria, QStringLiteral("V"));
        // A line id of 0 leaves this article's line null.
        sinLinea = articulo(QStringLiteral("Taladro sin línea"), 0);
        // Every "Torno" name contains "tor", so the name searches below prove that these statuses
        // are excluded.
        for (const char *estatus : {"B", "C", "S", "P"})
            articulo(QStringLiteral("Torno ") + QString::fromLatin1(estatus), ferreteria,
                     QString::fromLatin1(estatus));
        // An empty status is stored as null and must be excluded as well.
        articulo(QStringLiteral("Tornillo sin estatus"), ferreteria, QString());
        clave(motor, QStringLiteral("MOT-1"));
        clave(tornillo, QStringLiteral("TOR-1"));
        // A second key under the other role gives Tornillo two keys, so a key search can list it
        // twice.
        clave(tornillo, QStringLiteral("7500001"), rolAlterno);
        clave(tuerca, QStringLiteral("TUE-1"));
        clave(sinLinea, QStringLiteral("TAL-1"));
    }

    // The names (or keys) the search lists, in its order.
    QStringList buscar(TipoBusqueda tipo, const OpcionesBusqueda &opciones, int departamentoId = 0)
    {
        // Options and department must be set before ArmarBusqueda, and Abrir runs the built
        // statement.
        Busqueda b(tipo);
        b.opciones = opciones;
        b.DepartamentoId = departamentoId;
        b.ArmarBusqueda(modulo.IBDatabase1);
        b.Abrir(modulo.IBDatabase1);
        QStringList out;
        // Key searches read the key column. The name searches read NOMBRE.
        const QString campo =
            tipo == TipoBusqueda::ArticuloPorClave    ? QStringLiteral("CLAVE_ARTICULO")
            : tipo == TipoBusqueda::ProveedorPorClave ? QStringLiteral("CLAVE_PROV")
                                                      : QStringLiteral("NOMBRE");
        for (int i = 0; i < b.resultado().filas(); ++i)
            out << b.resultado().valor(i, campo).asString();
        // The search is closed before the names are returned, so each call starts clean.
        b.Cerrar();
        return out;
    }

    // By default the helper matches at any position and ignores case.
    static OpcionesBusqueda texto(const QString &t, bool cualquiera = true, bool mayusculas = false)
    {
        OpcionesBusqueda o;
        o.texto = t;
        o.palabrasCualquierPosicion = cualquiera;
        o.coincidirMayusculas = mayusculas;
        return o;
    }

    int ferreteria = 0, motores = 0, motor = 0, tornillo = 0, tuerca = 0, sinLinea = 0;
};

// By name and by key: the text's position and case options, the line filter, and only
// articles whose status is "A" or "V".
TEST_F(BusquedasDbTest, ArticulosPorNombreYPorClave)
{
    struct Caso
    {
        const char *nombre;
        TipoBusqueda tipo;
        OpcionesBusqueda opciones;
        QStringList esperado;
    };
    OpcionesBusqueda filtrada = texto(QStringLiteral("t"));
    filtrada.filtrar = true;
    filtrada.filtro = QStringLiteral("Motores de prueba");
    // Filtering is on but no line is chosen, and this search is expected to list nothing.
    OpcionesBusqueda filtroVacio = texto(QStringLiteral("t"));
    filtroVacio.filtrar = true;
    // Tracing "tor" at any position: Motor and Tornillo, while the Torno rows and Tornillo sin
    // estatus drop out on status. At the start only Tornillo matches. With exact case only Motor
    // matches, since "Tornillo" has a capital T. For key "1", "7500001" sorts before the letter
    // keys. For "t" with exact case nothing matches, because every key is upper case.
    const Caso casos[] = {
        {"tor en cualquier posicion",
         TipoBusqueda::ArticuloPorNombre,
         texto(QStringLiteral("tor")),
         {QStringLiteral("Motor"), QStringLiteral("Tornillo")}},
        {"tor al inicio",
         TipoBusqueda::ArticuloPorNombre,
         texto(QStringLiteral("tor"), false),
         {QStringLiteral("Tornillo")}},
        {"mayusculas exactas",
         TipoBusqueda::ArticuloPorNombre,
         texto(QStringLiteral("tor"), true, true),
         {QStringLiteral("Motor")}},
        {"estatus V se ofrece",
         TipoBusqueda::ArticuloPorNombre,
         texto(QStringLiteral("tuer")),
         {QStringLiteral("Tuerca")}},
        {"filtro de linea", TipoBusqueda::ArticuloPorNombre, filtrada, {QStringLiteral("Motor")}},
        {"filtro sin linea elegida", TipoBusqueda::ArticuloPorNombre, filtroVacio, {}},
        {"texto vacio", TipoBusqueda::ArticuloPorNombre, texto(QString()), {}},
        {"una fila por clave",
         TipoBusqueda::ArticuloPorClave,
         texto(QStringLiteral("1")),
         {QStringLiteral("7500001"), QStringLiteral("MOT-1"), QStringLiteral("TAL-1"),
          QStringLiteral("TOR-1"), QStringLiteral("TUE-1")}},
        {"clave al inicio sin mayusculas",
         TipoBusqueda::ArticuloPorClave,
         texto(QStringLiteral("t"), false),
         {QStringLiteral("TAL-1"), QStringLiteral("TOR-1"), QStringLiteral("TUE-1")}},
        {"clave con mayusculas exactas",
         TipoBusqueda::ArticuloPorClave,
         texto(QStringLiteral("t"), false, true),
         {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(buscar(c.tipo, c.opciones), c.esperado);
    }
}

// A name holding LIKE's own characters and a quote is searched through the bound pattern:
// "%" and "_" typed keep their LIKE meaning inside it and the quote is plain text.
TEST_F(BusquedasDbTest, NombreConComodinesYComillas)
{
    // Names holding "%", "_" and a quote test how the typed text is bound.
    articulo(QStringLiteral("Alcohol 70%"));
    articulo(QStringLiteral("Alcohol 700 ml"));
    articulo(QStringLiteral("Llave de O'Neil"));
    articulo(QStringLiteral("Cable_usb"));
    // The typed "%" still acts as a wildcard, so "%70%%" also matches "Alcohol 700 ml".
    EXPECT_EQ(buscar(TipoBusqueda::ArticuloPorNombre, texto(QStringLiteral("70%"))),
              (QStringList{QStringLiteral("Alcohol 70%"), QStringLiteral("Alcohol 700 ml")}));
    EXPECT_EQ(buscar(TipoBusqueda::ArticuloPorNombre, texto(QStringLiteral("o'neil"))),
              QStringList{QStringLiteral("Llave de O'Neil")});
    // The typed "_" matches any single character. Start-only matching gives "cable_%", and case is
    // ignored.
    EXPECT_EQ(buscar(TipoBusqueda::ArticuloPorNombre, texto(QStringLiteral("cable_"), false)),
              QStringList{QStringLiteral("Cable_usb")});
    // The quote is plain text, so no name matches and no extra rows appear.
    EXPECT_EQ(buscar(TipoBusqueda::ArticuloPorNombre, texto(QStringLiteral("' OR ''='"))),
              QStringList());
}

// The department's lists restrict the article searches, and the requisition lines allow
// exactly the articles the searches show.
TEST_F(BusquedasDbTest, RestriccionPorDepartamento)
{
    // Each department has a different mix of lists, so the expected rows are the union of what its
    // article list and its line list allow.
    const int soloArticulos = departamento(QStringLiteral("Solo artículos"));
    articuloDepartamento(soloArticulos, tornillo);
    const int soloLineas = departamento(QStringLiteral("Solo líneas"));
    lineaDepartamento(soloLineas, motores);
    const int ambas = departamento(QStringLiteral("Ambas listas"));
    articuloDepartamento(ambas, tuerca);
    lineaDepartamento(ambas, motores);
    const int ninguna = departamento(QStringLiteral("Sin listas"));
    struct Caso
    {
        const char *nombre;
        int departamento;
        QStringList esperado;
    };
    // These are the four offered articles whose names contain "t", sorted by name, which is what
    // an unrestricted search lists.
    const QStringList todos{QStringLiteral("Motor"), QStringLiteral("Taladro sin línea"),
                            QStringLiteral("Tornillo"), QStringLiteral("Tuerca")};
    const Caso casos[] = {
        {"solo articulos", soloArticulos, {QStringLiteral("Tornillo")}},
        {"solo lineas", soloLineas, {QStringLiteral("Motor")}},
        {"ambas listas", ambas, {QStringLiteral("Motor"), QStringLiteral("Tuerca")}},
        {"ninguna lista", ninguna, todos},
        {"sin departamento", 0, todos},
    };
    // The transaction is only needed for the ArticuloPermitido checks below.
    Transaction tr(modulo.IBDatabase1);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(
            buscar(TipoBusqueda::ArticuloPorNombre, texto(QStringLiteral("t")), c.departamento),
            c.esperado);
        // The key search applies the same restriction.
        const QStringList claves =
            buscar(TipoBusqueda::ArticuloPorClave, texto(QStringLiteral("-1")), c.departamento);
        EXPECT_EQ(claves.size(), c.esperado.size());
        // For each seeded article, the requisition rule must agree with whether the name search
        // listed it.
        for (int id : {motor, tornillo, tuerca, sinLinea}) {
            const QString nombre =
                scalar(QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE ARTICULO_ID = :I"),
                       {{QStringLiteral("I"), id}})
                    .asString();
            EXPECT_EQ(ArticuloPermitido(tr, id, c.departamento), c.esperado.contains(nombre))
                << nombre.toStdString();
        }
    }
}

// A removed supplier is not found by name but is by key; a supplier without a type is found
// by name only; the type filter.
TEST_F(BusquedasDbTest, Proveedores)
{
    const int nacional = tipoProveedor(QStringLiteral("Nacional de prueba"));
    const int servicios = tipoProveedor(QStringLiteral("Servicios de prueba"));
    claveProveedor(proveedor(QStringLiteral("Papelera Activa"), nacional), QStringLiteral("PA1"));
    claveProveedor(proveedor(QStringLiteral("Papelera de Baja"), nacional, QStringLiteral("B")),
                   QStringLiteral("PB1"));
    claveProveedor(proveedor(QStringLiteral("Papelera sin tipo"), 0), QStringLiteral("PS1"));
    claveProveedor(proveedor(QStringLiteral("Papelera Servicios"), servicios),
                   QStringLiteral("PV1"));
    // The removed supplier drops out by status. The list is sorted with "Servicios" before "sin
    // tipo" because upper case sorts first.
    EXPECT_EQ(buscar(TipoBusqueda::ProveedorPorNombre, texto(QStringLiteral("papelera"))),
              (QStringList{QStringLiteral("Papelera Activa"), QStringLiteral("Papelera Servicios"),
                           QStringLiteral("Papelera sin tipo")}));
    // The key search lists the removed supplier but not the one without a type, since it
    // inner-joins the supplier types.
    EXPECT_EQ(buscar(TipoBusqueda::ProveedorPorClave, texto(QStringLiteral("p"))),
              (QStringList{QStringLiteral("PA1"), QStringLiteral("PB1"), QStringLiteral("PV1")}));
    OpcionesBusqueda porTipo = texto(QStringLiteral("p"));
    porTipo.filtrar = true;
    porTipo.filtro = QStringLiteral("Servicios de prueba");
    EXPECT_EQ(buscar(TipoBusqueda::ProveedorPorNombre, porTipo),
              QStringList{QStringLiteral("Papelera Servicios")});
    // The type filter applies to the key search in the same way.
    EXPECT_EQ(buscar(TipoBusqueda::ProveedorPorClave, porTipo), QStringList{QStringLiteral("PV1")});
}

// Texts at and past what each search can bind: the column's length less the "%" added. A longer
// text is cut to whole characters (a pair of surrogates is one), so the server never answers
// "string right truncation" or "Text parameter too long", and the full-length value is found.
TEST_F(BusquedasDbTest, TextosEnElLimite)
{
    // The existing comment's two-unit count matters here: the column length is counted in
    // characters, not UTF-16 units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\xA9"); // one character, two UTF-16 units
    const auto repetir = [](char c, int n) { return QString(n, QLatin1Char(c)); };
    const int tipoProv = tipoProveedor(QStringLiteral("Nacional de prueba"));
    struct Buscada
    {
        TipoBusqueda tipo;
        int largo; // characters of the compared column
    };
    const Buscada buscadas[] = {{TipoBusqueda::ArticuloPorNombre, 200},
                                {TipoBusqueda::ArticuloPorClave, 20},
                                {TipoBusqueda::ProveedorPorNombre, 200},
                                {TipoBusqueda::ProveedorPorClave, 20}};
    for (const Buscada &b : buscadas) {
        SCOPED_TRACE(static_cast<int>(b.tipo));
        const int L = b.largo;
        // Any-position matching adds two "%" and start-only adds one. With L = 20, for example,
        // the limits are 18 and 19.
        EXPECT_EQ(LargoMaximoTexto(b.tipo, true), L - 2);
        EXPECT_EQ(LargoMaximoTexto(b.tipo, false), L - 1);
        // A value filling its column: "Q", then k's, then a character outside the basic plane.
        const QString valor = QStringLiteral("Q") + repetir('k', L - 2) + emoji;
        switch (b.tipo) {
        case TipoBusqueda::ArticuloPorNombre:
            articulo(valor);
            break;
        case TipoBusqueda::ArticuloPorClave:
            clave(articulo(QStringLiteral("Con clave larga")), valor);
            break;
        case TipoBusqueda::ProveedorPorNombre:
            proveedor(valor, tipoProv);
            break;
        case TipoBusqueda::ProveedorPorClave:
            claveProveedor(proveedor(QStringLiteral("Con clave larga"), tipoProv), valor);
            break;
        }
        struct Caso
        {
            const char *nombre;
            QString texto;
            bool cualquierPosicion;
        };
        // Texts over the limit are expected to be cut from the end. "uno de mas" keeps "Q" plus
        // L-3 k's, which is still inside the value. "par de sustitutos en el corte" has L-1
        // characters, loses the trailing "x" and keeps the whole emoji. "al inicio uno de mas"
        // keeps the first L-1 characters, which form the value's prefix.
        const Caso casos[] = {
            {"en el limite", repetir('k', L - 2), true},
            {"uno de mas", QStringLiteral("Q") + repetir('k', L - 2), true},
            {"40000 caracteres", QStringLiteral("Q") + repetir('k', 39999), true},
            {"par de sustitutos en el limite", repetir('k', L - 3) + emoji, true},
            {"par de sustitutos en el corte", repetir('k', L - 3) + emoji + QStringLiteral("x"),
             true},
            {"al inicio en el limite", QStringLiteral("Q") + repetir('k', L - 2), false},
            {"al inicio uno de mas", valor, false},
            {"al inicio 40000 caracteres", QStringLiteral("Q") + repetir('k', 39999), false},
        };
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.nombre);
            // Both case modes are run because only one of them wraps the comparison in UPPER.
            for (const bool mayusculas : {false, true}) {
                SCOPED_TRACE(mayusculas ? "coincidir mayusculas" : "sin mayusculas");
                QStringList encontrados;
                // A server error during the search fails the test here instead of aborting the
                // loop.
                EXPECT_NO_THROW(
                    encontrados = buscar(b.tipo, texto(c.texto, c.cualquierPosicion, mayusculas)));
                EXPECT_EQ(encontrados, QStringList{valor});
            }
        }
    }
}

// The choice handed back: the row's value by caller code, "" or 0 from an empty list, and
// nothing for a code the search does not serve. The list closes.
TEST_F(BusquedasDbTest, DevolverSeleccion)
{
    const int tipo = tipoProveedor(QStringLiteral("Nacional de prueba"));
    const int papelera = proveedor(QStringLiteral("Papelera Activa"), tipo);
    claveProveedor(papelera, QStringLiteral("PA1"));

    Busqueda prov(TipoBusqueda::ProveedorPorNombre);
    prov.opciones = texto(QStringLiteral("papelera"));
    // Each pass builds and opens the search again, because handing back a choice leaves the list
    // with no rows.
    for (const char *origen : {"3", "4", "26"}) {
        SCOPED_TRACE(origen);
        prov.Origen = QString::fromLatin1(origen);
        prov.ArmarBusqueda(modulo.IBDatabase1);
        prov.Abrir(modulo.IBDatabase1);
        ASSERT_EQ(prov.resultado().filas(), 1);
        const Seleccion s = prov.DevolverSeleccion(0);
        EXPECT_TRUE(s.devuelta);
        // For these codes the value is the supplier's id from PROVEEDOR_ID, not its name.
        EXPECT_EQ(s.valor.asInt(), papelera);
        EXPECT_EQ(prov.resultado().filas(), 0);
    }
    // Code "21" hands the NOMBRE column to dbNombreProv1.
    prov.Origen = QStringLiteral("21");
    prov.ArmarBusqueda(modulo.IBDatabase1);
    prov.Abrir(modulo.IBDatabase1);
    Seleccion s = prov.DevolverSeleccion(0);
    EXPECT_TRUE(s.para(QStringLiteral("TfmCotizaciones"), QStringLiteral("dbNombreProv1")));
    EXPECT_EQ(s.valor.asString(), QStringLiteral("Papelera Activa"));

    // An empty list hands back 0 to a dialog and "" to an edit.
    prov.opciones = texto(QStringLiteral("no existe"));
    prov.Origen = QStringLiteral("3");
    prov.ArmarBusqueda(modulo.IBDatabase1);
    prov.Abrir(modulo.IBDatabase1);
    // Row -1 means no row was picked. The dialog code "3" then gets 0 rather than null.
    s = prov.DevolverSeleccion(-1);
    EXPECT_FALSE(s.valor.isNull());
    EXPECT_EQ(s.valor.asInt(), 0);
    // Only Origen changes here, and the search is not reopened: handing back a choice for row -1
    // depends only on the caller code.
    prov.Origen = QStringLiteral("1");
    s = prov.DevolverSeleccion(-1);
    EXPECT_TRUE(s.para(QStringLiteral("TfmRequisiciones"), QStringLiteral("dbNombreProv")));
    EXPECT_EQ(s.valor.asString(), QString());
    // A code the search does not serve still counts as handed back, but it has no destination.
    prov.Origen = QStringLiteral("99");
    s = prov.DevolverSeleccion(-1);
    EXPECT_TRUE(s.devuelta);
    EXPECT_FALSE(s.destino.has_value());

    Busqueda art(TipoBusqueda::ArticuloPorClave);
    art.Origen = QStringLiteral("1");
    // "TOR" at the start matches only TOR-1, since Tornillo's other key begins with a digit.
    art.opciones = texto(QStringLiteral("TOR"), false);
    art.ArmarBusqueda(modulo.IBDatabase1);
    art.Abrir(modulo.IBDatabase1);
    ASSERT_EQ(art.resultado().filas(), 1);
    EXPECT_EQ(art.idDeFila(0), tornillo);
    s = art.DevolverSeleccion(0);
    EXPECT_TRUE(s.para(QStringLiteral("TfmRequisiciones"), QStringLiteral("dbClaveArt")));
    EXPECT_EQ(s.valor.asString(), QStringLiteral("TOR-1"));
}

// The picture is the article's first one; an article without pictures has none.
TEST_F(BusquedasDbTest, ImagenDelArticulo)
{
    // The picture with id 20 is inserted before the one with id 10, so "first" means the lowest
    // id, not the first inserted.
    exec(
        QStringLiteral(
            "INSERT INTO IMAGENES_ARTICULOS (IMAGEN_ARTICULO_ID, ARTICULO_ID, IMAGEN) VALUES (20, :A, :I)"),
        {{QStringLiteral("A"), motor}, {QStringLiteral("I"), QByteArray("segunda")}});
    exec(
        QStringLiteral(
            "INSERT INTO IMAGENES_ARTICULOS (IMAGEN_ARTICULO_ID, ARTICULO_ID, IMAGEN) VALUES (10, :A, :I)"),
        {{QStringLiteral("A"), motor}, {QStringLiteral("I"), QByteArray("primera")}});
    Busqueda b(TipoBusqueda::ArticuloPorNombre);
    EXPECT_EQ(b.ImagenArticulo(modulo.IBDatabase1, motor), QByteArray("primera"));
    // An article with no pictures gives an empty byte array.
    EXPECT_TRUE(b.ImagenArticulo(modulo.IBDatabase1, tornillo).isEmpty());
    b.Cerrar();
}

// The filter combos: every line for the name search, visible lines for the key search, the
// supplier types for both supplier searches.
TEST_F(BusquedasDbTest, ListasDeFiltro)
{
    // A hidden line sorts last and must show only in the name search's filter list.
    linea(QStringLiteral("Zz oculta de prueba"), true);
    Busqueda nombre(TipoBusqueda::ArticuloPorNombre);
    Busqueda clave(TipoBusqueda::ArticuloPorClave);
    EXPECT_TRUE(
        nombre.LeerFiltros(modulo.IBDatabase1).contains(QStringLiteral("Zz oculta de prueba")));
    const QStringList visibles = clave.LeerFiltros(modulo.IBDatabase1);
    EXPECT_FALSE(visibles.contains(QStringLiteral("Zz oculta de prueba")));
    EXPECT_TRUE(visibles.contains(QStringLiteral("Motores de prueba")));
    tipoProveedor(QStringLiteral("Tipo de prueba"));
    Busqueda prov(TipoBusqueda::ProveedorPorClave);
    // Only ProveedorPorClave is checked for the supplier-type list here.
    EXPECT_TRUE(prov.LeerFiltros(modulo.IBDatabase1).contains(QStringLiteral("Tipo de prueba")));
}

} // namespace
