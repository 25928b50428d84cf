/*
 * Tests ctlTabs, a tab strip that keeps a 1-based selection plus a caption and frame name per tab,
 * and shows only the registered frame whose name the selected tab holds. Setters are checked for
 * clamping, for silently refusing out-of-range values and for the PropertyChanged names they emit;
 * TabClick(old, new) is expected on every selection write, even one that changes nothing. Further
 * tests cover keyboard and mouse selection, page geometry, pixel-level drawing, the saved-form
 * round trip through PropertyBag, and degenerate sizes that must neither crash nor push the
 * selection out of range.
 */
#include "ctltabs.h"
#include "olecolor.h"
#include "propertybag.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using bw::ctlTabs;

namespace {

using Clicks = QList<std::pair<int, int>>;

// Records every TabClick as (old, new).
void recordClicks(ctlTabs &tabs, Clicks &out)
{
    QObject::connect(&tabs, &ctlTabs::TabClick, [&out](int oldTab, int newTab) {
        out.append({oldTab, newTab});
    });
}

void recordMarks(ctlTabs &tabs, QStringList &out)
{
    QObject::connect(&tabs, &ctlTabs::PropertyChanged,
                     [&out](const QString &name) { out.append(name); });
}

} // namespace

TEST(ctlTabs, NewControlHasTheDefaults)
{
    ctlTabs tabs;
    EXPECT_EQ(tabs.TabsWidth(), 70);
    EXPECT_EQ(tabs.TabsHeight(), 20);
    EXPECT_EQ(tabs.Tabs(), 2);
    EXPECT_EQ(tabs.SelectedTab(), 1);
    EXPECT_EQ(tabs.Style(), 0);
    EXPECT_EQ(tabs.CaptionAlignment(), 4);
    EXPECT_FALSE(tabs.UseFocusRect());
    EXPECT_FALSE(tabs.ShowFrameBorder());
    EXPECT_EQ(tabs.tabCaption(1), QStringLiteral("Tab 1"));
    EXPECT_EQ(tabs.tabCaption(2), QStringLiteral("Tab 2"));
    EXPECT_EQ(tabs.TabFrame(), QString());
    EXPECT_EQ(tabs.TabColor(), bw::systemColor(16));
    EXPECT_EQ(tabs.TabColorActive(), bw::systemColor(15));
    EXPECT_EQ(tabs.TextColor(), bw::systemColor(20));
    EXPECT_EQ(tabs.TextColorActive(), bw::systemColor(18));
    // The active font is the tab font with bold flipped, whichever way the tab font starts.
    EXPECT_EQ(tabs.TabFontActive().bold(), !tabs.TabFont().bold());
    EXPECT_EQ(tabs.TabFont().family(), tabs.font().family());
    EXPECT_EQ(tabs.ScaleMode(), 1);
}

TEST(ctlTabs, SelectedTabIsClampedAndAlwaysRaisesTabClick)
{
    ctlTabs tabs;
    Clicks clicks;
    recordClicks(tabs, clicks);
    // Values outside 1..Tabs() are clamped; the pairs show TabClick fires even when nothing
    // changes, as (1,1) from writing 0 and (2,2) from writing 2 again.
    tabs.setSelectedTab(0);
    EXPECT_EQ(tabs.SelectedTab(), 1);
    tabs.setSelectedTab(9);
    EXPECT_EQ(tabs.SelectedTab(), 2);
    tabs.setSelectedTab(2);
    tabs.setSelectedTab(-5);
    EXPECT_EQ(clicks, (Clicks{{1, 1}, {1, 2}, {2, 2}, {2, 1}}));
}

TEST(ctlTabs, ArrowKeysMoveTheSelectionAndStopAtTheEnds)
{
    ctlTabs tabs;
    Clicks clicks;
    recordClicks(tabs, clicks);
    // Left and Up step back, Right and Down step forward; a step past either end still emits
    // TabClick with old equal to new.
    QTest::keyClick(&tabs, Qt::Key_Left); // at tab 1 already
    QTest::keyClick(&tabs, Qt::Key_Right);
    QTest::keyClick(&tabs, Qt::Key_Down); // at tab 2 already
    QTest::keyClick(&tabs, Qt::Key_Up);
    QTest::keyClick(&tabs, Qt::Key_A); // other keys do nothing
    EXPECT_EQ(clicks, (Clicks{{1, 1}, {1, 2}, {2, 2}, {2, 1}}));
    EXPECT_EQ(tabs.SelectedTab(), 1);
}

