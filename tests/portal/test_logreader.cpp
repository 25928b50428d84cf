// The log reader against a fake document: row order, month key, the cache file and the stop at
// the first cached row, paging, escaping, and the failures.
#include "cachefiles.h"
#include "fakeportaldocument.h"
#include "logreader.h"
#include "portalwalk.h"
#include "recordingsink.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using bw::LogPageOutcome;
using bw::test::logPage;

namespace {

// A log row of day d of March 2009 at hh:mm, with a seventh cell.
QStringList row(int day, int hour, int minute, const QString &extra = u"BROADBAND"_s)
{
    // Zero-pads day, hour and minute to two digits, so row(5, 9, 0) gives "05-03-2009 09:00:00".
    // The same text fills the first two cells.
    const QString date = u"%1-03-2009 %2:%3:00"_s.arg(day, 2, 10, QChar(u'0'))
                             .arg(hour, 2, 10, QChar(u'0'))
                             .arg(minute, 2, 10, QChar(u'0'));
    // Seven cells, while text() and the reader's row use only the first six. The seventh lets a
    // test change a row without changing its identity.
    return {date, date, u"10"_s, u"20"_s, u"30"_s, u"30"_s, extra};
}

// The markup the reader is expected to produce for one row: six cells, unescaped, so the cells
// passed in must contain no markup and must number at least six.
QString text(const QStringList &cells)
{
    QString out = u"<TR>"_s;
    for (int i = 0; i < 6; ++i)
        out += u"<TD>"_s + cells[i] + u"</TD>"_s;
    return out + u"</TR>"_s;
}

// The reader is wired to a fake document, the check's fields and a sink that records what it is
// given. Each test drives ReadLogPage and then inspects the fields, the sink, the fake's actions
// and queries, the message recorder and the cache folder.
class LogReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing the recorder and deleting the cache folder means each test starts with no
        // messages and no cached rows from an earlier one.
        bw::test::recorder().clear();
        QDir(bw::cacheFolder()).removeRecursively();
        fields.mstrUserName = u"john"_s;
    }

    // Reads a log of pages (newest rows first) as the browser would deliver them: each click on
    // the next-page element loads the following page, whose page-complete reads it.
    QList<LogPageOutcome> readLog(const QList<bw::LogPageRead> &pages)
    {
        // The nested callback reads the next page from inside the previous page's callback,
        // because the fake reports synchronously. Reading stops at the first outcome other than
        // NextPage, or once the list runs out. A NextPage on the last listed page therefore ends
        // the walk with no further read.
        QList<LogPageOutcome> outcomes;
        int index = 0;
        std::function<void()> readPage = [&] {
            doc.frame(bw::kPortalFrame).logPage = pages.value(index);
            reader.ReadLogPage(bw::kPortalFrame, [&](LogPageOutcome outcome) {
                outcomes.append(outcome);
                if (outcome == LogPageOutcome::NextPage && ++index < pages.size())
                    readPage();
            });
        };
        readPage();
        return outcomes;
    }

    // A fresh check with the same settings.
    void newCheck()
    {
        // fields.clear() also resets caching, so the setting is saved and restored. Actions,
        // queries and the sink's call count are cleared so that later expectations count only this
        // check.
        const bool caching = fields.mblnCachingEnabled;
        fields.clear();
        fields.mstrUserName = u"john"_s;
        fields.mblnCachingEnabled = caching;
        doc.actions.clear();
        doc.queries.clear();
        sink.calls = 0;
    }

    // The folder path is joined as it stands, with no separator added.
    QString cachePath(const QString &name) { return bw::cacheFolder() + name; }

    bw::test::FakePortalDocument doc;
    bw::CheckFields fields;
    bool unbilled = true;
    bw::test::RecordingSink sink{&fields};
    // Members are built in declaration order, so doc, fields, unbilled and sink already exist when
    // the reader takes them. The lambda reads unbilled at each call, so setting the member between
    // reads switches the view.
    bw::LogReader reader{doc, fields, sink, [this] {
                             return unbilled;
                         }};

    // A log of five rows on three pages, newest first; the last page's next element is no link.
    const QList<QStringList> rows{row(5, 9, 0), row(4, 23, 10), row(4, 8, 0), row(3, 1, 30),
                                  row(2, 12, 0)};
    // Pages one and two end in a clickable next element. The IMG on page three marks it as the
    // last page.
    const QList<bw::LogPageRead> threePages{
        logPage({rows[0], rows[1]}), logPage({rows[2], rows[3]}), logPage({rows[4]}, u"IMG"_s)};
    // The reverse of rows. Pages list newest first, and the reader is expected to turn them round.
    const QString oldestFirst =
        text(rows[4]) + text(rows[3]) + text(rows[2]) + text(rows[1]) + text(rows[0]);
};

