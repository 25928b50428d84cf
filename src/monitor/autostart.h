#pragma once

#include <QString>

namespace bw {

// "Start Bandwatch in the tray when I log in": an XDG autostart entry,
// <config folder>/autostart/org.bandwatch.Bandwatch.desktop, that runs the program with --tray.
QString autostartFilePath();
bool autostartEnabled();

// The entry's text for a program at `program` (an absolute path or a name found in PATH).
QString autostartEntry(const QString &program);

// Writes (atomically) or removes the entry. False with *error set when that fails.
bool setAutostart(bool enabled, const QString &program, QString *error = nullptr);

} // namespace bw
