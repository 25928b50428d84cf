#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace bw {

// Fetches the contents of addresses in the background and hands them back as text. Several reads
// can run at once, each known by a key; starting again under a running key restarts the read.
// Every signal is delivered on the thread the downloader lives in (the user-interface thread).
class Downloader final : public QObject
{
    Q_OBJECT

public:
    // Read options for Start's CacheMode, as bits.
    enum CacheModeBits : int
    {
        OfflineOperation = 8, // only from the cache
        ForceUpdate = 16,     // never from the cache
        Resynchronize = 512,  // check the cache against the server
        GetFromCacheIfNetFail = 0x80000,
    };

    explicit Downloader(QObject *parent = nullptr);
    ~Downloader() override;

    // Starts reading URL under Key (or under URL when Key is empty), cancelling a read that
    // runs under the same key: the cancelled read raises no Complete.
    void Start(const QString &URL, int CacheMode = 0, const QString &Key = QString());

    // The running keys, each followed by a NUL character, in the order they were started.
    QString runningKeys() const { return m_runningKeys; }
    bool isRunning(const QString &key) const;

    // The network access the reads use (by default the downloader's own).
    void setNetworkAccessManager(QNetworkAccessManager *manager);
    QNetworkAccessManager *networkAccessManager() const { return m_manager; }

Q_SIGNALS:
    // A read has finished. Data is the body, one character per byte (Latin-1), or empty when no
    // bytes arrived or the read failed (Failed comes first then). The key is no longer running
    // when this is raised.
    void Complete(const QString &URL, const QString &Data, const QString &Key);
    // Bytes read so far, bytes expected (0 when unknown), and the server's HTTP status (0 until
    // the response headers have arrived).
    void Progress(qint64 BytesDone, qint64 BytesTotal, int Status, const QString &URL,
                  const QString &Key);
    // A read failed (network error, or an HTTP error status); raised just before its Complete.
    void Failed(const QString &URL, const QString &Key, const QString &Description);

private:
    void finished(QNetworkReply *reply, const QString &url, const QString &key);
    void removeKey(const QString &key);

    QNetworkAccessManager *m_manager = nullptr;
    QString m_runningKeys;
    QHash<QString, QNetworkReply *> m_replies;
};

} // namespace bw
