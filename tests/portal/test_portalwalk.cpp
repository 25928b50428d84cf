// The walk's decisions against a fake document: which events act in which state, sign-in, the
// usage views, the phone and month choices, the date range, and what a failing step does.
#include "cachefiles.h"
#include "clock.h"
#include "fakeportaldocument.h"
#include "portalwalk.h"
#include "recordingsink.h"
#include "testsupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using bw::test::FakeElement;

namespace {

// Every test drives `PortalWalk` through a fake document that records each action as text, so the
// walk's choices are read from `doc.actions` and the recorder without a browser.
class PortalWalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bw::test::recorder().clear();
        bw::setClock(&clock);
        // The order matters: tests reach the Login link as `anchors[3]`, and each list opens with
        // a blank option as the portal's lists do.
        auto &content = doc.frame(bw::kPortalFrame);
        content.elements = {
            {u"INPUT"_s, u"s_1_1_17_0"_s, {}, {}, {}, u"s_1_1_17_0"_s},
            {u"INPUT"_s, u"s_1_1_18_0"_s, {}, {}, {}, u"s_1_1_18_0"_s},
            {u"A"_s, u"help"_s, u"Login help"_s, {}, {}, {}},
            {u"A"_s, u"s_1_1_19_0"_s, u"Login"_s, {}, {}, {}},
            {u"SELECT"_s, u"s_1_2_15_0"_s, {}, {}, {u""_s, u"04711111"_s, u"04712222"_s}, {}},
            {u"INPUT"_s, u"s_1_2_13_0"_s, {}, {}, {}, {}},
            {u"INPUT"_s, u"s_1_2_14_0"_s, {}, {}, {}, {}},
            {u"BUTTON"_s, u"s_1_1_3_0"_s, {}, {}, {}, {}},
            {u"SELECT"_s, u"s_1_2_24_0"_s, {}, {}, {u""_s, u"04711111"_s, u"04712222"_s}, {}},
            {u"SELECT"_s, u"s_1_2_11_0"_s, {}, {}, billedMonths(), {}},
            {u"BUTTON"_s, u"s_1_1_8_0"_s, {}, {}, {}, {}},
        };
        doc.frame(bw::kMenuFrame).elements = {{u"A"_s, u"s_st1"_s, u"My Services"_s, {}, {}, {}}};
    }
    void TearDown() override { bw::setClock(nullptr); }

    // A blank first, then "Bill 1" to "Bill 10", so billed index i picks option i + 1: index 2
    // gives "Bill 3".
    static QStringList billedMonths()
    {
        QStringList months{u""_s};
        for (int i = 1; i <= 10; ++i)
            months.append(u"Bill "_s + QString::number(i));
        return months;
    }

    // Runs one event in the given state; returns the actions it caused.
    QStringList step(int state, bool topLevel = false)
    {
        fields.mlngPageState = state;
        doc.actions.clear();
        walk.DocumentComplete(topLevel, u"http://portal/"_s);
        return doc.actions;
    }

    // 15 February 2009 gives the unbilled range 01/02/2009 to 28/02/2009 seen in later tests.
    bw::FixedClock clock{QDateTime(QDate(2009, 2, 15), QTime(10, 0))};
    bw::test::FakePortalDocument doc;
    bw::CheckFields fields;
    bw::PortalInputs inputs{u"john"_s, u"secret"_s, u"2222"_s, true, 0};
    bw::test::RecordingSink sink{&fields};
    // Inputs are read through the lambda at each step, so a test's later changes to `inputs` are
    // seen by the next event.
    bw::PortalWalk walk{doc, fields, [this] { return inputs; }, sink};
};

const QString kStepFailed =
    u"Error retrieving bandwidth logs, Data not available for selected month"_s;

TEST_F(PortalWalkTest, StartSetsStateZeroAndLoadsTheSite)
{
    fields.mlngPageState = 5;
    // Any earlier state is dropped; the site is loaded from the host and port given.
    walk.start(u"selfcare.example:8080"_s);
    EXPECT_EQ(fields.mlngPageState, 0);
    EXPECT_EQ(doc.actions, QStringList{u"navigate http://selfcare.example:8080/"_s});
}

