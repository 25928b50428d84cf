// The check controller against a fake document: progress through a whole check, and every way a
// check ends (success, failure with its message, time limit, page limit, clicks that do not take,
// cancel), each exactly once, without a message box and without a cache file unless it succeeded.
#include "cachefiles.h"
#include "checkcontroller.h"
#include "clock.h"
#include "fakeportaldocument.h"
#include "portalcheck.h"
#include "recordingsink.h"
#include "testsupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using bw::CheckStage;

namespace {

// The controller runs on a FakePortalDocument, which answers at once unless deferred; the tests
// call documentComplete themselves, in place of the browser's page events.
class CheckControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder is shared by every test, so it is emptied first.
        bw::test::recorder().clear();
        // The clock stands at 15 February 2009, the month of the log pages page() builds.
        bw::setClock(&clock);
        QDir(bw::cacheFolder()).removeRecursively();
        // The content frame the walk looks in: the first two inputs also carry names, so form
        // lookups by name find them, and the select offers an empty option followed by two
        // numbers.
        auto &content = doc.frame(bw::kPortalFrame);
        content.elements = {
            {u"INPUT"_s, u"s_1_1_17_0"_s, {}, {}, {}, u"s_1_1_17_0"_s},
            {u"INPUT"_s, u"s_1_1_18_0"_s, {}, {}, {}, u"s_1_1_18_0"_s},
            {u"A"_s, u"s_1_1_19_0"_s, u"Login"_s, {}, {}, {}},
            {u"SELECT"_s, u"s_1_2_15_0"_s, {}, {}, {u""_s, u"04711111"_s, u"04712222"_s}, {}},
            {u"INPUT"_s, u"s_1_2_13_0"_s, {}, {}, {}, {}},
            {u"INPUT"_s, u"s_1_2_14_0"_s, {}, {}, {}, {}},
            {u"BUTTON"_s, u"s_1_1_3_0"_s, {}, {}, {}, {}},
        };
        // The menu frame with its My Services link; a test that clears it makes the sign-in look
        // refused.
        doc.frame(bw::kMenuFrame).elements = {{u"A"_s, u"s_st1"_s, u"My Services"_s, {}, {}, {}}};
        // Every progress text is kept; ends gets each end signal in the order they come, which is
        // why the tests expect the specific end followed by "finished".
        QObject::connect(&check, &bw::CheckController::progressChanged,
                         [this](const bw::CheckProgress &p) { progress.append(p.text()); });
        QObject::connect(&check, &bw::CheckController::succeeded, [this] { ends.append(u"ok"_s); });
        QObject::connect(&check, &bw::CheckController::failed, [this](const bw::Message &m) {
            ends.append(u"failed"_s);
            failure = m;
        });
        QObject::connect(&check, &bw::CheckController::cancelled,
                         [this] { ends.append(u"cancelled"_s); });
        QObject::connect(&check, &bw::CheckController::finished,
                         [this] { ends.append(u"finished"_s); });
        // The name in fields is the one the "Signing in as john" step shows.
        fields.mstrUserName = u"john"_s;
    }
    void TearDown() override
    {
        bw::setClock(nullptr);
        QDir(bw::cacheFolder()).removeRecursively();
    }

    // A log page of day d whose next-page element is a link unless last.
    static bw::LogPageRead page(int day, bool last, int number = 0, int count = 0)
    {
        // The day is padded to two digits, e.g. 9 gives "09-02-2009 10:00:00"; each page holds two
        // rows, and a last page has a SPAN instead of a next-page link.
        const QString date = u"%1-02-2009 10:00:00"_s.arg(day, 2, 10, QChar(u'0'));
        bw::LogPageRead p = bw::test::logPage({{date, date, u"1"_s, u"2"_s, u"3"_s, u"3"_s},
                                               {date, date, u"4"_s, u"5"_s, u"9"_s, u"9"_s}},
                                              last ? u"SPAN"_s : u"A"_s);
        // With a number, the pager reads e.g. "Page 2 of 3"; without one, no position is given.
        if (number > 0)
            p.pagerText = u"First Previous Page %1 of %2 | Next"_s.arg(number).arg(count);
        return p;
    }

    // Clicks at once, as the fake document answers at once.
    static bw::CheckOptions unpaced()
    {
        bw::CheckOptions options;
        // 0 means no pause between next-page clicks; the end-to-end test tells why a real browser
        // needs one.
        options.nextClickIntervalMs = 0;
        return options;
    }

    // Walks the check to the first log page, as the portal's events would.
    void throughTheWalk()
    {
        // Each call stands for one finished page, and the controller takes its next step on it;
        // five of them bring the check to the first log page.
        check.documentComplete(false, {}); // 0 → 1
        check.documentComplete(true, {});  // sign in
        check.documentComplete(true, {});  // services
        check.documentComplete(false, {}); // usage view
        check.documentComplete(false, {}); // query
    }

    bw::FixedClock clock{QDateTime(QDate(2009, 2, 15), QTime(10, 0))};
    bw::test::FakePortalDocument doc;
    bw::CheckFields fields;
    bw::PortalInputs inputs{u"john"_s, u"secret"_s, u""_s, true, 0};
    bw::test::RecordingSink sink{&fields};
    // The lambda reads inputs when it is called, so a test can change them after the controller is
    // built.
    bw::CheckController check{doc, fields, [this] { return inputs; }, sink};
    QStringList progress;
    QStringList ends;
    bw::Message failure;
};

