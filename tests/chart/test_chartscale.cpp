// Scale, grid and layout arithmetic, and the hit test, without a window.
#include "chartfixtures.h"
#include "chartscale.h"
#include "textrot.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace bw;

namespace {

// A surface of 400 x 300 pixels at 15 twips per pixel; margins of 20 pixels all round, so the
// plot area is 360 x 260 pixels.
ChartSurface surface()
{
    return {400 * 15.0, 300 * 15.0, 15, 15};
}

// The stored steps as they are: most cases here are about the control's own stepping; the
// readable steps have their own test.
ChartProperties props(double minY, double maxY, float major = 10, float minor = 2)
{
    ChartProperties p = ChartProperties::initial(15, 15);
    p.ReadableGridSteps = false;
    p.MarginTop = p.MarginBottom = p.MarginLeft = p.MarginRight = 300;
    p.MinY = minY;
    p.MaxY = maxY;
    p.IntersectMajor = major;
    p.IntersectMinor = minor;
    return p;
}

std::vector<qint64> values(const std::vector<GridLine> &lines, bool major)
{
    std::vector<qint64> out;
    for (const GridLine &l : lines) {
        if (l.major == major)
            out.push_back(l.value);
    }
    return out;
}

std::vector<qint64> range(qint64 from, qint64 to, qint64 step)
{
    std::vector<qint64> out;
    for (qint64 i = from; step > 0 ? i <= to : i >= to; i += step)
        out.push_back(i);
    return out;
}

std::vector<qint64> without(std::vector<qint64> v, qint64 multiplesOf)
{
    std::erase_if(v, [multiplesOf](qint64 i) { return i % multiplesOf == 0; });
    return v;
}

} // namespace

