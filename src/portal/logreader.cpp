/*
 * Turns the portal's usage log, one page at a time, into row text in the shared CheckFields, and
 * hands over to the GrabbingSink once the log ends or the cached rows are reached. ReadLogPage
 * asks the PortalDocument for one page. processLogPage does all the work that needs no browser:
 * the messages, the month key, the cache file, the merge and the write. clickNext then asks for
 * the next page, spaced by the click interval. Every browser answer carries the generation it was
 * asked in, and reset() raises that generation, so answers from an earlier check are dropped.
 */
#include "logreader.h"

#include "cachefiles.h"
#include "messages.h"
#include "usagerow.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace bw {

namespace {

// Every failure of the reader passes through here, so one report function set by a controller
// takes the place of all its message boxes.
void say(const FailureReport &report, const Message &message)
{
    if (report)
        report(message);
    else
        showMessage(message);
}

Message dataError()
{
    return Message{u"Error retrieving data from site"_s, QString(), MsgIcon::None};
}

// Shows the message first, then ends the page with no click. Without a message of its own, the
// generic data error is shown.
LogPageStep failed(const FailureReport &report, const Message &message = dataError())
{
    say(report, message);
    return {LogPageOutcome::Failed, false};
}

} // namespace

LogReader::LogReader(PortalDocument &document, CheckFields &fields, GrabbingSink &sink,
                     std::function<bool()> unbilledSelected, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_fields(fields)
    , m_sink(sink)
    , m_unbilledSelected(std::move(unbilledSelected))
{}

// Only the form name depends on billed or unbilled. The paths are relative: both tables are
// reached from the log form and the next-page element from the pager table, which is why clickNext
// joins the pager path and the next path.
LogPageQuery LogReader::logPageQuery(bool unbilled)
{
    LogPageQuery q;
    q.noDataText = u"The usage details are currently not available,please try after some time "
                   u"or contact call center representative"_s;
    q.formName = unbilled ? u"SWEForm2_0"_s : u"SWEForm1_0"_s;
    const QString children = u"children"_s, rows = u"rows"_s, cells = u"cells"_s;
    q.logTablePath = {{children, 0}, {children, 2}, {rows, 0}, {cells, 0}, {children, 0}};
    q.pagerTablePath = {{children, 0}, {children, 1}, {rows, 0}, {cells, 2}, {children, 0}};
    q.nextElementPath = {{rows, 0}, {cells, 4}, {children, 0}};
    q.cellCount = 6;
    return q;
}

// Traced: "01-12-2010 08:00" gives "01-12-2010", which splits into day, month and year and gives
// "2010-12". A text with no dash gives an empty key, so the month key stays empty and the next
// page's first row is tried. "1-2" has a dash but only two parts, so it gives nullopt and fails
// the check.
std::optional<QString> LogReader::monthKeyFrom(const QString &firstCellText)
{
    if (!firstCellText.contains(u'-'))
        return QString();
    const QString date = firstCellText.section(u' ', 0, 0);
    const QStringList parts = date.split(u'-');
    if (parts.size() < 3)
        return std::nullopt;
    return parts[2].trimmed() + u'-' + parts[1].trimmed();
}

LogPageStep LogReader::processLogPage(CheckFields &f, const LogPageRead &page, bool unbilled,
                                      GrabbingSink &sink, LogPageMemory *pagesRead,
                                      const FailureReport &report)
{
    // No message here: grab shows its own for Escaped.
    if (!page.readable)
        return {LogPageOutcome::Escaped, false};
    if (page.noData) {
        say(report, Message{u"Data for selected month not available"_s, u"Not available"_s,
                            MsgIcon::Information});
        return {LogPageOutcome::NotAvailable, false};
    }
    if (!page.formFound && !page.pageText.trimmed().isEmpty()) {
        // Not a log page at all: what the portal sent instead says more than any guess.
        QString said = page.pageText.simplified();
        // The excerpt is cut to 159 characters plus an ellipsis, so the quote holds at most 160.
        if (said.size() > 160)
            said = said.left(159) + u'\u2026';
        return failed(report, Message{u"Error retrieving data from site: instead of its usage "
                                      u"log the portal sent a page that says \u201c"_s +
                                          said + u"\u201d. Try again later."_s,
                                      QString(), MsgIcon::None});
    }
    // A missing form with an empty page text, or a form without its log table, gets only the
    // generic message.
    if (!page.formFound || !page.tableFound)
        return failed(report);

    // A portal whose next-page link leads back to a page already read would be read round and
    // round, the rows growing without end. The first page of a check is the one that finds the
    // fields empty. The page read last, read again, is a second page-complete event of that
    // page (or a next-page click that did not take): nothing to do with it here.
    if (pagesRead && !page.rows.isEmpty()) {
        // All three fields are empty only before the first page has taken anything, so the memory
        // of an earlier check is dropped here as well as by reset().
        if (f.mstrMonthKey.isEmpty() && f.mstrCacheFile.isEmpty() && f.mstrRows.isEmpty())
            pagesRead->clear();
        // The key is the row count's hash with each row's cells folded in, so two pages with the
        // same rows get the same key. A key equal to the last one is a repeat and changes nothing.
        // A key seen earlier, but not last, means the pager has come round, and the check fails.
        size_t key = qHash(page.rows.size());
        for (const QStringList &cells : page.rows)
            key = qHashRange(cells.begin(), cells.end(), key);
        if (pagesRead->hasLast && pagesRead->last == key)
            return {LogPageOutcome::Repeated, false};
        if (pagesRead->pages.contains(key))
            return failed(report);
        pagesRead->pages.insert(key);
        pagesRead->last = key;
        pagesRead->hasLast = true;
    }

    // The first page names the month and the cache file.
    if (f.mstrMonthKey.isEmpty() && !page.rows.isEmpty()) {
        // A first row with no cells cannot give a month.
        if (page.rows.first().isEmpty())
            return failed(report);
        const std::optional<QString> key = monthKeyFrom(page.rows.first().first());
        if (!key)
            return failed(report);
        f.mstrMonthKey = *key;
    }
    // The file is named once per check, from the month key, billed or unbilled, the user name and
    // the line, so each phone line gets a file of its own.
    if (f.mstrCacheFile.isEmpty() && f.mblnCachingEnabled)
        f.mstrCacheFile =
            cacheFolder() + cacheFileName(f.mstrMonthKey, unbilled, f.mstrUserName, f.mstrLine);
    if (f.mblnCachingEnabled && f.mstrCachedRows.isEmpty() && QFileInfo::exists(f.mstrCacheFile)) {
        QString error;
        // Read at most once per check, while nothing has been read from it yet.
        QString cached = ReadFileData(f.mstrCacheFile, true, &error);
        // An unreadable cache file stops the check; it is left as it is.
        if (!error.isEmpty())
            return failed(report);
        f.mstrCachedRows = std::move(cached);
    }

    // Each row goes in front of those read before it, so the rows end up oldest first. The
    // cell texts are escaped as they enter the row text: page text never becomes markup.
    QList<QString> pageRows;
    pageRows.reserve(page.rows.size());
    bool cacheMet = false;
    bool shortRow = false;
    UsageRow row;
    // The loop stops at the first row with fewer than six cells, or at the first row whose text is
    // already somewhere in the cached text. The rows taken before the stop are kept.
    for (const QStringList &cells : page.rows) {
        if (cells.size() < 6) {
            shortRow = true;
            break;
        }
        for (int i = 0; i < 6; ++i)
            row.cells[i] = escapeCellText(cells[i]);
        QString text = rowText(row);
        if (f.mblnCachingEnabled && f.mstrCachedRows.contains(text)) {
            cacheMet = true;
            break;
        }
        pageRows.append(std::move(text));
    }
    // The total length is summed first, so that the new row text is reserved once.
    qsizetype length = 0;
    for (const QString &r : pageRows)
        length += r.size();
    QString taken;
    taken.reserve(length + f.mstrRows.size());
    // Traced: page one gives rows A, B, so mstrRows becomes "BA". Page two gives C, D, so mstrRows
    // becomes "DCBA".
    for (auto it = pageRows.crbegin(); it != pageRows.crend(); ++it)
        taken += *it;
    taken += f.mstrRows;
    f.mstrRows = std::move(taken);
    // Counted before the short-row check, so lastPageRows reports the rows merged even when the
    // page then fails.
    const int rowsTaken = int(pageRows.size());
    if (shortRow)
        return failed(report);

    if (!page.pagerFound)
        return failed(report);
    // Once a cached row is met, no further page is needed. Otherwise a next-page element must
    // exist, and only an "A" tag, in either case, leads to another page. Any other tag ends the
    // log here.
    if (!cacheMet) {
        if (!page.nextFound)
            return failed(report);
        if (page.nextTagName.toUpper() == u"A")
            return {LogPageOutcome::NextPage, true, rowsTaken};
    }

    if (f.mblnCachingEnabled) {
        // The cached rows are older, so they go in front. The whole text, old and new, is written
        // back.
        f.mstrRows = f.mstrCachedRows + f.mstrRows;
        // A failed write has shown its own message; the report is built all the same.
        SaveFileData(f.mstrCacheFile, f.mstrRows, true);
    }
    // The sink is called before Finished is returned, so the report is built from mstrRows as
    // merged here.
    sink.GrabbingFinished();
    return {LogPageOutcome::Finished, false, rowsTaken};
}

void LogReader::ReadLogPage(const FramePath &frame, std::function<void(LogPageOutcome)> done,
                            bool retry)
{
    // Without a selector function, the unbilled form is read.
    const bool unbilled = m_unbilledSelected ? m_unbilledSelected() : true;
    const LogPageQuery query = logPageQuery(unbilled);
    // Captured together with a QPointer: the answer is ignored if the reader is gone or reset()
    // ran in the meantime.
    const quint64 generation = m_generation;
    QPointer<LogReader> self(this);
    auto report = [done](LogPageOutcome outcome) {
        if (done)
            done(outcome);
    };
    m_document.readLogPage(frame, query, [=, this](const LogPageRead &page) {
        if (!self || m_generation != generation)
            return;
        const LogPageStep step =
            processLogPage(m_fields, page, unbilled, m_sink, &m_pagesRead, m_report);
        // A repeat keeps the row count and pager text of the page as it was first read.
        if (step.outcome != LogPageOutcome::Repeated) {
            m_lastRows = step.rowsTaken;
            m_lastPagerText = page.pagerText;
        }
        // A repeat triggers a click only on a retry and only while the next element is a link.
        // After the click, the caller hears Repeated, not NextPage.
        if (step.outcome == LogPageOutcome::Repeated && retry && page.nextFound &&
            page.nextTagName.toUpper() == u"A") {
            clickNext(frame, query, LogPageOutcome::Repeated, report);
            return;
        }
        if (!step.clickNext) {
            report(step.outcome);
            return;
        }
        clickNext(frame, query, LogPageOutcome::NextPage, report);
    });
}

// Keeps the clicks at least m_nextClickInterval apart, measured from the start of the previous
// click. With an interval of 60 ms and 20 ms since the last click, the click waits 40 ms. The
// first click of a reader has an invalid timer and goes at once.
void LogReader::clickNext(const FramePath &frame, const LogPageQuery &query, LogPageOutcome outcome,
                          std::function<void(LogPageOutcome)> report)
{
    const quint64 generation = m_generation;
    QPointer<LogReader> self(this);
    auto click = [=, this] {
        if (!self || m_generation != generation)
            return;
        // The timer restarts when a click is sent, not when it is answered.
        m_sinceClick.start();
        m_document.clickAt(frame, query.formName, query.pagerTablePath + query.nextElementPath,
                           [=, this](bool ok) {
                               if (!self || m_generation != generation)
                                   return;
                               if (!ok) {
                                   // A failed click shows the generic data error and then reports
                                   // Failed.
                                   failed(m_report);
                                   report(LogPageOutcome::Failed);
                                   return;
                               }
                               report(outcome);
                           });
    };
    const qint64 wait = m_nextClickInterval > 0 && m_sinceClick.isValid()
                            ? m_nextClickInterval - m_sinceClick.elapsed()
                            : 0;
    // The timer is tied to this object, and the click checks the generation again when it fires.
    if (wait <= 0)
        click();
    else
        QTimer::singleShot(int(wait), this, click);
}

} // namespace bw
