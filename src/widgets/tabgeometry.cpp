/*
 * Computes the rectangles of a tabbed control from the tab size, the tab count, a style number and
 * the control's size. Styles 0 to 7 put the tab row at the top (0, 1), bottom (2, 3), left (4, 6)
 * or right (5, 7), the second of each pair aligning the row to the far end. pageRect gives the
 * area left for the page, tabRect a tab's box, drawnRect and hitTest account for the selected
 * tab's larger box, and captionPosition places a caption inside a tab.
 */
#include "tabgeometry.h"

namespace bw {

TabGeometry::TabGeometry(int tabsWidth, int tabsHeight, int tabs, int style, QSize control)
    : m_w(tabsWidth)
    , m_h(tabsHeight)
    , m_n(tabs)
    , m_style(style)
    , m_cw(control.width())
    , m_ch(control.height())
{}

TabRect TabGeometry::pageRect() const
{
    // Starts as the whole control; a style outside 0..7 leaves it so.
    TabRect r{0, 0, m_cw, m_ch};
    switch (m_style) {
    case 0:
    case 1:
        r.top = m_h;
        break;
    case 2:
    case 3:
        r.bottom = m_ch - m_h;
        break;
    case 4:
    case 6:
        r.left = m_w;
        break;
    case 5:
    case 7:
        r.right = m_cw - m_w;
        break;
    default:
        break;
    }
    return r;
}

TabRect TabGeometry::tabRect(int i) const
{
    // Tabs are numbered from 1. Example for style 1 with control width 300 and three tabs 80 wide:
    // tab 1 starts at 300 - 240 - 1 = 59 and tab 3 at 219.
    const int k = i - 1;
    int left = 0;
    int top = 0;
    switch (m_style) {
    case 0:
        left = k * m_w;
        break;
    case 1:
        left = m_cw - m_n * m_w + k * m_w - 1;
        break;
    case 2:
        left = k * m_w;
        top = m_ch - m_h - 1;
        break;
    case 3:
        left = m_cw - m_n * m_w + k * m_w - 1;
        top = m_ch - m_h - 1;
        break;
    case 4:
        top = k * m_h;
        break;
    case 5:
        left = m_cw - m_w - 1;
        top = k * m_h;
        break;
    case 6:
        top = m_ch - m_n * m_h + k * m_h - 1;
        break;
    case 7:
        left = m_cw - m_w - 1;
        top = m_ch - m_n * m_h + k * m_h - 1;
        break;
    default:
        break;
    }
    // Each box is one pixel wider and taller than the tab size, so neighbours overlap: in style 0,
    // tab 1 ends at m_w + 1 while tab 2 starts at m_w.
    return {left, top, left + m_w + 1, top + m_h + 1};
}

TabRect TabGeometry::drawnRect(int i, int selected) const
{
    const TabRect r = tabRect(i);
    // Only the selected tab keeps its full box; every other tab uses shrunk(1).
    return i == selected ? r : r.shrunk(1);
}

int TabGeometry::hitTest(QPoint point, int selected) const
{
    // Returns the lowest-numbered tab whose drawn box holds the point, or 0 when none does.
    for (int i = 1; i <= m_n; ++i) {
        if (drawnRect(i, selected).contains(point.x(), point.y()))
            return i;
    }
    return 0;
}

unsigned TabGeometry::selectedTabEdges() const
{
    // The edges outlined for the selected tab: all but the one facing the page, so top-row styles
    // and any unknown style leave the bottom open.
    switch (m_style) {
    case 2:
    case 3:
        return TabSideLeft | TabSideRight | TabSideBottom;
    case 4:
    case 6:
        return TabSideLeft | TabSideTop | TabSideBottom;
    case 5:
    case 7:
        return TabSideTop | TabSideRight | TabSideBottom;
    default:
        return TabSideLeft | TabSideTop | TabSideRight;
    }
}

QPointF TabGeometry::captionPosition(const TabRect &tab, int alignment, QSizeF text)
{
    const double l = tab.left;
    const double t = tab.top;
    const double r = tab.right;
    const double b = tab.bottom;
    double x = l + 3;
    // alignment % 3 picks left, centre or right, and alignment / 3 top, middle or bottom, so 4
    // centres both ways; a tab from 0 to 81 with a caption 40 wide centres it at 0 + 40.5 - 20 - 1
    // = 19.5.
    switch (alignment % 3) {
    case 1:
        x = l + (r - l) / 2 - text.width() / 2 - 1;
        break;
    case 2:
        x = r - text.width() - 4;
        break;
    default:
        break;
    }
    double y = t + 2;
    switch (alignment / 3) {
    case 1:
        y = t + (b - t) / 2 - text.height() / 2 - 1;
        break;
    case 2:
        y = b - text.height() - 2;
        break;
    default:
        break;
    }
    return {x, y};
}

} // namespace bw
