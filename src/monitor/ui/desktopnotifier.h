#pragma once

#include "notifier.h"

#include <QDBusConnection>
#include <QPointer>
#include <QSet>

class QSystemTrayIcon;

namespace bw {

// Notifications through the freedesktop Notifications service on the session bus, with a
// "Show report" default action; where no such service answers, the tray icon's balloon.
// A click on either emits clicked().
class DesktopNotifier final : public Notifier
{
    Q_OBJECT

public:
    static constexpr const char *kService = "org.freedesktop.Notifications";
    static constexpr const char *kPath = "/org/freedesktop/Notifications";

    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject *parent = nullptr);
    ~DesktopNotifier() override;

    // The balloon fallback (not owned; may be null: then a notification without a service is
    // written to standard error).
    void setFallback(QSystemTrayIcon *tray);

    void notify(const QString &summary, const QString &body) override;

Q_SIGNALS:
    // A notification went out (for tests): through the service or, failing that, the balloon.
    void delivered(bool throughService);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);

private:
    void fallback(const QString &summary, const QString &body);

    QDBusConnection m_bus;
    QPointer<QSystemTrayIcon> m_tray;
    QSet<uint> m_sent;
};

} // namespace bw
