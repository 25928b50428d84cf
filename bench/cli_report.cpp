// bandwatch-cli on a large cache: "report --json" (and the other outputs) on 100,000 records,
// run in-process through the same entry point as the program.
//
//     bench/bench_cli                          the benchmarks
//     bench/bench_cli --write-cache FILE [N]   writes a cache of N (100000) records, for timing
//                                              the program itself with /usr/bin/time -v
#include "cachefiles.h"
#include "cliapp.h"
#include "usagerow.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// A month of records, oldest first as a cache holds them: evenly spread over 30 days, random
// lengths and amounts, some in the free night hours, some across midnight.
QString monthOfRows(int count)
{
    std::mt19937 random(20090301);
    std::uniform_int_distribution<int> minutes(1, 600);
    std::uniform_int_distribution<int> kilobytes(10, 250000);
    QString text;
    text.reserve(qsizetype(count) * 130);
    const qint64 spacing = 30LL * 86400 / count;
    for (int i = 0; i < count; ++i) {
        const qint64 start = qint64(i) * spacing;
        const qint64 end = start + 60LL * minutes(random);
        const auto stamp = [](qint64 seconds) -> QString {
            const int day = int(seconds / 86400) + 1;
            const int s = int(seconds % 86400);
            return twoDigits(day) + QStringLiteral("-03-2009 ") + twoDigits(s / 3600) + u':' +
                   twoDigits(s / 60 % 60) + u':' + twoDigits(s % 60);
        };
        const int up = kilobytes(random) / 10;
        const int down = kilobytes(random);
        const int hour = int(start % 86400 / 3600);
        const bool night = hour >= 2 && hour < 8;
        bw::UsageRow row;
        row.cells = {stamp(start),
                     stamp(end),
                     QString::number(up),
                     QString::number(down),
                     QString::number(up + down),
                     QString::number(night ? 0 : up + down)};
        bw::appendRowText(text, row);
    }
    return text;
}

int runCli(const QStringList &arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status =
        bw::cli::runCli(QStringList{QStringLiteral("bandwatch-cli")} + arguments, out, err);
    if (status != 0)
        qFatal("bandwatch-cli failed: %s", err.data().constData());
    return status;
}

struct LargeCache
{
    QTemporaryDir dir;
    QString path;

    explicit LargeCache(int records)
    {
        path = dir.filePath(QStringLiteral("2009-03-unbilled-bench.cache2"));
        if (!bw::SaveFileData(path, monthOfRows(records), true))
            qFatal("cannot write the cache");
    }
};

void BM_ReportOutput(benchmark::State &state, const char *option)
{
    LargeCache cache(int(state.range(0)));
    const QString target = cache.dir.filePath(QStringLiteral("out"));
    for (auto _ : state) {
        runCli({QStringLiteral("report"), cache.path, QStringLiteral("--no-settings"),
                QStringLiteral("--plan-type"), QStringLiteral("1"), QString::fromLatin1(option),
                target});
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["output_MB"] = double(QFile(target).size()) / (1 << 20);
}
BENCHMARK_CAPTURE(BM_ReportOutput, json, "--json")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportOutput, html, "--html")->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportOutput, csv, "--csv")->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bandwatch"));
    if (argc >= 3 && std::strcmp(argv[1], "--write-cache") == 0) {
        const int records = argc >= 4 ? std::atoi(argv[3]) : 100000;
        return bw::SaveFileData(QString::fromLocal8Bit(argv[2]), monthOfRows(records), true) ? 0
                                                                                             : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
