// bandwatch-cli on a large cache: "report --json" (and the other outputs) on 100,000 records,
// run in-process through the same entry point as the program.
//
//     bench/bench_cli                          the benchmarks
//     bench/bench_cli --write-cache FILE [N]   writes a cache of N (100000) records, for timing
//                                              the program itself with /usr/bin/time -v
#include "cachefiles.h"
#include "cliapp.h"
#include "monthrows.h"
#include "usagerow.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// A month of records, oldest first as a cache holds them, some in the free night hours, some
// across midnight, with downloads of up to 250 MB.
QString monthOfRows(int count)
{
    return ::monthOfRows(2009, 3, count, 20090301, 250000);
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
