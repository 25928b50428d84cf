/*
 * Wires the main window, the tray icon, the desktop notifier and the Monitor together, and decides
 * when the program keeps running in the tray. The constructor creates the notifier, monitor and
 * tray as children, then connects tray actions, monitor signals and window signals between them.
 * refresh() pushes the monitor's status and settings to the tray after every statusChanged. An
 * event filter on the main window's close event either leaves the program running in the tray,
 * telling the user once, or quits it.
 */
#include "monitorapp.h"

#include "autostart.h"
#include "backgroundcheck.h"
#include "desktopnotifier.h"
#include "frmmain.h"
#include "messages.h"
#include "monitor.h"
#include "monitorsettingsdialog.h"
#include "outputfile.h"
#include "portalprofile.h"
#include "settingsstore.h"
#include "trayicon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTimer>

namespace bw {

namespace {

// A stored flag, so the "keeps watching" notice is shown only the first time.
const QString kToldKey = QStringLiteral("Monitor/ToldAboutTray");

} // namespace

MonitorApp::MonitorApp(frmMain &window, std::unique_ptr<BackgroundCheck> check, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_store(openSettingsStore())
    , m_check(std::move(check))
{
    // The notifier must exist before the Monitor, which takes it by reference; the fallback is set
    // only once the tray exists.
    m_notifier = new DesktopNotifier(QDBusConnection::sessionBus(), this);
    m_monitor = new Monitor(*m_check, *m_notifier, *m_store, this);
    m_tray = new TrayIcon(this);
    m_notifier->setFallback(&m_tray->systemTrayIcon());

    connect(m_monitor, &Monitor::statusChanged, this, &MonitorApp::refresh);
    connect(m_monitor, &Monitor::checkingChanged, m_tray, &TrayIcon::setChecking);
    connect(m_notifier, &Notifier::clicked, this, &MonitorApp::notificationClicked);
    connect(m_tray, &TrayIcon::checkNowRequested, m_monitor, &Monitor::checkNow);
    connect(m_tray, &TrayIcon::showReportRequested, this, &MonitorApp::showReport);
    connect(m_tray, &TrayIcon::openRequested, this, &MonitorApp::openWindow);
    connect(m_tray, &TrayIcon::pauseToggled, m_monitor, &Monitor::setPaused);
    connect(m_tray, &TrayIcon::settingsRequested, this, &MonitorApp::editSettings);
    connect(m_tray, &TrayIcon::quitRequested, this, &MonitorApp::quit);
    connect(&m_window, &frmMain::monitorSettingsRequested, this, &MonitorApp::editSettings);
    // Once the person has answered the portal in the window, the tray stops asking for them.
    // Queued: the window's check lets go of the portal profile first.
    connect(&m_window, &frmMain::portalCheckSucceeded, m_monitor, &Monitor::personAnswered,
            Qt::QueuedConnection);
    m_window.installEventFilter(this);
}

MonitorApp::~MonitorApp()
{
    m_window.removeEventFilter(this);
}

bool MonitorApp::start(bool startInTray)
{
    // refresh() runs before the monitor starts, so the tray shows the stored status before the
    // first tick.
    refresh();
    m_monitor->start();
    // Without a tray there is nothing to start into: the window shows.
    return !(startInTray && trayShown());
}

bool MonitorApp::trayShown() const
{
    return m_monitor->settings().trayIcon && QSystemTrayIcon::isSystemTrayAvailable();
}

bool MonitorApp::keepRunningInTray() const
{
    // Only the autoCheck choice matters here, not the pause. m_quitting makes quit() close the
    // window without staying in the tray.
    return !m_quitting && trayShown() && m_monitor->settings().autoCheck;
}

void MonitorApp::refresh()
{
    const MonitorSettings &s = m_monitor->settings();
    m_tray->setStatus(m_monitor->status(), s.firstThreshold(), m_monitor->scheduleText());
    m_tray->setPaused(s.paused, s.autoCheck && m_monitor->canCheckAutomatically());
    m_tray->setVisible(trayShown());
    // With a tray, closing a window (the settings dialog opened from the tray, say) must not
    // end the program; closing the main window decides for itself (eventFilter).
    QApplication::setQuitOnLastWindowClosed(!trayShown());
}

bool MonitorApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Close) {
        const bool keep = keepRunningInTray();
        // With a tray, quit-on-last-window-closed is off, so closing the main window must quit
        // explicitly. The zero-delay timer lets the close event finish first.
        if (!keep && trayShown())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // The flag is stored and synced before notifying, so the notice is not repeated after a
        // restart.
        if (keep && !m_store->value(kToldKey).toBool()) {
            m_store->setValue(kToldKey, true);
            syncPrivately(*m_store);
            m_notifier->notify(QStringLiteral("Bandwatch keeps watching"),
                               QStringLiteral("Bandwatch runs on in the tray and checks your "
                                              "usage every %1 h. Quit it from the tray menu.")
                                   .arg(m_monitor->settings().intervalHours));
        }
    }
    return QObject::eventFilter(watched, event);
}

