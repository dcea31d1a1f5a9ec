// A workbook's keys and names are looked up many to a statement and its lines inserted many to
// a statement; each row must still find what the single lookups find and each line be stored
// as the single insert stores it.
#include "common/host/ProveedoresHost.h"
#include "common/host/ServiciosHost.h"
#include "common/libros/LibroTexto.h"
#include "db/Transaction.h"
#include "purchasing/articulos/ArticulosDepartamento.h"
#include "purchasing/articulos/ArticulosHost.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "purchasing/importaciones/ImportacionPartidas.h"
#include "tests/purchasing/articulos/BusquedasFixture.h"

#include <gtest/gtest.h>

using namespace rq;
using importaciones::ImportacionPartidas;

namespace {

class ImportacionLotesTest : public test::BusquedasTest
{
protected:
    int articuloCon(const QString &nombre, const QString &clave_, int lineaId = 0)
    {
        const int id = articulo(nombre, lineaId);
        clave(id, clave_);
        impuesto(id);
        return id;
    }

    static libros::HojaTexto hoja(const QList<QStringList> &renglones)
    {
        libros::HojaTexto h;
        h.filas << QStringList{QStringLiteral("Clave artículo"),  QStringLiteral("Nombre artículo"),
                               QStringLiteral("Unidades"),        QStringLiteral("Clave proveedor"),
                               QStringLiteral("Fecha requerida"), QStringLiteral("Descripción")};
        h.filas << renglones;
        return h;
    }

    static std::vector<Row> lineas(Transaction &tr, int doctoRqId)
    {
        Query q(tr, QStringLiteral("SELECT * FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :D "
                                   "ORDER BY POSICION"));
        q.bind(QStringLiteral("D"), doctoRqId).execute();
        return q.fetchAll();
    }
};

} // namespace

