// The main window, offscreen: its start-up state, the tab and option rules, the check command's
// validation and cache mode, the cache list, and the settings it keeps between runs.
#include "cachefiles.h"
#include "ctltabs.h"
#include "frmmain.h"
#include "frmresult.h"
#include "historypage.h"
#include "mainwindowtext.h"
#include "paceframe.h"
#include "reportview.h"
#include "secretstore.h"
#include "settingsstore.h"
#include "summarypage.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <memory>

using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::recorder().clear();
        QDir(cacheFolder()).removeRecursively();
    }
    void TearDown() override { QDir(cacheFolder()).removeRecursively(); }

    QString storePath() const { return m_dir.filePath(u"bandwatch.conf"_s); }
    // Each call opens a separate QSettings on the same file, and QSettings writes its pending
    // changes when destroyed, so a value written through one store is on disk before the next
    // store or window reads it.
    std::unique_ptr<QSettings> store() const
    {
        return std::make_unique<QSettings>(storePath(), QSettings::IniFormat);
    }
    // A window as the program starts it, on this test's settings file.
    std::unique_ptr<frmMain> open()
    {
        // The window takes ownership of its own store and reads the stored settings from it, so
        // anything put() wrote before this call is what the window starts with.
        auto w = std::make_unique<frmMain>(store());
        // The window must be shown because several tests check isVisible(), which stays false for
        // every child of a hidden window.
        w->show();
        return w;
    }
    // The temporary store is destroyed when put() returns, which saves the key before a later
    // open() reads it.
    void put(const QString &key, const QString &value)
    {
        auto s = store();
        writeSetting(*s, key, value);
    }
    // Passes "(absent)" as the fallback, so an expectation of QString() is met only by a key
    // stored with an empty value, not by a missing one.
    QString stored(const QString &key) { return readSetting(*store(), key, u"(absent)"_s); }

    template <typename T>
    static T *child(QWidget &w, const QString &name)
    {
        // A missing widget is reported as a non-fatal failure that names it, and the caller then
        // gets nullptr.
        T *found = w.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static void writeCacheFile(const QString &entry, const QString &rows)
    {
        // ASSERT_TRUE in a void helper only leaves the helper; the calling test carries on after a
        // failed write. The list entry is the file name without its ".cache2" extension.
        ASSERT_TRUE(SaveFileData(cacheFolder() + entry + u".cache2"_s, rows, true));
    }

    // googletest builds a new fixture for each test, so every test gets its own empty temporary
    // folder and settings file.
    QTemporaryDir m_dir;
};

