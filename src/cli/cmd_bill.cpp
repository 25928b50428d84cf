// bill: the summary and bill of the Summary tab for a cached month and a tariff plan, computed
// by the same function as the window.
#include "billoutput.h"
#include "commandparser.h"
#include "commands.h"
#include "customplanvalues.h"
#include "jsonwriter.h"
#include "paceoutput.h"
#include "planchoice.h"
#include "plantable.h"
#include "reportjob.h"
#include "texttable.h"
#include "usagesummary.h"

#include "clock.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace bw::cli {

// The bars are given as a share of the full bar: W = 100.
constexpr double kBarWidth = 100.0;

// Writes the "plan", "report" and "summary" members into a JSON object that the caller has already
// opened and will close, so bill and check give these members in the same form.
void writeBillMembers(JsonWriter &out, const ChosenPlan &plan, const SummaryInput &input,
                      const SummaryDisplay &d)
{
    out.key(u"plan");
    out.beginObject();
    out.member(u"slot", plan.slot);
    out.member(u"custom", plan.custom);
    // The names match plan.record.fields by index, 0 to 4, so the loop bound, this array and the
    // order of the record's fields must change together; each value is trimmed before it is
    // written.
    static const std::array<QStringView, 5> fieldNames{
        u"PlanName", u"PlanCharge", u"BandWidthLimit", u"RsPerMB", u"NightUnlimited"};
    for (int field = 0; field < 5; ++field)
        out.member(fieldNames[field], plan.record.fields[field].trimmed());
    out.endObject();

    out.key(u"report");
    out.beginObject();
    out.member(u"lngTotalKB", input.lngTotalKB);
    out.member(u"lngChargedKB", input.lngChargedKB);
    // The last session start is written twice: as the stored day count, and as ISO text made from
    // that count by dateTimeOfDayCount.
    out.member(u"dtLastSessionStart", input.dtLastSessionStart);
    out.member(u"lastSessionStart",
               dateTimeOfDayCount(input.dtLastSessionStart).toString(Qt::ISODate));
    out.member(u"lngUsageToday", input.lngUsageToday);
    out.endObject();

    out.key(u"summary");
    out.beginObject();
    // Each name points at its label in d, and the members come out in this array's order; a new
    // label of SummaryDisplay reaches the JSON only once it is added here.
    const std::pair<QStringView, const QString *> texts[] = {
        {u"lblBandWidthLimit", &d.lblBandWidthLimit},
        {u"lblPlanCharge", &d.lblPlanCharge},
        {u"lblRsPerMB", &d.lblRsPerMB},
        {u"lblUsedBandWidth", &d.lblUsedBandWidth},
        {u"lblUsedAverage", &d.lblUsedAverage},
        {u"lblUsedLastDay", &d.lblUsedLastDay},
        {u"lblUsageToday", &d.lblUsageToday},
        {u"lblUsedAverageExclToday", &d.lblUsedAverageExclToday},
        {u"txtPercentage", &d.txtPercentage},
        {u"lblAvailableBandWidth", &d.lblAvailableBandWidth},
        {u"lblAvailableDays", &d.lblAvailableDays},
        {u"lblAvailableAverage", &d.lblAvailableAverage},
        {u"lblAvailableAverageExclToday", &d.lblAvailableAverageExclToday},
        {u"lblExcessBandwidth", &d.lblExcessBandwidth},
        {u"lblExcessRatePerMB", &d.lblExcessRatePerMB},
        {u"lblExcessAmount", &d.lblExcessAmount},
        {u"lblBillPlanCharge", &d.lblBillPlanCharge},
        {u"lblBillExcessCharge", &d.lblBillExcessCharge},
        {u"lblBillTotal", &d.lblBillTotal},
        {u"lblBillTax", &d.lblBillTax},
        {u"lblBillTotalAndTax", &d.lblBillTotalAndTax},
    };
    for (const auto &[name, text] : texts)
        out.member(name, *text);
    // These are the display's visibility flags as they are; the JSON keeps every label even when
    // its flag hides it, unlike the text form, which leaves hidden rows out.
    const std::pair<QStringView, bool> flags[] = {
        {u"planLabelsVisible", d.planLabelsVisible},
        {u"customBoxesVisible", d.customBoxesVisible},
        {u"fraAvailableVisible", d.fraAvailableVisible},
        {u"fraExcessVisible", d.fraExcessVisible},
        {u"picExcessDownloadVisible", d.picExcessDownloadVisible},
        {u"todayFieldsVisible", d.todayFieldsVisible},
    };
    for (const auto &[name, flag] : flags)
        out.member(name, flag);
    // Bar widths as a share of the full bar (1 = as wide as it).
    out.member(u"picActualDownloadShare", d.picActualDownloadWidth / kBarWidth);
    // Written even when picExcessDownloadVisible is false; with the full bar at 100, a width of
    // 37.5 gives a share of 0.375.
    out.member(u"picExcessDownloadShare", d.picExcessDownloadWidth / kBarWidth);
    out.endObject();
}

