#pragma once

#include "reportfields.h"
#include "reportsums.h"
#include "savefileprompt.h"
#include "usagesummary.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace bw {

class ChartPage;
class ColorLabel;
class ctlTabs;
class HistoryPage;
class ReportHost;
class ReportPage;
class ReportView;
struct ReportTable;
class SummaryPage;
class XChart;

// The result window: the report, its chart and its bill against a tariff plan, one page each
// (ReportPage, ChartPage, SummaryPage) on a tab strip, with the report options under it. The
// main window fills its public fields and document, sets its options and shows it modally;
// every option and colour change rebuilds the report through the main window (ReportHost).
class frmResult final : public QDialog, public ResultFields
{
    Q_OBJECT

public:
    explicit frmResult(ReportHost &host, QWidget *parent = nullptr);
    ~frmResult() override;

    // --- The pages ------------------------------------------------------------------------
    ReportPage &reportPage() const { return *m_reportPage; }
    ChartPage &chartPage() const { return *m_chartPage; }
    SummaryPage &summaryPage() const { return *m_summaryPage; }
    HistoryPage &historyPage() const { return *m_historyPage; }
    // Adds a page as the next tab, named by the page's object name; returns its tab number
    // (from 1). The page is sized to the tab strip's page area and counts towards the window's
    // minimum size.
    int addPage(const QString &caption, QWidget *page);

    // --- Operations the main window calls ---------------------------------------------------
    // Rebuilds the plan table and list and selects the stored plan ("Plan3").
    void LoadCombo();
    // Bills the report (the public fields) against the chosen plan on the Summary tab.
    void CreateSummary();
    // The days of `rows` as summed for `planType` elsewhere (off the UI thread for a large
    // month): the next summary takes them instead of summing the rows again.
    void setPaceDays(const QString &rows, qint32 planType, std::vector<DayUsage> days);
    // Fills the built-in chart from the main window's chart data unless blnChartInitialised.
    void UpdateGraphControl();
    // Creates, styles and sizes the office-style chart ("Chart Type 2").
    void CreateOLEChart();
    void FormatOLEChart();
    void ResizeChart();
    // Called by the main window after it set the options; does nothing.
    void SetCheckBoxState();

    // The report document (HTML text) saved or exported from the Report tab.
    void setReportDocument(const QString &html);
    const QString &reportDocument() const;
    // The rows the Report tab shows, from the same build as the document, in the display
    // fields' row colours; none blanks the view.
    void setReportTable(std::shared_ptr<const ReportTable> table);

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
    // They live on the pages; these are shortcuts to them.
    std::array<QCheckBox *, 3> chkExclude{}; // 0 free (chart), 1 mixed, 2 non-free (chart)
    QCheckBox *chkDisplayDailyTotalinChart = nullptr;
    QCheckBox *chkShowAverageInChart = nullptr;
    QCheckBox *chkNightUnlimited = nullptr;
    std::array<ColorLabel *, 3> lblSetColor{};   // 0 Free, 1 Mixed, 2 Text (non-free)
    std::array<ColorLabel *, 3> picChartColor{}; // 0 free series, 1 mixed, 2 non-free series
    ColorLabel *picBuiltInChartColor = nullptr;
    QLabel *Label3 = nullptr; // "Free", the caption of picChartColor 0
    QLabel *lblAverage = nullptr;
    ReportView *reportView = nullptr;

    // --- Seams for tests ------------------------------------------------------------------
    using SaveFilePrompt = bw::SaveFilePrompt;
    static void setSaveFilePrompt(SaveFilePrompt prompt);
    // Whether the office-style chart can be created (true unless a test says otherwise).
    // The colour dialog is replaced through setColorPrompt (colorprompt.h).
    static void setChartServerAvailable(bool available);

    // What the built-in chart was last given (for tests and the screenshots).
    XChart *builtInChart() const;
    const SummaryDisplay &summaryDisplay() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFooter();
    void Form_Load();
    // The window's size, place and tab of the last showing, kept in the settings across runs.
    void storePlace() const;
    void restorePlace();
    void updateTabsMinimumSize();
    void layOutHidden();

    // Handlers.
    void ctlTabs1_TabClick(int oldTab, int newTab);
    void chkExclude_Click(int index);
    void chkNightUnlimited_Click();
    void freeUsageControlsFollow(bool nightUnlimited);
    // The month, bill type and days of the report for the Summary tab's pace.
    void updatePaceContext();
    // The History tab follows the report's user and line and the Summary tab's plan.
    void updateHistory();
    void openHistoryMonth(const QString &entry);

    ReportHost &m_host;
    bool m_unloaded = true;

    ctlTabs *ctlTabs1 = nullptr;
    ReportPage *m_reportPage = nullptr;
    ChartPage *m_chartPage = nullptr;
    SummaryPage *m_summaryPage = nullptr;
    HistoryPage *m_historyPage = nullptr;
    int m_historyTab = 0;
    QString m_paceRows; // the rows m_paceDays were summed from
    qint32 m_pacePlanType = 0;
    bool m_paceRowsKnown = false;
    std::vector<DayUsage> m_paceDays;
    QList<QWidget *> m_pages;
    QFrame *fraFooter = nullptr;
    QFrame *fraNightUnlimited = nullptr;
    QPushButton *cmdClose = nullptr;
};

} // namespace bw
