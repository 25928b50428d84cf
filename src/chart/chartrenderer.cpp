/*
 * Paints a whole chart onto a QPainter for one redraw and returns one legend entry per column when
 * the context asks for a legend. RenderChart first has the scale prepare and lay out. It then
 * collects the value-axis grid lines into GridRows, so that merged bands can stand in for
 * background paint. Next it fills the background, draws the plot picture, titles, grid, axis
 * numbers and border, then each column's shape, symbol, connecting line, caption and tick, and
 * last the two axis labels. Painter converts twips to pixels and tracks the current font, so texts
 * are measured and drawn through the shared text cache.
 */
#include "chartrenderer.h"

#include "chartcolor.h"
#include "textcache.h"
#include "textrot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <vector>

#include <array>
#include <cmath>
#include <functional>

namespace bw {

// n is taken modulo 16, and the 0xRRGGBB entry is rebuilt with chartRgb into the chart's own
// colour format. RenderChart wraps its index back to 0 on reaching 15, so from there the last
// entry is never used.
quint32 colorCycleColor(int n)
{
    // The classic 16-colour palette, written 0xRRGGBB for reading.
    static constexpr std::array<quint32, 16> rgb{
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
        0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    const quint32 c = rgb[std::size_t(n) % rgb.size()];
    return chartRgb(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF));
}

// Nothing is drawn for a null picture or a rectangle with no area. When tile is set, copies of the
// image are repeated from the rectangle's top-left corner; otherwise the image is stretched to
// fill the rectangle.
void PaintPictureArea(QPainter &painter, const QImage &picture, const QRectF &rect, bool tile)
{
    if (picture.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    if (tile)
        painter.drawTiledPixmap(rect, QPixmap::fromImage(picture), QPointF(0, 0));
    else
        painter.drawImage(rect, picture);
}

namespace {

// Maps the stored fill number to a Qt brush. Style 1 and any number not listed give no brush.
Qt::BrushStyle brushStyle(qint16 fillStyle)
{
    switch (fillStyle) {
    case 0:
        return Qt::SolidPattern;
    case 2:
        return Qt::HorPattern;
    case 3:
        return Qt::VerPattern;
    case 4:
        return Qt::BDiagPattern; // upward diagonal
    case 5:
        return Qt::FDiagPattern; // downward diagonal
    case 6:
        return Qt::CrossPattern;
    case 7:
        return Qt::DiagCrossPattern;
    default:
        return Qt::NoBrush; // 1: transparent
    }
}

// Maps the stored line number to a Qt pen style. Any number not listed draws a solid line.
Qt::PenStyle penStyle(qint16 drawStyle)
{
    switch (drawStyle) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine; // 0 solid, 6 inside solid
    }
}

// Pixel coordinates beyond this lie far off any surface; drawing clamps to it so that extreme
// values (or a value that is not a number) cannot overflow the painter's integer coordinates.
constexpr double kFar = 1.0e6;

// NaN needs its own check: std::clamp returns NaN unchanged, because both of its comparisons are
// false.
double fenced(double pixels)
{
    if (std::isnan(pixels))
        return -kFar;
    return std::clamp(pixels, -kFar, kFar);
}

// A point-sized font changes by deltaPoints, with a floor of 1 point. A pixel-sized font changes
// by deltaPoints × 4/3 pixels: size 12 with −2 gives int(9.33), which is 9. Bold is set or cleared
// on every call, so a bold base font becomes regular unless bold is passed.
QFont sized(const QFont &base, double deltaPoints, bool bold = false)
{
    QFont f = base;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(std::max(1.0, f.pointSizeF() + deltaPoints));
    else
        f.setPixelSize(std::max(1, int(f.pixelSize() + deltaPoints * 4 / 3)));
    f.setBold(bold);
    return f;
}

// The drawing state of one redraw: unit conversions, fonts and colours.
class Painter
{
public:
    // tx and ty are twips per pixel. The palette is held by reference, so ctx must outlive this
    // object.
    Painter(QPainter &painter, const ChartRenderContext &ctx)
        : q(painter)
        , tx(ctx.surface.TwipsPerPixelX)
        , ty(ctx.surface.TwipsPerPixelY)
        , palette(ctx.palette)
    {}

    // For example, 1500 twips at 15 twips per pixel is 100 pixels.
    double px(double twipsX) const { return twipsX / tx; }
    double py(double twipsY) const { return twipsY / ty; }
    QColor colour(quint32 c) const { return toQColor(c, palette); }

    // A font with what measuring and caching texts in it needs, made once per redraw.
    struct Font
    {
        // The font's key and line height are measured once, here, rather than on each text.
        explicit Font(const QFont &f)
            : font(f)
            , key(f.key())
            , height(QFontMetricsF(f).height())
        {}
        QFont font;
        QString key;
        double height; // pixels
    };

    // The check compares addresses, so the Font objects must stay alive while they are current;
    // RenderChart keeps them as locals. current starts out null, so setFont must be called before
    // laidOut, textWidth or textHeight.
    void setFont(const Font &f)
    {
        if (current != &f)
            q.setFont(f.font);
        current = &f;
    }
    const QStaticText &laidOut(const QString &s) const
    {
        return cachedText(current->font, current->key, s);
    }
    double textWidth(const QString &s) const
    {
        // The width is returned in twips: the cached text's pixel width times tx. An empty string
        // gives 0 without laying anything out.
        return s.isEmpty() ? 0.0 : laidOut(s).size().width() * tx;
    }
    double textHeight() const { return current->height * ty; }
    // Prints text with its top left corner at (x, y) twips.
    void print(const QString &s, double x, double y, quint32 c)
    {
        const QPointF at(px(x), py(y));
        // The negated comparison also rejects a NaN coordinate, because any comparison with NaN is
        // false.
        if (s.isEmpty() || !(std::abs(at.x()) < kFar && std::abs(at.y()) < kFar))
            return;
        q.setPen(colour(c));
        q.drawStaticText(at, laidOut(s));
    }

    QPainter &q;
    const double tx, ty;
    const QPalette &palette;
    const Font *current = nullptr;
};

// Horizontal grid lines one pixel high, a line per pixel row (a major line wins over a minor
// one on the same row), neighbouring rows of one colour merged into one band.
class GridRows
{
public:
    // left and right are pixel columns; every band spans from left to right.
    GridRows(int left, int right)
        : m_left(left)
        , m_right(right)
    {}
    void add(double yPixels, const QColor &colour, bool major)
    {
        if (!(std::abs(yPixels) < kFar))
            return; // far off the surface (an axis of extreme values)
        // std::floor puts a line on the row that contains it: 10.7 goes to row 10 and −0.3 to row
        // −1.
        const int y = int(std::floor(yPixels));
        m_rows.push_back({y, y, major, colour});
    }
    // Every row from one y to the other.
    void addBand(double y1Pixels, double y2Pixels, const QColor &colour)
    {
        // A band is marked major, so it sorts ahead of a minor row that starts on the same row.
        const int a = int(std::floor(fenced(std::min(y1Pixels, y2Pixels))));
        const int b = int(std::floor(fenced(std::max(y1Pixels, y2Pixels))));
        m_rows.push_back({a, b, true, colour});
    }
    void prepare()
    {
        // Rows are sorted by top row, with major rows first on ties; the stable sort keeps
        // insertion order among equals.
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) {
            return a.top != b.top ? a.top < b.top : a.major > b.major;
        });
        std::size_t i = 0;
        // Each pass starts a band at its first row and extends it over same-colour rows that
        // overlap it or touch its bottom. An overlapping row of another colour that ends inside
        // the band is dropped, and one that reaches below the band stops it. Example: white major
        // at 10, black minor at 10, white major at 11 gives one white band over rows 10–11.
        while (i < m_rows.size()) {
            const Row &first = m_rows[i];
            int bottom = first.bottom;
            std::size_t j = i + 1;
            for (; j < m_rows.size(); ++j) {
                const Row &next = m_rows[j];
                if (next.top <= bottom) {
                    // Rows already covered keep the first line's colour.
                    if (next.colour == first.colour)
                        bottom = std::max(bottom, next.bottom);
                    else if (next.bottom > bottom)
                        break;
                    continue;
                }
                if (next.top != bottom + 1 || next.colour != first.colour)
                    break;
                bottom = next.bottom;
            }
            m_bands.push_back(
                {QRect(m_left, first.top, m_right - m_left, bottom - first.top + 1), first.colour});
            if (j < m_rows.size() && m_rows[j].top <= bottom)
                m_rows[j].top = bottom + 1; // the part of a longer band below this one
            i = j;
        }
    }
    // The area that bands of many rows cover: no need to paint anything there beforehand.
    QRegion covered() const
    {
        // Only bands at least 8 rows high count.
        QRegion r;
        for (const Band &b : m_bands) {
            if (b.rect.height() >= 8 && b.rect.width() > 0)
                r += b.rect;
        }
        return r;
    }
    void draw(QPainter &q) const
    {
        // Nothing is drawn when the span is empty or inverted.
        if (m_right <= m_left)
            return;
        for (const Band &b : m_bands)
            q.fillRect(b.rect, b.colour);
    }

private:
    struct Row
    {
        int top, bottom;
        bool major;
        QColor colour;
    };
    struct Band
    {
        QRect rect;
        QColor colour;
    };
    int m_left, m_right;
    std::vector<Row> m_rows;
    std::vector<Band> m_bands;
};

