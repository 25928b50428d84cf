// The monitor against a fake check and a fake notifier on a fixed clock: automatic checks only
// with a remembered password, no overlap with the user's own check, the status and alerts a
// check produces, the failure notice, and everything it remembers across a restart.
#include "backgroundcheck.h"
#include "monitor.h"
#include "notifier.h"
#include "plantable.h"
#include "settingsstore.h"
#include "usagerow.h"

#include "clock.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

class FakeCheck final : public BackgroundCheck
{
public:
    void start() override { ++started; }
    bool isBusy() const override { return userBusy; }
    void finish(const CheckOutcome &o) { Q_EMIT finished(o); }

    int started = 0;
    bool userBusy = false;
};

class FakeNotifier final : public Notifier
{
public:
    void notify(const QString &summary, const QString &body) override
    {
        summaries.append(summary);
        bodies.append(body);
    }
    QStringList summaries, bodies;
};

QString rowsOf(qint64 megabytes)
{
    return rowText(
        UsageRow{{u"10-03-2026 10:00"_s, u"10-03-2026 11:00"_s, u"1"_s, u"2"_s,
                  QString::number(megabytes * 1024), QString::number(megabytes * 1024)}});
}

CheckOutcome success(qint64 megabytes)
{
    CheckOutcome o;
    o.ok = true;
    o.rows = rowsOf(megabytes);
    o.monthKey = u"2026-03"_s;
    o.cacheEntry = u"2026-03-unbilled-john"_s;
    return o;
}

class MonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setClock(&m_clock);
        m_store = std::make_unique<QSettings>(m_dir.filePath(u"bw.conf"_s), QSettings::IniFormat);
        // The custom plan of 1000 MB, chosen in the Summary tab; a remembered password.
        writeSetting(*m_store, u"Plan3"_s, QString::number(PlanTable().listItems().size() - 1));
        writeSetting(*m_store, u"nebBandWidthLimit"_s, u"1000"_s);
        writeSetting(*m_store, u"txtUserName"_s, u"john"_s);
        writeSetting(*m_store, u"chkSavePassword"_s, u"1"_s);
        writeSetting(*m_store, u"txtPasswordnew"_s, encipherPassword(u"secret"_s));
        MonitorSettings s;
        s.autoCheck = true;
        s.intervalHours = 1;
        saveMonitorSettings(*m_store, s);
    }
    void TearDown() override { setClock(nullptr); }

    std::unique_ptr<Monitor> makeMonitor()
    {
        return std::make_unique<Monitor>(m_check, m_notifier, *m_store);
    }
    void advanceMinutes(Monitor &m, int minutes)
    {
        for (int i = 0; i < minutes; ++i) {
            m_clock.set(m_clock.now().addSecs(60));
            m.tick();
        }
    }

    FixedClock m_clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_store;
    FakeCheck m_check;
    FakeNotifier m_notifier;
};

TEST_F(MonitorTest, ChecksByItselfAndAlertsOnce)
{
    auto monitor = makeMonitor();
    ASSERT_TRUE(monitor->canCheckAutomatically());
    monitor->start();
    EXPECT_EQ(m_check.started, 0);
    advanceMinutes(*monitor, 2);
    ASSERT_EQ(m_check.started, 1);
    EXPECT_TRUE(monitor->isChecking());

    advanceMinutes(*monitor, 120); // no second check while the first runs
    EXPECT_EQ(m_check.started, 1);
    m_check.finish(success(850));
    EXPECT_FALSE(monitor->isChecking());
    EXPECT_EQ(wholePercent(*monitor->status().percent), 85);
    EXPECT_EQ(monitor->status().cacheEntry, u"2026-03-unbilled-john"_s);
    ASSERT_EQ(m_notifier.summaries.size(), 1);
    EXPECT_TRUE(m_notifier.summaries[0].contains(u"85 %"_s))
        << m_notifier.summaries[0].toStdString();

    // The next check fell due while this one ran: it follows at once, and then an hour on.
    advanceMinutes(*monitor, 1);
    EXPECT_EQ(m_check.started, 2);
    m_check.finish(success(870));
    EXPECT_EQ(m_notifier.summaries.size(), 1) << "80 % was raised already";
    advanceMinutes(*monitor, 59);
    EXPECT_EQ(m_check.started, 2);
    advanceMinutes(*monitor, 1);
    EXPECT_EQ(m_check.started, 3);
}

