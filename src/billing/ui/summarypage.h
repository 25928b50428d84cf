#pragma once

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

private:
    void applySummary();
    void cmbPlans_Click();
    void lblPlans_Click();

    const ResultFields &m_fields;
    PlanTable PlanTable_;
    SummaryDisplay m_summary;
    // Set while the limit box's editing-finished handler computes the summary.
    bool m_limitEditFinished = false;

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
