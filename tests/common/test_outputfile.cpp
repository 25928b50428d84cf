// Outputs never destroy what their name stands for: a regular file is replaced whole, a link's
// file is replaced and the link stays, a pipe or device is written and stays what it is; the
// program's own files and folders are the user's alone whatever the umask.
#include "outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bw {
namespace {

using namespace Qt::StringLiterals;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString &path)
{
    struct stat st = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode;
}

// Sets the umask for one test and puts the previous one back.
class UmaskGuard final
{
public:
    explicit UmaskGuard(mode_t mask)
        : m_saved(::umask(mask))
    {}
    ~UmaskGuard() { ::umask(m_saved); }

private:
    mode_t m_saved;
};

class OutputFiles : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
    UmaskGuard m_umask{022};
};

TEST_F(OutputFiles, RegularFileIsReplacedWholeAndKeepsItsPermissions)
{
    const QString file = path("report.csv");
    QString error;
    ASSERT_TRUE(writeOutputFile(file, "first", FileAccess::Usual, &error)) << error.toStdString();
    EXPECT_EQ(modeOf(file) & 0777, 0644u); // a new file: what the umask gives
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0664), 0);

    ASSERT_TRUE(writeOutputFile(file, "second", FileAccess::Usual, &error));
    EXPECT_EQ(readAll(file), "second");
    EXPECT_EQ(modeOf(file) & 0777, 0664u);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"report.csv"_s}); // no temporary file left

    // A folder is refused by name.
    EXPECT_FALSE(writeOutputFile(m_dir.path(), "x", FileAccess::Usual, &error));
    EXPECT_EQ(error, u"Is a folder");
}

TEST_F(OutputFiles, SymlinkStaysAndTheFileItNamesChanges)
{
    const QString target = path("real.htm");
    const QString link = path("link.htm");
    ASSERT_TRUE(writeOutputFile(target, "old", FileAccess::Usual));
    ASSERT_TRUE(QFile::link(u"real.htm"_s, link)); // relative, as ln -s makes it
    const QString chained = path("chain.htm");
    ASSERT_TRUE(QFile::link(link, chained));

    ASSERT_TRUE(writeOutputFile(chained, "new", FileAccess::Usual));
    EXPECT_TRUE(S_ISLNK(modeOf(link)));
    EXPECT_TRUE(S_ISLNK(modeOf(chained)));
    EXPECT_TRUE(S_ISREG(modeOf(target)));
    EXPECT_EQ(readAll(target), "new");

    // A dangling link names the file to create.
    const QString dangling = path("dangling.htm");
    ASSERT_TRUE(QFile::link(path("created.htm"), dangling));
    ASSERT_TRUE(writeOutputFile(dangling, "made", FileAccess::Usual));
    EXPECT_TRUE(S_ISLNK(modeOf(dangling)));
    EXPECT_EQ(readAll(path("created.htm")), "made");
}

TEST_F(OutputFiles, NamedPipeIsWrittenToItsReader)
{
    const QString fifo = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray bytes(200000, 'r'); // more than a pipe holds at once
    // The reader opens the pipe as the writer does; each waits for the other.
    auto reader = std::async(std::launch::async, [fifo] { return readAll(fifo); });
    QString error;
    EXPECT_TRUE(writeOutputFile(fifo, bytes, FileAccess::Private, &error)) << error.toStdString();
    EXPECT_EQ(reader.get(), bytes);
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
    EXPECT_EQ(modeOf(fifo) & 0777, 0600u);
}

TEST_F(OutputFiles, CharacterDeviceIsWrittenNotReplaced)
{
    // A private device node, so that no system device is at stake: the numbers of /dev/null
    // and /dev/full.
    const QString null = path("null");
    const QString full = path("full");
    if (::mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make device nodes here (needs root): " << std::strerror(errno);

    QString error;
    EXPECT_TRUE(writeOutputFile(null, QByteArray(5000, 'n'), FileAccess::Usual, &error))
        << error.toStdString();
    EXPECT_TRUE(S_ISCHR(modeOf(null)));

    EXPECT_FALSE(writeOutputFile(full, "x", FileAccess::Usual, &error));
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_TRUE(S_ISCHR(modeOf(full)));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST_F(OutputFiles, FileTooLargeSaysSoAndKeepsThePreviousFile)
{
    const QString file = path("big.cache2");
    ASSERT_TRUE(writeOutputFile(file, "previous", FileAccess::Usual));
    // In a child process: the size limit is the process's own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        QString error;
        const bool ok = writeOutputFile(file, QByteArray(100000, 'x'), FileAccess::Usual, &error);
        const bool said = error == QString::fromLocal8Bit(std::strerror(EFBIG));
        ::_exit(ok ? 2 : said ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: written anyway, 3: another reason";
    EXPECT_EQ(readAll(file), "previous");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(OutputFiles, PrivateFilesAndFoldersAreTheUsersAloneUnderUmask022)
{
    // New ones...
    const QString folder = path("data/bandwatch");
    ASSERT_TRUE(makePrivateFolder(folder));
    EXPECT_EQ(modeOf(folder) & 0777, 0700u);
    EXPECT_EQ(modeOf(path("data")) & 0777, 0755u); // parents are not ours to close
    const QString file = folder + u"/2009-03-billed-john.cache2"_s;
    ASSERT_TRUE(writeOutputFile(file, "rows", FileAccess::Private));
    EXPECT_EQ(modeOf(file) & 0777, 0600u);

    // ...and older ones, tightened when written.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_TRUE(makePrivateFolder(folder));
    ASSERT_TRUE(writeOutputFile(file, "more rows", FileAccess::Private));
    EXPECT_EQ(modeOf(folder) & 0777, 0700u);
    EXPECT_EQ(modeOf(file) & 0777, 0600u);

    // Settings written by QSettings: the folder it creates and the file it writes.
    const QString conf = path("config/bandwatch/bandwatch.conf");
    for (int round = 0; round < 2; ++round) {
        QSettings store(conf, QSettings::IniFormat);
        store.setValue(u"ScreenSettings/txtUserName"_s, round);
        ASSERT_TRUE(syncPrivately(store));
        EXPECT_EQ(modeOf(path("config/bandwatch")) & 0777, 0700u);
        EXPECT_EQ(modeOf(conf) & 0777, 0600u);
        ::chmod(QFile::encodeName(conf).constData(), 0644);
    }
}

} // namespace
} // namespace bw