// Page one gives NextPage and a click, page two the same, and page three's IMG gives Finished. The
// month key comes from "05-03-2009 09:00:00", the first cell of the newest row.
TEST_F(LogReaderTest, CachingOffReadsEveryPageIntoOldestFirstRows)
{
    const auto outcomes = readLog(threePages);
    EXPECT_EQ(outcomes, (QList<LogPageOutcome>{LogPageOutcome::NextPage, LogPageOutcome::NextPage,
                                               LogPageOutcome::Finished}));
    EXPECT_EQ(doc.actions, (QStringList{u"next 0/2/0 SWEForm2_0"_s, u"next 0/2/0 SWEForm2_0"_s}));
    EXPECT_EQ(fields.mstrRows, oldestFirst);
    EXPECT_EQ(fields.mstrMonthKey, u"2009-03"_s);
    EXPECT_EQ(sink.calls, 1);
    EXPECT_EQ(sink.rows, oldestFirst);
    EXPECT_TRUE(fields.mstrCacheFile.isEmpty());
    EXPECT_TRUE(bw::cacheEntries(bw::cacheFolder()).isEmpty());
    EXPECT_TRUE(bw::test::recorder().isEmpty());
}

TEST_F(LogReaderTest, LogPageElementsFollowTheChosenView)
{
    // The first read uses the unbilled view and the second the billed one. Each records one query,
    // so two queries in total.
    readLog({logPage({rows[0]}, u"SPAN"_s)});
    unbilled = false;
    readLog({logPage({rows[0]}, u"SPAN"_s)});
    ASSERT_EQ(doc.queries.size(), 2);
    EXPECT_EQ(doc.queries[0].formName, u"SWEForm2_0"_s);
    EXPECT_EQ(doc.queries[1].formName, u"SWEForm1_0"_s);
    // Turns a DOM path into its steps, each written as collection name plus index and joined by
    // spaces.
    const auto steps = [](const bw::DomPath &path) {
        QStringList out;
        for (const bw::DomStep &s : path)
            out.append(s.collection + QString::number(s.index));
        return out.join(u' ');
    };
    EXPECT_EQ(steps(doc.queries[0].logTablePath), u"children0 children2 rows0 cells0 children0"_s);
    EXPECT_EQ(steps(doc.queries[0].pagerTablePath),
              u"children0 children1 rows0 cells2 children0"_s);
    EXPECT_EQ(steps(doc.queries[0].nextElementPath), u"rows0 cells4 children0"_s);
}

