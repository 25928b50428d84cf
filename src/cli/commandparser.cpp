/*
 * Wraps QCommandLineParser for one subcommand. The constructor registers -h/--help. parse runs the
 * arguments behind the program and command name. Parse errors and a wrong count of positional
 * arguments become usage errors that name the command. After --help, parse prints helpText and
 * returns false with status ExitOk, so the caller stops. helpText rewrites the first usage line so
 * that it shows the program name and the command as typed.
 */
#include "commandparser.h"

namespace bw::cli {

CommandParser::CommandParser(const QString &command, const QString &description)
    : m_command(command)
    , m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
             QStringLiteral("Shows this help."))
{
    m_parser.setApplicationDescription(description);
    m_parser.addOption(m_help);
}

QString CommandParser::helpText() const
{
    // QCommandLineParser names the running executable in its first line; the help shows the
    // command as it is typed instead.
    QString text = m_parser.helpText();
    // Only the first line is rewritten. For example, "Usage: x [options] ENTRY" becomes "Usage:
    // bandwatch-cli report [options] ENTRY". When " [options]" is not found, the line is kept as
    // it is.
    const auto lineEnd = text.indexOf(u'\n');
    QString usage = text.left(lineEnd);
    const auto options = usage.indexOf(QLatin1StringView(" [options]"));
    if (options >= 0)
        usage = QStringLiteral("Usage: ") + kProgramName + u' ' + m_command + usage.mid(options);
    return usage + text.mid(lineEnd);
}

bool CommandParser::parse(CliIo &io, const QStringList &arguments, qsizetype positionals,
                          int *status)
{
    QStringList withProgram = arguments;
    // QCommandLineParser takes the first element as the program name and skips it. Without this
    // prepended element, the first real argument would be lost.
    withProgram.prepend(kProgramName + u' ' + m_command);
    if (!m_parser.parse(withProgram))
        throw usageError(m_parser.errorText() + QStringLiteral("\nTry '") + kProgramName + u' ' +
                         m_command + QStringLiteral(" --help'."));
    if (m_parser.isSet(m_help)) {
        io.print(helpText());
        *status = ExitOk;
        return false;
    }
    const qsizetype given = m_parser.positionalArguments().size();
    // The count must match exactly. With positionals 1 and no argument, the message is "missing
    // argument"; with two arguments it is "too many arguments".
    if (given != positionals) {
        const QString what = given < positionals ? QStringLiteral("missing argument")
                                                 : QStringLiteral("too many arguments");
        throw usageError(what + QStringLiteral(" for '") + m_command + QStringLiteral("'\nTry '") +
                         kProgramName + u' ' + m_command + QStringLiteral(" --help'."));
    }
    return true;
}

} // namespace bw::cli
