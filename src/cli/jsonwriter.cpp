/*
 * Streams JSON text into a byte buffer and writes it to the device in blocks. m_hasMembers is a
 * stack with one flag per open object or array. beforeValue uses it to place commas and newlines
 * with two blanks of indentation per level, and m_afterKey keeps a value on the same line as its
 * key. Callers must pair each begin with its end and give a key before each member of an object.
 * The buffer goes to the device once it reaches kBlock at a closing bracket, on flush, and from
 * the destructor. After a failed write, further output is dropped.
 */
#include "jsonwriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace bw::cli {

namespace {
// Block size of 1 MiB. The constructor reserves 4096 bytes more, so the value that crosses the
// limit usually fits without a reallocation.
constexpr qsizetype kBlock = 1 << 20;
}

JsonWriter::JsonWriter(QIODevice &device)
    : m_device(device)
{
    m_buffer.reserve(kBlock + 4096);
}

JsonWriter::~JsonWriter()
{
    flush();
}

void JsonWriter::raw(QLatin1StringView text)
{
    m_buffer.append(text.data(), text.size());
}

void JsonWriter::newline()
{
    m_buffer.append('\n');
    // Two blanks per open level; a value inside two levels is indented by four blanks.
    m_buffer.append(m_hasMembers.size() * 2, ' ');
}

void JsonWriter::beforeValue()
{
    // A value that follows key needs no comma or newline, because key already placed the name.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasMembers.isEmpty()) {
        // Every element after the first of its level is preceded by a comma; the flag records that
        // this level now holds something.
        if (m_hasMembers.last())
            m_buffer.append(',');
        m_hasMembers.last() = true;
        newline();
    }
}

void JsonWriter::beginObject()
{
    beforeValue();
    m_buffer.append('{');
    m_hasMembers.append(false);
}

void JsonWriter::endObject()
{
    const bool any = m_hasMembers.takeLast();
    if (any)
        newline();
    m_buffer.append('}');
    // Closing the outermost level ends the document with a newline.
    if (m_hasMembers.isEmpty())
        m_buffer.append('\n');
    // The size is checked only at closing brackets, so the buffer can run past kBlock by the
    // contents of one object or array.
    flushIfFull();
}

void JsonWriter::beginArray()
{
    beforeValue();
    m_buffer.append('[');
    m_hasMembers.append(false);
}

void JsonWriter::endArray()
{
    const bool any = m_hasMembers.takeLast();
    if (any)
        newline();
    m_buffer.append(']');
    if (m_hasMembers.isEmpty())
        m_buffer.append('\n');
    flushIfFull();
}

void JsonWriter::key(QStringView name)
{
    // The name goes through value, so it is escaped and gets the comma and newline of an element.
    // The value that follows then skips them.
    value(name);
    m_buffer.append(": ");
    m_afterKey = true;
}

void JsonWriter::value(QStringView text)
{
    beforeValue();
    m_buffer.append('"');
    // Most texts are plain ASCII (dates, numbers, names): those characters go straight in.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Printable ASCII other than the quote and the backslash is copied byte for byte.
        if (c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\') {
            m_buffer.append(char(c));
            continue;
        }
        switch (c) {
        case u'"':
            raw(QLatin1StringView("\\\""));
            break;
        case u'\\':
            raw(QLatin1StringView("\\\\"));
            break;
        case u'\n':
            raw(QLatin1StringView("\\n"));
            break;
        case u'\r':
            raw(QLatin1StringView("\\r"));
            break;
        case u'\t':
            raw(QLatin1StringView("\\t"));
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                m_buffer.append(escaped);
            } else {
                // A surrogate pair stays together so that it converts as one character.
                qsizetype length = 1;
                // A high surrogate with a following code unit is converted together with it as one
                // UTF-8 character. A high surrogate at the very end is converted alone.
                if (QChar::isHighSurrogate(c) && i + 1 < text.size())
                    length = 2;
                m_buffer.append(text.mid(i, length).toUtf8());
                i += length - 1;
            }
        }
    }
    m_buffer.append('"');
}

void JsonWriter::value(qint64 number)
{
    beforeValue();
    char digits[24];
    // 24 chars hold any qint64: at most 19 digits and a sign.
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    m_buffer.append(digits, result.ptr - digits);
}

void JsonWriter::value(double number, int decimals)
{
    beforeValue();
    m_buffer.append(QByteArray::number(number, 'f', decimals));
}

void JsonWriter::value(double number)
{
    beforeValue();
    // JSON has no literal for NaN or infinity, so they are written as null.
    if (!std::isfinite(number)) {
        raw(QLatin1StringView("null"));
        return;
    }
    // Up to 15 significant digits in the shortest form, so 0.1 gives "0.1" and 1e20 gives "1e+20".
    m_buffer.append(QByteArray::number(number, 'g', 15));
}

void JsonWriter::value(bool flag)
{
    beforeValue();
    raw(flag ? QLatin1StringView("true") : QLatin1StringView("false"));
}

void JsonWriter::null()
{
    beforeValue();
    raw(QLatin1StringView("null"));
}

void JsonWriter::flushIfFull()
{
    if (m_buffer.size() >= kBlock)
        flush();
}

bool JsonWriter::flush()
{
    // Once a write fails, later flushes clear the buffer without writing and keep returning false.
    if (!m_buffer.isEmpty() && !m_failed) {
        if (m_device.write(m_buffer) != m_buffer.size())
            m_failed = true;
    }
    m_buffer.clear();
    return !m_failed;
}

} // namespace bw::cli
