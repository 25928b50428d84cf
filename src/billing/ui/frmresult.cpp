#include "frmresult.h"

#include "cachefiles.h"
#include "clock.h"
#include "colorlabel.h"
#include "colorparts.h"
#include "colorprompt.h"
#include "ctltabs.h"
#include "linklabel.h"
#include "messages.h"
#include "neb.h"
#include "numberformat.h"
#include "officechart.h"
#include "outputfile.h"
#include "reportexport.h"
#include "reporthost.h"
#include "settingsstore.h"
#include "waitcursor.h"
#include "xchart.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cmath>

namespace bw {

namespace {

const QString kColorTip = QStringLiteral("Click to set Colour");
const QString kRowColorTip =
    QStringLiteral("Left click to set font colour - Right Click to set Background colour");
// The provider's page of broadband postpaid plans.
const QString kPlansAddress = QStringLiteral("http://www.telvanta.in/broadband/postpaid-plans");

// The width W of the allowed-usage bar, in pixels.
constexpr int kBarWidth = 300;
constexpr int kBarHeight = 16;

frmResult::SaveFilePrompt &savePrompt()
{
    static frmResult::SaveFilePrompt prompt;
    return prompt;
}

bool &chartServerAvailable()
{
    static bool available = true;
    return available;
}

QString defaultSavePrompt(QWidget *owner, const QString &filter, const QString &title)
{
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // The window asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(90);
    return label;
}

QFrame *frame(QWidget *parent, const char *name, bool bordered = false)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    if (bordered)
        f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// A frame with a caption line (the look of a titled frame).
QFrame *titledFrame(QWidget *parent, const char *name, const QString &title, QGridLayout **grid)
{
    auto *f = frame(parent, name, true);
    auto *g = new QGridLayout(f);
    g->setContentsMargins(8, 6, 8, 6);
    g->setVerticalSpacing(3);
    auto *caption = new QLabel(title, f);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    g->addWidget(caption, 0, 0, 1, 3);
    *grid = g;
    return f;
}

// Encodes what a Latin-1 file cannot hold as character references, so that the document's
// declared single-byte charset reads every character back.
QByteArray latin1Document(const QString &html)
{
    QByteArray out;
    out.reserve(html.size());
    for (QChar c : html) {
        const char16_t u = c.unicode();
        if (u < 0x100)
            out.append(char(u));
        else
            out.append("&#" + QByteArray::number(int(u)) + ';');
    }
    return out;
}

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
    ctlTabs1->setTabs(3);

    buildReportTab();
    buildChartTab();
    buildSummaryTab();
    buildFooter();

    const std::array<std::pair<QString, QFrame *>, 3> tabs = {
        std::pair{QStringLiteral("Report"), fraReport},
        std::pair{QStringLiteral("Chart"), fraChart},
        std::pair{QStringLiteral("Summary"), fraSummary},
    };
    for (int i = 0; i < 3; ++i) {
        ctlTabs1->setTabCaption(i + 1, tabs[i].first);
        ctlTabs1->setTabFrameName(i + 1, tabs[i].second->objectName());
        ctlTabs1->addFrame(tabs[i].second, tabs[i].second->objectName());
    }
    ctlTabs1->setSelectedTab(1);
    connect(ctlTabs1, &ctlTabs::TabClick, this, &frmResult::ctlTabs1_TabClick);

    resize(820, 640);
    setMinimumSize(360, 300);
    Form_Load();
}

frmResult::~frmResult()
{
    if (!m_unloaded)
        Unload();
}

// --- Building the window ----------------------------------------------------------------------

void frmResult::buildReportTab()
{
    fraReport = frame(this, "fraReport");

    WebBrowser1 = new QWebEngineView(fraReport);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // The report is a document to read: no script runs in it.
    WebBrowser1->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    WebBrowser1->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                          false);
    WebBrowser1->setContextMenuPolicy(Qt::NoContextMenu);

    fraReportFooter = frame(fraReport, "fraReportFooter", true);
    auto *footer = new QHBoxLayout(fraReportFooter);
    footer->setContentsMargins(6, 3, 6, 3);
    footer->addWidget(new QLabel(QStringLiteral("Set Row Colour"), fraReportFooter));
    const std::array<QString, 3> captions = {QStringLiteral("Free"), QStringLiteral("Mixed"),
                                             QStringLiteral("Text")};
    for (int i = 0; i < 3; ++i) {
        lblSetColor[i] = new ColorLabel(captions[i], fraReportFooter);
        lblSetColor[i]->setObjectName(QStringLiteral("lblSetColor%1").arg(i));
        lblSetColor[i]->setMinimumSize(56, 20);
        footer->addWidget(lblSetColor[i]);
        connect(lblSetColor[i], &ColorLabel::MouseDown, this,
                [this, i](Qt::MouseButton button) { lblSetColor_MouseDown(i, button); });
    }
    lblSetColor[0]->setToolTip(kRowColorTip);

    cmdSave = new QPushButton(QStringLiteral("&Save Report.."), fraReport);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExport = new QPushButton(QStringLiteral("Export..."), fraReport);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    connect(cmdSave, &QPushButton::clicked, this, &frmResult::cmdSave_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmResult::cmdExport_Click);
}

