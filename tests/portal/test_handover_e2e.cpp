// The portal browser's stored profile and the hand-over to a person, on the real browser (Qt
// WebEngine, offscreen): one holder of the stored profile at a time, forgetting it, and whole
// checks against the simulator's accounts that ask for a one-time code or show a notice.
#include "cachefiles.h"
#include "clock.h"
#include "portalcheck.h"
#include "portalprofile.h"
#include "portalsim.h"
#include "testsupport.h"
#include "webenginedocument.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
namespace sim = bw::portalsim;

namespace {

const QDate kToday(2026, 3, 20);

TEST(PortalProfile, OneBrowserAtATimeHoldsTheStoredProfileAndForgettingWaitsForIt)
{
    auto first = std::make_unique<bw::WebEngineDocument>();
    EXPECT_TRUE(first->hasStoredProfile());
    const QFileInfo folder(bw::PortalProfile::folder());
    ASSERT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & 0x0077, QFileDevice::Permissions()); // the user's alone

    {
        // A second browser works off the record instead.
        bw::WebEngineDocument second;
        EXPECT_FALSE(second.hasStoredProfile());
    }

    QString error;
    EXPECT_FALSE(bw::PortalProfile::forget(&error));
    EXPECT_TRUE(error.contains(u"A check is using the portal's browser"_s)) << error.toStdString();

    first.reset();
    QFile stray(bw::PortalProfile::folder() + u"/Cookies"_s);
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    EXPECT_TRUE(bw::PortalProfile::forget(&error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stray.fileName()));

    bw::WebEngineDocument again;
    EXPECT_TRUE(again.hasStoredProfile());
}

// A check with nobody there waits for the stored profile while another check holds it.
TEST(PortalProfile, ACheckMayWaitForTheStoredProfile)
{
    QLockFile held(bw::PortalProfile::folder() + u"/lock"_s);
    ASSERT_TRUE(QDir().mkpath(bw::PortalProfile::folder()));
    ASSERT_TRUE(held.tryLock(0));
    {
        bw::WebEngineDocument now;
        EXPECT_FALSE(now.hasStoredProfile());
    }
    std::thread other([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held.unlock();
    });
    bw::WebEngineDocument waiting(nullptr, 20000);
    other.join();
    EXPECT_TRUE(waiting.hasStoredProfile());
}

} // namespace

namespace {

// What the page says about itself, through the browser; empty when the script failed.
QString evaluate(QWebEnginePage *page, const QString &script)
{
    QString out;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &v) {
        out = v.toString();
        done = true;
    });
    bw::test::waitFor([&] { return done; }, 10000);
    return out;
}

class HandOverEndToEnd : public bw::test::SimulatorSuite
{
protected:
    static void SetUpTestSuite() { startSimulator(sim::demoConfig(kToday)); }

    void SetUp() override
    {
        bw::setClock(&m_clock);
        bw::test::recorder().clear();
        for (const QString &entry : bw::cacheEntries(bw::cacheFolder()))
            QFile::remove(bw::cacheEntryPath(bw::cacheFolder(), entry));
        ASSERT_TRUE(bw::PortalProfile::forget());
        s_sim->forgetRememberedDevices();
        s_sim->resetTermsNotice();
    }
    void TearDown() override { bw::setClock(nullptr); }

    // A check of user as the window runs it, with the browser handed over for at most limitMs;
    // person acts on the page the walk stopped at. The check object lives until the next one.
    bw::test::ControlledCheck &run(const QString &user, int limitMs,
                                   std::function<void(bw::test::ControlledCheck &)> person)
    {
        m_check.reset(); // its profile goes first, as the window's does between checks
        m_check = std::make_unique<bw::test::ControlledCheck>();
        bw::test::ControlledCheck &check = *m_check;
        check.inputs = {user, user + u"123"_s, u""_s, true, 0};
        handOvers.clear();
        bw::CheckController &controller = check.engine.controller();
        QObject::connect(&controller, &bw::CheckController::handOverStarted,
                         [this, &check, person](const QString &address) {
                             handOvers.append(QUrl(address).path());
                             // Out of the walk's call, as a person comes later.
                             if (person)
                                 QTimer::singleShot(0, [&check, person] { person(check); });
                         });
        QObject::connect(&controller, &bw::CheckController::handOverEnded,
                         [this] { handOvers.append(u"ended"_s); });
        bw::CheckOptions options;
        options.handOverLimitMs = limitMs;
        EXPECT_TRUE(check.run(s_sim->hostAndPort(), true, options));
        return check;
    }

    // The person's keys, into the browser as a person types them.
    static void type(bw::test::ControlledCheck &check, const QList<QString> &keys)
    {
        QWidget *target = check.view.focusProxy() ? check.view.focusProxy() : &check.view;
        check.view.activateWindow();
        target->setFocus();
        for (const QString &key : keys) {
            if (key == u"\t"_s)
                QTest::keyClick(target, Qt::Key_Tab);
            else if (key == u" "_s)
                QTest::keyClick(target, Qt::Key_Space);
            else if (key == u"\n"_s)
                QTest::keyClick(target, Qt::Key_Return);
            else
                QTest::keyClicks(target, key);
            QTest::qWait(50);
        }
    }

