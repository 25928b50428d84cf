/*
 * Shows a month's pace as four value labels, a coloured sentence and a chart of three line series
 * over a day axis and an MB axis. The constructor builds everything once and ends with showPace
 * given no pace, so the frame starts empty; each later showPace replaces the texts and points and
 * sets both axis ranges again.
 */
#include "paceframe.h"

#include "numberformat.h"
#include "pagewidgets.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace bw {

namespace {

const QColor kUsedColor(0x30, 0x60, 0xD0);
const QColor kLimitColor(0x2C, 0x8C, 0x2C);
const QColor kProjectionColor(0xE0, 0x80, 0x20);
const QColor kOverColor(0xC0, 0x20, 0x20);

// Makes a 2-pixel line series parented to the chart and adds it; the caller still attaches it to
// the axes.
QLineSeries *lineSeries(QChart *chart, const QString &name, const QColor &color, Qt::PenStyle style)
{
    auto *series = new QLineSeries(chart);
    series->setName(name);
    QPen pen(color);
    pen.setWidthF(2);
    pen.setStyle(style);
    series->setPen(pen);
    chart->addSeries(series);
    return series;
}

} // namespace

PaceFrame::PaceFrame(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("fraPace"));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(3);
    auto *title = new QLabel(QStringLiteral("Pace"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 0, 1, 2);

    // addValueRows puts these four in grid rows 1 to 4 beside their captions, so the sentence
    // takes row 5 and row 6 the spare height; the chart spans rows 0 to 6 in column 2.
    lblPaceProjected = valueLabel(this, "lblPaceProjected");
    lblPaceExcess = valueLabel(this, "lblPaceExcess");
    lblPaceBill = valueLabel(this, "lblPaceBill");
    lblPaceAllowance = valueLabel(this, "lblPaceAllowance");
    addValueRows(
        grid,
        {{new QLabel(QStringLiteral("Projected usage at month end :"), this), lblPaceProjected},
         {new QLabel(QStringLiteral("Projected excess :"), this), lblPaceExcess},
         {new QLabel(QStringLiteral("Projected bill (with tax) :"), this), lblPaceBill},
         {new QLabel(QStringLiteral("Daily allowance :"), this), lblPaceAllowance}});
    lblPaceSentence = valueLabel(this, "lblPaceSentence");
    lblPaceSentence->setWordWrap(true);
    lblPaceSentence->setFont(bold);
    grid->addWidget(lblPaceSentence, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);

    m_chart = new QChart;
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->setBackgroundRoundness(0);
    m_used = lineSeries(m_chart, QStringLiteral("Used"), kUsedColor, Qt::SolidLine);
    m_limit =
        lineSeries(m_chart, QStringLiteral("Even pace to the limit"), kLimitColor, Qt::DashLine);
    m_projection = lineSeries(m_chart, QStringLiteral("Projection"), kProjectionColor, Qt::DotLine);
    m_days = new QValueAxis(m_chart);
    m_days->setLabelFormat(QStringLiteral("%d"));
    m_days->setTickType(QValueAxis::TicksDynamic);
    // Dynamic ticks anchored at 0 every 5 days give ticks at 0, 5, 10 and so on, whatever the
    // month's length.
    m_days->setTickAnchor(0);
    m_days->setTickInterval(5);
    m_days->setTitleText(QStringLiteral("Day of month"));
    m_megabytes = new QValueAxis(m_chart);
    m_megabytes->setLabelFormat(QStringLiteral("%.0f"));
    m_megabytes->setTitleText(QStringLiteral("MB"));
    m_chart->addAxis(m_days, Qt::AlignBottom);
    m_chart->addAxis(m_megabytes, Qt::AlignLeft);
    for (QLineSeries *series : {m_used, m_limit, m_projection}) {
        series->attachAxis(m_days);
        series->attachAxis(m_megabytes);
    }
    chartPace = new QChartView(m_chart, this);
    chartPace->setObjectName(QStringLiteral("chartPace"));
    chartPace->setRenderHint(QPainter::Antialiasing);
    chartPace->setMinimumSize(380, 230);
    grid->addWidget(chartPace, 0, 2, 7, 1);
    grid->setColumnStretch(2, 1);

    showPace(std::nullopt, {});
}

