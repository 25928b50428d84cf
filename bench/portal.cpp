// Figures of a portal check against the local portal simulator, on the real browser:
//  - the wall time of a full unbilled check of a 20-page log of 50 rows a page;
//  - the wall time of a re-check with caching on and nothing new;
//  - our own work per page: the extraction script's round trip in the browser and the C++ work
//    on the extracted page (row text, cache test, merge), apart from the browser's page load;
//  - the C++ work per page alone, without a browser, with and without 1,000 cached rows.
#include "cachefiles.h"
#include "checkfields.h"
#include "clock.h"
#include "logreader.h"
#include "messages.h"
#include "portalsim.h"
#include "portalwalk.h"
#include "webenginedocument.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
namespace sim = bw::portalsim;

namespace {

const QDate kToday(2026, 3, 20); // 20 days of 50 sessions: 1,000 rows, 20 pages of 50

class Sink final : public bw::GrabbingSink
{
public:
    void GrabbingFinished() override { ++calls; }
    int calls = 0;
};

// Passes every operation to the browser, timing the log page reads: the round trip of the
// extraction script, and the work of the reader on its answer.
class TimingDocument final : public bw::PortalDocument
{
public:
    explicit TimingDocument(bw::PortalDocument &inner)
        : m_inner(inner)
    {}
    void Navigate(const QString &a) override { m_inner.Navigate(a); }
    void Navigate2(const QString &a, const QString &t, Done d) override
    {
        m_inner.Navigate2(a, t, std::move(d));
    }
    void setFormElementValue(const bw::FramePath &f, int i, const QString &n, const QString &v,
                             Done d) override
    {
        m_inner.setFormElementValue(f, i, n, v, std::move(d));
    }
    void setElementValue(const bw::FramePath &f, const QString &id, const QString &v,
                         Done d) override
    {
        m_inner.setElementValue(f, id, v, std::move(d));
    }
    void clickElement(const bw::FramePath &f, const QString &id, Done d) override
    {
        m_inner.clickElement(f, id, std::move(d));
    }
    void elementsByTagName(const bw::FramePath &f, const QString &t,
                           std::function<void(std::optional<QList<bw::ElementText>>)> d) override
    {
        m_inner.elementsByTagName(f, t, std::move(d));
    }
    void optionTexts(const bw::FramePath &f, const QString &id,
                     std::function<void(std::optional<QStringList>)> d) override
    {
        m_inner.optionTexts(f, id, std::move(d));
    }
    void probeElements(const QList<bw::ElementProbe> &p,
                       std::function<void(std::optional<QList<bool>>)> d) override
    {
        m_inner.probeElements(p, std::move(d));
    }
    void readLogPage(const bw::FramePath &f, const bw::LogPageQuery &q,
                     std::function<void(bw::LogPageRead)> done) override
    {
        QElapsedTimer sent;
        sent.start();
        m_inner.readLogPage(f, q, [this, sent, done](const bw::LogPageRead &page) {
            extractNs += sent.nsecsElapsed();
            QElapsedTimer work;
            work.start();
            done(page);
            readerNs += work.nsecsElapsed();
            ++pages;
        });
    }
    void clickAt(const bw::FramePath &f, const QString &form, const bw::DomPath &p, Done d) override
    {
        m_inner.clickAt(f, form, p, std::move(d));
    }

    void reset() { extractNs = readerNs = 0, pages = 0; }

    qint64 extractNs = 0;
    qint64 readerNs = 0;
    int pages = 0;

private:
    bw::PortalDocument &m_inner;
};

struct Harness
{
    Harness()
    {
        sim::SimConfig config = sim::demoConfig(kToday);
        config.pageSize = 50;
        config.accounts[0].sessionsPerDay = 50;
        simulator = std::make_unique<sim::PortalSimulator>(config);
        simulator->start();
        view.setPage(document.page());
        view.resize(1000, 700);
        view.show();
        QObject::connect(&document, &bw::WebEngineDocument::DocumentComplete, &walk,
                         &bw::PortalWalk::DocumentComplete);
        bw::setClock(&clock);
        bw::setMessageSink(&messages);
    }
    ~Harness()
    {
        bw::setMessageSink(nullptr);
        bw::setClock(nullptr);
    }

