// A test program run by hand, outside CTest, in a shell whose HOME and XDG folders are a real
// user's: it must leave that home exactly as it was. The programs run here are the ones that
// write settings and cache files.
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every file and folder below root: its mode, and for a file a digest of its bytes.
QMap<QString, QString> snapshot(const QString &root)
{
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString value = QString::number(int(info.permissions()), 16);
        if (info.isFile()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                value += u' ' + QString::fromLatin1(QCryptographicHash::hash(
                                                        file.readAll(), QCryptographicHash::Sha256)
                                                        .toHex());
        }
        entries.insert(QDir(root).relativeFilePath(path), value);
    }
    return entries;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

TEST(TestHome, ATestProgramRunByHandLeavesAPrefilledHomeUntouched)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The user's settings and cache under the program's own name and the tests' name, in the
    // XDG folders and in the folders Qt uses when they are not set.
    const QByteArray settings = "[ScreenSettings]\ntxtUserName=someone\nPlanType=1\n";
    for (const char *config : {"/.config", "/xdg-config"}) {
        for (const char *app : {"/bandwatch/bandwatch.conf", "/bandwatch/bandwatch-tests.conf"})
            writeFile(home.path() + QLatin1String(config) + QLatin1String(app), settings);
    }
    for (const char *data : {"/.local/share", "/xdg-data"}) {
        for (const char *app : {"/bandwatch/", "/bandwatch-tests/"}) {
            writeFile(home.path() + QLatin1String(data) + QLatin1String(app) +
                          QStringLiteral("2009-03-billed-john.cache2"),
                      QByteArray(300, 'x'));
        }
    }
    const QMap<QString, QString> before = snapshot(home.path());

    for (const char *program : {BW_SETTINGS_TEST_PROGRAM, BW_CACHE_TEST_PROGRAM}) {
        SCOPED_TRACE(program);
        for (const bool xdg : {true, false}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const QString &key : env.keys()) {
                if (key.startsWith(u"XDG_"))
                    env.remove(key);
            }
            env.insert(QStringLiteral("HOME"), home.path());
            if (xdg) {
                env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(u"xdg-config"_qs));
                env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(u"xdg-data"_qs));
            }
            QProcess process;
            process.setProcessEnvironment(env);
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(QString::fromLocal8Bit(program), {QStringLiteral("--gtest_brief=1")});
            ASSERT_TRUE(process.waitForFinished(120000)) << process.errorString().toStdString();
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
        }
    }
    EXPECT_EQ(snapshot(home.path()), before);
}

} // namespace
