// The chart's stored properties: keys, order, types, round trip and missing-key defaults.
#include "chartcolor.h"
#include "chartproperties.h"
#include "propertybag.h"
#include "testsupport.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

using namespace bw;
using namespace Qt::StringLiterals;

namespace {

// Fills a 6×4 image with the colour and paints its top-left 3×2 block black, so comparing images
// checks where pixels are, not just one colour. The temporary QPainter is destroyed at the end of
// its statement, before the conversion.
QImage picture(QColor colour)
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter(&image).fillRect(0, 0, 3, 2, Qt::black);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// An instance where every property differs from both its new-instance value and its
// missing-key default.
ChartProperties unusual()
{
    ChartProperties p;
    p.MarginTop = 101;
    p.MarginBottom = 102;
    p.MarginLeft = 103;
    p.MarginRight = 104;
    p.ContentBorder = false;
    p.Selectable = true;
    p.HotTracking = true;
    p.SelectedColumn = 3;
    // The tab and newline must survive the stored text form.
    p.ChartTitle = QStringLiteral("Usage\tfor March\nline two");
    p.ChartSubTitle = QStringLiteral("sub");
    p.AxisXOn = true;
    p.AxisYOn = false;
    p.ColorBars = true;
    p.IntersectMajor = 12.5f;
    p.IntersectMinor = 2.5f;
    p.MaxY = 1234.5678;
    p.SelectionInformation = true;
    p.AxisLabelX = QStringLiteral("Days");
    p.AxisLabelY = QStringLiteral("Megabytes");
    p.BackColor = 0x111111;
    // A value with the top bit set checks that all 32 bits of a colour survive storage.
    p.ForeColor = 0x80000008;
    p.MinY = -7.25;
    quint32 c = 0x010203;
    // Eighteen colour fields get consecutive values from 0x010203, so two fields read or written
    // under each other's keys would differ after the round trip.
    for (quint32 *f : {&p.BarColor, &p.SelectedBarColor, &p.MajorGridColor, &p.MinorGridColor,
                       &p.LegendBackColor, &p.LegendForeColor, &p.InfoBackColor, &p.InfoForeColor,
                       &p.AxisLabelXColor, &p.AxisLabelYColor, &p.AxisItemsXColor,
                       &p.AxisItemsYColor, &p.ChartTitleColor, &p.ChartSubTitleColor, &p.LineColor,
                       &p.BarSymbolColor, &p.BarShadowColor, &p.MeanColor})
        *f = c++;
    p.ChartType = ctBar | ctLine;
    p.MenuType = 1;
    p.MenuItems = QStringLiteral("a|b|c|d|e|f");
    p.CustomMenuItems = QStringLiteral("A||B");
    p.InfoItems = QStringLiteral("V|D|M");
    p.SaveAsCaption = QStringLiteral("Save");
    p.AutoRedraw = false;
    p.BarWidthPercentage = 80;
    p.BarSymbol = QStringLiteral("#");
    p.BarPicture = picture(Qt::red);
    p.BarPictureTile = true;
    p.Picture = picture(Qt::blue);
    p.PictureTile = true;
    p.MinorGridOn = false;
    p.MajorGridOn = false;
    p.LineWidth = 3;
    p.BarFillStyle = 4;
    p.LineStyle = 2;
    p.BarShadow = false;
    p.MeanOn = true;
    p.MeanCaption = QStringLiteral("Avg");
    p.DataFormat = QStringLiteral("0.00");
    p.PrinterFit = 1;
    p.PrinterOrientation = 1;
    p.LegendCaption = QStringLiteral("Show");
    p.LegendPrintMode = 2;
    return p;
}

} // namespace

