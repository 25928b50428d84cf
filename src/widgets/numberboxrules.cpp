/*
 * Implements the rules that the numeric box consults: limits and formatting derived from the
 * sizes, a strict number test and a lenient prefix parser, the per-key decision and the trimming
 * of changed text. keyPress judges a key from the text, caret and selection before the key, using
 * textAfter to test the outcome; correctText then repairs what keyPress lets through over a
 * selection and whatever arrives by paste or setText. Every method reads the public size, range
 * and Enter fields directly, so changing them takes effect on the next call.
 */
#include "numberboxrules.h"

#include <cmath>

namespace bw {

double NumberBoxRules::largest() const
{
    // Built as a string of nines and parsed, so sizes 5 and 2 give "99999.99" and 3 and 0 give
    // "999".
    QString nines(IntegerSize, QLatin1Char('9'));
    if (DecimalSize > 0)
        nines += QLatin1Char('.') + QString(DecimalSize, QLatin1Char('9'));
    return nines.toDouble();
}

QString NumberBoxRules::mask() const
{
    if (DecimalSize <= 0)
        return QStringLiteral("0");
    return QStringLiteral("0.") + QString(DecimalSize, QLatin1Char('0'));
}

QString NumberBoxRules::format(double value) const
{
    if (!std::isfinite(value))
        value = 0;
    // Rounds to DecimalSize decimals, treating a negative size as 0; -0.001 with two decimals
    // rounds to "-0.00", whose sign is then dropped.
    QString out = QString::number(value, 'f', qMax(0, DecimalSize));
    // A negative value that rounds to zero is shown as zero.
    if (out.startsWith(QLatin1Char('-')) && out.toDouble() == 0)
        out.remove(0, 1);
    return out;
}

bool NumberBoxRules::isNumeric(QStringView text)
{
    // Trace: "-.5" skips the minus, takes the point and one digit, so it is numeric; "." and "-"
    // have no digit and fail.
    qsizetype i = 0;
    if (i < text.size() && text[i] == QLatin1Char('-'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0;
}

double NumberBoxRules::valueOf(QStringView text)
{
    qsizetype i = 0;
    // Leading blanks are skipped, then the longest run of minus, digits and one point is parsed: "
    // -3.5.1" gives -3.5, while "-" and "abc" give 0.
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && text[i] == QLatin1Char('-'))
        ++i;
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0;
    return text.mid(start, i - start).toDouble();
}

namespace {

// The text after the key replaces the selection or goes in at the caret.
QString textAfter(const NumberBoxRules::EditState &s, QChar key)
{
    // The caret is clamped to the text, so an out-of-range caret inserts at the nearer end.
    QString out = s.text;
    if (s.selectionLength > 0)
        out.replace(s.selectionStart, s.selectionLength, key);
    else
        out.insert(qBound(0, s.cursor, int(out.size())), key);
    return out;
}

bool wholeTextSelected(const NumberBoxRules::EditState &s)
{
    return s.selectionLength > 0 && s.selectionStart == 0 && s.selectionLength >= s.text.size();
}

} // namespace

NumberBoxRules::KeyResult NumberBoxRules::keyPress(const EditState &s, QChar key) const
{
    const QChar point = QLatin1Char('.');
    const QChar minus = QLatin1Char('-');
    const char16_t code = key.unicode();

    // Code 0 is what a KeyPress handler sets to drop a key.
    if (code == 0)
        return {KeyAction::Discard, {}};
    if (code == 13)
        return {EnableEnterKey ? KeyAction::MoveFocus : KeyAction::Discard, {}};
    // Other control codes, such as backspace (8) or Ctrl+V (22), are left to the line edit.
    if (code < 32)
        return {KeyAction::Pass, {}};

    // The text as it would read with the key in place; most checks below test this rather than the
    // current text.
    const QString after = textAfter(s, key);
    if (key == point) {
        if (DecimalSize <= 0)
            return {KeyAction::Discard, {}};
        // A point that starts the number brings its leading zero (and keeps a typed minus).
        if (s.text == QStringLiteral("-"))
            return {KeyAction::ReplaceText, QStringLiteral("-0.")};
        if (s.text.isEmpty() || (s.position() == 0 && wholeTextSelected(s)))
            return {KeyAction::ReplaceText, QStringLiteral("0.")};
        // A point typed over a selection that holds the old point replaces it, so there is still
        // only one.
        if (s.selectionLength > 0 &&
            s.text.mid(s.selectionStart, s.selectionLength).contains(point))
            return {KeyAction::Insert, {}};
        // Rejects a second point: typing one at the end of "1.2" would give "1.2.".
        if (!isNumeric(after))
            return {KeyAction::Discard, {}};
        if (s.selectionLength > 0)
            return {KeyAction::Insert, {}};
        // A point adds no digit: it fits when the digits it puts behind it fit the decimals.
        const qsizetype behind = s.text.size() - qBound(0, s.cursor, int(s.text.size()));
        // Example with two decimals: in "12345" a caret at 2 leaves three digits behind and is
        // refused; at 3 the result "123.45" is accepted.
        return {behind <= DecimalSize ? KeyAction::Insert : KeyAction::Discard, {}};
    }

    if (key == minus) {
        // A minus is taken only at the very start and only when negative values are allowed; "-"
        // alone passes so a number can follow it, while "--5" fails isNumeric.
        if (s.position() == 0 && MinimumValue < 0 &&
            (after == QStringLiteral("-") || isNumeric(after)))
            return {KeyAction::Insert, {}};
        return {KeyAction::Discard, {}};
    }

    // Spaces, letters and any key that would leave the text non-numeric are dropped here.
    if (key.isSpace() || !isNumeric(after))
        return {KeyAction::Discard, {}};
    // Typing over a selection skips the count: the change that follows cuts any excess.
    if (s.selectionLength > 0)
        return {KeyAction::Insert, {}};
    const qsizetype pointAt = s.text.indexOf(point);
    // A digit typed at or before the point counts against IntegerSize, not counting a leading
    // minus: with five integer digits "-9999" takes one more, while "99999.5" with the caret at 0
    // takes none.
    if (pointAt < 0 || s.cursor <= pointAt) {
        QStringView integer = QStringView(s.text).left(pointAt < 0 ? s.text.size() : pointAt);
        if (integer.startsWith(minus))
            integer = integer.mid(1);
        return {integer.size() < IntegerSize ? KeyAction::Insert : KeyAction::Discard, {}};
    }
    const qsizetype decimals = s.text.size() - pointAt - 1;
    // A digit after the point counts against DecimalSize: "1.23" with two decimals takes no more.
    return {decimals < DecimalSize ? KeyAction::Insert : KeyAction::Discard, {}};
}

NumberBoxRules::Correction NumberBoxRules::correctText(const QString &text) const
{
    Correction c;
    c.text = text.trimmed();
    // "" and "-" are left alone so typing can continue; their value of 0 still goes into the range
    // test.
    if (!c.text.isEmpty() && c.text != QStringLiteral("-")) {
        if (!isNumeric(c.text)) {
            c.text.clear();
        } else {
            const bool negative = c.text.startsWith(QLatin1Char('-'));
            const QString body = negative ? c.text.mid(1) : c.text;
            const qsizetype pointAt = body.indexOf(QLatin1Char('.'));
            QString integer = pointAt < 0 ? body : body.left(pointAt);
            QString decimals = pointAt < 0 ? QString() : body.mid(pointAt + 1);
            // Digits are cut only when a part is too long, keeping the first ones: "123456.789"
            // with sizes 5 and 2 becomes "12345.78". A point with no decimals stays, so "12."
            // remains "12.".
            if (integer.size() > IntegerSize || decimals.size() > qMax(0, DecimalSize)) {
                integer.truncate(IntegerSize);
                decimals.truncate(qMax(0, DecimalSize));
                c.text = (negative ? QStringLiteral("-") : QString()) + integer;
                if (pointAt >= 0)
                    c.text += QLatin1Char('.') + decimals;
            }
            // Only the maximum is enforced; a value below MinimumValue is kept and only reported
            // through invalidRange.
            if (valueOf(c.text) > MaximumValue)
                c.text = format(MaximumValue);
        }
    }
    // Also true when nothing but surrounding blanks was trimmed.
    c.changed = c.text != text;
    c.invalidRange = isInvalidRange(valueOf(c.text));
    return c;
}

} // namespace bw