void frmResult::buildChartTab()
{
    fraChart = frame(this, "fraChart");

    OLE1 = frame(fraChart, "OLE1", true);
    auto *oleLayout = new QVBoxLayout(OLE1);
    oleLayout->setContentsMargins(0, 0, 0, 0);
    lblMSGraphNotfound = new QLabel(
        QStringLiteral("Microsoft Office is required for displaying Chart type 2."), OLE1);
    lblMSGraphNotfound->setObjectName(QStringLiteral("lblMSGraphNotfound"));
    lblMSGraphNotfound->setAlignment(Qt::AlignCenter);
    lblMSGraphNotfound->setWordWrap(true);
    oleLayout->addWidget(lblMSGraphNotfound);
    lblMSGraphNotfound->hide();

    m_chart = new XChart(fraChart);
    m_chart->setObjectName(QStringLiteral("XChart1"));
    connect(m_chart, &XChart::ItemClick, this, &frmResult::XChart1_ItemClick);

    cmbChartType = new QComboBox(fraChart);
    cmbChartType->setObjectName(QStringLiteral("cmbChartType"));
    cmbChartType->addItems({QStringLiteral("Chart Type 1"), QStringLiteral("Chart Type 2")});
    connect(cmbChartType, &QComboBox::activated, this, [this] { cmbChartType_Click(); });

    cmdCopyChart = new QPushButton(QStringLiteral("&Copy chart.."), fraChart);
    cmdCopyChart->setObjectName(QStringLiteral("cmdCopyChart"));
    connect(cmdCopyChart, &QPushButton::clicked, this, &frmResult::cmdCopyChart_Click);

    lblAverageCaption = new QLabel(QStringLiteral("Average per day :"), fraChart);
    lblAverageCaption->setObjectName(QStringLiteral("lblAverageCaption"));
    lblAverage = valueLabel(fraChart, "lblAverage");

    // Options of the built-in chart.
    fraBuiltinChartOptions = frame(fraChart, "fraBuiltinChartOptions", true);
    {
        auto *g = new QGridLayout(fraBuiltinChartOptions);
        g->setContentsMargins(8, 4, 8, 4);
        g->addWidget(new QLabel(QStringLiteral("Bar Color"), fraBuiltinChartOptions), 0, 0);
        picBuiltInChartColor = new ColorLabel(QString(), fraBuiltinChartOptions);
        picBuiltInChartColor->setObjectName(QStringLiteral("picBuiltInChartColor"));
        picBuiltInChartColor->setFixedSize(40, 20);
        picBuiltInChartColor->setToolTip(kColorTip);
        g->addWidget(picBuiltInChartColor, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("(Move mouse over bar to display values)"),
                                fraBuiltinChartOptions),
                     1, 0, 1, 3);
        g->setColumnStretch(2, 1);
        connect(picBuiltInChartColor, &ColorLabel::clicked, this,
                &frmResult::picBuiltInChartColor_Click);
    }

    // Options of the office-style chart.
    fraChartColors = frame(fraChart, "fraChartColors", true);
    {
        auto *g = new QGridLayout(fraChartColors);
        g->setContentsMargins(8, 4, 8, 4);
        const std::array<QString, 3> names = {QStringLiteral("Free"), QStringLiteral("Mixed"),
                                              QStringLiteral("NonFree")};
        for (int i = 0; i < 3; ++i) {
            auto *caption = new QLabel(names[i], fraChartColors);
            if (i == 0) {
                Label3 = caption;
                Label3->setObjectName(QStringLiteral("Label3"));
            }
            picChartColor[i] = new ColorLabel(QString(), fraChartColors);
            picChartColor[i]->setObjectName(QStringLiteral("picChartColor%1").arg(i));
            picChartColor[i]->setFixedSize(30, 18);
            g->addWidget(caption, 0, 2 * i);
            g->addWidget(picChartColor[i], 0, 2 * i + 1);
            connect(picChartColor[i], &ColorLabel::clicked, this,
                    [this, i] { picChartColor_Click(i); });
        }
        picChartColor[0]->setToolTip(kColorTip);
        chkShowAverageInChart = new QCheckBox(QStringLiteral("&Show Average"), fraChartColors);
        chkShowAverageInChart->setObjectName(QStringLiteral("chkShowAverageInChart"));
        chkDisplayDailyTotalinChart = new QCheckBox(QStringLiteral("&Show Total"), fraChartColors);
        chkDisplayDailyTotalinChart->setObjectName(QStringLiteral("chkDisplayDailyTotalinChart"));
        g->addWidget(chkShowAverageInChart, 1, 0, 1, 3);
        g->addWidget(chkDisplayDailyTotalinChart, 1, 3, 1, 3);
        connect(chkShowAverageInChart, &QCheckBox::toggled, this,
                &frmResult::chkShowAverageInChart_Click);
        connect(chkDisplayDailyTotalinChart, &QCheckBox::toggled, this,
                &frmResult::chkDisplayDailyTotalinChart_Click);
    }
    fraChartColors->hide();
}

