// The portal simulator over HTTP: its data (generated and from a file), what it does with bad
// requests, and the pages some accounts put between the password and the frames (a one-time
// code with a remembered device, a notice of changed terms). The pages themselves are exercised
// by the browser in the end-to-end tests.
#include "portalcheck.h"
#include "portalsim.h"
#include "testsupport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace sim = bw::portalsim;

namespace {

// A reply that never finishes keeps status 0, since an absent status attribute converts to 0;
// missing headers stay empty.
struct Reply
{
    int status = 0;
    QByteArray body;
    QByteArray location;
    QByteArray setCookie;
};

// Unlike the end-to-end suite, each test starts its own simulator, so sign-ins, tickets and
// remembered devices never carry over between tests.
class PortalSimTest : public ::testing::Test
{
protected:
    // The ASSERT ends the test when the data file cannot be loaded and prints the loader's error.
    void SetUp() override
    {
        QString error;
        auto config = sim::loadConfig(bw::test::dataPath(u"portal/accounts.json"_s), &error);
        ASSERT_TRUE(config) << error.toStdString();
        start(*config);
    }

    // Closes the kept-alive connections first: the server's stop otherwise waits for them to
    // time out.
    void TearDown() override
    {
        net.clearConnectionCache();
        simulator.reset();
    }

    // Replaces any running simulator; the sign-in page tests call it with the demo configuration
    // instead of the file.
    void start(const sim::SimConfig &config)
    {
        simulator = std::make_unique<sim::PortalSimulator>(config);
        ASSERT_TRUE(simulator->start());
    }

    // Cookies go only as the test sends them: the manager keeps none of its own.
    Reply request(const QByteArray &method, const QString &path, const QByteArray &body = {},
                  const QByteArray &cookie = {})
    {
        QNetworkRequest req(QUrl(u"http://"_s + simulator->hostAndPort() + path));
        // Manual redirects hand the 303 and its Location back to the test; followed redirects
        // would hide the step being checked.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // Sent on every request, GETs included; form bodies are built by `form`.
        req.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
        if (!cookie.isEmpty())
            req.setRawHeader("Cookie", cookie);
        QNetworkReply *reply = net.sendCustomRequest(req, method, body);
        // A timeout fails the expectation, but the function still returns whatever the reply
        // holds.
        EXPECT_TRUE(bw::test::waitFor([reply] { return reply->isFinished(); }, 10000));
        Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->readAll(), reply->rawHeader("Location"), reply->rawHeader("Set-Cookie")};
        // Deleted later rather than at once because the reply's data has already been copied into
        // `r`.
        reply->deleteLater();
        return r;
    }

    // The redirect of a sign-in's password (and cookie), e.g. "/?sid=..." or "/verify?ticket=...".
    QString passwordStep(const QString &user, const QString &password,
                         const QByteArray &cookie = {})
    {
        // The two field ids are the portal's user id and password inputs; a refused password still
        // answers 303, to "/?sid=0".
        const Reply r =
            request("POST", u"/login"_s,
                    form({{u"s_1_1_17_0"_s, user}, {u"s_1_1_18_0"_s, password}}), cookie);
        EXPECT_EQ(r.status, 303);
        return QString::fromLatin1(r.location);
    }

    Reply sendCode(const QString &ticket, const QString &code, bool remember = false)
    {
        // "remember" is sent only when ticked, as a browser leaves out an unticked checkbox.
        QList<std::pair<QString, QString>> fields{{u"ticket"_s, ticket}, {u"otp"_s, code}};
        if (remember)
            fields.append({u"remember"_s, u"on"_s});
        return request("POST", u"/verify"_s, form(fields));
    }

    bool sessionValid(const QString &sid)
    {
        // A valid session's menu carries the `s_st1` element; an invalid one still answers 200
        // without it.
        return request("GET", u"/menu?sid="_s + sid).body.contains("id=\"s_st1\"");
    }

    // Each value is percent-encoded before it goes in, so quotes, '&', '=' and '+' in values
    // cannot split or change fields: "\"0471000001\"" travels as %220471000001%22; keys go as
    // given.
    static QByteArray form(const QList<std::pair<QString, QString>> &fields)
    {
        QUrlQuery q;
        for (const auto &[k, v] : fields)
            q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
        return q.query(QUrl::FullyEncoded).toLatin1();
    }

