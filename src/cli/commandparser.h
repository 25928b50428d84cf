#pragma once

#include "cliio.h"

#include <QCommandLineParser>
#include <QStringList>

namespace bw::cli {

// The options of one subcommand: QCommandLineParser without its habit of ending the process,
// so that "--help" and bad arguments are handled by the caller (and can be tested in-process).
class CommandParser final
{
public:
    CommandParser(const QString &command, const QString &description);

    QCommandLineParser &parser() { return m_parser; }
    void addOption(const QCommandLineOption &option) { m_parser.addOption(option); }
    void addPositional(const QString &name, const QString &description)
    {
        m_parser.addPositionalArgument(name, description);
    }

    // Parses the arguments that follow the command's name. Returns false when the command
    // should end at once with *status: after "--help" (help printed, status 0). Throws a usage
    // error for unknown options and for a count of positional arguments other than expected.
    bool parse(CliIo &io, const QStringList &arguments, qsizetype positionals, int *status);

    QString helpText() const;
    QStringList positionalArguments() const { return m_parser.positionalArguments(); }
    bool isSet(const QCommandLineOption &option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return m_parser.value(option); }

private:
    QString m_command;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
};

// The program's name as the help texts show it.
inline constexpr QLatin1StringView kProgramName("bandwatch-cli");

} // namespace bw::cli
