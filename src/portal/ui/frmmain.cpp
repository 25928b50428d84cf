#include "frmmain.h"

#include "cachefiles.h"
#include "checkcontroller.h"
#include "ctltabs.h"
#include "downloader.h"
#include "frmresult.h"
#include "linklabel.h"
#include "mainwindowtext.h"
#include "messages.h"
#include "passwordkeeper.h"
#include "portalwalk.h"
#include "reportbuilder.h"
#include "reporttemplate.h"
#include "secretstore.h"
#include "settingsstore.h"
#include "waitcursor.h"
#include "webenginecheck.h"
#include "webenginedocument.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <optional>

namespace bw {

using namespace Qt::Literals::StringLiterals;

namespace {

// Row text above this size (about 60,000 records) builds with a progress box.
constexpr qsizetype kLargeReportChars = 8 << 20;

// Layout measures of the window's design, in twips.
constexpr double kTabs1Width = 9105, kTabs1Height = 8190;
constexpr double kFraPasswordWidth = 9000, kFraPasswordHeight = 7740;
constexpr double kPasswordVersionWidth = 8895, kPasswordVersionHeight = 7605;
constexpr double kLoginInfoWidth = 8790, kLoginInfoHeight = 7215;
constexpr double kUseCacheWidth = 7950, kUseCacheHeight = 5790;
constexpr double kBrowserWidth = 7425, kBrowserHeight = 4320;
constexpr int kTabWidthPx = 116, kTabHeightPx = 22;

// How long a person may take over a portal page by default, and at most, in minutes.
constexpr int kHandOverMinutes = 10, kMaxHandOverMinutes = 120;

template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QLabel *linkLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = named(new QLabel(parent), name);
    label->setText(u"<a href=\"#\">"_s + text.toHtmlEscaped() + u"</a>"_s);
    label->setTextFormat(Qt::RichText);
    label->setCursor(Qt::PointingHandCursor);
    makeLinkKeyboardAccessible(label);
    return label;
}

QString passwordPlaceText(PasswordPlace place, const QString &reason)
{
    switch (place) {
    case PasswordPlace::Checking:
        return u"Looking for the desktop keyring\u2026"_s;
    case PasswordPlace::Keyring:
        return u"A remembered password is kept in the desktop keyring."_s;
    case PasswordPlace::SettingsFile:
        break;
    }
    const QString why = reason.isEmpty() ? QString() : u" ("_s + reason + u')';
    return u"No desktop keyring"_s + why +
           u": a remembered password is kept enciphered in the settings file."_s;
}

} // namespace

frmMain::frmMain(std::unique_ptr<QSettings> settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings ? std::move(settings) : openSettingsStore())
{
    setObjectName(u"frmMain"_s);
    setWindowTitle(mainWindowTitle());
    buildControls();

    // The design size, centred on the screen until the stored place says otherwise. The frames
    // inside keep their design size, so the window goes no smaller: less would cut off fields.
    setMinimumSize(px(kTabs1Width + 250), px(kTabs1Height + 750));
    resize(minimumSize());
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    // Start-up, in order. The portal browser is created once the window is on screen, blank and
    // without dialogs of its own (createBrowsers).
    cmbBilled->setCurrentIndex(0);
    loadSettings();
    blankResultBrowser();
    lblPasswordWarning->setText(passwordWarningText());
    LoadCacheFileList();
}

frmMain::~frmMain()
{
    // The check (and its walk) works on m_check and reports to this window; as a child object it
    // would outlive both (children go after the members), so it goes first. Web pages go before
    // the view that shows them and before their profiles.
    delete WebBrowser1;
    WebBrowser1 = nullptr;
    delete m_portalCheck;
    m_portalCheck = nullptr;
    delete m_releasedCheck;
    delete m_idlePage;
    delete m_idleProfile;
}

double frmMain::dotsPerInch() const
{
    const QScreen *s = screen();
    return s ? s->logicalDotsPerInch() : 96.0;
}

int frmMain::px(double twips) const
{
    return twipsToPixels(twips, dotsPerInch());
}

void frmMain::buildControls()
{
    ctlTabs1 = named(new ctlTabs(this), u"ctlTabs1"_s);
    ctlTabs1->setTabsWidth(kTabWidthPx);
    ctlTabs1->setTabsHeight(kTabHeightPx);
    ctlTabs1->setTabCaption(1, u"Login Details"_s);
    ctlTabs1->setTabCaption(2, u"Use Cache Data"_s);
    ctlTabs1->setTabFrameName(1, u"fraPassword"_s);
    ctlTabs1->setTabFrameName(2, u"fraUseCacheData"_s);
    ctlTabs1->setGeometry(4, 4, px(kTabs1Width), px(kTabs1Height));

    fraPassword = named(new QFrame, u"fraPassword"_s);
    ctlTabs1->addFrame(fraPassword);
    fraPassword->setGeometry(3, kTabHeightPx + 3, px(kFraPasswordWidth), px(kFraPasswordHeight));

    ctlPasswordVersion = named(new ctlTabs(fraPassword), u"ctlPasswordVersion"_s);
    ctlPasswordVersion->setTabsWidth(kTabWidthPx);
    ctlPasswordVersion->setTabsHeight(kTabHeightPx);
    ctlPasswordVersion->setTabCaption(1, u"Login Info"_s);
    ctlPasswordVersion->setTabCaption(2, u"Processing"_s);
    ctlPasswordVersion->setTabFrameName(1, u"fraLoginInfo"_s);
    ctlPasswordVersion->setTabFrameName(2, u"fraProcessing"_s);
    ctlPasswordVersion->setGeometry(4, 4, px(kPasswordVersionWidth), px(kPasswordVersionHeight));

    buildLoginInfo();
    buildProcessing();
    buildUseCacheData();

    // Outside the tabs: visible on the login side only (TabClick), beside the tab captions.
    chkEnableCache = named(new QCheckBox(u"Enable Cache"_s, this), u"chkEnableCache"_s);
    Label12 = linkLabel(u"?"_s, u"Label12"_s, this);
    Label12->setCursor(Qt::WhatsThisCursor);
    Label12->setToolTip(u"What is the cache?"_s);
    connect(Label12, &QLabel::linkActivated, this, [this] { Label12_Click(); });

    Timer1 = named(new QTimer(this), u"Timer1"_s);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);

    Downloader1 = named(new Downloader(this), u"Downloader1"_s);

    connect(ctlTabs1, &ctlTabs::TabClick, this, &frmMain::ctlTabs1_TabClick);
    ctlTabs1->setSelectedTab(1);
    ctlPasswordVersion->setSelectedTab(1);
}

