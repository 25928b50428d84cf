/*
 * Turns a cache argument from the command line into a file path and entry name, then reads that
 * file as row text with row views into it. resolveCacheSource prefers an entry in the cache folder
 * and falls back to a plain path. readCache deciphers the file and scans it row by row. Both throw
 * CliError naming the argument or path when they fail.
 */
#include "cacheentry.h"

#include "cachefiles.h"
#include "cliio.h"

#include <QDir>
#include <QFileInfo>

namespace bw::cli {

// Copies the parsed parts into the name and keeps the argument unchanged in entry, so the caller
// always has the name as given next to whatever could be parsed from it.
CacheEntryName parseCacheEntryName(const QString &entry)
{
    CacheEntryName name;
    name.entry = entry;
    const CacheEntryParts parts = parseCacheEntry(entry);
    name.month = parts.month;
    name.billType = parts.billType;
    name.line = parts.line;
    name.userId = parts.userId;
    return name;
}

CacheSource resolveCacheSource(const QString &argument)
{
    if (argument.isEmpty())
        throw usageError(QStringLiteral("no cache entry or file given"));

    CacheSource source;
    // An argument with a slash is always taken as a path. Otherwise an entry of that name in the
    // cache folder is used first, and an empty result from cacheEntryPath falls through to the
    // path branch below.
    if (!argument.contains(u'/')) {
        const QString entryPath = cacheEntryPath(cacheFolder(), argument);
        if (!entryPath.isEmpty()) {
            source.path = entryPath;
            source.entry = argument;
        }
    }
    if (source.path.isEmpty()) {
        const QFileInfo file(argument);
        if (file.isDir())
            throw CliError(QStringLiteral("%1 is a folder, not a cache file").arg(argument));
        // The folder test comes first because a folder also passes exists() and would otherwise
        // reach the read as if it were a file.
        if (!file.exists())
            throw CliError(QStringLiteral("no cache entry or file named %1 (cache folder: %2)")
                               .arg(argument, QDir::toNativeSeparators(cacheFolder())));
        source.path = file.filePath();
        source.entry = file.fileName();
        // kCacheExtension is stripped without regard to case, so the entry name matches what the
        // cache list shows for the same file.
        if (source.entry.endsWith(kCacheExtension, Qt::CaseInsensitive))
            source.entry.chop(kCacheExtension.size());
    }
    source.monthKey = monthKeyOfCacheEntry(source.entry);
    return source;
}

CacheContent readCache(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw CliError(QStringLiteral("%1: no such file").arg(path));
    CacheContent content;
    QString error;
    content.text = ReadFileData(path, true, &error);
    if (!error.isEmpty())
        throw CliError(QStringLiteral("%1: cannot read: %2").arg(path, error));
    RowTextScanner scanner(content.text);
    UsageRowView row;
    // Scanning stops at the first row it cannot read, and ok() tells a clean end from a failure.
    // On a failure the rows gathered so far are discarded by the throw.
    while (scanner.next(row))
        content.rows.push_back(row);
    if (!scanner.ok())
        throw CliError(
            QStringLiteral("%1: not a cache file (its content does not decipher to row text: %2)")
                .arg(path, scanner.error()));
    return content;
}

} // namespace bw::cli
