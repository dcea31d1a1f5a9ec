#pragma once

#include "common/ui/VentanaModulo.h"
#include "purchasing/notificaciones/Notificacion.h"

#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

namespace rq {
class Database;
}

namespace rq::notificaciones {

// "Adjuntar archivos al correo": the files of one sending process, in the dialog's own
// transaction; what is added or deleted is kept only through "Aceptar".
class TfmArchivosAdjuntos : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmArchivosAdjuntos(QWidget *parent = nullptr);
    ~TfmArchivosAdjuntos() override;

    // Opens the process's list and shows the dialog modally.
    void Mostrar(Database &database, int procesoId);
    // The list of the process read afresh (what Mostrar does before showing); false after the
    // message when the database refused.
    bool Abrir(Database &database, int procesoId);

    void btnAgregarClick();
    void btnEliminarClick();
    void btnAceptarClick();
    void btnCancelarClick();
    void FormClose() override;

    QTableWidget *dbgArchivos() const { return m_dbgArchivos; }
    QLabel *lblConteo() const { return m_lblConteo; }
    ArchivosAdjuntos *archivos() const { return m_archivos.get(); }

private:
    void mostrar();

    std::unique_ptr<ArchivosAdjuntos> m_archivos;
    QTableWidget *m_dbgArchivos = nullptr;
    QLabel *m_lblConteo = nullptr;
};

} // namespace rq::notificaciones
