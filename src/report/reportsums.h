#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace bw {

// The usage of one calendar day of a report.
struct DayUsage
{
    QDate date;
    qint64 totalKB = 0;
    qint64 chargedKB = 0; // as the report sums it (the total under the unlimited plan type)
};

// A report's sums without its document: what the pace of the month and the history of months
// need. Filled by ReportBuilder::sums, which reads the rows exactly as a report build does, so
// the figures are the report's own and a row that stops the report stops these too.
struct ReportSums
{
    qint64 lngTotalKB = 0;
    qint64 lngChargedKB = 0;
    double dtLastSessionStart = 0.0;
    qsizetype records = 0;
    std::vector<DayUsage> days; // oldest first, one per date
    // Empty when every row read; otherwise why the report cannot be built (the sums are 0).
    QString error;

    bool complete() const { return error.isEmpty(); }
};

} // namespace bw