    // Returns the text after "sid=" in the Location, so a refused sign-in gives the sid the
    // simulator names for it, never an empty string.
    QString signIn(const QString &user, const QString &password)
    {
        const Reply r = request("POST", u"/login"_s,
                                form({{u"s_1_1_17_0"_s, user}, {u"s_1_1_18_0"_s, password}}));
        EXPECT_EQ(r.status, 303);
        return QString::fromLatin1(r.location).section(u"sid="_s, 1);
    }

    // The caller must supply the quotes the portal expects: double around the phone, single around
    // each dd/MM/yyyy date; without them the simulator answers 400.
    Reply unbilled(const QString &sid, const QString &phone, const QString &from, const QString &to)
    {
        return request("POST", u"/content"_s,
                       form({{u"sid"_s, sid},
                             {u"SWECmd"_s, u"UnbilledQuery"_s},
                             {u"s_1_2_15_0"_s, phone},
                             {u"s_1_2_13_0"_s, from},
                             {u"s_1_2_14_0"_s, to}}));
    }

    QNetworkAccessManager net;
    std::unique_ptr<sim::PortalSimulator> simulator;
};

// The data file gives this account a page size of 2, so three March records span two pages.
TEST_F(PortalSimTest, DataFromAFileServedNewestFirstInPages)
{
    const QString sid = signIn(u"filed"_s, u"pw1"_s);
    Reply r = unbilled(sid, u"\"0471000001\""_s, u"'01/03/2026'"_s, u"'31/03/2026'"_s);
    ASSERT_EQ(r.status, 200);
    const QByteArray first = r.body;
    // Newest first: 5 March comes before 2 March on the first page.
    EXPECT_LT(first.indexOf("05-03-2026 10:00:00"), first.indexOf("02-03-2026 03:00:00"));
    EXPECT_EQ(first.indexOf("01-03-2026 23:50:00"), -1); // page size 2: on page 2
    EXPECT_NE(first.indexOf("page=2\">Next</a>"), -1);

    // Later pages are fetched by GET with view=log and the page number, using the session of the
    // query before.
    r = request("GET", u"/content?view=log&page=2&sid="_s + sid);
    ASSERT_EQ(r.status, 200);
    EXPECT_NE(r.body.indexOf("<td>01-03-2026 23:50:00</td>"), -1);
    EXPECT_NE(r.body.indexOf("<td>Continued</td>"), -1);
    // On the last page Next is a disabled span, not a link.
    EXPECT_NE(r.body.indexOf("<span class=\"disabled\">Next</span>"), -1);

    // Records added by a test come first.
    simulator->appendRecords(u"filed"_s, u"0471000001"_s, u"2026-03"_s, 1);
    r = unbilled(sid, u"\"0471000001\""_s, u"'01/03/2026'"_s, u"'31/03/2026'"_s);
    // The added record takes a time after the file's newest (10:00 on the 5th), so it leads the
    // newest-first list.
    EXPECT_NE(r.body.indexOf("<td>05-03-2026 10:06:00</td>"), -1) << r.body.toStdString();

    // A month without data.
    r = unbilled(sid, u"\"0471000001\""_s, u"'01/01/2026'"_s, u"'31/01/2026'"_s);
    EXPECT_NE(r.body.indexOf("The usage details are currently not available,please try after "
                             "some time or contact call center representative"),
              -1);
}

TEST_F(PortalSimTest, SignInOutcomes)
{
    EXPECT_FALSE(signIn(u"filed"_s, u"pw1"_s).isEmpty());
    // Passwords are case-sensitive; the refused sign-in still returns a sid, whose menu answers
    // 200 without `s_st1`.
    const QString bad = signIn(u"filed"_s, u"PW1"_s);
    const Reply menu = request("GET", u"/menu?sid="_s + bad);
    EXPECT_EQ(menu.status, 200);
    EXPECT_EQ(menu.body.indexOf("s_st1"), -1);
    const Reply good = request("GET", u"/menu?sid="_s + signIn(u"filed"_s, u"pw1"_s));
    EXPECT_NE(good.body.indexOf("id=\"s_st1\""), -1);
}

// Empty when the prefix does not match, so an ASSERT on emptiness catches a redirect to an
// unexpected page.
QString after(const QString &location, const QString &prefix)
{
    return location.startsWith(prefix) ? location.mid(prefix.size()) : QString();
}

