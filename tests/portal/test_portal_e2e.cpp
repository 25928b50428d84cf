// Whole checks on the real browser (Qt WebEngine, offscreen) against the portal simulator.
#include "cachefiles.h"
#include "clock.h"
#include "portalcheck.h"
#include "portalsim.h"
#include "testsupport.h"
#include "usagerow.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace sim = bw::portalsim;

namespace {

// Fixed day shared by the clock below and by `demoConfig`, so the month key "2026-03" and every
// expected record list follow from it; billed months count back from March, so the third bill is
// December 2025.
const QDate kToday(2026, 3, 20);

// Returns an empty array when the file cannot be opened; used to compare the cache file byte for
// byte between two runs.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every test here drives a full check through `PortalCheck` against one simulator shared by the
// whole suite; outcomes are read from the recorder's messages and from `check.sink`.
class PortalEndToEnd : public bw::test::SimulatorSuite
{
protected:
    // Runs once for the suite, so the demo accounts and the extra markup account live in one
    // simulator that every test of the suite talks to.
    static void SetUpTestSuite()
    {
        sim::SimConfig config = sim::demoConfig(kToday);
        // The page-count check in `UnbilledCheckReadsEveryPage` divides by this same 25.
        config.pageSize = 25;
        // Its two records carry markup, an ampersand and quotes in their cells, and the second has
        // eight cells instead of six; `CellTextWithMarkupArrivesEscaped` expects escaped text and
        // only six cells per row.
        sim::SimAccount markup;
        markup.userId = u"markup"_s;
        markup.password = u"pw"_s;
        markup.phones = {u"0480000000"_s};
        markup.records.insert(
            sim::recordsKey(u"0480000000"_s, u"2026-03"_s),
            {{{u"02-03-2026 10:00:00"_s, u"02-03-2026 11:00:00"_s, u"<b>12</b>"_s, u"a & \"b\""_s,
               u"300"_s, u"300"_s}},
             {{u"03-03-2026 10:00:00"_s, u"03-03-2026 10:30:00"_s, u"<script>x()</script>"_s,
               u"20"_s, u"30"_s, u"30"_s, u"extra"_s, u"more"_s}}});
        config.accounts.append(markup);
        startSimulator(config);
    }

    // The clock is installed before any check runs, and the cache folder is emptied so no test
    // sees another's cache file; the default inputs are the demo account, its phone, the unbilled
    // view and billed index 0.
    void SetUp() override
    {
        bw::setClock(&m_clock);
        QDir(bw::cacheFolder()).removeRecursively();
        check.inputs = {u"demo"_s, u"demo123"_s, u"04712345678"_s, true, 0};
    }
    // Detaches the fixture's clock, which is destroyed with the fixture.
    void TearDown() override { bw::setClock(nullptr); }

    // True means the check came to an end, not that it got data: refused passwords and empty
    // months also return true and are told apart by the recorder and the sink.
    bool run(bool caching = false) { return check.run(s_sim->hostAndPort(), caching); }

