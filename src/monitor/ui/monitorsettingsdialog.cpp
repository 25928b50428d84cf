/*
 * Builds the settings dialog for automatic checks, alerts, the tray and autostart, fills it from a
 * copy of MonitorSettings, and hands back an edited copy only through accept(). The constructor
 * lays out four groups, loads the values, then wires the toggles to updateState(), which keeps the
 * dependent controls enabled or greyed. The portal group stays hidden until setForgetSignIn()
 * supplies a callback, and setCheckRunning() then gates its button while a check holds the
 * portal's browser. accept() parses the threshold text first and keeps the dialog open with an
 * inline error when parsing fails.
 */
#include "monitorsettingsdialog.h"

#include "messages.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bw {

// m_result starts as a copy of settings, so any field that has no control here leaves accept()
// with the value it came in with.
MonitorSettingsDialog::MonitorSettingsDialog(const MonitorSettings &settings,
                                             bool passwordRemembered, bool trayAvailable,
                                             QWidget *parent)
    : QDialog(parent)
    , m_result(settings)
    , m_passwordRemembered(passwordRemembered)
{
    setObjectName(QStringLiteral("MonitorSettingsDialog"));
    setWindowTitle(QStringLiteral("Tray and Alerts"));
    auto *box = new QVBoxLayout(this);

    auto *checks = new QGroupBox(QStringLiteral("Automatic checks"), this);
    auto *checksBox = new QVBoxLayout(checks);
    auto *intervalRow = new QHBoxLayout;
    m_autoCheck = new QCheckBox(QStringLiteral("Check &automatically every"), checks);
    m_autoCheck->setObjectName(QStringLiteral("chkAutoCheck"));
    m_interval = new QSpinBox(checks);
    m_interval->setObjectName(QStringLiteral("spnInterval"));
    // QSpinBox clamps setValue into this range, so a stored interval outside it is shown, and
    // saved on OK, as the nearest bound.
    m_interval->setRange(MonitorSettings::kMinInterval, MonitorSettings::kMaxInterval);
    m_interval->setSuffix(QStringLiteral(" h"));
    intervalRow->addWidget(m_autoCheck);
    intervalRow->addWidget(m_interval);
    intervalRow->addStretch();
    checksBox->addLayout(intervalRow);
    m_passwordNote = new QLabel(checks);
    m_passwordNote->setObjectName(QStringLiteral("lblPasswordNote"));
    m_passwordNote->setWordWrap(true);
    // The wording is fixed for the dialog's life; updateState() only recolours it as the
    // auto-check box changes.
    m_passwordNote->setText(
        passwordRemembered
            ? QStringLiteral("Checks run in the background with the login of the main window, "
                             "and only while Bandwatch runs (in the tray).")
            : QStringLiteral("Automatic checks need a remembered password: tick \"Remember "
                             "password\" in the main window and check once."));
    checksBox->addWidget(m_passwordNote);
    box->addWidget(checks);

    auto *alerts = new QGroupBox(QStringLiteral("Alerts"), this);
    auto *form = new QFormLayout(alerts);
    m_thresholds = new QLineEdit(alerts);
    m_thresholds->setObjectName(QStringLiteral("txtThresholds"));
    m_thresholds->setPlaceholderText(QStringLiteral("for example 80, 100"));
    m_thresholds->setToolTip(QStringLiteral("Percents of the plan's limit, separated by commas. "
                                            "Each raises one notification a month."));
    form->addRow(QStringLiteral("Alert at (% of the limit):"), m_thresholds);
    m_thresholdError = new QLabel(alerts);
    m_thresholdError->setObjectName(QStringLiteral("lblThresholdError"));
    m_thresholdError->setStyleSheet(QStringLiteral("color: #c62828"));
    m_thresholdError->hide();
    // The empty row label keeps the error under the field's column; it stays hidden until accept()
    // rejects the text.
    form->addRow(QString(), m_thresholdError);
    m_dailyAlert = new QCheckBox(
        QStringLiteral("Alert when a &day's usage alone exceeds that day's allowance"), alerts);
    m_dailyAlert->setObjectName(QStringLiteral("chkDailyAlert"));
    form->addRow(m_dailyAlert);
    auto *planNote = new QLabel(
        QStringLiteral("The percent is taken of the plan last chosen in the Summary tab."), alerts);
    planNote->setWordWrap(true);
    form->addRow(planNote);
    box->addWidget(alerts);

    auto *desktop = new QGroupBox(QStringLiteral("Desktop"), this);
    auto *desktopBox = new QVBoxLayout(desktop);
    m_trayIcon = new QCheckBox(QStringLiteral("Show the usage in the &tray"), desktop);
    m_trayIcon->setObjectName(QStringLiteral("chkTrayIcon"));
    if (!trayAvailable) {
        m_trayIcon->setToolTip(QStringLiteral("This desktop shows no tray."));
    }
    m_autostart =
        new QCheckBox(QStringLiteral("&Start Bandwatch in the tray when I log in"), desktop);
    m_autostart->setObjectName(QStringLiteral("chkAutostart"));
    desktopBox->addWidget(m_trayIcon);
    desktopBox->addWidget(m_autostart);
    box->addWidget(desktop);

    auto *portal = new QGroupBox(QStringLiteral("Portal"), this);
    m_portal = portal;
    auto *portalBox = new QHBoxLayout(portal);
    auto *portalNote = new QLabel(
        QStringLiteral("Bandwatch keeps the sign-in the portal remembers (a trusted device, "
                       "say), so that later checks pass without you."),
        portal);
    portalNote->setWordWrap(true);
    m_forgetSignIn = new QPushButton(QStringLiteral("&Forget portal sign-in"), portal);
    m_forgetSignIn->setObjectName(QStringLiteral("cmdForgetSignIn"));
    connect(m_forgetSignIn, &QPushButton::clicked, this, &MonitorSettingsDialog::forgetSignIn);
    portalBox->addWidget(portalNote, 1);
    portalBox->addWidget(m_forgetSignIn, 0, Qt::AlignVCenter);
    // Hidden until setForgetSignIn() gives a callable, so a caller that never sets one sees no
    // portal group at all.
    portal->hide();
    box->addWidget(portal);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);

    // Values are loaded before the toggled signals are connected, so loading fires no
    // updateState(); the explicit call at the end brings the enabled states and the note's colour
    // in line once.
    m_autoCheck->setChecked(settings.autoCheck);
    m_interval->setValue(settings.intervalHours);
    m_thresholds->setText(thresholdsText(settings.thresholds));
    m_dailyAlert->setChecked(settings.dailyAlert);
    m_trayIcon->setChecked(settings.trayIcon);
    m_autostart->setChecked(settings.autostart);
    connect(m_autoCheck, &QCheckBox::toggled, this, &MonitorSettingsDialog::updateState);
    connect(m_trayIcon, &QCheckBox::toggled, this, &MonitorSettingsDialog::updateState);
    // textEdited fires only when the person types, not on setText(), so the error from a failed OK
    // goes away as soon as the field is changed.
    connect(m_thresholds, &QLineEdit::textEdited, m_thresholdError, &QWidget::hide);
    updateState();
}

