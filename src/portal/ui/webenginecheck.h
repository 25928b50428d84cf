#pragma once

#include "checkcontroller.h"
#include "webenginedocument.h"

#include <QObject>

class QWebEnginePage;

namespace bw {

// A portal check on the real web engine: a WebEngineDocument (its own off-the-record profile and
// page) whose page-complete and load-failure events drive a CheckController. Show page() in a
// view to let the user watch, or leave it unshown for a check without a window; deleting this
// object releases the page and its profile.
class WebEngineCheck final : public QObject
{
    Q_OBJECT
public:
    // profileWaitMs: see WebEngineDocument.
    WebEngineCheck(CheckFields &fields, PortalInputSource inputs, GrabbingSink &sink,
                   QObject *parent = nullptr, int profileWaitMs = 0);
    ~WebEngineCheck() override;

    WebEngineDocument &document() { return m_document; }
    QWebEnginePage *page() const { return m_document.page(); }
    CheckController &controller() { return m_controller; }

private:
    WebEngineDocument m_document;
    CheckController m_controller;
};

} // namespace bw