TEST_F(PortalWalkTest, WhichEventsActInEachState)
{
    struct Case
    {
        int state;
        bool topLevel;
        int nextState;
        QString firstAction; // empty: the event changes nothing else
    };
    const QString unbilledView =
        uR"(navigate2 _sweview javascript:SWESubmitForm(document.SWEForm2_0,s_24,"s_2_1_2_0",""))"_s;
    // Top-level events drive sign-in (states 1 and 2), while states 3 and 4 act on any event.
    const Case cases[] = {
        {0, false, 1, {}},
        {0, true, 1, {}}, // a top-level first event only moves to state 1
        {1, false, 1, {}},
        {1, true, 2, u"setform 0/2/0 s_1_1_17_0 john"_s},
        {2, false, 2, {}},
        {2, true, 3, u"click 0/1 s_st1"_s},
        {3, false, 4, unbilledView},
        {3, true, 4, unbilledView},
        {4, false, 5, u"set 0/2/0 s_1_2_15_0 \"04712222\""_s},
        {4, true, 5, u"set 0/2/0 s_1_2_15_0 \"04712222\""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " top " << c.topLevel);
        const QStringList actions = step(c.state, c.topLevel);
        EXPECT_EQ(fields.mlngPageState, c.nextState);
        EXPECT_EQ(actions.value(0), c.firstAction);
    }
    EXPECT_TRUE(bw::test::recorder().isEmpty());

    // State 5 hands every event's content frame to the log reader and stays.
    for (bool top : {false, true}) {
        step(5, top);
        EXPECT_EQ(fields.mlngPageState, 5);
    }
    EXPECT_EQ(doc.queries.size(), 2);
}

TEST_F(PortalWalkTest, SignInFillsTheFormAndClicksTheFirstExactLoginLink)
{
    const QStringList actions = step(1, true);
    // User id, then password, then the click: the click must come after both fields are set.
    EXPECT_EQ(actions,
              (QStringList{u"setform 0/2/0 s_1_1_17_0 john"_s, u"setform 0/2/0 s_1_1_18_0 secret"_s,
                           u"click 0/2/0 s_1_1_19_0"_s}));
}

TEST_F(PortalWalkTest, FindElementIdMatchesTheWholeTextExactly)
{
    // Only a5 and a6 have exactly "Login": case, leading and trailing blanks and longer text all
    // fail.
    const QList<bw::ElementText> links{{u"a1"_s, u"login"_s},  {u"a2"_s, u" Login"_s},
                                       {u"a3"_s, u"Login "_s}, {u"a4"_s, u"Login help"_s},
                                       {u"a5"_s, u"Login"_s},  {u"a6"_s, u"Login"_s}};
    // The first exact match wins over a later one.
    EXPECT_EQ(bw::PortalWalk::FindElementID(links, u"Login"_s), u"a5"_s);
    EXPECT_EQ(bw::PortalWalk::FindElementID(links.mid(0, 4), u"Login"_s), QString());
}

TEST_F(PortalWalkTest, SignInWithoutALoginLinkFails)
{
    auto &anchors = doc.frame(bw::kPortalFrame).elements;
    // "LOGIN" is no exact match for "Login", so no link is found.
    anchors[3].innerText = u"LOGIN"_s;
    const QStringList actions = step(1, true);
    EXPECT_EQ(actions.size(), 2); // both fields set, nothing clicked
    ASSERT_EQ(bw::test::recorder().messages().size(), 1);
    EXPECT_EQ(bw::test::recorder().last().text, kStepFailed);
    EXPECT_EQ(bw::test::recorder().last().icon, bw::MsgIcon::Information);
    EXPECT_EQ(bw::test::recorder().last().title, QString());
    // The failed step still moves on to state 2.
    EXPECT_EQ(fields.mlngPageState, 2);
}

