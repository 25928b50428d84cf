// decrypt and encrypt: a cache file to its row text and back, so that a user can inspect or
// repair a cache with ordinary tools.
#include "cacheentry.h"
#include "cachefiles.h"
#include "clioutput.h"
#include "clsasmxor.h"
#include "commandparser.h"
#include "commands.h"

#include <QFileInfo>

namespace bw::cli {

namespace {

// The -o/--output option with default "-", which CliOutput takes as standard output; each command
// builds its own copy.
QCommandLineOption outputOption()
{
    return QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Writes to FILE instead of standard output."),
                              QStringLiteral("FILE"), QStringLiteral("-"));
}

} // namespace

// Each character becomes one byte; toLatin1 writes '?' for any character outside Latin-1.
void writeLatin1Output(CliIo &io, const QString &target, const QString &text)
{
    writeOutput(io, target, text.toLatin1());
}

// Without --force the file goes through readCache and its text is written; with --force the
// deciphered text is read straight from the file and written even when it is not row text, after a
// warning, and the command still ends with ExitOk.
int runDecrypt(CliIo &io, const QStringList &arguments)
{
    CommandParser cmd(QStringLiteral("decrypt"),
                      QStringLiteral("Deciphers a cache file and writes its row text: the records "
                                     "as <TR><TD>...</TD></TR>, oldest first, with nothing "
                                     "between them."));
    const auto output = outputOption();
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Writes the deciphered text even when it is not "
                                                  "valid row text (to repair a damaged cache)."));
    cmd.addOption(output);
    cmd.addOption(force);
    cmd.addPositional(QStringLiteral("ENTRY-OR-FILE"),
                      QStringLiteral("Cache entry name or path of a cache file."));
    int status = ExitOk;
    if (!cmd.parse(io, arguments, 1, &status))
        return status;

    const CacheSource source = resolveCacheSource(cmd.positionalArguments().first());
    QString text;
    if (cmd.isSet(force)) {
        // A device or pipe (/dev/zero) would be read without end.
        if (!QFileInfo(source.path).isFile())
            throw CliError(QStringLiteral("%1: not a regular file").arg(source.path));
        QString error;
        // A read failure comes back through the error string, not as a throw, so it is checked
        // here.
        text = ReadFileData(source.path, true, &error);
        if (!error.isEmpty())
            throw CliError(QStringLiteral("%1: cannot read: %2").arg(source.path, error));
        if (!parseRowText(text).ok)
            io.warn(QStringLiteral("%1: the deciphered text is not valid row text; written as it "
                                   "is")
                        .arg(source.path));
    } else {
        text = readCache(source.path).text;
    }
    writeLatin1Output(io, cmd.value(output), text);
    return ExitOk;
}

// Reads a regular file, drops trailing line breaks, refuses the text unless it parses as row text,
// then enciphers it with kCacheKey and writes it as Latin-1 to the output.
int runEncrypt(CliIo &io, const QStringList &arguments)
{
    CommandParser cmd(QStringLiteral("encrypt"),
                      QStringLiteral("Enciphers row text (as decrypt writes it) into a cache "
                                     "file. Line breaks at the end of the text are dropped; "
                                     "anything else that is not row text is refused."));
    const auto output = outputOption();
    cmd.addOption(output);
    cmd.addPositional(QStringLiteral("FILE"), QStringLiteral("File holding the row text."));
    int status = ExitOk;
    if (!cmd.parse(io, arguments, 1, &status))
        return status;

    const QString path = cmd.positionalArguments().first();
    // Only regular files are read, which also keeps a device or pipe from being read without end.
    if (!QFileInfo(path).isFile())
        throw CliError(QStringLiteral("%1: no such file").arg(path));
    QString error;
    QString text = ReadFileData(path, false, &error);
    if (!error.isEmpty())
        throw CliError(QStringLiteral("%1: cannot read: %2").arg(path, error));
    // An editor ends the last line; a cache never holds a line break.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    // Parsing comes after the line ends are dropped, so a final newline from an editor is not
    // refused; parsed.error explains any other refusal.
    const RowTextParse parsed = parseRowText(text);
    if (!parsed.ok)
        throw CliError(QStringLiteral("%1: not row text: %2").arg(path, parsed.error));

    // The cipher works on the QString itself, so from here on text holds the enciphered
    // characters.
    ClsAsmXor cipher;
    cipher.EnDeCrypt(text, kCacheKey);
    writeLatin1Output(io, cmd.value(output), text);
    return ExitOk;
}

} // namespace bw::cli
