#pragma once

#include <QString>

#include <memory>

namespace bw {

// One column of a chart. The caller creates and fills it and hands it to XChart::AddItem; the
// chart keeps that same object, so a caller may still change it and Refresh.
struct ChartItem
{
    QString ItemID;              // the caller's own identifier; the chart never reads it
    QString SelectedDescription; // second line of the selection information box
    QString LegendDescription;   // legend entry and printed legend line
    QString XAxisDescription;    // caption under the column; lines separated by CR LF
    double Value = 0.0;
};

using ChartItemRef = std::shared_ptr<ChartItem>;

} // namespace bw
