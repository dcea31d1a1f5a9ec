#pragma once

#include "db/Decimal.h"
#include "purchasing/articulos/LineasConNotas.h"
#include "purchasing/documentos/LineasEditables.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace rq {
class Modulo;
class Transaction;
} // namespace rq

namespace rq::busquedas {

// The requisition's layout preferences, read at every load.
struct PantallaRequisicion
{
    int porcentajeRenglon = 100;        // REN1 x 100
    bool clasificacionCabecera = false; // CL1: header "Clasificación:" label and combo
    QString A1;                         // header authorisation levels (requisition window)
    QString A2;
    std::array<bool, 11> columnas{}; // visibility, by DetalleRequisicion::Columna
};

// What the unit-budget window receives from F6.
struct ParametrosPresuUnids
{
    int ArticuloId = 0;
    int DepartamentoId = 0;
    int Ano = 0;
    Decimal UnidSurtFuturas;
};

// An article found by key or by name for a line.
struct ArticuloEncontrado
{
    int id = 0; // 0 when not found or not allowed to the department
    QString clave;
    QString unidad; // sale unit
};

struct DatosProveedorLinea
{
    int id = 0;
    int monedaId = 0;
    int condPagoId = 0;
    QString estatus;
    QString clave;
};

// The lines of one requisition (QZRQ_DOCTOS_RQ_DET of one DOCTO_RQ_ID) as the requisition
// window's grid edits them, on the transaction that window passes: the line statements, the
// editors' exit rules (key, name, supplier), the checks and defaults of every post, the
// department restriction of articles, the grid's keys and pop-up menu. Each post writes the
// line inside that transaction; the window's save commits it. Messages go through
// rq::dialogs(). It is the grid's table model.
class DetalleRequisicion : public LineasEditables, public LineasConNotas
{
    Q_OBJECT
public:
    static const QString kDadoDeBaja;
    static const QString kSuspensionCompras;
    static const QString kSuspensionComprasVentas;
    static const QString kBuscarArticuloPorNombre;
    static const QString kBuscarArticuloPorClave;
    static const QString kBuscarProveedor;
    static const QString kProveedorBaja;
    static const QString kFaltaArticulo;
    static const QString kSinImpuestos;
    static const QString kFechaIncorrecta;
    static const QString kCostoUltimaCompra;
    static const QString kPermisoNuevoArticulo;
    static const QString kPermisoModificarArticulo;
    static const QString kIndiqueArticulo;

    // The grid's columns, in order.
    enum Columna {
        colClave,
        colNombre,
        colDescripcion,
        colUnidad,
        colCantidad,
        colProveedor,
        colFecha,
        colUltimoCosto,
        colSurtidas,
        colCotizadas,
        colClasificacion,
    };

    // Where the focus goes after an editor's exit rule.
    enum class Foco {
        Siguiente,
        Clave,
        Nombre,
        Proveedor
    };

    explicit DetalleRequisicion(Modulo &modulo, QObject *parent = nullptr);

    // Opens the lines of `doctoRqId` on the window's transaction (kept until Cerrar), with
    // the line classifications of the lookup. Throws DbError.
    void Abrir(Transaction &trTrans, int doctoRqId);
    // Re-reads the lines (after an import), dropping a pending change.
    void Reabrir();
    void Cerrar();
    int doctoRqId() const { return m_doctoRqId; }

    // The header values the lines use: the department (restriction, searches, F6) and the
    // document date (F6). The window sets them after every load or change of its header.
    void setDepartamentoId(int departamentoId) { m_departamentoId = departamentoId; }
    int departamentoId() const { return m_departamentoId; }
    void setFechaDocumento(const QDate &fecha) { m_fechaDocumento = fecha; }

    bool editable() const { return m_editable; }

    // The layout preferences. Throws DbError.
    PantallaRequisicion ConfigurarPantalla();

    // ---- Article and supplier lookups, on the window's transaction (throw DbError) ----
    ArticuloEncontrado ArticuloPorClave(const QString &clave);
    ArticuloEncontrado ArticuloPorNombre(const QString &nombre);
    QString EstatusArticulo(int articuloId);
    DatosProveedorLinea DatosProveedor(const QString &nombre);

    // ---- Editors' exit rules (skipped while the lines cannot be edited) ----
    Foco dbClaveArtExit(int fila, const QString &texto);
    Foco dbNombreArtExit(int fila, const QString &texto);
    Foco dbNombreProvExit(int fila, const QString &texto);

    // Posts the pending line edit and re-reads the line.
    bool GuardarRenglon();
    // "EXECUTE PROCEDURE GEN_DOCTO_ID" on the window's transaction.
    int NuevoDoctoId();

    // ---- Grid keys and pop-up menu ----
    // F9: the article whose stock to show; 0 for a line without one.
    int TeclaF9(int fila) const { return ArticuloDeFila(fila); }
    // F6: what the unit-budget window receives; nullopt for a line without an article.
    std::optional<ParametrosPresuUnids> TeclaF6(int fila) const;
    // F2: the last cost is no longer kept in the article; only says so.
    void TeclaF2();
    // "Nuevo artículo": key 521.
    bool PermisoNuevoArticulo();
    // "Modificar artículo": key 522 and a line with an article; the article, or 0 after the
    // message.
    int ArticuloAModificar(int fila);

    // ---- Notes of the current line ----
    void setFilaActual(int fila) { m_filaActual = fila; }
    int filaActual() const { return m_filaActual; }
    QString nombreArticuloActual() const override;
    QString notasActuales() const override;
    bool lineasEditables() const override { return m_editable; }
    bool ponerNotasActuales(const QString &notas) override;

    // Where the focus goes after the last editor exit run through setData.
    Foco ultimaSalida() const { return m_ultimaSalida; }

    // QAbstractItemModel
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool AntesDePost(catalogos::Registro &registro, bool nuevo);
    bool Borrar(const catalogos::Registro &registro);
    void Releer(catalogos::Registro &registro);
    bool mostrarEstatus(const QString &estatus);
    // Runs an editor's exit rule while the lines can be edited; a database error is shown and
    // sends the focus back to the editor.
    Foco SalirDeEditor(int fila, Foco siFalla, const std::function<Foco()> &regla);
    Transaction &tr() const { return *m_trTrans; }

    Modulo &m_modulo;
    Transaction *m_trTrans = nullptr;
    int m_doctoRqId = 0;
    int m_departamentoId = 0;
    QDate m_fechaDocumento;
    int m_filaActual = -1;
    Foco m_ultimaSalida = Foco::Siguiente;
};

} // namespace rq::busquedas
