/*
 * Describes the three custom-plan boxes in a fixed table indexed by CustomPlanValue and checks
 * numbers against them. Text from the command line must first pass a character scan and a
 * decimal-count check. Text read back from settings only needs to parse as a number. Both paths
 * end in CustomPlanBox::accepts, which bounds the value by largest().
 */
#include "customplanvalues.h"

#include <QLocale>

#include <cmath>

namespace bw {

double CustomPlanBox::largest() const
{
    // Ten to the integer digits, less one unit of the last decimal: 1 and 2 give 10 - 0.01 = 9.99.
    return std::pow(10.0, integerDigits) - std::pow(10.0, -decimalDigits);
}

bool CustomPlanBox::accepts(double value) const
{
    // A little slack for the decimal largest (9.99 is not exact in binary).
    return std::isfinite(value) && value >= 0 && value <= largest() + 1e-9;
}

const CustomPlanBox &customPlanBox(CustomPlanValue which)
{
    static const CustomPlanBox boxes[] = {
        {"nebPlanCharge", 5, 0, 250},
        {"nebBandWidthLimit", 10, 0, 1024},
        {"nebRsPerMB", 1, 2, 0.2},
    };
    // The enum's underlying value is the array index, so the array's order must match the enum's
    // order.
    return boxes[static_cast<int>(which)];
}

std::optional<double> parseCustomPlanValue(CustomPlanValue which, QStringView text)
{
    const CustomPlanBox &box = customPlanBox(which);
    const QStringView t = text.trimmed();
    int digits = 0;
    int pointAt = -1;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] >= u'0' && t[i] <= u'9')
            ++digits;
        else if (t[i] == u'.' && pointAt < 0)
            pointAt = i;
        else
            return std::nullopt;
    }
    // With RsPerMB, "0.255" has three digits after the point against two shown, so it is refused
    // before parsing; a lone "." has no digit.
    if (digits == 0 || (pointAt >= 0 && t.size() - pointAt - 1 > box.decimalDigits))
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !box.accepts(value))
        return std::nullopt;
    return value;
}

std::optional<double> storedCustomPlanValue(CustomPlanValue which, const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !customPlanBox(which).accepts(value))
        return std::nullopt;
    return value;
}

} // namespace bw
