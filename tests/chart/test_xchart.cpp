// The chart widget: selection and its events, menus, legend pane, information box, clipboard,
// printing and stored properties.
#include "chartcolor.h"
#include "chartlegend.h"
#include "propertybag.h"
#include "xcharttesting.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bw;
using namespace Qt::StringLiterals;

namespace {

// Three bars of 80, 10 and 50 on an axis from 0 to 100, selectable.
class XChartTest : public ::testing::Test
{
protected:
    // Runs before each test on a fresh widget: 500 x 300 pixels, shadows off and selection on
    // before the bars are added, so every test starts from three selectable bars (80, 10, 50) and,
    // since fill clears the chart, from no selection.
    void SetUp() override
    {
        chart.resize(500, 300);
        chart.setBarShadow(false);
        chart.setSelectable(true);
        fill({80, 10, 50});
    }

    // Captions count from 1 while columns count from 0, so column 0 carries caption "1" and
    // description "item 1"; the Clear at the start means a refill also drops any selection and
    // legend entries left from before.
    void fill(std::initializer_list<double> values)
    {
        chart.Clear();
        int n = 0;
        for (double v : values) {
            ++n;
            chart.AddItem(test::chartItem(v, QString::number(n), QStringLiteral("item %1").arg(n)));
        }
        // Bar positions from test::barPoint and the legend entries are read only after this
        // Refresh has laid the chart out.
        chart.Refresh();
    }

    // The widget is declared before the spies because members are built in declaration order and
    // each spy connects to it on construction; the spies record from then on, and the tests'
    // counts show that SetUp itself emits no ItemClick or MouseDown.
    XChart chart;
    QSignalSpy itemClicks{&chart, &XChart::ItemClick};
    QSignalSpy mouseDowns{&chart, &XChart::MouseDown};
};

// The first argument of the n-th recorded signal is the item as a ChartItemRef; its Value is
// printed as a string, so the bar of 80 compares as "80".
QString clickedValue(const QSignalSpy &spy, int n)
{
    return QString::number(spy.at(n).at(0).value<ChartItemRef>()->Value);
}

} // namespace

// A click on an unselected bar both selects it and emits ItemClick; a click on the already
// selected bar, even at another height, emits none.
TEST_F(XChartTest, ClickSelectsABarOnce)
{
    test::click(&chart, test::barPoint(chart, 0));
    EXPECT_EQ(chart.SelectedColumn(), 0);
    ASSERT_EQ(itemClicks.size(), 1);
    EXPECT_EQ(clickedValue(itemClicks, 0), u"80"_s);

    // The same bar again: no second ItemClick.
    test::click(&chart, test::barPoint(chart, 0, 0.9));
    EXPECT_EQ(itemClicks.size(), 1);

    test::click(&chart, test::barPoint(chart, 2));
    EXPECT_EQ(chart.SelectedColumn(), 2);
    ASSERT_EQ(itemClicks.size(), 2);
    EXPECT_EQ(clickedValue(itemClicks, 1), u"50"_s);
    // MouseDown comes with every click, changed selection or not: three clicks, three MouseDowns,
    // but only two ItemClicks.
    EXPECT_EQ(mouseDowns.size(), 3);
}

TEST_F(XChartTest, ClickAboveAShortBarSelectsNothing)
{
    QSignalSpy mouseUps(&chart, &XChart::MouseUp);
    // Above the bar of 10, at the height of 50.
    const QPointF p(test::barPoint(chart, 1).x(), test::barPoint(chart, 2, 0).y());
    test::click(&chart, p);
    EXPECT_EQ(chart.SelectedColumn(), -1);
    EXPECT_EQ(itemClicks.size(), 0);
    ASSERT_EQ(mouseDowns.size(), 1);
    // The first MouseDown argument is the button: 1 here for the left button, 2 for the right one
    // in the menu test.
    EXPECT_EQ(mouseDowns.at(0).at(0).toInt(), 1);
    // Positions travel in twips.
    EXPECT_NEAR(mouseDowns.at(0).at(2).toFloat(), p.x() * chart.twipsPerPixelX(), 0.01);
    EXPECT_EQ(mouseUps.size(), 1);
}