// Runs once at the end of construction and on every toggle of the auto-check or tray box; it
// changes only enabled states and the note's colour, never a value.
void MonitorSettingsDialog::updateState()
{
    // A disabled interval keeps its value, and accept() still stores it.
    m_interval->setEnabled(m_autoCheck->isChecked());
    // Without a password an automatic check cannot log in: say so in warning colour.
    m_passwordNote->setStyleSheet(m_passwordRemembered || !m_autoCheck->isChecked()
                                      ? QString()
                                      : QStringLiteral("color: #c62828"));
    // Starting into a tray that is switched off would start into nothing.
    m_autostart->setEnabled(m_trayIcon->isChecked());
}

// An empty function hides the portal group again, since its visibility follows whether m_forget
// holds a callable.
void MonitorSettingsDialog::setForgetSignIn(ForgetSignIn forget)
{
    m_forget = std::move(forget);
    m_portal->setVisible(bool(m_forget));
}

void MonitorSettingsDialog::setCheckRunning(bool running)
{
    // While a check runs the button is disabled with a tooltip saying why; false clears the
    // tooltip again.
    m_forgetSignIn->setEnabled(!running);
    m_forgetSignIn->setToolTip(running ? QStringLiteral("A check is running: wait for its end.")
                                       : QString());
}

// Reached only from the button, which is visible only while m_forget is set; the guard covers a
// callback cleared later. On failure the callback fills error, and that text is shown as it stands
// in a warning.
void MonitorSettingsDialog::forgetSignIn()
{
    if (!m_forget)
        return;
    QString error;
    if (m_forget(&error)) {
        showMessage(QStringLiteral("Bandwatch forgot the portal's sign-in: the portal may ask "
                                   "for a one-time code again on the next check."),
                    MsgIcon::Information, QStringLiteral("Forget portal sign-in"));
    } else {
        showMessage(error, MsgIcon::Warning, QStringLiteral("Forget portal sign-in"));
    }
}

// Thresholds are parsed before anything is copied, so a bad entry changes nothing in m_result: the
// error label shows, the field gets focus with its text selected, and the dialog stays open.
void MonitorSettingsDialog::accept()
{
    QString error;
    const std::optional<QList<int>> thresholds = parseThresholds(m_thresholds->text(), &error);
    if (!thresholds) {
        m_thresholdError->setText(error);
        m_thresholdError->show();
        m_thresholds->setFocus();
        m_thresholds->selectAll();
        return;
    }
    m_result.autoCheck = m_autoCheck->isChecked();
    m_result.intervalHours = m_interval->value();
    m_result.thresholds = *thresholds;
    m_result.dailyAlert = m_dailyAlert->isChecked();
    m_result.trayIcon = m_trayIcon->isChecked();
    // The autostart box is only disabled, not unticked, when the tray is off, so its tick is
    // dropped here: tray off with autostart ticked saves autostart as false.
    m_result.autostart = m_trayIcon->isChecked() && m_autostart->isChecked();
    QDialog::accept();
}

} // namespace bw
