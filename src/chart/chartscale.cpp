/*
 * Turns the chart's value range, margins and surface size into twips positions for the value axis,
 * the columns and the grid. PrepareScale must run before Layout, which divides by the span it
 * sets. Layout must run before valueY, column, GridLines and HitTest, which read the unit height,
 * column width and cached bar extents it leaves behind. GridLines builds the major, minor and band
 * lines, then picks which of them carry numbers.
 */
#include "chartscale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bw {

qint64 roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // Far inside the 64-bit range, so that the difference of two results never overflows.
    constexpr double limit = 4.0e18;
    if (value >= limit)
        return qint64(limit);
    if (value <= -limit)
        return -qint64(limit);
    // The default floating-point rounding mode rounds halves to even.
    return qint64(std::nearbyint(value));
}

qint64 gridStep(float intersect)
{
    // Example: 0.4 rounds to 0 and becomes 1; -2.5 rounds to -2 and gives 2.
    const qint64 step = std::llabs(roundHalfEven(intersect));
    return step < 1 ? 1 : step;
}

GridSteps readableGridSteps(qint64 major, qint64 minor, double pixelsPerValue)
{
    major = std::max<qint64>(major, 1);
    minor = std::max<qint64>(minor, 1);
    // Without a usable scale both steps come back only clamped to 1, even a minor step that is not
    // under the major one.
    if (!std::isfinite(pixelsPerValue) || pixelsPerValue <= 0)
        return {major, minor};
    GridSteps steps{major, 0};
    const bool keepMajor = double(major) * pixelsPerValue >= kMinMajorGapPixels;
    if (!keepMajor) {
        // 1, 2, 5, 10, 20, 50, ...: the first at least as wide as the stored step whose lines
        // lie far enough apart.
        constexpr qint64 limit = qint64(4e18);
        qint64 step = 1;
        int mantissa = 1;
        while (step < limit &&
               (step < major || double(step) * pixelsPerValue < kMinMajorGapPixels)) {
            // Example at 0.5 pixels per value and major 10: step runs 2, 5, 10, 20, 50 and stops
            // at 50, the first step at least 10 whose lines lie 25 px apart.
            step = mantissa == 2 ? step / 2 * 5 : step * 2;
            mantissa = mantissa == 1 ? 2 : mantissa == 2 ? 5 : 1;
        }
        steps.major = step;
    }
    if (keepMajor && double(minor) * pixelsPerValue >= kMinMinorGapPixels && minor < major) {
        steps.minor = minor;
        return steps;
    }
    // Continuing it, 50 / 5 = 10 lies 5 px apart, which is enough, so minor becomes 10; where
    // neither a fifth nor a half divides evenly and fits, minor stays 0.
    for (const qint64 parts : {5, 2}) {
        if (steps.major % parts == 0 &&
            double(steps.major / parts) * pixelsPerValue >= kMinMinorGapPixels) {
            steps.minor = steps.major / parts;
            break;
        }
    }
    return steps;
}

void ChartScale::PrepareScale(ChartProperties &p)
{
    double span;
    // Example: MinY -20 and MaxY 80 is Mixed with span 100, so a zero IntersectMajor becomes 10
    // and a zero IntersectMinor becomes 2.
    if (p.MinY < 0 && p.MaxY < 0) {
        m_axisMode = AxisMode::Negative;
        span = std::abs(p.MinY) - std::abs(p.MaxY);
    } else if (p.MinY >= 0 && p.MaxY >= 0) {
        m_axisMode = AxisMode::Positive;
        span = std::abs(p.MaxY) - std::abs(p.MinY);
    } else {
        m_axisMode = AxisMode::Mixed;
        span = std::abs(p.MaxY) + std::abs(p.MinY);
    }
    m_valueSpan = roundHalfEven(span);
    // MinY equal to MaxY gives 0, raised to 1 so that Layout never divides by zero.
    if (m_valueSpan == 0)
        m_valueSpan = 1;
    if (p.IntersectMajor == 0)
        p.IntersectMajor = float(m_valueSpan) / 10.0f;
    if (p.IntersectMinor == 0)
        p.IntersectMinor = p.IntersectMajor / 5.0f;
}

