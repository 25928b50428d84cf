/*
 * Drives the frmResult window end to end. Each test opens the window over FakeHost, whose display
 * fields the window reads and writes and whose write counter counts report rebuilds. It then works
 * the plan list, the custom plan boxes, the option boxes, the colour labels, the chart types, the
 * tabs and the save, export and copy buttons. Results are checked in the host fields, the settings
 * store, files, the clipboard and the message recorder. SetUp installs process-wide hooks (a fixed
 * clock, the scripted colour dialog, the save prompt, chart server availability) and TearDown
 * clears them, so each test starts alike whatever ran before it.
 */
#include "cachefiles.h"
#include "clock.h"
#include <QWidget>

#include "clscommondialog.h"
#include "colorlabel.h"
#include "colorparts.h"
#include "ctltabs.h"
#include "customplanvalues.h"
#include "frmresult.h"
#include "neb.h"
#include "officechart.h"
#include "reporthost.h"
#include "settingsstore.h"
#include "testsupport.h"
#include "xchart.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace bw;

namespace {

// displayFields hands out fields a test can preset and then inspect, and glngPlanType returns the
// plan type the test sets. writes counts WriteOutput calls, so a test can tell which actions
// rebuild the report.
class FakeHost final : public ReportHost
{
public:
    MainDisplayFields fields;
    qint32 planType = 0;
    int writes = 0;

    void WriteOutput() override { ++writes; }
    MainDisplayFields &displayFields() override { return fields; }
    qint32 glngPlanType() const override { return planType; }
};

// Joins the parts with CRLF and no trailing break; the chart data below is rows of tab-separated
// cells in this form.
QString crlf(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out.append(QString::fromLatin1(p));
    return out.join(QStringLiteral("\r\n"));
}

// Reads a whole file as Latin-1; a missing or unreadable file reads as empty, and the later
// comparison fails on that.
QString readLatin1(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll());
}

// The colour dialog answered by the test: a colour or a cancel, and what it was offered.
class ScriptedColors final : public ColorDialogBackend
{
public:
    std::optional<quint32> answer;
    quint32 offered = 0;
    quint32 flags = 0;

    // The second argument is ignored. Returning 0 leaves rgbResult as it was offered, which is the
    // cancelled case; returning 1 writes the scripted answer into it.
    int chooseColor(ColorDialogRecord &record, quint32 *) override
    {
        offered = record.rgbResult;
        flags = record.Flags;
        if (!answer)
            return 0;
        record.rgbResult = *answer;
        return 1;
    }
};

class ResultWindow : public ::testing::Test
{
protected:
    // Runs before each test. Clearing the store makes each window read default settings unless the
    // test writes some first, and clearing the recorder makes message counts start at zero.
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        openSettingsStore()->clear();
        setClock(&m_clock);
        setColorDialogBackend(&colors);
        frmResult::setSaveFilePrompt(nullptr);
        frmResult::setChartServerAvailable(true);
        test::recorder().clear();
        host.fields.mlngInbuiltChartColor = 0x00C08040;
        host.fields.mlngChartColorNonFree = 0x000000FF;
        host.fields.mlngChartColorFree = 0x0000FF00;
        host.fields.mstrMonthKey = QStringLiteral("2009-03");
        // The first row holds the day labels, and each later row is one series. Day 05 totals
        // 12.50 + 5.00 = 17.5 MB and day 06 totals 3.00, the figures the legend and tooltip checks
        // expect. The Avg variant adds a third column.
        host.fields.mstrChartData = crlf({"\t05\t06", "NonFree\t12.50\t3.00", "Free\t5.00\t0.00"});
        host.fields.mstrChartDataAvg =
            crlf({"\t05\t06\tAvg", "NonFree\t12.50\t3.00\t7.75", "Free\t5.00\t0.00\t2.5"});
    }
    void TearDown() override
    {
        // Each hook goes back to its default, so the next test sees neither this fixture's clock
        // nor its colour answers.
        setClock(nullptr);
        setColorDialogBackend(nullptr);
        frmResult::setSaveFilePrompt(nullptr);
        frmResult::setChartServerAvailable(true);
    }

    std::unique_ptr<frmResult> open()
    {
        // The window is created but not shown; tests that need focus, visibility or web loading
        // show it themselves. The fixed size keeps the layout checks independent of the default
        // size.
        auto window = std::make_unique<frmResult>(host);
        window->resize(900, 700);
        return window;
    }

    template <typename T>
    static T *child(frmResult &window, const char *name)
    {
        // A missing child is recorded as a failure that names it, and nullptr is still returned.
        T *w = window.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    static QString text(frmResult &window, const char *name)
    {
        QLabel *label = child<QLabel>(window, name);
        return label ? label->text() : QString();
    }

    static void chooseChartType(frmResult &window, int index)
    {
        QComboBox *types = child<QComboBox>(window, "cmbChartType");
        types->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // test emits it to reach the window's chart-type handler.
        Q_EMIT types->activated(index);
    }

    FakeHost host;
    ScriptedColors colors;
    FixedClock m_clock{QDateTime(QDate(2009, 6, 15), QTime(12, 0))};
};

} // namespace

