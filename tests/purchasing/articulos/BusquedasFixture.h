#pragma once

#include "tests/shell/catalogos/CatalogosFixture.h"

namespace rq::test {

// A company whose host articles and suppliers are only those each test creates (the demo's
// are removed), with one main-key role, one other role and one tax.
class BusquedasTest : public CatalogosTest
{
protected:
    void SetUp() override;

    int nuevoId();
    int linea(const QString &nombre, bool oculta = false);
    int articulo(const QString &nombre, int lineaId = 0,
                 const QString &estatus = QStringLiteral("A"),
                 const QString &unidad = QStringLiteral("PZA"));
    // A key of the article (main-key role unless told).
    void clave(int articuloId, const QString &clave, int rolId = 0);
    void impuesto(int articuloId);
    int tipoProveedor(const QString &nombre);
    int proveedor(const QString &nombre, int tipoId, const QString &estatus = QStringLiteral("A"));
    void claveProveedor(int proveedorId, const QString &clave);
    void articuloDepartamento(int departamentoId, int articuloId);
    void lineaDepartamento(int departamentoId, int lineaId);
    // A stored requisition header of the department.
    int requisicion(int departamentoId);
    // A stored line of the requisition with the columns given (amounts at 0 otherwise).
    int lineaRequisicion(int doctoRqId, const Parametros &columnas);

    int rolPrincipal = 0;
    int rolAlterno = 0;
    int iva = 0;
};

} // namespace rq::test
