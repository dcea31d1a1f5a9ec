#pragma once

#include "common/host/ProveedoresHost.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "purchasing/documentos/DoctosRqDet.h"

#include <QString>

#include <vector>

namespace rq::conversion {

// One line of a requisition as a conversion dialog lists it.
struct Renglon
{
    int doctoRqId = 0;
    int doctoRqDetId = 0;
    int articuloId = 0;
    int proveedorId = 0;
    QString nombreProveedor;
    QString seleccionado; // "S" chosen
    QString claveArticulo;
    QString nombreArticulo;
    QString descripcion;
    QString unidadCompra;
    Decimal cantidadCotDev; // units already put into requests
    Decimal cantidadXCot;   // units still to quote, as listed
    Decimal cantidadACot;   // units chosen for this conversion
    Decimal cantidadSurt;   // unit-controlled listing only
    QString notas;          // adding to a request only
    bool elegido() const { return seleccionado == QLatin1String("S"); }
};

// The quantity columns of one requisition line, as a conversion found them before it started.
using Cantidades = DoctosRqDet::CantidadesCotizadas;

// The statements of converting requisitions into requests for quotation: the listing and copy
// procedures, the supplier list and the links. The quantity columns of requisition lines that
// the conversions keep are written through the lines' gateway (DoctosRqDet). Every value is a
// bound parameter.
class PartidasConversion
{
public:
    explicit PartidasConversion(Transaction &tr)
        : m_tr(tr)
    {}

    enum class Listado {
        Simple,
        ControlUnidades,
        Agregar
    };
    // Runs the listing procedure (the two conversions' listings update every line of the
    // requisition in this transaction).
    std::vector<Renglon> Listar(Listado listado, int doctoRqId, const QString &proceso);

    // The supplier list of the conversion dialogs: every supplier, whatever its status, by name.
    using Proveedor = ProveedoresHost::ProveedorListado;
    std::vector<Proveedor> Proveedores();

    // The supplier's currency when some line to copy has no price of its own and must be
    // priced by that currency's rate: its name and rate (null when missing).
    struct Moneda
    {
        bool necesaria = false;
        QString nombre;
        Value tipoCambio;
    };
    Moneda MonedaParaCopia(int doctoRqId, int proveedorId, bool soloSeleccionados);

    // The copy procedure ("N" returns the new request's id, "A" 0).
    int Copiar(bool controlUnidades, int doctoRqId, int proveedorId, int doctoCotId,
               const QString &proceso);

    // Removing a requisition from a request: its pairs (request line, requisition line) and
    // the link deleted.
    std::vector<std::pair<int, int>> ParesDeLineas(int doctoRqId, int doctoCotId);
    void BorrarLiga(int doctoRqId, int doctoCotId);

private:
    Transaction &m_tr;
};

} // namespace rq::conversion
