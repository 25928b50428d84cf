// bandwatch-cli: the report, the bill and the cache files of Bandwatch from the command line.
#include "cliapp.h"
#include "clioutput.h"
#include "commandparser.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same application name as the windowed program, so that both use one data folder.
    QCoreApplication::setApplicationName(QStringLiteral("bandwatch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BANDWATCH_VERSION));

    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly) ||
        !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 1;
    const int status = bw::cli::runCli(QCoreApplication::arguments(), out, err);
    // Output refused along the way (a full disk) fails a command that succeeded otherwise, with
    // the system's reason; a command that failed has said why already.
    QString reason;
    if (!bw::cli::flushStandardOutput(out, &reason) && status == bw::cli::ExitOk) {
        err.write((bw::cli::kProgramName +
                   QStringLiteral(": cannot write to standard output: %1\n").arg(reason))
                      .toUtf8());
        return bw::cli::ExitFailure;
    }
    return status;
}
