/*
 * Tests the report cache files: reading and saving text with or without the XOR cipher, building
 * file names from month, bill type, user id and optional phone line, parsing those names back,
 * listing entries and finding the per-user folder. Each test gets a fresh temporary directory from
 * the fixture, and SetUp empties the shared message recorder so message counts reflect that test
 * alone. The failure tests force a write error with a file size limit or a read-only folder, then
 * check that the old file survives and no temporary file is left.
 */
#include "cachefiles.h"
#include "clsasmxor.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace bw;
using namespace Qt::StringLiterals;

namespace {

// An unopenable file yields an empty array, so a missing file compares equal to an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

class CacheFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An assertion in SetUp stops the test before it can write outside a valid temporary
        // directory.
        ASSERT_TRUE(m_dir.isValid());
        // The recorder outlives single tests, so messages from an earlier test would otherwise be
        // counted here.
        test::recorder().clear();
    }
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // QTemporaryDir deletes itself and its contents when the fixture is destroyed, so no test sees
    // another's files.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CacheFiles, ReadsAFileWrittenByteForByteAsDescribed)
{
    // The fixture was written by an independent script: byte i = char i XOR key[i mod 11].
    const QString plain =
        QString::fromLatin1(readAll(test::dataPath(QStringLiteral("report/rows-plain.txt"))));
    // Without this, a fixture that failed to load would read as empty and compare equal to an
    // unreadable cache file.
    ASSERT_FALSE(plain.isEmpty());
    QString error;
    EXPECT_EQ(ReadFileData(test::dataPath(QStringLiteral("report/2009-03-billed-john.cache2")),
                           true, &error),
              plain);
    EXPECT_TRUE(error.isEmpty());

    // And writing the same text gives the same bytes.
    ASSERT_TRUE(SaveFileData(path("out.cache2"), plain, true));
    // Equal bytes show the writer uses the same key and one byte per character as the script that
    // made the fixture.
    EXPECT_EQ(readAll(path("out.cache2")),
              readAll(test::dataPath(QStringLiteral("report/2009-03-billed-john.cache2"))));
    EXPECT_TRUE(test::recorder().isEmpty());
}

TEST_F(CacheFiles, RoundTrips)
{
    const QString rows =
        QStringLiteral("<TR><TD>05-03-2008 10:22:11</TD><TD>x &amp; y</TD><TD>1</TD>"
                       "<TD>2</TD><TD>3</TD><TD>3</TD></TR>caf\u00e9");
    for (const bool encipher : {true, false}) {
        ASSERT_TRUE(SaveFileData(path("a.cache2"), rows, encipher));
        // The text ends in U+00E9, one character and one Latin-1 byte; UTF-8 would write two bytes
        // there and break this equality.
        EXPECT_EQ(readAll(path("a.cache2")).size(), rows.size()); // one byte per character
        EXPECT_EQ(ReadFileData(path("a.cache2"), encipher), rows);
    }
    // The last loop pass saved without the cipher, so the raw file must equal the Latin-1 bytes of
    // the text.
    EXPECT_EQ(readAll(path("a.cache2")), rows.toLatin1()); // not enciphered: plain Latin-1

    // Empty text: a file of length 0, read back as empty text.
    ASSERT_TRUE(SaveFileData(path("empty.cache2"), QString(), true));
    // Empty text still creates the file rather than skipping the write.
    EXPECT_TRUE(QFileInfo::exists(path("empty.cache2")));
    EXPECT_EQ(QFileInfo(path("empty.cache2")).size(), 0);
    EXPECT_EQ(ReadFileData(path("empty.cache2"), true), QString());

    // Saving again replaces the whole file, also with shorter text.
    ASSERT_TRUE(SaveFileData(path("a.cache2"), QStringLiteral("short"), true));
    EXPECT_EQ(ReadFileData(path("a.cache2"), true), u"short");
    EXPECT_TRUE(test::recorder().isEmpty());
}

