#pragma once

#include "commandparser.h"
#include "plantable.h"
#include "reportjob.h"

#include <QString>

namespace bw::cli {

// The plan a command bills, and how it was chosen.
struct ChosenPlan
{
    int slot = -1;
    PlanRecord record;
    bool custom = false;
    QString how; // how it was chosen, for the text output
};

// The --plan and --custom options that choose a plan.
struct PlanOptions
{
    QCommandLineOption plan{QStringLiteral("plan"),
                            QStringLiteral("Plan by its name (as 'plans' lists it) or its table "
                                           "slot; slot 29 bills the stored custom values."),
                            QStringLiteral("NAME-OR-SLOT")};
    QCommandLineOption custom{QStringLiteral("custom"),
                              QStringLiteral("A plan of your own: monthly charge (Rs), free limit "
                                             "(MB) and Rs per excess MB."),
                              QStringLiteral("CHARGE,LIMIT_MB,RATE")};

    void addTo(CommandParser &cmd) const
    {
        cmd.addOption(plan);
        cmd.addOption(custom);
    }
};

// The plan given by --plan or --custom, else the one chosen last in the result window (the
// custom row with its stored box values). Throws a usage error when none is given or chosen,
// or the option names no plan.
ChosenPlan choosePlan(PlanTable &table, const CommandParser &cmd, const PlanOptions &options,
                      const StoredState &state);

} // namespace bw::cli
