#pragma once

#include "alertrules.h"
#include "backgroundcheck.h"
#include "checkscheduler.h"
#include "monitorsettings.h"
#include "usagestatus.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QSettings;

namespace bw {

class Notifier;

// Keeps watch: runs the automatic checks when the scheduler says so, turns each outcome into
// the usage status the tray shows and into alerts, and remembers what it needs across restarts
// (choices, schedule history, raised alerts, the last status) in the settings store. A check
// that stops at a page only the person can answer is told at once, once, until a check gets
// through; it is retried at the usual interval, not backed off from as a failure.
class Monitor final : public QObject
{
    Q_OBJECT

public:
    // store must outlive the monitor.
    Monitor(BackgroundCheck &check, Notifier &notifier, QSettings &store,
            QObject *parent = nullptr);
    ~Monitor() override;

    // Starts the tick timer and takes the first tick.
    void start();

    const MonitorSettings &settings() const { return m_settings; }
    void setSettings(const MonitorSettings &settings);
    void setPaused(bool paused);

    // Automatic checks need a remembered password; by default the settings' flag tells.
    bool canCheckAutomatically() const;
    void setPasswordCheck(std::function<bool()> remembered)
    {
        m_remembered = std::move(remembered);
    }
    // On, not paused and with a remembered password.
    bool automaticChecksRunning() const;

    const UsageStatus &status() const { return m_status; }
    const CheckScheduler &scheduler() const { return m_scheduler; }
    bool isChecking() const { return m_scheduler.isRunning(); }

    // A check now, whatever the schedule ("Check now"); false when one is running already.
    bool checkNow();
    // The user's own check in the window got through the portal's pages: the person has been
    // there. Ends the "portal needs you" mark and, with automatic checks on, checks at once to
    // show whether they now get through (a remembered device) or still need the person.
    void personAnswered();
    // One timer tick (public so that tests drive time themselves).
    void tick();

    // A line for the tooltip about the automatic checks (next check, paused, needs password).
    QString scheduleText() const;

Q_SIGNALS:
    void statusChanged();
    void checkingChanged(bool checking);

private:
    void applySchedule();
    void runCheck();
    void onFinished(const CheckOutcome &outcome);
    void saveHistory();

    BackgroundCheck &m_check;
    Notifier &m_notifier;
    QSettings &m_store;
    MonitorSettings m_settings;
    CheckScheduler m_scheduler;
    AlertMemory m_alerts;
    UsageStatus m_status;
    QTimer m_timer;
    std::function<bool()> m_remembered;
};

} // namespace bw
