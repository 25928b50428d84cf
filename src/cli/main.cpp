// bandwatch-cli: the report, the bill and the cache files of Bandwatch from the command line.
#include "cliapp.h"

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
    if (!out.flush() && status == 0)
        return 1;
    return status;
}
