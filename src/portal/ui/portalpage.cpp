/*
 * Wraps a web engine page so that JavaScript dialogs never appear and each frame's load event
 * comes back as a signal. The constructor injects a script that carries a random token made for
 * this page. The console handler turns only messages that start with that token into
 * documentComplete.
 */
#include "portalpage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using namespace Qt::StringLiterals;

namespace bw {

PortalPage::PortalPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_token(u"bw-load-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u':')
{
    // Runs in a world of its own, so the portal's scripts neither see the token nor change
    // what the report says.
    QWebEngineScript script;
    script.setName(u"bandwatch-document-complete"_s);
    // Injected at document creation so that the load listener is in place before the load event
    // can fire.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(
        u"(function () {"
        u"  var token = "_s +
        QString::fromUtf8(
            QJsonDocument(QJsonObject{{u"t"_s, m_token}}).toJson(QJsonDocument::Compact)) +
        u".t;"
        u"  window.addEventListener('load', function () {"
        u"    console.info(token + JSON.stringify({top: window === window.top,"
        u"                                         url: String(location.href)}));"
        u"  });"
        u"})();"_s);
    scripts().insert(script);
}

void PortalPage::javaScriptAlert(const QUrl &, const QString &) {}

bool PortalPage::javaScriptConfirm(const QUrl &, const QString &)
{
    return false;
}

bool PortalPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

void PortalPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message,
                                          int, const QString &)
{
    if (!message.startsWith(m_token))
        return;
    // A malformed report parses to an empty object, which gives topLevel false and an empty
    // address.
    const QJsonObject report =
        QJsonDocument::fromJson(QStringView(message).mid(m_token.size()).toUtf8()).object();
    Q_EMIT documentComplete(report.value(u"top"_s).toBool(), report.value(u"url"_s).toString());
}

} // namespace bw
