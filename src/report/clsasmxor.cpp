#include "clsasmxor.h"

#include "outputfile.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <cstring>
#include <vector>

namespace bw {

namespace {

// The original routine, kept as data: GenCodeString returns it. The computation it performs is
// done in ordinary code below.
constexpr QLatin1String kCodeHex(
    "5589E55356578B450C85C074468B451485C0743F8B4D0CD1E18B550801CAF7D98B5D14D1E38B451001D8894510"
    "F7DB895D148B040A035D1032032B5D1081C30200000075038B5D1489040A81C10200000075DF31C05F5E5B89EC"
    "5DC21000");

// Number of key repetitions in the expanded key block: long enough for the XOR loop to run in
// wide vector steps, short enough to stay in the first-level cache.
constexpr qsizetype kRepeats = 64;

template <typename Unit>
void xorWithKey(Unit *data, qsizetype size, const QString &password)
{
    const qsizetype m = password.size();
    std::vector<Unit> block(size_t(m * kRepeats));
    for (qsizetype i = 0; i < qsizetype(block.size()); ++i)
        block[size_t(i)] = Unit(password[i % m].unicode() & 0xFF);

    const qsizetype blockSize = qsizetype(block.size());
    const Unit *key = block.data();
    qsizetype pos = 0;
    for (; pos + blockSize <= size; pos += blockSize) {
        Unit *d = data + pos;
        for (qsizetype j = 0; j < blockSize; ++j)
            d[j] ^= key[j];
    }
    Unit *d = data + pos;
    for (qsizetype j = 0; j < size - pos; ++j)
        d[j] ^= key[j];
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

} // namespace

void xorBytesWithKey(char *data, qsizetype size, const QString &password)
{
    if (password.isEmpty() || size <= 0)
        return;
    xorWithKey(reinterpret_cast<unsigned char *>(data), size, password);
}

ClsAsmXor::ClsAsmXor()
{
    LoadCode(kCodeHex);
}

void ClsAsmXor::LoadCode(QLatin1String hex)
{
    if (hex.isEmpty())
        return;
    mbytCode.resize(hex.size() / 2);
    for (qsizetype i = 0; i < mbytCode.size(); ++i)
        mbytCode[i] =
            char(hexValue(hex[2 * i].toLatin1()) * 16 + hexValue(hex[2 * i + 1].toLatin1()));
    mblnReady = true;
}

bool ClsAsmXor::EnDeCrypt(QString &text, const QString &password) const
{
    if (!mblnReady || password.isEmpty() || text.isEmpty())
        return false;
    static_assert(sizeof(QChar) == sizeof(char16_t));
    xorWithKey(reinterpret_cast<char16_t *>(text.data()), text.size(), password);
    return true;
}

bool ClsAsmXor::EnDeCryptFile(const QString &fileFrom, const QString &fileTo,
                              const QString &password, bool overWrite, QString *error) const
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!mblnReady)
        return fail(QStringLiteral("The cipher is not ready."));
    if (password.isEmpty())
        return fail(QStringLiteral("The password is empty."));
    // Every chunk starts at the first key character, so chunking gives the same bytes as
    // enciphering the whole file at once: a chunk is a whole number of keys, at least one (a
    // key longer than 8,192 characters would otherwise give chunks of nothing).
    const qsizetype keyLength = password.size();
    const qsizetype chunk = keyLength >= 8192 ? keyLength : 8192 - (8192 % keyLength);
    if (fileFrom.isEmpty() || fileTo.isEmpty() || !QFile::exists(fileFrom))
        return fail(QString());
    if (QFile::exists(fileTo) && !overWrite)
        return fail(QString());

    QFile in(fileFrom);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    // A file the user names: usual permissions; a device or pipe is written, not replaced.
    OutputFile out(fileTo);
    if (!out.open())
        return fail(out.errorString());
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        // A whole chunk unless the file ends, so that the next chunk starts at key character 0.
        qint64 n = 0;
        while (n < chunk) {
            const qint64 got = in.read(buffer.data() + n, chunk - n);
            if (got < 0)
                return fail(in.errorString());
            if (got == 0)
                break;
            n += got;
        }
        if (n == 0)
            break;
        xorBytesWithKey(buffer.data(), n, password);
        if (out.device().write(buffer.constData(), n) != n)
            return fail(out.errorString());
    }
    if (!out.commit())
        return fail(out.errorString());
    return true;
}

QString ClsAsmXor::GenCodeString() const
{
    QString text;
    text.reserve(mbytCode.size() * 2);
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    for (const char byte : mbytCode) {
        const auto b = static_cast<unsigned char>(byte);
        text.append(QChar(digits[b >> 4]));
        text.append(QChar(digits[b & 0x0F]));
    }
    return text;
}

} // namespace bw
