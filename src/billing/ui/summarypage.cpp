/*
 * Builds the Summary tab: a scrolling grid of titled frames for the plan choice, metered usage,
 * balance or excess (one grid cell for both), a percentage with usage bars, the bill and a pace
 * frame. Everything meets in CreateSummary, which runs on a plan change or an edit of the three
 * custom boxes, passes the usage fields and the chosen plan record to the free function
 * bw::CreateSummary, keeps the returned display in m_summary and copies it onto the widgets in
 * applySummary. showPace then updates the pace frame and emits summaryComputed. LoadCombo fills
 * the plan list after construction, and loadStoredValues and storeValues carry the custom values
 * and the plan index through the settings store.
 */
#include "summarypage.h"

#include "clock.h"
#include "linklabel.h"
#include "neb.h"
#include "numberformat.h"
#include "outputfile.h"
#include "paceframe.h"
#include "pagewidgets.h"
#include "settingsstore.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace bw {

namespace {

// The provider's page of broadband postpaid plans.
const QString kPlansAddress = QStringLiteral("http://www.telvanta.in/broadband/postpaid-plans");

// The width W of the allowed-usage bar, in pixels.
constexpr int kBarWidth = 300;
// Height of each bar; the excess bar sits one bar height plus 4 px below the allowed bar, with the
// legend under both.
constexpr int kBarHeight = 16;

} // namespace

