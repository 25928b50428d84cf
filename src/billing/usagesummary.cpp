/*
 * Computes the Summary tab's display from one report and one plan, with day counts turned into
 * dates against a fixed day zero. CreateSummary starts from a copy of the current display and
 * overwrites only the fields its steps reach. It runs in this order: plan controls and plan texts,
 * an early return for a "0" limit, usage, then the balance or excess frame with its bars, the
 * today-only fields, and last the bill. Every division goes through divide, so a failing step
 * leaves its field as it was.
 */
#include "usagesummary.h"

#include "numberformat.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace bw {

namespace {

// Day counts are measured from here, so a count of 2.75 truncates to 2 and gives 1900-01-01.
const QDate kDayZero(1899, 12, 30);

// A step's division: a zero divisor or a result that is no finite number fails the step,
// whose field then keeps what it showed.
std::optional<double> divide(double numerator, double denominator)
{
    if (denominator == 0.0)
        return std::nullopt;
    const double q = numerator / denominator;
    // Catches more than a zero divisor: an overflow to infinity or a NaN operand also fails the
    // step.
    if (!std::isfinite(q))
        return std::nullopt;
    return q;
}

// The bars are sized in single precision.
double single(double value)
{
    return double(float(value));
}

} // namespace

QDate dateOfDayCount(double dayCount)
{
    // trunc rounds toward zero, so a negative count such as -0.5 also lands on day zero itself.
    return kDayZero.addDays(qint64(std::trunc(dayCount)));
}

double dayCountOfDate(const QDate &date)
{
    return double(kDayZero.daysTo(date));
}

