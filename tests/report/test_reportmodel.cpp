#include "reportbuilder.h"
#include "reportmodel.h"
#include "usagerow.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace bw;

namespace {

struct Cells
{
    const char *from;
    const char *to;
    qint64 total;
    qint64 charged;
};

// Two days, oldest record first as in the row text: on 05-03 a free, a mixed and a non-free
// connection, on 06-03 two non-free ones (one upload cell carries an escaped ampersand).
QString twoDays()
{
    const Cells rows[] = {
        {"05-03-2009 03:00:00", "05-03-2009 04:00:00", 1000, 0},
        {"05-03-2009 07:30:00", "05-03-2009 08:30:00", 2048, 1024},
        {"05-03-2009 10:00:00", "05-03-2009 11:00:00", 300, 300},
        {"06-03-2009 21:00:00", "06-03-2009 22:00:00", 100, 100},
        {"06-03-2009 23:00:00", "06-03-2009 23:30:00", 50, 50},
    };
    QString text;
    int n = 0;
    for (const Cells &c : rows) {
        const QString upload = ++n == 4 ? QStringLiteral("A&amp;B") : QString::number(n);
        appendRowText(text, UsageRow{{QString::fromUtf8(c.from), QString::fromUtf8(c.to), upload,
                                      QStringLiteral("9"), QString::number(c.total),
                                      QString::number(c.charged)}});
    }
    return text;
}

ReportOutput build(qint32 plan, bool excludeMixed = false)
{
    ReportInput in;
    in.mstrRows = twoDays();
    in.mstrMonthKey = QStringLiteral("2009-03");
    in.glngPlanType = plan;
    in.mblnExcludeMixed = excludeMixed;
    return ReportBuilder().build(in);
}

// Counts a model's resets and data changes.
struct Signals
{
    int resets = 0;
    int changes = 0;
    explicit Signals(ReportModel &model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++changes; });
    }
};

QString display(const ReportModel &m, int row, int column)
{
    return m.data(m.index(row, column)).toString();
}

} // namespace

// The model lists what the document lists, row for row: newest first, the same cells, the same
// usage type, and each day's total over the same rows with the same amounts.
TEST(ReportModel, RowsTypesAndDayGroupsFollowTheDocument)
{
    for (const qint32 plan : {0, 1, 2}) {
        SCOPED_TRACE(plan);
        const ReportOutput out = build(plan);
        ASSERT_TRUE(out.complete());
        ReportModel model;
        model.setTable(out.table);
        ASSERT_EQ(model.rowCount(), 5);
        EXPECT_EQ(model.columnCount(), 7);

        static const QRegularExpression rowPattern(
            QStringLiteral("<TR usagetype=\"(\\w+)\" class=\"\\w+\"><TD>([^<]*)</TD><TD>([^<]*)"
                           "</TD><TD>([^<]*)</TD>.*?</TR>"));
        static const QRegularExpression dailyPattern(
            QStringLiteral("<TD rowspan=\"(\\d+)\" align=\"middle\" class=\"dailytotal\">(.*?)"
                           "</TD>"));
        int row = 0;
        for (auto it = rowPattern.globalMatch(out.finalDocument); it.hasNext(); ++row) {
            const QRegularExpressionMatch m = it.next();
            ASSERT_LT(row, 5);
            EXPECT_EQ(model.data(model.index(row, 0), ReportModel::UsageTypeRole).toString(),
                      m.captured(1));
            EXPECT_EQ(display(model, row, ReportModel::From), m.captured(2));
            EXPECT_EQ(display(model, row, ReportModel::To), m.captured(3));
            EXPECT_EQ(display(model, row, ReportModel::Upload), unescapeCellText(m.captured(4)));
            const QRegularExpressionMatch daily = dailyPattern.match(m.captured(0));
            const QModelIndex cell = model.index(row, ReportModel::DailyTotal);
            if (daily.hasMatch()) {
                EXPECT_EQ(model.data(cell, ReportModel::SpanRole).toInt(),
                          daily.captured(1).toInt());
                // The same lines as the document's cell, without its tags.
                QString lines = daily.captured(2);
                lines.replace(QRegularExpression(QStringLiteral("<br>"),
                                                 QRegularExpression::CaseInsensitiveOption),
                              QStringLiteral("\n"));
                lines.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
                EXPECT_EQ(model.data(cell).toString(), lines);
            } else {
                EXPECT_EQ(model.data(cell, ReportModel::SpanRole).toInt(), 0);
                EXPECT_TRUE(model.data(cell).toString().isEmpty());
            }
        }
        EXPECT_EQ(row, 5);
    }
    // Under the night plan the 05-03 rows are, newest first, non-free, mixed and free.
    ReportModel model;
    model.setTable(build(1).table);
    const QStringList types = {QStringLiteral("nonfree"), QStringLiteral("nonfree"),
                               QStringLiteral("nonfree"), QStringLiteral("mixed"),
                               QStringLiteral("free")};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(model.data(model.index(r, 0), ReportModel::UsageTypeRole), types[r]) << r;
}

