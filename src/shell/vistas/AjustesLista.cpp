/*
 * Reads and writes the list window's preferences through LeerValor and EscribirValor under one
 * settings key and its Orden, Vista and Filtros subkeys. Readers always go through a key ending in
 * a backslash, built by lectura() or written out in kLecturaRq, while writers use the ajustes keys
 * without it. Every reader turns an empty or unreadable value into a default. The column reader
 * also writes a default back the first time it meets a column.
 */
#include "shell/vistas/AjustesLista.h"

#include "db/Formats.h"
#include "session/settings/SettingsStore.h"
#include "shell/vistas/VistasLista.h"

namespace rq {
namespace {

const QString kLecturaRq = QStringLiteral("\\SOFTWARE\\Delvorain\\RQ\\");

QString lectura(const QString &clave)
{
    return clave + u'\\';
}

QDate leerFecha(const QString &nombre, const QDate &porDefecto)
{
    const QDate fecha = formats::parseDate(LeerValor(kLecturaRq, nombre));
    // An empty or unparseable date keeps the default, for example 1900-01-01 for FECHAINI.
    return fecha.isValid() ? fecha : porDefecto;
}

QString leerTexto(const QString &nombre, const QString &porDefecto)
{
    const QString valor = LeerValor(kLecturaRq, nombre);
    // An empty saved department, for instance, reads back as "%", every department.
    return valor.isEmpty() ? porDefecto : valor;
}

QString nombreUsuarioActivo(Vista vista)
{
    return vista == Vista::Requisiciones ? QStringLiteral("UsuarioActReq")
                                         : QStringLiteral("UsuarioActCot");
}

} // namespace

namespace ajustes {

QString claveOrden(const QString &titulo)
{
    return kClaveRq + QStringLiteral("\\Orden\\") + titulo;
}

QString claveVista(const QString &titulo)
{
    return kClaveRq + QStringLiteral("\\Vista\\") + titulo;
}

} // namespace ajustes

FiltroVista leerFiltros()
{
    const FiltroVista porDefecto;
    FiltroVista filtro;
    filtro.FechaIniFiltro = leerFecha(QStringLiteral("FECHAINI"), porDefecto.FechaIniFiltro);
    filtro.FechaFinFiltro = leerFecha(QStringLiteral("FECHAFIN"), porDefecto.FechaFinFiltro);
    filtro.FiltroDepartamento =
        leerTexto(QStringLiteral("DEPARTAMENTO"), porDefecto.FiltroDepartamento);
    filtro.TipoFiltro = leerTexto(QStringLiteral("FILTRO"), porDefecto.TipoFiltro);
    return filtro;
}

void escribirFiltros(const FiltroVista &filtro, const QString &dataSet)
{
    using ajustes::kClaveRq;
    // leerFiltros reads back the other four values but not DS.
    EscribirValor(kClaveRq, QStringLiteral("DS"), dataSet);
    EscribirValor(kClaveRq, QStringLiteral("FILTRO"), filtro.TipoFiltro);
    EscribirValor(kClaveRq, QStringLiteral("FECHAINI"), formats::date(filtro.FechaIniFiltro));
    EscribirValor(kClaveRq, QStringLiteral("FECHAFIN"), formats::date(filtro.FechaFinFiltro));
    EscribirValor(kClaveRq, QStringLiteral("DEPARTAMENTO"), filtro.FiltroDepartamento);
}

const QList<OpcionEstatus> &opcionesEstatus()
{
    // The saved letter and the list parameter differ: Cerrados is saved as C but asks for status
    // A, and Cancelados is saved as L but asks for C, so the two columns must not be swapped.
    static const QList<OpcionEstatus> opciones{
        {QStringLiteral("Todos los documentos"), QStringLiteral("T"), QStringLiteral("%")},
        {QStringLiteral("Normales"), QStringLiteral("N"), QStringLiteral("N")},
        {QStringLiteral("Cerrados"), QStringLiteral("C"), QStringLiteral("A")},
        {QStringLiteral("Cancelados"), QStringLiteral("L"), QStringLiteral("C")},
    };
    return opciones;
}

int estatusGuardado()
{
    const QString guardado =
        LeerValor(lectura(ajustes::kClaveFiltros), QStringLiteral("EstatusDocto"));
    const QList<OpcionEstatus> &opciones = opcionesEstatus();
    // A saved "L" gives index 3; an empty or unknown value finds no match and falls to 0.
    for (int i = 0; i < opciones.size(); ++i) {
        if (opciones[i].guardado == guardado)
            return i;
    }
    return 0;
}

void guardarEstatus(int indice)
{
    // An index outside the list takes QList::value's default-constructed item, so an empty letter
    // is saved and estatusGuardado later reads it as 0.
    EscribirValor(ajustes::kClaveFiltros, QStringLiteral("EstatusDocto"),
                  opcionesEstatus().value(indice).guardado);
}

bool usuarioActivoGuardado(Vista vista)
{
    // Only the exact text "True" counts; "true", an empty value or any other text reads as false.
    return LeerValor(lectura(ajustes::kClaveFiltros), nombreUsuarioActivo(vista)) ==
           QStringLiteral("True");
}

void guardarUsuarioActivo(Vista vista, bool soloPropios)
{
    EscribirValor(ajustes::kClaveFiltros, nombreUsuarioActivo(vista),
                  soloPropios ? QStringLiteral("True") : QStringLiteral("False"));
}

OrdenGuardado leerOrden(const QString &titulo)
{
    // The key matches ajustes::claveOrden apart from letter case, which the store disregards, plus
    // the readers' final backslash.
    const QString clave = lectura(QStringLiteral("\\SOFTWARE\\Delvorain\\RQ\\Orden\\") + titulo);
    OrdenGuardado orden;
    bool ok = false;
    // A missing or non-numeric value fails toInt, giving column -1 and ascending order 0; the same
    // ok flag is reused for both reads.
    const int columna = LeerValor(clave, QStringLiteral("COLUMNA")).trimmed().toInt(&ok);
    orden.columna = ok ? columna : -1;
    const int tipo = LeerValor(clave, QStringLiteral("TIPO_ORDEN")).trimmed().toInt(&ok);
    orden.tipoOrden = ok ? tipo : 0;
    return orden;
}

void guardarOrden(const QString &titulo, int columna, int tipoOrden)
{
    EscribirValor(ajustes::claveOrden(titulo), QStringLiteral("COLUMNA"), columna);
    EscribirValor(ajustes::claveOrden(titulo), QStringLiteral("TIPO_ORDEN"), tipoOrden);
}

QList<ColumnaItem> leerColumnas(const DefinicionVista &vista)
{
    const QString lecturaVista =
        lectura(QStringLiteral("\\SOFTWARE\\Delvorain\\RQ\\Vista\\") + vista.titulo);
    QList<ColumnaItem> items;
    for (const ColumnaVista &columna : vista.columnas) {
        ColumnaItem item;
        item.caption = columna.caption();
        item.fija = columna.fija;
        QString valor = LeerValor(lecturaVista, item.caption);
        // A column met for the first time is saved as shown, so the next read finds a value.
        if (valor.isEmpty()) {
            valor = QStringLiteral("S");
            EscribirValor(ajustes::claveVista(vista.titulo), item.caption, valor);
        }
        // A fixed column saved as "N" is still shown.
        item.visible = item.fija || valor == QStringLiteral("S");
        items << item;
    }
    return items;
}

void guardarColumnas(const QString &titulo, const QList<ColumnaItem> &items)
{
    // Each write loads and saves the whole settings file, and every switch of view stores the
    // choices it has just read: only a value the file does not hold yet is written, so the
    // list shows its first rows without waiting on the disk.
    const QString lecturaVista =
        lectura(QStringLiteral("\\SOFTWARE\\Delvorain\\RQ\\Vista\\") + titulo);
    for (const ColumnaItem &item : items) {
        const QString valor = item.visible ? QStringLiteral("S") : QStringLiteral("N");
        if (LeerValor(lecturaVista, item.caption) != valor)
            EscribirValor(ajustes::claveVista(titulo), item.caption, valor);
    }
}

} // namespace rq
