// The monitor against a fake check and a fake notifier on a fixed clock: automatic checks only
// with a remembered password, no overlap with the user's own check, the status and alerts a
// check produces, the failure notice, the request to the person when the portal needs them, and
// everything it remembers across a restart.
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

CheckOutcome failure(const QString &error)
{
    CheckOutcome o;
    o.error = error;
    return o;
}

// How a check ends when the portal shows a page only the person can answer.
CheckOutcome personNeeded()
{
    CheckOutcome o = failure(personNeededText());
    o.needsPerson = true;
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

TEST_F(MonitorTest, AsksThePersonAtOnceAndOnceUntilACheckGetsThrough)
{
    {
        auto monitor = makeMonitor();
        monitor->start();
        advanceMinutes(*monitor, 2);
        m_check.finish(personNeeded());
        ASSERT_EQ(m_notifier.summaries.size(), 1) << "at once, not after three";
        EXPECT_EQ(m_notifier.summaries[0], u"Bandwatch: the portal needs you"_s);
        EXPECT_EQ(m_notifier.bodies[0], u"The portal needs you: open Bandwatch and check once"_s);
        EXPECT_TRUE(monitor->status().needsPerson);
        EXPECT_EQ(monitor->status().lastError, personNeededText());
        EXPECT_EQ(trayLevel(monitor->status(), 80), TrayLevel::Unknown);

        // The checks that meet the page again, and a failure of another kind between them, say
        // nothing more; three in a row are not "failing checks" either.
        for (const CheckOutcome &o :
             {personNeeded(), failure(u"No answer"_s), personNeeded(), personNeeded()}) {
            advanceMinutes(*monitor, 60);
            m_check.finish(o);
        }
        EXPECT_EQ(m_check.started, 5);
        EXPECT_EQ(m_notifier.summaries.size(), 1) << m_notifier.summaries.join(u'|').toStdString();
        EXPECT_TRUE(monitor->status().needsPerson);
    }

    // Still asked after a restart, and not told again.
    auto monitor = makeMonitor();
    EXPECT_TRUE(monitor->status().needsPerson);
    monitor->start();
    advanceMinutes(*monitor, 60);
    ASSERT_EQ(m_check.started, 6);
    m_check.finish(personNeeded());
    EXPECT_EQ(m_notifier.summaries.size(), 1);

    // A check that gets through ends it; the next time the portal needs the person is told anew.
    advanceMinutes(*monitor, 60);
    m_check.finish(success(100));
    EXPECT_FALSE(monitor->status().needsPerson);
    EXPECT_TRUE(monitor->status().lastError.isEmpty());
    EXPECT_FALSE(makeMonitor()->status().needsPerson) << "saved";
    advanceMinutes(*monitor, 60);
    m_check.finish(personNeeded());
    EXPECT_EQ(m_notifier.summaries.size(), 2);
}

// "Open Bandwatch and check once": when the person's own check in the window got through, the
// mark goes and an automatic check shows at once whether the portal now lets them through.
TEST_F(MonitorTest, ThePersonsOwnCheckEndsTheMark)
{
    auto monitor = makeMonitor();
    monitor->start();
    monitor->personAnswered(); // nothing asked of the person: nothing happens
    EXPECT_EQ(m_check.started, 0);

    advanceMinutes(*monitor, 2);
    m_check.finish(personNeeded());
    ASSERT_TRUE(monitor->status().needsPerson);
    monitor->personAnswered();
    EXPECT_FALSE(monitor->status().needsPerson);
    EXPECT_FALSE(makeMonitor()->status().needsPerson) << "saved";
    EXPECT_EQ(m_check.started, 2);
    m_check.finish(success(100));
    EXPECT_EQ(m_notifier.summaries.size(), 1);

    // With automatic checks off, only the mark goes.
    advanceMinutes(*monitor, 60);
    m_check.finish(personNeeded());
    ASSERT_TRUE(monitor->status().needsPerson);
    MonitorSettings off = monitor->settings();
    off.autoCheck = false;
    monitor->setSettings(off);
    const int started = m_check.started;
    monitor->personAnswered();
    EXPECT_FALSE(monitor->status().needsPerson);
    EXPECT_EQ(m_check.started, started);
}

TEST_F(MonitorTest, WhenThePersonIsNeededTheNextCheckWaitsAnIntervalNotARetry)
{
    MonitorSettings s = loadMonitorSettings(*m_store);
    s.intervalHours = 3;
    saveMonitorSettings(*m_store, s);
    auto monitor = makeMonitor();
    monitor->start();
    advanceMinutes(*monitor, 2);
    // Two failures: the retries come 15 and 30 minutes after.
    m_check.finish(failure(u"No answer"_s));
    advanceMinutes(*monitor, 15);
    ASSERT_EQ(m_check.started, 2);
    m_check.finish(failure(u"No answer"_s));
    advanceMinutes(*monitor, 30);
    ASSERT_EQ(m_check.started, 3);

    // The portal answered with a page for the person: asking again sooner than the schedule
    // would only meet it again.
    m_check.finish(personNeeded());
    EXPECT_EQ(monitor->scheduler().history().failuresInRow, 0);
    advanceMinutes(*monitor, 179);
    EXPECT_EQ(m_check.started, 3);
    advanceMinutes(*monitor, 1);
    EXPECT_EQ(m_check.started, 4);
}

} // namespace
