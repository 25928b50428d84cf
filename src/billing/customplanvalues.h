#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace bw {

// The custom plan's three values as the Summary tab's boxes hold them: each box takes a plain
// decimal number from 0 to the largest its digits can write.
enum class CustomPlanValue
{
    PlanCharge,     // whole rupees, up to 99999
    BandWidthLimit, // whole MB, up to 9999999999
    RsPerMB,        // rupees per excess MB, up to 9.99
};

struct CustomPlanBox
{
    const char *name; // the box's object name, also its settings key
    int integerDigits;
    int decimalDigits;
    double defaultValue;

    // The largest number the digits can write (5 and 0 give 99999).
    double largest() const;
    // Whether the box would hold the value: finite, from 0 to largest().
    bool accepts(double value) const;
};

const CustomPlanBox &customPlanBox(CustomPlanValue which);

// A value given as text (the command line's --custom): a plain decimal number ("250", "0.25",
// ".5"; no sign, exponent or separators) that the box accepts, with no more decimals than it
// shows. nullopt otherwise.
std::optional<double> parseCustomPlanValue(CustomPlanValue which, QStringView text);

// A value read back from the settings file, where the window writes it: any number the box
// accepts (so that NaN, an infinity, a negative or an oversized value is refused). nullopt
// otherwise; the caller then uses the box's default.
std::optional<double> storedCustomPlanValue(CustomPlanValue which, const QString &text);

} // namespace bw
