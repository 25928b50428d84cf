#pragma once

#include "checkfields.h"
#include "portalinputs.h"
#include "portalwalk.h"
#include "recordingsink.h"
#include "webenginedocument.h"

#include <QWebEngineView>

#include <functional>

namespace bw::test {

// Runs the event loop until cond holds or timeoutMs pass; false on time-out.
bool waitFor(const std::function<bool()> &cond, int timeoutMs);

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

} // namespace bw::test
