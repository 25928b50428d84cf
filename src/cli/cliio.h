#pragma once

#include <QIODevice>
#include <QString>

#include <stdexcept>

namespace bw::cli {

// Exit statuses: 0 success, 1 a failure of the work itself (a file that cannot be read, a cache
// that does not decipher to row text), 2 a usage error (unknown option, bad value).
enum ExitStatus : int
{
    ExitOk = 0,
    ExitFailure = 1,
    ExitUsage = 2
};

// A failure that ends a command: the message goes to standard error, the status is the exit
// status of the program.
class CliError : public std::runtime_error
{
public:
    CliError(const QString &message, int status = ExitFailure)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_status(status)
    {}
    const QString &message() const { return m_message; }
    int status() const { return m_status; }

private:
    QString m_message;
    int m_status;
};

// A usage error: a bad option value, a missing argument.
inline CliError usageError(const QString &message)
{
    return CliError(message, ExitUsage);
}

// Where a command writes: its result to out, messages to err. Text goes out as UTF-8; row text
// and report documents as the single bytes they are stored in.
class CliIo final
{
public:
    CliIo(QIODevice &out, QIODevice &err)
        : m_out(out)
        , m_err(err)
    {}

    QIODevice &out() { return m_out; }
    void print(const QString &text) { m_out.write(text.toUtf8()); }
    void printLine(const QString &text) { print(text + u'\n'); }
    void warn(const QString &text);

private:
    QIODevice &m_out;
    QIODevice &m_err;
};

} // namespace bw::cli
