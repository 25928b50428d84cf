#pragma once

#include <QObject>

#include <memory>

class QSettings;

namespace bw {

class BackgroundCheck;
class DesktopNotifier;
class Monitor;
class TrayIcon;
class frmMain;

// Puts the monitor on the desktop: the tray icon and its menu, the notifications, the settings
// dialog and autostart, and what closing the main window means while automatic checks are on.
class MonitorApp final : public QObject
{
    Q_OBJECT

public:
    MonitorApp(frmMain &window, std::unique_ptr<BackgroundCheck> check, QObject *parent = nullptr);
    ~MonitorApp() override;

    // Starts the schedule; with startInTray the main window stays hidden (when a tray exists).
    // Returns whether the main window should be shown.
    bool start(bool startInTray);

    Monitor &monitor() { return *m_monitor; }
    TrayIcon &tray() { return *m_tray; }
    DesktopNotifier &notifier() { return *m_notifier; }

    void notificationClicked();
    void openWindow();
    void showReport();
    void editSettings();
    void quit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    bool trayShown() const;
    bool keepRunningInTray() const;

    frmMain &m_window;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<BackgroundCheck> m_check;
    DesktopNotifier *m_notifier = nullptr;
    Monitor *m_monitor = nullptr;
    TrayIcon *m_tray = nullptr;
    bool m_quitting = false;
};

} // namespace bw
