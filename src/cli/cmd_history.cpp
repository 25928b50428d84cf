// history: every cached month billed against one plan, newest first, read from the cache files
// without building their report documents.
#include "cachefiles.h"
#include "commandparser.h"
#include "commands.h"
#include "jsonwriter.h"
#include "monthhistory.h"
#include "numberformat.h"
#include "planchoice.h"
#include "reportjob.h"
#include "texttable.h"

#include <QDir>

namespace bw::cli {

namespace {

// Writes one JSON array with an object per month, in the order readHistory gave them. An
// unreadable month has only its name members and "error"; a readable one has its counts and
// amounts, with limitMB and percent null when the month has none. MB values are rounded half away
// from zero to 3 decimals (12.34567 gives 12.346), percent and bill to 2.
void writeJson(CliIo &io, const QList<HistoryMonth> &months)
{
    // MB to 3 decimals, percent and money to 2, as the pace is written.
    const auto mb = [](double v) {
        return roundHalfAway(v, 3);
    };
    const auto two = [](double v) {
        return roundHalfAway(v, 2);
    };
    JsonWriter out(io.out());
    out.beginArray();
    for (const HistoryMonth &m : months) {
        out.beginObject();
        out.member(u"entry", m.name.entry);
        out.member(u"month", m.name.month);
        out.member(u"billType", m.name.billType);
        out.member(u"user", m.name.userId);
        out.member(u"phone", m.name.phone);
        if (!m.readable()) {
            out.member(u"error", m.error);
            out.endObject();
            continue;
        }
        out.member(u"records", m.records);
        out.member(u"totalKB", m.totalKB);
        out.member(u"chargedKB", m.chargedKB);
        out.member(u"usedMB", mb(m.usedMB));
        out.key(u"limitMB");
        if (m.limitMB)
            out.value(mb(*m.limitMB));
        else
            out.null();
        out.key(u"percent");
        if (m.percent)
            out.value(two(*m.percent));
        else
            out.null();
        out.member(u"excessMB", mb(m.excessMB));
        out.member(u"bill", two(m.bill));
        out.endObject();
    }
    out.endArray();
}

// "0.000" with the locale's decimal separator, as the summary writes MB (without the unit).
QString megabytes(double value)
{
    // formatF3MB ends with the unit, and chopping three characters removes " MB", so this depends
    // on the unit staying three characters long.
    return formatF3MB(value).chopped(3);
}

// Writes a line naming the plan and how it was chosen, a blank line, then the table; the flags are
// true for the seven number columns. A month whose name gave no month is shown by its entry name,
// and an unreadable one gets "unreadable" after its name cells.
QString historyText(const QList<HistoryMonth> &months, const ChosenPlan &plan)
{
    QString text = QStringLiteral("Plan: ") + planItemText(plan.record).trimmed() +
                   QStringLiteral(" (") + plan.how + QStringLiteral(")\n\n");
    TextTable table({QStringLiteral("MONTH"), QStringLiteral("BILL"), QStringLiteral("USER"),
                     QStringLiteral("PHONE"), QStringLiteral("RECORDS"), QStringLiteral("TOTAL MB"),
                     QStringLiteral("CHARGED MB"), QStringLiteral("USED MB"),
                     QStringLiteral("% OF LIMIT"), QStringLiteral("EXCESS MB"),
                     QStringLiteral("BILL Rs")},
                    {false, false, false, false, true, true, true, true, true, true, true});
    for (const HistoryMonth &m : months) {
        const QString month = m.name.month.isEmpty() ? m.name.entry : m.name.month;
        if (!m.readable()) {
            table.addRow({month, m.name.billType, m.name.userId, m.name.phone,
                          QStringLiteral("unreadable")});
            continue;
        }
        // Sizes go through megabytes with three decimals; the percent shows "-" when the month has
        // none.
        table.addRow({month, m.name.billType, m.name.userId, m.name.phone,
                      QString::number(m.records), megabytes(double(m.totalKB) / 1024.0),
                      megabytes(double(m.chargedKB) / 1024.0), megabytes(m.usedMB),
                      m.percent ? formatF2(*m.percent) : QStringLiteral("-"), megabytes(m.excessMB),
                      formatF2(m.bill)});
    }
    return text + table.toString();
}

} // namespace

// Chooses the plan, turns its record into numeric terms and reads every matching cached month.
// Each unreadable month is warned about and makes the exit status ExitFailure, but it is still
// written with the rest in either output form.
int runHistory(CliIo &io, const QStringList &arguments)
{
    CommandParser cmd(
        QStringLiteral("history"),
        QStringLiteral("Lists every cached month, newest first, billed against one tariff plan: "
                       "records, total and charged usage, the usage the plan bills against its "
                       "limit, the excess and the bill with tax. Without --plan or --custom the "
                       "plan chosen last in the result window is used. A cache file that cannot "
                       "be read is listed with its error (exit status 1), the others still are."));
    ReportOptions options;
    options.addTo(cmd);
    const PlanOptions planOptions;
    planOptions.addTo(cmd);
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Only the months of this user id."),
                                  QStringLiteral("ID"));
    const QCommandLineOption phone(QStringLiteral("phone"),
                                   QStringLiteral("Only the months of this phone line."),
                                   QStringLiteral("N"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Writes JSON."));
    cmd.addOption(user);
    cmd.addOption(phone);
    cmd.addOption(json);
    int status = ExitOk;
    if (!cmd.parse(io, arguments, 0, &status))
        return status;

    const std::optional<qint32> planTypeGiven = planTypeOption(cmd, options);
    const StoredState state(io, !cmd.isSet(options.noSettings));
    PlanTable table;
    const ChosenPlan chosen = choosePlan(table, cmd, planOptions, state);
    const std::optional<PlanTerms> terms = PlanTerms::of(chosen.record);
    // PlanTerms::of gives nothing when the record's values are not numbers, and then no month can
    // be billed.
    if (!terms)
        throw CliError(QStringLiteral("the plan's values are no numbers"));
    const qint32 stored = state.settings().PlanType;
    // The given plan type wins; otherwise the stored one if it is 0, 1 or 2, else 0, so a stored 5
    // gives 0.
    const qint32 planType = planTypeGiven.value_or(stored >= 0 && stored <= 2 ? stored : 0);

    // Only the filters that were given are set; with neither, every cached month is read.
    HistoryFilter filter;
    if (cmd.isSet(user))
        filter.userId = cmd.value(user);
    if (cmd.isSet(phone))
        filter.phone = cmd.value(phone);
    const QList<HistoryMonth> months = readHistory(cacheFolder(), filter, *terms, planType);

    for (const HistoryMonth &month : months) {
        if (!month.readable()) {
            io.warn(month.error);
            status = ExitFailure;
        }
    }
    if (cmd.isSet(json)) {
        writeJson(io, months);
        return status;
    }
    if (months.isEmpty()) {
        // The message names the filter only when --user or --phone was given, and shows the cache
        // folder with native separators.
        io.printLine(QStringLiteral("No cached months%1 in %2")
                         .arg(filter.userId || filter.phone
                                  ? QStringLiteral(" of the user or line given")
                                  : QString(),
                              QDir::toNativeSeparators(cacheFolder())));
        return status;
    }
    io.print(historyText(months, chosen));
    return status;
}

} // namespace bw::cli
