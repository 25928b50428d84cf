/*
 * Sends notifications as Notify calls to the freedesktop service on the given bus. When the bus is
 * not connected or the call fails, it falls back to the tray balloon or standard error. Each
 * returned notification id is kept in m_sent, so an ActionInvoked signal with the default action
 * for one of those ids emits clicked(). Balloon clicks reach clicked() through the connection made
 * in setFallback().
 */
#include "desktopnotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QSystemTrayIcon>
#include <QVariantMap>

#include <cstdio>

namespace bw {

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject *parent)
    : Notifier(parent)
    , m_bus(std::move(bus))
{
    if (m_bus.isConnected()) {
        // The subscription happens only here; without a connected bus at construction, only
        // balloon clicks can emit clicked().
        m_bus.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kService),
                      QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    }
}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::setFallback(QSystemTrayIcon *tray)
{
    // Dropping the old tray's connections stops its balloon clicks from emitting clicked() twice
    // or for a replaced tray.
    if (m_tray)
        disconnect(m_tray, nullptr, this, nullptr);
    m_tray = tray;
    if (m_tray)
        connect(m_tray, &QSystemTrayIcon::messageClicked, this, &Notifier::clicked);
}

void DesktopNotifier::notify(const QString &summary, const QString &body)
{
    // The service may be started on demand by the bus: asking is the only way to know.
    if (!m_bus.isConnected()) {
        fallback(summary, body);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                       QLatin1String(kService), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.bandwatch.Bandwatch"));
    // The arguments follow the Notify signature: app name, replaces-id 0 for a new notification,
    // icon, summary, body, actions as key/label pairs, hints, and timeout -1 for the server's
    // default.
    call << QStringLiteral("Bandwatch") << uint(0) << QStringLiteral("org.bandwatch.Bandwatch")
         << summary << body << QStringList{QStringLiteral("default"), QStringLiteral("Show report")}
         << hints << int(-1);
    // Asynchronous: a slow notification daemon must not hold the program up.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // summary and body are captured by value, so the fallback can still show them after notify()
    // has returned.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, summary, body] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            fallback(summary, body);
            return;
        }
        m_sent.insert(reply.value());
        Q_EMIT delivered(true);
    });
}

void DesktopNotifier::fallback(const QString &summary, const QString &body)
{
    if (m_tray && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->showMessage(summary, body, QSystemTrayIcon::Information);
    } else {
        std::fprintf(stderr, "%s: %s\n", qPrintable(summary), qPrintable(body));
    }
    Q_EMIT delivered(false);
}

void DesktopNotifier::onActionInvoked(uint id, const QString &action)
{
    // Ids not in m_sent, such as other programs' notifications, are ignored, as is any action
    // other than the default one.
    if (m_sent.contains(id) && action == QLatin1String("default"))
        Q_EMIT clicked();
}

} // namespace bw
