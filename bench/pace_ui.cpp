// The Summary tab of a 3,000-record month shown with the Pace frame and without it: each run
// builds the summary as a report rebuild ends (the day sums of a new report included), brings
// the tab to the front and paints it. "without" hides the Pace frame and gives it no rows, which
// is what the tab cost before the frame. Offscreen unless a display is set. The summary page is
// painted whole (QWidget::grab), as the screen shows it at the window's height.
#include "ctltabs.h"
#include "frmresult.h"
#include "monthrows.h"
#include "paceframe.h"
#include "reportbuilder.h"
#include "reporthost.h"
#include "summarypage.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class Host final : public bw::ReportHost
{
public:
    bw::MainDisplayFields fields;
    QString rows;
    void WriteOutput() override {}
    bw::MainDisplayFields &displayFields() override { return fields; }
    qint32 glngPlanType() const override { return 0; }
    QString reportRows() const override { return rows; }
    bw::CacheEntryInfo reportEntry() const override
    {
        return bw::cacheEntryInfo(QStringLiteral("2009-03-unbilled-bench"));
    }
};

void BM_SummaryTabShow(benchmark::State &state)
{
    const bool withPace = state.range(0) != 0;
    const QString rows = monthOfRows(2009, 3, 3000);
    Host host;
    bw::frmResult result(host);
    bw::ReportInput input = bw::ReportInput::from(host.fields, rows, 0);
    input.withScratchDocument = false;
    const bw::ReportOutput out = bw::ReportBuilder().build(input);
    out.applyTo(result, host.fields);
    // At 760 pixels the Pace frame is below the fold; at 1250 the whole tab is in view.
    result.resize(980, int(state.range(1)));
    result.show();
    result.LoadCombo();
    auto *plans = result.findChild<QComboBox *>(QStringLiteral("cmbPlans"));
    plans->setCurrentIndex(plans->findText(QStringLiteral("BBG 700"), Qt::MatchEndsWith));
    result.summaryPage().paceFrame().setVisible(withPace);
    auto *tabs = result.findChild<bw::ctlTabs *>(QStringLiteral("ctlTabs1"));
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        tabs->setSelectedTab(1);
        QApplication::processEvents();
        // A new report: its rows are summed again for the pace chart.
        host.rows = withPace ? QString(rows.constData(), rows.size()) : QString();
        state.ResumeTiming();
        result.CreateSummary();
        tabs->setSelectedTab(3);
        benchmark::DoNotOptimize(result.summaryPage().grab());
    }
    result.hide();
}
BENCHMARK(BM_SummaryTabShow)
    ->ArgNames({"pace", "height"})
    ->ArgsProduct({{0, 1}, {760, 1250}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bandwatch"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
