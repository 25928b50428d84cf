#pragma once

#include <QFrame>
#include <QPointer>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QCheckBox;

namespace bw {

class ColorLabel;
class OfficeChart;
class ReportHost;
class XChart;
struct ChartItem;
struct MainDisplayFields;
struct ResultFields;

// The Chart tab ("fraChart"): the built-in chart (XChart1) or the office-style chart (OLE1)
// as ChartType says, their colour and option controls, the average per day and Copy chart.
// It reads and writes the main window's display fields through the host and the window's
// chart flags (blnOLEChartReady, blnChartInitialised, blnSettingUp) in `fields`.
class ChartPage final : public QFrame
{
    Q_OBJECT

public:
    ChartPage(ReportHost &host, ResultFields &fields, QWidget *parent = nullptr);
    ~ChartPage() override;

    // Fills the built-in chart from the chart data unless blnChartInitialised.
    void UpdateGraphControl();
    // Creates, styles and sizes the office-style chart ("Chart Type 2").
    void CreateOLEChart();
    void FormatOLEChart();
    void ResizeChart();
    bool oleChartRunning() const;
    void setOleChartData(const QString &dataText);
    // The chart refresh that ends a report build (see frmResult::refreshCharts).
    void refreshCharts();

    // Shows the chart that ChartType names, as the chart type list's click would.
    void followChartType();
    // The option boxes and swatches take the display fields' values (no handler acts while
    // blnSettingUp is true).
    void showOptions(const MainDisplayFields &fields);
    // The free series' swatch and caption are shown only for a night-unlimited plan.
    void setFreeSeriesShown(bool shown);
    // Back to a fresh window's state: the built-in chart in front, no office-style chart.
    void reset();

    XChart *builtInChart() const { return m_chart; }
    QLabel *lblAverage() const { return m_lblAverage; }
    QLabel *Label3() const { return m_label3; }
    QCheckBox *chkShowAverageInChart() const { return m_chkShowAverage; }
    QCheckBox *chkDisplayDailyTotalinChart() const { return m_chkShowTotal; }
    const std::array<ColorLabel *, 3> &picChartColor() const { return m_picChartColor; }
    ColorLabel *picBuiltInChartColor() const { return m_picBuiltInChartColor; }

    // Whether the office-style chart can be created (true unless a test says otherwise).
    static void setChartServerAvailable(bool available);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void cmbChartType_Click();
    void chkDisplayDailyTotalinChart_Click();
    void chkShowAverageInChart_Click();
    void picChartColor_Click(int index);
    void picBuiltInChartColor_Click();
    void cmdCopyChart_Click();
    void XChart1_ItemClick(const std::shared_ptr<ChartItem> &item);

    ReportHost &m_host;
    ResultFields &m_fields;
    // True while the page itself sets the chart type list, so that its handler does nothing.
    bool mblnSettingChartType = false;

    XChart *m_chart = nullptr; // XChart1
    QFrame *OLE1 = nullptr;
    QPointer<OfficeChart> m_officeChart;
    QLabel *lblMSGraphNotfound = nullptr;
    QComboBox *cmbChartType = nullptr;
    QFrame *fraBuiltinChartOptions = nullptr;
    QFrame *fraChartColors = nullptr;
    QLabel *lblAverageCaption = nullptr;
    QLabel *m_lblAverage = nullptr;
    QLabel *m_label3 = nullptr; // "Free", the caption of picChartColor 0
    QPushButton *cmdCopyChart = nullptr;
    QCheckBox *m_chkShowAverage = nullptr;
    QCheckBox *m_chkShowTotal = nullptr;
    std::array<ColorLabel *, 3> m_picChartColor{};
    ColorLabel *m_picBuiltInChartColor = nullptr;
};

} // namespace bw
