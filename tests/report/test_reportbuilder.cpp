/*
 * Tests the report builder, which turns cached usage rows of six cells into a scratch and a final
 * HTML document from a template, chart data texts, totals and the latest session start. The
 * helpers write rows with appendRowText and wrap them in a ReportInput with a fixed month key and
 * distinct colours. docRows parses the final document back into usage rows so that tests can
 * compare types, cells and the daily-total cell. Each test builds with a ReportBuilder and checks
 * ReportOutput fields. A failed build must report complete() as false, name the bad row and value,
 * and leave the window's totals untouched when applied.
 */
#include "reportbuilder.h"
#include "reporttemplate.h"
#include "usagerow.h"

#include "testsupport.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace bw;

namespace {

// One row in short form: From and To as written, then the Total and Charged kilobytes; rowsText
// supplies the other two cells.
struct Cells
{
    const char *from;
    const char *to;
    qint64 total;
    qint64 charged;
};

// Appends the rows in the given order, as the cache holds them, oldest first. Upload and download
// are always "1" and "2", which tests later expect in cells 2 and 3.
QString rowsText(std::initializer_list<Cells> rows)
{
    QString text;
    for (const Cells &c : rows) {
        appendRowText(text, UsageRow{{QString::fromUtf8(c.from), QString::fromUtf8(c.to),
                                      QStringLiteral("1"), QStringLiteral("2"),
                                      QString::number(c.total), QString::number(c.charged)}});
    }
    return text;
}

// The six colours are the values 1 to 6, so no two style entries share a value; only
// DocumentsFollowTheTemplate replaces them.
ReportInput input(const QString &rows, qint32 plan)
{
    ReportInput in;
    in.mstrRows = rows;
    in.mstrMonthKey = QStringLiteral("2009-03");
    in.glngPlanType = plan;
    in.mlngColorFree = 0x000001;
    in.mlngColorBackFree = 0x000002;
    in.mlngColorMixed = 0x000003;
    in.mlngColorBackMixed = 0x000004;
    in.mlngColorNonFree = 0x000005;
    in.mlngColorBackNonFree = 0x000006;
    return in;
}

// One usage row of the final document: its type and its cells' inner HTML.
struct DocRow
{
    // Value of the row's usagetype attribute; typeOf expects it to equal className.
    QString usageType;
    QString className;
    // Inner HTML of each TD, in document order.
    QStringList cells;
    QString dailyTotalOpen; // the opening tag of the seventh cell, when there is one
};

// Only rows opened exactly as TR with usagetype and class count, so the template's own header rows
// are skipped. The lazy groups stop at the first closing tag, and '.' does not match a newline by
// default, so each row and cell must sit on one line with no nested rows.
QList<DocRow> docRows(const QString &document)
{
    static const QRegularExpression rowRe(
        QStringLiteral("<TR usagetype=\"([^\"]*)\" class=\"([^\"]*)\">(.*?)</TR>"));
    static const QRegularExpression cellRe(QStringLiteral("(<TD[^>]*>)(.*?)</TD>"));
    QList<DocRow> rows;
    for (auto it = rowRe.globalMatch(document); it.hasNext();) {
        const auto m = it.next();
        // cells and dailyTotalOpen start empty; dailyTotalOpen stays empty for rows without a
        // seventh cell.
        DocRow row{m.captured(1), m.captured(2), {}, {}};
        const QString inner = m.captured(3);
        for (auto c = cellRe.globalMatch(inner); c.hasNext();) {
            const auto cm = c.next();
            row.cells << cm.captured(2);
            // Only the first row of a day group has the seventh, daily-total cell; its opening tag
            // carries the rowspan that the tests check.
            if (row.cells.size() == 7)
                row.dailyTotalOpen = cm.captured(1);
        }
        rows << row;
    }
    return rows;
}

// Builds one row of 10 KB total and 5 KB charged and returns its type.
QString typeOf(const char *from, const char *to, qint32 plan)
{
    ReportBuilder builder;
    const ReportOutput out = builder.build(input(rowsText({{from, to, 10, 5}}), plan));
    EXPECT_TRUE(out.complete()) << out.error.toStdString();
    const QList<DocRow> rows = docRows(out.finalDocument);
    // Returns a text such as "<0 rows>" instead of indexing, so the caller's comparison fails with
    // a readable value.
    if (rows.size() != 1)
        return QStringLiteral("<%1 rows>").arg(rows.size());
    EXPECT_EQ(rows[0].usageType, rows[0].className);
    return rows[0].usageType;
}

// A day serial: whole days from a fixed base date plus the fraction of the day. For example, 20:00
// adds 72000 / 86400 = 0.8333. It matches the scale of dtLastSessionStart.
double dayCount(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))) +
           (hh * 3600 + mm * 60 + ss) / 86400.0;
}

} // namespace

