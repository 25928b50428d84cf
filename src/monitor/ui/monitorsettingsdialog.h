#pragma once

#include "monitorsettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bw {

// The small settings dialog of the tray and the automatic checks: the interval, the alert
// thresholds, the daily alert, the tray icon and autostart; and a way to make Bandwatch forget
// the portal's remembered sign-in.
class MonitorSettingsDialog final : public QDialog
{
    Q_OBJECT

public:
    // passwordRemembered: whether automatic checks can run (they need a remembered password).
    MonitorSettingsDialog(const MonitorSettings &settings, bool passwordRemembered,
                          bool trayAvailable, QWidget *parent = nullptr);

    // The choices as they stand; valid once the dialog was accepted.
    MonitorSettings settings() const { return m_result; }

    // Forgets what the portal's browser stored (its cookies); false, with *error in words,
    // when it could not.
    using ForgetSignIn = std::function<bool(QString *error)>;
    // Offers "Forget portal sign-in", which calls forget and says how it went; without it the
    // dialog does not offer it.
    void setForgetSignIn(ForgetSignIn forget);
    // While a check runs it holds the portal's browser: the button waits for its end.
    void setCheckRunning(bool running);

    void accept() override;

private:
    void updateState();
    void forgetSignIn();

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
    QWidget *m_portal = nullptr;
    QPushButton *m_forgetSignIn = nullptr;
    ForgetSignIn m_forget;
};

} // namespace bw
