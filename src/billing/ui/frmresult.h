#pragma once

#include "chartfeed.h"
#include "plantable.h"
#include "reportfields.h"
#include "usagesummary.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTemporaryDir;
class QWebEngineView;
class QWidget;

namespace bw {

class ColorLabel;
class ctlTabs;
class neb;
class ReportHost;
class XChart;
class OfficeChart;
struct ChartItem;

// The result window: the report document, its chart and its bill against a tariff plan. The
// main window fills its public fields and document, sets its options and shows it modally;
// every option and colour change rebuilds the report through the main window (ReportHost).
class frmResult final : public QDialog, public ResultFields
{
    Q_OBJECT

public:
    explicit frmResult(ReportHost &host, QWidget *parent = nullptr);
    ~frmResult() override;

    // --- Operations the main window calls ---------------------------------------------------
    // Rebuilds the plan table and list and selects the stored plan ("Plan3").
    void LoadCombo();
    // Bills the report (the public fields) against the chosen plan on the Summary tab.
    void CreateSummary();
    // Fills the built-in chart from the main window's chart data unless blnChartInitialised.
    void UpdateGraphControl();
    // Creates, styles and sizes the office-style chart ("Chart Type 2").
    void CreateOLEChart();
    void FormatOLEChart();
    void ResizeChart();
    // Called by the main window after it set the options; does nothing.
    void SetCheckBoxState();

    // The report document (HTML text) shown on the Report tab and saved or exported from it.
    void setReportDocument(const QString &html);
    const QString &reportDocument() const { return m_document; }

    // The office-style chart: whether its object exists and runs, and its data text
    // (TAB-separated fields, CR LF-separated lines) followed by an update.
    bool oleChartRunning() const;
    void setOleChartData(const QString &dataText);

    // The chart refresh that ends a report build: under ChartType 1 the office-style chart
    // gets the data text chosen by mblnShowAverage (when it exists and runs); otherwise the
    // built-in chart is rebuilt (blnChartInitialised cleared, UpdateGraphControl). Under
    // ChartType 1 the built-in chart is marked stale too, so that switching back rebuilds it.
    void refreshCharts();

    // Sets the options from the main window's display fields and plan type while blnSettingUp
    // is true: the exclusion and chart boxes, the night-unlimited box (plan type 1), the
    // free-usage controls, the row colour labels and the chart swatches; then SetCheckBoxState.
    // The main window may do the same by hand through the public controls.
    void setUpOptions();

    // Stores the plan choice and the custom values and forgets the office-style chart; runs
    // when the window closes (and when it is destroyed after being shown).
    void Unload();

    // The color helpers of the window.
    static quint32 ChangeColor(qint16 r, qint16 g, qint16 b);
    static qint16 GetRGB(qint64 color, qint16 part);
    // Asks for a file name to save to; "" when cancelled. "." + ext is appended unless the
    // name contains it already (in any letter case).
    QString PromptSaveFileName(const QString &ext);

    // --- Controls the main window sets (object names as these member names) ---------------
    std::array<QCheckBox *, 3> chkExclude{}; // 0 free (chart), 1 mixed, 2 non-free (chart)
    QCheckBox *chkDisplayDailyTotalinChart = nullptr;
    QCheckBox *chkShowAverageInChart = nullptr;
    QCheckBox *chkNightUnlimited = nullptr;
    std::array<ColorLabel *, 3> lblSetColor{};   // 0 Free, 1 Mixed, 2 Text (non-free)
    std::array<ColorLabel *, 3> picChartColor{}; // 0 free series, 1 mixed, 2 non-free series
    ColorLabel *picBuiltInChartColor = nullptr;
    QLabel *Label3 = nullptr; // "Free", the caption of picChartColor 0
    QLabel *lblAverage = nullptr;
    QWebEngineView *WebBrowser1 = nullptr;

    // --- Seams for tests ------------------------------------------------------------------
    // The save-file dialog: owner, filter, title → the chosen name ("" on cancel).
    using SaveFilePrompt =
        std::function<QString(QWidget *owner, const QString &filter, const QString &title)>;
    static void setSaveFilePrompt(SaveFilePrompt prompt);
    // Whether the office-style chart can be created (true unless a test says otherwise).
    // The colour dialog is replaced through setColorPrompt (colorprompt.h).
    static void setChartServerAvailable(bool available);

