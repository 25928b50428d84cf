#pragma once

#include <QString>

#include <functional>

class QObject;

namespace bw {

// The answer to one request to a secret store.
struct SecretReply
{
    enum Status
    {
        Done,        // read, written or removed
        NotFound,    // a read found no secret for the account
        Unavailable, // no store answered (none running, locked, refused, too slow)
    };
    Status status = Unavailable;
    QString secret; // what a read found
    QString reason; // why the store is unavailable, for the user
};

// A store of secrets by account name: the desktop keyring. Requests answer asynchronously: `done`
// runs later on the event loop, once, and not at all when `context` has been destroyed by then.
// A store answers within its own time limit, Unavailable when the keyring does not.
class SecretStore
{
public:
    using Done = std::function<void(const SecretReply &)>;

    virtual ~SecretStore();

    virtual void read(const QString &account, QObject *context, Done done) = 0;
    virtual void write(const QString &account, const QString &secret, QObject *context,
                       Done done) = 0;
    // Removing a secret that is not there is Done.
    virtual void remove(const QString &account, QObject *context, Done done) = 0;
};

// The process's keyring (not owned); none installed means no keyring, and remembered passwords
// stay in the settings file. The program installs the desktop's; tests install their own.
void setSecretStore(SecretStore *store);
SecretStore *secretStore();

} // namespace bw
