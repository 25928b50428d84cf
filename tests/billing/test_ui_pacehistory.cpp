// The Summary tab's Pace frame and the History tab, offscreen, through the result window.
#include "cachefiles.h"
#include "clock.h"
#include "ctltabs.h"
#include "frmresult.h"
#include "historypage.h"
#include "paceframe.h"
#include "reporthost.h"
#include "summarypage.h"
#include "testsupport.h"
#include "usagerow.h"

#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace bw;

namespace {

constexpr qint64 MB = 1024; // KB

UsageRow row(const QString &from, qint64 totalKB)
{
    return {{from, from.left(11) + QStringLiteral("23:00:00"), QStringLiteral("0"),
             QString::number(totalKB), QString::number(totalKB), QString::number(totalKB)}};
}

QString rowsOf(const QList<UsageRow> &rows)
{
    QString text;
    for (const UsageRow &r : rows)
        appendRowText(text, r);
    return text;
}

// A main window as far as the result window sees it: the report's rows and entry, and the
// months it was asked to open.
class Host final : public ReportHost
{
public:
    MainDisplayFields fields;
    QString rows;
    CacheEntryInfo entry;
    QStringList opened;

    void WriteOutput() override {}
    MainDisplayFields &displayFields() override { return fields; }
    qint32 glngPlanType() const override { return 0; }
    QString reportRows() const override { return rows; }
    CacheEntryInfo reportEntry() const override { return entry; }
    bool openCachedMonth(const QString &name) override
    {
        opened.append(name);
        return true;
    }
};

class PaceAndHistory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        test::recorder().clear();
        setClock(&m_clock);
        // john's March to the 10th: 100 MB on the 1st, 200 MB on the 3rd, 10 MB on the 10th.
        m_host.rows = rowsOf({row(QStringLiteral("01-03-2009 10:00:00"), 100 * MB),
                              row(QStringLiteral("03-03-2009 10:00:00"), 200 * MB),
                              row(QStringLiteral("10-03-2009 10:00:00"), 10 * MB)});
        m_host.entry = cacheEntryInfo(QStringLiteral("2009-03-unbilled-john"));
    }
    void TearDown() override { setClock(nullptr); }

    // The result window with the report's sums, billed against the plan whose list text ends
    // with `plan`.
    std::unique_ptr<frmResult> window(const QString &plan)
    {
        auto result = std::make_unique<frmResult>(m_host);
        result->lngTotalKB = 310 * MB;
        result->lngChargedKB = 310 * MB;
        result->dtLastSessionStart = dayCountOfDate(QDate(2009, 3, 10)) + 0.42;
        result->lngUsageToday = 10 * MB;
        result->LoadCombo();
        auto *plans = result->findChild<QComboBox *>(QStringLiteral("cmbPlans"));
        plans->setCurrentIndex(plans->findText(plan, Qt::MatchEndsWith));
        result->CreateSummary();
        return result;
    }

    static QString text(const QWidget &parent, const char *name)
    {
        return parent.findChild<QLabel *>(QString::fromLatin1(name))->text();
    }

    FixedClock m_clock{QDateTime(QDate(2009, 3, 10), QTime(12, 0))};
    Host m_host;
};

void writeCache(const QString &entry, const QString &rows)
{
    ASSERT_TRUE(SaveFileData(cacheFolder() + entry + kCacheExtension, rows, true));
}

} // namespace

