// The automatic check schedule, driven minute by minute through simulated days: the interval,
// the catch-up after sleep, no second check while one runs, and the back-off after failures.
#include "checkscheduler.h"

#include <gtest/gtest.h>

#include <QList>

#include <deque>

using namespace bw;

namespace {

// A fixed start in UTC, so every case's minute offsets map to the same instants whatever the
// machine's time zone.
const QDateTime kStart(QDate(2026, 3, 10), QTime(8, 0), Qt::UTC);

// A span of minutes with no ticks at all, as when the machine sleeps: simulate neither finishes a
// check nor polls inside it.
struct Sleep
{
    int from; // minutes after the start: no ticks from here ...
    int to;   // ... until here
};

struct Case
{
    const char *name;
    int intervalHours;
    // The history the scheduler starts with, as minutes relative to the start (nullopt: none).
    std::optional<int> lastAttempt;
    // Failures already counted when the scheduler starts; with 3, the next check waits the
    // 60-minute retry pause, as in the restart case below.
    int failuresInRow;
    QList<Sleep> sleeps;
    int checkMinutes;         // how long each check takes
    std::deque<bool> results; // each check's outcome in turn; then success
    // Last simulated minute, inclusive.
    int endMinute;
    QList<int> expectedStarts; // minutes after the start
};

// Ticks once a minute (none while asleep); a check finishes checkMinutes after it started.
QList<int> simulate(const Case &c)
{
    CheckScheduler s;
    s.setIntervalHours(c.intervalHours);
    CheckScheduler::History h;
    if (c.lastAttempt)
        h.lastAttempt = kStart.addSecs(qint64(*c.lastAttempt) * 60);
    h.failuresInRow = c.failuresInRow;
    s.restore(h);
    s.setActive(true);

    std::deque<bool> results = c.results;
    QList<int> starts;
    // -1 while no check runs; otherwise the minute at which the running check ends.
    int finishAt = -1; // none while no check runs
    for (int minute = 0; minute <= c.endMinute; ++minute) {
        // A check whose end falls inside a sleep finishes on the first awake minute, because the
        // finish test below uses >=.
        const bool asleep = std::any_of(c.sleeps.begin(), c.sleeps.end(), [&](const Sleep &z) {
            return minute >= z.from && minute < z.to;
        });
        if (asleep)
            continue;
        const QDateTime now = kStart.addSecs(qint64(minute) * 60);
        // The finish is handled before the poll, so a check can start on the very minute the
        // previous one ends: with checkMinutes 70, the check started at 2 ends at 72, and the next
        // one starts at 72.
        if (finishAt >= 0 && minute >= finishAt) {
            bool ok = true;
            // Once the listed results run out, every further check succeeds.
            if (!results.empty()) {
                ok = results.front();
                results.pop_front();
            }
            s.finished(ok);
            finishAt = -1;
        }
        if (s.poll(now)) {
            // poll must not report a due check while the scheduler still counts one as running.
            EXPECT_FALSE(s.isRunning()) << c.name << ": a check started while one runs";
            s.started(now);
            starts.append(minute);
            finishAt = minute + c.checkMinutes;
        }
    }
    return starts;
}

TEST(CheckScheduler, RunsChecksWhenDue)
{
    // Worked examples: with no history, the first check comes 2 minutes after the start. After a
    // sleep over due times, the catch-up also comes 2 minutes after the wake (300 to 302). After a
    // failure, the retry pause replaces the interval even when it is longer (107 + 120 = 227 with
    // a 60-minute interval). Three earlier failures and a last attempt at -10 give -10 + 60 = 50.
    // A last attempt in the future counts from minute 0, so the next check is at 60.
    const Case cases[] = {
        {"first run: soon after start, then every interval",
         1,
         std::nullopt,
         0,
         {},
         1,
         {},
         150,
         {2, 62, 122}},
        {"not due at start: waits for the interval", 1, -30, 0, {}, 1, {}, 100, {30, 90}},
        {"missed while the program was off: one check soon after start",
         1,
         -300,
         0,
         {},
         1,
         {},
         100,
         {2, 62}},
        {"asleep over several due times: one catch-up after the wake",
         1,
         std::nullopt,
         0,
         {{10, 300}},
         1,
         {},
         400,
         {2, 302, 362}},
        {"asleep with nothing due: the schedule goes on as planned",
         6,
         std::nullopt,
         0,
         {{10, 100}},
         1,
         {},
         400,
         {2, 362}},
        {"a check longer than the interval: the next waits for its end",
         1,
         std::nullopt,
         0,
         {},
         70,
         {},
         200,
         {2, 72, 142}},
        {"failures back off: 15, 30, 60, 120, 240 minutes",
         6,
         std::nullopt,
         0,
         {},
         1,
         {false, false, false, false, false, false},
         480,
         {2, 17, 47, 107, 227, 467}},
        {"a success ends the back-off",
         1,
         std::nullopt,
         0,
         {},
         1,
         {false, false, true},
         170,
         {2, 17, 47, 107, 167}},
        {"back-off outlasts a short interval",
         1,
         std::nullopt,
         0,
         {},
         1,
         {false, false, false, false, false},
         240,
         {2, 17, 47, 107, 227}},
        {"failures counted before a restart keep backing off",
         6,
         -10,
         3,
         {},
         1,
         {false},
         300,
         {50, 170}},
        {"a last attempt in the future (clock set back) counts from now",
         1,
         600,
         0,
         {},
         1,
         {},
         130,
         {60, 120}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(simulate(c), c.expectedStarts) << c.name;
}

TEST(CheckScheduler, InactiveOrPausedRunsNothing)
{
    CheckScheduler s;
    s.setIntervalHours(1);
    for (int minute = 0; minute < 300; ++minute)
        EXPECT_FALSE(s.poll(kStart.addSecs(minute * 60)));
    // While inactive, the scheduler also reports no next check.
    EXPECT_FALSE(s.nextCheck());

    // Switched on later: the first check comes soon after, not at once and not never.
    s.setActive(true);
    // Switched on at minute 300, it is not due at once but 2 minutes later, at 302.
    EXPECT_FALSE(s.poll(kStart.addSecs(300 * 60)));
    ASSERT_TRUE(s.nextCheck());
    EXPECT_EQ(*s.nextCheck(), kStart.addSecs(302 * 60));
    EXPECT_TRUE(s.poll(kStart.addSecs(302 * 60)));
}

TEST(CheckScheduler, ReportsTheThirdFailureInARowOnce)
{
    CheckScheduler s;
    s.setActive(true);
    QList<bool> told;
    // Three failures give true on the third only; the fourth and fifth stay silent. The success
    // resets the count, so the last three failures report again on their third.
    for (bool ok : {false, false, false, false, false, true, false, false, false}) {
        s.started(kStart);
        told.append(s.finished(ok));
    }
    EXPECT_EQ(told, (QList<bool>{false, false, true, false, false, false, false, false, true}));
    // The count restarted at the success, so it is 3, not 8.
    EXPECT_EQ(s.history().failuresInRow, 3);
}

TEST(CheckScheduler, RetryPauseDoublesUpToADay)
{
    // The pause is 15 minutes for one failure and doubles with each further one: 7 failures give
    // 15 × 2^6 = 960 minutes = 16 hours; 8 would give 32 hours and are held to 24.
    const std::pair<int, qint64> cases[] = {{1, 15 * 60},   {2, 30 * 60},   {3, 3600},
                                            {7, 16 * 3600}, {8, 24 * 3600}, {50, 24 * 3600}};
    for (const auto &[failures, seconds] : cases)
        EXPECT_EQ(CheckScheduler::retrySeconds(failures), seconds) << failures;
}

} // namespace
