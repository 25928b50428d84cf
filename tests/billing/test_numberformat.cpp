/*
 * Checks the two number formatters: formatDecimal prints a fixed number of decimals and rounds
 * halves away from zero, and numberText prints the shortest text that reads back as the value.
 */
#include "numberformat.h"

#include <gtest/gtest.h>

using namespace bw;

TEST(NumberFormat, FixedRoundsHalfAwayFromZero)
{
    struct Case
    {
        double value;
        int decimals;
        const char *expected;
    };
    // 1228.7998046875 is 1258291 KB in MB, and 61.43994140625 is its 204.7998046875 MB excess at
    // 0.3 each. 2.675 is stored just below 2.675 as a double, yet it gives 2.68. 0.125 and 2.5
    // both round away from zero. -0.0001 shows no minus sign at 0.00, and 1e20 prints every digit
    // with no exponent.
    for (const Case &c : {
             Case{1228.7998046875, 3, "1228.800"},
             Case{61.43994140625, 2, "61.44"},
             Case{2.675, 2, "2.68"},
             Case{0.125, 2, "0.13"},
             Case{-0.125, 2, "-0.13"},
             Case{0.5, 0, "1"},
             Case{1.5, 0, "2"},
             Case{2.5, 0, "3"},
             Case{-2.5, 0, "-3"},
             Case{99.995, 2, "100.00"},
             Case{0, 3, "0.000"},
             Case{-0.0001, 2, "0.00"},
             Case{0.001, 2, "0.00"},
             Case{119.99998092651367, 0, "120"},
             Case{123456789.0, 0, "123456789"},
             Case{1e20, 1, "100000000000000000000.0"},
             Case{0.000123, 5, "0.00012"},
         }) {
        // Streaming the value and the decimals names the case that failed.
        EXPECT_EQ(formatDecimal(c.value, c.decimals), QString::fromLatin1(c.expected))
            << c.value << " / " << c.decimals;
    }
}

TEST(NumberFormat, ShortestForm)
{
    EXPECT_EQ(numberText(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(numberText(12.0), QStringLiteral("12"));
    EXPECT_EQ(numberText(0.0), QStringLiteral("0"));
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet its shortest form is still "0.3".
    EXPECT_EQ(numberText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(numberText(17.5), QStringLiteral("17.5"));
}
