// Where a month is heading: the pace figures against a plan, case by case, as they are shown.
#include "pace.h"

#include "reportbuilder.h"
#include "usagesummary.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <optional>

using namespace bw;

namespace {

// Dereferences the record without a check, so only slots that hold a record may be passed.
PlanRecord tablePlan(int slot)
{
    return *PlanTable().record(slot);
}

// Builds the custom row in a throwaway table and copies it out, so no case shares a table. The
// arguments are charge, limit and rate in that order; the PlanTable test reads them back as
// PlanCharge, BandWidthLimit and RsPerMB.
PlanRecord customPlan(double charge, double limit, double rate)
{
    PlanTable table;
    table.setCustomValues(PlanTable::CustomPlanSlot, charge, limit, rate);
    return *table.record(PlanTable::CustomPlanSlot);
}

// Usage amounts are given in KB, so N * MB is N megabytes, while the expected figures are in MB.
constexpr qint64 MB = 1024; // KB

// One row of the case table. The first fields feed PaceInput one by one. The rest are the figures
// expected after roundedPace, and the sentence is built from the unrounded pace.
struct Case
{
    const char *name;
    PlanRecord plan;
    qint64 totalKB;
    qint64 chargedKB;
    std::optional<QDate> lastSession; // none: a report without records
    QDate month;
    bool billed;
    // The day the pace is seen from. Inside the month it sets the elapsed days. After the month,
    // the last session's day sets them. With no session, no days have elapsed. A billed month
    // always counts all its days.
    QDate today;
    // Expected, rounded as shown.
    int daysInMonth, elapsedDays, remainingDays;
    double usedMB;
    std::optional<double> limitMB;
    double projectedMB;
    // Absent when the plan has no limit; limitMB is absent then too.
    std::optional<double> projectedPercent;
    double projectedExcessMB;
    double projectedBill;
    // Absent when no days remain (the last day or a billed month) or when the plan is unlimited.
    // It is 0 once usage is already over the limit.
    std::optional<double> dailyAllowanceMB;
    bool onTrack;
    const char *sentence;
};

} // namespace

