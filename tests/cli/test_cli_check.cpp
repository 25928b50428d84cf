// "bandwatch-cli check" as a user runs it: the CLI process starts the check program, which walks
// the portal simulator on the real web engine with no display and writes the cache in the
// CLI's home; the summary and JSON must be those of the same cache as "bill" and "report" see it.
#include "clirunner.h"
#include "portalsim.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using bw::test::CliResult;
using bw::test::CliRunner;
using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCheckMs = 150000;

class CliCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The check program knows no test clock: the portal's month is today's.
        const QDate today = QDate::currentDate();
        m_month = today.toString(u"yyyy-MM"_s);
        portalsim::SimConfig config = portalsim::demoConfig(today);
        config.pageSize = 2;
        for (portalsim::SimAccount &account : config.accounts) {
            if (account.userId != u"demo"_s)
                continue;
            m_phone = account.phones.first();
            const QString day = QDate(today.year(), today.month(), 1).toString(u"dd-MM-yyyy"_s);
            QList<portalsim::UsageRecord> records;
            for (const auto &[time, kb] :
                 {std::pair{"00:10:00", 1000}, {"00:20:00", 2048}, std::pair{"00:30:00", 1024}}) {
                const QString from = day + u' ' + QLatin1String(time);
                records.append(
                    {{from, from, u"1"_s, u"2"_s, QString::number(kb), QString::number(kb)}});
            }
            account.records.insert(portalsim::recordsKey(m_phone, m_month), records);
        }
        m_sim = std::make_unique<portalsim::PortalSimulator>(config);
        ASSERT_TRUE(m_sim->start());
        qputenv("BANDWATCH_PORTAL_HOSTS", m_sim->hostAndPort().toUtf8());
        qputenv("BANDWATCH_CHECK_PROGRAM", BANDWATCH_EXE);
        // The login as the main window stores it, the password left out (given on stdin).
        m_cli.setSetting(u"txtUserName"_s, u"demo"_s);
        m_cli.setSetting(u"txtPhoneNumber"_s, m_phone);
        m_cli.setSetting(u"Selfcaresite"_s, u"0"_s);
        m_cli.setSetting(u"mblnCachingEnabled "_s, u"True"_s);
    }

    CliResult check(const QStringList &options, const QByteArray &password = "demo123\n") const
    {
        return m_cli.run(QStringList{u"check"_s, u"--password-stdin"_s} + options, {}, password,
                         kCheckMs);
    }

    static QJsonObject json(const CliResult &result)
    {
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out).object();
    }

    CliRunner m_cli;
    std::unique_ptr<portalsim::PortalSimulator> m_sim;
    QString m_month;
    QString m_phone;
};

TEST_F(CliCheckTest, FirstCheckThenOnlyNewerRecordsThenABilledMonth)
{
    const QStringList plan{u"--plan"_s, u"BBG 250"_s};
    const QJsonObject first = json(check(plan + QStringList{u"--json"_s}));
    const QString entry = first[u"entry"].toString();
    EXPECT_TRUE(entry.startsWith(m_month + u"-unbilled"_s)) << entry.toStdString();
    EXPECT_EQ(first[u"month"].toString(), m_month);
    EXPECT_EQ(first[u"billType"].toString(), u"unbilled"_s);
    EXPECT_EQ(first[u"user"].toString(), u"demo"_s);
    EXPECT_EQ(first[u"phone"].toString(), m_phone);
    EXPECT_EQ(first[u"records"].toInt(), 3);
    EXPECT_EQ(first[u"newRecords"].toInt(), 3);
    EXPECT_EQ(first[u"totalKB"].toInteger(), 4072);

    // The same cache through "bill" and "report": the same figures, bill fields and pace.
    const QJsonObject bill = json(m_cli.run(QStringList{u"bill"_s, entry, u"--json"_s} + plan));
    for (const char *member : {"plan", "report", "summary", "pace"})
        EXPECT_EQ(first[QLatin1String(member)], bill[QLatin1String(member)]) << member;
    const QJsonObject report = json(m_cli.run({u"report"_s, entry, u"--json"_s, u"-"_s}));
    const QJsonObject totals = report[u"totals"].toObject();
    EXPECT_EQ(first[u"totalKB"].toInteger(), totals[u"lngTotalKB"].toInteger());
    EXPECT_EQ(first[u"chargedKB"].toInteger(), totals[u"lngChargedKB"].toInteger());

    // A newer record on the portal: the second check fetches only it.
    m_sim->appendRecords(u"demo"_s, m_phone, m_month, 1);
    const CliResult second = check(plan);
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    const QString text = QString::fromUtf8(second.out).simplified();
    EXPECT_TRUE(text.contains(u"Records : 4 (1 new)"_s)) << second.out.toStdString();
    EXPECT_TRUE(text.contains(u"Month : "_s + m_month + u" (unbilled)"_s))
        << second.out.toStdString();
    EXPECT_TRUE(text.contains(u" MB of 1024 MB"_s)) << second.out.toStdString();
    EXPECT_TRUE(text.contains(u"Percent : "_s)) << second.out.toStdString();

    // The latest billed month, a cache of its own.
    const QJsonObject billed = json(check({u"--billed"_s, u"1"_s, u"--json"_s}));
    const QString lastMonth = QDate::currentDate().addMonths(-1).toString(u"yyyy-MM"_s);
    EXPECT_EQ(billed[u"billType"].toString(), u"billed"_s);
    EXPECT_TRUE(billed[u"entry"].toString().startsWith(lastMonth + u"-billed"_s))
        << billed[u"entry"].toString().toStdString();
    EXPECT_GT(billed[u"records"].toInt(), 0);
    EXPECT_EQ(billed[u"newRecords"], billed[u"records"]);
}

