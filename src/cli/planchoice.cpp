// Choosing the plan a command bills, as the Summary tab's plan list would.
#include "planchoice.h"

#include <QList>

#include <cmath>

namespace bw::cli {

namespace {

std::optional<double> customNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

// The custom row with the values of the three boxes, as the window copies them in.
ChosenPlan customPlan(PlanTable &table, double charge, double limit, double rate)
{
    table.setCustomValues(PlanTable::CustomPlanSlot, charge, limit, rate);
    return {PlanTable::CustomPlanSlot, *table.record(PlanTable::CustomPlanSlot), true, {}};
}

ChosenPlan planBySlot(PlanTable &table, int slot, const StoredState &state)
{
    if (slot == PlanTable::CustomPlanSlot) {
        // The custom row bills what its boxes hold; the window stores them when it closes.
        const auto value = [&](const char *key, const char *fallback) {
            return customNumber(
                       state.value(QString::fromLatin1(key), QString::fromLatin1(fallback)))
                .value_or(QString::fromLatin1(fallback).toDouble());
        };
        ChosenPlan plan =
            customPlan(table, value("nebPlanCharge", "250"), value("nebBandWidthLimit", "1024"),
                       value("nebRsPerMB", "0.2"));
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
    if (cmd.isSet(plan) && cmd.isSet(custom))
        throw usageError(QStringLiteral("give either --plan or --custom, not both"));

    if (cmd.isSet(custom)) {
        const QStringList parts = cmd.value(custom).split(u',');
        QList<double> values;
        for (const QString &part : parts) {
            if (const auto value = customNumber(part))
                values.append(*value);
        }
        if (parts.size() != 3 || values.size() != 3)
            throw usageError(QStringLiteral("bad custom plan '%1': give CHARGE,LIMIT_MB,RATE as "
                                            "three numbers of 0 or more, as in 250,1024,0.2")
                                 .arg(cmd.value(custom)));
        ChosenPlan chosen = customPlan(table, values[0], values[1], values[2]);
        chosen.how = QStringLiteral("custom values");
        return chosen;
    }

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
    const int slot = wanted.toInt(&isNumber);
    for (const PlanListItem &item : items) {
        const PlanRecord record = *table.record(item.slot);
        const bool matches =
            isNumber ? item.slot == slot
                     : record.PlanName().trimmed().compare(wanted, Qt::CaseInsensitive) == 0 ||
                           item.text.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
        if (matches) {
            ChosenPlan chosen = planBySlot(table, item.slot, state);
            chosen.how = chosen.custom ? QStringLiteral("the stored custom values")
                                       : QStringLiteral("slot %1").arg(item.slot);
            return chosen;
        }
    }
    throw usageError(QStringLiteral("no plan named '%1' (see '%2 plans' for the names and slots)")
                         .arg(wanted, kProgramName));
}

} // namespace bw::cli
