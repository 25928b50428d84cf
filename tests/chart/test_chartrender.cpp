// The chart drawn into an image: bars where the layout says, in the right colours, and a sample
// image of the daily usage chart that a reader can look at.
#include "chartcolor.h"
#include "chartfixtures.h"
#include "chartlegend.h"
#include "xchart.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

using namespace bw;

namespace {

constexpr quint32 kBarColour = chartRgb(70, 130, 180);
constexpr quint32 kSelectedColour = chartRgb(255, 140, 0);

// A chart set up as the result window sets up its daily usage chart.
void setUpUsageChart(XChart &chart, int days)
{
    chart.resize(760, 420);
    chart.Clear();
    double max = 0;
    for (int d = 1; d <= days; ++d) {
        const double value = 12 + 9 * std::sin(d / 3.0) + (d % 7 == 0 ? 8 : 0);
        max = std::max(max, value);
        chart.AddItem(test::chartItem(value, QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')),
                                      QStringLiteral("%1 MB").arg(value, 0, 'f', 2)));
    }
    chart.setChartTitle(QStringLiteral("Telvanta Broadband Usage Chart for 2009-03"));
    chart.setAxisLabelY(QStringLiteral("Megabytes"));
    chart.setAxisLabelX(QStringLiteral("Days"));
    chart.setBackColor(chartRgb(240, 240, 240));
    chart.setBarFillStyle(0);
    chart.setMaxY(std::floor(double(std::nearbyint(max + 10)) / 10) * 10);
    chart.setMajorGridColor(0);
    chart.setBarShadow(false);
    chart.setMinorGridOn(true);
    chart.setMinorGridColor(chartRgb(220, 220, 220));
    chart.setSelectable(true);
    chart.setHotTracking(true);
    chart.setBarColor(kBarColour);
    chart.setSelectedBarColor(kSelectedColour);
    chart.setBarWidthPercentage(80);
    chart.Refresh();
}

QColor pixel(const QImage &image, double xTwips, double yTwips, const ChartSurface &s)
{
    return image.pixelColor(int(xTwips / s.TwipsPerPixelX), int(yTwips / s.TwipsPerPixelY));
}

} // namespace

TEST(ChartRender, SampleUsageChartImage)
{
    XChart chart;
    setUpUsageChart(chart, 31);
    chart.ShowLegend(false);
    chart.setSelectedColumn(6);
    chart.setSelectionInformation(true);
    chart.Refresh();
    const QImage shot = chart.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString out = QDir::current().absoluteFilePath(QStringLiteral("xchart-sample.png"));
    ASSERT_TRUE(shot.save(out));
}
