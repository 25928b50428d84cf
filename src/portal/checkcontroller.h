#pragma once

#include "checkfields.h"
#include "grabbingsink.h"
#include "messages.h"
#include "portaldocument.h"
#include "portalinputs.h"
#include "portalwalk.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>
#include <utility>

namespace bw {

// The limits of one check.
struct CheckOptions
{
    int pageTimeoutMs = 30000; // a page, or a step of the walk, that takes longer ends the check
    int pageLimit = 1000;      // log pages read at most; a pager that goes on ends the check
    // The least time between two next-page clicks, so that the web engine's guard against
    // navigation floods (about 200 a frame in 10 s) never drops one.
    int nextClickIntervalMs = 60;
    // A next-page click that brought no page within this time is made again (after twice the
    // time, then four times...), so many times at most before the check ends; the page time
    // limit still applies.
    int nextClickRetryMs = 2000;
    int nextClickRetries = 8;
    // How long a person may take to answer a portal page the walk does not know (a one-time
    // code, a notice) in the browser before the check ends. 0: nobody is there to answer (a
    // background or command-line check), so such a page ends the check at once.
    int handOverLimitMs = 0;
};

// Where a check is, for the words and numbers the window shows.
enum class CheckStage
{
    Idle,
    Connecting,
    SigningIn,
    OpeningServices,
    OpeningUsageView,
    Querying,
    ReadingLog,
    WaitingForPerson,
    Finished,
};

struct CheckProgress
{
    CheckStage stage = CheckStage::Idle;
    QString site;
    QString userName;
    int page = 0;      // log pages read
    int pageCount = 0; // the pager's count of pages; 0 while unknown
    qint64 records = 0;

    // One line for the window: "Reading page 3 of 24 of the usage log: 60 records so far".
    QString text() const;
};

// Runs one portal check on a document: the walk and its log reader, a time limit on every step
// and page, the page limit, paced and retried next-page clicks, progress and cancel. Every check
// ends exactly once: succeeded() (the report was handed to the sink), failed() with the one
// message that says why, or cancelled(); finished() follows each. A check that does not succeed
// writes no cache file. No window: the document's events come in through documentComplete() and
// loadFailed(), from whatever browser page the document drives.
class CheckController final : public QObject, private GrabbingSink
{
    Q_OBJECT
public:
    CheckController(PortalDocument &document, CheckFields &fields, PortalInputSource inputs,
                    GrabbingSink &sink, QObject *parent = nullptr);
    ~CheckController() override;

    // Starts a check of siteHost ("host[:port]"); a check still running is cancelled first
    // (without its signals). The per-check fields are used as the caller left them.
    void start(const QString &siteHost, const CheckOptions &options = {});
    // Ends the running check at once: answers on their way are dropped, the page is left blank.
    void cancel();
    bool isRunning() const { return m_running; }
    // The browser is the person's: the walk waits for a page it knows.
    bool isHandedOver() const { return m_handedOver; }
    // The last check ended because the portal asked for something only a person can answer
    // and nobody was there (CheckOptions::handOverLimitMs 0).
    bool personNeeded() const { return m_personNeeded; }
    const CheckProgress &progress() const { return m_progress; }
    PortalWalk &walk() { return m_walk; }

    // The document's page-complete event.
    void documentComplete(bool topLevel, const QString &address);
    // The document could not load address; reason in words ("the connection was refused").
    void loadFailed(const QString &address, const QString &reason);

    // "Page 3 of 24" in a pager's text → (3, 24).
    static std::optional<std::pair<int, int>> pagerPosition(const QString &pagerText);
    static Message unreachableMessage(const QString &site, const QString &reason);
    static Message timeoutMessage(const QString &site, int seconds, CheckStage stage);
    static Message pageLimitMessage(const QString &site, int pages);
    static Message clicksNotTakenMessage(const QString &site, int page);
    static Message personNeededMessage();
    static Message handOverTimeoutMessage(const QString &site, int minutes);

Q_SIGNALS:
    void progressChanged(const bw::CheckProgress &progress);
    void succeeded();
    void failed(const bw::Message &message);
    void cancelled();
    void finished();
    // The portal showed a page the walk does not know, and the browser is now the person's
    // (address: that page); handOverEnded() follows when the walk carries on or the check ends.
    void handOverStarted(const QString &address);
    void handOverEnded();

private:
    void GrabbingFinished() override;
    void fail(const Message &message, bool stopPage = false);
    void end();
    void stateEntered(int state);
    void logPageDone(LogPageOutcome outcome);
    void armPageTimer();
    void pageTimedOut();
    void retryTimedOut();
    void setStage(CheckStage stage);
    void onPersonNeeded(const QString &address);
    void endHandOver();

    PortalDocument &m_document;
    CheckFields &m_fields;
    GrabbingSink &m_sink;
    PortalWalk m_walk;
    CheckOptions m_options;
    CheckProgress m_progress;
    QTimer m_pageTimer;
    QTimer m_retryTimer;
    QTimer m_handOverTimer;
    int m_retries = 0;
    bool m_running = false;
    bool m_handedOver = false;
    bool m_personNeeded = false;
};

} // namespace bw
