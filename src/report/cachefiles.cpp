/*
 * Cache files hold usage text as one byte per character, XORed with the cache key through
 * xorBytesWithKey, and live in a private per-user folder. SaveFileData writes them and
 * ReadFileData reads them. cacheFileName builds an entry's name from a month key, a bill type, an
 * optional phone line and a user id, percent-encoding the free-text parts. parseCacheEntry,
 * monthKeyOfCacheEntry and cacheEntryInfo take such a name apart again. cacheEntries lists the
 * entries of a folder, and cacheEntryPath maps an entry back to its file, allowing the extension's
 * case to differ.
 */
#include "cachefiles.h"

#include "clsasmxor.h"
#include "messages.h"
#include "outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace bw {

bool SaveFileData(const QString &fileName, const QString &text, bool encipher, FileAccess access)
{
    // One byte per character; enciphering the bytes equals enciphering the characters first,
    // since every character written has a zero high byte.
    QByteArray bytes = text.toLatin1();
    if (encipher)
        xorBytesWithKey(bytes.data(), bytes.size(), kCacheKey);

    QString failure;
    if (writeOutputFile(fileName, bytes, access, &failure))
        return true;
    showError(QStringLiteral("Cannot write the file %1: %2")
                  .arg(QDir::toNativeSeparators(fileName), failure));
    return false;
}

QString ReadFileData(const QString &fileName, bool decipher, QString *error)
{
    // The error is cleared first, so the early returns below for an empty name or a missing file
    // leave it empty.
    if (error)
        error->clear();
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return QString();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read the file %1: %2")
                         .arg(QDir::toNativeSeparators(fileName), file.errorString());
        return QString();
    }
    QByteArray bytes = file.readAll();
    // readAll can stop partway through; this check turns a partial read into empty text plus an
    // error rather than a cut-off result.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read the file %1: %2")
                         .arg(QDir::toNativeSeparators(fileName), file.errorString());
        return QString();
    }
    if (decipher)
        xorBytesWithKey(bytes.data(), bytes.size(), kCacheKey);
    // fromLatin1 maps each byte back to one character, which undoes the toLatin1 step of
    // SaveFileData.
    return QString::fromLatin1(bytes);
}

QString cacheFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The usage log is the user's alone.
    makePrivateFolder(folder);
    // Callers join folder and entry by plain concatenation, as cacheEntryPath does, so the
    // trailing '/' must be here.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QStringList cacheEntries(const QString &folder)
{
    // Without QDir::CaseSensitive the name filter ignores case, so ".CACHE2" files are listed too.
    QStringList names =
        QDir(folder).entryList({u'*' + QString(kCacheExtension)}, QDir::Files, QDir::NoSort);
    // Names start with the month key, so name order puts the newest month last.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // Names that differ only in case tie here and are then ordered case-sensitively, so the
        // order is total and the same on every run; for example "2009-04-billed-A" sorts before
        // "2009-04-billed-a".
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (QString &name : names)
        name.chop(kCacheExtension.size());
    return names;
}

QString cacheEntryPath(const QString &folder, const QString &entry)
{
    const QString exact = folder + entry + kCacheExtension;
    if (QFileInfo(exact).isFile())
        return exact;
    const QString wanted = entry + kCacheExtension;
    const QStringList names =
        QDir(folder).entryList({u'*' + QString(kCacheExtension)}, QDir::Files);
    // This is the fallback: a name qualifies only if it has the same length, starts with the entry
    // exactly and ends with the extension in any case, so only the extension's case may differ.
    for (const QString &name : names) {
        if (name.size() == wanted.size() && name.startsWith(entry) &&
            name.endsWith(kCacheExtension, Qt::CaseInsensitive))
            return folder + name;
    }
    return QString();
}

CacheEntryParts parseCacheEntry(const QString &entry)
{
    CacheEntryParts parts;
    // The month key is "yyyy-mm" or empty; the user id may hold "-" itself, the line never.
    static const QRegularExpression pattern(
        QStringLiteral("^(|\\d{4}-\\d{2})-(billed|unbilled)(?:@([^-]*))?-(.*)$"));
    const auto match = pattern.match(entry);
    // A name that does not match keeps named false and every text empty.
    if (!match.hasMatch())
        return parts;
    parts.named = true;
    parts.month = match.captured(1);
    parts.billType = match.captured(2);
    // Only ASCII characters are ever encoded; others stand in the name as they are.
    parts.line = QUrl::fromPercentEncoding(match.captured(3).toUtf8());
    parts.userId = QUrl::fromPercentEncoding(match.captured(4).toUtf8());
    return parts;
}

QString monthKeyOfCacheEntry(const QString &entry)
{
    const CacheEntryParts parts = parseCacheEntry(entry);
    // Only names that hold a line take this branch; every other name, matching or not, takes the
    // last-"-" rule below.
    if (parts.named && !parts.line.isEmpty())
        return parts.month + u'-' + parts.billType + u' ' + parts.line;
    const qsizetype dash = entry.lastIndexOf(u'-');
    return dash < 0 ? QString() : entry.left(dash);
}

CacheEntryInfo cacheEntryInfo(const QString &entry)
{
    const CacheEntryParts parts = parseCacheEntry(entry);
    return {entry, parts.month, parts.billType, parts.userId, parts.line};
}

QString encodeFileNamePart(const QString &text)
{
    auto unsafe = [](char16_t u) {
        // '%' is among the unsafe characters, so a literal '%' becomes "%25" and decoding is
        // unambiguous. Every character listed is below 0x80.
        return u < 0x20 || u == 0x7F || u == u'/' || u == u'\\' || u == u'%' || u == u':' ||
               u == u'*' || u == u'?' || u == u'"' || u == u'<' || u == u'>' || u == u'|';
    };
    QString out;
    out.reserve(text.size());
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (unsafe(u)) {
            out.append(u'%');
            // Two hex digits cover only the low byte, which is enough because every unsafe
            // character is below 0x80; for example, ':' (0x3A) becomes "%3A".
            out.append(QChar(digits[(u >> 4) & 0x0F]));
            out.append(QChar(digits[u & 0x0F]));
        } else {
            out.append(c);
        }
    }
    return out;
}

QString cacheFileName(const QString &monthKey, bool unbilled, const QString &userName,
                      const QString &line)
{
    QString lineTag;
    if (!line.isEmpty()) {
        QString encoded = encodeFileNamePart(line);
        // Encoding first and then replacing matters: the '%' of the inserted "%2D" and "%40" must
        // not be turned into "%25" by encodeFileNamePart.
        encoded.replace(u'-', QStringLiteral("%2D")).replace(u'@', QStringLiteral("%40"));
        lineTag = u'@' + encoded;
    }
    // Neither the month key nor the user id has its '-' encoded; parseCacheEntry tells them apart
    // by the fixed month pattern and by the line ending at the first "-".
    return encodeFileNamePart(monthKey) + u'-' +
           (unbilled ? QStringLiteral("unbilled") : QStringLiteral("billed")) + lineTag + u'-' +
           encodeFileNamePart(userName) + u".cache2";
}

} // namespace bw
