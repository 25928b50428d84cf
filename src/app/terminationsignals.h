#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace bw {

// Turns SIGTERM, SIGINT and SIGHUP (a logout closes the session with SIGHUP) into a call on the
// event loop, so that the program can end as its Close button ends it. The handler only writes
// the signal's number to a pipe (all a signal handler may safely do); the pipe's read end wakes
// the event loop, which runs the callback. One instance at a time; the destructor restores the
// default handling.
class TerminationSignals final : public QObject
{
public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal,
                                QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up (the signals then end the program
    // the usual way).
    bool isActive() const { return m_notifier != nullptr; }

private:
    void readPipe();

    std::function<void(int)> m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace bw