TEST_F(PortalSimTest, AnAccountCanAskForACodeAndThenShowTheNotice)
{
    // Both pages from a data file's account, in the order a portal shows them.
    const QString ticket = after(passwordStep(u"careful"_s, u"pw3"_s), u"/verify?ticket="_s);
    ASSERT_FALSE(ticket.isEmpty());
    // The simulator keeps the code it made for the last sign-in, which stands in for the code a
    // person would receive.
    const Reply r = sendCode(ticket, simulator->lastOneTimeCode(u"careful"_s));
    EXPECT_EQ(r.status, 303);
    // After a correct code the notice, not the frames, comes next for this account.
    const QString sid = after(QString::fromLatin1(r.location), u"/notice?sid="_s);
    ASSERT_FALSE(sid.isEmpty()) << r.location.toStdString();
    EXPECT_TRUE(sessionValid(sid));
}

// Replaces the base `SetUp`, so these tests run on the demo accounts (guard, notice, demo) instead
// of the data file.
class PortalSimSignInPages : public PortalSimTest
{
protected:
    void SetUp() override { start(sim::demoConfig(QDate(2026, 3, 20))); }

    // A guard sign-in up to its ticket, with the code the simulator printed.
    std::pair<QString, QString> guardTicket(const QByteArray &cookie = {})
    {
        const QString ticket =
            after(passwordStep(u"guard"_s, u"guard123"_s, cookie), u"/verify?ticket="_s);
        EXPECT_FALSE(ticket.isEmpty());
        // Read right after the password step, so the code belongs to this sign-in's ticket.
        return {ticket, simulator->lastOneTimeCode(u"guard"_s)};
    }
};

TEST_F(PortalSimSignInPages, TheCodePageComesAfterTheRightPassword)
{
    const auto [ticket, code] = guardTicket();
    EXPECT_TRUE(QRegularExpression(u"^\\d{6}$"_s).match(code).hasMatch()) << code.toStdString();
    const Reply page = request("GET", u"/verify?ticket="_s + ticket);
    ASSERT_EQ(page.status, 200);
    for (const char *part :
         {"<title>Confirm it's you</title>", "ending in 5555", "id=\"otp\"", "id=\"remember\"",
          "Remember this device", "id=\"verify\"", "action=\"/verify\""}) {
        EXPECT_TRUE(page.body.contains(part)) << part;
    }
    // A fresh code page carries no error text.
    EXPECT_FALSE(page.body.contains("not right"));
    // Each sign-in has a ticket and a code of its own; the earlier ticket still takes its code.
    const auto [ticket2, code2] = guardTicket();
    EXPECT_NE(ticket2, ticket);
    const Reply r = sendCode(ticket, code);
    EXPECT_EQ(r.status, 303);
    EXPECT_TRUE(sessionValid(after(QString::fromLatin1(r.location), u"/?sid="_s)));
}

TEST_F(PortalSimSignInPages, TheCodeIsTakenOnceAndFiveWrongTriesVoidTheSignIn)
{
    auto [ticket, code] = guardTicket();
    Reply r =
        sendCode(ticket, QString::number((code.toInt() + 1) % 1000000).rightJustified(6, u'0'));
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.contains("That code is not right.")) << r.body.toStdString();
    EXPECT_TRUE(r.body.contains("id=\"otp\""));

    r = sendCode(ticket, code);
    ASSERT_EQ(r.status, 303);
    EXPECT_TRUE(sessionValid(after(QString::fromLatin1(r.location), u"/?sid="_s)));
    // Used: the right code again signs nobody in.
    r = sendCode(ticket, code);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.contains("That code is not right."));

    // A fresh sign-in: four wrong codes may be corrected, the fifth ends the sign-in.
    std::tie(ticket, code) = guardTicket();
    // Tries 1 to 4 get the "not right" page back; try 5 gets the void page.
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        r = sendCode(ticket, QString::number((code.toInt() + i) % 1000000).rightJustified(6, u'0'));
        EXPECT_EQ(r.body.contains("That code is not right."), i < 5);
    }
    // Every way back into a voided or unknown sign-in: the fifth reply, the right code, the
    // ticket's page, a ticket that decodes to "<b>" (which must not be echoed) and an empty
    // ticket.
    for (const Reply &voided :
         {r, sendCode(ticket, code), request("GET", u"/verify?ticket="_s + ticket),
          request("GET", u"/verify?ticket=%3Cb%3E"_s), sendCode(u""_s, code)}) {
        EXPECT_EQ(voided.status, 200);
        EXPECT_TRUE(voided.body.contains("sign in again</a>")) << voided.body.toStdString();
        EXPECT_TRUE(voided.body.contains("href=\"/\""));
        EXPECT_FALSE(voided.body.contains("id=\"otp\""));
        EXPECT_FALSE(voided.body.contains("<b>"));
    }
}