void frmMain::buildLoginInfo()
{
    fraLoginInfo = named(new QFrame, u"fraLoginInfo"_s);
    ctlPasswordVersion->addFrame(fraLoginInfo);
    fraLoginInfo->setGeometry(3, kTabHeightPx + 3, px(kLoginInfoWidth), px(kLoginInfoHeight));

    auto *grid = new QGridLayout(fraLoginInfo);
    grid->setContentsMargins(18, 14, 18, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(7);
    int row = 0;
    const auto caption = [&](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, fraLoginInfo);
        label->setBuddy(buddy);
        grid->addWidget(label, row, 0);
    };

    cmbSelfcaresite = named(new QComboBox(fraLoginInfo), u"cmbSelfcaresite"_s);
    cmbSelfcaresite->addItems(selfcareHosts());
    cmbSelfcaresite->setCurrentIndex(-1);
    caption(u"Selfcare Portal"_s, cmbSelfcaresite);
    grid->addWidget(cmbSelfcaresite, row++, 1, 1, 2);

    txtUserName = named(new QLineEdit(fraLoginInfo), u"txtUserName"_s);
    caption(u"User ID"_s, txtUserName);
    grid->addWidget(txtUserName, row++, 1);

    txtPassword = named(new QLineEdit(fraLoginInfo), u"txtPassword"_s);
    txtPassword->setEchoMode(QLineEdit::Password);
    caption(u"Password"_s, txtPassword);
    grid->addWidget(txtPassword, row, 1);
    chkSavePassword =
        named(new QCheckBox(u"Remember password"_s, fraLoginInfo), u"chkSavePassword"_s);
    grid->addWidget(chkSavePassword, row++, 2);
    // Where "Remember password" keeps the password: the desktop keyring or the settings file.
    lblPasswordPlace = named(new QLabel(fraLoginInfo), u"lblPasswordPlace"_s);
    lblPasswordPlace->setWordWrap(true);
    lblPasswordPlace->setEnabled(false); // a quiet note, not a field
    grid->addWidget(lblPasswordPlace, row++, 1, 1, 2);

    auto *register_ = new QLabel(
        u"For getting user id and password, register at Telvanta selfcare portal"_s, fraLoginInfo);
    register_->setWordWrap(true);
    grid->addWidget(register_, row++, 1, 1, 2);

    cmbPlanType = named(new QComboBox(fraLoginInfo), u"cmbPlanType"_s);
    cmbPlanType->addItems({u"Limited Bandwidth"_s, u"Limited Bandwidth with Night Unlimited"_s,
                           u"Unlimited Bandwidth"_s});
    cmbPlanType->setCurrentIndex(0);
    caption(u"Plan type"_s, cmbPlanType);
    grid->addWidget(cmbPlanType, row, 1);
    lblPlans = linkLabel(u"Telvanta plans"_s, u"lblPlans"_s, fraLoginInfo);
    connect(lblPlans, &QLabel::linkActivated, this, [this] { L2N(plansAddress()); });
    grid->addWidget(lblPlans, row++, 2);

    txtPhoneNumber = named(new QLineEdit(fraLoginInfo), u"txtPhoneNumber"_s);
    caption(u"Phone number"_s, txtPhoneNumber);
    grid->addWidget(txtPhoneNumber, row, 1);
    auto *phoneHint = new QLabel(
        u"Broadband linked phone if you have more than one phone connection"_s, fraLoginInfo);
    phoneHint->setWordWrap(true);
    grid->addWidget(phoneHint, row++, 2);

    auto *checkRow = new QHBoxLayout;
    m_billedGroup = new QButtonGroup(this);
    optBilledType[0] =
        named(new QRadioButton(u"Unbilled usage"_s, fraLoginInfo), u"optBilledType_0"_s);
    optBilledType[1] =
        named(new QRadioButton(u"Billed usage"_s, fraLoginInfo), u"optBilledType_1"_s);
    m_billedGroup->addButton(optBilledType[0], 0);
    m_billedGroup->addButton(optBilledType[1], 1);
    optBilledType[0]->setChecked(true);
    connect(m_billedGroup, &QButtonGroup::idClicked, this, &frmMain::optBilledType_Click);
    cmbBilled = named(new QComboBox(fraLoginInfo), u"cmbBilled"_s);
    cmbBilled->addItem(u"Billed 1 - Latest"_s);
    for (int i = 2; i <= 9; ++i)
        cmbBilled->addItem(u"Billed "_s + QString::number(i));
    cmbBilled->addItem(u"Billed 10 - oldest"_s);
    cmbBilled->setEnabled(false);
    checkRow->addWidget(optBilledType[0]);
    checkRow->addWidget(optBilledType[1]);
    checkRow->addWidget(cmbBilled, 1);
    grid->addWidget(new QLabel(u"Check"_s, fraLoginInfo), row, 0);
    grid->addLayout(checkRow, row++, 1, 1, 2);

    auto *buttons = new QHBoxLayout;
    cmdCalculate =
        named(new QPushButton(u"Check Bandwidth Usage"_s, fraLoginInfo), u"cmdCalculate"_s);
    cmdCalculate->setDefault(true);
    cmdClose = named(new QPushButton(u"&Close"_s, fraLoginInfo), u"cmdClose"_s);
    connect(cmdCalculate, &QPushButton::clicked, this, &frmMain::cmdCalculate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // A default button answers Enter only inside a dialog; the login boxes pass it on here.
    for (QLineEdit *box : {txtUserName, txtPassword, txtPhoneNumber})
        connect(box, &QLineEdit::returnPressed, cmdCalculate, &QPushButton::click);
    buttons->addWidget(cmdCalculate);
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    cmdTrayAlerts =
        named(new QPushButton(u"Tray && &Alerts..."_s, fraLoginInfo), u"cmdTrayAlerts"_s);
    connect(cmdTrayAlerts, &QPushButton::clicked, this, &frmMain::monitorSettingsRequested);
    buttons->addWidget(cmdTrayAlerts);
    grid->addLayout(buttons, row++, 1, 1, 2);

    lblPasswordWarning = named(new QLabel(fraLoginInfo), u"lblPasswordWarning"_s);
    lblPasswordWarning->setWordWrap(true);
    lblPasswordWarning->setFrameShape(QFrame::StyledPanel);
    lblPasswordWarning->setMargin(6);
    lblPasswordWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(lblPasswordWarning, row++, 0, 1, 3);
    grid->setRowStretch(row - 1, 1);

    lblWebsite = linkLabel(homePageAddress(), u"lblWebsite"_s, fraLoginInfo);
    connect(lblWebsite, &QLabel::linkActivated, this, [this] { L2N(homePageAddress()); });
    grid->addWidget(lblWebsite, row++, 0, 1, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
}

void frmMain::buildProcessing()
{
    fraProcessing = named(new QFrame, u"fraProcessing"_s);
    ctlPasswordVersion->addFrame(fraProcessing);
    fraProcessing->setGeometry(3, kTabHeightPx + 3, px(kLoginInfoWidth), px(kLoginInfoHeight));
    m_processingLabel =
        new QLabel(u"Here the processing of pages from zentrik site is shown."_s, fraProcessing);
    m_processingLabel->setGeometry(px(100), px(120), px(kLoginInfoWidth - 200), px(300));
    m_processingLabel->hide();

    // What the check is doing, in words and numbers, and the way to stop it.
    m_progressRow = new QWidget(fraProcessing);
    m_progressRow->setGeometry(px(100), px(60), px(kLoginInfoWidth - 200), px(380));
    auto *row = new QHBoxLayout(m_progressRow);
    row->setContentsMargins(0, 0, 0, 0);
    lblProgress = named(new QLabel(m_processingLabel->text(), m_progressRow), u"lblProgress"_s);
    lblProgress->setTextFormat(Qt::PlainText);
    lblProgress->setMinimumWidth(px(2000));
    m_progressBar = named(new QProgressBar(m_progressRow), u"prgCheck"_s);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedWidth(px(1600));
    m_progressBar->setRange(0, 1);
    m_progressBar->setValue(0);
    cmdCancel = named(new QPushButton(u"Cancel"_s, m_progressRow), u"cmdCancel"_s);
    cmdCancel->setToolTip(u"Stop the check (Esc)"_s);
    cmdCancel->setEnabled(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMain::cancelCheck);
    row->addWidget(lblProgress, 1);
    row->addWidget(m_progressBar);
    row->addWidget(cmdCancel);
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(m_escape, &QShortcut::activated, this, [this] {
        if (cmdCancel->isEnabled())
            cancelCheck();
    });
    // Below it the portal browser, and while the person answers a page of the portal, the
    // hand-over bar above the browser: the column's layout makes room for the bar.
    m_browserArea = new QWidget(fraProcessing);
    m_browserArea->setGeometry(px(100), px(450), px(kBrowserWidth), px(kBrowserHeight));
    auto *column = new QVBoxLayout(m_browserArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_handOverBar = named(new QFrame(m_browserArea), u"fraHandOver"_s);
    m_handOverBar->setFrameShape(QFrame::StyledPanel);
    // An information bar, as browsers show them: dark text on pale amber in any colour scheme.
    m_handOverBar->setStyleSheet(
        u"#fraHandOver { background: #fff4cc; border: 1px solid #d9b44a; border-radius: 3px; }"
        u"#fraHandOver QLabel { color: #3a2e00; }"_s);
    auto *bar = new QHBoxLayout(m_handOverBar);
    bar->setContentsMargins(8, 6, 8, 6);
    bar->setSpacing(8);
    auto *icon = new QLabel(m_handOverBar);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this)
                        .pixmap(iconSize, iconSize));
    auto *text = named(new QLabel(handOverText(), m_handOverBar), u"lblHandOver"_s);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    m_handOverCancel = named(new QPushButton(u"Cancel"_s, m_handOverBar), u"cmdHandOverCancel"_s);
    m_handOverCancel->setToolTip(u"Stop the check (Esc)"_s);
    connect(m_handOverCancel, &QPushButton::clicked, this, &frmMain::cancelCheck);
    bar->addWidget(icon, 0, Qt::AlignTop);
    bar->addWidget(text, 1);
    bar->addWidget(m_handOverCancel, 0, Qt::AlignVCenter);
    m_handOverBar->hide();
    column->addWidget(m_handOverBar);

    // WebBrowser1 is created into this slot after the window is shown (createBrowsers).
    m_browserSlot = new QWidget(m_browserArea);
    auto *slot = new QVBoxLayout(m_browserSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_browserSlot, 1);
}

void frmMain::buildUseCacheData()
{
    fraUseCacheData = named(new QFrame, u"fraUseCacheData"_s);
    ctlTabs1->addFrame(fraUseCacheData);
    fraUseCacheData->setGeometry(0, kTabHeightPx + px(300), px(kUseCacheWidth),
                                 px(kUseCacheHeight));
    auto *box = new QVBoxLayout(fraUseCacheData);
    box->setContentsMargins(20, 16, 20, 16);
    box->setSpacing(10);
    box->addWidget(new QLabel(u"Select the cache file to generate report"_s, fraUseCacheData));
    cmbCacheFiles = named(new QComboBox(fraUseCacheData), u"cmbCacheFiles"_s);
    box->addWidget(cmbCacheFiles);
    auto *buttons = new QHBoxLayout;
    cmdShowUsage = named(new QPushButton(u"Show Usage"_s, fraUseCacheData), u"cmdShowUsage"_s);
    cmdDeleteCache =
        named(new QPushButton(u"&Delete Month\u2026"_s, fraUseCacheData), u"cmdDeleteCache"_s);
    cmdDeleteCache->setToolTip(u"Delete the selected month's cache file"_s);
    cmdClose1 = named(new QPushButton(u"&Close"_s, fraUseCacheData), u"cmdClose1"_s);
    connect(cmdShowUsage, &QPushButton::clicked, this, &frmMain::cmdCalculate_Click);
    connect(cmdDeleteCache, &QPushButton::clicked, this, &frmMain::deleteCacheEntry);
    connect(cmdClose1, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(cmdShowUsage);
    buttons->addWidget(cmdDeleteCache);
    buttons->addWidget(cmdClose1);
    buttons->addStretch();
    box->addLayout(buttons);
    auto *about = new QLabel(
        u"If you have enabled 'Enable Cache'(in login details tab), your service records for "
        "each month is stored as a local file. You can use this locally stored data(Cache) to "
        "generate report, without logging on to Telvanta site. When cache is enabled, only "
        "newer records are fetched when usage checking."_s,
        fraUseCacheData);
    about->setWordWrap(true);
    box->addWidget(about);
    box->addStretch();
}

// Sizes follow the window's outer size; a size that would come out negative is skipped.
void frmMain::layoutControls()
{
    const double dpi = dotsPerInch();
    const QSize outer = frameGeometry().size().isValid() && frameGeometry().width() > width()
                            ? frameGeometry().size()
                            : size();
    const double W = pixelsToTwips(outer.width(), dpi);
    const double H = pixelsToTwips(outer.height(), dpi);
    const auto setSize = [&](QWidget *w, double widthTwips, double heightTwips) {
        const int pw = widthTwips >= 0 ? px(widthTwips) : w->width();
        const int ph = heightTwips >= 0 ? px(heightTwips) : w->height();
        w->resize(pw, ph);
    };
    const auto twipsW = [&](const QWidget *w) {
        return pixelsToTwips(w->width(), dpi);
    };
    const auto twipsH = [&](const QWidget *w) {
        return pixelsToTwips(w->height(), dpi);
    };

    setSize(ctlTabs1, W - 250, H - 750);
    setSize(fraPassword, W - 400, H - 1200);
    setSize(ctlPasswordVersion, twipsW(fraPassword) - 125, twipsH(ctlTabs1) - 750);
    const int loginLeft = (ctlPasswordVersion->width() - fraLoginInfo->width()) / 2;
    fraLoginInfo->move(std::max(0, loginLeft), fraLoginInfo->y());
    const int cacheLeft = (ctlPasswordVersion->width() - fraUseCacheData->width()) / 2;
    fraUseCacheData->move(std::max(0, cacheLeft), fraUseCacheData->y());
    setSize(fraProcessing, twipsW(fraPassword) - 300, twipsH(fraPassword) - 700);
    setSize(m_browserArea, twipsW(fraProcessing) - 200, twipsH(fraProcessing) - 600);
    m_progressRow->resize(m_browserArea->width(), m_progressRow->height());

    // "Enable Cache" and its "?" sit in the tab band, right of the two captions.
    const int x = ctlTabs1->x() + 2 * kTabWidthPx + 24;
    chkEnableCache->adjustSize();
    chkEnableCache->move(x, ctlTabs1->y() + (kTabHeightPx - chkEnableCache->height()) / 2);
    Label12->adjustSize();
    Label12->move(chkEnableCache->geometry().right() + 6,
                  ctlTabs1->y() + (kTabHeightPx - Label12->height()) / 2);
    chkEnableCache->raise();
    Label12->raise();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void frmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutControls();
}

void frmMain::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_createBrowsersWhenShown) {
        m_createBrowsersWhenShown = false;
        QTimer::singleShot(0, this, &frmMain::createBrowsers);
    }
}

