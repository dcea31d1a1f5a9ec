#pragma once

#include <QString>

// The statements of the journal-entry run, kept together because they share their joins (the
// request's lines on to its orders, receipts, purchases and payments). For the files of this
// folder only.
namespace rq::presupuesto::polizas::consultas {

extern const QString kSqlPolDocComprometido;
extern const QString kSqlPolDocDevengado;
extern const QString kSqlPolDocRecepcion;
extern const QString kSqlPolDocCompra;
extern const QString kSqlPolDocPago;
extern const QString kSqlPolLinComprometido;
extern const QString kSqlPolLinDevengado;
extern const QString kSqlPolLinRecepcion;
extern const QString kSqlPolLinCompra;
extern const QString kSqlPolLinPago;
extern const QString kSqlPolAutorizaciones;
extern const QString kSqlPolAutorizacion;
extern const QString kSqlPolPrecioConImpuesto;
extern const QString kSqlPolDeptoCentro;
extern const QString kSqlPolCentros;
extern const QString kSqlPolTipoCompras;
extern const QString kSqlPolMoneda;
extern const QString kSqlPolIntegracion;
extern const QString kSqlPolTotales;
extern const QString kSqlPolTotalesRango;
extern const QString kSqlPolPreferenciaCxp;
extern const QString kSqlPolCuentaCxp;
extern const QString kSqlPolCuentaCompras;
extern const QString kSqlPolFiscalPorOrden;
extern const QString kSqlPolFiscalPorRecepcion;
extern const QString kSqlPolImpuestosCompra;
extern const QString kSqlPolImpuestosCompras;
extern const QString kSqlPolFilasPago;
extern const QString kSqlPolFilasPagos;
extern const QString kSqlPolImpuestosPago;
extern const QString kSqlPolImpuestosPagos;
extern const QString kSqlPolMovimientos;
extern const QString kSqlPolMonedaLocal;
extern const QString kSqlPolBuscarCotizacion;
extern const QString kSqlPolSeguimiento;

} // namespace rq::presupuesto::polizas::consultas