TEST_F(PortalSimSignInPages, ARememberedDeviceSkipsTheCode)
{
    const struct
    {
        const char *what;
        bool remember;
    } cases[] = {{"remember ticked", true}, {"remember not ticked", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto [ticket, code] = guardTicket();
        const Reply r = sendCode(ticket, code, c.remember);
        ASSERT_EQ(r.status, 303);
        EXPECT_TRUE(r.location.startsWith("/?sid="));
        // Set-Cookie comes only when the device is remembered.
        EXPECT_EQ(r.setCookie.isEmpty(), !c.remember) << r.setCookie.toStdString();
        // A browser sends back name=value of the cookie; without one a made-up device is sent.
        const QByteArray cookie = c.remember ? r.setCookie.left(r.setCookie.indexOf(';'))
                                             : QByteArray("bw_device=0123456789abcdef");
        if (c.remember) {
            EXPECT_TRUE(cookie.startsWith("bw_device=")) << r.setCookie.toStdString();
            for (const char *attribute : {"Path=/", "Max-Age=", "HttpOnly"})
                EXPECT_TRUE(r.setCookie.contains(attribute)) << attribute;
        }
        // Another cookie goes first, so the device cookie must be found among several.
        const QString next = passwordStep(u"guard"_s, u"guard123"_s, "lang=en; " + cookie);
        if (c.remember) {
            EXPECT_TRUE(sessionValid(after(next, u"/?sid="_s))) << next.toStdString();
            // Not a way past the password, and gone once the simulator forgets devices.
            EXPECT_EQ(passwordStep(u"guard"_s, u"guard1234"_s, cookie), u"/?sid=0"_s);
            simulator->forgetRememberedDevices();
            // Once devices are forgotten, the same cookie leads back to the code page.
            EXPECT_TRUE(passwordStep(u"guard"_s, u"guard123"_s, cookie).startsWith(u"/verify?"_s));
        } else {
            EXPECT_TRUE(next.startsWith(u"/verify?ticket="_s)) << next.toStdString();
        }
    }
}

TEST_F(PortalSimSignInPages, TheNoticeComesUntilItIsAccepted)
{
    // A correct password for this account lands on the notice with a live session id.
    const QString sid = after(passwordStep(u"notice"_s, u"notice123"_s), u"/notice?sid="_s);
    ASSERT_FALSE(sid.isEmpty());
    const Reply page = request("GET", u"/notice?sid="_s + sid);
    ASSERT_EQ(page.status, 200);
    for (const char *part : {"<title>Our terms have changed</title>", "id=\"continue\"",
                             "action=\"/notice/accept\""}) {
        EXPECT_TRUE(page.body.contains(part)) << part;
    }
    // Not accepted yet: the next sign-in shows it again.
    EXPECT_TRUE(passwordStep(u"notice"_s, u"notice123"_s).startsWith(u"/notice?sid="_s));

    // A session that does not exist accepts nothing.
    Reply r = request("POST", u"/notice/accept"_s, form({{u"sid"_s, u"feed"_s}}));
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.contains("sign in again</a>"));
    EXPECT_TRUE(request("GET", u"/notice?sid=feed"_s).body.contains("sign in again</a>"));

    r = request("POST", u"/notice/accept"_s, form({{u"sid"_s, sid}}));
    EXPECT_EQ(r.status, 303);
    // Accepting goes on to the frames with the same session id.
    EXPECT_EQ(QString::fromLatin1(r.location), u"/?sid="_s + sid);
    EXPECT_TRUE(sessionValid(sid));
    // Twice, to show the acceptance holds for every later sign-in, not just the next.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(passwordStep(u"notice"_s, u"notice123"_s).startsWith(u"/?sid="_s));
    // The reset brings the notice back for the same account.
    simulator->resetTermsNotice();
    EXPECT_TRUE(passwordStep(u"notice"_s, u"notice123"_s).startsWith(u"/notice?sid="_s));
}

