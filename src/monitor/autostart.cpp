/*
 * Writes or removes an XDG autostart desktop entry for the program. autostartEntry builds the
 * entry's text: it quotes the program path through execArgument, then doubles percent signs for
 * the Exec key. setAutostart writes that text with QSaveFile or removes the file. autostartEnabled
 * only checks that the file exists, not what it holds.
 */
#include "autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace bw {

namespace {

// Quotes an Exec argument as desktop entries want it when it holds reserved characters.
QString execArgument(const QString &arg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool plain = true;
    for (QChar c : arg)
        plain = plain && !reserved.contains(c);
    // A path without reserved characters, such as /usr/bin/bandwatch, is used unquoted.
    if (plain)
        return arg;
    QString quoted = arg;
    // Backslash comes first in the list, so the backslashes added for the other characters are not
    // escaped again in this loop. For a$b c this gives a\$b c, then a\\$b c, then the quoted form.
    for (const char *c : {"\\", "\"", "`", "$"})
        quoted.replace(QLatin1String(c), QLatin1String("\\") + QLatin1String(c));
    // The file format unescapes backslashes once more before the Exec rules apply.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString autostartFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/org.bandwatch.Bandwatch.desktop");
}

bool autostartEnabled()
{
    return QFileInfo::exists(autostartFilePath());
}

QString autostartEntry(const QString &program)
{
    QString exec = execArgument(program);
    // Done after quoting because % starts a field code in Exec, so "50%" becomes "50%%".
    exec.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Bandwatch\n"
                          "Comment=Broadband usage in the tray, with quota alerts\n"
                          "Exec=") +
           exec +
           QStringLiteral(" --tray\n"
                          "Icon=org.bandwatch.Bandwatch\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n");
}

bool setAutostart(bool enabled, const QString &program, QString *error)
{
    const QString path = autostartFilePath();
    if (!enabled) {
        // A missing entry already means disabled, so it counts as success.
        if (!QFileInfo::exists(path) || QFile::remove(path))
            return true;
        if (error)
            *error = QStringLiteral("Could not remove %1.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(autostartEntry(program).toUtf8());
        if (file.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("Could not write %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

} // namespace bw
