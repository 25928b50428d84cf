/*
 * Builds the result dialog: a tab strip holding the Report, Chart, Summary and History pages, and
 * a footer of option check boxes, laid out before the first show. Option handlers write into the
 * host's display fields and have the host rebuild the report through WriteOutput, while most chart
 * and report calls are forwarded to the pages. A show after an unload restores the stored size,
 * place and tab. Closing runs Unload, which stores values and returns the window to a freshly
 * loaded state; m_unloaded records whether that has already happened for the current showing. The
 * Summary tab's pace gets days that are cached per rows string and plan type, so they are summed
 * again only when either changes.
 */
#include "frmresult.h"

#include "chartpage.h"
#include "colorparts.h"
#include "ctltabs.h"
#include "historypage.h"
#include "pace.h"
#include "reportbuilder.h"
#include "reportexport.h"
#include "reportfields.h"
#include "reporthost.h"
#include "reportpage.h"
#include "reportsums.h"
#include "settingsstore.h"
#include "summarypage.h"
#include "tabgeometry.h"
#include "waitcursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>

namespace bw {

namespace {

// Pixels between the tab strip's raised edge and a page.
constexpr int kPageMargin = 4;

} // namespace

frmResult::frmResult(ReportHost &host, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmResult"));
    setWindowTitle(QStringLiteral("Result"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    ctlTabs1 = new ctlTabs(this);
    ctlTabs1->setObjectName(QStringLiteral("ctlTabs1"));
    ctlTabs1->setTabsWidth(90);
    ctlTabs1->setTabsHeight(24);
    ctlTabs1->setFitFramesToPage(true, kPageMargin);
    // Starts with a single tab; addPage raises the count as pages arrive, so tab n is the n-th
    // page added (1 Report, 2 Chart, 3 Summary, 4 History).
    ctlTabs1->setTabs(1);

    m_reportPage = new ReportPage(host, this);
    m_chartPage = new ChartPage(host, *this, this);
    m_summaryPage = new SummaryPage(*this, this);
    addPage(QStringLiteral("Report"), m_reportPage);
    addPage(QStringLiteral("Chart"), m_chartPage);
    addPage(QStringLiteral("Summary"), m_summaryPage);
    m_historyPage = new HistoryPage(this);
    // The History tab's number is kept so that the tab click handler and updateHistory can tell
    // when that tab is in front.
    m_historyTab = addPage(QStringLiteral("History"), m_historyPage);
    connect(m_historyPage, &HistoryPage::openMonth, this, &frmResult::openHistoryMonth);
    // Each new summary can change the billed plan, so the History page's subject follows it.
    connect(m_summaryPage, &SummaryPage::summaryComputed, this, &frmResult::updateHistory);
    // The Report tab is selected before TabClick is connected, so this first selection runs no
    // handler.
    ctlTabs1->setSelectedTab(1);
    connect(ctlTabs1, &ctlTabs::TabClick, this, &frmResult::ctlTabs1_TabClick);

    // Must come before the layout below, which adds fraFooter and fraNightUnlimited; they are null
    // until buildFooter creates them.
    buildFooter();

    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(8, 4, 8, 6);
    window->setSpacing(4);
    window->addWidget(ctlTabs1, 1);
    window->addWidget(fraFooter);
    window->addWidget(fraNightUnlimited);

    // The shortcut fields are copied from pages that already exist; the main window reaches these
    // controls through them.
    lblSetColor = m_reportPage->lblSetColor();
    reportView = m_reportPage->reportView();
    picChartColor = m_chartPage->picChartColor();
    picBuiltInChartColor = m_chartPage->picBuiltInChartColor();
    Label3 = m_chartPage->Label3();
    lblAverage = m_chartPage->lblAverage();
    chkShowAverageInChart = m_chartPage->chkShowAverageInChart();
    chkDisplayDailyTotalinChart = m_chartPage->chkDisplayDailyTotalinChart();

    resize(820, 640);
    // Runs after resize so the pages are fitted to the final strip size; Form_Load then hides the
    // night row.
    layOutHidden();
    Form_Load();
}

frmResult::~frmResult()
{
    // m_unloaded starts true and is cleared only by a show, so a window that was never shown
    // stores nothing when it is destroyed.
    if (!m_unloaded)
        Unload();
}

int frmResult::addPage(const QString &caption, QWidget *page)
{
    // The tab number is one more than the pages added so far; the fourth page (History) becomes
    // tab 4.
    const int tab = int(m_pages.size()) + 1;
    // The strip starts with one tab, so the first page fits without growing it; every later page
    // adds one tab.
    if (tab > ctlTabs1->Tabs())
        ctlTabs1->setTabs(tab);
    ctlTabs1->setTabCaption(tab, caption);
    ctlTabs1->setTabFrameName(tab, page->objectName());
    ctlTabs1->addFrame(page, page->objectName());
    m_pages.append(page);
    // A page whose layout asks for more room makes the tab strip ask for it too.
    page->installEventFilter(this);
    updateTabsMinimumSize();
    return tab;
}

// The tab strip has no layout of its own: its minimum is the largest page's minimum plus the
// strip's tabs and edges around the page area.
void frmResult::updateTabsMinimumSize()
{
    // Any fixed probe size works here: the strip's tabs and edges take the same room at any size,
    // so probe minus page area gives that room. For example, a page area of 790x560 gives 10x40,
    // and adding the margins on both sides makes it 18x48.
    const QSize probe(800, 600);
    const QRect page = TabGeometry(ctlTabs1->TabsWidth(), ctlTabs1->TabsHeight(), ctlTabs1->Tabs(),
                                   ctlTabs1->Style(), probe)
                           .pageRect()
                           .shrunk(1)
                           .toQRect();
    const QSize around = probe - page.size() + QSize(2 * kPageMargin, 2 * kPageMargin);
    QSize needed(0, 0);
    // Each page counts with the larger of its layout's minimum hint and any explicit minimum size.
    for (QWidget *p : std::as_const(m_pages))
        needed = needed.expandedTo(p->minimumSizeHint().expandedTo(p->minimumSize()));
    ctlTabs1->setMinimumSize(needed + around);
}

// The main window fills the window before it shows it, and tests drive it unshown: the pages
// get their places now rather than at the first show. A hidden strip is sent no resize event,
// so its pages are fitted to its new size by hand.
void frmResult::layOutHidden()
{
    // Activating the dialog's own layout gives the strip its size before the pages are fitted to
    // it.
    layout()->activate();
    ctlTabs1->setFitFramesToPage(true, kPageMargin);
    for (QWidget *page : std::as_const(m_pages)) {
        QList<QWidget *> widgets = page->findChildren<QWidget *>();
        // The page goes first, so its own layout sets the children's sizes before their layouts
        // are activated.
        widgets.prepend(page);
        for (QWidget *w : std::as_const(widgets)) {
            if (QLayout *l = w->layout()) {
                l->invalidate();
                l->activate();
            }
        }
    }
}

bool frmResult::eventFilter(QObject *watched, QEvent *event)
{
    // Only layout requests from the pages are acted on; the event is always passed on, so nothing
    // is filtered out.
    if (event->type() == QEvent::LayoutRequest && m_pages.contains(watched))
        updateTabsMinimumSize();
    return QDialog::eventFilter(watched, event);
}

void frmResult::buildFooter()
{
    fraFooter = new QFrame(this);
    fraFooter->setObjectName(QStringLiteral("fraFooter"));
    chkNightUnlimited = new QCheckBox(QStringLiteral("Night unlimited plan "), fraFooter);
    chkNightUnlimited->setObjectName(QStringLiteral("chkNightUnlimited"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), fraFooter);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Close accepts, which goes through done and so runs Unload.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // Enter away from the buttons closes the window; without a default of its own the dialog
    // would make the first button (Save) answer it.
    cmdClose->setDefault(true);

    fraNightUnlimited = new QFrame(this);
    fraNightUnlimited->setObjectName(QStringLiteral("fraNightUnlimited"));
    const std::array<QString, 3> texts = {
        QStringLiteral("Exclude Free time usage(2am to 8am) (in chart)"),
        QStringLiteral("Exclude Mixed usage (periods overlaping free and non free times)"),
        QStringLiteral("Exclude Non-free time usage (in chart)"),
    };
    for (int i = 0; i < 3; ++i) {
        // The mixed box sits in the footer row; the free and non-free boxes go in the night row,
        // which shows only on the Chart tab under the night-unlimited plan.
        chkExclude[i] = new QCheckBox(texts[i], i == 1 ? static_cast<QWidget *>(fraFooter)
                                                       : static_cast<QWidget *>(fraNightUnlimited));
        chkExclude[i]->setObjectName(QStringLiteral("chkExclude%1").arg(i));
        // The index is captured by value, so each box reports its own slot of chkExclude.
        connect(chkExclude[i], &QCheckBox::toggled, this, [this, i] { chkExclude_Click(i); });
    }
    auto *footer = new QHBoxLayout(fraFooter);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(16);
    footer->addWidget(chkNightUnlimited);
    footer->addWidget(chkExclude[1]);
    footer->addStretch(1);
    footer->addWidget(cmdClose);
    auto *night = new QHBoxLayout(fraNightUnlimited);
    night->setContentsMargins(0, 0, 0, 0);
    night->setSpacing(16);
    night->addWidget(chkExclude[0]);
    night->addWidget(chkExclude[2]);
    night->addStretch(1);
    // Connected after the exclusion boxes exist, because the handler reads chkExclude[2].
    connect(chkNightUnlimited, &QCheckBox::toggled, this, &frmResult::chkNightUnlimited_Click);
    // Tab follows the rows as they read: the footer's row, the free-time row below it, Close.
    QWidget::setTabOrder(chkNightUnlimited, chkExclude[1]);
    QWidget::setTabOrder(chkExclude[1], chkExclude[0]);
    QWidget::setTabOrder(chkExclude[0], chkExclude[2]);
    QWidget::setTabOrder(chkExclude[2], cmdClose);
}

void frmResult::showEvent(QShowEvent *event)
{
    // Only a show made by the program after an unload restores the place; a spontaneous show, such
    // as one from the window system, leaves the window where it is.
    if (m_unloaded && !event->spontaneous())
        restorePlace();
    // Clearing the flag means the next Unload stores the place of this showing.
    m_unloaded = false;
    QDialog::showEvent(event);
}

namespace {

const QString kPlaceKey = QStringLiteral("frmResult.Place");
const QString kTabKey = QStringLiteral("frmResult.SelectedTab");

} // namespace

void frmResult::storePlace() const
{
    const std::unique_ptr<QSettings> store = openSettingsStore();
    // A minimised or maximised window keeps the place it had before.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        // pos() is the frame's position and size() the inner size; move and resize take them the
        // same way, so restoring puts the window back exactly.
        const QRect place(pos(), size()); // frame position, inner size, as it is set again
        writeSetting(*store, kPlaceKey,
                     QStringLiteral("%1 %2 %3 %4")
                         .arg(place.x())
                         .arg(place.y())
                         .arg(place.width())
                         .arg(place.height()));
    }
    // The tab is stored even when the window is minimised or maximised.
    writeSetting(*store, kTabKey, QString::number(ctlTabs1->SelectedTab()));
}

void frmResult::restorePlace()
{
    const std::unique_ptr<QSettings> store = openSettingsStore();
    const QStringList parts =
        readSetting(*store, kPlaceKey, QString()).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() == 4) {
        int n[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i)
            n[i] = parts[i].toInt(&ok);
        if (ok && n[2] > 0 && n[3] > 0) {
            QList<QRect> areas;
            for (const QScreen *s : QGuiApplication::screens())
                areas.append(s->availableGeometry());
            // Width and height are raised to at least the minimum size hint; for example, "100 50
            // 300 200" with a 600x400 hint becomes 600x400 at (100, 50). keepOnScreen then fits it
            // to the screens' available areas.
            const QRect place =
                keepOnScreen(QRect(n[0], n[1], std::max(n[2], minimumSizeHint().width()),
                                   std::max(n[3], minimumSizeHint().height())),
                             areas);
            resize(place.size());
            move(place.topLeft());
        }
    }
    bool ok = false;
    // A missing value reads as tab 1; a number outside 1 to Tabs() is ignored, and the current tab
    // is not selected again.
    const int tab = readSetting(*store, kTabKey, QStringLiteral("1")).toInt(&ok);
    if (ok && tab >= 1 && tab <= ctlTabs1->Tabs() && tab != ctlTabs1->SelectedTab())
        ctlTabs1->setSelectedTab(tab);
}

void frmResult::done(int result)
{
    // Unload runs before the base class closes the dialog, so the place is read while the window
    // still has it.
    Unload();
    QDialog::done(result);
}

// --- Loading and unloading --------------------------------------------------------------------

void frmResult::Form_Load()
{
    fraNightUnlimited->hide();
    // The summary page's stored values are loaded before LoadCombo rebuilds the plan list and
    // selects the stored plan.
    m_summaryPage->loadStoredValues();
    LoadCombo();
}

void frmResult::Unload()
{
    blnOLEChartReady = false;
    // Summary values are stored on every Unload, but the place only once per showing, guarded by
    // m_unloaded.
    m_summaryPage->storeValues();
    if (!m_unloaded)
        storePlace();
    // The window object outlives a showing: the next one starts as a freshly loaded window
    // would, on the Report tab with the built-in chart in front and no office-style chart.
    m_chartPage->reset();
    fraNightUnlimited->hide();
    {
        // Blocking signals keeps the tab click handler (night row, chart type, history) from
        // running for this reset.
        const QSignalBlocker quietTabs(ctlTabs1);
        ctlTabs1->setSelectedTab(1);
    }
    m_unloaded = true;
}

// --- Options set by the main window -----------------------------------------------------------

void frmResult::setUpOptions()
{
    MainDisplayFields &f = m_host.displayFields();
    const qint32 planType = m_host.glngPlanType();
    // While blnSettingUp is true, chkExclude_Click returns at once and chkNightUnlimited_Click
    // skips WriteOutput, so setting the boxes triggers no rebuild.
    blnSettingUp = true;
    // The copy keeps the values as they arrived; ticking chkNightUnlimited below runs its handler,
    // which rewrites mblnNightUnlimitedPlan and mblnExcludeNonFree in f.
    const MainDisplayFields options = f;
    chkExclude[0]->setChecked(options.mblnExcludeFree);
    chkExclude[1]->setChecked(options.mblnExcludeMixed);
    chkExclude[2]->setChecked(options.mblnExcludeNonFree);
    m_chartPage->showOptions(options);
    chkNightUnlimited->setChecked(planType == LimitedBandwidthNightUnlimited);
    // Called directly because toggled fires only when the box's state changes, and the controls
    // must follow the plan type in either case.
    freeUsageControlsFollow(planType == LimitedBandwidthNightUnlimited);
    m_reportPage->showRowColors(f);
    SetCheckBoxState();
    blnSettingUp = false;
}

void frmResult::SetCheckBoxState() {}

void frmResult::freeUsageControlsFollow(bool nightUnlimited)
{
    // Only the free and non-free exclusion boxes depend on the night-unlimited plan; the mixed box
    // stays enabled.
    chkExclude[0]->setEnabled(nightUnlimited);
    chkExclude[2]->setEnabled(nightUnlimited);
    m_chartPage->setFreeSeriesShown(nightUnlimited);
    m_reportPage->setFreeRowsShown(nightUnlimited);
}

// --- Option handlers --------------------------------------------------------------------------

void frmResult::ctlTabs1_TabClick(int, int newTab)
{
    // The night row belongs to the Chart tab (2) and shows only under the night-unlimited plan.
    fraNightUnlimited->setVisible(newTab == 2 &&
                                  m_host.glngPlanType() == LimitedBandwidthNightUnlimited);
    m_chartPage->followChartType();
    if (newTab == m_historyTab)
        updateHistory();
}

void frmResult::updateHistory()
{
    // setSubject marks the page stale only when the user, line, plan or plan type changed, so
    // refresh rereads only then.
    m_historyPage->setSubject(m_host.reportEntry(), m_summaryPage->billedPlan(),
                              m_host.glngPlanType());
    // The months are read only while the tab is in front.
    if (ctlTabs1->SelectedTab() == m_historyTab)
        m_historyPage->refresh();
}

void frmResult::openHistoryMonth(const QString &entry)
{
    // Only when the host could open the cached month; the window then shows tab 3, the Summary.
    if (m_host.openCachedMonth(entry))
        ctlTabs1->setSelectedTab(3); // the month's summary and pace
}

void frmResult::updatePaceContext()
{
    // The days are summed once per report, not on every plan change.
    const QString rows = m_host.reportRows();
    const qint32 planType = m_host.glngPlanType();
    // isSharedWith checks that the two strings share their data, not just that the text matches.
    // The same string handed back skips the summing, while an equal text built separately is
    // summed again.
    if (!m_paceRowsKnown || !rows.isSharedWith(m_paceRows) || planType != m_pacePlanType) {
        m_paceRows = rows;
        m_pacePlanType = planType;
        m_paceRowsKnown = true;
        m_paceDays = ReportBuilder().sums(rows, planType).days;
        // A new report may have come with a new or longer cache file.
        m_historyPage->invalidate();
    }
    const CacheEntryInfo entry = m_host.reportEntry();
    PaceContext context;
    // The cache entry's month is used when it has one, otherwise the display fields' month key;
    // dtLastSessionStart is passed along with it.
    context.month =
        reportMonth(entry.month.isEmpty() ? m_host.displayFields().mstrMonthKey : entry.month,
                    dtLastSessionStart);
    // Only a bill type of exactly "billed" counts as billed; anything else, including empty, does
    // not.
    context.billed = entry.billType == u"billed";
    context.days = m_paceDays;
    m_summaryPage->setPaceContext(std::move(context));
}

// Seeds the cache updatePaceContext checks, so the next summary made with this same rows string
// and plan type uses these days.
void frmResult::setPaceDays(const QString &rows, qint32 planType, std::vector<DayUsage> days)
{
    m_paceRows = rows;
    m_pacePlanType = planType;
    m_paceRowsKnown = true;
    m_paceDays = std::move(days);
    m_historyPage->invalidate();
}

void frmResult::chkExclude_Click(int index)
{
    // Boxes ticked by setUpOptions only mirror the fields, which already hold these values.
    if (blnSettingUp)
        return;
    const WaitCursor hourglass;
    MainDisplayFields &f = m_host.displayFields();
    const bool ticked = chkExclude[index]->isChecked();
    // Index 0 is free, 1 mixed, and any other index non-free.
    switch (index) {
    case 0:
        f.mblnExcludeFree = ticked;
        break;
    case 1:
        f.mblnExcludeMixed = ticked;
        break;
    default:
        f.mblnExcludeNonFree = ticked;
        break;
    }
    // The rebuild comes before the office-style chart is styled again.
    m_host.WriteOutput();
    FormatOLEChart();
}

void frmResult::chkNightUnlimited_Click()
{
    MainDisplayFields &f = m_host.displayFields();
    f.mblnNightUnlimitedPlan = chkNightUnlimited->isChecked();
    freeUsageControlsFollow(f.mblnNightUnlimitedPlan);
    // Non-free usage is excluded only on the night-unlimited plan; otherwise the field is cleared
    // while the box keeps its tick for when the plan returns.
    f.mblnExcludeNonFree = chkNightUnlimited->isChecked() ? chkExclude[2]->isChecked() : false;
    // The rebuild runs at once: an event loop here would let another option's rebuild start
    // inside this one.
    if (!blnSettingUp)
        m_host.WriteOutput();
}

// --- Delegated to the pages -------------------------------------------------------------------

void frmResult::LoadCombo()
{
    m_summaryPage->LoadCombo();
}

void frmResult::CreateSummary()
{
    updatePaceContext();
    m_summaryPage->CreateSummary();
}

const SummaryDisplay &frmResult::summaryDisplay() const
{
    return m_summaryPage->summaryDisplay();
}

void frmResult::UpdateGraphControl()
{
    m_chartPage->UpdateGraphControl();
}

void frmResult::CreateOLEChart()
{
    m_chartPage->CreateOLEChart();
}

void frmResult::FormatOLEChart()
{
    m_chartPage->FormatOLEChart();
}

void frmResult::ResizeChart()
{
    m_chartPage->ResizeChart();
}

bool frmResult::oleChartRunning() const
{
    return m_chartPage->oleChartRunning();
}

void frmResult::setOleChartData(const QString &dataText)
{
    m_chartPage->setOleChartData(dataText);
}

void frmResult::refreshCharts()
{
    m_chartPage->refreshCharts();
}

XChart *frmResult::builtInChart() const
{
    return m_chartPage->builtInChart();
}

void frmResult::setChartServerAvailable(bool available)
{
    ChartPage::setChartServerAvailable(available);
}

void frmResult::setReportDocument(const QString &html)
{
    m_reportPage->setReportDocument(html);
}

void frmResult::setReportTable(std::shared_ptr<const ReportTable> table)
{
    m_reportPage->setReportTable(std::move(table));
    // A new table gets the row colours again, since the colours come from the display fields
    // rather than from the table.
    m_reportPage->showRowColors(m_host.displayFields());
}

const QString &frmResult::reportDocument() const
{
    return m_reportPage->reportDocument();
}

quint32 frmResult::ChangeColor(qint16 r, qint16 g, qint16 b)
{
    return bw::ChangeColor(r, g, b);
}

qint16 frmResult::GetRGB(qint64 color, qint16 part)
{
    return bw::GetRGB(color, part);
}

void frmResult::setSaveFilePrompt(SaveFilePrompt prompt)
{
    bw::setSaveFilePrompt(std::move(prompt));
}

QString frmResult::PromptSaveFileName(const QString &ext)
{
    // The suggested name comes from the month key and whether the report is unbilled.
    return promptSaveFileName(
        this, ext,
        suggestedSaveName(m_host.displayFields().mstrMonthKey, m_host.unbilledReport(), ext));
}

} // namespace bw
