// The cache reader: any file content is either refused with a message or read into rows that
// are exactly what the row-text parser finds; what is read and written back gives the same
// bytes.
#include "cacheentry.h"
#include "cachefiles.h"
#include "cliio.h"
#include "fuzzsupport.h"

#include <QFile>

using namespace bw;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::scratchFolder() + QStringLiteral("/2009-03-unbilled-fuzz.cache2");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), file.errorString());
        FUZZ_CHECK(file.write(bytes) == bytes.size(), file.errorString());
    }

    QString error;
    const QString text = ReadFileData(path, true, &error);
    FUZZ_CHECK(error.isEmpty(), error);
    FUZZ_CHECK(text.size() == bytes.size(), QString::number(text.size()));
    const RowTextParse parsed = parseRowText(text);

    try {
        const cli::CacheContent content = cli::readCache(path);
        FUZZ_CHECK(parsed.ok, QStringLiteral("read a cache the parser refuses"));
        FUZZ_CHECK(content.text == text, QStringLiteral("the text read differs"));
        FUZZ_CHECK(qsizetype(content.rows.size()) == parsed.rows.size(),
                   QString::number(content.rows.size()));
        for (size_t r = 0; r < content.rows.size(); ++r)
            for (size_t c = 0; c < 6; ++c)
                FUZZ_CHECK(content.rows[r].cells[c] == parsed.rows[qsizetype(r)].cells[c],
                           QStringLiteral("row %1 cell %2").arg(r).arg(c));
    } catch (const cli::CliError &refused) {
        FUZZ_CHECK(!parsed.ok, refused.message());
        FUZZ_CHECK(refused.message().contains(path), refused.message());
    }

    // Written back, the cache is the same bytes.
    const QString copy = fuzz::scratchFolder() + QStringLiteral("/copy.cache2");
    FUZZ_CHECK(SaveFileData(copy, text, true), copy);
    QFile back(copy);
    FUZZ_CHECK(back.open(QIODevice::ReadOnly) && back.readAll() == bytes,
               QStringLiteral("the cache written back differs"));
    return 0;
}