// The cache file name is month, view and user.
TEST_F(LogReaderTest, CachingOnFirstCheckThenNothingNewThenThreeNewRecords)
{
    fields.mblnCachingEnabled = true;
    readLog(threePages);
    const QString file = cachePath(u"2009-03-unbilled-john.cache2"_s);
    EXPECT_EQ(fields.mstrCacheFile, file);
    EXPECT_EQ(bw::ReadFileData(file, true), oldestFirst);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are kept so that the rewrite after a check with nothing new can be compared with
    // them exactly.
    const QByteArray firstBytes = f.readAll();
    f.close();

    // Nothing new: the first row is cached, so no page is turned and the file is rewritten
    // with the same text.
    newCheck();
    EXPECT_EQ(readLog(threePages), QList<LogPageOutcome>{LogPageOutcome::Finished});
    EXPECT_TRUE(doc.actions.isEmpty());
    EXPECT_EQ(sink.rows, oldestFirst);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), firstBytes);
    f.close();

    // Three new records on top of page 1: exactly those, oldest first, after the cached rows.
    newCheck();
    // Rows for 6 March at 08:00, 09:00 and 10:00. The page lists them newest first, above rows[0].
    // Reading stops at rows[0], the first cached row, while still on page one, so no click
    // happens.
    const QStringList n1 = row(6, 8, 0), n2 = row(6, 9, 0), n3 = row(6, 10, 0);
    const QList<bw::LogPageRead> grown{logPage({n3, n2, n1, rows[0], rows[1]}),
                                       logPage({rows[2], rows[3]}), logPage({rows[4]}, u"IMG"_s)};
    EXPECT_EQ(readLog(grown), QList<LogPageOutcome>{LogPageOutcome::Finished});
    const QString expected = oldestFirst + text(n1) + text(n2) + text(n3);
    EXPECT_EQ(sink.rows, expected);
    EXPECT_EQ(bw::ReadFileData(file, true), expected);
    EXPECT_TRUE(bw::test::recorder().isEmpty());
}

// The first check caches rows[3] and rows[4]. On the second check, page one holds only new rows
// and gives NextPage. Page two meets cached rows[3] and gives Finished. The sink then gets the
// cached rows 4 and 3 followed by the new rows 2, 1 and 0, which is exactly oldestFirst.
TEST_F(LogReaderTest, NewRowsOnSeveralPagesBeforeTheCachedOne)
{
    fields.mblnCachingEnabled = true;
    readLog({logPage({rows[3], rows[4]}, u"SPAN"_s)});
    newCheck();
    const auto outcomes = readLog(threePages);
    EXPECT_EQ(outcomes,
              (QList<LogPageOutcome>{LogPageOutcome::NextPage, LogPageOutcome::Finished}));
    EXPECT_EQ(sink.rows, oldestFirst);
}

TEST_F(LogReaderTest, OnlyTheFirstSixCellsMakeARow)
{
    fields.mblnCachingEnabled = true;
    readLog({logPage({rows[0]}, u"SPAN"_s)});
    newCheck();
    // The first six cells equal those of rows[0], so the row counts as cached even with a
    // different seventh cell and an eighth one. Reading finishes although the page has a next
    // link.
    readLog({logPage({row(5, 9, 0, u"OTHER"_s) + QStringList{u"eighth"_s}})});
    EXPECT_TRUE(doc.actions.isEmpty()); // counted as cached: no paging
    EXPECT_EQ(sink.rows, text(rows[0]));
}

TEST_F(LogReaderTest, CacheFileNames)
{
    fields.mblnCachingEnabled = true;
    struct Case
    {
        bool unbilled;
        QString user;
        QStringList firstRow;
        QString name;
    };
    // A first cell without "-" leaves the month part empty, so the name starts with "-billed". In
    // the user id, "/" is percent-encoded while the dots stay.
    const Case cases[] = {
        {true, u"john"_s, rows[0], u"2009-03-unbilled-john.cache2"_s},
        {false, u"john"_s, rows[0], u"2009-03-billed-john.cache2"_s},
        {true, u"mary"_s, rows[0], u"2009-03-unbilled-mary.cache2"_s},
        // No "-" in the first cell: no month key.
        {false,
         u"john"_s,
         {u"Total"_s, u""_s, u"1"_s, u"2"_s, u"3"_s, u"3"_s},
         u"-billed-john.cache2"_s},
        // A user id never names a file outside the cache folder.
        {true, u"../x/y"_s, rows[0], u"2009-03-unbilled-..%2Fx%2Fy.cache2"_s},
    };
    // Each case starts a fresh check and reads one last page, so exactly one file is named per
    // case.
    for (const Case &c : cases) {
        newCheck();
        fields.mstrUserName = c.user;
        unbilled = c.unbilled;
        readLog({logPage({c.firstRow}, u"SPAN"_s)});
        EXPECT_EQ(fields.mstrCacheFile, cachePath(c.name));
        EXPECT_TRUE(QFile::exists(cachePath(c.name))) << c.name.toStdString();
    }
}

