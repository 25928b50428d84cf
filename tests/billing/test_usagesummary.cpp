/*
 * Drives CreateSummary with a SummaryInput built from one PlanTable slot and a prior
 * SummaryDisplay. Each test then checks the returned display's formatted labels, visibility flags
 * and bar widths, and the limitReplaced flag. Before each test the fixture sets the default locale
 * to C. Every input starts with charged usage equal to total usage, no usage today and a 3000-unit
 * bar, so each test changes only what it exercises. Several tests seed the prior display with
 * marker text to show which fields a branch leaves unwritten.
 */
#include "usagesummary.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace bw;

namespace {

class UsageSummary : public ::testing::Test
{
protected:
    // The C locale fixes the decimal point, digit grouping and English month names in the expected
    // strings, whatever the machine's locale is.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }

    // Copies the record out of a freshly built table, so a test that edits a table of its own, as
    // the custom-row test does, cannot affect these plans.
    static PlanRecord plan(int slot) { return *PlanTable().record(slot); }

    static SummaryInput input(int slot, qint64 totalKB, QDate lastDay, QDate today)
    {
        SummaryInput in;
        in.plan = plan(slot);
        in.lngTotalKB = totalKB;
        in.lngChargedKB = totalKB;
        // The session start is a day count whose fraction is the time of day; the expected
        // last-day labels are the date of lastDay.
        in.dtLastSessionStart = dayCountOfDate(lastDay) + 0.75; // 18:00
        in.lngUsageToday = 0;
        in.today = today;
        // Expected bar widths are measured against this width: a used bar at or above the limit
        // shows the full 3000.
        in.barWidth = 3000;
        return in;
    }
};

// Serves as the system date; only the unlimited-plan test sets the last day equal to it.
const QDate kLaterToday(2009, 6, 15);

} // namespace

TEST_F(UsageSummary, WorkedExampleDigitForDigit)
{
    // Slot 0 is a 1024 MB plan at Rs 250 with Rs 0.3 per extra MB. 1258291 KB / 1024 = 1228.7998
    // MB, shown as 1228.800 and 120% of the limit. Over 20 days of March that averages 61.44 MB
    // and leaves 31 − 20 = 11 days. The 209715 KB excess is 204.7998 MB, charged 204.8 × 0.3 =
    // 61.44. Then 250 + 61.44 = 311.44, tax at 10.3% is 32.078 shown as 32.08, and the total is
    // 343.52.
    SummaryInput in = input(0, 1258291, QDate(2009, 3, 20), kLaterToday);
    const SummaryResult r = CreateSummary(in, SummaryDisplay());
    const SummaryDisplay &d = r.display;
    EXPECT_FALSE(r.limitReplaced);
    // Table-row labels keep the leading and doubled spaces exactly as expected here; the
    // custom-row test expects single spaces.
    EXPECT_EQ(d.lblBandWidthLimit, QStringLiteral(" 1024 MB"));
    EXPECT_EQ(d.lblPlanCharge, QStringLiteral("Rs  250"));
    EXPECT_EQ(d.lblRsPerMB, QStringLiteral("Rs  0.3"));
    EXPECT_EQ(d.lblUsedBandWidth, QStringLiteral("1228.800 MB"));
    EXPECT_EQ(d.lblUsedAverage, QStringLiteral("61.44 MB"));
    EXPECT_EQ(d.lblUsedLastDay, QStringLiteral(" 20 Mar 2009"));
    EXPECT_EQ(d.lblAvailableDays, QStringLiteral("11"));
    EXPECT_TRUE(d.fraExcessVisible);
    EXPECT_FALSE(d.fraAvailableVisible);
    EXPECT_EQ(d.lblExcessBandwidth, QStringLiteral("204.800 MB"));
    EXPECT_EQ(d.lblExcessRatePerMB, QStringLiteral("0.30"));
    EXPECT_EQ(d.lblExcessAmount, QStringLiteral("Rs. 61.44"));
    EXPECT_EQ(d.txtPercentage, QStringLiteral("120%"));
    EXPECT_EQ(d.lblBillPlanCharge, QStringLiteral("Rs. 250"));
    EXPECT_EQ(d.lblBillExcessCharge, QStringLiteral("Rs. 61.44"));
    EXPECT_EQ(d.lblBillTotal, QStringLiteral("Rs. 311.44"));
    EXPECT_EQ(d.lblBillTax, QStringLiteral("Rs. 32.08"));
    EXPECT_EQ(d.lblBillTotalAndTax, QStringLiteral("Rs. 343.52"));
    EXPECT_FALSE(d.todayFieldsVisible);
    // The used bar is capped at the full width, while the excess bar is excess over limit times
    // the width, about 600.
    EXPECT_DOUBLE_EQ(d.picActualDownloadWidth, 3000);
    EXPECT_TRUE(d.picExcessDownloadVisible);
    EXPECT_NEAR(d.picExcessDownloadWidth, 3000 * 204.7998046875 / 1024, 0.01);
    EXPECT_TRUE(d.planLabelsVisible);
    EXPECT_FALSE(d.customBoxesVisible);
    EXPECT_FALSE(d.lblMBVisible);
}

