/*
 * Builds the Chart tab and keeps its two charts in step with the host's shared display fields. The
 * built-in XChart and the OLE1 frame for the office-style chart share one grid cell.
 * cmbChartType_Click switches between them and stores the choice in ChartType. Option handlers
 * write colours and flags back into the display fields, then restyle the chart that uses them.
 * Flags in ResultFields gate the work: blnChartInitialised makes UpdateGraphControl return at once
 * until cleared, and blnOLEChartReady marks a created office chart. While blnSettingUp is true,
 * the check-box handlers do nothing.
 */
#include "chartpage.h"

#include "cachefiles.h"
#include "chartfeed.h"
#include "colorlabel.h"
#include "colorparts.h"
#include "colorprompt.h"
#include "messages.h"
#include "officechart.h"
#include "pagewidgets.h"
#include "reportexport.h"
#include "reportfields.h"
#include "reporthost.h"
#include "savefileprompt.h"
#include "xchart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bw {

namespace {

const QString kColorTip = QStringLiteral("Click to set Colour");

// A function-local static shared by every ChartPage: it starts true, setChartServerAvailable
// writes it and CreateOLEChart reads it.
bool &chartServerAvailable()
{
    static bool available = true;
    return available;
}

} // namespace

ChartPage::ChartPage(ReportHost &host, ResultFields &fields, QWidget *parent)
    : QFrame(parent)
    , m_host(host)
    , m_fields(fields)
{
    setObjectName(QStringLiteral("fraChart"));

    // The two charts share one place; the one not chosen is hidden (or lies behind).
    auto *chartArea = new QWidget(this);
    auto *charts = new QGridLayout(chartArea);
    charts->setContentsMargins(0, 0, 0, 0);
    // OLE1 holds the not-found label in its vertical layout and, once created, the office-style
    // chart below it.
    OLE1 = namedFrame(chartArea, "OLE1", true);
    auto *oleLayout = new QVBoxLayout(OLE1);
    oleLayout->setContentsMargins(0, 0, 0, 0);
    lblMSGraphNotfound = new QLabel(
        QStringLiteral("Microsoft Office is required for displaying Chart type 2."), OLE1);
    lblMSGraphNotfound->setObjectName(QStringLiteral("lblMSGraphNotfound"));
    lblMSGraphNotfound->setAlignment(Qt::AlignCenter);
    lblMSGraphNotfound->setWordWrap(true);
    oleLayout->addWidget(lblMSGraphNotfound);
    lblMSGraphNotfound->hide();

    m_chart = new XChart(chartArea);
    m_chart->setObjectName(QStringLiteral("XChart1"));
    connect(m_chart, &XChart::ItemClick, this, &ChartPage::XChart1_ItemClick);
    // Both charts go into cell 0,0. m_chart, created after OLE1, lies above it, so the built-in
    // chart is in front at first.
    charts->addWidget(OLE1, 0, 0);
    charts->addWidget(m_chart, 0, 0);
    chartArea->setMinimumSize(320, 180);

    cmbChartType = new QComboBox(this);
    cmbChartType->setObjectName(QStringLiteral("cmbChartType"));
    cmbChartType->addItems({QStringLiteral("Chart Type 1"), QStringLiteral("Chart Type 2")});
    // activated is emitted only on a user's choice, not on setCurrentIndex, so changes the page
    // makes to the index do not reach cmbChartType_Click; followChartType calls it itself.
    connect(cmbChartType, &QComboBox::activated, this, [this] { cmbChartType_Click(); });

    cmdCopyChart = new QPushButton(QStringLiteral("Cop&y chart.."), this);
    cmdCopyChart->setObjectName(QStringLiteral("cmdCopyChart"));
    connect(cmdCopyChart, &QPushButton::clicked, this, &ChartPage::cmdCopyChart_Click);

    lblAverageCaption = new QLabel(QStringLiteral("Average per day (MB) :"), this);
    lblAverageCaption->setObjectName(QStringLiteral("lblAverageCaption"));
    m_lblAverage = valueLabel(this, "lblAverage");

    // Options of the built-in chart.
    fraBuiltinChartOptions = namedFrame(this, "fraBuiltinChartOptions", true);
    {
        auto *g = new QGridLayout(fraBuiltinChartOptions);
        g->setContentsMargins(8, 4, 8, 4);
        g->addWidget(new QLabel(QStringLiteral("Bar Color"), fraBuiltinChartOptions), 0, 0);
        m_picBuiltInChartColor = new ColorLabel(QString(), fraBuiltinChartOptions);
        m_picBuiltInChartColor->setObjectName(QStringLiteral("picBuiltInChartColor"));
        m_picBuiltInChartColor->setFixedSize(40, 20);
        m_picBuiltInChartColor->setToolTip(kColorTip);
        g->addWidget(m_picBuiltInChartColor, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("(Move mouse over bar to display values)"),
                                fraBuiltinChartOptions),
                     1, 0, 1, 3);
        g->setColumnStretch(2, 1);
        connect(m_picBuiltInChartColor, &ColorLabel::clicked, this,
                &ChartPage::picBuiltInChartColor_Click);
    }

    // Options of the office-style chart.
    fraChartColors = namedFrame(this, "fraChartColors", true);
    {
        auto *g = new QGridLayout(fraChartColors);
        g->setContentsMargins(8, 4, 8, 4);
        const std::array<QString, 3> names = {QStringLiteral("Free"), QStringLiteral("Mixed"),
                                              QStringLiteral("NonFree")};
        for (int i = 0; i < 3; ++i) {
            auto *caption = new QLabel(names[i], fraChartColors);
            if (i == 0) {
                // Only the Free caption is kept, so setFreeSeriesShown can hide it together with
                // its swatch.
                m_label3 = caption;
                m_label3->setObjectName(QStringLiteral("Label3"));
            }
            m_picChartColor[i] = new ColorLabel(QString(), fraChartColors);
            m_picChartColor[i]->setObjectName(QStringLiteral("picChartColor%1").arg(i));
            m_picChartColor[i]->setFixedSize(30, 18);
            m_picChartColor[i]->setToolTip(kColorTip);
            g->addWidget(caption, 0, 2 * i);
            g->addWidget(m_picChartColor[i], 0, 2 * i + 1);
            // Each swatch reports its own index. picChartColor_Click stores only indices 0 and 2
            // into the display fields.
            connect(m_picChartColor[i], &ColorLabel::clicked, this,
                    [this, i] { picChartColor_Click(i); });
        }
        m_chkShowAverage = new QCheckBox(QStringLiteral("&Show Average"), fraChartColors);
        m_chkShowAverage->setObjectName(QStringLiteral("chkShowAverageInChart"));
        m_chkShowTotal = new QCheckBox(QStringLiteral("Show &Total"), fraChartColors);
        m_chkShowTotal->setObjectName(QStringLiteral("chkDisplayDailyTotalinChart"));
        g->addWidget(m_chkShowAverage, 1, 0, 1, 3);
        g->addWidget(m_chkShowTotal, 1, 3, 1, 3);
        connect(m_chkShowAverage, &QCheckBox::toggled, this,
                &ChartPage::chkShowAverageInChart_Click);
        connect(m_chkShowTotal, &QCheckBox::toggled, this,
                &ChartPage::chkDisplayDailyTotalinChart_Click);
    }
    fraChartColors->hide();

    // Under the chart: the average and the chart type with Copy on the left, the options of
    // the chosen chart on the right (both option frames share the place).
    auto *average = new QHBoxLayout;
    average->addWidget(lblAverageCaption);
    average->addWidget(m_lblAverage);
    average->addStretch(1);
    auto *type = new QHBoxLayout;
    type->addWidget(cmbChartType);
    type->addWidget(cmdCopyChart);
    type->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addStretch(1);
    left->addLayout(average);
    left->addLayout(type);
    auto *options = new QGridLayout;
    // Both option frames share one cell, and cmbChartType_Click and reset show only one of them at
    // a time.
    options->addWidget(fraBuiltinChartOptions, 0, 0, Qt::AlignBottom | Qt::AlignRight);
    options->addWidget(fraChartColors, 0, 0, Qt::AlignBottom | Qt::AlignRight);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(left, 1);
    bottom->addLayout(options);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(3, 3, 3, 6);
    page->addWidget(chartArea, 1);
    page->addLayout(bottom);
}

