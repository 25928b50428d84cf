#include "tabgeometry.h"

#include <gtest/gtest.h>

using bw::TabGeometry;
using bw::TabRect;

namespace {

struct StyleCase
{
    int style;
    TabRect page;
    TabRect tab1;
    TabRect tab2;
};

// Two tabs of 70 x 20 on a 300 x 200 control.
const StyleCase kStyles[] = {
    {0, {0, 20, 300, 200}, {0, 0, 71, 21}, {70, 0, 141, 21}},
    {1, {0, 20, 300, 200}, {159, 0, 230, 21}, {229, 0, 300, 21}},
    {2, {0, 0, 300, 180}, {0, 179, 71, 200}, {70, 179, 141, 200}},
    {3, {0, 0, 300, 180}, {159, 179, 230, 200}, {229, 179, 300, 200}},
    {4, {70, 0, 300, 200}, {0, 0, 71, 21}, {0, 20, 71, 41}},
    {5, {0, 0, 230, 200}, {229, 0, 300, 21}, {229, 20, 300, 41}},
    {6, {70, 0, 300, 200}, {0, 159, 71, 180}, {0, 179, 71, 200}},
    {7, {0, 0, 230, 200}, {229, 159, 300, 180}, {229, 179, 300, 200}},
};

} // namespace

TEST(TabGeometry, PlacesPageAndTabsForEveryStyle)
{
    for (const StyleCase &c : kStyles) {
        SCOPED_TRACE(c.style);
        const TabGeometry g(70, 20, 2, c.style, QSize(300, 200));
        EXPECT_EQ(g.pageRect(), c.page);
        EXPECT_EQ(g.tabRect(1), c.tab1);
        EXPECT_EQ(g.tabRect(2), c.tab2);
    }
}

TEST(TabGeometry, SelectedTabIsJoinedToThePageOnTheSideFacingIt)
{
    using namespace bw;
    const unsigned expected[] = {
        TabSideLeft | TabSideTop | TabSideRight,    TabSideLeft | TabSideTop | TabSideRight,
        TabSideLeft | TabSideRight | TabSideBottom, TabSideLeft | TabSideRight | TabSideBottom,
        TabSideLeft | TabSideTop | TabSideBottom,   TabSideTop | TabSideRight | TabSideBottom,
        TabSideLeft | TabSideTop | TabSideBottom,   TabSideTop | TabSideRight | TabSideBottom,
    };
    for (int style = 0; style < 8; ++style)
        EXPECT_EQ(TabGeometry(70, 20, 2, style, QSize(300, 200)).selectedTabEdges(),
                  expected[style])
            << style;
}

TEST(TabGeometry, InactiveTabsAreShrunkByOnePixel)
{
    const TabGeometry g(70, 20, 3, 0, QSize(300, 200));
    EXPECT_EQ(g.drawnRect(2, 2), g.tabRect(2));
    EXPECT_EQ(g.drawnRect(1, 2), (TabRect{1, 1, 70, 20}));
    EXPECT_EQ(g.drawnRect(3, 2), (TabRect{141, 1, 210, 20}));
}

TEST(TabGeometry, HitTestIncludesEdgeLinesAndPrefersTheFirstTab)
{
    const TabGeometry g(70, 20, 2, 0, QSize(300, 200));
    struct Hit
    {
        QPoint at;
        int selected;
        int expected;
    };
    const Hit hits[] = {
        {{0, 0}, 1, 1},     // top-left corner of the selected tab
        {{71, 21}, 1, 1},   // its right and bottom edge lines
        {{72, 10}, 1, 2},   // inside the inactive second tab
        {{140, 20}, 1, 2},  // the shrunk second tab's right and bottom edge lines
        {{141, 10}, 1, 0},  // just right of it
        {{100, 0}, 1, 0},   // the pixel row an inactive tab gives up
        {{70, 10}, 2, 1},   // tab 1 (inactive, shrunk to 1..70) still owns its edge
        {{71, 10}, 2, 2},   // then the selected tab 2
        {{150, 100}, 1, 0}, // page area
        {{-1, 5}, 1, 0},
    };
    for (const Hit &h : hits)
        EXPECT_EQ(g.hitTest(h.at, h.selected), h.expected)
            << h.at.x() << "," << h.at.y() << " selected " << h.selected;
}

TEST(TabGeometry, CaptionPositionsForEveryAlignment)
{
    const TabRect tab{10, 20, 81, 41}; // 71 x 21
    const QSizeF text(30, 13);
    const double left = 13, centre = 10 + 35.5 - 15 - 1, right = 81 - 30 - 4;
    const double top = 22, middle = 20 + 10.5 - 6.5 - 1, bottom = 41 - 13 - 2;
    const QPointF expected[] = {
        {left, top},     {centre, top},  {right, top},     {left, middle},  {centre, middle},
        {right, middle}, {left, bottom}, {centre, bottom}, {right, bottom},
    };
    for (int a = 0; a < 9; ++a)
        EXPECT_EQ(TabGeometry::captionPosition(tab, a, text), expected[a]) << a;
}

TEST(TabGeometry, RightAlignedStylesEndAtTheControlsEdge)
{
    // Style 1 with 2 tabs of width 70 on a control 300 pixels wide starts at 159 and 229.
    const TabGeometry g(70, 20, 2, 1, QSize(300, 120));
    EXPECT_EQ(g.tabRect(1).left, 159);
    EXPECT_EQ(g.tabRect(2).left, 229);
    EXPECT_EQ(g.tabRect(2).right, 300);
    // Style 6 likewise ends at the bottom.
    const TabGeometry v(70, 20, 3, 6, QSize(300, 120));
    EXPECT_EQ(v.tabRect(1).top, 59);
    EXPECT_EQ(v.tabRect(3).bottom, 120);
}
