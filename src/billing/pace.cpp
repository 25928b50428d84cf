/*
 * Estimates where a month's usage is heading. computePace finds the month, how many of its days
 * have passed and the used MB under the plan's terms, then extrapolates linearly to the month's
 * end and derives excess, bill, daily allowance and the day the limit falls. roundedPace rounds
 * those figures for showing, and paceSentence turns them into one line of text. reportMonth picks
 * the month from a key or from the last session, and cumulativeUsedMB builds running daily totals
 * over the same elapsed days.
 */
#include "pace.h"

#include "numberformat.h"
#include "planterms.h"
#include "reportbuilder.h"
#include "usagesummary.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace bw {

namespace {

QString dayAndMonth(const QDate &date)
{
    // The day number and the locale's short month name, such as "24 Mar" in an English locale.
    return QString::number(date.day()) + QLatin1Char(' ') +
           QLocale().monthName(date.month(), QLocale::ShortFormat);
}

// The first day of the month on which used / elapsed x day reaches the limit. The division is
// done once and compared day by day the way the definition reads, so that a pace landing exactly
// on the limit counts that day.
std::optional<int> dayLimitReached(double usedMB, int elapsedDays, double limitMB, int daysInMonth)
{
    // No elapsed day or no usage gives no pace to name a day from; this also keeps perDay above
    // zero.
    if (elapsedDays <= 0 || usedMB <= 0)
        return std::nullopt;
    const double perDay = usedMB / elapsedDays;
    // The ceiling is only a starting guess: 100 MB over 10 days is 10 MB a day, and a 250 MB limit
    // gives an estimate of 25.
    const double estimate = std::ceil(limitMB / perDay);
    // An infinite estimate, or one past the month plus one day, cannot land in the month; the one
    // day of slack lets a ceiling pushed one day high by rounding still be walked back.
    if (!std::isfinite(estimate) || estimate > daysInMonth + 1)
        return std::nullopt;
    int day = std::max(1, int(estimate));
    // Steps back while the previous day already reaches the limit, then forward while this day
    // falls short, so the result is the least day with perDay x day >= limitMB, computed with the
    // same multiplication as the definition.
    while (day > 1 && perDay * (day - 1) >= limitMB)
        --day;
    while (day <= daysInMonth && perDay * day < limitMB)
        ++day;
    if (day > daysInMonth)
        return std::nullopt;
    return day;
}

} // namespace

std::optional<Pace> computePace(const PaceInput &in)
{
    // An invalid month, or a plan whose numbers do not read, gives no pace.
    if (!in.month.isValid())
        return std::nullopt;
    const std::optional<PlanTerms> terms = PlanTerms::of(in.plan);
    if (!terms)
        return std::nullopt;

    Pace p;
    p.month = QDate(in.month.year(), in.month.month(), 1);
    p.daysInMonth = p.month.daysInMonth();
    const QDate lastSession = dateOfDayCount(in.dtLastSessionStart);
    const auto sameMonth = [&p](const QDate &date) {
        return date.isValid() && date.year() == p.month.year() && date.month() == p.month.month();
    };
    // The first case that applies sets the elapsed days. A billed month counts whole. Today within
    // the month gives today's day. Otherwise the last session's day counts if it falls in the
    // month, a last session after the month means the month is over, and anything else gives 0.
    if (in.billed)
        p.elapsedDays = p.daysInMonth;
    else if (sameMonth(in.today))
        p.elapsedDays = in.today.day();
    else if (sameMonth(lastSession))
        p.elapsedDays = lastSession.day();
    else if (lastSession.isValid() && lastSession > p.month &&
             in.dtLastSessionStart != ReportBuilder::kNoSessionStart)
        p.elapsedDays = p.daysInMonth; // a session after the month: it is over
    else
        p.elapsedDays = 0;
    p.remainingDays = p.daysInMonth - p.elapsedDays;

    // The plan's terms decide whether total or charged KB is billed; MB here are KB / 1024.
    p.usedMB = double(terms->usedKB(in.lngTotalKB, in.lngChargedKB)) / 1024.0;
    p.limitMB = terms->limitMB;
    // Only a partly elapsed month is extrapolated: 300 MB used by day 10 of a 30-day month gives
    // 300 / 10 x 30 = 900 MB; a full or untouched month keeps usedMB.
    p.projectedMB = p.elapsedDays > 0 && p.elapsedDays < p.daysInMonth
                        ? p.usedMB / p.elapsedDays * p.daysInMonth
                        : p.usedMB;
    p.projectedExcessMB = terms->excessMB(p.projectedMB);
    p.projectedBill = terms->billWithTax(p.projectedMB);
    if (p.limitMB) {
        const double limit = *p.limitMB;
        p.projectedPercent = p.projectedMB / limit * 100.0;
        // Spreads what is left of the limit, never below 0, over the remaining days: a 1000 MB
        // limit with 900 MB used and 20 days left gives 5 MB a day.
        if (p.remainingDays > 0)
            p.dailyAllowanceMB = std::max(0.0, limit - p.usedMB) / p.remainingDays;
        p.onTrack = p.projectedMB <= limit;
        // Day n is the month's first day plus n - 1 days.
        if (const auto day = dayLimitReached(p.usedMB, p.elapsedDays, limit, p.daysInMonth))
            p.limitDay = p.month.addDays(*day - 1);
    }
    return p;
}

