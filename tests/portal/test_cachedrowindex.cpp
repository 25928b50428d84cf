#include "cachedrowindex.h"
#include "usagerow.h"

#include <gtest/gtest.h>

using namespace bw;

namespace {

QString row(const char *from, int total)
{
    return rowText(UsageRow{{QString::fromLatin1(from), QStringLiteral("x"), QStringLiteral("1"),
                             QStringLiteral("2"), QString::number(total), QString::number(total)}});
}

} // namespace

// A row counts as cached only when it is one whole row of the cached text, as a search of the
// text for the row found it; blanks between cached rows do not matter.
TEST(CachedRowIndex, FindsWholeCachedRowsOnly)
{
    const QString cached =
        row("01-03-2009 10:00:00", 5) + QStringLiteral("\r\n") + row("02-03-2009 10:00:00", 7);
    const struct
    {
        QString row;
        bool cached;
    } cases[] = {
        {row("01-03-2009 10:00:00", 5), true},  {row("02-03-2009 10:00:00", 7), true},
        {row("02-03-2009 10:00:00", 8), false}, {row("03-03-2009 10:00:00", 5), false},
        {QStringLiteral("<TD>x</TD>"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cachedRowsContain(cached, c.row), c.cached) << c.row.toStdString();
    EXPECT_FALSE(cachedRowsContain(QString(), row("01-03-2009 10:00:00", 5)));
}

// The index follows the cached text it is asked about: another month's text, even of the same
// length, or the same text changed in place, is indexed afresh.
TEST(CachedRowIndex, FollowsTheCachedText)
{
    QString cached = row("01-03-2009 10:00:00", 5);
    EXPECT_TRUE(cachedRowsContain(cached, row("01-03-2009 10:00:00", 5)));
    const QString other = row("01-04-2009 10:00:00", 5);
    EXPECT_FALSE(cachedRowsContain(other, row("01-03-2009 10:00:00", 5)));
    EXPECT_TRUE(cachedRowsContain(other, row("01-04-2009 10:00:00", 5)));
    cached += row("02-03-2009 10:00:00", 6);
    EXPECT_TRUE(cachedRowsContain(cached, row("02-03-2009 10:00:00", 6)));
    cached.replace(QStringLiteral("02-03"), QStringLiteral("03-03"));
    EXPECT_FALSE(cachedRowsContain(cached, row("02-03-2009 10:00:00", 6)));
}