// With MeanOn the chart adds its own fourth column after the three items; the mean of 2, 4 and 9
// is 15 / 3 = 5, shown as "Value: 5" with the description "Mean". That column is no item of the
// host, so selecting it emits no ItemClick.
TEST_F(XChartTest, MeanColumnIsSelectedWithoutItemClick)
{
    chart.setMeanOn(true);
    chart.setSelectionInformation(true);
    fill({2, 4, 9});
    ASSERT_EQ(chart.columnCount(), 4);
    test::click(&chart, test::barPoint(chart, 3));
    EXPECT_EQ(chart.SelectedColumn(), 3);
    EXPECT_EQ(itemClicks.size(), 0);
    EXPECT_TRUE(chart.infoLabel()->isVisibleTo(&chart));
    EXPECT_EQ(chart.infoLabel()->text(), u"Value: 5\nDescription: Mean"_s);
}

// Hovering three heights over each of three bars gives nine MouseDowns, every one with button 1,
// but ItemClick only when the hovered column changes, once per bar.
TEST_F(XChartTest, HotTrackingOverThreeBars)
{
    chart.setHotTracking(true);
    for (int k = 0; k < 3; ++k) {
        for (double f : {0.6, 0.7, 0.8})
            test::hover(&chart, test::barPoint(chart, k, f));
    }
    EXPECT_EQ(itemClicks.size(), 3);
    EXPECT_EQ(mouseDowns.size(), 9);
    for (const QList<QVariant> &args : mouseDowns)
        EXPECT_EQ(args.at(0).toInt(), 1);

    // Without hot tracking a move does nothing.
    chart.setHotTracking(false);
    test::hover(&chart, test::barPoint(chart, 0));
    EXPECT_EQ(itemClicks.size(), 3);
    EXPECT_EQ(mouseDowns.size(), 9);
}

TEST_F(XChartTest, RefilledChartReportsTheSameColumnAgain)
{
    // The host clears and refills the chart on every rebuild; the first hover over the column
    // hovered last must still report the (new) item.
    chart.setHotTracking(true);
    test::hover(&chart, test::barPoint(chart, 0));
    fill({70, 10, 50});
    // Without hot tracking this hover would do nothing; here the refill has dropped the selection
    // to -1, so hovering column 0 again is a change and reports the new item of 70.
    test::hover(&chart, test::barPoint(chart, 0));
    ASSERT_EQ(itemClicks.size(), 2);
    EXPECT_EQ(clickedValue(itemClicks, 1), u"70"_s);
    EXPECT_EQ(chart.SelectedColumn(), 0);
}

// With MeanOn and three items there are four columns, 0 to 3; any number past them leaves no
// selection.
TEST_F(XChartTest, SelectedColumnSetter)
{
    chart.setMeanOn(true);
    fill({2, 4, 9});
    struct Case
    {
        int column;
        int selected;
        int clicks;
    };
    const Case cases[] = {
        {1, 1, 1},  // a real item
        {3, 3, 0},  // the mean item
        {9, -1, 0}, // beyond the list
        {0, 0, 1},  {40000, -1, 0},
    };
    // The cases run in order on one chart, so each depends on the selection left by the one
    // before: {0, 0, 1} counts a click only because {9, -1, 0} had just cleared the selection to
    // -1.
    for (const Case &c : cases) {
        itemClicks.clear();
        chart.setSelectedColumn(c.column);
        EXPECT_EQ(chart.SelectedColumn(), c.selected) << c.column;
        EXPECT_EQ(itemClicks.size(), c.clicks) << c.column;
    }
    // A click on the column the host selected is no second change.
    chart.setSelectedColumn(1);
    itemClicks.clear();
    test::click(&chart, test::barPoint(chart, 1));
    EXPECT_EQ(itemClicks.size(), 0);
}

// ShowLegend(false) makes the legend pane visible, as the legend tests below check; Clear then
// empties both the columns and the pane's entries.
TEST_F(XChartTest, ClearDropsSelectionAndLegend)
{
    chart.ShowLegend(false);
    chart.setSelectedColumn(2);
    ASSERT_EQ(chart.legendPane()->entries().size(), 3);
    chart.Clear();
    EXPECT_EQ(chart.SelectedColumn(), -1);
    EXPECT_EQ(chart.columnCount(), 0);
    EXPECT_TRUE(chart.legendPane()->entries().isEmpty());
}

