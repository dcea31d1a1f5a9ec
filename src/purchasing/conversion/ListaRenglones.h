#pragma once

#include "purchasing/conversion/Conversion.h"

#include <QAbstractTableModel>
#include <QList>

#include <vector>

namespace rq::conversion {

// The lines of a conversion dialog as its grid edits them, with the behaviour of the list a
// dialog keeps in memory: one row at a time holds a change, and moving to another row or
// saving posts it. Posting a row writes nothing to the database.
//
// In the simple and the adding dialogs a row is chosen through the dialog's selection mark:
// ticking "Cotizar" sets the mark to the new state, entering the units editor sets it to "N",
// changing the units sets it to "S", and each post writes the mark into the row's SELECCIONADO.
// So changing a row's units chooses it, and entering them without a change before the row is
// posted leaves it unchosen. In the unit-controlled dialog only the tick chooses a row.
class ListaRenglones : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Tipo {
        Simple,          // "Convertir en cotización"
        ControlUnidades, // "Convertir en cotización (Control de unidades)"
        Agregar          // "Agregar a cotización"
    };
    enum class Campo {
        Cotizar,
        Clave,
        Nombre,
        Descripcion,
        Unidad,
        PorCotizar,
        Cotizadas,
        Surtidas,
        ACotizar,
        Notas
    };

    explicit ListaRenglones(Tipo tipo, QObject *parent = nullptr);

    Tipo tipo() const { return m_tipo; }
    // Replaces the rows; `editable` false makes the list read-only (mode "T").
    void cargar(std::vector<Renglon> renglones, bool editable);
    void vaciar() { cargar({}, false); }
    bool editable() const { return m_editable; }
    const std::vector<Renglon> &renglones() const { return m_renglones; }
    int filas() const { return int(m_renglones.size()); }
    const QList<Campo> &campos() const { return m_campos; }
    int columna(Campo campo) const { return int(m_campos.indexOf(campo)); }

    // What the grid's editors do. False when the list is read-only or the row is out of range.
    bool marcar(int fila, bool cotizar);
    void entrarUnidades(int fila);
    bool ponerUnidades(int fila, const Decimal &unidades);
    // The units as typed in the grid, read as every grid reads a quantity it must be given
    // (leerUnidadesRequeridas: "1,250" is 1250, an emptied cell is no number): taken as the
    // very number they read, or refused with the reason naming the field and the row.
    ResultadoConversion ponerUnidadesTecleadas(int fila, const QString &texto);
    bool ponerNotas(int fila, const QString &notas);
    // Leaving the units editor of the unit-controlled dialog: units above those to quote, with
    // OC3 "S", drop the row's unposted changes and come back as the refusal to show.
    ResultadoConversion salirUnidades(int fila, const QString &oc3);

    QString marca() const { return m_marca; }
    // The row holding a change; -1 when none.
    int pendiente() const { return m_pendiente; }
    // Posts the pending row (a changed row only).
    void publicar();
    // Drops the pending row's changes.
    void cancelar();
    // The current row moves to `fila`: a change of another row is posted.
    void irA(int fila);

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    bool valida(int fila) const { return fila >= 0 && fila < filas(); }
    void editar(int fila);
    void cambiada(int fila);
    bool usaMarca() const { return m_tipo != Tipo::ControlUnidades; }

    Tipo m_tipo;
    QList<Campo> m_campos;
    std::vector<Renglon> m_renglones;
    bool m_editable = false;
    QString m_marca = QStringLiteral("N");
    int m_pendiente = -1;
    Renglon m_original;
};

// The supplier list of the two conversion dialogs, with its sort by a clicked title (the
// direction alternating from one click to the next) and its locate.
class ListaProveedores
{
public:
    struct Proveedor
    {
        int proveedorId = 0;
        QString clave;
        QString nombre;
        QString tipo;
    };
    enum Columna {
        colClave,
        colNombre,
        colTipo,
        kColumnas
    };
    static QString Titulo(int columna);

    void cargar(std::vector<Proveedor> proveedores);
    const std::vector<Proveedor> &proveedores() const { return m_proveedores; }
    int filas() const { return int(m_proveedores.size()); }
    QString texto(int fila, int columna) const;
    // Sorts by the column, ascending on the first click of a column and alternating after.
    void ordenar(int columna);
    bool ascendente() const { return m_ascendente; }
    // The first row whose value in `columna` contains `texto`, regardless of case; -1 if none.
    int localizar(int columna, const QString &texto) const;
    // The row of the supplier; -1 when it is not listed.
    int fila(int proveedorId) const;

private:
    std::vector<Proveedor> m_proveedores;
    bool m_ascendente = false;
};

} // namespace rq::conversion
