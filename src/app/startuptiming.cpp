/*
 * Prints, once, the time from the start of main() to the main window's first paint, then ends the
 * program when asked.
 */
#include "startuptiming.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>

namespace bw {

StartupTiming::StartupTiming(const QElapsedTimer &sinceStart, bool quitWhenShown, QObject *parent)
    : QObject(parent)
    , m_sinceStart(sinceStart)
    , m_quit(quitWhenShown)
{}

bool StartupTiming::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_reported && event->type() == QEvent::Paint) {
        m_reported = true;
        // After this paint has been handled the window is on screen.
        QTimer::singleShot(0, this, [this] {
            std::printf("main window shown after %lld ms\n",
                        static_cast<long long>(m_sinceStart.elapsed()));
            std::fflush(stdout);
            if (m_quit)
                QCoreApplication::exit(0);
        });
    }
    // The paint is passed on, not consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace bw