void frmResult::buildSummaryTab()
{
    fraSummary = frame(this, "fraSummary");
    // The summary needs more room than a small window's tab has: it scrolls there instead of
    // squeezing its frames over one another.
    auto *scroll = new QScrollArea(fraSummary);
    scroll->setObjectName(QStringLiteral("fraSummaryScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    scroll->setWidget(page);
    auto *pageLayout = new QVBoxLayout(fraSummary);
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
    fraPlanDetails = titledFrame(page, "fraPlanDetails", QStringLiteral("Select your plan"), &g);
    cmbPlans = new QComboBox(fraPlanDetails);
    cmbPlans->setObjectName(QStringLiteral("cmbPlans"));
    cmbPlans->setMinimumWidth(280);
    connect(cmbPlans, &QComboBox::currentIndexChanged, this, [this] { cmbPlans_Click(); });
    g->addWidget(cmbPlans, 1, 0, 1, 2);
    g->addWidget(caption(fraPlanDetails, QStringLiteral("(Plan charge - Plan name)")), 1, 2);
    lblPlans = new QLabel(QStringLiteral("<a href=\"#\">Telvanta plans</a>"), fraPlanDetails);
    lblPlans->setObjectName(QStringLiteral("lblPlans"));
    lblPlans->setCursor(Qt::PointingHandCursor);
    makeLinkKeyboardAccessible(lblPlans);
    connect(lblPlans, &QLabel::linkActivated, this, &frmResult::lblPlans_Click);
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
    for (neb *box : {nebPlanCharge, nebBandWidthLimit, nebRsPerMB}) {
        box->setFixedWidth(110);
        box->hide();
        connect(box, &neb::Change, this, &frmResult::CreateSummary);
    }
    if (auto *limitEdit = nebBandWidthLimit->findChild<QLineEdit *>(QStringLiteral("txtNeb"))) {
        connect(limitEdit, &QLineEdit::editingFinished, this, [this] {
            m_limitEditFinished = true;
            CreateSummary();
            m_limitEditFinished = false;
        });
    }
    g->addWidget(caption(fraPlanDetails, QStringLiteral("Plan Charge :")), 3, 0);
    g->addWidget(lblPlanCharge, 3, 1);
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
    g->addWidget(caption(fraCharged, QStringLiteral("Metered Bandwidth :")), 1, 0);
    g->addWidget(lblUsedBandWidth, 1, 1);
    g->addWidget(caption(fraCharged, QStringLiteral("Average per day :")), 2, 0);
    g->addWidget(lblUsedAverage, 2, 1);
    g->addWidget(caption(fraCharged, QStringLiteral("Last recorded day :")), 3, 0);
    g->addWidget(lblUsedLastDay, 3, 1);
    g->addWidget(todayCaption(fraCharged, QStringLiteral("Usage today * :")), 4, 0);
    g->addWidget(lblUsageToday, 4, 1);
    g->addWidget(todayCaption(fraCharged, QStringLiteral("Average per day excluding today * :")), 5,
                 0);
    g->addWidget(lblUsedAverageExclToday, 5, 1);
    g->setRowStretch(6, 1);
    outer->addWidget(fraCharged, 1, 0);

    // Balance, and in its place the excess.
    fraAvailable = titledFrame(page, "fraAvailable", QStringLiteral("Balance"), &g);
    lblAvailableBandWidth = valueLabel(fraAvailable, "lblAvailableBandWidth");
    lblAvailableDays = valueLabel(fraAvailable, "lblAvailableDays");
    lblAvailableAverage = valueLabel(fraAvailable, "lblAvailableAverage");
    lblAvailableAverageExclToday = valueLabel(fraAvailable, "lblAvailableAverageExclToday");
    g->addWidget(caption(fraAvailable, QStringLiteral("Balance Bandwidth :")), 1, 0);
    g->addWidget(lblAvailableBandWidth, 1, 1);
    g->addWidget(caption(fraAvailable, QStringLiteral("Remaining days :")), 2, 0);
    g->addWidget(lblAvailableDays, 2, 1);
    g->addWidget(caption(fraAvailable, QStringLiteral("Average usable per day :")), 3, 0);
    g->addWidget(lblAvailableAverage, 3, 1);
    g->addWidget(
        todayCaption(fraAvailable, QStringLiteral("Average usable per day excluding today * :")), 4,
        0);
    g->addWidget(lblAvailableAverageExclToday, 4, 1);
    g->setRowStretch(5, 1);
    outer->addWidget(fraAvailable, 1, 1);

    fraExcess = titledFrame(page, "fraExcess", QStringLiteral("Excess"), &g);
    lblExcessBandwidth = valueLabel(fraExcess, "lblExcessBandwidth");
    lblExcessRatePerMB = valueLabel(fraExcess, "lblExcessRatePerMB");
    lblExcessAmount = valueLabel(fraExcess, "lblExcessAmount");
    g->addWidget(caption(fraExcess, QStringLiteral("Excess Bandwidth :")), 1, 0);
    g->addWidget(lblExcessBandwidth, 1, 1);
    g->addWidget(caption(fraExcess, QStringLiteral("Rs per excess MB :")), 2, 0);
    g->addWidget(lblExcessRatePerMB, 2, 1);
    g->addWidget(caption(fraExcess, QStringLiteral("Extra Amount :")), 3, 0);
    g->addWidget(lblExcessAmount, 3, 1);
    g->setRowStretch(4, 1);
    outer->addWidget(fraExcess, 1, 1); // the same place as the balance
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
    bars->setFixedSize(2 * kBarWidth + 10, 2 * kBarHeight + 26);
    picDownloadAllowed = new QLabel(bars);
    picDownloadAllowed->setObjectName(QStringLiteral("picDownloadAllowed"));
    picDownloadAllowed->setGeometry(0, 0, kBarWidth, kBarHeight);
    picDownloadAllowed->setStyleSheet(QStringLiteral("background-color: #7FD37F;"));
    picActualDownload = new QLabel(bars);
    picActualDownload->setObjectName(QStringLiteral("picActualDownload"));
    picActualDownload->setGeometry(0, 0, 0, kBarHeight);
    picActualDownload->setStyleSheet(QStringLiteral("background-color: #3060D0;"));
    picExcessDownload = new QLabel(bars);
    picExcessDownload->setObjectName(QStringLiteral("picExcessDownload"));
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
    const std::array<std::pair<QString, QLabel *>, 5> billRows = {
        std::pair{QStringLiteral("Plan Charge :"), lblBillPlanCharge},
        std::pair{QStringLiteral("Excess Charge :"), lblBillExcessCharge},
        std::pair{QStringLiteral("Total :"), lblBillTotal},
        std::pair{QStringLiteral("Tax (10.30%) :"), lblBillTax},
        std::pair{QStringLiteral("Total + Tax :"), lblBillTotalAndTax},
    };
    for (int i = 0; i < 5; ++i) {
        g->addWidget(caption(fraBill, billRows[i].first), i + 1, 0);
        billRows[i].second->setAlignment(Qt::AlignRight);
        g->addWidget(billRows[i].second, i + 1, 1);
    }
    QFont bold = lblBillTotalAndTax->font();
    bold.setBold(true);
    lblBillTotalAndTax->setFont(bold);
    g->setColumnStretch(2, 1);
    outer->addWidget(fraBill, 3, 0);

    auto *note = todayCaption(
        page, QStringLiteral("* - These fields are displayed when last recorded day is today."));
    note->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    outer->addWidget(note, 3, 1);
    outer->setRowStretch(4, 1);

    for (QLabel *label : std::as_const(lbl))
        label->hide();
    for (QLabel *label : {lblUsageToday, lblUsedAverageExclToday, lblAvailableAverageExclToday})
        label->hide();
}

void frmResult::buildFooter()
{
    fraFooter = frame(this, "fraFooter");
    chkNightUnlimited = new QCheckBox(QStringLiteral("Night unlimited plan "), fraFooter);
    chkNightUnlimited->setObjectName(QStringLiteral("chkNightUnlimited"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), fraFooter);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // Enter away from the buttons closes the window; without a default of its own the dialog
    // would make the first button (Save) answer it.
    cmdClose->setDefault(true);

    fraNightUnlimited = frame(this, "fraNightUnlimited");
    const std::array<QString, 3> texts = {
        QStringLiteral("Exclude Free time usage(2am to 8am) (in chart)"),
        QStringLiteral("Exclude Mixed usage (periods overlaping free and non free times)"),
        QStringLiteral("Exclude Non-free time usage (in chart)"),
    };
    for (int i = 0; i < 3; ++i) {
        chkExclude[i] = new QCheckBox(texts[i], i == 1 ? static_cast<QWidget *>(fraFooter)
                                                       : static_cast<QWidget *>(fraNightUnlimited));
        chkExclude[i]->setObjectName(QStringLiteral("chkExclude%1").arg(i));
        connect(chkExclude[i], &QCheckBox::toggled, this, [this, i] { chkExclude_Click(i); });
    }
    auto *night = new QHBoxLayout(fraNightUnlimited);
    night->setContentsMargins(0, 0, 0, 0);
    night->addWidget(chkExclude[0]);
    night->addWidget(chkExclude[2]);
    night->addStretch(1);
    connect(chkNightUnlimited, &QCheckBox::toggled, this, &frmResult::chkNightUnlimited_Click);
    // Tab follows the rows as they read: the footer's row, the free-time row below it, Close.
    QWidget::setTabOrder(chkNightUnlimited, chkExclude[1]);
    QWidget::setTabOrder(chkExclude[1], chkExclude[0]);
    QWidget::setTabOrder(chkExclude[0], chkExclude[2]);
    QWidget::setTabOrder(chkExclude[2], cmdClose);
}

double frmResult::twipsPerPixel() const
{
    const int dpi = logicalDpiX();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int frmResult::px(double twips) const
{
    return int(std::lround(twips / twipsPerPixel()));
}

// Places the controls for the window's size; a step whose size would be negative is skipped.
void frmResult::layoutControls()
{
    const int W = width();
    const int H = height();
    const auto place = [](QWidget *w, int x, int y, int width, int height) {
        if (w && width >= 0 && height >= 0)
            w->setGeometry(x, y, width, height);
    };

    const int footerHeight = px(900);
    const int footerTop = H - footerHeight - px(350);
    place(fraFooter, 0, footerTop, W, footerHeight);
    const int tabsHeight = H - footerHeight - px(400);
    place(ctlTabs1, px(150), px(60), W - px(300), tabsHeight);
    {
        const QSize close = cmdClose->sizeHint();
        const int closeLeft = W - close.width() - px(400);
        place(cmdClose, closeLeft, 4, close.width(), close.height());
        const QSize night = chkNightUnlimited->sizeHint();
        place(chkNightUnlimited, px(150), 6, night.width(), night.height());
        // In a narrow window the long caption is cut short rather than run under Close.
        const QSize mixed = chkExclude[1]->sizeHint();
        const int mixedLeft = px(150) + night.width() + 16;
        place(chkExclude[1], mixedLeft, 6, std::min(mixed.width(), closeLeft - 8 - mixedLeft),
              mixed.height());
    }
    place(fraNightUnlimited, px(150), footerTop + px(420), W - px(300),
          fraNightUnlimited->sizeHint().height());

    // Tab frames: inside the tab strip's page, 300 narrower and 350 lower than the strip.
    // A frame never reaches past the page's raised edge.
    const QRect page = ctlTabs1->pageRect();
    const int frameTop = page.top() + px(100);
    const int frameWidth = ctlTabs1->width() - px(300);
    const int frameHeight = std::min(ctlTabs1->height() - px(350), page.bottom() - frameTop - 2);
    for (QFrame *f : {fraReport, fraChart, fraSummary})
        place(f, px(150), frameTop, frameWidth, frameHeight);

    // Chart frame.
    {
        const int fw = fraChart->width();
        const int fh = fraChart->height();
        const int bottom = fh - px(100);
        const QSize builtin = fraBuiltinChartOptions->sizeHint();
        const QSize colors = fraChartColors->sizeHint();
        const int optionsWidth = std::max(builtin.width(), colors.width());
        const int optionsHeight = std::max(builtin.height(), colors.height());
        for (QFrame *f : {fraBuiltinChartOptions, fraChartColors}) {
            place(f, fw - optionsWidth - px(100), bottom - optionsHeight, optionsWidth,
                  optionsHeight);
        }
        const QSize type = cmbChartType->sizeHint();
        const QSize copy = cmdCopyChart->sizeHint();
        place(cmbChartType, px(100), bottom - type.height(), type.width() + 10, type.height());
        place(cmdCopyChart, px(100) + type.width() + 20, bottom - copy.height(), copy.width(),
              copy.height());
        const QSize avgCaption = lblAverageCaption->sizeHint();
        place(lblAverageCaption, px(100), bottom - type.height() - avgCaption.height() - 6,
              avgCaption.width(), avgCaption.height());
        place(lblAverage, px(100) + avgCaption.width() + 6,
              bottom - type.height() - avgCaption.height() - 6, 120, avgCaption.height());
        const int chartHeight = fh - optionsHeight - px(400);
        place(m_chart, px(50), px(50), fw - px(100), chartHeight);
        place(OLE1, px(50), px(50), fw - px(100), chartHeight);
    }

    // Report frame.
    {
        const int fw = fraReport->width();
        const int fh = fraReport->height();
        const QSize footer = fraReportFooter->sizeHint();
        place(fraReportFooter, fw - footer.width() - px(100), fh - footer.height() - px(100),
              footer.width(), footer.height());
        const QSize save = cmdSave->sizeHint();
        const QSize exportSize = cmdExport->sizeHint();
        place(cmdSave, px(100), fh - save.height() - px(100), save.width(), save.height());
        place(cmdExport, px(100) + save.width() + 8, fh - exportSize.height() - px(100),
              exportSize.width(), exportSize.height());
        place(WebBrowser1, px(10), px(10), fw - px(20), fh - footer.height() - px(350));
    }

    ResizeChart();
}

void frmResult::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

void frmResult::showEvent(QShowEvent *event)
{
    m_unloaded = false;
    QDialog::showEvent(event);
    layoutControls();
}

void frmResult::done(int result)
{
    Unload();
    QDialog::done(result);
}

// --- Loading and unloading --------------------------------------------------------------------

void frmResult::Form_Load()
{
    for (int i : {1, 2}) {
        lblSetColor[i]->setToolTip(lblSetColor[0]->toolTip());
        picChartColor[i]->setToolTip(picChartColor[0]->toolTip());
    }
    fraNightUnlimited->hide();
    {
        const std::unique_ptr<QSettings> store = openSettingsStore();
        for (neb *box : {nebBandWidthLimit, nebPlanCharge, nebRsPerMB}) {
            const QString current = numberText(box->Value());
            bool ok = false;
            const double stored = readSetting(*store, box->objectName(), current).toDouble(&ok);
            if (ok) {
                const QSignalBlocker quiet(box);
                box->setValue(stored);
            }
        }
    }
    LoadCombo();
}

void frmResult::Unload()
{
    blnOLEChartReady = false;
    const std::unique_ptr<QSettings> store = openSettingsStore();
    writeSetting(*store, QStringLiteral("Plan3"), QString::number(cmbPlans->currentIndex()));
    for (neb *box : {nebBandWidthLimit, nebPlanCharge, nebRsPerMB})
        writeSetting(*store, box->objectName(), numberText(box->Value()));
    syncPrivately(*store);
    // The window object outlives a showing: the next one starts as a freshly loaded window
    // would, on the Report tab with the built-in chart in front and no office-style chart.
    if (m_officeChart)
        delete m_officeChart;
    lblMSGraphNotfound->hide();
    m_chart->show();
    fraBuiltinChartOptions->show();
    fraChartColors->hide();
    fraNightUnlimited->hide();
    {
        const QSignalBlocker quietTabs(ctlTabs1);
        ctlTabs1->setSelectedTab(1);
    }
    {
        const QSignalBlocker quietTypes(cmbChartType);
        cmbChartType->setCurrentIndex(0);
    }
    m_unloaded = true;
}

// --- Plans and summary ------------------------------------------------------------------------

void frmResult::LoadCombo()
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

void frmResult::cmbPlans_Click()
{
    CreateSummary();
}

void frmResult::CreateSummary()
{
    const int index = cmbPlans->currentIndex();
    if (index < 0)
        return;
    const bool customRow = index == cmbPlans->count() - 1;
    if (customRow) {
        PlanTable_.setCustomValues(index, nebPlanCharge->Value(), nebBandWidthLimit->Value(),
                                   nebRsPerMB->Value());
    }
    const int slot = cmbPlans->itemData(index).toInt();
    const std::optional<PlanRecord> record = PlanTable_.record(slot);
    if (!record)
        return;

    SummaryInput in;
    in.lngTotalKB = lngTotalKB;
    in.lngChargedKB = lngChargedKB;
    in.dtLastSessionStart = dtLastSessionStart;
    in.lngUsageToday = lngUsageToday;
    in.plan = *record;
    in.customRow = customRow;
    in.today = bw::clock().today();
    in.barWidth = picDownloadAllowed->width();
    const SummaryResult result = bw::CreateSummary(in, m_summary);
    m_summary = result.display;
    applySummary();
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
            }
        } else {
            // The box's change computes the summary again.
            nebBandWidthLimit->setValue(1);
        }
    }
}