void frmMain::ctlTabs1_TabClick(int oldTab, int newTab)
{
    chkEnableCache->setVisible(newTab != 2);
    Label12->setVisible(newTab != 2);
    // Files deleted or added outside the program since the list was filled.
    if (newTab == 2 && oldTab != 2)
        LoadCacheFileList();
}

void frmMain::optBilledType_Click(int index)
{
    cmbBilled->setEnabled(index == 1);
}

void frmMain::Label12_Click()
{
    showMessage(cacheExplanation(), MsgIcon::Information);
}

void frmMain::L2N(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address));
}

void frmMain::createBrowsers()
{
    portalBrowser();
}

QWebEngineView &frmMain::portalBrowser()
{
    if (!WebBrowser1) {
        // Blank and off the record; making it also starts the web engine, so that the first
        // check does not wait for that.
        m_idleProfile = new QWebEngineProfile(this);
        m_idlePage = new QWebEnginePage(m_idleProfile, this);
        WebBrowser1 = named(new QWebEngineView(m_browserSlot), u"WebBrowser1"_s);
        WebBrowser1->setPage(m_portalCheck ? m_portalCheck->page() : m_idlePage);
        m_browserSlot->layout()->addWidget(WebBrowser1);
        WebBrowser1->show();
        m_idlePage->setUrl(QUrl(u"about:blank"_s));
    }
    return *WebBrowser1;
}

