#pragma once

#include "reportjob.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bw::cli {

// One usage record of a report, with the usage type the report document gives its row.
struct ReportRecord
{
    const UsageRowView *row = nullptr;
    qint64 total = 0;
    qint64 charged = 0;
    QStringView usageType; // "free", "nonfree" or "mixed", in the report document
};

// One day group: the rows of one date, newest day first as the report lists them.
struct ReportDay
{
    QStringView date; // dd-mm-yyyy
    qsizetype records = 0;
    qint64 total = 0;      // Total (KB)
    qint64 chargeable = 0; // Charged Bandwidth (0 under the unlimited plan)
    qint64 free = 0;       // Total minus charged (all of Total under the unlimited plan)
    qint64 dayValue = 0;   // what the daily-total cell shows as the day's usage
};

// One series of the chart data text ("NonFree", "Free") with its per-day values in megabytes
// and the average of the text with the average column.
struct ChartSeries
{
    QString name;
    QStringList values;
    QString average;
};

// The report in the shape the JSON document and the summary show: the records in report order
// (newest first), the day groups, the chart series.
struct ReportData
{
    QList<ReportRecord> records;
    QList<ReportDay> days;
    QStringList chartDays;
    QList<ChartSeries> series;
};

// Reads the records' usage types from the report document (the result holds views into the
// job's cache text and report document) and groups the records by day the
// way the daily-total cells do. Throws CliError when the document does not hold one
// classified row per usage record.
ReportData reportData(const ReportJob &job);

} // namespace bw::cli