ChartPage::~ChartPage() = default;

void ChartPage::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Resizing only reapplies the office chart's font sizes; with no office chart it does nothing.
    ResizeChart();
}

void ChartPage::showOptions(const MainDisplayFields &f)
{
    // setChecked emits toggled when the state changes, so the check-box handlers run; they write
    // nothing only if the caller has set blnSettingUp.
    m_chkShowTotal->setChecked(f.mblnShowTotalValue);
    m_chkShowAverage->setChecked(f.mblnShowAverage);
    m_picChartColor[0]->setBackColor(f.mlngChartColorFree);
    m_picChartColor[2]->setBackColor(f.mlngChartColorNonFree);
    m_picBuiltInChartColor->setBackColor(f.mlngInbuiltChartColor);
}

void ChartPage::setFreeSeriesShown(bool shown)
{
    m_picChartColor[0]->setVisible(shown);
    m_label3->setVisible(shown);
}

void ChartPage::followChartType()
{
    // The flag is cleared again before the explicit call below, so cmbChartType_Click acts once on
    // the index now shown.
    mblnSettingChartType = true;
    const int type = m_host.displayFields().ChartType;
    // An out-of-range ChartType leaves the list as it is, and the click then re-applies the
    // current index.
    if (type >= 0 && type < cmbChartType->count())
        cmbChartType->setCurrentIndex(type);
    mblnSettingChartType = false;
    cmbChartType_Click();
}

