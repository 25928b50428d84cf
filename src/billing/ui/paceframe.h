#pragma once

#include "pace.h"

#include <QFrame>
#include <QList>

#include <optional>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace bw {

// The Summary tab's "Pace" frame: where the month is heading at its present pace (projected
// usage, excess and bill, the daily allowance, one plain sentence) and a cumulative chart of the
// month: the usage day by day, the straight line from 0 to the limit at the month's end, and
// the projection from the last elapsed day to the month's end.
class PaceFrame final : public QFrame
{
    Q_OBJECT

public:
    explicit PaceFrame(QWidget *parent = nullptr);

    // Shows a month's pace; `cumulative` is the used MB at the end of each elapsed day (index 0
    // = day 1). No pace (no month known) empties the frame.
    void showPace(const std::optional<Pace> &pace, const QList<double> &cumulative);

    const std::optional<Pace> &pace() const { return m_pace; }
    QChart *chart() const { return m_chart; }

private:
    std::optional<Pace> m_pace;
    QLabel *lblPaceProjected = nullptr;
    QLabel *lblPaceExcess = nullptr;
    QLabel *lblPaceBill = nullptr;
    QLabel *lblPaceAllowance = nullptr;
    QLabel *lblPaceSentence = nullptr;
    QChart *m_chart = nullptr;
    QChartView *chartPace = nullptr;
    QLineSeries *m_used = nullptr;
    QLineSeries *m_limit = nullptr;
    QLineSeries *m_projection = nullptr;
    QValueAxis *m_days = nullptr;
    QValueAxis *m_megabytes = nullptr;
};

} // namespace bw
