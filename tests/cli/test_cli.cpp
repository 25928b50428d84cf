// bandwatch-cli run as a process on small caches: its files must be byte for byte what the
// engine gives the windows, and bad input must end with a message and a non-zero status.
#include "cachefiles.h"
#include "clirunner.h"
#include "plantable.h"
#include "reportbuilder.h"
#include "reportexport.h"
#include "settingsstore.h"
#include "testsupport.h"
#include "usagesummary.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSettings>

#include <gtest/gtest.h>

using bw::test::CliResult;
using bw::test::CliRunner;
using bw::test::readFile;
using bw::test::writeFile;
using namespace Qt::Literals::StringLiterals;

namespace {

// The cache name without its extension: installCache targets are this plus ".cache2", and commands
// take it as the entry. The months test reads it back as month 2009-03, bill type unbilled, user
// john.
const QString kEntry = QStringLiteral("2009-03-unbilled-john");

QByteArray fixture(const QString &name)
{
    // Raw bytes of a file under the test data's cli folder.
    return readFile(bw::test::dataPath(QStringLiteral("cli/") + name));
}

QJsonDocument parseJson(const QByteArray &bytes)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A parse error is reported, but the null document is still returned, so the caller's later
    // checks fail on empty arrays or objects instead of crashing.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc;
}

// A command that failed: nothing on standard output, a message that says why on standard error.
void expectFailure(const CliResult &result, int status, const QString &messagePart)
{
    // The standard error text is printed when the status differs, to show why the command ended as
    // it did.
    EXPECT_EQ(result.status, status) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(messagePart, Qt::CaseInsensitive))
        << "stderr: " << result.err.toStdString() << "\nexpected: " << messagePart.toStdString();
    // A failing command must write nothing at all to standard output.
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
}

// What the windows would build for the fixture cache: the first-run display fields (or the
// stored ones given), the entry's month key, the exclusions cleared for the unlimited plan.
bw::ReportOutput engineReport(const QString &rows, qint32 planType,
                              const QList<std::pair<QString, QString>> &stored = {})
{
    QTemporaryDir dir;
    // The settings live in a file of a fresh temporary folder. With no stored pairs it is empty,
    // so the display fields are those loadSettings gives an empty store.
    QSettings store(dir.filePath(QStringLiteral("s.conf")), QSettings::IniFormat);
    for (const auto &[key, value] : stored)
        bw::writeSetting(store, key, value);
    bw::StoredSettings settings;
    // The test fails here if the stored values do not make a complete set of settings.
    EXPECT_TRUE(bw::loadSettings(store, settings).complete());
    bw::MainDisplayFields display = settings.display;
    // For the unlimited plan type all three exclusion flags are cleared before the report is
    // built.
    if (planType == bw::UnlimitedBandwidth)
        display.mblnExcludeFree = display.mblnExcludeNonFree = display.mblnExcludeMixed = false;
    // The month key is kEntry without its user part.
    display.mstrMonthKey = QStringLiteral("2009-03-unbilled");
    bw::ReportInput input = bw::ReportInput::from(display, rows, planType);
    // The month key is set on the input as well as on the display fields it was built from.
    input.mstrMonthKey = display.mstrMonthKey;
    bw::ReportOutput output = bw::ReportBuilder().build(input);
    EXPECT_TRUE(output.complete()) << output.error.toStdString();
    return output;
}

QString fixtureRows()
{
    // The rows fixture as Latin-1 text, the form the report builder and SaveFileData take here.
    return QString::fromLatin1(fixture(QStringLiteral("march-2009.rows")));
}

} // namespace

