/*
 * Couples a WebEngineDocument to a CheckController by forwarding the document's page-complete and
 * load-failure signals. The document is declared first, so it already exists when the controller
 * is given it.
 */
#include "webenginecheck.h"

namespace bw {

WebEngineCheck::WebEngineCheck(CheckFields &fields, PortalInputSource inputs, GrabbingSink &sink,
                               QObject *parent, int profileWaitMs)
    : QObject(parent)
    , m_document(nullptr, profileWaitMs)
    , m_controller(m_document, fields, std::move(inputs), sink)
{
    connect(&m_document, &WebEngineDocument::DocumentComplete, &m_controller,
            &CheckController::documentComplete);
    connect(&m_document, &WebEngineDocument::loadFailed, &m_controller,
            &CheckController::loadFailed);
}

WebEngineCheck::~WebEngineCheck() = default;

} // namespace bw
