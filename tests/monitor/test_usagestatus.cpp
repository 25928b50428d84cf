// What the tray shows after a check: the usage against the plan chosen in the Summary tab, the
// days left and the daily allowance, the icon's colour; and the choices and the autostart entry.
#include "autostart.h"
#include "monitorsettings.h"
#include "plantable.h"
#include "settingsstore.h"
#include "usagerow.h"
#include "usagestatus.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds one usage row through rowText: start and end at the same time, two fixed middle columns,
// then the total and charged usage in KB.
QString row(const char *from, qint64 totalKB, qint64 chargedKB)
{
    const QString f = QString::fromLatin1(from);
    return rowText(UsageRow{{f, f, QStringLiteral("1"), QStringLiteral("2"),
                             QString::number(totalKB), QString::number(chargedKB)}});
}

// The list index the Summary tab stores for a table slot.
int indexOfSlot(int slot)
{
    // The Summary tab stores a list index, not a slot number, so the slot is looked up in
    // PlanTable's list; -1 comes back when no item has that slot, and PlanKinds writes -1 for a
    // plan never chosen.
    const QList<PlanListItem> items = PlanTable().listItems();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].slot == slot)
            return i;
    return -1;
}

class UsageStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a new INI file in its own temporary directory, so no setting carries over
        // between tests.
        m_store = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("bw.conf")),
                                              QSettings::IniFormat);
        writeSetting(*m_store, QStringLiteral("txtPhoneNumber"), QStringLiteral("0441234567"));
    }
    void choosePlan(int slot)
    {
        writeSetting(*m_store, u"Plan3"_s, QString::number(indexOfSlot(slot)));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_store;
};

TEST_F(UsageStatusTest, UsageAgainstTheCustomPlan)
{
    choosePlan(PlanTable::CustomPlanSlot);
    // The custom plan's limit comes from nebBandWidthLimit, in MB.
    writeSetting(*m_store, QStringLiteral("nebBandWidthLimit"), QStringLiteral("1000"));
    // 300 MB before today, 100 MB today (the 21st of a 31-day month).
    const QString rows = row("20-03-2026 10:00", 300 * 1024, 300 * 1024) +
                         row("21-03-2026 09:00", 100 * 1024, 100 * 1024);
    // Today is passed in explicitly instead of being read from a clock.
    const UsageStatus s =
        usageFromRows(rows, QStringLiteral("2026-03"), *m_store, QDate(2026, 3, 21));
    ASSERT_TRUE(s.known) << s.lastError.toStdString();
    EXPECT_EQ(s.line, QStringLiteral("0441234567"));
    EXPECT_DOUBLE_EQ(s.usedMB, 400);
    ASSERT_TRUE(s.limitMB && s.percent);
    EXPECT_DOUBLE_EQ(*s.limitMB, 1000);
    EXPECT_DOUBLE_EQ(*s.percent, 40);
    // March has 31 days and today counts, so the 21st through the 31st gives 11 days.
    EXPECT_EQ(s.daysLeft, 11); // 21..31
    ASSERT_TRUE(s.todayMB && s.dayAllowanceMB);
    EXPECT_DOUBLE_EQ(*s.todayMB, 100);
    // Only usage before today comes off the limit: (1000 − 300) / 11 ≈ 63.6 MB, so today's 100 MB
    // does not lower today's allowance.
    EXPECT_DOUBLE_EQ(*s.dayAllowanceMB, 700.0 / 11); // what was left this morning
    ASSERT_TRUE(s.projectedMB);
    // 400 MB over 21 days is about 19.05 MB a day; carried over all 31 days that gives about 590.5
    // MB.
    EXPECT_DOUBLE_EQ(*s.projectedMB, 400.0 / 21 * 31); // the days so far, carried to the end
}

