#pragma once

#include "shell/dialogos/FiltrosVista.h"
#include "common/ui/VentanaModulo.h"

#include <QList>
#include <QString>

class QComboBox;
class QRadioButton;

namespace rq {

// "Filtrar por departamento": the department of the two document lists. The caller puts the
// module window's FiltroDepartamento in the field of the same name, shows the window and, when
// Aceptado, takes it back (Editar does all of it) and reopens the list.
class TfmFiltroDepartamento : public VentanaGuardarSalir
{
    Q_OBJECT
public:
    explicit TfmFiltroDepartamento(QWidget *parent = nullptr);

    // A department name, "%" for every department; empty also lists every department.
    QString FiltroDepartamento = QStringLiteral("%");

    QRadioButton *rbTodos;
    QRadioButton *rbDepartamento;
    QComboBox *dblcDepartamento;

    bool Editar(QString &filtroDepartamento);

    // Reopens the department list (on the module window's company database) and shows the
    // filter.
    void FormShow() override;
    // The department pick was closed on a choice.
    void dblcDepartamentoCloseUp();
    void tbGuardarClick() override;

    const QList<Departamento> &departamentos() const { return m_departamentos; }

private:
    QList<Departamento> m_departamentos;
};

} // namespace rq
