/*
 * Drives one portal check and makes sure it ends once. start resets the progress, arms the page
 * timer and starts PortalWalk; the walk's stateEntered and logPageDone signals then advance the
 * stage, re-arm the page timer and start the retry timer for next-page clicks. Every ending,
 * through GrabbingFinished, fail or cancel, first calls end(), which clears m_running, stops the
 * three timers and the walk and ends any hand-over; handlers return early once m_running is false,
 * directly or through fail, so late events do nothing. A page the walk does not know either fails
 * the check at once or hands the browser to the person under its own timer.
 */
#include "checkcontroller.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace bw {

QString CheckProgress::text() const
{
    // Page numbers shown are one-based: with page 2 and pageCount 24 the text reads "Reading page
    // 3 of 24". The count is shown only when it is greater than page, so an unknown count of 0 is
    // left out. Numbers use the C locale.
    switch (stage) {
    case CheckStage::Idle:
        return QString();
    case CheckStage::Connecting:
        return u"Connecting to "_s + site + u"\u2026"_s;
    case CheckStage::SigningIn:
        return u"Signing in as "_s + userName + u"\u2026"_s;
    case CheckStage::OpeningServices:
        return u"Opening My Services\u2026"_s;
    case CheckStage::OpeningUsageView:
        return u"Opening the usage view\u2026"_s;
    case CheckStage::Querying:
        return u"Asking for the usage log\u2026"_s;
    case CheckStage::ReadingLog: {
        const QLocale c = QLocale::c();
        QString out = u"Reading page "_s + QString::number(page + 1);
        if (pageCount > page)
            out += u" of "_s + QString::number(pageCount);
        return out + u" of the usage log: "_s + c.toString(records) +
               (records == 1 ? u" record so far"_s : u" records so far"_s);
    }
    case CheckStage::WaitingForPerson:
        return u"Waiting for you to finish the portal's page\u2026"_s;
    case CheckStage::Finished:
        return u"Usage log read: "_s + QLocale::c().toString(records) +
               (records == 1 ? u" new record."_s : u" new records."_s);
    }
    return QString();
}

