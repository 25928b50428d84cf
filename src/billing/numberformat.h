#pragma once

#include <QString>

namespace bw {

// Fixed-point text of a value with exactly `decimals` decimals, at least one integer digit, no
// thousands separator and the given decimal separator. A tie at the last shown digit rounds
// away from zero. The value is first taken as its 15-significant-digit decimal form, the way
// the figure reads to the user, so that 2.675 shows as 2.68 and not as the 2.67 that its
// binary neighbour 2.67499... would give.
QString formatDecimal(double value, int decimals, QChar decimalPoint = QLatin1Char('.'));

// The display formats of the summary, with the current locale's decimal separator:
// "0.000 MB", "0.00 MB", "0.00" and "0".
QString formatF3MB(double value);
QString formatF2MB(double value);
QString formatF2(double value);
QString formatF0(double value);

// The shortest form of a number: up to 15 significant digits, no trailing zeros, no decimal
// point when whole (12.5, 12, 0); "." as the decimal point.
QString numberText(double value);

} // namespace bw
