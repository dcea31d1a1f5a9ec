#pragma once

// Checks that a window shows its texts whole: a grid's header titles and cell texts against the
// widths of their columns, measured with the font's metrics the way the style draws them.
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <gtest/gtest.h>

namespace rq::test {

// Pixels a header title needs: its widest line, the style's margins and the sort mark.
inline int anchoTitulo(const QHeaderView *encabezado, const QString &titulo)
{
    const QFontMetrics metricas(encabezado->font());
    int texto = 0;
    for (const QString &linea : titulo.split(u'\n'))
        texto = std::max(texto, metricas.horizontalAdvance(linea));
    const int margen =
        encabezado->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, encabezado);
    int ancho = texto + 2 * margen;
    if (encabezado->isSortIndicatorShown())
        ancho += encabezado->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, encabezado);
    return ancho;
}

// Pixels a cell needs for `texto`: the text and the item view's margins on both sides.
inline int anchoTextoCelda(const QTableView *tabla, const QString &texto)
{
    const int margen =
        tabla->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabla) + 1;
    return tabla->fontMetrics().horizontalAdvance(texto) + 2 * margen;
}

// Every shown column of the grid is at least as wide as its header's title.
inline void esperarTitulosCompletos(const QTableView *tabla)
{
    const QAbstractItemModel *modelo = tabla->model();
    ASSERT_NE(modelo, nullptr);
    for (int c = 0; c < modelo->columnCount(); ++c) {
        if (tabla->isColumnHidden(c))
            continue;
        const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
        SCOPED_TRACE(titulo.toStdString());
        EXPECT_GE(tabla->columnWidth(c), anchoTitulo(tabla->horizontalHeader(), titulo));
    }
}

// The column is wide enough for `texto`.
inline void esperarTextoCompleto(const QTableView *tabla, int columna, const QString &texto)
{
    SCOPED_TRACE(texto.toStdString());
    EXPECT_GE(tabla->columnWidth(columna), anchoTextoCelda(tabla, texto));
}

} // namespace rq::test
