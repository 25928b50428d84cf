#include "chartrenderer.h"

#include "chartcolor.h"
#include "textrot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <array>
#include <cmath>
#include <functional>

namespace bw {

quint32 colorCycleColor(int n)
{
    // The classic 16-colour palette, written 0xRRGGBB for reading.
    static constexpr std::array<quint32, 16> rgb{
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
        0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    const quint32 c = rgb[std::size_t(n) % rgb.size()];
    return chartRgb(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF));
}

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
    Painter(QPainter &painter, const ChartRenderContext &ctx)
        : q(painter)
        , tx(ctx.surface.TwipsPerPixelX)
        , ty(ctx.surface.TwipsPerPixelY)
        , palette(ctx.palette)
    {}

    double px(double twipsX) const { return twipsX / tx; }
    double py(double twipsY) const { return twipsY / ty; }
    QColor colour(quint32 c) const { return toQColor(c, palette); }

    void setFont(const QFont &f)
    {
        q.setFont(f);
        fm = QFontMetricsF(f, q.device());
    }
    double textWidth(const QString &s) const { return fm.horizontalAdvance(s) * tx; }
    double textHeight() const { return fm.height() * ty; }
    // Prints text with its top left corner at (x, y) twips.
    void print(const QString &s, double x, double y, quint32 c)
    {
        q.setPen(colour(c));
        q.drawText(QPointF(px(x), py(y) + fm.ascent()), s);
    }
    void hline(double x1, double x2, double y, quint32 c)
    {
        q.setPen(QPen(colour(c), 0));
        const double yy = std::floor(py(y)) + 0.5;
        q.drawLine(QPointF(std::round(px(x1)), yy), QPointF(std::round(px(x2)), yy));
    }

    QPainter &q;
    const double tx, ty;
    const QPalette &palette;
    QFontMetricsF fm{QFont()};
};

struct BarStyle
{
    QColor fill;
    Qt::BrushStyle brush = Qt::SolidPattern;
    int lineWidth = 1;
    bool shadow = false;
    QColor shadowColour;
};

QRectF snapped(const QRectF &r)
{
    return QRectF(QPointF(std::round(r.left()), std::round(r.top())),
                  QPointF(std::round(r.right()), std::round(r.bottom())));
}

void outlineAndFill(QPainter &q, const BarStyle &s)
{
    QPen pen(s.fill, s.lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    q.setPen(pen);
    q.setBrush(QBrush(s.fill, s.brush));
}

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
    outlineAndFill(q, s);
    // The outline runs along the inside of the rectangle so that the bar keeps its extents.
    const double inset = s.lineWidth / 2.0;
    q.drawRect(r.adjusted(inset, inset, -inset, -inset));
}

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

QPolygonF wholePixels(std::initializer_list<QPointF> points)
{
    QPolygonF out;
    for (const QPointF &p : points)
        out << QPointF(std::round(p.x()), std::round(p.y()));
    return out;
}

} // namespace

