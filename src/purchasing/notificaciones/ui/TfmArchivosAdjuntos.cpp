/*
 * Lists the files attached to one sending process in a read-only, one-column table. `Abrir` builds
 * a new `ArchivosAdjuntos` on the database and loads the process. Each button then calls into that
 * object and redraws through `mostrar`, which rebuilds the table from `Filas` and the label from
 * `Conteo`. "Aceptar" closes only when `Aceptar` succeeded, and `FormClose` calls `Cerrar` and
 * drops the object, so each showing needs a new `Abrir`. Database errors are shown as the server's
 * message and leave the dialog open.
 */
#include "purchasing/notificaciones/ui/TfmArchivosAdjuntos.h"

#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rq::notificaciones {

TfmArchivosAdjuntos::TfmArchivosAdjuntos(QWidget *parent)
    : VentanaModulo(parent)
{
    setWindowTitle(QStringLiteral("Adjuntar archivos al correo"));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Adjuntar archivos"));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    layout->addWidget(titulo);
    m_dbgArchivos = new QTableWidget(0, 1);
    m_dbgArchivos->setObjectName(QStringLiteral("dbgArchivos"));
    m_dbgArchivos->setHorizontalHeaderLabels({QStringLiteral("Archivo")});
    m_dbgArchivos->horizontalHeader()->setStretchLastSection(true);
    // Rows change only through the buttons, never by editing a cell.
    m_dbgArchivos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dbgArchivos->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_dbgArchivos, 1);
    m_lblConteo = new QLabel;
    layout->addWidget(m_lblConteo);
    auto *agregar = new QPushButton(QStringLiteral("Agregar"));
    auto *eliminar = new QPushButton(QStringLiteral("Eliminar"));
    auto *aceptar = new QPushButton(QStringLiteral("Aceptar"));
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"));
    layout->addLayout(filaBotones({agregar, eliminar, aceptar, cancelar}));
    connect(agregar, &QPushButton::clicked, this, &TfmArchivosAdjuntos::btnAgregarClick);
    connect(eliminar, &QPushButton::clicked, this, &TfmArchivosAdjuntos::btnEliminarClick);
    connect(aceptar, &QPushButton::clicked, this, &TfmArchivosAdjuntos::btnAceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &TfmArchivosAdjuntos::btnCancelarClick);
    resize(560, 360);
}

TfmArchivosAdjuntos::~TfmArchivosAdjuntos() = default;

bool TfmArchivosAdjuntos::Abrir(Database &database, int procesoId)
{
    // Replaces any object left from an earlier showing, so no previous list survives.
    m_archivos = std::make_unique<ArchivosAdjuntos>(database);
    try {
        m_archivos->Abrir(procesoId);
    } catch (const DbError &e) {
        dialogs().information(mensajeServidor(e));
        // Once dropped, every handler sees null and does nothing.
        m_archivos.reset();
        return false;
    }
    mostrar();
    return true;
}

void TfmArchivosAdjuntos::Mostrar(Database &database, int procesoId)
{
    if (Abrir(database, procesoId))
        exec();
}

void TfmArchivosAdjuntos::mostrar()
{
    // Cleared first, so a null object leaves an empty table.
    m_dbgArchivos->setRowCount(0);
    if (!m_archivos)
        return;
    const std::vector<Row> &filas = m_archivos->Filas();
    m_dbgArchivos->setRowCount(int(filas.size()));
    for (int i = 0; i < int(filas.size()); ++i)
        m_dbgArchivos->setItem(
            i, 0, new QTableWidgetItem(filas[size_t(i)][QStringLiteral("RUTA")].asString()));
    m_lblConteo->setText(m_archivos->Conteo());
}

void TfmArchivosAdjuntos::btnAgregarClick()
{
    if (!m_archivos)
        return;
    const QString ruta = dialogs().openFile(QStringLiteral("Adjuntar archivos"), programFolder(),
                                            QStringLiteral("*.*"));
    // An empty path means the file dialog was cancelled.
    if (ruta.isEmpty())
        return;
    try {
        // A non-empty return is a notice to show. The table is redrawn after either outcome.
        const QString aviso = m_archivos->Agregar(ruta);
        if (!aviso.isEmpty())
            dialogs().information(aviso);
    } catch (const DbError &e) {
        dialogs().information(mensajeServidor(e));
    }
    mostrar();
}

void TfmArchivosAdjuntos::btnEliminarClick()
{
    if (!m_archivos)
        return;
    try {
        // `currentRow` is -1 when nothing is selected, and it is passed on unchanged.
        m_archivos->Eliminar(m_dbgArchivos->currentRow());
    } catch (const DbError &e) {
        dialogs().information(mensajeServidor(e));
    }
    mostrar();
}

void TfmArchivosAdjuntos::btnAceptarClick()
{
    if (!m_archivos)
        return;
    try {
        m_archivos->Aceptar();
    } catch (const DbError &e) {
        dialogs().information(mensajeServidor(e));
        // On failure the dialog stays open, so the user may retry or cancel.
        return;
    }
    close();
}

void TfmArchivosAdjuntos::btnCancelarClick()
{
    // Cancel only closes; `FormClose` does the `Cerrar`.
    close();
}

void TfmArchivosAdjuntos::FormClose()
{
    if (m_archivos)
        m_archivos->Cerrar();
    m_archivos.reset();
}

} // namespace rq::notificaciones
