#pragma once

#include "checkfields.h"
#include "grabbingsink.h"
#include "messages.h"
#include "portaldocument.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace bw {

enum class LogPageOutcome
{
    NextPage,     // the next log page was asked for
    Finished,     // rows merged, cache written, GrabbingFinished called
    NotAvailable, // the portal has no data for the month (message shown)
    Failed,       // a page element was missing (message shown); rows so far stay in mstrRows
    Escaped,      // the page could not be read at all; StartGrab shows its own message
    Repeated,     // the page read last, read again (a second page-complete of one page): no
                  // action; on a retry, the next-page element was clicked once more
};

// Where failures of a check go: a message box by default, a check controller when one runs.
using FailureReport = std::function<void(const Message &)>;

// The pages of one check seen so far, so that a pager leading back to a page already read ends
// the check, while a page-complete event that comes twice for one page is let pass.
struct LogPageMemory
{
    QSet<size_t> pages;
    size_t last = 0;
    bool hasLast = false;
    void clear() { *this = {}; }
};

// What reading one log page decided, apart from talking to the browser.
struct LogPageStep
{
    LogPageOutcome outcome = LogPageOutcome::Finished;
    bool clickNext = false; // outcome NextPage: click the next-page element
    int rowsTaken = 0;      // rows of the page put into mstrRows
};

// Reads the portal's usage log into row text, one page per ReadLogPage: month key and cache file
// from the first page, cached rows from the cache file, stop at the first row already cached,
// paging, then the merge, the cache write and GrabbingFinished.
class LogReader final : public QObject
{
    Q_OBJECT
public:
    LogReader(PortalDocument &document, CheckFields &fields, GrabbingSink &sink,
              std::function<bool()> unbilledSelected, QObject *parent = nullptr);

    // Reads the page in frame; done (optional) reports how it ended, after any message. retry:
    // the next page asked for has not come (a click the browser dropped), so the page read last
    // has its next-page element clicked once more (outcome Repeated).
    void ReadLogPage(const FramePath &frame, std::function<void(LogPageOutcome)> done = {},
                     bool retry = false);

    // Forgets answers still on their way from the browser (a new check has started).
    void reset()
    {
        ++m_generation;
        m_pagesRead.clear();
        m_lastRows = 0;
        m_lastPagerText.clear();
    }

    // Where failure messages go (a message box when unset).
    void setFailureReport(FailureReport report) { m_report = std::move(report); }
    // The least time between two clicks on the next-page element. The web engine drops a
    // frame's navigations beyond about 200 in 10 s without a word, which would stall a long
    // log on a fast portal. 0: click at once.
    void setNextClickInterval(int ms) { m_nextClickInterval = ms; }

    // Rows taken from the page read last, and its pager text.
    int lastPageRows() const { return m_lastRows; }
    const QString &lastPagerText() const { return m_lastPagerText; }

    // The page elements of the log: LogForm, LogTable, PagerTable and the next-page element.
    static LogPageQuery logPageQuery(bool unbilled);

    // The work on one page read from the browser: messages, fields, cache file, the merge and
    // GrabbingFinished (except the click on the next page, which the caller makes). No browser.
    // pagesRead, when given, remembers the pages of the check, so that a pager leading back to a
    // page already read ends the check instead of reading in a circle for ever.
    // report: where a failure message goes (a message box when empty).
    static LogPageStep processLogPage(CheckFields &fields, const LogPageRead &page, bool unbilled,
                                      GrabbingSink &sink, LogPageMemory *pagesRead = nullptr,
                                      const FailureReport &report = {});

    // "15-03-2009 10:22:11" → "2009-03"; empty when the text holds no "-"; nullopt when the
    // text before its first blank does not split into day, month and year.
    static std::optional<QString> monthKeyFrom(const QString &firstCellText);

private:
    PortalDocument &m_document;
    CheckFields &m_fields;
    GrabbingSink &m_sink;
    std::function<bool()> m_unbilledSelected;
    void clickNext(const FramePath &frame, const LogPageQuery &query, LogPageOutcome outcome,
                   std::function<void(LogPageOutcome)> report);

    quint64 m_generation = 0;
    LogPageMemory m_pagesRead;
    FailureReport m_report;
    int m_nextClickInterval = 0;
    QElapsedTimer m_sinceClick;
    int m_lastRows = 0;
    QString m_lastPagerText;
};

} // namespace bw