TEST_F(ResultWindow, LoadReadsTheStoredPlanAndCustomValues)
{
    {
        // The inner block ends this store before the window opens its own, so the window reads the
        // values just written.
        auto store = openSettingsStore();
        writeSetting(*store, QStringLiteral("Plan3"), QStringLiteral("5"));
        writeSetting(*store, QStringLiteral("nebPlanCharge"), QStringLiteral("300"));
        writeSetting(*store, QStringLiteral("nebRsPerMB"), QStringLiteral("0.35"));
    }
    auto window = open();
    // Loading the stored choice raises no message box; any texts that do appear are printed with
    // the failure.
    EXPECT_TRUE(test::recorder().isEmpty()) << test::recorder().texts().join(u'|').toStdString();
    QComboBox *plans = child<QComboBox>(*window, "cmbPlans");
    ASSERT_EQ(plans->count(), 30);
    EXPECT_EQ(plans->currentIndex(), 5);
    EXPECT_EQ(plans->itemText(29), QStringLiteral("Custom/User entered"));
    // The stored custom values reach the boxes even though the chosen plan is slot 5, not the
    // custom row.
    EXPECT_EQ(child<neb>(*window, "nebPlanCharge")->Value(), 300);
    EXPECT_EQ(child<neb>(*window, "nebRsPerMB")->Value(), 0.35);
    EXPECT_EQ(child<neb>(*window, "nebBandWidthLimit")->Value(), 1024); // no key: initial value
    // Choosing the stored plan billed at once.
    EXPECT_FALSE(text(*window, "lblBillPlanCharge").isEmpty());
    EXPECT_EQ(window->lblSetColor[2]->toolTip(), window->lblSetColor[0]->toolTip());
    EXPECT_EQ(window->picChartColor[1]->toolTip(), QStringLiteral("Click to set Colour"));
}

// Stored values the boxes would not let a user type are refused: each box keeps its default,
// so the custom plan is never billed at a negative or infinite price.
TEST_F(ResultWindow, StoredCustomValuesTheBoxesRefuseKeepTheDefaults)
{
    // Three refused sets: negative, not finite, and above each box's largest value. Each is stored
    // with plan 29, the custom row, so the bill would use these values if they were taken.
    const char *const refused[][3] = {
        {"-5000", "-1", "-0.5"},
        {"nan", "inf", "-inf"},
        {"1e308", "99999999999", "10"},
    };
    for (const auto &values : refused) {
        SCOPED_TRACE(values[0]);
        {
            auto store = openSettingsStore();
            writeSetting(*store, QStringLiteral("Plan3"), QStringLiteral("29"));
            writeSetting(*store, QStringLiteral("nebPlanCharge"), QString::fromLatin1(values[0]));
            writeSetting(*store, QStringLiteral("nebBandWidthLimit"),
                         QString::fromLatin1(values[1]));
            writeSetting(*store, QStringLiteral("nebRsPerMB"), QString::fromLatin1(values[2]));
        }
        auto window = open();
        // Each box falls back to its default of 250, 1024 or 0.2.
        EXPECT_EQ(child<neb>(*window, "nebPlanCharge")->Value(), 250);
        EXPECT_EQ(child<neb>(*window, "nebBandWidthLimit")->Value(), 1024);
        EXPECT_EQ(child<neb>(*window, "nebRsPerMB")->Value(), 0.2);
        // No minus sign in the charge label shows that no negative charge reached the bill.
        EXPECT_FALSE(text(*window, "lblBillPlanCharge").contains(u'-'));
    }
    // The boxes' limits are the ones the command line's --custom applies.
    auto window = open();
    for (CustomPlanValue which :
         {CustomPlanValue::PlanCharge, CustomPlanValue::BandWidthLimit, CustomPlanValue::RsPerMB}) {
        const CustomPlanBox &box = customPlanBox(which);
        neb *edit = child<neb>(*window, box.name);
        EXPECT_DOUBLE_EQ(edit->MaximumValue(), box.largest()) << box.name;
        EXPECT_EQ(edit->MinimumValue(), 0) << box.name;
        EXPECT_EQ(edit->DecimalSize(), box.decimalDigits) << box.name;
        EXPECT_EQ(edit->Value(), box.defaultValue) << box.name;
    }
}

TEST_F(ResultWindow, StoredPlanOutsideTheListSelectsNothing)
{
    // Written under its full key. 30 is one past the last of the 30 list indices, so the stored
    // index becomes -1.
    openSettingsStore()->setValue(QStringLiteral("ScreenSettings/Plan3"), QStringLiteral("30"));
    auto window = open();
    EXPECT_EQ(child<QComboBox>(*window, "cmbPlans")->currentIndex(), -1);
    // With no plan selected, nothing is billed.
    EXPECT_TRUE(text(*window, "lblBillPlanCharge").isEmpty());
}

TEST_F(ResultWindow, CloseStoresThePlanChoiceAndCustomValues)
{
    auto window = open();
    window->show();
    child<QComboBox>(*window, "cmbPlans")->setCurrentIndex(29);
    child<neb>(*window, "nebBandWidthLimit")->setValue(2048);
    child<neb>(*window, "nebRsPerMB")->setValue(0.5);
    window->blnOLEChartReady = true;
    // accept() is the closing path that stores the choices and clears the office chart's ready
    // flag.
    window->accept();
    EXPECT_FALSE(window->blnOLEChartReady);
    auto store = openSettingsStore();
    EXPECT_EQ(readSetting(*store, QStringLiteral("Plan3"), QString()), QStringLiteral("29"));
    EXPECT_EQ(readSetting(*store, QStringLiteral("nebBandWidthLimit"), QString()),
              QStringLiteral("2048"));
    // The untouched charge box is stored too, with its default of 250.
    EXPECT_EQ(readSetting(*store, QStringLiteral("nebPlanCharge"), QString()),
              QStringLiteral("250"));
    // 0.5 is written in its shortest form.
    EXPECT_EQ(readSetting(*store, QStringLiteral("nebRsPerMB"), QString()), QStringLiteral("0.5"));
}

