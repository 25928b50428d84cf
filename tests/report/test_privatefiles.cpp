// The settings file, the cache files and their folders are the user's alone (0600 files, 0700
// folders) under the usual umask 022, new or older; a file the user saves under a name of their
// choosing keeps the usual permissions.
#include "cachefiles.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace bw {
namespace {

using namespace Qt::StringLiterals;

unsigned permissionsOf(const QString &path)
{
    struct stat st = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

void setPermissions(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

class PrivateFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_umask = ::umask(022);
        QStandardPaths::setTestModeEnabled(true);
        m_name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(u"bandwatch"_s);
        // Start from nothing, so that the folders are created here.
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
            .removeRecursively();
        QDir(QFileInfo(openSettingsStore()->fileName()).absolutePath()).removeRecursively();
    }
    void TearDown() override
    {
        QCoreApplication::setApplicationName(m_name);
        ::umask(m_umask);
    }

    mode_t m_umask = 0;
    QString m_name;
};

TEST_F(PrivateFiles, CacheFilesAndTheirFolder)
{
    const QString folder = cacheFolder();
    EXPECT_EQ(permissionsOf(folder), 0700u);
    const QString file = folder + u"2009-03-unbilled-john.cache2"_s;
    ASSERT_TRUE(SaveFileData(file, u"<TR></TR>"_s, true));
    EXPECT_EQ(permissionsOf(file), 0600u);

    // Left open by an older version: tightened on the next use and write.
    setPermissions(folder, 0755);
    setPermissions(file, 0644);
    EXPECT_EQ(cacheFolder(), folder);
    ASSERT_TRUE(SaveFileData(file, u"<TR></TR><TR></TR>"_s, true));
    EXPECT_EQ(permissionsOf(folder), 0700u);
    EXPECT_EQ(permissionsOf(file), 0600u);
}

TEST_F(PrivateFiles, SettingsFileAndItsFolder)
{
    const auto store = openSettingsStore();
    StoredSettings values;
    values.txtUserName = u"john"_s;
    saveSettings(*store, values, false);
    ASSERT_EQ(store->status(), QSettings::NoError);
    const QString file = store->fileName();
    const QString folder = QFileInfo(file).absolutePath();
    EXPECT_EQ(permissionsOf(folder), 0700u);
    EXPECT_EQ(permissionsOf(file), 0600u);

    setPermissions(folder, 0755);
    setPermissions(file, 0644);
    values.txtUserName = u"jane"_s;
    saveSettings(*store, values, false);
    EXPECT_EQ(permissionsOf(folder), 0700u);
    EXPECT_EQ(permissionsOf(file), 0600u);
    EXPECT_EQ(readSetting(*openSettingsStore(), u"txtUserName"_s, {}), u"jane");
}

TEST_F(PrivateFiles, FilesTheUserNamesKeepTheUsualPermissions)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(u"march.htm"_s);
    ASSERT_TRUE(SaveFileData(report, u"<html></html>"_s, false, FileAccess::Usual));
    EXPECT_EQ(permissionsOf(report), 0644u);
    // An existing file keeps what its owner gave it.
    setPermissions(report, 0640);
    ASSERT_TRUE(SaveFileData(report, u"<html>new</html>"_s, false, FileAccess::Usual));
    EXPECT_EQ(permissionsOf(report), 0640u);
}

} // namespace
} // namespace bw
