// Menu captions, the selection information text, value formats and shortened legend texts.
#include "chartmenus.h"
#include "dataformat.h"
#include "imagefilename.h"

#include <gtest/gtest.h>

using namespace bw;
using namespace Qt::StringLiterals;

// menuCaptions splits the text at '|' onto the six fixed entries in order. An empty or absent
// piece keeps that entry's default, and pieces past the sixth are dropped, so "One|Two" changes
// only two captions and "a|…|g" loses g.
TEST(ChartMenus, FixedEntryCaptions)
{
    const QStringList defaults = {u"&Save as..."_s, u"&Print"_s,
                                  u"&Copy"_s,       u"Selection &information"_s,
                                  u"&Legend"_s,     u"&Hide"_s};
    struct Case
    {
        const char *menuItems;
        QStringList expected;
    };
    const Case cases[] = {
        {"", defaults},
        {"Save|Print|Copy||Legend|Hide",
         {u"Save"_s, u"Print"_s, u"Copy"_s, u"Selection &information"_s, u"Legend"_s, u"Hide"_s}},
        {"One|Two",
         {u"One"_s, u"Two"_s, u"&Copy"_s, u"Selection &information"_s, u"&Legend"_s, u"&Hide"_s}},
        {"a|b|c|d|e|f|g", {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(menuCaptions(QString::fromUtf8(c.menuItems)), c.expected) << c.menuItems;
}

// Custom captions are trimmed, blank pieces are dropped without taking a place, and at most eight
// are kept: "|||x" gives only x, and ten numbers give 1 to 8.
TEST(ChartMenus, CustomEntryCaptions)
{
    struct Case
    {
        const char *customMenuItems;
        QStringList expected;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"A||B", {u"A"_s, u"B"_s}},
        {" A | |B ", {u"A"_s, u"B"_s}},
        {"1|2|3|4|5|6|7|8|9|10", {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s}},
        {"|||x", {u"x"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(customMenuCaptions(QString::fromUtf8(c.customMenuItems)), c.expected)
            << c.customMenuItems;
}

// Lines are joined with CRLF. A SelectionInfo holds, in order, a '|' list of captions, a value
// format, the value, a description, a mean-on flag and the mean. The Description line appears only
// for a non-empty description, and the Mean line only with the flag set. The format applies to
// both numbers, so 4.125 under "0.00" shows as 4.13, and a caption missing from a short list
// leaves an empty label.
TEST(ChartMenus, SelectionInformationLines)
{
    struct Case
    {
        const char *name;
        SelectionInfo info;
        QString expected;
    };
    const Case cases[] = {
        {"value only", {QString(), QString(), 12.5, QString(), false, 0}, u"Value: 12.5"_s},
        {"with description",
         {QString(), QString(), 3, u"07"_s, false, 0},
         u"Value: 3\r\nDescription: 07"_s},
        {"with mean, no description",
         {QString(), u"0.00"_s, 3, QString(), true, 4.125},
         u"Value: 3.00\r\nMean: 4.13"_s},
        {"own captions", {u"V|D|M"_s, QString(), 1, u"x"_s, true, 2}, u"V: 1\r\nD: x\r\nM: 2"_s},
        {"short caption list", {u"Only"_s, QString(), 1, u"x"_s, false, 0}, u"Only: 1\r\n: x"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(selectionInfoText(c.info), c.expected) << c.name;
}

// An empty pattern gives at most 15 significant digits and exponent form for 1e20. Halves round
// away from zero, and a negative that rounds to zero loses its sign. '#' drops a lone zero beside
// the point but keeps the point, and '%' multiplies by 100. With two ';' sections, a positive
// value uses the first.
TEST(DataFormat, Patterns)
{
    struct Case
    {
        double value;
        const char *pattern;
        const char *expected;
    };
    const Case cases[] = {
        {17.5, "", "17.5"},
        {5, "", "5"},
        {26.507772935644912, "", "26.5077729356449"},
        {0.0001, "", "0.0001"},
        {1e20, "", "1e+20"},
        {5, "0.00", "5.00"},
        {2.345, "0.00", "2.35"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {999, "#,##0", "999"},
        {0.5, "#.##", ".5"},
        {5, "#.##", "5."},
        {-0.004, "0.00", "0.00"},
        {0.256, "0.0%", "25.6%"},
        {12.3, "0.0 MB", "12.3 MB"},
        {7, "00", "07"},
        {3.14159, "0.0#;(0.0#)", "3.14"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatValue(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.value << " " << c.pattern;
    }
}

// A text that fits comes back unchanged. Otherwise characters are cut from the end and ".." is
// added so the whole fits: 8 characters plus two dots in 10 units. The dots stay even when they
// alone exceed the width.
TEST(LegendText, ShortenedToFitWithDots)
{
    // One unit per character.
    auto width = [](const QString &s) {
        return double(s.size());
    };
    struct Case
    {
        const char *text;
        double maxWidth;
        const char *expected;
    };
    const Case cases[] = {
        {"12.50 MB", 8, "12.50 MB"},
        {"Total:17.5 MB (NF:12.50 MB  + F:5.00 MB)", 10, "Total:17.."},
        {"abc", 1, ".."},
        {"", 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shortenToFit(QString::fromUtf8(c.text), c.maxWidth, width),
                  QString::fromUtf8(c.expected))
            << c.text;
}

// withImageSuffix appends the first extension of the chosen filter unless the name already ends in
// a picture extension, in any case. ".v2" is not one, so it gets ".png"; an empty filter falls
// back to png, and an empty name stays empty.
TEST(ChartSaveAs, ANameWithoutAPictureExtensionGetsTheChosenTypes)
{
    struct Case
    {
        const char *typed;
        const char *filter;
        const char *saved;
    };
    const Case cases[] = {
        {"/tmp/march", "PNG image (*.png)", "/tmp/march.png"},
        {"/tmp/march", "BMP image (*.bmp)", "/tmp/march.bmp"},
        {"/tmp/march", "JPEG image (*.jpg *.jpeg)", "/tmp/march.jpg"},
        {"/tmp/march.JPEG", "PNG image (*.png)", "/tmp/march.JPEG"}, // typed, kept
        {"/tmp/march.bmp", "PNG image (*.png)", "/tmp/march.bmp"},
        {"/tmp/report.v2", "PNG image (*.png)", "/tmp/report.v2.png"},
        {"/tmp/march", "", "/tmp/march.png"},
        {"", "PNG image (*.png)", ""}, // cancelled
    };
    for (const Case &c : cases) {
        EXPECT_EQ(withImageSuffix(QString::fromLatin1(c.typed), QString::fromLatin1(c.filter)),
                  QString::fromLatin1(c.saved))
            << c.typed << " / " << c.filter;
    }
}