TEST_F(MainWindowTest, StartsOnTheLoginFormWithItsFixedChoices)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), u"Bandwatch (South / East) 1.3"_s);
    EXPECT_EQ(child<ctlTabs>(*w, u"ctlTabs1"_s)->SelectedTab(), 1);
    EXPECT_EQ(child<ctlTabs>(*w, u"ctlPasswordVersion"_s)->SelectedTab(), 1);
    EXPECT_TRUE(child<QWidget>(*w, u"fraLoginInfo"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(*w, u"fraProcessing"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(*w, u"fraUseCacheData"_s)->isVisible());

    auto *sites = child<QComboBox>(*w, u"cmbSelfcaresite"_s);
    // Two sites are listed and none is chosen, so a check run straight after start-up stops at the
    // site prompt.
    EXPECT_EQ(sites->count(), 2);
    EXPECT_EQ(sites->currentIndex(), -1);

    auto *plans = child<QComboBox>(*w, u"cmbPlanType"_s);
    ASSERT_EQ(plans->count(), 3);
    EXPECT_EQ(plans->itemText(1), u"Limited Bandwidth with Night Unlimited"_s);
    EXPECT_EQ(plans->currentIndex(), 0);

    EXPECT_TRUE(child<QRadioButton>(*w, u"optBilledType_0"_s)->isChecked());
    auto *billed = child<QComboBox>(*w, u"cmbBilled"_s);
    // The billed list stays disabled while the first check option is selected;
    // BilledListFollowsTheCheckOption shows that the second option enables it.
    EXPECT_FALSE(billed->isEnabled());
    ASSERT_EQ(billed->count(), 10);
    EXPECT_EQ(billed->currentText(), u"Billed 1 - Latest"_s);
    EXPECT_EQ(billed->itemText(4), u"Billed 5"_s);
    EXPECT_EQ(billed->itemText(9), u"Billed 10 - oldest"_s);

    EXPECT_EQ(child<QLineEdit>(*w, u"txtPassword"_s)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(child<QCheckBox>(*w, u"chkEnableCache"_s)->isVisible());
    EXPECT_TRUE(child<QLabel>(*w, u"Label12"_s)->isVisible());
    // The report timer is idle at start-up with a 100 ms interval; CacheModeReportsTheChosenFile
    // shows that it runs after Show Usage.
    auto *timer = w->findChild<QTimer *>(u"Timer1"_s);
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);

    // The notice is three paragraphs separated by blank CR LF lines; the third must name the
    // download address.
    const QStringList notice =
        child<QLabel>(*w, u"lblPasswordWarning"_s)->text().split(u"\r\n\r\n"_s);
    ASSERT_EQ(notice.size(), 3);
    EXPECT_EQ(notice[0],
              u"If this software is not working, check if telvanta portal is working."_s);
    EXPECT_TRUE(notice[1].startsWith(u"This software fetches data from Telvanta site"_s));
    EXPECT_TRUE(notice[2].contains(downloadAddress()));
    EXPECT_TRUE(test::recorder().isEmpty());
}

TEST_F(MainWindowTest, AtItsSmallestEveryFieldIsStillInside)
{
    auto w = open();
    ASSERT_GT(w->minimumWidth(), 0);
    ASSERT_GT(w->minimumHeight(), 0);
    // Qt clamps a resize below the minimum to the minimum size, so the size must equal
    // minimumSize() exactly.
    w->resize(200, 150);
    EXPECT_EQ(w->size(), w->minimumSize());
    for (const QString &name :
         {u"cmbSelfcaresite"_s, u"txtUserName"_s, u"txtPassword"_s, u"chkSavePassword"_s,
          u"cmbPlanType"_s, u"txtPhoneNumber"_s, u"cmbBilled"_s, u"cmdCalculate"_s, u"cmdClose"_s,
          u"lblWebsite"_s}) {
        auto *field = child<QWidget>(*w, name);
        // mapTo turns the field's own origin into window coordinates; together with its size, this
        // must lie wholly inside the window's rectangle.
        const QRect inWindow(field->mapTo(w.get(), QPoint(0, 0)), field->size());
        EXPECT_TRUE(w->rect().contains(inWindow)) << name.toStdString();
    }
}

TEST_F(MainWindowTest, BilledListFollowsTheCheckOption)
{
    auto w = open();
    auto *billed = child<QComboBox>(*w, u"cmbBilled"_s);
    QTest::mouseClick(child<QRadioButton>(*w, u"optBilledType_1"_s), Qt::LeftButton);
    EXPECT_TRUE(billed->isEnabled());
    QTest::mouseClick(child<QRadioButton>(*w, u"optBilledType_0"_s), Qt::LeftButton);
    EXPECT_FALSE(billed->isEnabled());
}

TEST_F(MainWindowTest, EnableCacheShowsOnlyOnTheLoginSide)
{
    auto w = open();
    auto *tabs = child<ctlTabs>(*w, u"ctlTabs1"_s);
    auto *cache = child<QCheckBox>(*w, u"chkEnableCache"_s);
    auto *help = child<QLabel>(*w, u"Label12"_s);
    // Tab 2 is the cache side: the cache check box and its "?" label are hidden there and the
    // cache frame is shown.
    tabs->setSelectedTab(2);
    EXPECT_FALSE(cache->isVisible());
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(child<QWidget>(*w, u"fraUseCacheData"_s)->isVisible());
    tabs->setSelectedTab(1);
    EXPECT_TRUE(cache->isVisible());
    EXPECT_TRUE(help->isVisible());

    // The stored tab comes back at start-up, with the same rule.
    put(u"ctlTabs1.SelectedTab"_s, u"2"_s);
    auto again = open();
    EXPECT_EQ(child<ctlTabs>(*again, u"ctlTabs1"_s)->SelectedTab(), 2);
    EXPECT_FALSE(child<QCheckBox>(*again, u"chkEnableCache"_s)->isVisible());
}

TEST_F(MainWindowTest, QuestionMarkExplainsTheCache)
{
    auto w = open();
    // The signal is emitted directly rather than clicking, so the test does not depend on where
    // the link text is drawn.
    Q_EMIT child<QLabel>(*w, u"Label12"_s)->linkActivated(u"#"_s);
    ASSERT_EQ(test::recorder().messages().size(), 1);
    const Message &m = test::recorder().last();
    EXPECT_EQ(m.icon, MsgIcon::Information);
    EXPECT_EQ(m.title, QString());
    EXPECT_TRUE(m.text.startsWith(u"Enabling cache will save the usage records"_s));
    EXPECT_TRUE(m.text.endsWith(u"only newer records are retrieved when checking usage"_s));

    // From the keyboard: Tab from "Enable Cache" stops on the "?", Enter opens it.
    test::recorder().clear();
    // Keyboard focus and Tab moves only work in the active window, hence the activation before
    // setting focus.
    QApplication::setActiveWindow(w.get());
    child<QCheckBox>(*w, u"chkEnableCache"_s)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // This only holds if the "?" label accepts Tab focus and comes right after the check box in
    // the tab order.
    ASSERT_EQ(QApplication::focusWidget(), child<QLabel>(*w, u"Label12"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(test::recorder().messages().size(), 1);
    EXPECT_TRUE(test::recorder().last().text.startsWith(u"Enabling cache"_s));
}

// Every way the check command can stop before it starts a check: the message, its title and
// icon, and the list that gets the focus.
TEST_F(MainWindowTest, CheckCommandStopsWithItsMessages)
{
    struct Case
    {
        const char *what;
        int tab;
        // A null entry writes no file at all.
        const char *cacheEntry; // written as a file, then deleted when `deleted`
        bool deleted;
        QString text;
        QString title;
        const char *focus;
    };
    const Case cases[] = {
        {"no site chosen", 1, nullptr, false, selectSiteMessage(), u"Select selfcare site"_s,
         "cmbSelfcaresite"},
        {"no cache file",
         2,
         nullptr,
         false,
         u"Select one cache file to create report"_s,
         {},
         "cmbCacheFiles"},
        {"cache file deleted since the list was filled",
         2,
         "2009-04-unbilled-john",
         true,
         u"Selected cache file do not exist"_s,
         {},
         "cmbCacheFiles"},
    };
    // Each case gets an empty cache folder and a new window, because the window fills its cache
    // list when it opens.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(cacheFolder()).removeRecursively();
        // The file is written before open() so the list has it; in the deleted case it is removed
        // after open(), so the list still names a file that is gone.
        if (c.cacheEntry)
            writeCacheFile(QString::fromLatin1(c.cacheEntry), u"<TR></TR>"_s);
        auto w = open();
        QApplication::setActiveWindow(w.get());
        child<ctlTabs>(*w, u"ctlTabs1"_s)->setSelectedTab(c.tab);
        if (c.deleted)
            QFile::remove(cacheFolder() + QString::fromLatin1(c.cacheEntry) + u".cache2"_s);
        // Messages recorded during start-up are cleared, so the single expected message comes from
        // the check command.
        test::recorder().clear();

        w->cmdCalculate_Click();

        ASSERT_EQ(test::recorder().messages().size(), 1);
        EXPECT_EQ(test::recorder().last().text, c.text);
        EXPECT_EQ(test::recorder().last().title, c.title);
        EXPECT_EQ(test::recorder().last().icon, MsgIcon::Information);
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(*w, QString::fromLatin1(c.focus)));
        // A check that stops at validation never switches to the processing tab or starts Timer1.
        EXPECT_EQ(child<ctlTabs>(*w, u"ctlPasswordVersion"_s)->SelectedTab(), 1);
        EXPECT_FALSE(w->findChild<QTimer *>(u"Timer1"_s)->isActive());
        // The vanished file has left the list.
        if (c.deleted) {
            EXPECT_EQ(child<QComboBox>(*w, u"cmbCacheFiles"_s)->count(), 0);
        }
    }
}

// Enter in a box of the login form runs the check, as a click on its default button would; the
// main window is no dialog, so the button's default role alone does not do it.
TEST_F(MainWindowTest, EnterInALoginBoxRunsTheCheck)
{
    // A new window is used for each box; with no site chosen, Return must reach the site prompt,
    // which is identified by its title.
    for (const char *box : {"txtUserName", "txtPassword", "txtPhoneNumber"}) {
        SCOPED_TRACE(box);
        auto w = open();
        test::recorder().clear();
        QTest::keyClick(child<QLineEdit>(*w, QString::fromLatin1(box)), Qt::Key_Return);
        ASSERT_EQ(test::recorder().messages().size(), 1);
        EXPECT_EQ(test::recorder().last().title, u"Select selfcare site"_s);
    }
}

TEST_F(MainWindowTest, SitePromptNamesTheHostsOfTheList)
{
    // Two hosts are joined by "or"; three or more are separated by commas with "or" before the
    // last. Each host is quoted, and the text ends in a space.
    EXPECT_EQ(selectSiteMessage({u"a.example"_s, u"b.example"_s}),
              u"Please select your region's selfcare portal: 'a.example' or 'b.example'. "_s);
    EXPECT_EQ(selectSiteMessage({u"a"_s, u"b"_s, u"c:81"_s}),
              u"Please select your region's selfcare portal: 'a', 'b' or 'c:81'. "_s);
    EXPECT_EQ(selectSiteMessage({u"127.0.0.1:9"_s}),
              u"Please select your region's selfcare portal: '127.0.0.1:9'. "_s);
    // Called without arguments, the prompt uses the current host list.
    for (const QString &host : selfcareHosts())
        EXPECT_TRUE(selectSiteMessage().contains(host));
}

TEST_F(MainWindowTest, PortalCheckStartsOnTheProcessingTab)
{
    const QByteArray before = qgetenv("BANDWATCH_PORTAL_HOSTS");
    qputenv("BANDWATCH_PORTAL_HOSTS", "127.0.0.1:9");
    auto w = open();
    qputenv("BANDWATCH_PORTAL_HOSTS", before);
    child<QComboBox>(*w, u"cmbSelfcaresite"_s)->setCurrentIndex(0);
    child<QLineEdit>(*w, u"txtUserName"_s)->setText(u"john"_s);
    // A non-zero page state set beforehand shows that starting a check resets it to 0.
    w->checkFields().mlngPageState = 5;
    QTest::mouseClick(child<QPushButton>(*w, u"cmdCalculate"_s), Qt::LeftButton);
    EXPECT_EQ(child<ctlTabs>(*w, u"ctlPasswordVersion"_s)->SelectedTab(), 2);
    EXPECT_TRUE(child<QWidget>(*w, u"fraProcessing"_s)->isVisible());
    EXPECT_EQ(w->checkFields().mstrUserName, u"john"_s);
    EXPECT_EQ(w->checkFields().mlngPageState, 0);
    EXPECT_TRUE(w->portalBrowser().isVisible());
    EXPECT_TRUE(child<QPushButton>(*w, u"cmdCancel"_s)->isEnabled());
    // The progress text ends in the single ellipsis character U+2026, not three dots.
    EXPECT_EQ(child<QLabel>(*w, u"lblProgress"_s)->text(), u"Connecting to 127.0.0.1:9\u2026"_s);
    // Nothing listens there: the check ends with the message, and the window is ready again.
    EXPECT_TRUE(test::waitFor([&] { return !test::recorder().isEmpty(); }, 5000));
    // The browser keeps away from port 9 (a port of another service).
    EXPECT_TRUE(test::recorder().last().text.startsWith(
        u"Bandwatch cannot reach the portal 127.0.0.1:9: the browser does not connect to that "
        u"port"_s))
        << test::recorder().last().text.toStdString();
    EXPECT_EQ(child<ctlTabs>(*w, u"ctlPasswordVersion"_s)->SelectedTab(), 1);
    EXPECT_FALSE(child<QPushButton>(*w, u"cmdCancel"_s)->isEnabled());
    // The window is destroyed before the recorder is cleared, so nothing this test recorded is
    // left for the next one.
    w.reset();
    test::recorder().clear();
}

TEST_F(MainWindowTest, UnlimitedPlanClearsTheExclusionsAtEveryCheck)
{
    for (int plan : {0, 1, 2}) {
        SCOPED_TRACE(plan);
        auto w = open();
        child<QComboBox>(*w, u"cmbPlanType"_s)->setCurrentIndex(plan);
        MainDisplayFields &d = w->displayFields();
        // Every exclusion starts true and old chart data and rows are planted, so the check must
        // visibly set or clear each of them.
        d.mblnExcludeFree = d.mblnExcludeNonFree = d.mblnExcludeMixed = true;
        d.mstrChartData = u"old"_s;
        w->checkFields().mstrRows = u"old rows"_s;
        w->cmdCalculate_Click(); // stops at the site prompt, after the fields are set
        EXPECT_EQ(w->glngPlanType(), plan);
        // Plans 0 and 1 set all three exclusions and plan 2 clears them. For example, plan 2 gives
        // false, false, false, and the old chart data and rows are emptied for every plan.
        EXPECT_EQ(d.mblnExcludeFree, plan != 2);
        EXPECT_EQ(d.mblnExcludeNonFree, plan != 2);
        EXPECT_EQ(d.mblnExcludeMixed, plan != 2);
        EXPECT_EQ(d.mstrChartData, QString());
        EXPECT_EQ(w->checkFields().mstrRows, QString());
    }
}

TEST_F(MainWindowTest, CacheListHoldsTheCacheFilesNewestLastAndSelected)
{
    // Only month entries ending in ".cache2" are listed: "notes.txt" and "2009-05.cache" are left
    // out. The entries are sorted oldest first and the last one is selected.
    for (const char *name : {"2009-04-unbilled-john.cache2", "2009-03-billed-john.cache2",
                             "2008-12-unbilled-mary-ann.cache2", "notes.txt", "2009-05.cache"})
        ASSERT_TRUE(SaveFileData(cacheFolder() + QString::fromLatin1(name), u"x"_s, true));
    auto w = open();
    auto *list = child<QComboBox>(*w, u"cmbCacheFiles"_s);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->itemText(i));
    EXPECT_EQ(entries, (QStringList{u"2008-12-unbilled-mary-ann"_s, u"2009-03-billed-john"_s,
                                    u"2009-04-unbilled-john"_s}));
    EXPECT_EQ(list->currentIndex(), 2);

    // Reloading after the folder is gone leaves an empty list with no current index.
    QDir(cacheFolder()).removeRecursively();
    w->LoadCacheFileList();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->currentIndex(), -1);
}

