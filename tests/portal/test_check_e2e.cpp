// Whole checks through the check controller on the real browser (Qt WebEngine, offscreen)
// against the portal simulator: a long log read to its end, every way a check fails (each with
// its message, no cache change, and a good check after it), cancel, and one cache per phone line.
#include "cachefiles.h"
#include "clock.h"
#include "portalcheck.h"
#include "portalsim.h"
#include "testsupport.h"
#include "usagerow.h"

#include <QDir>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <iostream>

using namespace Qt::StringLiterals;
namespace sim = bw::portalsim;

namespace {

// The simulator's today and the fixed clock's date; records() asks for this month, and the cache
// file names below carry 2026-03.
const QDate kToday(2026, 3, 20);

class CheckEndToEnd : public bw::test::SimulatorSuite
{
protected:
    static void SetUpTestSuite()
    {
        // demoConfig's accounts plus one busy account; a page size of 10 is what TearDown
        // restores.
        sim::SimConfig config = sim::demoConfig(kToday);
        config.pageSize = 10;
        // 30 sessions a day for 20 days: 600 records, one page each at a page size of 1.
        sim::SimAccount busy;
        busy.userId = u"busy"_s;
        busy.password = u"busy123"_s;
        busy.phones = {u"04900000001"_s};
        busy.sessionsPerDay = 30;
        config.accounts.append(busy);
        startSimulator(config);
    }

    void SetUp() override
    {
        // The fixed clock at noon of kToday makes the check's month agree with the simulator;
        // emptying the cache folder lets each test start with no cache files.
        bw::setClock(&m_clock);
        QDir(bw::cacheFolder()).removeRecursively();
        // The demo account with no phone number, the inputs most tests start from.
        check.inputs = {u"demo"_s, u"demo123"_s, u""_s, true, 0};
    }
    void TearDown() override
    {
        // The simulator is shared by every test in the suite, so each fault a test may switch on
        // is switched off here, also when an ASSERT ended that test before it undid the fault
        // itself.
        s_sim->setPageSize(10);
        s_sim->setEndlessPager(false);
        s_sim->setFailLogPage(0);
        s_sim->setHangAfterLogPages(-1);
        bw::setClock(nullptr);
        QDir(bw::cacheFolder()).removeRecursively();
    }

    // The records for kToday's month, the month every check here reads.
    static QList<sim::UsageRecord> records(const QString &userId, const QString &phone)
    {
        return SimulatorSuite::records(userId, phone, kToday);
    }

    QStringList cacheFiles() const { return QDir(bw::cacheFolder()).entryList(QDir::Files); }

    // A failed check ends with its message (no box), writes no cache file, and the next good
    // check of the same account succeeds.
    void expectFailureThenAGoodCheck(const bw::test::ControlledCheck &failed)
    {
        // A failed run must end as "failed", show no message, never start the report and leave the
        // cache folder empty.
        EXPECT_EQ(failed.ending, u"failed"_s);
        EXPECT_TRUE(bw::test::recorder().isEmpty())
            << bw::test::recorder().texts().join(u'|').toStdString();
        EXPECT_EQ(failed.sink.calls, 0);
        EXPECT_EQ(cacheFiles(), QStringList());
        // A second check on the same harness, with the inputs the test has corrected; caching is
        // on, so exactly one cache file must appear.
        ASSERT_TRUE(check.run(s_sim->hostAndPort(), true));
        EXPECT_EQ(check.ending, u"ok"_s) << check.failure.text.toStdString();
        EXPECT_EQ(check.sink.calls, 1);
        EXPECT_EQ(cacheFiles().size(), 1);
    }

