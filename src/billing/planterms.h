#pragma once

#include "plantable.h"

#include <QtGlobal>

#include <optional>

namespace bw {

// A plan's terms as numbers, billed the way the Summary tab bills them.
struct PlanTerms
{
    double charge = 0;
    std::optional<double> limitMB; // none for an unlimited plan (limit -1)
    double rsPerMB = 0;
    bool nightUnlimited = false; // bills the charged usage instead of the total

    // The terms of a plan record; nullopt when its charge or limit is no number. A limit of 0
    // (only the custom row can have one) is billed as 1 MB, as the summary replaces it.
    static std::optional<PlanTerms> of(const PlanRecord &plan);

    // The usage the plan bills, in KB: the charged usage for a night-free plan, else the total.
    qint64 usedKB(qint64 totalKB, qint64 chargedKB) const
    {
        return nightUnlimited ? chargedKB : totalKB;
    }
    double excessMB(double usedMB) const;
    // Plan charge plus excess charge, plus 10.30 % tax: the "Total + Tax" of the bill, summed
    // as the summary sums it.
    double billWithTax(double usedMB) const;
};

// A value rounded half away from zero to `decimals` decimals, taken from its 15-significant-
// digit decimal form as the summary's texts are (so 2.675 rounds to 2.68).
double roundHalfAway(double value, int decimals);

} // namespace bw
