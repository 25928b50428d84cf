#pragma once

#include <QString>

namespace bw {

// A number written the short way: up to 15 significant digits, no trailing zeros, no exponent for
// ordinary magnitudes ("17.5", "5", "0.25").
QString FormatGeneralNumber(double value);

// A value formatted with a number pattern as the chart's DataFormat holds it: "0" a digit that
// is always shown, "#" a digit shown when needed, "." the decimal point, "," (in the whole part)
// thousands grouping, "%" percent; other characters are kept as they are. An empty pattern gives
// FormatGeneralNumber(). Only the first ";"-separated section is used; a negative value gets a
// minus.
QString FormatValue(double value, const QString &pattern);

} // namespace bw
