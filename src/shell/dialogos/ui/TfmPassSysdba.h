#pragma once

#include "common/ui/VentanaModulo.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace rq {

// "Contraseña de SYSDBA": the database administrator's password, asked before the module's
// documents are emptied. Ends accepted only when a private connection to the company database
// was made as SYSDBA with what was typed.
class TfmPassSysdba : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmPassSysdba(QWidget *parent = nullptr);

    QLineEdit *EditUsuario;
    QLineEdit *EditContrasenia;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;

    void FormShow() override;
    void btnAceptarClick();
    void btnCancelarClick();
};

// The menu item "Herramientas" > "Inicializar módulo": asks for the administrator's password and
// then empties the module's documents in one transaction. `reabrirVista` runs after a
// successful initialisation, before its message, so that the list shows the emptied view.
// True when the documents were deleted.
bool Inicializar1Click(TfmPassSysdba &fmPassSysdba, const std::function<void()> &reabrirVista);

} // namespace rq
