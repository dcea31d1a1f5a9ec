#pragma once

#include "db/Transaction.h"
#include "shell/permisos/DerechosUsuarios.h"

#include <QDialog>

#include <vector>

class QAction;
class QGroupBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace rq {

class Database;
class Modulo;
class TfmCopiaDerechos;

// "Permisos de usuarios": the grants of one host user at a time as a check-box tree built from
// the permission catalogue, saved for the user shown; the copy of another user's grants; and
// the database rights a host user needs on every table and procedure. Opened modally by the
// module window for holders of key "0". Users come from the host's configuration database,
// grants from the company database through the window's own transactions.
class TfmPermUsuarios : public QDialog
{
    Q_OBJECT
public:
    // `configuracion` is the host's configuration database (the login's IBDatabase2).
    TfmPermUsuarios(Modulo &modulo, Database &configuracion, QWidget *parent = nullptr);
    ~TfmPermUsuarios() override;

    QToolBar *tbBotonera;
    QAction *tbGuardar;
    QAction *tbSalir;
    QGroupBox *GroupBox2;    // "Usuarios"
    QTableWidget *wwDBGrid1; // the host users
    QMenu *pmUsuarios;
    QAction *Aplicarderechos;
    QGroupBox *GroupBox1;       // "Permisos <<user>>"
    QTreeWidget *TreeView1;     // the check-box tree of the user's grants
    QProgressBar *Progressbar1; // the run of "Aplicar derechos"
    QPushButton *Button1;       // "Copiar derechos..."
    TfmCopiaDerechos *fmCopiaDerechos;

    Transaction trTrans;
    Transaction trTransAux;

    // On show: catalogue check, users (first one current), caption and tree. Errors are shown.
    void CargarVentanaPermisos();
    // The tree of the current user, from the database.
    void CargarArbolPermisos();
    void wwDBGrid1RowChanged(); // another user chosen: shows that user's tree
    void tbGuardarClick();
    void tbSalirClick();
    void AplicarderechosClick();
    void Button1Click(); // "Copiar derechos...": copies another user's grants, then reloads

    int usuarioActualId() const;
    QString usuarioActualNombre() const;
    // The node of the tree with that record key (null when absent).
    QTreeWidgetItem *nodo(const QString &clave) const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void CargarUsuarios();
    void mostrarUsuario();
    std::vector<permisos::DerechoMarcado> GuardarArbolPermisos() const;

    Modulo &m_modulo;
    Transaction m_trUsuarios;
    std::vector<permisos::UsuarioHost> m_usuarios;
};

} // namespace rq
