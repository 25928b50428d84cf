#pragma once

#include "cliio.h"
#include "outputfile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace bw::cli {

// An output named on the command line: "-" is standard output; anything else is written through
// OutputFile with usual permissions (a device or pipe directly, a regular file or a link's file
// replaced atomically). Failures throw CliError naming the output and the system's reason.
class CliOutput final
{
public:
    CliOutput(CliIo &io, const QString &target);

    QIODevice &device();
    // Ends the output: flushes standard output, or puts the file in place.
    void commit();

private:
    [[noreturn]] void fail(const QString &reason) const;

    CliIo &m_io;
    QString m_target;
    std::optional<OutputFile> m_file;
};

// The whole of bytes to target through CliOutput.
void writeOutput(CliIo &io, const QString &target, const QByteArray &bytes);

// Flushes standard output; false with *reason set when it refused what was written to it.
bool flushStandardOutput(QIODevice &out, QString *reason);

} // namespace bw::cli