// Fills a SummaryInput from the report's four totals, the chosen plan and the day, and runs
// CreateSummary, the function the window uses; barWidth 100 makes the bar widths come out as
// percentages of the bar. The plan is taken by value because a replaced limit changes its record,
// and the returned BillOfMonth carries the changed plan.
BillOfMonth computeBill(PlanTable &table, ChosenPlan chosen, const ReportJob &job, QDate today)
{
    SummaryInput input;
    input.lngTotalKB = job.output.lngTotalKB;
    input.lngChargedKB = job.output.lngChargedKB;
    input.dtLastSessionStart = job.output.dtLastSessionStart;
    input.lngUsageToday = job.output.lngUsageToday;
    input.plan = chosen.record;
    input.customRow = chosen.custom;
    input.today = today;
    input.barWidth = kBarWidth;
    // The first pass starts from an empty SummaryDisplay.
    SummaryResult result = CreateSummary(input, SummaryDisplay());
    if (result.limitReplaced) {
        // As in the window: a custom limit of 0 becomes 1 MB and the summary is computed again.
        table.setNumber(chosen.slot, 2, 1);
        chosen.record = *table.record(chosen.slot);
        input.plan = chosen.record;
        // The second pass is given the first pass's display to start from; only its result is
        // returned.
        result = CreateSummary(input, result.display);
    }
    return BillOfMonth{std::move(chosen), input, result.display};
}

namespace {

// Without --today the clock's day is used. The pattern holds the text to four, two and two digits
// joined by dashes, and the validity check turns down well-formed text that names no real day,
// such as month 13; either failure is a usage error.
QDate todayOption(const CommandParser &cmd, const QCommandLineOption &today)
{
    if (!cmd.isSet(today))
        return clock().today();
    const QString text = cmd.value(today);
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!form.match(text).hasMatch() || !date.isValid())
        throw usageError(QStringLiteral("bad date '%1': give the day as YYYY-MM-DD").arg(text));
    return date;
}

QString percentOfBar(double width)
{
    // The width is divided by the full bar and scaled back to percent, so with W = 100 a width of
    // 37.5 gives "37.5 %"; QString::number always writes a point here, not the locale's separator.
    return QString::number(width / kBarWidth * 100.0, 'f', 1) + QStringLiteral(" %");
}

// Writes one object: the entry, month key, plan type and the day taken as today, then the plan,
// report and summary members, then the pace worked out from the same report and input.
void writeJson(CliIo &io, const ReportJob &job, const ChosenPlan &plan, const SummaryInput &input,
               const SummaryDisplay &d)
{
    JsonWriter out(io.out());
    out.beginObject();
    out.member(u"entry", job.source.entry);
    out.member(u"monthKey", job.source.monthKey);
    out.member(u"planType", job.planType);
    out.member(u"today", input.today.toString(Qt::ISODate));

    writeBillMembers(out, plan, input, d);
    writePaceJson(out, paceOfReport(job, input));
    out.endObject();
}

