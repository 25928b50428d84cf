#pragma once

#include "checkfields.h"
#include "grabbingsink.h"
#include "portalinputs.h"
#include "reportfields.h"
#include "reporthost.h"

#include <QPointer>
#include <QSettings>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QTimer;
class QWebEnginePage;
class QWebEngineProfile;
class QShortcut;
class QWebEngineView;

namespace bw {

class ctlTabs;
class Downloader;
class frmResult;
class PasswordKeeper;
class PortalWalk;
class WebEngineCheck;
class CheckController;
struct CheckOptions;
struct CheckProgress;
struct Message;
struct StoredSettings;

// The start window: the login details and choices, the check command in portal and cache mode,
// the browser the portal is walked in, and the hand-over of the rows to the report.
//
// Owns the per-check fields (CheckFields) and the shared display fields (MainDisplayFields);
// the result window reaches them through ReportHost.
class frmMain final : public QWidget, public GrabbingSink, public ReportHost
{
    Q_OBJECT

public:
    // settings: the store to load from and save to (the per-user store when null).
    explicit frmMain(std::unique_ptr<QSettings> settings = {}, QWidget *parent = nullptr);
    ~frmMain() override;

    // The check command of "Check Bandwidth Usage" and "Show Usage".
    void cmdCalculate_Click();

    // Refills the cache list from the cache folder and selects its last entry.
    void LoadCacheFileList();
    // Shows the report of one cache entry as "Show Usage" does (the tray's "Show report");
    // false when the entry is not in the cache folder.
    bool showCacheReport(const QString &entry);

    // Asks the desktop to open an address; the outcome is not looked at.
    void L2N(const QString &address);

    // The report: GrabbingFinished keeps the template, starts Timer1; its tick runs ShowOutput,
    // which builds the report (WriteOutput) and shows the result window modally.
    void GrabbingFinished() override;
    void ShowOutput();
    void WriteOutput() override;

    MainDisplayFields &displayFields() override { return m_display; }
    qint32 glngPlanType() const override { return m_glngPlanType; }
    QString reportRows() const override { return m_check.mstrRows; }
    CacheEntryInfo reportEntry() const override { return m_reportEntry; }
    bool openCachedMonth(const QString &entry) override;
    bool unbilledReport() const override;

    CheckFields &checkFields() { return m_check; }
    const QString &templateText() const { return mstrTemplate; }

    // The result window, created on first use.
    frmResult &resultWindow();
    // The portal browser, created on first use (the window shows before it exists). Between
    // checks it shows a blank page of its own, off the record.
    QWebEngineView &portalBrowser();
    PortalWalk &portalWalk();
    // The check of the portal browser: created on first use, on the stored portal profile when
    // no other browser holds it, and shown in the browser. Once a check has ended the window
    // lets it go (and with it the stored profile), so that the automatic and command-line
    // checks can have the profile between the window's checks; the next check makes a new one.
    CheckController &portalCheck();
    // Stops the portal check under way; the window is ready for the next one.
    void cancelCheck();
    bool isCheckRunning() const;
    // The limits of a portal check: the settings' [Check] TimeoutSeconds, PageLimit and
    // HandOverMinutes (1 to 120, 10 otherwise), or their defaults.
    CheckOptions checkOptions() const;
    // Creates the browsers now.
    void createBrowsers();
    // Creates them right after the window's first paint, so that starting the web engine does
    // not hold the window back (the program's start-up).
    void createBrowsersWhenShown() { m_createBrowsersWhenShown = true; }

