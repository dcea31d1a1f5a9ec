#pragma once

#include "shell/dialogos/FiltrosVista.h"
#include "common/ui/VentanaModulo.h"

#include <QDate>
#include <QString>

class QDateEdit;
class QRadioButton;

namespace rq {

// "Periodo de la vista": the period of the two document lists. The caller puts the module
// window's TipoFiltro, FechaIniFiltro and FechaFinFiltro in the fields of the same names, shows
// the window and, when Aceptado, takes them back (Editar does all of it) and reopens the list.
class TfmFiltros : public VentanaGuardarSalir
{
    Q_OBJECT
public:
    explicit TfmFiltros(QWidget *parent = nullptr);

    QString TipoFiltro = QStringLiteral("T");
    QDate FechaIniFiltro;
    QDate FechaFinFiltro;

    QRadioButton *rbPeriodo;
    QRadioButton *rbTodos;
    QDateEdit *dtpFechaIni;
    QDateEdit *dtpFechaFin;

    // Shows the window modally on `periodo`; true (and `periodo` changed) after "Guardar".
    bool Editar(PeriodoVista &periodo);

    void FormShow() override;
    void rbPeriodoClick();
    void rbTodosClick();
    // Aceptado: the fields above hold the new filter.
    void tbGuardarClick() override;

private:
    void habilitarFechas(bool habilitar);
};

} // namespace rq
