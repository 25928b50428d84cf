// Desktop notifications against a real session bus: the test runs itself again under
// dbus-run-session (a private bus of its own, with no services to start on demand) and there
// registers a small org.freedesktop.Notifications service that records what it is sent.
#include "backgroundcheck.h"
#include "desktopnotifier.h"
#include "monitor.h"
#include "plantable.h"
#include "settingsstore.h"
#include "usagerow.h"

#include "clock.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

// The child run gets this variable set to "1"; it decides whether this process starts the child or
// runs the OnBus tests itself.
const char *kUnderBus = "BANDWATCH_TEST_PRIVATE_BUS";

// What a notification daemon would get.
struct Received
{
    // The fields as Notify received them; replacesId, icon, hints and timeout are not kept.
    QString appName, summary, body;
    QStringList actions;
};

// Registered with ExportAllSlots, so each public slot becomes a D-Bus method of
// org.freedesktop.Notifications; Notify's eight parameters must match the call DesktopNotifier
// sends, or the call does not reach this slot.
class NotificationService final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<Received> received;

public Q_SLOTS:
    uint Notify(const QString &appName, uint /*replacesId*/, const QString & /*icon*/,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap & /*hints*/, int /*timeout*/)
    {
        received.append({appName, summary, body, actions});
        // The first notification gets id 41 (one received plus 40); the click test relies on this,
        // sending 41 as its own id and 7 as some other program's.
        return uint(received.size()) + 40;
    }
    // Answers any caller that asks which capabilities the service has: the body and actions.
    QStringList GetCapabilities() { return {u"body"_s, u"actions"_s}; }
};

// The service on a connection of its own, so that calls really pass through the bus.
class ServiceOnBus
{
public:
    // A named connection of its own, separate from the sessionBus() the notifier uses; failed
    // registrations are reported as test failures, but construction still goes on.
    ServiceOnBus()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"service"_s))
    {
        EXPECT_TRUE(m_bus.registerObject(QLatin1String(DesktopNotifier::kPath), &service,
                                         QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(m_bus.registerService(QLatin1String(DesktopNotifier::kService)));
    }
    ~ServiceOnBus()
    {
        // Undoes the constructor in reverse order; disconnecting the named connection lets the
        // next test open a new "service" connection under the same name.
        m_bus.unregisterService(QLatin1String(DesktopNotifier::kService));
        m_bus.unregisterObject(QLatin1String(DesktopNotifier::kPath));
        QDBusConnection::disconnectFromBus(u"service"_s);
    }
    void invokeAction(uint id, const QString &action)
    {
        // The signal a daemon sends when a notification is clicked: ActionInvoked carrying the
        // notification id and the action key, from the notifications path and interface.
        QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(DesktopNotifier::kPath),
                                                         QLatin1String(DesktopNotifier::kService),
                                                         u"ActionInvoked"_s);
        signal << id << action;
        m_bus.send(signal);
    }

    NotificationService service;

private:
    QDBusConnection m_bus;
};

bool underPrivateBus()
{
    return qEnvironmentVariable(kUnderBus) == u"1"_s;
}

// Runs this program again, under its own bus, and passes on how the tests went there.
TEST(Notifications, RunUnderAPrivateSessionBus)
{
    // The child is started with a filter for OnBus.* only; this skip keeps the outer test from
    // starting itself again when the child runs without that filter.
    if (underPrivateBus())
        GTEST_SKIP() << "running under the private bus already";
    QTemporaryDir dir;
    // The bus configuration sets a session bus on a Unix socket under /tmp with EXTERNAL
    // authentication, and a policy that lets any client own any name and send anywhere, so the
    // test service can take the notifications name.
    const QString config = dir.filePath(u"session.conf"_s);
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
        "<auth>EXTERNAL</auth><policy context=\"default\">"
        "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
        "<allow own=\"*\"/></policy></busconfig>\n");
    file.close();
    const QString runner = QStandardPaths::findExecutable(u"dbus-run-session"_s);
    ASSERT_FALSE(runner.isEmpty()) << "dbus-run-session (package dbus) is needed";

    // The same program runs again with the marker added and the environment otherwise inherited;
    // ForwardedChannels passes the child's output to this process, so failures show in the same
    // log.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kUnderBus), u"1"_s);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(runner, {u"--config-file="_s + config, u"--"_s,
                         QCoreApplication::applicationFilePath(), u"--gtest_filter=OnBus.*"_s});
    // Waits up to 120 s. gtest in the child exits nonzero when any of its tests fail, and that
    // becomes this test's failure.
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "the tests under the private bus failed (output above)";
}

class OnBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!underPrivateBus())
            GTEST_SKIP() << "runs under the private bus only";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
};

// No service owns the notifications name on this bus, and the bus starts none on demand, so notify
// must still emit delivered, with false.
TEST_F(OnBus, WithoutAServiceFallsBack)
{
    DesktopNotifier notifier;
    QSignalSpy delivered(&notifier, &DesktopNotifier::delivered);
    notifier.notify(u"Bandwatch: 80 % of the quota used"_s, u"Line 1 has used 80 %"_s);
    ASSERT_TRUE(delivered.wait(10000));
    EXPECT_FALSE(delivered.first().first().toBool());
}

TEST_F(OnBus, TheServiceGetsSummaryAndBodyAndItsClickOpensTheReport)
{
    ServiceOnBus bus;
    DesktopNotifier notifier;
    QSignalSpy delivered(&notifier, &DesktopNotifier::delivered);
    QSignalSpy clicked(&notifier, &Notifier::clicked);
    notifier.notify(u"Bandwatch: quota used up (101 %)"_s, u"Line 0441 has used 101 %."_s);
    ASSERT_TRUE(delivered.wait(10000));
    EXPECT_TRUE(delivered.first().first().toBool());
    ASSERT_EQ(bus.service.received.size(), 1);
    const Received &r = bus.service.received.first();
    EXPECT_EQ(r.appName, u"Bandwatch"_s);
    EXPECT_EQ(r.summary, u"Bandwatch: quota used up (101 %)"_s);
    EXPECT_EQ(r.body, u"Line 0441 has used 101 %."_s);
    // The first action key is "default", the key a daemon reports when the notification itself is
    // clicked.
    EXPECT_EQ(r.actions.value(0), u"default"_s);

    // Another program's notification is none of ours; ours opens the report.
    bus.invokeAction(7, u"default"_s);
    bus.invokeAction(41, u"default"_s);
    ASSERT_TRUE(clicked.wait(10000));
    // Waiting a little after the first clicked gives a second, unwanted one time to arrive before
    // the count is checked.
    QTest::qWait(100);
    EXPECT_EQ(clicked.size(), 1);
}

// Does nothing by itself: start is empty, and the test drives the finished signal directly through
// finish.
class FakeCheck final : public BackgroundCheck
{
public:
    void start() override {}
    bool isBusy() const override { return false; }
    void finish(const CheckOutcome &o) { Q_EMIT finished(o); }
};

TEST_F(OnBus, AThresholdCrossedByACheckReachesTheDesktop)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(u"bw.conf"_s), QSettings::IniFormat);
    // Plan3 holds an index into PlanTable's list; the last item, together with nebBandWidthLimit
    // of 1000, gives the 1000 MB limit that the 82 % below is measured against.
    writeSetting(store, u"Plan3"_s, QString::number(PlanTable().listItems().size() - 1));
    writeSetting(store, u"nebBandWidthLimit"_s, u"1000"_s);
    writeSetting(store, u"txtPhoneNumber"_s, u"0441234567"_s);
    // The clock is fixed at 10 March 2026, so the row dated that day falls in month 2026-03; it is
    // reset once the delivery has arrived.
    FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    setClock(&clock);

    ServiceOnBus bus;
    FakeCheck check;
    DesktopNotifier notifier;
    Monitor monitor(check, notifier, store);
    QSignalSpy delivered(&notifier, &DesktopNotifier::delivered);
    // checkNow must accept the request; the outcome then reaches the monitor through the fake's
    // finished signal.
    ASSERT_TRUE(monitor.checkNow());
    CheckOutcome o;
    o.ok = true;
    o.monthKey = u"2026-03"_s;
    // The counts are in KB: 820 × 1024 KB is 820 MB, total and charged alike, which is 82 % of
    // 1000 MB, past the threshold of 80, so exactly one notification is expected.
    o.rows = rowText(UsageRow{{u"10-03-2026 10:00"_s, u"10-03-2026 11:00"_s, u"1"_s, u"2"_s,
                               QString::number(820 * 1024), QString::number(820 * 1024)}});
    check.finish(o);
    ASSERT_TRUE(delivered.wait(10000));
    setClock(nullptr);
    ASSERT_EQ(bus.service.received.size(), 1);
    EXPECT_EQ(bus.service.received[0].summary, u"Bandwatch: 82 % of the quota used"_s);
    // The body must name the line stored under txtPhoneNumber.
    EXPECT_TRUE(bus.service.received[0].body.contains(u"0441234567"_s));
}

} // namespace

#include "test_notifications.moc"