void ChartPage::reset()
{
    // Deleting the office chart makes the QPointer null, so oleChartRunning becomes false.
    if (m_officeChart)
        delete m_officeChart;
    lblMSGraphNotfound->hide();
    m_chart->show();
    fraBuiltinChartOptions->show();
    fraChartColors->hide();
    // The blocker suppresses the list's signals for this change, and ChartType in the display
    // fields is not changed here.
    const QSignalBlocker quietTypes(cmbChartType);
    cmbChartType->setCurrentIndex(0);
}

// --- Option handlers --------------------------------------------------------------------------

void ChartPage::chkDisplayDailyTotalinChart_Click()
{
    // While the option boxes are filled from the display fields, a toggle must neither write back
    // nor restyle.
    if (m_fields.blnSettingUp)
        return;
    m_host.displayFields().mblnShowTotalValue = m_chkShowTotal->isChecked();
    FormatOLEChart();
}

void ChartPage::chkShowAverageInChart_Click()
{
    if (m_fields.blnSettingUp)
        return;
    MainDisplayFields &f = m_host.displayFields();
    f.mblnShowAverage = m_chkShowAverage->isChecked();
    // Only the office chart switches between the two data texts; UpdateGraphControl always uses
    // mstrChartDataAvg.
    if (m_officeChart)
        setOleChartData(f.mblnShowAverage ? f.mstrChartDataAvg : f.mstrChartData);
}

void ChartPage::picChartColor_Click(int index)
{
    ColorLabel *swatch = m_picChartColor[index];
    // A cancelled prompt keeps the old colour, but the field is still written and the chart
    // restyled.
    if (const std::optional<quint32> chosen = promptColor(window(), swatch->backColor()))
        swatch->setBackColor(*chosen);
    MainDisplayFields &f = m_host.displayFields();
    if (index == 0)
        f.mlngChartColorFree = swatch->backColor();
    else if (index == 2)
        f.mlngChartColorNonFree = swatch->backColor();
    FormatOLEChart();
}

void ChartPage::picBuiltInChartColor_Click()
{
    if (const std::optional<quint32> chosen =
            promptColor(window(), m_picBuiltInChartColor->backColor()))
        m_picBuiltInChartColor->setBackColor(*chosen);
    m_host.displayFields().mlngInbuiltChartColor = m_picBuiltInChartColor->backColor();
    // Clearing the flag makes UpdateGraphControl rebuild the built-in chart with the new bar
    // colour.
    m_fields.blnChartInitialised = false;
    UpdateGraphControl();
}

// --- Charts -----------------------------------------------------------------------------------

