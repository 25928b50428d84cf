/*
 * Writes numbers for the chart. FormatGeneralNumber gives the plain form, and FormatValue falls
 * back to it for an empty pattern or a non-finite value. Otherwise FormatValue splits the first
 * section of a number pattern into a literal prefix, a digit part and a literal suffix, rounds the
 * value to the decimals the digit part allows and rebuilds the digits.
 */
#include "dataformat.h"

#include <cmath>

namespace bw {

QString FormatGeneralNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    QString s = QString::number(value, 'g', 15);
    const double mag = std::abs(value);
    // Exponent form from the 'g' conversion is rewritten in fixed notation only inside this
    // magnitude range, then stripped of trailing zeros and a bare point.
    if (s.contains(QLatin1Char('e')) && mag >= 1e-4 && mag < 1e15) {
        s = QString::number(value, 'f', 15);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    return s;
}

QString FormatValue(double value, const QString &pattern)
{
    if (pattern.isEmpty() || !std::isfinite(value))
        return FormatGeneralNumber(value);
    const QString section = pattern.section(QLatin1Char(';'), 0, 0);

    // Split the pattern into literal prefix, number part and literal suffix.
    auto isNumberChar = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') ||
               c == QLatin1Char(',');
    };
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        if (isNumberChar(section[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return section; // a pattern without digits is printed as it is
    const QString prefix = section.left(first);
    const QString suffix = section.mid(last + 1);
    const QString number = section.mid(first, last - first + 1);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const QString wholePart = point < 0 ? number : number.left(point);
    const QString decimalPart = point < 0 ? QString() : number.mid(point + 1);
    const bool grouping = wholePart.contains(QLatin1Char(','));
    const int minWhole = int(wholePart.count(QLatin1Char('0')));
    const int minDecimals = int(decimalPart.count(QLatin1Char('0')));
    const int maxDecimals = minDecimals + int(decimalPart.count(QLatin1Char('#')));

    double v = value;
    // Any '%' in the section scales the value by 100.
    if (section.contains(QLatin1Char('%')))
        v *= 100;
    const bool negative = v < 0;
    v = std::abs(v);
    // Halves away from zero, as number patterns round.
    const double scale = std::pow(10.0, maxDecimals);
    // Example with "#,##0.0#" and 1234.567: at most two decimals gives 1234.57; decimals "57" keep
    // both digits, and whole "1234" becomes "1,234", giving "1,234.57".
    v = std::floor(v * scale + 0.5) / scale;

    QString digits = QString::number(v, 'f', maxDecimals);
    QString whole = digits.section(QLatin1Char('.'), 0, 0);
    QString decimals = digits.section(QLatin1Char('.'), 1, 1);
    while (decimals.size() > minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    // With no '0' in the whole part a zero whole is dropped, so 0.5 with "#.00" gives ".50".
    if (whole == QLatin1String("0") && minWhole == 0)
        whole.clear();
    while (whole.size() < minWhole)
        whole.prepend(QLatin1Char('0'));
    if (grouping) {
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    }
    QString out = whole;
    if (point >= 0)
        out += QLatin1Char('.') + decimals;
    // A value that rounds to all zeros gets no minus: -0.001 with "0.00" gives "0.00".
    const bool zero =
        (whole.isEmpty() ||
         whole.count(QLatin1Char('0')) + whole.count(QLatin1Char(',')) == whole.size()) &&
        decimals.count(QLatin1Char('0')) == decimals.size();
    return prefix + ((negative && !zero) ? QStringLiteral("-") : QString()) + out + suffix;
}

} // namespace bw
