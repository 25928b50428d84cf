#pragma once

#include <QPoint>
#include <QString>

class QPainter;
class QStaticText;

namespace bw {

// Turns p about c by angle degrees (counter-clockwise on the screen), in whole pixels rounded
// halves to even.
void RotatePoint(QPoint &p, const QPoint &c, double angle);

// Draws text in the painter's current font turned by angle degrees (counter-clockwise, 90 reads
// upwards) so that its centre lies on the pixel (x, y). False when the painter is not active.
bool DrawRotatedText(QPainter &painter, const QString &text, int x, int y, double angle);

// The same with a text already laid out in the painter's font, and that font's line height.
bool DrawRotatedText(QPainter &painter, const QStaticText &text, double lineHeight, int x, int y,
                     double angle);

} // namespace bw
