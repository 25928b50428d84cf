/*
 * Dispatches one bandwatch-cli command line. It answers help and version itself; otherwise it
 * finds the command word in a fixed table and runs that command with the remaining arguments.
 * While the command runs, engine messages go to standard error through a sink installed for the
 * call. A CliError or any other std::exception becomes a warning and an exit status, so neither
 * leaves runCli.
 */
#include "cliapp.h"

#include "cliio.h"
#include "commandparser.h"
#include "commands.h"
#include "messages.h"

#include <array>

namespace bw::cli {

// Every warning starts with the program name and a colon, ends with a newline, and goes to the
// error device as UTF-8.
void CliIo::warn(const QString &text)
{
    m_err.write((kProgramName + QStringLiteral(": ") + text + u'\n').toUtf8());
}

namespace {

// One dispatch entry: the word matched against the first argument, its one-line summary for the
// overview, and the function that receives the arguments after the command word.
struct Command
{
    QLatin1StringView name;
    QLatin1StringView summary;
    int (*run)(CliIo &, const QStringList &);
};

// The overview lists commands in this order, and dispatch uses the first entry whose name equals
// the command word.
const std::array kCommands{
    Command{QLatin1StringView("check"),
            QLatin1StringView("Check the portal without windows and summarise the month"),
            &runCheck},
    Command{QLatin1StringView("months"),
            QLatin1StringView("List the cached months in the data folder"), &runMonths},
    Command{QLatin1StringView("report"),
            QLatin1StringView("Build the usage report of a cached month (HTML, CSV, JSON)"),
            &runReport},
    Command{QLatin1StringView("bill"),
            QLatin1StringView("Summary and bill of a cached month against a tariff plan"),
            &runBill},
    Command{QLatin1StringView("history"),
            QLatin1StringView("Every cached month billed against a plan, newest first"),
            &runHistory},
    Command{QLatin1StringView("plans"), QLatin1StringView("List the tariff plans"), &runPlans},
    Command{QLatin1StringView("decrypt"),
            QLatin1StringView("Decipher a cache file to its row text"), &runDecrypt},
    Command{QLatin1StringView("encrypt"), QLatin1StringView("Encipher row text into a cache file"),
            &runEncrypt},
};

// Each name is padded to nine columns, so "history" (seven letters) gets two spaces before its
// summary. Longer names are not cut, so a name of nine or more would touch its summary.
QString overview()
{
    QString text = QStringLiteral("Usage: ") + kProgramName +
                   QStringLiteral(" COMMAND [options] [arguments]\n"
                                  "Reports, bills and cache files of Bandwatch, without the "
                                  "windows.\n\nCommands:\n");
    for (const Command &command : kCommands)
        text +=
            QStringLiteral("  ") + QString(command.name).leftJustified(9) + command.summary + u'\n';
    text += QStringLiteral("\nENTRY-OR-FILE is a cache entry name as the cache list shows it "
                           "(for example 2009-04-unbilled-john) or the path of a cache file.\n"
                           "Run '") +
            kProgramName + QStringLiteral(" COMMAND --help' for the options of a command.\n");
    return text;
}

// Messages of the shared engine (a file that cannot be written, for instance) go to standard
// error instead of a box.
class StderrSink final : public MessageSink
{
public:
    explicit StderrSink(CliIo &io)
        : m_io(io)
    {}
    // No one can be asked, so the text is only printed and the message's default button stands as
    // the answer.
    MsgAnswer show(const Message &message) override
    {
        m_io.warn(message.text);
        return message.defaultButton;
    }

private:
    CliIo &m_io;
};

// Ties the sink to a scope: the sink is installed on construction and cleared on destruction, so
// every return path out of runCli, including those inside the catch blocks, removes it.
class SinkGuard final
{
public:
    explicit SinkGuard(MessageSink *sink) { setMessageSink(sink); }
    ~SinkGuard() { setMessageSink(nullptr); }
    SinkGuard(const SinkGuard &) = delete;
    SinkGuard &operator=(const SinkGuard &) = delete;
};

} // namespace

int runCli(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    CliIo io(out, err);
    StderrSink sink(io);
    SinkGuard guard(&sink);

    // Drops the program name, so rest.first() is the command word and rest.mid(1) holds that
    // command's own arguments.
    const QStringList rest = arguments.mid(1);
    if (rest.isEmpty()) {
        io.warn(QStringLiteral("no command given\n") + overview());
        return ExitUsage;
    }
    const QString &name = rest.first();
    if (name == u"-h" || name == u"--help" || name == u"help") {
        // "help COMMAND" re-enters runCli as "COMMAND --help", so the command's own help answers
        // it. Words after COMMAND are dropped.
        if (name == u"help" && rest.size() > 1)
            return runCli({arguments.first(), rest.at(1), QStringLiteral("--help")}, out, err);
        io.print(overview());
        return ExitOk;
    }
    if (name == u"--version" || name == u"-v") {
        io.printLine(kProgramName + u' ' + QStringLiteral(BANDWATCH_VERSION));
        return ExitOk;
    }
    for (const Command &command : kCommands) {
        if (name != command.name)
            continue;
        try {
            return command.run(io, rest.mid(1));
        } catch (const CliError &error) {
            io.warn(error.message());
            return error.status();
        } catch (const std::exception &error) {
            io.warn(QStringLiteral("unexpected error: ") + QString::fromLocal8Bit(error.what()));
            return ExitFailure;
        }
    }
    // An unknown word is a usage error, status 2, and the overview follows so the valid commands
    // are shown.
    io.warn(QStringLiteral("unknown command '%1'\n").arg(name) + overview());
    return ExitUsage;
}

} // namespace bw::cli