void frmResult::applySummary()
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
    fraAvailable->setVisible(d.fraAvailableVisible);
    fraExcess->setVisible(d.fraExcessVisible);
    if (d.fraExcessVisible)
        fraExcess->raise();
    else if (d.fraAvailableVisible)
        fraAvailable->raise();

    const auto barWidth = [](double w) {
        return int(std::lround(std::max(0.0, w)));
    };
    picActualDownload->resize(barWidth(d.picActualDownloadWidth), kBarHeight);
    picExcessDownload->resize(barWidth(d.picExcessDownloadWidth), kBarHeight);
    picExcessDownload->setVisible(d.picExcessDownloadVisible);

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

void frmResult::lblPlans_Click()
{
    QDesktopServices::openUrl(QUrl(kPlansAddress));
}

// --- Options set by the main window -----------------------------------------------------------

void frmResult::setUpOptions()
{
    MainDisplayFields &f = m_host.displayFields();
    const qint32 planType = m_host.glngPlanType();
    blnSettingUp = true;
    const bool excludeFree = f.mblnExcludeFree;
    const bool excludeMixed = f.mblnExcludeMixed;
    const bool excludeNonFree = f.mblnExcludeNonFree;
    const bool showTotal = f.mblnShowTotalValue;
    const bool showAverage = f.mblnShowAverage;
    chkExclude[0]->setChecked(excludeFree);
    chkExclude[1]->setChecked(excludeMixed);
    chkExclude[2]->setChecked(excludeNonFree);
    chkDisplayDailyTotalinChart->setChecked(showTotal);
    chkShowAverageInChart->setChecked(showAverage);
    chkNightUnlimited->setChecked(planType == LimitedBandwidthNightUnlimited);
    freeUsageControlsFollow(planType == LimitedBandwidthNightUnlimited);

    lblSetColor[0]->setForeColor(f.mlngColorFree);
    lblSetColor[0]->setBackColor(f.mlngColorBackFree);
    lblSetColor[1]->setForeColor(f.mlngColorMixed);
    lblSetColor[1]->setBackColor(f.mlngColorBackMixed);
    lblSetColor[2]->setForeColor(f.mlngColorNonFree);
    lblSetColor[2]->setBackColor(f.mlngColorBackNonFree);
    picChartColor[0]->setBackColor(f.mlngChartColorFree);
    picChartColor[2]->setBackColor(f.mlngChartColorNonFree);
    picBuiltInChartColor->setBackColor(f.mlngInbuiltChartColor);

    SetCheckBoxState();
    blnSettingUp = false;
}

