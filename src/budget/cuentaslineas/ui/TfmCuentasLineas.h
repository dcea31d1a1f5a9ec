#pragma once

#include "budget/cuentaslineas/ConfiguracionCuentas.h"
#include "common/ui/VentanaModulo.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace rq {
class Modulo;
namespace catalogos {
class RejillaEditable;
}
} // namespace rq

namespace rq::presupuesto::cuentaslineas {

// "Configuración de cuentas por línea": the department → cost centre rules and the article
// line → account rules in two grids, with "Guardar y salir", "Importar" and "Cancelar y salir".
// Everything lives in the window's transaction until "Guardar y salir" commits it.
class TfmCuentasLineas : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmCuentasLineas(Modulo &modulo, QWidget *parent = nullptr);
    ~TfmCuentasLineas() override;

    void FormShow() override;
    void ToolButton1Click(); // "Guardar y salir": commits both grids and closes
    void ToolButton2Click(); // "Cancelar y salir": closes, asking before dropping changes
    void ToolButton3Click(); // "Importar": opens the rule importer below
    // The close request: false keeps the window open.
    bool FormCloseQuery();
    void reject() override;

    ConfiguracionCuentasLineas &configuracion() { return m_configuracion; }

    QTabWidget *PageControl1;              // the two grids' tabs
    catalogos::RejillaEditable *wwDBGrid1; // "Departamentos-Centros de costo"
    catalogos::RejillaEditable *wwDBGrid2; // "Líneas de artículos-Cuentas contables"
    QToolButton *ToolButton1;              // "Guardar y salir"
    QToolButton *ToolButton2;              // "Cancelar y salir"
    QToolButton *ToolButton3;              // "Importar"

private:
    Modulo &m_modulo;
    ConfiguracionCuentasLineas m_configuracion;
};

// "Importador cuentas por línea": loads rules from a workbook into the editor's transaction.
class TfmImpCtasLineas : public VentanaModulo
{
    Q_OBJECT
public:
    TfmImpCtasLineas(ConfiguracionCuentasLineas &configuracion, QWidget *parent = nullptr);

    void FormShow() override;
    void Button1Click(); // "Importar": the workbook of ePath into the editor's rules
    void Button2Click(); // "Cancelar": closes
    void Button3Click(); // "...": picks the workbook

    QLineEdit *ePath;
    QPlainTextEdit *mLayout;
    QPushButton *Button1; // "Importar"
    QPushButton *Button2; // "Cancelar"
    QPushButton *Button3; // "..." beside ePath

private:
    ConfiguracionCuentasLineas &m_configuracion;
};

} // namespace rq::presupuesto::cuentaslineas
