#pragma once

#include <QDateTime>

#include <optional>

namespace bw {

// When the automatic checks run. Plain logic: the caller passes the wall-clock time (the clock
// seam) on every timer tick and reports each check's start and end.
//
// - A check runs one interval after the last attempt began.
// - After n failures in a row the next attempt waits 15 min * 2^(n-1), at most a day, instead:
//   a portal or network that is down is not asked again every few minutes, yet a short
//   outage is retried well before a long interval is over.
// - Ticks are expected every kTickSeconds. A gap much longer than that means the machine was
//   asleep (the timer does not run meanwhile) and so does the first tick after start-up: when a
//   check fell due in that time, one check runs kCatchUpSeconds later (the network needs a
//   moment after a wake), however many intervals were missed.
// - Never two at once: nothing starts while a check is running.
class CheckScheduler final
{
public:
    static constexpr qint64 kTickSeconds = 60;
    // How late a tick may come before it counts as a wake.
    static constexpr qint64 kWakeGapSeconds = 3 * kTickSeconds;
    static constexpr qint64 kCatchUpSeconds = 120;
    static constexpr qint64 kFirstRetrySeconds = 15 * 60;
    static constexpr qint64 kMaxRetrySeconds = 24 * 3600;
    // Failures in a row after which the user is told.
    static constexpr int kFailuresToReport = 3;

    // What outlives the program (kept in the settings).
    struct History
    {
        QDateTime lastAttempt; // start of the last check, automatic or not
        QDateTime lastSuccess;
        int failuresInRow = 0;
        bool operator==(const History &) const = default;
    };

    // Whether checks run by themselves (on, not paused) and how often.
    void setActive(bool active);
    void setIntervalHours(int hours);
    bool isActive() const { return m_active; }

    void restore(const History &history) { m_history = history; }
    const History &history() const { return m_history; }

    // One timer tick: true when a check should start now. The caller then starts it and calls
    // started(), or, when it cannot (another check is on), just asks again on the next tick.
    bool poll(const QDateTime &now);

    void started(const QDateTime &now);
    // Returns true when this failure is the kFailuresToReport-th in a row (tell the user once).
    bool finished(bool ok);
    // The check stopped at a page only the person can answer. Not a failure to retry soon: a
    // retry meets the same page until the person has been there (and may make the portal send
    // another code). The portal did answer, so a run of failures ends; the next attempt waits
    // one interval.
    void finishedNeedingPerson();
    bool isRunning() const { return m_running; }

    // When the next automatic check is planned; nullopt while inactive or running.
    std::optional<QDateTime> nextCheck() const;

    // The pause after n failures in a row (n >= 1).
    static qint64 retrySeconds(int failures);

private:
    std::optional<QDateTime> due() const;

    bool m_active = false;
    qint64 m_intervalSeconds = 6 * 3600;
    History m_history;
    bool m_running = false;
    QDateTime m_lastPoll;
    QDateTime m_activeSince;
    std::optional<QDateTime> m_catchUpAt;
};

} // namespace bw
