#pragma once

#include "monitorsettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace bw {

// The small settings dialog of the tray and the automatic checks: the interval, the alert
// thresholds, the daily alert, the tray icon and autostart.
class MonitorSettingsDialog final : public QDialog
{
    Q_OBJECT

public:
    // passwordRemembered: whether automatic checks can run (they need a remembered password).
    MonitorSettingsDialog(const MonitorSettings &settings, bool passwordRemembered,
                          bool trayAvailable, QWidget *parent = nullptr);

    // The choices as they stand; valid once the dialog was accepted.
    MonitorSettings settings() const { return m_result; }

    void accept() override;

private:
    void updateState();

    MonitorSettings m_result;
    bool m_passwordRemembered;
    QCheckBox *m_autoCheck = nullptr;
    QSpinBox *m_interval = nullptr;
    QLabel *m_passwordNote = nullptr;
    QLineEdit *m_thresholds = nullptr;
    QLabel *m_thresholdError = nullptr;
    QCheckBox *m_dailyAlert = nullptr;
    QCheckBox *m_trayIcon = nullptr;
    QCheckBox *m_autostart = nullptr;
};

} // namespace bw