TEST(CacheEntry, MonthKeyIsTheTextBeforeTheLastDash)
{
    EXPECT_EQ(monthKeyOfCacheEntry(u"2009-04-unbilled-john"_s), u"2009-04-unbilled"_s);
    // Only the last dash splits the entry, so a user name that contains a dash keeps part of it in
    // the key ("mary-ann" leaves "-mary"); an entry without a dash gives an empty key.
    EXPECT_EQ(monthKeyOfCacheEntry(u"2009-04-unbilled-mary-ann"_s), u"2009-04-unbilled-mary"_s);
    EXPECT_EQ(monthKeyOfCacheEntry(u"nodash"_s), QString());
}

TEST(SiteList, EnvironmentReplacesTheProvidersHosts)
{
    const QByteArray before = qgetenv("BANDWATCH_PORTAL_HOSTS");
    // Entries are split on commas and trimmed, and empty ones are dropped. A value holding only
    // blanks and commas falls back to the default hosts.
    qputenv("BANDWATCH_PORTAL_HOSTS", " 127.0.0.1:8080 ,, localhost:9 ");
    EXPECT_EQ(selfcareHosts(), (QStringList{u"127.0.0.1:8080"_s, u"localhost:9"_s}));
    qputenv("BANDWATCH_PORTAL_HOSTS", " , ");
    EXPECT_EQ(selfcareHosts(), defaultSelfcareHosts());
    // The variable is put back so the following tests see the environment they started with.
    qputenv("BANDWATCH_PORTAL_HOSTS", before);
}