// Widgets that depend on the plan or on today start hidden; applySummary decides what shows once a
// plan is billed.
SummaryPage::SummaryPage(const ResultFields &fields, QWidget *parent)
    : QFrame(parent)
    , m_fields(fields)
{
    setObjectName(QStringLiteral("fraSummary"));
    // The summary needs more room than a small window's tab has: it scrolls there instead of
    // squeezing its frames over one another.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("fraSummaryScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The page is created without a parent; setWidget hands it to the scroll area.
    auto *page = new QWidget;
    scroll->setWidget(page);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(scroll);
    auto *outer = new QGridLayout(page);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setHorizontalSpacing(10);
    outer->setVerticalSpacing(6);

    const auto caption = [](QWidget *parent, const QString &text) {
        return new QLabel(text, parent);
    };

    // The plan.
    QGridLayout *g = nullptr;
    // titledFrame hands back the new frame's grid through g, and each section below reuses g for
    // its own frame.
    fraPlanDetails = titledFrame(page, "fraPlanDetails", QStringLiteral("Select your plan"), &g);
    cmbPlans = new QComboBox(fraPlanDetails);
    cmbPlans->setObjectName(QStringLiteral("cmbPlans"));
    cmbPlans->setMinimumWidth(280);
    // Every index change, including the one LoadCombo makes, bills again.
    connect(cmbPlans, &QComboBox::currentIndexChanged, this, [this] { cmbPlans_Click(); });
    g->addWidget(cmbPlans, 1, 0, 1, 2);
    g->addWidget(caption(fraPlanDetails, QStringLiteral("(Plan charge - Plan name)")), 1, 2);
    lblPlans = new QLabel(QStringLiteral("<a href=\"#\">Telvanta plans</a>"), fraPlanDetails);
    lblPlans->setObjectName(QStringLiteral("lblPlans"));
    lblPlans->setCursor(Qt::PointingHandCursor);
    makeLinkKeyboardAccessible(lblPlans);
    connect(lblPlans, &QLabel::linkActivated, this, &SummaryPage::lblPlans_Click);
    g->addWidget(lblPlans, 1, 3);
    auto *hint = caption(fraPlanDetails,
                         QStringLiteral("If your plan is not here, choose \"Custom/user entered\" "
                                        "option and enter the values below"));
    hint->setWordWrap(true);
    g->addWidget(hint, 2, 0, 1, 4);

    lblPlanCharge = valueLabel(fraPlanDetails, "lblPlanCharge");
    lblBandWidthLimit = valueLabel(fraPlanDetails, "lblBandWidthLimit");
    lblRsPerMB = valueLabel(fraPlanDetails, "lblRsPerMB");
    lblMB = caption(fraPlanDetails, QStringLiteral("MB"));
    lblMB->setObjectName(QStringLiteral("lblMB"));
    nebPlanCharge = new neb(fraPlanDetails);
    nebPlanCharge->setObjectName(QStringLiteral("nebPlanCharge"));
    nebPlanCharge->setIntegerSize(5);
    nebPlanCharge->setDecimalSize(0);
    nebPlanCharge->setValue(250);
    nebBandWidthLimit = new neb(fraPlanDetails);
    nebBandWidthLimit->setObjectName(QStringLiteral("nebBandWidthLimit"));
    nebBandWidthLimit->setIntegerSize(10);
    nebBandWidthLimit->setDecimalSize(0);
    nebBandWidthLimit->setMaximumValue(nebBandWidthLimit->largest());
    nebBandWidthLimit->setValue(1024);
    nebRsPerMB = new neb(fraPlanDetails);
    nebRsPerMB->setObjectName(QStringLiteral("nebRsPerMB"));
    nebRsPerMB->setIntegerSize(1);
    nebRsPerMB->setDecimalSize(2);
    nebRsPerMB->setMaximumValue(nebRsPerMB->largest());
    nebRsPerMB->setValue(0.2);
    // The three custom boxes start hidden and every change reruns CreateSummary; applySummary
    // shows them when the display asks for them.
    for (neb *box : {nebPlanCharge, nebBandWidthLimit, nebRsPerMB}) {
        box->setFixedWidth(110);
        box->hide();
        connect(box, &neb::Change, this, &SummaryPage::CreateSummary);
    }
    // When the limit box's inner line edit is found, the end of editing reruns CreateSummary with
    // the flag set, so a 0 limit may then put 1 into the box; the flag is true only for that call.
    if (auto *limitEdit = nebBandWidthLimit->findChild<QLineEdit *>(QStringLiteral("txtNeb"))) {
        connect(limitEdit, &QLineEdit::editingFinished, this, [this] {
            m_limitEditFinished = true;
            CreateSummary();
            m_limitEditFinished = false;
        });
    }
    g->addWidget(caption(fraPlanDetails, QStringLiteral("Plan Charge :")), 3, 0);
    g->addWidget(lblPlanCharge, 3, 1);
    // The value label and the custom box share one grid cell; which one shows comes from the
    // display's separate visibility flags.
    g->addWidget(nebPlanCharge, 3, 1);
    g->addWidget(caption(fraPlanDetails, QStringLiteral("Free Bandwidth :")), 4, 0);
    g->addWidget(lblBandWidthLimit, 4, 1);
    g->addWidget(nebBandWidthLimit, 4, 1);
    g->addWidget(lblMB, 4, 2);
    g->addWidget(caption(fraPlanDetails, QStringLiteral("Rs per MB (beyond limit) :")), 5, 0);
    // The rate stands under the other plan values; the custom row's box goes in front of it.
    auto *rate = new QHBoxLayout;
    rate->setSpacing(8);
    rate->addWidget(nebRsPerMB);
    rate->addWidget(lblRsPerMB);
    rate->addStretch(1);
    g->addLayout(rate, 5, 1, 1, 2);
    lblMB->hide();
    g->setColumnStretch(4, 1);
    outer->addWidget(fraPlanDetails, 0, 0, 1, 2);

    // Captions made through this helper go into lbl, named in creation order (the first "lbl0"),
    // and are shown or hidden together with the today-only values.
    const auto todayCaption = [&](QWidget *parent, const QString &text) {
        QLabel *label = caption(parent, text);
        label->setObjectName(QStringLiteral("lbl%1").arg(lbl.size()));
        lbl.append(label);
        return label;
    };

    // Metered usage.
    fraCharged = titledFrame(page, "fraCharged", QStringLiteral("Usage"), &g);
    lblUsedBandWidth = valueLabel(fraCharged, "lblUsedBandWidth");
    lblUsedAverage = valueLabel(fraCharged, "lblUsedAverage");
    lblUsedLastDay = valueLabel(fraCharged, "lblUsedLastDay");
    lblUsageToday = valueLabel(fraCharged, "lblUsageToday");
    lblUsedAverageExclToday = valueLabel(fraCharged, "lblUsedAverageExclToday");
    // The row addValueRows returns gets the stretch, so spare height collects under the values.
    g->setRowStretch(
        addValueRows(
            g, {{caption(fraCharged, QStringLiteral("Metered Bandwidth :")), lblUsedBandWidth},
                {caption(fraCharged, QStringLiteral("Average per day :")), lblUsedAverage},
                {caption(fraCharged, QStringLiteral("Last recorded day :")), lblUsedLastDay},
                {todayCaption(fraCharged, QStringLiteral("Usage today * :")), lblUsageToday},
                {todayCaption(fraCharged, QStringLiteral("Average per day excluding today * :")),
                 lblUsedAverageExclToday}}),
        1);
    outer->addWidget(fraCharged, 1, 0);

    // Balance, and in its place the excess.
    fraAvailable = titledFrame(page, "fraAvailable", QStringLiteral("Balance"), &g);
    lblAvailableBandWidth = valueLabel(fraAvailable, "lblAvailableBandWidth");
    lblAvailableDays = valueLabel(fraAvailable, "lblAvailableDays");
    lblAvailableAverage = valueLabel(fraAvailable, "lblAvailableAverage");
    lblAvailableAverageExclToday = valueLabel(fraAvailable, "lblAvailableAverageExclToday");
    g->setRowStretch(
        addValueRows(
            g,
            {{caption(fraAvailable, QStringLiteral("Balance Bandwidth :")), lblAvailableBandWidth},
             {caption(fraAvailable, QStringLiteral("Remaining days :")), lblAvailableDays},
             {caption(fraAvailable, QStringLiteral("Average usable per day :")),
              lblAvailableAverage},
             {todayCaption(fraAvailable,
                           QStringLiteral("Average usable per day excluding today * :")),
              lblAvailableAverageExclToday}}),
        1);
    outer->addWidget(fraAvailable, 1, 1);

    fraExcess = titledFrame(page, "fraExcess", QStringLiteral("Excess"), &g);
    lblExcessBandwidth = valueLabel(fraExcess, "lblExcessBandwidth");
    lblExcessRatePerMB = valueLabel(fraExcess, "lblExcessRatePerMB");
    lblExcessAmount = valueLabel(fraExcess, "lblExcessAmount");
    g->setRowStretch(
        addValueRows(
            g, {{caption(fraExcess, QStringLiteral("Excess Bandwidth :")), lblExcessBandwidth},
                {caption(fraExcess, QStringLiteral("Rs per excess MB :")), lblExcessRatePerMB},
                {caption(fraExcess, QStringLiteral("Extra Amount :")), lblExcessAmount}}),
        1);
    outer->addWidget(fraExcess, 1, 1); // the same place as the balance
    // The balance shows first; applySummary swaps the two frames when the display says so.
    fraExcess->hide();

    // Percentage and bars.
    fraBars = titledFrame(page, "fraBars", QStringLiteral("Percentage of quota used"), &g);
    txtPercentage = new QLineEdit(fraBars);
    txtPercentage->setObjectName(QStringLiteral("txtPercentage"));
    txtPercentage->setReadOnly(true);
    txtPercentage->setFixedWidth(70);
    txtPercentage->setAlignment(Qt::AlignRight);
    g->addWidget(txtPercentage, 1, 0);
    auto *bars = new QWidget(fraBars);
    // Example: 2 × 300 + 10 = 610 px wide; 2 × 16 + 26 = 58 px tall, and the legend at y = 40 (2 ×
    // 16 + 8) with height 18 ends exactly at 58.
    bars->setFixedSize(2 * kBarWidth + 10, 2 * kBarHeight + 26);
    picDownloadAllowed = new QLabel(bars);
    picDownloadAllowed->setObjectName(QStringLiteral("picDownloadAllowed"));
    picDownloadAllowed->setGeometry(0, 0, kBarWidth, kBarHeight);
    picDownloadAllowed->setStyleSheet(QStringLiteral("background-color: #7FD37F;"));
    // The used bar is created after the allowed bar, so it is drawn over it from the left, and the
    // uncovered part of the allowed bar is the part the legend calls remaining.
    picActualDownload = new QLabel(bars);
    picActualDownload->setObjectName(QStringLiteral("picActualDownload"));
    picActualDownload->setGeometry(0, 0, 0, kBarHeight);
    picActualDownload->setStyleSheet(QStringLiteral("background-color: #3060D0;"));
    picExcessDownload = new QLabel(bars);
    picExcessDownload->setObjectName(QStringLiteral("picExcessDownload"));
    // The excess bar has its own line below, starting at width 0.
    picExcessDownload->setGeometry(0, kBarHeight + 4, 0, kBarHeight);
    picExcessDownload->setStyleSheet(QStringLiteral("background-color: #E04040;"));
    picExcessDownload->hide();
    auto *legend = new QLabel(bars);
    legend->setText(QStringLiteral("<span style=\"color:#2C8C2C\">&#9632;</span> Remaining "
                                   "&nbsp; <span style=\"color:#3060D0\">&#9632;</span> Used "
                                   "&nbsp; <span style=\"color:#E04040\">&#9632;</span> Excess"));
    legend->setGeometry(0, 2 * kBarHeight + 8, 2 * kBarWidth, 18);
    g->addWidget(bars, 1, 1);
    g->setColumnStretch(2, 1);
    outer->addWidget(fraBars, 2, 0, 1, 2);

    // The bill.
    fraBill = titledFrame(page, "fraBill", QStringLiteral("Bill"), &g);
    lblBillPlanCharge = valueLabel(fraBill, "lblBillPlanCharge");
    lblBillExcessCharge = valueLabel(fraBill, "lblBillExcessCharge");
    lblBillTotal = valueLabel(fraBill, "lblBillTotal");
    lblBillTax = valueLabel(fraBill, "lblBillTax");
    lblBillTotalAndTax = valueLabel(fraBill, "lblBillTotalAndTax");
    addValueRows(g, {{caption(fraBill, QStringLiteral("Plan Charge :")), lblBillPlanCharge},
                     {caption(fraBill, QStringLiteral("Excess Charge :")), lblBillExcessCharge},
                     {caption(fraBill, QStringLiteral("Total :")), lblBillTotal},
                     {caption(fraBill, QStringLiteral("Tax (10.30%) :")), lblBillTax},
                     {caption(fraBill, QStringLiteral("Total + Tax :")), lblBillTotalAndTax}});
    for (QLabel *amount :
         {lblBillPlanCharge, lblBillExcessCharge, lblBillTotal, lblBillTax, lblBillTotalAndTax})
        amount->setAlignment(Qt::AlignRight);
    QFont bold = lblBillTotalAndTax->font();
    bold.setBold(true);
    lblBillTotalAndTax->setFont(bold);
    g->setColumnStretch(2, 1);
    outer->addWidget(fraBill, 3, 0);

    // The note is made by todayCaption, so it hides and shows with the starred fields it explains.
    auto *note = todayCaption(
        page, QStringLiteral("* - These fields are displayed when last recorded day is today."));
    note->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    outer->addWidget(note, 3, 1);

    // Where the month is heading.
    fraPace = new PaceFrame(page);
    outer->addWidget(fraPace, 4, 0, 1, 2);
    // Row 5 takes the spare height, keeping the frames packed at the top.
    outer->setRowStretch(5, 1);

    for (QLabel *label : std::as_const(lbl))
        label->hide();
    for (QLabel *label : {lblUsageToday, lblUsedAverageExclToday, lblAvailableAverageExclToday})
        label->hide();
}

