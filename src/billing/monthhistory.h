#pragma once

#include "cachefiles.h"
#include "planterms.h"

#include <QList>
#include <QString>

#include <optional>

namespace bw {

// One cached month billed against a plan, read from its cache file alone (no report document
// is built). A file that cannot be read, or whose rows stop a report, carries its error and
// zero figures.
struct HistoryMonth
{
    CacheEntryInfo name;
    QString path;
    QString error;
    qint64 records = 0;
    qint64 totalKB = 0;
    qint64 chargedKB = 0;
    double usedMB = 0;
    std::optional<double> limitMB; // none for an unlimited plan
    std::optional<double> percent; // used against the limit
    double excessMB = 0;
    double bill = 0; // plan charge, excess charge and tax

    bool readable() const { return error.isEmpty(); }
};

// Which months: of one user and of one phone line (the account-wide caches have an empty
// phone); nullopt takes every user or line.
struct HistoryFilter
{
    std::optional<QString> userId;
    std::optional<QString> phone;

    bool accepts(const CacheEntryInfo &name) const;
};

// Reads and bills one cache file. planType is the report's plan type, which decides what the
// charged usage sums (the total under the unlimited plan type), as in the report.
HistoryMonth readHistoryMonth(const QString &path, const CacheEntryInfo &name,
                              const PlanTerms &terms, qint32 planType);

// Every cached month of `folder` that the filter accepts, newest first (one month's
// entries in name order: by user, billed before unbilled). A file that cannot be read is listed
// with its error and does not stop the others.
QList<HistoryMonth> readHistory(const QString &folder, const HistoryFilter &filter,
                                const PlanTerms &terms, qint32 planType);

} // namespace bw