TEST_F(CheckControllerTest, ProgressThroughAWholeCheck)
{
    fields.mblnCachingEnabled = true;
    check.start(u"portal.example"_s, unpaced());
    EXPECT_TRUE(check.isRunning());
    throughTheWalk();
    // Three pages, of days 9, 8 and 7, with only the third as the last; two rows each make 6
    // records.
    for (int i = 1; i <= 3; ++i) {
        doc.frame(bw::kPortalFrame).logPage = page(10 - i, i == 3, i, 3);
        check.documentComplete(false, {});
    }
    // No step for page 1: each "Reading page n" comes once page n-1 has been read, so page 2 shows
    // 2 records, page 3 shows 4, and the end shows all 6.
    const QStringList expected{u"Connecting to portal.example\u2026"_s,
                               u"Signing in as john\u2026"_s,
                               u"Opening My Services\u2026"_s,
                               u"Opening the usage view\u2026"_s,
                               u"Asking for the usage log\u2026"_s,
                               u"Reading page 2 of 3 of the usage log: 2 records so far"_s,
                               u"Reading page 3 of 3 of the usage log: 4 records so far"_s,
                               u"Usage log read: 6 new records."_s};
    EXPECT_EQ(progress.join(u'|').toStdString(), expected.join(u'|').toStdString());
    EXPECT_EQ(ends, (QStringList{u"ok"_s, u"finished"_s}));
    EXPECT_EQ(sink.calls, 1);
    EXPECT_FALSE(check.isRunning());
    // With caching on, a success writes the cache file named in the fields.
    EXPECT_TRUE(QFileInfo::exists(fields.mstrCacheFile));
    EXPECT_TRUE(bw::test::recorder().isEmpty());

    // Events after the end do nothing.
    check.documentComplete(true, {});
    EXPECT_EQ(sink.calls, 1);
    EXPECT_EQ(ends.size(), 2);
}

TEST_F(CheckControllerTest, AFailedStepEndsTheCheckWithItsMessageAndNoBox)
{
    // With no My Services link after signing in, the walk takes the sign-in as refused.
    doc.frame(bw::kMenuFrame).elements.clear(); // the portal did not sign in
    // Default options, with no other limit changed.
    check.start(u"portal.example"_s);
    throughTheWalk();
    EXPECT_EQ(ends, (QStringList{u"failed"_s, u"finished"_s}));
    EXPECT_TRUE(failure.text.contains(u"did not accept the user id or password"_s));
    EXPECT_TRUE(bw::test::recorder().isEmpty()); // the caller shows it, or not
    EXPECT_FALSE(check.isRunning());
    // The walk is left stopped, so later events cannot drive it.
    EXPECT_EQ(fields.mlngPageState, bw::PortalWalk::kStopped);
}

TEST_F(CheckControllerTest, UnreachablePortal)
{
    check.start(u"portal.example:81"_s);
    // The message is made of the host and the reason given by the failed load.
    check.loadFailed(u"http://portal.example:81/"_s, u"the connection was refused"_s);
    EXPECT_EQ(ends, (QStringList{u"failed"_s, u"finished"_s}));
    EXPECT_EQ(failure.text, u"Bandwatch cannot reach the portal portal.example:81: the connection "
                            u"was refused. Check the portal chosen in the list and your internet "
                            u"connection, then try again."_s);
    // A second report of the same failure ends nothing more.
    check.loadFailed(u"http://portal.example:81/"_s, u"the connection was refused"_s);
    EXPECT_EQ(ends.size(), 2);
}