TEST(ctlTabs, CuttingTabsBelowTheSelectionSelectsTheLastTab)
{
    ctlTabs tabs;
    tabs.setTabs(3);
    tabs.setSelectedTab(3);
    tabs.setCaption(QStringLiteral("Third"));
    Clicks clicks;
    recordClicks(tabs, clicks);
    QStringList marks;
    recordMarks(tabs, marks);

    // Counts below 1 are refused with no signal and no mark.
    tabs.setTabs(0); // ignored
    tabs.setTabs(-1);
    EXPECT_EQ(tabs.Tabs(), 3);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(marks.isEmpty());

    // Cutting to 2 clamps selection 3 to 2, giving one TabClick(3,2) and the marks TABCOUNT then
    // TABSELECTED in that order.
    tabs.setTabs(2);
    EXPECT_EQ(tabs.Tabs(), 2);
    EXPECT_EQ(tabs.SelectedTab(), 2);
    EXPECT_EQ(clicks, (Clicks{{3, 2}}));
    EXPECT_EQ(marks, (QStringList{QStringLiteral("TABCOUNT"), QStringLiteral("TABSELECTED")}));

    // Growing again keeps the existing captions; new tabs start empty.
    tabs.setTabs(4);
    // Growing leaves the selection alone, so no further TabClick.
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(tabs.tabCaption(1), QStringLiteral("Tab 1"));
    // The "Third" caption of the cut tab 3 did not survive: the regrown tab comes back empty.
    EXPECT_EQ(tabs.tabCaption(3), QString());
    EXPECT_EQ(tabs.tabCaption(4), QString());
}

TEST(ctlTabs, OutOfRangeStyleAndAlignmentAreIgnored)
{
    ctlTabs tabs;
    // Style 3 and alignment 6 are accepted; the loops then try 8 for style and 9 for alignment
    // plus negatives and 100, all ignored without a mark.
    tabs.setStyle(3);
    tabs.setCaptionAlignment(6);
    QStringList marks;
    recordMarks(tabs, marks);
    for (int bad : {8, -1, 100})
        tabs.setStyle(bad);
    for (int bad : {9, -1, 100})
        tabs.setCaptionAlignment(bad);
    EXPECT_EQ(tabs.Style(), 3);
    EXPECT_EQ(tabs.CaptionAlignment(), 6);
    EXPECT_TRUE(marks.isEmpty());
}

TEST(ctlTabs, CaptionAndFrameBelongToTheSelectedTab)
{
    ctlTabs tabs;
    tabs.setSelectedTab(2);
    // Caption and TabFrame act on whichever tab is selected, while tabCaption and tabFrameName
    // take a 1-based index.
    tabs.setCaption(QStringLiteral("Use Cache Data"));
    tabs.setTabFrame(QStringLiteral("fraUseCacheData"));
    tabs.setSelectedTab(1);
    EXPECT_EQ(tabs.Caption(), QStringLiteral("Tab 1"));
    EXPECT_EQ(tabs.TabFrame(), QString());
    EXPECT_EQ(tabs.tabCaption(2), QStringLiteral("Use Cache Data"));
    EXPECT_EQ(tabs.tabFrameName(2), QStringLiteral("fraUseCacheData"));
}