Pace roundedPace(const Pace &pace)
{
    // Starting from a copy keeps the dates, day counts and flags as they were; only the MB,
    // percent and money figures are replaced.
    Pace r = pace;
    const auto mb = [](double v) {
        return roundHalfAway(v, 3);
    };
    const auto two = [](double v) {
        return roundHalfAway(v, 2);
    };
    r.usedMB = mb(pace.usedMB);
    if (pace.limitMB)
        r.limitMB = mb(*pace.limitMB);
    r.projectedMB = mb(pace.projectedMB);
    if (pace.projectedPercent)
        r.projectedPercent = two(*pace.projectedPercent);
    r.projectedExcessMB = mb(pace.projectedExcessMB);
    r.projectedBill = two(pace.projectedBill);
    if (pace.dailyAllowanceMB)
        r.dailyAllowanceMB = mb(*pace.dailyAllowanceMB);
    return r;
}

QString paceSentence(const Pace &p)
{
    if (!p.limitMB)
        return QStringLiteral("Unlimited plan: there is no limit to keep within");
    // The sentence depends on whether the projection is within the limit, whether days remain and
    // whether the limit is already reached.
    const bool monthOver = p.remainingDays == 0;
    if (p.onTrack) {
        if (monthOver || !p.dailyAllowanceMB)
            return QStringLiteral("Within the limit for this month");
        return QStringLiteral("On track: %1 a day keeps you within the limit")
            .arg(formatF2MB(*p.dailyAllowanceMB));
    }
    // Without a limit day the day text stays empty, and the month-over sentence then names no day.
    const QString day = p.limitDay ? dayAndMonth(*p.limitDay) : QString();
    if (monthOver)
        return day.isEmpty()
                   ? QStringLiteral("Over the limit for this month")
                   : QStringLiteral("Over the limit for this month (passed about %1)").arg(day);
    // Once usage already reaches the limit, the sentence gives the projected excess instead of a
    // day.
    if (p.usedMB >= *p.limitMB)
        return QStringLiteral("Over the limit already: at this pace %1 over by the month's end")
            .arg(formatF2MB(p.projectedExcessMB));
    return QStringLiteral("At this pace you will pass the limit on %1").arg(day);
}

QDate reportMonth(const QString &monthKey, double dtLastSessionStart)
{
    // Only the key's start has to match, so a longer key still reads; a month outside 1..12 gives
    // an invalid date and falls through to the session.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})"));
    const auto match = form.match(monthKey);
    if (match.hasMatch()) {
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), 1);
        if (date.isValid())
            return date;
    }
    // Without a usable key, the last session is the only source; the no-session marker gives an
    // invalid date instead of the month its day count would fall in.
    if (dtLastSessionStart == ReportBuilder::kNoSessionStart)
        return QDate();
    const QDate last = dateOfDayCount(dtLastSessionStart);
    return QDate(last.year(), last.month(), 1);
}

QList<double> cumulativeUsedMB(const std::vector<DayUsage> &days, const Pace &pace,
                               bool nightUnlimited)
{
    // One slot per elapsed day at index day - 1; days of other months, or after the elapsed ones,
    // are skipped so the index stays in range.
    QList<double> perDay(pace.elapsedDays, 0.0);
    for (const DayUsage &day : days) {
        if (day.date.year() != pace.month.year() || day.date.month() != pace.month.month() ||
            day.date.day() > pace.elapsedDays)
            continue;
        // Under night-unlimited billing only charged KB count; otherwise the total does.
        perDay[day.date.day() - 1] += double(nightUnlimited ? day.chargedKB : day.totalKB) / 1024.0;
    }
    double sum = 0;
    // Running sum in place: daily 5, 3 and 2 become 5, 8 and 10.
    for (double &value : perDay) {
        sum += value;
        value = sum;
    }
    return perDay;
}

} // namespace bw
