#pragma once

#include "shell/permisos/DerechosUsuarios.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace rq {

class Database;
class Transaction;

// "Copiar derechos": replaces the grants of the user the permissions window shows
// (`UsuarioDestinoId`) by those of another host user, on the permissions window's transaction,
// which it commits.
class TfmCopiaDerechos : public QDialog
{
    Q_OBJECT
public:
    TfmCopiaDerechos(Database &configuracion, Transaction &trPermisos, QWidget *parent = nullptr);

    int UsuarioDestinoId = 0;

    QLabel *Label1; // "Elija el usuario cuyos derechos desea copiar."
    QLabel *Label2; // "Nombre:"
    QComboBox *dbLUsuarios;
    QPushButton *Button1; // "Aceptar"
    QPushButton *Button2; // "Cancelar"

    // Every other host user, none chosen.
    void FormShow();
    void Button1Click(); // "Aceptar": asks, copies the chosen user's grants and closes
    void Button2Click(); // "Cancelar": closes without copying

protected:
    void showEvent(QShowEvent *event) override;

private:
    Transaction &m_trPermisos;
    Database &m_configuracion;
    std::vector<permisos::UsuarioHost> m_usuarios;
};

} // namespace rq
