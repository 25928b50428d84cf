#pragma once

#include "plantable.h"

#include <QDate>
#include <QString>

namespace bw {

// What the Summary tab shows. CreateSummary writes only the fields its steps reach; every
// other field keeps what it held, so the caller passes in what is on screen now.
struct SummaryDisplay
{
    // Plan values and which of the plan controls show.
    QString lblBandWidthLimit;
    QString lblPlanCharge;
    QString lblRsPerMB;
    bool planLabelsVisible = true;   // lblBandWidthLimit, lblPlanCharge
    bool rsPerMBVisible = true;      // lblRsPerMB
    bool customBoxesVisible = false; // nebPlanCharge, nebBandWidthLimit, nebRsPerMB
    bool lblMBVisible = false;

    // Usage.
    QString lblUsedBandWidth;
    QString lblUsedAverage;
    QString lblUsedLastDay;
    QString lblUsageToday;
    QString lblUsedAverageExclToday;
    QString txtPercentage;

    // Balance frame.
    bool fraAvailableVisible = true;
    QString lblAvailableBandWidth;
    QString lblAvailableDays;
    QString lblAvailableAverage;
    QString lblAvailableAverageExclToday;

    // Excess frame (stands where the balance frame stands).
    bool fraExcessVisible = false;
    QString lblExcessBandwidth;
    QString lblExcessRatePerMB;
    QString lblExcessAmount;

    // Bars, as widths in the unit of the full width W.
    double picActualDownloadWidth = 0;
    double picExcessDownloadWidth = 0;
    bool picExcessDownloadVisible = false;

    // The `lbl` caption group and the three today-only fields.
    bool todayFieldsVisible = false;

    // The bill.
    QString lblBillPlanCharge;
    QString lblBillExcessCharge;
    QString lblBillTotal;
    QString lblBillTax;
    QString lblBillTotalAndTax;

    bool operator==(const SummaryDisplay &) const = default;
};

// Everything CreateSummary reads besides the display.
struct SummaryInput
{
    qint64 lngTotalKB = 0;
    qint64 lngChargedKB = 0;
    double dtLastSessionStart = 0; // day count from 1899-12-30, time as the fraction
    qint64 lngUsageToday = -1;
    // The chosen plan's record, with the custom row's values already copied in.
    PlanRecord plan;
    bool customRow = false;
    QDate today;
    double barWidth = 0; // W, the full width of the allowed-usage bar
};

struct SummaryResult
{
    SummaryDisplay display;
    // The custom row carried a limit of 0: the caller sets the record's limit and the limit
    // box to 1, whose change computes the summary again. Nothing after the plan values ran.
    bool limitReplaced = false;
};

// The usage summary and bill of one report against one plan.
SummaryResult CreateSummary(const SummaryInput &input, const SummaryDisplay &current);

// The calendar date of a day count (the time fraction dropped).
QDate dateOfDayCount(double dayCount);
// The day count of a date at 00:00.
double dayCountOfDate(const QDate &date);

} // namespace bw
