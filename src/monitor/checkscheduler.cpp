/*
 * Decides on each timer tick whether an automatic check should start, from the saved History, the
 * interval and whether a check is running. poll() may set a catch-up time after a start-up or
 * wake. started() and finished() or finishedNeedingPerson() bracket one check and update History.
 * due() reads History to plan the next time: the last attempt plus either the interval or the
 * backoff. nextCheck() reports the same plan for display without changing any state.
 */
#include "checkscheduler.h"

#include <algorithm>

namespace bw {

void CheckScheduler::setActive(bool active)
{
    // An unchanged value returns early, so the per-tick setActive() call keeps the catch-up time
    // and wake detection intact.
    if (m_active == active)
        return;
    m_active = active;
    // With m_activeSince cleared, the next poll sets it to that tick's time, so with no past
    // attempt a check is due at once.
    m_catchUpAt.reset();
    m_activeSince = QDateTime();
    m_lastPoll = QDateTime(); // the next tick decides afresh, as at start-up
}

void CheckScheduler::setIntervalHours(int hours)
{
    // For example, 0 hours becomes 3600 s and 30 hours becomes 86400 s.
    m_intervalSeconds = qint64(std::clamp(hours, 1, 24)) * 3600;
}

qint64 CheckScheduler::retrySeconds(int failures)
{
    qint64 wait = kFirstRetrySeconds;
    // Trace: 1 failure gives 900 s, 3 give 3600 s, and 8 reach 115200 s, which is capped to 86400.
    // The loop stops once the cap is reached, so a large count cannot overflow.
    for (int i = 1; i < failures && wait < kMaxRetrySeconds; ++i)
        wait *= 2;
    return std::min(wait, kMaxRetrySeconds);
}

std::optional<QDateTime> CheckScheduler::due() const
{
    if (!m_active)
        return std::nullopt;
    const QDateTime &last = m_history.lastAttempt;
    // When no attempt has ever been made, the result is a value holding an invalid time rather
    // than nullopt. poll() reads that as due now, and nextCheck() reads it as nothing planned.
    if (!last.isValid())
        return m_activeSince.isValid() ? m_activeSince : QDateTime();
    const qint64 wait =
        m_history.failuresInRow > 0 ? retrySeconds(m_history.failuresInRow) : m_intervalSeconds;
    return last.addSecs(wait);
}

bool CheckScheduler::poll(const QDateTime &now)
{
    if (!m_active) {
        m_lastPoll = now;
        return false;
    }
    // A last attempt "in the future" means the clock was set back: count from now instead.
    if (m_history.lastAttempt.isValid() && m_history.lastAttempt > now.addSecs(kTickSeconds))
        m_history.lastAttempt = now;
    if (!m_activeSince.isValid())
        m_activeSince = now;

    // For example, a tick 240 s after the previous one exceeds the 180 s gap and counts as a wake.
    const bool resumed = !m_lastPoll.isValid() || m_lastPoll.secsTo(now) > kWakeGapSeconds;
    m_lastPoll = now;
    // The poll time is recorded even while running, so a long check is not taken for sleep.
    if (m_running)
        return false;

    const std::optional<QDateTime> dueAt = due();
    // The dereference is sound because due() returns nullopt only when inactive, and that case
    // returned above.
    const bool isDue = !dueAt->isValid() || *dueAt <= now;
    // A catch-up is set only once, so later ticks keep returning false until a tick at or after
    // now + 120 s.
    if (resumed && isDue && !m_catchUpAt)
        m_catchUpAt = now.addSecs(kCatchUpSeconds);
    if (m_catchUpAt)
        return *m_catchUpAt <= now;
    return isDue;
}

void CheckScheduler::started(const QDateTime &now)
{
    m_running = true;
    m_catchUpAt.reset();
    m_history.lastAttempt = now;
}

bool CheckScheduler::finished(bool ok)
{
    m_running = false;
    if (ok) {
        m_history.lastSuccess = m_history.lastAttempt;
        m_history.failuresInRow = 0;
        return false;
    }
    ++m_history.failuresInRow;
    // This is an equality test, so only the third failure in a row reports; later failures return
    // false.
    return m_history.failuresInRow == kFailuresToReport;
}

void CheckScheduler::finishedNeedingPerson()
{
    m_running = false;
    // Nothing is set as a success, but with the count at 0, due() plans lastAttempt + interval.
    m_history.failuresInRow = 0;
}

std::optional<QDateTime> CheckScheduler::nextCheck() const
{
    if (!m_active || m_running)
        return std::nullopt;
    // The catch-up time comes first because poll() starts the check then.
    if (m_catchUpAt)
        return m_catchUpAt;
    const std::optional<QDateTime> dueAt = due();
    if (!dueAt || !dueAt->isValid())
        return std::nullopt;
    return dueAt;
}

} // namespace bw