TEST_F(ResultWindow, SummaryTabBillsTheReportAgainstTheChosenPlan)
{
    auto window = open();
    // 1258291 KB is 1228.8 MB. Against BBG 250's 1024 MB limit that is 204.8 MB over and 120%,
    // billed as (250 + 204.8 × 0.3) × 1.103 = 343.52.
    window->lngTotalKB = 1258291;
    window->lngChargedKB = 1258291;
    window->dtLastSessionStart = dayCountOfDate(QDate(2009, 3, 20)) + 0.5;
    child<QComboBox>(*window, "cmbPlans")->setCurrentIndex(0); // "  250 - BBG 250"
    EXPECT_EQ(text(*window, "lblUsedBandWidth"), QStringLiteral("1228.800 MB"));
    EXPECT_EQ(text(*window, "lblExcessBandwidth"), QStringLiteral("204.800 MB"));
    EXPECT_EQ(child<QLineEdit>(*window, "txtPercentage")->text(), QStringLiteral("120%"));
    EXPECT_EQ(text(*window, "lblBillTotalAndTax"), QStringLiteral("Rs. 343.52"));
    // Over the limit, the excess frame replaces the available frame at the same geometry. The
    // custom plan boxes stay hidden while a table plan is chosen.
    QWidget *excess = child<QWidget>(*window, "fraExcess");
    QWidget *available = child<QWidget>(*window, "fraAvailable");
    EXPECT_FALSE(excess->isHidden());
    EXPECT_TRUE(available->isHidden());
    EXPECT_EQ(excess->geometry(), available->geometry());
    EXPECT_FALSE(child<QWidget>(*window, "picExcessDownload")->isHidden());
    EXPECT_TRUE(child<QWidget>(*window, "nebPlanCharge")->isHidden());
}

TEST_F(ResultWindow, CustomRowWithALimitOfZeroBillsOneMegabyte)
{
    auto window = open();
    // 2048 KB is 2 MB of usage.
    window->lngTotalKB = 2048;
    window->lngChargedKB = 2048;
    window->dtLastSessionStart = dayCountOfDate(QDate(2009, 3, 20));
    // The custom row shows the edit boxes in place of the plan's fixed labels.
    child<QComboBox>(*window, "cmbPlans")->setCurrentIndex(29);
    EXPECT_FALSE(child<QWidget>(*window, "nebPlanCharge")->isHidden());
    EXPECT_TRUE(child<QWidget>(*window, "lblPlanCharge")->isHidden());
    EXPECT_EQ(text(*window, "lblBandWidthLimit"), QStringLiteral("1024 MB"));

    neb *limit = child<neb>(*window, "nebBandWidthLimit");
    // A limit of 0 reads back as 1, so the bill's 2 MB is 1 MB over, or 200% of the limit.
    limit->setValue(0);
    EXPECT_EQ(limit->Value(), 1);
    EXPECT_EQ(text(*window, "lblBandWidthLimit"), QStringLiteral("1 MB"));
    EXPECT_EQ(text(*window, "lblExcessBandwidth"), QStringLiteral("1.000 MB"));
    EXPECT_EQ(child<QLineEdit>(*window, "txtPercentage")->text(), QStringLiteral("200%"));

    // A reload resets the record; the next summary copies the boxes in again.
    window->LoadCombo();
    window->CreateSummary();
    EXPECT_EQ(text(*window, "lblBandWidthLimit"), QStringLiteral("1 MB"));
}

TEST_F(ResultWindow, TypingANewCustomLimitKeepsTheDigitsTyped)
{
    auto window = open();
    window->lngTotalKB = 2048;
    window->lngChargedKB = 2048;
    window->dtLastSessionStart = dayCountOfDate(QDate(2009, 3, 20));
    child<QComboBox>(*window, "cmbPlans")->setCurrentIndex(29);
    window->show();
    // Focus only takes in the active window, and qWaitFor waits for the focus event to arrive.
    QApplication::setActiveWindow(window.get());
    neb *limit = child<neb>(*window, "nebBandWidthLimit");
    QLineEdit *edit = limit->findChild<QLineEdit *>(QStringLiteral("txtNeb"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return limit->hasFocus(); }));

    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(text(*window, "lblBandWidthLimit"), QStringLiteral("1 MB")); // billed meanwhile
    // Each keystroke bills again; after "2048" the box holds 2048 and the limit label follows it.
    QTest::keyClicks(edit, QStringLiteral("2048"));
    EXPECT_EQ(limit->Value(), 2048);
    EXPECT_EQ(text(*window, "lblBandWidthLimit"), QStringLiteral("2048 MB"));

    // Leaving the box empty puts the 1 MB it bills with into it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Moving focus away to the plan list is what fills the emptied box.
    child<QComboBox>(*window, "cmbPlans")->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !limit->hasFocus(); }));
    EXPECT_EQ(limit->Value(), 1);
    EXPECT_EQ(text(*window, "lblBandWidthLimit"), QStringLiteral("1 MB"));
}