    // Noon on `kToday`, so the unbilled range is the whole of March 2026.
    bw::FixedClock m_clock{QDateTime(kToday, QTime(12, 0))};
    bw::test::PortalCheck check;
};

TEST_F(PortalEndToEnd, UnbilledCheckReadsEveryPage)
{
    const auto month = records(u"demo"_s, u"04712345678"_s, kToday);
    // More than two pages of 25, so the test proves the walk follows the Next links rather than
    // stopping at page one.
    ASSERT_GT(month.size(), 2 * 25); // several pages
    const int pagesBefore = s_sim->logPagesServed();
    ASSERT_TRUE(run());
    EXPECT_TRUE(bw::test::recorder().isEmpty())
        << bw::test::recorder().texts().join(u'|').toStdString();
    EXPECT_EQ(check.sink.calls, 1);
    EXPECT_EQ(check.sink.monthKey, u"2026-03"_s);
    EXPECT_EQ(check.sink.rows, bw::test::expectedRowText(month));
    // Ceiling of size/25: 60 records give (60 + 24) / 25 = 3 pages.
    EXPECT_EQ(s_sim->logPagesServed() - pagesBefore, (month.size() + 24) / 25);
    // State 5 is where the walk reads log pages, and it stays there after the last page.
    EXPECT_EQ(check.fields.mlngPageState, 5);
}

TEST_F(PortalEndToEnd, BilledCheckOfTheThirdBill)
{
    check.inputs.unbilled = false;
    // Index 2 is the third bill, three months before March: December 2025, hence the month key
    // below.
    check.inputs.billedIndex = 2; // "Billed 3"
    ASSERT_TRUE(run());
    EXPECT_TRUE(bw::test::recorder().isEmpty())
        << bw::test::recorder().texts().join(u'|').toStdString();
    EXPECT_EQ(check.sink.monthKey, u"2025-12"_s);
    EXPECT_EQ(check.sink.rows,
              bw::test::expectedRowText(records(u"demo"_s, u"04712345678"_s, QDate(2025, 12, 1))));
}

// The typed "3333" is contained in only one of the family's phones.
TEST_F(PortalEndToEnd, PhoneChoiceOnAccountsWithSeveralPhones)
{
    // The portal's lists start with a blank choice: with three phones, the one typed is taken.
    check.inputs = {u"family"_s, u"family123"_s, u"3333"_s, true, 0};
    ASSERT_TRUE(run());
    EXPECT_EQ(check.sink.rows,
              bw::test::expectedRowText(records(u"family"_s, u"08031113333"_s, kToday)));
}

TEST_F(PortalEndToEnd, CachingFirstCheckRepeatAndThreeNewRecords)
{
    check.inputs = {u"duo"_s, u"duo123"_s, u"3344"_s, true, 0};
    // Name built from month, view, phone and user id; the first cached run must create exactly
    // this file.
    const QString file = bw::cacheFolder() + u"2026-03-unbilled@04842223344-duo.cache2"_s;
    const QString all = bw::test::expectedRowText(records(u"duo"_s, u"04842223344"_s, kToday));

    ASSERT_TRUE(run(true));
    EXPECT_TRUE(bw::test::recorder().isEmpty())
        << bw::test::recorder().texts().join(u'|').toStdString();
    EXPECT_EQ(check.sink.rows, all);
    // The cache file holds the same row text that went to the sink.
    EXPECT_EQ(bw::ReadFileData(file, true), all);
    const QByteArray firstFile = fileBytes(file);

    // Nothing new: only the first page is read and the file is rewritten unchanged.
    int pagesBefore = s_sim->logPagesServed();
    ASSERT_TRUE(run(true));
    EXPECT_EQ(s_sim->logPagesServed() - pagesBefore, 1);
    EXPECT_EQ(check.sink.rows, all);
    EXPECT_EQ(fileBytes(file), firstFile);

    // Three new records: appended after the cached rows, oldest first.
    s_sim->appendRecords(u"duo"_s, u"04842223344"_s, u"2026-03"_s, 3);
    pagesBefore = s_sim->logPagesServed();
    ASSERT_TRUE(run(true));
    EXPECT_EQ(s_sim->logPagesServed() - pagesBefore, 1);
    const QString now = bw::ReadFileData(file, true);
    ASSERT_TRUE(now.startsWith(all));
    // Parses only the part after the cached rows, so it counts just what the third run added.
    const bw::RowTextParse added = bw::parseRowText(QStringView(now).mid(all.size()));
    ASSERT_TRUE(added.ok);
    ASSERT_EQ(added.rows.size(), 3);
    // Start times are "dd-MM-yyyy hh:mm:ss" text in one month, so string order equals time order.
    EXPECT_LT(added.rows[0].cells[0], added.rows[1].cells[0]);
    EXPECT_LT(added.rows[1].cells[0], added.rows[2].cells[0]);
    EXPECT_EQ(check.sink.rows, now);
}

TEST_F(PortalEndToEnd, MonthWithoutData)
{
    check.inputs.unbilled = false;
    // Index 4 is October 2025, the month the generator leaves empty.
    check.inputs.billedIndex = 4; // "Billed 5": the demo portal has no data for it
    ASSERT_TRUE(run());
    ASSERT_EQ(bw::test::recorder().messages().size(), 1);
    EXPECT_EQ(bw::test::recorder().last().text, u"Data for selected month not available"_s);
    EXPECT_EQ(bw::test::recorder().last().title, u"Not available"_s);
    EXPECT_EQ(bw::test::recorder().last().icon, bw::MsgIcon::Information);
    EXPECT_EQ(check.sink.calls, 0);
}

TEST_F(PortalEndToEnd, WrongPassword)
{
    check.inputs.password = u"wrong"_s;
    // A refused password still ends the check; the only trace is the message naming this
    // simulator's host and port.
    ASSERT_TRUE(run());
    EXPECT_EQ(bw::test::recorder().texts(),
              QStringList{u"The portal "_s + s_sim->hostAndPort() +
                          u" did not accept the user id or password. Check both on the Login "
                          u"Info tab and try again."_s});
    EXPECT_EQ(check.sink.calls, 0);
}

TEST_F(PortalEndToEnd, LogPageWithoutItsTable)
{
    s_sim->setOmitLogTable(true);
    const bool ended = run(true);
    // Reset before any assertion, so a failing ASSERT cannot leave the shared simulator omitting
    // its table for later tests.
    s_sim->setOmitLogTable(false);
    ASSERT_TRUE(ended);
    EXPECT_EQ(bw::test::recorder().texts(), QStringList{u"Error retrieving data from site"_s});
    EXPECT_EQ(bw::test::recorder().last().icon, bw::MsgIcon::None);
    EXPECT_EQ(check.sink.calls, 0);
    // With caching on, a failed read writes no cache entry.
    EXPECT_TRUE(bw::cacheEntries(bw::cacheFolder()).isEmpty());
}

TEST_F(PortalEndToEnd, CellTextWithMarkupArrivesEscaped)
{
    // An empty phone number matches every option, and the markup account has a single phone.
    check.inputs = {u"markup"_s, u"pw"_s, u""_s, true, 0};
    ASSERT_TRUE(run());
    EXPECT_TRUE(bw::test::recorder().isEmpty())
        << bw::test::recorder().texts().join(u'|').toStdString();
    EXPECT_EQ(check.sink.rows,
              u"<TR><TD>02-03-2026 10:00:00</TD><TD>02-03-2026 11:00:00</TD>"
              u"<TD>&lt;b&gt;12&lt;/b&gt;</TD><TD>a &amp; &quot;b&quot;</TD><TD>300</TD>"
              u"<TD>300</TD></TR>"
              u"<TR><TD>03-03-2026 10:00:00</TD><TD>03-03-2026 10:30:00</TD>"
              u"<TD>&lt;script&gt;x()&lt;/script&gt;</TD><TD>20</TD><TD>30</TD><TD>30</TD></TR>"_s);
}

} // namespace
