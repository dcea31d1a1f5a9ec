/*
 * Dialog that mails a price workbook to a supplier. exec runs FormShow, which clears the typed
 * fields and turns off the module's auto-close timer, and done gives the timer back as it was
 * found. btnEnviarClick builds a CorreoProveedor from the public mail fields and the typed ones,
 * sends it with EnviarCorreoProveedor, reports the result and closes.
 */
#include "purchasing/cotizaciones/ui/TfmMail.h"

#include "common/modulo/Modulo.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/cotizaciones/CorreoProveedor.h"
#include "shell/preferencias/PreferenciasCorreo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq::cotizaciones {

const QString TfmMail::kCaption = QStringLiteral("Envío por mail");

// Builds the form. Cancelar goes through reject, so closing either way ends in done, which gives
// the timer back.
TfmMail::TfmMail(Modulo &modulo, QWidget *parent)
    : QDialog(parent)
    , m_modulo(modulo)
{
    setWindowTitle(kCaption);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Se adjunta el archivo en formato Excel")));
    auto *forma = new QFormLayout;
    m_eCorreoProv = new QLineEdit;
    m_eCorreoProv->setObjectName(QStringLiteral("eCorreoProv"));
    m_eCC = new QLineEdit;
    m_eCC->setObjectName(QStringLiteral("eCC"));
    m_eSubject = new QLineEdit;
    m_eSubject->setObjectName(QStringLiteral("eSubject"));
    forma->addRow(QStringLiteral("Para:"), m_eCorreoProv);
    forma->addRow(QStringLiteral("CC:"), m_eCC);
    forma->addRow(QStringLiteral("Asunto:"), m_eSubject);
    layout->addLayout(forma);
    m_eMensaje = new QPlainTextEdit;
    m_eMensaje->setObjectName(QStringLiteral("eMensaje"));
    layout->addWidget(m_eMensaje, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    m_btnEnviar = new QPushButton(QStringLiteral("Enviar"));
    m_btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    botones->addWidget(m_btnEnviar);
    botones->addWidget(cancelar);
    layout->addLayout(botones);
    connect(m_btnEnviar, &QPushButton::clicked, this, &TfmMail::btnEnviarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 380);
}

void TfmMail::FormShow()
{
    m_eMensaje->clear();
    m_eCC->clear();
    m_eSubject->clear();
    if (!m_mostrado) {
        // The timer's state is recorded only on the first FormShow since the last done. Otherwise
        // a second call would record the timer already turned off and never turn it back on.
        m_cierreAutActivo = m_modulo.tmCerrarApp().isActive();
        m_modulo.HabilitarCierreAut(false);
        m_mostrado = true;
    }
}

int TfmMail::exec()
{
    FormShow();
    return QDialog::exec();
}

// The timer is turned back on only if it ran when the window opened. Clearing m_mostrado means a
// repeated done cannot turn it on twice.
void TfmMail::done(int resultado)
{
    if (m_mostrado) {
        m_mostrado = false;
        if (m_cierreAutActivo)
            m_modulo.HabilitarCierreAut(true);
    }
    QDialog::done(resultado);
}

void TfmMail::btnEnviarClick()
{
    CorreoProveedor correo;
    // The settings are copied as the caller set them, as text. MailUsuario is not copied.
    correo.preferencias.servidor = MailServidor;
    correo.preferencias.puerto = MailPuerto;
    correo.preferencias.correoEmisor = MailCorreoEmisor;
    correo.preferencias.contrasenia = MailContrasenia;
    correo.preferencias.ssl = MailSSL;
    correo.preferencias.tls = MailTLS;
    correo.preferencias.archivoCertificados = archivoCertificadosCorreo();
    // Only the To address is trimmed. CC, subject and body go as typed.
    correo.para = m_eCorreoProv->text().trimmed();
    correo.cc = m_eCC->text();
    correo.asunto = m_eSubject->text();
    correo.mensaje = m_eMensaje->toPlainText();
    correo.archivo = ArchivoPrecios;
    // The window keeps drawing while the server is waited on; a progress offers to stop.
    const ResultadoCorreo r = EnviarCorreoProveedor(correo);
    if (r.enviado)
        dialogs().information(r.mensaje);
    else
        dialogs().warning(r.mensaje);
    // The window is accepted whether or not the mail went out; the message already says which.
    accept();
}

} // namespace rq::cotizaciones
