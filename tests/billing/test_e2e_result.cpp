// A whole check through the main window against the portal simulator, ending in the result
// window: its Summary tab bills the demo account's month against a chosen plan and its Chart
// tab has one column per day and the average.
#include "cachefiles.h"
#include "clock.h"
#include "ctltabs.h"
#include "frmmain.h"
#include "frmresult.h"
#include "portalsim.h"
#include "testsupport.h"
#include "xchart.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace bw;
namespace sim = bw::portalsim;

namespace {

// The clock is pinned to noon on this day, so the demo month and the last-day label fall in March
// 2026.
const QDate kToday(2026, 3, 20);

// Figures worked out from the simulator's own records, apart from the program, to give the
// expected values.
struct MonthFigures
{
    qint64 totalKB = 0;
    QSet<QString> days;
    QDate lastDay;
};

MonthFigures figures(const QList<sim::UsageRecord> &records)
{
    MonthFigures f;
    for (const sim::UsageRecord &r : records) {
        // The fifth cell is the record's total in KB. The first ten characters of the first cell
        // are its dd-MM-yyyy date, used as the day key.
        f.totalKB += r.cells[4].toLongLong();
        f.days.insert(r.cells[0].left(10));
        const QDate day = QDate::fromString(r.cells[0].left(10), QStringLiteral("dd-MM-yyyy"));
        if (!f.lastDay.isValid() || day > f.lastDay)
            f.lastDay = day;
    }
    return f;
}

QString money(double rupees)
{
    // Two decimals after "Rs. ": 997.9944 gives "Rs. 997.99".
    return QStringLiteral("Rs. ") + QString::number(rupees, 'f', 2);
}

template <typename T>
T *named(QObject *parent, const char *name)
{
    // findChild returns null when no child has the name, and the test would then dereference it.
    return parent->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

TEST(ResultEndToEnd, DemoMonthIsBilledAndChartedAfterACheck)
{
    // The C locale keeps the labels' number text in line with QString::number below.
    QLocale::setDefault(QLocale::c());
    FixedClock clock(QDateTime(kToday, QTime(12, 0)));
    setClock(&clock);
    // Clearing the cache folder makes the check fetch its month from the simulator.
    QDir(cacheFolder()).removeRecursively();

    const sim::SimConfig config = sim::demoConfig(kToday);
    sim::PortalSimulator simulator(config);
    ASSERT_TRUE(simulator.start());
    // The simulator's address is set in the environment before the main window is built.
    qputenv("BANDWATCH_PORTAL_HOSTS", simulator.hostAndPort().toUtf8());

    const sim::SimAccount &demo = config.accounts.first();
    const MonthFigures month =
        figures(sim::monthRecords(demo, demo.phones.first(), kToday, kToday));
    ASSERT_GT(month.totalKB, 0);

    QTemporaryDir dir;
    frmMain window(std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")),
                                               QSettings::IniFormat));
    window.show();
    named<QComboBox>(&window, "cmbSelfcaresite")->setCurrentIndex(0);
    named<QLineEdit>(&window, "txtUserName")->setText(demo.userId);
    named<QLineEdit>(&window, "txtPassword")->setText(demo.password);
    named<QLineEdit>(&window, "txtPhoneNumber")->setText(demo.phones.first());
    named<QComboBox>(&window, "cmbPlanType")->setCurrentIndex(LimitedBandwidth);

    // While the result window is shown modally: bill against "BBG 700", look at the chart,
    // close it.
    bool seen = false;
    QString usedText, billTotalAndTax, lastDayText;
    int columns = 0;
    QString lastColumn;
    QObject::connect(&window, &frmMain::reportReady, &window, [&] {
        // Deferred with a zero timer so the reading runs once the result window is up in its modal
        // loop. Reading at the signal itself would be too early.
        QTimer::singleShot(0, &window, [&] {
            frmResult &result = window.resultWindow();
            seen = true;
            QComboBox *plans = named<QComboBox>(&result, "cmbPlans");
            for (int i = 0; i < plans->count(); ++i) {
                // Items are matched by their full text, leading spaces included.
                if (plans->itemText(i) == QStringLiteral("  700 - BBG 700"))
                    plans->setCurrentIndex(i);
            }
            // The labels are read after tab 3 is selected, and the chart after tab 2.
            named<ctlTabs>(&result, "ctlTabs1")->setSelectedTab(3);
            usedText = named<QLabel>(&result, "lblUsedBandWidth")->text();
            lastDayText = named<QLabel>(&result, "lblUsedLastDay")->text();
            billTotalAndTax = named<QLabel>(&result, "lblBillTotalAndTax")->text();
            named<ctlTabs>(&result, "ctlTabs1")->setSelectedTab(2);
            columns = result.builtInChart()->columnCount();
            if (columns > 0)
                lastColumn = result.builtInChart()->items().last()->XAxisDescription;
            // Accepting ends the modal result window, so the Calculate click can return.
            result.accept();
        });
    });

    // Cleared so that any message box recorded during the check ends the wait below as a failure.
    test::recorder().clear();
    named<QPushButton>(&window, "cmdCalculate")->click();
    QEventLoop loop;
    QTimer poll;
    // Polls every 50 ms and stops once the result was seen or a message was recorded. The single
    // shot below caps the wait at 120 seconds.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (seen || !test::recorder().isEmpty())
            loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    // The real clock is put back before the assertions, so a failing ASSERT cannot leave the fixed
    // clock in place.
    setClock(nullptr);

    // On failure the recorded message texts are printed, joined by '|'.
    ASSERT_TRUE(seen) << test::recorder().texts().join(QLatin1Char('|')).toStdString();

    // "BBG 700": 700 rupees for 4096 MB, 0.2 a MB beyond, billed on the total usage.
    const double usedMB = double(month.totalKB) / 1024;
    // For example, 5120 MB gives 700 + 1024 × 0.2 = 904.8, and with 10.3% tax 997.9944.
    const double total = 700 + std::max(0.0, usedMB - 4096) * 0.2;
    EXPECT_EQ(usedText, QString::number(usedMB, 'f', 3) + QStringLiteral(" MB"));
    EXPECT_EQ(billTotalAndTax, money(total + total * 10.3 / 100));
    // A leading space and the day number without padding, for example " 19 Mar 2026".
    EXPECT_EQ(lastDayText, QStringLiteral(" %1 Mar 2026").arg(month.lastDay.day()));
    // One column per distinct day with usage, plus the Avg column.
    EXPECT_EQ(columns, month.days.size() + 1);
    EXPECT_EQ(lastColumn, QStringLiteral("Avg"));
}
