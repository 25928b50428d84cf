#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

namespace bw {

// The portal browser's page: silent (no JavaScript dialogs; alerts vanish, confirmations and
// prompts are declined) and reporting every finished document. A script injected into every
// frame reports its window's load event with a token only this page knows; the report becomes
// documentComplete, marked top-level for the top window.
class PortalPage final : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit PortalPage(QWebEngineProfile *profile, QObject *parent = nullptr);

Q_SIGNALS:
    void documentComplete(bool topLevel, const QString &address);

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    QString m_token;
};

} // namespace bw
