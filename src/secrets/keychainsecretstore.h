#pragma once

#include "secretstore.h"

#include <QObject>

namespace QKeychain {
class Job;
}

namespace bw {

// The desktop keyring through QtKeychain: the Secret Service (GNOME Keyring, KeePassXC, KWallet's
// bridge) on the session bus. Entries are named by account under the service name. A request
// the keyring leaves unanswered (locked and waiting for its unlock prompt, a hung service) is
// answered Unavailable after the time limit; its late result is dropped.
class KeychainSecretStore final : public QObject, public SecretStore
{
public:
    static constexpr int kDefaultTimeLimitMs = 5000;

    explicit KeychainSecretStore(const QString &service = QStringLiteral("Bandwatch"),
                                 int timeLimitMs = kDefaultTimeLimitMs, QObject *parent = nullptr);

    void read(const QString &account, QObject *context, Done done) override;
    void write(const QString &account, const QString &secret, QObject *context, Done done) override;
    void remove(const QString &account, QObject *context, Done done) override;

private:
    void run(QKeychain::Job *job, QObject *context, Done done);

    QString m_service;
    int m_timeLimitMs;
};

} // namespace bw