TEST_F(MonitorTest, WaitsForTheUsersOwnCheck)
{
    auto monitor = makeMonitor();
    monitor->start();
    m_check.userBusy = true;
    advanceMinutes(*monitor, 10);
    EXPECT_EQ(m_check.started, 0);
    EXPECT_FALSE(monitor->checkNow());
    m_check.userBusy = false;
    advanceMinutes(*monitor, 1);
    EXPECT_EQ(m_check.started, 1);
    EXPECT_FALSE(monitor->checkNow()) << "one is running";
    // A finish nobody asked for (the user's own check) changes nothing.
    m_check.finish(success(100));
    m_check.finish(success(100));
    EXPECT_FALSE(monitor->isChecking());
}

TEST_F(MonitorTest, NoAutomaticChecksWithoutARememberedPassword)
{
    writeSetting(*m_store, u"chkSavePassword"_s, u"0"_s);
    auto monitor = makeMonitor();
    EXPECT_FALSE(monitor->canCheckAutomatically());
    EXPECT_TRUE(monitor->scheduleText().contains(u"remembered password"_s));
    monitor->start();
    advanceMinutes(*monitor, 180);
    EXPECT_EQ(m_check.started, 0);
    EXPECT_TRUE(monitor->checkNow()) << "the user may still ask for one";
}

TEST_F(MonitorTest, PauseStopsTheSchedule)
{
    auto monitor = makeMonitor();
    monitor->start();
    monitor->setPaused(true);
    advanceMinutes(*monitor, 180);
    EXPECT_EQ(m_check.started, 0);
    monitor->setPaused(false);
    advanceMinutes(*monitor, 3); // soon after, as after a start
    EXPECT_EQ(m_check.started, 1);
}

TEST_F(MonitorTest, TellsOfTheThirdFailureInARow)
{
    auto monitor = makeMonitor();
    monitor->start();
    CheckOutcome failed;
    failed.error = u"The portal did not answer in 60 seconds."_s;
    for (int i = 0; i < 4; ++i) {
        advanceMinutes(*monitor, 300);
        m_check.finish(failed);
    }
    EXPECT_EQ(m_check.started, 4);
    ASSERT_EQ(m_notifier.summaries.size(), 1);
    EXPECT_TRUE(m_notifier.bodies[0].contains(failed.error));
    EXPECT_EQ(monitor->status().lastError, failed.error);
    EXPECT_EQ(trayLevel(monitor->status(), 80), TrayLevel::Unknown);
}

TEST_F(MonitorTest, RemembersAcrossARestart)
{
    {
        auto monitor = makeMonitor();
        monitor->start();
        advanceMinutes(*monitor, 2);
        m_check.finish(success(950));
        EXPECT_EQ(m_notifier.summaries.size(), 1);
    }
    m_notifier.summaries.clear();

    auto monitor = makeMonitor();
    EXPECT_EQ(wholePercent(*monitor->status().percent), 95) << "the last status";
    monitor->start();
    advanceMinutes(*monitor, 30);
    EXPECT_EQ(m_check.started, 1) << "the last check was half an hour ago";
    advanceMinutes(*monitor, 30);
    EXPECT_EQ(m_check.started, 2);
    m_check.finish(success(960));
    EXPECT_TRUE(m_notifier.summaries.isEmpty()) << "80 % was raised before the restart";
    advanceMinutes(*monitor, 60);
    m_check.finish(success(1001));
    ASSERT_EQ(m_notifier.summaries.size(), 1);
    EXPECT_TRUE(m_notifier.summaries[0].contains(u"used up"_s));
}

} // namespace
