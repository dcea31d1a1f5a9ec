#pragma once

#include "purchasing/articulos/Articulo.h"
#include "common/ui/VentanaModulo.h"

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace rq {

namespace catalogos {
class RejillaEditable;
}

// "Artículo": creates (ArticuloId 0) or changes a host article with its keys and taxes. The
// caller sets ArticuloId and shows the window modally; "Guardar" commits and closes, every
// other close rolls back.
class TfmArticulo : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmArticulo(QWidget *parent = nullptr);

    int ArticuloId = 0;

    QToolButton *tbGuardar;
    QToolButton *tbSalir;
    QTabWidget *PageControl1; // its one tab, "General"
    QLineEdit *EditNombre;
    QComboBox *dblcLinea;
    QLineEdit *EditUnidadMedida;
    QLineEdit *EditUnidadCompra;
    QLineEdit *EditContenido;
    QLabel *lblUnidadVenta;
    QCheckBox *cbAlmacenable;
    QCheckBox *cbJuego;
    QCheckBox *cbPedimentos;
    QComboBox *cbTipoImportacion;
    QLineEdit *EditArancel;
    QComboBox *cbEstatus;
    QGroupBox *rgSeguimiento;
    QRadioButton *rbNormal;
    QRadioButton *rbLotes;
    QRadioButton *rbSeries;
    QLineEdit *EditDiasGarantia;
    catalogos::RejillaEditable *dbgClaves;
    catalogos::RejillaEditable *dbgImpuestos;
    QMenu *pmClaves;
    QAction *miUltimaClave;
    QAction *miUltimaClaveLinea;

    // The article being edited, from FormShow to FormClose.
    busquedas::Articulo &articulo() { return *m_logica; }

    // Handlers, public so that tests drive them as the user would.
    void FormShow() override;
    void FormClose() override;
    // Leaving "Nombre:"; false when the focus stays there.
    bool EditNombreExit();
    void EditUnidadMedidaExit();
    void tbGuardarClick();
    void tbSalirClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *crearGeneral();
    void conectarControles();
    void MostrarArticulo();

    std::unique_ptr<busquedas::Articulo> m_logica;
    bool m_saliendoNombre = false;
};

} // namespace rq