void frmResult::SetCheckBoxState() {}

void frmResult::freeUsageControlsFollow(bool nightUnlimited)
{
    chkExclude[0]->setEnabled(nightUnlimited);
    chkExclude[2]->setEnabled(nightUnlimited);
    picChartColor[0]->setVisible(nightUnlimited);
    Label3->setVisible(nightUnlimited);
    lblSetColor[0]->setVisible(nightUnlimited);
    lblSetColor[1]->setVisible(nightUnlimited);
}

// --- Option handlers --------------------------------------------------------------------------

void frmResult::ctlTabs1_TabClick(int, int newTab)
{
    fraNightUnlimited->setVisible(newTab == 2 &&
                                  m_host.glngPlanType() == LimitedBandwidthNightUnlimited);
    mblnSettingChartType = true;
    const int type = m_host.displayFields().ChartType;
    if (type >= 0 && type < cmbChartType->count())
        cmbChartType->setCurrentIndex(type);
    mblnSettingChartType = false;
    cmbChartType_Click();
}

void frmResult::chkExclude_Click(int index)
{
    if (blnSettingUp)
        return;
    const WaitCursor hourglass;
    MainDisplayFields &f = m_host.displayFields();
    const bool ticked = chkExclude[index]->isChecked();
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
    m_host.WriteOutput();
    FormatOLEChart();
}

