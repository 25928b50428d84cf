// The tray icon's picture, tooltip and menu, and the settings dialog, offscreen.
#include "monitorsettingsdialog.h"
#include "trayicon.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

// The colour of the icon's square, away from the digits.
QColor squareColour(const QIcon &icon)
{
    // The icon is drawn at 32 × 32 and read at pixel (2, 16), two pixels in from the left edge at
    // half height; every colour check in this file depends on that point lying inside usageIcon's
    // square.
    const QImage image = icon.pixmap(32, 32).toImage();
    return image.pixelColor(2, 16);
}

TEST(TrayIcon, ColourFollowsTheLevel)
{
    // The percent stays at 50 for every level, so only the level can change the colour; Unknown
    // must also paint its own levelColour.
    for (TrayLevel level : {TrayLevel::Green, TrayLevel::Amber, TrayLevel::Red, TrayLevel::Unknown})
        EXPECT_EQ(squareColour(usageIcon(level, 50)), levelColour(level));
    // Equal colours would still pass the loop, so neighbouring levels must also differ from each
    // other.
    EXPECT_NE(levelColour(TrayLevel::Green), levelColour(TrayLevel::Amber));
    EXPECT_NE(levelColour(TrayLevel::Amber), levelColour(TrayLevel::Red));
}

TEST(TrayIcon, MarkedWhenThePortalNeedsThePerson)
{
    // The badge sits in the top right corner; the square's colour stays the level's.
    const auto corner = [](const QIcon &icon) {
        // At the small 22 × 22 size the point (17, 5) lies in the top right quarter, which is
        // where the badge is drawn.
        return icon.pixmap(22, 22).toImage().pixelColor(17, 5);
    };
    // The third argument of usageIcon turns the badge on; here it is on even with no percent
    // (nullopt) and the Unknown level.
    EXPECT_EQ(corner(usageIcon(TrayLevel::Unknown, std::nullopt, true)), badgeColour());
    EXPECT_EQ(squareColour(usageIcon(TrayLevel::Unknown, std::nullopt, true)),
              levelColour(TrayLevel::Unknown));
    // Without the flag the same pixel must not be badgeColour, which shows that the first check
    // saw the badge and not the background.
    EXPECT_NE(corner(usageIcon(TrayLevel::Unknown, std::nullopt, false)), badgeColour());

    // The same badge through TrayIcon: setStatus must take it from needsPerson, and the tooltip
    // must begin with personNeededText's line followed by a line break.
    TrayIcon tray;
    UsageStatus s;
    s.known = true;
    s.percent = 50;
    s.needsPerson = true;
    s.lastError = personNeededText();
    tray.setStatus(s, 80, QString());
    EXPECT_EQ(corner(tray.systemTrayIcon().icon()), badgeColour());
    EXPECT_TRUE(tray.systemTrayIcon().toolTip().startsWith(
        u"The portal needs you: open Bandwatch and check once\n"_s));
    // With the flag and the error cleared, setStatus must take the badge off again, so the icon is
    // rebuilt on every call.
    s.needsPerson = false;
    s.lastError.clear();
    tray.setStatus(s, 80, QString());
    EXPECT_NE(corner(tray.systemTrayIcon().icon()), badgeColour());
}