// Setting the colour it already has emits no second PropertyChanged, and the differing image shows
// the first setter redrew. The symbol keeps only its first character, an empty legend caption
// falls back to "Display legend", and a margin set in pixels is kept in the properties in twips
// (40 times twipsPerPixelY).
TEST_F(XChartTest, SettersRedrawAndReportChangesOnce)
{
    QSignalSpy changes(&chart, &XChart::PropertyChanged);
    const QImage before = chart.image();
    chart.setBarColor(chartRgb(200, 0, 0));
    chart.setBarColor(chartRgb(200, 0, 0));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), u"BarColor"_s);
    EXPECT_NE(chart.image(), before);

    chart.setBarSymbol(u"#!"_s);
    EXPECT_EQ(chart.BarSymbol(), u"#"_s);
    chart.setLegendCaption(QString());
    EXPECT_EQ(chart.LegendCaption(), u"Display legend"_s);
    chart.setMarginTop(40);
    EXPECT_EQ(chart.MarginTop(), 40);
    EXPECT_FLOAT_EQ(chart.properties().MarginTop, float(40 * chart.twipsPerPixelY()));
}

// With AutoRedraw off even an explicit Refresh leaves the image as it was; switching AutoRedraw
// back on draws the colour and title set meanwhile.
TEST_F(XChartTest, WithoutAutoRedrawTheImageStays)
{
    const QImage before = chart.image();
    chart.setAutoRedraw(false);
    chart.setBarColor(chartRgb(1, 2, 3));
    chart.setChartTitle(u"Other"_s);
    chart.Refresh();
    EXPECT_EQ(chart.image(), before);
    chart.setAutoRedraw(true);
    EXPECT_NE(chart.image(), before);
}