// The cases where a text and a stored value may look alike without being equal (letter case,
// blanks at either end of the cell or of the stored value, a name given with another article's
// key, a key and a name the catalogue holds twice), among enough other keys that they are
// looked up in several statements and read in several lots: each row finds the article and
// supplier the single lookups find, and stores the key they give.
TEST_F(ImportacionLotesTest, CadaRenglonEncuentraLoQueSuBusquedaSolaEncuentra)
{
    const int depto = departamento(QStringLiteral("Compras"));
    const int requisicion = documento({{QStringLiteral("DEPARTAMENTO_ID"), depto}});
    const int hojas = articuloCon(QStringLiteral("Hojas carta"), QStringLiteral("HOJ-001"));
    const int toner = articuloCon(QStringLiteral("Tóner negro"), QStringLiteral("TON-001"));
    clave(toner, QStringLiteral("TON-ALT"), rolAlterno);
    // Stored with blanks after the name and the key.
    articuloCon(QStringLiteral("Lápiz  "), QStringLiteral("LAP-001 "));
    articuloCon(QStringLiteral("minúsculas"), QStringLiteral("min-001"));
    articuloCon(QStringLiteral("Duplicado"), QStringLiteral("DUP-1"));
    articuloCon(QStringLiteral("Duplicado"), QStringLiteral("DUP-2"));
    // An article without a key of its own: named by name it stores none.
    const int sinClave = articulo(QStringLiteral("Sin clave"));
    impuesto(sinClave);
    const int tipo = tipoProveedor(QStringLiteral("Tipo"));
    claveProveedor(proveedor(QStringLiteral("Papelera"), tipo), QStringLiteral("PAP-01"));
    // The supplier keys have no unique constraint: one key of two suppliers.
    claveProveedor(proveedor(QStringLiteral("Repetido uno"), tipo), QStringLiteral("REP-01"));
    claveProveedor(proveedor(QStringLiteral("Repetido dos"), tipo), QStringLiteral("REP-01"));
    claveProveedor(proveedor(QStringLiteral("Con blancos"), tipo), QStringLiteral("BLA-01  "));
    for (int i = 0; i < 70; ++i)
        articuloCon(QStringLiteral("Relleno %1").arg(i), QStringLiteral("REL-%1").arg(i));

    const QString fecha = QStringLiteral("15/06/2030");
    QList<QStringList> renglones{
        {QStringLiteral("HOJ-001"), {}, QStringLiteral("1"), {}, fecha, {}},
        {QStringLiteral("hoj-001"), {}, QStringLiteral("1"), {}, fecha, {}},
        {QStringLiteral("  HOJ-001  "), {}, QStringLiteral("1"), {}, fecha, {}},
        {QStringLiteral("LAP-001"), {}, QStringLiteral("1"), {}, fecha, {}},
        {QStringLiteral("MIN-001"), {}, QStringLiteral("1"), {}, fecha, {}},
        {QStringLiteral("min-001"), {}, QStringLiteral("1"), {}, fecha, {}},
        {QStringLiteral("TON-ALT"), {}, QStringLiteral("1"), {}, fecha, {}},
        {QStringLiteral("HOJ-001"),
         QStringLiteral("Tóner negro"),
         QStringLiteral("1"),
         {},
         fecha,
         {}},
        {QStringLiteral("NO-HAY"),
         QStringLiteral("Tóner negro"),
         QStringLiteral("1"),
         {},
         fecha,
         {}},
        {{}, QStringLiteral("Tóner negro"), QStringLiteral("1"), {}, fecha, {}},
        {{}, QStringLiteral("tóner negro"), QStringLiteral("1"), {}, fecha, {}},
        {{}, QStringLiteral("Hojas carta   "), QStringLiteral("1"), {}, fecha, {}},
        {{}, QStringLiteral(" Hojas carta"), QStringLiteral("1"), {}, fecha, {}},
        {{}, QStringLiteral("Lápiz"), QStringLiteral("1"), {}, fecha, {}},
        {{}, QStringLiteral("Duplicado"), QStringLiteral("1"), {}, fecha, {}},
        {{}, QStringLiteral("Sin clave"), QStringLiteral("1"), {}, fecha, {}},
        {{}, QString(201, u'n'), QStringLiteral("1"), {}, fecha, {}},
        {QString(21, u'k'), QStringLiteral("Hojas carta"), QStringLiteral("1"), {}, fecha, {}},
        {QStringLiteral("HOJ-001"), {}, QStringLiteral("1"), QStringLiteral("PAP-01"), fecha, {}},
        {QStringLiteral("HOJ-001"), {}, QStringLiteral("1"), QStringLiteral("pap-01"), fecha, {}},
        {QStringLiteral("HOJ-001"), {}, QStringLiteral("1"), QStringLiteral("REP-01"), fecha, {}},
        {QStringLiteral("HOJ-001"), {}, QStringLiteral("1"), QStringLiteral("BLA-01"), fecha, {}},
        {QStringLiteral("HOJ-001"), {}, QStringLiteral("1"), QString(21, u'p'), fecha, {}},
    };
    // Keys found and not found, past one statement's worth and past one lot of rows; each
    // case again at the end, where everything it names was looked up already.
    const QList<QStringList> casos = renglones;
    for (int i = 0; i < 260; ++i)
        renglones << QStringList{
            QStringLiteral("REL-%1").arg(i % 140), {}, QStringLiteral("1"), {}, fecha, {}};
    renglones << casos;

    Transaction tr(modulo.IBDatabase1);
    // What the single lookups find for each row, as the import looked them up one by one.
    ArticulosHost articulos(tr);
    ProveedoresHost proveedores(tr);
    struct Esperado
    {
        int articulo = 0;
        QString clave;
        int proveedor = 0;
        bool proveedorDado = false;
    };
    std::vector<Esperado> esperados;
    for (const QStringList &r : renglones) {
        Esperado e;
        const QString claveCelda = r.at(0).trimmed();
        ArticuloHost a;
        if (!claveCelda.isEmpty() && claveCelda.size() <= 20)
            a = articulos.PorClave(claveCelda);
        if (a.id <= 0 && !r.at(1).isEmpty() && r.at(1).size() <= 200)
            a = articulos.PorNombre(r.at(1));
        e.articulo = a.id;
        e.clave = a.clave;
        const QString claveProv = r.at(3).trimmed();
        e.proveedorDado = !claveProv.isEmpty();
        if (e.proveedorDado && claveProv.size() <= 20)
            e.proveedor = proveedores.IdPorClave(claveProv);
        esperados.push_back(e);
    }
    // Not a test that passes with nothing found: the tricky cases find what they should.
    EXPECT_EQ(esperados[2].articulo, hojas);
    EXPECT_EQ(esperados[7].articulo, hojas);
    EXPECT_EQ(esperados[8].articulo, toner);
    EXPECT_EQ(esperados[8].clave, QStringLiteral("TON-001"));
    EXPECT_NE(esperados[3].articulo, 0);
    EXPECT_NE(esperados[13].articulo, 0);
    EXPECT_NE(esperados[20].proveedor, 0);

    libros::FilasEnMemoria filas(hoja(renglones));
    const importaciones::ResultadoImportacion r =
        ImportacionPartidas(tr, {requisicion, depto, QStringLiteral("COMPRADOR")}).Importar(filas);
    const std::vector<Row> l = lineas(tr, requisicion);
    size_t siguiente = 0;
    for (size_t i = 0; i < esperados.size(); ++i) {
        const Esperado &e = esperados[i];
        const QStringList &celdas = renglones.at(static_cast<qsizetype>(i));
        SCOPED_TRACE("renglón " + std::to_string(i + 2) + ": " +
                     celdas.mid(0, 4).join(u'|').left(80).toStdString());
        const QString renglon = QStringLiteral("Renglón %1: ").arg(i + 2);
        const bool entra = e.articulo > 0 && (!e.proveedorDado || e.proveedor > 0);
        if (!entra) {
            const bool enLog = std::any_of(r.log.cbegin(), r.log.cend(), [&](const QString &x) {
                return x.startsWith(renglon) && x.contains(QStringLiteral("no existe"));
            });
            EXPECT_TRUE(enLog) << r.log.join(u'\n').toStdString();
            continue;
        }
        ASSERT_LT(siguiente, l.size());
        const Row &linea = l[siguiente++];
        EXPECT_EQ(linea[QStringLiteral("ARTICULO_ID")].asInt(), e.articulo);
        EXPECT_EQ(linea[QStringLiteral("CLAVE_ARTICULO")].asString(), e.clave);
        EXPECT_EQ(linea[QStringLiteral("PROVEEDOR_ID")].asInt(), e.proveedor);
    }
    EXPECT_EQ(siguiente, l.size());
    EXPECT_EQ(r.insertadas, static_cast<int>(l.size()));
}

