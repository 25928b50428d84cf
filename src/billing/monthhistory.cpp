/*
 * Bills cached months without building report documents. readHistory lists a folder's cache
 * entries, drops those the filter rejects, resolves each entry to a file path and passes it to
 * readHistoryMonth. readHistoryMonth reads the rows, sums them with ReportBuilder and turns the
 * sums into used MB, percent of limit, excess and bill through PlanTerms. Errors are stored on the
 * month and not thrown, so one bad file leaves the rest of the list intact.
 */
#include "monthhistory.h"

#include "reportbuilder.h"
#include "reportsums.h"

#include <QDir>

#include <algorithm>

namespace bw {

bool HistoryFilter::accepts(const CacheEntryInfo &name) const
{
    // An unset criterion matches any entry; a set one must equal the entry's field exactly, so an
    // empty phone matches only entries with an empty phone.
    return (!userId || name.userId == *userId) && (!phone || name.phone == *phone);
}

HistoryMonth readHistoryMonth(const QString &path, const CacheEntryInfo &name,
                              const PlanTerms &terms, qint32 planType)
{
    HistoryMonth month;
    month.name = name;
    month.path = path;
    // The limit is copied before any early return, so even an unreadable month still shows its
    // plan's limit.
    month.limitMB = terms.limitMB;

    QString error;
    const QString rows = ReadFileData(path, true, &error);
    if (!error.isEmpty()) {
        month.error = error;
        return month;
    }
    const ReportSums sums = ReportBuilder().sums(rows, planType);
    // An incomplete sum keeps every figure at zero; its error is prefixed with the file path in
    // native separators.
    if (!sums.complete()) {
        month.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), sums.error);
        return month;
    }
    month.records = sums.records;
    month.totalKB = sums.lngTotalKB;
    month.chargedKB = sums.lngChargedKB;
    month.usedMB = double(terms.usedKB(sums.lngTotalKB, sums.lngChargedKB)) / 1024.0;
    // Percent stays unset when the plan has no limit.
    if (terms.limitMB)
        month.percent = month.usedMB / *terms.limitMB * 100.0;
    month.excessMB = terms.excessMB(month.usedMB);
    month.bill = terms.billWithTax(month.usedMB);
    return month;
}

QList<HistoryMonth> readHistory(const QString &folder, const HistoryFilter &filter,
                                const PlanTerms &terms, qint32 planType)
{
    QString base = folder;
    // Adding the separator once lets base + entry form a path whether or not the folder ended in
    // '/'.
    if (!base.endsWith(u'/'))
        base += u'/';
    QList<HistoryMonth> months;
    for (const QString &entry : cacheEntries(folder)) {
        const CacheEntryInfo name = cacheEntryInfo(entry);
        if (!filter.accepts(name))
            continue;
        // The extension may differ in case; the listing and the reading agree on the file.
        QString path = cacheEntryPath(base, entry);
        // When no listed file matches, the path is built with kCacheExtension, and the month
        // carries whatever error reading that path gives.
        if (path.isEmpty())
            path = base + entry + kCacheExtension;
        months.append(readHistoryMonth(path, name, terms, planType));
    }
    // Entries come in name order; the newest month goes first, the rest keeps that order.
    std::stable_sort(
        months.begin(), months.end(),
        [](const HistoryMonth &a, const HistoryMonth &b) { return a.name.month > b.name.month; });
    return months;
}

} // namespace bw
