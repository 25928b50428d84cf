#pragma once

#include <QDateTime>

namespace bw {

// The time seen by code that depends on "today" (the unbilled query's date range, the bill's
// remaining days). Tests install a fixed clock.
class Clock
{
public:
    virtual ~Clock();
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

// The process-wide clock: the system clock unless a test installed another (not owned;
// nullptr restores the system clock).
const Clock &clock();
void setClock(const Clock *clock);

// A clock that stands still at a given moment.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime at)
        : m_at(std::move(at))
    {}
    QDateTime now() const override { return m_at; }
    void set(QDateTime at) { m_at = std::move(at); }

private:
    QDateTime m_at;
};

} // namespace bw
