// The bandwatch program as a process: a termination request (SIGTERM from the system, SIGINT
// from a terminal, SIGHUP at logout) ends it as its Close button does.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

struct ProgramRun
{
    QTemporaryDir home;
    QProcess process;

    QString tempFolder() const { return home.filePath(QStringLiteral("tmp")); }
    QString settingsFile() const
    {
        return home.filePath(QStringLiteral("config/bandwatch/bandwatch.conf"));
    }
    QStringList temporaryFolders() const
    {
        return QDir(tempFolder())
            .entryList({QStringLiteral("bandwatch-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Starts the program in this run's own home and waits until its window is on screen.
    bool start()
    {
        prepare();
        launch();
        if (!process.waitForStarted(10000))
            return false;
        QByteArray out;
        while (!out.contains("main window shown")) {
            if (!process.waitForReadyRead(60000))
                return false;
            out += process.readAllStandardOutput();
        }
        return true;
    }

    void prepare(const QString &badKey = {})
    {
        QDir(home.path()).mkpath(QStringLiteral("tmp"));
        QDir(home.path()).mkpath(QStringLiteral("config/bandwatch"));
        QSettings store(settingsFile(), QSettings::IniFormat);
        store.setValue(QStringLiteral("ScreenSettings/txtUserName"), QStringLiteral("john"));
        if (!badKey.isEmpty())
            store.setValue(QStringLiteral("ScreenSettings/") + badKey, QStringLiteral("bad"));
        store.sync();
    }

    void launch()
    {

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("TMPDIR"), tempFolder());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("BANDWATCH_STARTUP_REPORT"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(BW_PROGRAM), {});
    }
};

// Sends the signal and expects the program to end as its Close button ends it: a normal exit,
// no temporary folder left (reports are shown from memory, no copy of the usage log stays), the
// stored user id kept in the saved settings.
void endAsClosing(ProgramRun &run, int signal)
{
    ASSERT_EQ(::kill(run.process.processId(), signal), 0);
    ASSERT_TRUE(run.process.waitForFinished(30000));
    EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process.exitCode(), 0) << run.process.readAllStandardError().toStdString();
    EXPECT_TRUE(run.temporaryFolders().isEmpty());
    QSettings store(run.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("ScreenSettings/txtUserName")).toString(),
              QStringLiteral("john"));
}

TEST(TerminationSignals, EndTheProgramAsTheCloseButtonDoes)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ProgramRun run;
        ASSERT_TRUE(run.start()) << run.process.readAllStandardError().toStdString();
        ASSERT_NO_FATAL_FAILURE(endAsClosing(run, signal));

        // The settings were saved: the keys only closing writes are there, the stored ones kept.
        QSettings store(run.settingsFile(), QSettings::IniFormat);
        EXPECT_EQ(store.value(QStringLiteral("ScreenSettings/WindowState")).toString(),
                  QStringLiteral("0"));
        EXPECT_EQ(store.value(QStringLiteral("ScreenSettings/ctlTabs1.SelectedTab")).toString(),
                  QStringLiteral("1"));
    }
}

// A start-up message (here: about a bad setting) is open when the request comes: the message
// goes, and the program ends as Close ends it.
TEST(TerminationSignals, EndTheProgramWhileAStartUpMessageIsOpen)
{
    ProgramRun run;
    run.prepare(QStringLiteral("mlngColorFree"));
    run.launch();
    ASSERT_TRUE(run.process.waitForStarted(10000));
    // The message about the bad setting comes up while the window is made, right after start.
    QThread::msleep(1500);
    ASSERT_EQ(run.process.state(), QProcess::Running);

    ASSERT_NO_FATAL_FAILURE(endAsClosing(run, SIGTERM));
    QSettings store(run.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("ScreenSettings/mlngColorFree")).toString(),
              QStringLiteral("0"));
}

} // namespace