TEST_F(LogReaderTest, MonthKeyFromTheFirstCell)
{
    using bw::LogReader;
    // Day-month-year becomes year-month, with or without a time.
    EXPECT_EQ(LogReader::monthKeyFrom(u"15-03-2009 10:22:11"_s), u"2009-03"_s);
    EXPECT_EQ(LogReader::monthKeyFrom(u"15-03-2009"_s), u"2009-03"_s);
    // Comparing against QString() passes only when the result holds a value whose text is empty.
    // "03-2009 1:00" instead gives no value at all.
    EXPECT_EQ(LogReader::monthKeyFrom(u"15/03/2009 1:00"_s), QString());
    EXPECT_EQ(LogReader::monthKeyFrom(u"03-2009 1:00"_s), std::nullopt);
}

TEST_F(LogReaderTest, HeadingOnlyTableFinishesWithNoRows)
{
    // Even with no rows the sink is called once. There is no first cell, so no month key.
    EXPECT_EQ(readLog({logPage({}, u"SPAN"_s)}), QList<LogPageOutcome>{LogPageOutcome::Finished});
    EXPECT_EQ(sink.calls, 1);
    EXPECT_TRUE(fields.mstrRows.isEmpty());
    EXPECT_TRUE(fields.mstrMonthKey.isEmpty());
}

TEST_F(LogReaderTest, CellTextsAreEscaped)
{
    QStringList markup = rows[0];
    // The third cell carries markup, an ampersand and a quote. The sink must receive the entities,
    // never a live tag.
    markup[2] = u"<img src=x onerror=alert(1)>&\""_s;
    readLog({logPage({markup}, u"SPAN"_s)});
    EXPECT_TRUE(sink.rows.contains(u"<TD>&lt;img src=x onerror=alert(1)&gt;&amp;&quot;</TD>"_s))
        << sink.rows.toStdString();
    EXPECT_FALSE(sink.rows.contains(u"<img"_s));
}