PortalWalk &frmMain::portalWalk()
{
    return portalCheck().walk();
}

CheckController &frmMain::portalCheck()
{
    if (!m_portalCheck) {
        // The check let go last still holds the stored profile until its deletion comes round.
        delete m_releasedCheck;
        // A silent page (no dialogs of its own).
        m_portalCheck = new WebEngineCheck(
            m_check, [this] { return portalInputs(); }, *this, this);
        CheckController &check = m_portalCheck->controller();
        connect(&check, &CheckController::progressChanged, this, &frmMain::showCheckProgress);
        connect(&check, &CheckController::failed, this, &frmMain::checkFailed);
        connect(&check, &CheckController::cancelled, this, &frmMain::checkCancelled);
        connect(&check, &CheckController::succeeded, this, &frmMain::portalCheckSucceeded);
        connect(&check, &CheckController::handOverStarted, this, &frmMain::startHandOver);
        connect(&check, &CheckController::handOverEnded, this, &frmMain::endHandOver);
        connect(&check, &CheckController::finished, this, [this] {
            setCheckRunning(false);
            releasePortalCheckLater();
        });
    }
    portalBrowser().setPage(m_portalCheck->page());
    return m_portalCheck->controller();
}

// After the check's last signal: whoever handles finished() may still be working with it.
void frmMain::releasePortalCheckLater()
{
    const quint64 started = m_checksStarted;
    QTimer::singleShot(0, this, [this, started] {
        if (started == m_checksStarted)
            releasePortalCheck();
    });
}

