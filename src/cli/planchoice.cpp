// Choosing the plan a command bills, as the Summary tab's plan list would.
#include "planchoice.h"

#include "customplanvalues.h"

#include <QList>

#include <cmath>

namespace bw::cli {

namespace {

// The custom row with the values of the three boxes, as the window copies them in.
ChosenPlan customPlan(PlanTable &table, double charge, double limit, double rate)
{
    // The values go into the table's custom slot first, so the record read back carries them; the
    // result is marked custom, and its "how" is left for the caller to fill in.
    table.setCustomValues(PlanTable::CustomPlanSlot, charge, limit, rate);
    return {PlanTable::CustomPlanSlot, *table.record(PlanTable::CustomPlanSlot), true, {}};
}

// The custom slot is rebuilt from the stored box values, and any other slot copies the table's
// record unchanged.
ChosenPlan planBySlot(PlanTable &table, int slot, const StoredState &state)
{
    if (slot == PlanTable::CustomPlanSlot) {
        // The custom row bills what its boxes hold; the window stores them when it closes. A
        // stored value the boxes refuse gives way to the box's default, as in the window.
        const auto value = [&](CustomPlanValue which) {
            const CustomPlanBox &box = customPlanBox(which);
            // Each value is read under the box's name, with the box's default as text. A stored
            // value that storedCustomPlanValue rejects yields nullopt, and the default is used.
            return storedCustomPlanValue(which, state.value(QString::fromLatin1(box.name),
                                                            QString::number(box.defaultValue)))
                .value_or(box.defaultValue);
        };
        // The arguments follow customPlan's order: charge, limit, rate.
        ChosenPlan plan =
            customPlan(table, value(CustomPlanValue::PlanCharge),
                       value(CustomPlanValue::BandWidthLimit), value(CustomPlanValue::RsPerMB));
        return plan;
    }
    return {slot, *table.record(slot), false, {}};
}

} // namespace

ChosenPlan choosePlan(PlanTable &table, const CommandParser &cmd, const PlanOptions &options,
                      const StoredState &state)
{
    const QCommandLineOption &plan = options.plan;
    const QCommandLineOption &custom = options.custom;
    // Giving both options is refused before either one is parsed.
    if (cmd.isSet(plan) && cmd.isSet(custom))
        throw usageError(QStringLiteral("give either --plan or --custom, not both"));

    if (cmd.isSet(custom)) {
        // Empty parts are kept, so "250,,0.2" has three parts but only two valid values, and it is
        // refused below.
        const QStringList parts = cmd.value(custom).split(u',');
        const CustomPlanValue order[] = {CustomPlanValue::PlanCharge,
                                         CustomPlanValue::BandWidthLimit, CustomPlanValue::RsPerMB};
        QList<double> values;
        // At most three parts are parsed. The count check then refuses extra parts:
        // "250,1024,0.2,5" has four parts, so it fails even though it yields three values.
        for (int i = 0; i < parts.size() && i < 3; ++i) {
            if (const auto value = parseCustomPlanValue(order[i], parts[i]))
                values.append(*value);
        }
        // The same numbers the Summary tab's boxes take.
        if (parts.size() != 3 || values.size() != 3)
            throw usageError(QStringLiteral("bad custom plan '%1': give CHARGE,LIMIT_MB,RATE as "
                                            "three plain numbers, as in 250,1024,0.2: a whole "
                                            "charge from 0 to 99999 (Rs), a whole limit from 0 "
                                            "to 9999999999 (MB), a rate from 0 to 9.99 (Rs per "
                                            "MB, at most 2 decimals)")
                                 .arg(cmd.value(custom)));
        ChosenPlan chosen = customPlan(table, values[0], values[1], values[2]);
        chosen.how = QStringLiteral("custom values");
        return chosen;
    }

    // The stored index and the --plan lookup both refer to this list's order.
    const QList<PlanListItem> items = table.listItems();
    if (!cmd.isSet(plan)) {
        // The plan the Summary tab selects when it opens.
        const int index = storedPlanIndex(
            state.value(QStringLiteral("Plan3"), QStringLiteral("-1")), int(items.size()));
        if (index < 0)
            throw usageError(QStringLiteral("no plan chosen in the result window yet: give --plan "
                                            "NAME-OR-SLOT or --custom CHARGE,LIMIT_MB,RATE (see "
                                            "'%1 plans')")
                                 .arg(kProgramName));
        ChosenPlan chosen = planBySlot(table, items[index].slot, state);
        chosen.how = QStringLiteral("the plan chosen in the result window");
        return chosen;
    }

    const QString wanted = cmd.value(plan).trimmed();
    bool isNumber = false;
    // When the text parses as an integer, it is matched only against slot numbers and never
    // against names.
    const int slot = wanted.toInt(&isNumber);
    for (const PlanListItem &item : items) {
        const PlanRecord record = *table.record(item.slot);
        // A name is compared trimmed and case-insensitively against both the record's plan name
        // and the list item's text; the first match in list order wins.
        const bool matches =
            isNumber ? item.slot == slot
                     : record.PlanName().trimmed().compare(wanted, Qt::CaseInsensitive) == 0 ||
                           item.text.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
        if (matches) {
            ChosenPlan chosen = planBySlot(table, item.slot, state);
            // When --plan picks the custom slot, the stored box values are named as the source.
            chosen.how = chosen.custom ? QStringLiteral("the stored custom values")
                                       : QStringLiteral("slot %1").arg(item.slot);
            return chosen;
        }
    }
    // This is reached only when no list item matches.
    throw usageError(QStringLiteral("no plan named '%1' (see '%2 plans' for the names and slots)")
                         .arg(wanted, kProgramName));
}

} // namespace bw::cli