// Cache mode reports a cached month without signing in: month key from the entry, the rows
// from the file, the result window opened by the timer.
TEST_F(MainWindowTest, CacheModeReportsTheChosenFile)
{
    // Two rows charged 1024 KB and 30 KB, so the report total checked below is 1054.
    const QString rows =
        u"<TR><TD>01-04-2009 10:00:00</TD><TD>01-04-2009 11:00:00</TD><TD>100</TD><TD>924</TD>"
        "<TD>1024</TD><TD>1024</TD></TR>"
        "<TR><TD>02-04-2009 09:00:00</TD><TD>02-04-2009 09:30:00</TD><TD>10</TD><TD>20</TD>"
        "<TD>30</TD><TD>30</TD></TR>"_s;
    writeCacheFile(u"2009-04-unbilled-john"_s, rows);
    auto w = open();
    child<ctlTabs>(*w, u"ctlTabs1"_s)->setSelectedTab(2);
    QString shown;
    qint64 total = -1;
    qsizetype browsers = -1;
    int rowsShown = -1;
    // The result window is read inside the reportReady slot; it is closed on a zero timer so that
    // the signal's emitter finishes first.
    QObject::connect(w.get(), &frmMain::reportReady, w.get(), [&] {
        frmResult &r = w->resultWindow();
        shown = r.reportDocument();
        total = r.lngTotalKB;
        // A report from the cache needs no browser: the web engine is not started for it.
        browsers = w->findChildren<QWebEngineView *>().size();
        rowsShown = r.reportView->model().rowCount();
        QTimer::singleShot(0, &r, [&r] { r.reject(); });
    });
    QTest::mouseClick(child<QPushButton>(*w, u"cmdShowUsage"_s), Qt::LeftButton);
    // The rows and the month key are already set when the click returns, before Timer1 opens the
    // result window.
    EXPECT_EQ(w->checkFields().mstrRows, rows);
    EXPECT_EQ(w->checkFields().mstrMonthKey, u"2009-04-unbilled"_s);
    EXPECT_TRUE(w->findChild<QTimer *>(u"Timer1"_s)->isActive());
    ASSERT_TRUE(test::waitFor([&] { return !shown.isEmpty(); }, 20000));
    EXPECT_TRUE(shown.contains(u"2009-04-unbilled<BR>All Records"_s));
    EXPECT_TRUE(shown.contains(u"02-04-2009 09:00:00"_s));
    EXPECT_EQ(total, 1054);
    EXPECT_EQ(browsers, 0);
    EXPECT_EQ(rowsShown, 2);
    // After the report, the window goes back to its first password tab on its own, within the
    // wait.
    EXPECT_TRUE(test::waitFor(
        [&] { return child<ctlTabs>(*w, u"ctlPasswordVersion"_s)->SelectedTab() == 1; }, 5000));
    EXPECT_TRUE(test::recorder().isEmpty()) << test::recorder().texts().join(u'|').toStdString();
}