// Each case is a single page read with caching on. The cases check the outcome, the one message
// with its title and icon (or none), and which rows remain. In every case the sink is never called
// and no click is made.
TEST_F(LogReaderTest, FailuresStopWithTheirMessageAndKeepTheRowsRead)
{
    struct Case
    {
        const char *what;
        bw::LogPageRead page;
        LogPageOutcome outcome;
        QString message;
        QString title;
        bw::MsgIcon icon;
        QString rowsAfter;
    };
    bw::LogPageRead noData = logPage({rows[0]});
    noData.noData = true;
    bw::LogPageRead noForm = logPage({rows[0]});
    noForm.formFound = false;
    bw::LogPageRead noTable = logPage({rows[0]});
    noTable.tableFound = false;
    bw::LogPageRead noPager = logPage({rows[0], rows[1]});
    noPager.pagerFound = false;
    bw::LogPageRead noNext = logPage({rows[0]});
    noNext.nextFound = false;
    // The middle row has five cells. rows[0], read before it, is kept, and rows[2] after it is not
    // read.
    bw::LogPageRead shortRow = logPage({rows[0], rows[1].mid(0, 5), rows[2]});
    bw::LogPageRead unreadable;
    unreadable.readable = false;

    const QString dataError = u"Error retrieving data from site"_s;
    const Case cases[] = {
        {"no data",
         noData,
         LogPageOutcome::NotAvailable,
         u"Data for selected month not available"_s,
         u"Not available"_s,
         bw::MsgIcon::Information,
         {}},
        {"no form", noForm, LogPageOutcome::Failed, dataError, {}, bw::MsgIcon::None, {}},
        {"no table", noTable, LogPageOutcome::Failed, dataError, {}, bw::MsgIcon::None, {}},
        {"no pager",
         noPager,
         LogPageOutcome::Failed,
         dataError,
         {},
         bw::MsgIcon::None,
         text(rows[1]) + text(rows[0])},
        {"no next element",
         noNext,
         LogPageOutcome::Failed,
         dataError,
         {},
         bw::MsgIcon::None,
         text(rows[0])},
        {"short row",
         shortRow,
         LogPageOutcome::Failed,
         dataError,
         {},
         bw::MsgIcon::None,
         text(rows[0])},
        {"unreadable", unreadable, LogPageOutcome::Escaped, {}, {}, bw::MsgIcon::None, {}},
    };
    fields.mblnCachingEnabled = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        newCheck();
        // Cleared for each case so that the count of one message holds per case.
        bw::test::recorder().clear();
        EXPECT_EQ(readLog({c.page}), QList<LogPageOutcome>{c.outcome});
        if (c.message.isEmpty()) {
            EXPECT_TRUE(bw::test::recorder().isEmpty());
        } else {
            ASSERT_EQ(bw::test::recorder().messages().size(), 1);
            EXPECT_EQ(bw::test::recorder().last().text, c.message);
            EXPECT_EQ(bw::test::recorder().last().title, c.title);
            EXPECT_EQ(bw::test::recorder().last().icon, c.icon);
        }
        EXPECT_EQ(fields.mstrRows, c.rowsAfter);
        EXPECT_EQ(sink.calls, 0);
        EXPECT_TRUE(doc.actions.isEmpty());
    }
    // The check runs after all cases, so any failure that wrote a cache file would show here.
    EXPECT_TRUE(bw::cacheEntries(bw::cacheFolder()).isEmpty()); // no cache write on any failure
}

TEST_F(LogReaderTest, UnreadableCacheFileStopsTheCheckAndStaysUntouched)
{
    fields.mblnCachingEnabled = true;
    // A folder where the cache file should be cannot be read as one.
    ASSERT_TRUE(QDir().mkpath(cachePath(u"2009-03-unbilled-john.cache2"_s)));
    EXPECT_EQ(readLog(threePages), QList<LogPageOutcome>{LogPageOutcome::Failed});
    EXPECT_EQ(bw::test::recorder().texts(), QStringList{u"Error retrieving data from site"_s});
    EXPECT_EQ(sink.calls, 0);
    EXPECT_TRUE(QFileInfo(cachePath(u"2009-03-unbilled-john.cache2"_s)).isDir());
}

TEST_F(LogReaderTest, ClickOnNextPageThatFails)
{
    // The page is read and the next element is present, but clicking it fails, so the outcome is
    // Failed rather than NextPage. The callback runs before ReadLogPage returns.
    doc.frame(bw::kPortalFrame).nextClickable = false;
    doc.frame(bw::kPortalFrame).logPage = logPage({rows[0]});
    QList<LogPageOutcome> outcomes;
    reader.ReadLogPage(bw::kPortalFrame, [&](LogPageOutcome o) { outcomes.append(o); });
    EXPECT_EQ(outcomes, QList<LogPageOutcome>{LogPageOutcome::Failed});
    EXPECT_EQ(bw::test::recorder().texts(), QStringList{u"Error retrieving data from site"_s});
}

