/*
 * Checks the built-in plan table. The thirty definition lines become records whose text fields
 * keep the definitions' spacing, while number() reads the values. The list items are sorted by
 * charge, then by name, with the custom row last. Slot lookups give nothing for an empty or
 * out-of-range slot, and setCustomValues only fills the custom slot, whose values a reload throws
 * away. Also checks the PadLeft helper and the parsing of a stored list index.
 */
#include "plantable.h"

#include <gtest/gtest.h>

using namespace bw;

TEST(PlanTable, KeepsDefinitionPiecesUntrimmed)
{
    const PlanTable table;
    ASSERT_EQ(PlanTable::definitionLines().size(), 30);
    const PlanRecord first = *table.record(0);
    EXPECT_EQ(first.PlanName(), QStringLiteral("BBG 250"));
    // Each field keeps the space after its separator, and number() still reads the value beneath
    // it.
    EXPECT_EQ(first.PlanCharge(), QStringLiteral(" 250"));
    EXPECT_EQ(first.BandWidthLimit(), QStringLiteral(" 1024"));
    EXPECT_EQ(first.RsPerMB(), QStringLiteral(" 0.3"));
    EXPECT_EQ(first.number(3), 0.3);
    // -1 is the unlimited row's limit, which the pace test turns into no limit at all.
    EXPECT_EQ(table.record(2)->number(2), -1.0);
    EXPECT_EQ(table.record(PlanTable::CustomPlanSlot)->PlanName(),
              QStringLiteral("Custom/User entered"));
}

TEST(PlanTable, EmptyAndOutOfRangeSlotsHaveNoRecord)
{
    const PlanTable table;
    for (int slot : {30, 100, -1, 101})
        EXPECT_FALSE(table.record(slot).has_value()) << slot;
}

TEST(PlanTable, ListHasThirtyItemsSortedByChargeWithCustomRowLast)
{
    const QList<PlanListItem> items = PlanTable().listItems();
    ASSERT_EQ(items.size(), 30);
    // A row's text is its charge padded to five characters, then " - ", then the name; the custom
    // row has no charge part.
    EXPECT_EQ(items.first().text, QStringLiteral("  250 - BBG 250"));
    EXPECT_EQ(items.first().slot, 0);
    EXPECT_EQ(items.last().text, QStringLiteral("Custom/User entered"));
    EXPECT_EQ(items.last().slot, PlanTable::CustomPlanSlot);

    // Counting the texts without " - " proves the custom row is the only one with no charge.
    int withoutDash = 0;
    for (const PlanListItem &item : items) {
        if (!item.text.contains(QStringLiteral(" - ")))
            ++withoutDash;
    }
    EXPECT_EQ(withoutDash, 1);

    // Texts are found by slot, whatever their position.
    const auto textOf = [&](int slot) {
        for (const PlanListItem &item : items) {
            if (item.slot == slot)
                return item.text;
        }
        return QString();
    };
    EXPECT_EQ(textOf(13), QStringLiteral(" 1111 - BBG Combo 1111"));
    EXPECT_EQ(textOf(28), QStringLiteral("15000 - BBG Combo UL 15000"));

    // Equal charges are ordered by name: "BB Home Combo UL 750" before "BB Home UL 750".
    qsizetype combo = -1, home = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].slot == 9)
            combo = i;
        if (items[i].slot == 8)
            home = i;
    }
    EXPECT_LT(combo, home);
    // Stops one item short because the custom row's text has no leading number (toInt gives 0) and
    // would break the order check.
    for (qsizetype i = 1; i + 1 < items.size(); ++i)
        EXPECT_LE(items[i - 1].text.trimmed().section(QLatin1Char(' '), 0, 0).toInt(),
                  items[i].text.trimmed().section(QLatin1Char(' '), 0, 0).toInt())
            << i;
}

TEST(PlanTable, PadLeft)
{
    // Pads on the left with spaces up to the width and never truncates, so an empty string becomes
    // spaces only.
    EXPECT_EQ(PadLeft(QStringLiteral("250"), 5), QStringLiteral("  250"));
    EXPECT_EQ(PadLeft(QStringLiteral("15000"), 5), QStringLiteral("15000"));
    EXPECT_EQ(PadLeft(QStringLiteral("123456"), 5), QStringLiteral("123456"));
    EXPECT_EQ(PadLeft(QString(), 2), QStringLiteral("  "));
}

TEST(PlanTable, StoredIndexOutsideTheListBecomesNoSelection)
{
    struct Case
    {
        const char *stored;
        int expected;
    };
    // Only whole numbers from -1 to count − 1 are kept, and a leading space is tolerated. Anything
    // else, including an empty string or 30 with a count of 30, becomes -1, which means no
    // selection.
    for (const Case &c : {Case{"-1", -1}, Case{"0", 0}, Case{"29", 29}, Case{"30", -1},
                          Case{"-2", -1}, Case{"abc", -1}, Case{"", -1}, Case{" 7", 7}}) {
        EXPECT_EQ(storedPlanIndex(QString::fromLatin1(c.stored), 30), c.expected) << c.stored;
    }
}

TEST(PlanTable, CustomValuesAreResetByReload)
{
    PlanTable table;
    ASSERT_TRUE(table.setCustomValues(PlanTable::CustomPlanSlot, 300, 2048, 0.25));
    PlanRecord custom = *table.record(PlanTable::CustomPlanSlot);
    // Set values carry no leading space, unlike the definitions; that is why the reloaded charge
    // below reads " 0".
    EXPECT_EQ(custom.PlanCharge(), QStringLiteral("300"));
    EXPECT_EQ(custom.BandWidthLimit(), QStringLiteral("2048"));
    EXPECT_EQ(custom.RsPerMB(), QStringLiteral("0.25"));
    table.load();
    custom = *table.record(PlanTable::CustomPlanSlot);
    EXPECT_EQ(custom.PlanCharge(), QStringLiteral(" 0"));
    // Only the custom slot takes values, and slot 40 is refused with false.
    EXPECT_FALSE(table.setCustomValues(40, 1, 1, 1));
}
