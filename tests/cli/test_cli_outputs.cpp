// bandwatch-cli's outputs: "-" is standard output for every output option, a named pipe is
// written to its reader, a link's file is replaced and the link stays, a device stays a device;
// standard output on a full disk fails every command with the reason.
#include "clirunner.h"
#include "testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using bw::test::CliResult;
using bw::test::CliRunner;
using bw::test::readFile;

namespace {

using namespace Qt::StringLiterals;

const QString kEntry = u"2009-03-unbilled-john"_s;

mode_t modeOf(const QString &path)
{
    struct stat st = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode;
}

// One output option of each command that writes files: the arguments before the file name,
// the option, and (for encrypt) the argument after it.
struct Output
{
    QStringList before;
    QString option;
};

QList<Output> outputs(const CliRunner &cli)
{
    const QString rows = cli.path(u"rows.txt"_s);
    return {
        {{u"report"_s, kEntry, u"--plan-type"_s, u"1"_s}, u"--html"_s},
        {{u"report"_s, kEntry}, u"--csv"_s},
        {{u"report"_s, kEntry}, u"--json"_s},
        {{u"decrypt"_s, kEntry}, u"-o"_s},
        {{u"encrypt"_s, rows}, u"--output"_s},
    };
}

class CliOutputs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cli.installCache(u"2009-03-unbilled-john.cache2"_s, kEntry + u".cache2");
        bw::test::writeFile(cli.path(u"rows.txt"_s),
                            readFile(bw::test::dataPath(u"cli/march-2009.rows"_s)));
    }
    // What the output gives in a plain new file.
    QByteArray expected(const Output &output, const QString &name)
    {
        const QString file = cli.path(name);
        const CliResult result = cli.run(output.before + QStringList{output.option, file});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_FALSE(readFile(file).isEmpty());
        return readFile(file);
    }

    CliRunner cli;
};

TEST_F(CliOutputs, DashIsStandardOutputForEveryOutputOption)
{
    int n = 0;
    for (const Output &output : outputs(cli)) {
        SCOPED_TRACE((output.before + QStringList{output.option}).join(u' ').toStdString());
        const QByteArray bytes = expected(output, u"plain%1"_s.arg(++n));
        const CliResult result = cli.run(output.before + QStringList{output.option, u"-"_s});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, bytes);
        EXPECT_FALSE(QFile::exists(cli.path(u"-"_s)));
    }
}

TEST_F(CliOutputs, PipeLinkAndDeviceStayWhatTheyAre)
{
    const bool root = ::geteuid() == 0;
    int n = 0;
    for (const Output &output : outputs(cli)) {
        SCOPED_TRACE((output.before + QStringList{output.option}).join(u' ').toStdString());
        ++n;
        const QByteArray bytes = expected(output, u"plain%1"_s.arg(n));

        // A named pipe: the test reads what the program writes.
        const QString fifo = cli.path(u"fifo%1"_s.arg(n));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        auto reader = std::async(std::launch::async, [fifo] { return readFile(fifo); });
        const CliResult toFifo = cli.run(output.before + QStringList{output.option, fifo});
        EXPECT_EQ(toFifo.status, 0) << toFifo.err.toStdString();
        EXPECT_EQ(reader.get(), bytes);
        EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));

        // A link to an older file: the file is replaced, the link stays.
        const QString real = cli.path(u"real%1"_s.arg(n));
        const QString link = cli.path(u"link%1"_s.arg(n));
        bw::test::writeFile(real, "older content");
        ASSERT_TRUE(QFile::link(real, link));
        const CliResult toLink = cli.run(output.before + QStringList{output.option, link});
        EXPECT_EQ(toLink.status, 0) << toLink.err.toStdString();
        EXPECT_TRUE(S_ISLNK(modeOf(link)));
        EXPECT_EQ(readFile(real), bytes);

        // Private device nodes with the numbers of /dev/null and /dev/full.
        if (!root)
            continue;
        const QString null = cli.path(u"null%1"_s.arg(n));
        const QString full = cli.path(u"full%1"_s.arg(n));
        ASSERT_EQ(::mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)), 0)
            << std::strerror(errno);
        ASSERT_EQ(::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
        const CliResult toNull = cli.run(output.before + QStringList{output.option, null});
        EXPECT_EQ(toNull.status, 0) << toNull.err.toStdString();
        EXPECT_TRUE(S_ISCHR(modeOf(null)));
        const CliResult toFull = cli.run(output.before + QStringList{output.option, full});
        EXPECT_EQ(toFull.status, 1);
        EXPECT_TRUE(toFull.err.contains(u"No space left on device"_s)) << toFull.err.toStdString();
        EXPECT_TRUE(S_ISCHR(modeOf(full)));
    }
    if (!root)
        GTEST_SKIP() << "device nodes need root; pipes and links were tested";
}

TEST_F(CliOutputs, StandardOutputOnAFullDiskFailsEveryCommandWithTheReason)
{
    const QList<QStringList> commands = {
        {u"--help"_s},
        {u"--version"_s},
        {u"months"_s},
        {u"months"_s, u"--json"_s},
        {u"plans"_s},
        {u"report"_s, kEntry},
        {u"report"_s, kEntry, u"--json"_s, u"-"_s},
        {u"report"_s, kEntry, u"--csv"_s, u"-"_s},
        {u"bill"_s, kEntry, u"--plan"_s, u"BBG 250"_s, u"--today"_s, u"2009-03-20"_s},
        {u"bill"_s, kEntry, u"--plan"_s, u"BBG 250"_s, u"--json"_s},
        {u"decrypt"_s, kEntry},
        {u"encrypt"_s, cli.path(u"rows.txt"_s)},
        {u"report"_s, u"--help"_s},
    };
    for (const QStringList &arguments : commands) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CliResult result = cli.run(arguments, u"/dev/full"_s);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.contains(u"cannot write to standard output: No space left on "
                                        "device"_s))
            << result.err.toStdString();
    }
}

} // namespace