void ChartScale::Layout(const ChartProperties &p, const ChartSurface &s,
                        const QList<ChartItemRef> &items)
{
    // Twips per value unit: a 3000-twip surface with margins 300 and 200 and span 100 gives 25.
    m_unitHeight = float((s.ScaleHeight - (double(p.MarginTop) + p.MarginBottom)) / m_valueSpan);
    if (!items.isEmpty())
        m_columnWidth =
            float((s.ScaleWidth - (double(p.MarginLeft) + p.MarginRight)) / double(items.size()));
    m_barExtents.resize(items.size());
    for (int k = 0; k < items.size(); ++k)
        m_barExtents[k] = column(p, s, k, items[k]->Value).bar;
}

double ChartScale::valueY(const ChartProperties &p, const ChartSurface &s, double i) const
{
    const double bottom = s.ScaleHeight - p.MarginBottom;
    // In Negative mode the axis is measured by magnitude from MinY: with MinY -50, -50 lies at the
    // bottom and -10 lies 40 units higher.
    if (m_axisMode == AxisMode::Negative)
        return bottom + (std::abs(i) - std::abs(p.MinY)) * m_unitHeight;
    return bottom - (i - p.MinY) * m_unitHeight;
}

ColumnGeometry ChartScale::column(const ChartProperties &p, const ChartSurface &s, int k,
                                  double value) const
{
    ColumnGeometry g;
    const double cw = m_columnWidth;
    // x1 sits 2 pixels inside the slot and x2 on the slot's right edge. Example: cw 600, 50
    // percent and 15 twips per pixel give a bar 300 - 30 = 270 twips wide.
    g.x1 = k * cw + p.MarginLeft + 2 * s.TwipsPerPixelX;
    g.x2 = g.x1 + cw - 2 * s.TwipsPerPixelX;
    g.centre = g.x1 + cw / 2;
    const double b = p.BarWidthPercentage * cw / 100.0;
    g.barLeft = g.x1 + (cw - b) / 2;
    g.barRight = g.x2 - (cw - b) / 2;

    const double uh = m_unitHeight;
    double base, far;
    // base and far are the bar's two ends: in Mixed mode the bar starts at the zero line, in
    // Negative mode it hangs from the top margin, and in Positive mode it rises from the bottom
    // margin.
    switch (m_axisMode) {
    case AxisMode::Mixed:
        base = s.ScaleHeight - p.MarginBottom - uh * std::abs(p.MinY);
        far = base - value * uh;
        break;
    case AxisMode::Negative:
        base = p.MarginTop;
        far = base + (std::abs(value) - std::abs(p.MaxY)) * uh;
        break;
    case AxisMode::Positive:
    default:
        far = s.ScaleHeight - p.MarginBottom;
        base = far - (value - p.MinY) * uh;
        break;
    }
    // Ordered so that upper <= lower whichever way the bar points, as a negative value in Mixed
    // mode puts far below base.
    g.bar = far < base ? BarExtent{far, base} : BarExtent{base, far};
    return g;
}

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    // Rounds towards negative infinity: -7 / 2 gives -3 with remainder -1, the signs differ, so
    // -4.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return -floorDiv(-a, b);
}

// Widens step so that consecutive lines lie at least a pixel apart.
qint64 thinnedStep(qint64 step, double valuesPerPixel)
{
    if (!std::isfinite(valuesPerPixel))
        return std::numeric_limits<qint64>::max();
    if (double(step) >= valuesPerPixel)
        return step;
    // Example: step 2 at 7.3 values per pixel needs factor 4, giving 8.
    const double factor = std::ceil(valuesPerPixel / double(step));
    if (factor * double(step) > 9.0e18)
        return std::numeric_limits<qint64>::max();
    return step * qint64(factor);
}

} // namespace

