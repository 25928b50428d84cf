#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace bw::fuzz {

// Ends the run with a report when an invariant does not hold; libFuzzer keeps the input.
[[noreturn]] void fail(const char *check, const char *file, int line, const QString &detail);

// The input as the program reads its files: one character per byte.
inline QString latin1(const uint8_t *data, size_t size)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A QCoreApplication for the whole run, with test-mode paths so that nothing touches a home.
void startApplication();

// A scratch folder for the run (on a RAM disk when there is one), removed at exit.
QString scratchFolder();

// Checks that a report document carries no markup that its input could have put there: every
// tag is one the builder or its template writes, with no event attributes, and every cell and
// row that opens is closed. Returns an empty text when it holds, else what is wrong.
QString markupProblem(const QString &document);

} // namespace bw::fuzz

#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::bw::fuzz::fail(#condition, __FILE__, __LINE__, (detail));                            \
    } while (false)
