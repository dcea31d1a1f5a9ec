#pragma once

#include "common/correo/SendMail.h"
#include "common/tablas/TablaEditable.h"
#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"

#include <QHash>

#include <functional>

namespace rq {
class Transaction;
}

namespace rq::cotizaciones {

class Cotizacion;

// The prices of up to three suppliers per line of a request (dsPrecios), on the request
// window's transaction: suppliers 1, 2 and 3 are the header's PROVEEDOR_ID, PROVEEDOR_ID2 and
// PROVEEDOR_ID3; each line holds each one's unit price and discount. The grid edits those six
// figures; choosing a supplier copies its price, discount and id into the request's own price
// (ElegirPrecioProveedor); each supplier gets a workbook of the lines to price, by file or by
// mail, and its returned workbook fills its two columns (ImportarPrecios).
//
// Everything here needs key 235, also when called without the window.
//
// Two workstations: every write re-reads the lines it changes under a no-wait lock in the
// request's transaction, writes only the columns that changed, and is refused with
// kMensajeModificado when the stored line no longer is what this grid read; a choice over
// several lines and an import are each one savepoint: all their lines or none.
class PreciosProveedores : public catalogos::TablaEditable
{
public:
    enum Columna {
        colClave,
        colNombre,
        colCantidad,
        colPrecio1,
        colDescuento1,
        colPrecio2,
        colDescuento2,
        colPrecio3,
        colDescuento3,
        colProveedor,
        colUltimoPrecio,
        kColumnas
    };

    static const QString kSinPermiso;
    static const QString kSinMoneda;
    static const QString kExtranjeroSinPedimento;
    static const QString kNacionalSiempreImportado;
    static const QString kSinProveedor;
    static const QString kExportado;
    static const QString kImportado;
    static const QString kLibroSinRenglones;
    static const QString kRenglonesConError;

    explicit PreciosProveedores(Cotizacion &documento, QObject *parent = nullptr);

    // Refusals met while a value is typed or a line is posted.
    std::function<void(const ResultadoReglaCotizacion &)> Avisar;

    // Reads the lines with their prices again; a pending edit is dropped.
    void Abrir(int doctoRqId);
    void Cerrar();
    // The grid takes changes only while the request is editable and the user holds key 235.
    void SeguirVentana();
    bool editable() const;
    bool permitido() const;

    // ---- Suppliers of the tab (1 to 3) ----
    struct Proveedor
    {
        int id = 0;
        QString clave;
        QString nombre;
    };
    Proveedor ProveedorTab(int n) const;
    // Leaving supplier n's key edit (with its name edit's text), and its name edit. While the
    // header is editable; the header is posted with the supplier's id and key. `vaciarNombre`
    // tells the window to empty the name edit (a name that names no supplier was left with an
    // empty key).
    ResultadoReglaCotizacion SalirClaveProveedor(int n, const QString &clave, const QString &nombre,
                                                 bool *vaciarNombre = nullptr);
    ResultadoReglaCotizacion SalirNombreProveedor(int n, const QString &nombre);

    // ---- The choice of a supplier's price ----
    // Supplier n's price, discount and id become the request's own on the line `fila` (when
    // suppliers are kept per line) or on every line, then the lines are read again. Refused,
    // with nothing changed, at the first line the supplier may not be given.
    ResultadoReglaCotizacion ElegirPrecioProveedor(int n, int fila);
    // Whether the supplier may be given the article: the request has a currency, and the
    // article's import tracking fits a foreign or national supplier. Throws DbError.
    ResultadoReglaCotizacion ValidarProveedorArticulo(int proveedorId, int articuloId);
    // The line's net amount, tax (every charged tax of the article) and retention (as the lines
    // tab computes it) from its price and discount. False when the amounts do not fit their
    // columns. Throws DbError.
    bool CalcularImportesPrecios(catalogos::Registro &registro);
    // The supplier (1 to 3) whose price the line took; 0 when its supplier is none of them.
    int ProveedorElegido(int fila) const;
    // The price column of supplier n (1 to 3).
    static int ColumnaPrecio(int n) { return colPrecio1 + 2 * (n - 1); }

    // ---- Price workbook ----
    // "Precios_<FOLIO>.xlsx" in `carpeta`.
    QString ArchivoPorOmision(const QString &carpeta) const;
    // Writes the workbook of every line for the supplier with that key and name to `archivo`
    // (replacing it). Refused with the writer's reason when the file cannot be written.
    ResultadoReglaCotizacion ExportarPrecios(const QString &claveProveedor,
                                             const QString &nombreProveedor,
                                             const QString &archivo);
    // Reads supplier n's returned workbook into its price and discount columns. A row that
    // cannot be taken is reported with its row number and nothing is written; rows that name no
    // line are skipped; two lines of one article take their own rows in order. On success the
    // answer is ok with kImportado as its message, and the lines are read again.
    ResultadoReglaCotizacion ImportarPrecios(int n, const QString &archivo);

    // ---- The supplier's mail ----
    // What the mail window is filled with: the mail settings as the preferences keep them (a
    // missing one empty; SSL and TLS "0" when empty), the supplier's address and the workbook.
    struct DatosCorreo
    {
        QString servidor;
        QString usuario;
        QString contrasenia;
        QString correoEmisor;
        QString puerto;
        QString ssl;
        QString tls;
        QString correoProveedor;
        QString archivo;
    };
    // Throws DbError.
    DatosCorreo PrepararCorreoProveedor(const QString &archivo, const QString &nombreProveedor);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    bool AntesDePost(catalogos::Registro &registro, bool nuevo);
    // Writes `columnas` of the line where they differ from the stored line, re-read under a
    // no-wait lock, when it still holds in `vigiladas` what this grid read; false (nothing
    // written) when it does not. `registro` and this grid's copy become the stored line.
    bool escribir(catalogos::Registro &registro, const QStringList &columnas,
                  const QStringList &vigiladas);
    ResultadoReglaCotizacion proveedorEnCabecera(int n, const Value &id, const Value &clave);
    void avisar(const ResultadoReglaCotizacion &r);
    Transaction &tr() const;

    Cotizacion &m_documento;
    int m_doctoRqId = 0;
    // Each line as this grid last read or wrote it, by id.
    QHash<int, catalogos::Registro> m_leidos;
};

} // namespace rq::cotizaciones
