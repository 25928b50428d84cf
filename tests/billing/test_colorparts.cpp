/*
 * Tests GetRGB, which takes one byte of a packed colour whose low byte is red, and ChangeColor,
 * which moves each component by thirty, adding or subtracting, and packs the result the same way.
 */
#include "colorparts.h"

#include <gtest/gtest.h>

using namespace bw;

TEST(ColorParts, GetRGB)
{
    struct Case
    {
        qint64 color;
        qint16 part;
        qint16 expected;
    };
    // 258 is 0x102: red 2, green 1, blue 0. Parts outside 1 to 3, a negative colour, and colours
    // above 0xFFFFFF give -1.
    for (const Case &c :
         {Case{258, 1, 2}, Case{258, 2, 1}, Case{258, 3, 0}, Case{258, 4, -1}, Case{258, 0, -1},
          Case{-1, 1, -1}, Case{0x80000005, 1, -1}, Case{0xFFFFFF, 3, 255}, Case{0x1000000, 1, -1},
          Case{0x00C08040, 3, 0xC0}}) {
        EXPECT_EQ(GetRGB(c.color, c.part), c.expected) << c.color << " part " << c.part;
    }
}

TEST(ColorParts, ChangeColorShiftsEachComponentByThirty)
{
    // red 40, green 170, blue 45
    EXPECT_EQ(ChangeColor(10, 200, 15), 40u | (170u << 8) | (45u << 16));
    EXPECT_EQ(ChangeColor(255, 255, 255), 225u | (225u << 8) | (225u << 16));
    EXPECT_EQ(ChangeColor(30, 30, 20), 60u | (60u << 8) | (50u << 16));
}

TEST(ColorParts, ChangeColorKeepsANegativeBlueAtZero)
{
    // Blue 21 would become -9; it must not borrow from the other components.
    const quint32 c = ChangeColor(31, 30, 21);
    EXPECT_EQ(GetRGB(c, 1), 1);
    EXPECT_EQ(GetRGB(c, 2), 60);
    EXPECT_EQ(GetRGB(c, 3), 0);
    // The top byte stays zero, so the clamped blue borrowed nothing.
    EXPECT_EQ(c & 0xFF000000u, 0u);
}
