#pragma once

#include <QPointF>
#include <QRect>
#include <QSizeF>

namespace bw {

// A rectangle as the tab strip measures it: left and top inclusive, right and bottom one past
// the last filled pixel, like a window-system rectangle. Hit tests include the right and bottom
// lines, so a click on a tab's outer edge still selects it.
struct TabRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    TabRect shrunk(int by) const { return {left + by, top + by, right - by, bottom - by}; }
    // The pixels the rectangle fills.
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    bool operator==(const TabRect &) const = default;
};

// Sides of a rectangle, as flags.
enum TabSide : unsigned
{
    TabSideLeft = 1,
    TabSideTop = 2,
    TabSideRight = 4,
    TabSideBottom = 8,
    TabSideAll = 15
};

// Where the tab strip puts its page area, its tabs and their captions, for a control of a given
// size. Pure arithmetic in pixels, shared by drawing and hit tests.
//
// Styles: 0 top from the left, 1 top ending at the right, 2 bottom from the left, 3 bottom
// ending at the right, 4 left side from the top, 5 right side from the top, 6 left side ending
// at the bottom, 7 right side ending at the bottom.
class TabGeometry final
{
public:
    static constexpr int kStyleCount = 8;
    static constexpr int kAlignmentCount = 9;

    TabGeometry(int tabsWidth, int tabsHeight, int tabs, int style, QSize control);

    // The control without the band of tabs.
    TabRect pageRect() const;
    // The full rectangle of tab i (1-based): W + 1 by H + 1 pixels, overlapping the page's edge.
    TabRect tabRect(int i) const;
    // The rectangle tab i occupies when drawn: the full one when selected, else shrunk by one
    // pixel on every side (inactive tabs look smaller and stand off the page).
    TabRect drawnRect(int i, int selected) const;
    // The first tab whose drawn rectangle holds the point (edges included); 0 when none.
    int hitTest(QPoint point, int selected) const;
    // The three sides of the selected tab that get a raised edge: all but the one facing the page.
    unsigned selectedTabEdges() const;
    bool isVertical() const { return m_style >= 4; }

    // Top-left of a caption of the given text size in a tab rectangle, by caption alignment
    // 0..8: columns left / centre / right, rows top / middle / bottom.
    static QPointF captionPosition(const TabRect &tab, int alignment, QSizeF text);

private:
    int m_w;
    int m_h;
    int m_n;
    int m_style;
    int m_cw;
    int m_ch;
};

} // namespace bw
