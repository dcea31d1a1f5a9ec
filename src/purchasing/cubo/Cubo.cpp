/*
 * Reads the requisitions' or quote requests' lines for a date range into rows of named columns,
 * cross-tabulates them and writes the result as an xlsx workbook. leerCubo yields a DatosCubo
 * whose field names are unique and whose columns each take a class from their first non-null
 * value. Layouts (EsquemaCubo) are saved and read as XML, and camposAjenos and esquemaValido check
 * them against the data by the same rules. TablaPivote keeps the valid part of a layout, builds
 * sorted row and column keys and accumulates every cell and total. exportarXlsx writes those to a
 * sheet.
 */
#include "purchasing/cubo/Cubo.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>

namespace rq::cubo {
namespace {

// Every quoted piece is one line of the statement, as the cube's users know it.
const QString kSqlCuboRequisiciones = QStringLiteral(
    "SELECT A.FOLIO, A.FECHA, A.ESTATUS, B.NOMBRE DEPARTAMENTO, C.NOMBRE REQUISITANTE, D.NOMBRE "
    "PRIORIDAD, E.NOMBRE CLASIF_DOCTO, F.FECHA_SOLICITADA, A.NIVEL_AUT1, A.NIVEL_AUT2, \n"
    "G.NOMBRE PROVEEDOR, H.NOMBRE ARTICULO, H.UNIDAD_COMPRA, I.NOMBRE CLASIF_DET, F.CANTIDAD, "
    "F.CLAVE_ARTICULO, F.DESCRIPCION_ARTICULO, A.DESCRIP_AUTORIZADO NOM_AUT2, "
    "A.DESCRIP_SOLICITADO NOM_AUT1 \n"
    "FROM QZRQ_DOCTOS_RQ A\n"
    "LEFT JOIN QZRQ_REQUISITANTES C ON (A.REQUISITANTE_ID = C.REQUISITANTE_ID)\n"
    "LEFT OUTER JOIN QZRQ_DEPARTAMENTOS B ON (B.DEPARTAMENTO_ID = A.DEPARTAMENTO_ID)\n"
    "LEFT JOIN QZRQ_PRIORIDADES D ON (A.PRIORIDAD_ID = D.PRIORIDAD_ID)\n"
    "LEFT JOIN QZRQ_CLASIF1_ENC E ON (A.CLASIF1_ENC_ID = E.CLASIF1_ENC_ID)\n"
    "INNER JOIN QZRQ_DOCTOS_RQ_DET F ON (A.DOCTO_RQ_ID = F.DOCTO_RQ_ID)\n"
    "LEFT JOIN PROVEEDORES G ON(F.PROVEEDOR_ID = G.PROVEEDOR_ID)\n"
    "LEFT JOIN ARTICULOS H ON(F.ARTICULO_ID = H.ARTICULO_ID)\n"
    "LEFT JOIN QZRQ_CLASIF1_DET I ON(F.CLASIF1_DET_ID = I.CLASIF1_DET_ID)\n"
    "WHERE A.TIPO_DOCTO = 'R' AND A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN");

// J.* and M.* bring in every column the two procedures return, so this cube's field list follows
// them.
const QString kSqlCuboCotizaciones = QStringLiteral(
    "SELECT A.FOLIO, A.FECHA, A.FECHA_ENTREGA, A.ESTATUS, A.CLAVE_PROV, NIVEL_AUT_COT, "
    "NIVEL_AUT_COT2, A.FECHA_AUT1, A.FECHA_AUT2, A.FECHA_AUT_COT, A.FECHA_AUT_COT2, "
    "I.FECHA_SOLICITADA, I.FECHA_ENTREGA, \n"
    "DESCRIP_AUTORIZADO_COT NOM_AUT1, DESCRIP_AUTORIZADO_COT2 NOM_AUT2, B.NOMBRE REQUISITANTE, "
    "C.NOMBRE PROVEEDOR, D.NOMBRE COND_PAGO,\n"
    "E.NOMBRE ALMACEN, F.NOMBRE DEPARTAMENTO, G.NOMBRE PRIORIDAD, H.NOMBRE CLASIF_DOCTO, "
    "I.CLAVE_ARTICULO, \n"
    "K.NOMBRE ARTICULO,K.UNIDAD_COMPRA,K.CONTENIDO_UNIDAD_COMPRA,\n"
    "L.NOMBRE CLASIF_DET, I.CANTIDAD, I.PRECIO_UNITARIO, I.PCTJE_DSCTO, I.PRECIO_TOTAL_NETO, "
    "I.IMPORTE_IMPUESTO, (I.PRECIO_TOTAL_NETO+I.IMPORTE_IMPUESTO) TOTAL_DOCTO, I.CANTIDAD_COT_DEV "
    "UNIDADES_ORDENADAS, I.CANTIDAD_SURT UNIDADES_SURTIDAS, \n"
    "J.*, A.DESCRIPCION, M.*\n"
    "FROM QZRQ_DOCTOS_RQ A\n"
    "LEFT JOIN QZRQ_REQUISITANTES B ON (A.REQUISITANTE_ID = B.REQUISITANTE_ID)\n"
    "LEFT JOIN PROVEEDORES C ON (A.PROVEEDOR_ID = C.PROVEEDOR_ID)\n"
    "LEFT JOIN CONDICIONES_PAGO_CP D ON (A.COND_PAGO_ID = D.COND_PAGO_ID)\n"
    "LEFT JOIN ALMACENES E ON (A.ALMACEN_ID = E.ALMACEN_ID)\n"
    "LEFT JOIN QZRQ_DEPARTAMENTOS F ON (A.DEPARTAMENTO_ID = F.DEPARTAMENTO_ID)\n"
    "LEFT JOIN QZRQ_PRIORIDADES G ON (A.PRIORIDAD_ID = G.PRIORIDAD_ID)\n"
    "LEFT JOIN QZRQ_CLASIF1_ENC H ON (A.CLASIF1_ENC_ID = H.CLASIF1_ENC_ID)\n"
    "INNER JOIN QZRQ_DOCTOS_RQ_DET I ON (A.DOCTO_RQ_ID = I.DOCTO_RQ_ID)\n"
    "LEFT JOIN ARTICULOS K ON(I.ARTICULO_ID = K.ARTICULO_ID)\n"
    "LEFT JOIN QZRQ_CLASIF1_DET L ON(I.CLASIF1_DET_ID = L.CLASIF1_DET_ID)\n"
    "LEFT JOIN QZRQ_GET_FOLIO_REQ(A.DOCTO_RQ_ID) J ON (J.DOCTO_RQ_ID = A.DOCTO_RQ_ID)\n"
    "LEFT JOIN QZRQ_GET_INFO_OC(A.DOCTO_RQ_ID) M ON (M.DOCTO_RQ_ID = A.DOCTO_RQ_ID)\n"
    "WHERE A.TIPO_DOCTO = 'C' AND A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN");

// The class comes from the variant alternative the value holds. Any alternative not tested here,
// such as QString, counts as Texto.
ClaseCampo claseCampoDeValor(const Value &v)
{
    const auto &d = v.data();
    if (std::holds_alternative<qint64>(d))
        return ClaseCampo::Entero;
    if (std::holds_alternative<Decimal>(d) || std::holds_alternative<double>(d))
        return ClaseCampo::Numero;
    if (std::holds_alternative<QDate>(d))
        return ClaseCampo::Fecha;
    if (std::holds_alternative<QDateTime>(d))
        return ClaseCampo::FechaHora;
    if (std::holds_alternative<QTime>(d))
        return ClaseCampo::Hora;
    if (std::holds_alternative<bool>(d))
        return ClaseCampo::Logico;
    return ClaseCampo::Texto;
}

// Decimals pass unchanged and integers convert exactly with scale 0. Doubles go through
// six-decimal text. Any other kind yields a default-constructed Decimal.
Decimal decimalCubo(const Value &v)
{
    const auto &d = v.data();
    if (std::holds_alternative<Decimal>(d))
        return std::get<Decimal>(d);
    if (std::holds_alternative<qint64>(d))
        return Decimal::fromMantissa(std::get<qint64>(d), 0);
    if (std::holds_alternative<double>(d))
        return Decimal::parse(QString::number(std::get<double>(d), 'f', 6));
    return Decimal();
}

// "1,234.50": two decimals, thousands grouped, "." for decimals.
QString numeroAgrupadoCubo(const Decimal &valor, int decimales)
{
    // Commas are inserted from the right, so earlier inserts do not shift the later positions.
    // Example: -1234567.5 with 2 decimals gives "-1234567.50", the sign is set aside, "1234567"
    // takes commas at 4 and then at 1 to give "1,234,567", and the result is "-1,234,567.50".
    QString texto = valor.toString(decimales);
    const bool negativo = texto.startsWith(u'-');
    if (negativo)
        texto.remove(0, 1);
    const qsizetype punto = texto.indexOf(u'.');
    QString entera = punto < 0 ? texto : texto.left(punto);
    const QString fraccion = punto < 0 ? QString() : texto.mid(punto);
    for (qsizetype i = entera.size() - 3; i > 0; i -= 3)
        entera.insert(i, u',');
    return (negativo ? QStringLiteral("-") : QString()) + entera + fraccion;
}

// The value of a dimension on a row.
Value valorDimension(const Value &v, Parte parte)
{
    // Nulls and Parte::Valor pass through unchanged. A QDateTime gives both its date and its time,
    // a QDate gives only a date and a QTime only a time. partesDe offers each class only the parts
    // it has.
    if (v.isNull() || parte == Parte::Valor)
        return v;
    const auto &d = v.data();
    QDate fecha;
    QTime hora;
    if (std::holds_alternative<QDate>(d))
        fecha = std::get<QDate>(d);
    else if (std::holds_alternative<QDateTime>(d)) {
        fecha = std::get<QDateTime>(d).date();
        hora = std::get<QDateTime>(d).time();
    } else if (std::holds_alternative<QTime>(d))
        hora = std::get<QTime>(d);
    switch (parte) {
    case Parte::Anio:
        return fecha.year();
    case Parte::Mes:
        return fecha.month();
    case Parte::Dia:
        return fecha.day();
    case Parte::Hora:
        return hora.hour();
    case Parte::Minuto:
        return hora.minute();
    case Parte::Valor:
        break;
    }
    return v;
}

// Any extracted part (year, month, day, hour, minute) is an integer, whatever the column's class.
ClaseCampo claseDimension(ClaseCampo clase, Parte parte)
{
    return parte == Parte::Valor ? clase : ClaseCampo::Entero;
}

// Nulls first, then by value; values of one column are of one kind.
int compararValoresCubo(const Value &a, const Value &b)
{
    // Two nulls are equal, and a null sorts before any value. Strings compare by locale, and
    // dates, date-times and times by their own order. Every other pair compares as decimals from
    // decimalCubo.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto &da = a.data();
    const auto &db = b.data();
    if (std::holds_alternative<QString>(da) && std::holds_alternative<QString>(db))
        return QString::localeAwareCompare(std::get<QString>(da), std::get<QString>(db));
    if (std::holds_alternative<QDate>(da) && std::holds_alternative<QDate>(db)) {
        const QDate x = std::get<QDate>(da), y = std::get<QDate>(db);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (std::holds_alternative<QDateTime>(da) && std::holds_alternative<QDateTime>(db)) {
        const QDateTime x = std::get<QDateTime>(da), y = std::get<QDateTime>(db);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (std::holds_alternative<QTime>(da) && std::holds_alternative<QTime>(db)) {
        const QTime x = std::get<QTime>(da), y = std::get<QTime>(db);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const auto orden = decimalCubo(a) <=> decimalCubo(b);
    return orden < 0 ? -1 : (orden > 0 ? 1 : 0);
}

// Keys compare element by element. When one key is a prefix of the other, the shorter sorts first.
// Keys in one map always have the same length.
struct MenorClaveCubo
{
    bool operator()(const std::vector<Value> &a, const std::vector<Value> &b) const
    {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const int c = compararValoresCubo(a[i], b[i]);
            if (c != 0)
                return c < 0;
        }
        return a.size() < b.size();
    }
};

// Part names as layout files store them and as titles show them. Valor has no name, and
// guardarEsquema writes no parte attribute for it.
const struct
{
    Parte parte;
    const char *nombre;
} kPartesCubo[] = {{Parte::Valor, ""},    {Parte::Anio, "año"},  {Parte::Mes, "mes"},
                   {Parte::Dia, "día"},   {Parte::Hora, "hora"}, {Parte::Minuto, "minuto"}};

// Returns nullopt for a name no entry has, and leerEsquema then rejects the file.
std::optional<Parte> parteDeNombre(const QString &nombre)
{
    for (const auto &p : kPartesCubo)
        if (nombre == QString::fromUtf8(p.nombre))
            return p.parte;
    return std::nullopt;
}

} // namespace

// Written as the layout file's tipo attribute.
QString claveTipoCubo(TipoCubo tipo)
{
    return tipo == TipoCubo::Requisiciones ? QStringLiteral("REQ1") : QStringLiteral("COT1");
}

QString carpetaEsquemas(TipoCubo tipo)
{
    return tipo == TipoCubo::Requisiciones ? QStringLiteral("EsquemasReq")
                                           : QStringLiteral("EsquemasCot");
}

QString tituloCubo(TipoCubo tipo)
{
    return tipo == TipoCubo::Requisiciones ? QStringLiteral("Cubo de Requisiciones ")
                                           : QStringLiteral("Cubo de Solicitudes de Cotización");
}

// Case-insensitive lookup that returns the first match, or -1. Because leerCubo uses it to find
// repeats, field names are unique even ignoring case.
int DatosCubo::indice(const QString &campo) const
{
    for (int i = 0; i < campos.size(); ++i)
        if (campos.at(i).nombre.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

DatosCubo leerCubo(Transaction &transaction, TipoCubo tipo, const QDate &inicio,
                   const QDate &fin)
{
    Query q(transaction, tipo == TipoCubo::Requisiciones ? kSqlCuboRequisiciones
                                                         : kSqlCuboCotizaciones);
    q.bind(QStringLiteral("FECHA_INI"), inicio).bind(QStringLiteral("FECHA_FIN"), fin).execute();
    DatosCubo datos;
    // Every column, in the query's order. Both cubes repeat a name (the header's and the line's
    // FECHA_ENTREGA, the two procedures' DOCTO_RQ_ID): a repeated name takes "_1", "_2", ...
    // so that a field names one column, in the grid and in layout files alike.
    const QStringList nombres = q.fieldNames();
    const int n = static_cast<int>(nombres.size());
    for (int i = 0; i < n; ++i) {
        QString nombre = nombres.at(i);
        // Example: a second FECHA_ENTREGA becomes FECHA_ENTREGA_1. If that name is also taken, it
        // tries FECHA_ENTREGA_2, and so on.
        for (int sufijo = 1; datos.indice(nombre) >= 0; ++sufijo)
            nombre = nombres.at(i) + u'_' + QString::number(sufijo);
        // Every column starts as Texto until a non-null value shows its class.
        datos.campos.append({nombre, ClaseCampo::Texto});
    }
    // A column's class is fixed by its first non-null value. A column that is null in every row
    // stays Texto.
    std::vector<bool> conClase(static_cast<size_t>(n), false);
    for (; !q.eof(); q.next()) {
        std::vector<Value> fila;
        fila.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            Value v = q.takeField(i);
            if (!conClase[size_t(i)] && !v.isNull()) {
                datos.campos[i].clase = claseCampoDeValor(v);
                conClase[size_t(i)] = true;
            }
            fila.push_back(std::move(v));
        }
        datos.filas.push_back(std::move(fila));
    }
    return datos;
}

// Null gives empty text. Dates and date-times show as dd/MM/yyyy, dropping the time. Times show as
// 12-hour with AM/PM in the C locale, numbers with two decimals and grouped thousands, and logical
// values as True or False.
QString textoCubo(const Value &valor, ClaseCampo clase)
{
    if (valor.isNull())
        return {};
    const auto &d = valor.data();
    switch (clase) {
    case ClaseCampo::Fecha:
    case ClaseCampo::FechaHora:
        if (std::holds_alternative<QDateTime>(d))
            return std::get<QDateTime>(d).date().toString(QStringLiteral("dd/MM/yyyy"));
        return valor.asDate().toString(QStringLiteral("dd/MM/yyyy"));
    case ClaseCampo::Hora:
        return QLocale::c().toString(valor.asTime(), QStringLiteral("hh:mm AP"));
    case ClaseCampo::Numero:
        return numeroAgrupadoCubo(decimalCubo(valor), 2);
    case ClaseCampo::Entero:
        return QString::number(valor.asInt64());
    case ClaseCampo::Logico:
        return std::get<bool>(d) ? QStringLiteral("True") : QStringLiteral("False");
    case ClaseCampo::Texto:
        break;
    }
    return valor.asString();
}

// Valor always comes first, and date and time classes add the parts they can be split into.
QList<Parte> partesDe(ClaseCampo clase)
{
    switch (clase) {
    case ClaseCampo::Fecha:
        return {Parte::Valor, Parte::Anio, Parte::Mes, Parte::Dia};
    case ClaseCampo::FechaHora:
        return {Parte::Valor, Parte::Anio, Parte::Mes, Parte::Dia, Parte::Hora, Parte::Minuto};
    case ClaseCampo::Hora:
        return {Parte::Valor, Parte::Hora, Parte::Minuto};
    default:
        return {Parte::Valor};
    }
}

QString nombreParte(Parte parte)
{
    for (const auto &p : kPartesCubo)
        if (p.parte == parte)
            return QString::fromUtf8(p.nombre);
    return {};
}

// Example: campo FECHA with Parte::Mes gives "FECHA (mes)".
QString tituloDimension(const Dimension &d)
{
    return d.parte == Parte::Valor ? d.campo
                                   : d.campo + QStringLiteral(" (") + nombreParte(d.parte) + u')';
}

QString tituloMedida(const Medida &m)
{
    return (m.funcion == Funcion::Suma ? QStringLiteral("Suma de ") : QStringLiteral("Cuenta de ")) +
           m.campo;
}

// Numbers and integers are summed by default; every other class is counted.
Funcion funcionPorOmision(ClaseCampo clase)
{
    return clase == ClaseCampo::Numero || clase == ClaseCampo::Entero ? Funcion::Suma
                                                                      : Funcion::Cuenta;
}

// ---- layout files ----

void guardarEsquema(const QString &archivo, TipoCubo tipo, const EsquemaCubo &esquema)
{
    // QSaveFile replaces the target only on commit, so any failure leaves the earlier file in
    // place.
    QSaveFile file(archivo);
    if (!file.open(QIODevice::WriteOnly))
        throw ErrorEsquema(QStringLiteral("No fue posible guardar el esquema %1.").arg(archivo));
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("esquema-cubo"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("tipo"), claveTipoCubo(tipo));
    auto dimensiones = [&](const QString &elemento, const QList<Dimension> &lista) {
        for (const Dimension &d : lista) {
            xml.writeEmptyElement(elemento);
            xml.writeAttribute(QStringLiteral("campo"), d.campo);
            // Parte::Valor is written with no parte attribute.
            if (d.parte != Parte::Valor)
                xml.writeAttribute(QStringLiteral("parte"), nombreParte(d.parte));
        }
    };
    dimensiones(QStringLiteral("fila"), esquema.filas);
    dimensiones(QStringLiteral("columna"), esquema.columnas);
    for (const Medida &m : esquema.datos) {
        xml.writeEmptyElement(QStringLiteral("dato"));
        xml.writeAttribute(QStringLiteral("campo"), m.campo);
        xml.writeAttribute(QStringLiteral("funcion"), m.funcion == Funcion::Suma
                                                          ? QStringLiteral("suma")
                                                          : QStringLiteral("cuenta"));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // Write errors and commit failures give the same message as an open failure.
    if (xml.hasError() || !file.commit())
        throw ErrorEsquema(QStringLiteral("No fue posible guardar el esquema %1.").arg(archivo));
}

// The root must be esquema-cubo with version 1. Each child must be fila, columna or dato and carry
// a non-blank campo. An unknown element, part or function stops the read with the file's line
// number.
EsquemaCubo leerEsquema(const QString &archivo)
{
    QFile file(archivo);
    if (!file.open(QIODevice::ReadOnly))
        throw ErrorEsquema(QStringLiteral("No fue posible leer el esquema %1.").arg(archivo));
    QXmlStreamReader xml(&file);
    auto invalido = [&](const QString &razon) {
        return ErrorEsquema(QStringLiteral("El archivo %1 no es un esquema de cubo válido "
                                           "(línea %2): %3")
                                .arg(archivo)
                                .arg(xml.lineNumber())
                                .arg(razon));
    };
    EsquemaCubo esquema;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("esquema-cubo"))
        throw invalido(QStringLiteral("falta el elemento esquema-cubo"));
    if (xml.attributes().value(QStringLiteral("version")) != QLatin1String("1"))
        throw invalido(QStringLiteral("versión desconocida"));
    while (xml.readNextStartElement()) {
        const QString elemento = xml.name().toString();
        const QString campo = xml.attributes().value(QStringLiteral("campo")).toString().trimmed();
        if (campo.isEmpty())
            throw invalido(QStringLiteral("un elemento %1 sin campo").arg(elemento));
        if (elemento == QLatin1String("fila") || elemento == QLatin1String("columna")) {
            const auto parte =
                parteDeNombre(xml.attributes().value(QStringLiteral("parte")).toString());
            if (!parte)
                throw invalido(QStringLiteral("parte desconocida"));
            (elemento == QLatin1String("fila") ? esquema.filas : esquema.columnas)
                .append({campo, *parte});
        } else if (elemento == QLatin1String("dato")) {
            const QString funcion = xml.attributes().value(QStringLiteral("funcion")).toString();
            if (funcion != QLatin1String("suma") && funcion != QLatin1String("cuenta"))
                throw invalido(QStringLiteral("función desconocida"));
            esquema.datos.append(
                {campo, funcion == QLatin1String("suma") ? Funcion::Suma : Funcion::Cuenta});
        } else {
            throw invalido(QStringLiteral("elemento desconocido %1").arg(elemento));
        }
        // Steps past the child's end so the next readNextStartElement finds its sibling. Anything
        // nested inside a child is ignored.
        xml.skipCurrentElement();
    }
    // Malformed XML ends the loop above, since readNextStartElement returns false, and is reported
    // here.
    if (xml.hasError())
        throw invalido(xml.errorString());
    return esquema;
}

// Names the layout items the data cannot serve: fields not found, parts their class does not
// offer, and sums of fields that are not numeric. Each is named once, dimensions by their title
// and measures by field name. The rules match esquemaValido, so the two must change together.
QStringList camposAjenos(const DatosCubo &datos, const EsquemaCubo &esquema)
{
    QStringList ajenos;
    auto agregar = [&](const QString &texto) {
        if (!ajenos.contains(texto))
            ajenos << texto;
    };
    for (const QList<Dimension> *lista : {&esquema.filas, &esquema.columnas})
        for (const Dimension &d : *lista) {
            const int i = datos.indice(d.campo);
            if (i < 0 || !partesDe(datos.campos.at(i).clase).contains(d.parte))
                agregar(tituloDimension(d));
        }
    for (const Medida &m : esquema.datos) {
        const int i = datos.indice(m.campo);
        if (i < 0 || (m.funcion == Funcion::Suma &&
                      funcionPorOmision(datos.campos.at(i).clase) != Funcion::Suma))
            agregar(m.campo);
    }
    return ajenos;
}

// Keeps the layout's order and drops exactly what camposAjenos names. A count is valid on any
// field found.
EsquemaCubo esquemaValido(const DatosCubo &datos, const EsquemaCubo &esquema)
{
    EsquemaCubo valido;
    for (const Dimension &d : esquema.filas) {
        const int i = datos.indice(d.campo);
        if (i >= 0 && partesDe(datos.campos.at(i).clase).contains(d.parte))
            valido.filas.append(d);
    }
    for (const Dimension &d : esquema.columnas) {
        const int i = datos.indice(d.campo);
        if (i >= 0 && partesDe(datos.campos.at(i).clase).contains(d.parte))
            valido.columnas.append(d);
    }
    for (const Medida &m : esquema.datos) {
        const int i = datos.indice(m.campo);
        if (i >= 0 && (m.funcion == Funcion::Cuenta ||
                       funcionPorOmision(datos.campos.at(i).clase) == Funcion::Suma))
            valido.datos.append(m);
    }
    return valido;
}

// ---- pivot ----

TablaPivote::TablaPivote(const DatosCubo &datos, const EsquemaCubo &esquema)
    : m_esquema(esquemaValido(datos, esquema))
{
    // Every field is found, because m_esquema already passed esquemaValido.
    auto indices = [&](const QList<Dimension> &lista, QList<ClaseCampo> &clases) {
        std::vector<std::pair<int, Parte>> r;
        for (const Dimension &d : lista) {
            const int i = datos.indice(d.campo);
            r.emplace_back(i, d.parte);
            clases.append(claseDimension(datos.campos.at(i).clase, d.parte));
        }
        return r;
    };
    const auto dimFila = indices(m_esquema.filas, m_clasesFila);
    const auto dimColumna = indices(m_esquema.columnas, m_clasesColumna);
    std::vector<int> medidas;
    for (const Medida &m : m_esquema.datos)
        medidas.push_back(datos.indice(m.campo));
    const size_t nMedidas = medidas.size();

    auto clave = [](const std::vector<Value> &fila, const std::vector<std::pair<int, Parte>> &dims) {
        std::vector<Value> k;
        for (const auto &[i, parte] : dims)
            k.push_back(valorDimension(fila[size_t(i)], parte));
        return k;
    };
    // The first pass collects the distinct keys. Positions are then numbered in MenorClaveCubo
    // order, so rows and columns come sorted with nulls first. With no dimensions the key is
    // empty, which gives a single row or column.
    std::map<std::vector<Value>, size_t, MenorClaveCubo> filas, columnas;
    for (const auto &fila : datos.filas) {
        filas.emplace(clave(fila, dimFila), 0);
        columnas.emplace(clave(fila, dimColumna), 0);
    }
    for (auto &[k, posicion] : filas) {
        posicion = m_clavesFila.size();
        m_clavesFila.push_back(k);
    }
    for (auto &[k, posicion] : columnas) {
        posicion = m_clavesColumna.size();
        m_clavesColumna.push_back(k);
    }
    // Cells start null and stay null where no non-null value contributed. Totals start as default
    // Decimals.
    m_celdas.assign(m_clavesFila.size(),
                    std::vector<std::vector<Value>>(m_clavesColumna.size(),
                                                    std::vector<Value>(nMedidas)));
    m_totalesFila.assign(m_clavesFila.size(), std::vector<Decimal>(nMedidas));
    m_totalesColumna.assign(m_clavesColumna.size(), std::vector<Decimal>(nMedidas));
    m_totales.assign(nMedidas, Decimal());
    for (const auto &fila : datos.filas) {
        const size_t f = filas.at(clave(fila, dimFila));
        const size_t c = columnas.at(clave(fila, dimColumna));
        for (size_t m = 0; m < nMedidas; ++m) {
            const Value &v = fila[size_t(medidas[m])];
            Decimal aporte;
            // A count adds 1 for each non-null value and a sum adds the value. Example: values 5,
            // null and 7 in one cell give a sum of 12 and a count of 2.
            if (m_esquema.datos.at(int(m)).funcion == Funcion::Cuenta) {
                if (v.isNull())
                    continue;
                aporte = Decimal::fromMantissa(1, 0);
            } else {
                if (v.isNull())
                    continue;
                aporte = decimalCubo(v);
            }
            Value &celda = m_celdas[f][c][m];
            // The row, column and grand totals receive the same contribution as the cell.
            celda = celda.isNull() ? Value(aporte) : Value(celda.asDecimal() + aporte);
            m_totalesFila[f][m] += aporte;
            m_totalesColumna[c][m] += aporte;
            m_totales[m] += aporte;
        }
    }
}

// Each key value is formatted with its dimension's class, so a part dimension shows as an integer.
QStringList TablaPivote::textosFila(int fila) const
{
    QStringList textos;
    const auto &k = m_clavesFila.at(size_t(fila));
    for (size_t i = 0; i < k.size(); ++i)
        textos << textoCubo(k[i], m_clasesFila.at(int(i)));
    return textos;
}

QStringList TablaPivote::textosColumna(int columna) const
{
    QStringList textos;
    const auto &k = m_clavesColumna.at(size_t(columna));
    for (size_t i = 0; i < k.size(); ++i)
        textos << textoCubo(k[i], m_clasesColumna.at(int(i)));
    return textos;
}

Value TablaPivote::celda(int fila, int columna, int medida) const
{
    return m_celdas.at(size_t(fila)).at(size_t(columna)).at(size_t(medida));
}

Decimal TablaPivote::totalFila(int fila, int medida) const
{
    return m_totalesFila.at(size_t(fila)).at(size_t(medida));
}

Decimal TablaPivote::totalColumna(int columna, int medida) const
{
    return m_totalesColumna.at(size_t(columna)).at(size_t(medida));
}

Decimal TablaPivote::total(int medida) const
{
    return m_totales.at(size_t(medida));
}

// Sums show two decimals and counts none.
QString TablaPivote::textoNumero(const Decimal &valor, int medida) const
{
    return numeroAgrupadoCubo(valor, m_esquema.datos.at(medida).funcion == Funcion::Suma ? 2 : 0);
}

// ---- workbook ----

void exportarXlsx(const QString &archivo, const TablaPivote &tabla, const QString &titulo)
{
    // Converts the path to the local 8-bit encoding that libxlsxwriter expects.
    const QByteArray nombre = QFile::encodeName(archivo);
    lxw_workbook *libro = workbook_new(nombre.constData());
    if (!libro)
        throw ErrorEsquema(QStringLiteral("No fue posible crear el archivo %1.").arg(archivo));
    lxw_worksheet *hoja = workbook_add_worksheet(libro, nullptr);
    lxw_format *negritas = workbook_add_format(libro);
    format_set_bold(negritas);
    lxw_format *suma = workbook_add_format(libro);
    format_set_num_format(suma, "#,##0.00");
    lxw_format *cuenta = workbook_add_format(libro);
    format_set_num_format(cuenta, "0");
    auto texto = [&](int f, int c, const QString &t, lxw_format *formato = nullptr) {
        const QByteArray utf8 = t.toUtf8();
        worksheet_write_string(hoja, lxw_row_t(f), lxw_col_t(c), utf8.constData(), formato);
    };
    auto numero = [&](int f, int c, const Decimal &v, int medida) {
        // Excel holds numbers as doubles: two decimals of an amount survive that exactly.
        worksheet_write_number(hoja, lxw_row_t(f), lxw_col_t(c), v.toString().toDouble(),
                               tabla.esquema().datos.at(medida).funcion == Funcion::Suma ? suma
                                                                                        : cuenta);
    };
    // At least one column is kept for row titles, so with no row dimensions the Total label still
    // has column 0 to itself.
    const int nFilaDims = std::max<int>(1, int(tabla.esquema().filas.size()));
    const int nMedidas = tabla.medidas();
    int f = 0;
    if (!titulo.isEmpty())
        texto(f++, 0, titulo, negritas);
    for (int i = 0; i < tabla.esquema().filas.size(); ++i)
        texto(f, i, tituloDimension(tabla.esquema().filas.at(i)), negritas);
    int c = nFilaDims;
    for (int col = 0; col < tabla.columnas(); ++col)
        for (int m = 0; m < nMedidas; ++m) {
            QStringList partes = tabla.textosColumna(col);
            // The header is the column's key texts joined by " / ". The measure title is added
            // when there are several measures or no column key. Example: key "X" with two measures
            // gives "X / Suma de CANTIDAD".
            if (nMedidas > 1 || partes.isEmpty())
                partes << tituloMedida(tabla.esquema().datos.at(m));
            texto(f, c++, partes.join(QStringLiteral(" / ")), negritas);
        }
    // One grand-total column per measure, after all data columns.
    for (int m = 0; m < nMedidas; ++m)
        texto(f, c++,
              nMedidas > 1 ? QStringLiteral("Total ") + tituloMedida(tabla.esquema().datos.at(m))
                           : QStringLiteral("Total"),
              negritas);
    ++f;
    // Null key values give empty text, and their cells are left blank.
    for (int fila = 0; fila < tabla.filas(); ++fila, ++f) {
        const QStringList textos = tabla.textosFila(fila);
        for (int i = 0; i < textos.size(); ++i)
            if (!textos.at(i).isEmpty())
                texto(f, i, textos.at(i));
        c = nFilaDims;
        for (int col = 0; col < tabla.columnas(); ++col)
            for (int m = 0; m < nMedidas; ++m, ++c) {
                const Value v = tabla.celda(fila, col, m);
                // Null cells stay blank, but row totals are always written.
                if (!v.isNull())
                    numero(f, c, v.asDecimal(), m);
            }
        for (int m = 0; m < nMedidas; ++m)
            numero(f, c++, tabla.totalFila(fila, m), m);
    }
    // The last row holds the column totals and, at its end, the grand totals.
    texto(f, 0, QStringLiteral("Total"), negritas);
    c = nFilaDims;
    for (int col = 0; col < tabla.columnas(); ++col)
        for (int m = 0; m < nMedidas; ++m)
            numero(f, c++, tabla.totalColumna(col, m), m);
    for (int m = 0; m < nMedidas; ++m)
        numero(f, c++, tabla.total(m), m);
    // Closing writes the file and frees the workbook. Its error code becomes the message.
    const lxw_error error = workbook_close(libro);
    if (error != LXW_NO_ERROR)
        throw ErrorEsquema(QStringLiteral("No fue posible crear el archivo %1: %2")
                               .arg(archivo, QString::fromUtf8(lxw_strerror(error))));
}

} // namespace rq::cubo