// Each command's --help must exit 0, write nothing on standard error and begin with "Usage:
// bandwatch-cli " and the command's name. The bare --help overview must name all seven commands.
TEST(CliHelp, EveryCommandHasHelpOnStandardOutput)
{
    CliRunner cli;
    for (const char *command :
         {"months", "report", "bill", "history", "plans", "decrypt", "encrypt"}) {
        SCOPED_TRACE(command);
        const CliResult result = cli.run({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        EXPECT_TRUE(result.out.startsWith(QByteArray("Usage: bandwatch-cli ").append(command)))
            << result.out.toStdString();
        EXPECT_TRUE(result.out.contains("--help"));
    }
    // With no command at all, --help gives the overview of every command.
    const CliResult overview = cli.run({QStringLiteral("--help")});
    EXPECT_EQ(overview.status, 0);
    for (const char *command :
         {"months", "report", "bill", "history", "plans", "decrypt", "encrypt"})
        EXPECT_TRUE(overview.out.contains(command)) << command;
}

TEST(CliMonths, ListsEachCacheWithItsRecords)
{
    CliRunner cli;
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    // A user id with a "-" and a percent-encoded "/" (as the cache writer names it), and an
    // empty month.
    QString rows = QString::fromLatin1(fixture(QStringLiteral("march-2009.rows")));
    // The cut keeps the first record only: 5 is the length of "</TR>", so the text ends just after
    // the first row's closing tag, giving 1 record whose first and last times are both 01-03-2009
    // 09:15:20.
    ASSERT_TRUE(bw::SaveFileData(cli.cacheFolder() + u"2009-02-billed-ann-marie%2Fx.cache2",
                                 rows.left(rows.indexOf(u"</TR>") + 5), true));
    // An empty text under a name with no month: listed with month "", 0 records and empty first
    // and last times.
    ASSERT_TRUE(bw::SaveFileData(cli.cacheFolder() + u"-unbilled-bob.cache2", QString(), true));
    // One phone line's file (a "-" in the line is encoded), with its extension in capitals.
    ASSERT_TRUE(bw::SaveFileData(cli.cacheFolder() + u"2009-03-billed@0484%2D222-a-b.CACHE2",
                                 rows.left(rows.indexOf(u"</TR>") + 5), true));

    const CliResult json = cli.run({QStringLiteral("months"), QStringLiteral("--json")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonArray months = parseJson(json.out).array();
    // Four files: john's, ann-marie's, bob's and the phone line's upper-case file. The expected
    // order is ascending by entry name, and "-" sorts before the digits, so bob's file comes
    // first.
    ASSERT_EQ(months.size(), 4);
    struct Expected
    {
        const char *entry, *month, *bill, *line, *user;
        int records;
        const char *first, *last;
    };
    const Expected expected[] = {
        {"-unbilled-bob", "", "unbilled", "", "bob", 0, "", ""},
        {"2009-02-billed-ann-marie%2Fx", "2009-02", "billed", "", "ann-marie/x", 1,
         "01-03-2009 09:15:20", "01-03-2009 09:15:20"},
        {"2009-03-billed@0484%2D222-a-b", "2009-03", "billed", "0484-222", "a-b", 1,
         "01-03-2009 09:15:20", "01-03-2009 09:15:20"},
        {"2009-03-unbilled-john", "2009-03", "unbilled", "", "john", 6, "01-03-2009 09:15:20",
         "20-03-2009 23:00:00"},
    };
    for (int i = 0; i < 4; ++i) {
        const QJsonObject m = months[i].toObject();
        SCOPED_TRACE(expected[i].entry);
        EXPECT_EQ(m[u"entry"].toString(), QLatin1String(expected[i].entry));
        EXPECT_EQ(m[u"monthKey"].toString(), QLatin1String(expected[i].month));
        EXPECT_EQ(m[u"billType"].toString(), QLatin1String(expected[i].bill));
        EXPECT_EQ(m[u"line"].toString(), QLatin1String(expected[i].line));
        EXPECT_EQ(m[u"userId"].toString(), QLatin1String(expected[i].user));
        EXPECT_EQ(m[u"records"].toInt(), expected[i].records);
        EXPECT_EQ(m[u"first"].toString(), QLatin1String(expected[i].first));
        EXPECT_EQ(m[u"last"].toString(), QLatin1String(expected[i].last));
    }

    const CliResult text = cli.run({QStringLiteral("months")});
    ASSERT_EQ(text.status, 0);
    // trimmed drops the final line break, so the split gives a header line and four rows with no
    // empty piece at the end.
    const QList<QByteArray> lines = text.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith("ENTRY"));
    EXPECT_TRUE(lines[0].contains("LINE"));
    // simplified turns the padding between columns into single spaces, so the test does not depend
    // on column widths.
    EXPECT_EQ(lines[3].simplified().toStdString(),
              "2009-03-billed@0484%2D222-a-b 2009-03 billed 0484-222 a-b 1 "
              "01-03-2009 09:15:20 01-03-2009 09:15:20");
    EXPECT_EQ(lines[4].simplified(), "2009-03-unbilled-john 2009-03 unbilled john 6 "
                                     "01-03-2009 09:15:20 20-03-2009 23:00:00");

    // The report reads the file of the capital extension too.
    const CliResult report =
        cli.run({QStringLiteral("report"), QStringLiteral("2009-03-billed@0484%2D222-a-b")});
    // The report finds the file of the capital extension from its entry name alone.
    EXPECT_EQ(report.status, 0) << report.err.toStdString();
}

TEST(CliMonths, EmptyFolderAndUnreadableCache)
{
    CliRunner cli;
    // With no cache files the command still succeeds: a message on standard output, and an empty
    // JSON array with --json.
    const CliResult none = cli.run({QStringLiteral("months")});
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.out.startsWith("No cached months in "));
    EXPECT_EQ(cli.run({QStringLiteral("months"), QStringLiteral("--json")}).out.trimmed(), "[]");

    // A file that is not enciphered row text is listed as unreadable, the others still are, and
    // the status says that something was wrong.
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    // Plain row text under a .cache2 name does not decipher to row text; it is named on standard
    // error and shown as unreadable, while john's cache is still listed and the status becomes 1.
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
    // Decrypt by entry name finds the file in the cache folder; standard output gets exactly the
    // plain rows fixture.
    ASSERT_EQ(byEntry.status, 0) << byEntry.err.toStdString();
    EXPECT_EQ(byEntry.out, rows);
    // A path outside the cache folder is taken as is, and -o sends the rows to a file, leaving
    // standard output empty.
    const CliResult byPath =
        cli.run({QStringLiteral("decrypt"),
                 bw::test::dataPath(QStringLiteral("cli/2009-03-unbilled-john.cache2")),
                 QStringLiteral("-o"), cli.path(QStringLiteral("rows.txt"))});
    ASSERT_EQ(byPath.status, 0) << byPath.err.toStdString();
    EXPECT_TRUE(byPath.out.isEmpty());
    EXPECT_EQ(readFile(cli.path(QStringLiteral("rows.txt"))), rows);

    // An editor's final line break is dropped again.
    writeFile(cli.path(QStringLiteral("edited.txt")), rows + "\n");
    // The rows with one added "\n" must encipher to exactly the cache fixture's bytes, so the
    // added line break cannot reach the cipher text.
    const CliResult toOut =
        cli.run({QStringLiteral("encrypt"), cli.path(QStringLiteral("edited.txt"))});
    ASSERT_EQ(toOut.status, 0) << toOut.err.toStdString();
    EXPECT_EQ(toOut.out, cache);
    const QString rebuilt = cli.cacheFolder() + u"2009-03-unbilled-jane.cache2";
    // The long form --output writes straight into the cache folder; the file must again equal the
    // cache fixture byte for byte.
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
    // XOR with 0x01 flips the lowest bit of the byte at index 1 and keeps the length.
    damaged[1] = char(damaged[1] ^ 0x01);
    writeFile(cli.path(QStringLiteral("damaged.cache2")), damaged);

    // Unforced, the damaged file is refused with status 1. Forced, it exits 0, writes as many
    // deciphered bytes as the damaged input has, and warns on standard error that they are not
    // valid row text.
    expectFailure(cli.run({QStringLiteral("decrypt"), cli.path(QStringLiteral("damaged.cache2"))}),
                  1, QStringLiteral("does not decipher to row text"));
    const CliResult forced = cli.run({QStringLiteral("decrypt"), QStringLiteral("--force"),
                                      cli.path(QStringLiteral("damaged.cache2"))});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.out.size(), damaged.size());
    EXPECT_TRUE(forced.err.contains(QStringLiteral("not valid row text")));

    // Text that is not row text is not enciphered into a cache.
    writeFile(cli.path(QStringLiteral("notes.txt")), "remember to check the bill\n");
    // Encrypt checks its input too: plain prose is refused with status 1 and no cache bytes are
    // written.
    expectFailure(cli.run({QStringLiteral("encrypt"), cli.path(QStringLiteral("notes.txt"))}), 1,
                  QStringLiteral("not row text"));
}

TEST(CliErrors, UsageAndInputErrorsGiveMessageAndStatus)
{
    CliRunner cli;
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    // A folder with a cache file's name, for the case where decrypt must refuse a folder.
    QDir().mkpath(cli.path(QStringLiteral("folder.cache2")));
    struct Case
    {
        QStringList arguments;
        int status;
        QString message;
    };
    const QString plain = bw::test::dataPath(QStringLiteral("cli/march-2009.rows"));
    // Status 2 for each case where the command line itself is wrong, status 1 for each case where
    // a named file or output cannot be used. Each message is matched as a part of standard error,
    // ignoring case.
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
        // Forced or not, a device is refused rather than read without end.
        {{QStringLiteral("decrypt"), QStringLiteral("--force"), QStringLiteral("/dev/zero")},
         1,
         QStringLiteral("not a regular file")},
        {{QStringLiteral("encrypt"), cli.path(QStringLiteral("missing.txt"))},
         1,
         QStringLiteral("no such file")},
        {{QStringLiteral("decrypt"), kEntry, QStringLiteral("-o"),
          cli.path(QStringLiteral("no/such/folder/out.txt"))},
         1,
         QStringLiteral("out.txt: cannot write: No such file or directory")},
    };
    for (const Case &c : cases) {
        // The trace names the failing case by its arguments joined with spaces.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        expectFailure(cli.run(c.arguments), c.status, c.message);
    }
}

