// The whole program: the real main window and browsers against the portal simulator. A user types
// the demo account and checks the month; the report the result window shows holds the portal's
// rows, totals and daily totals. Then the same month comes from the cache, without the portal.
#include "cachefiles.h"
#include "clock.h"
#include "ctltabs.h"
#include "frmmain.h"
#include "frmresult.h"
#include "mainwindowtext.h"
#include "portalsim.h"
#include "reportview.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <iostream>

using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPhone = u"04712345678"_s;

// One month of the demo account, oldest first; with two rows a page the log has three pages.
QList<portalsim::UsageRecord> marchRecords()
{
    const auto rec = [](const char *from, const char *to, int up, int down, int total,
                        int charged) {
        return portalsim::UsageRecord{{QString::fromLatin1(from), QString::fromLatin1(to),
                                       QString::number(up), QString::number(down),
                                       QString::number(total), QString::number(charged)}};
    };
    return {
        rec("01-03-2009 10:00:00", "01-03-2009 11:00:00", 100, 900, 1000, 1000),
        rec("01-03-2009 23:00:00", "02-03-2009 01:00:00", 50, 450, 500, 500),
        rec("02-03-2009 09:30:00", "02-03-2009 10:30:00", 48, 2000, 2048, 2048),
        rec("14-03-2009 07:00:00", "14-03-2009 07:45:00", 24, 1000, 1024, 1024),
        rec("14-03-2009 20:00:00", "14-03-2009 21:00:00", 10, 20, 30, 30),
    };
}

// Runs the check command and returns the document of the result window that it opens (in lower
// case, as a browser would give its markup back); the rows its Report tab shows must be the
// document's rows.
QString checkAndRead(frmMain &window, QPushButton *button)
{
    QString html;
    auto connection = QObject::connect(&window, &frmMain::reportReady, &window, [&] {
        QTimer::singleShot(0, &window, [&] {
            frmResult &result = window.resultWindow();
            html = result.reportDocument().toLower();
            const ReportTable *shown = result.reportView->model().table();
            EXPECT_TRUE(shown && shown->rowCount() == html.count(u"usagetype="_s));
            result.reject();
        });
    });
    QTest::mouseClick(button, Qt::LeftButton);
    for (int waited = 0; html.isEmpty() && waited < 180000; waited += 50)
        QTest::qWait(50);
    QObject::disconnect(connection);
    return html;
}

int occurrences(const QString &text, const QString &what)
{
    return static_cast<int>(text.count(what, Qt::CaseInsensitive));
}

// What the report must show of the month above under the "Limited Bandwidth" plan.
void expectMarchReport(const QString &html, const QString &monthKey)
{
    SCOPED_TRACE(monthKey.toStdString());
    EXPECT_EQ(occurrences(html, monthKey + u"<br>All Records"_s), 2);
    // Totals: 4602 KB of charged bandwidth.
    EXPECT_TRUE(html.contains(u">4602</td>"_s));
    EXPECT_TRUE(html.contains(u">4.494</td>"_s));
    EXPECT_TRUE(html.contains(u">0.004</td>"_s));
    // Every record, newest first, all non-free under this plan.
    for (const auto &record : marchRecords())
        EXPECT_TRUE(html.contains(u">"_s + record.cells[0] + u"</td>"_s))
            << record.cells[0].toStdString();
    EXPECT_LT(html.indexOf(u"14-03-2009 20:00:00"_s), html.indexOf(u"01-03-2009 10:00:00"_s));
    EXPECT_EQ(occurrences(html, u"usagetype=\"nonfree\""_s), 5);
    // One daily-total cell per day, spanning that day's rows.
    EXPECT_EQ(occurrences(html, u"class=\"dailytotal\""_s), 3);
    const QString lower = html.toLower();
    EXPECT_TRUE(lower.contains(u"<b><u>01-03-2009</u></b><br>1500 kb<br>1.46 mb"_s));
    EXPECT_TRUE(lower.contains(u"<b><u>02-03-2009</u></b><br>2048 kb<br>2.00 mb"_s));
    EXPECT_TRUE(lower.contains(u"<b><u>14-03-2009</u></b><br>1054 kb<br>1.03 mb"_s));
    EXPECT_EQ(occurrences(html, u"rowspan=\"2\" align=\"middle\""_s), 2);
    EXPECT_EQ(occurrences(html, u"rowspan=\"1\" align=\"middle\""_s), 1);
}

