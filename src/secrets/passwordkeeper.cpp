#include "passwordkeeper.h"

#include "secretstore.h"

#include <QEventLoop>

#include <memory>
#include <optional>

namespace bw {

PasswordKeeper::PasswordKeeper(SecretStore *keyring, QObject *parent)
    : QObject(parent)
    , m_keyring(keyring)
{
    if (!m_keyring)
        m_place = PasswordPlace::SettingsFile;
}

void PasswordKeeper::setPlace(PasswordPlace place, const QString &reason)
{
    m_reason = reason;
    if (m_place == place)
        return;
    m_place = place;
    Q_EMIT placeChanged(place);
}

void PasswordKeeper::start(const QString &account, const QString &filePassword, bool remembered)
{
    m_startAccount = account;
    if (!m_keyring) {
        setPlace(PasswordPlace::SettingsFile);
        return;
    }
    setPlace(PasswordPlace::Checking);
    // The keyring is asked even when nothing is remembered: the window says where a password
    // would go.
    const bool wanted = remembered && filePassword.isEmpty();
    m_keyring->read(account, this, [this, wanted](const SecretReply &reply) {
        if (reply.status == SecretReply::Unavailable) {
            setPlace(PasswordPlace::SettingsFile, reply.reason);
            return;
        }
        setPlace(PasswordPlace::Keyring);
        if (wanted && reply.status == SecretReply::Done && !reply.secret.isEmpty())
            Q_EMIT passwordRead(reply.secret);
    });
}

template <typename Request>
bool PasswordKeeper::await(Request request)
{
    struct Wait
    {
        std::optional<SecretReply> reply;
        QEventLoop *loop = nullptr;
    };
    auto wait = std::make_shared<Wait>();
    request([wait](const SecretReply &reply) {
        wait->reply = reply;
        if (wait->loop)
            wait->loop->quit();
    });
    if (!wait->reply) {
        // The store answers within its time limit; user input waits meanwhile.
        QEventLoop loop;
        wait->loop = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        wait->loop = nullptr;
    }
    // No answer: the program is ending and left every event loop.
    const SecretReply reply =
        wait->reply.value_or(SecretReply{SecretReply::Unavailable, {}, tr("no answer")});
    if (reply.status == SecretReply::Unavailable) {
        setPlace(PasswordPlace::SettingsFile, reply.reason);
        return false;
    }
    return true;
}

QString PasswordKeeper::save(const QString &account, const QString &password, bool remember)
{
    // No keyring answered at start-up: it is not waited for again at closing.
    if (m_place == PasswordPlace::SettingsFile)
        return remember ? password : QString();

    const auto removeEntry = [this](const QString &name) {
        return await([&](SecretStore::Done done) { m_keyring->remove(name, this, done); });
    };
    if (!remember) {
        if (removeEntry(account) && m_startAccount != account)
            removeEntry(m_startAccount);
        return {};
    }
    const bool stored =
        await([&](SecretStore::Done done) { m_keyring->write(account, password, this, done); });
    if (!stored)
        return password;
    setPlace(PasswordPlace::Keyring);
    // One remembered password, as the settings file had: the entry of an earlier user id goes.
    if (m_startAccount != account)
        removeEntry(m_startAccount);
    m_startAccount = account;
    return {};
}

} // namespace bw
