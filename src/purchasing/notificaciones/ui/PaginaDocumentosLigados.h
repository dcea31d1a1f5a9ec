#pragma once

#include "purchasing/notificaciones/ArchivosCotizacion.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace rq {
class Transaction;
namespace catalogos {
class RejillaEditable;
}
} // namespace rq

namespace rq::notificaciones {

// The "Documentos ligados" tab of the request window: the files linked to the request, with
// the name of each and its file, chosen and copied into the attachments folder while the
// request is editable, and opened with the program the system gives its kind.
class PaginaDocumentosLigados : public QWidget
{
    Q_OBJECT
public:
    // The rows live in the request's transaction `tr`.
    explicit PaginaDocumentosLigados(Transaction &tr, QWidget *parent = nullptr);
    ~PaginaDocumentosLigados() override;

    ArchivosCotizacion &archivos() { return m_archivos; }

    // The button of dbBuscaArchivo: the folder, the file, the question and the copy.
    void dbBuscaArchivoCustomDlg();
    // F5 on the grid and "Buscar archivo": the current file, opened when it may be.
    void AbrirArchivo();
    // Shows the current row's name and file in the edits and what may be changed.
    void Refrescar();

    catalogos::RejillaEditable *dbgArchivos() const { return m_dbgArchivos; }
    QLineEdit *dbeNombreArchivo() const { return m_dbeNombreArchivo; }
    QLineEdit *dbBuscaArchivo() const { return m_dbBuscaArchivo; }
    QPushButton *btnBuscarArchivo() const { return m_btnBuscarArchivo; }

    // Opens a file with the program the system gives its kind; the system's by default.
    std::function<bool(const QString &ruta)> AbrirConSistema;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ArchivosCotizacion m_archivos;
    catalogos::RejillaEditable *m_dbgArchivos;
    QLineEdit *m_dbeNombreArchivo;
    QLineEdit *m_dbBuscaArchivo;
    QAction *m_elegir;
    QPushButton *m_btnBuscarArchivo;
};

} // namespace rq::notificaciones
