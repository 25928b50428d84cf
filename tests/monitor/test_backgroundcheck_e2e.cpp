// The automatic check on the real web engine against the portal simulator: it reads the month
// with the stored login on a page no window shows, writes the cache, shows no message box, and
// lets the page go afterwards; a failing or silent portal ends the check with a reason.
#include "cachefiles.h"
#include "clock.h"
#include "portalbackgroundcheck.h"
#include "portalsim.h"
#include "processbackgroundcheck.h"
#include "secretstore.h"
#include "settingsstore.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <gtest/gtest.h>

using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPhone = u"04712345678"_s;

QList<portalsim::UsageRecord> records()
{
    const auto rec = [](const char *from, int total) {
        const QString f = QString::fromLatin1(from);
        return portalsim::UsageRecord{
            {f, f, u"1"_s, u"2"_s, QString::number(total), QString::number(total)}};
    };
    return {rec("01-03-2009 10:00:00", 1000), rec("02-03-2009 09:30:00", 2048),
            rec("14-03-2009 07:00:00", 1024)};
}

// A keyring holding passwords by user id; answers on the event loop, as a real one does.
class FakeKeyring final : public SecretStore
{
public:
    void read(const QString &account, QObject *context, Done done) override
    {
        SecretReply reply;
        reply.status = secrets.contains(account) ? SecretReply::Done : SecretReply::NotFound;
        reply.secret = secrets.value(account);
        QTimer::singleShot(0, context, [done, reply] { done(reply); });
    }
    void write(const QString &, const QString &, QObject *, Done) override {}
    void remove(const QString &, QObject *, Done) override {}

    QHash<QString, QString> secrets;
};

class BackgroundCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::recorder().clear();
        QDir(cacheFolder()).removeRecursively();
        setClock(&m_clock);
        portalsim::SimConfig config;
        config.today = m_clock.today();
        config.pageSize = 2;
        portalsim::SimAccount demo;
        demo.userId = u"demo"_s;
        demo.password = u"demo123"_s;
        demo.phones = {kPhone};
        demo.records.insert(portalsim::recordsKey(kPhone, u"2009-03"_s), records());
        config.accounts = {demo};
        m_sim = std::make_unique<portalsim::PortalSimulator>(config);
        ASSERT_TRUE(m_sim->start());
        qputenv("BANDWATCH_PORTAL_HOSTS", m_sim->hostAndPort().toUtf8());
    }
    void TearDown() override
    {
        setClock(nullptr);
        QDir(cacheFolder()).removeRecursively();
    }

    void storeLogin(const QString &password, bool remember = true)
    {
        const std::unique_ptr<QSettings> store = openSettingsStore();
        store->clear();
        StoredSettings v;
        v.txtUserName = u"demo"_s;
        v.txtPassword = password;
        v.txtPhoneNumber = kPhone;
        v.chkSavePassword = remember ? 1 : 0;
        v.mblnCachingEnabled = true;
        v.Selfcaresite = 0;
        v.Width = v.Height = 6000;
        saveSettings(*store, v, false);
    }

    CheckOutcome run(BackgroundCheck &check)
    {
        QSignalSpy finished(&check, &BackgroundCheck::finished);
        check.start();
        EXPECT_TRUE(check.isBusy());
        EXPECT_TRUE(finished.wait(120000));
        EXPECT_FALSE(check.isBusy());
        return finished.isEmpty() ? CheckOutcome() : finished.first().first().value<CheckOutcome>();
    }

    FixedClock m_clock{QDateTime(QDate(2009, 3, 15), QTime(12, 0))};
    std::unique_ptr<portalsim::PortalSimulator> m_sim;
};

TEST_F(BackgroundCheckTest, ReadsTheMonthOnAPageOfItsOwnAndLetsItGo)
{
    storeLogin(u"demo123"_s);
    PortalBackgroundCheck check;
    const CheckOutcome o = run(check);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.monthKey, u"2009-03"_s);
    EXPECT_EQ(o.rows.count(u"<TR>"_s, Qt::CaseInsensitive), 3);
    EXPECT_TRUE(o.cacheEntry.startsWith(u"2009-03-unbilled"_s)) << o.cacheEntry.toStdString();
    EXPECT_TRUE(QFileInfo::exists(cacheFolder() + o.cacheEntry + kCacheExtension));
    EXPECT_TRUE(test::recorder().isEmpty()) << test::recorder().texts().join(u'|').toStdString();
    QTest::qWait(200); // the page goes on the next turn of the event loop
    EXPECT_TRUE(check.findChildren<QWebEnginePage *>().isEmpty());

    // A second check fetches only what is new and still finds all rows.
    m_sim->appendRecords(u"demo"_s, kPhone, u"2009-03"_s, 1);
    const CheckOutcome again = run(check);
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_EQ(again.rows.count(u"<TR>"_s, Qt::CaseInsensitive), 4);
}