// Custom entries are actions named mnuMainCustomItems followed by their index; the test reads them
// back by object name.
TEST_F(XChartTest, CustomMenuEntries)
{
    QSignalSpy menuClicks(&chart, &XChart::MenuItemClick);
    auto custom = [this](int i) {
        return chart.mainMenu()->findChild<QAction *>(
            QStringLiteral("mnuMainCustomItems%1").arg(i));
    };
    auto separator = chart.mainMenu()->findChild<QAction *>(u"mnuMainCustomItemsSeparator"_s);

    // The list "A||B" gives two visible entries, the second reporting index 1 and the text "B" in
    // MenuItemClick, and shows the separator before them.
    chart.setCustomMenuItems(u"A||B"_s);
    chart.ApplyCustomMenuItems();
    EXPECT_TRUE(separator->isVisible());
    EXPECT_TRUE(custom(0)->isVisible());
    EXPECT_TRUE(custom(1)->isVisible());
    EXPECT_FALSE(custom(2)->isVisible());
    custom(1)->trigger();
    ASSERT_EQ(menuClicks.size(), 1);
    EXPECT_EQ(menuClicks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(menuClicks.at(0).at(1).toString(), u"B"_s);

    // Of ten listed entries the test checks the first eight, the eighth with the text "8".
    chart.setCustomMenuItems(u"1|2|3|4|5|6|7|8|9|10"_s);
    chart.ApplyCustomMenuItems();
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(custom(i)->isVisible());
    EXPECT_EQ(custom(7)->text(), u"8"_s);

    // An empty list hides the separator along with the entries.
    chart.setCustomMenuItems(QString());
    chart.ApplyCustomMenuItems();
    EXPECT_FALSE(separator->isVisible());
}

TEST_F(XChartTest, FixedMenuCaptionsAndPopup)
{
    // The empty fourth field keeps the default caption "Selection &information", while the sixth
    // field names the legend menu's Hide entry.
    chart.setMenuItems(u"Save|Print|Copy||Legend|Hide"_s);
    chart.ApplyMenuItems();
    EXPECT_EQ(chart.mainMenu()->findChild<QAction *>(u"mnuMainSelectionInfo"_s)->text(),
              u"Selection &information"_s);
    EXPECT_EQ(chart.legendMenu()->findChild<QAction *>(u"mnuLegendHide"_s)->text(), u"Hide"_s);

    // An empty list becomes the default list when the menu is applied.
    chart.setMenuItems(QString());
    chart.ApplyMenuItems();
    EXPECT_EQ(chart.MenuItems(),
              u"&Save as...|&Print|&Copy|Selection &information|&Legend|&Hide"_s);

    chart.setCustomMenuItems(u"Zoom"_s);
    // With the default menu type a right click pops up the main menu, custom entry included, and
    // still raises MouseDown, with button 2.
    test::click(&chart, QPointF(100, 100), Qt::RightButton);
    EXPECT_TRUE(chart.mainMenu()->isVisible());
    EXPECT_TRUE(chart.mainMenu()->findChild<QAction *>(u"mnuMainCustomItems0"_s)->isVisible());
    // The menu is hidden again so that the check after setMenuType(1) sees only what the second
    // right click does.
    chart.mainMenu()->hide();
    ASSERT_EQ(mouseDowns.size(), 1);
    EXPECT_EQ(mouseDowns.at(0).at(0).toInt(), 2);

    chart.setMenuType(1);
    test::click(&chart, QPointF(100, 100), Qt::RightButton);
    EXPECT_FALSE(chart.mainMenu()->isVisible());
}

// The mean of 80, 10 and 50 is 140 / 3, printed as 46.6666666666667; a Description line appears
// only when the item has a SelectedDescription. The items are added without Refresh, and selecting
// column 0 still fills the box.
TEST_F(XChartTest, SelectionInformationBox)
{
    struct Case
    {
        bool meanOn;
        QString description;
        QString expected;
    };
    const Case cases[] = {
        {false, QString(), u"Value: 80"_s},
        {true, QString(), u"Value: 80\nMean: 46.6666666666667"_s},
        {false, u"day 1"_s, u"Value: 80\nDescription: day 1"_s},
    };
    chart.setSelectionInformation(true);
    for (const Case &c : cases) {
        chart.setMeanOn(c.meanOn);
        chart.Clear();
        for (double v : {80.0, 10.0, 50.0}) {
            auto item = test::chartItem(v);
            item->SelectedDescription = c.description;
            chart.AddItem(item);
        }
        chart.setSelectedColumn(0);
        EXPECT_TRUE(chart.infoLabel()->isVisibleTo(&chart));
        EXPECT_EQ(chart.infoLabel()->text(), c.expected);
    }
    // The menu entry turns the box off.
    chart.mainMenu()->findChild<QAction *>(u"mnuMainSelectionInfo"_s)->trigger();
    EXPECT_FALSE(chart.SelectionInformation());
    EXPECT_FALSE(chart.infoLabel()->isVisibleTo(&chart));
}

// Showing the pane widens the right margin by exactly the pane's width; a second ShowLegend(false)
// must not add it again, and hiding takes it back off.
TEST_F(XChartTest, LegendPaneTakesItsWidthFromTheMargin)
{
    const int plain = chart.MarginRight();
    chart.ShowLegend(false);
    const int shown = chart.MarginRight();
    EXPECT_EQ(shown - plain, chart.legendPane()->width());
    EXPECT_TRUE(chart.legendPane()->isVisibleTo(&chart));
    chart.ShowLegend(false); // no second widening
    EXPECT_EQ(chart.MarginRight(), shown);
    chart.ShowLegend(true);
    EXPECT_EQ(chart.MarginRight(), plain);
    EXPECT_FALSE(chart.legendPane()->isVisibleTo(&chart));

    // The menu entries show and hide it too.
    chart.mainMenu()->findChild<QAction *>(u"mnuMainViewLegend"_s)->trigger();
    EXPECT_TRUE(chart.legendShown());
    chart.legendMenu()->findChild<QAction *>(u"mnuLegendHide"_s)->trigger();
    EXPECT_FALSE(chart.legendShown());
    EXPECT_EQ(chart.MarginRight(), plain);

    // The stored margin is the one without the pane.
    chart.ShowLegend(false);
    // WriteProperties stores uRightMargin in twips, from the margin without the pane: the plain
    // pixel margin times twipsPerPixelX.
    PropertyBag bag;
    chart.WriteProperties(bag);
    EXPECT_FLOAT_EQ(bag.readProperty(u"uRightMargin"_s).toFloat(),
                    float(plain * chart.twipsPerPixelX()));
}

// The second description is too long for the pane, so its shown text is shortened and ends in ".."
// while the full text stays in entries[1].text.
TEST_F(XChartTest, LegendEntriesAndSelection)
{
    chart.ShowLegend(false);
    chart.Clear();
    chart.AddItem(test::chartItem(10, u"1"_s, u"short"_s));
    chart.AddItem(
        test::chartItem(20, u"2"_s, u"Total:17.5 MB (NF:12.50 MB  + F:5.00 MB) and a long tail"_s));
    chart.Refresh();
    const auto &entries = chart.legendPane()->entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].shownText, u"short"_s);
    EXPECT_TRUE(entries[1].shownText.endsWith(u".."_s));
    EXPECT_LT(entries[1].shownText.size(), entries[1].text.size());
    EXPECT_EQ(entries[0].colour, chart.BarColor());

    // A click on an entry selects its column, without ItemClick, and frames the entry.
    QWidget *container = chart.legendPane()->container();
    // A click on the entry's description rectangle, in the container's coordinates, selects column
    // 1 without ItemClick, frames the entry and gives it the selected bar colour.
    test::click(container, QPointF(entries[1].description.center()));
    EXPECT_EQ(chart.SelectedColumn(), 1);
    EXPECT_EQ(itemClicks.size(), 0);
    EXPECT_EQ(chart.legendPane()->selectedEntry(), 1);
    EXPECT_EQ(chart.legendPane()->entries()[1].colour, chart.SelectedBarColor());

    // With selection off a click on entry 0's colour box leaves column 1 selected.
    chart.setSelectable(false);
    test::click(container, QPointF(chart.legendPane()->entries()[0].box.center()));
    EXPECT_EQ(chart.SelectedColumn(), 1);
}

