#pragma once

#include "chartitem.h"
#include "chartproperties.h"

#include <QList>

#include <vector>

namespace bw {

// Which sides of zero the value axis covers.
enum class AxisMode : qint16
{
    Mixed = 0,    // MinY and MaxY on different sides of 0
    Negative = 1, // both below 0
    Positive = 2, // both 0 or above
};

// The drawing surface: inner size in twips and the twips per pixel across and down.
struct ChartSurface
{
    double ScaleWidth = 0;
    double ScaleHeight = 0;
    double TwipsPerPixelX = 15;
    double TwipsPerPixelY = 15;
};

// One value-axis line. label says whether its number is printed: numbers that would overlap a
// number already printed are left out (the lowest and the highest are always printed). Where
// major lines lie closer together than a pixel they fill every row from value to bandTo: one
// entry stands for all of them, with bandY the surface y of bandTo.
struct GridLine
{
    qint64 value = 0;
    double y = 0; // twips
    bool major = false;
    bool label = false;
    bool band = false;
    qint64 bandTo = 0;
    double bandY = 0;
};

// Upper and lower surface y of a column's bar (upper <= lower), in twips.
struct BarExtent
{
    double upper = 0;
    double lower = 0;
};

// Where column k and its bar lie, in twips.
struct ColumnGeometry
{
    double x1 = 0, x2 = 0;            // column edges
    double barLeft = 0, barRight = 0; // bar edges after BarWidthPercentage
    double centre = 0;
    BarExtent bar;
};

// Rounds to the nearest whole number, halves to even, saturating at +-4e18 instead of
// overflowing.
qint64 roundHalfEven(double value);

// The scale and layout arithmetic of one redraw. Everything is in twips, the surface's origin at
// the top left with y growing downwards.
class ChartScale final
{
public:
    // Decides AxisMode and ValueSpan; an IntersectMajor or IntersectMinor of 0 is replaced in p by
    // the derived step (a tenth of the span, a fifth of the major step).
    void PrepareScale(ChartProperties &p);
    // UnitHeight, ColumnWidth (only when there are items) and BarExtents of every column.
    void Layout(const ChartProperties &p, const ChartSurface &s, const QList<ChartItemRef> &items);

    // The surface y of value-axis number i.
    double valueY(const ChartProperties &p, const ChartSurface &s, double i) const;
    ColumnGeometry column(const ChartProperties &p, const ChartSurface &s, int k,
                          double value) const;

    // The value-axis lines that are drawn, ascending by value: major lines at MinY, at MaxY and at
    // every multiple of IntersectMajor; minor lines (only with MinorGridOn) at every
    // IntersectMinor counted down from MaxY. With ReadableGridSteps the steps are those of
    // readableGridSteps and minor lines lie on multiples of their step, in line with the majors.
    // Lines closer together than a pixel are thinned out so that the cost depends on the plot's
    // height, never on the span of values.
    // labelHeight is the height of a printed number (twips), used to leave out overlapping ones.
    std::vector<GridLine> GridLines(const ChartProperties &p, const ChartSurface &s,
                                    double labelHeight) const;

    // The column whose bar contains (X, Y), or -1: outside the plot area, between or above or
    // below bars, beyond the last column, and always when no bar shape is drawn.
    int HitTest(const ChartProperties &p, const ChartSurface &s, double X, double Y) const;

    AxisMode axisMode() const { return m_axisMode; }
    qint64 ValueSpan() const { return m_valueSpan; }
    float UnitHeight() const { return m_unitHeight; }
    float ColumnWidth() const { return m_columnWidth; }
    const QList<BarExtent> &BarExtents() const { return m_barExtents; }

private:
    AxisMode m_axisMode = AxisMode::Positive;
    // Kept wider than a 16-bit number so that a large axis (up to millions) cannot overflow.
    qint64 m_valueSpan = 1;
    float m_unitHeight = 0;
    float m_columnWidth = 0;
    QList<BarExtent> m_barExtents;
};

// The whole-number grid step actually used for a step property; a step under 1 counts as 1 so
// that the grid test never divides by zero.
qint64 gridStep(float intersect);

// Value-axis steps that stay readable at a scale of pixelsPerValue. The major step is kept where
// its lines lie at least kMinMajorGapPixels apart, else it becomes the smallest round step (1, 2
// or 5 times a power of ten) above it whose lines do. The minor step is kept only with a kept
// major step and where its lines lie at least kMinMinorGapPixels apart; else it is a fifth or a
// half of the major step, whichever fits first, and 0 (no minor lines) where neither does.
struct GridSteps
{
    qint64 major = 1;
    qint64 minor = 0;

    bool operator==(const GridSteps &) const = default;
};
inline constexpr double kMinMajorGapPixels = 20;
inline constexpr double kMinMinorGapPixels = 4;
GridSteps readableGridSteps(qint64 major, qint64 minor, double pixelsPerValue);

} // namespace bw
