#pragma once

#include "checkcontroller.h"
#include "checkfields.h"
#include "portalinputs.h"
#include "portalsim.h"
#include "portalwalk.h"
#include "recordingsink.h"
#include "simdata.h"
#include "testsupport.h"
#include "webenginecheck.h"
#include "webenginedocument.h"

#include <QElapsedTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace bw::test {

// The row text the program should build from the simulator's records (oldest first).
QString expectedRowText(const QList<portalsim::UsageRecord> &records);

// A portal check as the main window runs it, on the real browser: the WebEngine document shown
// in a view, the walk driven by its page-complete events, a recording sink for the report.
struct PortalCheck
{
    PortalCheck();

    // Empties the per-check fields, starts the walk at host and waits until the report was
    // started or a message was shown. False when neither happened within timeoutMs.
    bool run(const QString &host, bool caching, int timeoutMs = 90000);

    WebEngineDocument document;
    QWebEngineView view;
    CheckFields fields;
    PortalInputs inputs;
    RecordingSink sink{&fields};
    PortalWalk walk{document, fields, [this] { return inputs; }, sink};
};

// A whole check as the main window and the command line run it: the check controller on the
// real browser, shown in a view, with a recording sink for the report.
struct ControlledCheck
{
    ControlledCheck();

    // Empties the per-check fields, starts the check at host and waits until it ended. False
    // when it did not end within timeoutMs. onProgress, when given, sees every progress step.
    bool run(const QString &host, bool caching, const CheckOptions &options = {},
             int timeoutMs = 180000);

    CheckFields fields;
    PortalInputs inputs;
    RecordingSink sink{&fields};
    WebEngineCheck engine{fields, [this] { return inputs; }, sink};
    QWebEngineView view;
    std::function<void(const CheckProgress &)> onProgress;

    QString ending; // "ok", "failed", "cancelled"; empty while running
    Message failure;
    CheckProgress last;
    qint64 elapsedMs = 0; // from start to the end
};

// A test suite whose tests share one portal simulator: a suite's SetUpTestSuite() calls
// startSimulator() with its accounts; the simulator stops after the suite's last test.
class SimulatorSuite : public ::testing::Test
{
protected:
    static void startSimulator(const portalsim::SimConfig &config);
    static void TearDownTestSuite();
    // The records the simulator serves for a user's phone and month, oldest first, up to its
    // today.
    static QList<portalsim::UsageRecord> records(const QString &userId, const QString &phone,
                                                 QDate month);

    static inline std::unique_ptr<portalsim::SimConfig> s_config;
    static inline std::unique_ptr<portalsim::PortalSimulator> s_sim;
};

} // namespace bw::test
