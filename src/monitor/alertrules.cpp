/*
 * Remembers, per phone line, which usage alerts have already been raised, and decides from one
 * reading which new ones to raise. AlertMemory keeps each line as a semicolon-separated value
 * under a percent-encoded key in the Alerts settings group. load replaces the memory with the
 * store's contents, and save writes it back through syncPrivately. evaluateAlerts reads the line's
 * memory, updates it while deciding, and writes it back.
 */
#include "alertrules.h"
#include "outputfile.h"

#include <QSettings>
#include <QUrl>

#include <algorithm>

namespace bw {

namespace {

const QString kGroup = QStringLiteral("Alerts");

// "2026-12;80,100;2026-12-05": the month, its raised thresholds, the last daily alert.
QString lineText(const AlertMemory::Line &line)
{
    QStringList raised;
    for (int t : line.raised)
        raised.append(QString::number(t));
    return line.month + QLatin1Char(';') + raised.join(QLatin1Char(',')) + QLatin1Char(';') +
           line.dailyAlertDay.toString(Qt::ISODate);
}

// Missing or malformed parts are tolerated. An absent part gives an empty month, no thresholds or
// an invalid date, and a threshold that is not a number is dropped.
AlertMemory::Line lineFromText(const QString &text)
{
    AlertMemory::Line line;
    const QStringList parts = text.split(QLatin1Char(';'));
    line.month = parts.value(0);
    for (const QString &t : parts.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = t.toInt(&ok);
        if (ok)
            line.raised.append(value);
    }
    line.dailyAlertDay = QDate::fromString(parts.value(2), Qt::ISODate);
    return line;
}

QString megabytes(double mb)
{
    // 1536 gives "1.50 GB" and 900 gives "900 MB".
    return mb >= 1024 ? QString::number(mb / 1024.0, 'f', 2) + QStringLiteral(" GB")
                      : QString::number(mb, 'f', 0) + QStringLiteral(" MB");
}

} // namespace

void AlertMemory::load(QSettings &store)
{
    m_lines.clear();
    store.beginGroup(kGroup);
    for (const QString &key : store.childKeys()) {
        // Line ids are stored percent-encoded: a "/" would open a settings group.
        const QString id = QUrl::fromPercentEncoding(key.toLatin1());
        m_lines.insert(id, lineFromText(store.value(key).toString()));
    }
    store.endGroup();
}

void AlertMemory::save(QSettings &store) const
{
    store.beginGroup(kGroup);
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
        const QString key = QString::fromLatin1(QUrl::toPercentEncoding(it.key()));
        store.setValue(key, lineText(it.value()));
    }
    store.endGroup();
    syncPrivately(store);
}

QList<Alert> evaluateAlerts(const UsageReading &reading, const QList<int> &thresholds,
                            bool dailyAlert, AlertMemory &memory)
{
    QList<Alert> alerts;
    AlertMemory::Line line = memory.line(reading.line);
    // A reading from another month clears the raised thresholds, so each one can alert again. The
    // daily-alert day is kept, because it is compared as a whole date.
    if (line.month != reading.month) {
        line.month = reading.month;
        line.raised.clear();
    }

    if (reading.percent) {
        int highest = 0;
        for (int t : thresholds) {
            // Every crossed threshold is recorded, not only the highest. At 105 % with thresholds
            // 80 and 100, both are marked raised and one alert names 100, so the 80 alert is never
            // sent afterwards.
            if (*reading.percent >= t && !line.raised.contains(t)) {
                line.raised.append(t);
                highest = std::max(highest, t);
            }
        }
        if (highest > 0) {
            Alert a;
            a.kind = Alert::Kind::Threshold;
            a.threshold = highest;
            // The percent shown is truncated, so 80.9 % is reported as 80 %.
            const int percent = int(*reading.percent);
            a.summary = highest >= 100
                            ? QStringLiteral("Bandwatch: quota used up (%1 %)").arg(percent)
                            : QStringLiteral("Bandwatch: %1 % of the quota used").arg(percent);
            a.body = QStringLiteral("Line %1 has used %2 % of this month's limit (alert at %3 %).")
                         .arg(reading.line)
                         .arg(percent)
                         .arg(highest);
            alerts.append(a);
        }
    }

    if (dailyAlert && reading.todayMB && reading.dayAllowanceMB && reading.day.isValid() &&
        *reading.todayMB > *reading.dayAllowanceMB && line.dailyAlertDay != reading.day) {
        line.dailyAlertDay = reading.day;
        Alert a;
        a.kind = Alert::Kind::DailyAllowance;
        a.summary = QStringLiteral("Bandwatch: today's allowance exceeded");
        a.body = QStringLiteral("Line %1 has used %2 today; %3 a day keeps it within the limit.")
                     .arg(reading.line, megabytes(*reading.todayMB),
                          megabytes(std::max(0.0, *reading.dayAllowanceMB)));
        alerts.append(a);
    }

    // The line is written back even when no alert was raised, so that a month change is
    // remembered.
    memory.setLine(reading.line, line);
    return alerts;
}

} // namespace bw
