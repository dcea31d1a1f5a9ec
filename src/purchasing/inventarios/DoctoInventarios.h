#pragma once

#include "db/Decimal.h"
#include "db/Query.h"
#include "purchasing/inventarios/GeneracionInventario.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace rq {
class Modulo;
class Transaction;
} // namespace rq

namespace rq::inventarios {

// The inventory-document dialog without its widgets ("Documento de Inventarios"): the concept,
// the warehouses, the description, the unit and, line by line, what to issue. Its "Guardar"
// checks stock and lots and writes the choice into the document's lines, in the document
// window's transaction, where the run reads it; it never commits. Rules answer; the one
// question in the middle (the shortage choice) is asked through a callback.
class DoctoInventarios
{
public:
    struct Renglon
    {
        int doctoRqDetId = 0;
        int articuloId = 0;
        int proveedorId = 0;
        QString clave;
        QString nombre;
        QString unidad;      // UNIDAD_COMPRA: the line's own unit
        QString unidadVenta; // UNIDAD_VENTA: the unit the warehouse counts stock and lots in
        QString seguimiento; // "L" lots
        QString proveedor;
        Decimal contenido; // CONTENIDO_UNIDAD_COMPRA
        Decimal surtidas;  // "Unidades~surtidas", in the line's unit
        Decimal porSurtir; // "Unidades~por surtir", in the line's unit
        Decimal aSurtir;   // "Unidades~a surtir", in the unit chosen in the dialog
        // Its supply as the run reckons it (what its documents issued, as kept); with supply not
        // controlled, nothing supplied (every opening starts it from nothing).
        SurtidoRenglon suministro;
        // The warehouse units the shortage choice gave the line, exactly, where `aSurtir` is
        // only their figure in the purchase unit (4 pieces in stock shown as 0.33333 box of 12):
        // they are what leaves. A quantity typed replaces them; they count only while the
        // figure and the unit are still the ones they were given with.
        std::optional<Decimal> almacenExacto;
        bool seleccionado = false;
        bool lotes() const { return seguimiento == QLatin1String("L"); }
        // Its supply as the run reckons it: what is pending, exactly, in either unit.
        const SurtidoRenglon &surtido() const { return suministro; }
    };

    // The answer of "Guardar": accepted, or refused with the message (or the memo of the lot
    // shortage window, TForm29, when `faltantes` is set) and the control to focus.
    struct ResultadoGuardar
    {
        bool ok = true;
        QString mensaje;
        TipoMensaje tipo = TipoMensaje::Informacion;
        QString foco;
        QStringList faltantes;
    };
    // Shows the articles short of stock (TForm28) and answers the choice: "1" supply what is
    // available, "2" do not supply incomplete articles, "" none.
    using ElegirOpcion = std::function<QString(const QStringList &articulos)>;

    DoctoInventarios(Transaction &tr, Modulo &modulo, Origen origen);

    Origen origen() const { return m_origen; }
    int DoctoRqId = 0;
    bool Aceptado = false;
    QString ControlarUnidades; // OC2
    QString ModoTraspaso;      // "S" transfer
    int ConceptoInId = 0;
    QString ConceptoConCentroCosto;
    QString OpcionSurtido;
    int Ano = 0;
    int DepartamentoId = 0;
    QString Descripcion;
    bool UnidadCompra = true;

    // Opening, in the dialog's order: the document's lines unticked, the lines to supply, the
    // mode and the concept (`traspaso`: the requisition window's "Generar traspaso (Salida)"),
    // the lookups. A refusal (no exit concept in the preferences) closes the dialog. Throws
    // DbError.
    ResultadoReglaCotizacion FormShow(bool traspaso);

