/*
 * Draws text turned about its own centre. The corner of the unturned box is turned about the
 * target point, and the painter is translated there and rotated; laid-out texts come from the
 * shared text cache.
 */
#include "textrot.h"

#include "chartscale.h"
#include "textcache.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace bw {

void RotatePoint(QPoint &p, const QPoint &c, double angle)
{
    const double a = angle * std::numbers::pi / 180.0;
    const double dx = p.x() - c.x();
    const double dy = p.y() - c.y();
    // With y growing downwards this turns counter-clockwise: at 90 degrees a point 10 pixels right
    // of c ends 10 pixels above it.
    p.setX(int(roundHalfEven(dx * std::cos(a) + dy * std::sin(a) + c.x())));
    p.setY(int(roundHalfEven(dy * std::cos(a) - dx * std::sin(a) + c.y())));
}

bool DrawRotatedText(QPainter &painter, const QString &text, int x, int y, double angle)
{
    if (!painter.isActive())
        return false;
    return DrawRotatedText(painter, cachedText(painter.font(), text),
                           QFontMetricsF(painter.font()).height(), x, y, angle);
}

bool DrawRotatedText(QPainter &painter, const QStaticText &text, double lineHeight, int x, int y,
                     double angle)
{
    if (!painter.isActive())
        return false;
    const double w = text.size().width();
    // The unturned box, one line high and w wide, is centred on (x, y); turning its corner about
    // that point keeps the turned text centred there.
    QPoint corner(int(roundHalfEven(x - w / 2)), int(roundHalfEven(y - lineHeight / 2)));
    RotatePoint(corner, QPoint(x, y), angle);
    if (angle == 0) {
        painter.drawStaticText(corner, text);
        return true;
    }
    painter.save();
    painter.translate(corner);
    // The painter turns clockwise for positive angles; the chart's angles turn the other way.
    painter.rotate(-angle);
    painter.drawStaticText(QPointF(0, 0), text);
    painter.restore();
    return true;
}

} // namespace bw