    // What the built-in chart was last given (for tests and the screenshots).
    XChart *builtInChart() const { return m_chart; }
    const SummaryDisplay &summaryDisplay() const { return m_summary; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    // Set while the limit box's editing-finished handler computes the summary.
    bool m_limitEditFinished = false;
    void buildReportTab();
    void buildChartTab();
    void buildSummaryTab();
    void buildFooter();
    void Form_Load();
    void layoutControls();
    void applySummary();
    double twipsPerPixel() const;
    int px(double twips) const;

    // Handlers.
    void ctlTabs1_TabClick(int oldTab, int newTab);
    void chkExclude_Click(int index);
    void chkNightUnlimited_Click();
    void chkDisplayDailyTotalinChart_Click();
    void chkShowAverageInChart_Click();
    void lblSetColor_MouseDown(int index, Qt::MouseButton button);
    void picChartColor_Click(int index);
    void picBuiltInChartColor_Click();
    void cmbChartType_Click();
    void cmbPlans_Click();
    void cmdSave_Click();
    void cmdExport_Click();
    void cmdCopyChart_Click();
    void lblPlans_Click();
    void XChart1_ItemClick(const std::shared_ptr<ChartItem> &item);
    bool confirmOverwrite(const QString &fileName);
    void freeUsageControlsFollow(bool nightUnlimited);
    std::optional<quint32> pickColor(quint32 current);

    ReportHost &m_host;
    PlanTable PlanTable_;
    bool mblnSettingChartType = false;
    bool m_unloaded = true;
    QString m_document;
    std::unique_ptr<QTemporaryDir> m_documentDir;
    SummaryDisplay m_summary;

    ctlTabs *ctlTabs1 = nullptr;
    QFrame *fraReport = nullptr;
    QFrame *fraChart = nullptr;
    QFrame *fraSummary = nullptr;
    QFrame *fraFooter = nullptr;
    QFrame *fraNightUnlimited = nullptr;
    QPushButton *cmdClose = nullptr;

    // Report tab.
    QFrame *fraReportFooter = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExport = nullptr;

    // Chart tab.
    XChart *m_chart = nullptr; // XChart1
    QFrame *OLE1 = nullptr;
    QPointer<OfficeChart> m_officeChart;
    QLabel *lblMSGraphNotfound = nullptr;
    QComboBox *cmbChartType = nullptr;
    QFrame *fraBuiltinChartOptions = nullptr;
    QFrame *fraChartColors = nullptr;
    QLabel *lblAverageCaption = nullptr;
    QPushButton *cmdCopyChart = nullptr;

    // Summary tab.
    QFrame *fraPlanDetails = nullptr;
    QComboBox *cmbPlans = nullptr;
    QLabel *lblPlans = nullptr;
    QLabel *lblBandWidthLimit = nullptr;
    QLabel *lblPlanCharge = nullptr;
    QLabel *lblRsPerMB = nullptr;
    QLabel *lblMB = nullptr;
    neb *nebPlanCharge = nullptr;
    neb *nebBandWidthLimit = nullptr;
    neb *nebRsPerMB = nullptr;
    QFrame *fraCharged = nullptr;
    QLabel *lblUsedBandWidth = nullptr;
    QLabel *lblUsedAverage = nullptr;
    QLabel *lblUsedLastDay = nullptr;
    QLabel *lblUsageToday = nullptr;
    QLabel *lblUsedAverageExclToday = nullptr;
    QList<QLabel *> lbl; // captions of the today-only fields
    QLineEdit *txtPercentage = nullptr;
    QFrame *fraAvailable = nullptr;
    QLabel *lblAvailableBandWidth = nullptr;
    QLabel *lblAvailableDays = nullptr;
    QLabel *lblAvailableAverage = nullptr;
    QLabel *lblAvailableAverageExclToday = nullptr;
    QFrame *fraExcess = nullptr;
    QLabel *lblExcessBandwidth = nullptr;
    QLabel *lblExcessRatePerMB = nullptr;
    QLabel *lblExcessAmount = nullptr;
    QFrame *fraBars = nullptr;
    QLabel *picDownloadAllowed = nullptr;
    QLabel *picActualDownload = nullptr;
    QLabel *picExcessDownload = nullptr;
    QFrame *fraBill = nullptr;
    QLabel *lblBillPlanCharge = nullptr;
    QLabel *lblBillExcessCharge = nullptr;
    QLabel *lblBillTotal = nullptr;
    QLabel *lblBillTax = nullptr;
    QLabel *lblBillTotalAndTax = nullptr;
};

} // namespace bw
