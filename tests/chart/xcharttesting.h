/*
 * Turns a chart column's bar into a widget pixel position and delivers synthetic mouse events to a
 * widget, so chart tests can press, release or move the mouse over a chosen bar. barPoint reads
 * the geometry from the chart's own scale, so the position follows the chart's layout.
 */
#pragma once

#include "chartfixtures.h"
#include "xchart.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace bw::test {

// The pixel at the middle of column k's bar (or at a fraction of its height from the top).
inline QPointF barPoint(const XChart &chart, int k, double fromTop = 0.5)
{
    const ChartSurface s = chart.surface();
    const ColumnGeometry g =
        chart.scale().column(chart.properties(), s, k, chart.items()[k]->Value);
    // fromTop 0 gives g.bar.upper, 1 gives g.bar.lower and the default 0.5 their midpoint.
    const double y = g.bar.upper + (g.bar.lower - g.bar.upper) * fromTop;
    // Geometry is in twips, and dividing by the surface's twips-per-pixel factors gives pixels: a
    // centre of 1500 twips at 15 twips per pixel is x 100.
    return {g.centre / s.TwipsPerPixelX, y / s.TwipsPerPixelY};
}

inline void sendMouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    // sendEvent delivers the event at once and returns after the widget has handled it, so a test
    // can check the result on the next line.
    QCoreApplication::sendEvent(w, &event);
}

inline void click(QWidget *w, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, button, button);
    // The release carries Qt::NoButton as the held buttons because the button has just been let
    // go.
    sendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

inline void hover(QWidget *w, QPointF pos)
{
    sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

} // namespace bw::test
