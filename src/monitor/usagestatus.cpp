/*
 * Turns a check's usage rows into the status the tray shows, and keeps that status across runs.
 * usageFromRows builds the report with the same ReportBuilder as the windows, then measures the
 * used megabytes against the plan that storedPlanLimit reads back from the Summary tab's stored
 * choice, adding days left, a daily allowance and a month-end projection only for the current
 * month. trayLevel, wholePercent, megabytesText and tooltipText turn a status into the icon's
 * colour and tooltip lines. save and load write and read every field under the "MonitorStatus/"
 * settings group, with an absent optional number stored as an empty string.
 */
#include "usagestatus.h"
#include "outputfile.h"

#include "checkcontroller.h"
#include "customplanvalues.h"
#include "plantable.h"
#include "reportbuilder.h"
#include "settingsstore.h"
#include "usagesummary.h"

#include <QLocale>
#include <QSettings>

#include <cmath>

namespace bw {

namespace {

const QString kGroup = QStringLiteral("MonitorStatus/");

// Text that does not parse, or that parses to infinity or NaN, gives none, so an empty stored
// value reads back as an absent optional.
std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QVariant optionalValue(const std::optional<double> &v)
{
    // An absent value is still written, as an empty string, so that it overwrites an older number
    // under the same key instead of leaving it to be loaded again.
    return v ? QVariant(*v) : QVariant(QString());
}

std::optional<double> readOptional(QSettings &store, const char *key)
{
    return number(store.value(QString(kGroup + QLatin1String(key))).toString());
}

} // namespace

std::optional<ChosenPlanLimit> storedPlanLimit(QSettings &store)
{
    PlanTable table;
    const QList<PlanListItem> items = table.listItems();
    const int index = storedPlanIndex(
        readSetting(store, QStringLiteral("Plan3"), QStringLiteral("-1")), int(items.size()));
    // A negative index means no plan, so the status keeps planChosen false and the percent stays
    // unknown.
    if (index < 0)
        return std::nullopt;
    // The table's record is looked up by the item's slot, not by its position in the list.
    const int slot = items[index].slot;
    if (slot == PlanTable::CustomPlanSlot) {
        // The values of the three boxes as the window stores them; one it would refuse reads as
        // the box's default.
        const auto stored = [&](CustomPlanValue which) {
            const CustomPlanBox &box = customPlanBox(which);
            return storedCustomPlanValue(which,
                                         readSetting(store, QLatin1String(box.name), QString()))
                .value_or(box.defaultValue);
        };
        // A custom limit of 0 bills as 1 MB, as in the window.
        double limit = stored(CustomPlanValue::BandWidthLimit);
        if (limit == 0)
            limit = 1;
        // The custom values go into the table before record(slot) is read, so the record below
        // carries them.
        table.setCustomValues(slot, stored(CustomPlanValue::PlanCharge), limit,
                              stored(CustomPlanValue::RsPerMB));
    }
    const std::optional<PlanRecord> record = table.record(slot);
    if (!record)
        return std::nullopt;
    ChosenPlanLimit plan;
    plan.name = record->PlanName().trimmed();
    // Field 2 is the limit in MB; -1 there marks an unlimited plan and leaves limitMB empty. Field
    // 4 equal to 1 marks a plan whose night usage is free.
    const std::optional<double> limit = record->number(2);
    if (limit && *limit != -1.0)
        plan.limitMB = *limit;
    plan.nightUnlimited = record->number(4).value_or(0) == 1.0;
    return plan;
}

UsageStatus usageFromRows(const QString &rows, const QString &month, QSettings &store,
                          const QDate &today)
{
    UsageStatus s;
    s.month = month;
    StoredSettings stored;
    loadSettings(store, stored);
    s.line = stored.txtPhoneNumber.trimmed().isEmpty() ? stored.txtUserName.trimmed()
                                                       : stored.txtPhoneNumber.trimmed();

    ReportInput input = ReportInput::from(stored.display, rows, stored.PlanType);
    input.withScratchDocument = false;
    const ReportOutput out = ReportBuilder().build(input);
    // An incomplete report leaves known false and carries the builder's error, which trayLevel
    // turns into the grey Unknown level.
    if (!out.complete()) {
        s.lastError = out.error;
        return s;
    }
    s.known = true;

    const std::optional<ChosenPlanLimit> plan = storedPlanLimit(store);
    const bool nightUnlimited = plan && plan->nightUnlimited;
    // Kilobytes become MB by dividing by 1024: 524288 KB gives 512 MB. With free nights only the
    // charged kilobytes count.
    s.usedMB = double(nightUnlimited ? out.lngChargedKB : out.lngTotalKB) / 1024.0;

    // The days from today to the end of the month checked.
    const QDate first = QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
    const QDate monthEnd = first.isValid() ? first.addMonths(1).addDays(-1) : QDate();
    const bool current = first.isValid() && today >= first && today <= monthEnd;
    // Today is counted as a day left: on the 21st of a 30-day month, daysTo gives 9 and daysLeft
    // is 10. A month other than the current one, or an unparsable month, gives 0.
    s.daysLeft = current ? int(today.daysTo(monthEnd)) + 1 : 0;

    // The usage of the newest day counts as today's only when that day is today.
    const QDate lastDay = dateOfDayCount(out.dtLastSessionStart);
    const double todayMB =
        out.lngUsageToday >= 0 && lastDay == today ? double(out.lngUsageToday) / 1024.0 : 0.0;
    if (current) {
        s.todayMB = todayMB;
        // The pace so far scaled to the whole month: 300 MB on the 10th of a 30-day month gives
        // 900 MB.
        s.projectedMB = s.usedMB / today.day() * first.daysInMonth();
    }

    if (plan) {
        s.planChosen = true;
        s.planName = plan->name;
        s.limitMB = plan->limitMB;
        // A limit of 0, or none, leaves percent absent, which keeps the tray Unknown.
        if (plan->limitMB && *plan->limitMB > 0) {
            s.percent = s.usedMB / *plan->limitMB * 100.0;
            if (current) {
                // What was left when today began, shared over the days left.
                const double leftAtDayStart = *plan->limitMB - (s.usedMB - todayMB);
                // With a 1000 MB limit, 700 MB used and 40 MB of it today, 340 MB was left at the
                // start of the day; over 10 days left that is 34 MB a day. Over the limit this
                // goes negative, which tooltipText shows as 0.
                s.dayAllowanceMB = leftAtDayStart / s.daysLeft;
            }
        }
    }
    return s;
}

TrayLevel trayLevel(const UsageStatus &status, int firstThreshold)
{
    // Any of these makes the level Unknown before the thresholds are looked at.
    if (!status.known || !status.lastError.isEmpty() || status.needsPerson || !status.percent)
        return TrayLevel::Unknown;
    const int percent = wholePercent(*status.percent);
    // Red is tested before the threshold, so a first threshold above 100 still gives red from 100
    // %.
    if (percent >= 100)
        return TrayLevel::Red;
    if (percent >= firstThreshold)
        return TrayLevel::Amber;
    return TrayLevel::Green;
}

int wholePercent(double percent)
{
    // The tiny addition keeps a value that arithmetic left just under a whole number, such as
    // 79.9999999999 for 80, from dropping to 79.
    return int(std::floor(percent + 1e-9));
}

QString megabytesText(double mb)
{
    const QLocale locale;
    // Values of 1024 MB or more show as GB with two decimals (1536 gives "1.50 GB"); smaller ones
    // as whole MB, in the user's locale.
    if (std::fabs(mb) >= 1024)
        return locale.toString(mb / 1024.0, 'f', 2) + QStringLiteral(" GB");
    return locale.toString(mb, 'f', 0) + QStringLiteral(" MB");
}

QString personNeededText()
{
    return CheckController::personNeededMessage().text;
}

QString tooltipText(const UsageStatus &s, const QString &extra)
{
    QStringList lines{s.needsPerson ? personNeededText() : QStringLiteral("Bandwatch")};
    if (!s.known) {
        lines.append(QStringLiteral("Usage not checked yet"));
    } else {
        QString used = megabytesText(s.usedMB);
        if (s.limitMB)
            used += QStringLiteral(" of ") + megabytesText(*s.limitMB);
        else if (s.planChosen)
            used += QStringLiteral(" (unlimited plan)");
        else
            used += QStringLiteral(" (choose a plan in the Summary tab for the percent)");
        if (s.percent)
            used += QStringLiteral(" · %1 %").arg(wholePercent(*s.percent));
        // The usage line is prefixed with the phone number or user id when there is one.
        lines.append(s.line.isEmpty() ? used : s.line + QStringLiteral(": ") + used);
        if (s.daysLeft > 0) {
            QString days = s.daysLeft == 1 ? QStringLiteral("1 day left")
                                           : QStringLiteral("%1 days left").arg(s.daysLeft);
            // The allowance is clamped at 0 so a month already over its limit shows no negative
            // figure.
            if (s.dayAllowanceMB)
                days += QStringLiteral(" · %1 a day")
                            .arg(megabytesText(std::max(0.0, *s.dayAllowanceMB)));
            lines.append(days);
        }
        if (s.projectedMB) {
            QString projection = QStringLiteral("At this pace: ") + megabytesText(*s.projectedMB);
            if (s.limitMB && *s.limitMB > 0)
                projection += QStringLiteral(" by month end (%1 %)")
                                  .arg(wholePercent(*s.projectedMB / *s.limitMB * 100.0));
            else
                projection += QStringLiteral(" by month end");
            lines.append(projection);
        }
    }
    if (s.lastCheck.isValid()) {
        const QString when = QLocale().toString(s.lastCheck, QLocale::ShortFormat);
        // Three wordings: success, a failure whose error is exactly the person-needed message, and
        // any other failure with its error text.
        if (s.lastError.isEmpty())
            lines.append(QStringLiteral("Last check: ") + when);
        else if (s.needsPerson && s.lastError == personNeededText())
            lines.append(
                QStringLiteral("Last check (%1) stopped at a portal page only you can answer")
                    .arg(when));
        else
            lines.append(QStringLiteral("Last check failed (%1): %2").arg(when, s.lastError));
    }
    if (!extra.isEmpty())
        lines.append(extra);
    return lines.join(QLatin1Char('\n'));
}

// The reading is taken for the given day, not the day of the last check.
UsageReading UsageStatus::reading(const QDate &today) const
{
    UsageReading r;
    r.line = line;
    r.month = month;
    r.percent = percent;
    r.day = today;
    r.todayMB = todayMB;
    r.dayAllowanceMB = dayAllowanceMB;
    return r;
}

void UsageStatus::save(QSettings &store) const
{
    const auto put = [&](const char *key, const QVariant &v) {
        store.setValue(QString(kGroup + QLatin1String(key)), v);
    };
    put("Line", line);
    put("Month", month);
    put("CacheEntry", cacheEntry);
    put("Known", known);
    put("PlanChosen", planChosen);
    put("PlanName", planName);
    put("UsedMB", usedMB);
    put("LimitMB", optionalValue(limitMB));
    put("Percent", optionalValue(percent));
    put("DaysLeft", daysLeft);
    put("DayAllowanceMB", optionalValue(dayAllowanceMB));
    put("TodayMB", optionalValue(todayMB));
    put("ProjectedMB", optionalValue(projectedMB));
    put("LastCheck", lastCheck.toString(Qt::ISODateWithMs));
    put("LastError", lastError);
    put("NeedsPerson", needsPerson);
    syncPrivately(store);
}

UsageStatus UsageStatus::load(QSettings &store)
{
    const auto get = [&](const char *key) {
        return store.value(QString(kGroup + QLatin1String(key)));
    };
    UsageStatus s;
    s.line = get("Line").toString();
    s.month = get("Month").toString();
    s.cacheEntry = get("CacheEntry").toString();
    // Booleans are compared as text, which matches both a stored bool and the "true" string that
    // some settings formats give back.
    s.known = get("Known").toString() == QLatin1String("true");
    s.planChosen = get("PlanChosen").toString() == QLatin1String("true");
    s.planName = get("PlanName").toString();
    // A missing or unreadable value gives 0 MB.
    s.usedMB = number(get("UsedMB").toString()).value_or(0);
    s.limitMB = readOptional(store, "LimitMB");
    s.percent = readOptional(store, "Percent");
    s.daysLeft = get("DaysLeft").toInt();
    s.dayAllowanceMB = readOptional(store, "DayAllowanceMB");
    s.todayMB = readOptional(store, "TodayMB");
    s.projectedMB = readOptional(store, "ProjectedMB");
    // Read in the same format save wrote; a missing value gives an invalid time, and tooltipText
    // then leaves out the last-check line.
    s.lastCheck = QDateTime::fromString(get("LastCheck").toString(), Qt::ISODateWithMs);
    s.lastError = get("LastError").toString();
    s.needsPerson = get("NeedsPerson").toString() == QLatin1String("true");
    return s;
}

} // namespace bw
