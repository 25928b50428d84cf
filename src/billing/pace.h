#pragma once

#include "plantable.h"
#include "reportsums.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace bw {

// What the pace of a month is computed from: the report's sums (as the summary reads them),
// its month, whether it is billed, the chosen plan and today.
struct PaceInput
{
    qint64 lngTotalKB = 0;
    qint64 lngChargedKB = 0;
    double dtLastSessionStart = 0; // day count from 1899-12-30
    QDate month;                   // any day of the report's month
    bool billed = false;           // a billed month is complete
    PlanRecord plan;               // with the custom row's values already copied in
    QDate today;
};

// Where the month is heading at its present pace. MB are 1024 KB; money in rupees.
struct Pace
{
    QDate month; // the first day of the report's month
    int daysInMonth = 0;
    // Days of the month gone by: today's day while today lies in the month, else the day of the
    // last recorded session (0 when the month has none); every day for a billed month.
    int elapsedDays = 0;
    int remainingDays = 0;
    double usedMB = 0;
    std::optional<double> limitMB; // none for an unlimited plan
    // usedMB / elapsedDays x daysInMonth; usedMB itself when there is nothing to extrapolate
    // (a complete month, or no day gone by).
    double projectedMB = 0;
    std::optional<double> projectedPercent;
    double projectedExcessMB = 0;
    double projectedBill = 0; // charge plus projected excess charge, with tax
    // What may still be used per remaining day to stay within the limit; none when no day
    // remains or the plan is unlimited.
    std::optional<double> dailyAllowanceMB;
    bool onTrack = true;
    // The first day on which the pace reaches the limit (usedMB / elapsedDays x day >= limit),
    // when that happens within the month.
    std::optional<QDate> limitDay;
};

// The pace of a month; nullopt when the month is unknown or the plan's numbers do not read.
std::optional<Pace> computePace(const PaceInput &input);

// The figures as they are shown and written: MB to 3 decimals, percent and money to 2,
// rounded half away from zero.
Pace roundedPace(const Pace &pace);

// One plain sentence on where the month is heading ("On track: 35.20 MB a day keeps you within
// the limit", "At this pace you will pass the limit on 24 Mar"), in the current locale.
QString paceSentence(const Pace &pace);

// The report's month: from a month key that starts "yyyy-mm" (a cache entry's month or the
// report's month key), else the month of the last recorded session; invalid when neither
// names one (no key and no records).
QDate reportMonth(const QString &monthKey, double dtLastSessionStart);

// Cumulative used MB at the end of each day of the pace's month up to its elapsed days (index 0
// = day 1), from the report's days; the figure the plan bills (charged or total).
QList<double> cumulativeUsedMB(const std::vector<DayUsage> &days, const Pace &pace,
                               bool nightUnlimited);

} // namespace bw
