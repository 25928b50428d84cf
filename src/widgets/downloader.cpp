/*
 * Runs network reads through a QNetworkAccessManager, one reply per key, and turns each reply's
 * progress and end into Progress, Failed and Complete signals. Running keys are kept twice: as a
 * string of NUL-terminated entries that runningKeys() returns, and in a hash from key to reply
 * that lets a restart or the destructor cancel a read. Start adds the key and finished removes it
 * before Complete is raised.
 */
#include "downloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace bw {

namespace {

const QChar kNul = QChar(u'\0');

QNetworkRequest::CacheLoadControl cacheControl(int mode)
{
    // Checked in this order, so a mode with both ForceUpdate and OfflineOperation set (24) reads
    // from the network.
    if (mode & Downloader::ForceUpdate)
        return QNetworkRequest::AlwaysNetwork;
    if (mode & Downloader::OfflineOperation)
        return QNetworkRequest::AlwaysCache;
    if (mode & Downloader::GetFromCacheIfNetFail)
        return QNetworkRequest::PreferNetwork;
    return QNetworkRequest::PreferNetwork;
}

int httpStatus(const QNetworkReply *reply)
{
    // 0 when the response has no status yet.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

Downloader::Downloader(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{}

Downloader::~Downloader()
{
    // Reads still running end without events.
    for (QNetworkReply *reply : std::as_const(m_replies)) {
        // Disconnecting before abort keeps the aborted reply from reaching finished.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void Downloader::setNetworkAccessManager(QNetworkAccessManager *manager)
{
    // A null manager is ignored and the current one kept.
    if (manager)
        m_manager = manager;
}

bool Downloader::isRunning(const QString &key) const
{
    // Whole entries only: "b" is not running because "ab" is.
    const QStringList keys = m_runningKeys.split(kNul, Qt::SkipEmptyParts);
    return keys.contains(key);
}

void Downloader::removeKey(const QString &key)
{
    QStringList keys = m_runningKeys.split(kNul, Qt::SkipEmptyParts);
    keys.removeOne(key);
    m_runningKeys.clear();
    for (const QString &k : std::as_const(keys))
        m_runningKeys += k + kNul;
}

void Downloader::Start(const QString &URL, int CacheMode, const QString &Key)
{
    // Example: Start under key "x" makes m_runningKeys "x" followed by NUL; a second Start under
    // "x" leaves that string as it is and only replaces the reply.
    const QString key = Key.isEmpty() ? URL : Key;
    if (!isRunning(key)) {
        m_runningKeys += key + kNul;
    } else if (QNetworkReply *old = m_replies.take(key)) {
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }

    QNetworkRequest request{QUrl(URL)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, cacheControl(CacheMode));
    // Keeps the raw mode bits on the request, readable later through the reply's request.
    request.setAttribute(QNetworkRequest::User, CacheMode);
    QNetworkReply *reply = m_manager->get(request);
    m_replies.insert(key, reply);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply, url = URL, key](qint64 done, qint64 total) {
                // Qt reports -1 for an unknown total, passed on as 0.
                Q_EMIT Progress(done, total < 0 ? 0 : total, httpStatus(reply), url, key);
            });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, url = URL, key] { finished(reply, url, key); });
}

void Downloader::finished(QNetworkReply *reply, const QString &url, const QString &key)
{
    // Scheduled first, so the reply is freed even when it turns out to be stale.
    reply->deleteLater();
    if (m_replies.value(key) != reply)
        return; // replaced by a restart
    m_replies.remove(key);
    // The key stops running before Complete is raised, so that a handler may start it again.
    removeKey(key);
    QString data;
    if (reply->error() == QNetworkReply::NoError) {
        // Latin-1 maps each byte to one character, whatever the body's real encoding.
        data = QString::fromLatin1(reply->readAll());
    } else {
        Q_EMIT Failed(url, key, reply->errorString());
    }
    // Raised on failure too, with empty data.
    Q_EMIT Complete(url, data, key);
}

} // namespace bw
