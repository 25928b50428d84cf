/*
 * Formats numbers as fixed-point text by working on decimal digit strings instead of rounding
 * doubles. formatDecimal takes the 15-significant-digit exponent form, places the decimal point,
 * rounds half away from zero on the digits and strips surplus zeros. The F-formatters wrap it with
 * the locale's separator and a unit. numberText gives the shortest 'g' form.
 */
#include "numberformat.h"

#include <QLocale>

#include <cmath>

namespace bw {

namespace {

// Adds one to the decimal digit string `digits` (no sign, no point); returns true when it
// grew by a digit (999 -> 1000).
bool incrementDigits(QString &digits)
{
    // Carries from the last digit leftwards: each 9 becomes 0 and the carry moves on, and the
    // first other digit is raised by one, which ends the carry.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            continue;
        }
        digits[i] = QChar(digits[i].unicode() + 1);
        return false;
    }
    // Reached only when every digit was 9.
    digits.prepend(QLatin1Char('1'));
    return true;
}

} // namespace

QString formatDecimal(double value, int decimals, QChar decimalPoint)
{
    // NaN and the infinities skip the digit work and get Qt's own text.
    if (!std::isfinite(value))
        return QString::number(value);
    decimals = std::max(decimals, 0);
    // The != 0 test keeps -0.0 from ever printing a minus sign.
    const bool negative = std::signbit(value) && value != 0.0;
    // Exponent form with 15 significant digits: d.dddddddddddddde[+-]xx.
    const QString sci = QString::number(std::fabs(value), 'e', 14);
    const qsizetype ePos = sci.indexOf(QLatin1Char('e'));
    QString mantissa = sci.left(ePos);
    mantissa.remove(QLatin1Char('.'));
    // For 2.675, sci is "2.67500000000000e+00", so the mantissa is "267500000000000" and the
    // exponent is 0.
    const int exponent = sci.mid(ePos + 1).toInt();

    // Place the decimal point: `intDigits` digits of `mantissa` stand before it.
    QString intPart;
    QString fracPart;
    const int intDigits = exponent + 1;
    // A negative exponent means zeros before the mantissa in the fraction: 0.05 has exponent -2,
    // intDigits -1, and one zero goes before the mantissa.
    if (intDigits <= 0) {
        intPart = QStringLiteral("0");
        fracPart = QString(-intDigits, QLatin1Char('0')) + mantissa;
    } else if (intDigits >= mantissa.size()) {
        intPart = mantissa + QString(intDigits - mantissa.size(), QLatin1Char('0'));
    } else {
        intPart = mantissa.left(intDigits);
        fracPart = mantissa.mid(intDigits);
    }

    // Round half away from zero at `decimals`.
    bool roundUp = fracPart.size() > decimals && fracPart[decimals] >= QLatin1Char('5');
    fracPart = fracPart.left(decimals);
    fracPart += QString(decimals - fracPart.size(), QLatin1Char('0'));
    // Rounding the joined digits lets a carry cross the point: 9.995 at 2 decimals gives "999",
    // which becomes "1000" and splits into "10" and "00".
    if (roundUp) {
        QString all = intPart + fracPart;
        incrementDigits(all);
        intPart = all.left(all.size() - decimals);
        fracPart = all.right(decimals);
    }
    // Drop leading zeros of the integer part, keeping one.
    qsizetype lead = 0;
    // The loop stops one character short, so a zero integer part stays "0".
    while (lead < intPart.size() - 1 && intPart[lead] == QLatin1Char('0'))
        ++lead;
    intPart = intPart.mid(lead);

    QString result = intPart;
    if (decimals > 0)
        result += decimalPoint + fracPart;
    const bool allZero = [&] {
        for (QChar c : std::as_const(result)) {
            if (c.isDigit() && c != QLatin1Char('0'))
                return false;
        }
        return true;
    }();
    // A negative value that rounds to all zeros, such as -0.001 at 2 decimals, prints "0.00"
    // without a minus.
    if (negative && !allZero)
        result.prepend(QLatin1Char('-'));
    return result;
}

static QChar localeDecimalPoint()
{
    const QString point = QLocale().decimalPoint();
    // An empty locale separator falls back to '.', and only the first character of a longer one is
    // used.
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

QString formatF3MB(double value)
{
    return formatDecimal(value, 3, localeDecimalPoint()) + QStringLiteral(" MB");
}

QString formatF2MB(double value)
{
    return formatDecimal(value, 2, localeDecimalPoint()) + QStringLiteral(" MB");
}

QString formatF2(double value)
{
    return formatDecimal(value, 2, localeDecimalPoint());
}

QString formatF0(double value)
{
    return formatDecimal(value, 0, localeDecimalPoint());
}

QString numberText(double value)
{
    // Zero, negative zero included, reads "0", so no sign can appear on it.
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

} // namespace bw
