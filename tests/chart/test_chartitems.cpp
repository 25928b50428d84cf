// The item list and its mean item.
#include "chartfixtures.h"
#include "chartitemlist.h"

#include <gtest/gtest.h>

using namespace bw;

// With the mean on, each AddItem keeps one trailing mean item after the data items and recomputes
// its Value, so the count is the number of values + 1. For {2, 4, 9} the mean is 15 / 3 = 5. An
// empty caption passed by pointer is filled with "Mean", which also becomes every description of
// the mean item.
TEST(ChartItemList, MeanItemFollowsEveryAdd)
{
    struct Case
    {
        const char *name;
        std::vector<double> values;
        double mean;
    };
    const Case cases[] = {
        {"single item", {7.5}, 7.5},
        {"three items", {2, 4, 9}, 5},
        {"negative and positive", {-6, 2}, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChartItemList list;
        QString caption;
        for (double v : c.values)
            list.AddItem(test::chartItem(v), true, &caption);
        ASSERT_EQ(list.count(), qsizetype(c.values.size() + 1));
        for (std::size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(list.item(qsizetype(k))->Value, c.values[k]);
        const ChartItemRef mean = list.item(list.count() - 1);
        EXPECT_DOUBLE_EQ(mean->Value, c.mean);
        EXPECT_DOUBLE_EQ(list.mean(), c.mean);
        EXPECT_EQ(caption, QStringLiteral("Mean"));
        for (const QString &s : {mean->ItemID, mean->SelectedDescription, mean->LegendDescription,
                                 mean->XAxisDescription})
            EXPECT_EQ(s, QStringLiteral("Mean"));
    }
}

// A caption that is already set is left unchanged and is used for the mean item.
TEST(ChartItemList, OwnMeanCaptionIsKept)
{
    ChartItemList list;
    QString caption = QStringLiteral("Average");
    list.AddItem(test::chartItem(3), true, &caption);
    EXPECT_EQ(caption, QStringLiteral("Average"));
    EXPECT_EQ(list.item(1)->XAxisDescription, QStringLiteral("Average"));
}

// The list holds the caller's shared pointer, so the later change to Value shows through the list.
TEST(ChartItemList, KeepsTheCallersObject)
{
    ChartItemList list;
    QString caption;
    const ChartItemRef item = test::chartItem(1);
    list.AddItem(item, false, &caption);
    item->Value = 42;
    EXPECT_EQ(list.item(0), item);
    EXPECT_EQ(list.item(0)->Value, 42);
    EXPECT_TRUE(caption.isEmpty()); // without the mean nothing is captioned
}

TEST(ChartItemList, MeanSwitchedOnLateReplacesTheLastItem)
{
    // With the mean on, the last element is always taken to be the mean item.
    ChartItemList list;
    QString caption;
    list.AddItem(test::chartItem(1), false, &caption);
    list.AddItem(test::chartItem(2), false, &caption);
    // Here the last element is the item of value 2: it is replaced by 6, and the new mean item is
    // (1 + 6) / 2 = 3.5.
    list.AddItem(test::chartItem(6), true, &caption);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->Value, 1);
    EXPECT_EQ(list.item(1)->Value, 6);
    EXPECT_DOUBLE_EQ(list.item(2)->Value, 3.5);
}

TEST(ChartItemList, LookupOutsideTheListGivesNothing)
{
    ChartItemList list;
    QString caption;
    list.AddItem(test::chartItem(1), false, &caption);
    // Index -1 and an index equal to the count are both outside the list and give nullptr; after
    // Clear every index does.
    EXPECT_EQ(list.item(-1), nullptr);
    EXPECT_EQ(list.item(1), nullptr);
    list.Clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.item(0), nullptr);
}