    bw::FixedClock m_clock{QDateTime(kToday, QTime(12, 0))};
    bw::test::ControlledCheck check;
};

TEST_F(CheckEndToEnd, ALogOf600PagesIsReadToItsEnd)
{
    // Fast pages by the hundred: without paced clicks the browser's guard against navigation
    // floods drops a click after about 200 and the check would stall.
    check.inputs = {u"busy"_s, u"busy123"_s, u""_s, true, 0};
    // 30 sessions a day for 20 days give the 600 records.
    const auto month = records(u"busy"_s, u"04900000001"_s);
    ASSERT_EQ(month.size(), 600);
    // With one record a page, the log is 600 pages long.
    s_sim->setPageSize(1);
    // The counter before the run; the difference counts the pages this run asked for, and
    // EXPECT_GE allows for pages served more than once.
    const int before = s_sim->logPagesServed();
    int pagesSeen = 0, pageCount = 0;
    // pagesSeen keeps the last page reported, pageCount the largest count seen in any step.
    check.onProgress = [&](const bw::CheckProgress &p) {
        pagesSeen = p.page;
        pageCount = std::max(pageCount, p.pageCount);
    };
    // A limit of 400 s, above the default 180 s, for 600 page loads.
    ASSERT_TRUE(check.run(s_sim->hostAndPort(), true, {}, 400000));
    // Cleared because the lambda holds the test's locals by reference.
    check.onProgress = nullptr;
    EXPECT_EQ(check.ending, u"ok"_s) << check.failure.text.toStdString();
    EXPECT_EQ(check.sink.rows, bw::test::expectedRowText(month));
    EXPECT_EQ(pagesSeen, 599);
    EXPECT_EQ(pageCount, 600);
    EXPECT_EQ(check.last.records, 600);
    EXPECT_GE(s_sim->logPagesServed() - before, 600);
    std::cout << "[figure] 600 log pages read in " << check.elapsedMs << " ms" << std::endl;
}

TEST_F(CheckEndToEnd, APagerThatNeverEndsStopsAtThePageLimit)
{
    // The simulator now always offers a further page, so only the page limit of 25 ends the check,
    // and the message names that number.
    s_sim->setEndlessPager(true);
    bw::CheckOptions options;
    options.pageLimit = 25;
    ASSERT_TRUE(check.run(s_sim->hostAndPort(), true, options));
    EXPECT_EQ(check.failure.text,
              u"The portal "_s + s_sim->hostAndPort() +
                  u" kept offering further pages of the usage log, so the check was stopped "
                  u"after 25 pages and nothing was saved. Try again later."_s);
    // Switched off before the good check, or it would fail the same way.
    s_sim->setEndlessPager(false);
    expectFailureThenAGoodCheck(check);
}

TEST_F(CheckEndToEnd, WrongPassword)
{
    // Any password but demo123 is refused by the simulator.
    check.inputs.password = u"wrong"_s;
    ASSERT_TRUE(check.run(s_sim->hostAndPort(), true));
    EXPECT_EQ(check.failure.text, u"The portal "_s + s_sim->hostAndPort() +
                                      u" did not accept the user id or password. Check both on "
                                      u"the Login Info tab and try again."_s);
    check.inputs.password = u"demo123"_s;
    expectFailureThenAGoodCheck(check);
}

TEST_F(CheckEndToEnd, PhoneNotOnTheAccount)
{
    // The duo account has two lines, and this number is neither; the message lists both lines the
    // portal offers.
    check.inputs = {u"duo"_s, u"duo123"_s, u"04712345678"_s, true, 0};
    ASSERT_TRUE(check.run(s_sim->hostAndPort(), true));
    EXPECT_EQ(check.failure.text,
              u"The phone number 04712345678 is not on this account at "_s + s_sim->hostAndPort() +
                  u". The portal offers: 04842223344, 04842225566. Correct the phone number on "
                  u"the Login Info tab, or leave it empty."_s);
    // The last four digits of one line pick it, as the two-line test does with line.right(4).
    check.inputs.phoneNumber = u"5566"_s;
    expectFailureThenAGoodCheck(check);
}

TEST_F(CheckEndToEnd, PortalNotListening)
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    // Listening on localhost gets a free port; closing it again leaves nothing there, so the
    // browser's connection is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString host = u"127.0.0.1:"_s + QString::number(probe.serverPort());
    probe.close();
    ASSERT_TRUE(check.run(host, true));
    EXPECT_EQ(check.failure.text,
              u"Bandwatch cannot reach the portal "_s + host +
                  u": the connection was refused: nothing answers at that address. Check the "
                  u"portal chosen in the list and your internet connection, then try again."_s);
    std::cout << "[figure] portal not listening: message after " << check.elapsedMs << " ms"
              << std::endl;
    expectFailureThenAGoodCheck(check);
}

TEST_F(CheckEndToEnd, PortalThatStopsAnsweringMidLog)
{
    // The simulator stops answering after two log pages. The 1500 ms page limit is shown as "2
    // seconds", rounded up, while 1000 ms below shows as "1 seconds".
    s_sim->setHangAfterLogPages(2);
    bw::CheckOptions options;
    options.pageTimeoutMs = 1500;
    ASSERT_TRUE(check.run(s_sim->hostAndPort(), true, options));
    EXPECT_EQ(check.failure.text,
              u"The portal "_s + s_sim->hostAndPort() +
                  u" took more than 2 seconds to show the next page of the usage log, so the "
                  u"check was stopped and nothing was saved. The portal may be busy or your "
                  u"connection slow: try again later."_s);
    s_sim->setHangAfterLogPages(-1);
    expectFailureThenAGoodCheck(check);
}

