#pragma once

#include "common/ui/VentanaModulo.h"

#include <QStringList>

#include <functional>

class QComboBox;

namespace rq {

// "Configuración": the printer that reports are printed on, chosen among the printers
// installed on the workstation and kept in the settings file as "Impresora".
class TfmImpresoras : public VentanaGuardarSalir
{
    Q_OBJECT
public:
    explicit TfmImpresoras(QWidget *parent = nullptr);

    // The installed printers; the operating system's list unless replaced (tests).
    std::function<QStringList()> ListarImpresoras;

    QComboBox *cbImpresoras;

    void FormShow() override;
    void tbGuardarClick() override;

private:
    QStringList m_instaladas;
};

} // namespace rq