    // One check; false when it did not end with a report within a minute.
    bool check(bool caching)
    {
        fields.clear();
        fields.mstrUserName = u"demo"_s;
        fields.mblnCachingEnabled = caching;
        sink.calls = 0;
        messages.clear();
        walk.start(simulator->hostAndPort());
        const QDeadlineTimer deadline(60000);
        while (sink.calls == 0 && messages.isEmpty() && !deadline.hasExpired()) {
            QEventLoop loop;
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return sink.calls == 1 && messages.isEmpty();
    }

    std::unique_ptr<sim::PortalSimulator> simulator;
    bw::FixedClock clock{QDateTime(kToday, QTime(12, 0))};
    bw::MessageRecorder messages;
    bw::WebEngineDocument document;
    TimingDocument timing{document};
    QWebEngineView view;
    bw::CheckFields fields;
    Sink sink;
    bw::PortalWalk walk{
        timing, fields,
        [] {
            return bw::PortalInputs{u"demo"_s, u"demo123"_s, u"04712345678"_s, true, 0};
        },
        sink};
};

// Made on first use, destroyed by main() while the application still exists.
std::unique_ptr<Harness> g_harness;

Harness &harness()
{
    if (!g_harness)
        g_harness = std::make_unique<Harness>();
    return *g_harness;
}

void reportPages(benchmark::State &state, const TimingDocument &t)
{
    const double pages = std::max(1, t.pages);
    state.counters["pages_per_check"] = pages / double(state.iterations());
    state.counters["extract_ms_per_page"] = double(t.extractNs) / 1e6 / pages;
    state.counters["reader_ms_per_page"] = double(t.readerNs) / 1e6 / pages;
}

void BM_FullUnbilledCheck(benchmark::State &state)
{
    Harness &h = harness();
    h.check(false); // warm the browser up
    h.timing.reset();
    for (auto _ : state) {
        if (!h.check(false)) {
            state.SkipWithError("the check did not finish");
            return;
        }
    }
    reportPages(state, h.timing);
    // The extraction alone: the same script on the last page, read again while the browser is
    // idle (no page load competing for the renderer).
    const bw::LogPageQuery query = bw::LogReader::logPageQuery(true);
    QElapsedTimer idle;
    idle.start();
    const int reads = 20;
    for (int i = 0; i < reads; ++i) {
        bool answered = false;
        h.document.readLogPage(bw::kPortalFrame, query,
                               [&](const bw::LogPageRead &) { answered = true; });
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["extract_idle_ms_per_page"] = double(idle.nsecsElapsed()) / 1e6 / reads;
    state.counters["rows"] = double(h.fields.mstrRows.count(u"<TR>"_s));
}
BENCHMARK(BM_FullUnbilledCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_RecheckNothingNew(benchmark::State &state)
{
    Harness &h = harness();
    QDir(bw::cacheFolder()).removeRecursively();
    if (!h.check(true)) {
        state.SkipWithError("the first check did not finish");
        return;
    }
    h.timing.reset();
    for (auto _ : state) {
        if (!h.check(true)) {
            state.SkipWithError("the check did not finish");
            return;
        }
    }
    reportPages(state, h.timing);
}
BENCHMARK(BM_RecheckNothingNew)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The reader's C++ work on 20 pages of 50 rows, without a browser.
void BM_ReaderWorkPerPage(benchmark::State &state)
{
    const bool cached = state.range(0) != 0;
    QList<bw::LogPageRead> pages;
    for (int p = 0; p < 20; ++p) {
        bw::LogPageRead page;
        page.formFound = page.tableFound = page.pagerFound = page.nextFound = true;
        page.nextTagName = p < 19 ? u"A"_s : u"SPAN"_s;
        for (int r = 0; r < 50; ++r) {
            const int n = 1000 - (p * 50 + r);
            const QString at = u"%1-03-2026 %2:%3:00"_s.arg(n / 50 + 1, 2, 10, QChar(u'0'))
                                   .arg(n % 24, 2, 10, QChar(u'0'))
                                   .arg(n % 60, 2, 10, QChar(u'0'));
            page.rows.append({at, at, QString::number(n * 7), QString::number(n * 70),
                              QString::number(n * 77), QString::number(n * 77), u"BROADBAND"_s});
        }
        pages.append(page);
    }
    // 1,000 cached rows none of which the pages hold: every row is looked for in vain.
    QString cachedRows;
    for (int n = 0; n < 1000; ++n)
        cachedRows += u"<TR><TD>01-02-2026 00:00:00</TD><TD>01-02-2026 00:10:00</TD><TD>"_s +
                      QString::number(n) + u"</TD><TD>1</TD><TD>2</TD><TD>3</TD></TR>"_s;
    QDir(bw::cacheFolder()).removeRecursively();
    Sink sink;
    bw::MessageRecorder messages;
    bw::setMessageSink(&messages);
    qint64 pagesDone = 0;
    for (auto _ : state) {
        bw::CheckFields fields;
        fields.mstrUserName = u"bench"_s;
        fields.mblnCachingEnabled = cached;
        fields.mstrCachedRows = cachedRows; // as read from the file on the first page
        for (const bw::LogPageRead &page : pages)
            bw::LogReader::processLogPage(fields, page, true, sink);
        pagesDone += pages.size();
        benchmark::DoNotOptimize(fields.mstrRows);
    }
    bw::setMessageSink(nullptr);
    state.counters["seconds_per_page"] = benchmark::Counter(
        double(pagesDone), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReaderWorkPerPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The cache file's part of a re-check: reading the month's 1,000 cached rows and writing them back
// (atomically, synced to disk), once per check.
void BM_CacheReadAndWrite(benchmark::State &state)
{
    QString rows;
    for (int n = 0; n < 1000; ++n)
        rows += u"<TR><TD>01-03-2026 10:00:00</TD><TD>01-03-2026 11:00:00</TD><TD>"_s +
                QString::number(n * 7) + u"</TD><TD>"_s + QString::number(n * 70) + u"</TD><TD>"_s +
                QString::number(n * 77) + u"</TD><TD>"_s + QString::number(n * 77) +
                u"</TD></TR>"_s;
    const QString file = bw::cacheFolder() + u"bench.cache2"_s;
    bw::SaveFileData(file, rows, true);
    for (auto _ : state) {
        const QString text = bw::ReadFileData(file, true);
        bw::SaveFileData(file, text, true);
    }
    state.counters["bytes"] = double(rows.size());
}
BENCHMARK(BM_CacheReadAndWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QStandardPaths::setTestModeEnabled(true); // cache files go to a scratch folder
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"bandwatch-bench"_s);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_harness.reset();
    return 0;
}
