#pragma once

#include "pace.h"
#include "plantable.h"
#include "reportfields.h"
#include "usagesummary.h"

#include <QFrame>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace bw {

class neb;
class PaceFrame;

// What the pace of the report's month needs besides its sums: the month, whether it is billed
// (complete) and the usage per day for the cumulative chart.
struct PaceContext
{
    QDate month; // invalid: no month known
    bool billed = false;
    std::vector<DayUsage> days;
};

// The Summary tab ("fraSummary"): the plan list with its values (or the custom plan's boxes)
// and the summary and bill of the report against the chosen plan. It reads the report's sums
// from the window's result fields; the plan choice and the custom values are stored when the
// window closes.
class SummaryPage final : public QFrame
{
    Q_OBJECT

public:
    explicit SummaryPage(const ResultFields &fields, QWidget *parent = nullptr);

    // Rebuilds the plan table and list and selects the stored plan ("Plan3").
    void LoadCombo();
    // Bills the report against the chosen plan.
    void CreateSummary();
    // The custom plan's boxes take their stored values (the box's value when none is stored).
    void loadStoredValues();
    // Stores the plan choice ("Plan3") and the custom plan's values.
    void storeValues();

    const SummaryDisplay &summaryDisplay() const { return m_summary; }

    // The month the "Pace" frame measures; the next CreateSummary shows its pace.
    void setPaceContext(PaceContext context) { m_paceContext = std::move(context); }
    PaceFrame &paceFrame() const { return *fraPace; }
    // The plan the summary bills (with the custom row's values), none while none is chosen.
    const std::optional<PlanRecord> &billedPlan() const { return m_billedPlan; }

Q_SIGNALS:
    // The summary was computed again (another plan, other custom values, a rebuilt report).
    void summaryComputed();

private:
    void applySummary();
    void showPace(const PlanRecord &plan);
    void cmbPlans_Click();
    void lblPlans_Click();

    const ResultFields &m_fields;
    PlanTable PlanTable_;
    SummaryDisplay m_summary;
    // Set while the limit box's editing-finished handler computes the summary.
    bool m_limitEditFinished = false;
    PaceContext m_paceContext;
    std::optional<PlanRecord> m_billedPlan;
    PaceFrame *fraPace = nullptr;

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
