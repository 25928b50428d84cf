/*
 * Draws a column chart from a stored data text. setDataText only stores the text; Update parses it
 * into m_table and calls rebuild, which replaces every series and axis. setChartType also
 * rebuilds, while the legend, label, font and colour setters change the present series in place
 * and keep their value in a member that the next rebuild reads again. Series colours are kept by
 * series name, so they outlast a rebuild as long as that name comes back.
 */
#include "officechart.h"

#include "colorlabel.h"
#include "colorprompt.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

namespace bw {

OfficeChart::OfficeChart(QWidget *parent)
    : QWidget(parent)
    , m_chart(new QChart)
{
    // The view is handed the chart and owns it from here; zero layout margins let the view fill
    // the widget.
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_chart->setBackgroundRoundness(0);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
}

OfficeChart::~OfficeChart() = default;

void OfficeChart::setDataText(const QString &text)
{
    m_dataText = text;
}

void OfficeChart::Update()
{
    // Until this runs, a new data text changes nothing on screen.
    m_table = chartTable(m_dataText);
    rebuild();
}

void OfficeChart::rebuild()
{
    // removeAllSeries deletes the old series and their bar sets, so no pointer to them may be kept
    // across a rebuild.
    m_chart->removeAllSeries();
    // removeAxis hands the axis back to us: delete it, or every rebuild leaks two.
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }

    QAbstractBarSeries *series = nullptr;
    if (m_chartType == ClusteredColumns)
        series = new QBarSeries;
    else
        series = new QStackedBarSeries;
    // max is the tallest column: for side-by-side columns the largest single value, for stacked
    // columns the largest category sum. Series holding 3 and 4 in one category give 4 side by side
    // and 7 stacked.
    double max = 0;
    QList<double> stacked(m_table.categories.size(), 0.0);
    for (const ChartSeries &s : std::as_const(m_table.series)) {
        auto *set = new QBarSet(s.name);
        for (qsizetype i = 0; i < m_table.categories.size(); ++i) {
            // value(i) gives 0 when a series has fewer values than there are categories, so every
            // set has one bar per category.
            const double v = s.values.value(i);
            set->append(v);
            stacked[i] += v;
            max = std::max(max, m_chartType == ClusteredColumns ? v : stacked[i]);
        }
        // Only colours recorded through setSeriesColor are applied; other sets keep the theme's
        // colour.
        if (const auto it = m_seriesColors.constFind(s.name); it != m_seriesColors.cend())
            set->setColor(colorOfNumber(*it, palette()));
        series->append(set);
    }
    series->setLabelsVisible(m_hasDataTable);
    series->setLabelsFormat(QStringLiteral("@value"));
    // Stacked segments show their value in their middle; side-by-side columns show it above their
    // top.
    series->setLabelsPosition(m_chartType == ClusteredColumns ? QAbstractBarSeries::LabelsOutsideEnd
                                                              : QAbstractBarSeries::LabelsCenter);
    m_chart->addSeries(series);

    auto *days = new QBarCategoryAxis;
    days->append(m_table.categories);
    m_chart->addAxis(days, Qt::AlignBottom);
    series->attachAxis(days);
    auto *values = new QValueAxis;
    // Ten percent headroom before applyNiceNumbers rounds the range: max 7 starts as 0 to 7.7.
    // With no data or only zeros the range is 0 to 1.
    values->setRange(0, max > 0 ? max * 1.1 : 1);
    values->applyNiceNumbers();
    values->setLabelFormat(QStringLiteral("%g"));
    m_chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    m_chart->legend()->setVisible(m_hasLegend);
    // The new axes and bar sets start with default fonts, so the stored sizes are applied again.
    applyFonts();
}

void OfficeChart::applyFonts()
{
    QFont title = m_chart->titleFont();
    title.setPointSize(m_titleFontSize);
    title.setBold(true);
    m_chart->setTitleFont(title);
    const QList<QAbstractAxis *> horizontal = m_chart->axes(Qt::Horizontal);
    const QList<QAbstractAxis *> vertical = m_chart->axes(Qt::Vertical);
    // Index 0 is the horizontal (category) axis and index 1 the vertical (value) axis, matching
    // axis numbers 1 and 2 of setTickLabelFontSize.
    for (int axis = 0; axis < 2; ++axis) {
        for (QAbstractAxis *a : axis == 0 ? horizontal : vertical) {
            QFont f = a->labelsFont();
            f.setPointSize(m_tickFontSize[axis]);
            a->setLabelsFont(f);
        }
    }
    for (QAbstractSeries *s : m_chart->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(s)) {
            for (QBarSet *set : bars->barSets()) {
                QFont f = set->labelFont();
                f.setPointSize(m_dataTableFontSize);
                set->setLabelFont(f);
                set->setLabelColor(Qt::black);
            }
        }
    }
}

