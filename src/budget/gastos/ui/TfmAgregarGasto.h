#pragma once

#include "budget/gastos/Gastos.h"
#include "common/ui/VentanaModulo.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class QEvent;

namespace rq::presupuesto::gastos {

// How the expense windows show a rule's answer: nothing when it has no message, else an
// information box (an error box for an error).
void mostrarRespuesta(const Respuesta &r);
// The search box of the expense windows: F4 runs `buscar`; leaving it runs `salir`, and the
// focus stays when that refuses. True when the event was taken.
bool filtroCajaBusqueda(QLineEdit *caja, QEvent *evento, const std::function<void()> &buscar,
                        const std::function<bool()> &salir);

// The supplier search of the supplier box (F4 or its button), given by whoever makes the
// window (the module window gives the purchasing supplier search): shows the search with
// `texto` typed in and gives the id of the supplier chosen, 0 when none was chosen.
using BuscadorProveedor = std::function<int(const QString &texto)>;

// "Agregar gasto": finds a host charge by folio, concept and supplier and takes it in as an
// expense. `GastoAgregado` is the new expense's id after an addition (Aceptado true).
class TfmAgregarGasto : public VentanaModulo
{
    Q_OBJECT
public:
    // Throws std::invalid_argument without `buscarProveedor`: the box's search must work.
    TfmAgregarGasto(Modulo &modulo, BuscadorProveedor buscarProveedor, QWidget *parent = nullptr);

    CapturaGasto &captura() { return m_captura; }
    int GastoAgregado = 0;

    QLineEdit *eFolio;
    QComboBox *dbcConceptoCP;
    QLineEdit *dbNombreProv;
    QToolButton *btnBuscarProv;
    QPushButton *btnBuscar;
    QPushButton *btnCancelar;
    QPushButton *btnAgregar;
    QLineEdit *dbFecha;
    QLineEdit *dbDescripcion;
    QLineEdit *dbImporte;
    QLineEdit *dbImpuesto;
    QLineEdit *dbIvaRetenido;
    QLineEdit *dbIsrRetenido;
    QLineEdit *dbTotal;

    void FormShow() override;
    void FormClose() override;
    void LimpiarCaptura();
    // F4 or the search button of the supplier box.
    void BuscarProveedor();
    // Leaving the supplier box; false keeps the focus there.
    bool dbNombreProvExit();
    void btnBuscarClick();
    void btnAgregarClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void MostrarCargo();
    int conceptoActual() const;

    CapturaGasto m_captura;
    BuscadorProveedor m_buscarProveedor;
};

} // namespace rq::presupuesto::gastos
