/*
 * Keeps a bag's entries in a list searched linearly by lower-cased key, so lookups, writes and
 * removals all go through indexOf and entries keep their first-written order. toText writes one
 * tab-separated line per entry, escaping keys and string values so that tabs and newlines inside
 * them cannot split a line, and naming a type so that fromText can rebuild a QVariant of the same
 * kind. fromText parses into a separate bag and replaces this one only when every line is
 * accepted.
 */
#include "propertybag.h"

#include <QStringList>

namespace bw {

qsizetype PropertyBag::indexOf(const QString &key) const
{
    // writeProperty stores keys lower-cased, so lowering the probe lets "Color" and "COLOR" find
    // the same entry.
    const QString lower = key.toLower();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key == lower)
            return i;
    }
    return -1;
}

QVariant PropertyBag::readProperty(const QString &key, const QVariant &defaultValue) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? defaultValue : m_entries[i].value;
}

void PropertyBag::writeProperty(const QString &key, const QVariant &value)
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        m_entries.append({key.toLower(), value});
    else
        m_entries[i].value = value;
}

void PropertyBag::writeProperty(const QString &key, const QVariant &value,
                                const QVariant &defaultValue)
{
    if (value == defaultValue)
        remove(key);
    else
        writeProperty(key, value);
}

bool PropertyBag::contains(const QString &key) const
{
    return indexOf(key) >= 0;
}

void PropertyBag::remove(const QString &key)
{
    const qsizetype i = indexOf(key);
    if (i >= 0)
        m_entries.removeAt(i);
}

QStringList PropertyBag::keys() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out.append(e.key);
    return out;
}

namespace {

// A tab becomes a backslash followed by t, so "a<TAB>b" is written as "a\tb" and can never split a
// field. Backslash itself is escaped so that these escapes stay unambiguous, and NUL becomes "\0".
QString escape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case 0:
            out += QLatin1String("\\0");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool unescape(const QString &s, QString *out)
{
    out->clear();
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('\\')) {
            *out += s[i];
            continue;
        }
        // A lone backslash at the end has nothing to escape and rejects the text, as does an
        // unknown escape such as "\x".
        if (++i >= s.size())
            return false;
        switch (s[i].unicode()) {
        case '\\':
            *out += QLatin1Char('\\');
            break;
        case 'n':
            *out += QLatin1Char('\n');
            break;
        case 'r':
            *out += QLatin1Char('\r');
            break;
        case 't':
            *out += QLatin1Char('\t');
            break;
        case '0':
            *out += QChar(0);
            break;
        default:
            return false;
        }
    }
    return true;
}

// All signed integer widths share the name "int" and all unsigned ones share "uint". Any other
// type, QString included, is named "string" and written through toString.
QString typeName(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return QStringLiteral("bool");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QStringLiteral("int");
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QStringLiteral("uint");
    case QMetaType::Float:
        return QStringLiteral("float");
    case QMetaType::Double:
        return QStringLiteral("double");
    case QMetaType::QByteArray:
        return QStringLiteral("bytes");
    default:
        return QStringLiteral("string");
    }
}

QString valueText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Float:
        // 9 significant digits for float and 17 for double are enough to read back the same binary
        // value.
        return QString::number(v.toFloat(), 'g', 9);
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toBase64());
    default:
        return escape(v.toString());
    }
}

bool parseValue(const QString &type, const QString &text, QVariant *out)
{
    bool ok = true;
    if (type == QLatin1String("bool")) {
        if (text != QLatin1String("true") && text != QLatin1String("false"))
            return false;
        *out = text == QLatin1String("true");
    } else if (type == QLatin1String("int")) {
        // A value in int range comes back as int and a wider one as qlonglong, so "3000000000"
        // gives a qlonglong. When parsing fails, ok is false and the line is rejected.
        const qlonglong v = text.toLongLong(&ok);
        *out = (v >= INT_MIN && v <= INT_MAX) ? QVariant(int(v)) : QVariant(v);
    } else if (type == QLatin1String("uint")) {
        *out = text.toUInt(&ok);
    } else if (type == QLatin1String("float")) {
        *out = text.toFloat(&ok);
    } else if (type == QLatin1String("double")) {
        *out = text.toDouble(&ok);
    } else if (type == QLatin1String("bytes")) {
        const auto r = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        // AbortOnBase64DecodingErrors makes an invalid character a failure instead of letting it
        // be skipped.
        ok = bool(r);
        *out = r.decoded;
    } else if (type == QLatin1String("string")) {
        QString s;
        ok = unescape(text, &s);
        *out = s;
    } else {
        // An unknown type name fails the line.
        return false;
    }
    return ok;
}

} // namespace

QString PropertyBag::toText() const
{
    QString out;
    for (const Entry &e : m_entries) {
        out += escape(e.key) + QLatin1Char('\t') + typeName(e.value) + QLatin1Char('\t') +
               valueText(e.value) + QLatin1Char('\n');
    }
    return out;
}

bool PropertyBag::fromText(const QString &text, int *errorLine)
{
    // The bag is built apart and assigned only once every line has passed.
    PropertyBag parsed;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString &line = lines[n];
        // Empty lines are skipped, so the newline that toText writes after its last entry adds no
        // empty record.
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        QString key;
        QVariant value;
        if (fields.size() != 3 || !unescape(fields[0], &key) || key.isEmpty() ||
            !parseValue(fields[1], fields[2], &value)) {
            if (errorLine)
                *errorLine = n + 1;
            return false;
        }
        // A key repeated in the text is stored once, with the later line's value in the earlier
        // line's place.
        parsed.writeProperty(key, value);
    }
    *this = parsed;
    return true;
}

} // namespace bw