// A month too large to read at once is read on a worker thread under a progress box: the rows
// arrive whole, and the box is gone once the result window opens.
TEST_F(MainWindowTest, LargeCachedMonthIsReadUnderAProgressBox)
{
    const QString row = u"<TR><TD>01-04-2009 10:00:00</TD><TD>01-04-2009 11:00:00</TD><TD>100</TD>"
                        "<TD>924</TD><TD>1024</TD><TD>1024</TD></TR>"_s;
    // 9 << 20 is 9437184 characters; dividing by the row length and adding one gives enough rows
    // to pass that size.
    const QString rows = row.repeated(qsizetype(9 << 20) / row.size() + 1);
    writeCacheFile(u"2009-04-unbilled-john"_s, rows);
    auto w = open();
    child<ctlTabs>(*w, u"ctlTabs1"_s)->setSelectedTab(2);
    bool shown = false;
    bool boxOpen = true;
    QObject::connect(w.get(), &frmMain::reportReady, w.get(), [&] {
        shown = true;
        boxOpen = false;
        // Any progress box that is still visible when reportReady fires sets boxOpen.
        for (QProgressDialog *box : w->findChildren<QProgressDialog *>())
            boxOpen = boxOpen || box->isVisible();
        QTimer::singleShot(0, w.get(), [&] { w->resultWindow().reject(); });
    });
    QTest::mouseClick(child<QPushButton>(*w, u"cmdShowUsage"_s), Qt::LeftButton);
    // The rows compare whole right after the click, so the click returns only once the worker read
    // is done.
    EXPECT_EQ(w->checkFields().mstrRows, rows);
    ASSERT_TRUE(test::waitFor([&] { return shown; }, 60000));
    EXPECT_FALSE(boxOpen);
    // Each row is charged 1024 KB, so the total is 1024 times the number of repeats.
    EXPECT_EQ(w->resultWindow().lngTotalKB, qint64(1024) * (rows.size() / row.size()));
    EXPECT_TRUE(test::recorder().isEmpty()) << test::recorder().texts().join(u'|').toStdString();
}

// Delete Month asks first and removes only the chosen file; a file whose extension is in
// capitals is listed, shown and deleted like the others; a line's month reads as such.
TEST_F(MainWindowTest, CacheTabDeletesTheChosenMonthAfterAsking)
{
    const QString row = u"<TR><TD>01-04-2009 10:00:00</TD><TD>01-04-2009 11:00:00</TD><TD>1</TD>"
                        "<TD>2</TD><TD>3</TD><TD>3</TD></TR>"_s;
    writeCacheFile(u"2009-03-unbilled-john"_s, row);
    // The second entry has a phone line after '@' and a capital extension; it is still listed, and
    // as the newest it is selected.
    ASSERT_TRUE(SaveFileData(cacheFolder() + u"2009-04-unbilled@0471-john.CACHE2"_s, row, true));
    auto w = open();
    child<ctlTabs>(*w, u"ctlTabs1"_s)->setSelectedTab(2);
    auto *list = child<QComboBox>(*w, u"cmbCacheFiles"_s);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), u"2009-04-unbilled@0471-john"_s);

    bool shown = false;
    QObject::connect(w.get(), &frmMain::reportReady, w.get(), [&] {
        shown = true;
        QTimer::singleShot(0, w.get(), [&] { w->resultWindow().reject(); });
    });
    QTest::mouseClick(child<QPushButton>(*w, u"cmdShowUsage"_s), Qt::LeftButton);
    EXPECT_EQ(w->checkFields().mstrRows, row);
    // The key keeps the text before the last dash and shows the '@' as a space:
    // "2009-04-unbilled@0471-john" gives "2009-04-unbilled 0471".
    EXPECT_EQ(w->checkFields().mstrMonthKey, u"2009-04-unbilled 0471"_s);
    ASSERT_TRUE(test::waitFor([&] { return shown; }, 20000));
    EXPECT_TRUE(test::recorder().isEmpty()) << test::recorder().texts().join(u'|').toStdString();

    auto *remove = child<QPushButton>(*w, u"cmdDeleteCache"_s);
    // A queued answer is consumed by the next question box, so No here must leave both files and
    // the list untouched.
    test::recorder().queueAnswer(MsgAnswer::No);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_EQ(test::recorder().messages().size(), 1);
    EXPECT_EQ(test::recorder().last().title, u"Delete cached month"_s);
    EXPECT_EQ(test::recorder().last().buttons, MsgButtons::YesNo);
    // The question defaults to No, so pressing Enter at it keeps the file.
    EXPECT_EQ(test::recorder().last().defaultButton, MsgAnswer::No);
    EXPECT_TRUE(test::recorder().last().text.contains(u"2009-04-unbilled@0471-john"_s));
    EXPECT_EQ(list->count(), 2);

    test::recorder().queueAnswer(MsgAnswer::Yes);
    QTest::mouseClick(remove, Qt::LeftButton);
    // Yes removes only the selected file, even with its capital extension, and the list then
    // selects the remaining month.
    EXPECT_EQ(QDir(cacheFolder()).entryList(QDir::Files),
              QStringList{u"2009-03-unbilled-john.cache2"_s});
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), u"2009-03-unbilled-john"_s);
}

