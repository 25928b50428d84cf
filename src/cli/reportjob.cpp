/*
 * Builds command-line reports from a cache file with the same engine and settings the windows use.
 * StoredState opens the settings store, or an empty one made with no file name when settings are
 * ignored, and loads the main window's settings once at construction. buildReport reads the cache,
 * takes the plan type from the checked option or the stored setting, adjusts the display fields
 * and runs ReportBuilder. The remaining functions check the plan-type option, name a plan type and
 * convert a day count into a date and time.
 */
#include "reportjob.h"

#include <QDateTime>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>

namespace bw::cli {

StoredState::StoredState(CliIo &io, bool useStore)
{
    if (useStore) {
        m_store = openSettingsStore();
    } else {
        // A store without keys gives every key its default.
        m_store = std::make_unique<QSettings>(QString(), QSettings::IniFormat);
    }
    // Load errors only produce warnings: each bad key is reported with the store's file name, and
    // its default is kept.
    const SettingsLoad load = loadSettings(*m_store, m_settings);
    for (const QString &error : load.errors)
        io.warn(QStringLiteral("settings %1: %2 (its default is used)")
                    .arg(m_store->fileName(), error));
}

StoredState::~StoredState() = default;

QString StoredState::value(const QString &key, const QString &defaultValue) const
{
    return readSetting(*m_store, key, defaultValue);
}

std::optional<qint32> planTypeOption(const CommandParser &cmd, const ReportOptions &options)
{
    if (!cmd.isSet(options.planType))
        return std::nullopt;
    const QString text = cmd.value(options.planType);
    // The text is compared before it is converted, so only exactly "0", "1" or "2" passes; " 1"
    // and "01" are refused.
    if (text == u"0" || text == u"1" || text == u"2")
        return text.toInt();
    throw usageError(QStringLiteral("bad plan type '%1': give 0, 1 or 2").arg(text));
}

QString planTypeName(qint32 planType)
{
    switch (planType) {
    case LimitedBandwidthNightUnlimited:
        return QStringLiteral("Limited Bandwidth with Night Unlimited");
    case UnlimitedBandwidth:
        return QStringLiteral("Unlimited Bandwidth");
    default:
        return QStringLiteral("Limited Bandwidth");
    }
}

QDateTime dateTimeOfDayCount(double dayCount)
{
    // floor keeps the fraction positive for negative counts: -0.25 gives days -1 and a fraction of
    // 0.75, which is 18:00 on 1899-12-29.
    const double days = std::floor(dayCount);
    // For example, 1.5 gives 1899-12-31 12:00:00. Rounding is to the nearest second, so a fraction
    // just under a whole day gives 86400 seconds, which addSecs carries into the next day.
    const qint64 seconds = qint64(std::llround((dayCount - days) * 86400.0));
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(days)), QTime(0, 0)).addSecs(seconds);
}

ReportJob buildReport(const QString &entryOrFile, const StoredState &state,
                      std::optional<qint32> planType)
{
    ReportJob job;
    job.source = resolveCacheSource(entryOrFile);
    job.cache = readCache(job.source.path);

    const StoredSettings &stored = state.settings();
    // An option value that has already been checked wins; a stored plan type outside 0..2 falls
    // back to 0.
    job.planType =
        planType.value_or(stored.PlanType >= 0 && stored.PlanType <= 2 ? stored.PlanType : 0);
    MainDisplayFields display = stored.display;
    // The source's month key replaces the month key from the stored display fields.
    display.mstrMonthKey = job.source.monthKey;
    // The check command clears the exclusions for an unlimited plan.
    if (job.planType == UnlimitedBandwidth) {
        display.mblnExcludeFree = false;
        display.mblnExcludeNonFree = false;
        display.mblnExcludeMixed = false;
    }
    job.input = ReportInput::from(display, job.cache.text, job.planType);
    job.input.withScratchDocument = false; // only the final document is written
    job.output = ReportBuilder().build(job.input);
    // An incomplete build becomes a CliError that carries the engine's error text.
    if (!job.output.complete())
        throw CliError(QStringLiteral("%1: the report cannot be built: %2")
                           .arg(job.source.path, job.output.error));
    return job;
}

} // namespace bw::cli
