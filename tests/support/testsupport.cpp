#include "testsupport.h"

#include "testconfig.h"

#include <QDir>
#include <QFile>

namespace bw::test {

QString dataPath(const QString &relative)
{
    return QStringLiteral(BW_TEST_DATA_DIR) + QLatin1Char('/') + relative;
}

MessageRecorder &recorder()
{
    static MessageRecorder instance;
    return instance;
}

void prepareEnvironment()
{
    for (const char *var : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"}) {
        const QString dir = qEnvironmentVariable(var);
        if (dir.isEmpty())
            continue;
        QDir().mkpath(dir);
        if (qstrcmp(var, "XDG_RUNTIME_DIR") == 0)
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

} // namespace bw::test