void PaceFrame::showPace(const std::optional<Pace> &pace, const QList<double> &cumulative)
{
    m_pace = pace;
    // Without a pace every label shows a dash and the series are emptied; the axes return to 0 to
    // 30 days and 0 to 1 MB so the empty chart keeps a scale.
    if (!pace) {
        for (QLabel *label : {lblPaceProjected, lblPaceExcess, lblPaceBill, lblPaceAllowance})
            label->setText(QStringLiteral("-"));
        lblPaceSentence->setText(QStringLiteral("No month to measure the pace of"));
        lblPaceSentence->setStyleSheet(QString());
        for (QLineSeries *series : {m_used, m_limit, m_projection})
            series->clear();
        m_days->setRange(0, 30);
        m_megabytes->setRange(0, 1);
        return;
    }
    const Pace &p = *pace;
    QString projected = formatF3MB(p.projectedMB);
    if (p.projectedPercent)
        projected += QStringLiteral(" (") + formatF2(*p.projectedPercent) + QStringLiteral("%)");
    lblPaceProjected->setText(projected);
    // Excess has no meaning without a limit, so an unlimited plan shows a dash.
    lblPaceExcess->setText(p.limitMB ? formatF3MB(p.projectedExcessMB) : QStringLiteral("-"));
    lblPaceBill->setText(QStringLiteral("Rs. ") + formatF2(p.projectedBill));
    // Without a daily allowance the text tells a limited plan with no days left from an unlimited
    // plan.
    if (p.dailyAllowanceMB)
        lblPaceAllowance->setText(formatF3MB(*p.dailyAllowanceMB) +
                                  QStringLiteral(" a day for %1 days").arg(p.remainingDays));
    else
        lblPaceAllowance->setText(p.limitMB ? QStringLiteral("none (no days left)")
                                            : QStringLiteral("Unlimited"));
    lblPaceSentence->setText(paceSentence(p));
    // The sentence takes the limit line's colour when on track and kOverColor otherwise.
    lblPaceSentence->setStyleSheet(
        QStringLiteral("color: %1;").arg((p.onTrack ? kLimitColor : kOverColor).name()));

    // The month as a line from day 0 (nothing used) to its last day.
    QList<QPointF> used{{0, 0}};
    // Day i+1 gets cumulative[i]: {100, 250} gives (0,0), (1,100), (2,250).
    for (qsizetype i = 0; i < cumulative.size(); ++i)
        used.append({double(i + 1), cumulative[i]});
    m_used->replace(used);
    // The limit line runs from (0,0) to (daysInMonth, limit); without a limit it is cleared and
    // hidden.
    if (p.limitMB)
        m_limit->replace({{0, 0}, {double(p.daysInMonth), *p.limitMB}});
    else
        m_limit->clear();
    m_limit->setVisible(p.limitMB.has_value());
    // With no daily values the projection starts from the pace's own used MB.
    const double lastUsed = cumulative.isEmpty() ? p.usedMB : cumulative.last();
    // Once every day has elapsed there is nothing to project, so the projection is cleared.
    if (p.elapsedDays < p.daysInMonth)
        m_projection->replace(
            {{double(p.elapsedDays), lastUsed}, {double(p.daysInMonth), p.projectedMB}});
    else
        m_projection->clear();
    m_days->setRange(0, p.daysInMonth);
    // The MB axis must hold the highest line, with 5% headroom before rounding: limit 1000,
    // projection 1200 and 600 used give 1200, then 1260, and niceAxisCeiling returns 2000.
    const double top = std::max({p.limitMB.value_or(0), p.projectedMB, lastUsed});
    m_megabytes->setRange(0, niceAxisCeiling(top * 1.05));
    // The title is the month's standalone name in the present locale, then its year.
    m_chart->setTitle(QLocale().standaloneMonthName(p.month.month()) + u' ' +
                      QString::number(p.month.year()));
}

} // namespace bw
