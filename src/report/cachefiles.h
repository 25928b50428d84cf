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
QString cacheFileName(const QString &monthKey, bool unbilled, const QString &userName);

// The extension of cache files.
inline constexpr QLatin1StringView kCacheExtension{".cache2"};

// The cache entries of folder: the names of its "*.cache2" files without the extension, in name
// order so that the newest month comes last.
QStringList cacheEntries(const QString &folder);

// The month key of a cache entry: its text up to, not including, its last "-"
// (2009-04-unbilled-john gives 2009-04-unbilled); empty when it holds no "-".
QString monthKeyOfCacheEntry(const QString &entry);

// The percent-encoding used by cacheFileName.
QString encodeFileNamePart(const QString &text);

} // namespace bw