TEST_F(UsageStatusTest, PlanKinds)
{
    // 2048 KB total is 2 MB and 1024 KB charged is 1 MB, so the plans below differ in which of the
    // two they count.
    const QString rows = row("05-03-2026 10:00", 2048, 1024);
    const QDate today(2026, 3, 5);
    {
        choosePlan(0); // BBG 250: 1024 MB, all usage counts
        const UsageStatus s = usageFromRows(rows, u"2026-03"_s, *m_store, today);
        // 2 MB of 1024 MB is about 0.195 %.
        EXPECT_DOUBLE_EQ(*s.percent, 2.0 / 1024 * 100);
    }
    {
        choosePlan(3); // night unlimited, 1536 MB: only charged usage counts
        const UsageStatus s = usageFromRows(rows, u"2026-03"_s, *m_store, today);
        EXPECT_DOUBLE_EQ(s.usedMB, 1);
        // Only the 1 MB charged counts: 1 of 1536 MB is about 0.065 %.
        EXPECT_DOUBLE_EQ(*s.percent, 1.0 / 1536 * 100);
    }
    {
        // A plan with no limit still counts as chosen, but with no percent the level is Unknown.
        choosePlan(2); // unlimited: no percent, no allowance
        const UsageStatus s = usageFromRows(rows, u"2026-03"_s, *m_store, today);
        EXPECT_TRUE(s.planChosen);
        EXPECT_FALSE(s.percent);
        EXPECT_FALSE(s.dayAllowanceMB);
        EXPECT_EQ(trayLevel(s, 80), TrayLevel::Unknown);
    }
    {
        // Usage is still known without a plan; the tooltip then asks the person to choose a plan.
        writeSetting(*m_store, u"Plan3"_s, u"-1"_s); // never chosen
        const UsageStatus s = usageFromRows(rows, u"2026-03"_s, *m_store, today);
        EXPECT_TRUE(s.known);
        EXPECT_FALSE(s.planChosen);
        EXPECT_TRUE(tooltipText(s).contains(u"choose a plan"_s)) << tooltipText(s).toStdString();
    }
}

TEST_F(UsageStatusTest, BadRowsAreAnErrorNotACrash)
{
    choosePlan(0);
    // Both counts of the row are 0, so the replace turns both cells into "x"; usageFromRows must
    // then report not known, with an error text.
    const UsageStatus s =
        usageFromRows(row("05-03-2026 10:00", 0, 0).replace(u"<TD>0</TD>"_s, u"<TD>x</TD>"_s),
                      u"2026-03"_s, *m_store, QDate(2026, 3, 5));
    EXPECT_FALSE(s.known);
    EXPECT_FALSE(s.lastError.isEmpty());
}

// Below the first threshold is Green, from it up to but not including 100 is Amber, and 100 or
// more is Red; a failed check or a missing percent is Unknown, whatever the percent.
TEST(TrayLevel, ColourByPercentAndLastCheck)
{
    const struct
    {
        std::optional<double> percent;
        int firstThreshold;
        bool failed;
        TrayLevel level;
    } cases[] = {
        {0, 80, false, TrayLevel::Green},   {79.99, 80, false, TrayLevel::Green},
        {80, 80, false, TrayLevel::Amber},  {99.9, 80, false, TrayLevel::Amber},
        {100, 80, false, TrayLevel::Red},   {250, 80, false, TrayLevel::Red},
        {60, 50, false, TrayLevel::Amber},  {50, 100, false, TrayLevel::Green},
        {50, 80, true, TrayLevel::Unknown}, {std::nullopt, 80, false, TrayLevel::Unknown},
    };
    for (const auto &c : cases) {
        UsageStatus s;
        s.known = true;
        s.percent = c.percent;
        if (c.failed)
            s.lastError = u"The portal did not answer"_s;
        // A missing percent prints as -1 in the failure message.
        EXPECT_EQ(trayLevel(s, c.firstThreshold), c.level) << c.percent.value_or(-1);
    }
    // A default UsageStatus is not known and has no percent.
    EXPECT_EQ(trayLevel(UsageStatus(), 80), TrayLevel::Unknown);
}

TEST(TrayTooltip, SaysUsageDaysAllowanceAndTheLastCheck)
{
    UsageStatus s;
    s.known = true;
    s.line = u"0441234567"_s;
    s.usedMB = 512;
    s.limitMB = 1024;
    s.percent = 50;
    s.daysLeft = 10;
    s.dayAllowanceMB = 51.2;
    s.projectedMB = 1536;
    s.lastCheck = QDateTime(QDate(2026, 3, 21), QTime(9, 30));
    const QString ok = tooltipText(s);
    // 1024 MB shows as "1.00 GB"; the 51.2 MB allowance rounds to "51"; the projected 1536 MB is
    // 1.50 GB, 150 % of the limit.
    for (const char *part : {"512 MB of 1.00 GB", "50 %", "10 days left", "51 MB a day",
                             "At this pace: 1.50 GB by month end (150 %)", "Last check"})
        EXPECT_TRUE(ok.contains(QLatin1String(part))) << part << "\n" << ok.toStdString();
    // Any lastError turns the last-check line into a failure that quotes the error.
    s.lastError = u"The portal did not answer"_s;
    EXPECT_TRUE(tooltipText(s).contains(u"failed"_s));
    EXPECT_TRUE(tooltipText(s).contains(s.lastError));
}