TEST(EndToEnd, PortalCheckThenTheSameMonthFromTheCache)
{
    test::recorder().clear();
    QDir(cacheFolder()).removeRecursively();
    FixedClock clock(QDateTime(QDate(2009, 3, 15), QTime(12, 0)));
    setClock(&clock);

    portalsim::SimConfig config;
    config.today = QDate(2009, 3, 15);
    config.pageSize = 2;
    portalsim::SimAccount demo;
    demo.userId = u"demo"_s;
    demo.password = u"demo123"_s;
    demo.phones = {kPhone};
    demo.records.insert(portalsim::recordsKey(kPhone, u"2009-03"_s), marchRecords());
    config.accounts = {demo};
    auto sim = std::make_unique<portalsim::PortalSimulator>(config);
    ASSERT_TRUE(sim->start());
    qputenv("BANDWATCH_PORTAL_HOSTS", sim->hostAndPort().toUtf8());

    QTemporaryDir dir;
    frmMain window(
        std::make_unique<QSettings>(dir.filePath(u"bandwatch.conf"_s), QSettings::IniFormat));
    window.show();
    window.createBrowsers();

    auto *site = window.findChild<QComboBox *>(u"cmbSelfcaresite"_s);
    ASSERT_EQ(site->count(), 1);
    site->setCurrentIndex(0);
    QTest::keyClicks(window.findChild<QLineEdit *>(u"txtUserName"_s), u"demo"_s);
    QTest::keyClicks(window.findChild<QLineEdit *>(u"txtPassword"_s), u"demo123"_s);
    QTest::keyClicks(window.findChild<QLineEdit *>(u"txtPhoneNumber"_s), kPhone);
    window.findChild<QCheckBox *>(u"chkEnableCache"_s)->setChecked(true);

    int succeeded = 0; // what tells the tray that the person has checked
    QObject::connect(&window, &frmMain::portalCheckSucceeded, &window, [&] { ++succeeded; });
    const QString fromPortal =
        checkAndRead(window, window.findChild<QPushButton *>(u"cmdCalculate"_s));
    expectMarchReport(fromPortal, u"2009-03"_s);
    EXPECT_EQ(succeeded, 1);
    EXPECT_GE(sim->logPagesServed(), 3);
    // Checked with a phone number: that line's own file.
    const QString cacheName = u"2009-03-unbilled@"_s + kPhone + u"-demo"_s;
    EXPECT_TRUE(QFileInfo::exists(cacheFolder() + cacheName + u".cache2"_s));
    EXPECT_EQ(window.findChild<ctlTabs *>(u"ctlPasswordVersion"_s)->SelectedTab(), 1);
    EXPECT_TRUE(test::recorder().isEmpty()) << test::recorder().texts().join(u'|').toStdString();

    // A check stopped by its site prompt while an earlier one still walks the portal: the
    // earlier walk neither reports nor writes a cache file with the emptied fields.
    const QString cacheFile = cacheFolder() + cacheName + u".cache2"_s;
    const QString cached = ReadFileData(cacheFile, true);
    int reports = 0;
    auto counting = QObject::connect(&window, &frmMain::reportReady, &window, [&] {
        ++reports;
        QTimer::singleShot(0, &window, [&] { window.resultWindow().reject(); });
    });
    QTest::mouseClick(window.findChild<QPushButton *>(u"cmdCalculate"_s), Qt::LeftButton);
    QTest::qWait(300);
    site->setCurrentIndex(-1);
    QTest::mouseClick(window.findChild<QPushButton *>(u"cmdCalculate"_s), Qt::LeftButton);
    QTest::qWait(4000);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(test::recorder().texts().join(u" | "_s), selectSiteMessage());
    EXPECT_EQ(QDir(cacheFolder()).entryList(QDir::Files).join(u", "_s), cacheName + u".cache2"_s);
    EXPECT_EQ(ReadFileData(cacheFile, true), cached);
    QObject::disconnect(counting);
    test::recorder().clear();

    // The same month again, from the cache, with the portal gone.
    sim.reset();
    window.findChild<ctlTabs *>(u"ctlTabs1"_s)->setSelectedTab(2);
    auto *entries = window.findChild<QComboBox *>(u"cmbCacheFiles"_s);
    ASSERT_EQ(entries->currentText(), cacheName);
    const QString fromCache =
        checkAndRead(window, window.findChild<QPushButton *>(u"cmdShowUsage"_s));
    expectMarchReport(fromCache, u"2009-03-unbilled "_s + kPhone);
    EXPECT_TRUE(test::recorder().isEmpty()) << test::recorder().texts().join(u'|').toStdString();

    setClock(nullptr);
}