void ChartPage::UpdateGraphControl()
{
    // The chart is filled once per data set. refreshCharts and the colour handler clear
    // blnChartInitialised to force a rebuild.
    if (m_fields.blnChartInitialised)
        return;
    const MainDisplayFields &f = m_host.displayFields();
    m_chart->Clear();
    // The save name follows the month key and bill type: key 2009-03 for a bill gives
    // bandwatch-2009-03-billed.png.
    m_chart->setSaveAsFileName(suggestedSavePath(
        suggestedSaveName(f.mstrMonthKey, m_host.unbilledReport(), QStringLiteral("png"))));
    const QList<ChartColumn> columns = chartColumns(f.mstrChartDataAvg);
    for (const ChartColumn &column : columns) {
        auto item = std::make_shared<ChartItem>();
        item->ItemID = column.ItemID;
        item->SelectedDescription = column.SelectedDescription;
        item->XAxisDescription = column.XAxisDescription;
        item->LegendDescription = column.LegendDescription;
        item->Value = column.Value;
        m_chart->AddItem(item);
    }
    m_chart->setChartTitle(chartTitle(f.mstrMonthKey));
    m_chart->setAxisLabelY(QStringLiteral("Megabytes"));
    m_chart->setAxisLabelX(QStringLiteral("Days"));
    m_chart->setBackColor(rgbColor(240, 240, 240));
    m_chart->setBarFillStyle(0);
    m_chart->setMaxY(chartMaxY(columns));
    m_chart->setMajorGridColor(0);
    m_chart->setBarShadow(false);
    m_chart->setToolTip(QString());
    m_chart->setMinorGridOn(true);
    m_chart->setMinorGridColor(rgbColor(220, 220, 220));
    m_chart->setSelectable(true);
    m_chart->setHotTracking(true);
    const quint32 bar = f.mlngInbuiltChartColor;
    m_chart->setBarColor(bar);
    // The selected-bar colour is derived from the bar colour's three components through
    // ChangeColor.
    m_chart->setSelectedBarColor(ChangeColor(GetRGB(bar, 1), GetRGB(bar, 2), GetRGB(bar, 3)));
    m_chart->setBarWidthPercentage(80);
    m_chart->Refresh();
    // The flag is set last, so it is true only after the chart has been filled and refreshed.
    m_fields.blnChartInitialised = true;
}

void ChartPage::XChart1_ItemClick(const std::shared_ptr<ChartItem> &item)
{
    // A null item leaves the previous tooltip in place.
    if (item)
        m_chart->setToolTip(item->LegendDescription);
}

void ChartPage::cmbChartType_Click()
{
    // Ignored while the page sets the list itself, so the re-selection below does not act again.
    if (mblnSettingChartType)
        return;
    const int index = cmbChartType->currentIndex();
    if (index == 0) {
        m_chart->show();
        m_chart->raise();
        UpdateGraphControl();
        mblnSettingChartType = true;
        cmbChartType->setCurrentIndex(0);
        mblnSettingChartType = false;
        fraBuiltinChartOptions->show();
        fraChartColors->hide();
    } else if (index == 1) {
        // When the office chart cannot be created, OLE1 shows the not-found label. The built-in
        // chart is hidden either way, leaving OLE1 visible.
        CreateOLEChart();
        m_chart->hide();
        fraBuiltinChartOptions->hide();
        fraChartColors->show();
    }
    // currentIndex is -1 only for an empty list, which leaves ChartType as it is.
    if (index >= 0)
        m_host.displayFields().ChartType = quint8(index);
}

