#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringView>

namespace bw::cli {

// Writes JSON as it goes, in UTF-8, indented by two blanks per level. A report of 100,000
// records makes a document of tens of megabytes; it streams to the device in blocks instead of
// being built as an object tree first.
class JsonWriter final
{
public:
    explicit JsonWriter(QIODevice &device);
    ~JsonWriter();

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member of the current object.
    void key(QStringView name);

    void value(QStringView text);
    void value(const char *text) { value(QString::fromUtf8(text)); }
    void value(qint64 number);
    void value(int number) { value(qint64(number)); }
    // A number with the given count of decimals (full stop as decimal point).
    void value(double number, int decimals);
    // A number in its shortest form (up to 15 significant digits).
    void value(double number);
    void value(bool flag);
    void null();

    // key + value in one call.
    template <typename T>
    void member(QStringView name, const T &v)
    {
        key(name);
        value(v);
    }
    void member(QStringView name, double number, int decimals)
    {
        key(name);
        value(number, decimals);
    }

    // Writes what is buffered; returns false when the device refused it.
    bool flush();

private:
    void beforeValue();
    void newline();
    void raw(QLatin1StringView text);
    void flushIfFull();

    QIODevice &m_device;
    QByteArray m_buffer;
    QList<bool> m_hasMembers; // per open level: something written already
    bool m_afterKey = false;
    bool m_failed = false;
};

} // namespace bw::cli