TEST_F(CheckControllerTest, EveryStepAndPageHasATimeLimit)
{
    bw::CheckOptions options;
    // 30 ms, which the message rounds up to "1 seconds".
    options.pageTimeoutMs = 30;
    // Silence at the very start, in the middle of the walk, and after the first log page; the
    // sixth event lands on a log page that is not the last, so the next page never comes.
    for (int eventsBeforeSilence : {0, 2, 6}) {
        SCOPED_TRACE(eventsBeforeSilence);
        ends.clear();
        // Cleared so that actions.last() belongs to this round.
        doc.actions.clear();
        // Reset each round because a check may have changed the page.
        doc.frame(bw::kPortalFrame).logPage = page(9, false);
        check.start(u"portal.example"_s, options);
        const QList<bool> events{false, true, true, false, false, false};
        for (int i = 0; i < eventsBeforeSilence; ++i)
            check.documentComplete(events[i], {});
        ASSERT_TRUE(bw::test::waitFor([&] { return !ends.isEmpty(); }, 5000));
        EXPECT_EQ(ends, (QStringList{u"failed"_s, u"finished"_s}));
        EXPECT_TRUE(
            failure.text.startsWith(u"The portal portal.example took more than 1 seconds"_s))
            << failure.text.toStdString();
        // The controller leaves the hanging page by going to about:blank.
        EXPECT_EQ(doc.actions.last(), u"navigate about:blank"_s); // the hanging load stops
        EXPECT_EQ(sink.calls, 0);
    }
    // Only the last round, silent after a log page, ends with this message.
    EXPECT_TRUE(failure.text.contains(u"next page of the usage log"_s));
}

TEST_F(CheckControllerTest, APagerThatNeverEndsStopsAtThePageLimit)
{
    fields.mblnCachingEnabled = true;
    bw::CheckOptions options = unpaced();
    // Every page offers a next one, so the fifth page ends the check; the loop stops feeding pages
    // once the check is over.
    options.pageLimit = 5;
    check.start(u"portal.example"_s, options);
    throughTheWalk();
    for (int i = 1; i <= 10 && check.isRunning(); ++i) {
        doc.frame(bw::kPortalFrame).logPage = page(i, false);
        check.documentComplete(false, {});
    }
    EXPECT_EQ(ends, (QStringList{u"failed"_s, u"finished"_s})) << progress.join(u'|').toStdString();
    EXPECT_EQ(failure.text, u"The portal portal.example kept offering further pages of the usage "
                            u"log, so the check was stopped after 5 pages and nothing was saved. "
                            u"Try again later."_s);
    EXPECT_EQ(sink.calls, 0);
    // Nothing was saved, though caching was on.
    EXPECT_TRUE(QDir(bw::cacheFolder()).isEmpty());
}

TEST_F(CheckControllerTest, ANextPageClickThatDoesNotTakeIsMadeAgain)
{
    bw::CheckOptions options;
    // One click and three more, each 5 ms after the last, so the action appears four times; the
    // fake records the click but no page event follows.
    options.nextClickRetryMs = 5;
    options.nextClickRetries = 3;
    check.start(u"portal.example"_s, options);
    throughTheWalk();
    doc.frame(bw::kPortalFrame).logPage = page(9, false);
    doc.actions.clear();
    check.documentComplete(false, {});
    // The browser drops the clicks: no page comes; the click is made again, then the check ends.
    ASSERT_TRUE(bw::test::waitFor([&] { return !ends.isEmpty(); }, 5000));
    EXPECT_EQ(doc.actions.count(u"next 0/2/0 SWEForm2_0"_s), 1 + 3);
    EXPECT_EQ(ends, (QStringList{u"failed"_s, u"finished"_s}));
    EXPECT_TRUE(failure.text.contains(u"did not open page 2 of the usage log"_s));

    // When a click made again takes, the check goes on to the end.
    ends.clear();
    // Enough retries for the third click to take: that click sets a last page and posts its page
    // event.
    options.nextClickRetries = 8;
    check.start(u"portal.example"_s, options);
    throughTheWalk();
    doc.frame(bw::kPortalFrame).logPage = page(9, false);
    int clicks = 0;
    doc.onAction = [&](const QString &action) {
        if (action.startsWith(u"next"_s) && ++clicks == 3) {
            doc.frame(bw::kPortalFrame).logPage = page(8, true);
            // Posted through the event loop so documentComplete runs after the click call has
            // returned, as a browser's event would, and not from inside the click.
            QTimer::singleShot(0, [&] { check.documentComplete(false, {}); });
        }
    };
    check.documentComplete(false, {});
    ASSERT_TRUE(bw::test::waitFor([&] { return !ends.isEmpty(); }, 5000));
    // Cleared because the lambda refers to locals of this test.
    doc.onAction = nullptr;
    EXPECT_EQ(ends, (QStringList{u"ok"_s, u"finished"_s}));
    EXPECT_EQ(sink.calls, 1);
}

