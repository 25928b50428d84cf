// Starts the bandwatch program until its main window is on screen, again and again, with its own
// empty settings and data folders (a first run). Two figures per run:
//   in_main_ms  from the start of main() to the main window's first paint (the program's report);
//   wall time   from the process start to that report on its standard output.
// Uses the display of the environment (run under xvfb-run for a real X server) or, without one,
// the offscreen platform.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

static void BM_StartupToMainWindow(benchmark::State &state)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BANDWATCH_STARTUP_REPORT"), QStringLiteral("quit"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("DISPLAY")) &&
        !env.contains(QStringLiteral("WAYLAND_DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    static const QRegularExpression shown(QStringLiteral("main window shown after (\\d+) ms"));

    double inMainTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer wall;
        wall.start();
        program.start(QStringLiteral(BANDWATCH_PROGRAM), {});
        QString out;
        QRegularExpressionMatch match;
        while (program.waitForReadyRead(30000)) {
            out += QString::fromLocal8Bit(program.readAllStandardOutput());
            match = shown.match(out);
            if (match.hasMatch())
                break;
        }
        const double wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        program.waitForFinished(30000);
        if (!match.hasMatch()) {
            state.SkipWithError("the program did not report its main window");
            break;
        }
        state.SetIterationTime(wallMs / 1000.0);
        inMainTotal += match.captured(1).toDouble();
        ++runs;
    }
    if (runs > 0)
        state.counters["in_main_ms"] = inMainTotal / runs;
}
BENCHMARK(BM_StartupToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

BENCHMARK_MAIN();