TEST_F(CheckEndToEnd, PortalThatHangsAtTheStart)
{
    // With 0 the simulator hangs before any log page, so the start page already runs out of time.
    s_sim->setHangAfterLogPages(0);
    bw::CheckOptions options;
    options.pageTimeoutMs = 1000;
    ASSERT_TRUE(check.run(s_sim->hostAndPort(), true, options));
    // Only this part is checked, not the whole message.
    EXPECT_TRUE(check.failure.text.contains(u"took more than 1 seconds to open its start page"_s))
        << check.failure.text.toStdString();
    s_sim->setHangAfterLogPages(-1);
    expectFailureThenAGoodCheck(check);
}

TEST_F(CheckEndToEnd, Http500MidLog)
{
    // Log page 3 comes as an HTTP 500 page, and the message quotes that page's text.
    s_sim->setFailLogPage(3);
    ASSERT_TRUE(check.run(s_sim->hostAndPort(), true));
    EXPECT_EQ(check.failure.text,
              u"Error retrieving data from site: instead of its usage log the portal sent a page "
              u"that says \u201c500 Internal Server Error Internal Server Error The server could "
              u"not answer your request.\u201d. Try again later."_s);
    s_sim->setFailLogPage(0);
    expectFailureThenAGoodCheck(check);
}

TEST_F(CheckEndToEnd, CancelMidLog)
{
    // Two records a page, so the check reaches a third page while reading the log.
    s_sim->setPageSize(2);
    bool cancelled = false;
    qint64 cancelMs = -1;
    check.onProgress = [&](const bw::CheckProgress &p) {
        // The flag makes cancel run once, even if more progress arrives; the cancel is made, and
        // timed, from inside the progress handler.
        if (p.stage == bw::CheckStage::ReadingLog && p.page == 3 && !cancelled) {
            cancelled = true;
            QElapsedTimer t;
            t.start();
            check.engine.controller().cancel();
            cancelMs = t.elapsed();
        }
    };
    ASSERT_TRUE(check.run(s_sim->hostAndPort(), true));
    check.onProgress = nullptr;
    EXPECT_EQ(check.ending, u"cancelled"_s);
    EXPECT_FALSE(check.engine.controller().isRunning());
    std::cout << "[figure] cancel handled in " << cancelMs << " ms" << std::endl;
    // Nothing more happens once cancelled, whatever is still on its way.
    bw::test::waitFor([] { return false; }, 500);
    EXPECT_EQ(check.sink.calls, 0);
    EXPECT_EQ(check.ending, u"cancelled"_s);
    EXPECT_EQ(cacheFiles(), QStringList());
    EXPECT_TRUE(bw::test::recorder().isEmpty());
    // Back to the default page size before the good check.
    s_sim->setPageSize(10);
    ASSERT_TRUE(check.run(s_sim->hostAndPort(), true));
    EXPECT_EQ(check.ending, u"ok"_s) << check.failure.text.toStdString();
    EXPECT_EQ(cacheFiles().size(), 1);
}

TEST_F(CheckEndToEnd, TwoLinesOfOneAccountKeepTwoCacheFiles)
{
    const QString lineA = u"04842223344"_s, lineB = u"04842225566"_s;
    // In the second round each line already has its cache file; the rows and the file must still
    // hold exactly that line's month.
    for (int round = 0; round < 2; ++round) {
        for (const QString &line : {lineA, lineB}) {
            SCOPED_TRACE(line.toStdString());
            // The last four digits of the line pick it from the account's two lines.
            check.inputs = {u"duo"_s, u"duo123"_s, line.right(4), true, 0};
            ASSERT_TRUE(check.run(s_sim->hostAndPort(), true));
            ASSERT_EQ(check.ending, u"ok"_s) << check.failure.text.toStdString();
            const QString expected = bw::test::expectedRowText(records(u"duo"_s, line));
            EXPECT_EQ(check.sink.rows, expected);
            // The file name joins month, "unbilled@", line and user id, so each line keeps its own
            // file.
            EXPECT_EQ(bw::ReadFileData(bw::cacheFolder() + u"2026-03-unbilled@"_s + line +
                                           u"-duo.cache2"_s,
                                       true),
                      expected);
        }
    }
    // After four checks there are exactly two files, one per line.
    EXPECT_EQ(cacheFiles(), (QStringList{u"2026-03-unbilled@04842223344-duo.cache2"_s,
                                         u"2026-03-unbilled@04842225566-duo.cache2"_s}));

    // Without a phone number the file keeps the name it always had.
    check.inputs = {u"demo"_s, u"demo123"_s, u""_s, true, 0};
    // The demo account without a phone number, checked after the others.
    ASSERT_TRUE(check.run(s_sim->hostAndPort(), true));
    EXPECT_TRUE(cacheFiles().contains(u"2026-03-unbilled-demo.cache2"_s));
}

} // namespace
