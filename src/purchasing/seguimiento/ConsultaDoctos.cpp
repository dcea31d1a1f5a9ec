/*
 * Reads the follow-up window's three linked lists and its selection look-ups on the caller's
 * transaction, and formats, marks and orders the rows they return. The three Lineas methods go
 * through consultar, which binds a process letter ("R", "C" or "O") and the filter's fields to one
 * stored-procedure call. The look-ups go through leer with a fixed SELECT. ResumenFila, MarcasFila
 * and ValorMenor work on single rows or values and never touch the database.
 */
#include "purchasing/seguimiento/ConsultaDoctos.h"

#include "db/Formats.h"
#include "db/Transaction.h"

namespace rq::seguimiento {
namespace {

// The one statement all three lists use; V_PROCESO picks the list, and each caller binds the
// parameters its list does not need as 0 or an empty text.
const QString kSqlConsultaDoctosCadena = QStringLiteral(
    "SELECT * FROM QZRQ_CONSULTA_DOCTOS(:V_PROCESO, :V_DOCTO_RQ_ID, :V_REQUISITANTE_ID, "
    ":V_DEPARTAMENTO_ID, :V_DOCTO_RQ_DET_ID, :V_ARTICULO_ID, :V_FOLIO_COT, :V_ESTATUS)");

} // namespace

std::vector<Row> ConsultaDoctos::consultar(const QString &proceso, const FiltroConsulta &filtro,
                                           int doctoRqDetId, int articuloId,
                                           const QString &folioCot)
{
    // A new query per call on the shared transaction. All eight parameters are bound every time,
    // then the whole result is fetched at once.
    Query q(m_tr, kSqlConsultaDoctosCadena);
    q.bind("V_PROCESO", proceso)
        .bind("V_DOCTO_RQ_ID", filtro.doctoRqId)
        .bind("V_REQUISITANTE_ID", filtro.requisitanteId)
        .bind("V_DEPARTAMENTO_ID", filtro.departamentoId)
        .bind("V_DOCTO_RQ_DET_ID", doctoRqDetId)
        .bind("V_ARTICULO_ID", articuloId)
        .bind("V_FOLIO_COT", folioCot)
        .bind("V_ESTATUS", filtro.estatus)
        .execute();
    return q.fetchAll();
}

std::vector<Row> ConsultaDoctos::LineasRequisicion(const FiltroConsulta &filtro)
{
    // Requisition lines take the filter as given, with no line, article or folio. For example, a
    // filter with only requisitanteId 7 binds V_REQUISITANTE_ID 7, the other ids 0 and V_ESTATUS
    // "N".
    return consultar(QStringLiteral("R"), filtro, 0, 0, QString());
}

std::vector<Row> ConsultaDoctos::LineasCotizacion(int doctoRqDetId)
{
    // FiltroConsulta defaults `estatus` to "N"; clearing it binds an empty status instead. Request
    // lines are picked only by the requisition line's id.
    FiltroConsulta sinFiltro;
    sinFiltro.estatus.clear();
    return consultar(QStringLiteral("C"), sinFiltro, doctoRqDetId, 0, QString());
}

std::vector<Row> ConsultaDoctos::LineasOrden(int articuloId, const QString &folioCotizacion)
{
    // Cleared for the same reason as in LineasCotizacion. Order lines are picked by article and
    // request folio, with line id 0.
    FiltroConsulta sinFiltro;
    sinFiltro.estatus.clear();
    return consultar(QStringLiteral("O"), sinFiltro, 0, articuloId, folioCotizacion);
}

std::vector<Row> ConsultaDoctos::leer(const QString &sql)
{
    // No parameters: leer serves only fixed statements.
    Query q(m_tr, sql);
    q.execute();
    return q.fetchAll();
}

std::vector<Row> ConsultaDoctos::Requisitantes()
{
    return leer(
        QStringLiteral("SELECT REQUISITANTE_ID, NOMBRE FROM QZRQ_REQUISITANTES ORDER BY NOMBRE"));
}

std::vector<Row> ConsultaDoctos::Departamentos()
{
    return leer(
        QStringLiteral("SELECT DEPARTAMENTO_ID, NOMBRE FROM QZRQ_DEPARTAMENTOS ORDER BY NOMBRE"));
}

std::vector<Row> ConsultaDoctos::FoliosRequisiciones()
{
    // Only requisitions (TIPO_DOCTO 'R') whose status is not 'C' feed the window's one-document
    // combo.
    return leer(QStringLiteral("SELECT DOCTO_RQ_ID, FOLIO FROM QZRQ_DOCTOS_RQ "
                               "WHERE TIPO_DOCTO = 'R' AND ESTATUS <> 'C' ORDER BY FOLIO"));
}

QString ResumenFila(const Row &fila, bool lineaOrden)
{
    // A null date leaves "Fecha:" empty instead of formatting a value.
    const QString fecha = fila[QStringLiteral("FECHA")].isNull()
                              ? QString()
                              : formats::date(fila[QStringLiteral("FECHA")].asDate());
    // The folio is trimmed, the names are not. Lines end with a carriage return, which the window
    // turns into "\n" for its tool tip.
    QString texto = QStringLiteral("Folio: ") + fila[QStringLiteral("FOLIO")].asString().trimmed() +
                    u'\r' + QStringLiteral("Fecha: ") + fecha + u'\r';
    // Order lines have no requester, so they show supplier and warehouse instead.
    if (lineaOrden)
        return texto + QStringLiteral("Proveedor: ") +
               fila[QStringLiteral("NOM_PROVEEDOR")].asString() + u'\r' +
               QStringLiteral("Almacén: ") + fila[QStringLiteral("NOM_ALMACEN")].asString();
    return texto + QStringLiteral("Requisitante: ") +
           fila[QStringLiteral("NOM_REQUISITANTE")].asString() + u'\r' +
           QStringLiteral("Departamento: ") + fila[QStringLiteral("NOM_DEPARTAMENTO")].asString();
}

std::vector<Marca> MarcasFila(Lista lista, const Row &fila)
{
    // A flag column counts as set only when its trimmed text is exactly "S"; "N", "s" or any other
    // text gives false.
    const auto si = [&fila](const char *campo) {
        return fila[QString::fromLatin1(campo)].asString().trimmed() == QLatin1String("S");
    };
    // Level 1 alone gives Verde, both levels give Lima, and level 2 without level 1 gives Ninguna.
    // For example, NIVEL_AUT1 "S" with NIVEL_AUT2 "N" gives Verde.
    const auto niveles = [&si](const char *nivel1, const char *nivel2) {
        if (!si(nivel1))
            return Marca::Ninguna;
        return si(nivel2) ? Marca::Lima : Marca::Verde;
    };
    const auto cuenta = [&fila](const char *campo) {
        return fila[QString::fromLatin1(campo)].asInt();
    };
    switch (lista) {
    case Lista::Requisicion:
        // Three marks in the order of the requisition list's three mark columns. Any count of 1 or
        // more lights the orders or receipts mark.
        return {niveles("NIVEL_AUT1", "NIVEL_AUT2"),
                cuenta("NO_ORDENES_CM") >= 1 ? Marca::Amarillo : Marca::Ninguna,
                cuenta("NO_RECEPCIONES_CM") >= 1 ? Marca::Rojo : Marca::Ninguna};
    case Lista::Cotizacion:
        // Four marks. The line-authorisation mark reads the same NIVEL_AUT1 flag that gives a
        // requisition its level 1, but shows as Azulado.
        return {niveles("NIVEL_AUT_COT", "NIVEL_AUT_COT2"),
                si("NIVEL_AUT1") ? Marca::Azulado : Marca::Ninguna,
                si("ORDEN_CM") ? Marca::Amarillo : Marca::Ninguna,
                si("RECEPCION_CM") ? Marca::Rojo : Marca::Ninguna};
    case Lista::Orden:
        return {cuenta("NO_RECEPCIONES_CM") > 0 ? Marca::Rojo : Marca::Ninguna};
    }
    // Reached only for a value outside the enum; the grid then paints each mark column white.
    return {};
}

bool ValorMenor(const Value &a, const Value &b)
{
    // Nulls sort first. null < value is true, value < null is false and null < null is false,
    // which keeps the ordering strict for std::stable_sort.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    const auto &x = a.data();
    const auto &y = b.data();
    if (std::holds_alternative<QDate>(x) && std::holds_alternative<QDate>(y))
        return std::get<QDate>(x) < std::get<QDate>(y);
    const bool numeroA = std::holds_alternative<qint64>(x) || std::holds_alternative<Decimal>(x) ||
                         std::holds_alternative<double>(x);
    const bool numeroB = std::holds_alternative<qint64>(y) || std::holds_alternative<Decimal>(y) ||
                         std::holds_alternative<double>(y);
    // Any mix of integer, Decimal and double compares through Decimal, so 10 sorts after 9.5.
    // Anything else, such as texts or a date against a text, compares as text, where "10" sorts
    // before "9".
    if (numeroA && numeroB)
        return a.asDecimal() < b.asDecimal();
    return a.asString() < b.asString();
}

} // namespace rq::seguimiento
