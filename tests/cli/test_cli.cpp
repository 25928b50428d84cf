// bandwatch-cli run as a process on small caches: its files must be byte for byte what the
// engine gives the windows, and bad input must end with a message and a non-zero status.
#include "cachefiles.h"
#include "clirunner.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using bw::test::CliResult;
using bw::test::CliRunner;
using bw::test::readFile;
using bw::test::writeFile;

namespace {

const QString kEntry = QStringLiteral("2009-03-unbilled-john");

QByteArray fixture(const QString &name)
{
    return readFile(bw::test::dataPath(QStringLiteral("cli/") + name));
}

QJsonDocument parseJson(const QByteArray &bytes)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc;
}

// A command that failed: nothing on standard output, a message that says why on standard error.
void expectFailure(const CliResult &result, int status, const QString &messagePart)
{
    EXPECT_EQ(result.status, status) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(messagePart, Qt::CaseInsensitive))
        << "stderr: " << result.err.toStdString() << "\nexpected: " << messagePart.toStdString();
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
}

} // namespace

TEST(CliHelp, EveryCommandHasHelpOnStandardOutput)
{
    CliRunner cli;
    for (const char *command : {"months", "report", "bill", "plans", "decrypt", "encrypt"}) {
        SCOPED_TRACE(command);
        const CliResult result = cli.run({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        EXPECT_TRUE(result.out.startsWith(QByteArray("Usage: bandwatch-cli ").append(command)))
            << result.out.toStdString();
        EXPECT_TRUE(result.out.contains("--help"));
    }
    const CliResult overview = cli.run({QStringLiteral("--help")});
    EXPECT_EQ(overview.status, 0);
    for (const char *command : {"months", "report", "bill", "plans", "decrypt", "encrypt"})
        EXPECT_TRUE(overview.out.contains(command)) << command;
}

TEST(CliMonths, ListsEachCacheWithItsRecords)
{
    CliRunner cli;
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    // A user id with a "-" and a percent-encoded "/" (as the cache writer names it), and an
    // empty month.
    QString rows = QString::fromLatin1(fixture(QStringLiteral("march-2009.rows")));
    ASSERT_TRUE(bw::SaveFileData(cli.cacheFolder() + u"2009-02-billed-ann-marie%2Fx.cache2",
                                 rows.left(rows.indexOf(u"</TR>") + 5), true));
    ASSERT_TRUE(bw::SaveFileData(cli.cacheFolder() + u"-unbilled-bob.cache2", QString(), true));

    const CliResult json = cli.run({QStringLiteral("months"), QStringLiteral("--json")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonArray months = parseJson(json.out).array();
    ASSERT_EQ(months.size(), 3);
    struct Expected
    {
        const char *entry, *month, *bill, *user;
        int records;
        const char *first, *last;
    };
    const Expected expected[] = {
        {"-unbilled-bob", "", "unbilled", "bob", 0, "", ""},
        {"2009-02-billed-ann-marie%2Fx", "2009-02", "billed", "ann-marie/x", 1,
         "01-03-2009 09:15:20", "01-03-2009 09:15:20"},
        {"2009-03-unbilled-john", "2009-03", "unbilled", "john", 6, "01-03-2009 09:15:20",
         "20-03-2009 23:00:00"},
    };
    for (int i = 0; i < 3; ++i) {
        const QJsonObject m = months[i].toObject();
        SCOPED_TRACE(expected[i].entry);
        EXPECT_EQ(m[u"entry"].toString(), QLatin1String(expected[i].entry));
        EXPECT_EQ(m[u"monthKey"].toString(), QLatin1String(expected[i].month));
        EXPECT_EQ(m[u"billType"].toString(), QLatin1String(expected[i].bill));
        EXPECT_EQ(m[u"userId"].toString(), QLatin1String(expected[i].user));
        EXPECT_EQ(m[u"records"].toInt(), expected[i].records);
        EXPECT_EQ(m[u"first"].toString(), QLatin1String(expected[i].first));
        EXPECT_EQ(m[u"last"].toString(), QLatin1String(expected[i].last));
    }

    const CliResult text = cli.run({QStringLiteral("months")});
    ASSERT_EQ(text.status, 0);
    const QList<QByteArray> lines = text.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("ENTRY"));
    EXPECT_EQ(lines[3].simplified(), "2009-03-unbilled-john 2009-03 unbilled john 6 "
                                     "01-03-2009 09:15:20 20-03-2009 23:00:00");
}

TEST(CliMonths, EmptyFolderAndUnreadableCache)
{
    CliRunner cli;
    const CliResult none = cli.run({QStringLiteral("months")});
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.out.startsWith("No cached months in "));
    EXPECT_EQ(cli.run({QStringLiteral("months"), QStringLiteral("--json")}).out.trimmed(), "[]");

    // A file that is not enciphered row text is listed as unreadable, the others still are, and
    // the status says that something was wrong.
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    cli.installCache(QStringLiteral("march-2009.rows"), QStringLiteral("2009-04-billed-x.cache2"));
    const CliResult result = cli.run({QStringLiteral("months")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("2009-04-billed-x.cache2")));
    EXPECT_TRUE(result.out.contains("unreadable"));
    EXPECT_TRUE(result.out.contains("2009-03-unbilled-john"));
}

TEST(CliCrypt, DecryptAndEncryptAreByteExactInverses)
{
    CliRunner cli;
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    const QByteArray rows = fixture(QStringLiteral("march-2009.rows"));
    const QByteArray cache = fixture(QStringLiteral("2009-03-unbilled-john.cache2"));

    // By entry name and by path, to standard output and to a file.
    const CliResult byEntry = cli.run({QStringLiteral("decrypt"), kEntry});
    ASSERT_EQ(byEntry.status, 0) << byEntry.err.toStdString();
    EXPECT_EQ(byEntry.out, rows);
    const CliResult byPath =
        cli.run({QStringLiteral("decrypt"),
                 bw::test::dataPath(QStringLiteral("cli/2009-03-unbilled-john.cache2")),
                 QStringLiteral("-o"), cli.path(QStringLiteral("rows.txt"))});
    ASSERT_EQ(byPath.status, 0) << byPath.err.toStdString();
    EXPECT_TRUE(byPath.out.isEmpty());
    EXPECT_EQ(readFile(cli.path(QStringLiteral("rows.txt"))), rows);

    // An editor's final line break is dropped again.
    writeFile(cli.path(QStringLiteral("edited.txt")), rows + "\n");
    const CliResult toOut =
        cli.run({QStringLiteral("encrypt"), cli.path(QStringLiteral("edited.txt"))});
    ASSERT_EQ(toOut.status, 0) << toOut.err.toStdString();
    EXPECT_EQ(toOut.out, cache);
    const QString rebuilt = cli.cacheFolder() + u"2009-03-unbilled-jane.cache2";
    const CliResult toFile =
        cli.run({QStringLiteral("encrypt"), cli.path(QStringLiteral("rows.txt")),
                 QStringLiteral("--output"), rebuilt});
    ASSERT_EQ(toFile.status, 0) << toFile.err.toStdString();
    EXPECT_EQ(readFile(rebuilt), cache);
}

TEST(CliCrypt, DamagedCacheIsRefusedUnlessForced)
{
    CliRunner cli;
    // One byte of the cipher text changed inside a tag: the row text no longer parses.
    QByteArray damaged = fixture(QStringLiteral("2009-03-unbilled-john.cache2"));
    damaged[1] = char(damaged[1] ^ 0x01);
    writeFile(cli.path(QStringLiteral("damaged.cache2")), damaged);

    expectFailure(cli.run({QStringLiteral("decrypt"), cli.path(QStringLiteral("damaged.cache2"))}),
                  1, QStringLiteral("does not decipher to row text"));
    const CliResult forced = cli.run({QStringLiteral("decrypt"), QStringLiteral("--force"),
                                      cli.path(QStringLiteral("damaged.cache2"))});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.out.size(), damaged.size());
    EXPECT_TRUE(forced.err.contains(QStringLiteral("not valid row text")));

    // Text that is not row text is not enciphered into a cache.
    writeFile(cli.path(QStringLiteral("notes.txt")), "remember to check the bill\n");
    expectFailure(cli.run({QStringLiteral("encrypt"), cli.path(QStringLiteral("notes.txt"))}), 1,
                  QStringLiteral("not row text"));
}

TEST(CliErrors, UsageAndInputErrorsGiveMessageAndStatus)
{
    CliRunner cli;
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    QDir().mkpath(cli.path(QStringLiteral("folder.cache2")));
    struct Case
    {
        QStringList arguments;
        int status;
        QString message;
    };
    const QString plain = bw::test::dataPath(QStringLiteral("cli/march-2009.rows"));
    const Case cases[] = {
        {{}, 2, QStringLiteral("no command")},
        {{QStringLiteral("frobnicate")}, 2, QStringLiteral("unknown command 'frobnicate'")},
        {{QStringLiteral("months"), QStringLiteral("--bogus")}, 2, QStringLiteral("bogus")},
        {{QStringLiteral("decrypt")}, 2, QStringLiteral("missing argument")},
        {{QStringLiteral("decrypt"), kEntry, kEntry}, 2, QStringLiteral("too many arguments")},
        {{QStringLiteral("decrypt"), QStringLiteral("2010-01-billed-nobody")},
         1,
         QStringLiteral("no cache entry or file named 2010-01-billed-nobody")},
        {{QStringLiteral("decrypt"), cli.path(QStringLiteral("folder.cache2"))},
         1,
         QStringLiteral("is a folder")},
        // Row text that was never enciphered does not decipher to row text.
        {{QStringLiteral("decrypt"), plain}, 1, QStringLiteral("does not decipher to row text")},
        {{QStringLiteral("encrypt"), cli.path(QStringLiteral("missing.txt"))},
         1,
         QStringLiteral("no such file")},
        {{QStringLiteral("decrypt"), kEntry, QStringLiteral("-o"),
          cli.path(QStringLiteral("no/such/folder/out.txt"))},
         1,
         QStringLiteral("was not written")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        expectFailure(cli.run(c.arguments), c.status, c.message);
    }
}
