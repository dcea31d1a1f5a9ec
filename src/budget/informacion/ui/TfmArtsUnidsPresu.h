#pragma once

#include "budget/informacion/ListasPresupuesto.h"
#include "common/ui/Barra.h"
#include "common/ui/VentanaModulo.h"

class QComboBox;
class QLabel;
class QTabWidget;

namespace rq {
class Database;
namespace catalogos {
class RejillaEditable;
}
} // namespace rq

namespace rq::presupuesto {

// "Presupuesto de unidades por artículo": the unit budgets of the year chosen, with the units
// the year's requisitions and requests supplied of each article. Read-only until "Actualizar".
class TfmArtsUnidsPresu : public VentanaModulo, public catalogos::BarraCatalogo
{
    Q_OBJECT
public:
    explicit TfmArtsUnidsPresu(Database &database, QWidget *parent = nullptr);

    ArtsUnidsPresu &lista() { return m_lista; }
    QComboBox *dblcAno;
    QTabWidget *pcPrincipal;
    catalogos::RejillaEditable *dbgRegistros;
    QAction *miActualizarCatalogo;

    void FormShow() override;
    void FormClose() override;
    // Reopens the list on the year shown and returns to the row it stood on.
    void RefrescarRegistros();
    void dblcAnoChange();
    // The grid's corner button: asks for the filter texts and applies them.
    void dbgRegistrosCornerClick();
    // Shows only the rows whose article name, unit and units contain the texts given (case
    // ignored); empty texts filter nothing.
    void FiltrarRegistros(const QString &articulo, const QString &unidad, const QString &unidades);
    void tbActualizarClick();
    void tbEliminarClick();
    void tbGuardarClick();
    void tbSalirClick();

private:
    ArtsUnidsPresu m_lista;
};

// "Artículos por departamento": the articles and article lines each department may request.
class TfmDeptosArts : public VentanaModulo, public catalogos::BarraCatalogo
{
    Q_OBJECT
public:
    explicit TfmDeptosArts(Database &database, QWidget *parent = nullptr);

    DeptosArts &lista() { return m_lista; }
    QComboBox *dblcRequisitante;
    QTabWidget *pcPrincipal;
    catalogos::RejillaEditable *dbgArticulos;
    catalogos::RejillaEditable *dbgLineas;
    QLabel *lblNota;
    QAction *miActualizarCatalogo;

    void FormShow() override;
    void FormClose() override;
    void RefrescarRegistros();
    void dblcRequisitanteCloseUp(int indice);
    void tbActualizarClick();
    void tbEliminarClick();
    void tbGuardarClick();
    void tbSalirClick();

private:
    void mostrarDepartamentos();

    DeptosArts m_lista;
};

} // namespace rq::presupuesto
