#pragma once

#include "chartitem.h"
#include "chartproperties.h"
#include "chartscale.h"

#include <QFont>
#include <QList>
#include <QPalette>

class QPainter;

namespace bw {

// One entry of the legend pane: the colour of its box, its text and the text's colour.
struct LegendEntry
{
    QString text;
    quint32 colour = 0;
    quint32 textColour = 0;
};

// What a redraw needs besides the properties and the items.
struct ChartRenderContext
{
    ChartSurface surface;
    QFont font;        // the base font; sizes go up and down from it by whole points
    QPalette palette;  // for system colours
    double centre = 0; // x (twips) on which title and column-axis label are centred
    int selectedColumn = -1;
    bool buildLegend = true; // collect the legend entries of the columns
};

// The fill colour of the ColorBars cycle entry n (0 to 15), as a 0x00BBGGRR number.
quint32 colorCycleColor(int n);

// Paints a picture into rect, tiled from its top left corner or stretched to fill it.
void PaintPictureArea(QPainter &painter, const QImage &picture, const QRectF &rect, bool tile);

// Paints the whole chart (background, picture, titles, value axis and grid, border, columns,
// captions, axis labels) with painter, whose coordinates are the surface's pixels. Runs
// PrepareScale and Layout on scale first (so p may get derived grid steps). Returns the legend
// entries, one per column, when ctx.buildLegend is set.
QList<LegendEntry> RenderChart(QPainter &painter, ChartProperties &p, ChartScale &scale,
                               const QList<ChartItemRef> &items, const ChartRenderContext &ctx);

} // namespace bw