void frmMain::releasePortalCheck()
{
    if (!m_portalCheck || m_portalCheck->controller().isRunning())
        return;
    endHandOver();
    if (WebBrowser1)
        WebBrowser1->setPage(m_idlePage);
    m_releasedCheck = m_portalCheck;
    m_portalCheck = nullptr;
    m_releasedCheck->deleteLater();
}

void frmMain::startHandOver()
{
    // The person may have gone to the cache tab, or have the window minimised or in the tray.
    ctlTabs1->setSelectedTab(1);
    ctlPasswordVersion->setSelectedTab(2);
    m_handOverBar->show();
    // The page is the person's, keys and all: Esc may close a list or a box of the portal's. The
    // bar's Cancel stops the check.
    m_escape->setEnabled(false);
    if (isMinimized())
        showNormal();
    else if (!isVisible())
        show();
    raise();
    activateWindow();
    // Ready for typing: a one-time code, say.
    portalBrowser().setFocus(Qt::OtherFocusReason);
}

void frmMain::endHandOver()
{
    m_handOverBar->hide();
    m_escape->setEnabled(true);
}

CheckOptions frmMain::checkOptions() const
{
    CheckOptions options;
    bool ok = false;
    const int seconds = m_settings->value(u"Check/TimeoutSeconds"_s).toInt(&ok);
    if (ok && seconds > 0)
        options.pageTimeoutMs = std::min(seconds, 3600) * 1000;
    const int pages = m_settings->value(u"Check/PageLimit"_s).toInt(&ok);
    if (ok && pages > 0)
        options.pageLimit = pages;
    int minutes = m_settings->value(u"Check/HandOverMinutes"_s).toInt(&ok);
    if (!ok || minutes < 1 || minutes > kMaxHandOverMinutes)
        minutes = kHandOverMinutes;
    options.handOverLimitMs = minutes * 60 * 1000;
    return options;
}

void frmMain::setCheckRunning(bool running)
{
    cmdCancel->setEnabled(running);
    if (running) {
        m_progressBar->setRange(0, 0); // busy until the pager tells the page count
    } else {
        m_progressBar->setRange(0, 1);
        m_progressBar->setValue(0);
    }
}

void frmMain::showCheckProgress(const CheckProgress &progress)
{
    lblProgress->setText(progress.text());
    if (progress.stage == CheckStage::ReadingLog && progress.pageCount > 0) {
        m_progressBar->setRange(0, progress.pageCount);
        m_progressBar->setValue(std::min(progress.page, progress.pageCount));
    }
}