    // Tabs through the page, as a person does, until the element with this id has the focus.
    static bool tabTo(bw::test::ControlledCheck &check, const QString &id)
    {
        for (int i = 0; i < 10; ++i) {
            type(check, {u"\t"_s});
            const bool there = bw::test::waitFor(
                [&] {
                    return evaluate(check.engine.page(), u"document.activeElement ? "
                                                         u"document.activeElement.id : ''"_s) == id;
                },
                500);
            if (there)
                return true;
        }
        return false;
    }

    // Types the simulator's one-time code into the code page, ticks "Remember this device" when
    // asked, and sends it.
    static void answerTheCode(bw::test::ControlledCheck &check, bool remember)
    {
        const QString code = s_sim->lastOneTimeCode(u"guard"_s);
        ASSERT_EQ(code.size(), 6);
        ASSERT_TRUE(tabTo(check, u"otp"_s));
        type(check, {code});
        ASSERT_TRUE(tabTo(check, u"remember"_s));
        if (remember)
            type(check, {u" "_s});
        ASSERT_TRUE(tabTo(check, u"verify"_s));
        type(check, {u"\n"_s});
    }

    static QList<sim::UsageRecord> records(const QString &user)
    {
        for (const sim::SimAccount &a : s_config->accounts)
            if (a.userId == user)
                return SimulatorSuite::records(user, a.phones.value(0), kToday);
        return {};
    }

    bw::FixedClock m_clock{QDateTime(kToday, QTime(12, 0))};
    std::unique_ptr<bw::test::ControlledCheck> m_check;
    QStringList handOvers;
};

// The person types the code the portal sent; the walk carries on by itself and reads the log.
// The device is remembered: the next check, on a browser of its own, passes without the page.
TEST_F(HandOverEndToEnd, TheCodePageIsHandedOverAndTheDeviceIsRemembered)
{
    auto &first = run(u"guard"_s, 120000,
                      [](bw::test::ControlledCheck &check) { answerTheCode(check, true); });
    EXPECT_EQ(first.ending, u"ok"_s) << first.failure.text.toStdString();
    EXPECT_EQ(handOvers, (QStringList{u"/verify"_s, u"ended"_s}));
    EXPECT_EQ(first.sink.rows, bw::test::expectedRowText(records(u"guard"_s)));
    EXPECT_TRUE(first.engine.document().hasStoredProfile());
    EXPECT_TRUE(bw::test::recorder().isEmpty());

    // With nobody there, as the automatic and command-line checks run.
    auto &second = run(u"guard"_s, 0, nullptr);
    EXPECT_EQ(second.ending, u"ok"_s) << second.failure.text.toStdString();
    EXPECT_EQ(handOvers, QStringList());

    // Forgotten, the portal asks again; a check without a person then ends at once.
    m_check.reset();
    ASSERT_TRUE(bw::PortalProfile::forget());
    auto &third = run(u"guard"_s, 0, nullptr);
    EXPECT_EQ(third.ending, u"failed"_s);
    EXPECT_EQ(third.failure.text, u"The portal needs you: open Bandwatch and check once"_s);
    EXPECT_TRUE(third.engine.controller().personNeeded());
    EXPECT_EQ(third.sink.calls, 0);
    EXPECT_TRUE(bw::cacheEntries(bw::cacheFolder()).size() == 1); // the first check's only
}

TEST_F(HandOverEndToEnd, WithoutRememberingTheDeviceThePortalAsksAgain)
{
    auto &first = run(u"guard"_s, 120000,
                      [](bw::test::ControlledCheck &check) { answerTheCode(check, false); });
    EXPECT_EQ(first.ending, u"ok"_s) << first.failure.text.toStdString();
    auto &second = run(u"guard"_s, 0, nullptr);
    EXPECT_EQ(second.ending, u"failed"_s);
    EXPECT_TRUE(second.engine.controller().personNeeded());
}

TEST_F(HandOverEndToEnd, TheNoticePageIsHandedOverOnce)
{
    auto &first = run(u"notice"_s, 120000, [](bw::test::ControlledCheck &check) {
        ASSERT_TRUE(tabTo(check, u"continue"_s));
        type(check, {u"\n"_s});
    });
    EXPECT_EQ(first.ending, u"ok"_s) << first.failure.text.toStdString();
    EXPECT_EQ(handOvers, (QStringList{u"/notice"_s, u"ended"_s}));
    EXPECT_EQ(first.sink.rows, bw::test::expectedRowText(records(u"notice"_s)));

    auto &second = run(u"notice"_s, 0, nullptr);
    EXPECT_EQ(second.ending, u"ok"_s) << second.failure.text.toStdString();
}

TEST_F(HandOverEndToEnd, NobodyAnsweringEndsTheWaitAtItsLimit)
{
    auto &check = run(u"guard"_s, 1500, nullptr);
    EXPECT_EQ(check.ending, u"failed"_s);
    EXPECT_TRUE(check.failure.text.startsWith(u"The page of the portal "_s + s_sim->hostAndPort() +
                                              u" was not finished within 1 minute"_s))
        << check.failure.text.toStdString();
    EXPECT_EQ(handOvers, (QStringList{u"/verify"_s, u"ended"_s}));
    EXPECT_FALSE(check.engine.controller().personNeeded());
    EXPECT_TRUE(bw::cacheEntries(bw::cacheFolder()).isEmpty());
}

} // namespace