SummaryResult CreateSummary(const SummaryInput &in, const SummaryDisplay &current)
{
    // limitReplaced starts false and stays so on every path except the "0" limit return.
    SummaryResult result{current, false};
    SummaryDisplay &d = result.display;
    const PlanRecord &plan = in.plan;

    // Plan controls: a table plan shows its values, the custom row its three boxes.
    if (!in.customRow) {
        d.planLabelsVisible = true;
        d.rsPerMBVisible = true;
        d.customBoxesVisible = false;
        d.lblMBVisible = false;
    } else {
        d.customBoxesVisible = true;
        d.planLabelsVisible = false;
        d.rsPerMBVisible = true;
        d.lblMBVisible = true;
    }

    // Field 2 of the record is the limit; -1 marks an unlimited plan, and when the field gives no
    // number neither branch runs, so the three plan texts keep their values.
    const std::optional<double> limit = plan.number(2);
    if (limit && *limit != -1.0) {
        d.lblBandWidthLimit = plan.BandWidthLimit() + QStringLiteral(" MB");
        d.lblPlanCharge = QStringLiteral("Rs ") + plan.PlanCharge();
        d.lblRsPerMB = QStringLiteral("Rs ") + plan.RsPerMB();
    } else if (limit) {
        d.lblBandWidthLimit = QStringLiteral("Unlimited");
        d.lblPlanCharge = QStringLiteral("Rs ") + plan.PlanCharge();
        d.lblRsPerMB = QStringLiteral("NA");
    }

    // A limit of 0 (only the custom row can have one) would divide by zero below: the caller
    // replaces it by 1 MB and computes again.
    if (plan.BandWidthLimit() == QLatin1String("0")) {
        result.limitReplaced = true;
        return result;
    }

    // When field 4 is 1 the charged KB are billed instead of the total; a missing field counts as
    // 0.
    const bool nightUnlimited = plan.number(4).value_or(0) == 1.0;
    const double usedKB = double(nightUnlimited ? in.lngChargedKB : in.lngTotalKB);
    // For example, 3,145,728 KB gives 3072 MB.
    const double usedMB = usedKB / 1024.0;
    d.lblUsedBandWidth = formatF3MB(usedMB);

    const QDate lastDay = dateOfDayCount(in.dtLastSessionStart);
    // The average runs over the days up to the last session's day: 3072 MB on the 15th gives
    // 204.80 MB.
    const int dayOfMonth = lastDay.day();
    if (const auto average = divide(usedMB, dayOfMonth))
        d.lblUsedAverage = formatF2MB(*average);

    d.lblUsedLastDay = QLatin1Char(' ') + QString::number(dayOfMonth) + QLatin1Char(' ') +
                       QLocale().monthName(lastDay.month(), QLocale::ShortFormat) +
                       QLatin1Char(' ') + QString::number(lastDay.year());

    // Days left in the month after the last recorded day.
    const int remainingDays = lastDay.daysInMonth() - dayOfMonth;
    d.lblAvailableDays = QString::number(remainingDays);

    double excessAmount = 0;
    std::optional<double> rsPerMB = plan.number(3);
    if (limit && *limit != -1.0) {
        const double limitMB = *limit;
        const double availableMB = limitMB - usedMB;
        // Shown without decimals: 3072 of 4096 MB gives "75%".
        if (const auto percent = divide(usedMB, limitMB))
            d.txtPercentage = formatF0(*percent * 100.0) + QLatin1Char('%');
        if (availableMB >= 0) {
            d.fraAvailableVisible = true;
            d.fraExcessVisible = false;
            d.lblAvailableBandWidth = formatF3MB(availableMB);
            // The test is on the text, so on the month's last day the per-day balance is cleared
            // instead of divided by zero.
            if (d.lblAvailableDays != QLatin1String("0")) {
                if (const auto usable = divide(availableMB, remainingDays))
                    d.lblAvailableAverage = formatF2MB(*usable);
            } else {
                d.lblAvailableAverage.clear();
            }
            d.lblExcessBandwidth = QStringLiteral("0");
            d.lblExcessAmount = QStringLiteral("Rs. 0");
            // limit minus available equals used, so the bar is W times used/limit: 75% of W in the
            // example above.
            if (const auto share = divide(limitMB - availableMB, limitMB))
                d.picActualDownloadWidth = single(in.barWidth * *share);
            d.picExcessDownloadVisible = false;
        } else {
            d.fraExcessVisible = true;
            d.fraAvailableVisible = false;
            // Over the limit the actual bar takes the full W and the excess bar W times
            // excess/limit: 5120 of 4096 MB gives 1024 MB excess and an excess bar of W/4.
            const double excessMB = std::fabs(availableMB);
            d.lblExcessBandwidth = formatF3MB(excessMB);
            // Without a rate in field 3 the rate and amount texts keep their values and
            // excessAmount stays 0 for the bill.
            if (rsPerMB) {
                d.lblExcessRatePerMB = formatF2(*rsPerMB);
                excessAmount = *rsPerMB * excessMB;
                d.lblExcessAmount = QStringLiteral("Rs. ") + formatF2(excessAmount);
            }
            d.picActualDownloadWidth = single(in.barWidth);
            d.picExcessDownloadVisible = true;
            if (const auto share = divide(excessMB, limitMB))
                d.picExcessDownloadWidth = single(in.barWidth * *share);
        }

        // An invalid today hides the today-only fields, as does a last session on any other day.
        const bool lastDayIsToday = in.today.isValid() && lastDay == in.today;
        d.todayFieldsVisible = lastDayIsToday;
        if (lastDayIsToday) {
            const double todayMB = double(in.lngUsageToday) / 1024.0;
            d.lblUsageToday = formatF2MB(todayMB);
            // On the 1st there are no earlier days to average over.
            if (dayOfMonth > 1) {
                if (const auto avg =
                        divide((usedKB - double(in.lngUsageToday)) / 1024.0, dayOfMonth - 1))
                    d.lblUsedAverageExclToday = formatF2MB(*avg);
            } else {
                d.lblUsedAverageExclToday = QStringLiteral("0 MB");
            }
            // Today's usage goes back into the balance and today counts as a remaining day: 1024
            // MB left, 100 MB today and 16 days give 1124 / 17 = 66.12 MB.
            if (const auto avg = divide(availableMB + todayMB, remainingDays + 1))
                d.lblAvailableAverageExclToday = formatF2MB(*avg);
        }
    } else if (limit) {
        d.txtPercentage = QStringLiteral("0%");
        d.fraAvailableVisible = true;
        d.fraExcessVisible = false;
        d.lblAvailableBandWidth = QStringLiteral("Unlimited");
        d.lblAvailableAverage = QStringLiteral("Unlimited");
        d.lblExcessBandwidth = QStringLiteral("0");
        d.lblExcessAmount = QStringLiteral("Rs. 0");
        d.picActualDownloadWidth = 0;
        d.picExcessDownloadVisible = false;
        d.todayFieldsVisible = false;
    }

    // The bill: rounding happens in the texts only, the sums use the unrounded values.
    const QString chargeText = plan.PlanCharge().trimmed();
    // The stored charge text is shown as it is, only trimmed, not reformatted.
    d.lblBillPlanCharge = QStringLiteral("Rs. ") + chargeText;
    // This copies the excess amount label, whatever it currently holds.
    d.lblBillExcessCharge = d.lblExcessAmount;
    // When field 1 gives no number the three sum texts keep their values.
    if (const std::optional<double> charge = plan.number(1)) {
        const double total = *charge + excessAmount;
        d.lblBillTotal = QStringLiteral("Rs. ") + formatF2(total);
        // For example, a total of 500 gives a tax of 51.50 and 551.50 with tax.
        const double tax = total * 10.3 / 100.0;
        d.lblBillTax = QStringLiteral("Rs. ") + formatF2(tax);
        d.lblBillTotalAndTax = QStringLiteral("Rs. ") + formatF2(total + tax);
    }
    return result;
}

} // namespace bw