TEST_F(PortalSimSignInPages, AWrongPasswordFailsAsForAnyAccount)
{
    for (const QString &user : {u"guard"_s, u"notice"_s, u"demo"_s}) {
        SCOPED_TRACE(user.toStdString());
        EXPECT_EQ(passwordStep(user, u"wrong"_s), u"/?sid=0"_s);
    }
    // A refused password makes no one-time code.
    EXPECT_TRUE(simulator->lastOneTimeCode(u"guard"_s).isEmpty());
    // Accounts without the pages go straight to the frames.
    EXPECT_TRUE(passwordStep(u"demo"_s, u"demo123"_s).startsWith(u"/?sid="_s));
}

TEST_F(PortalSimTest, BadRequestsGetAnHttpErrorAndTheServerGoesOn)
{
    const QString sid = signIn(u"filed"_s, u"pw1"_s);
    const QString phone = u"\"0471000001\""_s;
    struct Case
    {
        const char *what;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
    };
    // Each case hits one kind of bad input: unknown paths get 404, malformed or incomplete forms
    // and queries 400, and a 100000-byte body 413.
    const Case cases[] = {
        {"unknown address", "GET", u"/nothing"_s, {}, 404},
        {"login without fields", "POST", u"/login"_s, {}, 400},
        {"unknown command", "POST", u"/content"_s,
         form({{u"sid"_s, sid}, {u"SWECmd"_s, u"Format"_s}}), 400},
        {"view script with a foreign applet", "POST", u"/content"_s,
         form({{u"sid"_s, sid}, {u"SWECmd"_s, u"UnbilledUsage"_s}, {u"SWEApplet"_s, u"x"_s}}), 400},
        {"phone without quotes", "POST", u"/content"_s,
         form({{u"sid"_s, sid},
               {u"SWECmd"_s, u"UnbilledQuery"_s},
               {u"s_1_2_15_0"_s, u"0471000001"_s},
               {u"s_1_2_13_0"_s, u"'01/03/2026'"_s},
               {u"s_1_2_14_0"_s, u"'31/03/2026'"_s}}),
         400},
        {"dates without quotes", "POST", u"/content"_s,
         form({{u"sid"_s, sid},
               {u"SWECmd"_s, u"UnbilledQuery"_s},
               {u"s_1_2_15_0"_s, phone},
               {u"s_1_2_13_0"_s, u"01/03/2026"_s},
               {u"s_1_2_14_0"_s, u"31/03/2026"_s}}),
         400},
        {"no such day", "POST", u"/content"_s,
         form({{u"sid"_s, sid},
               {u"SWECmd"_s, u"UnbilledQuery"_s},
               {u"s_1_2_15_0"_s, phone},
               {u"s_1_2_13_0"_s, u"'31/02/2026'"_s},
               {u"s_1_2_14_0"_s, u"'31/03/2026'"_s}}),
         400},
        {"missing bill", "POST", u"/content"_s,
         form({{u"sid"_s, sid}, {u"SWECmd"_s, u"BilledQuery"_s}, {u"s_1_2_24_0"_s, phone}}), 400},
        {"page not a number", "GET", u"/content?view=log&page=x&sid="_s + sid, {}, 400},
        {"unknown view", "GET", u"/content?view=x&sid="_s + sid, {}, 400},
        {"oversized form", "POST", u"/content"_s, QByteArray(100000, '%'), 413},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(request(c.method, c.path, c.body).status, c.status);
    }
    // A page beyond the log's end.
    ASSERT_EQ(unbilled(sid, phone, u"'01/03/2026'"_s, u"'31/03/2026'"_s).status, 200);
    EXPECT_EQ(request("GET", u"/content?view=log&page=99&sid="_s + sid).status, 404);
    // The server still answers normally after all the bad requests.
    EXPECT_EQ(request("GET", u"/"_s).status, 200);
}