std::vector<GridLine> ChartScale::GridLines(const ChartProperties &p, const ChartSurface &s,
                                            double labelHeight) const
{
    auto byValue = [](const GridLine &a, const GridLine &b) {
        return a.value < b.value;
    };
    std::vector<GridLine> lines;
    const qint64 lo = roundHalfEven(p.MinY);
    const qint64 hi = roundHalfEven(p.MaxY);
    if (hi < lo)
        return lines;
    qint64 major = gridStep(p.IntersectMajor);
    qint64 minor = gridStep(p.IntersectMinor);
    // Values per pixel row: 15 twips per pixel at 25 twips per unit gives 0.6. A zero unit height
    // counts as infinite, so the pixels per value passed below is 0 and the steps come back only
    // clamped.
    const double valuesPerPixel = m_unitHeight == 0
                                      ? std::numeric_limits<double>::infinity()
                                      : s.TwipsPerPixelY / std::abs(double(m_unitHeight));
    bool minorOn = p.MinorGridOn;
    if (p.ReadableGridSteps) {
        const GridSteps steps = readableGridSteps(major, minor, 1.0 / valuesPerPixel);
        major = steps.major;
        minor = steps.minor;
        // readableGridSteps gives minor 0 where no minor step fits, which turns the minor lines
        // off.
        minorOn = minorOn && minor > 0;
    }

    auto isMajor = [&](qint64 i) {
        return double(i) == p.MinY || double(i) == p.MaxY || i % major == 0;
    };
    auto add = [&](qint64 i, bool isMaj) {
        lines.push_back({i, valueY(p, s, double(i)), isMaj, false});
    };

    if (double(lo) == p.MinY)
        add(lo, true);
    // Majors closer than a pixel cover every row of the axis: one band stands for them, and no
    // minor line could show.
    const bool majorsCoverAll = double(major) < valuesPerPixel;
    if (majorsCoverAll) {
        if (lo < hi) {
            GridLine bandLine{lo, valueY(p, s, double(lo)), true, false, true, hi, 0};
            bandLine.bandY = valueY(p, s, double(hi));
            lines.push_back(bandLine);
        }
    } else {
        // Starts at the first multiple of major at or above lo; the ends are skipped here because
        // they are added on their own.
        for (qint64 i = ceilDiv(lo, major) * major; i <= hi; i += major) {
            if (!(i == lo && double(lo) == p.MinY) && !(i == hi && double(hi) == p.MaxY))
                add(i, true);
            // Stops before i + major would pass hi, so i cannot overflow near the saturation
            // limit.
            if (hi - i < major)
                break;
        }
    }
    if (double(hi) == p.MaxY && !(hi == lo && double(lo) == p.MinY))
        add(hi, true);

    if (minorOn && !majorsCoverAll) {
        // Minor lines are counted down from the top of the axis; with readable steps from a
        // multiple of their step, so that they fall between the major lines evenly.
        const qint64 top = roundHalfEven(p.MaxY);
        const qint64 minorStep = thinnedStep(minor, valuesPerPixel);
        if (minorStep != std::numeric_limits<qint64>::max()) {
            // top is the same number as hi, so without readable steps the count starts at hi. With
            // readable steps it starts at the largest multiple of the step not above hi, e.g. 78
            // for hi 79 and step 2.
            const qint64 first = p.ReadableGridSteps
                                     ? floorDiv(hi, minorStep) * minorStep
                                     : top - floorDiv(top - hi, minorStep) * minorStep;
            // Minor lines on a major line or on either end are left out; the break keeps i from
            // going below lo.
            for (qint64 i = first; i >= lo; i -= minorStep) {
                if (!isMajor(i))
                    add(i, false);
                if (i - lo < minorStep)
                    break;
            }
        }
    }
    if (!std::is_sorted(lines.begin(), lines.end(), byValue))
        std::sort(lines.begin(), lines.end(), byValue);

    // Numbers: the lowest and the highest always; in between, one only where it does not
    // overlap the previous one or the highest. Where major lines lie closer than a number is
    // high, numbers go only to every f-th major line, f a round figure, so that they stay
    // readable and their count depends on the plot's height, not on the span.
    const double majorGap = double(major) * std::abs(double(m_unitHeight));
    std::vector<GridLine> numbered;
    if (labelHeight > 0 && majorGap < labelHeight) {
        qint64 labelStep = 0;
        // The bound keeps f * major from overflowing; when no factor is found, only the ends get
        // numbers.
        for (qint64 f = 2; f > 0 && f < qint64(4e18) / major;) {
            if (double(f) * majorGap >= 2.5 * labelHeight) {
                labelStep = f * major;
                break;
            }
            // 2, 5, 10, 20, 50, 100, ...
            const qint64 mantissa = f / qint64(std::pow(10, std::floor(std::log10(double(f)))));
            f = mantissa == 2 ? f / 2 * 5 : f * 2;
        }
        if (double(lo) == p.MinY)
            numbered.push_back({lo, valueY(p, s, double(lo)), true, false});
        if (labelStep > 0) {
            for (qint64 i = ceilDiv(lo, labelStep) * labelStep; i <= hi; i += labelStep) {
                numbered.push_back({i, valueY(p, s, double(i)), true, false});
                if (hi - i < labelStep)
                    break;
            }
        }
        if (double(hi) == p.MaxY)
            numbered.push_back({hi, valueY(p, s, double(hi)), true, false});
    }
    std::vector<GridLine *> majors;
    // The candidates are the numbered entries when a label step was needed, else the drawn lines;
    // band entries never take a number.
    for (GridLine &l : numbered.empty() ? lines : numbered) {
        if (l.major && !l.band)
            majors.push_back(&l);
    }
    if (!majors.empty()) {
        GridLine *last = majors.back();
        last->label = true;
        double prevY = majors.front()->y;
        majors.front()->label = true;
        for (std::size_t n = 1; n + 1 < majors.size(); ++n) {
            const double y = majors[n]->y;
            // Each middle candidate must lie a number's height from the last numbered one and from
            // the highest, so with labelHeight 0 every candidate is numbered.
            if (std::abs(y - prevY) >= labelHeight && std::abs(y - last->y) >= labelHeight) {
                majors[n]->label = true;
                prevY = y;
            }
        }
    }
    if (!numbered.empty()) {
        for (const GridLine &l : numbered) {
            // Numbered entries come back as extra entries beside the lines, so a line and its
            // number may share a value.
            if (l.label)
                lines.push_back(l);
        }
        std::sort(lines.begin(), lines.end(), byValue);
    }
    return lines;
}

int ChartScale::HitTest(const ChartProperties &p, const ChartSurface &s, double X, double Y) const
{
    if (!(p.ChartType & kBarShapeFlags))
        return -1;
    if (X < p.MarginLeft || X > s.ScaleWidth - p.MarginRight || Y < p.MarginTop ||
        Y > s.ScaleHeight - p.MarginBottom)
        return -1;
    // X picks the column slot in whole twips: with MarginLeft 300 and width 600, X 1500 gives 1200
    // / 600 = 2; only Y is then tested against that column's bar.
    const qint64 width = roundHalfEven(m_columnWidth);
    if (width <= 0)
        return -1;
    const qint64 k = roundHalfEven(X - p.MarginLeft) / width;
    if (k < 0 || k >= m_barExtents.size())
        return -1;
    BarExtent e = m_barExtents[k];
    if (e.upper > e.lower)
        std::swap(e.upper, e.lower);
    return (Y >= e.upper && Y <= e.lower) ? int(k) : -1;
}

} // namespace bw