TEST_F(PortalWalkTest, PhoneChoice)
{
    struct Case
    {
        QStringList options;
        QString phone;
        std::optional<QString> value;
    };
    // Matching is by containment: "111222" contains "222", so both options match and the later one
    // is taken.
    const Case cases[] = {
        {{u""_s, u"0471"_s}, u"9999"_s, u"\"0471\""_s},           // two options: always option 1
        {{u"0471"_s, u"0484"_s}, u"0471"_s, u"\"0484\""_s},       // even when option 0 matches
        {{u""_s, u"111"_s, u"222"_s}, u"111"_s, u"\"111\""_s},    // more: the matching option
        {{u""_s, u"111222"_s, u"222"_s}, u"222"_s, u"\"222\""_s}, // the last match wins
        {{u""_s, u"222"_s, u"111222"_s}, u"222"_s, u"\"111222\""_s},
        {{u""_s, u"111"_s, u"222"_s}, u""_s, u"\"222\""_s},    // empty matches all: the last
        {{u""_s, u"111"_s, u"222"_s}, u"333"_s, std::nullopt}, // no match: unchanged
        {{u"111"_s}, u"111"_s, std::nullopt},                  // one option: unchanged
        {{}, u"111"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(u',').toStdString() + " / " + c.phone.toStdString());
        // The chosen value comes back wrapped in double quotes.
        EXPECT_EQ(bw::PortalWalk::phoneChoice(c.options, c.phone), c.value);
    }
}

TEST_F(PortalWalkTest, UnbilledDateRangeIsTheCurrentMonth)
{
    struct Case
    {
        QDate today;
        QString from, to;
    };
    // The end date is the month's last day, including 29 February in a leap year.
    const Case cases[] = {
        {QDate(2009, 1, 31), u"01/01/2009"_s, u"31/01/2009"_s},
        {QDate(2009, 2, 1), u"01/02/2009"_s, u"28/02/2009"_s},
        {QDate(2009, 2, 28), u"01/02/2009"_s, u"28/02/2009"_s},
        {QDate(2008, 2, 10), u"01/02/2008"_s, u"29/02/2008"_s}, // leap year
        {QDate(2009, 4, 30), u"01/04/2009"_s, u"30/04/2009"_s},
        {QDate(2009, 12, 31), u"01/12/2009"_s, u"31/12/2009"_s},
    };
    for (const Case &c : cases) {
        // Near midnight, so a day boundary would show in a wrong date.
        clock.set(QDateTime(c.today, QTime(23, 59)));
        EXPECT_EQ(bw::PortalWalk::GetFromDate(), c.from) << c.today.toString().toStdString();
        EXPECT_EQ(bw::PortalWalk::GetToDate(), c.to) << c.today.toString().toStdString();
    }
}

TEST_F(PortalWalkTest, UnbilledQuerySendsPhoneAndQuotedDates)
{
    EXPECT_EQ(
        step(4),
        (QStringList{u"set 0/2/0 s_1_2_15_0 \"04712222\""_s, u"set 0/2/0 s_1_2_13_0 '01/02/2009'"_s,
                     u"set 0/2/0 s_1_2_14_0 '28/02/2009'"_s, u"click 0/2/0 s_1_1_3_0"_s}));
}

TEST_F(PortalWalkTest, BilledViewAndQueryTakeTheOptionAfterTheChosenIndex)
{
    inputs.unbilled = false;
    EXPECT_EQ(
        step(3).value(0),
        uR"(navigate2 _sweview javascript:SWESubmitForm(document.SWEForm2_0,s_22,"s_2_1_3_0",""))"_s);

    inputs.billedIndex = 2; // "Billed 3"
    EXPECT_EQ(step(4),
              (QStringList{u"set 0/2/0 s_1_2_24_0 \"04712222\""_s,
                           u"set 0/2/0 s_1_2_11_0 \"Bill 3\""_s, u"click 0/2/0 s_1_1_8_0"_s}));
    inputs.billedIndex = 9; // "Billed 10 - oldest"
    EXPECT_EQ(step(4).value(1), u"set 0/2/0 s_1_2_11_0 \"Bill 10\""_s);
    EXPECT_TRUE(bw::test::recorder().isEmpty());

    // A month list shorter than the choice: the step fails before anything is submitted.
    doc.element(bw::kPortalFrame, u"s_1_2_11_0"_s)->options = billedMonths().mid(0, 5);
    const QStringList actions = step(4);
    EXPECT_EQ(actions.size(), 1);
    EXPECT_EQ(bw::test::recorder().texts(), QStringList{kStepFailed});
}