TEST(ctlTabs, ShowsTheFrameNamedByTheSelectedTabAndHidesTheOthers)
{
    QWidget host;
    // tabs and the frames are children of host, so destroying host frees them all.
    auto *tabs = new ctlTabs(&host);
    tabs->setTabs(3);
    tabs->setTabCaption(1, QStringLiteral("Report"));
    tabs->setTabFrameName(1, QStringLiteral("fraReport"));
    tabs->setTabFrameName(2, QStringLiteral("fraChart"));
    tabs->setTabFrameName(3, QStringLiteral("noSuchFrame"));
    auto *report = new QFrame(&host);
    report->setObjectName(QStringLiteral("fraReport"));
    auto *chart = new QFrame(&host);
    auto *other = new QWidget(tabs); // not registered: left alone
    // addFrame reparents the frame into tabs; without a name argument it registers the frame under
    // its object name, as report shows.
    tabs->addFrame(report);
    tabs->addFrame(chart, QStringLiteral("fraChart"));
    EXPECT_EQ(report->parentWidget(), tabs);
    EXPECT_EQ(tabs->frame(QStringLiteral("fraChart")), chart);
    // Visibility is checked only after host is shown, since every widget in a hidden window
    // reports isVisible false.
    host.show();

    EXPECT_TRUE(report->isVisible());
    EXPECT_FALSE(chart->isVisible());
    EXPECT_TRUE(other->isVisible());

    tabs->setSelectedTab(2);
    EXPECT_FALSE(report->isVisible());
    EXPECT_TRUE(chart->isVisible());

    tabs->setSelectedTab(3); // names no frame: every frame hidden
    EXPECT_FALSE(report->isVisible());
    EXPECT_FALSE(chart->isVisible());
    EXPECT_TRUE(other->isVisible());

    // Renaming the selected tab's frame shows it at once.
    tabs->setTabFrame(QStringLiteral("fraReport"));
    EXPECT_TRUE(report->isVisible());

    // A deleted frame drops out.
    delete chart;
    EXPECT_EQ(tabs->frames(), (QList<QWidget *>{report}));
    // Tab 2 still names fraChart, which no longer exists, so report is hidden and no frame shows.
    tabs->setSelectedTab(2);
    EXPECT_FALSE(report->isVisible());
}

TEST(ctlTabs, FrameBordersFollowShowFrameBorderWhenShown)
{
    // Each pass uses a fresh control; the frame starts as a Panel, so the expected Box or NoFrame
    // after show() shows the control replaced the shape.
    for (bool border : {false, true}) {
        ctlTabs tabs;
        auto *frame = new QFrame;
        frame->setFrameShape(QFrame::Panel);
        tabs.addFrame(frame, QStringLiteral("fraA"));
        tabs.setShowFrameBorder(border);
        tabs.show();
        EXPECT_EQ(frame->frameShape(), border ? QFrame::Box : QFrame::NoFrame) << border;
    }
}

TEST(ctlTabs, FramesCanBeKeptInThePageArea)
{
    ctlTabs tabs;
    tabs.resize(300, 200);
    auto *frame = new QFrame;
    tabs.addFrame(frame, QStringLiteral("fraA"));
    // At 300x200 with 20-pixel tabs, pageRect is (1,21,298,178); a margin of 4 insets every side:
    // 1+4=5, 21+4=25, 298-8=290, 178-8=170.
    tabs.setFitFramesToPage(true, 4);
    EXPECT_EQ(tabs.pageRect(), QRect(1, 21, 298, 178));
    EXPECT_EQ(frame->geometry(), QRect(5, 25, 290, 170));
    // Style 4 puts the tabs on the left, so the page starts right of the 70-pixel strip and the
    // frame refits at once to (75,5,220,190).
    tabs.setStyle(4);
    EXPECT_EQ(frame->geometry(), QRect(75, 5, 220, 190));
}

TEST(ctlTabs, MousePressSelectsTheTabUnderThePointerEdgesIncluded)
{
    ctlTabs tabs;
    tabs.resize(300, 200);
    Clicks clicks;
    recordClicks(tabs, clicks);
    // The point (140,20) sits on tab 2's corner and still selects it; the right click on tab 1
    // selects too, while clicks beside the strip or on the page emit nothing.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(140, 20));  // tab 2's edge lines
    QTest::mouseClick(&tabs, Qt::RightButton, {}, QPoint(5, 5));    // any button
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(200, 10));  // beside the tabs
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(150, 100)); // page
    EXPECT_EQ(clicks, (Clicks{{1, 2}, {2, 1}}));

    tabs.setStyle(1); // 159 and 229
    clicks.clear();
    // In style 1, x 158 falls inside tab 2 and x 260 lies past the strip, so only one click
    // registers.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(158, 10));
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(260, 10));
    EXPECT_EQ(clicks, (Clicks{{1, 2}}));
}