TEST_F(LogReaderTest, APagerLeadingBackToAPageAlreadyReadEndsTheCheck)
{
    // A portal whose next-page link comes back to an earlier page would be read for ever; the
    // check ends at the first page met again, with the rows read so far.
    const bw::LogPageRead a = logPage({rows[0], rows[1]});
    const bw::LogPageRead b = logPage({rows[2], rows[3]});
    fields.mblnCachingEnabled = true;
    // Pages a, b, a: the third read meets a page already read and fails. The rows of a and b stay
    // oldest first, but nothing reaches the sink or the cache.
    const QList<LogPageOutcome> outcomes = readLog({a, b, a});
    EXPECT_EQ(outcomes, (QList<LogPageOutcome>{LogPageOutcome::NextPage, LogPageOutcome::NextPage,
                                               LogPageOutcome::Failed}));
    EXPECT_EQ(bw::test::recorder().texts(), QStringList{u"Error retrieving data from site"_s});
    EXPECT_EQ(fields.mstrRows, text(rows[3]) + text(rows[2]) + text(rows[1]) + text(rows[0]));
    EXPECT_EQ(sink.calls, 0);
    EXPECT_TRUE(bw::cacheEntries(bw::cacheFolder()).isEmpty());

    // The next check reads the same first page afresh.
    newCheck();
    bw::test::recorder().clear();
    // Page one has the same rows as a, yet it reads normally: the pages read before do not carry
    // into the check begun by newCheck.
    EXPECT_EQ(readLog(threePages).last(), LogPageOutcome::Finished);
    EXPECT_TRUE(bw::test::recorder().isEmpty());
}

TEST_F(LogReaderTest, APageReadTwiceInARowIsLetPass)
{
    // A second page-complete event of one page reads it again: no message, no rows twice, no
    // click; the next page goes on as usual. A retry clicks the next-page element once more.
    doc.frame(bw::kPortalFrame).logPage = threePages[0];
    QList<LogPageOutcome> outcomes;
    const auto record = [&](LogPageOutcome o) {
        outcomes.append(o);
    };
    // The second read of the same page gives Repeated and makes no click. The third, with the
    // retry flag, also gives Repeated but clicks the next element again.
    reader.ReadLogPage(bw::kPortalFrame, record);
    reader.ReadLogPage(bw::kPortalFrame, record);
    EXPECT_EQ(doc.actions.size(), 1); // one click
    reader.ReadLogPage(bw::kPortalFrame, record, true);
    EXPECT_EQ(doc.actions.size(), 2); // the retry's click
    for (int i = 1; i < threePages.size(); ++i) {
        doc.frame(bw::kPortalFrame).logPage = threePages[i];
        reader.ReadLogPage(bw::kPortalFrame, record);
    }
    EXPECT_EQ(outcomes, (QList<LogPageOutcome>{LogPageOutcome::NextPage, LogPageOutcome::Repeated,
                                               LogPageOutcome::Repeated, LogPageOutcome::NextPage,
                                               LogPageOutcome::Finished}));
    EXPECT_TRUE(bw::test::recorder().isEmpty());
    EXPECT_EQ(sink.calls, 1);
    // Prepending each page's rows in page order reverses the whole log, which gives the expected
    // oldest-first text with each row once.
    QString all;
    for (const bw::LogPageRead &page : threePages)
        for (const QStringList &cells : page.rows)
            all.prepend(text(cells));
    EXPECT_EQ(fields.mstrRows, all);
}

TEST_F(LogReaderTest, AnErrorPageInsteadOfTheLogIsQuoted)
{
    // A page with only text and no log. The message quotes that text inside curly quotes, with
    // each run of whitespace collapsed to one space.
    bw::LogPageRead page;
    page.pageText = u"500 Internal Server Error\n\nThe server   could not answer."_s;
    EXPECT_EQ(readLog({page}), QList<LogPageOutcome>{LogPageOutcome::Failed});
    EXPECT_EQ(bw::test::recorder().texts(),
              QStringList{u"Error retrieving data from site: instead of its usage log the portal "
                          u"sent a page that says \u201c500 Internal Server Error The server could "
                          u"not answer.\u201d. Try again later."_s});
}

} // namespace