void ChartPage::CreateOLEChart()
{
    // Once the not-found label is shown, or a chart is ready, no further attempt is made.
    if (!lblMSGraphNotfound->isHidden() || m_fields.blnOLEChartReady)
        return;
    if (!chartServerAvailable()) {
        lblMSGraphNotfound->show();
        m_fields.blnOLEChartReady = false;
        return;
    }
    // Deleting any earlier chart first keeps a single office chart in OLE1; delete on a null
    // QPointer does nothing.
    delete m_officeChart;
    m_officeChart = new OfficeChart(OLE1);
    m_officeChart->setObjectName(QStringLiteral("OLE1Chart"));
    OLE1->layout()->addWidget(m_officeChart);
    m_fields.blnOLEChartReady = true;

    const MainDisplayFields &f = m_host.displayFields();
    m_officeChart->setHasLegend(false);
    m_officeChart->setChartType(OfficeChart::StackedColumns);
    m_officeChart->setHasTitle(true);
    // Size 5 here is replaced by 10 in FormatOLEChart and again in ResizeChart at the end, even if
    // formatting stops early.
    m_officeChart->setTickLabelFontSize(1, 5);
    m_officeChart->setTickLabelFontSize(2, 5);
    m_officeChart->setHasDataTable(true);
    m_officeChart->setTitleText(chartTitle(f.mstrMonthKey));
    m_officeChart->setVerbMenuEnabled(
        QFile::exists(cacheFolder() + QStringLiteral("charteditable")));
    m_officeChart->setDataText(f.mblnShowAverage ? f.mstrChartDataAvg : f.mstrChartData);
    m_officeChart->Update();
    m_officeChart->show();
    FormatOLEChart();
    ResizeChart();
}

void ChartPage::FormatOLEChart()
{
    if (!m_fields.blnOLEChartReady || !m_officeChart)
        return;
    const MainDisplayFields &f = m_host.displayFields();
    // A step that fails (a series that is not there) ends the formatting.
    if (!f.mblnExcludeNonFree &&
        !m_officeChart->setSeriesColor(QStringLiteral("NonFree"), f.mlngChartColorNonFree))
        return;
    // The Free series is coloured only for a night-unlimited plan that does not exclude it. An
    // excluded NonFree series is not coloured.
    if (f.mblnNightUnlimitedPlan && !f.mblnExcludeFree &&
        !m_officeChart->setSeriesColor(QStringLiteral("Free"), f.mlngChartColorFree))
        return;
    // The data table follows Show Total, replacing the true set in CreateOLEChart.
    m_officeChart->setHasDataTable(f.mblnShowTotalValue);
    m_officeChart->setTitleFontSize(8);
    m_officeChart->setDataTableFontSize(9);
    m_officeChart->setTickLabelFontSize(1, 10);
    m_officeChart->setTickLabelFontSize(2, 10);
}

void ChartPage::ResizeChart()
{
    if (!m_officeChart)
        return;
    m_officeChart->setTitleFontSize(8);
    m_officeChart->setDataTableFontSize(9);
    m_officeChart->setTickLabelFontSize(1, 10);
    m_officeChart->setTickLabelFontSize(2, 10);
}

bool ChartPage::oleChartRunning() const
{
    // The QPointer becomes null whenever the chart is deleted, including by reset.
    return !m_officeChart.isNull();
}

void ChartPage::setOleChartData(const QString &dataText)
{
    if (!m_officeChart)
        return;
    m_officeChart->setDataText(dataText);
    m_officeChart->Update();
}

void ChartPage::refreshCharts()
{
    const MainDisplayFields &f = m_host.displayFields();
    if (f.ChartType == 1) {
        if (m_fields.blnOLEChartReady && oleChartRunning())
            setOleChartData(f.mblnShowAverage ? f.mstrChartDataAvg : f.mstrChartData);
        // The hidden built-in chart still shows the previous data: switching back to it must
        // build it afresh.
        m_fields.blnChartInitialised = false;
        return;
    }
    // For any other ChartType the built-in chart is rebuilt at once.
    m_fields.blnChartInitialised = false;
    UpdateGraphControl();
}

void ChartPage::cmdCopyChart_Click()
{
    // The office chart is copied only when it is chosen and exists; otherwise the built-in chart
    // is copied, even while hidden.
    if (m_host.displayFields().ChartType == 1 && m_officeChart)
        m_officeChart->copyToClipboard();
    else
        m_chart->EditCopy();
    showMessage(QStringLiteral("Chart is copied to clipboard. You can now paste it into any "
                               "graphical application(like paintbrush)"));
}

void ChartPage::setChartServerAvailable(bool available)
{
    // Affects every ChartPage and only later CreateOLEChart calls; an existing office chart stays.
    chartServerAvailable() = available;
}

} // namespace bw
