#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rq {

// The connection editor: type, name, server, protocol and data folder of one stored
// connection. The login window sets ModoConexion ("A" open NombreConexion, "I" new) and the
// caption before showing it modally.
class TfmConexion : public QDialog
{
    Q_OBJECT
public:
    static const QString kDefaultDataFolder; // "C:\Corvanta datos\"

    explicit TfmConexion(QWidget *parent = nullptr);

    QString ModoConexion;
    QString NombreConexion;

    QComboBox *cbTipoConexion;
    QLineEdit *EditNombre;
    QLineEdit *EditServidor;
    QComboBox *cbProtocolo;
    QLineEdit *EditCarpetaDatos;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;
    QPushButton *btnEliminar;

    // Handlers, public so that tests drive them as the user would.
    void FormShow();
    void cbTipoConexionChange();
    void btnAceptarClick();
    void btnCancelarClick();
    void btnEliminarClick();

Q_SIGNALS:
    // The stored connections changed: the login list must be reloaded.
    void conexionesCambiadas();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool isLocal() const;
    void GuardarConexion();
    void GuardarConexionNueva();
};

} // namespace rq