// Each box's stored text is read under the box's object name, with its current value as the
// fallback, so a missing key keeps the value. The blocker keeps the box's Change from rerunning
// CreateSummary for each loaded value.
void SummaryPage::loadStoredValues()
{
    const std::unique_ptr<QSettings> store = openSettingsStore();
    for (neb *box : {nebBandWidthLimit, nebPlanCharge, nebRsPerMB}) {
        const QString current = numberText(box->Value());
        bool ok = false;
        const double stored = readSetting(*store, box->objectName(), current).toDouble(&ok);
        // A value that could not be typed into the box (negative, NaN, infinite, too large)
        // is refused: the box keeps its default.
        if (ok && std::isfinite(stored) && stored >= box->MinimumValue() &&
            stored <= box->MaximumValue()) {
            const QSignalBlocker quiet(box);
            box->setValue(stored);
        }
    }
}

// The plan is saved by list position under "Plan3", the key LoadCombo reads; each custom value
// goes under its box's object name.
void SummaryPage::storeValues()
{
    const std::unique_ptr<QSettings> store = openSettingsStore();
    writeSetting(*store, QStringLiteral("Plan3"), QString::number(cmbPlans->currentIndex()));
    for (neb *box : {nebBandWidthLimit, nebPlanCharge, nebRsPerMB})
        writeSetting(*store, box->objectName(), numberText(box->Value()));
    syncPrivately(*store);
}