// The window around a check that fails or is cancelled: the message, no cache file, the window
// ready again at once, and a good check after it. The times from "portal not listening" to the
// message and from Cancel to the ready window are printed as figures, not asserted.
TEST(EndToEnd, FailedAndCancelledChecksLeaveTheWindowReady)
{
    test::recorder().clear();
    QDir(cacheFolder()).removeRecursively();
    FixedClock clock(QDateTime(QDate(2009, 3, 15), QTime(12, 0)));
    setClock(&clock);

    portalsim::SimConfig config = portalsim::demoConfig(QDate(2009, 3, 15));
    config.pageSize = 1;
    auto sim = std::make_unique<portalsim::PortalSimulator>(config);
    ASSERT_TRUE(sim->start());
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString dead = u"127.0.0.1:"_s + QString::number(probe.serverPort());
    probe.close();
    qputenv("BANDWATCH_PORTAL_HOSTS", (dead + u',' + sim->hostAndPort()).toUtf8());

    QTemporaryDir dir;
    frmMain window(
        std::make_unique<QSettings>(dir.filePath(u"bandwatch.conf"_s), QSettings::IniFormat));
    window.show();
    window.createBrowsers();
    auto *site = window.findChild<QComboBox *>(u"cmbSelfcaresite"_s);
    auto *calculate = window.findChild<QPushButton *>(u"cmdCalculate"_s);
    auto *cancel = window.findChild<QPushButton *>(u"cmdCancel"_s);
    auto *tabs = window.findChild<ctlTabs *>(u"ctlPasswordVersion"_s);
    QTest::keyClicks(window.findChild<QLineEdit *>(u"txtUserName"_s), u"demo"_s);
    QTest::keyClicks(window.findChild<QLineEdit *>(u"txtPassword"_s), u"demo123"_s);
    window.findChild<QCheckBox *>(u"chkEnableCache"_s)->setChecked(true);
    const auto ready = [&] {
        return tabs->SelectedTab() == 1 && !cancel->isEnabled();
    };

    // Nothing listens at the first site.
    site->setCurrentIndex(0);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(calculate, Qt::LeftButton);
    for (int waited = 0; test::recorder().isEmpty() && waited < 30000; waited += 5)
        QTest::qWait(5);
    const qint64 notListeningMs = timer.elapsed();
    ASSERT_EQ(test::recorder().messages().size(), 1);
    EXPECT_TRUE(test::recorder().last().text.startsWith(u"Bandwatch cannot reach the portal "_s +
                                                        dead + u": the connection was refused"_s));
    EXPECT_TRUE(ready());
    test::recorder().clear();

    // Cancel while the log is read, page by page.
    site->setCurrentIndex(1);
    QTest::mouseClick(calculate, Qt::LeftButton);
    auto *progress = window.findChild<QLabel *>(u"lblProgress"_s);
    for (int waited = 0; !progress->text().startsWith(u"Reading page 4 "_s) && waited < 60000;
         waited += 5)
        QTest::qWait(5);
    ASSERT_TRUE(progress->text().startsWith(u"Reading page 4 "_s))
        << progress->text().toStdString();
    EXPECT_TRUE(cancel->isEnabled());
    timer.restart();
    QTest::mouseClick(cancel, Qt::LeftButton);
    for (int waited = 0; !ready() && waited < 30000; waited += 1)
        QTest::qWait(1);
    const qint64 cancelMs = timer.elapsed();
    EXPECT_TRUE(ready());
    EXPECT_EQ(progress->text(), u"The check was cancelled."_s);
    QTest::qWait(500);
    EXPECT_TRUE(test::recorder().isEmpty()) << test::recorder().texts().join(u'|').toStdString();
    EXPECT_TRUE(QDir(cacheFolder()).entryList(QDir::Files).isEmpty());

    // And the next check runs to its report.
    sim->setPageSize(50);
    const QString html = checkAndRead(window, calculate);
    EXPECT_TRUE(html.contains(u"detail listing"_s)); // the text is lower-cased
    EXPECT_EQ(QDir(cacheFolder()).entryList(QDir::Files),
              QStringList{u"2009-03-unbilled-demo.cache2"_s});
    EXPECT_TRUE(test::recorder().isEmpty()) << test::recorder().texts().join(u'|').toStdString();

    std::cout << "[figure] portal not listening: message after " << notListeningMs
              << " ms; Cancel to a ready window: " << cancelMs << " ms" << std::endl;
    setClock(nullptr);
}

} // namespace
