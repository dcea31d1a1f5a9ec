#pragma once

#include "common/comandos/Vista.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace rq {

// One column of a list view: the field it shows, its width in characters and its title ("~"
// is a line break). A fixed column is always shown; the others can be hidden in the column
// dialog, whose item for the column has its own caption when `item` is set.
struct ColumnaVista
{
    QString campo;
    int ancho = 0;
    QString titulo;
    bool fija = false;
    // Shown as a check box, checked for "S".
    bool casilla = false;
    QString item;

    // The caption of the column dialog's item, which also names its saved "S"/"N" value.
    QString caption() const { return item.isEmpty() ? titulo : item; }
};

// The buttons beside the grid, rebuilt at every view switch.
enum class BotonLista {
    Filtros,
    PersonalizarVista,
    Actualizar,
    BuscarRequisicion,
    BuscarCotizacion,
    FiltrarDepartamento,
    Exportar,
    RevisarPendientes,
};

// Caption (also its hint) and image number in the shared image list.
QString captionBoton(BotonLista boton);
int imagenBoton(BotonLista boton);

// A view of the central list: which one it is (`CambiarVista`), title, data set and statement.
struct DefinicionVista
{
    Vista vista = Vista::Departamentos;
    QString titulo;
    // Name of the data set, written to the settings as "DS" when the window closes.
    QString dataSet;
    QString sql;
    // The field that identifies a row (0 or empty means no row to open).
    QString campoId;
    QList<ColumnaVista> columnas;
    QList<BotonLista> botones;
    // Permission key and message of "Abrir" and of "Nuevo"; an empty key needs no permission.
    QString claveAbrir;
    QString mensajeAbrir;
    QString claveNuevo;
    QString mensajeNuevo;

    bool esDocumentos() const
    {
        return vista == Vista::Requisiciones || vista == Vista::Cotizaciones;
    }
    QStringList campos() const;
};

// The definition of a list view, or nullptr for a view the list does not show (the
// priorities and classification views open catalogue windows instead).
const DefinicionVista *definicionVista(Vista vista);
// Every view, in number order.
const QList<DefinicionVista> &vistas();

// These views open the priorities, document classification and line classification windows
// and leave the list as it is.
inline bool abreCatalogo(Vista vista)
{
    return vista == Vista::Prioridades || vista == Vista::ClasificacionDocumentos ||
           vista == Vista::ClasificacionDetalle;
}

} // namespace rq
