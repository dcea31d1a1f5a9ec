#pragma once

#include "budget/polizas/CorridaPolizas.h"

#include <QHash>
#include <QPair>
#include <QList>
#include <QString>
#include <QStringList>

namespace rq {
class Database;
class Transaction;
} // namespace rq

namespace rq::catalogos {
class TablaEditable;
}

// The journal entries of the authorised expenses: for each expense born of a host purchase,
// its committed, accrued, exercised and paid entries on the expense's own budget account,
// valued with the purchase's lines, with the fiscal purchase and payment entries, in the
// journal-entry file format (budget/polizas). Only reads, on the caller's transaction.
namespace rq::presupuesto::gastos {

// An expense row of the window's list, as the entries need it.
struct GastoPoliza
{
    int id = 0;
    QString folio;
    int conceptoCpId = 0;
    int proveedorId = 0;
    QString autorizado;
    QString descripcionPoliza; // of the charge's concept
};

// The rows of the list in the order shown.
QList<GastoPoliza> GastosDeLista(const rq::catalogos::TablaEditable &lista);

// What a run of the expense journal reads, each kind in one statement over the expenses whose
// ids lie between the list's lowest and highest: every expense with its stage accounts
// (CARGO_ADICIONAL_ID, AUTORIZADO, CUENTA_ID, CTA_COMPROMETIDO, CTA_POREJERCER, CTA_DEVENGADO,
// CTA_EJERCIDO, CTA_PAGADO, CENTRO_COSTO_ID); each expense's purchases, first the one it
// takes (CARGO_ADICIONAL_ID, DOCTO_CM_ID, FOLIO, FECHA, DESCRIPCION, PROVEEDOR_ID); those
// purchases' lines (DOCTO_CM_ID, FOLIO, ALMACEN_ID, ARTICULO_ID, IMPORTE, POSICION); each
// expense's payments by folio (CARGO_ADICIONAL_ID, then the columns of one expense's
// payments); the purchase lines those payments reach (DOCTO_CM_ID, DOCTO_CP_ID, FOLIO_C,
// ARTICULO_ID, IMPORTE_CM, IMPORTE, FOLIO_CR, POSICION); the purchases' totals; and for the
// fiscal entries the purchases' taxes and the payments' rows and taxes.
struct LecturaGastos
{
    std::vector<Row> gastos;
    std::vector<Row> compras;
    std::vector<Row> lineas;
    std::vector<Row> pagos;
    std::vector<Row> lineasPago;
    std::vector<Row> totales;
    std::vector<Row> impuestosCompra;
    std::vector<Row> filasPago;
    std::vector<Row> impuestosPago;
};

// The rows of a run over the expenses with ids in [idInicial, idFinal] (the fiscal ones when
// `fiscales`, the payment ones when `pagosFiscales` too). `avance` is told each statement and
// stops the reading (polizas::DetencionPolizas) when it answers false. Throws DbError.
LecturaGastos LeerGastos(Transaction &transaction, int idInicial, int idFinal, bool fiscales,
                         bool pagosFiscales, const polizas::AvancePolizas &avance = {});

class PolizasGastos
{
public:
    explicit PolizasGastos(Transaction &transaction);

    // The shared working state: buffers, complete text, pending header, folio, counter and
    // the include-taxes switch (INC_IMPUESTO "S": each line valued with the article's taxes,
    // as the request entries are).
    polizas::PolizasContables &polizas() { return m_polizas; }

    void LimpiarPolizas();

    // The four passes over `gastos` (only rows authorised "S"), into the complete text.
    // Every payment of an expense is posted. An authorised expense whose charge did not come
    // from a purchase has no lines to be valued with: it is left out and its folio kept in
    // SinCompra for the window to say. An expense's charge is the host charge of its folio,
    // concept and supplier: two suppliers' charges may share a folio and a concept. `avance`
    // is told each pass and row, and stops the run when it answers false. Throws
    // polizas::DetencionPolizas and DbError.
    void GenerarPolizasGastos(const QList<GastoPoliza> &gastos,
                              const polizas::AvancePolizas &avance = {});

    // The lines of one stage of an expense, from the run's reading: its budget account's
    // stage pair, the purchase's lines (for the paid stage those the payment `pagoId` reaches,
    // at `participacion` per cent).
    void AgregarLineasEtapa(polizas::Etapa etapa, const Decimal &participacion, int gastoId,
                            int pagoId, int compraId);
    // "C": the fiscal purchase entry of the purchase's own lines; "CR": the fiscal payment
    // entry of the payment.
    void AgregarLineasFiscales(const QString &tipo, int proveedorId, int gastoId, int pagoId,
                               int compraId);

    // Folios of the authorised expenses left out for want of a purchase, in list order.
    QStringList SinCompra;

private:
    struct CompraGasto
    {
        int id = 0;
        QString folio;
        QDate fecha;
        QString descripcion;
        int proveedorId = 0;
    };
    CompraGasto CompraDelGasto(const GastoPoliza &gasto) const;
    // Indexes the run's reading and hands the shared builder what it looks up.
    void Indexar();

    Transaction &m_tr;
    polizas::PolizasContables m_polizas;
    LecturaGastos m_lectura;
    // Rows of the reading by expense, purchase, or purchase and payment.
    QHash<int, const Row *> m_gastos;
    QHash<int, CompraGasto> m_compras;
    QHash<int, QList<const Row *>> m_lineas;
    QHash<int, QList<const Row *>> m_pagos;
    QHash<QPair<int, int>, QList<const Row *>> m_lineasPago;
};

// "Generar pólizas contables" after the save dialog: builds the entries of the authorised
// rows of `gastos` and writes `ruta` whole; a stop writes nothing and says only its message.
// Expenses left out for want of a purchase are named in a last message. Throws DbError
// (nothing written then either).
polizas::ResultadoPolizas GenerarArchivoPolizasGastos(PolizasGastos &generador,
                                                      const QList<GastoPoliza> &gastos,
                                                      const QString &ruta,
                                                      const polizas::AvancePolizas &avance = {});

// The same as the window runs it: on a read-only snapshot transaction of `database` started
// for the run and ended with it, so its four passes read the documents as they stood when it
// began. `incluirImpuestos`: INC_IMPUESTO is "S". Throws DbError.
polizas::ResultadoPolizas GenerarArchivoPolizasGastos(Database &database, bool incluirImpuestos,
                                                      const QList<GastoPoliza> &gastos,
                                                      const QString &ruta,
                                                      const polizas::AvancePolizas &avance = {});

} // namespace rq::presupuesto::gastos
