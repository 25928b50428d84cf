// The result window as a user meets it, under a real X server:
//     xvfb-run -a -s "-screen 0 1280x900x24" bench/bench_resultwindow
// Each case is timed from the action (opening the window, a click on an option, a new row
// colour) to the report's next painted frame. The webview cases load the same report document
// into a plain web view, as the Report tab did before it had a view of its own; the program
// prints the ratios and the memory the web engine takes on stderr at the end.
#include "clscommondialog.h"
#include "colorlabel.h"
#include "frmresult.h"
#include "monthrows.h"
#include "reportbuilder.h"
#include "reporthost.h"
#include "reportview.h"
#include "settingsstore.h"
#include "usagerow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

// Rebuilds the report as the main window does.
class BenchHost final : public bw::ReportHost
{
public:
    bw::MainDisplayFields fields;
    QString rows;
    bw::frmResult *window = nullptr;
    bw::ReportBuilder builder;

    void WriteOutput() override
    {
        bw::ReportInput in = bw::ReportInput::from(fields, rows, 1);
        in.withScratchDocument = false;
        const bw::ReportOutput out = builder.build(in);
        out.applyTo(*window, fields);
        window->setReportDocument(out.finalDocument);
        window->setReportTable(out.table);
        if (out.averageCaption)
            window->lblAverage->setText(*out.averageCaption);
        window->refreshCharts();
        window->CreateSummary();
    }
    bw::MainDisplayFields &displayFields() override { return fields; }
    qint32 glngPlanType() const override { return 1; }
};

// Answers the colour dialog with a colour that differs every time.
class NextColor final : public bw::ColorDialogBackend
{
public:
    int chooseColor(bw::ColorDialogRecord &record, quint32 *) override
    {
        record.rgbResult = (record.rgbResult + 0x010203) & 0xFFFFFF;
        return 1;
    }
};

