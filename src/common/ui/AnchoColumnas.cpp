/*
 * Computes table column widths from font metrics. contenidoDeCampo guesses what a column shows
 * from its field name, and anchoContenido measures the widest expected text of that content.
 * anchoCelda adds the item margins, and anchoEncabezado measures the header title in bold.
 * ajustarColumna sets the column to the larger of the header width and the cell width.
 */
#include "common/ui/AnchoColumnas.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace rq::ui {
namespace {

// The widest of `caracteres` in this font.
QChar masAncho(const QFontMetrics &metricas, const QString &caracteres)
{
    // Ties keep the earlier character, since only a strictly wider advance replaces it.
    QChar ancho = caracteres.front();
    for (const QChar c : caracteres)
        if (metricas.horizontalAdvance(c) > metricas.horizontalAdvance(ancho))
            ancho = c;
    return ancho;
}

QString conDigito(QString patron, QChar digito)
{
    // Every '9' in the pattern becomes the font's widest digit. In a proportional font, any actual
    // value of that shape is then no wider than the measured text.
    patron.replace(u'9', digito);
    return patron;
}

} // namespace

Contenido contenidoDeCampo(const QString &campo)
{
    const QString c = campo.toUpper();
    // The checks run in order: a name containing FOLIO wins over any prefix, and FECHA_HORA or
    // FECHA_Y_HORA are tested before plain FECHA, which would otherwise take them.
    if (c.contains(QStringLiteral("FOLIO")))
        return Contenido::Folio;
    if (c.startsWith(QStringLiteral("FECHA_Y_HORA")) || c.startsWith(QStringLiteral("FECHA_HORA")))
        return Contenido::FechaHora;
    if (c.startsWith(QStringLiteral("FECHA")))
        return Contenido::Fecha;
    if (c.contains(QStringLiteral("MAIL")) || c.contains(QStringLiteral("CORREO")))
        return Contenido::Correo;
    if (c.startsWith(QStringLiteral("IMPORTE")) || c.startsWith(QStringLiteral("PRECIO")) ||
        c.startsWith(QStringLiteral("TOTAL")) || c.startsWith(QStringLiteral("COSTO")))
        return Contenido::Importe;
    if (c.startsWith(QStringLiteral("CANTIDAD")) || c.startsWith(QStringLiteral("UNIDADES")))
        return Contenido::Cantidad;
    return Contenido::Texto;
}

int anchoContenido(const QFontMetrics &metricas, Contenido contenido, int caracteres)
{
    const QChar digito = masAncho(metricas, QStringLiteral("0123456789"));
    switch (contenido) {
    case Contenido::Texto:
        return std::max(caracteres, 1) * metricas.averageCharWidth();
    case Contenido::Folio:
        // Nine characters, each as wide as the widest capital letter, digit or '@' in the font,
        // cover any nine-character folio.
        return 9 * metricas.horizontalAdvance(
                       masAncho(metricas, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@")));
    case Contenido::Fecha:
        return metricas.horizontalAdvance(conDigito(QStringLiteral("99/99/9999"), digito));
    case Contenido::FechaHora:
        return metricas.horizontalAdvance(conDigito(QStringLiteral("99/99/9999 99:99 PM"), digito));
    case Contenido::Importe:
        return metricas.horizontalAdvance(conDigito(QStringLiteral("-999,999,999.99"), digito));
    case Contenido::Cantidad:
        return metricas.horizontalAdvance(conDigito(QStringLiteral("9,999,999.99"), digito));
    case Contenido::Correo:
        return std::max(caracteres, 30) * metricas.averageCharWidth();
    case Contenido::Casilla:
        return 0;
    }
    return 0;
}

int anchoEncabezado(const QHeaderView *encabezado, const QString &titulo)
{
    QFont negrita = encabezado->font();
    negrita.setBold(true);
    const QFontMetrics metricas(negrita);
    int texto = 0;
    QString lineas = titulo;
    // '~' is turned into a line break so that both notations split alike; the widest line sets the
    // width.
    lineas.replace(u'~', u'\n');
    for (const QString &linea : lineas.split(u'\n'))
        texto = std::max(texto, metricas.horizontalAdvance(linea));
    const QStyle *estilo = encabezado->style();
    const int margen = estilo->pixelMetric(QStyle::PM_HeaderMargin, nullptr, encabezado);
    // The width is the text plus a margin on each side and two extra pixels. The sort mark adds
    // its size and one more margin only when the header shows it.
    int ancho = texto + 2 * margen + 2;
    if (encabezado->isSortIndicatorShown())
        ancho += estilo->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, encabezado) + margen;
    return ancho;
}

int anchoCelda(const QTableView *tabla, int anchoTexto)
{
    // The item delegate leaves this margin on each side of the text, and the grid takes a line.
    const int margen =
        tabla->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabla) + 1;
    return anchoTexto + 2 * margen + 4;
}

void ajustarColumna(QTableView *tabla, int columna, Contenido contenido, int caracteres)
{
    int valor;
    if (contenido == Contenido::Casilla) {
        // A check box column takes the style's indicator width instead of a text measure, and
        // `caracteres` is ignored.
        valor = tabla->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, tabla);
    } else {
        valor = anchoContenido(tabla->fontMetrics(), contenido, caracteres);
    }
    const QString titulo =
        tabla->model() ? tabla->model()->headerData(columna, Qt::Horizontal).toString() : QString();
    tabla->setColumnWidth(columna, std::max(anchoEncabezado(tabla->horizontalHeader(), titulo),
                                            anchoCelda(tabla, valor)));
}

} // namespace rq::ui
