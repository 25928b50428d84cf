// bandwatch: shows the main window and runs the event loop. The portal browser, and with it the
// web engine, starts with the first portal check: a report from the cache never needs it.
#include "frmmain.h"
#include "messageboxsink.h"
#include "startuptiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLoggingCategory>

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();

    // The web engine lists its start-up parameters at info level; users need not see them.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // the web engine needs it
    QApplication app(argc, argv);
    // The settings file is named after the program: ~/.config/bandwatch/bandwatch.conf.
    QApplication::setApplicationName(QStringLiteral("bandwatch"));
    QApplication::setApplicationVersion(QStringLiteral(BANDWATCH_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.bandwatch.Bandwatch"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.bandwatch.Bandwatch"),
                                                 QIcon(QStringLiteral(":/icons/bandwatch.svg"))));

    bw::MessageBoxSink messageBoxes;
    bw::setMessageSink(&messageBoxes);

    bw::frmMain window;
    const QByteArray report = qgetenv("BANDWATCH_STARTUP_REPORT");
    if (!report.isEmpty())
        window.installEventFilter(new bw::StartupTiming(sinceStart, report == "quit", &window));
    window.show();

    const int rc = QApplication::exec();
    bw::setMessageSink(nullptr);
    return rc;
}