// Waits until `widget` has painted once more (at most 30 s).
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    void arm() { m_painted = false; }
    bool wait()
    {
        QElapsedTimer limit;
        limit.start();
        while (!m_painted && limit.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return m_painted;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool m_painted = false;
};

// Resident memory of this process and of its children (the web engine's processes), in MB.
double residentMB(bool children)
{
    const auto rssOf = [](const QString &pid) {
        QFile status(QStringLiteral("/proc/") + pid + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0.0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
        return 0.0;
    };
    const QString self = QString::number(QCoreApplication::applicationPid());
    double total = rssOf(self);
    if (!children)
        return total;
    // Every process whose parent chain leads here.
    std::map<QString, QString> parentOf;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!pid.at(0).isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        parentOf[pid] = QString::fromLatin1(text.mid(close + 2).split(' ').value(1));
    }
    for (const auto &[pid, parent] : parentOf) {
        for (QString p = parent;
             !p.isEmpty() && p != QStringLiteral("0") && p != QStringLiteral("1");
             p = parentOf.count(p) ? parentOf[p] : QString()) {
            if (p == self) {
                total += rssOf(pid);
                break;
            }
        }
    }
    return total;
}

std::map<std::string, double> &seconds()
{
    static std::map<std::string, double> s;
    return s;
}

void record(benchmark::State &state, const std::string &key, double total, qint64 runs)
{
    if (runs > 0)
        seconds()[key] = total / double(runs);
    state.counters["records"] = double(state.range(0));
}

struct OpenWindow
{
    BenchHost host;
    std::unique_ptr<bw::frmResult> window;
    std::unique_ptr<PaintWatch> watch;

    explicit OpenWindow(const QString &rows)
    {
        host.rows = rows;
        host.fields.mstrMonthKey = QStringLiteral("2009-03");
        host.fields.mlngColorBackFree = 0xE1FFE1;
        host.fields.mlngColorBackMixed = 0xFFFFE1;
        host.fields.mlngColorBackNonFree = 0xE1E1FF;
        host.fields.mlngColorMixed = 0xFF0000;
        window = std::make_unique<bw::frmResult>(host);
        host.window = window.get();
        window->resize(980, 720);
        window->move(20, 20);
        watch = std::make_unique<PaintWatch>(window->reportView->detailTable()->viewport());
        watch->arm();
        host.WriteOutput();
        window->LoadCombo();
        window->setUpOptions();
        window->show();
    }
};

void BM_OpenResultWindow(benchmark::State &state)
{
    const int records = int(state.range(0));
    const QString rows = sessionRows(records);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        OpenWindow open(rows);
        if (!open.watch->wait())
            state.SkipWithError("the report was never painted");
        const double s = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        total += s;
        state.PauseTiming();
        state.counters["rss_MB"] = residentMB(true);
        open.window->hide();
        open.window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    record(state, "open/" + std::to_string(records), total, state.iterations());
}

// A click on one of the window's controls, to the repainted report.
template <typename Act>
void timeActions(benchmark::State &state, const std::string &name, Act act)
{
    const int records = int(state.range(0));
    OpenWindow open(sessionRows(records));
    open.watch->wait();
    double total = 0;
    for (auto _ : state) {
        open.watch->arm();
        QElapsedTimer clock;
        clock.start();
        act(*open.window);
        if (!open.watch->wait())
            state.SkipWithError("the report was not repainted");
        const double s = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        total += s;
    }
    record(state, name + "/" + std::to_string(records), total, state.iterations());
}

void BM_ToggleExcludeMixed(benchmark::State &state)
{
    timeActions(state, "mixed", [](bw::frmResult &w) { w.chkExclude[1]->click(); });
}

void BM_ToggleNightUnlimited(benchmark::State &state)
{
    timeActions(state, "night", [](bw::frmResult &w) { w.chkNightUnlimited->click(); });
}

void BM_ChangeRowColour(benchmark::State &state)
{
    NextColor colors;
    bw::setColorDialogBackend(&colors);
    timeActions(state, "colour",
                [](bw::frmResult &w) { Q_EMIT w.lblSetColor[2]->MouseDown(Qt::RightButton); });
    bw::setColorDialogBackend(nullptr);
}

// Today's method before the report view: the document loaded into a web view, to loadFinished
// and the next painted frame.
void BM_webview_LoadReport(benchmark::State &state)
{
    const int records = int(state.range(0));
    bw::ReportInput in;
    in.mstrRows = sessionRows(records);
    in.mstrMonthKey = QStringLiteral("2009-03");
    in.glngPlanType = 1;
    in.withScratchDocument = false;
    const QString document = bw::ReportBuilder().build(in).finalDocument;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.htm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document.toLatin1()) < 0) {
        state.SkipWithError("cannot write the document");
        return;
    }
    file.close();
    const double before = residentMB(true);
    QWebEngineView view;
    view.resize(940, 600);
    view.move(20, 20);
    view.show();
    double total = 0;
    for (auto _ : state) {
        bool loaded = false;
        const auto connection =
            QObject::connect(&view, &QWebEngineView::loadFinished, [&] { loaded = true; });
        QElapsedTimer clock;
        clock.start();
        view.load(QUrl::fromLocalFile(path));
        while (!loaded && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The first frame after the load.
        bool painted = false;
        view.page()->runJavaScript(QStringLiteral("1"), [&](const QVariant &) { painted = true; });
        while (!painted && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QObject::disconnect(connection);
        const double s = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        total += s;
        if (!loaded)
            state.SkipWithError("the web view did not load the report");
    }
    record(state, "webview/" + std::to_string(records), total, state.iterations());
    state.counters["engine_MB"] = residentMB(true) - before;
    state.counters["rss_MB"] = residentMB(true);
}

void cases(benchmark::internal::Benchmark *b)
{
    b->ArgName("records")->Arg(3000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OpenResultWindow)->Apply(cases)->Iterations(5);
// A 1,800,000-record month (a 200 MB cache file): opened once; its memory is in rss_MB.
BENCHMARK(BM_OpenResultWindow)
    ->ArgName("records")
    ->Arg(1800000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ToggleExcludeMixed)->Apply(cases)->Iterations(10);
BENCHMARK(BM_ToggleNightUnlimited)->Apply(cases)->Iterations(10);
BENCHMARK(BM_ChangeRowColour)->Apply(cases)->Iterations(10);
// Last: the web engine's processes stay once started.
BENCHMARK(BM_webview_LoadReport)->Apply(cases)->Iterations(4);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The ratios of the web view's load to the view's figures, per record count.
    for (const char *records : {"3000", "30000"}) {
        const auto web = seconds().find(std::string("webview/") + records);
        if (web == seconds().end())
            continue;
        for (const char *kind : {"open", "mixed", "night", "colour"}) {
            const auto ours = seconds().find(std::string(kind) + "/" + records);
            if (ours != seconds().end() && ours->second > 0) {
                std::fprintf(stderr, "%s records: webview load %.1f ms / %s %.1f ms = %.1fx\n",
                             records, web->second * 1e3, kind, ours->second * 1e3,
                             web->second / ours->second);
            }
        }
    }
    return 0;
}