TEST_F(PaceAndHistory, PaceFrameOnTrackAndOverPace)
{
    // 310 MB in 10 days of 31: 961 MB by the month's end.
    const auto onTrack = window(QStringLiteral("BBG 250")); // 1024 MB
    const QWidget &pace = onTrack->summaryPage().paceFrame();
    EXPECT_EQ(text(pace, "lblPaceProjected"), QStringLiteral("961.000 MB (93.85%)"));
    EXPECT_EQ(text(pace, "lblPaceExcess"), QStringLiteral("0.000 MB"));
    EXPECT_EQ(text(pace, "lblPaceBill"), QStringLiteral("Rs. 275.75"));
    EXPECT_EQ(text(pace, "lblPaceAllowance"), QStringLiteral("34.000 MB a day for 21 days"));
    EXPECT_EQ(text(pace, "lblPaceSentence"),
              QStringLiteral("On track: 34.00 MB a day keeps you within the limit"));

    // The chart: usage day by day from the report's rows, the even line to the limit, and the
    // projection from day 10 to the month's end.
    const QList<QAbstractSeries *> series = onTrack->summaryPage().paceFrame().chart()->series();
    ASSERT_EQ(series.size(), 3);
    const auto points = [&](int i) {
        return static_cast<QLineSeries *>(series[i])->points();
    };
    const QList<QPointF> used = points(0);
    ASSERT_EQ(used.size(), 11);
    EXPECT_EQ(used[1], QPointF(1, 100));
    EXPECT_EQ(used[3], QPointF(3, 300));
    EXPECT_EQ(used[10], QPointF(10, 310));
    EXPECT_EQ(points(1), (QList<QPointF>{{0, 0}, {31, 1024}}));
    EXPECT_EQ(points(2), (QList<QPointF>{{10, 310}, {31, 961}}));

    // A custom limit of 500 MB is outrun: the sentence names the day the pace reaches it.
    const auto over = window(QStringLiteral("Custom/User entered"));
    over->findChild<QWidget *>(QStringLiteral("nebBandWidthLimit"))->setProperty("Value", 500.0);
    const QWidget &overPace = over->summaryPage().paceFrame();
    EXPECT_EQ(text(overPace, "lblPaceProjected"), QStringLiteral("961.000 MB (192.20%)"));
    EXPECT_EQ(text(overPace, "lblPaceSentence"),
              QStringLiteral("At this pace you will pass the limit on 17 Mar"));
}

TEST_F(PaceAndHistory, HistoryTabListsTheUsersMonthsAndOpensOne)
{
    writeCache(QStringLiteral("2009-03-unbilled-john"), m_host.rows);
    writeCache(QStringLiteral("2009-02-billed-john"),
               rowsOf({row(QStringLiteral("05-02-2009 10:00:00"), 2048 * MB)}));
    writeCache(QStringLiteral("2009-02-billed-ann"),
               rowsOf({row(QStringLiteral("05-02-2009 10:00:00"), 64 * MB)}));
    QFile garbage(cacheFolder() + QStringLiteral("2009-01-billed-john.cache2"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a cache");
    garbage.close();

    const auto result = window(QStringLiteral("BBG 250"));
    HistoryPage &history = result->historyPage();
    // Nothing is read until the tab is shown.
    EXPECT_TRUE(history.months().isEmpty());
    result->findChild<ctlTabs *>(QStringLiteral("ctlTabs1"))->setSelectedTab(4);
    QApplication::processEvents();

    QTableWidget *table = history.table();
    ASSERT_EQ(table->rowCount(), 3); // john's months only, the unreadable one among them
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("2009-03"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("unbilled"));
    EXPECT_EQ(table->item(0, 5)->text(), QStringLiteral("310.000"));
    EXPECT_EQ(table->item(1, 6)->text(), QStringLiteral("200.00"));
    EXPECT_EQ(table->item(1, 7)->text(), QStringLiteral("1024.000"));
    EXPECT_TRUE(table->item(2, 2)->text().startsWith(QStringLiteral("cannot be read")));
    // Bars oldest first, the limit as a line.
    ASSERT_EQ(history.chart()->series().size(), 2);
    const auto *limit = static_cast<QLineSeries *>(history.chart()->series()[1]);
    EXPECT_TRUE(limit->isVisible());
    EXPECT_EQ(limit->points().first().y(), 1024);

    // Another plan on the Summary tab bills the months again.
    auto *plans = result->findChild<QComboBox *>(QStringLiteral("cmbPlans"));
    plans->setCurrentIndex(plans->findText(QStringLiteral("BB Home UL 499"), Qt::MatchEndsWith));
    EXPECT_EQ(table->item(1, 6)->text(), QStringLiteral("-"));
    EXPECT_FALSE(limit->isVisible());

    // Enter (or a double-click) on a month opens it; the unreadable one opens nothing.
    table->setFocus();
    table->setCurrentCell(1, 0);
    QTest::keyClick(table, Qt::Key_Return);
    table->setCurrentCell(2, 0);
    QTest::keyClick(table, Qt::Key_Return);
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    // A double-click is a press and release followed by the double-click event.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(m_host.opened, (QStringList{QStringLiteral("2009-02-billed-john"),
                                          QStringLiteral("2009-03-unbilled-john")}));
    EXPECT_TRUE(test::recorder().isEmpty());
}