TEST_F(CheckControllerTest, CancelEndsAtOnceAndLateEventsDoNothing)
{
    fields.mblnCachingEnabled = true;
    // The fake now holds each answer back until flush().
    doc.deferred = true;
    check.start(u"portal.example"_s);
    throughTheWalk();
    // Delivers the answers held back during the walk, so the check stands at the log page.
    doc.flush();
    doc.frame(bw::kPortalFrame).logPage = page(9, true);
    check.documentComplete(false, {}); // the log page's answer is on its way
    // Cancelled while an answer is still held back.
    check.cancel();
    EXPECT_EQ(ends, (QStringList{u"cancelled"_s, u"finished"_s}));
    EXPECT_EQ(doc.actions.last(), u"navigate about:blank"_s);
    // Delivers that late answer, then a late page event and its answers; none of them may start
    // the report or end anything again.
    doc.flush();
    check.documentComplete(false, {});
    doc.flush();
    EXPECT_EQ(sink.calls, 0);
    EXPECT_EQ(ends.size(), 2);
    EXPECT_TRUE(QDir(bw::cacheFolder()).isEmpty());
    EXPECT_TRUE(bw::test::recorder().isEmpty());

    // A cancel with no check running does nothing.
    check.cancel();
    EXPECT_EQ(ends.size(), 2);
}

TEST_F(CheckControllerTest, PagerPosition)
{
    struct Case
    {
        QString text;
        // A page of 0 marks text that gives no position.
        int page, count; // 0: none
    };
    // "Page n of m" is found within longer text and in either case; record ranges, a page beyond
    // the count and empty text give no position.
    const Case cases[] = {
        {u"First Previous Page 3 of 24 | Next"_s, 3, 24},
        {u"page 1 of 1"_s, 1, 1},
        {u"Records 1 - 10 of 230"_s, 0, 0},
        {u"Page 5 of 4"_s, 0, 0},
        {u""_s, 0, 0},
    };
    for (const Case &c : cases) {
        const auto position = bw::CheckController::pagerPosition(c.text);
        if (c.page == 0) {
            EXPECT_FALSE(position) << c.text.toStdString();
        } else {
            ASSERT_TRUE(position) << c.text.toStdString();
            EXPECT_EQ(*position, std::make_pair(c.page, c.count));
        }
    }
}

} // namespace

// Without a person to answer (a background or command-line check), a page the walk does not know
// ends the check at once, saying so.
TEST_F(CheckControllerTest, AnUnknownPageWithNobodyThereEndsTheCheck)
{
    bool handedOver = false;
    // Must stay false: this check has nobody to hand the page over to.
    QObject::connect(&check, &bw::CheckController::handOverStarted, [&] { handedOver = true; });
    // These options leave handOverLimitMs at its default; the hand-over tests below set it and get
    // a hand-over.
    check.start(u"portal.example"_s, unpaced());
    check.documentComplete(false, {});
    check.documentComplete(true, {}); // sign in
    doc.frame(bw::kPortalFrame).elements.clear();
    doc.frame(bw::kMenuFrame).elements.clear();
    // Neither frame has the known elements, and the page is at an address the walk does not know.
    check.documentComplete(true, u"http://portal.example/verify"_s);
    EXPECT_EQ(ends, (QStringList{u"failed"_s, u"finished"_s}));
    EXPECT_EQ(failure.text, u"The portal needs you: open Bandwatch and check once"_s);
    // The mark stays after the end, for the caller to read.
    EXPECT_TRUE(check.personNeeded());
    EXPECT_FALSE(handedOver);
    EXPECT_EQ(sink.calls, 0);

    // The next check starts without the mark.
    check.start(u"portal.example"_s, unpaced());
    EXPECT_FALSE(check.personNeeded());
    check.cancel();
}

