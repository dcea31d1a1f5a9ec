#pragma once

#include "purchasing/articulos/Busquedas.h"
#include "common/ui/VentanaModulo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace rq {

// A search window over a supplier or article list. The caller sets `Origen` (and, for an
// article search, `DepartamentoId`), puts its text into `eClave`, runs ArmarBusqueda and shows
// the window modally; afterwards Seleccion() tells what was chosen and for which field of
// which caller (nothing when the window was cancelled). Options, filter and text stay from one
// showing to the next.
class TfmBusqueda : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmBusqueda(busquedas::TipoBusqueda tipo, QWidget *parent = nullptr);

    QString Origen;
    int DepartamentoId = 0;

    QLabel *lblClave;
    QLineEdit *eClave;
    QCheckBox *cbCoincidir;
    QCheckBox *cbPalabras;
    QCheckBox *cbFiltro;
    QComboBox *dblcFiltro;
    QLabel *lblLista;
    QTableView *dbgResultado;
    QPushButton *btnBuscar;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;
    // Article searches only (null otherwise).
    QCheckBox *cbImagen = nullptr;
    QLabel *imgArticulo = nullptr;

    busquedas::Busqueda &busqueda() { return m_busqueda; }
    // What the last showing handed back.
    const busquedas::Seleccion &Seleccion() const { return m_seleccion; }

    // Rebuilds the list statement from the window's options and the caller's members.
    void ArmarBusqueda();
    // Opens the list with the statement last built and the filter combo's list.
    void AbrirLista();
    void EnfocarResultado();
    void DevolverSeleccion();

    // Handlers, public so that tests drive them.
    void FormShow() override;
    void FormClose() override;
    void btnBuscarClick();
    void cbImagenClick();
    void MostrarImagen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int filaActual() const;

    busquedas::Busqueda m_busqueda;
    busquedas::Seleccion m_seleccion;
};

class TfmBuscProvNom : public TfmBusqueda
{
    Q_OBJECT
public:
    explicit TfmBuscProvNom(QWidget *parent = nullptr)
        : TfmBusqueda(busquedas::TipoBusqueda::ProveedorPorNombre, parent)
    {}
};

class TfmBuscProvClave : public TfmBusqueda
{
    Q_OBJECT
public:
    explicit TfmBuscProvClave(QWidget *parent = nullptr)
        : TfmBusqueda(busquedas::TipoBusqueda::ProveedorPorClave, parent)
    {}
};

class TfmBuscArtNom : public TfmBusqueda
{
    Q_OBJECT
public:
    explicit TfmBuscArtNom(QWidget *parent = nullptr)
        : TfmBusqueda(busquedas::TipoBusqueda::ArticuloPorNombre, parent)
    {}
};

class TfmBuscArtClave : public TfmBusqueda
{
    Q_OBJECT
public:
    explicit TfmBuscArtClave(QWidget *parent = nullptr)
        : TfmBusqueda(busquedas::TipoBusqueda::ArticuloPorClave, parent)
    {}
};

} // namespace rq
