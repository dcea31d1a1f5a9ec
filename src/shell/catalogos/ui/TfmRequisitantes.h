#pragma once

#include "shell/catalogos/Requisitantes.h"

#include "common/ui/Barra.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

namespace rq {

// The requester window ("Requisitante"). The caller sets the requester (AbrirRequisitante)
// and shows it modally. Host users are listed from the configuration database the login keeps
// open, unless another transaction on it is given.
class TfmRequisitantes : public QDialog, public catalogos::BarraCatalogo
{
    Q_OBJECT
public:
    explicit TfmRequisitantes(QWidget *parent = nullptr);
    TfmRequisitantes(catalogos::Requisitantes::FuenteUsuarios usuariosHost,
                     QWidget *parent = nullptr);

    // The requester to open; 0 (no row) for a new one.
    void AbrirRequisitante(int requisitanteId);
    catalogos::Requisitantes &requisitantes() { return m_logica; }

    QComboBox *cbUsuario;
    QLineEdit *EditNombre;
    QLineEdit *EditMail;
    QComboBox *cbDepartamento;

    // Handlers, public so that tests drive them as the user would.
    void FormShow();
    void tbActualizarClick();
    void tbGuardarClick();
    void tbEliminarClick();
    void tbSalirClick();

    void done(int result) override;

Q_SIGNALS:
    // The window closed: the module window refreshes its requester list, re-applies its saved
    // sort and goes to the requester of the host user `usuarioRequisitante`.
    void refrescarRequisitantes(const QString &usuarioRequisitante);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void MostrarDatos();
    void LeerDatos();
    void HabilitarEdicion();

    catalogos::Requisitantes m_logica;
};

} // namespace rq
