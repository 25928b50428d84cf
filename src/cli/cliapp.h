#pragma once

#include <QIODevice>
#include <QStringList>

namespace bw::cli {

// Runs one command line of bandwatch-cli: arguments as the process got them (the first is the
// program). Results go to out, messages to err; returns the exit status. Needs a
// QCoreApplication whose application name is "bandwatch", so that the data folder is the one the
// windows use.
int runCli(const QStringList &arguments, QIODevice &out, QIODevice &err);

} // namespace bw::cli
