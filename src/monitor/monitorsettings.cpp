/*
 * Reads and writes the monitor's choices under the store's Monitor group, parses and formats the
 * threshold list, and tells whether a password is remembered. Loading starts from the struct's
 * defaults and replaces each field only when its stored value parses and is in range, so a damaged
 * value reads as the default. thresholdsText() writes the ", "-joined text that parseThresholds()
 * reads back.
 */
#include "monitorsettings.h"
#include "outputfile.h"

#include "secretstore.h"
#include "settingsstore.h"

#include <QSettings>

#include <algorithm>

namespace bw {

namespace {

const QString kGroup = QStringLiteral("Monitor");

QString key(const char *name)
{
    // For example, key("Paused") gives "Monitor/Paused".
    return kGroup + QLatin1Char('/') + QLatin1String(name);
}

bool readBool(QSettings &store, const char *name, bool fallback)
{
    const QVariant v = store.value(key(name));
    if (!v.isValid())
        return fallback;
    // Reading through text accepts both a bool written by setValue and a hand-edited "1" or " TRUE
    // ". Any other text keeps the fallback.
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return fallback;
}

} // namespace

MonitorSettings loadMonitorSettings(QSettings &store)
{
    MonitorSettings s;
    s.autoCheck = readBool(store, "AutoCheck", s.autoCheck);
    bool ok = false;
    // Going through toString accepts both int and string variants; for example, "30" is out of
    // range and keeps 6.
    const int interval = store.value(key("IntervalHours")).toString().toInt(&ok);
    if (ok && interval >= MonitorSettings::kMinInterval &&
        interval <= MonitorSettings::kMaxInterval)
        s.intervalHours = interval;
    const QVariant thresholds = store.value(key("Thresholds"));
    if (thresholds.isValid()) {
        // An unquoted comma in the file reads back as a list.
        const QString text = thresholds.typeId() == QMetaType::QStringList
                                 ? thresholds.toStringList().join(QLatin1Char(','))
                                 : thresholds.toString();
        // Threshold text that does not parse leaves the default {80, 100}.
        if (const auto parsed = parseThresholds(text))
            s.thresholds = *parsed;
    }
    s.trayIcon = readBool(store, "TrayIcon", s.trayIcon);
    s.autostart = readBool(store, "Autostart", s.autostart);
    s.dailyAlert = readBool(store, "DailyAlert", s.dailyAlert);
    s.paused = readBool(store, "Paused", s.paused);
    return s;
}

void saveMonitorSettings(QSettings &store, const MonitorSettings &s)
{
    store.setValue(key("AutoCheck"), s.autoCheck);
    store.setValue(key("IntervalHours"), s.intervalHours);
    store.setValue(key("Thresholds"), thresholdsText(s.thresholds));
    store.setValue(key("TrayIcon"), s.trayIcon);
    store.setValue(key("Autostart"), s.autostart);
    store.setValue(key("DailyAlert"), s.dailyAlert);
    store.setValue(key("Paused"), s.paused);
    syncPrivately(store);
}

std::optional<QList<int>> parseThresholds(const QString &text, QString *error)
{
    QList<int> values;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString &raw : parts) {
        // For example, " 85 % " becomes "85". Empty parts are skipped, so "80,,100" or a trailing
        // comma parse, and "" gives an empty list.
        const QString part = raw.trimmed().remove(QLatin1Char('%')).trimmed();
        if (part.isEmpty())
            continue;
        bool ok = false;
        const int value = part.toInt(&ok);
        // A single bad entry rejects the whole text, not just that entry.
        if (!ok || value < 1 || value > 999) {
            if (error)
                *error =
                    QStringLiteral("\"%1\" is not a percent from 1 to 999.").arg(raw.trimmed());
            return std::nullopt;
        }
        values.append(value);
    }
    // For example, "100, 80, 80" becomes {80, 100}.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

QString thresholdsText(const QList<int> &thresholds)
{
    QStringList parts;
    for (int t : thresholds)
        parts.append(QString::number(t));
    return parts.join(QStringLiteral(", "));
}

bool passwordRemembered(QSettings &store)
{
    // The remember flag must be exactly 1; when a secret store exists, the flag alone is enough.
    StoredSettings v;
    loadSettings(store, v);
    // With a keyring the file keeps no password: the remember flag says one is kept there.
    return v.chkSavePassword == 1 && (!v.txtPassword.isEmpty() || secretStore() != nullptr);
}

} // namespace bw
