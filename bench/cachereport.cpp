// A report from a large cached month, driven through the main window as a user asks for it:
//     xvfb-run -a -s "-screen 0 1280x900x24" bench/bench_cachereport
// Timed from the click on Show Usage to the result window's first painted frame. Counters: the
// longest the UI thread went without running a 10 ms timer (how long the windows stood frozen)
// and the process's peak resident memory. The cache file is written by a child process, so its
// text never counts in this process's peak.
#include "cachefiles.h"
#include "ctltabs.h"
#include "frmmain.h"
#include "frmresult.h"
#include "monthrows.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRecords = 1800000;

// The peak resident memory of this process so far, in MB.
double peakResidentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// The month's cache file, written in a child process; false when it could not be written.
bool writeCache(const QString &path)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(bw::SaveFileData(path, monthOfRows(2009, 3, kRecords), true) ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Counts the longest gap between the ticks of a 10 ms timer on the UI thread.
class StallMeter final : public QObject
{
public:
    StallMeter()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// Tells when the result window first paints (after `clock` started), then closes it.
class PaintWatch final : public QObject
{
public:
    PaintWatch(QDialog &window, const QElapsedTimer &clock)
        : m_window(window)
        , m_clock(clock)
    {}
    bool painted = false;
    double seconds = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->window() == &m_window) {
                painted = true;
                seconds = double(m_clock.nsecsElapsed()) / 1e9;
                QTimer::singleShot(0, &m_window, [this] { m_window.reject(); });
            }
        }
        return false;
    }

private:
    QDialog &m_window;
    const QElapsedTimer &m_clock;
};

// Runs the event loop for about `ms` milliseconds.
void runEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

void BM_CacheReport(benchmark::State &state)
{
    const QString entry = QStringLiteral("2009-03-unbilled-john");
    const QString path = bw::cacheFolder() + entry + QStringLiteral(".cache2");
    if (!writeCache(path)) {
        state.SkipWithError("the cache file could not be written");
        return;
    }
    QTemporaryDir settingsDir;
    for (auto _ : state) {
        bw::frmMain window(std::make_unique<QSettings>(
            settingsDir.filePath(QStringLiteral("bandwatch.conf")), QSettings::IniFormat));
        window.show();
        window.findChild<bw::ctlTabs *>(QStringLiteral("ctlTabs1"))->setSelectedTab(2);
        runEvents(200);
        bw::frmResult &result = window.resultWindow();
        QElapsedTimer clock;
        PaintWatch watch(result, clock);
        qApp->installEventFilter(&watch);
        StallMeter stalls;
        clock.start();
        window.findChild<QPushButton *>(QStringLiteral("cmdShowUsage"))->click();
        // The result window opens modally from a timer and closes once it has painted.
        while (!watch.painted && clock.elapsed() < 120000)
            runEvents(20);
        qApp->removeEventFilter(&watch);
        if (!watch.painted)
            state.SkipWithError("the result window did not paint");
        state.SetIterationTime(watch.seconds);
        state.counters["ui_stall_ms"] = double(stalls.longestMs());
    }
    state.counters["peak_rss_MB"] = peakResidentMB();
    state.counters["cache_MB"] = double(QFile(path).size()) / (1 << 20);
    QFile::remove(path);
}

BENCHMARK(BM_CacheReport)
    ->Name("BM_CacheReport/records:1800000")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
