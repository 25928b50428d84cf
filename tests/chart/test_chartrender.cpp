// The chart drawn into an image: bars where the layout says, in the right colours, and a sample
// image of the daily usage chart that a reader can look at.
#include "chartcolor.h"
#include "chartfixtures.h"
#include "chartlegend.h"
#include "chartrenderer.h"
#include "xcharttesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace bw;

namespace {

constexpr quint32 kBarColour = chartRgb(70, 130, 180);
constexpr quint32 kSelectedColour = chartRgb(255, 140, 0);

// A chart set up as the result window sets up its daily usage chart: one column per day and an
// average column, each with its non-free and free megabytes in the legend text.
void setUpUsageChart(XChart &chart, int days)
{
    chart.resize(760, 420);
    chart.Clear();
    double max = 0, sumNonFree = 0, sumFree = 0;
    auto add = [&](const QString &caption, double nonFree, double free) {
        const double total = nonFree + free;
        max = std::max(max, total);
        auto item = test::chartItem(total, caption);
        item->LegendDescription = QStringLiteral("Total:%1 MB (NF:%2 MB  + F:%3 MB)")
                                      .arg(total)
                                      .arg(nonFree, 0, 'f', 2)
                                      .arg(free, 0, 'f', 2);
        chart.AddItem(item);
    };
    for (int d = 1; d <= days; ++d) {
        const double nonFree = std::round(100 * (9 + 7 * std::sin(d / 3.0))) / 100;
        const double free = d % 7 == 0 ? 8.25 : std::round(100 * (2 + 2 * std::cos(d))) / 100;
        sumNonFree += nonFree;
        sumFree += free;
        add(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')), nonFree, free);
    }
    add(QStringLiteral("Avg"), std::round(100 * sumNonFree / days) / 100,
        std::round(100 * sumFree / days) / 100);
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

// A chart painted straight into an image of 400 x 300 pixels at 15 twips per pixel.
struct Rendered
{
    QImage image;
    ChartScale scale;
    QList<LegendEntry> legend;
    ChartSurface surface{400 * 15.0, 300 * 15.0, 15, 15};

    // The pixel at a surface point given in twips.
    QColor at(double xTwips, double yTwips) const
    {
        return image.pixelColor(int(xTwips / 15), int(yTwips / 15));
    }
};

ChartProperties plainProps()
{
    ChartProperties p = ChartProperties::initial(15, 15);
    p.BackColor = chartRgb(255, 255, 255);
    p.BarFillStyle = 0;
    p.BarShadow = false;
    p.BarColor = kBarColour;
    p.SelectedBarColor = kSelectedColour;
    p.MajorGridColor = chartRgb(0, 0, 0);
    p.MinorGridColor = chartRgb(200, 200, 200);
    p.BarWidthPercentage = 80;
    return p;
}

Rendered render(ChartProperties p, const QList<ChartItemRef> &items, int selected = -1)
{
    Rendered r;
    r.image = QImage(400, 300, QImage::Format_RGB32);
    ChartRenderContext ctx;
    ctx.surface = r.surface;
    ctx.font = QFont(QStringLiteral("DejaVu Sans"), 9);
    ctx.centre = r.surface.ScaleWidth / 2;
    ctx.selectedColumn = selected;
    QPainter painter(&r.image);
    r.legend = RenderChart(painter, p, r.scale, items, ctx);
    return r;
}

QList<ChartItemRef> itemsOf(std::initializer_list<double> values)
{
    QList<ChartItemRef> out;
    for (double v : values)
        out.append(test::chartItem(v, QString::number(out.size() + 1)));
    return out;
}

QColor colourOf(quint32 c)
{
    return toQColor(c, QPalette());
}

} // namespace

// Writes xchart-sample.png beside the test program: the usage chart with its legend pane, a
// selected day and the information box, for a reader to look at.
TEST(ChartRender, SampleUsageChartImage)
{
    XChart chart;
    setUpUsageChart(chart, 31);
    chart.resize(900, 460);
    chart.ShowLegend(false);
    chart.setDataFormat(QStringLiteral("0.00"));
    chart.setSelectionInformation(true);
    chart.setSelectedColumn(6);
    const QImage shot = chart.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(900, 460));
    // The selected day is drawn in the selected colour, its legend entry framed.
    const QPointF p = test::barPoint(chart, 6, 0.8);
    EXPECT_EQ(shot.pixelColor(p.toPoint()), colourOf(kSelectedColour));
    EXPECT_EQ(chart.legendPane()->selectedEntry(), 6);
    EXPECT_EQ(chart.infoLabel()->text(),
              QStringLiteral("Value: %1\nDescription: 07").arg(chart.items()[6]->Value, 0, 'f', 2));
    ASSERT_TRUE(shot.save(QDir(QCoreApplication::applicationDirPath())
                              .absoluteFilePath(QStringLiteral("xchart-sample.png"))));
}

TEST(ChartRender, BarsLieWhereTheirExtentsSay)
{
    ChartProperties p = plainProps();
    p.Selectable = true;
    const auto items = itemsOf({80, 10, 50, 30});
    const Rendered r = render(p, items, 2);
    ASSERT_EQ(r.scale.BarExtents().size(), 4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ColumnGeometry g = r.scale.column(p, r.surface, k, items[k]->Value);
        const BarExtent e = r.scale.BarExtents()[k];
        const QColor expected = colourOf(k == 2 ? kSelectedColour : kBarColour);
        for (double f : {0.1, 0.5, 0.9})
            EXPECT_EQ(r.at(g.centre, e.upper + (e.lower - e.upper) * f), expected) << f;
        EXPECT_EQ(r.at(g.barLeft + 2 * 15, e.lower - 2 * 15), expected);
        EXPECT_EQ(r.at(g.barRight - 2 * 15, e.upper + 2 * 15), expected);
        // Three pixels above the bar and beside it is no bar.
        EXPECT_NE(r.at(g.centre, e.upper - 3 * 15), expected);
        EXPECT_NE(r.at(g.barLeft - 3 * 15, (e.upper + e.lower) / 2), expected);
        EXPECT_NE(r.at(g.barRight + 3 * 15, (e.upper + e.lower) / 2), expected);
    }
    // Without Selectable the selected column has the plain colour.
    p.Selectable = false;
    const Rendered plain = render(p, items, 2);
    const ColumnGeometry g = plain.scale.column(p, plain.surface, 2, 50);
    EXPECT_EQ(plain.at(g.centre, (g.bar.upper + g.bar.lower) / 2), colourOf(kBarColour));
}

TEST(ChartRender, MixedAxisBarsRiseAndHangFromZero)
{
    ChartProperties p = plainProps();
    p.MinY = -50;
    p.MaxY = 50;
    const auto items = itemsOf({30, -20});
    const Rendered r = render(p, items);
    const double zero = r.scale.valueY(p, r.surface, 0);
    const ColumnGeometry up = r.scale.column(p, r.surface, 0, 30);
    const ColumnGeometry down = r.scale.column(p, r.surface, 1, -20);
    const QColor bar = colourOf(kBarColour);
    EXPECT_EQ(r.at(up.centre, zero - 5 * 15), bar);
    EXPECT_NE(r.at(up.centre, zero + 5 * 15), bar);
    EXPECT_EQ(r.at(down.centre, zero + 5 * 15), bar);
    EXPECT_NE(r.at(down.centre, zero - 5 * 15), bar);
    EXPECT_NEAR(down.bar.lower, r.scale.valueY(p, r.surface, -20), 0.01);
}

TEST(ChartRender, ColourCycleMeanColumnAndLegendColours)
{
    ChartProperties p = plainProps();
    p.ColorBars = true;
    QList<ChartItemRef> items;
    for (int k = 0; k < 16; ++k)
        items.append(test::chartItem(50));
    Rendered r = render(p, items);
    auto middle = [&](int k) {
        const ColumnGeometry g = r.scale.column(p, r.surface, k, 50);
        return r.at(g.centre, (g.bar.upper + g.bar.lower) / 2);
    };
    EXPECT_EQ(middle(0), QColor(0, 0, 0));
    EXPECT_EQ(middle(1), QColor(0, 0, 0x80)); // 000080
    EXPECT_EQ(middle(14), QColor(0xFF, 0xFF, 0));
    EXPECT_EQ(middle(15), middle(0)); // fifteen colours, then again
    ASSERT_EQ(r.legend.size(), 16);
    EXPECT_EQ(r.legend[1].colour, chartRgb(0, 0, 0x80));
    EXPECT_EQ(r.legend[15].colour, r.legend[0].colour);

    // The mean column has its own colour, in the bars and in the legend.
    p = plainProps();
    p.MeanOn = true;
    p.MeanColor = chartRgb(0, 200, 0);
    r = render(p, itemsOf({40, 60, 50}));
    EXPECT_EQ(middle(2), colourOf(p.MeanColor));
    EXPECT_EQ(r.legend[2].colour, p.MeanColor);
    EXPECT_EQ(r.legend[0].colour, kBarColour);
}

TEST(ChartRender, SymbolsAndLinesWithoutBars)
{
    ChartProperties p = plainProps();
    p.ChartType = ctLine;
    p.LineWidth = 3;
    p.LineColor = chartRgb(220, 0, 0);
    const auto items = itemsOf({40, 40, 40});
    Rendered r = render(p, items);
    const ColumnGeometry g0 = r.scale.column(p, r.surface, 0, 40);
    const ColumnGeometry g1 = r.scale.column(p, r.surface, 1, 40);
    // The line joins the column centres at the bar ends; no bar is drawn.
    EXPECT_EQ(r.at((g0.centre + g1.centre) / 2, g0.bar.upper), colourOf(p.LineColor));
    EXPECT_NE(r.at(g0.centre, (g0.bar.upper + g0.bar.lower) / 2), colourOf(kBarColour));
    EXPECT_EQ(r.legend[0].colour, p.LineColor);

    p.ChartType = ctSymbol;
    p.BarSymbolColor = chartRgb(0, 0, 230);
    r = render(p, items);
    EXPECT_EQ(r.legend[0].colour, p.BarSymbolColor);
    EXPECT_NE(r.at(g0.centre, (g0.bar.upper + g0.bar.lower) / 2), colourOf(kBarColour));
    // The symbol is printed centred on the bar's end.
    bool symbolSeen = false;
    for (int dx = -4; dx <= 4; ++dx) {
        for (int dy = -4; dy <= 4; ++dy)
            symbolSeen |= r.at(g0.centre + dx * 15, g0.bar.upper + dy * 15).blue() > 150 &&
                          r.at(g0.centre + dx * 15, g0.bar.upper + dy * 15).red() < 100;
    }
    EXPECT_TRUE(symbolSeen);

    // ChartType 0 (a stored chart without the key) draws no columns at all.
    p.ChartType = 0;
    r = render(p, items);
    EXPECT_NE(r.at(g0.centre, (g0.bar.upper + g0.bar.lower) / 2), colourOf(kBarColour));
}

TEST(ChartRender, FillPatternsShadowsAndShapes)
{
    const auto items = itemsOf({60});
    ChartProperties p = plainProps();
    p.BarFillStyle = 6; // cross hatch: bar colour and background both show inside the bar
    Rendered r = render(p, items);
    const ColumnGeometry g = r.scale.column(p, r.surface, 0, 60);
    int barPixels = 0, otherPixels = 0;
    for (double x = g.barLeft + 5 * 15; x < g.barRight - 5 * 15; x += 15) {
        for (double y = g.bar.upper + 5 * 15; y < g.bar.lower - 5 * 15; y += 15)
            (r.at(x, y) == colourOf(kBarColour) ? barPixels : otherPixels)++;
    }
    EXPECT_GT(barPixels, 0);
    EXPECT_GT(otherPixels, barPixels);

    p.BarFillStyle = 0;
    p.BarShadow = true;
    p.BarShadowColor = chartRgb(10, 10, 10);
    r = render(p, items);
    const double middle = (g.bar.upper + g.bar.lower) / 2;
    EXPECT_EQ(r.at(g.barRight - 1 * 15, middle), colourOf(p.BarShadowColor));
    EXPECT_EQ(r.at(g.barRight - 4 * 15, middle), colourOf(kBarColour));

    // Shapes narrow towards the far end: a triangle's tip leaves the top corners empty.
    p.BarShadow = false;
    p.ChartType = ctTriangle;
    r = render(p, items);
    EXPECT_EQ(r.at(g.centre, g.bar.lower - 3 * 15), colourOf(kBarColour));
    EXPECT_NE(r.at(g.barLeft + 3 * 15, g.bar.upper + 3 * 15), colourOf(kBarColour));
    p.ChartType = ctEllipse;
    r = render(p, items);
    EXPECT_EQ(r.at(g.centre, middle), colourOf(kBarColour));
    EXPECT_NE(r.at(g.barLeft + 1 * 15, g.bar.upper + 1 * 15), colourOf(kBarColour));
}

TEST(ChartRender, PlotPictureAndTurnedAxisLabel)
{
    ChartProperties p = plainProps();
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(QColor(255, 240, 200));
    p.Picture = tile;
    p.PictureTile = true;
    p.MinorGridOn = false;
    p.AxisLabelY = QStringLiteral("Megabytes");
    p.AxisLabelYColor = chartRgb(200, 0, 0);
    const Rendered r = render(p, itemsOf({10}));
    // Plot area away from bar and grid shows the picture; outside it does not.
    const double x = r.surface.ScaleWidth - p.MarginRight - 10 * 15;
    EXPECT_EQ(r.at(x, r.scale.valueY(p, r.surface, 85)), QColor(255, 240, 200));
    EXPECT_EQ(r.at(5 * 15, 5 * 15), QColor(255, 255, 255));

    // The value-axis label reads upwards: its ink is taller than wide, near the left edge.
    QRect ink;
    for (int y = 0; y < r.image.height(); ++y) {
        for (int x = 0; x < int(p.MarginLeft / 15) - 30; ++x) {
            const QColor c = r.image.pixelColor(x, y);
            if (c.red() > 120 && c.green() < 100)
                ink |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 3 * ink.width());
    EXPECT_NEAR(ink.center().y(), 150, 3);
}

TEST(ChartRender, ExtremeValuesAreDrawnWithoutHarm)
{
    struct Case
    {
        const char *name;
        double minY, maxY;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"ordinary axis", 0, 100},    {"axis of extreme values", -1e300, 1e300},
        {"axis to infinity", 0, inf}, {"axis bound not a number", nan, 100},
        {"upside-down axis", 100, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChartProperties p = plainProps();
        p.MinY = c.minY;
        p.MaxY = c.maxY;
        p.ChartType = ctBar | ctLine | ctSymbol;
        const Rendered r = render(p, itemsOf({1e300, -1e300, inf, -inf, nan, 50}));
        EXPECT_EQ(r.legend.size(), 6);
        EXPECT_EQ(r.scale.BarExtents().size(), 6);
    }
}

TEST(ChartRender, CaptionLinesStandSideBySideLastLineLeft)
{
    ChartProperties p = plainProps();
    p.AxisItemsXColor = chartRgb(200, 0, 0);
    auto item = test::chartItem(50, QStringLiteral("I\r\nWWWW"));
    const Rendered r = render(p, {item});
    const ColumnGeometry g = r.scale.column(p, r.surface, 0, 50);
    const int centre = int(g.centre / 15);
    const int top = int((r.surface.ScaleHeight - p.MarginBottom) / 15) + 4; // below the tick
    QRect ink;
    for (int y = top; y < top + 40; ++y) {
        for (int x = 0; x < r.image.width(); ++x) {
            const QColor c = r.image.pixelColor(x, y);
            if (c.red() > 120 && c.green() < 100)
                ink |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(ink.isEmpty());
    // The wide last line lies left of the column's centre, the first line right of it.
    EXPECT_LT(ink.center().x(), centre - 2);
    EXPECT_GT(ink.right(), centre);
}
