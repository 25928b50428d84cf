#include "testsupport.h"

#include "testconfig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

namespace bw::test {

bool waitFor(const std::function<bool()> &cond, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!cond()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

QString dataPath(const QString &relative)
{
    return QStringLiteral(BW_TEST_DATA_DIR) + QLatin1Char('/') + relative;
}

MessageRecorder &recorder()
{
    static MessageRecorder instance;
    return instance;
}

TestHome::TestHome()
    : m_dir(QDir::tempPath() + QStringLiteral("/bandwatch-test-XXXXXX"))
{
    if (!m_dir.isValid())
        return;
    const struct
    {
        const char *variable;
        const char *folder;
    } homes[] = {
        {"HOME", ""},
        // The folders Qt's test mode uses under HOME, so that a program the test starts (which
        // is not in test mode) reads and writes the same settings and data as the test.
        {"XDG_CONFIG_HOME", "/.qttest/config"},
        {"XDG_DATA_HOME", "/.qttest/share"},
        {"XDG_CACHE_HOME", "/.qttest/cache"},
        {"XDG_STATE_HOME", "/state"},
        {"XDG_RUNTIME_DIR", "/runtime"},
    };
    for (const auto &home : homes) {
        const QString dir = m_dir.path() + QLatin1String(home.folder);
        QDir().mkpath(dir);
        qputenv(home.variable, QFile::encodeName(dir));
    }
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStandardPaths::setTestModeEnabled(true);
}

} // namespace bw::test
