#pragma once

#include "platform/report/ReportTemplate.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace rq::report {

// A prepared report: pages of positioned texts and lines, in millimetres from the page's top
// left corner, ready to be drawn on any device.
struct PlacedText
{
    QRectF rect;
    // The whole value, as the template's field gives it.
    QString text;
    // What prints, one entry per line: the text wrapped or ended in "…", a number at the size
    // it fits (fontSize), or the overflow mark. Empty for a text placed by hand: the renderer
    // then fits `text` on one line (or wraps it) itself.
    std::vector<QString> lines;
    double fontSize = 9.0; // points, as printed
    bool bold = false;
    bool italic = false;
    bool frame = false;
    bool wrap = false;
    // Holds a number or a date: shrunk to fit its box, never cut, never wrapped.
    bool number = false;
    Align align = Align::Left;
};

struct PlacedLine
{
    QPointF from;
    QPointF to;
    double width = 0.2;
};

struct Page
{
    std::vector<PlacedText> texts;
    std::vector<PlacedLine> lines;
};

// A number or date that did not fit its box even at the smallest size: it prints as "###".
struct Overflow
{
    int page = 0; // from 1
    QRectF rect;  // the box, on its page
    QString text; // the value that did not fit
};

struct Document
{
    QString title; // the template's description
    // The name its PDF export proposes, without extension: the template's name and the
    // document's folio ("Compra_OC0000001") when the caller knows them; empty for the title.
    QString fileName;
    QSizeF pageSize{215.9, 279.4};
    std::vector<Page> pages;
    // Every box whose number or date printed as the overflow mark; empty when all fit.
    std::vector<Overflow> overflows;
};

} // namespace rq::report
