/*
 * Runs the automatic checks. A QTimer ticks every kTickSeconds into tick(), which asks
 * CheckScheduler whether a check is due and starts BackgroundCheck through runCheck(). The check's
 * finished signal reaches onFinished(). There it updates the scheduler, turns the outcome into the
 * stored UsageStatus and any notifications, and saves both. Settings, alert memory, status and
 * schedule history are read from the QSettings store at construction and written back as they
 * change, so a restart resumes the same schedule.
 */
#include "monitor.h"
#include "outputfile.h"

#include "backgroundcheck.h"
#include "clock.h"
#include "notifier.h"

#include <QLocale>
#include <QSettings>

namespace bw {

namespace {

// Prefix for the History keys, which gives keys such as "MonitorSchedule/LastAttempt".
const QString kHistory = QStringLiteral("MonitorSchedule/");

} // namespace

Monitor::Monitor(BackgroundCheck &check, Notifier &notifier, QSettings &store, QObject *parent)
    : QObject(parent)
    , m_check(check)
    , m_notifier(notifier)
    , m_store(store)
{
    m_settings = loadMonitorSettings(store);
    m_alerts.load(store);
    m_status = UsageStatus::load(store);
    CheckScheduler::History h;
    // An absent or unparsable value gives an invalid QDateTime, which the scheduler reads as no
    // attempt yet. A missing count reads as 0.
    h.lastAttempt = QDateTime::fromString(
        store.value(QString(kHistory + QLatin1String("LastAttempt"))).toString(), Qt::ISODate);
    h.lastSuccess = QDateTime::fromString(
        store.value(QString(kHistory + QLatin1String("LastSuccess"))).toString(), Qt::ISODate);
    h.failuresInRow = store.value(QString(kHistory + QLatin1String("FailuresInRow"))).toInt();
    m_scheduler.restore(h);

    m_timer.setInterval(int(CheckScheduler::kTickSeconds * 1000));
    connect(&m_timer, &QTimer::timeout, this, &Monitor::tick);
    connect(&m_check, &BackgroundCheck::finished, this, &Monitor::onFinished);
}

Monitor::~Monitor() = default;

void Monitor::start()
{
    applySchedule();
    m_timer.start();
    // The first tick runs at once rather than one tick later. The scheduler has no previous poll
    // yet, so this tick counts as a wake and an overdue check waits kCatchUpSeconds.
    tick();
}

bool Monitor::canCheckAutomatically() const
{
    // A check installed through setPasswordCheck replaces the lookup in the store.
    return m_remembered ? m_remembered() : passwordRemembered(m_store);
}

bool Monitor::automaticChecksRunning() const
{
    return m_settings.autoCheck && !m_settings.paused && canCheckAutomatically();
}

void Monitor::applySchedule()
{
    m_scheduler.setIntervalHours(m_settings.intervalHours);
    m_scheduler.setActive(automaticChecksRunning());
}

void Monitor::setSettings(const MonitorSettings &settings)
{
    // The comparison is made before m_settings is overwritten, and only a threshold change
    // triggers an immediate tick.
    const bool alertsChanged = settings.thresholds != m_settings.thresholds;
    m_settings = settings;
    saveMonitorSettings(m_store, m_settings);
    applySchedule();
    Q_EMIT statusChanged();
    if (alertsChanged)
        tick();
}

void Monitor::setPaused(bool paused)
{
    if (m_settings.paused == paused)
        return;
    // Going through setSettings saves the pause and reapplies the schedule.
    MonitorSettings s = m_settings;
    s.paused = paused;
    setSettings(s);
}

void Monitor::tick()
{
    // The password may have been remembered or forgotten in the main window meanwhile.
    syncPrivately(m_store);
    // Activity is re-evaluated on every tick, since the remembered password can change outside the
    // monitor. setActive() ignores an unchanged value.
    m_scheduler.setActive(automaticChecksRunning());
    if (!m_scheduler.poll(clock().now()))
        return;
    // The scheduler keeps its catch-up time until started(), so the next tick's poll returns true
    // again.
    if (m_check.isBusy())
        return; // the user's own check is on: ask again on the next tick
    runCheck();
}

bool Monitor::checkNow()
{
    // This bypasses the schedule but still refuses while either kind of check is on.
    if (m_scheduler.isRunning() || m_check.isBusy())
        return false;
    runCheck();
    return true;
}

void Monitor::personAnswered()
{
    if (!m_status.needsPerson)
        return;
    m_status.needsPerson = false;
    m_status.save(m_store);
    Q_EMIT statusChanged();
    if (automaticChecksRunning())
        checkNow();
}

void Monitor::runCheck()
{
    m_scheduler.started(clock().now());
    // History is saved before the check begins, so the attempt time is stored even if the program
    // ends during the check.
    saveHistory();
    Q_EMIT checkingChanged(true);
    m_check.start();
}

void Monitor::onFinished(const CheckOutcome &outcome)
{
    // A finished signal arriving while the scheduler runs no check, as from a check not started by
    // runCheck(), changes nothing.
    if (!m_scheduler.isRunning())
        return; // not a check of ours
    // needsPerson counts only on a failed outcome; an ok outcome takes the normal path.
    const bool needsPerson = !outcome.ok && outcome.needsPerson;
    bool tellFailures = false;
    if (needsPerson)
        m_scheduler.finishedNeedingPerson();
    else
        tellFailures = m_scheduler.finished(outcome.ok);
    saveHistory();
    const QDateTime now = clock().now();
    const QDate today = now.date();

    if (outcome.ok) {
        // Without a month key from the outcome, the current month is used in year-month form.
        const QString month = outcome.monthKey.isEmpty() ? today.toString(QStringLiteral("yyyy-MM"))
                                                         : outcome.monthKey;
        UsageStatus status = usageFromRows(outcome.rows, month, m_store, today);
        status.cacheEntry = outcome.cacheEntry;
        status.lastCheck = now;
        // Only a known usage replaces the status; the alerts are evaluated against the new
        // reading, and m_alerts is saved after it.
        if (status.known) {
            m_status = status;
            const QList<Alert> alerts = evaluateAlerts(
                m_status.reading(today), m_settings.thresholds, m_settings.dailyAlert, m_alerts);
            m_alerts.save(m_store);
            for (const Alert &alert : alerts)
                m_notifier.notify(alert.summary, alert.body);
        } else {
            // The rows could not be read into a report: keep the last usage, show why.
            m_status.lastCheck = now;
            m_status.lastError = status.lastError;
            m_status.needsPerson = false; // the check got past the portal's pages
        }
    } else {
        m_status.lastCheck = now;
        m_status.lastError =
            outcome.error.isEmpty() ? QStringLiteral("the check failed") : outcome.error;
        // The notification goes out only on the change into the needsPerson state.
        if (needsPerson) {
            // Said once: the checks that meet the same page after it add nothing until the
            // person has been there, which a check that gets through shows.
            if (!m_status.needsPerson)
                m_notifier.notify(QStringLiteral("Bandwatch: the portal needs you"),
                                  personNeededText());
            m_status.needsPerson = true;
        } else if (tellFailures) {
            m_notifier.notify(
                QStringLiteral("Bandwatch: automatic checks are failing"),
                QStringLiteral("The last %1 checks failed: %2\nBandwatch keeps trying, less "
                               "often.")
                    .arg(CheckScheduler::kFailuresToReport)
                    .arg(m_status.lastError));
        }
    }
    // The status is saved on every path, including a result that could not be read.
    m_status.save(m_store);
    Q_EMIT checkingChanged(false);
    Q_EMIT statusChanged();
}

void Monitor::saveHistory()
{
    const CheckScheduler::History &h = m_scheduler.history();
    m_store.setValue(QString(kHistory + QLatin1String("LastAttempt")),
                     h.lastAttempt.toString(Qt::ISODate));
    m_store.setValue(QString(kHistory + QLatin1String("LastSuccess")),
                     h.lastSuccess.toString(Qt::ISODate));
    m_store.setValue(QString(kHistory + QLatin1String("FailuresInRow")), h.failuresInRow);
    syncPrivately(m_store);
}

QString Monitor::scheduleText() const
{
    // Running is tested first, so a check started by checkNow() also shows as "Checking now".
    if (m_scheduler.isRunning())
        return QStringLiteral("Checking now…");
    if (!m_settings.autoCheck)
        return QStringLiteral("Automatic checks are off");
    if (!canCheckAutomatically())
        return QStringLiteral("Automatic checks need a remembered password");
    if (m_settings.paused)
        return QStringLiteral("Automatic checks paused");
    const std::optional<QDateTime> next = m_scheduler.nextCheck();
    // nullopt here means the scheduler has no time planned yet, for instance before its first tick
    // has set its start time.
    if (!next)
        return QStringLiteral("Next check soon");
    return QStringLiteral("Next check: ") + QLocale().toString(*next, QLocale::ShortFormat);
}

} // namespace bw
