#pragma once

#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;

namespace rq {
class Modulo;
namespace catalogos {
class RejillaEditable;
}
} // namespace rq

namespace rq::cotizaciones {

class Cotizacion;
class PreciosProveedores;
class RejillaLineas;
class TfmMail;

// The tab "Cotización a 3 proveedores" of the request window: the three suppliers with their
// key and name edits, each one's workbook buttons (export, import, mail), the grid of their
// prices (a double click on a supplier's price column takes that supplier's prices) and the
// preview of the price comparison. Handlers call PreciosProveedores and show what it answers.
// The prices grid shares the keys of the request's lines grid and the articles' pop-up menu:
// they act on the line of its current row, which becomes the lines grid's current line.
class PestanaPrecios : public QWidget
{
    Q_OBJECT
public:
    // `lineas` is the window's lines grid and `menuArticulos` its pop-up menu "Modificar
    // artículo" / "Nuevo artículo"; both outlive the tab.
    PestanaPrecios(Cotizacion &documento, Modulo &modulo, RejillaLineas &lineas,
                   QMenu *menuArticulos, QWidget *parent = nullptr);

    // The folder where "Precios_<FOLIO>.xlsx" is proposed and where the mailed workbook is
    // written: the program's working folder unless set.
    QString CarpetaTrabajo;
    // Run after the request's lines changed here (a choice or an import): the window shows them.
    std::function<void()> AlCambiarLineas;
    // "Vista preliminar": previews the template "ComparativoPrecios".
    std::function<void()> VistaPreliminar;

    // Shows the request's suppliers and what the window's state allows.
    void Refrescar();
    // Showing the tab while the request is editable reads the prices again.
    void tsPreciosShow();

    // n is the supplier, 1 to 3.
    void dbClaveProvExit(int n);
    void dbNombreProvExit(int n);
    void dbClaveProvCustomDlg(int n);
    void dbNombreProvCustomDlg(int n);
    void btnExpProvClick(int n);
    void btnImpClick(int n);
    void btnMailClick(int n);
    // A double click on the grid's column `columna` of the row `fila`.
    void dbgPreciosDblClick(int fila, int columna);

    QLineEdit *dbClaveProv(int n) const { return m_claves[n - 1]; }
    QLineEdit *dbNombreProv(int n) const { return m_nombres[n - 1]; }
    QPushButton *btnExpProv(int n) const { return m_exportar[n - 1]; }
    QPushButton *btnImp(int n) const { return m_importar[n - 1]; }
    QPushButton *btnMail(int n) const { return m_correo[n - 1]; }
    QPushButton *ToolButton2() const { return m_vistaPreliminar; } // "Vista preliminar"
    catalogos::RejillaEditable *dbgPrecios() const { return m_dbgPrecios; }
    TfmMail &fmMail() { return *m_fmMail; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PreciosProveedores &precios();
    bool mostrar(const ResultadoReglaCotizacion &r);
    QString carpeta() const;
    void buscarProveedor(int n, bool porClave);
    void lineasCambiadas();
    // The line of the grid's current row becomes the current line of the lines grid.
    void seguirLinea();

    Cotizacion &m_documento;
    Modulo &m_modulo;
    RejillaLineas &m_lineas;
    QMenu *m_menuArticulos;
    QLineEdit *m_claves[3] = {};
    QLineEdit *m_nombres[3] = {};
    QPushButton *m_exportar[3] = {};
    QPushButton *m_importar[3] = {};
    QPushButton *m_correo[3] = {};
    QPushButton *m_vistaPreliminar = nullptr;
    catalogos::RejillaEditable *m_dbgPrecios = nullptr;
    TfmMail *m_fmMail = nullptr;
    // While a search window is up, the edit that opened it does not run its exit rule.
    bool m_buscando = false;
};

} // namespace rq::cotizaciones
