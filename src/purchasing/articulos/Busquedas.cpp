/*
 * Builds and runs the four searches of the search window: articles or suppliers, each by name or
 * by key. formaDe keeps each search's fixed SQL pieces. ArmarBusqueda joins them with the case
 * choice, a LIKE pattern kept within its column, an optional line or supplier-type filter and, for
 * articles only, the department restriction, and returns SQL with its parameters. Busqueda keeps
 * that statement and runs it in a read-committed read-only transaction of its own, which is made
 * again for another Database, and it fills the result table. DevolverSeleccion turns the chosen
 * row into the calling window's field through DestinoSeleccion. Cerrar commits and drops the
 * transaction. Abrir needs ArmarBusqueda first, otherwise it only empties the result.
 */
#include "purchasing/articulos/Busquedas.h"

#include "db/Database.h"
#include "db/Query.h"
#include "common/textos/LimiteTexto.h"
#include "shell/catalogos/DeptosAutorizados.h"

namespace rq::busquedas {

bool esBusquedaDeArticulos(TipoBusqueda tipo)
{
    return tipo == TipoBusqueda::ArticuloPorNombre || tipo == TipoBusqueda::ArticuloPorClave;
}

namespace {

// How the four searches differ.
struct Forma
{
    QStringList filas;      // select and joins, line by line
    QString coincideExacto; // "&Coincidir mayúsculas y minúsculas" ticked
    QString coincideUpper;  // unticked
    QString parametroTexto;
    QString lineaFiltro;
    QString parametroFiltro;
    QStringList condiciones; // fixed conditions after the department restriction
    QString orden;
    int largoColumna; // characters of the column the pattern is compared with
};

// The server types a LIKE parameter as the column it is compared with: a longer pattern fails
// with "string right truncation" instead of finding nothing.
constexpr int kLargoNombre = 200; // ARTICULOS.NOMBRE, PROVEEDORES.NOMBRE
constexpr int kLargoClave = 20;   // CLAVES_ARTICULOS.CLAVE_ARTICULO, CLAVES_PROVEEDORES.CLAVE_PROV

// Each Forma is built once, on the first call. ArmarBusqueda joins the pieces in this order:
// filas, the case condition, the filter, the department restriction, condiciones, orden.
const Forma &formaDe(TipoBusqueda tipo)
{
    static const Forma artNom{
        {QStringLiteral(
             "SELECT A.ARTICULO_ID, A.NOMBRE, B.CLAVE_ARTICULO, L.NOMBRE LINEA FROM ARTICULOS A"),
         QStringLiteral(
             "LEFT JOIN GET_CLAVE_ART(A.ARTICULO_ID) B ON (A.ARTICULO_ID = B.ARTICULO_ID)"),
         QStringLiteral(
             "LEFT JOIN LINEAS_ARTICULOS L ON (A.LINEA_ARTICULO_ID = L.LINEA_ARTICULO_ID)")},
        QStringLiteral("WHERE (A.NOMBRE) LIKE (:NOMBRE)"),
        QStringLiteral("WHERE UPPER(A.NOMBRE) LIKE UPPER(:NOMBRE)"),
        QStringLiteral("NOMBRE"),
        QStringLiteral("AND L.NOMBRE = :LINEA"),
        QStringLiteral("LINEA"),
        {QStringLiteral("AND ((A.ESTATUS = 'A') OR (A.ESTATUS = 'V')) ")},
        QStringLiteral("ORDER BY A.NOMBRE"),
        kLargoNombre,
    };
    // ARTICULOS is joined with INNER here, so a key whose article row is missing is not listed.
    // The article is aliased B, so its status condition uses B.ESTATUS.
    static const Forma artClave{
        {QStringLiteral("SELECT A.ARTICULO_ID, A.CLAVE_ARTICULO, B.NOMBRE, L.NOMBRE LINEA "),
         QStringLiteral("FROM CLAVES_ARTICULOS A "),
         QStringLiteral("INNER JOIN ARTICULOS B ON (A.ARTICULO_ID = B.ARTICULO_ID) "),
         QStringLiteral(
             "LEFT JOIN LINEAS_ARTICULOS L ON (B.LINEA_ARTICULO_ID = L.LINEA_ARTICULO_ID)  ")},
        QStringLiteral("WHERE (CLAVE_ARTICULO) LIKE (:CLAVE_ARTICULO) "),
        QStringLiteral("WHERE UPPER(CLAVE_ARTICULO) LIKE UPPER(:CLAVE_ARTICULO)"),
        QStringLiteral("CLAVE_ARTICULO"),
        QStringLiteral("AND L.NOMBRE = :LINEA"),
        QStringLiteral("LINEA"),
        {QStringLiteral("AND ((B.ESTATUS = 'A') OR (B.ESTATUS = 'V')) ")},
        QStringLiteral("ORDER BY A.CLAVE_ARTICULO"),
        kLargoClave,
    };
    // Suppliers removed from the catalogue ("B") are not offered by name.
    static const Forma provNom{
        {QStringLiteral("SELECT A.PROVEEDOR_ID, A.NOMBRE, B.CLAVE_PROV, T.NOMBRE TIPO_PROV "),
         QStringLiteral("FROM PROVEEDORES A "),
         QStringLiteral(
             "LEFT JOIN GET_CLAVE_PROV(A.PROVEEDOR_ID) B ON (A.PROVEEDOR_ID = B.PROVEEDOR_ID)"),
         QStringLiteral("LEFT JOIN TIPOS_PROV T ON (A.TIPO_PROV_ID = T.TIPO_PROV_ID)")},
        QStringLiteral("WHERE (A.NOMBRE) LIKE (:NOMBRE) "),
        QStringLiteral("WHERE UPPER(A.NOMBRE) LIKE UPPER(:NOMBRE) "),
        QStringLiteral("NOMBRE"),
        QStringLiteral("AND T.NOMBRE = :TIPO"),
        QStringLiteral("TIPO"),
        {QStringLiteral("AND A.ESTATUS <> 'B' ")},
        QStringLiteral("ORDER BY A.NOMBRE "),
        kLargoNombre,
    };
    // One row per key, any status; a supplier without a type is not found.
    static const Forma provClave{
        {QStringLiteral(
             "SELECT A.PROVEEDOR_ID, A.CLAVE_PROV, B.NOMBRE, T.NOMBRE TIPO_PROV FROM CLAVES_PROVEEDORES A "),
         QStringLiteral("INNER JOIN PROVEEDORES B ON (A.PROVEEDOR_ID  = B.PROVEEDOR_ID)"),
         QStringLiteral("INNER JOIN TIPOS_PROV T ON (B.TIPO_PROV_ID = T.TIPO_PROV_ID)")},
        QStringLiteral("WHERE ((A.CLAVE_PROV) LIKE (:CLAVE_PROV)) "),
        QStringLiteral("WHERE (UPPER(A.CLAVE_PROV) LIKE UPPER(:CLAVE_PROV))  "),
        QStringLiteral("CLAVE_PROV"),
        QStringLiteral("AND T.NOMBRE = :TIPO"),
        QStringLiteral("TIPO"),
        {},
        QStringLiteral("ORDER BY A.CLAVE_PROV"),
        kLargoClave,
    };
    switch (tipo) {
    case TipoBusqueda::ArticuloPorNombre:
        return artNom;
    case TipoBusqueda::ArticuloPorClave:
        return artClave;
    case TipoBusqueda::ProveedorPorNombre:
        return provNom;
    case TipoBusqueda::ProveedorPorClave:
        return provClave;
    }
    // This is not reached for the four enumerators. It keeps a return for any other value.
    return artNom;
}

// The restriction of an article search to what the department may use.
QStringList restriccionDepartamento(const ListasDepartamento &listas)
{
    // Both pieces are built once. ArmarBusqueda binds DEPTO_ID exactly when it appends them. Both
    // article searches alias ARTICULO_ID's table as A and the line join as L, so one text serves
    // both.
    static const QString articulos = QStringLiteral("(A.ARTICULO_ID IN (") +
                                     catalogos::DeptosArticulos().SentenciaIds() +
                                     QStringLiteral("))");
    static const QString lineas = QStringLiteral("(L.LINEA_ARTICULO_ID IN (") +
                                  catalogos::DeptosLineas().SentenciaIds() + QStringLiteral("))");
    // With both lists, the OR is wrapped in parentheses, so an article passes when either
    // subselect holds it, the same rule as ArticuloPermitido. The fixed status condition, appended
    // after this, still applies to both sides.
    if (listas.articulos && listas.lineas)
        return {QStringLiteral("AND (") + articulos + QStringLiteral(" "),
                QStringLiteral("OR ") + lineas + QStringLiteral(") ")};
    if (listas.articulos)
        return {QStringLiteral("AND ") + articulos + QStringLiteral(" ")};
    if (listas.lineas)
        return {QStringLiteral("AND ") + lineas + QStringLiteral(" ")};
    // No list gives no restriction, although ArmarBusqueda does not call this in that case.
    return {};
}

} // namespace

int LargoMaximoTexto(TipoBusqueda tipo, bool palabrasCualquierPosicion)
{
    // Leaves room for the wildcards: one trailing % when matching from the start, or one on each
    // side when matching anywhere. For example, a key search matching anywhere allows 20 − 2 = 18
    // characters, so "%" plus 18 characters plus "%" exactly fills CLAVE_ARTICULO.
    return formaDe(tipo).largoColumna - (palabrasCualquierPosicion ? 2 : 1);
}

Sentencia ArmarBusqueda(TipoBusqueda tipo, const OpcionesBusqueda &opciones,
                        const ListasDepartamento &listas)
{
    const Forma &forma = formaDe(tipo);
    QStringList sql = forma.filas;
    sql << (opciones.coincidirMayusculas ? forma.coincideExacto : forma.coincideUpper);
    Sentencia sentencia;
    // An empty text leaves the pattern null: nothing is found.
    Value patron;
    if (!opciones.texto.isEmpty()) {
        // The text is kept within LargoMaximoTexto before the wildcards are added, so the pattern
        // never exceeds the column and the server's truncation error cannot occur.
        const QString texto = recortarCaracteres(
            opciones.texto, LargoMaximoTexto(tipo, opciones.palabrasCualquierPosicion));
        // For "tor", matching anywhere gives "%tor%" and matching from the start gives "tor%".
        patron = opciones.palabrasCualquierPosicion
                     ? QStringLiteral("%") + texto + QStringLiteral("%")
                     : texto + QStringLiteral("%");
    }
    // The text parameter is always bound, even when it is null, because every WHERE form names it.
    sentencia.parametros << qMakePair(forma.parametroTexto, patron);
    // The filter compares the line name (articles) or the type name (suppliers) exactly, as text
    // from the list LeerFiltros gives.
    if (opciones.filtrar) {
        sql << forma.lineaFiltro;
        sentencia.parametros << qMakePair(forma.parametroFiltro, Value(opciones.filtro));
    }
    // Supplier searches never get the restriction. An article search gets it only for a department
    // above 0 that has at least one list.
    if (esBusquedaDeArticulos(tipo) && opciones.departamentoId > 0 && listas.restringe()) {
        sql << restriccionDepartamento(listas);
        sentencia.parametros << qMakePair(QStringLiteral("DEPTO_ID"),
                                          Value(opciones.departamentoId));
    }
    // The fixed conditions are appended after the restriction, and the order clause comes last.
    sql << forma.condiciones << forma.orden;
    sentencia.sql = sql.join(QLatin1Char('\n'));
    return sentencia;
}

QString SentenciaFiltro(TipoBusqueda tipo)
{
    switch (tipo) {
    case TipoBusqueda::ArticuloPorNombre:
        // The first column is the line name and the second its id. Lines marked OCULTO are still
        // listed here, unlike in the key search.
        return QStringLiteral("SELECT A.NOMBRE,  A.LINEA_ARTICULO_ID\nFROM LINEAS_ARTICULOS A\n"
                              "ORDER BY A.NOMBRE");
    case TipoBusqueda::ArticuloPorClave:
        // The key search lists its line names in the second column.
        return QStringLiteral("SELECT LINEA_ARTICULO_ID, NOMBRE\nFROM LINEAS_ARTICULOS\n"
                              "WHERE OCULTO <> 'S'\nORDER BY NOMBRE");
    case TipoBusqueda::ProveedorPorNombre:
    case TipoBusqueda::ProveedorPorClave:
        // Supplier types serve both supplier searches. The column is still named NOMBRE, which
        // LeerFiltros reads.
        return QStringLiteral("SELECT T.NOMBRE,T.TIPO_PROV_ID\nFROM TIPOS_PROV T");
    }
    return {};
}

std::optional<Destino> DestinoSeleccion(TipoBusqueda tipo, const QString &origen)
{
    struct Fila
    {
        TipoBusqueda tipo;
        const char *origen;
        const char *ventana;
        const char *campo;
        const char *columna;
    };
    using T = TipoBusqueda;
    // Each pair of search type and origin code names the window, the field and the result column
    // that receive the selection. A pair that is not in the table gives nullopt, and then no value
    // is returned.
    static const Fila tabla[] = {
        {T::ProveedorPorNombre, "1", "TfmRequisiciones", "dbNombreProv", "NOMBRE"},
        {T::ProveedorPorNombre, "2", "TfmCotizaciones", "dbNombreProv", "NOMBRE"},
        {T::ProveedorPorNombre, "21", "TfmCotizaciones", "dbNombreProv1", "NOMBRE"},
        {T::ProveedorPorNombre, "22", "TfmCotizaciones", "dbNombreProv2", "NOMBRE"},
        {T::ProveedorPorNombre, "23", "TfmCotizaciones", "dbNombreProv3", "NOMBRE"},
        {T::ProveedorPorNombre, "24", "TfmCotizaciones", "dbNombreProvDet", "NOMBRE"},
        {T::ProveedorPorNombre, "3", "TfmRelReqCot", "ProveedorId", "PROVEEDOR_ID"},
        {T::ProveedorPorNombre, "4", "TfmReqCot", "ProveedorId", "PROVEEDOR_ID"},
        {T::ProveedorPorNombre, "26", "TfmAgregarGasto", "ProveedorId", "PROVEEDOR_ID"},
        {T::ProveedorPorClave, "2", "TfmCotizaciones", "dbClaveProv", "CLAVE_PROV"},
        {T::ProveedorPorClave, "21", "TfmCotizaciones", "dbClaveProv1", "CLAVE_PROV"},
        {T::ProveedorPorClave, "22", "TfmCotizaciones", "dbClaveProv2", "CLAVE_PROV"},
        {T::ProveedorPorClave, "23", "TfmCotizaciones", "dbClaveProv3", "CLAVE_PROV"},
        {T::ArticuloPorNombre, "1", "TfmRequisiciones", "dbNombreArt", "NOMBRE"},
        {T::ArticuloPorNombre, "2", "TfmCotizaciones", "dbNombreArt", "NOMBRE"},
        {T::ArticuloPorClave, "1", "TfmRequisiciones", "dbClaveArt", "CLAVE_ARTICULO"},
        {T::ArticuloPorClave, "2", "TfmCotizaciones", "dbClaveArt", "CLAVE_ARTICULO"},
        {T::ArticuloPorClave, "5", "TfmRptCompPrecios", "dblcdClaveArt", "CLAVE_ARTICULO"},
    };
    // The first matching row is taken. Each pair of type and origin appears only once in the
    // table.
    for (const Fila &f : tabla) {
        if (f.tipo == tipo && origen == QLatin1String(f.origen))
            return Destino{QString::fromLatin1(f.ventana), QString::fromLatin1(f.campo),
                           QString::fromLatin1(f.columna)};
    }
    return std::nullopt;
}

namespace {

catalogos::Columna columna(const char *campo, const char *titulo, int ancho)
{
    // Every result column is read-only, because the grid is only for choosing.
    return {.campo = QString::fromUtf8(campo),
            .titulo = QString::fromUtf8(titulo),
            .ancho = ancho,
            .soloLectura = true,
            .opciones = {}};
}

QList<catalogos::Columna> columnasResultado(TipoBusqueda tipo)
{
    switch (tipo) {
    case TipoBusqueda::ProveedorPorNombre:
        return {columna("NOMBRE", "Nombre", 40), columna("CLAVE_PROV", "Clave proveedor", 15),
                columna("TIPO_PROV", "Tipo proveedor", 15)};
    case TipoBusqueda::ProveedorPorClave:
        return {columna("CLAVE_PROV", "Clave proveedor", 15), columna("NOMBRE", "Nombre", 40),
                columna("TIPO_PROV", "Tipo proveedor", 15)};
    case TipoBusqueda::ArticuloPorNombre:
        return {columna("NOMBRE", "Nombre", 40), columna("CLAVE_ARTICULO", "Clave artículo", 15),
                columna("LINEA", "LINEA", 15)};
    case TipoBusqueda::ArticuloPorClave:
        return {columna("CLAVE_ARTICULO", "Clave artículo", 15), columna("NOMBRE", "Nombre", 40),
                columna("LINEA", "LINEA", 15)};
    }
    return {};
}

QString columnaId(TipoBusqueda tipo)
{
    return esBusquedaDeArticulos(tipo) ? QStringLiteral("ARTICULO_ID")
                                       : QStringLiteral("PROVEEDOR_ID");
}

} // namespace

Busqueda::Busqueda(TipoBusqueda tipo)
    : m_tipo(tipo)
    , m_resultado(columnasResultado(tipo))
{}

Busqueda::~Busqueda() = default;

Transaction &Busqueda::transaccion(Database &database)
{
    // The transaction is kept while it belongs to the same Database object. A different database
    // replaces it with a new object.
    if (!m_transaccion || &m_transaccion->database() != &database)
        m_transaccion =
            std::make_unique<Transaction>(database, Transaction::Mode::ReadCommittedReadOnly);
    // This is called on every use, so each statement runs in a started transaction, including
    // after Cerrar.
    m_transaccion->ensureStarted();
    return *m_transaccion;
}

void Busqueda::ArmarBusqueda(Database &database)
{
    // Supplier searches ignore DepartamentoId. The lists are read only for a department above 0.
    // Otherwise the empty ListasDepartamento adds no restriction.
    opciones.departamentoId = esBusquedaDeArticulos(m_tipo) ? DepartamentoId : 0;
    ListasDepartamento listas;
    if (opciones.departamentoId > 0)
        listas = LeerListasDepartamento(transaccion(database), opciones.departamentoId);
    m_sentencia = busquedas::ArmarBusqueda(m_tipo, opciones, listas);
}

void Busqueda::Abrir(Database &database)
{
    // When nothing has been assembled, the result is emptied and no statement runs.
    if (m_sentencia.sql.isEmpty()) {
        m_resultado.vaciar();
        return;
    }
    Query q(transaccion(database), m_sentencia.sql);
    // Binds each parameter in the order ArmarBusqueda listed it: the text, then the filter, then
    // DEPTO_ID.
    for (const auto &p : m_sentencia.parametros)
        q.bind(p.first, p.second);
    q.execute();
    m_resultado.cargar(q);
}

QStringList Busqueda::LeerFiltros(Database &database)
{
    Query q(transaccion(database), SentenciaFiltro(m_tipo));
    q.execute();
    QStringList nombres;
    for (; !q.eof(); q.next())
        nombres << q.field(QStringLiteral("NOMBRE")).asString();
    return nombres;
}

QByteArray Busqueda::ImagenArticulo(Database &database, int articuloId)
{
    // An article id of 0 or less gives empty bytes without a statement. Otherwise only the first
    // image by IMAGEN_ARTICULO_ID is read.
    if (articuloId <= 0)
        return {};
    Query q(transaccion(database), QStringLiteral("SELECT FIRST 1 A.IMAGEN\n"
                                                  "FROM IMAGENES_ARTICULOS A\n"
                                                  "WHERE A.ARTICULO_ID = :ARTICULO_ID\n"
                                                  "ORDER BY A.IMAGEN_ARTICULO_ID"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    return q.field(QStringLiteral("IMAGEN")).asBytes();
}

int Busqueda::idDeFila(int fila) const
{
    // The id column depends on the type: ARTICULO_ID for articles, PROVEEDOR_ID for suppliers.
    return m_resultado.valor(fila, columnaId(m_tipo)).asInt();
}

Seleccion Busqueda::DevolverSeleccion(int fila)
{
    Seleccion seleccion;
    seleccion.devuelta = true;
    seleccion.origen = Origen;
    seleccion.destino = DestinoSeleccion(m_tipo, Origen);
    if (seleccion.destino) {
        const QString &columna = seleccion.destino->columna;
        // A column ending in _ID is returned as an int, any other as text. A row outside the
        // result, such as -1, gives 0 or an empty string.
        const bool esId = columna.endsWith(QStringLiteral("_ID"));
        const bool hayFila = fila >= 0 && fila < m_resultado.filas();
        if (esId)
            seleccion.valor = hayFila ? m_resultado.valor(fila, columna).asInt() : 0;
        else
            seleccion.valor = hayFila ? m_resultado.valor(fila, columna).asString() : QString();
    }
    // The search closes in every case, even with no destination, so its transaction ends when a
    // selection is returned.
    Cerrar();
    return seleccion;
}

void Busqueda::Cerrar()
{
    m_resultado.vaciar();
    // Only an active transaction is committed. Dropping the transaction afterwards makes the next
    // use start a new one.
    if (m_transaccion && m_transaccion->active())
        m_transaccion->commit();
    m_transaccion.reset();
}

} // namespace rq::busquedas
