#pragma once

#include <QList>
#include <QString>

#include <optional>

class QSettings;

namespace bw {

// What the user chooses for the tray, the automatic checks and the alerts. Kept in the
// settings file's "Monitor" section, beside the windows' own keys.
struct MonitorSettings
{
    static constexpr int kMinInterval = 1;
    static constexpr int kMaxInterval = 24;

    bool autoCheck = false;
    int intervalHours = 6; // kMinInterval..kMaxInterval
    // Percents of the plan's limit, ascending, no repeats.
    QList<int> thresholds{80, 100};
    bool trayIcon = true;
    bool autostart = false;
    bool dailyAlert = false;
    // "Pause automatic checks" in the tray menu; survives a restart like the other choices.
    bool paused = false;

    // The lowest threshold: where the tray icon turns amber (100 when there is none).
    int firstThreshold() const { return thresholds.isEmpty() ? 100 : thresholds.first(); }

    bool operator==(const MonitorSettings &) const = default;
};

// Reads the choices; a value that is missing or out of range reads as its default.
MonitorSettings loadMonitorSettings(QSettings &store);
void saveMonitorSettings(QSettings &store, const MonitorSettings &settings);

// "80, 100" as a sorted list without repeats. Each entry must be a whole percent from 1 to 999;
// otherwise nullopt and *error (when given) says which entry is wrong. An empty text is an
// empty list (no threshold alerts).
std::optional<QList<int>> parseThresholds(const QString &text, QString *error = nullptr);
QString thresholdsText(const QList<int> &thresholds);

// Whether the main window remembers the password, which an automatic check needs (it cannot
// ask for one): in the settings file, or in the keyring when one is installed.
bool passwordRemembered(QSettings &store);

} // namespace bw
