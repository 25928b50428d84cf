/*
 * Builds the two end-to-end harnesses on the real WebEngine browser and the simulator suite they
 * run against. PortalCheck passes the document's page-complete events on to the walk, then waits
 * on the recording sink or the message recorder. ControlledCheck turns the controller's end
 * signals into the ending string and waits for it to be set. Each run() resets the per-check
 * fields, the sink count and the recorder before it starts, so one harness can run check after
 * check. SimulatorSuite keeps its config and simulator in statics that last for the whole suite.
 */
#include "portalcheck.h"

#include "usagerow.h"

#include "testsupport.h"

#include <QTimer>

namespace bw::test {

// Each record's six cells are escaped and appended through appendRowText, so the expected text has
// the same row format the program builds; an empty list gives an empty string.
QString expectedRowText(const QList<portalsim::UsageRecord> &records)
{
    QString out;
    for (const portalsim::UsageRecord &r : records) {
        UsageRow row;
        for (int i = 0; i < 6; ++i)
            row.cells[i] = escapeCellText(r.cells[i]);
        appendRowText(out, row);
    }
    return out;
}

PortalCheck::PortalCheck()
{
    view.setPage(document.page());
    view.resize(1000, 700);
    view.show();
    // Without this connection the walk never hears that a page finished, and run() can only time
    // out.
    QObject::connect(&document, &WebEngineDocument::DocumentComplete, &walk,
                     &PortalWalk::DocumentComplete);
}

bool PortalCheck::run(const QString &host, bool caching, int timeoutMs)
{
    fields.clear();
    fields.mstrUserName = inputs.userName;
    fields.mblnCachingEnabled = caching;
    sink.calls = 0;
    recorder().clear();
    walk.start(host);
    // The wait ends on whichever comes first: a GrabbingFinished counted by the sink, or a
    // recorded message. It does not say which of the two it was.
    return waitFor([this] { return sink.calls > 0 || !recorder().isEmpty(); }, timeoutMs);
}

ControlledCheck::ControlledCheck()
{
    view.setPage(engine.page());
    view.resize(1000, 700);
    view.show();
    CheckController &c = engine.controller();
    // last always holds the latest step; onProgress is looked up on each signal, so a test may set
    // or clear it between runs.
    QObject::connect(&c, &CheckController::progressChanged, [this](const CheckProgress &p) {
        last = p;
        if (onProgress)
            onProgress(p);
    });
    QObject::connect(&c, &CheckController::succeeded, [this] { ending = QStringLiteral("ok"); });
    QObject::connect(&c, &CheckController::failed, [this](const Message &m) {
        ending = QStringLiteral("failed");
        failure = m;
    });
    QObject::connect(&c, &CheckController::cancelled,
                     [this] { ending = QStringLiteral("cancelled"); });
}

bool ControlledCheck::run(const QString &host, bool caching, const CheckOptions &options,
                          int timeoutMs)
{
    fields.clear();
    fields.mstrUserName = inputs.userName;
    fields.mblnCachingEnabled = caching;
    sink.calls = 0;
    // Cleared before start because the wait below ends as soon as ending is non-empty; a value
    // left over from the previous run would end it at once.
    ending.clear();
    failure = Message{};
    recorder().clear();
    QElapsedTimer clock;
    clock.start();
    engine.controller().start(host, options);
    const bool ended = waitFor([this] { return !ending.isEmpty(); }, timeoutMs);
    // Taken after the wait, so on a timeout it is about timeoutMs.
    elapsedMs = clock.elapsed();
    return ended;
}

void SimulatorSuite::startSimulator(const portalsim::SimConfig &config)
{
    // The config is kept so records() can look up accounts and today later; on a failed start,
    // ASSERT_TRUE returns from this function.
    s_config = std::make_unique<portalsim::SimConfig>(config);
    s_sim = std::make_unique<portalsim::PortalSimulator>(config);
    ASSERT_TRUE(s_sim->start());
}

void SimulatorSuite::TearDownTestSuite()
{
    s_sim.reset();
    s_config.reset();
}

QList<portalsim::UsageRecord> SimulatorSuite::records(const QString &userId, const QString &phone,
                                                      QDate month)
{
    // The first account with a matching user id is used; with no match the test fails and the list
    // is empty.
    for (const portalsim::SimAccount &account : s_config->accounts) {
        if (account.userId == userId)
            return portalsim::monthRecords(account, phone, month, s_config->today);
    }
    ADD_FAILURE() << "no account " << userId.toStdString();
    return {};
}

} // namespace bw::test
