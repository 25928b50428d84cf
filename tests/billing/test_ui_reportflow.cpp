// The result window fed by the real report builder, the way the main window feeds it: a month of
// usage rows becomes the document, the chart and the bill. With BANDWATCH_SCREENSHOT_DIR set,
// the three tabs (and the office-style chart) are also written there as pictures.
#include "clock.h"
#include "ctltabs.h"
#include "frmresult.h"
#include "officechart.h"
#include "reportbuilder.h"
#include "reportexport.h"
#include "reporthost.h"
#include "settingsstore.h"
#include "testsupport.h"
#include "xchart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bw;

namespace {

// Rebuilds the report with the report builder, as the main window's WriteOutput does.
class BuilderHost final : public ReportHost
{
public:
    // The builder reads these fields and applyTo writes its results back into them, so the tests
    // read outcomes such as mstrChartDataAvg from here.
    MainDisplayFields fields;
    qint32 planType = LimitedBandwidthNightUnlimited;
    QString rows;
    // WriteOutput dereferences this, so it must be set before the first call, as showReport does.
    frmResult *window = nullptr;
    int writes = 0;

    void WriteOutput() override
    {
        ++writes;
        ReportBuilder builder;
        // The report is rebuilt from scratch on every call from the current fields, the stored
        // rows and the plan type.
        const ReportOutput out = builder.build(ReportInput::from(fields, rows, planType));
        out.applyTo(*window, fields);
        window->setReportDocument(out.finalDocument);
        window->setReportTable(out.table);
        // When the builder gives no average caption, lblAverage keeps whatever text it had.
        if (out.averageCaption)
            window->lblAverage->setText(*out.averageCaption);
        // The charts and the summary are refreshed only after the document, table and caption
        // above have been set.
        window->refreshCharts();
        window->CreateSummary();
    }
    MainDisplayFields &displayFields() override { return fields; }
    qint32 glngPlanType() const override { return planType; }
};

// Returns an empty string when the file cannot be opened, and Latin-1 turns each byte into exactly
// one character.
QString readLatin1(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll());
}

// Runs a nested event loop for `ms` milliseconds so pending layout and paint events are handled,
// for example before a grab.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class ReportFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The C locale fixes number formatting, such as the decimal point in the expected label
        // texts.
        QLocale::setDefault(QLocale::c());
        // Clearing the store keeps options saved by earlier runs from changing the window.
        openSettingsStore()->clear();
        // The fixed clock reads 2 April 2009, 09:00, which is after the March data.
        setClock(&m_clock);
        host.rows = readLatin1(test::dataPath(QStringLiteral("billing/march-2009.rows")));
        host.fields.mstrMonthKey = QStringLiteral("2009-03");
        host.fields.mlngColorFree = 0x00006400;
        host.fields.mlngColorBackFree = 0x00E1FFE1;
        host.fields.mlngColorMixed = 0x00004080;
        host.fields.mlngColorBackMixed = 0x00C0F0FF;
        host.fields.mlngColorNonFree = 0x00000000;
        host.fields.mlngColorBackNonFree = 0x00FFFFFF;
        host.fields.mlngChartColorFree = 0x0050B050;
        host.fields.mlngChartColorNonFree = 0x00C06030;
        host.fields.mlngInbuiltChartColor = 0x00D08040;
        // This matches the night-unlimited plan type the host uses by default.
        host.fields.mblnNightUnlimitedPlan = true;
        host.fields.mblnShowTotalValue = true;
    }
    void TearDown() override { setClock(nullptr); }

    // ShowOutput's order: build, load the plan list, set the options.
    std::unique_ptr<frmResult> showReport()
    {
        auto window = std::make_unique<frmResult>(host);
        host.window = window.get();
        // The window must exist and host.window must point to it before this build, and the plan
        // list and options are loaded only afterwards.
        host.WriteOutput();
        window->LoadCombo();
        window->setUpOptions();
        return window;
    }

    BuilderHost host;
    FixedClock m_clock{QDateTime(QDate(2009, 4, 2), QTime(9, 0))};
};

} // namespace

