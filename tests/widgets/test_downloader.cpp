/*
 * Tests Downloader against TinyHttpServer, a loopback HTTP server on a free port that runs on the
 * same event loop the test waits in. The fixture appends every Complete(url, data, key) to
 * completed, and tests wait on its size with QTest::qWaitFor so both server and downloader keep
 * running. The expectations show reads keyed by the address when no key is given, runningKeys as a
 * list of keys each followed by a NUL, a repeated key restarting its read, and failures still
 * completing with empty data.
 */
#include "downloader.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using bw::Downloader;

namespace {

// A small HTTP/1.1 server on loopback, running on the test's own event loop:
//   /hello    "Hello, world"
//   /empty    no body
//   /bytes    five bytes, among them 0xE9, 0xFF and a NUL
//   /big      256 KiB with its length announced
//   /slow...  "slow" after 300 ms
//   /missing  404 with a body
class TinyHttpServer final : public QTcpServer
{
public:
    TinyHttpServer()
    {
        // One newConnection signal may cover several pending connections, so all of them are
        // drained.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
        // Port 0 lets the system pick a free port; url() reads it back with serverPort.
        listen(QHostAddress::LocalHost, 0);
    }

    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(path));
    }

    int requests = 0;

private:
    void serve(QTcpSocket *socket)
    {
        // The socket deletes itself on disconnect, and send() disconnects after writing, so each
        // connection serves a single request.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Data can arrive in pieces, so bytes collect per socket until the blank line that
            // ends the headers; any request body is ignored.
            m_pending[socket] += socket->readAll();
            const QByteArray request = m_pending[socket];
            if (!request.contains("\r\n\r\n"))
                return;
            m_pending.remove(socket);
            ++requests;
            // The path is the second space-separated word of the request line, "/hello" from "GET
            // /hello HTTP/1.1"; if it is missing, value(1) gives an empty array, which falls
            // through to the 404.
            const QByteArray path = request.split(' ').value(1);
            respond(socket, path);
        });
    }

    static void send(QTcpSocket *socket, int status, const QByteArray &body)
    {
        // Every status other than 200 is labelled Not Found; the length header tells the client
        // where the body ends before the connection closes.
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(status) +
                                (status == 200 ? " OK" : " Not Found") +
                                "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head + body);
        socket->disconnectFromHost();
    }

    void respond(QTcpSocket *socket, const QByteArray &path)
    {
        if (path == "/hello") {
            send(socket, 200, "Hello, world");
        } else if (path == "/empty") {
            send(socket, 200, QByteArray());
        } else if (path == "/bytes") {
            // The length 5 is given explicitly because the literal holds a NUL.
            send(socket, 200, QByteArray("A\xE9\xFF\0B", 5));
        } else if (path == "/big") {
            send(socket, 200, QByteArray(256 * 1024, 'x'));
        } else if (path.startsWith("/slow")) {
            // The timer's context is the socket, so deleting the socket cancels it; the QPointer
            // and state check skip a socket that is already closing when the 300 ms pass.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(300, socket, [guarded] {
                if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
                    send(guarded, 200, "slow");
            });
        } else {
            send(socket, 404, "no such page");
        }
    }

    QHash<QTcpSocket *, QByteArray> m_pending;
};

struct Completed
{
    QString url;
    QString data;
    QString key;
    // The defaulted comparison lets EXPECT_EQ compare whole records.
    bool operator==(const Completed &) const = default;
};

class DownloaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        QObject::connect(&downloader, &Downloader::Complete,
                         [this](const QString &url, const QString &data, const QString &key) {
                             completed.append({url, data, key});
                         });
    }

    bool waitForCompletions(qsizetype count)
    {
        // qWaitFor keeps processing events while it polls, for at most 10 seconds.
        return QTest::qWaitFor([&] { return completed.size() >= count; }, 10000);
    }

    TinyHttpServer server;
    Downloader downloader;
    QList<Completed> completed;
};

} // namespace

TEST_F(DownloaderTest, CompletesWithTheBodyUnderTheAddressAsKey)
{
    const QString url = server.url("/hello");
    downloader.Start(url);
    // With no key given, the key is the address itself, listed with a trailing NUL while the read
    // runs.
    EXPECT_EQ(downloader.runningKeys(), url + QChar(u'\0'));
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(completed.first(), (Completed{url, QStringLiteral("Hello, world"), url}));
    EXPECT_EQ(downloader.runningKeys(), QString());
}

TEST_F(DownloaderTest, EveryByteBecomesOneCharacter)
{
    downloader.Start(server.url("/bytes"), 0, QStringLiteral("k"));
    ASSERT_TRUE(waitForCompletions(1));
    const QChar chars[] = {QChar(u'A'), QChar(0xE9), QChar(0xFF), QChar(u'\0'), QChar(u'B')};
    const QString expected(chars, 5);
    EXPECT_EQ(completed.first().data, expected);
}

TEST_F(DownloaderTest, AReadWithNoBytesCompletesWithEmptyData)
{
    downloader.Start(server.url("/empty"), 0, QStringLiteral("nothing"));
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(completed.first().data, QString());
    EXPECT_EQ(completed.first().key, QStringLiteral("nothing"));
}