TEST_F(PortalWalkTest, OnePhoneLeavesTheListAlone)
{
    inputs.phoneNumber = u"1111"_s;
    doc.element(bw::kPortalFrame, u"s_1_2_15_0"_s)->options = {u"04711111"_s};
    // With one option the phone list is not set at all, so the dates come first.
    EXPECT_EQ(step(4).value(0), u"set 0/2/0 s_1_2_13_0 '01/02/2009'"_s);
    // The line is still the one option shown.
    EXPECT_EQ(fields.mstrLine, u"04711111"_s);
}

TEST_F(PortalWalkTest, PhoneNumberNotOnTheAccount)
{
    struct Case
    {
        QStringList options;
        QString phone;
        QString offered; // empty: the number is taken (or none was given)
    };
    // The walk refuses a typed number that no option contains, even where `phoneChoice` would take
    // option 1 from a two-option list.
    const Case cases[] = {
        {{u""_s, u"04711111"_s, u"04712222"_s}, u"3333"_s, u"04711111, 04712222"_s},
        {{u""_s, u"04711111"_s}, u"3333"_s, u"04711111"_s}, // two options: no longer any number
        {{u"04711111"_s}, u"3333"_s, u"04711111"_s},
        {{u""_s}, u"3333"_s, u"no phone number"_s},
        {{u""_s, u"04711111"_s}, u"1111"_s, {}},
        {{u""_s, u"04711111"_s, u"04712222"_s}, u""_s, {}},
    };
    // Started so the message can name the portal's address.
    walk.start(u"portal.example"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(u',').toStdString() + " / " + c.phone.toStdString());
        bw::test::recorder().clear();
        inputs.phoneNumber = c.phone;
        doc.element(bw::kPortalFrame, u"s_1_2_15_0"_s)->options = c.options;
        const QStringList actions = step(4);
        if (c.offered.isEmpty()) {
            EXPECT_TRUE(bw::test::recorder().isEmpty());
            EXPECT_EQ(actions.last(), u"click 0/2/0 s_1_1_3_0"_s);
            continue;
        }
        // A refused number sets no field and clicks nothing.
        EXPECT_TRUE(actions.isEmpty()); // nothing chosen, nothing submitted
        ASSERT_EQ(bw::test::recorder().messages().size(), 1);
        const QString text = bw::test::recorder().last().text;
        EXPECT_TRUE(text.startsWith(u"The phone number "_s + c.phone +
                                    u" is not on this account at portal.example."_s))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.offered)) << text.toStdString();
    }
}

TEST_F(PortalWalkTest, TheLineIsTheOptionTaken)
{
    struct Case
    {
        QStringList options;
        QString phone;
        QString line;
    };
    const Case cases[] = {
        {{u""_s, u"04711111"_s, u"04712222"_s}, u"2222"_s, u"04712222"_s},
        {{u""_s, u" 04711111 "_s}, u"1111"_s, u"04711111"_s},
        {{u""_s, u"04711111"_s, u"04712222"_s}, u""_s, u""_s}, // no number: today's file name
    };
    for (const Case &c : cases) {
        // Cleared per case, so each line comes from that case's step alone.
        fields.clear();
        inputs.phoneNumber = c.phone;
        doc.element(bw::kPortalFrame, u"s_1_2_15_0"_s)->options = c.options;
        step(4);
        EXPECT_EQ(fields.mstrLine, c.line);
    }
}