TEST(ctlTabs, AHandlerThatWritesTheSelectionBackDoesNotLoop)
{
    ctlTabs tabs;
    int calls = 0;
    // A plain repeat write emits (2,2), but a write made from inside a TabClick handler must not
    // emit again, so calls stays at 1 instead of recursing.
    QObject::connect(&tabs, &ctlTabs::TabClick, &tabs, [&](int, int newTab) {
        ++calls;
        tabs.setSelectedTab(newTab);
    });
    tabs.setSelectedTab(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tabs.SelectedTab(), 2);
}

TEST(ctlTabs, SavedFormRoundTripsAndReadsWithDefaults)
{
    ctlTabs a;
    a.setTabs(3);
    a.setSelectedTab(3);
    a.setCaption(QStringLiteral("Summary"));
    a.setTabFrame(QStringLiteral("fraSummary"));
    a.setTabsWidth(90);
    a.setTabsHeight(24);
    a.setStyle(5);
    a.setCaptionAlignment(0);
    a.setUseFocusRect(true);
    a.setShowFrameBorder(true);
    a.setTabColor(0x0000FF);
    a.setTextColorActive(0x00FF00);
    QFont f = a.TabFont();
    f.setItalic(true);
    a.setTabFont(f);

    bw::PropertyBag bag;
    a.WriteProperties(bag);
    // Per-tab keys are saved in lowercase with the 1-based tab number, as tabcaption3.
    EXPECT_TRUE(bag.contains(QStringLiteral("tabcaption3")));
    bw::PropertyBag reread;
    // Passing through toText and fromText covers the text form as well as the bag.
    ASSERT_TRUE(reread.fromText(bag.toText()));

    ctlTabs b;
    b.ReadProperties(reread);
    bw::PropertyBag again;
    b.WriteProperties(again);
    // Writing b must rebuild a's bag exactly, so every written key is also read back.
    EXPECT_EQ(again, bag);
    EXPECT_EQ(b.SelectedTab(), 3);
    EXPECT_EQ(b.Caption(), QStringLiteral("Summary"));
    EXPECT_TRUE(b.TabFont().italic());
    EXPECT_TRUE(b.ShowFrameBorder());

    // A saved form that lacks keys: defaults, captions empty; keys read without regard to case;
    // values the setters would refuse fall back to the default.
    bw::PropertyBag sparse;
    sparse.writeProperty(QStringLiteral("tabcount"), 3);
    // TabSelected 7 exceeds three tabs and is clamped to 3, while TABSTYLE 12 is out of range and
    // falls back to style 0.
    sparse.writeProperty(QStringLiteral("TabSelected"), 7);
    sparse.writeProperty(QStringLiteral("TABSTYLE"), 12);
    ctlTabs c;
    c.ReadProperties(sparse);
    EXPECT_EQ(c.Tabs(), 3);
    EXPECT_EQ(c.SelectedTab(), 3);
    EXPECT_EQ(c.Style(), 0);
    EXPECT_EQ(c.TabsWidth(), 70);
    // A missing caption key reads as empty, not as a new control's "Tab 1".
    EXPECT_EQ(c.tabCaption(1), QString());
    EXPECT_EQ(c.TabColor(), bw::systemColor(16));
    EXPECT_FALSE(c.ShowFrameBorder());
}

TEST(ctlTabs, WritesMarkTheirSavedName)
{
    ctlTabs tabs;
    QStringList marks;
    recordMarks(tabs, marks);
    tabs.setTabsWidth(80);
    tabs.setTabsHeight(22);
    tabs.setSelectedTab(2);
    tabs.setCaption(QStringLiteral("x"));
    tabs.setTabFrame(QStringLiteral("y"));
    tabs.setTabColorActive(1);
    tabs.setShowFrameBorder(true);
    // Marks use the saved names, with the tab number in per-tab ones such as TABCAPTION2, and
    // ShowFrameBorder in mixed case.
    EXPECT_EQ(marks, (QStringList{QStringLiteral("TABWIDE"), QStringLiteral("TABHIGH"),
                                  QStringLiteral("TABSELECTED"), QStringLiteral("TABCAPTION2"),
                                  QStringLiteral("TABFRAME2"), QStringLiteral("TABCOLORACTIVE"),
                                  QStringLiteral("ShowFrameBorder")}));
}