QList<LegendEntry> RenderChart(QPainter &painter, ChartProperties &p, ChartScale &scale,
                               const QList<ChartItemRef> &items, const ChartRenderContext &ctx)
{
    QList<LegendEntry> legend;
    const ChartSurface &s = ctx.surface;
    Painter d(painter, ctx);
    QPainter &q = painter;

    scale.PrepareScale(p);
    scale.Layout(p, s, items);

    const QFont base = ctx.font;
    const QFont bold = sized(base, 0, true);
    const QFont smaller1 = sized(base, -1);
    const QFont smaller2 = sized(base, -2);
    const QFont larger2 = sized(base, 2);

    const double plotLeft = p.MarginLeft, plotTop = p.MarginTop;
    const double plotRight = s.ScaleWidth - p.MarginRight;
    const double plotBottom = s.ScaleHeight - p.MarginBottom;

    q.save();
    q.setRenderHint(QPainter::Antialiasing, false);
    q.setRenderHint(QPainter::TextAntialiasing, true);

    // Background and plot-area picture.
    q.fillRect(QRectF(0, 0, d.px(s.ScaleWidth), d.py(s.ScaleHeight)), d.colour(p.BackColor));
    if (!p.Picture.isNull())
        PaintPictureArea(q, p.Picture,
                         QRectF(QPointF(d.px(plotLeft), d.py(plotTop)),
                                QPointF(d.px(plotRight), d.py(plotBottom))),
                         p.PictureTile);

    // Title and subtitle, each on its own line even when empty.
    d.setFont(bold);
    d.print(p.ChartTitle, ctx.centre - d.textWidth(p.ChartTitle) / 2, 0, p.ChartTitleColor);
    const double subtitleY = d.textHeight();
    d.setFont(smaller2);
    d.print(p.ChartSubTitle, ctx.centre - d.textWidth(p.ChartSubTitle) / 2, subtitleY,
            p.ChartSubTitleColor);

    // Value axis: grid lines and the numbers of the major ones.
    if (p.AxisYOn) {
        d.setFont(smaller2);
        const double digitHeight = d.textHeight();
        const double x1 = plotLeft + 2 * s.TwipsPerPixelX;
        const double x2 = plotRight;
        for (const GridLine &line : scale.GridLines(p, s, digitHeight)) {
            if (!line.major) {
                d.hline(x1, x2, line.y, p.MinorGridColor);
                continue;
            }
            if (p.MajorGridOn)
                d.hline(x1, x2, line.y, p.MajorGridColor);
            if (line.label) {
                const QString text = (line.value >= 0 ? QStringLiteral(" ") : QString()) +
                                     QString::number(line.value);
                d.print(text, plotLeft - d.textWidth(text) - 5 * s.TwipsPerPixelX,
                        line.y - digitHeight / 2, p.AxisItemsYColor);
            }
        }
    }

    if (p.ContentBorder) {
        q.setPen(QPen(d.colour(p.MajorGridColor), 0));
        q.setBrush(Qt::NoBrush);
        q.drawRect(
            QRectF(QPointF(std::round(d.px(plotLeft)) + 0.5, std::round(d.py(plotTop)) + 0.5),
                   QPointF(std::round(d.px(plotRight)) - 0.5, std::round(d.py(plotBottom)) - 0.5)));
    }

    // Columns.
    const int count = int(items.size());
    const bool barShape = p.ChartType & kBarShapeFlags;
    int colorCycleIndex = 0;
    QPointF previousPoint;
    const QColor majorGrid = d.colour(p.MajorGridColor);
    for (int k = 0; k < count; ++k) {
        const ChartItem &item = *items[k];
        const ColumnGeometry g = scale.column(p, s, k, item.Value);
        const bool isMean = p.MeanOn && k == count - 1;
        const bool isSelected = k == ctx.selectedColumn && p.Selectable;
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
            const QRectF r(QPointF(d.px(g.barLeft), d.py(g.bar.upper)),
                           QPointF(d.px(g.barRight), d.py(g.bar.lower)));
            // Bars that hang from their base have their wide end at the top.
            const bool hangs = scale.axisMode() == AxisMode::Negative ||
                               (scale.axisMode() == AxisMode::Mixed && item.Value < 0);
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
        const QPointF point(d.px(g.x1 + scale.ColumnWidth() / 2), d.py(anchor));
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
                const double y = (plotBottom + d.textWidth(lines[j]) / 2) / s.TwipsPerPixelY + 5;
                DrawRotatedText(q, lines[j], int(roundHalfEven(x)), int(roundHalfEven(y)), 0);
                x += L;
            }
            const double tickX = std::floor(d.px(g.centre)) + 0.5;
            const double tickY = std::round(d.py(plotBottom)) + 1;
            q.setPen(QPen(majorGrid, 0));
            q.drawLine(QPointF(tickX, tickY), QPointF(tickX, tickY + 2));
        }

        if (ctx.buildLegend) {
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
        if (p.ColorBars && ++colorCycleIndex == 15)
            colorCycleIndex = 0;
    }

    if (!p.AxisLabelX.isEmpty()) {
        d.setFont(smaller1);
        d.print(p.AxisLabelX, ctx.centre - d.textWidth(p.AxisLabelX) / 2,
                s.ScaleHeight - 1.5 * d.textHeight(), p.AxisLabelXColor);
    }
    if (!p.AxisLabelY.isEmpty()) {
        d.setFont(smaller1);
        q.setPen(d.colour(p.AxisLabelYColor));
        DrawRotatedText(q, p.AxisLabelY, int(roundHalfEven(d.textHeight() / s.TwipsPerPixelX)),
                        int(roundHalfEven(s.ScaleHeight / 2 / s.TwipsPerPixelY)), 90);
    }
    q.restore();
    return legend;
}

} // namespace bw