struct BarStyle
{
    QColor fill;
    Qt::BrushStyle brush = Qt::SolidPattern;
    int lineWidth = 1;
    bool shadow = false;
    QColor shadowColour;
};

// Rounds each edge to a whole pixel, so neighbouring bars share exact edges with antialiasing off.
QRectF snapped(const QRectF &r)
{
    return QRectF(QPointF(std::round(r.left()), std::round(r.top())),
                  QPointF(std::round(r.right()), std::round(r.bottom())));
}

// The outline and the brush share the fill colour. The miter join keeps the corners sharp.
void outlineAndFill(QPainter &q, const BarStyle &s)
{
    QPen pen(s.fill, s.lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    q.setPen(pen);
    q.setBrush(QBrush(s.fill, s.brush));
}

// With a shadow, two 2-pixel strips are drawn along the right and bottom edges, shifted 2 pixels
// in. The bar then shrinks by 2 pixels on those sides: a bar from x 10 to 30 gets a strip at 28–30
// and ends at 28. A picture turns a solid fill into no brush so the picture stays visible, but the
// outline is still drawn.
void drawRectBar(QPainter &q, QRectF r, const BarStyle &style, const QImage *picture, bool tile)
{
    r = snapped(r);
    if (style.shadow) {
        q.setPen(Qt::NoPen);
        q.setBrush(style.shadowColour);
        q.drawRect(QRectF(r.right() - 2, r.top() + 2, 2, std::max(0.0, r.height() - 2)));
        q.drawRect(QRectF(r.left() + 2, r.bottom() - 2, std::max(0.0, r.width() - 2), 2));
        r.setRight(r.right() - 2);
        r.setBottom(r.bottom() - 2);
    }
    BarStyle s = style;
    if (picture && !picture->isNull()) {
        PaintPictureArea(q, *picture, r, tile);
        if (s.brush == Qt::SolidPattern)
            s.brush = Qt::NoBrush;
    }
    if (s.brush == Qt::SolidPattern) {
        // Outline and fill have one colour: the box is one filled rectangle.
        q.fillRect(r, s.fill);
        return;
    }
    outlineAndFill(q, s);
    // The outline runs along the inside of the rectangle so that the bar keeps its extents.
    const double inset = s.lineWidth / 2.0;
    q.drawRect(r.adjusted(inset, inset, -inset, -inset));
}

// The shadow is the shape at full size. The shape itself is then drawn over it in a rectangle
// shrunk by 2 pixels at the right and bottom, so the shadow shows at those sides.
void drawShape(QPainter &q, const QRectF &full, const BarStyle &style,
               const std::function<QPolygonF(const QRectF &)> &shape)
{
    QRectF r = full;
    if (style.shadow) {
        q.setPen(Qt::NoPen);
        q.setBrush(style.shadowColour);
        q.drawPolygon(shape(full));
        r.setRight(r.right() - 2);
        r.setBottom(r.bottom() - 2);
    }
    outlineAndFill(q, style);
    q.drawPolygon(shape(r));
}

// Rounds every corner to whole pixels, so the same shape always covers the same pixels.
QPolygonF wholePixels(std::initializer_list<QPointF> points)
{
    QPolygonF out;
    for (const QPointF &p : points)
        out << QPointF(std::round(p.x()), std::round(p.y()));
    return out;
}

} // namespace

