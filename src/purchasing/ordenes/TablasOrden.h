#pragma once

#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Value.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace rq {
class Transaction;
}

// The host tables a purchase order is written into, and the module's order links: one class
// per table, holding that table's statements. Every value is a bound parameter.
namespace rq::ordenes {

// DOCTOS_CM: host purchase documents, and the host procedures that total and apply one.
class DoctosCm
{
public:
    explicit DoctosCm(Transaction &tr)
        : m_tr(tr)
    {}

    // DOCTO_CM_ID of the document of kind `tipoDocto` carrying `folio`; 0 when none.
    int IdPorFolio(const QString &folio, const QString &tipoDocto = QStringLiteral("O"));

    // The new order's header. `valores` by column: DOCTO_CM_ID, SUCURSAL_ID, FOLIO, FECHA,
    // DESCRIPCION, CLAVE_PROV, PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, TIPO_CAMBIO, FECHA_ENTREGA,
    // IMPORTE_NETO, COND_PAGO_ID, VIA_EMBARQUE_ID; the rest are the fixed values of an order.
    void InsertarOrden(const QMap<QString, Value> &valores);

    // CALC_TOTALES_DOCTO_CM with 'N': the host computes and stores the order's totals.
    void CalcularTotales(int doctoCmId);
    // APLICA_DOCTO_CM: the host applies the order.
    void Aplicar(int doctoCmId);

    // The purchase order carrying `folio` (DOCTO_CM_ID, ESTATUS); nullopt when none.
    std::optional<Row> OrdenPorFolio(const QString &folio);
    // The order cancelled in the host (ESTATUS "C") while it is neither cancelled nor received;
    // false when it was (another workstation got there first), so nothing is given back twice.
    bool Cancelar(int doctoCmId);

private:
    Transaction &m_tr;
};

// DOCTOS_CM_DET: the lines of host purchase documents.
class DoctosCmDet
{
public:
    explicit DoctosCmDet(Transaction &tr)
        : m_tr(tr)
    {}

    // A new line with id and position -1 (the host numbers both). `valores` by column:
    // DOCTO_CM_ID, CLAVE_ARTICULO, ARTICULO_ID, UNIDADES, PRECIO_UNITARIO, PCTJE_DSCTO,
    // PRECIO_TOTAL_NETO, NOTAS, UMED, CONTENIDO_UMED.
    void Insertar(const QMap<QString, Value> &valores);
    // The position of the document's last line.
    int UltimaPosicion(int doctoCmId);
    // Every line of the document, every column.
    std::vector<Row> Renglones(int doctoCmId);

private:
    Transaction &m_tr;
};

// FOLIOS_COMPRAS: the host's purchase series and their next numbers.
class FoliosCompras
{
public:
    explicit FoliosCompras(Transaction &tr)
        : m_tr(tr)
    {}

    // Series of purchase orders (every column), as the partial dialog lists them.
    std::vector<Row> SeriesOrden();
    bool ExisteSerie(const QString &serie);
    // The next number of the order series, its row locked without waiting until the
    // transaction ends (a second workstation generating orders of the same series fails at
    // once instead of drawing the same number); nullopt when the series does not exist.
    std::optional<qint64> ConsecutivoConBloqueo(const QString &serie);
    void ActualizarConsecutivoOC(const QString &serie, qint64 nuevoConsecutivo);

private:
    Transaction &m_tr;
};

// SUCURSALES: the host's branches.
class Sucursales
{
public:
    explicit Sucursales(Transaction &tr)
        : m_tr(tr)
    {}
    // The main branch ("Matriz"); nullopt when the host has none.
    std::optional<int> Matriz();

private:
    Transaction &m_tr;
};

// What the run reads of the host's catalogues: articles and the exchange rate (whether an
// article carries taxes is ArticulosHost's, what it reads of a supplier ProveedoresHost's).
class CatalogosHost
{
public:
    explicit CatalogosHost(Transaction &tr)
        : m_tr(tr)
    {}
    // UNIDAD_COMPRA and CONTENIDO_UNIDAD_COMPRA of the article.
    std::pair<Value, Value> UnidadCompra(int articuloId);
    // GET_TIPO_CAMBIO_S for the currency and date.
    Decimal TipoCambio(int monedaId, const QDate &fecha);

private:
    Transaction &m_tr;
};

// LIBRES_OCO_CM: the free fields of host purchase orders, one column per field, and the
// attribute definitions (ATRIBUTOS, LISTAS_ATRIBUTOS) that say which column holds what.
class LibresOcoCm
{
public:
    explicit LibresOcoCm(Transaction &tr)
        : m_tr(tr)
    {}

    void Insertar(int doctoCmId);
    // The table's value columns as the server names them (the key excluded): the only names
    // a free-field write accepts.
    QStringList Columnas();
    // Writes one column, named as Columnas() gives it, quoted as an identifier.
    void Actualizar(const QString &columna, const Value &valor, int doctoCmId);

    // The purchase-order attribute of that name (ATRIBUTO_ID, NOMBRE_COLUMNA, TIPO, LONGITUD,
    // VALOR_DEFAULT_NUMERICO); nullopt when the host has none.
    std::optional<Row> Atributo(const QString &nombre);
    // LISTA_ATRIB_ID of the shown value in the attribute's list; 0 when it is not there.
    int EntradaLista(const QString &valorDesplegado, int atributoId);

private:
    Transaction &m_tr;
};

// QZRQ_DOCTOS_COT_LIGAS: which orders a request produced.
class DoctosCotLigas
{
public:
    explicit DoctosCotLigas(Transaction &tr)
        : m_tr(tr)
    {}
    void LigarOrdenCompra(const QString &folioCot, const QString &folioOcm);
    void LigarInventario(const QString &folioCot, const QString &folioIn, int conceptoInId);
    // The request for quotation that produced the inventory document, or the purchase order;
    // 0 when none.
    int CotizacionDeInventario(const QString &folioIn, int conceptoInId);
    int CotizacionDeOrden(const QString &folioOcm);

private:
    Transaction &m_tr;
};

// QZRQ_DOCTOS_COT_LIGAS_DET: which order line each request line became.
class DoctosCotLigasDet
{
public:
    explicit DoctosCotLigasDet(Transaction &tr)
        : m_tr(tr)
    {}
    void LigarRenglon(const QString &folioOcm, const QString &folioCot, int posicionCot,
                      int posicionOcm);
    // The position of the request line the order line came from; nullopt when unlinked.
    std::optional<int> PosicionCotizacion(const QString &folioOcm, int posicionOcm);

private:
    Transaction &m_tr;
};

} // namespace rq::ordenes