TEST_F(ResultWindow, OptionBoxesDoNothingWhileTheMainWindowSetsThemUp)
{
    host.fields.mblnExcludeFree = true;
    host.fields.mblnExcludeMixed = true;
    host.fields.mblnShowAverage = true;
    host.planType = LimitedBandwidthNightUnlimited;
    auto window = open();
    // setUpOptions copies the host fields into the boxes without rebuilding the report, and it
    // leaves blnSettingUp false when done.
    window->setUpOptions();
    EXPECT_EQ(host.writes, 0);
    EXPECT_FALSE(window->blnSettingUp);
    EXPECT_TRUE(window->chkExclude[0]->isChecked());
    EXPECT_TRUE(window->chkExclude[1]->isChecked());
    EXPECT_FALSE(window->chkExclude[2]->isChecked());
    EXPECT_TRUE(window->chkShowAverageInChart->isChecked());
    // The night-unlimited box is ticked from the host's plan type, and ticking it set
    // mblnNightUnlimitedPlan.
    EXPECT_TRUE(window->chkNightUnlimited->isChecked());
    EXPECT_TRUE(host.fields.mblnNightUnlimitedPlan);

    // While blnSettingUp is set, clicks change the boxes but neither the host fields nor the
    // report.
    window->blnSettingUp = true;
    window->chkExclude[2]->click();
    window->chkDisplayDailyTotalinChart->click();
    EXPECT_EQ(host.writes, 0);
    EXPECT_FALSE(host.fields.mblnExcludeNonFree);
    EXPECT_FALSE(host.fields.mblnShowTotalValue);
    window->blnSettingUp = false;

    struct Case
    {
        int index;
        // A pointer to member lets one loop check each exclusion box against its own field.
        bool MainDisplayFields::*field;
    };
    for (const Case &c : {Case{0, &MainDisplayFields::mblnExcludeFree},
                          Case{1, &MainDisplayFields::mblnExcludeMixed},
                          Case{2, &MainDisplayFields::mblnExcludeNonFree}}) {
        // Two clicks tick and then untick each box. Every click copies the tick into the field and
        // rebuilds the report once: 3 boxes × 2 clicks = 6 writes.
        for (int click = 0; click < 2; ++click) {
            const int before = host.writes;
            window->chkExclude[c.index]->click();
            EXPECT_EQ(host.fields.*c.field, window->chkExclude[c.index]->isChecked()) << c.index;
            EXPECT_EQ(host.writes, before + 1) << c.index;
        }
    }
    // The two chart option boxes copy their ticks into the host but add no writes.
    for (int click = 0; click < 2; ++click) {
        window->chkDisplayDailyTotalinChart->click();
        EXPECT_EQ(host.fields.mblnShowTotalValue, window->chkDisplayDailyTotalinChart->isChecked());
        window->chkShowAverageInChart->click();
        EXPECT_EQ(host.fields.mblnShowAverage, window->chkShowAverageInChart->isChecked());
    }
    EXPECT_EQ(host.writes, 6); // the chart options do not rebuild the report
}

TEST_F(ResultWindow, NightUnlimitedBoxControlsTheFreeUsageOptions)
{
    host.planType = LimitedBandwidthNightUnlimited;
    host.fields.mblnExcludeNonFree = true;
    auto window = open();
    window->setUpOptions();
    // With a night-unlimited plan type, the free-usage options start enabled and visible, and
    // setting up leaves mblnExcludeNonFree as it was.
    EXPECT_TRUE(window->chkExclude[0]->isEnabled());
    EXPECT_FALSE(window->Label3->isHidden());
    EXPECT_FALSE(window->lblSetColor[1]->isHidden());
    EXPECT_TRUE(host.fields.mblnExcludeNonFree);
    EXPECT_EQ(host.writes, 0);

    // Unticking clears the night-unlimited flag and the non-free exclusion. It also disables
    // exclusion boxes 0 and 2, hides colour swatch 0 and colour label 0, and rebuilds the report
    // once.
    window->chkNightUnlimited->click();
    EXPECT_FALSE(host.fields.mblnNightUnlimitedPlan);
    EXPECT_FALSE(host.fields.mblnExcludeNonFree);
    EXPECT_FALSE(window->chkExclude[0]->isEnabled());
    EXPECT_FALSE(window->chkExclude[2]->isEnabled());
    EXPECT_TRUE(window->picChartColor[0]->isHidden());
    EXPECT_TRUE(window->lblSetColor[0]->isHidden());
    EXPECT_EQ(host.writes, 1);

    window->chkNightUnlimited->click();
    EXPECT_TRUE(host.fields.mblnExcludeNonFree); // follows the still-ticked box
    EXPECT_EQ(host.writes, 2);
}

TEST_F(ResultWindow, RowColourLabelsSetTextAndBackgroundColours)
{
    auto window = open();
    window->setUpOptions();
    colors.answer = 0x00112233;
    host.fields.mlngColorBackNonFree = 0x00ABCDEF;
    window->lblSetColor[2]->setBackColor(0x00ABCDEF);

    // A left press on label 2 sets the non-free text colour and passes flag value 1 to the dialog;
    // the background colour is untouched.
    QTest::mousePress(window->lblSetColor[2], Qt::LeftButton);
    EXPECT_EQ(colors.flags, 1u);
    EXPECT_EQ(host.fields.mlngColorNonFree, 0x00112233u);
    EXPECT_EQ(host.fields.mlngColorBackNonFree, 0x00ABCDEFu);
    EXPECT_EQ(host.writes, 1);

    colors.answer = std::nullopt; // cancelled: the colour stays, the report is still rebuilt
    // A right press offers the current background colour to the dialog.
    QTest::mousePress(window->lblSetColor[2], Qt::RightButton);
    EXPECT_EQ(colors.offered, 0x00ABCDEFu);
    EXPECT_EQ(host.fields.mlngColorBackNonFree, 0x00ABCDEFu);
    EXPECT_EQ(host.writes, 2);

    colors.answer = 0x00445566;
    // A right press on label 0 sets the free rows' background colour. A middle press on label 1
    // does nothing, so the write count stays at 3.
    QTest::mousePress(window->lblSetColor[0], Qt::RightButton);
    EXPECT_EQ(host.fields.mlngColorBackFree, 0x00445566u);
    QTest::mousePress(window->lblSetColor[1], Qt::MiddleButton);
    EXPECT_EQ(host.writes, 3);
}

