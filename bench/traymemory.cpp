// The resident memory of "bandwatch --tray" while it idles: the program starts in the tray with
// automatic checks on and a remembered demo password, runs its first background check against
// the portal simulator, and is measured some time after that check has ended (the RSS of the
// program and every process under it, summed from /proc). Run it where a tray exists:
//   bash bench/tray-memory.sh [build folder] [seconds idle, 60 by default]
#include "portalsim.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Kibibytes of VmRSS of a process; 0 once it is gone.
qint64 residentKiB(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

QList<qint64> children(qint64 pid)
{
    QList<qint64> out;
    const QStringList tasks =
        QDir(u"/proc/%1/task"_s.arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile file(u"/proc/%1/task/%2/children"_s.arg(pid).arg(task));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : file.readAll().simplified().split(' '))
            if (!child.isEmpty())
                out.append(child.toLongLong());
    }
    return out;
}

QList<qint64> tree(qint64 pid)
{
    QList<qint64> out{pid};
    for (qint64 child : children(pid))
        out += tree(child);
    return out;
}

void waitMs(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int idleSeconds = args.size() > 1 ? args[1].toInt() : 60;

    QTemporaryDir home;
    bw::portalsim::PortalSimulator sim(bw::portalsim::demoConfig(QDate::currentDate()));
    if (!home.isValid() || !sim.start()) {
        std::fputs("traymemory: cannot set up the home folder or the portal simulator\n", stderr);
        return 1;
    }
    const QString config = home.filePath(u"config"_s), data = home.filePath(u"data"_s);
    {
        QSettings s(config + u"/bandwatch/bandwatch.conf"_s, QSettings::IniFormat);
        s.beginGroup(u"ScreenSettings"_s);
        s.setValue(u"txtUserName"_s, u"demo"_s);
        s.setValue(u"Selfcaresite"_s, u"0"_s);
        s.setValue(u"chkSavePassword"_s, u"1"_s);
        s.setValue(u"txtPasswordnew"_s, bw::encipherPassword(u"demo123"_s));
        s.setValue(u"mblnCachingEnabled "_s, u"True"_s);
        s.endGroup();
        s.setValue(u"Monitor/AutoCheck"_s, u"true"_s);
        s.setValue(u"Monitor/IntervalHours"_s, u"24"_s);
        s.setValue(u"Monitor/TrayIcon"_s, u"true"_s);
    }

    QProcess tray;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, config);
    env.insert(u"XDG_DATA_HOME"_s, data);
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    env.insert(u"BANDWATCH_PORTAL_HOSTS"_s, sim.hostAndPort());
    tray.setProcessEnvironment(env);
    tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tray.start(QStringLiteral(BANDWATCH_PROGRAM), {u"--tray"_s});
    if (!tray.waitForStarted()) {
        std::fputs("traymemory: bandwatch did not start\n", stderr);
        return 1;
    }
    const qint64 pid = tray.processId();

    // The first automatic check comes two minutes after the start (the scheduler lets the network
    // come up first) and writes the month's cache file; then its process ends.
    QElapsedTimer since;
    since.start();
    const QDir cache(data + u"/bandwatch"_s);
    while (cache.entryList({u"*.cache2"_s}, QDir::Files).isEmpty() || tree(pid).size() > 1) {
        if (since.elapsed() > 420000 || tray.state() != QProcess::Running) {
            std::fputs("traymemory: no background check ended within 7 minutes\n", stderr);
            tray.kill();
            return 1;
        }
        waitMs(200);
    }
    std::printf("background check ended %.1f s after start\n", since.elapsed() / 1000.0);
    waitMs(idleSeconds * 1000);

    qint64 total = 0;
    for (qint64 p : tree(pid)) {
        const qint64 kib = residentKiB(p);
        std::printf("  pid %lld: %lld KiB\n", p, kib);
        total += kib;
    }
    std::printf("bandwatch --tray, %d s idle after a background check: %lld KiB (%.1f MiB) "
                "resident in %lld process(es)\n",
                idleSeconds, total, total / 1024.0, qint64(tree(pid).size()));
    tray.terminate();
    tray.waitForFinished(10000);
    return 0;
}
