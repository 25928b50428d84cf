/*
 * Starts the bandwatch-cli program as a child process inside a temporary home whose data and
 * config folders hold its caches and settings. It feeds the program standard input and collects
 * its output, error text and exit status. The helpers copy fixtures into the cache folder, write
 * the settings file the program reads, and read or write files, reporting problems as gtest
 * failures rather than exceptions.
 */
#include "clirunner.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

namespace bw::test {

CliRunner::CliRunner()
{
    // Creating the temporary folder can fail; EXPECT lets the test go on, and later paths inside
    // it then fail on their own.
    EXPECT_TRUE(m_home.isValid());
}

CliResult CliRunner::run(const QStringList &arguments, const QString &standardOutputFile,
                         const QByteArray &input, int timeoutMs) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and both XDG folders point into m_home, the same folders cacheFolder and setSetting
    // write to, so the program never sees the user's real caches or settings.
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    // Numbers and month names as the C locale writes them.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // Removing the display variables makes a program that needs a GUI platform fail here instead
    // of opening windows.
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program must not need a display
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    // Relative paths in arguments resolve inside the temporary home.
    process.setWorkingDirectory(m_home.path());
    if (!standardOutputFile.isEmpty())
        process.setStandardOutputFile(standardOutputFile, QIODevice::Append);
    process.start(QStringLiteral(BW_CLI_PROGRAM), arguments);
    CliResult result;
    const bool started = process.waitForStarted(10000);
    if (started) {
        // The input is queued once the process has started; closeWriteChannel then gives the
        // program end of file, so reading standard input to the end terminates.
        process.write(input); // written while it is waited for
        process.closeWriteChannel();
    }
    // If the program does not start within 10 seconds or does not finish within timeoutMs, it is
    // killed and waited for so that no process outlives the test, and the default result with
    // status -1 and empty output is returned.
    if (!started || !process.waitForFinished(timeoutMs)) {
        ADD_FAILURE() << "bandwatch-cli did not run: " << process.errorString().toStdString();
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    // A crash gives status -1, since exitCode has no meaning for an abnormal exit.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

QString CliRunner::cacheFolder() const
{
    const QString folder = m_home.filePath(QStringLiteral("data/bandwatch"));
    // mkpath runs on each call, so tests can write files into the folder before the program has
    // ever run.
    QDir().mkpath(folder);
    return folder + u'/';
}

QString CliRunner::installCache(const QString &fixture, const QString &fileName) const
{
    const QString target = cacheFolder() + fileName;
    // Removed first because QFile::copy does not overwrite an existing target.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(dataPath(QStringLiteral("cli/") + fixture), target))
        << fixture.toStdString();
    // Owner read and write is set whatever the fixture's mode, so the copy can later be rewritten
    // or removed.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

void CliRunner::setSetting(const QString &key, const QString &value) const
{
    // The file lies under the config folder that run passes as XDG_CONFIG_HOME.
    QSettings settings(m_home.filePath(QStringLiteral("config/bandwatch/bandwatch.conf")),
                       QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("ScreenSettings"));
    settings.setValue(key, value);
    settings.endGroup();
    // sync writes the file now, before the next run starts the program.
    settings.sync();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        // On failure the empty result makes the caller's byte comparison fail as well, after the
        // reason is recorded.
        return {};
    }
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from writeFile; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

} // namespace bw::test