TEST_F(ResultWindow, BuiltInChartGetsOneColumnPerDayAndTheAverage)
{
    auto window = open();
    // refreshCharts builds the built-in chart from mstrChartDataAvg, giving the columns 05, 06 and
    // Avg.
    window->refreshCharts();
    XChart *chart = window->builtInChart();
    ASSERT_EQ(chart->columnCount(), 3);
    EXPECT_EQ(chart->items()[0]->XAxisDescription, QStringLiteral("05"));
    EXPECT_EQ(chart->items()[2]->XAxisDescription, QStringLiteral("Avg"));
    // Day 05's legend gives the total 12.50 + 5.00 in shortest form and each part with two
    // decimals.
    EXPECT_EQ(chart->items()[0]->LegendDescription,
              QStringLiteral("Total:17.5 MB (NF:12.50 MB  + F:5.00 MB)"));
    // The tallest column, 17.5 MB, sits under a MaxY of 20.
    EXPECT_EQ(chart->MaxY(), 20);
    EXPECT_EQ(chart->ChartTitle(), QStringLiteral("Telvanta Broadband Usage Chart for 2009-03"));
    EXPECT_EQ(chart->BarColor(), 0x00C08040u);
    EXPECT_EQ(chart->SelectedBarColor(), ChangeColor(0x40, 0x80, 0xC0));
    EXPECT_EQ(chart->BarWidthPercentage(), 80);
    EXPECT_TRUE(window->blnChartInitialised);

    // Built once per report: new data alone does not rebuild it.
    host.fields.mstrChartDataAvg = QStringLiteral("\tAvg");
    window->UpdateGraphControl();
    EXPECT_EQ(chart->columnCount(), 3);

    // Hovering a bar shows its megabytes.
    chart->setSelectedColumn(1);
    // Column 1 is day 06, where 3.00 + 0.00 totals 3.
    EXPECT_EQ(chart->toolTip(), QStringLiteral("Total:3 MB (NF:3.00 MB  + F:0.00 MB)"));

    // A new bar colour rebuilds the chart.
    colors.answer = 0x00646464;
    // Choosing a colour stores it in the host and rebuilds the chart from the data set above,
    // which has a single Avg column and no series rows; its MaxY is 10.
    QTest::mouseClick(child<ColorLabel>(*window, "picBuiltInChartColor"), Qt::LeftButton);
    EXPECT_EQ(host.fields.mlngInbuiltChartColor, 0x00646464u);
    EXPECT_EQ(chart->BarColor(), 0x00646464u);
    EXPECT_EQ(chart->SelectedBarColor(), 0x00464646u);
    ASSERT_EQ(chart->columnCount(), 1);
    EXPECT_EQ(chart->MaxY(), 10);
}

TEST_F(ResultWindow, ChartTypeTwoWithoutTheChartServerShowsTheNotice)
{
    // The chart server is marked missing before the window opens.
    frmResult::setChartServerAvailable(false);
    auto window = open();
    window->show();
    // Index 1 of the chart type list is chart type 2, the office-style chart.
    chooseChartType(*window, 1);
    QLabel *notice = child<QLabel>(*window, "lblMSGraphNotfound");
    EXPECT_FALSE(notice->isHidden());
    EXPECT_FALSE(window->blnOLEChartReady);
    EXPECT_TRUE(child<QWidget>(*window, "fraBuiltinChartOptions")->isHidden());
    EXPECT_TRUE(window->builtInChart()->isHidden());
    // The choice reaches the host even though that chart cannot start.
    EXPECT_EQ(host.fields.ChartType, 1);

    chooseChartType(*window, 0);
    EXPECT_FALSE(window->builtInChart()->isHidden());
    EXPECT_FALSE(child<QWidget>(*window, "fraBuiltinChartOptions")->isHidden());
    EXPECT_TRUE(child<QWidget>(*window, "fraChartColors")->isHidden());
    EXPECT_EQ(host.fields.ChartType, 0);
    // Back on index 0, the built-in chart shows its three columns again, and the office chart's
    // colour frame stays hidden.
    EXPECT_EQ(window->builtInChart()->columnCount(), 3);
}

TEST_F(ResultWindow, ChartTypeTwoDrawsStackedSeriesInTheirColours)
{
    // A night-unlimited plan with daily totals on, so the chart gets both series and a data table.
    host.fields.mblnNightUnlimitedPlan = true;
    host.fields.mblnShowTotalValue = true;
    host.planType = LimitedBandwidthNightUnlimited;
    auto window = open();
    window->setUpOptions();
    window->show();
    chooseChartType(*window, 1);
    ASSERT_TRUE(window->blnOLEChartReady);
    ASSERT_TRUE(window->oleChartRunning());
    auto *chart = window->findChild<OfficeChart *>();
    ASSERT_NE(chart, nullptr);
    // The office chart reads mstrChartData, not the Avg data, because mblnShowAverage is off.
    EXPECT_EQ(chart->seriesNames(),
              (QStringList{QStringLiteral("NonFree"), QStringLiteral("Free")}));
    EXPECT_EQ(chart->categories(), (QStringList{QStringLiteral("05"), QStringLiteral("06")}));
    EXPECT_EQ(chart->chartType(), OfficeChart::StackedColumns);
    EXPECT_FALSE(chart->hasLegend());
    EXPECT_EQ(chart->titleText(), QStringLiteral("Telvanta Broadband Usage Chart for 2009-03"));
    EXPECT_EQ(chart->seriesColor(QStringLiteral("NonFree")), 0x000000FFu);
    EXPECT_EQ(chart->seriesColor(QStringLiteral("Free")), 0x0000FF00u);
    EXPECT_TRUE(chart->hasDataTable());
    EXPECT_EQ(chart->tickLabelFontSize(1), 10);
    EXPECT_FALSE(chart->verbMenuEnabled());
    EXPECT_TRUE(child<QWidget>(*window, "fraBuiltinChartOptions")->isHidden());
    EXPECT_FALSE(child<QWidget>(*window, "fraChartColors")->isHidden());

    // The options change the chart in place.
    window->chkDisplayDailyTotalinChart->click();
    EXPECT_FALSE(chart->hasDataTable());
    window->chkShowAverageInChart->click();
    EXPECT_EQ(chart->categories().last(), QStringLiteral("Avg"));
    colors.answer = 0x00FF0000;
    // Swatch 2 sets the colour of the non-free series.
    QTest::mouseClick(window->picChartColor[2], Qt::LeftButton);
    EXPECT_EQ(host.fields.mlngChartColorNonFree, 0x00FF0000u);
    EXPECT_EQ(chart->seriesColor(QStringLiteral("NonFree")), 0x00FF0000u);

    // A report rebuild under chart type 2 feeds the new data to it.
    host.fields.mblnShowAverage = false;
    host.fields.mstrChartData = crlf({"\t07", "NonFree\t1.00", "Free\t2.00"});
    window->refreshCharts();
    EXPECT_EQ(chart->categories(), QStringList{QStringLiteral("07")});
    EXPECT_EQ(chart->seriesValues(QStringLiteral("Free")), QList<double>{2.0});
}