TEST(Pace, DefinitionsCaseByCase)
{
    // The C locale keeps month abbreviations such as "Mar" and the decimal points in the sentences
    // from following the machine's settings.
    QLocale::setDefault(QLocale::c());
    const QDate march(2009, 3, 1);
    const PlanRecord bbg250 = tablePlan(0); // 250 a month, 1024 MB, 0.3 per excess MB
    // More traces. The first day's 50 MB projects to 1550 MB, which is 526 over, and 1024 / 50 =
    // 20.48 puts the limit on the 21st. 1258291 KB is 1228.8 MB, or 39.64 a day over 31 days,
    // which reaches 1024 on day 25.83, hence "about 26 Mar". A limit of 0 bills as 1 MB, so 5 MB
    // projects to 15.5 MB, which is 1550% and 14.5 over. The night-free plan projects its 768
    // charged MB, not the 2000 total, to 1488 of 1536.
    const Case cases[] = {
        {"mid-month",
         bbg250,
         310 * MB,
         0,
         QDate(2009, 3, 10),
         march,
         false,
         QDate(2009, 3, 10),
         31,
         10,
         21,
         310,
         1024,
         961,
         93.85,
         0,
         275.75,
         34,
         true,
         "On track: 34.00 MB a day keeps you within the limit"},
        {"first day of the month",
         bbg250,
         50 * MB,
         0,
         QDate(2009, 3, 1),
         march,
         false,
         QDate(2009, 3, 1),
         31,
         1,
         30,
         50,
         1024,
         1550,
         151.37,
         526,
         449.80,
         32.467,
         false,
         "At this pace you will pass the limit on 21 Mar"},
        {"last day of the month",
         bbg250,
         1000 * MB,
         0,
         QDate(2009, 3, 31),
         march,
         false,
         QDate(2009, 3, 31),
         31,
         31,
         0,
         1000,
         1024,
         1000,
         97.66,
         0,
         275.75,
         std::nullopt,
         true,
         "Within the limit for this month"},
        {"today after the last session counts the days since",
         bbg250,
         400 * MB,
         0,
         QDate(2009, 3, 15),
         march,
         false,
         QDate(2009, 3, 20),
         31,
         20,
         11,
         400,
         1024,
         620,
         60.55,
         0,
         275.75,
         56.727,
         true,
         "On track: 56.73 MB a day keeps you within the limit"},
        {"an unbilled month seen after its end runs to its last session",
         bbg250,
         700 * MB,
         0,
         QDate(2009, 3, 28),
         march,
         false,
         QDate(2009, 4, 5),
         31,
         28,
         3,
         700,
         1024,
         775,
         75.68,
         0,
         275.75,
         108,
         true,
         "On track: 108.00 MB a day keeps you within the limit"},
        {"billed month: complete, the bill is the summary's",
         bbg250,
         1258291,
         0,
         QDate(2009, 3, 20),
         march,
         true,
         QDate(2010, 1, 15),
         31,
         31,
         0,
         1228.8,
         1024,
         1228.8,
         120.00,
         204.8,
         343.52,
         std::nullopt,
         false,
         "Over the limit for this month (passed about 26 Mar)"},
        {"unlimited plan",
         tablePlan(2),
         310 * MB,
         0,
         QDate(2009, 3, 10),
         march,
         false,
         QDate(2009, 3, 10),
         31,
         10,
         21,
         310,
         std::nullopt,
         961,
         std::nullopt,
         0,
         550.40,
         std::nullopt,
         true,
         "Unlimited plan: there is no limit to keep within"},
        {"custom plan with a limit of 0 is billed as 1 MB",
         customPlan(100, 0, 1),
         5 * MB,
         0,
         QDate(2009, 3, 10),
         march,
         false,
         QDate(2009, 3, 10),
         31,
         10,
         21,
         5,
         1,
         15.5,
         1550.00,
         14.5,
         126.29,
         0,
         false,
         "Over the limit already: at this pace 14.50 MB over by the "
         "month's end"},
        {"leap February has 29 days",
         bbg250,
         290 * MB,
         0,
         QDate(2012, 2, 10),
         QDate(2012, 2, 1),
         false,
         QDate(2012, 2, 10),
         29,
         10,
         19,
         290,
         1024,
         841,
         82.13,
         0,
         275.75,
         38.632,
         true,
         "On track: 38.63 MB a day keeps you within the limit"},
        {"usage already over the limit",
         bbg250,
         1100 * MB,
         0,
         QDate(2009, 3, 15),
         march,
         false,
         QDate(2009, 3, 15),
         31,
         15,
         16,
         1100,
         1024,
         2273.333,
         222.01,
         1249.333,
         689.15,
         0,
         false,
         "Over the limit already: at this pace 1249.33 MB over by the month's end"},
        {"a pace that reaches the limit exactly on a day passes it that day",
         bbg250,
         640 * MB,
         0,
         QDate(2009, 3, 10),
         march,
         false,
         QDate(2009, 3, 10),
         31,
         10,
         21,
         640,
         1024,
         1984,
         193.75,
         960,
         593.41,
         18.286,
         false,
         "At this pace you will pass the limit on 16 Mar"},
        {"night-free plan goes by the charged usage",
         tablePlan(3),
         2000 * MB,
         768 * MB,
         QDate(2009, 3, 16),
         march,
         false,
         QDate(2009, 3, 16),
         31,
         16,
         15,
         768,
         1536,
         1488,
         96.88,
         0,
         551.50,
         51.2,
         true,
         "On track: 51.20 MB a day keeps you within the limit"},
        {"a month without records seen later has nothing to extrapolate",
         bbg250,
         0,
         0,
         std::nullopt,
         march,
         false,
         QDate(2009, 5, 1),
         31,
         0,
         31,
         0,
         1024,
         0,
         0,
         0,
         275.75,
         33.032,
         true,
         "On track: 33.03 MB a day keeps you within the limit"},
    };
    // The trace scope puts each case's name on any failure inside it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PaceInput in;
        in.lngTotalKB = c.totalKB;
        in.lngChargedKB = c.chargedKB;
        // A session start is a day count plus a time-of-day fraction. Adding 0.75 keeps the start
        // inside the session's own date, so only that date matters to the pace.
        in.dtLastSessionStart =
            c.lastSession ? dayCountOfDate(*c.lastSession) + 0.75 : ReportBuilder::kNoSessionStart;
        in.month = c.month;
        in.billed = c.billed;
        in.plan = c.plan;
        in.today = c.today;
        // Every case has a month and a readable plan, so a pace must come back;
        // ReportMonthAndWhatHasNone covers the inputs that give none.
        const std::optional<Pace> pace = computePace(in);
        ASSERT_TRUE(pace.has_value());
        // Rounding to the shown digits lets the doubles be compared exactly with EXPECT_EQ, while
        // the sentence is built from the unrounded pace.
        const Pace p = roundedPace(*pace);
        EXPECT_EQ(p.daysInMonth, c.daysInMonth);
        EXPECT_EQ(p.elapsedDays, c.elapsedDays);
        EXPECT_EQ(p.remainingDays, c.remainingDays);
        EXPECT_EQ(p.usedMB, c.usedMB);
        EXPECT_EQ(p.limitMB, c.limitMB);
        EXPECT_EQ(p.projectedMB, c.projectedMB);
        EXPECT_EQ(p.projectedPercent, c.projectedPercent);
        EXPECT_EQ(p.projectedExcessMB, c.projectedExcessMB);
        EXPECT_EQ(p.projectedBill, c.projectedBill);
        EXPECT_EQ(p.dailyAllowanceMB, c.dailyAllowanceMB);
        EXPECT_EQ(p.onTrack, c.onTrack);
        EXPECT_EQ(paceSentence(*pace).toStdString(), c.sentence);
    }
}

