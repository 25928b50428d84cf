// The history of months: cache files of two users read and billed without report documents;
// a file that cannot be read is listed with its error and does not stop the others.
#include "monthhistory.h"

#include "cachefiles.h"
#include "testsupport.h"
#include "usagerow.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bw;

namespace {

constexpr qint64 MB = 1024; // KB

// A usage row of `totalKB`, `chargedKB` starting at `from` ("dd-mm-yyyy hh:mm:ss").
UsageRow row(const char *from, qint64 totalKB, qint64 chargedKB)
{
    const QString start = QString::fromLatin1(from);
    return {{start, start.left(11) + QStringLiteral("23:59:00"), QStringLiteral("0"),
             QString::number(totalKB), QString::number(totalKB), QString::number(chargedKB)}};
}

class MonthHistory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        test::recorder().clear();
        // john: March (unbilled, two days) and February (billed); ann: March billed over the
        // limit. A header row in the text is no usage row and counts for nothing.
        write("2009-03-unbilled-john",
              {row("01-03-2009 10:00:00", 300 * MB, 200 * MB),
               row("02-03-2009 09:00:00", 100 * MB, 100 * MB),
               {{QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Up"),
                 QStringLiteral("Down"), QStringLiteral("Total"), QStringLiteral("Charged")}}});
        write("2009-02-billed-john", {row("27-02-2009 22:00:00", 512 * MB, 512 * MB)});
        write("2009-03-billed-ann", {row("30-03-2009 12:00:00", 2048 * MB, 1536 * MB)});
        // Not row text once deciphered.
        QFile garbage(m_dir.filePath(QStringLiteral("2009-01-billed-john.cache2")));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("this is not a cache file");
    }

    void write(const char *entry, const QList<UsageRow> &rows)
    {
        QString text;
        for (const UsageRow &r : rows)
            appendRowText(text, r);
        ASSERT_TRUE(
            SaveFileData(m_dir.filePath(QString::fromLatin1(entry) + u".cache2"), text, true));
    }

    QList<HistoryMonth> history(const HistoryFilter &filter, int slot = 0, qint32 planType = 0)
    {
        return readHistory(m_dir.path(), filter, *PlanTerms::of(*PlanTable().record(slot)),
                           planType);
    }

    QTemporaryDir m_dir;
};

QStringList entries(const QList<HistoryMonth> &months)
{
    QStringList names;
    for (const HistoryMonth &m : months)
        names.append(m.name.entry);
    return names;
}

} // namespace

TEST_F(MonthHistory, EveryMonthNewestFirstBilledAgainstThePlan)
{
    const QList<HistoryMonth> months = history({});
    ASSERT_EQ(entries(months), (QStringList{QStringLiteral("2009-03-billed-ann"),
                                            QStringLiteral("2009-03-unbilled-john"),
                                            QStringLiteral("2009-02-billed-john"),
                                            QStringLiteral("2009-01-billed-john")}));

    // ann's March: 2048 MB against 1024 MB (slot 0: 250 a month, 0.3 per excess MB).
    const HistoryMonth &ann = months[0];
    EXPECT_TRUE(ann.readable());
    EXPECT_EQ(ann.name.userId, QStringLiteral("ann"));
    EXPECT_EQ(ann.name.billType, QStringLiteral("billed"));
    EXPECT_EQ(ann.name.month, QStringLiteral("2009-03"));
    EXPECT_EQ(ann.records, 1);
    EXPECT_EQ(ann.totalKB, 2048 * MB);
    EXPECT_EQ(ann.chargedKB, 1536 * MB);
    EXPECT_DOUBLE_EQ(ann.usedMB, 2048);
    EXPECT_EQ(ann.limitMB, 1024.0);
    EXPECT_DOUBLE_EQ(*ann.percent, 200);
    EXPECT_DOUBLE_EQ(ann.excessMB, 1024);
    EXPECT_NEAR(ann.bill, (250 + 0.3 * 1024) * 1.103, 1e-9);

    // john's March: two records (the header row is none), within the limit.
    const HistoryMonth &march = months[1];
    EXPECT_EQ(march.records, 2);
    EXPECT_EQ(march.totalKB, 400 * MB);
    EXPECT_EQ(march.chargedKB, 300 * MB);
    EXPECT_DOUBLE_EQ(*march.percent, 400.0 / 1024 * 100);
    EXPECT_DOUBLE_EQ(march.excessMB, 0);
    EXPECT_NEAR(march.bill, 250 * 1.103, 1e-9);

    // The file that is no cache is listed with its reason; the months after it still read.
    const HistoryMonth &bad = months[3];
    EXPECT_FALSE(bad.readable());
    EXPECT_TRUE(bad.error.contains(QStringLiteral("2009-01-billed-john.cache2")))
        << bad.error.toStdString();
    EXPECT_EQ(bad.records, 0);
    EXPECT_TRUE(months[2].readable());
    // Reading shows no message box.
    EXPECT_TRUE(test::recorder().isEmpty());
}

