// The main window when the portal shows a page the walk does not know: the browser handed to the
// person with the bar above it, the ways that ends, the time limit from the settings, and the
// stored portal profile let go once a check has ended. A small server stands in for a portal
// that answers every page with a one-time-code form.
#include "checkcontroller.h"
#include "ctltabs.h"
#include "frmmain.h"
#include "mainwindowtext.h"
#include "settingsstore.h"
#include "testsupport.h"
#include "webenginedocument.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <memory>

using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

// Answers every request with a code form; the start page holds a frame, as the portal's do, so
// that the walk looks at the whole page once its frame has come.
class CodePageServer final
{
public:
    CodePageServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString host() const { return u"127.0.0.1:"_s + QString::number(m_server.serverPort()); }

private:
    static void answer(QTcpSocket *socket)
    {
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray body =
            request.startsWith("GET /note")
                ? QByteArray("<html><body>We sent a code to your phone.</body></html>")
                : QByteArray("<html><body><p>Type the code we sent you</p>"
                             "<input id=\"code\" autofocus>"
                             "<iframe src=\"/note\"></iframe></body></html>");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                      "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

class HandOverTest : public ::testing::Test
{
protected:
    void SetUp() override { test::recorder().clear(); }
    void TearDown() override { test::recorder().clear(); }

    std::unique_ptr<QSettings> store() const
    {
        return std::make_unique<QSettings>(m_dir.filePath(u"bandwatch.conf"_s),
                                           QSettings::IniFormat);
    }
    // The window, showing, with the code-page portal as its only site.
    std::unique_ptr<frmMain> open()
    {
        const QByteArray before = qgetenv("BANDWATCH_PORTAL_HOSTS");
        qputenv("BANDWATCH_PORTAL_HOSTS", m_portal.host().toUtf8());
        auto w = std::make_unique<frmMain>(store());
        qputenv("BANDWATCH_PORTAL_HOSTS", before);
        w->show();
        w->createBrowsers();
        w->findChild<QComboBox *>(u"cmbSelfcaresite"_s)->setCurrentIndex(0);
        w->findChild<QLineEdit *>(u"txtUserName"_s)->setText(u"guard"_s);
        return w;
    }
    static QWidget *bar(frmMain &w) { return w.findChild<QWidget *>(u"fraHandOver"_s); }
    static int tab(frmMain &w, const char *name)
    {
        return w.findChild<ctlTabs *>(QString::fromLatin1(name))->SelectedTab();
    }
    // Whether another browser would get the stored portal profile now.
    static bool profileFree()
    {
        WebEngineDocument other;
        return other.hasStoredProfile();
    }
    static QString runScript(QWebEnginePage *page, const QString &script)
    {
        QString out = u"(no answer)"_s;
        bool done = false;
        page->runJavaScript(script, [&](const QVariant &v) {
            out = v.toString();
            done = true;
        });
        test::waitFor([&] { return done; }, 5000);
        return out;
    }

    QTemporaryDir m_dir;
    CodePageServer m_portal;
};

TEST_F(HandOverTest, TimeLimitComesFromTheSettings)
{
    struct Case
    {
        const char *stored; // nullptr: no such key
        int minutes;
    };
    const Case cases[] = {{nullptr, 10}, {"1", 1},   {"45", 45},  {"120", 120}, {"0", 10},
                          {"121", 10},   {"-3", 10}, {"abc", 10}, {"2.5", 10},  {"", 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        {
            auto s = store();
            s->remove(u"Check/HandOverMinutes"_s);
            if (c.stored)
                s->setValue(u"Check/HandOverMinutes"_s, QString::fromLatin1(c.stored));
        }
        frmMain w(store());
        EXPECT_EQ(w.checkOptions().handOverLimitMs, c.minutes * 60000);
        EXPECT_TRUE(test::recorder().isEmpty())
            << test::recorder().texts().join(u'|').toStdString();
    }
}

// The page a person must answer: the bar above the browser, the window brought forward on the
// Processing tab from wherever it was, the keys going into the page.
TEST_F(HandOverTest, TheBrowserIsHandedToThePerson)
{
    auto w = open();
    QWebEngineView &view = w->portalBrowser();
    EXPECT_TRUE(view.page()->profile()->isOffTheRecord()) << "no check yet: the idle page";
    EXPECT_TRUE(profileFree());
    QSignalSpy started(&w->portalCheck(), &CheckController::handOverStarted);

    w->cmdCalculate_Click();
    EXPECT_FALSE(view.page()->profile()->isOffTheRecord()) << "the check's stored profile";
    EXPECT_FALSE(profileFree()) << "the window's check holds it";
    // Meanwhile the person went to the cache tab and minimised the window.
    w->findChild<ctlTabs *>(u"ctlTabs1"_s)->setSelectedTab(2);
    w->showMinimized();
    ASSERT_TRUE(test::waitFor([&] { return started.count() == 1; }, 15000));
    EXPECT_TRUE(started.first().first().toString().startsWith(u"http://"_s + m_portal.host()));

    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(tab(*w, "ctlTabs1"), 1);
    EXPECT_EQ(tab(*w, "ctlPasswordVersion"), 2);
    ASSERT_TRUE(bar(*w)->isVisible());
    EXPECT_EQ(w->findChild<QLabel *>(u"lblHandOver"_s)->text(),
              u"The portal is asking for something Bandwatch can't answer. Finish this page "
              u"here; Bandwatch carries on when the usage pages appear."_s);
    EXPECT_TRUE(w->findChild<QPushButton *>(u"cmdHandOverCancel"_s)->isVisible());
    EXPECT_TRUE(w->findChild<QPushButton *>(u"cmdCancel"_s)->isEnabled());
    EXPECT_EQ(w->findChild<QLabel *>(u"lblProgress"_s)->text(),
              u"Waiting for you to finish the portal's page\u2026"_s);
    QWidget *focus = w->focusWidget();
    EXPECT_TRUE(focus == &view || view.isAncestorOf(focus));

    // The bar, the progress row and the browser never overlap, at any window size.
    for (const QSize size : {w->minimumSize(), QSize(1200, 850), QSize(900, 1000)}) {
        SCOPED_TRACE(size.width());
        w->resize(size);
        QTest::qWait(50);
        QWidget *processing = w->findChild<QWidget *>(u"fraProcessing"_s);
        const auto in = [&](const QWidget *widget) {
            return QRect(widget->mapTo(processing, QPoint(0, 0)), widget->size());
        };
        const QRect progress = in(w->findChild<QWidget *>(u"prgCheck"_s));
        const QRect barRect = in(bar(*w));
        const QRect browser = in(&view);
        EXPECT_LT(progress.bottom(), barRect.top());
        EXPECT_LT(barRect.bottom(), browser.top());
        EXPECT_EQ(barRect.left(), browser.left());
        EXPECT_EQ(barRect.width(), browser.width());
        EXPECT_GT(browser.height(), 100);
        EXPECT_TRUE(processing->rect().contains(barRect));
        EXPECT_TRUE(processing->rect().contains(browser));
        // The bar's words are not cut off.
        auto *words = w->findChild<QLabel *>(u"lblHandOver"_s);
        EXPECT_GE(words->height(), words->heightForWidth(words->width()));
    }

    // The person types into the page's box.
    ASSERT_EQ(runScript(view.page(), u"document.activeElement.id"_s), u"code"_s);
    QTest::keyClicks(view.focusProxy(), u"4711"_s);
    EXPECT_TRUE(test::waitFor(
        [&] {
            return runScript(view.page(), u"document.getElementById('code').value"_s) == u"4711"_s;
        },
        15000));
    // Esc is the page's too (a list or a box of the portal's may close on it): the check goes on.
    QTest::keyClick(view.focusProxy(), Qt::Key_Escape);
    QTest::qWait(100);
    EXPECT_TRUE(w->isCheckRunning());
    EXPECT_TRUE(bar(*w)->isVisible());

    // The walk carrying on takes the bar away.
    Q_EMIT w->portalCheck().handOverEnded();
    EXPECT_FALSE(bar(*w)->isVisible());
    // Esc stops the check again.
    QTest::keyClick(w->findChild<QPushButton *>(u"cmdCancel"_s), Qt::Key_Escape);
    EXPECT_TRUE(test::waitFor([&] { return !w->isCheckRunning(); }, 15000));
    w.reset();
    EXPECT_TRUE(profileFree()) << "closing the window mid-check lets the profile go";
}

// Every way a hand-over ends: the bar goes, the window is ready for the next check, and the
// stored profile is free again for the automatic and command-line checks.
TEST_F(HandOverTest, EveryEndLetsTheProfileGo)
{
    enum class End
    {
        BarCancel,
        MainCancel,
        TimeLimit,
        CacheCheck,
    };
    for (const End end : {End::BarCancel, End::MainCancel, End::TimeLimit, End::CacheCheck}) {
        SCOPED_TRACE(int(end));
        test::recorder().clear();
        auto w = open();
        QSignalSpy started(&w->portalCheck(), &CheckController::handOverStarted);
        if (end == End::TimeLimit) {
            // The shortest limit the settings allow is a minute: the check is started directly.
            CheckOptions options = w->checkOptions();
            options.handOverLimitMs = 300;
            w->portalCheck().start(m_portal.host(), options);
        } else {
            w->cmdCalculate_Click();
        }
        ASSERT_TRUE(test::waitFor([&] { return started.count() == 1; }, 15000));
        ASSERT_TRUE(bar(*w)->isVisible());
        QWebEngineView &view = w->portalBrowser();

        switch (end) {
        case End::BarCancel:
            QTest::mouseClick(w->findChild<QPushButton *>(u"cmdHandOverCancel"_s), Qt::LeftButton);
            break;
        case End::MainCancel:
            QTest::mouseClick(w->findChild<QPushButton *>(u"cmdCancel"_s), Qt::LeftButton);
            break;
        case End::TimeLimit:
            break;
        case End::CacheCheck:
            w->findChild<ctlTabs *>(u"ctlTabs1"_s)->setSelectedTab(2);
            w->cmdCalculate_Click();
            break;
        }
        ASSERT_TRUE(test::waitFor([&] { return !w->isCheckRunning(); }, 15000));
        EXPECT_FALSE(bar(*w)->isVisible());
        EXPECT_FALSE(w->findChild<QPushButton *>(u"cmdCancel"_s)->isEnabled());
        if (end != End::CacheCheck) {
            EXPECT_EQ(tab(*w, "ctlPasswordVersion"), 1);
        }
        switch (end) {
        case End::TimeLimit:
            ASSERT_EQ(test::recorder().messages().size(), 1);
            EXPECT_EQ(test::recorder().last().text,
                      CheckController::handOverTimeoutMessage(m_portal.host(), 1).text);
            break;
        case End::CacheCheck:
            // The cache is empty: only the cache check's own message.
            EXPECT_EQ(test::recorder().texts(),
                      QStringList{u"Select one cache file to create report"_s});
            break;
        default:
            EXPECT_TRUE(test::recorder().isEmpty())
                << test::recorder().texts().join(u'|').toStdString();
            EXPECT_EQ(w->findChild<QLabel *>(u"lblProgress"_s)->text(),
                      u"The check was cancelled."_s);
            break;
        }
        EXPECT_TRUE(test::waitFor([&] { return view.page()->profile()->isOffTheRecord(); }, 15000))
            << "the browser shows its idle page again";
        EXPECT_TRUE(test::waitFor(profileFree, 3000));

        // And the next check takes the stored profile up again.
        if (end == End::BarCancel) {
            test::recorder().clear();
            w->findChild<ctlTabs *>(u"ctlTabs1"_s)->setSelectedTab(1);
            w->cmdCalculate_Click();
            EXPECT_FALSE(view.page()->profile()->isOffTheRecord());
            EXPECT_FALSE(profileFree());
            ASSERT_TRUE(test::waitFor([&] { return bar(*w)->isVisible(); }, 15000));
            w->cancelCheck();
            EXPECT_TRUE(test::waitFor(profileFree, 3000));
        }
    }
}

} // namespace
