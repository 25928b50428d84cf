// "bandwatch-cli history" on 120 cached months of 3,000 records each, run in-process through the
// same entry point as the program. Every run reads, deciphers and sums every file again (the
// command keeps nothing between runs).
//
//     bench/bench_history                        the benchmark
//     bench/bench_history --write-caches DIR     writes the 120 months into DIR/bandwatch, for
//                                                timing the program itself with
//                                                XDG_DATA_HOME=DIR bandwatch-cli history ...
#include "cachefiles.h"
#include "cliapp.h"
#include "monthrows.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kMonths = 120;
constexpr int kRecords = 3000;

bool writeCaches(const QString &folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < kMonths; ++i) {
        const QDate month = QDate(2000, 1, 1).addMonths(i);
        const QString name = bw::cacheFileName(month.toString(QStringLiteral("yyyy-MM")),
                                               i == kMonths - 1, QStringLiteral("bench"));
        if (!bw::SaveFileData(folder + u'/' + name,
                              monthOfRows(month.year(), month.month(), kRecords, 1000 + i), true))
            return false;
    }
    return true;
}

void BM_HistoryCli(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    if (!writeCaches(bw::cacheFolder()))
        qFatal("cannot write the caches");
    for (auto _ : state) {
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int status = bw::cli::runCli(
            {QStringLiteral("bandwatch-cli"), QStringLiteral("history"), QStringLiteral("--plan"),
             QStringLiteral("0"), QStringLiteral("--no-settings"), QStringLiteral("--json")},
            out, err);
        if (status != 0)
            qFatal("history failed: %s", err.data().constData());
        benchmark::DoNotOptimize(out.data().size());
    }
    state.SetItemsProcessed(state.iterations() * kMonths * kRecords);
}
BENCHMARK(BM_HistoryCli)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bandwatch"));
    if (argc >= 3 && std::strcmp(argv[1], "--write-caches") == 0)
        return writeCaches(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/bandwatch")) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
