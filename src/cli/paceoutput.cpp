// The pace of a month in the commands' outputs: a JSON object and two lines of text.
#include "paceoutput.h"

#include "cachefiles.h"
#include "numberformat.h"
#include "texttable.h"

#include <QLocale>

namespace bw::cli {

// The pace of the billed month: the entry's month and bill type, the report's sums.
std::optional<Pace> paceOfReport(const ReportJob &job, const SummaryInput &input)
{
    // The cache entry's name supplies the month and the bill type; a name without a month falls
    // back to the source's month key.
    const CacheEntryInfo name = cacheEntryInfo(job.source.entry);
    PaceInput pace;
    pace.lngTotalKB = input.lngTotalKB;
    pace.lngChargedKB = input.lngChargedKB;
    pace.dtLastSessionStart = input.dtLastSessionStart;
    pace.month = reportMonth(name.month.isEmpty() ? job.source.monthKey : name.month,
                             input.dtLastSessionStart);
    // Only a bill type of exactly "billed" counts as billed; any other type, including an empty
    // one, is treated as unbilled.
    pace.billed = name.billType == u"billed";
    pace.plan = input.plan;
    pace.today = input.today;
    return computePace(pace);
}

namespace {

void optionalMember(JsonWriter &out, QStringView name, const std::optional<double> &value)
{
    // The key is always written, so the object has the same members whether or not a figure
    // exists; a missing figure becomes null.
    out.key(name);
    if (value)
        out.value(*value);
    else
        out.null();
}

} // namespace

void writePaceJson(JsonWriter &out, const std::optional<Pace> &pace)
{
    out.key(u"pace");
    // Without a pace the member is still present, as "pace": null.
    if (!pace) {
        out.null();
        return;
    }
    // Only the JSON output is rounded here; paceText formats the unrounded figures with its own
    // formatters.
    const Pace p = roundedPace(*pace);
    out.beginObject();
    out.member(u"daysInMonth", p.daysInMonth);
    out.member(u"elapsedDays", p.elapsedDays);
    out.member(u"remainingDays", p.remainingDays);
    out.member(u"usedMB", p.usedMB);
    optionalMember(out, u"limitMB", p.limitMB);
    out.member(u"projectedMB", p.projectedMB);
    optionalMember(out, u"projectedPercent", p.projectedPercent);
    out.member(u"projectedExcessMB", p.projectedExcessMB);
    out.member(u"projectedBill", p.projectedBill);
    optionalMember(out, u"dailyAllowanceMB", p.dailyAllowanceMB);
    out.member(u"onTrack", p.onTrack);
    out.endObject();
}

QString paceText(const std::optional<Pace> &pace)
{
    FieldList lines;
    if (!pace) {
        lines.add(QStringLiteral("Projection"), QStringLiteral("none (the month is not known)"));
        return lines.toString();
    }
    const Pace &p = *pace;
    // The date is the month's last day: for example, daysInMonth 30 and month 6 read "by 30 Jun"
    // under an English locale.
    QString projection = formatF3MB(p.projectedMB) + QStringLiteral(" by ") +
                         QString::number(p.daysInMonth) + u' ' +
                         QLocale().monthName(p.month.month(), QLocale::ShortFormat);
    // The percent and the excess are shown only when there is a projected percent; the bill is
    // always appended.
    if (p.projectedPercent)
        projection += QStringLiteral(" (") + formatF2(*p.projectedPercent) +
                      QStringLiteral("% of the limit), excess ") + formatF3MB(p.projectedExcessMB);
    projection += QStringLiteral(", bill Rs. ") + formatF2(p.projectedBill);
    lines.add(QStringLiteral("Projection"), projection);
    // Without a daily allowance the line reads "none", still followed by the pace sentence.
    QString allowance =
        p.dailyAllowanceMB
            ? formatF3MB(*p.dailyAllowanceMB) +
                  QStringLiteral(" a day for the %1 remaining days").arg(p.remainingDays)
            : QStringLiteral("none");
    lines.add(QStringLiteral("Daily allowance"),
              allowance + QStringLiteral("; ") + paceSentence(p));
    return lines.toString();
}

} // namespace bw::cli
