/*
 * Sends a command's result to standard output for the target "-" or to a named file, and turns
 * each open, write or flush failure into a CliError naming where the output went. The file is
 * opened in the constructor. Callers write through device() and must call commit to finish the
 * output and learn of failures.
 */
#include "clioutput.h"

#include <QFileDevice>

namespace bw::cli {

CliOutput::CliOutput(CliIo &io, const QString &target)
    : m_io(io)
    , m_target(target)
{
    if (target == u"-")
        return;
    m_file.emplace(target, FileAccess::Usual);
    if (!m_file->open())
        fail(m_file->errorString());
}

QIODevice &CliOutput::device()
{
    return m_file ? m_file->device() : m_io.out();
}

// Standard output has no file to commit, so it is flushed instead, and a write error on it
// surfaces here.
void CliOutput::commit()
{
    QString reason;
    if (!m_file) {
        if (!flushStandardOutput(m_io.out(), &reason))
            fail(reason);
        return;
    }
    if (!m_file->commit())
        fail(m_file->errorString());
}

void CliOutput::fail(const QString &reason) const
{
    if (!m_file)
        throw CliError(QStringLiteral("cannot write to standard output: %1").arg(reason));
    throw CliError(QStringLiteral("%1: cannot write: %2").arg(m_target, reason));
}

void writeOutput(CliIo &io, const QString &target, const QByteArray &bytes)
{
    CliOutput output(io, target);
    // A failed write is remembered; commit reports it.
    output.device().write(bytes);
    output.commit();
}

bool flushStandardOutput(QIODevice &out, QString *reason)
{
    // A device that is not a QFileDevice has nothing to flush here and counts as success.
    auto *file = qobject_cast<QFileDevice *>(&out);
    if (!file)
        return true;
    if (file->flush() && file->error() == QFileDevice::NoError)
        return true;
    if (reason)
        *reason = file->errorString();
    return false;
}

} // namespace bw::cli