void frmResult::chkNightUnlimited_Click()
{
    MainDisplayFields &f = m_host.displayFields();
    f.mblnNightUnlimitedPlan = chkNightUnlimited->isChecked();
    freeUsageControlsFollow(f.mblnNightUnlimitedPlan);
    f.mblnExcludeNonFree = chkNightUnlimited->isChecked() ? chkExclude[2]->isChecked() : false;
    if (!blnSettingUp) {
        QCoreApplication::processEvents();
        m_host.WriteOutput();
    }
}

void frmResult::chkDisplayDailyTotalinChart_Click()
{
    if (blnSettingUp)
        return;
    m_host.displayFields().mblnShowTotalValue = chkDisplayDailyTotalinChart->isChecked();
    FormatOLEChart();
}

void frmResult::chkShowAverageInChart_Click()
{
    if (blnSettingUp)
        return;
    MainDisplayFields &f = m_host.displayFields();
    f.mblnShowAverage = chkShowAverageInChart->isChecked();
    if (m_officeChart)
        setOleChartData(f.mblnShowAverage ? f.mstrChartDataAvg : f.mstrChartData);
}

void frmResult::lblSetColor_MouseDown(int index, Qt::MouseButton button)
{
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    ColorLabel *label = lblSetColor[index];
    const bool text = button == Qt::LeftButton;
    if (const std::optional<quint32> chosen =
            pickColor(text ? label->foreColor() : label->backColor())) {
        if (text)
            label->setForeColor(*chosen);
        else
            label->setBackColor(*chosen);
    }
    MainDisplayFields &f = m_host.displayFields();
    switch (index) {
    case 0:
        f.mlngColorFree = label->foreColor();
        f.mlngColorBackFree = label->backColor();
        break;
    case 1:
        f.mlngColorMixed = label->foreColor();
        f.mlngColorBackMixed = label->backColor();
        break;
    default:
        f.mlngColorNonFree = label->foreColor();
        f.mlngColorBackNonFree = label->backColor();
        break;
    }
    m_host.WriteOutput();
}