    const std::vector<Row> &Conceptos() const { return m_conceptos; }
    const std::vector<Row> &Almacenes() const { return m_almacenes; }
    const std::vector<Row> &CentrosCosto() const { return m_centros; }
    int concepto() const { return m_concepto; }
    int almacen() const { return m_almacen; }
    int destino() const { return m_destino; }
    int centroCosto() const { return m_centro; }
    void setAlmacen(int indice) { m_almacen = indice; }
    void setDestino(int indice) { m_destino = indice; }
    void setCentroCosto(int indice) { m_centro = indice; }
    bool traspaso() const { return ModoTraspaso == QLatin1String("S"); }
    bool conceptoEditable() const { return !traspaso(); }
    bool centroCostoHabilitado() const { return ConceptoConCentroCosto == QLatin1String("S"); }
    QString textoConcepto() const;
    QString textoAlmacen() const;
    QString textoDestino() const;
    // The concept chosen: whether it needs a cost centre.
    void ElegirConcepto(int indice);

    std::vector<Renglon> &Renglones() { return m_renglones; }
    const std::vector<Renglon> &Renglones() const { return m_renglones; }
    // A typed quantity: above the units still to supply (with supply controlled, compared in
    // the line's unit) it is refused and the line keeps its value. On the request dialog typing
    // a quantity ticks the line.
    ResultadoReglaCotizacion PonerCantidad(int fila, const Decimal &unidades);
    // The same, as typed in the grid (leerUnidadesRequeridas): a text that is not a number (an
    // empty one included), or too long for its column, is refused with its message naming the
    // row, and the line keeps its value.
    ResultadoReglaCotizacion PonerCantidadTecleada(int fila, const QString &texto);
    void PonerSeleccion(int fila, bool seleccionado);
    // "Marcar todos los  registros" / "Desmarcar todos los registros": every listed line
    // ticked or not, in the window's transaction under the savepoint "Marcar" / "Desmarcar";
    // a failure rolls back to it, leaves the list as it was and throws DbError.
    void MarcarRegistros(bool seleccionado);
    // Sale units per unit typed: the purchase content with "Unidad de compra" (when above 0).
    Decimal Factor(const Renglon &renglon) const;
    // The units of the line as the warehouse counts them, in which its lots are given: what the
    // run issues for it (SurtidoRenglon::Emitir).
    Decimal UnidadesAlmacen(int fila) const;
    // The units of the line in its own unit, rounded as the line shows them (unit budgets).
    Decimal UnidadesRenglon(int fila) const;
    // The unit the warehouse counts the line's article in (its lots' unit).
    static QString UnidadAlmacen(const Renglon &renglon);
    // The origin warehouse chosen now (0 none). Throws DbError.
    int AlmacenOrigenId();

    // "Guardar". `deLaCorrida`: what the run found short after an earlier "Guardar" (the stock
    // another workstation took meanwhile), offered when this check no longer finds it. Throws
    // DbError.
    ResultadoGuardar Guardar(const ElegirOpcion &elegir, const Faltantes *deLaCorrida = nullptr);

    // The checks of "Guardar", each on the selected lines: the stock ones are the run's own
    // check (RevisarExistencias).
    QStringList ArticulosSinExistencia();
    struct Aplicada
    {
        int seleccionados = 0;
        int desmarcados = 0;
    };
    Aplicada AplicarOpcionSurtido(int opcion);
    QStringList LotesSinExistencia();
    QString ArticulosSinLotes();

    // What the run needs of the dialog.
    Eleccion eleccion() const;

private:
    ResultadoReglaCotizacion validarAlmacenes();
    ResultadoReglaCotizacion validarUnidades();
    std::vector<Pedido> pedidos() const;
    // What the warehouse issues for `tecleadas` of the line in the unit chosen now.
    Decimal almacenDe(const Renglon &renglon, const Decimal &tecleadas) const;
    // What it issues for the line's own figure: its exact units when it still stands for them.
    Decimal almacenDe(const Renglon &renglon) const;
    std::optional<Decimal> exactas(const Renglon &renglon) const;
    bool excedePendientes(const Renglon &renglon, const Decimal &tecleadas) const;
    Faltantes revisarExistencias();
    void registrarRenglones();

    Transaction &m_tr;
    Modulo &m_modulo;
    Origen m_origen;
    std::vector<Row> m_conceptos;
    std::vector<Row> m_almacenes;
    std::vector<Row> m_centros;
    int m_concepto = -1;
    int m_almacen = -1;
    int m_destino = -1;
    int m_centro = -1;
    std::vector<Renglon> m_renglones;
};

} // namespace rq::inventarios