    // Settings: applied when the window is constructed, saved when it closes.
    void loadSettings();
    void saveSettings();
    // The window's entries, choices, tab and place as the settings store holds them.
    StoredSettings settingsFromWindow() const;

Q_SIGNALS:
    // The report has been built and the result window is about to be shown (for tests and the
    // start-up timing).
    void reportReady();
    // "Tray && Alerts..." was pressed: the tray and alert settings are asked for.
    void monitorSettingsRequested();
    // A portal check has ended in a failure (after its message) or was cancelled, and the
    // window is ready for the next check.
    void checkEnded();
    // A portal check got through the portal and read its usage log.
    void portalCheckSucceeded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildControls();
    void buildLoginInfo();
    void buildProcessing();
    void buildUseCacheData();
    void layoutControls();
    void ctlTabs1_TabClick(int oldTab, int newTab);
    void optBilledType_Click(int index);
    void Label12_Click();
    void Timer1_Timer();
    void startPortalCheck(const QString &host);
    PortalInputs portalInputs() const;
    void startCacheCheck();
    QString readCachedMonth(const QString &path, QString *error);
    void showReportProgress(const QString &text);
    void abandonPortalWalk();
    void showCheckProgress(const CheckProgress &progress);
    void checkFailed(const Message &message);
    void checkCancelled();
    void setCheckRunning(bool running);
    void startHandOver();
    void endHandOver();
    void releasePortalCheckLater();
    void releasePortalCheck();
    void deleteCacheEntry();
    void blankResultBrowser();
    void startPasswordKeeper(const QString &account, const QString &filePassword, bool remembered);
    double dotsPerInch() const;
    int px(double twips) const;

    // mlngPageState while no portal walk runs (outside the walk's states 0 to 5).

    // Shared fields.
    CheckFields m_check;
    // Which month, bill type, user and line the report shows.
    CacheEntryInfo m_reportEntry;
    // The modal progress box of a large month: opened for reading the cache file and kept open
    // through the report build, so no second check can start in between.
    std::unique_ptr<QProgressDialog> m_reportProgress;
    MainDisplayFields m_display;
    qint32 m_glngPlanType = 0; // glngPlanType
    QString mstrTemplate;

    std::unique_ptr<QSettings> m_settings;
    bool m_createBrowsersWhenShown = false;

    // Controls, named as the program's documentation names them.
    ctlTabs *ctlTabs1 = nullptr;
    QFrame *fraPassword = nullptr;
    ctlTabs *ctlPasswordVersion = nullptr;
    QFrame *fraLoginInfo = nullptr;
    QComboBox *cmbSelfcaresite = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QCheckBox *chkSavePassword = nullptr;
    QComboBox *cmbPlanType = nullptr;
    QLabel *lblPlans = nullptr;
    QLineEdit *txtPhoneNumber = nullptr;
    std::array<QRadioButton *, 2> optBilledType{};
    QButtonGroup *m_billedGroup = nullptr;
    QComboBox *cmbBilled = nullptr;
    QCheckBox *chkEnableCache = nullptr;
    QLabel *Label12 = nullptr;
    QPushButton *cmdCalculate = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdTrayAlerts = nullptr;
    QLabel *lblPasswordWarning = nullptr;
    QLabel *lblPasswordPlace = nullptr;
    QLabel *lblWebsite = nullptr;
    QFrame *fraProcessing = nullptr;
    QLabel *m_processingLabel = nullptr;
    QWidget *m_progressRow = nullptr;
    QLabel *lblProgress = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *cmdCancel = nullptr;
    // The hand-over bar above the browser slot, shown while the person answers a portal page.
    QWidget *m_browserArea = nullptr;
    QFrame *m_handOverBar = nullptr;
    QPushButton *m_handOverCancel = nullptr;
    QShortcut *m_escape = nullptr;    // Esc cancels a check, except in a page handed to the person
    QWidget *m_browserSlot = nullptr; // holds WebBrowser1 once created
    QWebEngineView *WebBrowser1 = nullptr;
    // What WebBrowser1 shows while no check holds it.
    QWebEngineProfile *m_idleProfile = nullptr;
    QWebEnginePage *m_idlePage = nullptr;
    QFrame *fraUseCacheData = nullptr;
    QComboBox *cmbCacheFiles = nullptr;
    QPushButton *cmdShowUsage = nullptr;
    QPushButton *cmdDeleteCache = nullptr;
    QPushButton *cmdClose1 = nullptr;
    QTimer *Timer1 = nullptr;
    Downloader *Downloader1 = nullptr;

    // The portal browser's document and the check on it, from a check's start to its end; the
    // one let go last, until it is deleted.
    WebEngineCheck *m_portalCheck = nullptr;
    QPointer<WebEngineCheck> m_releasedCheck;
    // Counts the checks started, so that letting go after one check never hits the next.
    quint64 m_checksStarted = 0;
    QPointer<frmResult> m_result;
    // Where the remembered password is kept (created by loadSettings).
    PasswordKeeper *m_passwords = nullptr;
};

} // namespace bw