void frmMain::checkFailed(const Message &message)
{
    lblProgress->setText(u"The check failed."_s);
    setCheckRunning(false);
    showMessage(message);
    ctlPasswordVersion->setSelectedTab(1);
    Q_EMIT checkEnded();
}

void frmMain::checkCancelled()
{
    lblProgress->setText(u"The check was cancelled."_s);
    setCheckRunning(false);
    ctlPasswordVersion->setSelectedTab(1);
    Q_EMIT checkEnded();
}

void frmMain::cancelCheck()
{
    if (m_portalCheck)
        m_portalCheck->controller().cancel();
}

bool frmMain::isCheckRunning() const
{
    return m_portalCheck && m_portalCheck->controller().isRunning();
}

PortalInputs frmMain::portalInputs() const
{
    PortalInputs in;
    in.userName = txtUserName->text();
    in.password = txtPassword->text();
    in.phoneNumber = txtPhoneNumber->text();
    in.unbilled = optBilledType[0]->isChecked();
    in.billedIndex = cmbBilled->currentIndex();
    return in;
}

frmResult &frmMain::resultWindow()
{
    if (!m_result)
        m_result = new frmResult(*this, this);
    return *m_result;
}

void frmMain::blankResultBrowser()
{
    // Until the result window exists it is blank anyway.
    if (m_result) {
        m_result->setReportDocument(QString());
        m_result->setReportTable(nullptr);
    }
}

void frmMain::loadSettings()
{
    // Keys missing from the store keep the window's current values.
    StoredSettings v = settingsFromWindow();
    v.mblnCachingEnabled = m_check.mblnCachingEnabled;

    const SettingsLoad load = bw::loadSettings(*m_settings, v);

    txtUserName->setText(v.txtUserName);
    txtPassword->setText(v.txtPassword);
    txtPhoneNumber->setText(v.txtPhoneNumber);
    chkSavePassword->setChecked(v.chkSavePassword == 1);
    startPasswordKeeper(v.txtUserName, v.txtPassword, v.chkSavePassword == 1);
    m_display = v.display;
    m_check.mblnCachingEnabled = v.mblnCachingEnabled;
    cmbPlanType->setCurrentIndex(v.PlanType);
    cmbSelfcaresite->setCurrentIndex(v.Selfcaresite);

    // The stored place, brought back onto a screen when it would be out of reach, at a size
    // that fits the screens.
    const double dpi = dotsPerInch();
    QList<QRect> areas;
    for (const QScreen *s : QGuiApplication::screens())
        areas.append(s->availableGeometry());
    const QSize size =
        usableWindowSize(QSize(twipsToPixels(v.Width, dpi), twipsToPixels(v.Height, dpi)),
                         QSize(px(kTabs1Width + 250), px(kTabs1Height + 750)), areas);
    const QRect frame = keepOnScreen(
        QRect(QPoint(twipsToPixels(v.Left, dpi), twipsToPixels(v.Top, dpi)), size), areas);
    resize(frame.size());
    move(frame.topLeft());

    chkEnableCache->setChecked(m_check.mblnCachingEnabled);
    ctlTabs1->setSelectedTab(v.SelectedTab);

    // Each unusable value has had its default; the user is told which, once.
    if (!load.complete())
        showError(load.errors.join(u'\n'));
}

StoredSettings frmMain::settingsFromWindow() const
{
    StoredSettings v;
    v.txtUserName = txtUserName->text();
    v.txtPassword = txtPassword->text();
    v.txtPhoneNumber = txtPhoneNumber->text();
    v.chkSavePassword = chkSavePassword->isChecked() ? 1 : 0;
    v.display = m_display;
    v.SelectedTab = ctlTabs1->SelectedTab();
    v.PlanType = cmbPlanType->currentIndex();
    v.Selfcaresite = cmbSelfcaresite->currentIndex();
    v.planTypeCount = cmbPlanType->count();
    v.selfcaresiteCount = cmbSelfcaresite->count();
    v.WindowState = isMaximized() ? 2 : 0;
    const double dpi = dotsPerInch();
    v.Height = pixelsToTwips(height(), dpi);
    v.Width = pixelsToTwips(width(), dpi);
    v.Left = pixelsToTwips(x(), dpi);
    v.Top = pixelsToTwips(y(), dpi);
    return v;
}

void frmMain::startPasswordKeeper(const QString &account, const QString &filePassword,
                                  bool remembered)
{
    delete m_passwords;
    m_passwords = new PasswordKeeper(secretStore(), this);
    const auto showPlace = [this] {
        lblPasswordPlace->setText(passwordPlaceText(m_passwords->place(), m_passwords->reason()));
    };
    connect(m_passwords, &PasswordKeeper::placeChanged, this, showPlace);
    // The keyring answers after the window is up; a password typed meanwhile stays.
    connect(m_passwords, &PasswordKeeper::passwordRead, this, [this](const QString &password) {
        if (txtPassword->text().isEmpty())
            txtPassword->setText(password);
    });
    m_passwords->start(account, filePassword, remembered);
    showPlace();
}

void frmMain::saveSettings()
{
    StoredSettings v = settingsFromWindow();
    // The settings file keeps the password only when no keyring took it.
    if (m_passwords)
        v.txtPassword = m_passwords->save(v.txtUserName, v.txtPassword, v.chkSavePassword == 1);
    // The box as it is now, not the flag of the last check.
    v.mblnCachingEnabled = chkEnableCache->isChecked();
    bw::saveSettings(*m_settings, v, isMinimized());
}

void frmMain::closeEvent(QCloseEvent *event)
{
    saveSettings();
    if (m_result)
        m_result->close();
    event->accept();
}