void MonitorApp::openWindow()
{
    // showNormal() restores a minimized window; show() alone would leave it minimized.
    if (m_window.isMinimized())
        m_window.showNormal();
    else
        m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

void MonitorApp::notificationClicked()
{
    // While the portal needs the person the window is where they check; a report would stand
    // in their way.
    if (m_monitor->status().needsPerson)
        openWindow();
    else
        showReport();
}

void MonitorApp::showReport()
{
    openWindow();
    const QString entry = m_monitor->status().cacheEntry;
    // The message appears both when the status has no cache entry and when the window cannot show
    // the entry it has.
    if (entry.isEmpty() || !m_window.showCacheReport(entry)) {
        showMessage(QStringLiteral("The report of the last check needs the cache: tick \"Enable "
                                   "Cache\" and check again."),
                    MsgIcon::Information);
    }
}

void MonitorApp::editSettings()
{
    MonitorSettings current = m_monitor->settings();
    // Autostart is read from the system, not the stored choice, so the dialog shows the real
    // state.
    current.autostart = autostartEnabled();
    QWidget *parent = m_window.isVisible() ? &m_window : nullptr;
    MonitorSettingsDialog dialog(current, m_monitor->canCheckAutomatically(),
                                 QSystemTrayIcon::isSystemTrayAvailable(), parent);
    dialog.setForgetSignIn([](QString *error) { return PortalProfile::forget(error); });
    // Keeps the dialog's running indicator current while it is open. The dialog is the
    // connection's context, so the connection ends with it.
    const auto checking = [this, &dialog] {
        dialog.setCheckRunning(m_window.isCheckRunning() || m_monitor->isChecking());
    };
    checking();
    connect(m_monitor, &Monitor::checkingChanged, &dialog, checking);
    if (dialog.exec() != QDialog::Accepted)
        return;
    MonitorSettings chosen = dialog.settings();
    if (chosen.autostart != autostartEnabled()) {
        QString error;
        if (!setAutostart(chosen.autostart, QCoreApplication::applicationFilePath(), &error)) {
            // When autostart cannot be changed, the saved choice reverts to the real state.
            chosen.autostart = autostartEnabled();
            showMessage(error, MsgIcon::Warning);
        }
    }
    m_monitor->setSettings(chosen);
    // Without the tray a hidden window would leave nothing to reach Bandwatch by.
    if (!trayShown() && !m_window.isVisible())
        openWindow();
}

void MonitorApp::quit()
{
    // Setting m_quitting first makes the close event filter quit instead of keeping the program in
    // the tray.
    m_quitting = true;
    if (m_window.isVisible())
        m_window.close(); // saves the window's settings
    QApplication::quit();
}

} // namespace bw