TEST_F(CheckControllerTest, AHandedOverCheckWaitsForThePersonThenCarriesOn)
{
    fields.mblnCachingEnabled = true;
    QStringList handOver;
    QObject::connect(&check, &bw::CheckController::handOverStarted,
                     [&](const QString &address) { handOver.append(u"started "_s + address); });
    QObject::connect(&check, &bw::CheckController::handOverEnded,
                     [&] { handOver.append(u"ended"_s); });
    bw::CheckOptions options = unpaced();
    // A page limit of 20 ms that would end the check during the 100 ms wait below if it applied to
    // the person.
    options.pageTimeoutMs = 20;
    options.handOverLimitMs = 60000;
    // Copies of both frames, put back once the person is done.
    const auto content = doc.frame(bw::kPortalFrame).elements;
    const auto menu = doc.frame(bw::kMenuFrame).elements;

    check.start(u"portal.example"_s, options);
    check.documentComplete(false, {});
    check.documentComplete(true, {}); // sign in
    doc.frame(bw::kPortalFrame).elements.clear();
    doc.frame(bw::kMenuFrame).elements.clear();
    // The unknown page starts the hand-over, which is given that page's address.
    check.documentComplete(true, u"http://portal.example/verify"_s);
    EXPECT_EQ(handOver, QStringList{u"started http://portal.example/verify"_s});
    EXPECT_TRUE(check.isHandedOver());
    EXPECT_EQ(check.progress().stage, CheckStage::WaitingForPerson);

    // The page time limit does not apply to the person, nor does a page of theirs that fails.
    bw::test::waitFor([] { return false; }, 100);
    // A failed load while the person has the page ends nothing.
    check.loadFailed(u"http://portal.example/help"_s, u"it answered with HTTP status 404"_s);
    EXPECT_TRUE(ends.isEmpty());

    doc.frame(bw::kPortalFrame).elements = content;
    doc.frame(bw::kMenuFrame).elements = menu;
    // A page with the known elements again ends the hand-over, and the walk carries on at My
    // Services.
    check.documentComplete(true, u"http://portal.example/?sid=1"_s);
    EXPECT_EQ(handOver, (QStringList{u"started http://portal.example/verify"_s, u"ended"_s}));
    EXPECT_FALSE(check.isHandedOver());
    EXPECT_EQ(check.progress().stage, CheckStage::OpeningServices);
    check.documentComplete(false, {}); // usage view
    check.documentComplete(false, {}); // query
    // One page, 1 of 1 and the last, ends the check with success.
    doc.frame(bw::kPortalFrame).logPage = page(9, true, 1, 1);
    check.documentComplete(false, {});
    EXPECT_EQ(ends, (QStringList{u"ok"_s, u"finished"_s}));
    EXPECT_EQ(sink.calls, 1);
    EXPECT_TRUE(bw::test::recorder().isEmpty());
}

TEST_F(CheckControllerTest, TheHandOverHasATimeLimitOfItsOwn)
{
    int endedHandOvers = 0;
    QObject::connect(&check, &bw::CheckController::handOverEnded, [&] { ++endedHandOvers; });
    bw::CheckOptions options = unpaced();
    // 30 ms, which the message rounds up to "1 minute".
    options.handOverLimitMs = 30;
    check.start(u"portal.example"_s, options);
    check.documentComplete(false, {});
    check.documentComplete(true, {});
    doc.frame(bw::kPortalFrame).elements.clear();
    doc.frame(bw::kMenuFrame).elements.clear();
    // An unknown page, this time with no address, starts the hand-over.
    check.documentComplete(true, {});
    ASSERT_TRUE(bw::test::waitFor([&] { return !ends.isEmpty(); }, 5000));
    EXPECT_EQ(ends, (QStringList{u"failed"_s, u"finished"_s}));
    EXPECT_EQ(failure.text,
              u"The page of the portal portal.example was not finished within 1 minute, so the "
              u"check was stopped and nothing was saved. Check again when you can answer the "
              u"portal."_s);
    EXPECT_EQ(endedHandOvers, 1);
    // A hand-over that ran out of time does not set the person-needed mark.
    EXPECT_FALSE(check.personNeeded());
    EXPECT_EQ(doc.actions.last(), u"navigate about:blank"_s);

    // Cancelling a hand-over ends it too.
    ends.clear();
    check.start(u"portal.example"_s, options);
    check.documentComplete(false, {});
    check.documentComplete(true, {});
    // The frames are still empty, so this third event starts a hand-over again.
    check.documentComplete(true, {});
    ASSERT_TRUE(check.isHandedOver());
    check.cancel();
    EXPECT_EQ(ends, (QStringList{u"cancelled"_s, u"finished"_s}));
    // Each hand-over ends once, whether by its limit or by cancel.
    EXPECT_EQ(endedHandOvers, 2);
}