// Each usage type takes its two colours; the daily total stays black on white.
TEST(ReportModel, RowColoursFollowTheUsageType)
{
    ReportModel model;
    model.setTable(build(1).table);
    ReportModel::RowColors colors;
    colors.freeText = 0x0000FF; // red, as 0x00BBGGRR
    colors.freeBack = 0xE1FFE1;
    colors.mixedText = 0xFF0000;
    colors.mixedBack = 0xFFFFE1;
    colors.nonFreeText = 0x000000;
    colors.nonFreeBack = 0xE1E1FF;
    const Signals spy(model);
    model.setRowColors(colors);
    EXPECT_EQ(spy.changes, 1);
    const struct
    {
        int row;
        QColor text, back;
    } expected[] = {
        {0, QColor(0, 0, 0), QColor(0xFF, 0xE1, 0xE1)},
        {3, QColor(0, 0, 0xFF), QColor(0xE1, 0xFF, 0xFF)},
        {4, QColor(0xFF, 0, 0), QColor(0xE1, 0xFF, 0xE1)},
    };
    for (const auto &e : expected) {
        for (int c = 0; c < ReportModel::DailyTotal; ++c) {
            EXPECT_EQ(model.data(model.index(e.row, c), Qt::ForegroundRole).value<QColor>(), e.text)
                << e.row;
            EXPECT_EQ(model.data(model.index(e.row, c), Qt::BackgroundRole).value<QColor>(), e.back)
                << e.row;
        }
    }
    EXPECT_EQ(
        model.data(model.index(4, ReportModel::DailyTotal), Qt::BackgroundRole).value<QColor>(),
        QColor(Qt::white));
    // The same colours again change nothing.
    model.setRowColors(colors);
    EXPECT_EQ(spy.changes, 1);
}

// An option that keeps the rows repaints them in place; another plan or other rows reset the
// model. The summary's totals follow the plan: charged bandwidth, or Total (KB) when unlimited.
TEST(ReportModel, OptionsRepaintInPlaceAndTotalsFollowThePlan)
{
    ReportModel model;
    const Signals spy(model);
    model.setTable(build(1).table);
    EXPECT_EQ(spy.resets, 1);
    model.setTable(build(1, true).table); // "Exclude Mixed usage"
    EXPECT_EQ(spy.resets, 1);
    EXPECT_EQ(spy.changes, 1);

    const struct
    {
        qint32 plan;
        const char *kb, *mb, *gb;
    } totals[] = {
        {0, "1474", "1.439", "0.001"},
        {1, "1474", "1.439", "0.001"},
        {2, "3498", "3.416", "0.003"},
    };
    for (const auto &t : totals) {
        const ReportOutput out = build(t.plan);
        model.setTable(out.table);
        EXPECT_EQ(model.table()->kiloBytes, QString::fromLatin1(t.kb)) << t.plan;
        EXPECT_EQ(model.table()->megaBytes, QString::fromLatin1(t.mb)) << t.plan;
        EXPECT_EQ(model.table()->gigaBytes, QString::fromLatin1(t.gb)) << t.plan;
    }

    // Fewer rows: a reset, and a report without rows has none.
    ReportInput one;
    one.mstrRows = twoDays().left(twoDays().indexOf(QStringLiteral("<TR>"), 1));
    model.setTable(ReportBuilder().build(one).table);
    EXPECT_EQ(model.rowCount(), 1);
    model.setTable(ReportBuilder().build(ReportInput()).table);
    EXPECT_EQ(model.rowCount(), 0);
    model.setTable(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

// Copied rows are tab-separated under a header line, in the order asked for, as a reader sees
// the cells; rows out of range are left out.
TEST(ReportModel, CopyTextHasAHeaderAndTabSeparatedRows)
{
    ReportModel model;
    model.setTable(build(0).table);
    EXPECT_EQ(model.copyText({1, 0, 9}),
              QStringLiteral("From\tTo\tUpload (KB)\tDownload (KB)\tTotal (KB)\tCharged Bandwidth\n"
                             "06-03-2009 21:00:00\t06-03-2009 22:00:00\tA&B\t9\t100\t100\n"
                             "06-03-2009 23:00:00\t06-03-2009 23:30:00\t5\t9\t50\t50\n"));
}

// Find looks in the log cells in either direction, wraps round, ignores letter case and
// matches what the reader sees (an escaped "&" is found as "&").
TEST(ReportModel, FindWrapsRoundAndMatchesWhatIsShown)
{
    ReportModel model;
    model.setTable(build(0).table);
    const struct
    {
        const char *text;
        int from;
        bool forward;
        int row;
    } cases[] = {
        {"05-03-2009", 0, true, 2}, {"05-03-2009", 3, true, 3}, {"05-03-2009", 1, false, 4},
        {"a&b", 2, true, 1},        {"23:30", 4, true, 0},      {"nothing like it", 0, true, -1},
        {"", 0, true, -1},          {"2048", 0, true, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(model.find(QString::fromLatin1(c.text), c.from, c.forward), c.row) << c.text;
}
