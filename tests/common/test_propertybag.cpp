/*
 * Tests PropertyBag's case-insensitive keys, its leaving out of values equal to their default, and
 * its text form of tab-separated name, type and value. A round trip keeps each value's type and
 * any awkward characters. A bad line rejects the whole text, gives that line's number and leaves
 * the bag as it was.
 */
#include "propertybag.h"

#include <gtest/gtest.h>

using bw::PropertyBag;

TEST(PropertyBag, KeysIgnoreCaseAndKeepTheirPlace)
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("uYAxislabel"), QStringLiteral("MB"));
    bag.writeProperty(QStringLiteral("BarColor"), 255);
    bag.writeProperty(QStringLiteral("UYAXISLABEL"), QStringLiteral("GB"));

    // Keys come back lowercased in the order first written; the third write replaces the value of
    // the first key without moving it.
    EXPECT_EQ(bag.keys(), (QStringList{QStringLiteral("uyaxislabel"), QStringLiteral("barcolor")}));
    EXPECT_EQ(bag.readProperty(QStringLiteral("uyaxisLABEL")).toString(), QStringLiteral("GB"));
    EXPECT_EQ(bag.readProperty(QStringLiteral("missing"), 55).toInt(), 55);
}

TEST(PropertyBag, WriteWithDefaultLeavesDefaultsOut)
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Tabs"), 3, 3);
    EXPECT_FALSE(bag.contains(QStringLiteral("tabs")));
    bag.writeProperty(QStringLiteral("Tabs"), 5, 3);
    EXPECT_EQ(bag.readProperty(QStringLiteral("Tabs"), 3).toInt(), 5);
    // Writing the default again removes a key that was stored, not just skips it.
    bag.writeProperty(QStringLiteral("Tabs"), 3, 3);
    EXPECT_FALSE(bag.contains(QStringLiteral("tabs")));
}

TEST(PropertyBag, TextRoundTripKeepsTypesAndAwkwardText)
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("b"), true);
    bag.writeProperty(QStringLiteral("i"), -32768);
    bag.writeProperty(QStringLiteral("u"), 0xFFFFFFFFu);
    bag.writeProperty(QStringLiteral("f"), 55.5f);
    bag.writeProperty(QStringLiteral("d"), 10000000.25);
    bag.writeProperty(QStringLiteral("s"),
                      QString(QStringLiteral("tab\there\nnew\\line") + QChar(0)));
    bag.writeProperty(QStringLiteral("p"), QByteArray("\x89PNG\0\x01", 6));

    PropertyBag back;
    ASSERT_TRUE(back.fromText(bag.toText()));
    EXPECT_EQ(back, bag);
    EXPECT_EQ(back.readProperty(QStringLiteral("f")).typeId(), QMetaType::Float);
}

TEST(PropertyBag, MalformedTextIsRejectedWholeWithItsLine)
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("keep"), 1);
    const struct
    {
        const char *text;
        int line;
    } cases[] = {
        {"a\tint\t1\nb\tint\tx\n", 2}, {"a\tbool\tyes\n", 1},      {"a\tint\n", 1},
        {"a\tcolour\t1\n", 1},         {"a\tstring\tbad\\q\n", 1},
    };
    for (const auto &c : cases) {
        int line = 0;
        EXPECT_FALSE(bag.fromText(QString::fromLatin1(c.text), &line)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        // The earlier contents stay after each failed parse.
        EXPECT_EQ(bag.readProperty(QStringLiteral("keep")).toInt(), 1);
    }
}