TEST_F(UsageSummary, UnlimitedPlanBillsChargePlusTax)
{
    SummaryDisplay before;
    before.lblUsageToday = QStringLiteral("old");
    const SummaryDisplay d =
        CreateSummary(input(2, 5 * 1048576, QDate(2009, 6, 15), kLaterToday), before).display;
    EXPECT_EQ(d.lblBandWidthLimit, QStringLiteral("Unlimited"));
    EXPECT_EQ(d.lblRsPerMB, QStringLiteral("NA"));
    EXPECT_EQ(d.lblPlanCharge, QStringLiteral("Rs  499"));
    EXPECT_EQ(d.lblAvailableBandWidth, QStringLiteral("Unlimited"));
    EXPECT_EQ(d.lblAvailableAverage, QStringLiteral("Unlimited"));
    EXPECT_EQ(d.txtPercentage, QStringLiteral("0%"));
    EXPECT_TRUE(d.fraAvailableVisible);
    EXPECT_FALSE(d.fraExcessVisible);
    EXPECT_EQ(d.lblExcessAmount, QStringLiteral("Rs. 0"));
    EXPECT_EQ(d.picActualDownloadWidth, 0);
    EXPECT_FALSE(d.picExcessDownloadVisible);
    // Even on today the today fields stay hidden and uncomputed.
    EXPECT_FALSE(d.todayFieldsVisible);
    EXPECT_EQ(d.lblUsageToday, QStringLiteral("old"));
    // With no limit the bill is the charge plus tax only: 499 × 0.103 = 51.397, shown as 51.40,
    // giving 550.40, all with two decimals.
    EXPECT_EQ(d.lblBillTotal, QStringLiteral("Rs. 499.00"));
    EXPECT_EQ(d.lblBillTax, QStringLiteral("Rs. 51.40"));
    EXPECT_EQ(d.lblBillTotalAndTax, QStringLiteral("Rs. 550.40"));
}

