// Where "Remember password" keeps the password, against a scripted keyring: the keyring when it
// answers, the settings file when it does not, and the move out of the settings file.
#include "passwordkeeper.h"
#include "secretstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QTimer>
#include <gtest/gtest.h>

using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

// A keyring held in memory; it answers later on the event loop (as the desktop's does) or at
// once, and can be made unavailable.
class ScriptedKeyring final : public SecretStore
{
public:
    // When false, read, write and remove all answer Unavailable with reason "locked", and write
    // and remove leave entries unchanged.
    bool available = true;
    // True calls done inside the request itself, before the request returns; false delivers the
    // reply from a 1 ms timer on the event loop.
    bool answerAtOnce = false;
    QMap<QString, QString> entries;
    // Each request is logged in order as "read", "write" or "remove" plus the account, so tests
    // can check that no request was made.
    QStringList requests;

    void read(const QString &account, QObject *context, Done done) override
    {
        requests.append(u"read "_s + account);
        // An account with no entry answers NotFound; availability is applied afterwards in answer.
        SecretReply reply{SecretReply::NotFound, {}, {}};
        if (entries.contains(account))
            reply = {SecretReply::Done, entries.value(account), {}};
        answer(reply, context, std::move(done));
    }
    void write(const QString &account, const QString &secret, QObject *context, Done done) override
    {
        requests.append(u"write "_s + account);
        if (available)
            entries.insert(account, secret);
        answer({SecretReply::Done, {}, {}}, context, std::move(done));
    }
    void remove(const QString &account, QObject *context, Done done) override
    {
        requests.append(u"remove "_s + account);
        if (available)
            entries.remove(account);
        answer({SecretReply::Done, {}, {}}, context, std::move(done));
    }

private:
    // Replaces the reply when the store is unavailable, then delivers it. The timer is tied to
    // context, so a reply whose context object has been destroyed is never delivered.
    void answer(SecretReply reply, QObject *context, Done done)
    {
        if (!available)
            reply = {SecretReply::Unavailable, {}, u"locked"_s};
        if (answerAtOnce)
            done(reply);
        else
            QTimer::singleShot(1, context, [reply, done] { done(reply); });
    }
};

struct Started
{
    QStringList read; // passwords reported
};

// Starts the keeper and lets the keyring answer.
Started start(PasswordKeeper &keeper, const QString &account, const QString &filePassword,
              bool remembered)
{
    Started s;
    // Connected before start, because a keyring that answers at once can report the password
    // during start itself.
    QObject::connect(&keeper, &PasswordKeeper::passwordRead, &keeper,
                     [&s](const QString &password) { s.read.append(password); });
    keeper.start(account, filePassword, remembered);
    QElapsedTimer waited;
    waited.start();
    // Polls in 5 ms slices so that timer replies can run, and stops when the keeper leaves
    // Checking or after 5 s.
    while (keeper.place() == PasswordPlace::Checking && waited.elapsed() < 5000) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The slot holds a reference to the local s, so it is cut before s goes out of scope.
    QObject::disconnect(&keeper, &PasswordKeeper::passwordRead, &keeper, nullptr);
    return s;
}

TEST(PasswordKeeper, TheKeyringGivesTheRememberedPasswordAndKeepsItOutOfTheFile)
{
    // Runs the same checks once with replies on the event loop and once with replies inside the
    // request.
    for (bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "answers at once" : "answers later");
        ScriptedKeyring keyring;
        keyring.answerAtOnce = atOnce;
        keyring.entries.insert(u"john"_s, u"s3cret"_s);
        PasswordKeeper keeper(&keyring);
        EXPECT_EQ(start(keeper, u"john"_s, QString(), true).read, QStringList{u"s3cret"_s});
        EXPECT_EQ(keeper.place(), PasswordPlace::Keyring);
        // In the Keyring place, save writes the new password to the keyring and returns an empty
        // string for the file.
        EXPECT_EQ(keeper.save(u"john"_s, u"changed"_s, true), QString());
        EXPECT_EQ(keyring.entries.value(u"john"_s), u"changed"_s);
    }
}

