/*
 * Runs each read, write or remove as a QtKeychain job under the service name. The answer comes
 * through run(), which races the job's finished signal against a single-shot timer. A shared
 * record lets only the first of the two reach done. That record also skips done when a context was
 * given and has since been destroyed. Job error codes are mapped onto SecretReply statuses.
 */
#include "keychainsecretstore.h"

#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace bw {

KeychainSecretStore::KeychainSecretStore(const QString &service, int timeLimitMs, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_timeLimitMs(timeLimitMs)
{}

void KeychainSecretStore::read(const QString &account, QObject *context, Done done)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(account);
    run(job, context, std::move(done));
}

void KeychainSecretStore::write(const QString &account, const QString &secret, QObject *context,
                                Done done)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(account);
    job->setTextData(secret);
    run(job, context, std::move(done));
}

void KeychainSecretStore::remove(const QString &account, QObject *context, Done done)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(account);
    run(job, context, std::move(done));
}

void KeychainSecretStore::run(QKeychain::Job *job, QObject *context, Done done)
{
    // The job has no parent and deletes itself when it finishes: the keyring library holds on
    // to it until then, even past the time limit.
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a plain-text copy of its own
    // The record is shared by both lambdas. answered drops whichever of timeout and finished comes
    // second. hadContext separates a null context, which is always answered, from one that was
    // destroyed, whose QPointer has turned null.
    struct Pending
    {
        bool answered = false;
        QPointer<QObject> context;
        bool hadContext = false;
        Done done;
    };
    auto pending = std::make_shared<Pending>();
    pending->context = context;
    pending->hadContext = context != nullptr;
    pending->done = std::move(done);
    const auto answer = [pending](const SecretReply &reply) {
        if (pending->answered)
            return;
        pending->answered = true;
        // The reply still counts as given, so a later signal cannot reach done either.
        if (pending->hadContext && !pending->context)
            return;
        pending->done(reply);
    };

    // The timer is parented to the store. Both connections use the store as context, so neither
    // slot runs after the store is destroyed.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [answer, timer, limit = m_timeLimitMs] {
        timer->deleteLater();
        answer({SecretReply::Unavailable,
                {},
                tr("the desktop keyring did not answer within %1 s").arg(limit / 1000.0)});
    });
    // The timer is held through a QPointer because a late finish comes after the timeout has
    // already scheduled the timer's deletion.
    connect(job, &QKeychain::Job::finished, this,
            [answer, timer = QPointer<QTimer>(timer)](QKeychain::Job *finished) {
                if (timer) {
                    timer->stop();
                    timer->deleteLater();
                }
                SecretReply reply;
                switch (finished->error()) {
                case QKeychain::NoError:
                    reply.status = SecretReply::Done;
                    // Only a read job carries text; write and delete replies leave secret empty.
                    if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                        reply.secret = read->textData();
                    break;
                // For a read, a missing entry is NotFound; for a delete, it is Done.
                case QKeychain::EntryNotFound:
                    // Removing what is not there has done its work.
                    reply.status = qobject_cast<QKeychain::DeletePasswordJob *>(finished)
                                       ? SecretReply::Done
                                       : SecretReply::NotFound;
                    break;
                default:
                    reply.status = SecretReply::Unavailable;
                    reply.reason = finished->errorString();
                    break;
                }
                answer(reply);
            });
    // The time limit counts from just before the job starts. A default of 5000 ms reads "5 s" in
    // the timeout reason.
    timer->start(m_timeLimitMs);
    job->start();
}

} // namespace bw