void frmResult::picChartColor_Click(int index)
{
    ColorLabel *swatch = picChartColor[index];
    if (const std::optional<quint32> chosen = pickColor(swatch->backColor()))
        swatch->setBackColor(*chosen);
    MainDisplayFields &f = m_host.displayFields();
    if (index == 0)
        f.mlngChartColorFree = swatch->backColor();
    else if (index == 2)
        f.mlngChartColorNonFree = swatch->backColor();
    FormatOLEChart();
}

void frmResult::picBuiltInChartColor_Click()
{
    if (const std::optional<quint32> chosen = pickColor(picBuiltInChartColor->backColor()))
        picBuiltInChartColor->setBackColor(*chosen);
    m_host.displayFields().mlngInbuiltChartColor = picBuiltInChartColor->backColor();
    blnChartInitialised = false;
    UpdateGraphControl();
}

// --- Charts -----------------------------------------------------------------------------------

quint32 frmResult::ChangeColor(qint16 r, qint16 g, qint16 b)
{
    return bw::ChangeColor(r, g, b);
}

qint16 frmResult::GetRGB(qint64 color, qint16 part)
{
    return bw::GetRGB(color, part);
}

void frmResult::UpdateGraphControl()
{
    if (blnChartInitialised)
        return;
    const MainDisplayFields &f = m_host.displayFields();
    m_chart->Clear();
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
    m_chart->setSelectedBarColor(ChangeColor(GetRGB(bar, 1), GetRGB(bar, 2), GetRGB(bar, 3)));
    m_chart->setBarWidthPercentage(80);
    m_chart->Refresh();
    blnChartInitialised = true;
}

void frmResult::XChart1_ItemClick(const std::shared_ptr<ChartItem> &item)
{
    if (item)
        m_chart->setToolTip(item->LegendDescription);
}

void frmResult::cmbChartType_Click()
{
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
        CreateOLEChart();
        m_chart->hide();
        fraBuiltinChartOptions->hide();
        fraChartColors->show();
    }
    if (index >= 0)
        m_host.displayFields().ChartType = quint8(index);
}