namespace {

// A host window with a strip of three tabs, each showing a frame with a few controls.
struct Sample
{
    QWidget host;
    ctlTabs *tabs;

    // The strip is 300x180 at (10,10) in a 320x200 host; each frame is named "fra" plus its
    // caption and fitted to the page with a 6-pixel margin.
    explicit Sample(int style)
    {
        host.resize(320, 200);
        tabs = new ctlTabs(&host);
        tabs->setGeometry(10, 10, 300, 180);
        tabs->setTabs(3);
        tabs->setStyle(style);
        const QString names[] = {QStringLiteral("Report"), QStringLiteral("Chart"),
                                 QStringLiteral("Summary")};
        for (int i = 1; i <= 3; ++i) {
            tabs->setTabCaption(i, names[i - 1]);
            tabs->setTabFrameName(i, QStringLiteral("fra") + names[i - 1]);
            auto *frame = new QFrame;
            auto *label = new QLabel(QStringLiteral("Page: ") + names[i - 1], frame);
            label->move(8, 8);
            auto *edit = new QLineEdit(QStringLiteral("250.00"), frame);
            edit->setGeometry(8, 34, 120, 24);
            tabs->addFrame(frame, QStringLiteral("fra") + names[i - 1]);
        }
        tabs->setFitFramesToPage(true, 6);
        // Selecting tab 1 last leaves fraReport as the shown frame.
        tabs->setSelectedTab(1);
    }
};

} // namespace

TEST(ctlTabs, DrawsPageTabsAndCaptions)
{
    for (int style : {0, 4}) {
        SCOPED_TRACE(style);
        ctlTabs tabs;
        QPalette pal = tabs.palette();
        pal.setColor(QPalette::Window, QColor(0x20, 0x40, 0x60)); // the host's background
        pal.setColor(QPalette::Button, QColor(0xE0, 0xE0, 0xE0));
        pal.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
        pal.setColor(QPalette::Light, QColor(0xFF, 0xFF, 0xFF));
        pal.setColor(QPalette::ButtonText, QColor(0, 0, 0));
        tabs.setPalette(pal);
        tabs.setStyle(style);
        tabs.resize(300, 200);
        // grab paints the control offscreen without showing it.
        const QImage img = tabs.grab().toImage();
        const auto at = [&img](int x, int y) {
            return QColor(img.pixel(x, y));
        };
        // geometryNow gives the layout the painter used, so the pixel checks follow it in both
        // styles instead of fixed coordinates.
        const bw::TabGeometry g = tabs.geometryNow();
        const bw::TabRect selected = g.tabRect(1);
        const bw::TabRect inactive = g.drawnRect(2, 1);

        EXPECT_EQ(at(150, 100), pal.color(QPalette::Button)); // page
        EXPECT_EQ(at(299, 100), pal.color(QPalette::Dark));   // page's shadowed right edge
        EXPECT_EQ(at(150, 199), pal.color(QPalette::Dark));   // and bottom edge
        // The selected tab's left edge is drawn light and the inactive tab's inner corner dark.
        EXPECT_EQ(at(selected.left, selected.top + 5), pal.color(QPalette::Light));
        EXPECT_EQ(at(inactive.left + 1, inactive.top + 1), pal.color(QPalette::Dark));
        if (style == 0) {
            EXPECT_EQ(at(150, 20), pal.color(QPalette::Light)); // page's top edge beside the tabs
            EXPECT_EQ(at(35, 20), pal.color(QPalette::Button)); // selected tab joins the page
            EXPECT_EQ(at(200, 5), pal.color(QPalette::Window)); // host background beside the tabs
            EXPECT_EQ(at(100, 0), pal.color(QPalette::Window)); // inactive tabs stand lower
        } else {
            EXPECT_EQ(at(70, 100), pal.color(QPalette::Light)); // page's left edge below the tabs
            EXPECT_EQ(at(70, 10), pal.color(QPalette::Button)); // selected tab joins the page
            EXPECT_EQ(at(30, 150), pal.color(QPalette::Window));
        }
        // The captions are written: the selected tab holds text-coloured pixels, the inactive
        // one light ones.
        int dark = 0;
        // The 2-pixel inset skips the border lines; pixels with lightness below 100 count as
        // caption text.
        for (int y = selected.top + 2; y < selected.bottom - 2; ++y) {
            for (int x = selected.left + 2; x < selected.right - 2; ++x)
                dark += at(x, y).lightness() < 100;
        }
        EXPECT_GT(dark, 10);
        int light = 0;
        // On the inactive tab the caption shows as light pixels, lightness above 200.
        for (int y = inactive.top + 1; y < inactive.bottom - 1; ++y) {
            for (int x = inactive.left + 1; x < inactive.right - 1; ++x)
                light += at(x, y).lightness() > 200;
        }
        EXPECT_GT(light, 10);
    }
}