TEST(ChartProperties, AllKeysWrittenInTheirOrder)
{
    // Keys come back lower-cased and in writing order, while the lookups below use mixed case, so
    // the bag matches keys regardless of case. Key names need not match field names: MaxY is
    // stored as uMaxYValue.
    const QStringList expected = {u"utopmargin"_s,       u"ubottommargin"_s,
                                  u"uleftmargin"_s,      u"urightmargin"_s,
                                  u"ucontentborder"_s,   u"uselectable"_s,
                                  u"uhottracking"_s,     u"uselectedcolumn"_s,
                                  u"ucharttitle"_s,      u"uchartsubtitle"_s,
                                  u"uaxisxon"_s,         u"uaxisyon"_s,
                                  u"ucolorbars"_s,       u"uintersectmajor"_s,
                                  u"uintersectminor"_s,  u"umaxyvalue"_s,
                                  u"udisplaydescript"_s, u"uxaxislabel"_s,
                                  u"uyaxislabel"_s,      u"backcolor"_s,
                                  u"forecolor"_s,        u"miny"_s,
                                  u"barcolor"_s,         u"selectedbarcolor"_s,
                                  u"majorgridcolor"_s,   u"minorgridcolor"_s,
                                  u"legendbackcolor"_s,  u"legendforecolor"_s,
                                  u"infobackcolor"_s,    u"infoforecolor"_s,
                                  u"xaxislabelcolor"_s,  u"yaxislabelcolor"_s,
                                  u"xaxisitemscolor"_s,  u"yaxisitemscolor"_s,
                                  u"charttitlecolor"_s,  u"chartsubtitlecolor"_s,
                                  u"charttype"_s,        u"menutype"_s,
                                  u"menuitems"_s,        u"custommenuitems"_s,
                                  u"infoitems"_s,        u"saveascaption"_s,
                                  u"autoredraw"_s,       u"barwidthpercentage"_s,
                                  u"barsymbol"_s,        u"barpicture"_s,
                                  u"barpicturetile"_s,   u"picture"_s,
                                  u"picturetile"_s,      u"minorgridon"_s,
                                  u"majorgridon"_s,      u"linewidth"_s,
                                  u"linecolor"_s,        u"barsymbolcolor"_s,
                                  u"barfillstyle"_s,     u"linestyle"_s,
                                  u"barshadow"_s,        u"barshadowcolor"_s,
                                  u"meanon"_s,           u"meancolor"_s,
                                  u"meancaption"_s,      u"dataformat"_s,
                                  u"printerfit"_s,       u"printerorientation"_s,
                                  u"legendcaption"_s,    u"legendprintmode"_s};
    PropertyBag bag;
    // Every key is written, even one holding its default.
    ChartProperties::initial(15, 15).WriteProperties(bag);
    EXPECT_EQ(bag.keys(), expected);
    // Each key keeps a fixed type: margins as float, MaxY as double, colours as unsigned int and
    // flags as bool.
    EXPECT_EQ(bag.readProperty(QStringLiteral("uTopMargin")).typeId(), QMetaType::Float);
    EXPECT_EQ(bag.readProperty(QStringLiteral("uMaxYValue")).typeId(), QMetaType::Double);
    EXPECT_EQ(bag.readProperty(QStringLiteral("BarColor")).typeId(), QMetaType::UInt);
    EXPECT_EQ(bag.readProperty(QStringLiteral("MeanOn")).typeId(), QMetaType::Bool);
    // Margins are kept in twips: 50 pixels at 15 twips per pixel.
    EXPECT_EQ(bag.readProperty(QStringLiteral("uTopMargin")).toFloat(), 750.0f);
    // 55 pixels at 15 twips per pixel gives 825.
    EXPECT_EQ(bag.readProperty(QStringLiteral("uRightMargin")).toFloat(), 825.0f);
}

TEST(ChartProperties, RoundTripThroughStoredText)
{
    // The text form is written from one bag and parsed into another, then read into an initial
    // instance whose fields all differ from unusual(). Equality therefore proves each field was
    // read, and QImage equality compares the pixels.
    const ChartProperties written = unusual();
    PropertyBag bag;
    written.WriteProperties(bag);
    PropertyBag stored;
    ASSERT_TRUE(stored.fromText(bag.toText()));

    ChartProperties read = ChartProperties::initial(15, 15);
    read.ReadProperties(stored);
    EXPECT_EQ(read.AxisXOn, true);
    EXPECT_EQ(read.AxisYOn, false);
    EXPECT_EQ(read.BarPicture, written.BarPicture);
    EXPECT_EQ(read.Picture, written.Picture);
    EXPECT_EQ(read.ChartTitle, written.ChartTitle);
    EXPECT_TRUE(read == written);
}

