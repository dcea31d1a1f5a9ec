#pragma once

#include "common/comandos/Vista.h"

#include <QDate>
#include <QList>
#include <QString>

namespace rq {

struct DefinicionVista;

// What the central list keeps in the workstation's settings file: the list filter, the status
// filter and the own-documents switches, each view's sort order and column choice. Writers
// pass a key without a final "\", readers the same key with one (the store disregards letter
// case); the column dialog reads and writes the same values.
namespace ajustes {

inline const QString kClaveRq = QStringLiteral("\\Software\\Delvorain\\RQ");
inline const QString kClaveFiltros = QStringLiteral("\\Software\\Delvorain\\RQ\\Filtros");
QString claveOrden(const QString &titulo);
QString claveVista(const QString &titulo);

} // namespace ajustes

// The period and department filter of the two document lists.
struct FiltroVista
{
    // "T" all months, "P" a period.
    QString TipoFiltro = QStringLiteral("T");
    QDate FechaIniFiltro{1900, 1, 1};
    QDate FechaFinFiltro{2999, 1, 1};
    // A department name, or "%" for every department.
    QString FiltroDepartamento = QStringLiteral("%");
};

// The filter saved in the settings; a missing or unreadable value takes its default.
FiltroVista leerFiltros();
// Saves the filter and the name of the current view's data set.
void escribirFiltros(const FiltroVista &filtro, const QString &dataSet);

// The items of the status menu of the document lists, in menu order: the caption, the letter
// saved as "EstatusDocto" and the document status the list asks for (a LIKE pattern).
struct OpcionEstatus
{
    QString texto;
    QString guardado;
    QString parametro;
};
const QList<OpcionEstatus> &opcionesEstatus();
// The saved status item; the first ("Todos los documentos") when none or an unknown one is saved.
int estatusGuardado();
void guardarEstatus(int indice);

// The saved own-documents switch of the requisition list or the request list.
bool usuarioActivoGuardado(Vista vista);
void guardarUsuarioActivo(Vista vista, bool soloPropios);

// A view's saved sort: the column number (-1 for none) and the direction (0 ascending, 1
// descending).
struct OrdenGuardado
{
    int columna = -1;
    int tipoOrden = 0;
};
OrdenGuardado leerOrden(const QString &titulo);
// Errors while saving are ignored.
void guardarOrden(const QString &titulo, int columna, int tipoOrden);

// One item of the column dialog: the caption that names its saved value, whether its column is
// fixed, and whether the column is shown.
struct ColumnaItem
{
    QString caption;
    bool fija = false;
    bool visible = true;
};

// The dialog's items of a view, from the saved "S"/"N" values; a value never saved is written
// as "S". A fixed column is always shown.
QList<ColumnaItem> leerColumnas(const DefinicionVista &vista);
// Stores every item's value; a value the settings already hold is not written again.
void guardarColumnas(const QString &titulo, const QList<ColumnaItem> &items);

} // namespace rq
