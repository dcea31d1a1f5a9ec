#pragma once

#include "common/ui/VentanaModulo.h"
#include "purchasing/notificaciones/Notificacion.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTextBrowser;
class QWidget;

namespace rq {
class Modulo;
}

namespace rq::notificaciones {

class TfmArchivosAdjuntos;

// "Notificación": mails a summary of a requisition or request for quotation to the requesters
// of a department and records every mail (`Notificacion` holds the process and its rules).
// The plain form shows the text, which the user may edit; the HTML form shows the preview in a
// read-only browser that follows no link and runs no script.
class TfmNotificacion : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmNotificacion(QWidget *parent = nullptr);
    ~TfmNotificacion() override;

    // A new process for the caller's document: false (after the message) when the database
    // refused it.
    bool Preparar(Modulo &modulo, EntornoNotificacion entorno, const SolicitudNotificacion &s);
    // Preparar, then the window modally.
    void Mostrar(Modulo &modulo, EntornoNotificacion entorno, const SolicitudNotificacion &s);
    // The process of the showing; null once the window closed.
    Notificacion *notificacion() const { return m_notificacion.get(); }

    // ---- Handlers ----
    void dbcDeptosCloseUp(int indice);
    // A click on the "Sel." box of a row.
    void dbgNotificadosMarcar(int fila, bool seleccion);
    void Button6Click(); // "Adjuntar archivos": the files sent with the mail
    void Button3Click(); // "Enviar": mails the chosen recipients
    void Button2Click(); // "Cancelar": closes without sending
    void FormClose() override;

    QComboBox *dbcDeptos() const { return m_dbcDeptos; }
    QLineEdit *eUsuario() const { return m_eUsuario; }
    QLineEdit *dbeCC() const { return m_dbeCC; }
    QTableWidget *dbgNotificados() const { return m_dbgNotificados; }
    QPlainTextEdit *mMensaje() const { return m_mMensaje; }
    QTextBrowser *WebBrowser1() const { return m_webBrowser; } // the HTML body's preview
    QWidget *pnTexto() const { return m_pnTexto; }
    QWidget *pnHtml() const { return m_pnHtml; }
    QLabel *lblAutWeb() const { return m_lblAutWeb; }
    QLabel *lblTotArchivos() const { return m_lblTotArchivos; }
    TfmArchivosAdjuntos &fmArchivosAdjuntos();

private:
    void mostrarNotificados();
    void mostrarArchivos();

    std::unique_ptr<Notificacion> m_notificacion;
    TfmArchivosAdjuntos *m_fmArchivosAdjuntos = nullptr;
    QComboBox *m_dbcDeptos = nullptr;
    QLineEdit *m_eUsuario = nullptr;
    QLineEdit *m_dbeCC = nullptr;
    QTableWidget *m_dbgNotificados = nullptr;
    QWidget *m_pnTexto = nullptr;
    QPlainTextEdit *m_mMensaje = nullptr;
    QWidget *m_pnHtml = nullptr;
    QTextBrowser *m_webBrowser = nullptr;
    QLabel *m_lblAutWeb = nullptr;
    QLabel *m_lblTotArchivos = nullptr;
    QPushButton *m_button6 = nullptr;
    QPushButton *m_button3 = nullptr;
    QPushButton *m_button2 = nullptr;
    bool m_mostrando = false;
};

} // namespace rq::notificaciones