// The History tab of a cached month lists the user's months; opening one shows its report in the
// same result window, with the pace of that (billed, so complete) month.
TEST_F(MainWindowTest, HistoryTabOpensAnotherCachedMonth)
{
    writeCacheFile(u"2009-04-unbilled-john"_s,
                   u"<TR><TD>01-04-2009 10:00:00</TD><TD>01-04-2009 11:00:00</TD><TD>0</TD>"
                   "<TD>1024</TD><TD>1024</TD><TD>1024</TD></TR>"_s);
    writeCacheFile(u"2009-03-billed-john"_s,
                   u"<TR><TD>05-03-2009 10:00:00</TD><TD>05-03-2009 11:00:00</TD><TD>0</TD>"
                   "<TD>2048</TD><TD>2048</TD><TD>2048</TD></TR>"_s);
    auto w = open();
    child<ctlTabs>(*w, u"ctlTabs1"_s)->setSelectedTab(2);
    int historyRows = -1;
    qint64 totalAfterOpening = -1;
    std::optional<Pace> paceAfterOpening;
    bool done = false;
    QObject::connect(w.get(), &frmMain::reportReady, w.get(), [&] {
        QTimer::singleShot(0, w.get(), [&] {
            frmResult &r = w->resultWindow();
            auto *plans = r.findChild<QComboBox *>(u"cmbPlans"_s);
            // The plan is picked by the end of its text, because the list text may carry a prefix.
            plans->setCurrentIndex(plans->findText(u"BBG 250"_s, Qt::MatchEndsWith));
            r.findChild<ctlTabs *>(u"ctlTabs1"_s)->setSelectedTab(4);
            QTableWidget *table = r.historyPage().table();
            historyRows = table->rowCount();
            table->setFocus();
            // Row 1 of the two history rows is the March month, as the month key and total checked
            // afterwards show.
            table->setCurrentCell(1, 0);
            // Return opens the month in the same result window before the key press returns, so
            // the total and pace read on the next lines are already March's.
            QTest::keyClick(table, Qt::Key_Return);
            totalAfterOpening = r.lngTotalKB;
            paceAfterOpening = r.summaryPage().paceFrame().pace();
            done = true;
            r.reject();
        });
    });
    // With the cache tab selected, the check command reports the selected cache file instead of
    // signing in.
    w->cmdCalculate_Click();
    ASSERT_TRUE(test::waitFor([&] { return done; }, 20000));
    EXPECT_EQ(historyRows, 2);
    EXPECT_EQ(totalAfterOpening, 2048);
    EXPECT_EQ(w->checkFields().mstrMonthKey, u"2009-03-billed"_s);
    EXPECT_EQ(w->reportEntry().billType, u"billed"_s);
    ASSERT_TRUE(paceAfterOpening.has_value());
    EXPECT_EQ(paceAfterOpening->month, QDate(2009, 3, 1));
    // A billed month counts all 31 days of March as elapsed; 2048 KB is 2 MB.
    EXPECT_EQ(paceAfterOpening->elapsedDays, 31);
    EXPECT_DOUBLE_EQ(paceAfterOpening->usedMB, 2);
    EXPECT_TRUE(test::recorder().isEmpty()) << test::recorder().texts().join(u'|').toStdString();
}

// A row the report cannot read ends the build with the reason, in a box with only OK and no
// title, with the pointer back to normal; the result window still opens.
TEST_F(MainWindowTest, AReportThatCannotBeBuiltSaysWhyAndStillOpens)
{
    // "lots" in the total column is the cell the report cannot read.
    writeCacheFile(u"2009-04-unbilled-john"_s,
                   u"<TR><TD>01-04-2009 10:00:00</TD><TD>01-04-2009 11:00:00</TD><TD>1</TD>"
                   "<TD>2</TD><TD>lots</TD><TD>3</TD></TR>"_s);
    auto w = open();
    child<ctlTabs>(*w, u"ctlTabs1"_s)->setSelectedTab(2);
    bool opened = false;
    bool busyPointerAfterwards = true;
    QObject::connect(w.get(), &frmMain::reportReady, w.get(), [&] {
        opened = true;
        // A non-null override cursor at report time would mean the busy pointer was never
        // restored.
        busyPointerAfterwards = QApplication::overrideCursor() != nullptr;
        QTimer::singleShot(0, w.get(), [&] { w->resultWindow().reject(); });
    });
    w->cmdCalculate_Click();
    ASSERT_TRUE(test::waitFor([&] { return opened; }, 20000));
    ASSERT_EQ(test::recorder().messages().size(), 1);
    const Message &m = test::recorder().last();
    EXPECT_FALSE(m.text.isEmpty());
    EXPECT_EQ(m.title, QString());
    EXPECT_EQ(m.buttons, MsgButtons::Ok);
    EXPECT_FALSE(busyPointerAfterwards);
}

// ---- Settings kept between runs ------------------------------------------------------------

TEST_F(MainWindowTest, FirstRunShowsTheDefaultsAndClosingStoresThem)
{
    {
        auto w = open();
        EXPECT_EQ(child<QLineEdit>(*w, u"txtUserName"_s)->text(), QString());
        EXPECT_FALSE(child<QCheckBox>(*w, u"chkSavePassword"_s)->isChecked());
        EXPECT_FALSE(child<QCheckBox>(*w, u"chkEnableCache"_s)->isChecked());
        const MainDisplayFields &d = w->displayFields();
        EXPECT_TRUE(d.mblnExcludeFree);
        EXPECT_FALSE(d.mblnExcludeNonFree);
        EXPECT_EQ(d.mlngColorBackFree, 14811105u);
        EXPECT_EQ(d.mlngChartColorNonFree, 9671679u);
        // Closing the window is what writes the settings that the checks below read.
        w->close();
    }
    EXPECT_EQ(stored(u"mblnExcludeFree"_s), u"True"_s);
    // The key is stored under this exact spelling, trailing space included.
    EXPECT_EQ(stored(u"mblnCachingEnabled "_s), u"False"_s);
    // -1 is the stored form of "no site chosen".
    EXPECT_EQ(stored(u"Selfcaresite"_s), u"-1"_s);
    EXPECT_EQ(stored(u"ctlTabs1.SelectedTab"_s), u"1"_s);
    EXPECT_EQ(stored(u"WindowState"_s), u"0"_s);
    // The password key is stored, but empty, when saving the password is off.
    EXPECT_EQ(stored(u"txtPassword"_s), QString());
}