void frmMain::cmdCalculate_Click()
{
    abandonPortalWalk();
    Timer1->stop(); // a report still pending belongs to the check that is being replaced
    m_check.mstrRows.clear();
    m_check.mstrMonthKey.clear();
    m_check.mstrUserName.clear();
    m_check.mstrCacheFile.clear();
    m_check.mstrCachedRows.clear();
    m_check.mstrLine.clear();
    m_display.mstrChartData.clear();
    m_display.mstrChartDataAvg.clear();
    m_check.mblnCachingEnabled = chkEnableCache->isChecked();

    blankResultBrowser();

    m_glngPlanType = cmbPlanType->currentIndex();
    if (m_glngPlanType == UnlimitedBandwidth) {
        m_display.mblnExcludeFree = false;
        m_display.mblnExcludeNonFree = false;
        m_display.mblnExcludeMixed = false;
    }

    switch (ctlTabs1->SelectedTab()) {
    case 1:
        if (cmbSelfcaresite->currentIndex() < 0) {
            QStringList hosts;
            for (int i = 0; i < cmbSelfcaresite->count(); ++i)
                hosts.append(cmbSelfcaresite->itemText(i));
            showMessage(selectSiteMessage(hosts), MsgIcon::Information,
                        QLatin1String(kSelectSiteTitle));
            cmbSelfcaresite->setFocus();
            return;
        }
        startPortalCheck(cmbSelfcaresite->currentText());
        break;
    case 2:
        startCacheCheck();
        break;
    default:
        break;
    }
}

void frmMain::startPortalCheck(const QString &host)
{
    ctlPasswordVersion->setSelectedTab(2);
    m_check.mstrUserName = txtUserName->text();
    m_reportEntry = CacheEntryInfo();
    m_reportEntry.billType = portalInputs().unbilled ? u"unbilled"_s : u"billed"_s;
    m_reportEntry.userId = m_check.mstrUserName;
    // State 0 and a fresh start at the site; answers of an earlier check are dropped.
    ++m_checksStarted;
    CheckController &check = portalCheck();
    setCheckRunning(true);
    check.start(host, checkOptions());
}

// A new check empties the fields that a walk still under way works on: left running, the walk
// would go on adding log rows to the new check's fields and, at its end, write a cache file
// without the rows it had read from it. So its state leaves the walk's range (no page-complete
// event acts any more) and answers still on their way to the log reader are dropped; a portal
// check then starts afresh, a cache check blanks the portal page.
void frmMain::abandonPortalWalk()
{
    if (!m_portalCheck)
        return;
    // Without its signals: the new check takes the window over.
    const QSignalBlocker quiet(&m_portalCheck->controller());
    m_portalCheck->controller().cancel();
    m_portalCheck->controller().walk().stop();
    setCheckRunning(false);
    endHandOver();
    // Let go of it, unless a portal check that follows at once takes it up again.
    releasePortalCheckLater();
}

void frmMain::startCacheCheck()
{
    if (cmbCacheFiles->currentIndex() < 0) {
        showMessage(u"Select one cache file to create report"_s, MsgIcon::Information);
        cmbCacheFiles->setFocus();
        return;
    }
    const QString entry = cmbCacheFiles->currentText();
    const QString path = cacheEntryPath(cacheFolder(), entry);
    if (path.isEmpty()) {
        showMessage(u"Selected cache file do not exist"_s, MsgIcon::Information);
        // The vanished file leaves the list.
        LoadCacheFileList();
        cmbCacheFiles->setFocus();
        return;
    }
    QString error;
    m_check.mstrRows = readCachedMonth(path, &error);
    if (!error.isEmpty()) {
        m_reportProgress.reset();
        showError(error);
        return;
    }
    m_check.mstrMonthKey = monthKeyOfCacheEntry(entry);
    m_reportEntry = cacheEntryInfo(entry);
    GrabbingFinished();
}

bool frmMain::openCachedMonth(const QString &entry)
{
    const QString path = cacheEntryPath(cacheFolder(), entry);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        showMessage(u"Selected cache file do not exist"_s, MsgIcon::Information);
        return false;
    }
    QString error;
    QString rows = readCachedMonth(path, &error);
    if (!error.isEmpty()) {
        m_reportProgress.reset();
        showError(error);
        return false;
    }
    m_check.mstrRows = std::move(rows);
    m_check.mstrMonthKey = monthKeyOfCacheEntry(entry);
    m_check.mstrCacheFile.clear();
    m_reportEntry = cacheEntryInfo(entry);
    WriteOutput();
    return true;
}

// Reading and deciphering a large month takes most of a second: it runs on a worker thread
// while the progress box (modal, so nothing else can be started) shows it and the windows go on
// painting. The box stays open for the build that follows.
QString frmMain::readCachedMonth(const QString &path, QString *error)
{
    if (QFileInfo(path).size() <= kLargeReportChars)
        return ReadFileData(path, true, error);
    showReportProgress(u"Reading the cached month\u2026"_s);
    QString rows;
    std::vector<DayUsage> days;
    const qint32 planType = m_glngPlanType;
    QEventLoop wait;
    // The summary's days are summed there too: over a large month that takes as long again.
    std::unique_ptr<QThread> reader(QThread::create([&rows, &days, &path, error, planType] {
        rows = ReadFileData(path, true, error);
        if (error->isEmpty())
            days = ReportBuilder().sums(rows, planType).days;
    }));
    // Queued across the threads: the quit arrives only once the loop runs.
    connect(reader.get(), &QThread::finished, &wait, &QEventLoop::quit);
    reader->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    reader->wait();
    if (error->isEmpty())
        resultWindow().setPaceDays(rows, planType, std::move(days));
    return rows;
}

