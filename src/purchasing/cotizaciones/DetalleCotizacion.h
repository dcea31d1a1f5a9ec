#pragma once

#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"
#include "purchasing/articulos/LineasConNotas.h"
#include "purchasing/requisiciones/DetalleRequisicion.h"
#include "purchasing/documentos/LineasEditables.h"

#include <QHash>

#include <functional>
#include <optional>

namespace rq {
class Transaction;
}

namespace rq::cotizaciones {

class Cotizacion;

// The lines of one request for quotation as its grid edits them (dsDetalle), on the request
// window's transaction: the article and supplier lookups, the proposed price, the amounts
// with taxes and retentions, and the checks of every post. A post writes the line inside that
// transaction (only the columns that changed, after re-reading the stored line under lock); the
// request's save commits it.
//
// Rules answer with a ResultadoReglaCotizacion; the model hands refusals to `Avisar` and the
// price-variation question to `Confirmar`, which the window connects to its dialogs.
class DetalleCotizacion : public LineasEditables, public busquedas::LineasConNotas
{
    Q_OBJECT
public:
    enum Columna {
        colClave,
        colNombre,
        colDescripcion,
        colUnidad,
        colCantidad,
        colPrecio,
        colDescuento,
        colImporte,
        colFechaRequerida,
        colFechaEntrega,
        colAutorizado,
        colProveedor,
        colOrdenadas,
        colSurtidas,
        colClasificacion,
        kColumnas
    };

    static const QString kFaltaArticulo;
    static const QString kSinImpuestos;
    static const QString kCantidadCero;
    static const QString kDescuentoMayorACien;
    static const QString kImporteExcedido;

    explicit DetalleCotizacion(Cotizacion &documento, QObject *parent = nullptr);

    std::function<void(const ResultadoReglaCotizacion &)> Avisar;
    // Yes/No; without it the question is answered "No".
    std::function<bool(const QString &)> Confirmar;

    void Abrir(int doctoRqId);
    // The unit price's decimals from the preferences (DecimalesUsar), read at each load.
    void FormatoPrecioUnitario();
    int decimalesPrecio() const { return m_decimalesPrecio; }
    void Cerrar();
    bool editable() const { return m_editable; }

    // ---- Lookups (throw DbError) ----
    struct Articulo
    {
        int id = 0;
        QString clave;
        QString unidad;
    };
    Articulo ArticuloPorClave(const QString &clave);
    Articulo ArticuloPorNombre(const QString &nombre);
    QString EstatusArticulo(int articuloId);

    // ---- Editors' exit rules ----
    ResultadoReglaCotizacion dbClaveArtExit(int fila, const QString &texto);
    ResultadoReglaCotizacion dbNombreArtExit(int fila, const QString &texto);
    ResultadoReglaCotizacion dbNombreProvDetExit(int fila, const QString &texto);
    // Typing a description into a line not yet stored.
    void dsDetalleDESCRIPCION_ARTICULOChange(int fila);
    // Amounts of the line from its quantity, price and discount (CalcularImportesRenglon).
    void CalcularImportesRenglon(int fila);

    // The figures of a line: quantity, unit price and discount within what their columns hold
    // (never negative, the discount at most 100 %), and the amount they give within its
    // column; `alGuardar` also asks for a quantity above 0, as a stored line needs. The focus
    // names the field.
    static ResultadoReglaCotizacion ValidarCifras(const catalogos::Registro &registro,
                                                  bool alGuardar);
    // The checks of a post, in their order; `registro` gets the id and defaults. A variation
    // to confirm comes back in `pregunta`.
    ResultadoReglaCotizacion ValidarRenglon(catalogos::Registro &registro, bool nuevo,
                                            QString *pregunta);

    bool GuardarRenglon() { return post(); }
    int Renglones() const { return filas(); }

    // Lines of an open order (TIPO_AUT "A") are drawn in bold.
    bool Negrita(int fila) const;

    // ---- Grid keys, double click and pop-up menu ----
    static const QString kSinCostoUltimaCompra;
    static const QString kRenglonNoAutorizado;
    static const QString kFaltaProveedor;
    // F9: the article whose stock to show; 0 for a line without one.
    int TeclaF9(int fila) const { return ArticuloDeFila(fila); }
    // F6: what the unit-budget window receives (the header's department and year); nullopt
    // for a line without an article.
    std::optional<busquedas::ParametrosPresuUnids> TeclaF6(int fila) const;
    // F2: the last cost is no longer kept in the article; the answer only says so.
    ResultadoReglaCotizacion TeclaF2() const;
    // Double click with A4 "S" on a stored line: refused while the line is not authorised;
    // `abrir` tells whether the line-authorisation window is due.
    ResultadoReglaCotizacion dbgArticulosDblClick(int fila, bool *abrir) const;
    // "Nuevo artículo": key 521.
    ResultadoReglaCotizacion PermisoNuevoArticulo() const;
    // "Modificar artículo" on a line (of this grid or the budget grid) with `articuloId`:
    // key 522 and an article.
    ResultadoReglaCotizacion ArticuloAModificar(int articuloId) const;
    // Net amounts plus taxes less retentions of every line, pending edits included.
    Decimal TotalDocumento() const;

    // ---- Notes ----
    void setFilaActual(int fila) { m_filaActual = fila; }
    QString nombreArticuloActual() const override;
    QString notasActuales() const override;
    bool lineasEditables() const override { return m_editable; }
    bool ponerNotasActuales(const QString &notas) override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool AntesDePost(catalogos::Registro &registro, bool nuevo);
    // Runs an editor's exit rule while the lines can be edited; a database error is the
    // answer.
    ResultadoReglaCotizacion SalirDeEditor(int fila,
                                           const std::function<ResultadoReglaCotizacion()> &regla);
    std::optional<ResultadoReglaCotizacion> EstatusNoValido(const QString &estatus) const;
    void avisar(const ResultadoReglaCotizacion &r);
    Transaction &tr() const;
    // Preference OC3: the units of a requisition line bound what its requests may hold.
    bool ControlUnidades() const;

    Cotizacion &m_documento;
    int m_doctoRqId = 0;
    int m_filaActual = -1;
    // Decimals of the unit price as shown and edited (FormatoPrecioUnitario at each load).
    int m_decimalesPrecio = 2;
};

} // namespace rq::cotizaciones
