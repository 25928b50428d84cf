#pragma once

#include <QList>
#include <QString>

namespace bw {

// One column of the built-in chart, as it becomes a ChartItem.
struct ChartColumn
{
    QString ItemID;
    QString SelectedDescription;
    QString XAxisDescription;
    QString LegendDescription;
    double Value = 0;

    bool operator==(const ChartColumn &) const = default;
};

// The columns of the built-in chart from the chart data text with its average column: one
// column per header field after the empty first one; its value is the sum over the series
// lines, its description "Day 05: 12.50 MB" for one series or
// "Day 05: Total:17.5 MB (NF:12.50 MB  + F:5.00 MB)" for two ("Average per day: ..." for the
// average column). A field that is missing or no number adds nothing to its column.
QList<ChartColumn> chartColumns(const QString &chartDataAvg);

// The top of the value axis for the largest column: (max + 10) rounded to a whole number
// (halves to even), tens kept: 37.3 and 35 give 40, 39.9 gives 50, an empty chart 10.
double chartMaxY(const QList<ChartColumn> &columns);

// "Telvanta Broadband Usage Chart for " and the month key.
QString chartTitle(const QString &monthKey);

// One series of the office-style chart, read from a chart data text.
struct ChartSeries
{
    QString name;
    QList<double> values;
};

struct ChartTable
{
    QStringList categories;
    QList<ChartSeries> series;
};

// The chart data text as a table: the first line's fields after the first are the
// categories; every further line is a series named by its first field. A value that is no
// number reads 0.
ChartTable chartTable(const QString &chartData);

} // namespace bw