TEST_F(CliCheckTest, AFailedCheckSaysWhyOnOneLine)
{
    const CliResult wrong = check({}, "wrong\n");
    EXPECT_EQ(wrong.status, 1) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.out.isEmpty()) << wrong.out.toStdString();
    const QString message = wrong.err.trimmed();
    EXPECT_TRUE(message.startsWith(u"bandwatch-cli: "_s)) << message.toStdString();
    EXPECT_GT(message.size(), 20) << message.toStdString();
    EXPECT_FALSE(message.contains(u'\n')) << message.toStdString();
    EXPECT_TRUE(message.contains(u"did not accept the user id or password"_s))
        << message.toStdString();

    // A portal that asks for a one-time code: nobody is there to type it, so the check ends at
    // once and says what to do.
    const CliResult code = check({u"--user"_s, u"guard"_s}, "guard123\n");
    EXPECT_EQ(code.status, 1) << code.err.toStdString();
    EXPECT_EQ(code.err.trimmed(),
              u"bandwatch-cli: The portal needs you: open Bandwatch and check once"_s);
    EXPECT_TRUE(code.out.isEmpty()) << code.out.toStdString();

    // A portal that does not answer, named on the command line: the time limit ends the check.
    const CliResult gone = check({u"--site"_s, u"127.0.0.1:1"_s, u"--timeout"_s, u"20"_s});
    EXPECT_EQ(gone.status, 1) << gone.err.toStdString();
    EXPECT_TRUE(gone.err.trimmed().startsWith(u"bandwatch-cli: "_s)) << gone.err.toStdString();
    EXPECT_FALSE(gone.err.trimmed().contains(u'\n')) << gone.err.toStdString();

    // A check program that cannot be started.
    qputenv("BANDWATCH_CHECK_PROGRAM", "/nonexistent/bandwatch");
    const CliResult missing = check({});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(u"cannot start"_s)) << missing.err.toStdString();
}

TEST_F(CliCheckTest, BadUsageEndsBeforeAnyCheck)
{
    // The check program is never reached: a hanging one would show.
    qputenv("BANDWATCH_CHECK_PROGRAM", "/nonexistent/bandwatch");
    const struct
    {
        QStringList options;
        QByteArray input;
        const char *message;
    } cases[] = {
        {{u"--billed"_s, u"11"_s}, "demo123\n", "--billed"},
        {{u"--billed"_s, u"x"_s}, "demo123\n", "--billed"},
        {{u"--timeout"_s, u"0"_s}, "demo123\n", "--timeout"},
        {{u"--plan-type"_s, u"3"_s}, "demo123\n", "plan type"},
        {{u"--plan"_s, u"no such plan"_s}, "demo123\n", "plan"},
        {{u"--frobnicate"_s}, "demo123\n", "frobnicate"},
        {{u"surplus"_s}, "demo123\n", "argument"},
        {{}, "", "no password"},
    };
    for (const auto &c : cases) {
        const CliResult r = check(c.options, c.input);
        EXPECT_EQ(r.status, 2) << c.message << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message), Qt::CaseInsensitive))
            << c.message << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
