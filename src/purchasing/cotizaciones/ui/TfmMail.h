#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rq {
class Modulo;
}

namespace rq::cotizaciones {

// "Envío por mail": the mail that takes a price workbook to a supplier. The caller fills the
// mail settings, the workbook and the supplier's address, then shows it modally; "Enviar" sends
// (EnviarCorreoProveedor), says what happened and closes.
class TfmMail : public QDialog
{
    Q_OBJECT
public:
    static const QString kCaption;

    explicit TfmMail(Modulo &modulo, QWidget *parent = nullptr);

    // Set by the caller before showing; texts as the preferences keep them. MailUsuario is
    // kept but not used: the SMTP user is always the sender address.
    QString MailServidor;
    QString MailUsuario;
    QString MailContrasenia;
    QString MailCorreoEmisor;
    QString ArchivoPrecios;
    QString MailPuerto;
    QString MailSSL;
    QString MailTLS;

    QLineEdit *eCorreoProv() const { return m_eCorreoProv; }
    QLineEdit *eCC() const { return m_eCC; }
    QLineEdit *eSubject() const { return m_eSubject; }
    QPlainTextEdit *eMensaje() const { return m_eMensaje; }
    QPushButton *btnEnviar() const { return m_btnEnviar; }

    // Clears the body, CC and subject and holds the module's auto-close timer while shown.
    void FormShow();
    void btnEnviarClick();

    int exec() override;
    void done(int resultado) override;

private:
    Modulo &m_modulo;
    // Whether the auto-close timer ran when this window opened: closing gives it back as it
    // was, so a window that opened this one keeps the timer off.
    bool m_cierreAutActivo = false;
    bool m_mostrado = false;
    QLineEdit *m_eCorreoProv = nullptr;
    QLineEdit *m_eCC = nullptr;
    QLineEdit *m_eSubject = nullptr;
    QPlainTextEdit *m_eMensaje = nullptr;
    QPushButton *m_btnEnviar = nullptr;
};

} // namespace rq::cotizaciones
