#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace bw::test {

struct CliResult
{
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs bandwatch-cli as a process with its own data and settings folders (a temporary home),
// so that each test sees only the caches it put there.
class CliRunner final
{
public:
    CliRunner();

    // Standard output is captured, or goes to the file given (/dev/full, a pipe). Standard
    // input holds `input` and is then closed.
    CliResult run(const QStringList &arguments, const QString &standardOutputFile = {},
                  const QByteArray &input = {}, int timeoutMs = 60000) const;

    // The folder the program keeps its cache files in, created.
    QString cacheFolder() const;
    // Copies a fixture of tests/data/cli into the cache folder under the given file name.
    QString installCache(const QString &fixture, const QString &fileName) const;
    // A path inside the temporary home, for files the program writes.
    QString path(const QString &name) const { return m_home.filePath(name); }
    // Sets a key of the program's settings file (section "ScreenSettings").
    void setSetting(const QString &key, const QString &value) const;

private:
    QTemporaryDir m_home;
};

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace bw::test