TEST_F(UsageSummary, UsageEqualToTheLimitIsWithinIt)
{
    SummaryDisplay before;
    before.lblExcessRatePerMB = QStringLiteral("kept");
    const SummaryDisplay d =
        CreateSummary(input(0, 1024 * 1024, QDate(2009, 3, 20), kLaterToday), before).display;
    EXPECT_TRUE(d.fraAvailableVisible);
    EXPECT_FALSE(d.fraExcessVisible);
    EXPECT_EQ(d.lblAvailableBandWidth, QStringLiteral("0.000 MB"));
    EXPECT_EQ(d.lblAvailableAverage, QStringLiteral("0.00 MB"));
    EXPECT_EQ(d.lblExcessBandwidth, QStringLiteral("0"));
    EXPECT_EQ(d.lblExcessAmount, QStringLiteral("Rs. 0"));
    EXPECT_EQ(d.lblBillExcessCharge, QStringLiteral("Rs. 0"));
    EXPECT_EQ(d.txtPercentage, QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(d.picActualDownloadWidth, 3000);
    EXPECT_FALSE(d.picExcessDownloadVisible);
    // A field the within-limit branch does not write keeps its text.
    EXPECT_EQ(d.lblExcessRatePerMB, QStringLiteral("kept"));
    // Without excess the bill total is the plan charge alone, written with two decimals.
    EXPECT_EQ(d.lblBillTotal, QStringLiteral("Rs. 250.00"));
}

TEST_F(UsageSummary, OnlyNightUnlimitedPlansBillTheChargedUsage)
{
    struct Case
    {
        int slot;
        const char *used;
    };
    // Total 2048 MB, charged 512 MB.
    for (const Case &c : {Case{3, "512.000 MB"}, Case{4, "512.000 MB"}, Case{5, "512.000 MB"},
                          Case{0, "2048.000 MB"}, Case{7, "2048.000 MB"}}) {
        SummaryInput in = input(c.slot, 2048 * 1024, QDate(2009, 3, 20), kLaterToday);
        // Charged usage now differs from total usage: slots 3 to 5 report the 512 MB charged, and
        // slots 0 and 7 report the 2048 MB total.
        in.lngChargedKB = 512 * 1024;
        EXPECT_EQ(CreateSummary(in, {}).display.lblUsedBandWidth, QString::fromLatin1(c.used))
            << c.slot;
    }
}

TEST_F(UsageSummary, LastDayOfTheMonthLeavesUsableAverageEmpty)
{
    SummaryDisplay before;
    before.lblAvailableAverage = QStringLiteral("stale");
    // February 2009 has 28 days, so no days remain. The usable average is written as empty text
    // rather than left alone, as the replaced marker shows.
    const SummaryDisplay d =
        CreateSummary(input(0, 1024, QDate(2009, 2, 28), kLaterToday), before).display;
    EXPECT_EQ(d.lblAvailableDays, QStringLiteral("0"));
    EXPECT_EQ(d.lblAvailableAverage, QString());
    EXPECT_EQ(d.lblUsedLastDay, QStringLiteral(" 28 Feb 2009"));
}

TEST_F(UsageSummary, ReportWithoutRecords)
{
    // A report with no records has zero usage, a session start at midnight on the first of January
    // and -1 for today's usage. January then leaves 31 − 1 = 30 days and the whole 1024 MB
    // available.
    SummaryInput in = input(0, 0, QDate(2000, 1, 1), kLaterToday);
    in.dtLastSessionStart = dayCountOfDate(QDate(2000, 1, 1));
    in.lngUsageToday = -1;
    const SummaryDisplay d = CreateSummary(in, {}).display;
    EXPECT_EQ(d.lblUsedBandWidth, QStringLiteral("0.000 MB"));
    EXPECT_EQ(d.lblUsedAverage, QStringLiteral("0.00 MB"));
    EXPECT_EQ(d.lblUsedLastDay, QStringLiteral(" 1 Jan 2000"));
    EXPECT_EQ(d.lblAvailableDays, QStringLiteral("30"));
    EXPECT_EQ(d.lblAvailableBandWidth, QStringLiteral("1024.000 MB"));
    EXPECT_EQ(d.txtPercentage, QStringLiteral("0%"));
    EXPECT_EQ(d.picActualDownloadWidth, 0);
}

TEST_F(UsageSummary, MoreThanTwiceTheLimitMakesTheExcessBarWider)
{
    // 2500 MB against 1024 MB is 244.1%, shown as 244%. The 1476 MB excess draws 3000 × 1476 /
    // 1024 ≈ 4324, wider than the capped used bar.
    const SummaryDisplay d =
        CreateSummary(input(0, 2500 * 1024, QDate(2009, 3, 20), kLaterToday), {}).display;
    EXPECT_TRUE(d.picExcessDownloadVisible);
    EXPECT_GT(d.picExcessDownloadWidth, d.picActualDownloadWidth);
    EXPECT_NEAR(d.picExcessDownloadWidth, 3000.0 * 1476 / 1024, 0.01);
    EXPECT_EQ(d.txtPercentage, QStringLiteral("244%"));
}

TEST_F(UsageSummary, TodayFieldsWhenTheLastDayIsToday)
{
    struct Case
    {
        QDate day;
        const char *usedAverageExclToday;
        const char *availableAverageExclToday;
    };
    // 300 MB used, 100 MB of them today, limit 1024 MB.
    for (const Case &c : {
             // On the 1st nothing came before today; 724 MB + today's 100 over 30 + 1 days.
             Case{QDate(2009, 3, 1), "0 MB", "26.58 MB"},
             // 200 MB over 9 days; 724 MB + today's 100 over 21 + 1 days.
             Case{QDate(2009, 3, 10), "22.22 MB", "37.45 MB"},
         }) {
        // Passing the same date as both last day and today is what makes the today fields visible
        // and computed.
        SummaryInput in = input(0, 300 * 1024, c.day, c.day);
        in.lngUsageToday = 100 * 1024;
        const SummaryDisplay d = CreateSummary(in, {}).display;
        EXPECT_TRUE(d.todayFieldsVisible) << c.day.toString().toStdString();
        EXPECT_EQ(d.lblUsageToday, QStringLiteral("100.00 MB"));
        EXPECT_EQ(d.lblUsedAverageExclToday, QString::fromLatin1(c.usedAverageExclToday));
        EXPECT_EQ(d.lblAvailableAverageExclToday, QString::fromLatin1(c.availableAverageExclToday));
    }
    // A later system date hides them.
    SummaryInput in = input(0, 300 * 1024, QDate(2009, 3, 10), QDate(2009, 3, 11));
    EXPECT_FALSE(CreateSummary(in, {}).display.todayFieldsVisible);
}

TEST_F(UsageSummary, CustomRowWithALimitOfZeroStopsForReplacement)
{
    PlanTable table;
    // Sets charge 250, limit 0 and rate 0.2 on the custom slot, as the second summary's labels
    // show. A zero limit sets limitReplaced, leaves the usage labels unwritten (the marker
    // survives) and shows the custom entry boxes instead of the plan labels.
    table.setCustomValues(PlanTable::CustomPlanSlot, 250, 0, 0.2);
    SummaryInput in = input(0, 1024, QDate(2009, 3, 20), kLaterToday);
    in.plan = *table.record(PlanTable::CustomPlanSlot);
    in.customRow = true;
    SummaryDisplay before;
    before.lblUsedBandWidth = QStringLiteral("untouched");
    const SummaryResult r = CreateSummary(in, before);
    EXPECT_TRUE(r.limitReplaced);
    EXPECT_EQ(r.display.lblUsedBandWidth, QStringLiteral("untouched"));
    EXPECT_TRUE(r.display.customBoxesVisible);
    EXPECT_FALSE(r.display.planLabelsVisible);
    EXPECT_TRUE(r.display.lblMBVisible);

    // With the limit replaced by 1 MB, 1024 KB use exactly the limit.
    table.setNumber(PlanTable::CustomPlanSlot, 2, 1);
    // setNumber above wrote 1 into field 2 of the custom slot, which the summary reads as the
    // limit. The record is copied again because in.plan holds an earlier copy.
    in.plan = *table.record(PlanTable::CustomPlanSlot);
    const SummaryResult again = CreateSummary(in, before);
    EXPECT_FALSE(again.limitReplaced);
    EXPECT_EQ(again.display.lblBandWidthLimit, QStringLiteral("1 MB"));
    // Custom-row labels have a single space after Rs, unlike table rows.
    EXPECT_EQ(again.display.lblPlanCharge, QStringLiteral("Rs 250"));
    EXPECT_EQ(again.display.lblRsPerMB, QStringLiteral("Rs 0.2"));
    EXPECT_EQ(again.display.txtPercentage, QStringLiteral("100%"));
    EXPECT_EQ(again.display.lblBillPlanCharge, QStringLiteral("Rs. 250"));
}