void OfficeChart::setHasLegend(bool on)
{
    m_hasLegend = on;
    m_chart->legend()->setVisible(on);
}

bool OfficeChart::hasLegend() const
{
    return m_hasLegend;
}

void OfficeChart::setChartType(int type)
{
    // Any other number is ignored, and choosing the present type does not rebuild.
    if (type != StackedColumns && type != ClusteredColumns)
        return;
    if (m_chartType == type)
        return;
    m_chartType = type;
    rebuild();
}

void OfficeChart::setHasTitle(bool on)
{
    // Only turning the title off does anything; turning it on keeps whatever text is set.
    if (!on)
        m_chart->setTitle(QString());
}

void OfficeChart::setTitleText(const QString &text)
{
    m_chart->setTitle(text);
}

QString OfficeChart::titleText() const
{
    return m_chart->title();
}

void OfficeChart::setTitleFontSize(int points)
{
    m_titleFontSize = points;
    applyFonts();
}

void OfficeChart::setHasDataTable(bool on)
{
    m_hasDataTable = on;
    // Only visibility changes here; rebuild reads m_hasDataTable so later series follow it.
    for (QAbstractSeries *s : m_chart->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(s))
            bars->setLabelsVisible(on);
    }
}

void OfficeChart::setDataTableFontSize(int points)
{
    m_dataTableFontSize = points;
    applyFonts();
}

void OfficeChart::setTickLabelFontSize(int axis, int points)
{
    // Axis numbers other than 1 and 2 are ignored, and the getter returns 0 for them.
    if (axis < 1 || axis > 2)
        return;
    m_tickFontSize[axis - 1] = points;
    applyFonts();
}

int OfficeChart::tickLabelFontSize(int axis) const
{
    return axis >= 1 && axis <= 2 ? m_tickFontSize[axis - 1] : 0;
}

bool OfficeChart::setSeriesColor(const QString &name, quint32 color)
{
    bool found = false;
    for (QAbstractSeries *s : m_chart->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(s)) {
            for (QBarSet *set : bars->barSets()) {
                if (set->label() == name) {
                    set->setColor(colorOfNumber(color, palette()));
                    found = true;
                }
            }
        }
    }
    // A colour is recorded only when a set of that name exists, so a colour for an unknown name is
    // neither shown nor kept.
    if (found)
        m_seriesColors.insert(name, color);
    return found;
}

std::optional<quint32> OfficeChart::seriesColor(const QString &name) const
{
    if (const auto it = m_seriesColors.constFind(name); it != m_seriesColors.cend())
        return *it;
    return std::nullopt;
}

QStringList OfficeChart::seriesNames() const
{
    QStringList names;
    // Names and values come from the table parsed by the last Update, not from the present data
    // text.
    for (const ChartSeries &s : m_table.series)
        names.append(s.name);
    return names;
}

QStringList OfficeChart::categories() const
{
    return m_table.categories;
}

QList<double> OfficeChart::seriesValues(const QString &name) const
{
    for (const ChartSeries &s : m_table.series) {
        if (s.name == name)
            return s.values;
    }
    return {};
}

QImage OfficeChart::image()
{
    // The picture is the view as it is drawn now, at its present size.
    return m_view->grab().toImage();
}

void OfficeChart::copyToClipboard()
{
    QApplication::clipboard()->setImage(image());
}

void OfficeChart::contextMenuEvent(QContextMenuEvent *event)
{
    // With the menu off the event is ignored so it goes on to the parent widget.
    if (!m_verbMenu) {
        event->ignore();
        return;
    }
    QMenu menu(this);
    for (const ChartSeries &s : std::as_const(m_table.series)) {
        const QString name = s.name;
        // The name is copied into the lambda so each action keeps its own series; a series without
        // a recorded colour starts the prompt at 0x808080.
        menu.addAction(tr("Colour of %1...").arg(name), this, [this, name] {
            if (const auto chosen = promptColor(this, seriesColor(name).value_or(0x808080)))
                setSeriesColor(name, *chosen);
        });
    }
    menu.addSeparator();
    // The type actions are checkable only to mark the present type; either one goes through
    // setChartType.
    QAction *stacked =
        menu.addAction(tr("Stacked columns"), this, [this] { setChartType(StackedColumns); });
    stacked->setCheckable(true);
    stacked->setChecked(m_chartType == StackedColumns);
    QAction *clustered = menu.addAction(tr("Side-by-side columns"), this,
                                        [this] { setChartType(ClusteredColumns); });
    clustered->setCheckable(true);
    clustered->setChecked(m_chartType == ClusteredColumns);
    menu.exec(event->globalPos());
}

} // namespace bw
