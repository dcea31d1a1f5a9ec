#pragma once

#include "budget/motor/MotorPresupuesto.h"
#include "common/tablas/TablaEditable.h"
#include "db/Query.h"
#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"

#include <QHash>

#include <functional>
#include <optional>
#include <vector>

namespace rq {
class Transaction;
}

namespace rq::cotizaciones {

class Cotizacion;

// What a grid may do: modify, insert, delete.
struct PermisosEdicion
{
    bool insertar = false;
    bool modificar = false;
    bool borrar = false;
    bool operator==(const PermisosEdicion &) const = default;
};

// The editing rights the flags of the current line give to the line grid and the budget grid.
struct EdicionRejillas
{
    PermisosEdicion lineas;
    PermisosEdicion presupuesto;
};

// The rights from the article grid's current line: its stored budget flag, its authorisation,
// the header's levels and the keys 232, 129 and 233.
EdicionRejillas EdicionArticulos(bool presupuestoAutorizado, bool lineaAutorizada, bool nivel1,
                                 bool nivel2, bool clave232, bool clave129, bool clave233);
// The rights from the budget grid's current row: its stored budget flag and whether the
// article grid's current line is authorised.
EdicionRejillas EdicionPresupuesto(bool presupuestoAutorizado, bool lineaActualAutorizada);

// What F5 on a budget row hands to the account information window.
struct ParametrosResumenCuenta
{
    int ArticuloId = 0;
    int CuentaId = 0;
    int CentroCostoId = 0;
    QString Departamento;
    Decimal Importe;
};

// The budget grid of a request (dsControlPresupuestal): its authorised lines with their budget
// account, and the budget authorisation of each line against that account's balance, on the
// request window's transaction.
//
// Two workstations: the balance check locks the budget account's row (no wait) and stores the
// figures it computed, and the budget flag and the account recalculation follow in the same
// transaction, so the row stays held until the request's save commits. A second workstation
// checking the same account meanwhile fails at once with the lock message instead of passing
// against a balance the first one is spending.
//
// Messages along the way go to `Avisar`, questions to `Confirmar` (answered "No" without it).
class ControlPresupuestal : public catalogos::TablaEditable
{
public:
    static const QString kSinCuenta;
    static const QString kSinCentroCostos;
    static const QString kSaldoInsuficiente;
    static const QString kSinPermisoValidar;
    static const QString kDocumentoNoAbierto;
    static const QString kSinPermisoRenglon;
    static const QString kConOrdenCompra;

    // The grid's columns, in their order.
    enum Columna {
        colClave,
        colNombre,
        colDescripcion,
        colUnidad,
        colCantidad,
        colPrecio,
        colImporte,
        colCuenta,
        colCentroCostos,
        colFondo,
        colAutorizado,
        kColumnas
    };

    explicit ControlPresupuestal(Cotizacion &documento, QObject *parent = nullptr);

    // Figures as the lines grid shows them: quantity and amount "#,##0.00", the unit price
    // with the request's unit-price decimals, right-aligned.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // "~" in a title breaks it into two lines.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    std::function<void(const ResultadoReglaCotizacion &)> Avisar;
    std::function<bool(const QString &)> Confirmar;

    // Reads the authorised lines of the request and the account lookup.
    void Abrir(int doctoRqId);
    void Cerrar();
    // The row of a line; -1 when the line is not in the grid.
    int FilaDeLinea(int doctoRqDetId) const;
    int LineaDeFila(int fila) const;

    // The account lookup (dblcCuentaCo): every budget account with its names.
    const std::vector<Row> &Cuentas() const { return m_cuentas; }
    // The account of the lookup's entry `indice` becomes the row's (posted when the row is):
    // its ids and the number and names shown with it.
    bool ElegirCuenta(int fila, int indice);
    // The lookup left empty: the row keeps no account (the six values cleared).
    bool QuitarCuenta(int fila);
    // The lookup's entry of the row's account; -1 when it has none or it is not listed.
    int IndiceCuenta(int fila) const;
    // Changes allowed only while the request is editable and the user holds key 342.
    void SeguirVentana();

    // The current row against its account's balance (see the class). False with its message
    // when the row has no account or cost centre or the balance is below the net amount; the
    // row's budget flag then goes back to "N". Throws DbError (a lock conflict among them).
    bool ValidarPartidaPresupuesto(int fila);
    // Stores the recalculated figures of one account on the request's transaction. Throws
    // DbError.
    bool RecalcularSaldosCuenta(int cuentaId, int centroCostoId);

    // "Cambiar Autorización del renglón" of the budget tab. `guardar` tells the window to save
    // and reload the request afterwards (after any Yes, also when the validation failed). A
    // refusal, a failed balance check included, leaves neither the line nor its account held,
    // and its message is shown once they were let go.
    struct Paso
    {
        bool guardar = false;
        bool validacionFallida = false;
        int doctoRqDetId = 0;
    };
    Paso tnaClick(int fila);
    // "Validar renglones": every row not yet authorised is checked, messages only, shown once
    // the accounts the checks held were let go.
    void ToolButton7Click();

    // F5 on a row with an article and an account.
    std::optional<ParametrosResumenCuenta> TeclaF5(int fila, const QString &departamento) const;
    // Rows of a line authorised from an open order are drawn bold.
    bool Negrita(int fila) const;

    // The editing rights of the two grids while the header accepts changes.
    void AjustarEdicionArticulos(int filaLinea);
    void AjustarEdicionPresupuesto(int fila, int filaLinea);

private:
    bool AntesDePost(catalogos::Registro &registro);
    bool validar(int fila, const Value &cuentaId, const Value &centroCostoId,
                 const Decimal &importe);
    void avisar(const ResultadoReglaCotizacion &r);
    bool permisoModificar() const;
    void aplicar(const EdicionRejillas &edicion);
    Transaction &tr() const;

    Cotizacion &m_documento;
    int m_doctoRqId = 0;
    std::vector<Row> m_cuentas;
    QHash<int, catalogos::Registro> m_leidos;
};

} // namespace rq::cotizaciones
