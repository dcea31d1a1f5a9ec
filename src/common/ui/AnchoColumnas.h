#pragma once

#include <QString>

class QFontMetrics;
class QHeaderView;
class QTableView;

// Column widths from the font's metrics: a column is as wide as its header (every line of it,
// in the bold face a highlighted header uses, with the style's margins and sort mark) and as
// its widest expected value, so neither is clipped at any font size.
namespace rq::ui {

// What a column shows, which fixes its widest expected value.
enum class Contenido {
    Texto,     // free text: `caracteres` characters of the font's average width
    Folio,     // nine characters, each as wide as the widest capital letter or digit
    Fecha,     // "dd/mm/yyyy" (or "dd.mm.yyyy") with the widest digit
    FechaHora, // a date with "hh:mm AM"
    Importe,   // "#,##0.00" up to 999,999,999.99
    Cantidad,  // "#,##0.00" up to 9,999,999.99
    Correo,    // an e-mail address: at least 30 characters of text
    Casilla,   // a check box
};

// The content a field of the module's tables shows, by its name: FOLIO..., FECHA...,
// ...MAIL..., IMPORTE/PRECIO/TOTAL..., CANTIDAD/UNIDADES...; any other is text.
Contenido contenidoDeCampo(const QString &campo);

// Width in pixels of the widest expected text of that content (no margins).
int anchoContenido(const QFontMetrics &metricas, Contenido contenido, int caracteres = 0);

// Width the header section needs to show `titulo` whole ("\n" or "~" break it into lines).
int anchoEncabezado(const QHeaderView *encabezado, const QString &titulo);

// Width a cell of the view needs to show a text `anchoTexto` pixels wide (item margins, grid).
int anchoCelda(const QTableView *tabla, int anchoTexto);

// Sets the column to the wider of its header (the model's title) and its widest expected value.
void ajustarColumna(QTableView *tabla, int columna, Contenido contenido, int caracteres = 0);

} // namespace rq::ui