TEST(TrayTooltip, SaysFirstWhenThePortalNeedsThePerson)
{
    const QString asked = personNeededText();
    // The first line is the request only while needsPerson is set; lastError alone decides what
    // the last-check line says.
    const struct
    {
        bool needsPerson;
        QString lastError;
        QString firstLine;
        QString lastCheckLine; // %1: the time of the last check
    } cases[] = {
        {true, asked, asked, u"Last check (%1) stopped at a portal page only you can answer"_s},
        // A later failure of another kind says why, under the standing request.
        {true, u"The portal did not answer"_s, asked,
         u"Last check failed (%1): The portal did not answer"_s},
        {false, asked, u"Bandwatch"_s, u"Last check failed (%1): "_s + asked},
        {false, QString(), u"Bandwatch"_s, u"Last check: %1"_s},
    };
    const QDateTime checked(QDate(2026, 3, 21), QTime(9, 30));
    // The time is formatted in the current locale's short format, the same way the tooltip must
    // format it.
    const QString when = QLocale().toString(checked, QLocale::ShortFormat);
    for (const auto &c : cases) {
        UsageStatus s;
        s.known = true;
        s.usedMB = 512;
        s.needsPerson = c.needsPerson;
        s.lastError = c.lastError;
        s.lastCheck = checked;
        // With a next-check text the tooltip always has four lines, and the third is the
        // last-check line.
        const QStringList lines = tooltipText(s, u"Next check soon"_s).split(u'\n');
        EXPECT_EQ(lines.first(), c.firstLine) << lines.join(u'|').toStdString();
        EXPECT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
        EXPECT_EQ(lines.value(2), c.lastCheckLine.arg(when)) << lines.join(u'|').toStdString();
    }
    // This wording is fixed here because the tray icon test matches the tooltip's opening against
    // the same text.
    EXPECT_EQ(asked, u"The portal needs you: open Bandwatch and check once"_s);
}

TEST(MonitorSettings, ThresholdsText)
{
    // Thresholds come back sorted with duplicates dropped; spaces and % signs are allowed, and an
    // empty text gives an empty list; 0, 1000, words and fractions make the whole text fail.
    const struct
    {
        const char *text;
        std::optional<QList<int>> parsed;
    } cases[] = {
        {"80, 100", QList<int>{80, 100}},
        {"100,80,80", QList<int>{80, 100}},
        {" 50 %, 90% ", QList<int>{50, 90}},
        {"", QList<int>{}},
        {"0", std::nullopt},
        {"1000", std::nullopt},
        {"80, abc", std::nullopt},
        {"85.5", std::nullopt},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_EQ(parseThresholds(QLatin1String(c.text), &error), c.parsed) << c.text;
        // The error text is set exactly when parsing fails.
        EXPECT_EQ(error.isEmpty(), c.parsed.has_value()) << c.text;
    }
}

TEST(MonitorSettings, RoundTripAndBadValues)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(u"bw.conf"_s), QSettings::IniFormat);
    // An empty store must give the default settings.
    EXPECT_EQ(loadMonitorSettings(store), MonitorSettings()) << "defaults";
    MonitorSettings s;
    s.autoCheck = true;
    s.intervalHours = 24;
    s.thresholds = {50, 90, 120};
    s.trayIcon = false;
    s.dailyAlert = true;
    s.paused = true;
    saveMonitorSettings(store, s);
    EXPECT_EQ(loadMonitorSettings(store), s);

    // An interval of 0 and unreadable thresholds must each fall back to their defaults on loading.
    store.setValue(u"Monitor/IntervalHours"_s, 0);
    store.setValue(u"Monitor/Thresholds"_s, u"abc"_s);
    const MonitorSettings bad = loadMonitorSettings(store);
    EXPECT_EQ(bad.intervalHours, MonitorSettings().intervalHours);
    EXPECT_EQ(bad.thresholds, MonitorSettings().thresholds);
}

TEST(Autostart, WritesAndRemovesTheEntry)
{
    // Test mode points QStandardPaths at test directories, so removing and writing the entry does
    // not touch the real autostart folder.
    QStandardPaths::setTestModeEnabled(true);
    const QString path = autostartFilePath();
    ASSERT_TRUE(path.endsWith(u"/autostart/org.bandwatch.Bandwatch.desktop"_s));
    QFile::remove(path);
    EXPECT_FALSE(autostartEnabled());

    // The program path contains a space, so Exec must quote it and append --tray.
    ASSERT_TRUE(setAutostart(true, u"/opt/band watch/bandwatch"_s));
    EXPECT_TRUE(autostartEnabled());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(u"[Desktop Entry]\n"_s));
    EXPECT_TRUE(text.contains(u"Exec=\"/opt/band watch/bandwatch\" --tray\n"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Type=Application\n"_s));

    EXPECT_TRUE(setAutostart(false, QString()));
    EXPECT_FALSE(autostartEnabled());
    // Removing an entry that is already gone still counts as success.
    EXPECT_TRUE(setAutostart(false, QString())) << "removing what is not there";
}

} // namespace