// Thirty-one entries do not fit in a 300-pixel pane, so the scroll bar appears with a maximum
// above 0.
TEST_F(XChartTest, LegendScrollsWhenEntriesDoNotFit)
{
    chart.ShowLegend(false);
    chart.Clear();
    for (int d = 1; d <= 31; ++d)
        chart.AddItem(test::chartItem(d, QString::number(d), QStringLiteral("%1 MB").arg(d)));
    chart.Refresh();
    QScrollBar *bar = chart.legendPane()->scrollBar();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_GT(bar->maximum(), 0);
    // Selecting the last column scrolls its entry into view.
    chart.setSelectedColumn(30);
    // After selecting column 30 its description rectangle must lie between the scroll value and
    // the value plus the pane height, that is, in view.
    const QRect last = chart.legendPane()->entries().last().description;
    EXPECT_GE(bar->value() + chart.legendPane()->height(), last.bottom());
    EXPECT_LE(bar->value(), last.top());

    chart.Clear();
    chart.AddItem(test::chartItem(1));
    chart.Refresh();
    // A single entry fits, so the scroll bar is hidden again.
    EXPECT_TRUE(bar->isHidden());
}

// EditCopy puts the chart image on the clipboard in place of the old text; both images are
// converted to RGB32 before comparing, since the clipboard's format may differ from the chart's.
TEST_F(XChartTest, EditCopyPutsTheChartImageOnTheClipboard)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(u"old"_s);
    EXPECT_TRUE(chart.EditCopy());
    const QImage copied = clipboard->image();
    EXPECT_EQ(copied.size(), chart.image().size());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              chart.image().convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(clipboard->text().isEmpty());

    clipboard->clear();
    chart.mainMenu()->findChild<QAction *>(u"mnuMainCopy"_s)->trigger();
    EXPECT_FALSE(clipboard->image().isNull());
}

