#pragma once

#include "common/ui/VentanaModulo.h"
#include "db/Transaction.h"
#include "purchasing/comparativos/Comparativos.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace rq {

class Modulo;

// "Reporte Comparativo de precios": the prices quoted for one requisition's requests, or the
// open requests of a period as a matrix. Read only, in a transaction of its own from showing
// to "Salir".
class TfmRptCompPrecios : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmRptCompPrecios(Modulo &modulo, QWidget *parent = nullptr);

    void FormShow() override;
    void FormClose() override;

    void rbTodosClick();
    void rbUnArticuloClick();
    // An article picked from the drop-down of either box.
    void ArticuloElegido(comparativos::BusquedaArticulo caja, int indice);
    // Leaving a box with a typed text: false (and the message) when it names no article.
    bool ClaveArtExit();
    bool NombreArtExit();
    // F4 in the key box: the article search by key, opened on the box's text with its matches
    // shown; the key chosen goes into the box and is looked up as when leaving it.
    void dblcdClaveArtCustomDlg();
    void eFolioChange();
    void eFolioExit();
    // "I" print, "V" preview, "D" design the active tab's template.
    void Imprimir(const QString &modo);
    void btnSalirClick();

    int articuloElegido() const { return m_articuloId; }

    QTabWidget *pcReportes;
    QComboBox *dblcFolioRq;
    QRadioButton *rbTodos;
    QRadioButton *rbUnArticulo;
    QComboBox *dblcdClaveArt;
    QComboBox *dblcdNombreArt;
    QPushButton *btnDisenio;
    QDateEdit *dtpFechaIni;
    QDateEdit *dtpFechaFin;
    QRadioButton *rbTodosFolios;
    QRadioButton *rbUnFolio;
    QLineEdit *eFolio;
    QPushButton *btnDisenioMat;
    QPushButton *btnImprimir;
    QPushButton *btnVistaPrevia;
    QPushButton *btnSalir;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostrarArticulo(const comparativos::ArticuloComparativo &articulo);
    bool salirDeCaja(comparativos::BusquedaArticulo caja);

    Modulo &m_modulo;
    Transaction m_tr;
    QList<comparativos::FolioDocumento> m_folios;
    QList<comparativos::ArticuloComparativo> m_porClave;
    QList<comparativos::ArticuloComparativo> m_porNombre;
    int m_articuloId = 0;
    // While the search is open the key box loses the focus: that is no leaving of the box.
    bool m_buscandoClave = false;
};

} // namespace rq
