// bandwatch-screenshots <folder>: takes the README's pictures under a real X server (xvfb-run):
// the main window with the demo account typed in, and the result window's Report tab after a
// check against the demo portal (in-process), at its normal and at its smallest size, and the
// cache tab after it. Writes main-window.png, processing.png, result-report.png,
// result-chart.png, result-summary.png, pace-on-track.png, pace-over.png, result-history.png,
// result-report-minimum.png, result-chart-minimum.png, cache-tab.png, after a second
// check of an account that uses gigabytes a day, result-chart-heavy.png and, while the portal
// asks the guard account for a one-time code, handover.png.
#include "cachefiles.h"
#include "ctltabs.h"
#include "frmmain.h"
#include "frmresult.h"
#include "messages.h"
#include "portalsim.h"
#include "usagerow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QWidget &window, const QString &path)
{
    // The whole window as the screen shows it (browser contents included).
    QPixmap shot = window.screen()->grabWindow(
        0, window.frameGeometry().x(), window.frameGeometry().y(), window.frameGeometry().width(),
        window.frameGeometry().height());
    if (shot.isNull())
        shot = window.grab();
    const bool ok = shot.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// Earlier months of the demo user in the cache, so that the History tab has months to compare:
// four sessions a day, more in some months than in others.
void cacheEarlierMonths(const QString &user, const QDate &today)
{
    QRandomGenerator random(20091);
    const int perDayMB[] = {90, 140, 60, 115, 170, 80};
    for (int back = 1; back <= 6; ++back) {
        const QDate month = QDate(today.year(), today.month(), 1).addMonths(-back);
        QString rows;
        for (int day = 1; day <= month.daysInMonth(); ++day) {
            for (int session = 0; session < 4; ++session) {
                const QString date =
                    QDate(month.year(), month.month(), day).toString(u"dd-MM-yyyy"_s);
                const QString from = date + u" %1:05:00"_s.arg(2 + session * 5, 2, 10, QChar(u'0'));
                const QString to = date + u" %1:55:00"_s.arg(2 + session * 5, 2, 10, QChar(u'0'));
                const qint64 kb = qint64(perDayMB[back - 1]) * 256 + random.bounded(20000);
                bw::UsageRow row{{from, to, QString::number(kb / 10), QString::number(kb - kb / 10),
                                  QString::number(kb), QString::number(session == 0 ? 0 : kb)}};
                bw::appendRowText(rows, row);
            }
        }
        bw::SaveFileData(bw::cacheFolder() +
                             bw::cacheFileName(month.toString(u"yyyy-MM"_s), false, user),
                         rows, true);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"bandwatch"_s);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    QDir().mkpath(folder);

    QTemporaryDir home;
    // Settings and cache files of the run stay in a scratch folder.
    qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toUtf8());
    bw::MessageRecorder messages;
    bw::setMessageSink(&messages);

    cacheEarlierMonths(u"demo"_s, QDate::currentDate());
    // The demo accounts and one that uses gigabytes a day, for the heavy month's chart.
    bw::portalsim::SimConfig config = bw::portalsim::demoConfig(QDate::currentDate());
    bw::portalsim::SimAccount heavy;
    heavy.userId = u"heavy"_s;
    heavy.password = u"heavy123"_s;
    heavy.phones = {u"04710000000"_s};
    {
        // A session a day of 1 to 3.4 GB this month.
        const QDate today = config.today;
        QList<bw::portalsim::UsageRecord> records;
        for (QDate d(today.year(), today.month(), 1); d <= today; d = d.addDays(1)) {
            const qint64 total = 1048576 + qint64(d.day() * 7919 % 25) * 104857;
            const QDateTime from(d, QTime(10, 0), Qt::UTC);
            records.append({{bw::portalsim::portalDateTime(from),
                             bw::portalsim::portalDateTime(from.addSecs(5 * 3600)),
                             QString::number(total / 10), QString::number(total - total / 10),
                             QString::number(total), QString::number(total), u"BROADBAND"_s}});
        }
        heavy.records.insert(
            bw::portalsim::recordsKey(heavy.phones.first(), bw::portalsim::monthKeyOf(today)),
            records);
    }
    config.accounts.append(heavy);
    bw::portalsim::PortalSimulator sim(config);
    if (!sim.start())
        return 1;
    qputenv("BANDWATCH_PORTAL_HOSTS", sim.hostAndPort().toUtf8());

    bw::frmMain window(
        std::make_unique<QSettings>(home.filePath(u"bandwatch.conf"_s), QSettings::IniFormat));
    window.move(40, 40);
    window.show();
    window.createBrowsers();
    window.findChild<QComboBox *>(u"cmbSelfcaresite"_s)->setCurrentIndex(0);
    // The night-unlimited account and plan type show all three row colours.
    window.findChild<QLineEdit *>(u"txtUserName"_s)->setText(u"duo"_s);
    window.findChild<QLineEdit *>(u"txtPassword"_s)->setText(u"duo123"_s);
    window.findChild<QLineEdit *>(u"txtPhoneNumber"_s)->setText(u"04842223344"_s);
    window.findChild<QCheckBox *>(u"chkEnableCache"_s)->setChecked(true);
    window.findChild<QComboBox *>(u"cmbPlanType"_s)->setCurrentIndex(1);
    wait(1500);
    bool ok = save(window, folder + u"/main-window.png"_s);

    bool shown = false;
    bool heavyShown = false;
    QObject::connect(&window, &bw::frmMain::reportReady, &window, [&] {
        QTimer::singleShot(0, &window, [&] {
            bw::frmResult &result = window.resultWindow();
            if (shown) {
                // The heavy month: the value axis's lines stay apart.
                result.resize(980, 760);
                result.move(60, 40);
                result.findChild<bw::ctlTabs *>(u"ctlTabs1"_s)->setSelectedTab(2);
                wait(1500);
                ok = save(result, folder + u"/result-chart-heavy.png"_s) && ok;
                heavyShown = true;
                result.reject();
                return;
            }
            result.resize(980, 760);
            result.move(60, 40);
            wait(4000);
            ok = save(result, folder + u"/result-report.png"_s) && ok;
            auto *tabs = result.findChild<bw::ctlTabs *>(u"ctlTabs1"_s);
            tabs->setSelectedTab(2);
            wait(500);
            ok = save(result, folder + u"/result-chart.png"_s) && ok;
            tabs->setSelectedTab(3);
            wait(500);
            ok = save(result, folder + u"/result-summary.png"_s) && ok;
            // The pace frame under a plan the month keeps within, and under one it outruns.
            auto *plans = result.findChild<QComboBox *>(u"cmbPlans"_s);
            auto *scroll = result.findChild<QScrollArea *>(u"fraSummaryScroll"_s);
            QWidget *pace = result.findChild<QWidget *>(u"fraPace"_s);
            for (const auto &[plan, file] :
                 {std::pair{u"BBG Combo 1111"_s, u"/pace-on-track.png"_s},
                  std::pair{u"BBG 700"_s, u"/pace-over.png"_s}}) {
                plans->setCurrentIndex(plans->findText(plan, Qt::MatchEndsWith));
                wait(300);
                scroll->ensureWidgetVisible(pace, 0, 0);
                wait(500);
                ok = save(result, folder + file) && ok;
            }
            tabs->setSelectedTab(4);
            wait(800);
            ok = save(result, folder + u"/result-history.png"_s) && ok;
            // At the window's smallest size nothing may overlap or be cut.
            tabs->setSelectedTab(1);
            result.resize(result.minimumSizeHint());
            wait(1500);
            ok = save(result, folder + u"/result-report-minimum.png"_s) && ok;
            tabs->setSelectedTab(2);
            wait(500);
            ok = save(result, folder + u"/result-chart-minimum.png"_s) && ok;
            shown = true;
            result.reject();
        });
    });
    window.cmdCalculate_Click();
    // The portal as the walk goes through it, on the "Processing" tab.
    wait(700);
    if (!shown)
        ok = save(window, folder + u"/processing.png"_s) && ok;
    for (int i = 0; i < 600 && !shown; ++i)
        wait(100);
    if (!shown)
        std::printf("no report: %s\n", qPrintable(messages.texts().join(u" | "_s)));
    // The cache tab, which now lists the month just checked.
    window.findChild<bw::ctlTabs *>(u"ctlTabs1"_s)->setSelectedTab(2);
    wait(500);
    ok = save(window, folder + u"/cache-tab.png"_s) && ok;

    window.findChild<bw::ctlTabs *>(u"ctlTabs1"_s)->setSelectedTab(1);
    window.findChild<QLineEdit *>(u"txtUserName"_s)->setText(u"heavy"_s);
    window.findChild<QLineEdit *>(u"txtPassword"_s)->setText(u"heavy123"_s);
    window.findChild<QLineEdit *>(u"txtPhoneNumber"_s)->setText(u"04710000000"_s);
    window.findChild<QComboBox *>(u"cmbPlanType"_s)->setCurrentIndex(0);
    window.cmdCalculate_Click();
    for (int i = 0; i < 900 && !heavyShown; ++i)
        wait(100);
    if (!heavyShown)
        std::printf("no heavy report: %s\n", qPrintable(messages.texts().join(u" | "_s)));

    // The portal asks for a one-time code: the browser is the person's, the bar above it.
    messages.clear();
    window.findChild<QLineEdit *>(u"txtUserName"_s)->setText(u"guard"_s);
    window.findChild<QLineEdit *>(u"txtPassword"_s)->setText(u"guard123"_s);
    window.findChild<QLineEdit *>(u"txtPhoneNumber"_s)->clear();
    window.cmdCalculate_Click();
    QWidget *handOverBar = window.findChild<QWidget *>(u"fraHandOver"_s);
    for (int i = 0; i < 300 && !handOverBar->isVisible() && messages.isEmpty(); ++i)
        wait(100);
    const bool handedOver = handOverBar->isVisible();
    if (handedOver) {
        wait(1500);
        ok = save(window, folder + u"/handover.png"_s) && ok;
    } else {
        std::printf("no hand-over: %s\n", qPrintable(messages.texts().join(u" | "_s)));
    }
    window.cancelCheck();
    bw::setMessageSink(nullptr);
    return ok && shown && heavyShown && handedOver ? 0 : 1;
}