// The department's lists read once answer each article as the single check does: in the article
// list, by its line in the line list, or neither.
TEST_F(ImportacionLotesTest, ListasDelDepartamentoLeidasUnaVez)
{
    const int lineaPapel = linea(QStringLiteral("Papel"));
    const int lineaOtra = linea(QStringLiteral("Herramienta"));
    std::vector<std::pair<int, int>> articulos; // id, line
    for (int i = 0; i < 6; ++i) {
        const int lineaId = i % 3 == 0 ? 0 : (i % 3 == 1 ? lineaPapel : lineaOtra);
        articulos.emplace_back(articulo(QStringLiteral("Artículo %1").arg(i), lineaId), lineaId);
    }
    const int soloArticulos = departamento(QStringLiteral("Solo artículos"));
    articuloDepartamento(soloArticulos, articulos[0].first);
    articuloDepartamento(soloArticulos, articulos[4].first);
    const int soloLineas = departamento(QStringLiteral("Solo líneas"));
    lineaDepartamento(soloLineas, lineaPapel);
    const int ambas = departamento(QStringLiteral("Ambas"));
    articuloDepartamento(ambas, articulos[5].first);
    lineaDepartamento(ambas, lineaPapel);
    const int libre = departamento(QStringLiteral("Sin listas"));

    Transaction tr(modulo.IBDatabase1);
    int permitidos = 0;
    for (const int depto : {soloArticulos, soloLineas, ambas, libre, 0}) {
        const busquedas::PermisosDepartamento permisos(tr, depto);
        for (const auto &[id, lineaId] : articulos) {
            SCOPED_TRACE("departamento " + std::to_string(depto) + ", artículo " +
                         std::to_string(id));
            const bool uno = busquedas::ArticuloPermitido(tr, id, depto);
            EXPECT_EQ(permisos.Permitido(id, lineaId), uno);
            permitidos += uno ? 1 : 0;
        }
    }
    // Both answers differ between the departments: 2 + 2 + 3 + 6 + 6.
    EXPECT_EQ(permitidos, 19);
}