TEST_F(PortalWalkTest, LoginLinkIsTheFirstShownOneWhateverItsBlanks)
{
    // a1 is marked false and is skipped; a2 differs in case; a3 matches once its blanks and
    // newline are trimmed.
    const QList<bw::ElementText> links{{u"a1"_s, u"Login"_s, false},
                                       {u"a2"_s, u"login"_s},
                                       {u"a3"_s, u" Login\n"_s},
                                       {u"a4"_s, u"Login"_s}};
    EXPECT_EQ(bw::PortalWalk::loginLinkId(links), u"a3"_s);
    EXPECT_EQ(bw::PortalWalk::loginLinkId(links.mid(0, 2)), QString());

    auto &anchors = doc.frame(bw::kPortalFrame).elements;
    // Blanks around the real Login link's text still let the walk click it.
    anchors[3].innerText = u" Login "_s;
    EXPECT_EQ(step(1, true).last(), u"click 0/2/0 s_1_1_19_0"_s);
}

TEST_F(PortalWalkTest, FailedStepShowsOneMessageAndTheNextEventRunsTheNextState)
{
    // Wrong credentials: the menu after sign-in has no "s_st1", and the message says so.
    walk.start(u"portal.example"_s);
    // No `s_st1` in the menu while the sign-in form is still there: the sign-in is taken as
    // refused.
    doc.frame(bw::kMenuFrame).elements.clear();
    EXPECT_TRUE(step(2, true).isEmpty());
    // The refusal still advances to state 3.
    EXPECT_EQ(fields.mlngPageState, 3);
    EXPECT_EQ(bw::test::recorder().texts(),
              QStringList{u"The portal portal.example did not accept the user id or password. "
                          u"Check both on the Login Info tab and try again."_s});

    doc.actions.clear();
    // A frame event with no URL runs state 3 and opens the usage view.
    walk.DocumentComplete(false, {});
    EXPECT_EQ(fields.mlngPageState, 4);
    EXPECT_TRUE(doc.actions.value(0).startsWith(u"navigate2 _sweview"_s));
}

TEST_F(PortalWalkTest, LateAnswersOfAnEarlierCheckAreDropped)
{
    doc.deferred = true;
    // Answers held back: sign-in has asked the document but not yet acted.
    step(1, true); // sign-in waits for the browser's answers
    // Starting again before the answers arrive must make the held answers act on nothing.
    walk.start(u"portal"_s);
    doc.actions.clear();
    doc.flush();
    EXPECT_TRUE(doc.actions.isEmpty());
    EXPECT_EQ(fields.mlngPageState, 0);

    // The same step with answers arriving later completes as with answers at once.
    step(1, true);
    doc.flush();
    EXPECT_EQ(doc.actions.last(), u"click 0/2/0 s_1_1_19_0"_s);
}

TEST_F(PortalWalkTest, StoppedWalkDropsLateAnswersAndIgnoresEvents)
{
    doc.deferred = true;
    step(1, true);
    // Stop sets `kStopped`; held answers and later events must then change nothing.
    walk.stop();
    doc.actions.clear();
    doc.flush();
    EXPECT_TRUE(doc.actions.isEmpty());
    EXPECT_EQ(fields.mlngPageState, bw::PortalWalk::kStopped);

    walk.DocumentComplete(true, u"http://portal/"_s);
    doc.flush();
    EXPECT_TRUE(doc.actions.isEmpty());
    EXPECT_EQ(fields.mlngPageState, bw::PortalWalk::kStopped);
}

TEST_F(PortalWalkTest, UnreadableLogPageShowsTheGrabMessage)
{
    // Without the content frame there is no log page to read.
    doc.frames.remove(bw::test::FakePortalDocument::key(bw::kPortalFrame));
    step(5);
    EXPECT_EQ(bw::test::recorder().texts(), QStringList{u"Error retrieving log pages"_s});
    EXPECT_EQ(bw::test::recorder().last().icon, bw::MsgIcon::Information);
    EXPECT_EQ(sink.calls, 0);
}

