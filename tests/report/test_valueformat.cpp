/*
 * Pins the text forms used in reports: kilobyte counts with added MB and GB lines, fixed and
 * shortest decimal quotients, day-month-year dates with the month spelled out, and colour numbers
 * turned into HTML hex colours. Each test runs a table of inputs against the exact expected
 * strings.
 */
#include "valueformat.h"

#include <gtest/gtest.h>

using namespace bw;

TEST(ValueFormat, KBMBGBString)
{
    struct Case
    {
        qint64 kb;
        const char16_t *text;
    };
    // An MB line is added once kb reaches 1024 and a GB line once it reaches 1048576, each to two
    // places. 1029/1024 = 1.0048 gives 1.00, while 1030 gives 1.01. 1048575 prints 1024.00 MB yet
    // has no GB line, because the threshold is on kb.
    const Case cases[] = {
        {0, u"0 KB"},
        {1023, u"1023 KB"},
        {1024, u"1024 KB<BR>1.00 MB"},
        {2048, u"2048 KB<BR>2.00 MB"},
        {1536, u"1536 KB<BR>1.50 MB"},
        {1029, u"1029 KB<BR>1.00 MB"},          // 1.0048..
        {1030, u"1030 KB<BR>1.01 MB"},          // 1.0058..
        {1048575, u"1048575 KB<BR>1024.00 MB"}, // still below 1024 MB
        {1048576, u"1048576 KB<BR>1024.00 MB<BR>1.00 GB"},
        {5368709120LL, u"5368709120 KB<BR>5242880.00 MB<BR>5120.00 GB"}, // beyond 32 bits
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetKBMBGBString(c.kb), QString::fromUtf16(c.text)) << c.kb;
}

TEST(ValueFormat, FixedAndShortestRoundHalfAwayFromZero)
{
    // formatFixed divides the first value by the second and keeps the given number of places,
    // rounding halves away from zero. 5/1000 gives 0.01, -4/1000 gives 0.00 with no sign, and the
    // largest qint64 over 1024 does not overflow.
    EXPECT_EQ(formatFixed(0, 1024, 3), u"0.000");
    EXPECT_EQ(formatFixed(1, 1024, 3), u"0.001"); // 0.0009765625
    EXPECT_EQ(formatFixed(5, 1000, 2), u"0.01");  // exactly half
    EXPECT_EQ(formatFixed(-5, 1000, 2), u"-0.01");
    EXPECT_EQ(formatFixed(-4, 1000, 2), u"0.00"); // no negative zero
    EXPECT_EQ(formatFixed(1048576, 1048576, 3), u"1.000");
    EXPECT_EQ(formatFixed(123, 1, 0), u"123");
    EXPECT_EQ(formatFixed(std::numeric_limits<qint64>::max(), 1024, 2), u"9007199254740992.00");

    // formatShortest rounds the same way but drops trailing zeros and a bare point, so 1200/1000
    // gives 1.2 and 1/1000 gives 0.
    EXPECT_EQ(formatShortest(0, 1, 2), u"0");
    EXPECT_EQ(formatShortest(125, 10, 2), u"12.5");
    EXPECT_EQ(formatShortest(12, 1, 2), u"12");
    EXPECT_EQ(formatShortest(1234, 100, 2), u"12.34");
    EXPECT_EQ(formatShortest(12345, 1000, 2), u"12.35");
    EXPECT_EQ(formatShortest(1, 1000, 2), u"0");
    EXPECT_EQ(formatShortest(-25, 10, 2), u"-2.5");
    EXPECT_EQ(formatShortest(1200, 1000, 2), u"1.2");
}

TEST(ValueFormat, DateMMtoMMM)
{
    struct Case
    {
        const char16_t *in;
        const char16_t *out;
    };
    // The month number must be 01 to 12. Text after a further dash is dropped, and a bad or
    // missing month gives an empty string.
    const Case cases[] = {
        {u"05-03-2008 10:22:11", u"05-Mar-2008 10:22:11"},
        {u"31-12-2009", u"31-Dec-2009"},
        {u"01-01-2009 00:00", u"01-Jan-2009 00:00"},
        {u"05-03-2008 10:22-extra-more", u"05-Mar-2008 10:22"},
        {u"05-13-2008", u""},
        {u"05-00-2008", u""},
        {u"05-xx-2008", u""},
        {u"05-03", u""},
        {u"", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DateMMtoMMM(QStringView(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

TEST(ValueFormat, ColorToHTML)
{
    struct Case
    {
        quint32 colour;
        const char16_t *html;
    };
    // The low byte becomes the first hex pair and the third byte the last, so 255 gives #FF0000
    // and 0x00123456 gives #563412; the top byte is ignored, so 0x80000005 gives #050000.
    const Case cases[] = {
        {14811105, u"#E1FFE1"}, {16711680, u"#0000FF"},   {0, u"#000000"},
        {255, u"#FF0000"},      {0x00123456, u"#563412"}, {0x80000005, u"#050000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColorToHTML(c.colour), QString::fromUtf16(c.html)) << c.colour;
}