void frmResult::CreateOLEChart()
{
    if (!lblMSGraphNotfound->isHidden() || blnOLEChartReady)
        return;
    if (!chartServerAvailable()) {
        lblMSGraphNotfound->show();
        blnOLEChartReady = false;
        return;
    }
    delete m_officeChart;
    m_officeChart = new OfficeChart(OLE1);
    m_officeChart->setObjectName(QStringLiteral("OLE1Chart"));
    OLE1->layout()->addWidget(m_officeChart);
    blnOLEChartReady = true;

    const MainDisplayFields &f = m_host.displayFields();
    m_officeChart->setHasLegend(false);
    m_officeChart->setChartType(OfficeChart::StackedColumns);
    m_officeChart->setHasTitle(true);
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

void frmResult::FormatOLEChart()
{
    if (!blnOLEChartReady || !m_officeChart)
        return;
    const MainDisplayFields &f = m_host.displayFields();
    // A step that fails (a series that is not there) ends the formatting.
    if (!f.mblnExcludeNonFree &&
        !m_officeChart->setSeriesColor(QStringLiteral("NonFree"), f.mlngChartColorNonFree))
        return;
    if (f.mblnNightUnlimitedPlan && !f.mblnExcludeFree &&
        !m_officeChart->setSeriesColor(QStringLiteral("Free"), f.mlngChartColorFree))
        return;
    m_officeChart->setHasDataTable(f.mblnShowTotalValue);
    m_officeChart->setTitleFontSize(8);
    m_officeChart->setDataTableFontSize(9);
    m_officeChart->setTickLabelFontSize(1, 10);
    m_officeChart->setTickLabelFontSize(2, 10);
}

void frmResult::ResizeChart()
{
    if (!m_officeChart)
        return;
    m_officeChart->setGeometry(OLE1->contentsRect());
    m_officeChart->setTitleFontSize(8);
    m_officeChart->setDataTableFontSize(9);
    m_officeChart->setTickLabelFontSize(1, 10);
    m_officeChart->setTickLabelFontSize(2, 10);
}

bool frmResult::oleChartRunning() const
{
    return !m_officeChart.isNull();
}

void frmResult::setOleChartData(const QString &dataText)
{
    if (!m_officeChart)
        return;
    m_officeChart->setDataText(dataText);
    m_officeChart->Update();
}

void frmResult::refreshCharts()
{
    const MainDisplayFields &f = m_host.displayFields();
    if (f.ChartType == 1) {
        if (blnOLEChartReady && oleChartRunning())
            setOleChartData(f.mblnShowAverage ? f.mstrChartDataAvg : f.mstrChartData);
        // The hidden built-in chart still shows the previous data: switching back to it must
        // build it afresh.
        blnChartInitialised = false;
        return;
    }
    blnChartInitialised = false;
    UpdateGraphControl();
}

void frmResult::setChartServerAvailable(bool available)
{
    chartServerAvailable() = available;
}

// --- Report document, save, export, copy ------------------------------------------------------

void frmResult::setReportDocument(const QString &html)
{
    m_document = html;
    // The view loads the document from a file: an in-memory page has a size limit that a busy
    // month's report exceeds.
    if (!m_documentDir) {
        m_documentDir = std::make_unique<QTemporaryDir>();
        if (!m_documentDir->isValid()) {
            showError(m_documentDir->errorString());
            m_documentDir.reset();
            return;
        }
    }
    const QString path = m_documentDir->filePath(QStringLiteral("report.htm"));
    // The whole usage log: the user's alone, like the cache it comes from.
    QString error;
    if (!writeOutputFile(path, latin1Document(html), FileAccess::Private, &error)) {
        showError(error);
        return;
    }
    WebBrowser1->load(QUrl::fromLocalFile(path));
}

void frmResult::setSaveFilePrompt(SaveFilePrompt prompt)
{
    savePrompt() = std::move(prompt);
}

QString frmResult::PromptSaveFileName(const QString &ext)
{
    const QString filter = QStringLiteral("Output file (*.") + ext + QLatin1Char(')');
    const QString title = QStringLiteral("Enter Filename to save");
    const QString chosen =
        savePrompt() ? savePrompt()(this, filter, title) : defaultSavePrompt(this, filter, title);
    return withSaveExtension(chosen, ext);
}

bool frmResult::confirmOverwrite(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return true;
    Message question;
    question.text = QStringLiteral("File Already exist. So you want to overwrite ?");
    question.icon = MsgIcon::Question;
    question.buttons = MsgButtons::YesNo;
    question.defaultButton = MsgAnswer::No;
    return showMessage(question) == MsgAnswer::Yes;
}

void frmResult::cmdSave_Click()
{
    const QString fileName = PromptSaveFileName(QStringLiteral("htm"));
    if (fileName.isEmpty() || !confirmOverwrite(fileName))
        return;
    const std::optional<QString> markup = documentMarkup(m_document);
    if (!markup)
        return;
    // A failed write has shown its own error; it is not followed by a success message.
    if (SaveFileData(fileName, *markup, false, FileAccess::Usual))
        showMessage(QStringLiteral("File saved successfully"), MsgIcon::Information);
}

void frmResult::cmdExport_Click()
{
    const QString fileName = PromptSaveFileName(QStringLiteral("csv"));
    if (fileName.isEmpty() || !confirmOverwrite(fileName))
        return;
    const std::optional<QString> rows = exportUsageRows(m_document);
    if (!rows)
        return;
    SaveFileData(fileName, *rows, false, FileAccess::Usual);
}

void frmResult::cmdCopyChart_Click()
{
    if (m_host.displayFields().ChartType == 1 && m_officeChart)
        m_officeChart->copyToClipboard();
    else
        m_chart->EditCopy();
    showMessage(QStringLiteral("Chart is copied to clipboard. You can now paste it into any "
                               "graphical application(like paintbrush)"));
}

std::optional<quint32> frmResult::pickColor(quint32 current)
{
    return promptColor(this, current);
}

} // namespace bw