TEST_F(PortalSimTest, BadDataFiles)
{
    QTemporaryDir dir;
    const struct
    {
        const char *what;
        QByteArray text;
    } cases[] = {
        {"not JSON", "{accounts"},
        {"no accounts", R"({"accounts": []})"},
        {"account without phones", R"({"accounts": [{"user": "a"}]})"},
        {"bad today", R"({"today": "20-03-2026", "accounts": [{"user": "a", "phones": ["1"]}]})"},
        {"record of five cells",
         R"({"accounts": [{"user": "a", "phones": ["1"], "records": {"1": {"2026-03": [["a","b","c","d","e"]]}}}]})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case rewrites the same file, truncated, so no earlier text is left behind.
        const QString path = dir.filePath(u"data.json"_s);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        QString error;
        // Each bad file must fail with a reason in `error`.
        EXPECT_FALSE(sim::loadConfig(path, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    // A missing file fails too.
    EXPECT_FALSE(sim::loadConfig(dir.filePath(u"missing.json"_s), &error));
}

TEST(PortalSimData, OnlyNightUnlimitedAccountsLeaveTheNightUncharged)
{
    // What the portal charges must agree with the plan type a user picks for the account, or
    // the report's charged figure, the bill and the chart tell different stories.
    const QDate today(2026, 3, 20);
    const sim::SimConfig demo = sim::demoConfig(today);
    QStringList users;
    for (const sim::SimAccount &a : demo.accounts)
        users.append(a.userId);
    // The demo accounts, in this order.
    EXPECT_EQ(users, (QStringList{u"demo"_s, u"duo"_s, u"family"_s, u"guard"_s, u"notice"_s}));
    for (const sim::SimAccount &a : demo.accounts) {
        SCOPED_TRACE(a.userId.toStdString());
        // Plan types: duo 1, family 2, all others 0.
        EXPECT_EQ(a.planType, a.userId == u"duo"_s ? 1 : a.userId == u"family"_s ? 2 : 0);
        qint64 total = 0, charged = 0;
        // Sums this month and the two before, so both totals cover several months of sessions.
        for (int i = 0; i <= 2; ++i) {
            for (const auto &r :
                 sim::monthRecords(a, a.phones.first(), today.addMonths(-i), today)) {
                // Cell 4 is summed as the total and cell 5 as the charged amount; only plan type 1
                // may charge less than the total.
                total += r.cells[4].toLongLong();
                charged += r.cells[5].toLongLong();
            }
        }
        ASSERT_GT(total, 0);
        if (a.planType == 1)
            EXPECT_LT(charged, total);
        else
            EXPECT_EQ(charged, total);
    }
}

TEST(PortalSimData, GeneratedMonthsAreFixedAndRealistic)
{
    const QDate today(2026, 3, 20);
    const sim::SimConfig demo = sim::demoConfig(today);
    const sim::SimAccount &a = demo.accounts[0];
    const QString phone = a.phones.first();
    const auto march = sim::monthRecords(a, phone, today, today);
    // Two generations of the same month give the same count and the same first record, so the data
    // does not change from run to run.
    EXPECT_EQ(march.size(), sim::monthRecords(a, phone, today, today).size());
    ASSERT_FALSE(march.isEmpty());
    EXPECT_EQ(march.first().cells, sim::monthRecords(a, phone, today, today).first().cells);

    // Ten billed months, all with data but the fifth; sessions over midnight and sessions in the
    // free night hours (02:00-08:00) among them.
    int overMidnight = 0, night = 0;
    for (int i = 1; i <= 10; ++i) {
        // i runs from February 2026 back to May 2025; i == 5 is October 2025, the month left
        // empty.
        const QDate month = QDate(2026, 3, 1).addMonths(-i);
        const auto records = sim::monthRecords(a, phone, month, today);
        EXPECT_EQ(records.isEmpty(), i == 5) << i;
        for (const auto &r : records) {
            const auto from = sim::parsePortalDateTime(r.cells[0]);
            const auto to = sim::parsePortalDateTime(r.cells[1]);
            ASSERT_TRUE(from && to);
            EXPECT_LE(*from, *to);
            EXPECT_GE(r.cells.size(), 6);
            // Cell 4 must equal cells 2 and 3 added.
            EXPECT_EQ(r.cells[4].toLongLong(), r.cells[2].toLongLong() + r.cells[3].toLongLong());
            // bool adds as 0 or 1, counting sessions that end on a later day than they start.
            overMidnight += from->date() != to->date();
            // Start hour 2 to 7 counts as a night session.
            night += from->time().hour() >= 2 && from->time().hour() < 8;
        }
    }
    EXPECT_GT(overMidnight, 0);
    EXPECT_GT(night, 0);
    // No record of the current month after today.
    for (const auto &r : march)
        EXPECT_LE(sim::parsePortalDateTime(r.cells[0])->date(), today);
}

} // namespace