TEST(ChartProperties, MissingKeysTakeTheirOwnDefaults)
{
    ChartProperties p = ChartProperties::initial(15, 15);
    p.AxisLabelX = QStringLiteral("Days");
    p.ChartSubTitle = QStringLiteral("kept");
    p.AxisXOn = false;
    p.MeanColor = 0x123456;
    // An empty bag gives most fields fixed missing-key defaults unlike the new-instance values:
    // MeanColor 0xFFFF00 against 0, ChartType 0 against ctBar, and margins of 55 rather than 50 ×
    // 15 = 750. AxisLabelX, ChartSubTitle and AxisXOn, set above, keep their values; MeanColor,
    // also set above, does not.
    p.ReadProperties(PropertyBag());

    EXPECT_EQ(p.MarginTop, 55.0f); // twips, not pixels
    EXPECT_EQ(p.MarginLeft, 55.0f);
    EXPECT_EQ(p.ChartType, 0);         // draws no columns
    EXPECT_EQ(p.MeanColor, 0xFFFF00u); // cyan, where a new instance has black
    EXPECT_EQ(p.BarColor, 0xFF0000u);
    EXPECT_EQ(p.SelectedBarColor, 0xFFFF00u);
    EXPECT_EQ(p.MajorGridColor, 0u);
    EXPECT_EQ(p.LineColor, 0x0000FFu);
    EXPECT_EQ(p.BarSymbolColor, 0x0000FFu);
    EXPECT_EQ(p.BackColor, 0xFFFFFFu);
    EXPECT_EQ(p.InfoBackColor, 0u);
    EXPECT_EQ(p.BarFillStyle, 0);
    EXPECT_EQ(p.PrinterOrientation, 0);
    EXPECT_EQ(p.LegendPrintMode, 1);
    EXPECT_EQ(p.SelectedColumn, -1);
    EXPECT_EQ(p.ChartTitle, QStringLiteral("XChart"));
    EXPECT_EQ(p.BarSymbol, QStringLiteral("*"));
    EXPECT_EQ(p.LegendCaption, QString());
    EXPECT_EQ(p.MaxY, 100);
    EXPECT_EQ(p.IntersectMajor, 10);
    EXPECT_TRUE(p.AutoRedraw);
    EXPECT_TRUE(p.BarShadow);
    EXPECT_TRUE(p.BarPicture.isNull());
    // Keys whose default is the value the property has at the time.
    EXPECT_EQ(p.AxisLabelX, QStringLiteral("Days"));
    EXPECT_EQ(p.ChartSubTitle, QStringLiteral("kept"));
    EXPECT_FALSE(p.AxisXOn);
    EXPECT_TRUE(p.AxisYOn);
}

TEST(ChartProperties, NewInstanceDefaults)
{
    // The first twips-per-pixel factor scales the left margin and the second the top and bottom
    // margins: 50 × 12 = 600, 55 × 12 = 660 and 55 × 15 = 825. The back, Y-axis item and info back
    // colours start as the kSysColor constants.
    const ChartProperties p = ChartProperties::initial(15, 12);
    EXPECT_EQ(p.MarginTop, 50 * 12.0f);
    EXPECT_EQ(p.MarginBottom, 55 * 12.0f);
    EXPECT_EQ(p.MarginLeft, 55 * 15.0f);
    EXPECT_EQ(p.MeanColor, 0u);
    EXPECT_EQ(p.MajorGridColor, 0xFFFFFFu);
    EXPECT_EQ(p.BarColor, 0x00FF00u);
    EXPECT_EQ(p.BarFillStyle, 6);
    EXPECT_EQ(p.ChartType, ctBar);
    EXPECT_EQ(p.PrinterOrientation, 2);
    EXPECT_EQ(p.LegendCaption, QStringLiteral("Display legend"));
    EXPECT_EQ(p.BackColor, kSysColorWindow);
    EXPECT_EQ(p.AxisItemsYColor, kSysColorWindowText);
    EXPECT_EQ(p.InfoBackColor, kSysColorInfoBack);
}

TEST(ChartProperties, StoredLayoutFromAFile)
{
    // Keys in any case, a several-character symbol, and the writer's own key spellings.
    QFile file(test::dataPath(QStringLiteral("chart/stored-chart.props")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    PropertyBag bag;
    ASSERT_TRUE(bag.fromText(QString::fromUtf8(file.readAll())));
    ChartProperties p = ChartProperties::initial(15, 15);
    p.ReadProperties(bag);
    EXPECT_EQ(p.MarginTop, 750.0f);
    EXPECT_EQ(p.AxisLabelY, QStringLiteral("Megabytes"));
    EXPECT_TRUE(p.AxisXOn);
    EXPECT_FALSE(p.AxisYOn);
    // ChartType holds a combination of the ct flags.
    EXPECT_EQ(p.ChartType, ctBar | ctLine);
    EXPECT_EQ(p.BarSymbol, QStringLiteral("#"));
    EXPECT_EQ(p.MeanColor, 0x0000FFu);
    EXPECT_EQ(p.MaxY, 250);
}

TEST(ChartProperties, ValuesOfTheWrongKindDoNotBreakReading)
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("uSelectedColumn"), 100000); // beyond 16 bits
    bag.writeProperty(QStringLiteral("Picture"), QByteArray("not a picture"));
    bag.writeProperty(QStringLiteral("uMaxYValue"), QStringLiteral("lots"));
    ChartProperties p = ChartProperties::initial(15, 15);
    p.ReadProperties(bag);
    // 100000 does not fit 16 bits and is clamped to 32767, not wrapped. Bytes that are not an
    // image leave Picture null, and a non-numeric string under uMaxYValue reads as 0, not the
    // missing-key default of 100.
    EXPECT_EQ(p.SelectedColumn, 32767);
    EXPECT_TRUE(p.Picture.isNull());
    EXPECT_EQ(p.MaxY, 0);
}
