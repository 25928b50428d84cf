// The portal simulator over HTTP: its data (generated and from a file) and what it does with bad
// requests. The pages themselves are exercised by the browser in the end-to-end tests.
#include "portalcheck.h"
#include "portalsim.h"
#include "testsupport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace sim = bw::portalsim;

namespace {

struct Reply
{
    int status = 0;
    QByteArray body;
    QByteArray location;
};

class PortalSimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        auto config = sim::loadConfig(bw::test::dataPath(u"portal/accounts.json"_s), &error);
        ASSERT_TRUE(config) << error.toStdString();
        simulator = std::make_unique<sim::PortalSimulator>(*config);
        ASSERT_TRUE(simulator->start());
    }

    Reply request(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        QNetworkRequest req(QUrl(u"http://"_s + simulator->hostAndPort() + path));
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
        req.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
        QNetworkReply *reply = net.sendCustomRequest(req, method, body);
        EXPECT_TRUE(bw::test::waitFor([reply] { return reply->isFinished(); }, 10000));
        Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->readAll(), reply->rawHeader("Location")};
        reply->deleteLater();
        return r;
    }

    static QByteArray form(const QList<std::pair<QString, QString>> &fields)
    {
        QUrlQuery q;
        for (const auto &[k, v] : fields)
            q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
        return q.query(QUrl::FullyEncoded).toLatin1();
    }

    QString signIn(const QString &user, const QString &password)
    {
        const Reply r = request("POST", u"/login"_s,
                                form({{u"s_1_1_17_0"_s, user}, {u"s_1_1_18_0"_s, password}}));
        EXPECT_EQ(r.status, 303);
        return QString::fromLatin1(r.location).section(u"sid="_s, 1);
    }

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

TEST_F(PortalSimTest, DataFromAFileServedNewestFirstInPages)
{
    const QString sid = signIn(u"filed"_s, u"pw1"_s);
    Reply r = unbilled(sid, u"\"0471000001\""_s, u"'01/03/2026'"_s, u"'31/03/2026'"_s);
    ASSERT_EQ(r.status, 200);
    const QByteArray first = r.body;
    EXPECT_LT(first.indexOf("05-03-2026 10:00:00"), first.indexOf("02-03-2026 03:00:00"));
    EXPECT_EQ(first.indexOf("01-03-2026 23:50:00"), -1); // page size 2: on page 2
    EXPECT_NE(first.indexOf("page=2\">Next</a>"), -1);

    r = request("GET", u"/content?view=log&page=2&sid="_s + sid);
    ASSERT_EQ(r.status, 200);
    EXPECT_NE(r.body.indexOf("<td>01-03-2026 23:50:00</td>"), -1);
    EXPECT_NE(r.body.indexOf("<td>Continued</td>"), -1);
    EXPECT_NE(r.body.indexOf("<span class=\"disabled\">Next</span>"), -1);

    // Records added by a test come first.
    simulator->appendRecords(u"filed"_s, u"0471000001"_s, u"2026-03"_s, 1);
    r = unbilled(sid, u"\"0471000001\""_s, u"'01/03/2026'"_s, u"'31/03/2026'"_s);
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
    const QString bad = signIn(u"filed"_s, u"PW1"_s);
    const Reply menu = request("GET", u"/menu?sid="_s + bad);
    EXPECT_EQ(menu.status, 200);
    EXPECT_EQ(menu.body.indexOf("s_st1"), -1);
    const Reply good = request("GET", u"/menu?sid="_s + signIn(u"filed"_s, u"pw1"_s));
    EXPECT_NE(good.body.indexOf("id=\"s_st1\""), -1);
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
        const QString path = dir.filePath(u"data.json"_s);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        QString error;
        EXPECT_FALSE(sim::loadConfig(path, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    EXPECT_FALSE(sim::loadConfig(dir.filePath(u"missing.json"_s), &error));
}

TEST(PortalSimData, OnlyNightUnlimitedAccountsLeaveTheNightUncharged)
{
    // What the portal charges must agree with the plan type a user picks for the account, or
    // the report's charged figure, the bill and the chart tell different stories.
    const QDate today(2026, 3, 20);
    const sim::SimConfig demo = sim::demoConfig(today);
    ASSERT_EQ(demo.accounts.size(), 3);
    for (const sim::SimAccount &a : demo.accounts) {
        SCOPED_TRACE(a.userId.toStdString());
        EXPECT_EQ(a.planType, a.userId == u"demo"_s ? 0 : a.userId == u"duo"_s ? 1 : 2);
        qint64 total = 0, charged = 0;
        for (int i = 0; i <= 2; ++i) {
            for (const auto &r :
                 sim::monthRecords(a, a.phones.first(), today.addMonths(-i), today)) {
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
    EXPECT_EQ(march.size(), sim::monthRecords(a, phone, today, today).size());
    ASSERT_FALSE(march.isEmpty());
    EXPECT_EQ(march.first().cells, sim::monthRecords(a, phone, today, today).first().cells);

    // Ten billed months, all with data but the fifth; sessions over midnight and sessions in the
    // free night hours (02:00-08:00) among them.
    int overMidnight = 0, night = 0;
    for (int i = 1; i <= 10; ++i) {
        const QDate month = QDate(2026, 3, 1).addMonths(-i);
        const auto records = sim::monthRecords(a, phone, month, today);
        EXPECT_EQ(records.isEmpty(), i == 5) << i;
        for (const auto &r : records) {
            const auto from = sim::parsePortalDateTime(r.cells[0]);
            const auto to = sim::parsePortalDateTime(r.cells[1]);
            ASSERT_TRUE(from && to);
            EXPECT_LE(*from, *to);
            EXPECT_GE(r.cells.size(), 6);
            EXPECT_EQ(r.cells[4].toLongLong(), r.cells[2].toLongLong() + r.cells[3].toLongLong());
            overMidnight += from->date() != to->date();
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
