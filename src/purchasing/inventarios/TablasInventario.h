#pragma once

#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Value.h"

#include <QMap>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace rq {
class Transaction;
}

// The host tables an inventory document is written into and read from, the host catalogues and
// stock procedures the inventory dialogs read, and the module's lot assignments and requisition
// links: one class per table, holding that table's statements. Every value is a bound parameter.
namespace rq::inventarios {

// DOCTOS_IN: host inventory documents, and the host procedures that balance and apply one.
class DoctosIn
{
public:
    explicit DoctosIn(Transaction &tr)
        : m_tr(tr)
    {}

    // The new document's header. `valores` by column: DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID,
    // SUCURSAL_ID, FOLIO, FECHA, ALMACEN_DESTINO_ID, DESCRIPCION and, with `conCentroCosto`,
    // CENTRO_COSTO_ID; the rest are the fixed values of an exit.
    void Insertar(const QMap<QString, Value> &valores, bool conCentroCosto);

    struct Documento
    {
        int id = 0; // 0 when there is none
        QString cancelado;
    };
    // The document of the concept carrying `folio`.
    Documento PorFolio(const QString &folio, int conceptoInId);
    // The host cancels it (its own trigger gives the stock back); false when it already was
    // (another workstation got there first), so nothing is given back twice.
    bool Cancelar(int doctoInId);

    // CUADRA_TRASPASO_IN: the host adds the entry side of a transfer.
    void CuadrarTraspaso(int doctoInId);
    // APLICA_DOCTO_IN: the host applies the document to its stock.
    void Aplicar(int doctoInId);
    // What the document is worth: the cost of its exit lines as the host valued them.
    Decimal Importe(int doctoInId);

private:
    Transaction &m_tr;
};

// DOCTOS_IN_DET: the lines of host inventory documents.
class DoctosInDet
{
public:
    explicit DoctosInDet(Transaction &tr)
        : m_tr(tr)
    {}

