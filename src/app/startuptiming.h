#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace bw {

// Reports, on standard output, how long the program took from the start of main() to the first
// paint of its main window ("main window shown after N ms"). Installed only when the variable
// BANDWATCH_STARTUP_REPORT is set; with the value "quit" the program then ends at once, which is
// how the start-up benchmark runs it.
class StartupTiming final : public QObject
{
public:
    StartupTiming(const QElapsedTimer &sinceStart, bool quitWhenShown, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer m_sinceStart;
    bool m_quit;
    bool m_reported = false;
};

} // namespace bw