TEST(ctlTabs, FocusRectangleShowsOnlyWhenAskedFor)
{
    for (bool useFocusRect : {false, true}) {
        QWidget window;
        auto *tabs = new ctlTabs(&window);
        tabs->resize(300, 200);
        tabs->setUseFocusRect(useFocusRect);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus only takes hold in an active window, so the test waits for activation before
        // grabbing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        tabs->clearFocus();
        const QImage before = tabs->grab().toImage();
        tabs->setFocus();
        ASSERT_TRUE(tabs->hasFocus());
        const QImage after = tabs->grab().toImage();
        // The two grabs differ only if a focus rectangle is drawn.
        EXPECT_EQ(before != after, useFocusRect) << useFocusRect;
    }
}

// Renders the strip in styles 0 and 4 side by side; written to $BANDWATCH_SHOT_DIR when set.
TEST(ctlTabs, RendersStylesZeroAndFour)
{
    Sample top(0);
    Sample left(4);
    top.host.show();
    left.host.show();
    // The canvas holds both 320x200 hosts at x 10 and x 340.
    QImage out(660, 220, QImage::Format_RGB32);
    out.fill(Qt::white);
    {
        QPainter p(&out);
        p.drawPixmap(10, 10, top.host.grab());
        p.drawPixmap(340, 10, left.host.grab());
    }
    EXPECT_FALSE(out.isNull());
    // The picture is saved only when the variable is set; otherwise the test only checks that it
    // rendered.
    const QByteArray dir = qgetenv("BANDWATCH_SHOT_DIR");
    if (!dir.isEmpty()) {
        ASSERT_TRUE(out.save(QString::fromLocal8Bit(dir) + QStringLiteral("/ctltabs-styles.png")));
    }
}

TEST(ctlTabs, DegenerateSizesDrawAndHitTestSafely)
{
    struct Case
    {
        int tabsWidth;
        int tabsHeight;
        int tabs;
        int style;
        QSize control;
    };
    // The cases cover zero and negative tab sizes, a zero-sized control, 500 tabs in a 50x30
    // control, tabs taller than the control and 32767 tabs, across styles up to 6.
    const Case cases[] = {
        {0, 0, 2, 0, {300, 200}},   {-20, 20, 2, 1, {300, 200}}, {70, 20, 2, 0, {0, 0}},
        {70, 20, 500, 3, {50, 30}}, {70, 400, 2, 6, {100, 100}}, {70, 20, 32767, 4, {300, 200}},
    };
    for (const Case &c : cases) {
        ctlTabs tabs;
        tabs.setTabsWidth(c.tabsWidth);
        tabs.setTabsHeight(c.tabsHeight);
        tabs.setTabs(c.tabs);
        tabs.setStyle(c.style);
        tabs.resize(c.control);
        (void)tabs.grab();
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(1, 1));
        // After a paint and a click at (1,1), the selection must stay within 1..Tabs().
        EXPECT_GE(tabs.SelectedTab(), 1);
        EXPECT_LE(tabs.SelectedTab(), tabs.Tabs());
    }
}
