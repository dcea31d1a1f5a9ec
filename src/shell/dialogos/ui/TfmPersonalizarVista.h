#pragma once

#include "shell/dialogos/ColumnasVista.h"
#include "common/ui/VentanaModulo.h"

#include <QList>

class QLabel;
class QListWidget;
class QPushButton;

namespace rq {

// "Personalizar la vista": which columns of the central list are shown. The view switcher
// loads the current view's columns at every switch (CargarVista, or Limpiar plus AgregarColumna
// per column) and then applies them (AplicarColumnas); the list button "Personalizar vista"
// shows the window, whose "Aceptar" applies the user's choice.
class TfmPersonalizarVista : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmPersonalizarVista(QWidget *parent = nullptr);

    QLabel *Label1; // "Seleccione los campos a mostrar: "
    QListWidget *lcbColumnas;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;

    // ---- Operations of the view switcher ----
    void Limpiar();
    void AgregarColumna(const QString &vista, const QString &columna, const QString &modo,
                        const QString &fija, int indice);
    void GuardarColumna(const QString &vista, const QString &columna, const QString &valor);
    // Stores every item under the current view's title and tells the list which of its fields
    // to show (columnasAplicadas); also returns that.
    QList<bool> AplicarColumnas();
    void CargarVista(const DescripcionVista &descripcion);

    const ColumnasVista &columnas() const { return m_columnas; }

    void FormShow() override;
    void btnAceptarClick();
    void btnCancelarClick();

Q_SIGNALS:
    // The i-th field of the list's data set is shown when visibles[i] is true.
    void columnasAplicadas(const QList<bool> &visibles);

private:
    void mostrarElementos();

    ColumnasVista m_columnas;
    bool m_llenando = false;
};

} // namespace rq
