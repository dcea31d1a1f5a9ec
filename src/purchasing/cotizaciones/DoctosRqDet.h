#pragma once

#include "purchasing/cotizaciones/DoctosRq.h"

#include <vector>

namespace rq::cotizaciones {

// The statements of QZRQ_DOCTOS_RQ_DET that the lines of a request for quotation run.
class DoctosRqDet
{
public:
    explicit DoctosRqDet(Transaction &tr) : m_tr(tr) {}

    // Every column a new line writes, in the order of its insert (VAL_VS_PPTOS is always "N").
    static const QStringList &ColumnasInsert();
    // The columns the line grid edits.
    static const QStringList &ColumnasEditables();

    // The lines of a request with the names of their supplier, article and classification
    // (dsDetalle), in the order they were entered.
    Query *AbrirLineas(int doctoRqId);
    // One line with the same columns; nullopt when it is gone.
    std::optional<Campos> LeerLinea(int doctoRqDetId);
    void Insertar(const Campos &linea);
    void Actualizar(int doctoRqDetId, const Campos &cambios);
    void Borrar(int doctoRqDetId);
    // The stored line under a no-wait lock (see DoctosRq::Bloquear).
    std::optional<Campos> Bloquear(int doctoRqDetId);

    int Contar(int doctoRqId);
    // Every line of the request takes the header's supplier.
    void CopiarProveedor(int doctoRqId, const Value &proveedorId);
    // True when every article group has CANTIDAD_COT_DEV >= CANTIDAD (also with no line).
    bool SurtidaTotal(int doctoRqId);

    // Budget account of a line (null and null clear it) and of every line of a request.
    void PonerCuenta(int doctoRqDetId, const Value &cuentaId, const Value &centroCostoId);
    void QuitarCuentas(int doctoRqId);
    struct LineaCuenta
    {
        int doctoRqDetId = 0;
        int articuloId = 0;
        int departamentoId = 0;
    };
    std::vector<LineaCuenta> LineasParaCuentas(int doctoRqId);

    // (line id, units) of every line of the request, for giving units back.
    std::vector<std::pair<int, Decimal>> Cantidades(int doctoRqId);

private:
    Transaction &m_tr;
    std::unique_ptr<Query> m_lineas;
};

} // namespace rq::cotizaciones