TEST_F(BackgroundCheckTest, FailuresAreReasonsNotMessageBoxes)
{
    PortalBackgroundCheck check;

    storeLogin(u"demo123"_s, false);
    CheckOutcome o = run(check);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, u"Automatic checks need a remembered password."_s);

    storeLogin(u"wrong"_s);
    o = run(check);
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.error.isEmpty());
    EXPECT_TRUE(test::recorder().isEmpty()) << test::recorder().texts().join(u'|').toStdString();

    // A portal that has gone: the time limit ends the check.
    storeLogin(u"demo123"_s);
    m_sim.reset();
    check.setTimeoutSeconds(8);
    o = run(check);
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.error.isEmpty());
    EXPECT_TRUE(test::recorder().isEmpty()) << test::recorder().texts().join(u'|').toStdString();
}

TEST_F(BackgroundCheckTest, TakesTheRememberedPasswordFromTheKeyring)
{
    storeLogin(QString()); // "Remember password" ticked, the file holding no password
    FakeKeyring keyring;
    setSecretStore(&keyring);
    PortalBackgroundCheck check;
    CheckOutcome o = run(check);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, u"Automatic checks need a remembered password."_s);

    keyring.secrets.insert(u"demo"_s, u"demo123"_s);
    o = run(check);
    EXPECT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.rows.count(u"<TR>"_s, Qt::CaseInsensitive), 3);
    setSecretStore(nullptr);
}

// The program's own way: the check in a child process ("bandwatch --background-check"), which
// reads the same settings and cache folder and hands the outcome over as JSON.
TEST_F(BackgroundCheckTest, InAProcessOfItsOwn)
{
    // The child is "bandwatch": its settings and cache are under that name.
    const QString testName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(u"bandwatch"_s);
    QDir(cacheFolder()).removeRecursively();
    // The child knows no test clock: the portal's month is today's.
    setClock(nullptr);
    m_sim.reset();
    m_sim =
        std::make_unique<portalsim::PortalSimulator>(portalsim::demoConfig(QDate::currentDate()));
    ASSERT_TRUE(m_sim->start());
    qputenv("BANDWATCH_PORTAL_HOSTS", m_sim->hostAndPort().toUtf8());
    storeLogin(u"demo123"_s);
    {
        ProcessBackgroundCheck check(QString::fromUtf8(BANDWATCH_EXE), {u"--background-check"_s});
        const CheckOutcome o = run(check);
        EXPECT_TRUE(o.ok) << o.error.toStdString();
        EXPECT_EQ(o.monthKey, QDate::currentDate().toString(u"yyyy-MM"_s));
        EXPECT_GT(o.rows.count(u"<TR>"_s, Qt::CaseInsensitive), 0);
        EXPECT_TRUE(QFileInfo::exists(cacheFolder() + o.cacheEntry + kCacheExtension));

        storeLogin(u"demo123"_s, false);
        const CheckOutcome failed = run(check);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.error, u"Automatic checks need a remembered password."_s);
    }
    QDir(cacheFolder()).removeRecursively();
    QCoreApplication::setApplicationName(testName);

    ProcessBackgroundCheck missing(u"/nonexistent/bandwatch"_s, {});
    const CheckOutcome o = run(missing);
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.error.startsWith(u"The background check could not be started"_s))
        << o.error.toStdString();
}

TEST(CheckOutcomeJson, RoundTripAndGarbage)
{
    CheckOutcome o;
    o.ok = true;
    o.rows = u"<TR><TD>01-03-2009 10:00</TD></TR>"_s;
    o.monthKey = u"2009-03"_s;
    o.cacheEntry = u"2009-03-unbilled-d\u00e9mo"_s;
    QString error;
    const CheckOutcome back = outcomeFromJson(outcomeToJson(o), &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.rows, o.rows);
    EXPECT_EQ(back.cacheEntry, o.cacheEntry);
    EXPECT_FALSE(back.needsPerson);

    // A check that stopped for the person says so; an older answer without the member does not.
    CheckOutcome asked;
    asked.error = u"The portal needs you: open Bandwatch and check once"_s;
    asked.needsPerson = true;
    const CheckOutcome askedBack = outcomeFromJson(outcomeToJson(asked), &error);
    EXPECT_FALSE(askedBack.ok);
    EXPECT_TRUE(askedBack.needsPerson);
    EXPECT_EQ(askedBack.error, asked.error);
    EXPECT_FALSE(outcomeFromJson(R"({"ok":false,"error":"x"})", &error).needsPerson);
    for (const char *garbage : {"", "Sandboxing disabled", "[1,2]", "{\"rows\":\"x\"}"}) {
        error.clear();
        EXPECT_FALSE(outcomeFromJson(garbage, &error).ok) << garbage;
        EXPECT_FALSE(error.isEmpty()) << garbage;
    }
}

} // namespace