CheckController::CheckController(PortalDocument &document, CheckFields &fields,
                                 PortalInputSource inputs, GrabbingSink &sink, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_fields(fields)
    , m_sink(sink)
    , m_walk(document, fields, std::move(inputs), *this, this)
{
    // Each timer fires once and is restarted explicitly by the step that needs it.
    m_pageTimer.setSingleShot(true);
    m_retryTimer.setSingleShot(true);
    m_handOverTimer.setSingleShot(true);
    connect(&m_handOverTimer, &QTimer::timeout, this, [this] {
        // The limit is rounded up to whole minutes: 90000 ms gives 2 minutes.
        fail(handOverTimeoutMessage(m_progress.site, (m_options.handOverLimitMs + 59999) / 60000),
             true);
    });
    connect(&m_walk, &PortalWalk::personNeeded, this, &CheckController::onPersonNeeded);
    connect(&m_pageTimer, &QTimer::timeout, this, &CheckController::pageTimedOut);
    connect(&m_retryTimer, &QTimer::timeout, this, &CheckController::retryTimedOut);
    connect(&m_walk, &PortalWalk::stateEntered, this, &CheckController::stateEntered);
    connect(&m_walk, &PortalWalk::logPageDone, this, &CheckController::logPageDone);
    // Failures the walk reports go through fail without blanking the page, so the portal's page
    // stays in view.
    m_walk.setFailureReport([this](const Message &message) { fail(message); });
}

CheckController::~CheckController() = default;

void CheckController::start(const QString &siteHost, const CheckOptions &options)
{
    // A running check is ended without its signals, so the old check emits no failed, cancelled or
    // finished.
    if (m_running)
        end();
    m_options = options;
    // Both are clamped to at least 1, so a zero or negative option cannot give a zero time limit
    // or a limit of no pages.
    m_options.pageTimeoutMs = std::max(1, m_options.pageTimeoutMs);
    m_options.pageLimit = std::max(1, m_options.pageLimit);
    m_walk.reader().setNextClickInterval(m_options.nextClickIntervalMs);
    m_progress = CheckProgress{};
    m_progress.site = siteHost;
    m_progress.userName = m_fields.mstrUserName;
    m_retries = 0;
    m_personNeeded = false;
    m_running = true;
    // The stage is set and the page timer armed before the walk starts, so reaching the start page
    // is timed too.
    setStage(CheckStage::Connecting);
    armPageTimer();
    m_walk.start(siteHost);
}

void CheckController::cancel()
{
    if (!m_running)
        return;
    end();
    // The page is blanked after end() so nothing still loading can reach the stopped walk.
    m_document.Navigate(u"about:blank"_s);
    Q_EMIT cancelled();
    Q_EMIT finished();
}

void CheckController::end()
{
    m_running = false;
    m_pageTimer.stop();
    m_retryTimer.stop();
    m_walk.stop();
    endHandOver();
}

void CheckController::endHandOver()
{
    m_handOverTimer.stop();
    // The timer is stopped either way, but handOverEnded is emitted only when a hand-over was on.
    if (!m_handedOver)
        return;
    m_handedOver = false;
    Q_EMIT handOverEnded();
}

void CheckController::onPersonNeeded(const QString &address)
{
    if (!m_running)
        return;
    // With nobody to answer, the check fails at once; m_personNeeded stays set until the next
    // start, for personNeeded().
    if (m_options.handOverLimitMs <= 0) {
        m_personNeeded = true;
        fail(personNeededMessage(), true);
        return;
    }
    // The person may take their time; the hand-over limit replaces the page limit.
    m_pageTimer.stop();
    m_retryTimer.stop();
    m_handedOver = true;
    m_handOverTimer.start(m_options.handOverLimitMs);
    setStage(CheckStage::WaitingForPerson);
    Q_EMIT handOverStarted(address);
}

void CheckController::fail(const Message &message, bool stopPage)
{
    if (!m_running)
        return;
    end();
    // A page that hangs would go on loading; other failures leave the portal's page in view.
    if (stopPage)
        m_document.Navigate(u"about:blank"_s);
    Q_EMIT failed(message);
    Q_EMIT finished();
}

void CheckController::GrabbingFinished()
{
    if (!m_running)
        return;
    end();
    // The rows taken in this check: those of the last page are not counted yet.
    m_progress.records =
        m_fields.mstrRows.count(u"<TR>"_s) - m_fields.mstrCachedRows.count(u"<TR>"_s);
    // Records now hold the count of new rows taken (120 rows against 100 cached gives 20) before
    // the sink gets the report and succeeded() and finished() follow.
    setStage(CheckStage::Finished);
    m_sink.GrabbingFinished();
    Q_EMIT succeeded();
    Q_EMIT finished();
}

void CheckController::documentComplete(bool topLevel, const QString &address)
{
    if (!m_running)
        return;
    // Page events are passed to the walk only while a check runs.
    m_walk.DocumentComplete(topLevel, address);
}

void CheckController::loadFailed(const QString &, const QString &reason)
{
    // A page the person opened that fails is theirs to leave; the check goes on waiting.
    if (m_handedOver)
        return;
    // Any other load failure ends the check with the reason in words and a blank page.
    fail(unreachableMessage(m_progress.site, reason), true);
}

void CheckController::setStage(CheckStage stage)
{
    m_progress.stage = stage;
    Q_EMIT progressChanged(m_progress);
}

void CheckController::armPageTimer()
{
    m_pageTimer.start(m_options.pageTimeoutMs);
}

void CheckController::stateEntered(int state)
{
    if (!m_running)
        return;
    // A new walk state means the walk carries on, so a hand-over ends and the page limit restarts
    // for the new step. States outside 2 to 5 leave the stage as it was.
    endHandOver();
    armPageTimer();
    switch (state) {
    case 2:
        setStage(CheckStage::SigningIn);
        break;
    case 3:
        setStage(CheckStage::OpeningServices);
        break;
    case 4:
        setStage(CheckStage::OpeningUsageView);
        break;
    case 5:
        setStage(CheckStage::Querying);
        break;
    default:
        break;
    }
}

void CheckController::logPageDone(LogPageOutcome outcome)
{
    if (!m_running)
        return;
    switch (outcome) {
    case LogPageOutcome::NextPage: {
        ++m_progress.page;
        m_progress.records += m_walk.reader().lastPageRows();
        if (const auto position = pagerPosition(m_walk.reader().lastPagerText()))
            m_progress.pageCount = position->second;
        // A page that arrived means the click was taken, so the retry count starts again.
        m_retries = 0;
        // With the default limit of 1000, the check fails once the 1000th page has been read.
        if (m_progress.page >= m_options.pageLimit) {
            fail(pageLimitMessage(m_progress.site, m_progress.page), true);
            return;
        }
        armPageTimer();
        // The page timer is re-armed for the next page and the retry timer starts at its base
        // wait.
        m_retryTimer.start(m_options.nextClickRetryMs);
        setStage(CheckStage::ReadingLog);
        break;
    }
    case LogPageOutcome::Repeated:
        // A second event of one page, or a click made again: the page timer keeps running.
        if (!m_retryTimer.isActive())
            m_retryTimer.start(m_options.nextClickRetryMs);
        break;
    case LogPageOutcome::Finished:
        // GrabbingFinished has ended the check.
        break;
    case LogPageOutcome::NotAvailable:
    case LogPageOutcome::Failed:
    case LogPageOutcome::Escaped:
        // The reader or the walk has reported the failure, which ended the check.
        break;
    }
}

void CheckController::retryTimedOut()
{
    if (!m_running)
        return;
    // With a 2000 ms base, the waits after each retry are 4000, 8000, 16000 and 32000 ms, then
    // stay at 32000; with 8 retries allowed, the ninth timeout ends the check.
    if (++m_retries > m_options.nextClickRetries) {
        fail(clicksNotTakenMessage(m_progress.site, m_progress.page + 1), true);
        return;
    }
    m_walk.retryLogPage();
    // Each click made again restarts a load that may only be slow, so the waits grow.
    m_retryTimer.start(m_options.nextClickRetryMs << std::min(m_retries, 4));
}

void CheckController::pageTimedOut()
{
    // Seconds are rounded up: 30000 ms gives 30, 1500 ms gives 2.
    fail(timeoutMessage(m_progress.site, (m_options.pageTimeoutMs + 999) / 1000, m_progress.stage),
         true);
}

std::optional<std::pair<int, int>> CheckController::pagerPosition(const QString &pagerText)
{
    // Case and spacing may vary; the pattern is built once and shared by every call.
    static const QRegularExpression pattern(u"Page\\s+(\\d+)\\s+of\\s+(\\d+)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(pagerText);
    if (!match.hasMatch())
        return std::nullopt;
    bool okPage = false, okCount = false;
    const int page = match.captured(1).toInt(&okPage);
    const int count = match.captured(2).toInt(&okCount);
    // Numbers too large for an int, a page below 1 or a page past the count ("Page 5 of 3") give
    // none.
    if (!okPage || !okCount || page < 1 || count < page)
        return std::nullopt;
    return std::make_pair(page, count);
}

Message CheckController::unreachableMessage(const QString &site, const QString &reason)
{
    return Message{u"Bandwatch cannot reach the portal "_s + site + u": "_s + reason +
                       u". Check the portal chosen in the list and your internet connection, "
                       u"then try again."_s,
                   QString(), MsgIcon::Warning};
}

Message CheckController::timeoutMessage(const QString &site, int seconds, CheckStage stage)
{
    QString during;
    switch (stage) {
    // Each stage names the step that was waited on; the stages of the log reading share one
    // wording.
    case CheckStage::Idle:
    case CheckStage::Connecting:
        during = u"to open its start page"_s;
        break;
    case CheckStage::SigningIn:
        during = u"to sign in"_s;
        break;
    case CheckStage::OpeningServices:
    case CheckStage::OpeningUsageView:
        during = u"to open the usage view"_s;
        break;
    case CheckStage::Querying:
        during = u"to show the usage log"_s;
        break;
    case CheckStage::ReadingLog:
    case CheckStage::WaitingForPerson:
    case CheckStage::Finished:
        during = u"to show the next page of the usage log"_s;
        break;
    }
    return Message{u"The portal "_s + site + u" took more than "_s + QString::number(seconds) +
                       u" seconds "_s + during +
                       u", so the check was stopped and nothing was saved. The portal may be "
                       u"busy or your connection slow: try again later."_s,
                   QString(), MsgIcon::Warning};
}

Message CheckController::pageLimitMessage(const QString &site, int pages)
{
    return Message{u"The portal "_s + site + u" kept offering further pages of the usage log, "_s +
                       u"so the check was stopped after "_s + QLocale::c().toString(pages) +
                       u" pages and nothing was saved. Try again later."_s,
                   QString(), MsgIcon::Warning};
}

Message CheckController::clicksNotTakenMessage(const QString &site, int page)
{
    return Message{u"The portal "_s + site + u" did not open page "_s + QString::number(page) +
                       u" of the usage log, so the check was stopped and nothing was saved. "
                       u"Try again later."_s,
                   QString(), MsgIcon::Warning};
}

Message CheckController::personNeededMessage()
{
    // This text also heads the tray's tooltip, and tooltipText compares a stored error with it to
    // word the person-needed failure.
    return Message{u"The portal needs you: open Bandwatch and check once"_s, QString(),
                   MsgIcon::Warning};
}

Message CheckController::handOverTimeoutMessage(const QString &site, int minutes)
{
    // "minute" is singular only for exactly 1.
    return Message{u"The page of the portal "_s + site + u" was not finished within "_s +
                       QString::number(minutes) + (minutes == 1 ? u" minute"_s : u" minutes"_s) +
                       u", so the check was stopped and nothing was saved. Check again when you "
                       u"can answer the portal."_s,
                   QString(), MsgIcon::Warning};
}

} // namespace bw
