#pragma once

#include "cacheentry.h"
#include "cliio.h"
#include "commandparser.h"
#include "reportbuilder.h"
#include "settingsstore.h"

#include <memory>
#include <optional>

class QSettings;

namespace bw::cli {

// The options that every command building a report shares.
struct ReportOptions
{
    QCommandLineOption planType{QStringLiteral("plan-type"),
                                QStringLiteral("Plan type of the report: 0 limited bandwidth, 1 "
                                               "limited with night unlimited, 2 unlimited "
                                               "bandwidth. Default: the main window's choice."),
                                QStringLiteral("N")};
    QCommandLineOption noSettings{QStringLiteral("no-settings"),
                                  QStringLiteral("Ignores the stored settings (colours, "
                                                 "exclusions, plan type, custom plan) and uses "
                                                 "the first-run defaults.")};

    void addTo(CommandParser &cmd) const
    {
        cmd.addOption(planType);
        cmd.addOption(noSettings);
    }
};

// The settings the windows stored, read only (never written back).
class StoredState final
{
public:
    // Loads the main window's keys; with useStore false, the first-run defaults. A value that
    // does not convert is reported on stderr; the keys before it apply, as in the window.
    StoredState(CliIo &io, bool useStore);
    ~StoredState();

    const StoredSettings &settings() const { return m_settings; }
    // A result window key ("nebPlanCharge", ...), or the default.
    QString value(const QString &key, const QString &defaultValue) const;

private:
    std::unique_ptr<QSettings> m_store;
    StoredSettings m_settings;
};

// One report of a cache, built by the same engine as the windows.
struct ReportJob
{
    CacheSource source;
    CacheContent cache;
    qint32 planType = 0;
    ReportInput input;
    ReportOutput output;
};

// Reads the cache named by ENTRY-OR-FILE and builds its report with the stored display fields
// (or the options given). Throws CliError when the cache cannot be read or the report cannot
// be built (a cell that is not a number).
ReportJob buildReport(const QString &entryOrFile, const StoredState &state,
                      std::optional<qint32> planType);

// The --plan-type value, checked: nullopt when the option is not given.
std::optional<qint32> planTypeOption(const CommandParser &cmd, const ReportOptions &options);

// The plan type's name as the main window's list shows it.
QString planTypeName(qint32 planType);

// A day count from 1899-12-30 (time as the fraction) as a date and time, to the second.
QDateTime dateTimeOfDayCount(double dayCount);

} // namespace bw::cli