// Builds three field lists (head, usage, bill), each later one after a line break, then the pace
// text. Rows that the window hides are left out by the same visibility flags, so the text shows
// what the Summary tab shows; the starred rows and the footnote that explains the star appear only
// when todayFieldsVisible is set.
QString billText(const ReportJob &job, const ChosenPlan &plan, const SummaryInput &input,
                 const SummaryDisplay &d)
{
    QString text;
    FieldList head;
    head.add(QStringLiteral("Entry"), job.source.entry);
    head.add(QStringLiteral("Month key"), job.source.monthKey);
    head.add(QStringLiteral("Plan type"), QString::number(job.planType) + QStringLiteral(" (") +
                                              planTypeName(job.planType) + u')');
    head.add(QStringLiteral("Plan"),
             planItemText(plan.record).trimmed() + QStringLiteral(" (") + plan.how + u')');
    head.add(QStringLiteral("Bandwidth limit"), d.lblBandWidthLimit);
    head.add(QStringLiteral("Plan charge"), d.lblPlanCharge);
    head.add(QStringLiteral("Rs per MB"), d.lblRsPerMB);
    text += head.toString();

    FieldList usage;
    usage.add(QStringLiteral("Metered Bandwidth"), d.lblUsedBandWidth);
    usage.add(QStringLiteral("Average per day"), d.lblUsedAverage);
    usage.add(QStringLiteral("Last recorded day"), d.lblUsedLastDay.trimmed());
    if (d.todayFieldsVisible) {
        usage.add(QStringLiteral("Usage today *"), d.lblUsageToday);
        usage.add(QStringLiteral("Average per day excluding today *"), d.lblUsedAverageExclToday);
    }
    usage.add(QStringLiteral("Percentage of quota used"), d.txtPercentage);
    if (d.fraAvailableVisible) {
        usage.add(QStringLiteral("Balance Bandwidth"), d.lblAvailableBandWidth);
        usage.add(QStringLiteral("Remaining days"), d.lblAvailableDays);
        usage.add(QStringLiteral("Average usable per day"), d.lblAvailableAverage);
        if (d.todayFieldsVisible)
            usage.add(QStringLiteral("Average usable per day excluding today *"),
                      d.lblAvailableAverageExclToday);
    }
    if (d.fraExcessVisible) {
        usage.add(QStringLiteral("Excess Bandwidth"), d.lblExcessBandwidth);
        usage.add(QStringLiteral("Rs per excess MB"), d.lblExcessRatePerMB);
        usage.add(QStringLiteral("Extra Amount"), d.lblExcessAmount);
    }
    usage.add(QStringLiteral("Used bar"), percentOfBar(d.picActualDownloadWidth));
    // The excess bar is listed only when its picture is visible, while the JSON always carries its
    // share.
    if (d.picExcessDownloadVisible)
        usage.add(QStringLiteral("Excess bar"), percentOfBar(d.picExcessDownloadWidth));
    text += u'\n' + usage.toString();

    FieldList bill;
    bill.add(QStringLiteral("Plan Charge"), d.lblBillPlanCharge);
    bill.add(QStringLiteral("Excess Charge"), d.lblBillExcessCharge);
    bill.add(QStringLiteral("Total"), d.lblBillTotal);
    // The rate in this label is fixed text here; the amount beside it comes from the summary.
    bill.add(QStringLiteral("Tax (10.30%)"), d.lblBillTax);
    bill.add(QStringLiteral("Total + Tax"), d.lblBillTotalAndTax);
    text += u'\n' + bill.toString();
    text += u'\n' + paceText(paceOfReport(job, input));
    if (d.todayFieldsVisible)
        text +=
            QStringLiteral("\n* - These fields are displayed when last recorded day is today.\n");
    return text;
}

} // namespace

// Parses the options, then checks the plan type and --today before any stored state is read, so a
// bad value is a usage error before the settings, plan table or cache are touched. The table that
// choosePlan fills is passed on to computeBill, which may change the chosen custom row in it.
int runBill(CliIo &io, const QStringList &arguments)
{
    CommandParser cmd(
        QStringLiteral("bill"),
        QStringLiteral("Computes the usage summary and bill of a cached month against a tariff "
                       "plan, as the Summary tab of the result window shows them. Without --plan "
                       "or --custom the plan chosen last in the result window is billed. Numbers "
                       "are written with the locale's decimal separator, as in the window."));
    ReportOptions options;
    options.addTo(cmd);
    const PlanOptions planOptions;
    const QCommandLineOption today(QStringLiteral("today"),
                                   QStringLiteral("The day taken as today (default: the system "
                                                  "date)."),
                                   QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Writes JSON."));
    planOptions.addTo(cmd);
    cmd.addOption(today);
    cmd.addOption(json);
    cmd.addPositional(QStringLiteral("ENTRY-OR-FILE"),
                      QStringLiteral("Cache entry name or path of a cache file."));
    int status = ExitOk;
    // A false return ends the command with the status that parse set.
    if (!cmd.parse(io, arguments, 1, &status))
        return status;

    const std::optional<qint32> planType = planTypeOption(cmd, options);
    const QDate day = todayOption(cmd, today);
    // Stored settings are read unless the no-settings option is given.
    const StoredState state(io, !cmd.isSet(options.noSettings));
    PlanTable table;
    const ChosenPlan chosen = choosePlan(table, cmd, planOptions, state);
    // The first positional argument names a cache entry or file; the report is built from it with
    // the plan type given, if any.
    const ReportJob job = buildReport(cmd.positionalArguments().first(), state, planType);

    const BillOfMonth bill = computeBill(table, chosen, job, day);
    if (cmd.isSet(json))
        writeJson(io, job, bill.plan, bill.input, bill.display);
    else
        io.print(billText(job, bill.plan, bill.input, bill.display));
    return ExitOk;
}

} // namespace bw::cli