TEST_F(ResultWindow, SwitchingBackAfterARebuildUnderChartTypeTwoShowsTheNewData)
{
    // With the server missing, chart type 2 shows only the notice, yet the report rebuild below
    // must still reach the built-in chart.
    frmResult::setChartServerAvailable(false);
    auto window = open();
    window->show();
    window->refreshCharts();
    chooseChartType(*window, 1);
    host.fields.mstrChartDataAvg = crlf({"\t07\tAvg", "NonFree\t1.00\t1"});
    window->refreshCharts(); // the next report, built while chart type 2 is chosen
    chooseChartType(*window, 0);
    // Switching back rebuilds the built-in chart from the new data, giving 07 and Avg rather than
    // the three old columns.
    ASSERT_EQ(window->builtInChart()->columnCount(), 2);
    EXPECT_EQ(window->builtInChart()->items()[0]->XAxisDescription, QStringLiteral("07"));
}

TEST_F(ResultWindow, ReportDocumentAboveTwoMegabytesLoads)
{
    auto window = open();
    QString rows;
    const QString row = QStringLiteral("<TR class=\"nonfree\"><TD>05-03-2009 10:00:00</TD>"
                                       "<TD>05-03-2009 11:00:00</TD><TD>10</TD><TD>90</TD>"
                                       "<TD>100</TD><TD>100</TD></TR>");
    // Appends rows until the text passes 3 Mi characters, beyond the 2 MB the test's name speaks
    // of.
    while (rows.size() < 3 * 1024 * 1024)
        rows += row;
    const QString document = QStringLiteral("<html><head><title>big</title></head><body><table>"
                                            "<tr><td>s</td></tr></table><table>") +
                             rows + QStringLiteral("</table></body></html>");
    bool loaded = false;
    QEventLoop loop;
    // loadFinished reports whether the page loaded. The 60 s timer also ends the wait, so a load
    // that never finishes fails instead of hanging.
    QObject::connect(window->WebBrowser1, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    window->setReportDocument(document);
    loop.exec();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(window->WebBrowser1->title(), QStringLiteral("big"));
    // The stored document keeps its full length.
    EXPECT_EQ(window->reportDocument().size(), document.size());
}

TEST_F(ResultWindow, ClosingStartsTheNextShowingAfresh)
{
    host.planType = LimitedBandwidthNightUnlimited;
    auto window = open();
    window->show();
    auto *tabs = window->findChild<ctlTabs *>(QStringLiteral("ctlTabs1"));
    // The chart tab with chart type 2 starts the office chart, and closing stops it.
    tabs->setSelectedTab(2);
    chooseChartType(*window, 1);
    ASSERT_TRUE(window->oleChartRunning());
    window->accept();
    EXPECT_FALSE(window->oleChartRunning());

    window->show();
    // The next showing opens on tab 1 with the report frame, and the night-unlimited frame is
    // hidden.
    EXPECT_EQ(tabs->SelectedTab(), 1);
    EXPECT_TRUE(child<QWidget>(*window, "fraNightUnlimited")->isHidden());
    EXPECT_FALSE(child<QWidget>(*window, "fraReport")->isHidden());
    // The stored chart type brings the office-style chart back on the Chart tab.
    tabs->setSelectedTab(2);
    EXPECT_TRUE(window->oleChartRunning());
    EXPECT_TRUE(window->builtInChart()->isHidden());
    window->accept();
}

TEST_F(ResultWindow, ChartEditableMarkerEnablesTheEditingMenu)
{
    // The marker is an empty file named charteditable in the cache folder, and its presence turns
    // on the chart's editing menu. It is removed at the end so that other tests see the menu off.
    QFile marker(cacheFolder() + QStringLiteral("charteditable"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    auto window = open();
    window->show();
    chooseChartType(*window, 1);
    auto *chart = window->findChild<OfficeChart *>();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->verbMenuEnabled());
    QFile::remove(marker.fileName());
}

TEST_F(ResultWindow, TabChangeFollowsChartTypeAndPlanType)
{
    host.planType = LimitedBandwidthNightUnlimited;
    auto window = open();
    window->show();
    auto *tabs = window->findChild<ctlTabs *>(QStringLiteral("ctlTabs1"));
    ASSERT_NE(tabs, nullptr);
    // On tab 2, the chart tab, the night-unlimited frame shows for this plan type and the built-in
    // chart gets its three columns; tab 3 hides the frame.
    tabs->setSelectedTab(2);
    QWidget *night = child<QWidget>(*window, "fraNightUnlimited");
    EXPECT_FALSE(night->isHidden());
    EXPECT_TRUE(child<QWidget>(*window, "fraChart")->isVisible());
    EXPECT_EQ(window->builtInChart()->columnCount(), 3);
    tabs->setSelectedTab(3);
    EXPECT_TRUE(night->isHidden());

    // The chart type is changed in the host alone. The next visit to the chart tab takes it from
    // there, sets the list to it and starts the office chart.
    host.fields.ChartType = 1;
    tabs->setSelectedTab(2);
    EXPECT_EQ(child<QComboBox>(*window, "cmbChartType")->currentIndex(), 1);
    EXPECT_TRUE(window->oleChartRunning());
}

TEST_F(ResultWindow, SaveWritesTheDocumentMarkupAfterAskingBeforeOverwriting)
{
    QTemporaryDir dir;
    const QString document =
        readLatin1(test::dataPath(QStringLiteral("billing/report-two-days.html")));
    auto window = open();
    window->setReportDocument(document);
    QString filter;
    // The prompt returns a name without an extension, and ".htm" is added by withSaveExtension's
    // rule, giving march.htm.
    frmResult::setSaveFilePrompt([&](QWidget *, const QString &f, const QString &title) {
        filter = f;
        EXPECT_EQ(title, QStringLiteral("Enter Filename to save"));
        return dir.filePath(QStringLiteral("march"));
    });
    QTest::mouseClick(child<QWidget>(*window, "cmdSave"), Qt::LeftButton);
    EXPECT_EQ(filter, QStringLiteral("Output file (*.htm)"));
    const QString saved = readLatin1(dir.filePath(QStringLiteral("march.htm")));
    // The file holds the document's markup from <html> on, as documentMarkup gives it.
    EXPECT_TRUE(saved.startsWith(QStringLiteral("<html>")));
    EXPECT_TRUE(saved.contains(QStringLiteral("05-03-2009 23:00:00")));
    ASSERT_EQ(test::recorder().messages().size(), 1);
    EXPECT_EQ(test::recorder().last().text, QStringLiteral("File saved successfully"));
    EXPECT_EQ(test::recorder().last().icon, MsgIcon::Information);

    // Answering No leaves the existing file as it was.
    test::recorder().clear();
    window->setReportDocument(QStringLiteral("<html><body>other</body></html>"));
    // The queued answer replies to the overwrite question that the existing file now raises.
    test::recorder().queueAnswer(MsgAnswer::No);
    QTest::mouseClick(child<QWidget>(*window, "cmdSave"), Qt::LeftButton);
    ASSERT_EQ(test::recorder().messages().size(), 1);
    const Message &question = test::recorder().last();
    EXPECT_EQ(question.text, QStringLiteral("File Already exist. So you want to overwrite ?"));
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.icon, MsgIcon::Question);
    // No is the default button, so pressing Enter on the question keeps the file.
    EXPECT_EQ(question.defaultButton, MsgAnswer::No);
    EXPECT_EQ(readLatin1(dir.filePath(QStringLiteral("march.htm"))), saved);

    test::recorder().queueAnswer(MsgAnswer::Yes);
    QTest::mouseClick(child<QWidget>(*window, "cmdSave"), Qt::LeftButton);
    EXPECT_EQ(readLatin1(dir.filePath(QStringLiteral("march.htm"))),
              QStringLiteral("<html><body>other</body></html>"));

    // Cancelling the dialog writes nothing.
    test::recorder().clear();
    // An empty name counts as a cancelled dialog.
    frmResult::setSaveFilePrompt(
        [](QWidget *, const QString &, const QString &) { return QString(); });
    QTest::mouseClick(child<QWidget>(*window, "cmdSave"), Qt::LeftButton);
    EXPECT_TRUE(test::recorder().isEmpty());
}

TEST_F(ResultWindow, ExportWritesTheUsageRowsAsCommaSeparatedLines)
{
    QTemporaryDir dir;
    auto window = open();
    window->setReportDocument(
        readLatin1(test::dataPath(QStringLiteral("billing/report-two-days.html"))));
    // The export offers the csv filter, and "usage" gets ".csv" added.
    frmResult::setSaveFilePrompt([&](QWidget *, const QString &filter, const QString &) {
        EXPECT_EQ(filter, QStringLiteral("Output file (*.csv)"));
        return dir.filePath(QStringLiteral("usage"));
    });
    QTest::mouseClick(child<QWidget>(*window, "cmdExport"), Qt::LeftButton);
    const QString rows = readLatin1(dir.filePath(QStringLiteral("usage.csv")));
    EXPECT_EQ(rows.count(QStringLiteral("\r\n")), 5);
    EXPECT_TRUE(rows.startsWith(
        QStringLiteral("06-03-2009 21:00:00, 06-03-2009 22:00:00, 10, 90, 100, 100\r\n")));
    // A successful export shows no message.
    EXPECT_TRUE(test::recorder().isEmpty());

    // A document without a detail table exports nothing.
    window->setReportDocument(QStringLiteral("<html><body></body></html>"));
    // The name already ends in .CSV, so only a write could create this file, and its absence shows
    // nothing was written.
    frmResult::setSaveFilePrompt([&](QWidget *, const QString &, const QString &) {
        return dir.filePath(QStringLiteral("empty.CSV"));
    });
    QTest::mouseClick(child<QWidget>(*window, "cmdExport"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("empty.CSV"))));
}

