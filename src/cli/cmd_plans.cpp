// plans: the tariff plan list in the order and with the texts of the result window's list.
#include "commandparser.h"
#include "commands.h"
#include "jsonwriter.h"
#include "plantable.h"
#include "texttable.h"

namespace bw::cli {

namespace {

// Field 2 is the bandwidth limit. When it does not parse as a number, the trimmed stored text is
// returned as it is. A value of -1 gives "Unlimited". Any other number gives the stored text plus
// " MB", so "1024" becomes "1024 MB", keeping the text's own form.
QString limitText(const PlanRecord &record)
{
    const auto limit = record.number(2);
    if (!limit)
        return record.BandWidthLimit().trimmed();
    return *limit == -1 ? QStringLiteral("Unlimited")
                        : record.BandWidthLimit().trimmed() + QStringLiteral(" MB");
}

} // namespace

int runPlans(CliIo &io, const QStringList &arguments)
{
    CommandParser cmd(QStringLiteral("plans"),
                      QStringLiteral("Lists the tariff plans as the plan list of the Summary tab "
                                     "shows them (charge - name), with the list index and table "
                                     "slot that 'bill --plan' accepts."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Writes JSON."));
    cmd.addOption(json);
    int status = ExitOk;
    if (!cmd.parse(io, arguments, 0, &status))
        return status;

    // listItems gives the order of the window's list. index is the position in that list, and slot
    // is the record's place in the table. Both are shown because 'bill --plan' accepts either.
    const PlanTable table;
    const QList<PlanListItem> items = table.listItems();

    if (cmd.isSet(json)) {
        JsonWriter out(io.out());
        out.beginArray();
        for (qsizetype index = 0; index < items.size(); ++index) {
            const PlanListItem &item = items[index];
            const PlanRecord record = *table.record(item.slot);
            out.beginObject();
            out.member(u"index", qint64(index));
            out.member(u"slot", item.slot);
            out.member(u"text", item.text);
            out.member(u"name", record.PlanName().trimmed());
            out.member(u"custom", item.slot == PlanTable::CustomPlanSlot);
            // Fields 1 to 3 (charge, limit, Rs per MB) are written as numbers. Any field that does
            // not parse becomes 0.
            for (const auto &[name, field] :
                 {std::pair{u"charge", 1}, std::pair{u"limitMB", 2}, std::pair{u"rsPerMB", 3}}) {
                out.key(name);
                out.value(record.number(field).value_or(0));
            }
            // Field 4 equal to 1 means the plan bills charged usage; this is the same test as the
            // BILLS column of the table.
            out.member(u"billsChargedUsage", record.number(4).value_or(0) == 1);
            out.endObject();
        }
        out.endArray();
        // The plan table is not read from the data folder here, so both outputs end with ExitOk.
        return ExitOk;
    }

    TextTable list({QStringLiteral("INDEX"), QStringLiteral("SLOT"), QStringLiteral("PLAN"),
                    QStringLiteral("LIMIT"), QStringLiteral("RS/MB"), QStringLiteral("BILLS")},
                   {true, true, false, true, true, false});
    for (qsizetype index = 0; index < items.size(); ++index) {
        const PlanListItem &item = items[index];
        const PlanRecord record = *table.record(item.slot);
        // The custom plan has no fixed terms. Its LIMIT reads "(your own)", and its RS/MB and
        // BILLS cells stay empty.
        const bool custom = item.slot == PlanTable::CustomPlanSlot;
        list.addRow({QString::number(index), QString::number(item.slot), item.text,
                     custom ? QStringLiteral("(your own)") : limitText(record),
                     custom                     ? QString()
                     : record.number(2) == -1.0 ? QStringLiteral("NA")
                                                : record.RsPerMB().trimmed(),
                     custom                              ? QString()
                     : record.number(4).value_or(0) == 1 ? QStringLiteral("charged usage")
                                                         : QStringLiteral("total usage")});
    }
    io.print(list.toString());
    return ExitOk;
}

} // namespace bw::cli
