#pragma once

#include "jsonwriter.h"
#include "planchoice.h"
#include "reportjob.h"
#include "usagesummary.h"

#include <QDate>

namespace bw::cli {

// A month's summary and bill against a plan, as the Summary tab computes them.
struct BillOfMonth
{
    ChosenPlan plan; // as billed (a custom limit of 0 replaced by 1 MB)
    SummaryInput input;
    SummaryDisplay display;
};

BillOfMonth computeBill(PlanTable &table, ChosenPlan chosen, const ReportJob &job, QDate today);

// The members "plan", "report" and "summary" of "bill --json" (check --json has them too).
void writeBillMembers(JsonWriter &out, const ChosenPlan &plan, const SummaryInput &input,
                      const SummaryDisplay &d);

} // namespace bw::cli
