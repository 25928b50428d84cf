// Redraw time of the chart control (DrawChart: the whole chart image) for a month of daily
// columns, set up as the result window sets up its usage chart, with the value axis running to
// 100 and to ten million, with and without the legend pane; and a refill with new texts.
#include "chartcolor.h"
#include "xchart.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void setUp(bw::XChart &chart, double maxY, bool legend)
{
    chart.resize(760, 420);
    chart.Clear();
    for (int d = 1; d <= 31; ++d) {
        auto item = std::make_shared<bw::ChartItem>();
        item->Value = maxY * (0.3 + 0.25 * std::sin(d / 3.0));
        item->XAxisDescription = QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
        item->LegendDescription = QStringLiteral("Total:%1 MB (NF:%2 MB  + F:%3 MB)")
                                      .arg(item->Value)
                                      .arg(item->Value * 0.7)
                                      .arg(item->Value * 0.3);
        chart.AddItem(item);
    }
    chart.setChartTitle(QStringLiteral("Telvanta Broadband Usage Chart for 2009-03"));
    chart.setAxisLabelY(QStringLiteral("Megabytes"));
    chart.setAxisLabelX(QStringLiteral("Days"));
    chart.setBackColor(bw::chartRgb(240, 240, 240));
    chart.setBarFillStyle(0);
    chart.setMaxY(maxY);
    chart.setMajorGridColor(0);
    chart.setBarShadow(false);
    chart.setMinorGridColor(bw::chartRgb(220, 220, 220));
    chart.setSelectable(true);
    chart.setHotTracking(true);
    chart.setBarColor(bw::chartRgb(70, 130, 180));
    chart.setBarWidthPercentage(80);
    chart.setSelectedColumn(6);
    if (legend)
        chart.ShowLegend(false);
}

void BM_Redraw(benchmark::State &state)
{
    bw::XChart chart;
    setUp(chart, double(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        chart.DrawChart();
        benchmark::DoNotOptimize(chart.image().constBits());
    }
}
BENCHMARK(BM_Redraw)
    ->ArgNames({"MaxY", "legend"})
    ->Args({100, 0})
    ->Args({10'000'000, 0})
    ->Args({100, 1})
    ->Args({10'000'000, 1})
    ->Unit(benchmark::kMicrosecond);

// The host's rebuild: clear, refill with new values and descriptions (so no text of the legend
// was laid out before) and refresh, with the legend pane shown.
void BM_RefillAndRedraw(benchmark::State &state)
{
    bw::XChart chart;
    setUp(chart, 100, true);
    int round = 0;
    for (auto _ : state) {
        ++round;
        chart.Clear();
        for (int d = 1; d <= 31; ++d) {
            auto item = std::make_shared<bw::ChartItem>();
            item->Value = 30 + 25 * std::sin(d / 3.0 + round);
            item->XAxisDescription = QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
            item->LegendDescription = QStringLiteral("Total:%1 MB (NF:%2 MB  + F:%3 MB)")
                                          .arg(item->Value)
                                          .arg(round)
                                          .arg(d);
            chart.AddItem(item);
        }
        chart.Refresh();
        benchmark::DoNotOptimize(chart.image().constBits());
    }
}
BENCHMARK(BM_RefillAndRedraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
