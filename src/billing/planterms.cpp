/*
 * Builds billing terms from a plan record's numbered fields and bills usage with them.
 * roundHalfAway rounds by formatting the value with formatDecimal and reading the text back, not
 * by binary arithmetic.
 */
#include "planterms.h"

#include "numberformat.h"

#include <algorithm>
#include <cmath>

namespace bw {

std::optional<PlanTerms> PlanTerms::of(const PlanRecord &plan)
{
    const std::optional<double> charge = plan.number(1);
    const std::optional<double> limit = plan.number(2);
    if (!charge || !limit)
        return std::nullopt;
    PlanTerms terms;
    terms.charge = *charge;
    // A limit of exactly -1 leaves limitMB empty, so excessMB is 0 for any usage; with a limit of
    // 500, 620 MB used gives 120 MB excess.
    if (*limit != -1.0)
        terms.limitMB = *limit == 0.0 ? 1.0 : *limit;
    terms.rsPerMB = plan.number(3).value_or(0);
    terms.nightUnlimited = plan.number(4).value_or(0) == 1.0;
    return terms;
}

double PlanTerms::excessMB(double usedMB) const
{
    return limitMB ? std::max(0.0, usedMB - *limitMB) : 0.0;
}

double PlanTerms::billWithTax(double usedMB) const
{
    const double total = charge + rsPerMB * excessMB(usedMB);
    // Tax is 10.3 % of the total, so a total of 100 becomes 110.3.
    const double tax = total * 10.3 / 100.0;
    return total + tax;
}

double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double rounded = formatDecimal(value, decimals).toDouble();
    return rounded == 0.0 ? 0.0 : rounded; // no negative zero
}

} // namespace bw
