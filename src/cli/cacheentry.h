#pragma once

#include "usagerow.h"

#include <QList>
#include <QString>

#include <vector>

namespace bw::cli {

// What a cache entry's name tells: "<month>-<billed|unbilled>-<user id>", or
// "<month>-<billed|unbilled>@<line>-<user id>" for a check of one phone line, the user id and
// line with unsafe characters percent-encoded. A name that follows neither leaves month, bill
// type, line and user id empty.
struct CacheEntryName
{
    QString entry;    // the name as the cache list shows it (file name without ".cache2")
    QString month;    // "2009-04"; empty when the first log page had no usage row
    QString billType; // "billed" or "unbilled"
    QString line;     // the phone line, decoded; empty for a check without a phone number
    QString userId;   // decoded
};
CacheEntryName parseCacheEntryName(const QString &entry);

// A cache named on the command line, either by its entry name in the data folder or by a path.
struct CacheSource
{
    QString path;  // the file to read
    QString entry; // entry name (the file's name without ".cache2")
    QString monthKey;
};

// Resolves ENTRY-OR-FILE: an entry of the data folder when one of that name exists (and the
// argument holds no folder), else an existing file. Throws CliError when neither exists.
CacheSource resolveCacheSource(const QString &argument);

// A deciphered cache file: its row text and the rows as views into it (valid while `text`
// lives; moving the content keeps them valid, copying the text does not matter either as
// QString shares its data).
struct CacheContent
{
    QString text;
    std::vector<UsageRowView> rows;
};

// Reads and deciphers a cache file. Throws CliError, naming the file, when it cannot be read
// or does not decipher to row text.
CacheContent readCache(const QString &path);

} // namespace bw::cli
