// Quota alerts: each threshold once per month and line, the highest of several crossed at
// once, a new month starting afresh, the memory surviving a restart, the daily allowance.
#include "alertrules.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bw;

namespace {

// Percent thresholds shared by the tests; a reading at or above one not yet raised for its line
// and month alerts.
const QList<int> kThresholds{80, 100};
// The day of every reading; only the daily allowance test moves it.
const QDate kDay(2026, 3, 10);

// percent is nullopt for a plan with no limit, which raises no threshold alert.
UsageReading reading(const QString &line, const QString &month, std::optional<double> percent)
{
    UsageReading r;
    r.line = line;
    r.month = month;
    r.percent = percent;
    r.day = kDay;
    return r;
}

// The thresholds each reading of a sequence raised (0: none).
QList<int> raised(AlertMemory &memory, const QList<UsageReading> &readings)
{
    QList<int> out;
    for (const UsageReading &r : readings) {
        // false leaves the daily allowance out, so each reading may give at most one threshold
        // alert.
        const QList<Alert> alerts = evaluateAlerts(r, kThresholds, false, memory);
        EXPECT_LE(alerts.size(), 1);
        out.append(alerts.isEmpty() ? 0 : alerts.first().threshold);
    }
    return out;
}

TEST(AlertRules, EachThresholdOncePerMonthAndLine)
{
    struct Case
    {
        const char *name;
        QList<UsageReading> readings;
        QList<int> expected;
    };
    const QString a = QStringLiteral("0441234567"), b = QStringLiteral("0447654321");
    const QString mar = QStringLiteral("2026-03"), apr = QStringLiteral("2026-04");
    // Traced for the first case: 50 raises nothing, 80 raises 80, 95 is past an 80 already raised,
    // 100 raises 100, and 130 has nothing left to raise.
    const Case cases[] = {
        {"climbing through both",
         {reading(a, mar, 50), reading(a, mar, 80), reading(a, mar, 95), reading(a, mar, 100),
          reading(a, mar, 130)},
         {0, 80, 0, 100, 0}},
        {"just below stays quiet", {reading(a, mar, 79.99), reading(a, mar, 99.9)}, {0, 80}},
        {"two crossed at once: one alert, for the higher",
         {reading(a, mar, 40), reading(a, mar, 120), reading(a, mar, 85)},
         {0, 100, 0}},
        {"a new month resets",
         {reading(a, mar, 90), reading(a, apr, 10), reading(a, apr, 85), reading(a, apr, 86)},
         {80, 0, 80, 0}},
        {"lines are separate",
         {reading(a, mar, 85), reading(b, mar, 85), reading(a, mar, 85)},
         {80, 80, 0}},
        {"no percent without a limited plan", {reading(a, mar, std::nullopt)}, {0}},
    };
    for (const Case &c : cases) {
        // A fresh memory for each case, so no case sees thresholds raised in another.
        AlertMemory memory;
        EXPECT_EQ(raised(memory, c.readings), c.expected) << c.name;
    }
}

TEST(AlertRules, RaisedAlertsSurviveARestart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bandwatch.conf"));
    // A user id as line id may hold characters the settings file treats specially.
    const QString line = QStringLiteral("john/doe=1;x");
    {
        QSettings store(file, QSettings::IniFormat);
        AlertMemory memory;
        EXPECT_EQ(raised(memory, {reading(line, QStringLiteral("2026-03"), 85)}), QList<int>{80});
        // Leaving the scope destroys the store, which writes it to the file before a new store
        // reads it back.
        memory.save(store);
    }
    QSettings store(file, QSettings::IniFormat);
    AlertMemory memory;
    memory.load(store);
    // After load, 90 in March is quiet because 80 was raised before the restart, 100 still alerts,
    // and April starts over at 80.
    EXPECT_EQ(raised(memory, {reading(line, QStringLiteral("2026-03"), 90),
                              reading(line, QStringLiteral("2026-03"), 100),
                              reading(line, QStringLiteral("2026-04"), 81)}),
              (QList<int>{0, 100, 80}));
}

TEST(AlertRules, DailyAllowanceOnceADayWhenAskedFor)
{
    AlertMemory memory;
    UsageReading r = reading(QStringLiteral("line"), QStringLiteral("2026-03"), 40);
    r.todayMB = 500;
    r.dayAllowanceMB = 300;

    // With the daily flag false the 500 MB day raises nothing, and 40 percent is below every
    // threshold.
    EXPECT_TRUE(evaluateAlerts(r, kThresholds, false, memory).isEmpty()) << "not ticked";
    QList<Alert> alerts = evaluateAlerts(r, kThresholds, true, memory);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().kind, Alert::Kind::DailyAllowance);
    EXPECT_TRUE(alerts.first().body.contains(QStringLiteral("500 MB")))
        << alerts.first().body.toStdString();
    // A second check on the same day is quiet: the allowance alert is remembered per day.
    EXPECT_TRUE(evaluateAlerts(r, kThresholds, true, memory).isEmpty()) << "same day";

    r.day = kDay.addDays(1);
    r.todayMB = 250;
    EXPECT_TRUE(evaluateAlerts(r, kThresholds, true, memory).isEmpty()) << "within allowance";
    r.todayMB = 301;
    EXPECT_EQ(evaluateAlerts(r, kThresholds, true, memory).size(), 1) << "next day";

    // Both kinds in one check.
    r.day = kDay.addDays(2);
    r.percent = 85;
    // 85 percent crosses 80 on a day also over the allowance; the threshold alert comes first, the
    // daily one second.
    alerts = evaluateAlerts(r, kThresholds, true, memory);
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0].threshold, 80);
    EXPECT_EQ(alerts[1].kind, Alert::Kind::DailyAllowance);
}

} // namespace