// The list is filled with signals blocked, so filling bills nothing; item data holds each item's
// slot in PlanTable_, which CreateSummary reads instead of the list position. Setting -1 leaves no
// current item, so even a stored index of 0 is a change that bills.
void SummaryPage::LoadCombo()
{
    PlanTable_.load();
    {
        const QSignalBlocker quiet(cmbPlans);
        cmbPlans->clear();
        for (const PlanListItem &item : PlanTable_.listItems())
            cmbPlans->addItem(item.text, item.slot);
        cmbPlans->setCurrentIndex(-1);
    }
    const std::unique_ptr<QSettings> store = openSettingsStore();
    const int index = storedPlanIndex(
        readSetting(*store, QStringLiteral("Plan3"), QStringLiteral("-1")), cmbPlans->count());
    // A new index raises the list's change and so bills at once.
    cmbPlans->setCurrentIndex(index);
}

void SummaryPage::cmbPlans_Click()
{
    CreateSummary();
}

// With no current item (-1) nothing is billed. The last list item is the custom row, whose record
// is refreshed from the three boxes before it is read.
void SummaryPage::CreateSummary()
{
    const int index = cmbPlans->currentIndex();
    if (index < 0)
        return;
    const bool customRow = index == cmbPlans->count() - 1;
    if (customRow) {
        PlanTable_.setCustomValues(index, nebPlanCharge->Value(), nebBandWidthLimit->Value(),
                                   nebRsPerMB->Value());
    }
    // A slot without a record stops here, leaving the last display in place.
    const int slot = cmbPlans->itemData(index).toInt();
    const std::optional<PlanRecord> record = PlanTable_.record(slot);
    if (!record)
        return;

    SummaryInput in;
    in.lngTotalKB = m_fields.lngTotalKB;
    in.lngChargedKB = m_fields.lngChargedKB;
    in.dtLastSessionStart = m_fields.dtLastSessionStart;
    in.lngUsageToday = m_fields.lngUsageToday;
    in.plan = *record;
    in.customRow = customRow;
    in.today = bw::clock().today();
    // The bars are scaled to the allowed bar's actual width, 300 px as built.
    in.barWidth = picDownloadAllowed->width();
    // The previous display goes in and the returned one replaces it.
    const SummaryResult result = bw::CreateSummary(in, m_summary);
    m_summary = result.display;
    applySummary();
    // When the limit was replaced, the pace is shown from the 1 MB record instead, below or on the
    // rerun the box's change starts.
    if (!result.limitReplaced)
        showPace(in.plan);
    if (result.limitReplaced) {
        // A limit of 0 MB bills as 1 MB.
        PlanTable_.setNumber(slot, 2, 1);
        if (nebBandWidthLimit->hasFocus() && !m_limitEditFinished) {
            // The user emptied the box to type a new limit: bill with 1 MB meanwhile, but leave
            // the 1 out of the box until editing ends, or the digits typed next would follow it
            // ("12048" for 2048).
            if (const std::optional<PlanRecord> oneMegabyte = PlanTable_.record(slot)) {
                in.plan = *oneMegabyte;
                m_summary = bw::CreateSummary(in, m_summary).display;
                applySummary();
                showPace(in.plan);
            }
        } else {
            // The box's change computes the summary again.
            nebBandWidthLimit->setValue(1);
        }
    }
}

