#pragma once

#include "purchasing/articulos/Existencia.h"
#include "common/ui/VentanaModulo.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rq {

// "Existencia del artículo": stock, committed and available units of an article per warehouse.
// The caller sets ArticuloId and shows the window.
class TfmExistenciaArts : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmExistenciaArts(QWidget *parent = nullptr);

    int ArticuloId = 0;

    QLineEdit *EditArticulo;
    QComboBox *dblcAlmacen;
    QLineEdit *EditExistencia;
    QLineEdit *EditComprometida;
    QLineEdit *EditDisponible;
    QLabel *lblUnidad1;
    QLabel *lblUnidad2;
    QLabel *lblUnidad3;
    QPushButton *btnAceptar;

    void FormShow() override;
    void FormClose() override;
    void dblcAlmacenChange();
    void btnAceptarClick();

private:
    void MostrarFiguras();

    std::unique_ptr<busquedas::Existencia> m_logica;
};

} // namespace rq