TEST(Pace, LimitDayIsTheFirstDayThePaceReachesTheLimit)
{
    // 64 MB a day reaches 1024 MB on day 16 exactly; 50 MB a day passes it on day 21.
    PaceInput in;
    in.plan = tablePlan(0);
    in.month = QDate(2009, 3, 1);
    in.today = QDate(2009, 3, 10);
    // With no time-of-day fraction the last session falls on today, so 10 days have elapsed and
    // 640 MB is 64 MB a day.
    in.dtLastSessionStart = dayCountOfDate(in.today);
    in.lngTotalKB = 640 * MB;
    EXPECT_EQ(computePace(in)->limitDay, QDate(2009, 3, 16));
    in.lngTotalKB = 500 * MB;
    EXPECT_EQ(computePace(in)->limitDay, QDate(2009, 3, 21));
    // A pace that never gets there within the month names no day.
    in.lngTotalKB = 300 * MB;
    // 30 MB a day reaches only 930 MB by the 31st, short of 1024.
    EXPECT_EQ(computePace(in)->limitDay, std::nullopt);
}

TEST(Pace, ReportMonthAndWhatHasNone)
{
    // The month comes from the key's leading year and month, and a suffix such as "-unbilled"
    // after them does not change it.
    EXPECT_EQ(reportMonth(QStringLiteral("2009-03"), 0), QDate(2009, 3, 1));
    EXPECT_EQ(reportMonth(QStringLiteral("2009-03-unbilled"), 0), QDate(2009, 3, 1));
    // No month in the key: the last session's month; no session either: no month, no pace.
    EXPECT_EQ(reportMonth(QString(), dayCountOfDate(QDate(2012, 2, 29)) + 0.5), QDate(2012, 2, 1));
    EXPECT_FALSE(reportMonth(QString(), ReportBuilder::kNoSessionStart).isValid());
    PaceInput in;
    in.plan = tablePlan(0);
    // A default PaceInput has no valid month, so there is nothing to measure.
    EXPECT_FALSE(computePace(in).has_value());
    in.month = QDate(2009, 3, 1);
    // Field 2 holds the limit (number(2) gives -1 for the unlimited row). A limit that does not
    // read as a number leaves the plan unusable, so no pace comes back.
    in.plan.fields[2] = QStringLiteral("lots");
    EXPECT_FALSE(computePace(in).has_value());
}

TEST(Pace, CumulativeUsageDayByDay)
{
    PaceInput in;
    in.plan = tablePlan(3); // night-free: the charged usage
    in.month = QDate(2009, 3, 1);
    in.today = QDate(2009, 3, 5);
    // Only the pace's month and today matter here; no usage totals are set.
    const Pace pace = *computePace(in);
    const std::vector<DayUsage> days = {
        {QDate(2009, 2, 28), 9 * MB, 9 * MB}, // another month: left out
        {QDate(2009, 3, 1), 4 * MB, 1 * MB},
        {QDate(2009, 3, 3), 8 * MB, 2 * MB},
        {QDate(2009, 3, 9), 8 * MB, 8 * MB}, // after today: left out
    };
    // Charged usage, cumulated day by day from the 1st to today, the 5th: 1, then 1 (nothing on
    // the 2nd), then 1 + 2 = 3, then 3 and 3. Days outside the month or after today add nothing.
    EXPECT_EQ(cumulativeUsedMB(days, pace, true), (QList<double>{1, 1, 3, 3, 3}));
    // With false the total column is cumulated instead: 4, 4, 12, 12, 12.
    EXPECT_EQ(cumulativeUsedMB(days, pace, false), (QList<double>{4, 4, 12, 12, 12}));
}