TEST(CliReport, HtmlAndCsvAreTheBytesTheWindowsSave)
{
    struct Case
    {
        const char *name;
        qint32 planType;
        QList<std::pair<QString, QString>> stored; // settings of the windows
        QStringList extra;                         // further options
        bool expectStored;                         // the stored settings apply
    };
    // Stored settings of the windows: two colours and plan type 1. The background-color check
    // below expects #FF0000 in the markup exactly when these apply.
    const QList<std::pair<QString, QString>> colours{
        {QStringLiteral("mlngColorBackFree"), QStringLiteral("255")},
        {QStringLiteral("mlngColorNonFree"), QStringLiteral("16711680")},
        {QStringLiteral("PlanType"), QStringLiteral("1")},
    };
    // "stored settings" expects plan type 1 without --plan-type, because the stored PlanType is 1.
    // "settings ignored" uses --no-settings, so the engine gets no stored pairs and plan type 0.
    const Case cases[] = {
        {"limited", 0, {}, {QStringLiteral("--plan-type"), QStringLiteral("0")}, true},
        {"night unlimited", 1, {}, {QStringLiteral("--plan-type"), QStringLiteral("1")}, true},
        {"unlimited", 2, {}, {QStringLiteral("--plan-type"), QStringLiteral("2")}, true},
        // The stored colours and plan type are the window's: the same document comes out.
        {"stored settings", 1, colours, {}, true},
        {"settings ignored", 0, colours, {QStringLiteral("--no-settings")}, false},
    };
    const QString rows = fixtureRows();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh runner for each case, so settings written for one case never reach the next.
        CliRunner cli;
        cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
        for (const auto &[key, value] : c.stored)
            cli.setSetting(key, value);
        const QString html = cli.path(QStringLiteral("report.htm"));
        const QString csv = cli.path(QStringLiteral("report.csv"));
        // The extra options are appended after the outputs, so the same base command serves each
        // case.
        const CliResult result =
            cli.run(QStringList{QStringLiteral("report"), kEntry, QStringLiteral("--html"), html,
                                QStringLiteral("--csv"), csv} +
                    c.extra);
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());

        // The engine gets the stored pairs only when the case expects them to apply, otherwise an
        // empty list.
        const bw::ReportOutput engine =
            engineReport(rows, c.planType, c.expectStored ? c.stored : decltype(c.stored){});
        // Both exports are compared as Latin-1 bytes to what the program wrote to its files.
        const QByteArray expectedHtml = bw::documentMarkup(engine.finalDocument)->toLatin1();
        const QByteArray expectedCsv = bw::exportUsageRows(engine.finalDocument)->toLatin1();
        EXPECT_EQ(readFile(html), expectedHtml);
        EXPECT_EQ(readFile(csv), expectedCsv);
        EXPECT_TRUE(expectedHtml.startsWith("<html>"));
        // The colour appears only when stored settings apply and there are some to apply.
        EXPECT_EQ(expectedHtml.contains("background-color:#FF0000"),
                  c.expectStored && !c.stored.isEmpty());
        // Six records in three days: one line each, newest first, no header.
        const QList<QByteArray> lines = readFile(csv).split('\n');
        // Six records, each ending in "\r\n": splitting on '\n' gives seven pieces, the last one
        // empty, and each line keeps its '\r'.
        ASSERT_EQ(lines.size(), 7);
        // Newest first: the 20-03-2009 record leads and the 01-03-2009 one is at index 5.
        EXPECT_EQ(lines[0],
                  "20-03-2009 23:00:00, 21-03-2009 03:00:00, 0, 150000, 150000, 150000\r");
        EXPECT_EQ(lines[5],
                  "01-03-2009 09:15:20, 01-03-2009 11:02:11, 12034, 345678, 357712, 357712\r");
    }

    // "-" writes to standard output, byte for byte what the file gets.
    CliRunner cli;
    // A single runner for the "-" case, with no stored settings.
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    const CliResult toStdout =
        cli.run({QStringLiteral("report"), kEntry, QStringLiteral("--html"), QStringLiteral("-"),
                 QStringLiteral("--plan-type"), QStringLiteral("1")});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err.toStdString();
    // The markup on standard output equals what the engine builds for plan type 1 with no stored
    // settings, the same bytes the file would get.
    EXPECT_EQ(toStdout.out, bw::documentMarkup(engineReport(rows, 1).finalDocument)->toLatin1());
}