// The articles' taxes asked for many at a time answer each article as the single count does:
// with one tax row, with two, with none, and an id no article has, past one statement's worth
// of ids and each asked twice.
TEST_F(ImportacionLotesTest, ImpuestosDeVariosArticulosComoLosDeUnoSolo)
{
    QList<int> ids;
    for (int i = 0; i < 60; ++i) {
        const int id = articulo(QStringLiteral("Artículo %1").arg(i));
        for (int n = 0; n < i % 3; ++n)
            impuesto(id);
        ids << id;
    }
    ids << 987654;
    ids << ids;

    Transaction tr(modulo.IBDatabase1);
    ArticulosHost articulos(tr);
    const QHash<int, bool> llevan = articulos.LlevanImpuestos(ids);
    EXPECT_EQ(llevan.size(), 61);
    int conImpuestos = 0;
    for (const int id : std::as_const(ids)) {
        SCOPED_TRACE("artículo " + std::to_string(id));
        ASSERT_TRUE(llevan.contains(id));
        EXPECT_EQ(llevan.value(id), articulos.LlevaImpuestos(id));
        conImpuestos += llevan.value(id) ? 1 : 0;
    }
    // Two of every three articles, each asked twice.
    EXPECT_EQ(conImpuestos, 80);
}

// Lines inserted a block at a time are stored as the single insert stores them, column by
// column: across block boundaries, with a block cut short where the lines stop sharing their
// common columns, with texts at their column's limit in four-byte characters, and nulls.
TEST_F(ImportacionLotesTest, LineasEnBloqueComoLasInsertadasUnaAUna)
{
    const int articuloId = articulo(QStringLiteral("Hojas"));
    const int enBloque = requisicion(0);
    const int unaAUna = requisicion(0);
    QString largo;
    for (int i = 0; i < 200; ++i)
        largo += QString::fromUtf8("\xF0\x9F\x98\x80");
    const QDateTime momento(QDate(2030, 6, 1), QTime(10, 30, 15));
    constexpr int total = 2 * DoctosRqDet::kLineasPorBloque + 7;

    Transaction tr(modulo.IBDatabase1);
    const auto lineaNumero = [&](int i) {
        Campos c;
        c.insert(QStringLiteral("CANTIDAD_COT_DEV"), Decimal(0));
        c.insert(QStringLiteral("CANTIDAD_A_COT"), Decimal(0));
        c.insert(QStringLiteral("PRECIO_UNITARIO"), Decimal(0));
        c.insert(QStringLiteral("PCTJE_DSCTO"), Decimal(0));
        c.insert(QStringLiteral("PRECIO_TOTAL_NETO"), Decimal(0));
        c.insert(QStringLiteral("IMPORTE_IMPUESTO"), Decimal(0));
        for (const char *nivel : {"NIVEL_AUT1", "NIVEL_AUT2", "NIVEL_AUT3"})
            c.insert(QString::fromLatin1(nivel), QStringLiteral("N"));
        // The lines past the 40th come from another user: a new block starts there.
        const QString usuario = i < 40 ? QStringLiteral("COMPRADOR") : QStringLiteral("OTRO");
        c.insert(QStringLiteral("USUARIO_CREADOR"), usuario);
        c.insert(QStringLiteral("USUARIO_ULT_MODIF"), usuario);
        c.insert(QStringLiteral("FECHA_HORA_CREACION"), momento);
        c.insert(QStringLiteral("FECHA_HORA_ULT_MODIF"), momento);
        c.insert(QStringLiteral("ARTICULO_ID"), articuloId);
        c.insert(QStringLiteral("CLAVE_ARTICULO"),
                 i % 3 == 0 ? Value() : Value(QStringLiteral("HOJ-%1").arg(i)));
        c.insert(QStringLiteral("DESCRIPCION_ARTICULO"),
                 i % 4 == 0 ? Value(largo) : Value(QStringLiteral("Renglón %1").arg(i)));
        c.insert(QStringLiteral("CANTIDAD"), Decimal::parse(QStringLiteral("%1.12345").arg(i)));
        c.insert(QStringLiteral("FECHA_SOLICITADA"),
                 i % 5 == 0 ? Value() : Value(QDate(2030, 7, 1).addDays(i)));
        c.insert(QStringLiteral("PROVEEDOR_ID"), Value());
        c.insert(QStringLiteral("POSICION"), i + 1);
        return c;
    };
    DoctosRqDet gateway(tr);
    GeneradorDoctoId ids(tr);
    for (int i = 0; i < total; ++i) {
        Campos c = lineaNumero(i);
        c.insert(QStringLiteral("DOCTO_RQ_ID"), unaAUna);
        c.insert(QStringLiteral("DOCTO_RQ_DET_ID"), ids.Nuevo());
        gateway.InsertarLineaRequisicion(c);
    }
    DoctosRqDet bloques(tr);
    for (int i = 0; i < total; ++i) {
        Campos c = lineaNumero(i);
        c.insert(QStringLiteral("DOCTO_RQ_ID"), enBloque);
        bloques.AgregarLineaRequisicion(c);
    }
    // Nothing reaches the table before its block is full, cut short or the lines are done:
    // the first 40 lines are in (the change of user cut their last block short), of the others
    // only full blocks.
    constexpr int despues = total - 40;
    EXPECT_EQ(lineas(tr, enBloque).size(),
              static_cast<size_t>(40 + despues / DoctosRqDet::kLineasPorBloque *
                                           DoctosRqDet::kLineasPorBloque));
    bloques.InsertarLineasPendientes();

    const std::vector<Row> esperadas = lineas(tr, unaAUna);
    const std::vector<Row> l = lineas(tr, enBloque);
    ASSERT_EQ(l.size(), static_cast<size_t>(total));
    ASSERT_EQ(esperadas.size(), l.size());
    Query columnas(tr, QStringLiteral("SELECT * FROM QZRQ_DOCTOS_RQ_DET WHERE 1 = 0"));
    columnas.execute();
    int anterior = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        SCOPED_TRACE("línea " + std::to_string(i + 1));
        for (const QString &c : columnas.fieldNames()) {
            if (c == QLatin1String("DOCTO_RQ_DET_ID") || c == QLatin1String("DOCTO_RQ_ID"))
                continue;
            EXPECT_TRUE(l[i][c] == esperadas[i][c]) << c.toStdString();
        }
        // Ids from GEN_DOCTO_ID in the order of the lines.
        EXPECT_GT(l[i][QStringLiteral("DOCTO_RQ_DET_ID")].asInt(), anterior);
        anterior = l[i][QStringLiteral("DOCTO_RQ_DET_ID")].asInt();
    }
    EXPECT_EQ(l.back()[QStringLiteral("USUARIO_CREADOR")].asString(), QStringLiteral("OTRO"));
    EXPECT_EQ(l[4][QStringLiteral("DESCRIPCION_ARTICULO")].asString(), largo);
}
