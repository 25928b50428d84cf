#include "portalbackgroundcheck.h"

#include "mainwindowtext.h"
#include "messages.h"
#include "secretstore.h"
#include "settingsstore.h"
#include "webenginecheck.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace bw {

// Takes the place of the message boxes while a check runs: the first message is the failure.
// Messages are process-wide, so a box the user's own actions raise meanwhile lands here too;
// it is passed on to the sink that was installed before.
class PortalBackgroundCheck::CapturingSink final : public MessageSink
{
public:
    explicit CapturingSink(std::function<void(const QString &)> failed)
        : m_previous(&messageSink())
        , m_failed(std::move(failed))
    {
        setMessageSink(this);
    }
    ~CapturingSink() override { setMessageSink(m_previous); }

    MsgAnswer show(const Message &message) override
    {
        if (!m_done) {
            m_done = true;
            m_failed(message.text);
            return message.defaultButton;
        }
        return m_previous->show(message);
    }

private:
    MessageSink *m_previous;
    std::function<void(const QString &)> m_failed;
    bool m_done = false;
};

PortalBackgroundCheck::PortalBackgroundCheck(std::function<bool()> userCheckRunning,
                                             QObject *parent)
    : BackgroundCheck(parent)
    , m_userCheckRunning(std::move(userCheckRunning))
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kTimeoutSeconds * 1000);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        finish(false, QStringLiteral("The portal did not finish the check within %1 seconds.")
                          .arg(m_timeout.interval() / 1000));
    });
}

PortalBackgroundCheck::~PortalBackgroundCheck()
{
    m_sink.reset();
    delete m_check;
}

bool PortalBackgroundCheck::isBusy() const
{
    return m_running || (m_userCheckRunning && m_userCheckRunning());
}

void PortalBackgroundCheck::start()
{
    if (m_running)
        return;
    m_running = true;

    // The login as the main window stored it.
    const std::unique_ptr<QSettings> store = openSettingsStore();
    StoredSettings stored;
    loadSettings(*store, stored); // a value that cannot be used reads as its default
    if (m_overrides.userName)
        stored.txtUserName = *m_overrides.userName;
    if (m_overrides.phone)
        stored.txtPhoneNumber = *m_overrides.phone;
    const QStringList hosts = selfcareHosts();
    QString problem;
    if (!m_overrides.host && (stored.Selfcaresite < 0 || stored.Selfcaresite >= hosts.size()))
        problem = QStringLiteral("No self-care portal is chosen in the main window.");
    else if (stored.txtUserName.trimmed().isEmpty())
        problem = QStringLiteral("No user id is stored in the main window.");
    else if (!m_overrides.password && stored.chkSavePassword != 1)
        problem = QStringLiteral("Automatic checks need a remembered password.");
    if (!problem.isEmpty()) {
        // Reported after start() returns, as a real check would.
        QTimer::singleShot(0, this, [this, problem] { finish(false, problem); });
        return;
    }

    m_fields = CheckFields();
    m_fields.mstrUserName = stored.txtUserName;
    m_fields.mblnCachingEnabled = stored.mblnCachingEnabled;
    m_phone = stored.txtPhoneNumber;
    m_host = m_overrides.host ? *m_overrides.host : hosts.at(stored.Selfcaresite);
    m_timeout.start();

    // The settings file holds the password only where no keyring answered.
    SecretStore *keyring = secretStore();
    if (m_overrides.password || !stored.txtPassword.isEmpty() || !keyring) {
        m_password = m_overrides.password ? *m_overrides.password : stored.txtPassword;
        QTimer::singleShot(0, this, &PortalBackgroundCheck::walk);
        return;
    }
    keyring->read(stored.txtUserName, this, [this](const SecretReply &reply) {
        if (!m_running)
            return;
        if (reply.status != SecretReply::Done || reply.secret.isEmpty()) {
            finish(false,
                   reply.status == SecretReply::Unavailable && !reply.reason.isEmpty()
                       ? QStringLiteral("The keyring did not give the password: ") + reply.reason
                       : QStringLiteral("Automatic checks need a remembered password."));
            return;
        }
        m_password = reply.secret;
        walk();
    });
}

void PortalBackgroundCheck::walk()
{
    if (!m_running)
        return;
    if (m_password.isEmpty()) {
        finish(false, QStringLiteral("Automatic checks need a remembered password."));
        return;
    }
    m_sink = std::make_unique<CapturingSink>([this](const QString &text) {
        // Leave the walk's own call first; the check ends on the next turn of the loop.
        QTimer::singleShot(0, this, [this, text] { finish(false, text); });
    });
    m_check = new WebEngineCheck(
        m_fields,
        [this] {
            PortalInputs in;
            in.userName = m_fields.mstrUserName;
            in.password = m_password;
            in.phoneNumber = m_phone;
            in.unbilled = m_overrides.billedIndex < 0;
            in.billedIndex = qMax(0, m_overrides.billedIndex);
            return in;
        },
        *this, this, std::min(kProfileWaitSeconds * 1000, m_timeout.interval()));
    CheckController &controller = m_check->controller();
    // The controller's own failures (no answer, a page too slow, ...) say why in one message.
    // A page only the person can answer ends it too (nobody is there to hand the page to): that
    // is told apart, so that the person is asked once instead of reported as a failing portal.
    connect(&controller, &CheckController::failed, this, [this](const Message &message) {
        const bool needsPerson = m_check && m_check->controller().personNeeded();
        QTimer::singleShot(0, this, [this, text = message.text, needsPerson] {
            finish(false, text, needsPerson);
        });
    });
    connect(&controller, &CheckController::cancelled, this, [this] {
        QTimer::singleShot(0, this,
                           [this] { finish(false, QStringLiteral("The check was cancelled.")); });
    });
    controller.start(m_host);
}

void PortalBackgroundCheck::GrabbingFinished()
{
    // Leave the reader's call before the walk and its page go.
    QTimer::singleShot(0, this, [this] { finish(true, QString()); });
}

void PortalBackgroundCheck::finish(bool ok, const QString &error, bool needsPerson)
{
    if (!m_running)
        return;
    m_running = false;
    m_timeout.stop();
    CheckOutcome outcome;
    outcome.ok = ok;
    outcome.error = error.simplified();
    outcome.needsPerson = !ok && needsPerson;
    if (ok) {
        outcome.rows = m_fields.mstrRows;
        outcome.monthKey = m_fields.mstrMonthKey;
        if (!m_fields.mstrCacheFile.isEmpty() && m_fields.mblnCachingEnabled)
            outcome.cacheEntry = QFileInfo(m_fields.mstrCacheFile).completeBaseName();
        outcome.records = int(m_fields.mstrRows.count(QStringLiteral("<TR>"), Qt::CaseInsensitive));
        outcome.newRecords =
            outcome.records -
            int(m_fields.mstrCachedRows.count(QStringLiteral("<TR>"), Qt::CaseInsensitive));
    }
    release();
    m_password.clear();
    Q_EMIT finished(outcome);
}

void PortalBackgroundCheck::release()
{
    m_sink.reset();
    if (m_check) {
        m_check->controller().cancel();
        // The page and its off-the-record profile go with it.
        m_check->deleteLater();
        m_check = nullptr;
    }
}

} // namespace bw