TEST_F(MonthHistory, PlanAndPlanTypeChooseTheUsageBilled)
{
    // A night-free plan bills the charged usage (slot 3: 500 a month, 1536 MB, 0.2).
    const QList<HistoryMonth> night = history({QStringLiteral("ann"), std::nullopt}, 3);
    ASSERT_EQ(night.size(), 1);
    EXPECT_DOUBLE_EQ(night[0].usedMB, 1536);
    EXPECT_DOUBLE_EQ(night[0].excessMB, 0);
    // Under the unlimited plan type the report's charged usage is its total.
    const QList<HistoryMonth> typeTwo = history({QStringLiteral("ann"), std::nullopt}, 3, 2);
    EXPECT_EQ(typeTwo[0].chargedKB, 2048 * MB);
    EXPECT_DOUBLE_EQ(typeTwo[0].usedMB, 2048);
    // An unlimited plan has no limit, no percent and no excess.
    const QList<HistoryMonth> unlimited = history({QStringLiteral("ann"), std::nullopt}, 2);
    EXPECT_FALSE(unlimited[0].limitMB.has_value());
    EXPECT_FALSE(unlimited[0].percent.has_value());
    EXPECT_NEAR(unlimited[0].bill, 499 * 1.103, 1e-9);
}

TEST_F(MonthHistory, FilterByUserAndLine)
{
    EXPECT_EQ(
        entries(history({QStringLiteral("john"), std::nullopt})),
        (QStringList{QStringLiteral("2009-03-unbilled-john"), QStringLiteral("2009-02-billed-john"),
                     QStringLiteral("2009-01-billed-john")}));
    EXPECT_TRUE(history({QStringLiteral("nobody"), std::nullopt}).isEmpty());
    // Account-wide caches belong to no line.
    EXPECT_EQ(history({std::nullopt, QString()}).size(), 4);
    EXPECT_TRUE(history({std::nullopt, QStringLiteral("0471234567")}).isEmpty());

    CacheEntryInfo lineA = cacheEntryInfo(QStringLiteral("2009-03-unbilled-john"));
    lineA.phone = QStringLiteral("0471111111");
    CacheEntryInfo lineB = lineA;
    lineB.phone = QStringLiteral("0472222222");
    const HistoryFilter filter{QStringLiteral("john"), QStringLiteral("0471111111")};
    EXPECT_TRUE(filter.accepts(lineA));
    EXPECT_FALSE(filter.accepts(lineB));
}

TEST_F(MonthHistory, TwoPhoneLinesOfOneUserAreApart)
{
    // A check made with a phone number keeps that line's rows in a file of its own.
    const auto lineFile = [this](const char *line, qint64 totalKB) {
        QString rows;
        appendRowText(rows, row("04-03-2009 10:00:00", totalKB, totalKB));
        ASSERT_TRUE(SaveFileData(
            m_dir.filePath(cacheFileName(QStringLiteral("2009-03"), true, QStringLiteral("john"),
                                         QString::fromLatin1(line))),
            rows, true));
    };
    lineFile("0471111111", 100 * MB);
    lineFile("0472222222", 700 * MB);

    const QList<HistoryMonth> lineA =
        history({QStringLiteral("john"), QStringLiteral("0471111111")});
    ASSERT_EQ(lineA.size(), 1);
    EXPECT_EQ(lineA[0].name.phone, QStringLiteral("0471111111"));
    EXPECT_EQ(lineA[0].name.month, QStringLiteral("2009-03"));
    EXPECT_EQ(lineA[0].totalKB, 100 * MB);
    const QList<HistoryMonth> lineB =
        history({QStringLiteral("john"), QStringLiteral("0472222222")});
    ASSERT_EQ(lineB.size(), 1);
    EXPECT_EQ(lineB[0].totalKB, 700 * MB);
    // The account-wide caches (no line) stay apart from both; without a line filter all come.
    EXPECT_EQ(history({QStringLiteral("john"), QString()}).size(), 3);
    EXPECT_EQ(history({QStringLiteral("john"), std::nullopt}).size(), 5);
}
