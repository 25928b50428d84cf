#pragma once

#include "cliio.h"

#include <QStringList>

namespace bw::cli {

// One function per subcommand: the arguments that follow the command's name; returns the exit
// status or throws CliError.
int runMonths(CliIo &io, const QStringList &arguments);
int runPlans(CliIo &io, const QStringList &arguments);
int runReport(CliIo &io, const QStringList &arguments);
int runBill(CliIo &io, const QStringList &arguments);
int runHistory(CliIo &io, const QStringList &arguments);
int runDecrypt(CliIo &io, const QStringList &arguments);
int runEncrypt(CliIo &io, const QStringList &arguments);
int runCheck(CliIo &io, const QStringList &arguments);

// Writes text to a file named on the command line, or to standard output for "-", one byte per
// character as the windows save their files (through the same output routine: a device or pipe
// is written directly, a regular file replaced atomically). Throws CliError with the reason
// when the output cannot be written.
void writeLatin1Output(CliIo &io, const QString &target, const QString &text);

} // namespace bw::cli
