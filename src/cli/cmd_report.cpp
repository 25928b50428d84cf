// report: the report of a cached month, built by the windows' engine: the document as the
// result window shows and saves it, the rows as Export writes them, a JSON document, or a short
// summary.
#include "clioutput.h"
#include "commandparser.h"
#include "commands.h"
#include "jsonwriter.h"
#include "reportdata.h"
#include "reportexport.h"
#include "reportjob.h"
#include "texttable.h"
#include "usagerow.h"
#include "valueformat.h"

#include <QDateTime>

namespace bw::cli {

namespace {

// GetKBMBGBString gives the report's text for an amount, which may hold "<BR>" line breaks.
// Replacing them with ", " keeps the amount on one line for the summary.
QString amountText(qint64 kb)
{
    // The report's own form, without its line break tags.
    return GetKBMBGBString(kb).replace(QStringLiteral("<BR>"), QStringLiteral(", "));
}

// Writes one object whose members come in this order: the source, the totals, the day groups, the
// chart and the records. reportTotalKB uses the total for an unlimited plan and the charged amount
// otherwise, the same choice that summaryText makes.
void writeJson(JsonWriter &out, const ReportJob &job, const ReportData &data)
{
    const ReportOutput &report = job.output;
    out.beginObject();
    out.member(u"entry", job.source.entry);
    out.member(u"file", job.source.path);
    out.member(u"monthKey", job.source.monthKey);
    out.member(u"planType", job.planType);
    out.member(u"planTypeName", planTypeName(job.planType));

    out.key(u"totals");
    out.beginObject();
    out.member(u"records", qint64(data.records.size()));
    out.member(u"days", qint64(data.days.size()));
    out.member(u"reportTotalKB",
               job.planType == UnlimitedBandwidth ? report.lngTotalKB : report.lngChargedKB);
    out.member(u"lngTotalKB", report.lngTotalKB);
    out.member(u"lngChargedKB", report.lngChargedKB);
    out.member(u"lngUsageToday", report.lngUsageToday);
    out.member(u"dtLastSessionStart", report.dtLastSessionStart);
    // dtLastSessionStart is written both as the engine's raw day count and as ISO text, so a
    // reader need not convert the count.
    out.member(u"lastSessionStart",
               dateTimeOfDayCount(report.dtLastSessionStart).toString(Qt::ISODate));
    out.key(u"averagePerDayMB");
    // With no average caption the key is still written, with null, so every document has the same
    // members.
    if (report.averageCaption)
        out.value(*report.averageCaption);
    else
        out.null();
    out.endObject();

    out.key(u"days");
    out.beginArray();
    for (const ReportDay &day : data.days) {
        out.beginObject();
        out.key(u"date");
        out.value(day.date);
        out.member(u"records", qint64(day.records));
        out.member(u"totalKB", day.total);
        out.member(u"chargedKB", day.chargeable);
        out.member(u"freeKB", day.free);
        out.member(u"dayValueKB", day.dayValue);
        out.endObject();
    }
    out.endArray();

    out.key(u"chart");
    out.beginObject();
    out.member(u"mstrChartData", report.mstrChartData);
    out.member(u"mstrChartDataAvg", report.mstrChartDataAvg);
    out.key(u"days");
    out.beginArray();
    for (const QString &day : data.chartDays)
        out.value(day);
    out.endArray();
    out.key(u"series");
    out.beginArray();
    for (const ChartSeries &series : data.series) {
        out.beginObject();
        out.member(u"name", series.name);
        out.key(u"valuesMB");
        out.beginArray();
        for (const QString &value : series.values)
            out.value(value.toDouble());
        out.endArray();
        out.member(u"averageMB", series.average.toDouble());
        out.endObject();
    }
    out.endArray();
    out.endObject();

    // Indexed by cell number. Cells 0 and 1 are the From and To texts, and cells 2 to 5 are the
    // four amounts in KB.
    static const std::array<QStringView, 6> names{u"from",       u"to",      u"uploadKB",
                                                  u"downloadKB", u"totalKB", u"chargedKB"};
    out.key(u"records");
    out.beginArray();
    for (const ReportRecord &record : data.records) {
        out.beginObject();
        // Cell texts are kept HTML-escaped; JSON gives the text a reader sees.
        out.key(names[0]);
        out.value(unescapeCellText(record.row->cells[0]));
        out.key(names[1]);
        out.value(unescapeCellText(record.row->cells[1]));
        // An amount cell that parses as an integer after trimming is written as a number, so "
        // 2048 " becomes 2048. Otherwise it is written as its unescaped text, so no cell is lost,
        // but that key's type can then differ from one record to the next.
        for (int cell = 2; cell < 6; ++cell) {
            bool ok = false;
            const qint64 number = record.row->cells[cell].trimmed().toLongLong(&ok);
            out.key(names[cell]);
            if (ok)
                out.value(number);
            else
                out.value(unescapeCellText(record.row->cells[cell]));
        }
        out.key(u"usageType");
        out.value(record.usageType);
        out.endObject();
    }
    out.endArray();
    out.endObject();
}

// The writer lives in an inner block, so it is destroyed, and its destructor has flushed, before
// commit runs. commit then sees every byte the writer produced and reports any write failure the
// output recorded.
void saveJson(CliIo &io, const QString &target, const ReportJob &job, const ReportData &data)
{
    CliOutput output(io, target);
    {
        JsonWriter out(output.device());
        writeJson(out, job, data);
        // A failed write is remembered by the output; commit reports it with its reason.
        out.flush();
    }
    output.commit();
}

// Builds the label and value lines of the default output. The last session and the last day's
// usage are added only when there are records. The date shown for the last day is that of
// data.days.first().
QString summaryText(const ReportJob &job, const ReportData &data)
{
    const ReportOutput &report = job.output;
    FieldList fields;
    fields.add(QStringLiteral("Entry"), job.source.entry);
    fields.add(QStringLiteral("Month key"), job.source.monthKey);
    fields.add(QStringLiteral("Plan type"), QString::number(job.planType) + QStringLiteral(" (") +
                                                planTypeName(job.planType) + u')');
    fields.add(QStringLiteral("Records"), QString::number(data.records.size()));
    fields.add(QStringLiteral("Days"), QString::number(data.days.size()));
    fields.add(
        QStringLiteral("Report total"),
        amountText(job.planType == UnlimitedBandwidth ? report.lngTotalKB : report.lngChargedKB));
    fields.add(QStringLiteral("Total"), amountText(report.lngTotalKB));
    fields.add(QStringLiteral("Charged"), amountText(report.lngChargedKB));
    if (!data.records.isEmpty()) {
        fields.add(QStringLiteral("Last session start"),
                   dateTimeOfDayCount(report.dtLastSessionStart)
                       .toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")));
        fields.add(QStringLiteral("Usage of the last day"), data.days.first().date +
                                                                QStringLiteral(": ") +
                                                                amountText(report.lngUsageToday));
    }
    // The average is shown only when the engine produced a caption for it.
    if (report.averageCaption)
        fields.add(QStringLiteral("Average per day"),
                   *report.averageCaption + QStringLiteral(" MB"));
    return fields.toString();
}

} // namespace

int runReport(CliIo &io, const QStringList &arguments)
{
    CommandParser cmd(
        QStringLiteral("report"),
        QStringLiteral("Builds the usage report of a cached month with the same engine as the "
                       "result window, using the colours and options stored by the windows. "
                       "--html writes the report as Save Report does, --csv the rows as Export "
                       "does, --json the records (with their usage type), the day groups, the "
                       "totals and the chart series. FILE may be '-' for standard output. With "
                       "no output option a short summary is printed."));
    // Registers the options shared with the other report commands. planTypeOption and
    // options.noSettings read them below.
    ReportOptions options;
    options.addTo(cmd);
    const QCommandLineOption html(QStringLiteral("html"),
                                  QStringLiteral("Writes the report document to FILE."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Writes the usage rows as comma-separated text to "
                                                "FILE."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Writes the report as JSON to FILE."),
                                  QStringLiteral("FILE"));
    cmd.addOption(html);
    cmd.addOption(csv);
    cmd.addOption(json);
    cmd.addPositional(QStringLiteral("ENTRY-OR-FILE"),
                      QStringLiteral("Cache entry name or path of a cache file."));
    int status = ExitOk;
    // Exactly one positional argument is accepted: the entry name or the cache file path.
    if (!cmd.parse(io, arguments, 1, &status))
        return status;

    const std::optional<qint32> planType = planTypeOption(cmd, options);
    // At most one output may go to "-", so that two documents are never mixed on standard output.
    // An empty file name, as in "--html=", is a usage error. The message names the option by its
    // first name, for example "--html".
    int toStdout = 0;
    for (const auto *option : {&html, &csv, &json}) {
        if (cmd.isSet(*option) && cmd.value(*option) == u"-")
            ++toStdout;
        if (cmd.isSet(*option) && cmd.value(*option).isEmpty())
            throw usageError(QStringLiteral("--%1 needs a file name").arg(option->names().first()));
    }
    if (toStdout > 1)
        throw usageError(QStringLiteral("only one output may go to standard output ('-')"));

    // Stored colours and options are read unless options.noSettings is set. The report is then
    // built once and serves every requested output.
    const StoredState state(io, !cmd.isSet(options.noSettings));
    const ReportJob job = buildReport(cmd.positionalArguments().first(), state, planType);

    if (cmd.isSet(html)) {
        // The outputs are written in this order: HTML, CSV, JSON. When a later one fails with
        // CliError, the earlier files have already been written.
        const std::optional<QString> markup = documentMarkup(job.output.finalDocument);
        if (!markup)
            throw CliError(QStringLiteral("the report document has no markup to save"));
        writeLatin1Output(io, cmd.value(html), *markup);
    }
    if (cmd.isSet(csv)) {
        const std::optional<QString> rows = exportUsageRows(job.output.finalDocument);
        if (!rows)
            throw CliError(QStringLiteral("the report document has no detail table to export"));
        writeLatin1Output(io, cmd.value(csv), *rows);
    }
    const bool wantJson = cmd.isSet(json);
    // ReportData is built only for JSON or for the summary. The summary is printed only when
    // neither --html nor --csv is given.
    if (wantJson || (!cmd.isSet(html) && !cmd.isSet(csv))) {
        const ReportData data = reportData(job);
        if (wantJson)
            saveJson(io, cmd.value(json), job, data);
        else
            io.print(summaryText(job, data));
    }
    // Every failure above is thrown as CliError, so reaching this line means success.
    return ExitOk;
}

} // namespace bw::cli