TEST_F(ResultWindow, CopyChartPutsAPictureOnTheClipboard)
{
    auto window = open();
    window->show();
    window->refreshCharts();
    QApplication::clipboard()->clear();
    // With the built-in chart showing, the copy puts an image on the clipboard and confirms it
    // with a single Ok message.
    QTest::mouseClick(child<QWidget>(*window, "cmdCopyChart"), Qt::LeftButton);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    ASSERT_EQ(test::recorder().messages().size(), 1);
    EXPECT_EQ(test::recorder().last().text,
              QStringLiteral("Chart is copied to clipboard. You can now paste it into any "
                             "graphical application(like paintbrush)"));
    EXPECT_EQ(test::recorder().last().buttons, MsgButtons::Ok);

    // Chart type 2 copies a picture too.
    chooseChartType(*window, 1);
    QApplication::clipboard()->clear();
    QTest::mouseClick(child<QWidget>(*window, "cmdCopyChart"), Qt::LeftButton);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

// Tab moves through the options below the tabs in the order they stand: the first row left to
// right, then the second row, then Close.
TEST_F(ResultWindow, TabKeyWalksTheOptionsBelowTheTabsInReadingOrder)
{
    host.planType = LimitedBandwidthNightUnlimited;
    auto window = open();
    window->setUpOptions();
    QWidget *const order[] = {window->chkNightUnlimited, window->chkExclude[1],
                              window->chkExclude[0], window->chkExclude[2],
                              child<QWidget>(*window, "cmdClose")};
    QList<QWidget *> walked;
    // Walks the whole focus chain from the first option back to it, keeping only the listed
    // widgets in the order met. Equality then proves each one comes once, in this order.
    QWidget *w = order[0];
    do {
        for (QWidget *option : order) {
            if (w == option)
                walked.append(w);
        }
        w = w->nextInFocusChain();
    } while (w != order[0]);
    EXPECT_EQ(walked, QList<QWidget *>(std::begin(order), std::end(order)));
}

// The colour labels and swatches work from the keyboard too: Space or Enter as the left button,
// the context-menu key as the right one.
TEST_F(ResultWindow, ColourLabelsAnswerTheKeyboard)
{
    auto window = open();
    window->setUpOptions();
    colors.answer = 0x00112233;
    // Space on label 2 acts as the left button and sets the text colour, while the menu key acts
    // as the right button and sets the background; each press is one rebuild.
    QTest::keyClick(window->lblSetColor[2], Qt::Key_Space);
    EXPECT_EQ(host.fields.mlngColorNonFree, 0x00112233u);
    colors.answer = 0x00445566;
    QTest::keyClick(window->lblSetColor[2], Qt::Key_Menu);
    EXPECT_EQ(host.fields.mlngColorBackNonFree, 0x00445566u);
    EXPECT_EQ(host.writes, 2);

    colors.answer = 0x00778899;
    // Return on the built-in chart swatch opens the dialog the same way, and Tab can reach the
    // swatch.
    QTest::keyClick(window->picBuiltInChartColor, Qt::Key_Return);
    EXPECT_EQ(host.fields.mlngInbuiltChartColor, 0x00778899u);
    EXPECT_TRUE(window->picBuiltInChartColor->focusPolicy() & Qt::TabFocus);
}

// Enter away from the buttons answers with Close, the window's default button; it never
// starts a save or an export.
TEST_F(ResultWindow, EnterAwayFromTheButtonsClosesAndSavesNothing)
{
    int prompts = 0;
    frmResult::setSaveFilePrompt([&](QWidget *, const QString &, const QString &) {
        ++prompts;
        return QString();
    });
    auto window = open();
    window->setUpOptions();
    // Each pass shows the window again because the previous Enter closed it.
    for (const char *name : {"ctlTabs1", "chkNightUnlimited"}) {
        SCOPED_TRACE(name);
        window->show();
        QApplication::setActiveWindow(window.get());
        QWidget *w = child<QWidget>(*window, name);
        w->setFocus(Qt::TabFocusReason);
        // Return on the tabs or on a check box goes to the default button.
        QTest::keyClick(w, Qt::Key_Return);
        EXPECT_EQ(prompts, 0);
        EXPECT_FALSE(window->isVisible());
    }
}

// A small window keeps its controls apart: the summary scrolls instead of squeezing its frames,
// and the long exclusion caption stops short of Close.
TEST_F(ResultWindow, SmallWindowKeepsItsControlsApart)
{
    auto window = open();
    window->setUpOptions();
    // Smaller than the 900 × 700 that open() sets; tab 3 is the one holding the summary frames.
    window->resize(560, 420);
    window->show();
    child<ctlTabs>(*window, "ctlTabs1")->setSelectedTab(3);
    // Lets the pending layout run before any sizes are read.
    QCoreApplication::processEvents();
    // Maps a widget's rectangle into window coordinates, so widgets under different parents can be
    // compared.
    const auto inWindow = [&](const char *name) {
        QWidget *w = child<QWidget>(*window, name);
        return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size());
    };
    // A frame smaller than its layout needs draws its lines over one another.
    for (const char *name : {"fraPlanDetails", "fraCharged", "fraBars", "fraBill"}) {
        QWidget *f = child<QWidget>(*window, name);
        EXPECT_GE(f->height(), f->minimumSizeHint().height()) << name;
        EXPECT_GE(f->width(), f->minimumSizeHint().width()) << name;
    }
    EXPECT_FALSE(inWindow("chkExclude1").intersects(inWindow("cmdClose")));
    window->hide();
}
