/*
 * Shows a document's sent notifications in a read-only grid and the sent message on a double
 * click. Abrir fills it, and the rows it read are kept so the message, which has no column, can be
 * found by row.
 */
#include "purchasing/notificaciones/ui/ListaNotificaciones.h"

#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/notificaciones/TablasNotificacion.h"
#include "shell/dialogos/ui/TfmMensaje.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rq::notificaciones {

ListaNotificaciones::ListaNotificaciones(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_dbgNotificaciones = new QTableWidget(0, 6, this);
    m_dbgNotificaciones->setObjectName(QStringLiteral("dbgNotificaciones"));
    m_dbgNotificaciones->setHorizontalHeaderLabels(
        {QStringLiteral("Notificó"), QStringLiteral("Notificaron a"),
         QStringLiteral("Departamento"), QStringLiteral("Correo"), QStringLiteral("Con copia para"),
         QStringLiteral("Notificación")});
    m_dbgNotificaciones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dbgNotificaciones->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Widths are in characters: with a '0' 7 pixels wide, the 19-character first column is 133
    // pixels.
    const int caracter = m_dbgNotificaciones->fontMetrics().horizontalAdvance(u'0');
    const int anchos[] = {19, 23, 20, 30, 25, 20};
    for (int c = 0; c < 6; ++c)
        m_dbgNotificaciones->setColumnWidth(c, anchos[c] * caracter);
    layout->addWidget(m_dbgNotificaciones, 1);
    layout->addWidget(
        new QLabel(QStringLiteral("Con doble clic se puede ver el mensaje enviado.")));
    connect(m_dbgNotificaciones, &QTableWidget::cellDoubleClicked, this,
            [this](int fila, int) { dbgNotificacionesDblClick(fila); });
    // The default shows the message in a modal message window; a caller can replace this function.
    MostrarMensaje = [this](const QString &mensaje) {
        TfmMensaje ventana(window());
        ventana.Mostrar(mensaje);
    };
}

void ListaNotificaciones::Abrir(Transaction &tr, int doctoId)
{
    // On failure the grid is still rebuilt with zero rows, so an earlier document's rows do not
    // stay on show.
    m_filas.clear();
    try {
        m_filas = NotificacionesRq(tr).DelDocumento(doctoId);
    } catch (const DbError &e) {
        dialogs().information(mensajeServidor(e));
    }
    // Same order as the header labels; MENSAJE stays out of the grid and is read from m_filas on
    // double click.
    static const char *const campos[] = {
        "USUARIO", "NOTIFICADO", "DEPARTAMENTO", "CORREO_ELECTRONICO", "CC", "NOTIFICACION"};
    m_dbgNotificaciones->setRowCount(int(m_filas.size()));
    for (int i = 0; i < int(m_filas.size()); ++i)
        for (int c = 0; c < 6; ++c)
            m_dbgNotificaciones->setItem(
                i, c,
                new QTableWidgetItem(
                    m_filas[size_t(i)][QString::fromLatin1(campos[c])].asString()));
}

void ListaNotificaciones::dbgNotificacionesDblClick(int fila)
{
    // An index outside m_filas is ignored.
    if (fila < 0 || fila >= int(m_filas.size()))
        return;
    MostrarMensaje(m_filas[size_t(fila)][QStringLiteral("MENSAJE")].asString());
}

} // namespace rq::notificaciones
