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
    void ToolButton1Click(); // "Guardar y salir"
    void ToolButton2Click(); // "Cancelar y salir"
    void ToolButton3Click(); // "Importar"
    // The close request: false keeps the window open.
    bool FormCloseQuery();
    void reject() override;

    ConfiguracionCuentasLineas &configuracion() { return m_configuracion; }

    QTabWidget *PageControl1;
    catalogos::RejillaEditable *wwDBGrid1;
    catalogos::RejillaEditable *wwDBGrid2;
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;
    QToolButton *ToolButton3;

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
    void Button1Click(); // "Importar"
    void Button2Click(); // "Cancelar"
    void Button3Click(); // "..."

    QLineEdit *ePath;
    QPlainTextEdit *mLayout;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;

private:
    ConfiguracionCuentasLineas &m_configuracion;
};

} // namespace rq::presupuesto::cuentaslineas