void frmMain::showReportProgress(const QString &text)
{
    if (!m_reportProgress) {
        m_reportProgress =
            std::make_unique<QProgressDialog>(text, QString(), 0, 0, isVisible() ? this : nullptr);
        m_reportProgress->setWindowTitle(u"Bandwatch"_s);
        m_reportProgress->setWindowModality(Qt::ApplicationModal);
        m_reportProgress->setMinimumDuration(300);
    }
    m_reportProgress->setLabelText(text);
}

void frmMain::LoadCacheFileList()
{
    const QString folder = cacheFolder();
    cmbCacheFiles->clear();
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable()) {
        showMessage(u"The cache folder "_s + QDir::toNativeSeparators(folder) +
                        u" cannot be read."_s,
                    MsgIcon::None, QString(), MsgButtons::Ok);
        return;
    }
    cmbCacheFiles->addItems(cacheEntries(folder));
    if (cmbCacheFiles->count() > 0)
        cmbCacheFiles->setCurrentIndex(cmbCacheFiles->count() - 1);
}

bool frmMain::showCacheReport(const QString &entry)
{
    ctlTabs1->setSelectedTab(2);
    LoadCacheFileList();
    const int index = cmbCacheFiles->findText(entry);
    if (index < 0)
        return false;
    cmbCacheFiles->setCurrentIndex(index);
    cmdCalculate_Click();
    return true;
}

void frmMain::deleteCacheEntry()
{
    if (cmbCacheFiles->currentIndex() < 0) {
        showMessage(u"Select the cached month to delete"_s, MsgIcon::Information);
        cmbCacheFiles->setFocus();
        return;
    }
    const QString entry = cmbCacheFiles->currentText();
    const QString path = cacheEntryPath(cacheFolder(), entry);
    if (path.isEmpty()) {
        LoadCacheFileList();
        return;
    }
    Message ask;
    ask.text = u"Delete the cached month "_s + entry +
               u"? Its records can be read again from the portal only while the portal still "
               u"shows that month."_s;
    ask.title = u"Delete cached month"_s;
    ask.icon = MsgIcon::Question;
    ask.buttons = MsgButtons::YesNo;
    ask.defaultButton = MsgAnswer::No;
    if (showMessage(ask) != MsgAnswer::Yes)
        return;
    QFile file(path);
    if (!file.remove()) {
        showError(u"Cannot delete the file "_s + QDir::toNativeSeparators(path) + u": "_s +
                  file.errorString());
        return;
    }
    const int index = cmbCacheFiles->currentIndex();
    LoadCacheFileList();
    if (cmbCacheFiles->count() > 0)
        cmbCacheFiles->setCurrentIndex(std::min(index, cmbCacheFiles->count() - 1));
}

void frmMain::GrabbingFinished()
{
    // A portal check names its month (and, when caching, its cache entry) only now.
    if (!m_check.mstrCacheFile.isEmpty())
        m_reportEntry = cacheEntryInfo(QFileInfo(m_check.mstrCacheFile).completeBaseName());
    else if (m_reportEntry.month.isEmpty())
        m_reportEntry.month = m_check.mstrMonthKey;
    mstrTemplate = reportTemplate();
    // The report is built from the row text itself: no browser holds a copy of the rows, so a
    // report from the cache never starts the web engine.
    Timer1->start();
}

void frmMain::Timer1_Timer()
{
    Timer1->stop();
    ShowOutput();
    ctlPasswordVersion->setSelectedTab(1);
}

void frmMain::ShowOutput()
{
    WriteOutput();
    frmResult &result = resultWindow();
    result.LoadCombo();
    result.setUpOptions(); // with blnSettingUp true, so that no handler rebuilds the report
    Q_EMIT reportReady();
    result.exec();
    if (chkEnableCache->isChecked() && ctlTabs1->SelectedTab() != 2)
        LoadCacheFileList();
}

bool frmMain::unbilledReport() const
{
    // A cache report's month key names its bill type itself; a portal check's is the option.
    return optBilledType[0]->isChecked();
}

void frmMain::WriteOutput()
{
    std::optional<WaitCursor> busy(std::in_place);
    frmResult &result = resultWindow();
    m_display.mstrMonthKey = m_check.mstrMonthKey;
    ReportInput input = ReportInput::from(m_display, m_check.mstrRows, m_glngPlanType);
    // Nothing reads a scratch document: the build skips that copy of the rows.
    input.withScratchDocument = false;
    // A month of many records takes seconds: the build shows how far it is and lets the
    // windows paint meanwhile (the progress box is modal, so no click starts another build).
    if (m_check.mstrRows.size() > kLargeReportChars) {
        showReportProgress(u"Building the report..."_s);
        m_reportProgress->setRange(0, 100);
        input.progress = [this](int percent) {
            m_reportProgress->setValue(percent);
        };
    }
    const ReportOutput out = ReportBuilder().build(input);
    m_reportProgress.reset();
    out.applyTo(result, m_display);
    if (!out.complete()) {
        // What was built before the bad row stays; the result window still opens.
        busy.reset();
        showError(out.error);
        return;
    }
    result.setReportDocument(out.finalDocument);
    result.setReportTable(out.table);
    if (out.averageCaption)
        result.lblAverage->setText(*out.averageCaption);
    result.refreshCharts();
    result.CreateSummary();
}

} // namespace bw
