#pragma once

#include "alertrules.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class QSettings;

namespace bw {

// The plan the percent is measured against: the one chosen last in the result window's
// Summary tab (the custom plan with the values of its boxes).
struct ChosenPlanLimit
{
    QString name;
    std::optional<double> limitMB; // none: unlimited
    bool nightUnlimited = false;   // only charged usage counts
};
std::optional<ChosenPlanLimit> storedPlanLimit(QSettings &store);

// What the tray shows: the usage of the month last checked against the chosen plan, and how
// the last check went.
struct UsageStatus
{
    QString line;       // phone number, or the user id without one
    QString month;      // "yyyy-MM"
    QString cacheEntry; // the cache entry of the month checked (for "Show report")
    bool known = false; // a check has read the usage
    bool planChosen = false;
    QString planName;
    double usedMB = 0;
    std::optional<double> limitMB;
    std::optional<double> percent;
    int daysLeft = 0;                     // days of the month from today on, today included
    std::optional<double> dayAllowanceMB; // what each of those days may use
    std::optional<double> todayMB;
    // The month's usage at month end if each remaining day uses what the days so far used on
    // average (the Summary tab's projection); only for the current month.
    std::optional<double> projectedMB;

    QDateTime lastCheck;
    QString lastError; // empty when the last check succeeded
    // A check stopped at a page of the portal only the person can answer, and none has got
    // through since (a failure of another kind meanwhile does not clear it).
    bool needsPerson = false;

    void save(QSettings &store) const;
    static UsageStatus load(QSettings &store);
    UsageReading reading(const QDate &today) const;
};

// The usage of a check's rows against the chosen plan on `today`. The report is built by the
// same engine as the windows, with the display options stored (exclusions, plan type).
UsageStatus usageFromRows(const QString &rows, const QString &month, QSettings &store,
                          const QDate &today);

// The tray icon's colour: unknown (grey) without a usage percent, after a failed check or while
// the portal needs the person, green below the first threshold, amber from it, red from 100 %.
enum class TrayLevel
{
    Unknown,
    Green,
    Amber,
    Red
};
TrayLevel trayLevel(const UsageStatus &status, int firstThreshold);

// The whole percent the icon and the alerts show (rounded down: 99.6 % is not yet 100 %).
int wholePercent(double percent);

// The tray icon's tooltip, one fact per line; the first says when the portal needs the person.
QString tooltipText(const UsageStatus &status, const QString &extra = QString());

// What the person is asked to do when the portal needs them (the check's own message).
QString personNeededText();

QString megabytesText(double mb);

} // namespace bw
