#include "portalcheck.h"

#include "testsupport.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace bw::test {

bool waitFor(const std::function<bool()> &cond, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!cond()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

PortalCheck::PortalCheck()
{
    view.setPage(document.page());
    view.resize(1000, 700);
    view.show();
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
    return waitFor([this] { return sink.calls > 0 || !recorder().isEmpty(); }, timeoutMs);
}

} // namespace bw::test
