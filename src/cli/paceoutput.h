#pragma once

#include "jsonwriter.h"
#include "pace.h"
#include "reportjob.h"
#include "usagesummary.h"

#include <optional>

namespace bw::cli {

// The pace of a report's month against the plan of `input` (the summary's input): the month
// and bill type from the cache entry's name, the sums and today from the summary's input.
std::optional<Pace> paceOfReport(const ReportJob &job, const SummaryInput &input);

// The member "pace": an object of the rounded figures, null for no pace.
void writePaceJson(JsonWriter &out, const std::optional<Pace> &pace);

// Two "label : value" lines: the projection, and the daily allowance with the pace sentence.
QString paceText(const std::optional<Pace> &pace);

} // namespace bw::cli
