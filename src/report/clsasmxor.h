#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>

namespace bw {

// Key of the remembered password in the settings file.
inline constexpr QLatin1String kPasswordKey("qzkvbrmtlwx");
// Key of the cache files.
inline constexpr QLatin1String kCacheKey("KTWP58rmxqv");

// Enciphers and deciphers text in place with a repeating key; applying it twice with the same
// key gives back the first text. Each 16-bit unit keeps its high byte and has its low byte
// XORed with the low byte of the key unit at the same position (key repeated).
class ClsAsmXor final
{
public:
    ClsAsmXor();

    // False (text unchanged) when the text or the password is empty.
    bool EnDeCrypt(QString &text, const QString &password) const;

    // Enciphers the file fileFrom into fileTo, one byte per character, in chunks that each start
    // at the first key character. False when a name is empty, the source does not exist, the
    // target exists and overWrite is false, the password is empty, or a file cannot be read or
    // written (then *error, when given, says why). The target is replaced atomically.
    bool EnDeCryptFile(const QString &fileFrom, const QString &fileTo, const QString &password,
                       bool overWrite = false, QString *error = nullptr) const;

    // The routine's code as upper-case hexadecimal text (a caller that wants it on the clipboard
    // puts it there, so that the cipher needs no GUI).
    QString GenCodeString() const;

    bool isReady() const { return mblnReady; }

private:
    void LoadCode(QLatin1String hex);

    QByteArray mbytCode;
    bool mblnReady = false;
};

// XOR of raw bytes with the low bytes of a key, the key starting at its first unit at data[0].
// The same result as EnDeCrypt on the bytes read as characters (one per byte).
void xorBytesWithKey(char *data, qsizetype size, const QString &password);

} // namespace bw
