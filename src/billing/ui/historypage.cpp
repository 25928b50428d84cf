/*
 * Shows the cached months of one user and line billed against the Summary tab's plan, both as a
 * table, newest first, and as a bar chart, oldest first, with a dashed limit line. setSubject and
 * setFolder only mark the page stale; refresh reads the cache and refills the page only when
 * stale, so the history is read once per change of subject. Activating a readable row emits
 * openMonth with that month's cache entry name.
 */
#include "historypage.h"

#include "numberformat.h"
#include "pagewidgets.h"
#include "planterms.h"
#include "waitcursor.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace bw {

namespace {

// Table column order; ColumnCount sets the table's width and the end of the span given to an error
// cell.
enum Column
{
    ColMonth,
    ColBillType,
    ColRecords,
    ColTotal,
    ColCharged,
    ColUsed,
    ColPercent,
    ColExcess,
    ColBill,
    ColumnCount
};

// "0.000" with the locale's decimal separator (the unit stands in the column's title).
QString megabytes(double value)
{
    return formatF3MB(value).chopped(3);
}

QTableWidgetItem *cell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    // Cells can be selected but not edited or checked.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

HistoryPage::HistoryPage(QWidget *parent)
    : QFrame(parent)
    , m_folder(cacheFolder())
{
    setObjectName(QStringLiteral("fraHistory"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    lblHistoryCaption = new QLabel(this);
    lblHistoryCaption->setObjectName(QStringLiteral("lblHistoryCaption"));
    lblHistoryCaption->setWordWrap(true);
    layout->addWidget(lblHistoryCaption);

    tblHistory = new QTableWidget(0, ColumnCount, this);
    tblHistory->setObjectName(QStringLiteral("tblHistory"));
    tblHistory->setHorizontalHeaderLabels(
        {QStringLiteral("Month"), QStringLiteral("Bill type"), QStringLiteral("Records"),
         QStringLiteral("Total MB"), QStringLiteral("Charged MB"), QStringLiteral("Used MB"),
         QStringLiteral("% of limit"), QStringLiteral("Excess MB"), QStringLiteral("Bill Rs")});
    tblHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    tblHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblHistory->verticalHeader()->hide();
    tblHistory->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tblHistory->horizontalHeader()->setStretchLastSection(false);
    tblHistory->setToolTip(QStringLiteral("Double-click a month (or press Enter) to open its "
                                          "report"));
    // Double-click, or Enter on the selected month.
    connect(tblHistory, &QAbstractItemView::activated, this,
            [this](const QModelIndex &index) { activateRow(index.row()); });
    layout->addWidget(tblHistory, 3);

    // The bar set, series and axes are parented to the chart, and the chart view takes the chart.
    m_chart = new QChart;
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_chart->setBackgroundRoundness(0);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_used = new QBarSet(QStringLiteral("Used MB"), m_chart);
    m_used->setColor(QColor(0x30, 0x60, 0xD0));
    m_bars = new QBarSeries(m_chart);
    m_bars->append(m_used);
    m_chart->addSeries(m_bars);
    m_limit = new QLineSeries(m_chart);
    m_limit->setName(QStringLiteral("Limit"));
    QPen pen(QColor(0xC0, 0x20, 0x20));
    pen.setWidthF(2);
    pen.setStyle(Qt::DashLine);
    m_limit->setPen(pen);
    m_chart->addSeries(m_limit);
    m_monthsAxis = new QBarCategoryAxis(m_chart);
    m_megabytes = new QValueAxis(m_chart);
    m_megabytes->setLabelFormat(QStringLiteral("%.0f"));
    m_megabytes->setTitleText(QStringLiteral("MB"));
    // The limit line spans the bars: its x runs from the first bar's left edge to the last
    // one's right edge on an axis of its own, hidden.
    m_lineAxis = new QValueAxis(m_chart);
    m_lineAxis->setVisible(false);
    m_chart->addAxis(m_monthsAxis, Qt::AlignBottom);
    m_chart->addAxis(m_lineAxis, Qt::AlignBottom);
    m_chart->addAxis(m_megabytes, Qt::AlignLeft);
    m_bars->attachAxis(m_monthsAxis);
    m_bars->attachAxis(m_megabytes);
    m_limit->attachAxis(m_lineAxis);
    m_limit->attachAxis(m_megabytes);
    chartHistory = new QChartView(m_chart, this);
    chartHistory->setObjectName(QStringLiteral("chartHistory"));
    chartHistory->setRenderHint(QPainter::Antialiasing);
    chartHistory->setMinimumHeight(180);
    layout->addWidget(chartHistory, 2);
}

void HistoryPage::setFolder(const QString &folder)
{
    m_folder = folder;
    m_stale = true;
}

void HistoryPage::setSubject(const CacheEntryInfo &report, const std::optional<PlanRecord> &plan,
                             qint32 planType)
{
    // Plans are the same when both are absent, or when both are present with equal fields.
    const bool samePlan =
        plan.has_value() == m_plan.has_value() && (!plan || plan->fields == m_plan->fields);
    // An unchanged subject keeps the page as read; only user, line, plan and plan type count, not
    // the month of the report.
    if (samePlan && report.userId == m_report.userId && report.phone == m_report.phone &&
        planType == m_planType)
        return;
    m_report = report;
    m_plan = plan;
    m_planType = planType;
    m_stale = true;
}

void HistoryPage::refresh()
{
    // A page that is not stale keeps its rows, even if the cache files changed meanwhile, until
    // setFolder or setSubject marks it stale.
    if (!m_stale)
        return;
    m_stale = false;
    fill();
}

void HistoryPage::fill()
{
    // Rows are cleared first, so no old month can be activated whatever path fill takes.
    m_months.clear();
    tblHistory->setRowCount(0);
    // No plan, or a plan PlanTerms::of cannot turn into terms, leaves the page with a prompt and
    // an empty chart.
    const std::optional<PlanTerms> terms = m_plan ? PlanTerms::of(*m_plan) : std::nullopt;
    // Names are HTML-escaped because the caption is shown as rich text; the plan's name is set in
    // bold.
    QString whose = m_report.userId.isEmpty()
                        ? QStringLiteral("every user")
                        : QStringLiteral("user %1").arg(m_report.userId.toHtmlEscaped());
    if (!m_report.phone.isEmpty())
        whose += QStringLiteral(", line %1").arg(m_report.phone.toHtmlEscaped());
    if (!terms) {
        lblHistoryCaption->setText(QStringLiteral("Choose a plan on the Summary tab to bill the "
                                                  "cached months of %1 against it.")
                                       .arg(whose));
        m_used->remove(0, m_used->count());
        m_limit->clear();
        m_monthsAxis->clear();
        return;
    }
    {
        WaitCursor busy;
        HistoryFilter filter;
        // An empty user id leaves the filter's user unset, which covers every user; the phone is
        // always set, even when empty.
        if (!m_report.userId.isEmpty())
            filter.userId = m_report.userId;
        filter.phone = m_report.phone;
        m_months = readHistory(m_folder, filter, *terms, m_planType);
    }
    lblHistoryCaption->setText(
        QStringLiteral("Cached months of %1, newest first, billed against <b>%2</b>. "
                       "Double-click a month to open its report.")
            .arg(whose, planItemText(*m_plan).trimmed().toHtmlEscaped()));
    // The billed caption is replaced when no months were found.
    if (m_months.isEmpty())
        lblHistoryCaption->setText(
            QStringLiteral("No cached months of %1. Months are cached when \"Enable cache\" is "
                           "ticked in the main window.")
                .arg(whose));

    tblHistory->setRowCount(int(m_months.size()));
    for (int row = 0; row < int(m_months.size()); ++row) {
        const HistoryMonth &m = m_months[row];
        tblHistory->setItem(row, ColMonth,
                            cell(m.name.month.isEmpty() ? m.name.entry : m.name.month, false));
        tblHistory->setItem(row, ColBillType, cell(m.name.billType, false));
        // An unreadable month shows its error across the remaining columns, ColumnCount minus
        // ColRecords, which is 9 - 2 = 7 cells.
        if (!m.readable()) {
            auto *error = cell(QStringLiteral("cannot be read: ") + m.error, false);
            error->setForeground(QColor(0xC0, 0x20, 0x20));
            error->setToolTip(m.error);
            tblHistory->setItem(row, ColRecords, error);
            tblHistory->setSpan(row, ColRecords, 1, ColumnCount - ColRecords);
            continue;
        }
        tblHistory->setItem(row, ColRecords, cell(QString::number(m.records), true));
        // Kilobytes become megabytes by dividing by 1024; 2048 KB shows as 2.000.
        tblHistory->setItem(row, ColTotal, cell(megabytes(double(m.totalKB) / 1024.0), true));
        tblHistory->setItem(row, ColCharged, cell(megabytes(double(m.chargedKB) / 1024.0), true));
        tblHistory->setItem(row, ColUsed, cell(megabytes(m.usedMB), true));
        tblHistory->setItem(row, ColPercent,
                            cell(m.percent ? formatF2(*m.percent) : QStringLiteral("-"), true));
        tblHistory->setItem(row, ColExcess, cell(megabytes(m.excessMB), true));
        tblHistory->setItem(row, ColBill, cell(formatF2(m.bill), true));
        // Over 100 % of the limit, the used, percent and excess cells turn red.
        if (m.percent && *m.percent > 100) {
            for (int column : {ColUsed, ColPercent, ColExcess})
                tblHistory->item(row, column)->setForeground(QColor(0xC0, 0x20, 0x20));
        }
    }
    // The newest month is selected, so Enter opens it at once.
    if (!m_months.isEmpty())
        tblHistory->selectRow(0);

    // The chart runs oldest to newest, left to right; a month that cannot be read stands as 0.
    QStringList categories;
    QList<qreal> values;
    // The axis top starts at the limit, so the limit line stays in range even when every month is
    // below it.
    double top = terms->limitMB.value_or(0);
    for (auto it = m_months.crbegin(); it != m_months.crend(); ++it) {
        QString label = it->name.month.isEmpty() ? it->name.entry : it->name.month;
        // The star marks an unbilled month, as the chart title explains.
        if (it->name.billType == u"unbilled")
            label += QStringLiteral(" *");
        // Two entries of one month (billed and unbilled, two users) need distinct categories.
        while (categories.contains(label))
            label += u' ';
        categories.append(label);
        values.append(it->usedMB);
        top = std::max(top, it->usedMB);
    }
    m_used->remove(0, m_used->count());
    m_used->append(values);
    m_monthsAxis->clear();
    m_monthsAxis->append(categories);
    // The top gets 5 % headroom before niceAxisCeiling rounds it up.
    m_megabytes->setRange(0, niceAxisCeiling(top * 1.05));
    const qreal n = qreal(categories.size());
    // With n bars the hidden axis runs 0 to n, so the line from 0 to n spans from the first bar's
    // left edge to the last bar's right edge; with no months the range stays 0 to 1 rather than
    // empty.
    m_lineAxis->setRange(0, std::max<qreal>(n, 1));
    // The limit line is drawn only when the plan has a limit and there is at least one month.
    if (terms->limitMB && !categories.isEmpty())
        m_limit->replace({{0, *terms->limitMB}, {n, *terms->limitMB}});
    else
        m_limit->clear();
    m_limit->setVisible(terms->limitMB.has_value());
    m_chart->setTitle(QStringLiteral("Used MB by month (* not yet billed)"));
}

void HistoryPage::activateRow(int row)
{
    // Rows out of range and unreadable months are ignored.
    if (row < 0 || row >= int(m_months.size()) || !m_months[row].readable())
        return;
    Q_EMIT openMonth(m_months[row].name.entry);
}

} // namespace bw
