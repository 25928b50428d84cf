// The settings loader on any settings file: no crash, no exception, a load that says how far it
// got; what a complete load gives, saved and loaded again, saves the same file.
#include "fuzzsupport.h"
#include "settingsstore.h"

#include <QFile>
#include <QSettings>

using namespace bw;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    return 0;
}

namespace {

// A new name each time: QSettings keeps files it has read and may not notice a rewrite made
// within the same instant.
QString freshPath(const char *what)
{
    static quint64 n = 0;
    return fuzz::scratchFolder() + QStringLiteral("/%1-%2.conf").arg(QLatin1String(what)).arg(++n);
}

QByteArray saved(const StoredSettings &values)
{
    const QString path = freshPath("saved");
    {
        QSettings store(path, QSettings::IniFormat);
        saveSettings(store, values, false);
    }
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    QFile::remove(path);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = freshPath("input");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly), file.errorString());
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    StoredSettings values;
    SettingsLoad load;
    {
        QSettings store(path, QSettings::IniFormat);
        load = loadSettings(store, values);
    }
    QFile::remove(path);
    const qsizetype keys = settingsKeys().size();
    // At most one message per key: a bad value costs that key alone.
    FUZZ_CHECK(load.errors.size() <= keys, load.errors.join(u'\n'));
    if (!load.complete())
        return 0;

    // Saving is stable: what a complete load gives saves to a file that loads back to itself.
    const QByteArray first = saved(values);
    const QString again = freshPath("again");
    {
        QFile file(again);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly), file.errorString());
        file.write(first);
    }
    StoredSettings reloaded;
    {
        QSettings store(again, QSettings::IniFormat);
        const SettingsLoad second = loadSettings(store, reloaded);
        FUZZ_CHECK(second.complete(),
                   second.errors.join(u'\n') + QStringLiteral("\n") + QString::fromLatin1(first));
    }
    QFile::remove(again);
    const QByteArray second = saved(reloaded);
    FUZZ_CHECK(first == second, QString::fromLatin1(first) + QStringLiteral("\n---\n") +
                                    QString::fromLatin1(second));
    return 0;
}
