#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace bw {

// The stored design-time properties of a control, kept with its host window's layout.
// Keys are compared without regard to case and kept in the order first written. Values are
// QVariants of bool, int, uint, float, double, QString or QByteArray (pictures travel as PNG
// bytes); toText()/fromText() give a line-oriented text form for storing and for tests.
class PropertyBag final
{
public:
    // The value stored under key, or defaultValue when the key is missing.
    QVariant readProperty(const QString &key, const QVariant &defaultValue = QVariant()) const;

    // Stores value under key (replacing a stored value, keeping its place).
    void writeProperty(const QString &key, const QVariant &value);
    // As above, but a value equal to defaultValue is not stored (an earlier one is removed), so
    // that reading falls back to the same default.
    void writeProperty(const QString &key, const QVariant &value, const QVariant &defaultValue);

    bool contains(const QString &key) const;
    void remove(const QString &key);
    void clear() { m_entries.clear(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    // Keys in stored order, lower case.
    QStringList keys() const;

    // One line per key: key, TAB, type name, TAB, value (escaped so that any text survives).
    QString toText() const;
    // Parses toText()'s form. On a malformed line returns false with the line number in
    // *errorLine and leaves the bag as it was.
    bool fromText(const QString &text, int *errorLine = nullptr);

    bool operator==(const PropertyBag &other) const = default;

private:
    struct Entry
    {
        QString key; // lower case
        QVariant value;
        bool operator==(const Entry &other) const = default;
    };
    qsizetype indexOf(const QString &key) const;
    QList<Entry> m_entries;
};

} // namespace bw
