#include "clsasmxor.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bw;

namespace {

// The cipher as described, one unit at a time, to compare the fast routine against.
QString reference(QString text, const QString &key)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t t = text[i].unicode();
        const char16_t k = key[i % key.size()].unicode();
        text[i] = QChar(char16_t((t & 0xFF00) | ((t ^ k) & 0x00FF)));
    }
    return text;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(ClsAsmXor, Examples)
{
    ClsAsmXor xr;
    ASSERT_TRUE(xr.isReady());

    // A key equal to the start of the text gives code 0 there.
    QString text = QStringLiteral("abc");
    EXPECT_TRUE(xr.EnDeCrypt(text, QStringLiteral("ab")));
    ASSERT_EQ(text.size(), 3);
    EXPECT_EQ(text[0].unicode(), 0);
    EXPECT_EQ(text[1].unicode(), 0);
    EXPECT_EQ(text[2].unicode(), char16_t(u'c' ^ u'a'));

    // Character 11 of a 12-character text uses key character 0 again.
    QString twelve = QStringLiteral("AAAAAAAAAAAA");
    EXPECT_TRUE(xr.EnDeCrypt(twelve, kCacheKey));
    EXPECT_EQ(twelve[11].unicode(), char16_t(u'A' ^ u'K'));
    EXPECT_EQ(twelve[10].unicode(), char16_t(u'A' ^ u'v'));

    // The high byte of a text unit stays; the high byte of a key unit plays no part.
    QString wide = QString(QChar(0x0141));
    EXPECT_TRUE(xr.EnDeCrypt(wide, QStringLiteral("A")));
    EXPECT_EQ(wide, QString(QChar(0x0100)));
    QString plain = QStringLiteral("x");
    EXPECT_TRUE(xr.EnDeCrypt(plain, QString(QChar(0x4141))));
    EXPECT_EQ(plain[0].unicode(), char16_t(u'x' ^ 0x41));
}

TEST(ClsAsmXor, EmptyTextOrPasswordChangesNothing)
{
    ClsAsmXor xr;
    QString empty;
    EXPECT_FALSE(xr.EnDeCrypt(empty, kCacheKey));
    EXPECT_TRUE(empty.isEmpty());
    QString text = QStringLiteral("secret");
    EXPECT_FALSE(xr.EnDeCrypt(text, QString()));
    EXPECT_EQ(text, u"secret");
}

TEST(ClsAsmXor, MatchesTheUnitByUnitRuleAndRestoresOnSecondPass)
{
    ClsAsmXor xr;
    // Lengths around the internal block size, keys of several lengths, units above 255.
    for (const QString &key : {QString(kCacheKey), QString(kPasswordKey), QStringLiteral("k"),
                               QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz")}) {
        for (const qsizetype n : {1, 10, 11, 12, 703, 704, 705, 5000}) {
            QString text(n, Qt::Uninitialized);
            for (qsizetype i = 0; i < n; ++i)
                text[i] = QChar(char16_t(QRandomGenerator::global()->bounded(0x10000)));
            const QString original = text;
            ASSERT_TRUE(xr.EnDeCrypt(text, key));
            ASSERT_EQ(text, reference(original, key)) << n << " " << key.toStdString();
            ASSERT_TRUE(xr.EnDeCrypt(text, key));
            ASSERT_EQ(text, original);
        }
    }
}

TEST(ClsAsmXor, GenCodeString)
{
    ClsAsmXor xr;
    const QString code = xr.GenCodeString();
    EXPECT_EQ(code, QStringLiteral(
                        "5589E55356578B450C85C074468B451485C0743F8B4D0CD1E18B550801CAF7D98B5D14D1E3"
                        "8B451001D8894510F7DB895D148B040A035D1032032B5D1081C30200000075038B5D148904"
                        "0A81C10200000075DF31C05F5E5B89EC5DC21000"));
    EXPECT_EQ(code.size(), 188);
}

TEST(ClsAsmXor, FileIsEncipheredInChunksAsIfWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ClsAsmXor xr;
    // 8184-byte chunks for an 11-character key; a size that is no multiple of it, and one that
    // is, and a key whose length divides 8192; keys of 8,192 characters and longer (chunks of
    // one key each, never of nothing).
    QString longKey;
    for (int i = 0; i < 8193; ++i)
        longKey.append(QChar(u'a' + i % 26));
    for (const QString &key : {QString(kCacheKey), QStringLiteral("abcd"), longKey.left(8192),
                               longKey, longKey.repeated(2).left(12000)}) {
        SCOPED_TRACE(key.size());
        for (const qsizetype size : {0, 5, 8184, 8185, 3 * 8184 + 17, 20000}) {
            SCOPED_TRACE(size);
            QByteArray plain(size, Qt::Uninitialized);
            for (qsizetype i = 0; i < size; ++i)
                plain[i] = char(QRandomGenerator::global()->bounded(256));
            const QString from = dir.filePath(QStringLiteral("plain.bin"));
            const QString to = dir.filePath(QStringLiteral("ciphered.bin"));
            const QString back = dir.filePath(QStringLiteral("back.bin"));
            writeAll(from, plain);
            ASSERT_TRUE(xr.EnDeCryptFile(from, to, key, true));
            QByteArray expected = plain;
            for (qsizetype i = 0; i < size; ++i)
                expected[i] = char(uchar(plain[i]) ^ uchar(key[i % key.size()].unicode()));
            EXPECT_EQ(readAll(to), expected);
            ASSERT_TRUE(xr.EnDeCryptFile(to, back, key, true));
            EXPECT_EQ(readAll(back), plain);
        }
    }
}

TEST(ClsAsmXor, FileRefusals)
{
    QTemporaryDir dir;
    ClsAsmXor xr;
    const QString from = dir.filePath(QStringLiteral("from.bin"));
    const QString to = dir.filePath(QStringLiteral("to.bin"));
    writeAll(from, "some text");
    writeAll(to, "old target");

    EXPECT_FALSE(xr.EnDeCryptFile(QString(), to, kCacheKey, true));
    EXPECT_FALSE(xr.EnDeCryptFile(from, QString(), kCacheKey, true));
    EXPECT_FALSE(xr.EnDeCryptFile(dir.filePath(QStringLiteral("missing")), to, kCacheKey, true));
    EXPECT_FALSE(xr.EnDeCryptFile(from, to, kCacheKey)); // target exists, no overwrite
    QString error;
    EXPECT_FALSE(xr.EnDeCryptFile(from, to, QString(), true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(to), "old target"); // refusals leave the target alone

    // A target folder that does not exist: a failure with a reason, nothing written.
    error.clear();
    EXPECT_FALSE(xr.EnDeCryptFile(from, dir.filePath(QStringLiteral("no/such/dir/x")), kCacheKey,
                                  true, &error));
    EXPECT_FALSE(error.isEmpty());
}