TEST(PasswordKeeper, NothingRememberedReadsNoPasswordButFindsTheKeyring)
{
    ScriptedKeyring keyring;
    keyring.entries.insert(u"john"_s, u"s3cret"_s);
    PasswordKeeper keeper(&keyring);
    // With the box unticked no password is reported, yet the keeper still learns that the keyring
    // answers.
    EXPECT_TRUE(start(keeper, u"john"_s, QString(), false).read.isEmpty());
    EXPECT_EQ(keeper.place(), PasswordPlace::Keyring);
    // Closing with the box unticked forgets the keyring's copy.
    EXPECT_EQ(keeper.save(u"john"_s, u"typed"_s, false), QString());
    EXPECT_FALSE(keyring.entries.contains(u"john"_s));
}

TEST(PasswordKeeper, APasswordInTheSettingsFileMovesIntoTheKeyring)
{
    ScriptedKeyring keyring;
    keyring.entries.insert(u"john"_s, u"stale"_s);
    PasswordKeeper keeper(&keyring);
    // The file's password is the one saved last; the keyring's is not read over it.
    EXPECT_TRUE(start(keeper, u"john"_s, u"from file"_s, true).read.isEmpty());
    // Saving writes the file's password over the stale keyring entry and returns empty, so the
    // file's copy is dropped.
    EXPECT_EQ(keeper.save(u"john"_s, u"from file"_s, true), QString());
    EXPECT_EQ(keyring.entries.value(u"john"_s), u"from file"_s);
}

TEST(PasswordKeeper, WithoutAKeyringTheSettingsFileKeepsThePassword)
{
    struct Case
    {
        const char *what;
        bool haveKeyring;
    };
    // A null store and a store that answers Unavailable both end in SettingsFile; only the second
    // gives a reason.
    for (const Case &c : {Case{"no keyring at all", false}, Case{"a locked keyring", true}}) {
        SCOPED_TRACE(c.what);
        ScriptedKeyring keyring;
        keyring.available = false;
        PasswordKeeper keeper(c.haveKeyring ? &keyring : nullptr);
        EXPECT_TRUE(start(keeper, u"john"_s, u"from file"_s, true).read.isEmpty());
        EXPECT_EQ(keeper.place(), PasswordPlace::SettingsFile);
        EXPECT_EQ(keeper.reason(), c.haveKeyring ? u"locked"_s : QString());
        // Cleared so that only requests made by the two saves below would be seen.
        keyring.requests.clear();
        // With the box ticked, save returns the password for the file to keep; unticked, it
        // returns empty.
        EXPECT_EQ(keeper.save(u"john"_s, u"s3cret"_s, true), u"s3cret"_s);
        EXPECT_EQ(keeper.save(u"john"_s, u"s3cret"_s, false), QString());
        // Not asked again at closing: a keyring that did not answer would hold the window.
        EXPECT_TRUE(keyring.requests.isEmpty());
    }
}

TEST(PasswordKeeper, AKeyringThatFailsAtClosingLeavesThePasswordToTheFile)
{
    ScriptedKeyring keyring;
    PasswordKeeper keeper(&keyring);
    start(keeper, u"john"_s, QString(), true);
    ASSERT_EQ(keeper.place(), PasswordPlace::Keyring);
    QList<PasswordPlace> places;
    QObject::connect(&keeper, &PasswordKeeper::placeChanged, &keeper,
                     [&](PasswordPlace p) { places.append(p); });
    // The keyring goes away after start, so the write at save answers Unavailable. Save then
    // returns the password for the file, and placeChanged fires exactly once.
    keyring.available = false;
    EXPECT_EQ(keeper.save(u"john"_s, u"s3cret"_s, true), u"s3cret"_s);
    EXPECT_EQ(keeper.place(), PasswordPlace::SettingsFile);
    EXPECT_EQ(places, QList<PasswordPlace>{PasswordPlace::SettingsFile});
}

TEST(PasswordKeeper, OneRememberedPasswordWhenTheUserIdChanges)
{
    ScriptedKeyring keyring;
    keyring.entries.insert(u"old"_s, u"one"_s);
    PasswordKeeper keeper(&keyring);
    start(keeper, u"old"_s, QString(), true);
    // Saving under a new user id writes that account and removes the old one, leaving a single
    // entry.
    EXPECT_EQ(keeper.save(u"new"_s, u"two"_s, true), QString());
    EXPECT_EQ(keyring.entries, (QMap<QString, QString>{{u"new"_s, u"two"_s}}));
}

} // namespace