TEST(CliReport, JsonHoldsRecordsDaysTotalsAndChart)
{
    CliRunner cli;
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    // Free usage shown in the chart, so that both series are there.
    cli.setSetting(QStringLiteral("mblnExcludeFree"), QStringLiteral("False"));
    // The report goes to a JSON file and is compared with the engine built from the same stored
    // exclusion flag and plan type 1.
    const CliResult result = cli.run(
        {QStringLiteral("report"), kEntry, QStringLiteral("--plan-type"), QStringLiteral("1"),
         QStringLiteral("--json"), cli.path(QStringLiteral("r.json"))});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const QJsonObject doc = parseJson(readFile(cli.path(QStringLiteral("r.json")))).object();
    const bw::ReportOutput engine = engineReport(
        fixtureRows(), 1, {{QStringLiteral("mblnExcludeFree"), QStringLiteral("False")}});

    EXPECT_EQ(doc[u"monthKey"].toString(), QStringLiteral("2009-03-unbilled"));
    const QJsonObject totals = doc[u"totals"].toObject();
    // 1258291 KB is the fixture's total, 1228.8 MB at 1024 KB each (1258291 / 1024 ≈ 1228.80).
    EXPECT_EQ(totals[u"lngTotalKB"].toInteger(), 1258291);
    // The charged total, today's usage and the average caption are compared with the engine's
    // output rather than with fixed numbers.
    EXPECT_EQ(totals[u"lngChargedKB"].toInteger(), engine.lngChargedKB);
    EXPECT_EQ(totals[u"lngUsageToday"].toInteger(), engine.lngUsageToday);
    EXPECT_EQ(totals[u"lastSessionStart"].toString(), QStringLiteral("2009-03-20T23:00:00"));
    EXPECT_EQ(totals[u"averagePerDayMB"].toString(), *engine.averageCaption);

    // Report order (newest first), each with the type the report document gives its row.
    const QJsonArray records = doc[u"records"].toArray();
    // The record types in report order, newest first; index 4 is the only free record.
    const char *types[] = {"nonfree", "mixed", "nonfree", "mixed", "free", "nonfree"};
    ASSERT_EQ(records.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(records[i].toObject()[u"usageType"].toString(), QLatin1String(types[i])) << i;
    EXPECT_EQ(records[4].toObject()[u"from"].toString(), QStringLiteral("05-03-2009 02:30:00"));
    // The free record's total is 502000 KB.
    EXPECT_EQ(records[4].toObject()[u"totalKB"].toInteger(), 502000);

    // Day groups as the daily-total cells span them; the newest day's value is lngUsageToday.
    const QJsonArray days = doc[u"days"].toArray();
    ASSERT_EQ(days.size(), 3);
    // Two, three and one records make the six records across three days, newest day first.
    const int counts[] = {2, 3, 1};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(days[i].toObject()[u"records"].toInt(), counts[i]);
    EXPECT_EQ(days[0].toObject()[u"dayValueKB"].toInteger(), engine.lngUsageToday);
    // The middle day holds the free record, so its free total is that record's 502000 KB, beside
    // 100000 KB charged.
    EXPECT_EQ(days[1].toObject()[u"freeKB"].toInteger(), 502000);
    EXPECT_EQ(days[1].toObject()[u"chargedKB"].toInteger(), 100000);

    const QJsonObject chart = doc[u"chart"].toObject();
    EXPECT_EQ(chart[u"mstrChartData"].toString(), engine.mstrChartData);
    EXPECT_EQ(chart[u"mstrChartDataAvg"].toString(), engine.mstrChartDataAvg);
    const QJsonArray series = chart[u"series"].toArray();
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(series[1].toObject()[u"name"].toString(), QStringLiteral("Free"));
    // The Free series, second day: 502000 / 1024 = 490.234... MB, written with two decimals as
    // 490.23.
    EXPECT_DOUBLE_EQ(series[1].toObject()[u"valuesMB"].toArray()[1].toDouble(), 490.23);
    EXPECT_EQ(chart[u"days"].toArray().size(), 3);
}

TEST(CliReport, EmptyCacheAndSummaryText)
{
    CliRunner cli;
    // An empty cache under a name with a month, so the report has a month key and no records.
    ASSERT_TRUE(
        bw::SaveFileData(cli.cacheFolder() + u"2009-05-billed-john.cache2", QString(), true));
    const CliResult json = cli.run({QStringLiteral("report"), QStringLiteral("2009-05-billed-john"),
                                    QStringLiteral("--json"), QStringLiteral("-")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject doc = parseJson(json.out).object();
    EXPECT_TRUE(doc[u"records"].toArray().isEmpty());
    EXPECT_TRUE(doc[u"days"].toArray().isEmpty());
    // With no records, today's usage is -1, the average is null rather than a number, and the
    // average chart data holds a single NonFree value of 0.
    EXPECT_EQ(doc[u"totals"].toObject()[u"lngUsageToday"].toInteger(), -1);
    EXPECT_TRUE(doc[u"totals"].toObject()[u"averagePerDayMB"].isNull());
    EXPECT_EQ(doc[u"chart"].toObject()[u"mstrChartDataAvg"].toString(),
              QStringLiteral("\tAvg\r\nNonFree\t0"));

    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    // Without --json the report prints a text summary to standard output.
    const CliResult text = cli.run(
        {QStringLiteral("report"), kEntry, QStringLiteral("--plan-type"), QStringLiteral("0")});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QString summary = QString::fromUtf8(text.out);
    // Total 1258291 KB is 1228.80 MB and 1228.80 / 1024 = 1.20 GB. The report total 756291 KB
    // equals 1258291 less the 502000 KB of the free record, and 756291 / 1024 = 738.565...,
    // printed as 738.57 MB.
    for (const char *line :
         {"Records : 6", "Days : 3", "Total : 1258291 KB, 1228.80 MB, 1.20 GB",
          "Report total : 756291 KB, 738.57 MB", "Last session start : 20-03-2009 23:00:00"})
        EXPECT_TRUE(summary.simplified().contains(QLatin1String(line))) << line << "\n"
                                                                        << text.out.toStdString();
}

namespace {

// The bill as the Summary tab computes it for the fixture's report.
bw::SummaryDisplay engineSummary(int slot, qint32 planType, QDate today,
                                 std::optional<std::array<double, 3>> custom = std::nullopt)
{
    // The summary input comes from the fixture report with no stored settings, for the plan type
    // given.
    const bw::ReportOutput report = engineReport(fixtureRows(), planType);
    bw::PlanTable table;
    bw::SummaryInput input;
    input.lngTotalKB = report.lngTotalKB;
    input.lngChargedKB = report.lngChargedKB;
    input.dtLastSessionStart = report.dtLastSessionStart;
    input.lngUsageToday = report.lngUsageToday;
    input.today = today;
    // A bar width of 100 lets expectSummary divide the excess bar width by 100 to get the share
    // the JSON gives.
    input.barWidth = 100;
    // Custom values go into the given slot, and the input is marked as the custom row.
    if (custom) {
        table.setCustomValues(slot, (*custom)[0], (*custom)[1], (*custom)[2]);
        input.customRow = true;
    }
    input.plan = *table.record(slot);
    bw::SummaryResult result = bw::CreateSummary(input, {});
    // When the first pass reports limitReplaced, field 2 of the slot is set to 1 and the summary
    // is computed again from the first pass's display.
    if (result.limitReplaced) {
        table.setNumber(slot, 2, 1);
        input.plan = *table.record(slot);
        result = bw::CreateSummary(input, result.display);
    }
    return result.display;
}

void expectSummary(const QJsonObject &summary, const bw::SummaryDisplay &d)
{
    const std::pair<const char *, QString> fields[] = {
        {"lblBandWidthLimit", d.lblBandWidthLimit},
        {"lblPlanCharge", d.lblPlanCharge},
        {"lblRsPerMB", d.lblRsPerMB},
        {"lblUsedBandWidth", d.lblUsedBandWidth},
        {"lblUsedAverage", d.lblUsedAverage},
        {"lblUsedLastDay", d.lblUsedLastDay},
        {"lblUsageToday", d.lblUsageToday},
        {"lblUsedAverageExclToday", d.lblUsedAverageExclToday},
        {"txtPercentage", d.txtPercentage},
        {"lblAvailableBandWidth", d.lblAvailableBandWidth},
        {"lblAvailableDays", d.lblAvailableDays},
        {"lblAvailableAverage", d.lblAvailableAverage},
        {"lblAvailableAverageExclToday", d.lblAvailableAverageExclToday},
        {"lblExcessBandwidth", d.lblExcessBandwidth},
        {"lblExcessRatePerMB", d.lblExcessRatePerMB},
        {"lblExcessAmount", d.lblExcessAmount},
        {"lblBillPlanCharge", d.lblBillPlanCharge},
        {"lblBillExcessCharge", d.lblBillExcessCharge},
        {"lblBillTotal", d.lblBillTotal},
        {"lblBillTax", d.lblBillTax},
        {"lblBillTotalAndTax", d.lblBillTotalAndTax},
    };
    // Each label text must match exactly; the field name is printed on a mismatch.
    for (const auto &[name, value] : fields)
        EXPECT_EQ(summary[QLatin1String(name)].toString(), value) << name;
    EXPECT_EQ(summary[u"fraExcessVisible"].toBool(), d.fraExcessVisible);
    EXPECT_EQ(summary[u"todayFieldsVisible"].toBool(), d.todayFieldsVisible);
    // The JSON share is the engine's excess bar width over the bar width of 100 set in
    // engineSummary.
    EXPECT_DOUBLE_EQ(summary[u"picExcessDownloadShare"].toDouble(), d.picExcessDownloadWidth / 100);
}

} // namespace

TEST(CliBill, WorkedExampleInTextAndJson)
{
    // The test process formats in the C locale, as run gives the program LC_ALL=C.
    QLocale::setDefault(QLocale::c());
    CliRunner cli;
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    // The plan is given by name, and today falls after the month's end.
    const QStringList bill{QStringLiteral("bill"),    kEntry,
                           QStringLiteral("--plan"),  QStringLiteral("BBG 250"),
                           QStringLiteral("--today"), QStringLiteral("2010-01-15")};
    const CliResult json = cli.run(bill + QStringList{QStringLiteral("--json")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject summary = parseJson(json.out).object()[u"summary"].toObject();
    // Slot 0 (250 a month, 1024 MB, 0.3 per excess MB) for 1258291 KB up to 20 March.
    const std::pair<const char *, const char *> expected[] = {
        {"lblUsedBandWidth", "1228.800 MB"},
        {"lblUsedAverage", "61.44 MB"},
        {"lblUsedLastDay", " 20 Mar 2009"},
        {"lblAvailableDays", "11"},
        {"txtPercentage", "120%"},
        {"lblExcessBandwidth", "204.800 MB"},
        {"lblExcessRatePerMB", "0.30"},
        {"lblExcessAmount", "Rs. 61.44"},
        {"lblBillPlanCharge", "Rs. 250"},
        {"lblBillExcessCharge", "Rs. 61.44"},
        {"lblBillTotal", "Rs. 311.44"},
        {"lblBillTax", "Rs. 32.08"},
        {"lblBillTotalAndTax", "Rs. 343.52"},
    };
    // Used 1228.8 MB over 20 days averages 61.44 MB; 1228.8 / 1024 is 120%. Excess 1228.8 − 1024 =
    // 204.8 MB at 0.3 is Rs. 61.44, so 250 + 61.44 = 311.44. Tax 311.44 × 10.30% = 32.078 → 32.08,
    // and the total with tax is 343.52. 31 − 20 leaves 11 days.
    for (const auto &[name, value] : expected)
        EXPECT_EQ(summary[QLatin1String(name)].toString(), QLatin1String(value)) << name;
    EXPECT_TRUE(summary[u"fraExcessVisible"].toBool());
    // Over the limit the excess frame shows and the available frame does not.
    EXPECT_FALSE(summary[u"fraAvailableVisible"].toBool());

    const CliResult text = cli.run(bill);
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QString out = QString::fromUtf8(text.out);
    // Runs of spaces become one space but line breaks stay, unlike simplified, so each expected
    // line's end is checked too.
    for (const char *line : {"Excess Bandwidth : 204.800 MB\n", "Tax (10.30%) : Rs. 32.08\n",
                             "Total + Tax : Rs. 343.52\n", "Last recorded day : 20 Mar 2009\n"})
        EXPECT_TRUE(QString(out)
                        .replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "))
                        .contains(QLatin1String(line)))
            << line << "\n"
            << text.out.toStdString();
    // Within the limit there is no excess section.
    EXPECT_FALSE(
        cli.run({QStringLiteral("bill"), kEntry, QStringLiteral("--plan"), QStringLiteral("7")})
            .out.contains("Excess Bandwidth"));
}

TEST(CliBill, EveryFieldIsTheSummaryTabs)
{
    QLocale::setDefault(QLocale::c());
    CliRunner cli;
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    struct Case
    {
        const char *name;
        QStringList options;
        int slot;
        qint32 planType;
        QDate today;
        std::optional<std::array<double, 3>> custom;
    };
    // One date after the month and one on the last recorded day, 20 March 2009.
    const QDate past(2010, 1, 15);
    const QDate lastDay(2009, 3, 20);
    // Each case gives the slot the program must choose and the engine inputs to rebuild its
    // summary: a slot number, a list text that picks slot 2 with plan type 2, and two custom
    // plans, which land in slot 29.
    const Case cases[] = {
        {"night unlimited plan on the last recorded day, by slot",
         {QStringLiteral("--plan"), QStringLiteral("3"), QStringLiteral("--today"),
          QStringLiteral("2009-03-20")},
         3,
         0,
         lastDay,
         std::nullopt},
        {"unlimited plan, by list text",
         {QStringLiteral("--plan"), QStringLiteral("499 - bb home ul 499"),
          QStringLiteral("--today"), QStringLiteral("2010-01-15"), QStringLiteral("--plan-type"),
          QStringLiteral("2")},
         2,
         2,
         past,
         std::nullopt},
        {"custom plan with a limit of 0 bills 1 MB",
         {QStringLiteral("--custom"), QStringLiteral("100,0,1"), QStringLiteral("--today"),
          QStringLiteral("2010-01-15")},
         29,
         0,
         past,
         std::array<double, 3>{100, 0, 1}},
        {"custom plan within its limit",
         {QStringLiteral("--custom"), QStringLiteral("999,5000,0.25"), QStringLiteral("--today"),
          QStringLiteral("2009-03-20")},
         29,
         0,
         lastDay,
         std::array<double, 3>{999, 5000, 0.25}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = cli.run(
            QStringList{QStringLiteral("bill"), kEntry, QStringLiteral("--json")} + c.options);
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        const QJsonObject doc = parseJson(result.out).object();
        // The slot the program chose is checked before the fields, so a wrong plan shows as such.
        EXPECT_EQ(doc[u"plan"].toObject()[u"slot"].toInt(), c.slot);
        expectSummary(doc[u"summary"].toObject(),
                      engineSummary(c.slot, c.planType, c.today, c.custom));
    }
}

TEST(CliBill, WithoutPlanOptionBillsTheStoredChoice)
{
    QLocale::setDefault(QLocale::c());
    CliRunner cli;
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    const QStringList bill{QStringLiteral("bill"), kEntry, QStringLiteral("--json"),
                           QStringLiteral("--today"), QStringLiteral("2010-01-15")};
    // With neither --plan nor a stored choice, the command fails as a usage error, status 2.
    expectFailure(cli.run(bill), 2, QStringLiteral("no plan chosen"));

    // List index 0 is slot 0; the last index is the custom row with the stored box values.
    cli.setSetting(QStringLiteral("Plan3"), QStringLiteral("0"));
    // Stored index 0 selects slot 0.
    EXPECT_EQ(parseJson(cli.run(bill).out).object()[u"plan"].toObject()[u"slot"].toInt(), 0);
    // Index 29 with the three stored box values bills a custom plan of charge 400, limit 2048 and
    // rate 0.5.
    cli.setSetting(QStringLiteral("Plan3"), QStringLiteral("29"));
    cli.setSetting(QStringLiteral("nebPlanCharge"), QStringLiteral("400"));
    cli.setSetting(QStringLiteral("nebBandWidthLimit"), QStringLiteral("2048"));
    cli.setSetting(QStringLiteral("nebRsPerMB"), QStringLiteral("0.5"));
    const QJsonObject doc = parseJson(cli.run(bill).out).object();
    EXPECT_EQ(doc[u"plan"].toObject()[u"slot"].toInt(), 29);
    expectSummary(doc[u"summary"].toObject(),
                  engineSummary(29, 0, QDate(2010, 1, 15), std::array<double, 3>{400, 2048, 0.5}));
    // A stored index outside the list is no choice.
    cli.setSetting(QStringLiteral("Plan3"), QStringLiteral("30"));
    // Index 30 is past the 30 list entries, so it is treated as no choice at all.
    expectFailure(cli.run(bill), 2, QStringLiteral("no plan chosen"));
}

TEST(CliBill, PaceOfTheMonthInJsonAndText)
{
    QLocale::setDefault(QLocale::c());
    CliRunner cli;
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    // 1228.8 MB used by day 20 of 31 under slot 0 (1024 MB, 250 a month, 0.3 per excess MB).
    const QStringList bill{QStringLiteral("bill"),    kEntry,
                           QStringLiteral("--plan"),  QStringLiteral("0"),
                           QStringLiteral("--today"), QStringLiteral("2009-03-20")};
    const CliResult json = cli.run(bill + QStringList{QStringLiteral("--json")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject pace = parseJson(json.out).object()[u"pace"].toObject();
    // QJsonObject::keys returns its keys in sorted order, so the expected names are sorted before
    // comparing.
    QStringList names{
        u"daysInMonth"_s,   u"elapsedDays"_s,      u"remainingDays"_s,    u"usedMB"_s,
        u"limitMB"_s,       u"projectedMB"_s,      u"projectedPercent"_s, u"projectedExcessMB"_s,
        u"projectedBill"_s, u"dailyAllowanceMB"_s, u"onTrack"_s};
    names.sort();
    EXPECT_EQ(pace.keys(), names);
    // 1228.8 MB over 20 days projects to 1228.8 / 20 × 31 = 1904.64 MB, 186% of 1024. The excess
    // 880.64 MB at 0.3 adds 264.192 to 250, and 514.192 with 10.30% tax is 567.15. Already over
    // the limit, the allowance for the remaining 31 − 20 = 11 days is 0.
    const std::pair<const char *, double> figures[] = {
        {"daysInMonth", 31},       {"elapsedDays", 20},
        {"remainingDays", 11},     {"usedMB", 1228.8},
        {"limitMB", 1024},         {"projectedMB", 1904.64},
        {"projectedPercent", 186}, {"projectedExcessMB", 880.64},
        {"projectedBill", 567.15}, {"dailyAllowanceMB", 0}};
    for (const auto &[name, value] : figures)
        EXPECT_EQ(pace[QLatin1String(name)].toDouble(), value) << name;
    EXPECT_FALSE(pace[u"onTrack"].toBool());
    // Rounded as written: three decimals for MB at most.
    EXPECT_TRUE(json.out.contains("\"projectedMB\": 1904.64,")) << json.out.toStdString();

    const QString text = QString::fromUtf8(cli.run(bill).out).simplified();
    // The text prints MB with three decimals and the percent with two.
    EXPECT_TRUE(text.contains(QStringLiteral("Projection : 1904.640 MB by 31 Mar (186.00% of the "
                                             "limit), excess 880.640 MB, bill Rs. 567.15")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Daily allowance : 0.000 MB a day for the 11 "
                                             "remaining days; Over the limit already")))
        << text.toStdString();

    // An unlimited plan has no limit, percent or allowance: null, not 0.
    const QJsonObject unlimited =
        parseJson(cli.run({QStringLiteral("bill"), kEntry, QStringLiteral("--plan"),
                           QStringLiteral("2"), QStringLiteral("--json")})
                      .out)
            .object()[u"pace"]
            .toObject();
    // Plan 2 is unlimited: these three are null in the JSON, and the month still counts as on
    // track.
    for (const char *name : {"limitMB", "projectedPercent", "dailyAllowanceMB"})
        EXPECT_TRUE(unlimited[QLatin1String(name)].isNull()) << name;
    EXPECT_TRUE(unlimited[u"onTrack"].toBool());

    // A cache of no records whose name holds no month has no month to pace: "pace" is null.
    ASSERT_TRUE(bw::SaveFileData(cli.cacheFolder() + u"-unbilled-bob.cache2", QString(), true));
    // The cache is given by its full path, and the command succeeds.
    const CliResult none =
        cli.run({QStringLiteral("bill"), cli.cacheFolder() + u"-unbilled-bob.cache2",
                 QStringLiteral("--plan"), QStringLiteral("0"), QStringLiteral("--json")});
    ASSERT_EQ(none.status, 0) << none.err.toStdString();
    const QJsonObject noneDoc = parseJson(none.out).object();
    // The key is present with a null value, not left out.
    EXPECT_TRUE(noneDoc.contains(u"pace"));
    EXPECT_TRUE(noneDoc[u"pace"].isNull());
}

TEST(CliHistory, EveryMonthNewestFirstWithTheUnreadableListed)
{
    QLocale::setDefault(QLocale::c());
    CliRunner cli;
    // The same cache under two names and plain row text under a third, so the history has two
    // readable months and one unreadable one.
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"),
                     QStringLiteral("2009-04-billed-ann.cache2"));
    cli.installCache(QStringLiteral("march-2009.rows"),
                     QStringLiteral("2009-02-billed-john.cache2"));
    const QStringList history{QStringLiteral("history"), QStringLiteral("--plan"),
                              QStringLiteral("BBG 250"), QStringLiteral("--json")};
    const CliResult json = cli.run(history);
    // The unreadable file is named on standard error and makes the status 1; all are listed.
    EXPECT_EQ(json.status, 1);
    // The unreadable file is named on standard error by its file name.
    EXPECT_TRUE(json.err.contains(QStringLiteral("2009-02-billed-john.cache2")))
        << json.err.toStdString();
    const QJsonArray months = parseJson(json.out).array();
    ASSERT_EQ(months.size(), 3);
    // Newest first: April, then March, then the unreadable February entry.
    EXPECT_EQ(months[0].toObject()[u"entry"].toString(), QStringLiteral("2009-04-billed-ann"));
    EXPECT_EQ(months[2].toObject()[u"entry"].toString(), QStringLiteral("2009-02-billed-john"));
    // The unreadable month is listed with an error text in place of figures.
    EXPECT_TRUE(months[2].toObject()[u"error"].toString().contains(u"cannot be read"_s));

    const QJsonObject march = months[1].toObject();
    // QJsonObject::keys returns sorted keys, so the expected names are sorted too.
    QStringList names{u"entry"_s,   u"month"_s,    u"billType"_s,  u"user"_s,   u"phone"_s,
                      u"records"_s, u"totalKB"_s,  u"chargedKB"_s, u"usedMB"_s, u"limitMB"_s,
                      u"percent"_s, u"excessMB"_s, u"bill"_s};
    names.sort();
    EXPECT_EQ(march.keys(), names);
    EXPECT_EQ(march[u"month"].toString(), QStringLiteral("2009-03"));
    EXPECT_EQ(march[u"billType"].toString(), QStringLiteral("unbilled"));
    EXPECT_EQ(march[u"user"].toString(), QStringLiteral("john"));
    EXPECT_EQ(march[u"phone"].toString(), QString());
    EXPECT_EQ(march[u"records"].toInt(), 6);
    EXPECT_EQ(march[u"totalKB"].toInteger(), 1258291);
    // The figures of the bill command's summary, rounded: 120 %, 204.8 MB over, Rs. 343.52.
    EXPECT_EQ(march[u"usedMB"].toDouble(), 1228.8);
    // The limit, percent, excess and bill of slot 0 for this month, as computed in the worked bill
    // example.
    EXPECT_EQ(march[u"limitMB"].toDouble(), 1024);
    EXPECT_EQ(march[u"percent"].toDouble(), 120);
    EXPECT_EQ(march[u"excessMB"].toDouble(), 204.8);
    EXPECT_EQ(march[u"bill"].toDouble(), 343.52);

    // One user's months; the text table.
    const CliResult john =
        cli.run({QStringLiteral("history"), QStringLiteral("--plan"), QStringLiteral("0"),
                 QStringLiteral("--user"), QStringLiteral("ann")});
    // --user keeps only ann's month, so john's entries are absent from the table.
    EXPECT_EQ(john.status, 0) << john.err.toStdString();
    const QString text = QString::fromUtf8(john.out);
    // Columns as printed: 6 records, 1228.800 MB, then 738.565 (756291 KB / 1024), 1228.800,
    // 120.00%, 204.800 MB excess and a bill of 343.52.
    EXPECT_TRUE(text.simplified().contains(
        QStringLiteral("2009-04 billed ann 6 1228.800 738.565 1228.800 120.00 204.800 343.52")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("john")));
    // A phone line no cache has: status 0 and a message instead of an empty table.
    const CliResult nobody =
        cli.run({QStringLiteral("history"), QStringLiteral("--plan"), QStringLiteral("0"),
                 QStringLiteral("--phone"), QStringLiteral("0471234567")});
    EXPECT_EQ(nobody.status, 0);
    EXPECT_TRUE(nobody.out.startsWith("No cached months of the user or line given"));
}

// The custom plan takes only what the Summary tab's boxes take: stored values the boxes refuse
// give way to the boxes' defaults (as in the window), and --custom refuses them outright.
TEST(CliBill, CustomValuesAreThoseTheSummaryBoxesTake)
{
    QLocale::setDefault(QLocale::c());
    CliRunner cli;
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    const QStringList bill{QStringLiteral("bill"), kEntry, QStringLiteral("--json"),
                           QStringLiteral("--today"), QStringLiteral("2010-01-15")};
    // Slot 29, plan type 0 and the same date as the bill command, so only the three custom values
    // change.
    const auto summary = [](double charge, double limit, double rate) {
        return engineSummary(29, 0, QDate(2010, 1, 15), std::array<double, 3>{charge, limit, rate});
    };
    // The bill's texts (the bar shares pass through JSON's 15 digits).
    const auto expectBill = [](const QByteArray &json, const bw::SummaryDisplay &expected) {
        // Only the three plan texts and the final total are compared.
        const QJsonObject billed = parseJson(json).object()[u"summary"].toObject();
        EXPECT_EQ(billed[u"lblBandWidthLimit"].toString(), expected.lblBandWidthLimit);
        EXPECT_EQ(billed[u"lblPlanCharge"].toString(), expected.lblPlanCharge);
        EXPECT_EQ(billed[u"lblRsPerMB"].toString(), expected.lblRsPerMB);
        EXPECT_EQ(billed[u"lblBillTotalAndTax"].toString(), expected.lblBillTotalAndTax);
    };
    // Stored values the boxes refuse (negative, nan, inf) give way to the defaults 250, 1024 and
    // 0.2.
    cli.setSetting(QStringLiteral("Plan3"), QStringLiteral("29"));
    cli.setSetting(QStringLiteral("nebPlanCharge"), QStringLiteral("-5000"));
    cli.setSetting(QStringLiteral("nebBandWidthLimit"), QStringLiteral("nan"));
    cli.setSetting(QStringLiteral("nebRsPerMB"), QStringLiteral("inf"));
    expectBill(cli.run(bill).out, summary(250, 1024, 0.2));
    // Values too large for the boxes, or a rate of 10, fall back to the same defaults.
    cli.setSetting(QStringLiteral("nebPlanCharge"), QStringLiteral("1e308"));
    cli.setSetting(QStringLiteral("nebBandWidthLimit"), QStringLiteral("99999999999"));
    cli.setSetting(QStringLiteral("nebRsPerMB"), QStringLiteral("10"));
    expectBill(cli.run(bill).out, summary(250, 1024, 0.2));

    // The largest values the boxes hold are taken.
    const CliResult largest = cli.run(
        bill + QStringList{QStringLiteral("--custom"), QStringLiteral("99999,9999999999,9.99")});
    // 99999, 9999999999 and 9.99 are accepted as given.
    ASSERT_EQ(largest.status, 0) << largest.err.toStdString();
    expectBill(largest.out, summary(99999, 9999999999, 9.99));
    // Each is one step past what the boxes take: over the largest value, three decimals, negative,
    // nan or inf, an exponent, a leading plus, or an empty field. Given on the command line, each
    // fails with status 2.
    for (const char *refused : {"1e308,1024,0.2", "100000,1024,0.2", "250,10000000000,0.2",
                                "250,1024,10", "250,1024,0.125", "-1,1024,0.2", "nan,1024,0.2",
                                "inf,1024,0.2", "250,1e3,0.2", "+250,1024,0.2", "250,1024,"}) {
        SCOPED_TRACE(refused);
        expectFailure(
            cli.run(bill + QStringList{QStringLiteral("--custom"), QString::fromLatin1(refused)}),
            2, QStringLiteral("bad custom plan"));
    }
}

TEST(CliPlans, TheListOfTheSummaryTab)
{
    CliRunner cli;
    const CliResult json = cli.run({QStringLiteral("plans"), QStringLiteral("--json")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonArray plans = parseJson(json.out).array();
    // The JSON list must match PlanTable's list items one for one, in text and slot.
    const QList<bw::PlanListItem> items = bw::PlanTable().listItems();
    ASSERT_EQ(plans.size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(plans[i].toObject()[u"text"].toString(), items[i].text);
        EXPECT_EQ(plans[i].toObject()[u"slot"].toInt(), items[i].slot);
    }
    // The first entry's price is padded with leading spaces.
    EXPECT_EQ(plans[0].toObject()[u"text"].toString(), QStringLiteral("  250 - BBG 250"));
    EXPECT_EQ(plans.last().toObject()[u"text"].toString(), QStringLiteral("Custom/User entered"));
    // Entry 2 has no limit, shown as -1 in the JSON.
    EXPECT_EQ(plans[2].toObject()[u"limitMB"].toInt(), -1);

    const CliResult text = cli.run({QStringLiteral("plans")});
    ASSERT_EQ(text.status, 0);
    const QList<QByteArray> lines = text.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 31);
    EXPECT_TRUE(lines[1].contains("  250 - BBG 250 "));
    EXPECT_TRUE(lines[3].contains("Unlimited") && lines[3].contains("NA"));
}

TEST(CliErrors, ReportAndBillRefuseBadInput)
{
    CliRunner cli;
    cli.installCache(QStringLiteral("2009-03-unbilled-john.cache2"), kEntry + u".cache2");
    // A Total (KB) cell that is not a number.
    QString rows = fixtureRows();
    // The digit 0 becomes the letter O in one Total (KB) cell, and the error message must quote
    // the bad text 5O000.
    rows.replace(QStringLiteral("<TD>50000</TD><TD>50000</TD>"),
                 QStringLiteral("<TD>5O000</TD><TD>50000</TD>"));
    ASSERT_TRUE(bw::SaveFileData(cli.cacheFolder() + u"2009-03-billed-bad.cache2", rows, true));
    struct Case
    {
        QStringList arguments;
        int status;
        QString message;
    };
    const QString report = QStringLiteral("report");
    const QString bill = QStringLiteral("bill");
    const QString plan = QStringLiteral("--plan");
    // Status 2 for bad options (plan type, plan, custom values, dates, two outputs to "-"), status
    // 1 for unreadable or unparsable caches and outputs that cannot be written.
    const Case cases[] = {
        {{report, QStringLiteral("2009-03-billed-bad")}, 1, QStringLiteral("5O000")},
        {{report, kEntry, QStringLiteral("--plan-type"), QStringLiteral("3")},
         2,
         QStringLiteral("bad plan type '3'")},
        {{report, kEntry, QStringLiteral("--plan-type"), QStringLiteral("one")},
         2,
         QStringLiteral("bad plan type")},
        {{report, kEntry, QStringLiteral("--html"), QStringLiteral("-"), QStringLiteral("--csv"),
          QStringLiteral("-")},
         2,
         QStringLiteral("only one output")},
        {{report, kEntry, QStringLiteral("--csv"), cli.path(QStringLiteral("none/x.csv"))},
         1,
         QStringLiteral("x.csv: cannot write: No such file or directory")},
        {{report, kEntry, QStringLiteral("--json"), cli.path(QStringLiteral("none/x.json"))},
         1,
         QStringLiteral("cannot write")},
        {{report, bw::test::dataPath(QStringLiteral("cli/march-2009.rows"))},
         1,
         QStringLiteral("does not decipher to row text")},
        {{bill, kEntry, plan, QStringLiteral("BBG 251")},
         2,
         QStringLiteral("no plan named 'BBG 251'")},
        {{bill, kEntry, plan, QStringLiteral("30")}, 2, QStringLiteral("no plan named '30'")},
        {{bill, kEntry, plan, QStringLiteral("0"), QStringLiteral("--custom"),
          QStringLiteral("1,2,3")},
         2,
         QStringLiteral("not both")},
        {{bill, kEntry, QStringLiteral("--custom"), QStringLiteral("250,1024")},
         2,
         QStringLiteral("bad custom plan")},
        {{bill, kEntry, QStringLiteral("--custom"), QStringLiteral("250,-1,0.2")},
         2,
         QStringLiteral("bad custom plan")},
        {{bill, kEntry, plan, QStringLiteral("0"), QStringLiteral("--today"),
          QStringLiteral("2009-02-30")},
         2,
         QStringLiteral("bad date '2009-02-30'")},
        {{bill, kEntry, plan, QStringLiteral("0"), QStringLiteral("--today"),
          QStringLiteral("20-03-2009")},
         2,
         QStringLiteral("bad date")},
        {{bill, QStringLiteral("2009-03-billed-bad"), plan, QStringLiteral("0")},
         1,
         QStringLiteral("5O000")},
        {{bill, QStringLiteral("nothing-here"), plan, QStringLiteral("0")},
         1,
         QStringLiteral("no cache entry or file named nothing-here")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // Each case's arguments are in its trace.
        expectFailure(cli.run(c.arguments), c.status, c.message);
    }
}

TEST(CliMonths, JsonKeepsAnyTextIntact)
{
    // Quotes, a backslash, control characters and a Latin-1 letter in a record, and a user id
    // that the cache writer had to encode: the JSON stays valid and gives the texts back.
    const QString from = QStringLiteral("01-04-2009 10:00:00 \"x\" \\ \u00e9\t\u0001");
    // The newest record's cells as the log reader stores page text: HTML-escaped.
    const QString rows = QStringLiteral("<TR><TD>") + from +
                         QStringLiteral("</TD><TD>01-04-2009 11:00:00</TD><TD>1</TD><TD>2</TD>"
                                        "<TD>3</TD><TD>3</TD></TR>"
                                        "<TR><TD>02-04-2009 10:00:00 &lt;b&gt;AT&amp;T&lt;/b&gt;"
                                        "</TD><TD>02-04-2009 11:00:00</TD><TD>1</TD>"
                                        "<TD>2</TD><TD>3</TD><TD>3</TD></TR>");
    CliRunner cli;
    // An accented letter, a slash and quotes in the user id, so the name cacheFileName writes must
    // be decoded back to this exact text.
    const QString user = QStringLiteral("jos\u00e9/\"x\"");
    ASSERT_TRUE(bw::SaveFileData(
        cli.cacheFolder() + bw::cacheFileName(QStringLiteral("2009-04"), false, user), rows, true));
    const CliResult result = cli.run({QStringLiteral("months"), QStringLiteral("--json")});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const QJsonObject month = parseJson(result.out).array()[0].toObject();
    EXPECT_EQ(month[u"userId"].toString(), user);
    EXPECT_EQ(month[u"first"].toString(), from);
    // HTML escapes in the second record come back as the plain text a reader sees.
    EXPECT_EQ(month[u"last"].toString(), QStringLiteral("02-04-2009 10:00:00 <b>AT&T</b>"));

    // The report's records give the texts a reader sees as well.
    ASSERT_TRUE(bw::SaveFileData(
        cli.cacheFolder() + QStringLiteral("2009-05-billed-ann.cache2"),
        QStringLiteral(
            "<TR><TD>01-05-2009 10:00:00</TD><TD>01-05-2009 11:00:00</TD>"
            "<TD>1 &lt;up&gt; &amp; &quot;2&quot;</TD><TD>2</TD><TD>3</TD><TD>3</TD></TR>"),
        true));
    const CliResult report =
        cli.run({QStringLiteral("report"), QStringLiteral("2009-05-billed-ann"),
                 QStringLiteral("--json"), QStringLiteral("-")});
    ASSERT_EQ(report.status, 0) << report.err.toStdString();
    const QJsonObject record = parseJson(report.out).object()[u"records"].toArray()[0].toObject();
    // Escapes in a report's cells are undone as well, and the upload cell stays text rather than a
    // number.
    EXPECT_EQ(record[u"uploadKB"].toString(), QStringLiteral("1 <up> & \"2\""));
}
