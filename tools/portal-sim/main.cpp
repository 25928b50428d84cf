// bandwatch-portal-sim: runs the self-care portal simulator on the loopback interface until it is
// interrupted. Prints "127.0.0.1:<port>" on the first line of standard output, and the one-time
// codes it "sends" by SMS on standard error.
#include "portalsim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

// Parses the options, builds the simulator's configuration, serves until SIGINT or SIGTERM
// arrives, and then stops the server. Exits with 2 for a bad option or data file and with 1 when
// the port cannot be bound.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"bandwatch-portal-sim"_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Simulated Telvanta self-care portal for Bandwatch's demo and tests.\n\n"
        u"Demo accounts (user / password, phones, plan type): demo / demo123 (04712345678; 0 "
        u"Limited Bandwidth); duo / duo123 (04842223344, 04842225566; 1 Limited Bandwidth with "
        u"Night Unlimited: the hours 02:00-08:00 are not charged); family / family123 "
        u"(08031112222, 08031113333, 08031114444; 2 Unlimited); guard / guard123 (04713335555; 0) "
        u"asks for a one-time code after the password, printed on standard error as "
        u"\"One-time code for guard: <code>\", and skips it when \"Remember this device\" was "
        u"ticked; notice / notice123 (04716667777; 0) shows a notice of changed terms with a "
        u"Continue button until it is accepted once. The fifth billed month has no data.\n\n"
        u"A data file is JSON: {\"today\": \"yyyy-MM-dd\", \"pageSize\": 10, \"accounts\": "
        u"[{\"user\": ..., \"password\": ..., \"phones\": [...], \"planType\": 0, "
        u"\"sessionsPerDay\": 0, \"oneTimeCode\": false, \"termsNotice\": false, "
        u"\"noDataMonths\": [\"yyyy-MM\"], \"records\": {phone: {\"yyyy-MM\": [[from, to, "
        u"upload, download, total, charged, ...], ...]}}}]} with records oldest first."_s);
    parser.addHelpOption();
    // The default "0" asks the simulator to bind any free port, which is then printed.
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on (default: a free one)."_s,
                                        u"port"_s, u"0"_s);
    const QCommandLineOption dataOption(u"data"_s, u"Accounts and data from a JSON file."_s,
                                        u"file"_s);
    const QCommandLineOption todayOption(u"today"_s, u"The simulated today (yyyy-MM-dd)."_s,
                                         u"date"_s);
    const QCommandLineOption pageOption(u"page-size"_s, u"Rows per usage log page."_s, u"rows"_s);
    parser.addOptions({portOption, dataOption, todayOption, pageOption});
    parser.process(app);

    QTextStream err(stderr);
    // Starts from the built-in demo accounts for the current day; a data file replaces them
    // entirely.
    bw::portalsim::SimConfig config = bw::portalsim::demoConfig(QDate::currentDate());
    if (parser.isSet(dataOption)) {
        QString error;
        // loadConfig yields nothing on failure and puts its reason in error, which is printed
        // before exiting with 2.
        auto loaded = bw::portalsim::loadConfig(parser.value(dataOption), &error);
        if (!loaded) {
            err << error << Qt::endl;
            return 2;
        }
        config = *loaded;
    }
    if (parser.isSet(todayOption)) {
        const QDate today = QDate::fromString(parser.value(todayOption), Qt::ISODate);
        if (!today.isValid()) {
            err << "--today takes a date as yyyy-MM-dd" << Qt::endl;
            return 2;
        }
        // Without a data file, the demo configuration is rebuilt from the given date; with one,
        // the loaded accounts are kept and only their today is replaced. The data option is
        // therefore handled before this one.
        if (!parser.isSet(dataOption))
            config = bw::portalsim::demoConfig(today);
        config.today = today;
    }
    if (parser.isSet(pageOption)) {
        bool ok = false;
        // toInt sets ok to false on text that is not a whole number; zero and negative sizes are
        // rejected as well.
        config.pageSize = parser.value(pageOption).toInt(&ok);
        if (!ok || config.pageSize < 1) {
            err << "--page-size takes a whole number of at least 1" << Qt::endl;
            return 2;
        }
    }
    bool ok = false;
    // The option always has a value because of its default, so only its parse and range need
    // checking.
    const int port = parser.value(portOption).toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        err << "--port takes a number from 0 to 65535" << Qt::endl;
        return 2;
    }

    // Wait for SIGINT/SIGTERM without a handler of our own: block them here (the server's
    // threads inherit the mask) and take them with sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    bw::portalsim::PortalSimulator sim(config);
    if (!sim.start(port)) {
        err << "Cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    // The address goes to standard output alone and is flushed at once, so a process reading the
    // pipe gets the first line without waiting for a buffer to fill; all other messages go to
    // standard error.
    std::printf("%s\n", qPrintable(sim.hostAndPort()));
    std::fflush(stdout);
    err << "Portal simulator at http://" << sim.hostAndPort() << "/ (today "
        << config.today.toString(Qt::ISODate) << ", " << config.pageSize
        << " rows a page); one-time codes are printed here; Ctrl+C stops it." << Qt::endl;
    int signal = 0;
    // Returns once SIGINT or SIGTERM is pending; the signal number itself is not used.
    sigwait(&stopSignals, &signal);
    // Stops the server and joins its thread before main returns and the simulator is destroyed.
    sim.stop();
    return 0;
}