TEST(ChartScale, AxisModeSpanAndGridLines)
{
    struct Case
    {
        const char *name;
        double minY, maxY;
        float major, minor;
        AxisMode mode;
        qint64 span;
        std::vector<qint64> majors, minors;
    };
    std::vector<qint64> oddsTo93 = range(1, 93, 2);
    std::vector<qint64> majors95 = range(0, 90, 10);
    majors95.push_back(95);
    const Case cases[] = {
        {"0 to 100", 0, 100, 10, 2, AxisMode::Positive, 100, range(0, 100, 10),
         without(range(2, 98, 2), 10)},
        {"0 to 95: top is major, minors counted from the top", 0, 95, 10, 2, AxisMode::Positive, 95,
         majors95, oddsTo93},
        {"mixed", -50, 50, 10, 2, AxisMode::Mixed, 100, range(-50, 50, 10),
         without(range(-48, 48, 2), 10)},
        {"negative", -100, -10, 10, 2, AxisMode::Negative, 90, range(-100, -10, 10),
         without(range(-98, -12, 2), 10)},
        {"positive from 20", 20, 80, 10, 2, AxisMode::Positive, 60, range(20, 80, 10),
         without(range(22, 78, 2), 10)},
        {"equal bounds", 5, 5, 10, 2, AxisMode::Positive, 1, {5}, {}},
        {"derived steps: 4.5 counts as 4, 0.9 as 1", 0, 45, 0, 0, AxisMode::Positive, 45,
         [] {
             auto m = range(0, 44, 4);
             m.push_back(45);
             return m;
         }(),
         [] {
             std::vector<qint64> m;
             for (qint64 i = 1; i < 45; ++i) {
                 if (i % 4 != 0)
                     m.push_back(i);
             }
             return m;
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChartProperties p = props(c.minY, c.maxY, c.major, c.minor);
        ChartScale scale;
        scale.PrepareScale(p);
        scale.Layout(p, surface(), {});
        EXPECT_EQ(scale.axisMode(), c.mode);
        EXPECT_EQ(scale.ValueSpan(), c.span);
        const auto lines = scale.GridLines(p, surface(), 0);
        EXPECT_EQ(values(lines, true), c.majors);
        EXPECT_EQ(values(lines, false), c.minors);
    }
}

TEST(ChartScale, ReadableStepsFollowTheScale)
{
    struct Case
    {
        qint64 major, minor;
        double pixelsPerValue;
        GridSteps steps;
    };
    const Case cases[] = {
        {10, 2, 2.0, {10, 2}},   // 20 and 4 pixels apart: both kept
        {10, 2, 1.9, {20, 4}},   // 19 pixels: the next round step, a fifth of it for minors
        {10, 2, 0.4, {50, 10}},  // 4 pixels: 50
        {10, 2, 0.3, {100, 20}}, // 3 pixels: 100 (50 would be 15 pixels)
        {10, 2, 0.039, {1000, 200}}, {10, 2, 1.0 / 1048576, {50'000'000, 10'000'000}},
        {10, 20, 5.0, {10, 2}}, // a minor step not under the major one: a fifth of it
        {10, 2, 1.5, {20, 4}},  // minors of 4 at 6 pixels
        {1, 1, 20.0, {1, 0}},   // a step of 1 has no whole fifth or half
        {3, 1, 4.0, {5, 1}},    // a stored step off the 1-2-5 row gives way to the next one
        {10, 2, 0.0, {10, 2}},  // no plot height: nothing to go by
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "/" << c.minor << " at " << c.pixelsPerValue);
        EXPECT_EQ(readableGridSteps(c.major, c.minor, c.pixelsPerValue), c.steps);
    }
}

TEST(ChartScale, HeavyMonthsGetAReadableGrid)
{
    // The plot is 260 pixels high; the value axis goes from 0 to the top of the month's chart.
    struct Case
    {
        double maxY;
        qint64 major, minor; // the steps of the lines drawn
    };
    const Case cases[] = {
        {100, 10, 2},     // 26 pixels per 10: today's grid
        {130, 10, 2},     // 20 pixels per 10, 4 per 2
        {210, 20, 4},     // a light month: 10 would be 12 pixels apart
        {1010, 100, 20},  // 1 GB a day
        {3210, 500, 100}, // 3 GB a day: 10 MB would be 0.8 pixels apart
        {10'000'000, 1'000'000, 200'000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maxY);
        ChartProperties p = props(0, c.maxY);
        p.ReadableGridSteps = true;
        ChartScale scale;
        scale.PrepareScale(p);
        scale.Layout(p, surface(), {});
        const auto lines = scale.GridLines(p, surface(), 12 * 15);
        std::vector<qint64> majors = range(0, qint64(c.maxY) - 1, c.major);
        majors.push_back(qint64(c.maxY)); // the top of the axis is a major line
        std::vector<qint64> drawn;
        for (const GridLine &l : lines) {
            if (l.major && !l.band && (drawn.empty() || drawn.back() != l.value))
                drawn.push_back(l.value);
        }
        EXPECT_EQ(drawn, majors);
        const std::vector<qint64> minors =
            without(range(c.minor, qint64(c.maxY), c.minor), c.major);
        EXPECT_EQ(values(lines, false), minors);
        // Lines of one kind never crowd: majors 20 pixels apart or more (below the top).
        for (std::size_t i = 2; i < drawn.size(); ++i)
            EXPECT_GE(scale.valueY(p, surface(), double(drawn[i - 2])) -
                          scale.valueY(p, surface(), double(drawn[i - 1])),
                      20 * 15 - 0.01);
    }
}

TEST(ChartScale, DerivedStepsChangeTheProperties)
{
    ChartProperties p = props(0, 45, 0, 0);
    ChartScale scale;
    scale.PrepareScale(p);
    EXPECT_FLOAT_EQ(p.IntersectMajor, 4.5f);
    EXPECT_FLOAT_EQ(p.IntersectMinor, 0.9f);
}

TEST(ChartScale, StepsThatRoundToNothingStillDrawAGrid)
{
    // A span of 5 derives a major step of 0.5 and a minor step of 0.1; both round to 0, which
    // must not stop the grid (every whole number becomes a line).
    ChartProperties p = props(0, 5, 0, 0);
    ChartScale scale;
    scale.PrepareScale(p);
    scale.Layout(p, surface(), {});
    EXPECT_EQ(values(scale.GridLines(p, surface(), 0), true), range(0, 5, 1));
    p = props(0, 10, 0.3f, 0.2f);
    scale.PrepareScale(p);
    EXPECT_EQ(values(scale.GridLines(p, surface(), 0), true), range(0, 10, 1));
}

TEST(ChartScale, GridLinesLieOnTheValueAxis)
{
    ChartScale scale;
    ChartProperties p = props(0, 100);
    scale.PrepareScale(p);
    scale.Layout(p, surface(), {});
    EXPECT_FLOAT_EQ(scale.UnitHeight(), 260 * 15 / 100.0f);
    EXPECT_DOUBLE_EQ(scale.valueY(p, surface(), 0), 280 * 15);
    EXPECT_DOUBLE_EQ(scale.valueY(p, surface(), 100), 20 * 15);

    p = props(-100, -10);
    scale.PrepareScale(p);
    scale.Layout(p, surface(), {});
    EXPECT_NEAR(scale.valueY(p, surface(), -100), 280 * 15, 0.01); // UnitHeight is single precision
    EXPECT_NEAR(scale.valueY(p, surface(), -10), 20 * 15, 0.01);
}

TEST(ChartScale, HugeSpanCostsLinesPerPixelNotPerValue)
{
    ChartProperties p = props(0, 10'000'000);
    ChartScale scale;
    scale.PrepareScale(p);
    scale.Layout(p, surface(), {});
    EXPECT_EQ(scale.ValueSpan(), 10'000'000); // wider than a 16-bit span
    const double labelHeight = 12 * 15;
    const auto lines = scale.GridLines(p, surface(), labelHeight);
    // Major lines every 10 lie far closer than a pixel: one band stands for them, and no minor
    // line can show; the numbers are few and round.
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), 262u / 12u + 4u);
    const auto band = std::find_if(lines.begin(), lines.end(), [](auto &l) { return l.band; });
    ASSERT_NE(band, lines.end());
    EXPECT_EQ(band->value, 0);
    EXPECT_EQ(band->bandTo, 10'000'000);
    EXPECT_TRUE(values(lines, false).empty());
    std::vector<qint64> numbers;
    for (const GridLine &l : lines) {
        if (l.label)
            numbers.push_back(l.value);
    }
    ASSERT_GE(numbers.size(), 3u);
    EXPECT_EQ(numbers.front(), 0);
    EXPECT_EQ(numbers.back(), 10'000'000);
    for (qint64 n : numbers)
        EXPECT_EQ(n % 500'000, 0) << n;
    // Printed numbers never overlap.
    std::vector<double> labelled;
    for (const GridLine &l : lines) {
        if (l.label)
            labelled.push_back(l.y);
    }
    for (std::size_t i = 1; i < labelled.size(); ++i)
        EXPECT_GE(std::abs(labelled[i] - labelled[i - 1]), labelHeight);
}

TEST(ChartScale, CrowdedNumbersAreThinnedButEveryLineDrawn)
{
    // Majors every 10 on 0 to 1000 lie 2.6 pixels apart: all drawn, numbers on round ones only.
    ChartProperties p = props(0, 1000);
    ChartScale scale;
    scale.PrepareScale(p);
    scale.Layout(p, surface(), {});
    const double labelHeight = 12 * 15;
    const auto lines = scale.GridLines(p, surface(), labelHeight);
    // Every major line once, and the numbered ones once more with their number.
    std::vector<qint64> drawn;
    for (const GridLine &l : lines) {
        if (l.major && !l.label)
            drawn.push_back(l.value);
    }
    EXPECT_EQ(drawn, range(0, 1000, 10));
    double previous = -1e9;
    for (const GridLine &l : lines) {
        if (!l.label)
            continue;
        EXPECT_EQ(l.value % 200, 0) << l.value;
        EXPECT_GE(std::abs(l.y - previous), labelHeight);
        previous = l.y;
    }
}

TEST(ChartScale, SparseAxisLabelsEveryMajorLine)
{
    ChartProperties p = props(0, 100);
    ChartScale scale;
    scale.PrepareScale(p);
    scale.Layout(p, surface(), {});
    for (const GridLine &l : scale.GridLines(p, surface(), 12 * 15))
        EXPECT_EQ(l.label, l.major) << l.value;
}

TEST(ChartScale, BarExtentsByAxisMode)
{
    struct Case
    {
        const char *name;
        double minY, maxY, value;
        double upperValue, lowerValue; // where the bar's ends lie on the value axis
    };
    const Case cases[] = {
        {"positive value on mixed axis rises from zero", -50, 50, 30, 30, 0},
        {"negative value on mixed axis hangs from zero", -50, 50, -20, 0, -20},
        {"positive axis", 0, 100, 40, 40, 0},
        {"value at MinY has no height", 20, 80, 20, 20, 20},
        {"negative axis hangs from the top", -100, -10, -50, -10, -50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChartProperties p = props(c.minY, c.maxY);
        ChartScale scale;
        scale.PrepareScale(p);
        scale.Layout(p, surface(), {test::chartItem(c.value)});
        ASSERT_EQ(scale.BarExtents().size(), 1);
        const BarExtent e = scale.BarExtents()[0];
        EXPECT_NEAR(e.upper, scale.valueY(p, surface(), c.upperValue), 1e-3);
        EXPECT_NEAR(e.lower, scale.valueY(p, surface(), c.lowerValue), 1e-3);
        EXPECT_LE(e.upper, e.lower);
    }
}

TEST(ChartScale, ColumnsAndBarWidth)
{
    ChartProperties p = props(0, 100);
    p.BarWidthPercentage = 50;
    ChartScale scale;
    scale.PrepareScale(p);
    const QList<ChartItemRef> items{test::chartItem(10), test::chartItem(20), test::chartItem(30),
                                    test::chartItem(40)};
    scale.Layout(p, surface(), items);
    EXPECT_FLOAT_EQ(scale.ColumnWidth(), 360 * 15 / 4.0f);
    const ColumnGeometry g = scale.column(p, surface(), 2, 30);
    const double cw = scale.ColumnWidth();
    EXPECT_DOUBLE_EQ(g.x1, 2 * cw + 300 + 30);
    EXPECT_DOUBLE_EQ(g.x2, g.x1 + cw - 30);
    EXPECT_NEAR(g.barRight - g.barLeft, cw / 2 - 30, 1e-6);
    // Centred in the column.
    EXPECT_NEAR((g.barLeft - g.x1), (g.x2 - g.barRight) + 0, 1e-6);
}

TEST(ChartScale, HitTest)
{
    ChartProperties p = props(0, 100);
    const ChartSurface s = surface();
    ChartScale scale;
    scale.PrepareScale(p);
    // Three columns of 120 px: 80 and 10 and 50.
    scale.Layout(p, s, {test::chartItem(80), test::chartItem(10), test::chartItem(50)});
    auto yOf = [&](double v) {
        return scale.valueY(p, s, v);
    };
    const double col = scale.ColumnWidth();
    struct Case
    {
        const char *name;
        double x, y;
        int expected;
    };
    const Case cases[] = {
        {"inside the first bar", 300 + col / 2, yOf(40), 0},
        {"top edge of the first bar", 300 + col / 2, yOf(80), 0},
        {"above the short second bar", 300 + 1.5 * col, yOf(50), -1},
        {"inside the second bar", 300 + 1.5 * col, yOf(5), 1},
        {"inside the third bar", 300 + 2.5 * col, yOf(1), 2},
        {"left of the plot area", 200, yOf(5), -1},
        {"below the plot area", 300 + col / 2, s.ScaleHeight - 100, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scale.HitTest(p, s, c.x, c.y), c.expected);
    }
    // Symbols and lines cannot be hit.
    p.ChartType = ctSymbol | ctLine;
    EXPECT_EQ(scale.HitTest(p, s, 300 + col / 2, yOf(40)), -1);
    p.ChartType = ctTriangle;
    EXPECT_EQ(scale.HitTest(p, s, 300 + col / 2, yOf(40)), 0);
}

TEST(ChartScale, HitTestBeyondTheLastColumn)
{
    // Column widths are rounded for the test: at the plot's right edge the column number can
    // reach the column count, which is no column.
    ChartProperties p = props(0, 100);
    p.MarginRight = float(400 * 15 - 300 - 1000);
    const ChartSurface s = surface();
    ChartScale scale;
    scale.PrepareScale(p);
    scale.Layout(p, s, {test::chartItem(100), test::chartItem(100), test::chartItem(100)});
    EXPECT_EQ(scale.HitTest(p, s, 300 + 999.9f, scale.valueY(p, s, 50)), -1);
    EXPECT_EQ(scale.HitTest(p, s, 300 + 998.0f, scale.valueY(p, s, 50)), 2);
}

TEST(ChartScale, RoundingHalvesToEven)
{
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(1e30), qint64(4.0e18));
    EXPECT_EQ(roundHalfEven(-1e30), -qint64(4.0e18));
    EXPECT_EQ(gridStep(4.5f), 4);
    EXPECT_EQ(gridStep(0.4f), 1);
    EXPECT_EQ(gridStep(-10), 10);
}

TEST(TextRotation, RotatePointTurnsCounterClockwiseOnScreen)
{
    struct Case
    {
        QPoint p;
        double angle;
        QPoint expected;
    };
    const QPoint c(100, 100);
    const Case cases[] = {
        {{110, 100}, 90, {100, 90}}, // right of the centre goes up
        {{110, 100}, 0, {110, 100}},
        {{110, 100}, 180, {90, 100}},
        {{95, 95}, 90, {95, 105}}, // top left corner of a text goes to the bottom left
    };
    for (const Case &cs : cases) {
        QPoint p = cs.p;
        RotatePoint(p, c, cs.angle);
        EXPECT_EQ(p, cs.expected) << cs.angle;
    }
}
