/*
 * Tests chartfeed.h on tab-separated report text with CRLF line breaks: a header row of day
 * labels, usually ending in Avg, then optional NonFree and Free rows with one figure per label.
 * chartColumns makes one column per header label, with 1-based ItemID and a value that sums the
 * series, and chartMaxY picks the chart's top from those values. chartTitle and chartTable are
 * checked on the same kind of text.
 */
#include "chartfeed.h"

#include <gtest/gtest.h>

using namespace bw;

namespace {

// Joins the rows with CRLF, the line break the report text is given in here.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out.append(QString::fromLatin1(p));
    return out.join(QStringLiteral("\r\n"));
}

} // namespace

TEST(ChartFeed, TwoSeriesGiveTotalDescriptions)
{
    // Column values sum the series: 12.50 + 5.00 = 17.5, and 7.75 + 2.5 = 10.25 for Avg.
    const QList<ChartColumn> columns = chartColumns(
        lines({"\t05\t06\tAvg", "NonFree\t12.50\t3.00\t7.75", "Free\t5.00\t0.00\t2.5"}));
    ASSERT_EQ(columns.size(), 3);
    // The total is written in its shortest form ("17.5", "3"), while each series figure keeps its
    // text as given ("12.50").
    EXPECT_EQ(
        columns[0],
        (ChartColumn{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("05"),
                     QStringLiteral("Day 05: Total:17.5 MB (NF:12.50 MB  + F:5.00 MB)"), 17.5}));
    EXPECT_EQ(columns[1].LegendDescription,
              QStringLiteral("Day 06: Total:3 MB (NF:3.00 MB  + F:0.00 MB)"));
    EXPECT_EQ(columns[2].XAxisDescription, QStringLiteral("Avg"));
    EXPECT_EQ(columns[2].ItemID, QStringLiteral("3"));
    EXPECT_EQ(columns[2].LegendDescription,
              QStringLiteral("Average per day: Total:10.25 MB (NF:7.75 MB  + F:2.5 MB)"));
    EXPECT_DOUBLE_EQ(columns[2].Value, 10.25);
    // 17.5 rounds to 18, so the next ten is 20.
    EXPECT_EQ(chartMaxY(columns), 20);
}

TEST(ChartFeed, OneSeriesHasNoTotal)
{
    const QList<ChartColumn> columns =
        chartColumns(lines({"\t01\t02\tAvg", "NonFree\t39.90\t1.00\t20.45"}));
    ASSERT_EQ(columns.size(), 3);
    // With only one series row the legend has no Total, NF or F parts.
    EXPECT_EQ(columns[0].LegendDescription, QStringLiteral("Day 01: 39.90 MB"));
    EXPECT_EQ(columns[2].LegendDescription, QStringLiteral("Average per day: 20.45 MB"));
    // 39.90 rounds to 40, and a multiple of ten goes up a further ten, to 50.
    EXPECT_EQ(chartMaxY(columns), 50);
}

TEST(ChartFeed, BothSeriesExcludedGivesEmptyColumns)
{
    // With only the header, every label still gives a column, with value 0 and an empty legend.
    const QList<ChartColumn> columns = chartColumns(QStringLiteral("\t01\t02\tAvg"));
    ASSERT_EQ(columns.size(), 3);
    for (const ChartColumn &c : columns) {
        EXPECT_EQ(c.Value, 0);
        EXPECT_TRUE(c.LegendDescription.isEmpty());
    }
    EXPECT_EQ(chartMaxY(columns), 10);
}

TEST(ChartFeed, ReportWithoutDaysHasOnlyTheAverageColumn)
{
    const QList<ChartColumn> columns = chartColumns(lines({"\tAvg", "NonFree\t0", "Free\t0"}));
    ASSERT_EQ(columns.size(), 1);
    EXPECT_EQ(columns[0].XAxisDescription, QStringLiteral("Avg"));
    EXPECT_EQ(columns[0].Value, 0);
    EXPECT_EQ(chartMaxY(columns), 10);
    // Empty text gives no columns, not even Avg.
    EXPECT_TRUE(chartColumns(QString()).isEmpty());
}

TEST(ChartFeed, MaxYRoundsUpToTheNextTen)
{
    struct Case
    {
        double max;
        double expected;
    };
    // Every case is the value rounded to the nearest whole number, then the next multiple of ten
    // above it: 29.5 becomes 30 and then 40, and 0 becomes 10.
    for (const Case &c : {Case{37.3, 40}, Case{35, 40}, Case{39.9, 50}, Case{0, 10}, Case{40, 50},
                          Case{0.5, 10}, Case{29.5, 40}, Case{30.5, 40}}) {
        ChartColumn column;
        column.Value = c.max;
        EXPECT_EQ(chartMaxY({column}), c.expected) << c.max;
    }
}

TEST(ChartFeed, MissingOrBadFieldsAddNothing)
{
    // "x" is no number and the third NonFree field is missing, so only Free adds to day 01 and to
    // Avg.
    const QList<ChartColumn> columns =
        chartColumns(lines({"\t01\t02\tAvg", "NonFree\tx\t2.00", "Free\t1.00\t1.00\t1"}));
    ASSERT_EQ(columns.size(), 3);
    // With NonFree adding nothing, day 01 is written as if Free were the only series.
    EXPECT_EQ(columns[0].LegendDescription, QStringLiteral("Day 01: 1.00 MB"));
    EXPECT_EQ(columns[0].Value, 1);
    EXPECT_EQ(columns[2].LegendDescription, QStringLiteral("Average per day: 1 MB"));
}

TEST(ChartFeed, TitleAndTable)
{
    EXPECT_EQ(chartTitle(QStringLiteral("2009-03")),
              QStringLiteral("Telvanta Broadband Usage Chart for 2009-03"));
    const ChartTable table =
        chartTable(lines({"\t05\t06", "NonFree\t12.50\t3.00", "Free\t5.00\t0.00"}));
    // Categories are the header labels and series keep row order, their figures read as doubles.
    EXPECT_EQ(table.categories, (QStringList{QStringLiteral("05"), QStringLiteral("06")}));
    ASSERT_EQ(table.series.size(), 2);
    EXPECT_EQ(table.series[1].name, QStringLiteral("Free"));
    EXPECT_EQ(table.series[0].values, (QList<double>{12.5, 3.0}));
}