TEST_F(PortalWalkTest, AFinishedCheckIgnoresLaterPagesAndWritesItsCacheOnce)
{
    QDir(bw::cacheFolder()).removeRecursively();
    fields.mstrUserName = u"john"_s;
    fields.mblnCachingEnabled = true;
    const QStringList cells{
        u"05-03-2009 09:00:00"_s, u"05-03-2009 10:00:00"_s, u"10"_s, u"20"_s, u"30"_s, u"30"_s};
    // One row of six cells in the log page.
    doc.frame(bw::kPortalFrame).logPage = bw::test::logPage({cells}, u"SPAN"_s);
    step(5);
    ASSERT_EQ(sink.calls, 1);
    const QString rows = fields.mstrRows;
    const QString file = fields.mstrCacheFile;
    // The cache file holds exactly the rows sent to the sink.
    ASSERT_EQ(bw::ReadFileData(file, true), rows);

    // The user follows a link in the portal view after the report: the page is not read again,
    // so no row is taken twice into the rows, a second report or the cache file.
    step(5);
    // Neither a frame event nor a top-level one in state 5 reads the page again after the report.
    step(5, true);
    EXPECT_EQ(sink.calls, 1);
    EXPECT_EQ(fields.mstrRows, rows);
    EXPECT_EQ(bw::ReadFileData(file, true), rows);
    EXPECT_TRUE(bw::test::recorder().isEmpty());

    // The next check reads again.
    walk.start(u"portal"_s);
    fields.clear();
    fields.mstrUserName = u"john"_s;
    step(5);
    EXPECT_EQ(sink.calls, 2);
    // Cleaned up because the cache folder is shared with other tests.
    QDir(bw::cacheFolder()).removeRecursively();
}

} // namespace

TEST_F(PortalWalkTest, RecognisePage)
{
    using Kind = bw::PortalPageKind;
    struct Case
    {
        bool signInForm, servicesMenu, preferSignIn;
        Kind kind;
    };
    // Form alone: sign-in form. Menu alone: signed in. Neither: unknown. When both show,
    // `preferSignIn` decides.
    const Case cases[] = {
        {false, false, true, Kind::Unknown},    {false, false, false, Kind::Unknown},
        {true, false, false, Kind::SignInForm}, {false, true, true, Kind::SignedIn},
        {true, true, true, Kind::SignInForm}, // both: signing in, the form counts
        {true, true, false, Kind::SignedIn},  // both: after signing in, the menu does
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.signInForm << c.servicesMenu << c.preferSignIn);
        EXPECT_EQ(bw::PortalWalk::recognisePage(c.signInForm, c.servicesMenu, c.preferSignIn),
                  c.kind);
    }
}

// A page after sign-in that is neither the menu nor the form (a one-time code, a notice): the
// walk waits without a message until a person reaches a page it knows, then carries on alone.
TEST_F(PortalWalkTest, AnUnknownPagePausesTheWalkUntilAKnownPageArrives)
{
    QStringList needed;
    // Collects each address the walk asks a person to handle.
    QObject::connect(&walk, &bw::PortalWalk::personNeeded,
                     [&](const QString &address) { needed.append(address); });
    const auto content = doc.frame(bw::kPortalFrame).elements;
    const auto menu = doc.frame(bw::kMenuFrame).elements;
    walk.start(u"portal.example"_s);
    doc.frame(bw::kPortalFrame).elements.clear();
    doc.frame(bw::kMenuFrame).elements.clear();

    // With both form and menu gone, state 2 finds an unknown page instead of a refusal: it asks
    // for a person once, with the page's address, and keeps state 2.
    EXPECT_TRUE(step(2, true).isEmpty());
    EXPECT_EQ(needed, QStringList{u"http://portal/"_s});
    EXPECT_TRUE(walk.isWaitingForPerson());
    EXPECT_EQ(fields.mlngPageState, 2);
    EXPECT_TRUE(bw::test::recorder().isEmpty());

    // The person's pages: frames change nothing, another unknown page keeps the walk waiting
    // without asking again.
    doc.actions.clear();
    // While waiting, frame events are ignored, and a second unknown top-level page does not ask
    // again.
    walk.DocumentComplete(false, u"http://portal/frame"_s);
    walk.DocumentComplete(true, u"http://portal/second"_s);
    EXPECT_TRUE(doc.actions.isEmpty());
    EXPECT_EQ(needed.size(), 1);

    // The services menu: on from signing in.
    doc.frame(bw::kPortalFrame).elements = content;
    doc.frame(bw::kMenuFrame).elements = menu;
    // A top-level page with the menu ends the wait and goes on as after signing in.
    walk.DocumentComplete(true, u"http://portal/?sid=1"_s);
    EXPECT_FALSE(walk.isWaitingForPerson());
    EXPECT_EQ(fields.mlngPageState, 3);
    EXPECT_EQ(doc.actions, QStringList{u"click 0/1 s_st1"_s});
    EXPECT_TRUE(bw::test::recorder().isEmpty());
}

