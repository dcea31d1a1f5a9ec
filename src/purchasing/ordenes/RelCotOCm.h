#pragma once

#include "db/Decimal.h"
#include "db/Query.h"
#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"

#include <QString>

#include <vector>

namespace rq {
class Modulo;
class Transaction;
} // namespace rq

namespace rq::ordenes {

using cotizaciones::ResultadoReglaCotizacion;

// "Orden de compra parcial": which lines of the request this run orders and how many units
// of each, and the purchase series of the orders. Works in the request window's transaction;
// what it writes goes with the run (committed or rolled back with it).
class RelCotOCm
{
public:
    struct Renglon
    {
        int doctoRqDetId = 0;
        int articuloId = 0;
        int proveedorId = 0;
        QString clave;
        QString descripcion;
        QString unidad;
        QString proveedor;
        Decimal porOrdenar; // "Unidades~por ordenar"
        Decimal ordenadas;  // "Unidades~ordenadas"
        Decimal aOrdenar;   // "Unidades~a ordenar"
        bool seleccionado = false;
    };

    RelCotOCm(Transaction &tr, Modulo &modulo);

    int DoctoRqId = 0;
    bool Aceptado = false;
    bool ControlarUnidadesOC = false; // OC1

    // Opening: the purchase series (shown unless folios are typed, "M"; the module's series
    // chosen, changeable with key 417) and the lines still to order, with their units to order
    // set as QZRQ_ARTS_XORD sets them. Throws DbError.
    void FormShow(const QString &tipoFolioOC);

    const std::vector<Row> &Series() const { return m_series; }
    int serieActual() const { return m_serie; }
    void setSerie(int indice) { m_serie = indice; }
    QString Serie() const;
    bool serieVisible() const { return m_serieVisible; }
    bool serieHabilitada() const { return m_serieHabilitada; }

    const std::vector<Renglon> &Renglones() const { return m_renglones; }
    // A typed quantity: above the units still to order (with units controlled) the edit is
    // refused and the row keeps its value; otherwise the row is chosen with it.
    ResultadoReglaCotizacion PonerAOrdenar(int fila, const Decimal &unidades);
    // The same, as typed in the grid (leerUnidadesRequeridas): a text that is not a number (an
    // empty one included), or too long for its column, is refused with its message naming the
    // row, and the row keeps its value.
    ResultadoReglaCotizacion PonerAOrdenarTecleado(int fila, const QString &texto);
    void PonerSeleccion(int fila, bool seleccionado);

    // "Guardar": the units of every row (nothing for an unchosen row), then Aceptado. Throws
    // DbError.
    ResultadoReglaCotizacion Guardar();
    void Cancelar() { Aceptado = false; }

private:
    Transaction &m_tr;
    Modulo &m_modulo;
    std::vector<Row> m_series;
    int m_serie = -1;
    bool m_serieVisible = true;
    bool m_serieHabilitada = false;
    std::vector<Renglon> m_renglones;
};

} // namespace rq::ordenes
