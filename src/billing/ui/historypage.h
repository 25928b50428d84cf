#pragma once

#include "cachefiles.h"
#include "monthhistory.h"
#include "plantable.h"

#include <QFrame>
#include <QList>

#include <functional>
#include <optional>

class QBarSeries;
class QBarSet;
class QBarCategoryAxis;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QTableWidget;
class QValueAxis;

namespace bw {

// The History tab ("fraHistory"): every cached month of the report's user and phone line,
// newest first, billed against the plan of the Summary tab, as a table and as a bar chart of
// the months' used MB with the plan's limit as a line. Double-clicking a month (or Enter on it)
// opens its report. The months are read when the tab is shown, not before.
class HistoryPage final : public QFrame
{
    Q_OBJECT

public:
    explicit HistoryPage(QWidget *parent = nullptr);

    // Whose months, against which plan, and the report's plan type (what "charged" sums).
    // The table is read again on the next refresh.
    void setSubject(const CacheEntryInfo &report, const std::optional<PlanRecord> &plan,
                    qint32 planType);
    // Reads the months again when something changed since the last read.
    void refresh();
    // The cache may have changed (a new report was checked): read it again on the next refresh.
    void invalidate() { m_stale = true; }
    // The folder the cache files are read from (the data folder unless a test says otherwise).
    void setFolder(const QString &folder);

    const QList<HistoryMonth> &months() const { return m_months; }
    QTableWidget *table() const { return tblHistory; }
    QChart *chart() const { return m_chart; }

Q_SIGNALS:
    // A month was chosen to open (its cache entry name).
    void openMonth(const QString &entry);

private:
    void fill();
    void activateRow(int row);

    QString m_folder;
    CacheEntryInfo m_report;
    std::optional<PlanRecord> m_plan;
    qint32 m_planType = 0;
    bool m_stale = true;
    QList<HistoryMonth> m_months;

    QLabel *lblHistoryCaption = nullptr;
    QTableWidget *tblHistory = nullptr;
    QChart *m_chart = nullptr;
    QChartView *chartHistory = nullptr;
    QBarSeries *m_bars = nullptr;
    QBarSet *m_used = nullptr;
    QLineSeries *m_limit = nullptr;
    QBarCategoryAxis *m_monthsAxis = nullptr;
    QValueAxis *m_megabytes = nullptr;
    QValueAxis *m_lineAxis = nullptr;
};

} // namespace bw