TEST_F(PortalWalkTest, WhereTheWalkGoesOnFromEachKindOfTopLevelPage)
{
    struct Case
    {
        int state;
        bool paused; // the walk waits for a person
        bool signInForm, servicesMenu;
        int nextState;
        QString firstAction;
        bool rejected = false;
    };
    // A menu in state 1 skips sign-in; the form again in state 2 is a refusal; the form after a
    // pause starts sign-in over; form and menu after a pause count as signed in.
    const Case cases[] = {
        {1, false, false, true, 3, u"click 0/1 s_st1"_s}, // the portal remembered the sign-in
        {1, false, true, false, 2, u"setform 0/2/0 s_1_1_17_0 john"_s},
        {2, false, true, false, 3, {}, true}, // the form again: user id or password refused
        {2, true, true, false, 2, u"setform 0/2/0 s_1_1_17_0 john"_s}, // sent back to sign in
        {1, true, true, true, 3, u"click 0/1 s_st1"_s},
    };
    const auto content = doc.frame(bw::kPortalFrame).elements;
    const auto menu = doc.frame(bw::kMenuFrame).elements;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " paused " << c.paused);
        bw::test::recorder().clear();
        walk.start(u"portal.example"_s);
        fields.mlngPageState = c.state;
        if (c.paused) {
            doc.frame(bw::kPortalFrame).elements.clear();
            doc.frame(bw::kMenuFrame).elements.clear();
            // Both frames empty: the walk pauses before the case's page arrives.
            walk.DocumentComplete(true, {});
            ASSERT_TRUE(walk.isWaitingForPerson());
        }
        // An empty list of the same type removes the form or the menu for this case.
        doc.frame(bw::kPortalFrame).elements = c.signInForm ? content : decltype(content){};
        doc.frame(bw::kMenuFrame).elements = c.servicesMenu ? menu : decltype(menu){};
        doc.actions.clear();
        walk.DocumentComplete(true, {});
        EXPECT_EQ(fields.mlngPageState, c.nextState);
        EXPECT_EQ(doc.actions.value(0), c.firstAction);
        EXPECT_EQ(bw::test::recorder().texts().join(u'|').contains(u"did not accept"_s),
                  c.rejected);
    }
    // Restores both frames for any code that runs after the loop.
    doc.frame(bw::kPortalFrame).elements = content;
    doc.frame(bw::kMenuFrame).elements = menu;
}

// A slow answer about one page must not act once a newer page has finished.
TEST_F(PortalWalkTest, OnlyTheNewestTopLevelPageIsActedOn)
{
    doc.deferred = true;
    walk.start(u"portal.example"_s);
    fields.mlngPageState = 1;
    // Two top-level pages finish before either answer arrives.
    walk.DocumentComplete(true, u"http://portal/old"_s);
    walk.DocumentComplete(true, u"http://portal/new"_s);
    doc.actions.clear();
    doc.flush();
    EXPECT_EQ(fields.mlngPageState, 2);
    // Only the newer page signs in, so the user id is set once and the state moves only once.
    EXPECT_EQ(doc.actions.count(u"setform 0/2/0 s_1_1_17_0 john"_s), 1);
}