TEST_F(MainWindowTest, EntriesChoicesAndPlaceComeBack)
{
    QRect place;
    {
        auto w = open();
        child<QLineEdit>(*w, u"txtUserName"_s)->setText(u"john"_s);
        child<QLineEdit>(*w, u"txtPhoneNumber"_s)->setText(u"04712345678"_s);
        // Letters equal to the password key's give NUL characters once enciphered.
        child<QLineEdit>(*w, u"txtPassword"_s)->setText(u"qzkv!"_s);
        child<QCheckBox>(*w, u"chkSavePassword"_s)->setChecked(true);
        child<QCheckBox>(*w, u"chkEnableCache"_s)->setChecked(true);
        child<QComboBox>(*w, u"cmbPlanType"_s)->setCurrentIndex(1);
        child<QComboBox>(*w, u"cmbSelfcaresite"_s)->setCurrentIndex(1);
        w->displayFields().mlngColorMixed = 0x00336699;
        // setGeometry places the inner area, while pos() reports the frame; the restored window
        // must match both values recorded here.
        w->setGeometry(120, 140, 700, 640);
        place = QRect(w->pos(), w->size()); // frame position, inner size
        w->close();
    }
    // With remembering on, the enciphered password goes to txtPasswordnew and the plain key stays
    // empty.
    EXPECT_TRUE(stored(u"txtPasswordnew"_s).startsWith(QString(4, QChar(0))));
    EXPECT_EQ(stored(u"txtPassword"_s), QString());
    auto w = open();
    EXPECT_EQ(child<QLineEdit>(*w, u"txtUserName"_s)->text(), u"john"_s);
    EXPECT_EQ(child<QLineEdit>(*w, u"txtPhoneNumber"_s)->text(), u"04712345678"_s);
    EXPECT_EQ(child<QLineEdit>(*w, u"txtPassword"_s)->text(), u"qzkv!"_s);
    EXPECT_TRUE(child<QCheckBox>(*w, u"chkSavePassword"_s)->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*w, u"chkEnableCache"_s)->isChecked());
    EXPECT_EQ(child<QComboBox>(*w, u"cmbPlanType"_s)->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(*w, u"cmbSelfcaresite"_s)->currentIndex(), 1);
    EXPECT_EQ(w->displayFields().mlngColorMixed, 0x00336699u);
    EXPECT_EQ(w->size(), place.size());
    EXPECT_EQ(w->pos(), place.topLeft());
}

TEST_F(MainWindowTest, UncheckedRememberPasswordForgetsIt)
{
    // Settings as an earlier run would leave them: an enciphered password with remembering on.
    put(u"txtPasswordnew"_s, encipherPassword(u"old"_s));
    put(u"chkSavePassword"_s, u"1"_s);
    {
        auto w = open();
        EXPECT_EQ(child<QLineEdit>(*w, u"txtPassword"_s)->text(), u"old"_s);
        // Unchecking before closing must erase the enciphered value, so the next start shows an
        // empty box.
        child<QCheckBox>(*w, u"chkSavePassword"_s)->setChecked(false);
        w->close();
    }
    EXPECT_EQ(stored(u"txtPasswordnew"_s), QString());
    EXPECT_EQ(stored(u"txtPassword"_s), QString());
    auto w = open();
    EXPECT_EQ(child<QLineEdit>(*w, u"txtPassword"_s)->text(), QString());
}

// A keyring in memory that answers on the event loop, as the desktop's does.
class MemoryKeyring final : public SecretStore
{
public:
    QMap<QString, QString> entries;

    // The reply is built at once and copied into the timer, so later changes to the map do not
    // alter an answer already given.
    void read(const QString &account, QObject *context, Done done) override
    {
        SecretReply reply{SecretReply::NotFound, {}, {}};
        if (entries.contains(account))
            reply = {SecretReply::Done, entries.value(account), {}};
        // The answer comes 5 ms later on the event loop; if the context object is destroyed first,
        // Qt drops the timer and done is never called.
        QTimer::singleShot(5, context, [reply, done] { done(reply); });
    }
    void write(const QString &account, const QString &secret, QObject *context, Done done) override
    {
        // The write takes effect at once, and only its confirmation is delayed.
        entries.insert(account, secret);
        QTimer::singleShot(5, context, [done] { done({SecretReply::Done, {}, {}}); });
    }
    void remove(const QString &account, QObject *context, Done done) override
    {
        entries.remove(account);
        QTimer::singleShot(5, context, [done] { done({SecretReply::Done, {}, {}}); });
    }
};

TEST_F(MainWindowTest, WithAKeyringTheRememberedPasswordLeavesTheSettingsFile)
{
    MemoryKeyring keyring;
    // The secret store is process-wide; the test resets it to null at its end so later tests run
    // without a keyring.
    setSecretStore(&keyring);
    // An older version's settings: the password enciphered in the file.
    put(u"txtUserName"_s, u"john"_s);
    put(u"txtPasswordnew"_s, encipherPassword(u"old"_s));
    put(u"chkSavePassword"_s, u"1"_s);
    {
        auto w = open();
        auto *place = child<QLabel>(*w, u"lblPasswordPlace"_s);
        EXPECT_EQ(child<QLineEdit>(*w, u"txtPassword"_s)->text(), u"old"_s);
        // The label changes only after the keyring answers, hence the wait rather than an
        // immediate check.
        EXPECT_TRUE(
            test::waitFor([&] { return place->text().contains(u"desktop keyring."_s); }, 5000))
            << place->text().toStdString();
        w->close();
    }
    // After the move, the file keeps only the remember flag and the keyring holds the password
    // under the user name.
    EXPECT_EQ(stored(u"txtPasswordnew"_s), QString());
    EXPECT_EQ(stored(u"chkSavePassword"_s), u"1"_s);
    EXPECT_EQ(keyring.entries.value(u"john"_s), u"old"_s);
    {
        // The next start fills the box from the keyring.
        auto w = open();
        auto *password = child<QLineEdit>(*w, u"txtPassword"_s);
        // The box is filled asynchronously from the keyring, not from the settings file.
        EXPECT_TRUE(test::waitFor([&] { return password->text() == u"old"_s; }, 5000));
        child<QCheckBox>(*w, u"chkSavePassword"_s)->setChecked(false);
        w->close();
    }
    // Unchecking remember and closing removes the keyring entry as well.
    EXPECT_TRUE(keyring.entries.isEmpty());
    EXPECT_EQ(stored(u"txtPasswordnew"_s), QString());
    setSecretStore(nullptr);
}

