#pragma once

#include "backgroundcheck.h"
#include "checkfields.h"
#include "grabbingsink.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace bw {

class WebEngineCheck;

// What a check started from the command line gives instead of the stored login. A password
// given here needs no "Remember password"; billedIndex -1 checks the unbilled month.
struct CheckOverrides
{
    std::optional<QString> host;
    std::optional<QString> userName;
    std::optional<QString> password;
    std::optional<QString> phone;
    int billedIndex = -1;
};

// The automatic check: the check controller of the main window (walk, log reader, time limits)
// on a page of its own that no window shows, with the login the main window remembers (the password
// from the keyring, or from the settings file where no keyring answered). The page and its browser
// profile are created for each check and released after it, so that an idle Bandwatch holds
// no web page. The controller's failure, or a message the walk would show in a box, becomes the
// check's failure text instead; a check that has not ended after kTimeoutSeconds fails.
class PortalBackgroundCheck final : public BackgroundCheck, public GrabbingSink
{
    Q_OBJECT

public:
    static constexpr int kTimeoutSeconds = 180;
    // Another check holding the stored portal profile (the window's, or a command-line one) ends
    // within seconds; without that profile a portal that remembers this device would ask for a
    // one-time code, and this check would wrongly say the person is needed.
    static constexpr int kProfileWaitSeconds = 60;

    // userCheckRunning: whether the user's own check in the main window is under way.
    explicit PortalBackgroundCheck(std::function<bool()> userCheckRunning = {},
                                   QObject *parent = nullptr);
    ~PortalBackgroundCheck() override;

    // The time limit of one check (tests shorten it).
    void setTimeoutSeconds(int seconds) { m_timeout.setInterval(seconds * 1000); }

    // Used by the checks that start after it.
    void setOverrides(const CheckOverrides &overrides) { m_overrides = overrides; }

    void start() override;
    bool isBusy() const override;

    void GrabbingFinished() override;

private:
    void walk();
    void finish(bool ok, const QString &error, bool needsPerson = false);
    void release();

    std::function<bool()> m_userCheckRunning;
    CheckOverrides m_overrides;
    CheckFields m_fields;
    QString m_password;
    QString m_phone;
    QString m_host;
    // Created per check, gone between checks.
    WebEngineCheck *m_check = nullptr;
    class CapturingSink;
    std::unique_ptr<CapturingSink> m_sink;
    QTimer m_timeout;
    bool m_running = false;
};

} // namespace bw
