#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QSettings;

namespace bw {

// What one check tells the alert rules about one phone line.
struct UsageReading
{
    QString line;                  // the phone line (or the user id when no phone number is given)
    QString month;                 // "yyyy-MM" of the usage read
    std::optional<double> percent; // of the plan's limit; none without a limited plan
    QDate day;                     // today
    // Today's usage and what today may use to stay within the limit; none when unknown.
    std::optional<double> todayMB;
    std::optional<double> dayAllowanceMB;
};

struct Alert
{
    enum class Kind
    {
        Threshold,
        DailyAllowance
    };
    Kind kind = Kind::Threshold;
    int threshold = 0; // the highest threshold crossed (Threshold alerts)
    QString summary;
    QString body;
};

// Which alerts each line has had: the thresholds raised in its current month and the last
// day with a daily-allowance alert. Kept in the settings so that a restart does not repeat an
// alert; a new month starts with none.
class AlertMemory final
{
public:
    struct Line
    {
        QString month;
        QList<int> raised;
        QDate dailyAlertDay;
        bool operator==(const Line &) const = default;
    };

    void load(QSettings &store);
    void save(QSettings &store) const;

    Line line(const QString &id) const { return m_lines.value(id); }
    void setLine(const QString &id, const Line &line) { m_lines.insert(id, line); }

private:
    QHash<QString, Line> m_lines;
};

// The alerts one reading raises, recorded in memory. Crossing several thresholds in one check
// raises one alert, for the highest; each threshold alerts once per month and line. The daily
// alert (when asked for) at most once a day per line.
QList<Alert> evaluateAlerts(const UsageReading &reading, const QList<int> &thresholds,
                            bool dailyAlert, AlertMemory &memory);

} // namespace bw