TEST_F(DownloaderTest, AFailedReadIsReportedAndCompletesWithEmptyData)
{
    QStringList failures;
    QObject::connect(
        &downloader, &Downloader::Failed,
        [&](const QString &, const QString &key, const QString &) { failures << key; });
    downloader.Start(server.url("/missing"), 0, QStringLiteral("a"));
    // Nothing listens on port 1.
    downloader.Start(QStringLiteral("http://127.0.0.1:1/"), 0, QStringLiteral("b"));
    // A 404 and a refused connection both emit Failed and still Complete, with empty data; their
    // order is not fixed, hence the sort.
    ASSERT_TRUE(waitForCompletions(2));
    failures.sort();
    EXPECT_EQ(failures, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    for (const Completed &c : completed)
        EXPECT_EQ(c.data, QString()) << c.key.toStdString();
    EXPECT_EQ(downloader.runningKeys(), QString());
}

TEST_F(DownloaderTest, StartingARunningKeyAgainRestartsTheRead)
{
    const QString url = server.url("/slow");
    downloader.Start(url);
    // Waiting until the server has seen the first request makes the restart cancel a read actually
    // in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests == 1; }, 5000));
    downloader.Start(url);
    // The restart reuses the key, so it is listed only once.
    EXPECT_EQ(downloader.runningKeys(), url + QChar(u'\0'));
    ASSERT_TRUE(waitForCompletions(1));
    QTest::qWait(500); // the first read would have finished by now
    EXPECT_EQ(completed.size(), 1);
    EXPECT_EQ(completed.first().data, QStringLiteral("slow"));
    // Two requests reached the server but only one Complete arrived, so the cancelled read emits
    // nothing.
    EXPECT_EQ(server.requests, 2);
}

TEST_F(DownloaderTest, DifferentKeysRunSideBySide)
{
    downloader.Start(server.url("/slow"), 0, QStringLiteral("first"));
    downloader.Start(server.url("/hello"), 0, QStringLiteral("second"));
    EXPECT_EQ(downloader.runningKeys(),
              QStringLiteral("first") + QChar(u'\0') + QStringLiteral("second") + QChar(u'\0'));
    ASSERT_TRUE(waitForCompletions(1));
    // /hello answers at once while /slow waits 300 ms, so "second" completes first and "first"
    // stays listed.
    EXPECT_EQ(completed.first().key, QStringLiteral("second"));
    EXPECT_TRUE(downloader.isRunning(QStringLiteral("first")));
    EXPECT_EQ(downloader.runningKeys(), QStringLiteral("first") + QChar(u'\0'));
    ASSERT_TRUE(waitForCompletions(2));
    EXPECT_EQ(completed.last(),
              (Completed{server.url("/slow"), QStringLiteral("slow"), QStringLiteral("first")}));
}

TEST_F(DownloaderTest, KeysMatchWholeEntriesOnly)
{
    downloader.Start(server.url("/slow1"), 0, QStringLiteral("ab"));
    downloader.Start(server.url("/slow2"), 0, QStringLiteral("b")); // not a restart of "ab"
    // Two completions are needed: had "b" matched inside "ab", that read would have been cancelled
    // and only one would arrive.
    ASSERT_TRUE(waitForCompletions(2));
    EXPECT_EQ(server.requests, 2);
}

TEST_F(DownloaderTest, ACompleteHandlerMayStartTheSameKeyAgain)
{
    int restarts = 0;
    QObject::connect(&downloader, &Downloader::Complete,
                     [&](const QString &url, const QString &, const QString &key) {
                         // Only the first completion restarts; the key started from inside its own
                         // Complete handler must run a fresh read that completes as well.
                         if (restarts++ == 0)
                             downloader.Start(url, 0, key);
                     });
    downloader.Start(server.url("/hello"), 0, QStringLiteral("again"));
    ASSERT_TRUE(waitForCompletions(2));
    EXPECT_EQ(downloader.runningKeys(), QString());
}

TEST_F(DownloaderTest, ProgressReportsBytesTotalAndStatus)
{
    qint64 lastDone = 0;
    qint64 total = -1;
    int status = 0;
    int reports = 0;
    QObject::connect(
        &downloader, &Downloader::Progress,
        [&](qint64 done, qint64 expected, int code, const QString &, const QString &key) {
            EXPECT_EQ(key, QStringLiteral("big"));
            // The bytes done may never go backwards between reports.
            EXPECT_GE(done, lastDone);
            lastDone = done;
            total = expected;
            status = code;
            ++reports;
        });
    // ForceUpdate is passed as the flags argument; /big announces its length, so Progress can
    // report a known total.
    downloader.Start(server.url("/big"), Downloader::ForceUpdate, QStringLiteral("big"));
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_GT(reports, 0);
    EXPECT_EQ(lastDone, 256 * 1024);
    EXPECT_EQ(total, 256 * 1024);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(completed.first().data.size(), 256 * 1024);
}