TEST_F(ReportFlow, MonthOfRowsGivesChartColumnsPerDayAndTheBill)
{
    auto window = showReport();
    XChart *chart = window->builtInChart();
    ASSERT_EQ(chart->columnCount(), 21); // 20 days and the average
    EXPECT_EQ(chart->items().first()->XAxisDescription, QStringLiteral("01"));
    EXPECT_EQ(chart->items().last()->XAxisDescription, QStringLiteral("Avg"));
    EXPECT_TRUE(
        chart->items().first()->LegendDescription.startsWith(QStringLiteral("Day 01: Total:")));

    // "BBG FN Combo 599" bills the charged usage; "BBG 700" the total.
    QComboBox *plans = window->findChild<QComboBox *>(QStringLiteral("cmbPlans"));
    // If several items end with the name, the last one wins; if none do, the selection stays as it
    // was.
    const auto choose = [&](const QString &name) {
        for (int i = 0; i < plans->count(); ++i) {
            if (plans->itemText(i).endsWith(name))
                plans->setCurrentIndex(i);
        }
    };
    const auto label = [&](const char *name) {
        return window->findChild<QLabel *>(QString::fromLatin1(name))->text();
    };
    choose(QStringLiteral(" - BBG FN Combo 599"));
    const QString charged = label("lblUsedBandWidth");
    // The expected text is KB divided by 1024 to three decimals, so 2048 KB gives "2.000 MB".
    EXPECT_EQ(charged,
              QString::number(double(window->lngChargedKB) / 1024, 'f', 3) + QStringLiteral(" MB"));
    EXPECT_EQ(label("lblUsedLastDay"), QStringLiteral(" 20 Mar 2009"));
    // The 31 days of March less the last used day, the 20th, leaves 11.
    EXPECT_EQ(label("lblAvailableDays"), QStringLiteral("11"));
    EXPECT_EQ(label("lblBillPlanCharge"), QStringLiteral("Rs. 599"));
    choose(QStringLiteral(" - BBG 700"));
    EXPECT_EQ(label("lblUsedBandWidth"),
              QString::number(double(window->lngTotalKB) / 1024, 'f', 3) + QStringLiteral(" MB"));
    // This shows that the two plans really displayed different figures.
    EXPECT_GT(window->lngTotalKB, window->lngChargedKB);

    // Excluding the free series rebuilds the report without it.
    window->chkExclude[0]->click();
    EXPECT_FALSE(host.fields.mstrChartDataAvg.contains(QStringLiteral("\r\nFree")));
    EXPECT_FALSE(chart->items().first()->LegendDescription.contains(QStringLiteral("Total:")));

    // The export holds one line per usage row of the document.
    const std::optional<QString> rows = exportUsageRows(window->reportDocument());
    ASSERT_TRUE(rows.has_value());
    // Each exported row ends in CRLF, so the count of CRLFs must equal the number of <TR> rows in
    // the raw input.
    EXPECT_EQ(rows->count(QStringLiteral("\r\n")), host.rows.count(QStringLiteral("<TR>")));
}

TEST_F(ReportFlow, Screenshots)
{
    const QString dir = qEnvironmentVariable("BANDWATCH_SCREENSHOT_DIR");
    // Without the directory the test is skipped rather than failed.
    if (dir.isEmpty())
        GTEST_SKIP() << "BANDWATCH_SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    auto window = showReport();
    QComboBox *plans = window->findChild<QComboBox *>(QStringLiteral("cmbPlans"));
    plans->setCurrentIndex(3);
    window->resize(980, 720);
    window->show();
    settle(1500);
    auto *tabs = window->findChild<ctlTabs *>(QStringLiteral("ctlTabs1"));
    const auto shoot = [&](const char *name) {
        settle(600);
        // Each shot waits first, so the newly selected tab has painted before the window is
        // grabbed.
        EXPECT_TRUE(window->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name)));
    };
    shoot("result-report.png");
    // Judging by the file names, tab 2 is the chart and tab 3 the summary.
    tabs->setSelectedTab(2);
    window->builtInChart()->setSelectedColumn(4);
    shoot("result-chart.png");
    tabs->setSelectedTab(3);
    shoot("result-summary.png");
    tabs->setSelectedTab(2);
    QComboBox *types = window->findChild<QComboBox *>(QStringLiteral("cmbChartType"));
    types->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for user interaction, so the
    // signal is raised by hand here.
    Q_EMIT types->activated(1);
    shoot("result-chart-type2.png");
    window->accept();
}
