#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rq {
class Modulo;
}

namespace rq::seguimiento {

// A folio asked for by the locate windows: one edit "Folio:" in its group, "Aceptar" and
// "Cancelar". Shown modally by Localizar, which gives the folio normalised to the module's
// nine characters, or nothing when the user cancelled or the folio is empty or all zeros.
// The module's auto-close is off while it is shown.
class TfmLocalizarFolio : public QDialog
{
    Q_OBJECT
public:
    TfmLocalizarFolio(Modulo &modulo, const QString &titulo, const QString &grupo, QWidget *parent);

    QLineEdit *eFolio() const { return m_eFolio; }
    QPushButton *btnAceptar() const { return m_aceptar; }
    QPushButton *btnCancelar() const { return m_cancelar; }

    QString Localizar();
    // "Aceptar": the folio normalised and written back, the window closed.
    void btnAceptarClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    Modulo &m_modulo;
    QLineEdit *m_eFolio = nullptr;
    QPushButton *m_aceptar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QString m_folio;
};

// "Localizar una Requisición". `Origen` ("PRINCIPAL" or "CANCELACION") says which list the
// opener positions on the folio Localizar gives.
class TfmLocReq : public TfmLocalizarFolio
{
    Q_OBJECT
public:
    explicit TfmLocReq(Modulo &modulo, QWidget *parent = nullptr);
    QString Origen = QStringLiteral("PRINCIPAL");
};

// "Localizar una Solicitud de Cotización".
class TfmLocCot : public TfmLocalizarFolio
{
    Q_OBJECT
public:
    explicit TfmLocCot(Modulo &modulo, QWidget *parent = nullptr);
};

} // namespace rq::seguimiento