// p and scale are not const: PrepareScale and Layout are called on them first, and later GridLines
// and column() rely on that layout. The returned list is empty unless ctx.buildLegend is set.
QList<LegendEntry> RenderChart(QPainter &painter, ChartProperties &p, ChartScale &scale,
                               const QList<ChartItemRef> &items, const ChartRenderContext &ctx)
{
    QList<LegendEntry> legend;
    const ChartSurface &s = ctx.surface;
    Painter d(painter, ctx);
    QPainter &q = painter;

    scale.PrepareScale(p);
    scale.Layout(p, s, items);

    // The four fonts are built once per redraw; setFont depends on their addresses staying fixed.
    const Painter::Font bold(sized(ctx.font, 0, true));
    const Painter::Font smaller1(sized(ctx.font, -1));
    const Painter::Font smaller2(sized(ctx.font, -2));
    const Painter::Font larger2(sized(ctx.font, 2));

    // The plot area, in twips, lies inside the four margins of the surface.
    const double plotLeft = p.MarginLeft, plotTop = p.MarginTop;
    const double plotRight = s.ScaleWidth - p.MarginRight;
    const double plotBottom = s.ScaleHeight - p.MarginBottom;

    // Antialiasing is off so that rectangles land on whole pixels. It is turned on only around
    // ellipses, slanted shapes and connecting lines, and switched off again right after each.
    q.save();
    q.setRenderHint(QPainter::Antialiasing, false);
    q.setRenderHint(QPainter::TextAntialiasing, true);

    // The value axis's lines, worked out first: where they merge into a band (a dense grid) the
    // background need not be painted.
    d.setFont(smaller2);
    // The digit height is measured in the small font; it sizes the grid lines and centres the axis
    // numbers.
    const double digitHeight = d.textHeight();
    std::vector<GridLine> lines;
    // The rows span from 2 pixels right of the plot's left edge to one pixel past its right edge.
    GridRows rows(int(std::round(d.px(plotLeft + 2 * s.TwipsPerPixelX))),
                  int(std::round(d.px(plotRight))) + 1);
    if (p.AxisYOn) {
        const QColor minorColour = d.colour(p.MinorGridColor);
        const QColor majorColour = d.colour(p.MajorGridColor);
        lines = scale.GridLines(p, s, digitHeight);
        for (const GridLine &line : lines) {
            // A major line flagged as a band fills every row from y to bandY. Major lines are left
            // out when MajorGridOn is off.
            if (!line.major)
                rows.add(d.py(line.y), minorColour, false);
            else if (line.band && p.MajorGridOn)
                rows.addBand(d.py(line.y), d.py(line.bandY), majorColour);
            else if (p.MajorGridOn)
                rows.add(d.py(line.y), majorColour, true);
        }
        // prepare() must run before covered() and draw(), which both read the merged bands.
        rows.prepare();
    }

    // Background and plot-area picture.
    const QRect whole(0, 0, int(std::ceil(d.px(s.ScaleWidth))),
                      int(std::ceil(d.py(s.ScaleHeight))));
    const QColor background = d.colour(p.BackColor);
    // When there is a plot picture, nothing counts as covered and the whole background is filled,
    // because the picture is painted before the bands.
    const QRegion covered = p.Picture.isNull() ? rows.covered() : QRegion();
    if (covered.isEmpty()) {
        q.fillRect(whole, background);
    } else {
        // Only the parts that no tall band covers are filled; the bands themselves are painted
        // over that area later.
        for (const QRect &r : QRegion(whole).subtracted(covered))
            q.fillRect(r, background);
    }
    if (!p.Picture.isNull())
        PaintPictureArea(q, p.Picture,
                         QRectF(QPointF(d.px(plotLeft), d.py(plotTop)),
                                QPointF(d.px(plotRight), d.py(plotBottom))),
                         p.PictureTile);

    // Title and subtitle, each on its own line even when empty.
    d.setFont(bold);
    // The title is centred on ctx.centre with its top at 0. The subtitle starts one bold line
    // height lower.
    d.print(p.ChartTitle, ctx.centre - d.textWidth(p.ChartTitle) / 2, 0, p.ChartTitleColor);
    const double subtitleY = d.textHeight();
    d.setFont(smaller2);
    d.print(p.ChartSubTitle, ctx.centre - d.textWidth(p.ChartSubTitle) / 2, subtitleY,
            p.ChartSubTitleColor);

    // Value axis: grid lines and the numbers of the major ones.
    if (p.AxisYOn) {
        // The grid is drawn after the background and the picture, so it stays on top of both.
        rows.draw(q);
        d.setFont(smaller2);
        for (const GridLine &line : lines) {
            if (line.label) {
                // Numbers that are not negative get a leading space. Each label ends 5 pixels left
                // of the plot and is centred vertically on its line.
                const QString text = (line.value >= 0 ? QStringLiteral(" ") : QString()) +
                                     QString::number(line.value);
                d.print(text, plotLeft - d.textWidth(text) - 5 * s.TwipsPerPixelX,
                        line.y - digitHeight / 2, p.AxisItemsYColor);
            }
        }
    }

    if (p.ContentBorder) {
        // Pen width 0 draws a one-pixel line. The ±0.5 offsets place that line on the pixel rows
        // and columns just inside the rounded plot edges.
        q.setPen(QPen(d.colour(p.MajorGridColor), 0));
        q.setBrush(Qt::NoBrush);
        q.drawRect(
            QRectF(QPointF(std::round(d.px(plotLeft)) + 0.5, std::round(d.py(plotTop)) + 0.5),
                   QPointF(std::round(d.px(plotRight)) - 0.5, std::round(d.py(plotBottom)) - 0.5)));
    }

    // Columns.
    const int count = int(items.size());
    // Any one of the bar-like flags means the column is drawn as a shape.
    const bool barShape = p.ChartType & kBarShapeFlags;
    int colorCycleIndex = 0;
    QPointF previousPoint;
    const QColor majorGrid = d.colour(p.MajorGridColor);
    for (int k = 0; k < count; ++k) {
        const ChartItem &item = *items[k];
        const ColumnGeometry g = scale.column(p, s, k, item.Value);
        // With MeanOn, the last item is the mean column.
        const bool isMean = p.MeanOn && k == count - 1;
        const bool isSelected = k == ctx.selectedColumn && p.Selectable;
        // Fill precedence: a selected column first, then the mean column, then the colour cycle,
        // then BarColor.
        quint32 fill = p.BarColor;
        if (isSelected)
            fill = p.SelectedBarColor;
        else if (isMean)
            fill = p.MeanColor;
        else if (p.ColorBars)
            fill = colorCycleColor(colorCycleIndex);

        if (barShape) {
            BarStyle style;
            style.fill = d.colour(fill);
            style.brush = brushStyle(p.BarFillStyle);
            style.lineWidth = std::max<int>(1, p.LineWidth);
            style.shadow = p.BarShadow;
            style.shadowColour = d.colour(p.BarShadowColor);
            const QRectF r(QPointF(fenced(d.px(g.barLeft)), fenced(d.py(g.bar.upper))),
                           QPointF(fenced(d.px(g.barRight)), fenced(d.py(g.bar.lower))));
            // Bars that hang from their base have their wide end at the top.
            const bool hangs = scale.axisMode() == AxisMode::Negative ||
                               (scale.axisMode() == AxisMode::Mixed && item.Value < 0);
            // Shape precedence: an ellipse first, then a rectangle, then a triangle, then a
            // trapezoid. Any other bar-like flag draws a diamond.
            if (p.ChartType & ctEllipse) {
                q.setRenderHint(QPainter::Antialiasing, true);
                QRectF e = r;
                if (style.shadow) {
                    q.setPen(Qt::NoPen);
                    q.setBrush(style.shadowColour);
                    q.drawEllipse(r);
                    e.setRight(e.right() - 2);
                    e.setBottom(e.bottom() - 2);
                }
                outlineAndFill(q, style);
                q.drawEllipse(e);
                q.setRenderHint(QPainter::Antialiasing, false);
            } else if (p.ChartType & ctBar) {
                // The mean column never gets the bar picture.
                drawRectBar(q, r, style, isMean ? nullptr : &p.BarPicture, p.BarPictureTile);
            } else {
                q.setRenderHint(QPainter::Antialiasing, true);
                if (p.ChartType & ctTriangle) {
                    drawShape(q, r, style, [hangs](const QRectF &b) {
                        const double cx = (b.left() + b.right()) / 2;
                        return hangs ? wholePixels(
                                           {b.topLeft(), b.topRight(), QPointF(cx, b.bottom())})
                                     : wholePixels(
                                           {b.bottomLeft(), b.bottomRight(), QPointF(cx, b.top())});
                    });
                } else if (p.ChartType & ctTrapezoid) {
                    drawShape(q, r, style, [hangs](const QRectF &b) {
                        // The narrow end is set in by a quarter of the width on each side, so a
                        // 40-pixel bar narrows to 20 pixels.
                        const double in = b.width() / 4;
                        return hangs ? wholePixels({b.topLeft(), b.topRight(),
                                                    QPointF(b.right() - in, b.bottom()),
                                                    QPointF(b.left() + in, b.bottom())})
                                     : wholePixels({b.bottomLeft(), b.bottomRight(),
                                                    QPointF(b.right() - in, b.top()),
                                                    QPointF(b.left() + in, b.top())});
                    });
                } else {
                    drawShape(q, r, style, [](const QRectF &b) {
                        const QPointF c = b.center();
                        return wholePixels({QPointF(b.left(), c.y()), QPointF(c.x(), b.top()),
                                            QPointF(b.right(), c.y()), QPointF(c.x(), b.bottom())});
                    });
                }
                q.setRenderHint(QPainter::Antialiasing, false);
            }
            q.setBrush(Qt::NoBrush);
        }

        // Symbol and line anchor: the bar's far end.
        double anchor = item.Value > 0 ? g.bar.upper : g.bar.lower;
        if (scale.axisMode() == AxisMode::Negative)
            anchor = g.bar.lower;
        else if (scale.axisMode() == AxisMode::Positive)
            anchor = g.bar.upper;
        if (p.ChartType & ctSymbol) {
            const QString symbol = p.BarSymbol.left(1);
            d.setFont(larger2);
            d.print(symbol, g.x1 + scale.ColumnWidth() / 2 - d.textWidth(symbol) / 2,
                    anchor - d.textHeight() / 2, isMean ? p.MeanColor : p.BarSymbolColor);
        }
        // Each point sits at the column's centre, fenced like the bar rectangle.
        const QPointF point(fenced(d.px(g.x1 + scale.ColumnWidth() / 2)), fenced(d.py(anchor)));
        // A line runs from the previous column's point to this one. The mean column is not joined
        // by a line.
        if ((p.ChartType & ctLine) && k > 0 && !isMean) {
            QPen pen(d.colour(p.LineColor), std::max<int>(1, p.LineWidth), penStyle(p.LineStyle));
            q.setRenderHint(QPainter::Antialiasing, true);
            q.setPen(pen);
            q.drawLine(previousPoint, point);
            q.setRenderHint(QPainter::Antialiasing, false);
        }
        previousPoint = point;

        // Caption: its lines side by side, the last one leftmost.
        if (p.AxisXOn) {
            d.setFont(smaller1);
            q.setPen(d.colour(p.AxisItemsXColor));
            const QStringList lines = item.XAxisDescription.split(QStringLiteral("\r\n"));
            const double c = (g.x1 + (g.x2 - g.x1) / 2) / s.TwipsPerPixelX;
            const double L = d.textHeight() / s.TwipsPerPixelX;
            const int n = int(lines.size()) - 1;
            double x = c - L * n / 2;
            for (int j = n; j >= 0; --j) {
                // The vertical position is the plot bottom plus half the line's measured width,
                // plus 5 pixels.
                const double y = (plotBottom + d.textWidth(lines[j]) / 2) / s.TwipsPerPixelY + 5;
                DrawRotatedText(q, d.laidOut(lines[j]), smaller1.height, int(roundHalfEven(x)),
                                int(roundHalfEven(y)), 0);
                x += L;
            }
            // A tick 2 pixels long is drawn just below the plot's bottom edge, on the column's
            // centre pixel.
            const double tickX = std::floor(d.px(g.centre)) + 0.5;
            const double tickY = std::round(d.py(plotBottom)) + 1;
            q.setPen(QPen(majorGrid, 0));
            q.drawLine(QPointF(tickX, tickY), QPointF(tickX, tickY + 2));
        }

        if (ctx.buildLegend) {
            // Legend colour: the mean column's colour first, then the bar fill, then the line
            // colour, then the symbol colour; BarColor is the fallback.
            quint32 colour = p.BarColor;
            if (isMean)
                colour = p.MeanColor;
            else if (barShape)
                colour = fill;
            else if (p.ChartType & ctLine)
                colour = p.LineColor;
            else if (p.ChartType & ctSymbol)
                colour = p.BarSymbolColor;
            legend.append({item.LegendDescription, colour, p.LegendForeColor});
        }
        // The cycle wraps after 15 steps, so bars use entries 0 through 14.
        if (p.ColorBars && ++colorCycleIndex == 15)
            colorCycleIndex = 0;
    }

    if (!p.AxisLabelX.isEmpty()) {
        d.setFont(smaller1);
        // The x-axis label is centred horizontally, with its top 1.5 line heights above the bottom
        // of the surface.
        d.print(p.AxisLabelX, ctx.centre - d.textWidth(p.AxisLabelX) / 2,
                s.ScaleHeight - 1.5 * d.textHeight(), p.AxisLabelXColor);
    }
    if (!p.AxisLabelY.isEmpty()) {
        d.setFont(smaller1);
        q.setPen(d.colour(p.AxisLabelYColor));
        // The y-axis label is drawn at 90 degrees, one line height from the left edge and halfway
        // down the surface.
        DrawRotatedText(q, d.laidOut(p.AxisLabelY), smaller1.height,
                        int(roundHalfEven(d.textHeight() / s.TwipsPerPixelX)),
                        int(roundHalfEven(s.ScaleHeight / 2 / s.TwipsPerPixelY)), 90);
    }
    // This restores the painter state saved at the start, undoing the render hints and pens set
    // during the redraw.
    q.restore();
    return legend;
}

} // namespace bw
