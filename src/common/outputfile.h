#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class QSettings;

namespace bw {

// Who may read a file Bandwatch writes.
enum class FileAccess
{
    // A file the user named (a saved report, an export, a command-line output): a new file gets
    // the permissions the user's umask gives, an existing one keeps its own.
    Usual,
    // The program's own files (settings, caches, saved state): the user alone (0600), whatever
    // the umask; an existing file is tightened.
    Private
};

// One output that never destroys what its name stands for:
// - a regular file (or a new name) is replaced atomically: the text goes to a temporary file
//   beside it, renamed over it on commit, so a failed or interrupted write leaves the previous
//   file whole;
// - a symbolic link is followed (through any number of links, dangling ones too) and the file
//   it names is replaced in the same way; the link stays;
// - anything else that exists (a device such as /dev/null, a named pipe, a terminal) is
//   written directly, never replaced.
// Errors name the system's reason ("File too large", "No space left on device").
//
//     OutputFile out(path);
//     if (!out.open() || out.device().write(bytes) != bytes.size() || !out.commit())
//         ... out.errorString() ...
class OutputFile final
{
public:
    explicit OutputFile(const QString &name, FileAccess access = FileAccess::Usual);
    // Discards what an uncommitted output wrote to a temporary file.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    bool open();
    // Valid after a successful open, until commit.
    QIODevice &device();
    // Puts the written text in place (renames the temporary file, or ends the direct write).
    bool commit();
    // Why open, a write or commit failed. An output whose write failed is discarded when it is
    // destroyed (commit fails too).
    QString errorString() const;
    // Whether the name was written directly (a device or pipe) rather than replaced.
    bool isDirect() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

// The whole of bytes to name through OutputFile; false with *error set to the reason when the
// output could not be written.
bool writeOutputFile(const QString &name, const QByteArray &bytes, FileAccess access,
                     QString *error = nullptr);

// A folder of the program's own files: created with its missing parents when absent, and made
// the user's alone (0700) either way. False with *error set when that fails.
bool makePrivateFolder(const QString &path, QString *error = nullptr);

// Settings written privately: the settings folder is made 0700 before the store is written,
// and the file is tightened to 0600 after. Returns the store's status (false when the write
// failed).
bool syncPrivately(QSettings &store);

} // namespace bw