// Copies every text and visibility flag of m_summary onto the widgets; it reads only the stored
// display, so it can run again without recomputing.
void SummaryPage::applySummary()
{
    const SummaryDisplay &d = m_summary;
    lblBandWidthLimit->setText(d.lblBandWidthLimit);
    lblPlanCharge->setText(d.lblPlanCharge);
    lblRsPerMB->setText(d.lblRsPerMB);
    lblBandWidthLimit->setVisible(d.planLabelsVisible);
    lblPlanCharge->setVisible(d.planLabelsVisible);
    lblRsPerMB->setVisible(d.rsPerMBVisible);
    for (neb *box : {nebPlanCharge, nebBandWidthLimit, nebRsPerMB})
        box->setVisible(d.customBoxesVisible);
    lblMB->setVisible(d.lblMBVisible);

    lblUsedBandWidth->setText(d.lblUsedBandWidth);
    lblUsedAverage->setText(d.lblUsedAverage);
    lblUsedLastDay->setText(d.lblUsedLastDay);
    lblUsageToday->setText(d.lblUsageToday);
    lblUsedAverageExclToday->setText(d.lblUsedAverageExclToday);
    txtPercentage->setText(d.txtPercentage);

    lblAvailableBandWidth->setText(d.lblAvailableBandWidth);
    lblAvailableDays->setText(d.lblAvailableDays);
    lblAvailableAverage->setText(d.lblAvailableAverage);
    lblAvailableAverageExclToday->setText(d.lblAvailableAverageExclToday);
    lblExcessBandwidth->setText(d.lblExcessBandwidth);
    lblExcessRatePerMB->setText(d.lblExcessRatePerMB);
    lblExcessAmount->setText(d.lblExcessAmount);
    // isHidden() equal to the wanted visibility means a frame is in the wrong state: a hidden
    // balance (true) with fraAvailableVisible true triggers the swap, and otherwise nothing is
    // relaid out.
    if (fraAvailable->isHidden() == d.fraAvailableVisible ||
        fraExcess->isHidden() == d.fraExcessVisible) {
        fraAvailable->setVisible(d.fraAvailableVisible);
        fraExcess->setVisible(d.fraExcessVisible);
        // The balance and the excess share one place: the one shown takes it at once.
        if (QLayout *grid = fraAvailable->parentWidget()->layout()) {
            grid->invalidate();
            grid->activate();
        }
    }

    // Widths are rounded to whole pixels and a negative width becomes 0: 150.6 gives 151, −3 gives
    // 0.
    const auto barWidth = [](double w) {
        return int(std::lround(std::max(0.0, w)));
    };
    picActualDownload->resize(barWidth(d.picActualDownloadWidth), kBarHeight);
    picExcessDownload->resize(barWidth(d.picExcessDownloadWidth), kBarHeight);
    picExcessDownload->setVisible(d.picExcessDownloadVisible);

    // The today-only captions and values follow a single flag, so a starred caption is never shown
    // without its value.
    for (QLabel *label : std::as_const(lbl))
        label->setVisible(d.todayFieldsVisible);
    for (QLabel *label : {lblUsageToday, lblUsedAverageExclToday, lblAvailableAverageExclToday})
        label->setVisible(d.todayFieldsVisible);

    lblBillPlanCharge->setText(d.lblBillPlanCharge);
    lblBillExcessCharge->setText(d.lblBillExcessCharge);
    lblBillTotal->setText(d.lblBillTotal);
    lblBillTax->setText(d.lblBillTax);
    lblBillTotalAndTax->setText(d.lblBillTotalAndTax);
}

// Stores the billed plan, then feeds computePace the same usage fields plus the month context;
// with no pace the frame gets an empty list. nightUnlimited is true when the plan's number 4
// equals 1, a missing number counting as 0.
void SummaryPage::showPace(const PlanRecord &plan)
{
    m_billedPlan = plan;
    PaceInput in;
    in.lngTotalKB = m_fields.lngTotalKB;
    in.lngChargedKB = m_fields.lngChargedKB;
    in.dtLastSessionStart = m_fields.dtLastSessionStart;
    in.month = m_paceContext.month;
    in.billed = m_paceContext.billed;
    in.plan = plan;
    in.today = bw::clock().today();
    const std::optional<Pace> pace = computePace(in);
    const bool nightUnlimited = plan.number(4).value_or(0) == 1.0;
    fraPace->showPace(pace, pace ? cumulativeUsedMB(m_paceContext.days, *pace, nightUnlimited)
                                 : QList<double>());
    // Emitted after each pace update, once the figures and the pace frame are both current.
    Q_EMIT summaryComputed();
}

// Opens the plans address through QDesktopServices, in the system's default handler for it.
void SummaryPage::lblPlans_Click()
{
    QDesktopServices::openUrl(QUrl(kPlansAddress));
}

} // namespace bw
