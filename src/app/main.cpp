// bandwatch: shows the main window and runs the event loop. The portal browser, and with it the
// web engine, starts with the first portal check: a report from the cache never needs it.
// "bandwatch --tray" (the autostart entry) starts in the tray without showing the window.
#include "frmmain.h"
#include "keychainsecretstore.h"
#include "messageboxsink.h"
#include "monitorapp.h"
#include "processbackgroundcheck.h"
#include "startuptiming.h"
#include "terminationsignals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();

    // The web engine lists its start-up parameters at info level; users need not see them.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // Read before the application object, which the environment they set must reach.
    const auto hasOption = [argc, argv](const char *option) {
        return std::any_of(argv + 1, argv + argc,
                           [option](const char *arg) { return qstrcmp(arg, option) == 0; });
    };
    // The automatic check runs in a process of its own, without a window (see MonitorApp).
    const bool backgroundCheck = hasOption("--background-check");
    if (backgroundCheck) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The engine's sandbox refuses to run as root; a check run by a root cron job still works.
        if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
            std::fputs("bandwatch: running as root: the web engine's sandbox is turned off\n",
                       stderr);
        }
    }
    // Started in the tray, the program idles for days. The web engine makes an OpenGL context
    // when the application starts, which maps the driver (some 50 MB with Mesa's software one)
    // for nothing: without OpenGL a portal page opened later draws in software, plenty for it.
    const bool inTray = hasOption("--tray");
    if (inTray) {
        if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
            qputenv("QT_XCB_GL_INTEGRATION", "none");
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the web engine needs it
    QApplication app(argc, argv);
    // The settings file is named after the program: ~/.config/bandwatch/bandwatch.conf.
    QApplication::setApplicationName(QStringLiteral("bandwatch"));
    QApplication::setApplicationVersion(QStringLiteral(BANDWATCH_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.bandwatch.Bandwatch"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.bandwatch.Bandwatch"),
                                                 QIcon(QStringLiteral(":/icons/bandwatch.svg"))));

    // "Remember password" keeps the password in the desktop keyring when one answers.
    bw::KeychainSecretStore keyring;
    bw::setSecretStore(&keyring);

    if (backgroundCheck) {
        const int rc = bw::runBackgroundCheckProcess();
        bw::setSecretStore(nullptr);
        return rc;
    }

    bw::MessageBoxSink messageBoxes;
    bw::setMessageSink(&messageBoxes);

    // A termination request ends the program as its Close button does: the settings are saved,
    // and leaving the event loop destroys the window and with it its temporary folder. Every
    // event loop is left, so that an open dialog (even one of the start-up) does not hold the
    // program. Handled from before the window exists, which makes its temporary folder.
    bw::frmMain *mainWindow = nullptr;
    bool endRequested = false;
    const bw::TerminationSignals endRequests([&mainWindow, &endRequested](int) {
        endRequested = true;
        if (mainWindow)
            mainWindow->close();
        QCoreApplication::exit(0);
    });

    bw::frmMain window;
    mainWindow = &window;
    if (endRequested) {
        // Asked to end while the window was being made (a start-up message was open).
        window.close();
        bw::setMessageSink(nullptr);
        bw::setSecretStore(nullptr);
        return 0;
    }
    const QByteArray report = qgetenv("BANDWATCH_STARTUP_REPORT");
    if (!report.isEmpty())
        window.installEventFilter(new bw::StartupTiming(sinceStart, report == "quit", &window));

    // An automatic check waits while the user's own check runs: only one of them can hold the
    // portal profile, so the other would miss a device the portal remembers.
    bw::MonitorApp monitor(window, std::make_unique<bw::ProcessBackgroundCheck>(
                                       QCoreApplication::applicationFilePath(),
                                       QStringList{QStringLiteral("--background-check")},
                                       [&window] { return window.isCheckRunning(); }));
    if (monitor.start(inTray))
        window.show();

    const int rc = QApplication::exec();
    bw::setMessageSink(nullptr);
    bw::setSecretStore(nullptr);
    return rc;
}