// Each case prints to a PDF file, and the page count is read from the "/Count n" entry in the
// file's bytes: legend print mode 2 puts the legend on a second page.
TEST_F(XChartTest, PrintChartToPdf)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        bool legend;
        int legendPrintMode;
        int printerFit;
        int pages;
    };
    const Case cases[] = {
        {"chart alone, own size", false, 1, 0, 1},
        {"chart fitted with the legend beside it", true, 1, 1, 1},
        {"legend on a page of its own", true, 2, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The argument reads inverted: a case with the legend calls ShowLegend(false), which shows
        // the pane.
        chart.ShowLegend(!c.legend);
        chart.setLegendPrintMode(c.legendPrintMode);
        chart.setPrinterFit(c.printerFit);
        const QString file = dir.filePath(QString::fromUtf8(c.name) + u".pdf"_s);
        chart.printer().setOutputFormat(QPrinter::PdfFormat);
        chart.printer().setOutputFileName(file);
        chart.PrintChart();
        QFile pdf(file);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_TRUE(bytes.contains(QByteArray("/Count " + QByteArray::number(c.pages)))) << c.pages;
        EXPECT_GT(bytes.size(), 2000);
    }
    // The printer is left in landscape after these prints; setPrinterOrientation(1) switches the
    // next print to portrait.
    EXPECT_EQ(chart.printer().pageLayout().orientation(), QPageLayout::Landscape);
    chart.setPrinterOrientation(1);
    chart.PrintChart();
    EXPECT_EQ(chart.printer().pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(XChartTest, SavesTheChartImage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"chart.png"_s);
    // The saved PNG, read back and converted to RGB32, must match the widget's image pixel for
    // pixel.
    ASSERT_TRUE(chart.SaveChartImage(file));
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32),
              chart.image().convertToFormat(QImage::Format_RGB32));
    QString error;
    // A folder that does not exist makes the save fail with false and a message in error.
    EXPECT_FALSE(chart.SaveChartImage(dir.filePath(u"missing/folder/chart.png"_s), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The bag written by a second widget carries its title, axis switches and mean colour; reading it
// back sets all four without a PropertyChanged and without redrawing the image.
TEST_F(XChartTest, StoredPropertiesComeBackWithoutRedrawOrChangeEvents)
{
    XChart other;
    other.setChartTitle(u"Stored"_s);
    other.setAxisXOn(true);
    other.setAxisYOn(false);
    other.setMeanColor(chartRgb(1, 2, 3));
    PropertyBag bag;
    other.WriteProperties(bag);

    QSignalSpy changes(&chart, &XChart::PropertyChanged);
    const QImage before = chart.image();
    chart.ReadProperties(bag);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(chart.image(), before);
    EXPECT_EQ(chart.ChartTitle(), u"Stored"_s);
    EXPECT_TRUE(chart.AxisXOn());
    EXPECT_FALSE(chart.AxisYOn());
    EXPECT_EQ(chart.MeanColor(), chartRgb(1, 2, 3));
}

TEST_F(XChartTest, DraggingTheSplitterResizesTheLegend)
{
    chart.ShowLegend(false);
    // The margin without the pane is the shown margin less the pane's width.
    const int plain = chart.MarginRight() - chart.legendPane()->width();
    QWidget *splitter = chart.findChild<QWidget *>(u"picSplitter"_s);
    ASSERT_NE(splitter, nullptr);
    const QPointF grip(1, 10);
    // The press lands at (1, 10) in the splitter's own coordinates; the target x = 300 of the
    // chart is mapped into them, because move and release events use the receiving widget's
    // coordinates.
    test::sendMouse(splitter, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // Move the splitter to x = 300 of the chart.
    const QPointF to = splitter->mapFromParent(QPointF(300, 10));
    test::sendMouse(splitter, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    test::sendMouse(splitter, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // After the drag the pane starts just right of the splitter and runs to the chart's right
    // edge, and the right margin is again the plain margin plus the new pane width.
    EXPECT_EQ(splitter->x(), 300);
    EXPECT_EQ(chart.legendPane()->x(), splitter->x() + splitter->width());
    EXPECT_EQ(chart.legendPane()->width(), chart.width() - chart.legendPane()->x());
    EXPECT_EQ(chart.MarginRight(), plain + chart.legendPane()->width());
    EXPECT_TRUE(chart.mainMenu()->findChild<QAction *>(u"mnuMainViewLegend"_s)->isChecked());

    // Hiding gives the plot its plain margin back.
    chart.ShowLegend(true);
    EXPECT_EQ(chart.MarginRight(), plain);
}

TEST_F(XChartTest, InformationBoxIsDraggedAndLegendHasItsOwnMenu)
{
    chart.setSelectionInformation(true);
    chart.setSelectedColumn(0);
    QLabel *info = chart.infoLabel();
    const QPoint start = info->pos();
    // The press and move are in the label's coordinates, so moving by (40, 25) must shift the box
    // by the same amount in the chart.
    test::sendMouse(info, QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton);
    test::sendMouse(info, QEvent::MouseMove, QPointF(3 + 40, 3 + 25), Qt::NoButton, Qt::LeftButton);
    test::sendMouse(info, QEvent::MouseButtonRelease, QPointF(3 + 40, 3 + 25), Qt::LeftButton,
                    Qt::NoButton);
    EXPECT_EQ(info->pos(), start + QPoint(40, 25));
    // A redraw leaves it where the user put it.
    chart.Refresh();
    EXPECT_EQ(info->pos(), start + QPoint(40, 25));

    chart.ShowLegend(false);
    // A right click in the legend container opens the legend's own menu, not the main menu.
    test::click(chart.legendPane()->container(), QPointF(5, 5), Qt::RightButton);
    EXPECT_TRUE(chart.legendMenu()->isVisible());
    chart.legendMenu()->hide();
}
