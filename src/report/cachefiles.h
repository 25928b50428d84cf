#pragma once

#include "outputfile.h"

#include <QString>
#include <QStringList>

namespace bw {

// Writes text as one byte per character (Latin-1), enciphered with the cache key when encipher
// is set, through OutputFile: a regular file is replaced atomically (when the write fails the
// previous file stays whole), a device or pipe is written directly, a link's file is replaced.
// On failure the error's description is shown (OK only, no title) and false is returned.
// The program's own files are private; a file the user named is saved with access Usual.
bool SaveFileData(const QString &fileName, const QString &text, bool encipher,
                  FileAccess access = FileAccess::Private);

// Reads a file written by SaveFileData, one character per byte, deciphered when decipher is set.
// An empty name or a missing file gives empty text and no error; a file that exists but cannot
// be read gives empty text and sets *error (when given) to the reason.
QString ReadFileData(const QString &fileName, bool decipher, QString *error = nullptr);

// The folder of the cache files (the per-user data folder), created when missing and made the
// user's alone (0700); ends with '/'.
QString cacheFolder();

// "<month key>-<billed|unbilled>-<user id>.cache2" (name only, no folder). Characters that may
// not stand in a file name (control characters, / \ % : * ? " < > |) are written as %XX in the
// user id and the month key, so that neither can name a file outside the cache folder; ordinary
// ids and keys are unchanged.
//
// A check of one phone line (line not empty) keeps its rows in a file of its own,
// "<month key>-<billed|unbilled>@<line>-<user id>.cache2", with "-" and "@" also encoded in the
// line: the "@" right after the bill type never follows it in the older names, where a "-"
// does, and the line ends at the first "-" after it, so the user id may hold any character.
QString cacheFileName(const QString &monthKey, bool unbilled, const QString &userName,
                      const QString &line = QString());

// What a cache entry's name tells. A name that follows neither form leaves everything empty.
struct CacheEntryParts
{
    bool named = false; // the name follows one of the two forms
    QString month;      // "2009-04"; empty when the first log page had no usage row
    QString billType;   // "billed" or "unbilled"
    QString line;       // the phone line, decoded; empty in names without one
    QString userId;     // decoded
};
CacheEntryParts parseCacheEntry(const QString &entry);

// The extension of cache files.
inline constexpr QLatin1StringView kCacheExtension{".cache2"};

// The cache entries of folder: the names of its "*.cache2" files (the extension in any case)
// without the extension, in name order so that the newest month comes last.
QStringList cacheEntries(const QString &folder);

// The file of a cache entry in folder (ending with '/'): entry + ".cache2", or, when that does
// not exist, the file of that entry whose extension differs in case only, as cacheEntries lists
// it. Empty when there is none.
QString cacheEntryPath(const QString &folder, const QString &entry);

// The month key of a cache entry: its text up to, not including, its last "-"
// (2009-04-unbilled-john gives 2009-04-unbilled); empty when it holds no "-". An entry of one
// phone line gives month, bill type and the line (2009-04-unbilled 0471234).
QString monthKeyOfCacheEntry(const QString &entry);

// A cache entry with what its name tells (parseCacheEntry), as the history of months and the
// result window carry it. A name that follows neither form leaves all but entry empty.
struct CacheEntryInfo
{
    QString entry;    // the name as the cache list shows it (file name without ".cache2")
    QString month;    // "2009-04"; empty when the first log page had no usage row
    QString billType; // "billed" or "unbilled"
    QString userId;   // decoded
    QString phone;    // the phone line of a per-line cache; empty for an account-wide cache
};
CacheEntryInfo cacheEntryInfo(const QString &entry);

// The percent-encoding used by cacheFileName.
QString encodeFileNamePart(const QString &text);

} // namespace bw