TEST_F(MainWindowTest, WithoutAKeyringTheWindowSaysTheSettingsFileKeepsThePassword)
{
    auto w = open();
    // No secret store is set here, so the label says that the settings file keeps the password.
    EXPECT_TRUE(child<QLabel>(*w, u"lblPasswordPlace"_s)
                    ->text()
                    .startsWith(u"No desktop keyring: a remembered password is kept enciphered"_s));
}

TEST_F(MainWindowTest, ClosingWhileMinimisedKeepsThePreviousPlace)
{
    // A previous place and a minimised state stored in earlier settings.
    put(u"Left"_s, u"1500"_s);
    put(u"Top"_s, u"1800"_s);
    put(u"Width"_s, u"9600"_s);
    put(u"Height"_s, u"9000"_s);
    put(u"WindowState"_s, u"2"_s);
    {
        auto w = open();
        w->setGeometry(300, 300, 500, 500);
        w->showMinimized();
        ASSERT_TRUE(test::waitFor([&] { return w->isMinimized(); }, 5000));
        // Closing while minimised must leave the stored place and state as they were, not store
        // the minimised geometry.
        w->close();
    }
    EXPECT_EQ(stored(u"Left"_s), u"1500"_s);
    EXPECT_EQ(stored(u"Width"_s), u"9600"_s);
    EXPECT_EQ(stored(u"WindowState"_s), u"2"_s);
}

TEST_F(MainWindowTest, AStoredPlaceOffEveryScreenIsBroughtBack)
{
    // A position far off any screen must be moved so that the frame meets the available area and
    // the top is not above it.
    put(u"Left"_s, u"-300000"_s);
    put(u"Top"_s, u"-300000"_s);
    auto w = open();
    const QRect area = w->screen()->availableGeometry();
    EXPECT_TRUE(area.intersects(w->frameGeometry()));
    EXPECT_GE(w->y(), area.top());
}

TEST_F(MainWindowTest, ABadStoredValueFallsBackAndTheStartUpGoesOn)
{
    // The cache file's content is never read here; it only has to appear in the list.
    writeCacheFile(u"2009-04-unbilled-john"_s, u"x"_s);
    put(u"txtUserName"_s, u"john"_s);
    put(u"mlngColorBackMixed"_s, u"light blue"_s);
    put(u"mlngColorMixed"_s, u"3355443"_s);
    put(u"PlanType"_s, u"2"_s);
    put(u"Selfcaresite"_s, u"1"_s);
    put(u"ctlTabs1.SelectedTab"_s, u"2"_s);
    {
        auto w = open();
        // Exactly one message, with OK only and no title, names both the bad key and its value.
        ASSERT_EQ(test::recorder().messages().size(), 1);
        const Message &m = test::recorder().last();
        EXPECT_TRUE(m.text.contains(u"mlngColorBackMixed"_s));
        EXPECT_TRUE(m.text.contains(u"light blue"_s));
        EXPECT_EQ(m.title, QString());
        EXPECT_EQ(m.buttons, MsgButtons::Ok);
        // The bad key has its default; the keys after it and the rest of the start-up are
        // applied.
        EXPECT_EQ(w->displayFields().mlngColorBackMixed, 15790305u);
        EXPECT_EQ(w->displayFields().mlngColorMixed, 3355443u);
        EXPECT_EQ(child<QLineEdit>(*w, u"txtUserName"_s)->text(), u"john"_s);
        EXPECT_EQ(child<QComboBox>(*w, u"cmbPlanType"_s)->currentIndex(), 2);
        EXPECT_EQ(child<QComboBox>(*w, u"cmbSelfcaresite"_s)->currentIndex(), 1);
        EXPECT_EQ(child<ctlTabs>(*w, u"ctlTabs1"_s)->SelectedTab(), 2);
        EXPECT_NE(child<QLabel>(*w, u"lblPasswordWarning"_s)->text(), QString());
        EXPECT_EQ(child<QComboBox>(*w, u"cmbCacheFiles"_s)->count(), 1);
        w->close();
    }
    // Closing keeps the user's values; only the bad one is replaced, by its default.
    EXPECT_EQ(stored(u"mlngColorBackMixed"_s), u"15790305"_s);
    EXPECT_EQ(stored(u"mlngColorMixed"_s), u"3355443"_s);
    EXPECT_EQ(stored(u"PlanType"_s), u"2"_s);
    EXPECT_EQ(stored(u"Selfcaresite"_s), u"1"_s);
    EXPECT_EQ(stored(u"ctlTabs1.SelectedTab"_s), u"2"_s);
}

TEST_F(MainWindowTest, AStoredSizeIsBroughtWithinTheScreen)
{
    struct Case
    {
        const char *width;
        const char *height;
    };
    // Each case opens a new window after rewriting the place; the window from the previous case is
    // destroyed at the end of its iteration.
    for (const Case &c : {Case{"1e30", "9000"}, Case{"0", "0"}, Case{"-5000", "1e30"}}) {
        SCOPED_TRACE(c.width);
        put(u"Width"_s, QString::fromLatin1(c.width));
        put(u"Height"_s, QString::fromLatin1(c.height));
        put(u"Left"_s, u"300"_s);
        put(u"Top"_s, u"300"_s);
        auto w = open();
        const QRect area = w->screen()->availableGeometry();
        EXPECT_LE(w->width(), area.width());
        EXPECT_LE(w->height(), area.height());
        // Sizes that are too large, zero or negative all end between 100 pixels and the available
        // screen size, and none of them produces a message.
        EXPECT_GE(w->width(), 100);
        EXPECT_GE(w->height(), 100);
        EXPECT_TRUE(area.intersects(w->frameGeometry()));
        EXPECT_TRUE(test::recorder().isEmpty());
    }
}

} // namespace
