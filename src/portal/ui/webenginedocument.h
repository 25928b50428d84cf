#pragma once

#include "portaldocument.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEnginePage;

namespace bw {

// What went wrong with a load, in words for a message ("the connection was refused: ..."); empty
// when the load did not fail (or was only replaced by another).
QString loadFailureReason(const QWebEngineLoadingInfo &info);

class PortalPage;
class PortalProfile;

// The portal browser on Qt WebEngine: the stored portal profile when no other browser holds it
// (the portal's lasting cookies, such as a remembered device; see PortalProfile), otherwise an
// off-the-record one, and a silent page whose every finished document, frame or top-level, raises
// DocumentComplete. The document operations run as JavaScript in the page's top window and
// reach the addressed frame through window.frames (the portal's frames share its origin); their
// answers arrive later, through the callbacks.
//
// Show it in a view with view->setPage(document.page()).
class WebEngineDocument final : public QObject, public PortalDocument
{
    Q_OBJECT
public:
    // profileWaitMs: how long to wait for the stored portal profile when another browser holds
    // it (PortalProfile::open).
    explicit WebEngineDocument(QObject *parent = nullptr, int profileWaitMs = 0);
    ~WebEngineDocument() override;

    QWebEnginePage *page() const;
    // On the stored portal profile, rather than an off-the-record one.
    bool hasStoredProfile() const;

    void Navigate(const QString &address) override;
    void Navigate2(const QString &address, const QString &targetFrame, Done done) override;
    void setFormElementValue(const FramePath &frame, int form, const QString &name,
                             const QString &value, Done done) override;
    void setElementValue(const FramePath &frame, const QString &id, const QString &value,
                         Done done) override;
    void clickElement(const FramePath &frame, const QString &id, Done done) override;
    void elementsByTagName(const FramePath &frame, const QString &tag,
                           std::function<void(std::optional<QList<ElementText>>)> done) override;
    void optionTexts(const FramePath &frame, const QString &id,
                     std::function<void(std::optional<QStringList>)> done) override;
    void probeElements(const QList<ElementProbe> &probes,
                       std::function<void(std::optional<QList<bool>>)> done) override;
    void readLogPage(const FramePath &frame, const LogPageQuery &query,
                     std::function<void(LogPageRead)> done) override;
    void clickAt(const FramePath &frame, const QString &formName, const DomPath &path,
                 Done done) override;

Q_SIGNALS:
    // The page-complete event: once per finished frame document and once for the top-level
    // document (topLevel true).
    void DocumentComplete(bool topLevel, const QString &address);
    // The top-level document could not be loaded (no connection, unknown name, certificate
    // refused, an HTTP error status); reason in words.
    void loadFailed(const QString &address, const QString &reason);

private:
    // Runs body (a JavaScript function body that sees its arguments as `a` and the helpers
    // frameDoc(path) and at(element, steps)) with args; answer gets the JSON value it returned,
    // or an undefined value when the script failed.
    void run(const QString &body, const QJsonObject &args, bool pageWorld,
             std::function<void(const QJsonValue &)> answer);
    void runBool(const QString &body, const QJsonObject &args, Done done);

    void loadingChanged(const QWebEngineLoadingInfo &info);

    std::unique_ptr<PortalProfile> m_profile;
    PortalPage *m_page;
};

} // namespace bw