    // An exit line. `valores` by column: DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID,
    // CONCEPTO_IN_ID, CLAVE_ARTICULO, ARTICULO_ID, UNIDADES, METODO_COSTEO, FECHA and, with
    // `conCentroCosto`, CENTRO_COSTO_ID.
    void Insertar(const QMap<QString, Value> &valores, bool conCentroCosto);
    // The entry lines (DOCTO_IN_DET_ID, APLICADO) the host balanced the document with.
    std::vector<Row> Entradas(int doctoInId);
    void AplicarEntrada(int doctoInDetId);
    // The exit lines of a document, every column.
    std::vector<Row> Salidas(int doctoInId);
    // The units of the article that the live documents issued from the requisition (or, not
    // `requisicion`, the request for quotation) `doctoRqId` still give its lines without any
    // record of which line got them: documents issued before that was recorded, found by their
    // link to the document.
    Decimal SalidasSinRegistro(bool requisicion, int doctoRqId, int articuloId);

private:
    Transaction &m_tr;
};

// DESGLOSE_EN_DISCRETOS: the lots a document line's units come from.
class DesgloseEnDiscretos
{
public:
    explicit DesgloseEnDiscretos(Transaction &tr)
        : m_tr(tr)
    {}
    void Insertar(int desgloseId, int doctoInDetId, int artDiscretoId, const Decimal &unidades);

private:
    Transaction &m_tr;
};

// ARTICULOS_DISCRETOS: the host's lots of each article.
class ArticulosDiscretos
{
public:
    explicit ArticulosDiscretos(Transaction &tr)
        : m_tr(tr)
    {}
    // The article's catch-all lot "SIN LOTE"; 0 when it has none yet.
    int SinLote(int articuloId);
    void CrearSinLote(int artDiscretoId, int articuloId);
    // The article's lot of that key; 0 when there is none.
    int PorClave(int articuloId, const QString &clave);

private:
    Transaction &m_tr;
};

// FOLIOS_CONCEPTOS and GET_SIGFOL_CONCEPTO: the folio series of inventory concepts.
class FoliosConceptos
{
public:
    explicit FoliosConceptos(Transaction &tr)
        : m_tr(tr)
    {}
    // The series of the concept (of that branch when given), its row locked without waiting
    // until the transaction ends: a second workstation numbering a document of the same series
    // fails at once instead of drawing the same folio. Empty when the concept has none.
    QString SerieConBloqueo(int conceptoId, std::optional<int> sucursalId);
    // GET_SIGFOL_CONCEPTO: with `siguiente` 0 the number to use; otherwise stores `siguiente` as
    // the series' next number.
    qint64 SiguienteFolio(int conceptoId, const QString &serie, qint64 siguiente);

private:
    Transaction &m_tr;
};

// CONCEPTOS_IN: the host's inventory concepts.
class ConceptosIn
{
public:
    explicit ConceptosIn(Transaction &tr)
        : m_tr(tr)
    {}
    // The exit concepts a movement may use (NOMBRE, CONCEPTO_IN_ID and, with `conCentros`,
    // CENTROS_COSTO), by name: automatic folio, not hidden, never 39, 40 nor `traspaso`.
    std::vector<Row> ParaMovimiento(int traspaso, bool conCentros);
    // 0 when no concept has that name.
    int IdPorNombre(const QString &nombre);
    // Every concept (NOMBRE, CONCEPTO_IN_ID), as the print window lists them.
    std::vector<Row> Todos();

private:
    Transaction &m_tr;
};

// ALMACENES and the host's CENTROS_COSTO, as the inventory dialog lists them.
class Almacenes
{
public:
    explicit Almacenes(Transaction &tr)
        : m_tr(tr)
    {}
    // ALMACEN_ID, NOMBRE of the visible warehouses, by name.
    std::vector<Row> Visibles();
    // 0 when no warehouse has that name.
    int IdPorNombre(const QString &nombre);
    // Every column of the visible host cost centres, by name.
    std::vector<Row> CentrosCosto();

private:
    Transaction &m_tr;
};

// The host's stock procedures.
class ExistenciasHost
{
public:
    explicit ExistenciasHost(Transaction &tr)
        : m_tr(tr)
    {}
    // EXIS_DISP of CALC_DISP_ARTALM_S: the units available of the article in the warehouse.
    Decimal Disponible(int articuloId, int almacenId);
    // EXIS_UNID of CALC_EXIS_ARTALM: the article's stock in the warehouse today.
    Decimal Existencia(int articuloId, int almacenId);
    // EXISTENCIA of EXIS_DISCRETOS: the lot's stock in the warehouse (0 for an unknown lot).
    Decimal ExistenciaLote(int almacenId, int artDiscretoId);
    // The article's lots with stock in the warehouse (CLAVE, EXISTENCIA, ARTICULO_ID,
    // ART_DISCRETO_ID).
    std::vector<Row> LotesDisponibles(int articuloId, int almacenId);

private:
    Transaction &m_tr;
};

// What an inventory document reads of an article, and the hold on it while its units are
// issued.
class ArticulosInventario
{
public:
    explicit ArticulosInventario(Transaction &tr)
        : m_tr(tr)
    {}
    Decimal ContenidoUnidadCompra(int articuloId);
    // SEGUIMIENTO: "L" lots.
    QString Seguimiento(int articuloId);
    // The article's first key; null when it has none.
    Value PrimeraClave(int articuloId);
    // The article's row, locked without waiting until the transaction ends: while one
    // workstation issues units of the article, another issuing it fails at once, and after the
    // commit it reads the stock the first left.
    void Bloquear(int articuloId);
    // VALOR of the host setting METODO_COSTEO.
    Value MetodoCosteo();

private:
    Transaction &m_tr;
};

// QZRQ_DOCTOS_RQ_DET_LOTES: the lots chosen for the units of a document line.
class DoctosRqDetLotes
{
public:
    explicit DoctosRqDetLotes(Transaction &tr)
        : m_tr(tr)
    {}
    // The line's assignments with the host's key of their lot (CLAVE), by id.
    std::vector<Row> DelRenglon(int doctoRqDetId);
    void Insertar(int id, int doctoRqDetId, int artDiscretoId, const Decimal &unidades,
                  const QString &claveLote);
    void Actualizar(int id, int artDiscretoId, const Decimal &unidades, const QString &claveLote);
    void Borrar(int id);
    void BorrarDelRenglon(int doctoRqDetId);
    // Lots assigned twice to the line.
    int Duplicados(int doctoRqDetId);

private:
    Transaction &m_tr;
};

// QZRQ_DOCTOS_REQ_LIGAS: the host documents a requisition produced.
class DoctosReqLigas
{
public:
    explicit DoctosReqLigas(Transaction &tr)
        : m_tr(tr)
    {}
    void LigarInventario(const QString &folioReq, const QString &folioIn, int conceptoInId);
    // The requisition that produced the inventory document; 0 when none.
    int RequisicionDeInventario(const QString &folioIn, int conceptoInId);

private:
    Transaction &m_tr;
};

// QZRQ_SURTIDO_INVENTARIO: what each inventory document supplied to each line it issued: the
// units that left the warehouse (the article's sale unit), exactly, and what that made in the
// line's own units (those of its quantity and of its supplied units). A cancelled document
// gives back exactly this, to exactly these lines, whatever unit it was issued in and whatever
// other documents of the same article the lines have.
class SurtidoInventario
{
public:
    explicit SurtidoInventario(Transaction &tr)
        : m_tr(tr)
    {}
    void Registrar(int doctoInId, int doctoRqDetId, const Decimal &unidades,
                   const Decimal &unidadesAlmacen);

    struct Surtido
    {
        int doctoRqDetId = 0;
        Decimal unidades; // the line's units
        // What left the warehouse; none for a document recorded before it was kept.
        std::optional<Decimal> unidadesAlmacen;
    };
    // The lines of the document; empty for a document issued before this was kept.
    std::vector<Surtido> DelDocumento(int doctoInId);

    // What a line's documents not cancelled issued it: the warehouse units kept, and the line
    // units of each one recorded before those were kept. A document the host no longer holds
    // still counts, as the line's supplied units still hold it.
    struct Emitido
    {
        Decimal almacen;
        std::vector<Decimal> anteriores;
    };
    Emitido DelRenglon(int doctoRqDetId);
    // The same for every line of a document that has any, by line.
    std::map<int, Emitido> DelDocumentoRq(int doctoRqId);

private:
    Transaction &m_tr;
};

// The lines of a document still to be supplied, as the inventory dialog lists them: the
// listing procedure of the requisition (QZRQ_ARTS_XSURT_REQ, storable articles only) or of the
// request (QZRQ_ARTS_INV_XORD, every supplier) joined to the article's purchase content, sale
// unit (the unit its stock and lots are counted in) and tracking, by line. The procedures write the supplied units of the lines in `tr`.
std::vector<Row> ArticulosPorSurtir(Transaction &tr, bool requisicion, int doctoRqId);

} // namespace rq::inventarios
