// The sums of a report without its document, read by the report builder's own row reader.
#include "reportsums.h"
#include "reportbuilder.h"

#include <QHash>

#include <algorithm>

namespace bw {

namespace {

// The date of a usage row's From text "dd-mm-yyyy ..." (its first ten characters match the
// usage row pattern, so they are digits where digits belong).
QDate fromDate(QStringView from)
{
    const auto digits = [from](qsizetype at, qsizetype count) {
        int value = 0;
        for (qsizetype i = at; i < at + count; ++i)
            value = value * 10 + (from[i].unicode() - u'0');
        return value;
    };
    return QDate(digits(6, 4), digits(3, 2), digits(0, 2));
}

} // namespace

ReportSums ReportBuilder::sums(const QString &rows, qint32 planType)
{
    ReportInput input;
    input.mstrRows = rows;
    input.glngPlanType = planType;
    input.withScratchDocument = false;
    ReportOutput out;
    out.dtLastSessionStart = kNoSessionStart;

    ReportSums sums;
    const bool complete = readRows(input, out);
    sums.dtLastSessionStart = out.dtLastSessionStart;
    if (!complete) {
        sums.error = out.error;
        return sums;
    }
    sums.lngTotalKB = out.lngTotalKB;
    sums.lngChargedKB = out.lngChargedKB;
    sums.records = out.usageRowCount;

    // Rows come oldest first, so a day is mostly one run; a day met again later (rows out of
    // order) adds to the entry it has.
    QHash<qint64, size_t> dayIndex;
    QStringView runKey;
    DayUsage *day = nullptr;
    for (const Row &row : m_rows) {
        const QStringView key = cell0(row).left(10);
        if (day == nullptr || key != runKey) {
            runKey = key;
            const QDate date = fromDate(key);
            const auto found = dayIndex.constFind(date.toJulianDay());
            if (found != dayIndex.cend()) {
                day = &sums.days[*found];
            } else {
                dayIndex.insert(date.toJulianDay(), sums.days.size());
                sums.days.push_back({date, 0, 0});
                day = &sums.days.back();
            }
        }
        day->totalKB += row.total;
        day->chargedKB += planType == UnlimitedBandwidth ? row.total : row.charged;
    }
    std::sort(sums.days.begin(), sums.days.end(),
              [](const DayUsage &a, const DayUsage &b) { return a.date < b.date; });
    m_rows.clear();
    return sums;
}

} // namespace bw