// For plan 1 a row is free when From and To both lie in the From day's window from 02:00 inclusive
// to 08:00 exclusive, mixed when it covers part of that window, and nonfree when it covers none.
// So 02:30 to 08:00 is mixed, and 23:00 to 03:00 the next day is nonfree because only the From
// day's window counts. Stamps without seconds and 12-hour stamps with AM or PM parse too.
TEST(ReportBuilder, NightWindowClassification)
{
    struct Case
    {
        const char *from;
        const char *to;
        const char *type;
    };
    const Case cases[] = {
        {"05-03-2009 02:30:00", "05-03-2009 07:59:00", "free"},
        {"05-03-2009 02:00:00", "05-03-2009 02:00:00", "free"},  // the window includes 02:00
        {"05-03-2009 02:30:00", "05-03-2009 08:00:00", "mixed"}, // and excludes 08:00
        {"05-03-2009 07:59:59", "05-03-2009 07:59:59", "free"},
        {"05-03-2009 01:00:00", "05-03-2009 01:59:00", "nonfree"},
        {"05-03-2009 01:00:00", "05-03-2009 02:00:00", "mixed"},
        {"05-03-2009 01:00:00", "05-03-2009 09:00:00", "mixed"},
        {"05-03-2009 08:00:00", "05-03-2009 09:00:00", "nonfree"},
        {"05-03-2009 07:30:00", "06-03-2009 00:10:00", "mixed"},   // ends on the next day
        {"05-03-2009 23:00:00", "06-03-2009 03:00:00", "nonfree"}, // window of the From day only
        {"05-03-2009 01:00:00", "06-03-2009 01:00:00", "mixed"},
        {"05-03-2009 09:00:00", "05-03-2009 23:59:59", "nonfree"},
        {"05-03-2009 00:00:00", "05-03-2009 01:59:59", "nonfree"},
        {"05-03-2009 2:15 AM", "05-03-2009 3:15 AM", "free"},
        {"05-03-2009 2:15 PM", "05-03-2009 3:15 PM", "nonfree"},
        {"05-03-2009 12:30 AM", "05-03-2009 2:00 AM", "mixed"},
        {"05-03-2009 03:00", "05-03-2009 04:00", "free"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        // Plan 1 is the only plan that uses the window; plans 0 and 2 are checked on the same
        // stamps below.
        EXPECT_EQ(typeOf(c.from, c.to, 1), QString::fromUtf8(c.type));
        // Without the night plan every row is non-free.
        EXPECT_EQ(typeOf(c.from, c.to, 0), u"nonfree");
        EXPECT_EQ(typeOf(c.from, c.to, 2), u"nonfree");
    }
}

// Checks grouping, rowspans and daily-total texts for each plan. An MB line appears from 1024 KB
// and a GB line from 1048576 KB: 100 KB shows only KB, while 5500 KB shows 5.37 MB. In plan 1 a
// day's Charged part is the sum of its Charged cells, and its Free part is the total minus that.
// On the 1st this gives 1000 + 100 + 2000 = 3100 charged and 5500 − 3100 = 2400 free.
TEST(ReportBuilder, DayGroupsNewestFirstWithDailyTotals)
{
    // Oldest first, as the cache holds them: three rows on the 1st, one on the 2nd, two on
    // the 4th.
    const QString rows = rowsText({
        {"01-03-2009 01:00:00", "01-03-2009 03:00:00", 3000, 1000}, // mixed
        {"01-03-2009 04:00:00", "01-03-2009 05:00:00", 500, 100},   // free
        {"01-03-2009 10:00:00", "01-03-2009 11:00:00", 2000, 2000}, // nonfree
        {"02-03-2009 12:00:00", "02-03-2009 12:30:00", 100, 100},   // nonfree
        {"04-03-2009 02:10:00", "04-03-2009 02:20:00", 1024, 0},    // free
        {"04-03-2009 20:00:00", "04-03-2009 21:00:00", 1048576, 1048576},
    });

    // Per plan: the three daily-total cell texts, newest day first, then usage today and the
    // charged sum.
    struct Expect
    {
        qint32 plan;
        const char16_t *day4;
        const char16_t *day2;
        const char16_t *day1;
        qint64 usageToday;
        qint64 charged;
    };
    const Expect expects[] = {
        {0, u"<B><u>04-03-2009</u></B><BR>1049600 KB<BR>1025.00 MB<BR>1.00 GB",
         u"<B><u>02-03-2009</u></B><BR>100 KB", u"<B><u>01-03-2009</u></B><BR>5500 KB<BR>5.37 MB",
         1049600, 1051776},
        {1,
         u"<B><u>04-03-2009</u></B><BR>1049600 KB<BR>1025.00 MB<BR>1.00 GB"
         u"<BR><b><u>Charged</u></b><br>1048576 KB<BR>1024.00 MB<BR>1.00 GB"
         u"<BR><b><u>Free</u></b><br>1024 KB<BR>1.00 MB",
         u"<B><u>02-03-2009</u></B><BR>100 KB<BR><b><u>Charged</u></b><br>100 KB"
         u"<BR><b><u>Free</u></b><br>0 KB",
         u"<B><u>01-03-2009</u></B><BR>5500 KB<BR>5.37 MB<BR><b><u>Charged</u></b><br>3100 KB"
         u"<BR>3.03 MB<BR><b><u>Free</u></b><br>2400 KB<BR>2.34 MB",
         1048576, 1051776},
        {2, u"<B><u>04-03-2009</u></B><BR>1049600 KB<BR>1025.00 MB<BR>1.00 GB",
         u"<B><u>02-03-2009</u></B><BR>100 KB", u"<B><u>01-03-2009</u></B><BR>5500 KB<BR>5.37 MB",
         1049600, 1055200},
    };
    for (const Expect &e : expects) {
        SCOPED_TRACE(e.plan);
        ReportBuilder builder;
        const ReportOutput out = builder.build(input(rows, e.plan));
        ASSERT_TRUE(out.complete()) << out.error.toStdString();
        const QList<DocRow> doc = docRows(out.finalDocument);
        // Every usage row is kept; grouping only adds daily-total cells.
        ASSERT_EQ(doc.size(), 6);
        // Newest first.
        QStringList froms;
        for (const DocRow &r : doc)
            froms << r.cells[0];
        EXPECT_EQ(froms, (QStringList{u"04-03-2009 20:00:00"_qs, u"04-03-2009 02:10:00"_qs,
                                      u"02-03-2009 12:00:00"_qs, u"01-03-2009 10:00:00"_qs,
                                      u"01-03-2009 04:00:00"_qs, u"01-03-2009 01:00:00"_qs}));
        // Seven cells in the top row of each day, six elsewhere.
        QList<qsizetype> cellCounts;
        for (const DocRow &r : doc)
            cellCounts << r.cells.size();
        EXPECT_EQ(cellCounts, (QList<qsizetype>{7, 6, 7, 7, 6, 6}));
        // Rowspans 2, 1 and 3 match the row counts of the 4th, the 2nd and the 1st; rows 0, 2 and
        // 3 each start a group.
        EXPECT_EQ(doc[0].dailyTotalOpen,
                  u"<TD rowspan=\"2\" align=\"middle\" class=\"dailytotal\">");
        EXPECT_EQ(doc[2].dailyTotalOpen,
                  u"<TD rowspan=\"1\" align=\"middle\" class=\"dailytotal\">");
        EXPECT_EQ(doc[3].dailyTotalOpen,
                  u"<TD rowspan=\"3\" align=\"middle\" class=\"dailytotal\">");
        EXPECT_EQ(doc[0].cells[6], QString::fromUtf16(e.day4));
        EXPECT_EQ(doc[2].cells[6], QString::fromUtf16(e.day2));
        EXPECT_EQ(doc[3].cells[6], QString::fromUtf16(e.day1));

        // Usage today comes from the newest day: its total of 1049600 under plans 0 and 2, but
        // under plan 1 its charged part of 1048576.
        EXPECT_EQ(out.lngUsageToday, e.usageToday);
        // 5500 + 100 + 1049600 = 1055200, the same under every plan. The charged sum is 1051776
        // for plans 0 and 1, but equals the total under plan 2.
        EXPECT_EQ(out.lngTotalKB, 1055200);
        EXPECT_EQ(out.lngChargedKB, e.charged);
        EXPECT_EQ(out.dayCount, 3);
        EXPECT_EQ(out.usageRowCount, 6);
        // The newest From among the rows, 20:00 on the 4th.
        EXPECT_DOUBLE_EQ(out.dtLastSessionStart, dayCount(2009, 3, 4, 20));

        QStringList types;
        for (const DocRow &r : doc)
            types << r.usageType;
        if (e.plan == 1)
            EXPECT_EQ(types.join(u','), u"nonfree,free,nonfree,nonfree,free,mixed");
        else
            EXPECT_EQ(types.join(u','), u"nonfree,nonfree,nonfree,nonfree,nonfree,nonfree");
    }
}

// Rows are read newest first, so the returning date at the end of the text is the newest group and
// gives usage today.
TEST(ReportBuilder, SameDayAgainAfterAnotherDayStartsANewGroup)
{
    // Groups are runs of consecutive rows: a date that comes back after another one forms a
    // group of its own, and the chart counts it as a day of its own.
    const QString rows = rowsText({{"01-03-2009 10:00", "01-03-2009 11:00", 10, 10},
                                   {"02-03-2009 10:00", "02-03-2009 11:00", 20, 20},
                                   {"01-03-2009 12:00", "01-03-2009 13:00", 30, 30}});
    ReportBuilder builder;
    const ReportOutput out = builder.build(input(rows, 0));
    ASSERT_TRUE(out.complete());
    EXPECT_EQ(out.dayCount, 3);
    // Chart columns run oldest first, labelled by day of month; values are MB to two places, so 10
    // KB is 0.0098 and shows as 0.01.
    EXPECT_EQ(out.mstrChartData, u"\t01\t02\t01\r\nNonFree\t0.01\t0.02\t0.03");
    EXPECT_EQ(out.lngUsageToday, 30);
}

// The chart text is a header line of tab-led day labels, then one tab-separated series line per
// shown series, joined by CRLF. The average text adds an Avg column with each series' average in
// shortest form. The caption is the daily average to two places: under plans 1 and 2 it is (4.5 +
// 2.5 + 1) / 3 = 2.67 MB of all traffic, and under plan 0 it is (3 + 2 + 1) / 3 = 2.00 MB charged.
TEST(ReportBuilder, ChartDataTexts)
{
    // Day 1: free 1536 KB (a free row), non-free 3072 KB; day 2: a mixed row, 2048 KB charged
    // and 512 KB free. Day 3: nothing free.
    const QString rows = rowsText({
        {"01-03-2009 03:00", "01-03-2009 04:00", 1536, 0},
        {"01-03-2009 12:00", "01-03-2009 13:00", 3072, 3072},
        {"02-03-2009 07:00", "02-03-2009 09:00", 2560, 2048},
        {"03-03-2009 12:00", "03-03-2009 13:00", 1024, 1024},
    });
    struct Case
    {
        qint32 plan;
        bool excludeFree;
        bool excludeNonFree;
        const char16_t *data;
        const char16_t *avg;
        const char16_t *caption;
    };
    // Plan 1 honours both exclusions by dropping series lines; the header line stays even when
    // both are dropped. Plan 2 honours only excludeNonFree.
    const Case cases[] = {
        // Non-free: 3, 2, 1 MB (average 2); free: 1.5, 0.5, 0 MB (average 0.67).
        {1, false, false, u"\t01\t02\t03\r\nNonFree\t3.00\t2.00\t1.00\r\nFree\t1.50\t0.50\t0.00",
         u"\t01\t02\t03\tAvg\r\nNonFree\t3.00\t2.00\t1.00\t2\r\nFree\t1.50\t0.50\t0.00\t0.67",
         u"2.67"},
        {1, true, false, u"\t01\t02\t03\r\nNonFree\t3.00\t2.00\t1.00",
         u"\t01\t02\t03\tAvg\r\nNonFree\t3.00\t2.00\t1.00\t2", u"2.67"},
        {1, false, true, u"\t01\t02\t03\r\nFree\t1.50\t0.50\t0.00",
         u"\t01\t02\t03\tAvg\r\nFree\t1.50\t0.50\t0.00\t0.67", u"2.67"},
        {1, true, true, u"\t01\t02\t03", u"\t01\t02\t03\tAvg", u"2.67"},
        // Plan 0: every row non-free; what is not charged counts nowhere. No free line.
        {0, false, false, u"\t01\t02\t03\r\nNonFree\t3.00\t2.00\t1.00",
         u"\t01\t02\t03\tAvg\r\nNonFree\t3.00\t2.00\t1.00\t2", u"2.00"},
        // Exclusions left stored from the night-unlimited plan type do not apply to plan 0:
        // its chart keeps its only series instead of showing nothing.
        {0, true, true, u"\t01\t02\t03\r\nNonFree\t3.00\t2.00\t1.00",
         u"\t01\t02\t03\tAvg\r\nNonFree\t3.00\t2.00\t1.00\t2", u"2.00"},
        // Plan 2: all kilobytes are in the free line, which is always there.
        {2, false, false, u"\t01\t02\t03\r\nNonFree\t0.00\t0.00\t0.00\r\nFree\t4.50\t2.50\t1.00",
         u"\t01\t02\t03\tAvg\r\nNonFree\t0.00\t0.00\t0.00\t0\r\nFree\t4.50\t2.50\t1.00\t2.67",
         u"2.67"},
        {2, false, true, u"\t01\t02\t03\r\nFree\t4.50\t2.50\t1.00",
         u"\t01\t02\t03\tAvg\r\nFree\t4.50\t2.50\t1.00\t2.67", u"2.67"},
        // ... nor does a stale "exclude free" to plan 2's free line (it used to leave an empty
        // series line behind).
        {2, true, false, u"\t01\t02\t03\r\nNonFree\t0.00\t0.00\t0.00\r\nFree\t4.50\t2.50\t1.00",
         u"\t01\t02\t03\tAvg\r\nNonFree\t0.00\t0.00\t0.00\t0\r\nFree\t4.50\t2.50\t1.00\t2.67",
         u"2.67"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "plan " << c.plan << " excludeFree " << c.excludeFree
                                        << " excludeNonFree " << c.excludeNonFree);
        ReportInput in = input(rows, c.plan);
        in.mblnExcludeFree = c.excludeFree;
        in.mblnExcludeNonFree = c.excludeNonFree;
        ReportBuilder builder;
        const ReportOutput out = builder.build(in);
        ASSERT_TRUE(out.complete()) << out.error.toStdString();
        EXPECT_EQ(out.mstrChartData, QString::fromUtf16(c.data));
        EXPECT_EQ(out.mstrChartDataAvg, QString::fromUtf16(c.avg));
        ASSERT_TRUE(out.averageCaption.has_value());
        EXPECT_EQ(*out.averageCaption, QString::fromUtf16(c.caption));
    }
}

// Two days under plan 0, with charged equal to total. The NonFree average in MB is rounded to two
// places, then trailing zeros and the point are dropped. For example, (12 + 13) / 2 = 12.5, and 10
// KB over two days is 0.0049, which shows as 0.
TEST(ReportBuilder, AveragesInShortestForm)
{
    struct Case
    {
        qint64 day1;
        qint64 day2;
        const char16_t *average;
    };
    const Case cases[] = {
        {12 * 1024, 13 * 1024, u"12.5"},
        {12 * 1024, 12 * 1024, u"12"},
        {0, 0, u"0"},
        {1024, 0, u"0.5"},
        {10, 0, u"0"},
        {1, 0, u"0"},
        {1034, 1034, u"1.01"}, // 1.0097.. rounds up
    };
    for (const Case &c : cases) {
        const QString rows = rowsText({{"01-03-2009 12:00", "01-03-2009 13:00", c.day1, c.day1},
                                       {"02-03-2009 12:00", "02-03-2009 13:00", c.day2, c.day2}});
        ReportBuilder builder;
        const ReportOutput out = builder.build(input(rows, 0));
        ASSERT_TRUE(out.complete());
        // NonFree is the only series under plan 0, so its average ends the text.
        EXPECT_TRUE(out.mstrChartDataAvg.endsWith(u'\t' + QString::fromUtf16(c.average)))
            << out.mstrChartDataAvg.toStdString();
    }
}

// Covers a null text and a text of only a header row under each plan. No usage row or daily-total
// cell appears, and usage today is −1 because there is no day. Without days the chart header is
// empty. Plans 1 and 2 keep both series lines with average 0, and plan 0 keeps only NonFree.
TEST(ReportBuilder, EmptyReport)
{
    for (const qint32 plan : {0, 1, 2}) {
        SCOPED_TRACE(plan);
        // One builder serves both texts, so the second build must not depend on the first.
        ReportBuilder builder;
        // Title and header rows only: not usage rows.
        const QString rows = rowText(UsageRow{
            {u"From"_qs, u"To"_qs, u"Upload"_qs, u"Download"_qs, u"Total"_qs, u"Charged"_qs}});
        for (const QString &text : {QString(), rows}) {
            const ReportOutput out = builder.build(input(text, plan));
            ASSERT_TRUE(out.complete()) << out.error.toStdString();
            EXPECT_TRUE(docRows(out.finalDocument).isEmpty());
            EXPECT_FALSE(out.finalDocument.contains(u"dailytotal\">"));
            EXPECT_TRUE(out.finalDocument.contains(u"<td style=\"text-align: center;\">0</td>"));
            // The template's MB and GB totals both show 0.000, while KB shows a bare 0.
            EXPECT_EQ(out.finalDocument.count(u">0.000</td>"), 2);
            EXPECT_EQ(out.lngTotalKB, 0);
            EXPECT_EQ(out.lngChargedKB, 0);
            EXPECT_EQ(out.lngUsageToday, -1);
            EXPECT_FALSE(out.averageCaption.has_value());
            EXPECT_EQ(out.dtLastSessionStart, ReportBuilder::kNoSessionStart);
            EXPECT_EQ(out.dayCount, 0);
            if (plan == 1) {
                EXPECT_EQ(out.mstrChartData, u"\r\nNonFree\r\nFree");
                EXPECT_EQ(out.mstrChartDataAvg, u"\tAvg\r\nNonFree\t0\r\nFree\t0");
            } else if (plan == 2) {
                EXPECT_EQ(out.mstrChartData, u"\r\nNonFree\r\nFree");
                EXPECT_EQ(out.mstrChartDataAvg, u"\tAvg\r\nNonFree\t0\r\nFree\t0");
            } else {
                EXPECT_EQ(out.mstrChartData, u"\r\nNonFree");
                EXPECT_EQ(out.mstrChartDataAvg, u"\tAvg\r\nNonFree\t0");
            }
        }
    }
}

// Compares the built documents with the fixture template, character for character outside the
// placeholders.
TEST(ReportBuilder, DocumentsFollowTheTemplate)
{
    QFile fixture(test::dataPath(QStringLiteral("report/report-template.html")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QString templ = QString::fromUtf8(fixture.readAll());
    // Any change to the built-in template must be matched in the fixture file.
    ASSERT_EQ(reportTemplate(), templ);

    const QString rows = rowsText({{"01-03-2009 12:00", "01-03-2009 13:00", 1536, 1500},
                                   {"02-03-2009 12:00", "02-03-2009 13:00", 2000000, 2000000}});
    ReportInput in = input(rows, 0);
    in.mlngColorFree = 14811105;
    in.mlngColorBackFree = 16711680;
    in.mlngColorMixed = 255;
    in.mlngColorBackMixed = 0;
    // Colours are written low byte first, so 0x00123456 becomes #563412 and 16711680 becomes
    // #0000FF.
    in.mlngColorNonFree = 0x00123456;
    in.mlngColorBackNonFree = 0x00FFFFFF;
    ReportBuilder builder;
    const ReportOutput out = builder.build(in);
    ASSERT_TRUE(out.complete());

    // The scratch document is the template with the raw rows in place of "##row##".
    EXPECT_EQ(out.scratchDocument, QString(templ).replace(u"##row##"_qs, rows));
    // The static form gives the same scratch text without a build.
    EXPECT_EQ(ReportBuilder::scratchDocument(rows), out.scratchDocument);
    // Turning the scratch document off must leave the final document unchanged.
    in.withScratchDocument = false;
    const ReportOutput withoutScratch = builder.build(in);
    EXPECT_TRUE(withoutScratch.scratchDocument.isEmpty());
    EXPECT_EQ(withoutScratch.finalDocument, out.finalDocument);

    // The final document: placeholders filled, the style sheet in the head, and the classified
    // rows; everything else exactly the template.
    const QString style = QStringLiteral("<style type=\"text/css\">\n"
                                         ".free{color:#E1FFE1;}\n"
                                         ".free{background-color:#0000FF;}\n"
                                         ".mixed{color:#FF0000;}\n"
                                         ".mixed{background-color:#000000;}\n"
                                         ".nonfree{color:#563412;}\n"
                                         ".nonfree{background-color:#FFFFFF;}\n"
                                         ".dailytotal{color:#000000;}\n"
                                         ".dailytotal{background-color:#ffffff;}\n"
                                         "TABLE{border-collapse:collapse;}\n"
                                         "TABLE{border:1 solid black;}\n"
                                         "TD{border:1 solid black;}\n"
                                         "Body{font-face:arial;}\n"
                                         "TD{font-family:arial;}\n"
                                         "TD{font-size:14;}\n"
                                         "</style>");
    const qsizetype rowsStart = out.finalDocument.indexOf(u"<TR usagetype=");
    // Adding 5 skips past the closing tag, so the slice ends with the last usage row.
    const qsizetype rowsEnd = out.finalDocument.lastIndexOf(u"</TR>") + 5;
    ASSERT_GT(rowsStart, 0);
    const QString classified = out.finalDocument.mid(rowsStart, rowsEnd - rowsStart);
    QString expected = templ;
    // Under plan 0 the page's KB total is the charged sum, 1500 + 2000000 = 2001500. Its MB and GB
    // are that sum divided by 1024 and by 1048576, to three places: 1954.590 and 1.909. The month
    // key is followed by "<BR>All Records".
    expected.replace(u"</head>"_qs, style + u"</head>")
        .replace(u"##month-year##"_qs, u"2009-03<BR>All Records"_qs)
        .replace(u"##kb##"_qs, u"2001500"_qs)
        .replace(u"##mb##"_qs, u"1954.590"_qs)
        .replace(u"##gb##"_qs, u"1.909"_qs)
        .replace(u"##note##"_qs, QString())
        .replace(u"##row##"_qs, classified);
    EXPECT_EQ(out.finalDocument, expected);
    // Daily-total cells use two places, so 2000000 KB shows as 1953.13 MB and 1.91 GB.
    EXPECT_EQ(classified,
              u"<TR usagetype=\"nonfree\" class=\"nonfree\"><TD>02-03-2009 12:00</TD>"
              u"<TD>02-03-2009 13:00</TD><TD>1</TD><TD>2</TD><TD>2000000</TD><TD>2000000</TD>"
              u"<TD rowspan=\"1\" align=\"middle\" class=\"dailytotal\"><B><u>02-03-2009</u></B>"
              u"<BR>2000000 KB<BR>1953.13 MB<BR>1.91 GB</TD></TR>"
              u"<TR usagetype=\"nonfree\" class=\"nonfree\"><TD>01-03-2009 12:00</TD>"
              u"<TD>01-03-2009 13:00</TD><TD>1</TD><TD>2</TD><TD>1536</TD><TD>1500</TD>"
              u"<TD rowspan=\"1\" align=\"middle\" class=\"dailytotal\"><B><u>01-03-2009</u></B>"
              u"<BR>1536 KB<BR>1.50 MB</TD></TR>"_qs);
}

// Cell texts and the month key are written as text. Entity references the code accepts pass
// through unchanged, and any other '&', '<', '>' or '"' is escaped.
TEST(ReportBuilder, CellTextsStayText)
{
    QString rows;
    appendRowText(rows, UsageRow{{u"01-03-2009 12:00"_qs, u"01-03-2009 13:00"_qs,
                                  u"&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#321;"_qs,
                                  u"AT&T <i> \"q\" &#x41;"_qs, u"10"_qs, u"10"_qs}});
    ReportInput in = input(rows, 1);
    in.mstrMonthKey = u"2009-03<script>"_qs;
    ReportBuilder builder;
    const ReportOutput out = builder.build(in);
    ASSERT_TRUE(out.complete()) << out.error.toStdString();
    const QList<DocRow> doc = docRows(out.finalDocument);
    ASSERT_EQ(doc.size(), 1);
    // Escaped texts pass unchanged (not escaped twice); stray markup characters are escaped.
    EXPECT_EQ(doc[0].cells[2], u"&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#321;");
    // The hexadecimal reference is not taken as one, so its '&' is escaped, while the decimal one
    // in cell 2 is kept.
    EXPECT_EQ(doc[0].cells[3], u"AT&amp;T &lt;i&gt; &quot;q&quot; &amp;#x41;");
    EXPECT_FALSE(out.finalDocument.contains(u"<script>"));
    EXPECT_FALSE(out.finalDocument.contains(u"<i>"));
    EXPECT_TRUE(out.finalDocument.contains(u"2009-03&lt;script&gt;<BR>All Records"));
}

// Each row value fits in 32 bits, but the sums do not. Day 1 totals 2 × 2147483647 = 4294967294
// KB, and the charged sum is 4294967294 + 1 = 4294967295.
TEST(ReportBuilder, SumsDoNotOverflowThirtyTwoBits)
{
    const QString rows = rowsText({{"01-03-2009 12:00", "01-03-2009 13:00", 2147483647, 2147483647},
                                   {"01-03-2009 14:00", "01-03-2009 15:00", 2147483647, 2147483647},
                                   {"02-03-2009 12:00", "02-03-2009 13:00", 2000000000, 1}});
    ReportBuilder builder;
    const ReportOutput out = builder.build(input(rows, 0));
    ASSERT_TRUE(out.complete()) << out.error.toStdString();
    // 4294967294 + 2000000000 = 6294967294, well beyond 32 bits.
    EXPECT_EQ(out.lngTotalKB, 6294967294LL);
    EXPECT_EQ(out.lngChargedKB, 4294967295LL);
    EXPECT_TRUE(out.finalDocument.contains(u">4294967295</td>"));
    // 4294967294 KB / 1024 = 4194303.998, which shows as 4194304.00 MB and 4096.00 GB.
    EXPECT_TRUE(out.finalDocument.contains(u"<BR>4294967294 KB<BR>4194304.00 MB<BR>4096.00 GB"));
    // The chart is oldest first: day 1 at 4194304.00, then day 2's single charged KB at 0.00.
    EXPECT_TRUE(out.mstrChartData.endsWith(u"\t4194304.00\t0.00"));
}

// The result is the greatest From, not the one read first. The first case lists the later day
// first in the text, so the row read first is the older one. A date alone means midnight, 1:05 PM
// means 13:05, and text after a valid time is ignored.
TEST(ReportBuilder, LatestSessionStart)
{
    struct Case
    {
        QString rows;
        double expected;
    };
    const Case cases[] = {
        {rowsText({{"05-03-2008 10:22:11", "05-03-2008 11:00:00", 1, 1},
                   {"04-03-2008 23:59:59", "05-03-2008 00:10:00", 1, 1}}),
         dayCount(2008, 3, 5, 10, 22, 11)},
        {rowsText({{"29-02-2008 1:05 PM", "29-02-2008 2:00 PM", 1, 1}}),
         dayCount(2008, 2, 29, 13, 5)},
        {rowsText({{"31-12-2009", "31-12-2009", 1, 1}}), dayCount(2009, 12, 31)},
        {rowsText({{"05-03-2008 10:22:11-ignored", "05-03-2008 11:00", 1, 1}}),
         dayCount(2008, 3, 5, 10, 22, 11)},
        // Earlier than 2000: the preset stays.
        {rowsText({{"31-12-1999 23:00", "31-12-1999 23:30", 1, 1}}), dayCount(2000, 1, 1)},
    };
    for (const Case &c : cases) {
        ReportBuilder builder;
        const ReportOutput out = builder.build(input(c.rows, 0));
        ASSERT_TRUE(out.complete()) << out.error.toStdString();
        EXPECT_DOUBLE_EQ(out.dtLastSessionStart, c.expected) << c.rows.toStdString();
    }
}

// A bad value in the middle row ends the build. The message names the row's From and the value in
// quotes, and an escaped value is named in its unescaped form. 2147483648 is refused because a row
// value must fit in a signed 32-bit number.
TEST(ReportBuilder, BadRowEndsTheBuildAndNamesRowAndValue)
{
    struct Case
    {
        const char *name;
        const char16_t *to;
        const char16_t *total;
        const char16_t *charged;
        const char16_t *mention; // the value the message must name
    };
    const Case cases[] = {
        {"fraction", u"02-03-2009 13:00", u"12.5", u"10", u"\"12.5\""},
        {"word", u"02-03-2009 13:00", u"10", u"ten", u"\"ten\""},
        {"empty", u"02-03-2009 13:00", u"", u"10", u"\"\""},
        {"beyond 32 bits", u"02-03-2009 13:00", u"10", u"2147483648", u"\"2147483648\""},
        {"escaped", u"02-03-2009 13:00", u"1&amp;2", u"10", u"\"1&2\""},
        {"bad To", u"02-13-2009 13:00", u"10", u"10", u"\"02-13-2009 13:00\""},
        {"bad To time", u"02-03-2009 25:00", u"10", u"10", u"\"02-03-2009 25:00\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString rows = rowsText({{"01-03-2009 12:00", "01-03-2009 13:00", 10, 10}});
        appendRowText(rows,
                      UsageRow{{u"02-03-2009 12:00"_qs, QString::fromUtf16(c.to), u"1"_qs, u"2"_qs,
                                QString::fromUtf16(c.total), QString::fromUtf16(c.charged)}});
        rows += rowsText({{"03-03-2009 12:00", "03-03-2009 13:00", 10, 10}});
        ReportBuilder builder;
        // Plan 1 is used so that the classifying path also meets the bad row.
        const ReportOutput out = builder.build(input(rows, 1));
        EXPECT_FALSE(out.complete());
        EXPECT_TRUE(out.error.contains(u"\"02-03-2009 12:00\"")) << out.error.toStdString();
        EXPECT_TRUE(out.error.contains(QString::fromUtf16(c.mention))) << out.error.toStdString();
        // Nothing after the bad row is built; what came before it stays.
        EXPECT_TRUE(out.finalDocument.isEmpty());
        EXPECT_FALSE(out.scratchDocument.isEmpty());
        // The newest row was read before the bad one, so its From is already taken.
        EXPECT_DOUBLE_EQ(out.dtLastSessionStart, dayCount(2009, 3, 3, 12));

        ResultFields result;
        result.lngTotalKB = 77;
        result.lngUsageToday = 5;
        MainDisplayFields display;
        display.mstrChartData = u"old"_qs;
        // applyTo on a failed build leaves the totals and chart texts as they were, but still
        // copies the session start.
        out.applyTo(result, display);
        EXPECT_EQ(result.lngTotalKB, 77);
        EXPECT_EQ(result.lngUsageToday, 5);
        EXPECT_EQ(display.mstrChartData, u"old");
        EXPECT_DOUBLE_EQ(result.dtLastSessionStart, dayCount(2009, 3, 3, 12));
    }
}

// The To stamp is checked before From is taken, while the amounts are checked after it. So a bad
// amount in the newest row leaves that row's From, and a bad To leaves the preset.
TEST(ReportBuilder, ErrorLeavesWhatTheNewestFirstReadingHadReached)
{
    // The rows are read newest first, and reading stops at the first bad one met.
    const Cells older{"01-03-2009 10:00", "01-03-2009 11:00", 10, 10};
    const Cells newest{"04-03-2009 10:00", "04-03-2009 11:00", 10, 10};
    struct Case
    {
        const char *name;
        QString rows;
        const char16_t *named; // the row the message names
        double latestStart;
    };
    // Only the stamps and the Charged cell vary; Total is always 10.
    auto badRow = [](const char16_t *from, const char16_t *to, const char16_t *charged) {
        return rowText(UsageRow{{QString::fromUtf16(from), QString::fromUtf16(to), u"1"_qs, u"2"_qs,
                                 u"10"_qs, QString::fromUtf16(charged)}});
    };
    const Case cases[] = {
        // A bad amount in the newest row: its From was already taken.
        {"newest row, bad amount",
         rowsText({older}) + badRow(u"04-03-2009 10:00", u"04-03-2009 11:00", u"x"),
         u"04-03-2009 10:00", dayCount(2009, 3, 4, 10)},
        // A bad To in the newest row: nothing was taken.
        {"newest row, bad To", rowsText({older}) + badRow(u"04-03-2009 10:00", u"never", u"1"),
         u"04-03-2009 10:00", dayCount(2000, 1, 1)},
        // Two bad rows: the newer one is met first.
        {"two bad rows",
         badRow(u"02-03-2009 10:00", u"02-03-2009 11:00", u"x") +
             badRow(u"03-03-2009 10:00", u"03-03-2009 11:00", u"y") + rowsText({newest}),
         u"03-03-2009 10:00", dayCount(2009, 3, 4, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportBuilder builder;
        const ReportOutput out = builder.build(input(c.rows, 0));
        ASSERT_FALSE(out.complete());
        EXPECT_TRUE(out.error.contains(u'"' + QString::fromUtf16(c.named) + u'"'))
            << out.error.toStdString();
        EXPECT_DOUBLE_EQ(out.dtLastSessionStart, c.latestStart);
    }
}

// A row text that cannot be parsed is named by its position in the text. Because it is the newest
// row, no From has been taken yet.
TEST(ReportBuilder, DamagedRowTextIsAnError)
{
    ReportBuilder builder;
    const QString rows = rowsText({{"01-03-2009 12:00", "01-03-2009 13:00", 10, 10}}) +
                         u"<TR><TD>\x03\x7F garbage"_qs;
    const ReportOutput out = builder.build(input(rows, 0));
    EXPECT_FALSE(out.complete());
    EXPECT_TRUE(out.error.contains(u"row 2")) << out.error.toStdString();
    EXPECT_TRUE(out.finalDocument.isEmpty());
    EXPECT_EQ(out.dtLastSessionStart, ReportBuilder::kNoSessionStart);
}

// Under plan 1 one free row of 2048 KB with 1024 KB charged gives usage today 1024, the newest
// day's charged part.
TEST(ReportBuilder, ApplyToFillsTheWindowsFields)
{
    const QString rows = rowsText({{"01-03-2009 03:00", "01-03-2009 04:00", 2048, 1024}});
    ReportBuilder builder;
    const ReportOutput out = builder.build(input(rows, 1));
    ASSERT_TRUE(out.complete());
    ResultFields result;
    MainDisplayFields display;
    out.applyTo(result, display);
    EXPECT_EQ(result.lngTotalKB, 2048);
    EXPECT_EQ(result.lngChargedKB, 1024);
    EXPECT_EQ(result.lngUsageToday, 1024);
    EXPECT_DOUBLE_EQ(result.dtLastSessionStart, dayCount(2009, 3, 1, 3));
    EXPECT_EQ(display.mstrChartData, out.mstrChartData);
    EXPECT_EQ(display.mstrChartDataAvg, out.mstrChartDataAvg);

    // And the input is taken from the main window's fields.
    display.mstrMonthKey = u"2009-03"_qs;
    display.mblnExcludeFree = true;
    display.mlngColorBackMixed = 42;
    // from() takes the month key, exclusions and colours from the display fields, and the rows and
    // plan from its arguments.
    const ReportInput in = ReportInput::from(display, rows, 1);
    EXPECT_EQ(in.mstrRows, rows);
    EXPECT_EQ(in.mstrMonthKey, u"2009-03");
    EXPECT_EQ(in.glngPlanType, 1);
    EXPECT_TRUE(in.mblnExcludeFree);
    EXPECT_EQ(in.mlngColorBackMixed, 42u);
}

// A large build reports how far it has got, rising from the reading half to the writing half,
// and builds the same report as without a listener.
TEST(ReportBuilder, LargeBuildReportsItsProgress)
{
    QString rows;
    // 70000 rows at 2500 per day fill days 1 to 28; the day is padded to two digits.
    for (int i = 0; i < 70000; ++i) {
        const QString stamp =
            QStringLiteral("%1-03-2009 10:00:00").arg(1 + i / 2500, 2, 10, QLatin1Char('0'));
        appendRowText(rows, UsageRow{{stamp, stamp, QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("3"), QStringLiteral("3")}});
    }
    ReportInput in = input(rows, 1);
    // A build without a listener is the reference for the document built with one.
    const ReportOutput plain = ReportBuilder().build(in);
    QList<int> seen;
    // The lambda holds seen by reference; seen outlives the build that calls it.
    in.progress = [&seen](int percent) {
        seen.append(percent);
    };
    const ReportOutput out = ReportBuilder().build(in);
    ASSERT_TRUE(out.complete());
    EXPECT_EQ(out.finalDocument, plain.finalDocument);
    ASSERT_FALSE(seen.isEmpty());
    // Reported percentages never fall: reading reports below 50 and writing reports from 50 to
    // 100.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.first(), 0);
    EXPECT_LT(seen.first(), 50);
    EXPECT_GE(seen.last(), 50);
    EXPECT_LE(seen.last(), 100);
}
