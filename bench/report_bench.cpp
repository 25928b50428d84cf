// Figures of the report engine. Run from the build folder: bench/bench_report
#include "cachefiles.h"
#include "clsasmxor.h"
#include "monthrows.h"
#include "reportbuilder.h"
#include "usagerow.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <malloc.h>

namespace bwbench {
extern std::atomic<long long> g_current;
extern std::atomic<long long> g_peak;
} // namespace bwbench

namespace {

// How the C library hands out the large buffers of a build. By default glibc maps buffers
// above a moving threshold (at most 32 MB) fresh from the kernel, so a 10,000-row build reuses
// warm memory while a 100,000-row build pays page faults for its 30 MB document each time.
// The two fixed modes measure every size the same way.
enum HeapMode
{
    DefaultHeap = 0,
    FreshMemory = 1,  // every large buffer mapped afresh: the first build in a new process
    ReusedMemory = 2, // large buffers come back from the heap: repeated builds
};

void setHeapMode(int mode)
{
    switch (mode) {
    case FreshMemory:
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        break;
    case ReusedMemory:
        mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
        break;
    default:
        break;
    }
}

// Resident set size (VmRSS) and its high-water mark (VmHWM) in bytes.
long long procStatusBytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Peak resident memory of one build beyond what the process held before it, as the kernel
// counts it: a cross-check of the counting allocator. Resets the high-water mark first.
long long residentPeakOfOneBuild(bw::ReportBuilder &builder, const bw::ReportInput &input)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const long long before = procStatusBytes("VmRSS:");
    bw::ReportOutput out = builder.build(input);
    benchmark::DoNotOptimize(out);
    return procStatusBytes("VmHWM:") - before;
}

void BM_BuildReport(benchmark::State &state)
{
    const int rows = int(state.range(0));
    bw::ReportInput input;
    input.mstrRows = sessionRows(rows);
    input.mstrMonthKey = QStringLiteral("2009-03");
    input.glngPlanType = 1;
    setHeapMode(int(state.range(1)));
    // Third argument 0: the final build alone, as a rebuild makes it (no scratch copy).
    input.withScratchDocument = state.range(2) != 0;
    bw::ReportBuilder builder;
    const long long residentPeak = residentPeakOfOneBuild(builder, input);
    qsizetype documentChars = 0;
    long long peakBytes = 0;
    for (auto _ : state) {
        const long long before = bwbench::g_current.load();
        bwbench::g_peak.store(before);
        bw::ReportOutput out = builder.build(input);
        peakBytes = std::max(peakBytes, bwbench::g_peak.load() - before);
        documentChars = out.finalDocument.size();
        if (!out.complete())
            state.SkipWithError(qPrintable(out.error));
        benchmark::DoNotOptimize(out);
    }
    // The final document held as UTF-16: two bytes a character.
    const double documentBytes = double(documentChars) * 2;
    state.counters["rows"] = rows;
    state.counters["doc_MB"] = documentBytes / (1 << 20);
    state.counters["peak_MB"] = double(peakBytes) / (1 << 20);
    state.counters["peak_x_doc"] = double(peakBytes) / documentBytes;
    state.counters["rss_peak_MB"] = double(residentPeak) / (1 << 20);
}
// The heap mode is fixed once set, so the default mode runs first.
BENCHMARK(BM_BuildReport)
    ->ArgNames({"rows", "heap", "scratch"})
    ->ArgsProduct({{1000, 10000, 100000}, {DefaultHeap}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildReport)
    ->ArgNames({"rows", "heap", "scratch"})
    ->ArgsProduct({{1000, 10000, 100000}, {FreshMemory}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildReport)
    ->ArgNames({"rows", "heap", "scratch"})
    ->ArgsProduct({{1000, 10000, 100000}, {ReusedMemory}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// A month of 1,800,000 records (a 200 MB cache file): the time and memory of one build.
BENCHMARK(BM_BuildReport)
    ->ArgNames({"rows", "heap", "scratch"})
    ->Args({1800000, DefaultHeap, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

constexpr qsizetype kCipherBytes = 16 << 20;

QString &cipherText()
{
    static QString text = [] {
        QString t(kCipherBytes / 2, Qt::Uninitialized);
        QRandomGenerator random(42);
        for (qsizetype i = 0; i < t.size(); ++i)
            t[i] = QChar(char16_t(32 + random.bounded(95)));
        return t;
    }();
    return text;
}

void BM_EnDeCrypt16MB(benchmark::State &state)
{
    QString &text = cipherText();
    text.detach();
    bw::ClsAsmXor cipher;
    const QString key = bw::kCacheKey;
    for (auto _ : state) {
        cipher.EnDeCrypt(text, key);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kCipherBytes);
}
BENCHMARK(BM_EnDeCrypt16MB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Memcpy16MB(benchmark::State &state)
{
    QString &text = cipherText();
    QByteArray target(kCipherBytes, Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), text.constData(), kCipherBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kCipherBytes);
}
BENCHMARK(BM_Memcpy16MB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CacheSaveAndRead10000(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("2009-03-billed-john.cache2"));
    const QString rows = sessionRows(10000);
    for (auto _ : state) {
        if (!bw::SaveFileData(file, rows, true))
            state.SkipWithError("save failed");
        const QString back = bw::ReadFileData(file, true);
        if (back.size() != rows.size())
            state.SkipWithError("read back differs");
    }
    state.counters["file_MB"] = double(rows.size()) / (1 << 20);
}
BENCHMARK(BM_CacheSaveAndRead10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
