/*
 * Maps a command caption to an icon: the theme icon named in the table, with a standard pixmap of
 * the widget's style as the fallback. The application's style is used when no widget is given. A
 * caption not found in the table gets a null icon.
 */
#include "common/ui/Iconos.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace rq::ui {

QIcon iconoComando(const QString &caption, const QWidget *widget)
{
    struct Icono
    {
        const char *caption;
        const char *tema;
        QStyle::StandardPixmap respaldo;
    };
    static const Icono iconos[] = {
        {"Guardar", "document-save", QStyle::SP_DialogSaveButton},
        {"Aplicar", "dialog-ok-apply", QStyle::SP_DialogApplyButton},
        {"Salir", "application-exit", QStyle::SP_DialogCloseButton},
        {"Cancelar", "dialog-cancel", QStyle::SP_DialogCancelButton},
        {"Cancelar requisición", "process-stop", QStyle::SP_BrowserStop},
        {"Actualizar", "document-edit", QStyle::SP_FileDialogDetailedView},
        {"Nuevo", "document-new", QStyle::SP_FileIcon},
        {"Abrir", "document-open", QStyle::SP_DialogOpenButton},
        {"Eliminar", "edit-delete", QStyle::SP_TrashIcon},
        {"Imprimir", "document-print", QStyle::SP_FileIcon},
        {"Vista preliminar", "document-print-preview", QStyle::SP_FileDialogContentsView},
        {"Cerrar", "object-locked", QStyle::SP_DialogYesButton},
        {"Cambiar período", "x-office-calendar", QStyle::SP_FileDialogInfoView},
        {"Periodo de la vista", "view-filter", QStyle::SP_FileDialogListView},
        {"Buscar", "edit-find", QStyle::SP_FileDialogContentsView},
        {"Agregar renglón", "list-add", QStyle::SP_FileDialogNewFolder},
    };
    const QStyle *estilo = widget ? widget->style() : QApplication::style();
    for (const Icono &icono : iconos) {
        // The comparison is exact and case-sensitive against the UTF-8 captions, so an accented
        // caption such as "Cambiar período" must be spelled the same way. The first matching entry
        // wins.
        if (caption == QString::fromUtf8(icono.caption))
            return QIcon::fromTheme(QString::fromLatin1(icono.tema),
                                    estilo->standardIcon(icono.respaldo, nullptr, widget));
    }
    return {};
}

} // namespace rq::ui
