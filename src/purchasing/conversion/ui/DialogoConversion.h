#pragma once

#include "common/ui/VentanaModulo.h"
#include "purchasing/conversion/ListaRenglones.h"

class QAbstractButton;
class QGroupBox;
class QTableWidget;
class QToolButton;

namespace rq::conversion {

class RejillaRenglones;
class TfmLocalizar;

// The two dialogs that turn a requisition into a new request for quotation: a supplier list
// (F4 opens the supplier search by name, the corner button locates, a title click sorts) over
// the requisition's lines to quote. The caller sets `DoctoRqId` and the conversion (which runs
// in the new request's transaction), shows the dialog modally and reads `Aceptado`, then
// `ProveedorId` for the copy. The rules (what the listing changes, what a save writes, its
// refusals) are the conversion's; the dialog shows what they answer.
class DialogoConversion : public VentanaModulo
{
    Q_OBJECT
public:
    int DoctoRqId = 0;
    int ProveedorId = 0;

    void setConversion(ConversionRequisicion *conversion) { m_conversion = conversion; }

    QToolButton *tbGuardar;
    QToolButton *tbSalir;
    QGroupBox *gbProveedores;
    QTableWidget *dbgProveedores;
    QAbstractButton *btnLocalizar = nullptr;
    QGroupBox *gbArticulos;
    RejillaRenglones *dbgArticulos;
    TfmLocalizar *fmLocalizar;

    ListaRenglones &lista() { return m_lista; }
    const ListaProveedores &proveedores() const { return m_proveedores; }
    // The supplier of the current row; 0 when the list is empty.
    int proveedorActual() const;

    // Handlers, public so that tests drive them.
    void FormShow() override;
    void FormClose() override;
    void tbGuardarClick();
    void tbSalirClick();
    // F4 on the supplier list: the search by name; the list moves to the supplier chosen.
    void BuscarProveedor();
    void btnLocalizarClick();
    // Goes to the first supplier whose value in `columna` holds `texto`; false when none.
    bool Localizar(int columna, const QString &texto);
    void OrdenarProveedores(int columna);

protected:
    DialogoConversion(ListaRenglones::Tipo tipo, const QString &titulo, QWidget *parent);

    // What the listing receives as V_PROCESO, and whether the lines may be edited.
    virtual QString proceso() const = 0;
    virtual bool lineasEditables() const = 0;
    // The search's caller code and the name it knows this dialog by.
    virtual QString origen() const = 0;
    virtual QString nombreVentana() const = 0;
    virtual void alAbrir() {}

    bool eventFilter(QObject *watched, QEvent *event) override;
    static void mostrar(const ResultadoConversion &r);

    ConversionRequisicion *m_conversion = nullptr;

private:
    void llenarProveedores(int fila);

    ListaRenglones m_lista;
    ListaProveedores m_proveedores;
};

// "Convertir en cotización": `Modo` "P" (partial: the lines editable, each starting with its
// whole quantity unchosen) or "T" (every line chosen, read-only).
class TfmRelReqCot : public DialogoConversion
{
    Q_OBJECT
public:
    explicit TfmRelReqCot(QWidget *parent = nullptr);
    QString Modo = QStringLiteral("T");

protected:
    QString proceso() const override { return Modo; }
    bool lineasEditables() const override { return Modo == QLatin1String("P"); }
    QString origen() const override { return QStringLiteral("3"); }
    QString nombreVentana() const override { return QStringLiteral("TfmRelReqCot"); }
};

// "Convertir en cotización (Control de unidades)": what is left to quote of each line; with
// OC3 "S" no line takes more units than it has left.
class TfmReqCot : public DialogoConversion
{
    Q_OBJECT
public:
    explicit TfmReqCot(QWidget *parent = nullptr);
    // The preference read at every showing.
    QString OC3;
    // Leaving the units editor of a row.
    void SalirUnidades(int fila);

protected:
    QString proceso() const override { return {}; }
    bool lineasEditables() const override { return true; }
    QString origen() const override { return QStringLiteral("4"); }
    QString nombreVentana() const override { return QStringLiteral("TfmReqCot"); }
    void alAbrir() override;
};

} // namespace rq::conversion
