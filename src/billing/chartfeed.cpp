/*
 * Turns tab-separated chart data into chart columns, a y-axis maximum and a table of series. Both
 * chartColumns and chartTable take the first line as a header whose first field is skipped, and
 * each further line as a series whose first field is its name.
 */
#include "chartfeed.h"

#include "numberformat.h"

#include <cmath>

namespace bw {

namespace {

QStringList dataLines(const QString &text)
{
    // Only "\r\n" ends a line; a lone "\n" stays inside a field.
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

QList<ChartColumn> chartColumns(const QString &chartDataAvg)
{
    QList<ChartColumn> columns;
    const QStringList lines = dataLines(chartDataAvg);
    const QStringList header = lines.value(0).split(QLatin1Char('\t'));
    QList<QStringList> series;
    for (qsizetype i = 1; i < lines.size(); ++i)
        series.append(lines[i].split(QLatin1Char('\t')));

    // One column per header field after the first; a column with no number in any series still
    // appears, with value 0 and empty text.
    for (qsizetype k = 1; k < header.size(); ++k) {
        ChartColumn column;
        column.ItemID = QString::number(k);
        column.SelectedDescription = column.ItemID;
        column.XAxisDescription = header[k];
        double sum = 0;
        QString text;
        for (const QStringList &fields : std::as_const(series)) {
            if (k >= fields.size())
                continue;
            bool ok = false;
            const double value = fields[k].toDouble(&ok);
            if (!ok)
                continue;
            sum += value;
            // Fields that do not read as numbers are skipped. With values 3 then 1.5 the text is
            // "3 MB", then "Total:" with numberText(4.5) and " MB (NF:3 MB  + F:1.5 MB)"; a third
            // series would wrap this again.
            if (text.isEmpty()) {
                text = fields[k] + QStringLiteral(" MB");
            } else {
                text = QStringLiteral("Total:") + numberText(sum) + QStringLiteral(" MB (NF:") +
                       text + QStringLiteral("  + F:") + fields[k] + QStringLiteral(" MB)");
            }
        }
        // The value says which day (or the average) it belongs to: the hint shows it alone,
        // away from the axis.
        if (!text.isEmpty()) {
            const QString which = header[k] == u"Avg" ? QStringLiteral("Average per day")
                                                      : QStringLiteral("Day ") + header[k];
            text = which + QStringLiteral(": ") + text;
        }
        column.LegendDescription = text;
        column.Value = sum;
        columns.append(column);
    }
    return columns;
}

double chartMaxY(const QList<ChartColumn> &columns)
{
    double max = 0;
    for (const ChartColumn &column : columns)
        max = std::max(max, column.Value);
    // Adds 10, then cuts to a multiple of 10: a maximum of 47.3 gives 57, then 50; 49.6 gives 60.
    const double rounded = std::nearbyint(max + 10.0); // the default mode rounds halves to even
    return double(qint64(rounded) / 10 * 10);
}

QString chartTitle(const QString &monthKey)
{
    return QStringLiteral("Telvanta Broadband Usage Chart for ") + monthKey;
}

ChartTable chartTable(const QString &chartData)
{
    ChartTable table;
    const QStringList lines = dataLines(chartData);
    table.categories = lines.value(0).split(QLatin1Char('\t')).mid(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char('\t'));
        ChartSeries series;
        series.name = fields.value(0);
        for (qsizetype k = 1; k < fields.size(); ++k)
            series.values.append(fields[k].toDouble());
        table.series.append(series);
    }
    return table;
}

} // namespace bw
