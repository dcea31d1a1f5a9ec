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
    QString text;
    double fontSize = 9.0;
    bool bold = false;
    bool italic = false;
    bool frame = false;
    bool wrap = false;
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

struct Document
{
    QString title; // the template's description
    QSizeF pageSize{215.9, 279.4};
    std::vector<Page> pages;
};

} // namespace rq::report