TEST(TrayIcon, TooltipAndMenu)
{
    TrayIcon tray;
    // Ampersands mark keyboard mnemonics in Qt menu texts and are removed before comparing;
    // separators have no text and are skipped.
    QStringList texts;
    for (QAction *a : tray.menu().actions())
        if (!a->isSeparator())
            texts.append(a->text().remove(u'&'));
    // The order is checked too, because the last check below takes the first action to be Check
    // now.
    EXPECT_EQ(texts, (QStringList{u"Check now"_s, u"Show report"_s, u"Open Bandwatch"_s,
                                  u"Pause automatic checks"_s, u"Settings…"_s, u"Quit"_s}));

    UsageStatus s;
    s.known = true;
    s.usedMB = 870;
    s.limitMB = 1000;
    s.percent = 87;
    s.daysLeft = 5;
    s.dayAllowanceMB = 26;
    // 870 of 1000 MB gives 87 %, at or above the threshold of 80 and below 100, so the square must
    // be Amber.
    tray.setStatus(s, 80, u"Next check: soon"_s);
    const QString tip = tray.systemTrayIcon().toolTip();
    // The thousands separator depends on the locale, so both spellings of 1000 are accepted.
    EXPECT_TRUE(tip.contains(u"870 MB of 1,000 MB"_s) || tip.contains(u"870 MB of 1000 MB"_s))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains(u"87 %"_s));
    EXPECT_TRUE(tip.contains(u"Next check: soon"_s));
    EXPECT_EQ(squareColour(tray.systemTrayIcon().icon()), levelColour(TrayLevel::Amber));

    // Each menu entry asks for its action.
    const auto action = [&](const QString &text) {
        for (QAction *a : tray.menu().actions())
            if (a->text().remove(u'&') == text)
                return a;
        return static_cast<QAction *>(nullptr);
    };
    QSignalSpy check(&tray, &TrayIcon::checkNowRequested);
    QSignalSpy report(&tray, &TrayIcon::showReportRequested);
    QSignalSpy pause(&tray, &TrayIcon::pauseToggled);
    QSignalSpy quit(&tray, &TrayIcon::quitRequested);
    action(u"Check now"_s)->trigger();
    action(u"Show report"_s)->trigger();
    // The pause entry is first set to the not-paused state, so triggering it must emit
    // pauseToggled with true, a request to pause.
    tray.setPaused(false, true);
    action(u"Pause automatic checks"_s)->trigger();
    action(u"Quit"_s)->trigger();
    EXPECT_EQ(check.size(), 1);
    EXPECT_EQ(report.size(), 1);
    ASSERT_EQ(pause.size(), 1);
    // The signal's first argument is the paused state being asked for.
    EXPECT_TRUE(pause.first().first().toBool());
    EXPECT_EQ(quit.size(), 1);

    // Without a usage there is no report to show; while checking, no second check.
    tray.setStatus(UsageStatus(), 80, QString());
    EXPECT_FALSE(action(u"Show report"_s)->isEnabled());
    EXPECT_EQ(squareColour(tray.systemTrayIcon().icon()), levelColour(TrayLevel::Unknown));
    tray.setChecking(true);
    // The first action is Check now, per the order checked above; while a check runs it must be
    // disabled so that no second check can start.
    EXPECT_FALSE(tray.menu().actions().first()->isEnabled());
}

TEST(MonitorSettingsDialog, ValidatesThresholdsAndReturnsTheChoices)
{
    MonitorSettings start;
    // A default MonitorSettings shows its thresholds as "80, 100" and has automatic checks off,
    // which is why the interval box starts disabled.
    MonitorSettingsDialog dialog(start, true, true);
    // Widgets are found by object name; if one is renamed, findChild returns null and the ASSERT
    // below stops the test.
    auto *autoCheck = dialog.findChild<QCheckBox *>(u"chkAutoCheck"_s);
    auto *interval = dialog.findChild<QSpinBox *>(u"spnInterval"_s);
    auto *thresholds = dialog.findChild<QLineEdit *>(u"txtThresholds"_s);
    auto *error = dialog.findChild<QLabel *>(u"lblThresholdError"_s);
    auto *tray = dialog.findChild<QCheckBox *>(u"chkTrayIcon"_s);
    auto *autostart = dialog.findChild<QCheckBox *>(u"chkAutostart"_s);
    ASSERT_TRUE(autoCheck && interval && thresholds && error && tray && autostart);
    EXPECT_EQ(thresholds->text(), u"80, 100"_s);
    EXPECT_FALSE(interval->isEnabled());
    EXPECT_EQ(interval->minimum(), 1);
    // The interval is in hours, from 1 to 24; the value 3 set below comes back as intervalHours.
    EXPECT_EQ(interval->maximum(), 24);

    autoCheck->setChecked(true);
    EXPECT_TRUE(interval->isEnabled());
    interval->setValue(3);
    thresholds->setText(u"75, abc"_s);
    // The dialog is shown first so that isVisible can tell whether accept() closed it.
    dialog.show();
    // With "75, abc" accept() must keep the dialog open, unhide the error label and name the bad
    // item in it.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "a bad threshold keeps the dialog open";
    EXPECT_FALSE(error->isHidden());
    EXPECT_TRUE(error->text().contains(u"abc"_s));

    // "90,75" is valid and comes back sorted as {75, 90}.
    thresholds->setText(u"90,75"_s);
    // With the tray icon off, autostart is disabled and settings() reports it as false.
    tray->setChecked(false);
    EXPECT_FALSE(autostart->isEnabled()) << "no autostart into a tray that is off";
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const MonitorSettings chosen = dialog.settings();
    EXPECT_TRUE(chosen.autoCheck);
    EXPECT_EQ(chosen.intervalHours, 3);
    EXPECT_EQ(chosen.thresholds, (QList<int>{75, 90}));
    EXPECT_FALSE(chosen.trayIcon);
    EXPECT_FALSE(chosen.autostart);
}

TEST(MonitorSettingsDialog, SaysThatAutomaticChecksNeedARememberedPassword)
{
    // Only the note's text is checked; its label must exist, because findChild's result is used
    // without a null check.
    MonitorSettingsDialog dialog(MonitorSettings(), false, true);
    EXPECT_TRUE(dialog.findChild<QLabel *>(u"lblPasswordNote"_s)
                    ->text()
                    .contains(u"need a remembered password"_s));
}

} // namespace
