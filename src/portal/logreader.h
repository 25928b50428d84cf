#pragma once

#include "checkfields.h"
#include "grabbingsink.h"
#include "portaldocument.h"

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
};

// What reading one log page decided, apart from talking to the browser.
struct LogPageStep
{
    LogPageOutcome outcome = LogPageOutcome::Finished;
    bool clickNext = false; // outcome NextPage: click the next-page element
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

    // Reads the page in frame; done (optional) reports how it ended, after any message.
    void ReadLogPage(const FramePath &frame, std::function<void(LogPageOutcome)> done = {});

    // Forgets answers still on their way from the browser (a new check has started).
    void reset()
    {
        ++m_generation;
        m_pagesRead.clear();
    }

    // The page elements of the log: LogForm, LogTable, PagerTable and the next-page element.
    static LogPageQuery logPageQuery(bool unbilled);

    // The work on one page read from the browser: messages, fields, cache file, the merge and
    // GrabbingFinished (except the click on the next page, which the caller makes). No browser.
    // pagesRead, when given, remembers the pages of the check, so that a pager leading back to a
    // page already read ends the check instead of reading in a circle for ever.
    static LogPageStep processLogPage(CheckFields &fields, const LogPageRead &page, bool unbilled,
                                      GrabbingSink &sink, QSet<size_t> *pagesRead = nullptr);

    // "15-03-2009 10:22:11" → "2009-03"; empty when the text holds no "-"; nullopt when the
    // text before its first blank does not split into day, month and year.
    static std::optional<QString> monthKeyFrom(const QString &firstCellText);

private:
    PortalDocument &m_document;
    CheckFields &m_fields;
    GrabbingSink &m_sink;
    std::function<bool()> m_unbilledSelected;
    quint64 m_generation = 0;
    QSet<size_t> m_pagesRead;
};

} // namespace bw
