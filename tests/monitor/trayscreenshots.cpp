// Not a test: shows the tray icon (and, with --notify, a notification) for the README's
// screenshots, taken by tests/monitor/tray-screenshots.sh under Xvfb with a tray and a
// notification daemon.
//   bandwatch-tray-screenshots --percent 62 [--failed] [--unknown] [--needs-you] [--menu]
//                              [--notify] [--settings]
#include "desktopnotifier.h"
#include "monitorsettingsdialog.h"
#include "trayicon.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

using namespace bw;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bandwatch"));
    // The program keeps running with no window open, so the tray icon alone is enough to keep it
    // alive.
    QApplication::setQuitOnLastWindowClosed(false);
    QCommandLineParser cmd;
    // --percent takes a value N and defaults to 62.
    const QCommandLineOption percent(QStringLiteral("percent"), QStringLiteral("Usage percent."),
                                     QStringLiteral("N"), QStringLiteral("62"));
    const QCommandLineOption failed(QStringLiteral("failed"), QStringLiteral("Last check failed."));
    const QCommandLineOption unknown(QStringLiteral("unknown"), QStringLiteral("No usage yet."));
    const QCommandLineOption needsYou(QStringLiteral("needs-you"),
                                      QStringLiteral("The portal needs the person."));
    const QCommandLineOption menu(QStringLiteral("menu"), QStringLiteral("Open the menu."));
    const QCommandLineOption notify(QStringLiteral("notify"), QStringLiteral("Notify."));
    const QCommandLineOption settings(QStringLiteral("settings"),
                                      QStringLiteral("Show the settings dialog."));
    cmd.addOptions({percent, failed, unknown, needsYou, menu, notify, settings});
    cmd.process(app);

    UsageStatus s;
    // --unknown only clears known; the numbers below are still filled in.
    s.known = !cmd.isSet(unknown);
    s.line = QStringLiteral("04712345678");
    s.month = QStringLiteral("2026-12");
    s.cacheEntry = QStringLiteral("2026-12-unbilled-demo");
    s.planChosen = true;
    s.limitMB = 10240;
    s.percent = cmd.value(percent).toDouble();
    // The usage follows from the percent: 10240 × 62 / 100 = 6348.8 MB.
    s.usedMB = *s.limitMB * *s.percent / 100.0;
    s.daysLeft = 20;
    s.todayMB = 180;
    // Today's 180 MB is added back, as the allowance counts what was left this morning: (10240 −
    // 6348.8 + 180) / 20 ≈ 203.6 MB a day.
    s.dayAllowanceMB = (*s.limitMB - s.usedMB + 180) / 20;
    s.lastCheck = QDateTime(QDate(2026, 12, 12), QTime(22, 41));
    if (cmd.isSet(failed))
        s.lastError = QStringLiteral("Error retrieving log pages");
    // --needs-you replaces the error text set by --failed with the request.
    if (cmd.isSet(needsYou)) {
        s.needsPerson = true;
        s.lastError = personNeededText();
    }

    TrayIcon tray;
    // The next check shown is one hour after the last one.
    tray.setStatus(s, 80,
                   QStringLiteral("Next check: ") +
                       QLocale().toString(s.lastCheck.addSecs(3600), QLocale::ShortFormat));
    tray.setPaused(false, true);
    tray.setVisible(true);
    // The timers' lambdas capture tray, s and notifier by reference; this is sound because they
    // are locals of main and live until exec returns.
    if (cmd.isSet(menu))
        QTimer::singleShot(
            1500, [&] { tray.menu().popup(tray.systemTrayIcon().geometry().bottomLeft()); });
    DesktopNotifier notifier;
    // The notifier is given the tray icon as its fallback.
    notifier.setFallback(&tray.systemTrayIcon());
    if (cmd.isSet(notify))
        QTimer::singleShot(1000, [&] {
            if (s.needsPerson)
                notifier.notify(QStringLiteral("Bandwatch: the portal needs you"),
                                personNeededText());
            else
                notifier.notify(QStringLiteral("Bandwatch: 82 % of the quota used"),
                                QStringLiteral("Line 04712345678 has used 82 % of this month's "
                                               "limit (alert at 80 %)."));
        });
    // The dialog is held in main's scope so that it stays open until exec returns.
    std::unique_ptr<MonitorSettingsDialog> dialog;
    if (cmd.isSet(settings)) {
        MonitorSettings chosen;
        chosen.autoCheck = true;
        chosen.intervalHours = 3;
        chosen.dailyAlert = true;
        chosen.autostart = true;
        dialog = std::make_unique<MonitorSettingsDialog>(chosen, true, true);
        // As the program opens it: with the button that forgets the portal's sign-in.
        dialog->setForgetSignIn([](QString *) { return true; });
        dialog->move(40, 40);
        dialog->show();
    }
    return QApplication::exec();
}