TEST_F(CacheFiles, MissingOrUnnamedFileIsEmptyWithoutError)
{
    // Starting with a non-empty error checks that the reader clears it, not merely leaves it
    // alone.
    QString error = QStringLiteral("stale");
    EXPECT_EQ(ReadFileData(path("missing.cache2"), true, &error), QString());
    EXPECT_TRUE(error.isEmpty());
    // An empty path is handled like a missing file, not as an error.
    EXPECT_EQ(ReadFileData(QString(), true, &error), QString());
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(CacheFiles, UnreadableFileReportsToTheCaller)
{
    // A folder in place of the file cannot be read as one.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.cache2")));
    QString error;
    EXPECT_EQ(ReadFileData(path("folder.cache2"), true, &error), QString());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(error.contains(u"folder.cache2")) << error.toStdString();
    // The reader reports only through the error string and shows no message itself.
    EXPECT_TRUE(test::recorder().isEmpty()); // the caller decides what to show
}

TEST_F(CacheFiles, WriteFailingMidwayKeepsTheOldFileAndShowsTheError)
{
    const QString file = path("2009-03-billed-john.cache2");
    ASSERT_TRUE(SaveFileData(file, QStringLiteral("old rows"), true));

    // A file size limit makes the write fail part of the way through (also for root).
    std::signal(SIGXFSZ, SIG_IGN);
    // The current limit is kept so it can be put back once the failing save is done.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // 100000 characters make 100000 bytes, far over 4096, so the write fails with EFBIG; SIGXFSZ
    // is ignored so the process is not killed instead.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool savedOk = SaveFileData(file, QString(100000, u'x'), true);
    // Restored before any ASSERT, since a failed ASSERT returns at once and would leave the limit
    // on for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(savedOk);
    ASSERT_EQ(test::recorder().messages().size(), 1);
    const Message &shown = test::recorder().last();
    // The message has no title and a single Ok button.
    EXPECT_TRUE(shown.title.isEmpty());
    EXPECT_EQ(shown.buttons, MsgButtons::Ok);
    EXPECT_TRUE(shown.text.contains(u"john.cache2")) << shown.text.toStdString();
    // The system's reason, not "Unknown error".
    EXPECT_TRUE(shown.text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << shown.text.toStdString();
    // The old text survives, so the new content never replaced the file.
    EXPECT_EQ(ReadFileData(file, true), u"old rows");
    // Hidden entries are listed too, so a leftover dot-named temporary file would also fail this
    // check.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("2009-03-billed-john.cache2")}); // no leftovers
}

TEST_F(CacheFiles, UnwritableFolderKeepsTheOldFileAndShowsTheError)
{
    const QString folder = path("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/2009-03-billed-john.cache2");
    ASSERT_TRUE(SaveFileData(file, QStringLiteral("old rows"), true));

    // The atomic save cannot create its temporary file next to the old one. Root ignores the
    // permissions; a file standing where the folder should be serves there.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // When running as root the folder stays writable despite the mode, so the real writability
    // decides the target.
    const bool permissionsHold = !QFileInfo(folder).isWritable();
    // In the fallback the target's parent is a regular file, so no file can be created under it
    // whatever the permissions.
    const QString target =
        permissionsHold ? file : path("notafolder") + QStringLiteral("/x.cache2");
    if (!permissionsHold) {
        // Opening for writing creates the empty blocking file; it closes when this scope ends.
        QFile blocker(path("notafolder"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(SaveFileData(target, QStringLiteral("new rows"), true));
    // Write permission comes back so the temporary directory can delete the folder afterwards.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ASSERT_EQ(test::recorder().messages().size(), 1);
    EXPECT_TRUE(test::recorder().last().text.contains(u".cache2"));
    EXPECT_EQ(ReadFileData(file, true), u"old rows");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("2009-03-billed-john.cache2")});
}

TEST_F(CacheFiles, FileNames)
{
    struct Case
    {
        const char16_t *month;
        bool unbilled;
        const char16_t *user;
        const char16_t *name;
    };
    // Characters such as "/", "\", ":", "*", control characters and "%" become "%" plus two
    // upper-case hex digits, while "-", "@", "." and non-ASCII letters stay; e.g.
    // "../../etc/passwd" gives "..%2F..%2Fetc%2Fpasswd", which cannot leave the folder. The month
    // is encoded the same way, and an empty month leaves a leading "-".
    const Case cases[] = {
        {u"2009-03", false, u"john", u"2009-03-billed-john.cache2"},
        {u"2009-03", true, u"john", u"2009-03-unbilled-john.cache2"},
        {u"", false, u"john", u"-billed-john.cache2"},
        {u"2009-04", false, u"mary-ann", u"2009-04-billed-mary-ann.cache2"},
        {u"2009-04", false, u"j.doe@example.com", u"2009-04-billed-j.doe@example.com.cache2"},
        {u"2009-04", false, u"../../etc/passwd", u"2009-04-billed-..%2F..%2Fetc%2Fpasswd.cache2"},
        {u"2009-04", false, u"a\\b:c*d?e\"f<g>h|i%j",
         u"2009-04-billed-a%5Cb%3Ac%2Ad%3Fe%22f%3Cg%3Eh%7Ci%25j.cache2"},
        {u"2009-04", false, u"tab\there\n", u"2009-04-billed-tab%09here%0A.cache2"},
        {u"2009/../04", false, u"x", u"2009%2F..%2F04-billed-x.cache2"},
        {u"2009-04", false, u"J\u00f6rg", u"2009-04-billed-J\u00f6rg.cache2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            cacheFileName(QString::fromUtf16(c.month), c.unbilled, QString::fromUtf16(c.user)),
            QString::fromUtf16(c.name));
}

TEST_F(CacheFiles, PhoneLineNamesAndTheirParsing)
{
    struct Case
    {
        const char16_t *month;
        bool unbilled;
        const char16_t *user;
        const char16_t *line;
        const char16_t *name;
    };
    // The line ends at the first "-" after "@", so "-" and "@" are encoded inside it; the user
    // id keeps both.
    const Case cases[] = {
        {u"2026-03", true, u"duo", u"04842223344", u"2026-03-unbilled@04842223344-duo.cache2"},
        {u"2026-03", false, u"a-b@c", u"0484-222 33", u"2026-03-billed@0484%2D222 33-a-b@c.cache2"},
        {u"2026-03", true, u"x", u"1@2/3", u"2026-03-unbilled@1%402%2F3-x.cache2"},
        {u"", true, u"x", u"9", u"-unbilled@9-x.cache2"},
    };
    for (const Case &c : cases) {
        const QString name = cacheFileName(QString::fromUtf16(c.month), c.unbilled,
                                           QString::fromUtf16(c.user), QString::fromUtf16(c.line));
        EXPECT_EQ(name, QString::fromUtf16(c.name));
        // Parsing takes the entry without its extension; e.g. "2026-03-billed@0484%2D222 33-a-b@c"
        // gives line "0484-222 33", decoded, and user id "a-b@c", everything after the first "-"
        // that follows "@".
        const CacheEntryParts parts = parseCacheEntry(name.chopped(kCacheExtension.size()));
        EXPECT_TRUE(parts.named);
        EXPECT_EQ(parts.month, QString::fromUtf16(c.month));
        EXPECT_EQ(parts.billType, c.unbilled ? u"unbilled"_s : u"billed"_s);
        EXPECT_EQ(parts.line, QString::fromUtf16(c.line));
        EXPECT_EQ(parts.userId, QString::fromUtf16(c.user));
    }

    // Names without a line parse as before, whatever the user id holds; no user id makes an old
    // name look like a line's.
    for (const char16_t *user : {u"john", u"mary-ann", u"x@y-z", u"@1-2"}) {
        // 7 is the length of ".cache2".
        const QString entry =
            cacheFileName(u"2009-03"_s, true, QString::fromUtf16(user)).chopped(7);
        const CacheEntryParts parts = parseCacheEntry(entry);
        EXPECT_TRUE(parts.named);
        EXPECT_EQ(parts.line, QString());
        EXPECT_EQ(parts.userId, QString::fromUtf16(user));
        EXPECT_EQ(monthKeyOfCacheEntry(entry), entry.left(entry.lastIndexOf(u'-')));
    }
    // A name without the month and bill-type pattern is not marked as named.
    EXPECT_FALSE(parseCacheEntry(u"notes"_s).named);
    // For a line entry the key is month and bill type, a space, then the decoded line, with the
    // user id dropped.
    EXPECT_EQ(monthKeyOfCacheEntry(u"2026-03-unbilled@04842223344-duo"_s),
              u"2026-03-unbilled 04842223344"_s);
}

TEST_F(CacheFiles, EntryPathFindsTheFileTheListShows)
{
    // The trailing "/" matches the form cacheFolder returns.
    const QString folder = m_dir.path() + u'/';
    // The upper-case extension checks that listing strips the extension whatever its case.
    ASSERT_TRUE(SaveFileData(folder + u"2009-03-billed-john.CACHE2", u"rows"_s, true));
    ASSERT_TRUE(SaveFileData(folder + u"2009-04-billed-john.cache2", u"rows"_s, true));
    EXPECT_EQ(cacheEntries(folder),
              (QStringList{u"2009-03-billed-john"_s, u"2009-04-billed-john"_s}));
    for (const QString &entry : cacheEntries(folder)) {
        // The path must point at the file as it lies on disk, including the upper-case extension
        // of the first entry.
        const QString path = cacheEntryPath(folder, entry);
        EXPECT_FALSE(path.isEmpty()) << entry.toStdString();
        EXPECT_EQ(ReadFileData(path, true), u"rows"_s);
    }
    // The entry itself must match in case; a missing one gives no path.
    EXPECT_EQ(cacheEntryPath(folder, u"2009-03-BILLED-john"_s), QString());
    EXPECT_EQ(cacheEntryPath(folder, u"2009-05-billed-john"_s), QString());
}

TEST_F(CacheFiles, CacheFolderIsThePerUserDataFolder)
{
    // The folder exists once the call returns, as the isDir check below requires.
    const QString folder = cacheFolder();
    EXPECT_TRUE(folder.endsWith(u'/'));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Comparing absolute paths ignores the trailing "/" that cacheFolder adds.
    EXPECT_EQ(QDir(folder).absolutePath(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                  .absolutePath());
}
