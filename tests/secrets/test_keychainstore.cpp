// The desktop keyring through QtKeychain against a real Secret Service: gnome-keyring-daemon,
// unlocked, on a private session bus (the program runs itself again inside one, see
// with-keyring.sh); and with no session bus at all, where the settings file keeps the password.
#include "keychainsecretstore.h"
#include "passwordkeeper.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <vector>

using namespace bw;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray mode()
{
    return qgetenv("BW_KEYRING_TEST");
}

// Runs one request and waits for its answer.
template <typename Request>
SecretReply ask(Request request)
{
    std::optional<SecretReply> answer;
    request([&](const SecretReply &reply) { answer = reply; });
    const bool answered = QTest::qWaitFor([&] { return answer.has_value(); }, 20000);
    EXPECT_TRUE(answered);
    return answer.value_or(SecretReply{});
}

class Keyring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (mode() != "keyring")
            GTEST_SKIP() << "runs on the private session bus only";
    }
    SecretReply read(const QString &account)
    {
        return ask([&](SecretStore::Done done) { store.read(account, nullptr, done); });
    }
    SecretReply write(const QString &account, const QString &secret)
    {
        return ask([&](SecretStore::Done done) { store.write(account, secret, nullptr, done); });
    }
    SecretReply remove(const QString &account)
    {
        return ask([&](SecretStore::Done done) { store.remove(account, nullptr, done); });
    }
    std::unique_ptr<QSettings> settingsFile()
    {
        return std::make_unique<QSettings>(m_dir.filePath(u"bandwatch.conf"_s),
                                           QSettings::IniFormat);
    }

    KeychainSecretStore store{u"Bandwatch test"_s};
    QTemporaryDir m_dir;
};

TEST_F(Keyring, KeepsReadsReplacesAndForgetsAPassword)
{
    const QString password = u"p\u00e4ss, \"w\" rd \u0141"_s;
    EXPECT_EQ(read(u"john"_s).status, SecretReply::NotFound);
    ASSERT_EQ(write(u"john"_s, password).status, SecretReply::Done);
    ASSERT_EQ(write(u"mary"_s, u"other"_s).status, SecretReply::Done);
    SecretReply got = read(u"john"_s);
    EXPECT_EQ(got.status, SecretReply::Done);
    EXPECT_EQ(got.secret, password);

    ASSERT_EQ(write(u"john"_s, u"new"_s).status, SecretReply::Done);
    EXPECT_EQ(read(u"john"_s).secret, u"new"_s);
    EXPECT_EQ(read(u"mary"_s).secret, u"other"_s);

    EXPECT_EQ(remove(u"john"_s).status, SecretReply::Done);
    EXPECT_EQ(read(u"john"_s).status, SecretReply::NotFound);
    EXPECT_EQ(remove(u"john"_s).status, SecretReply::Done); // already gone
    EXPECT_EQ(read(u"mary"_s).secret, u"other"_s);
    remove(u"mary"_s);
}

// A password that an older version left enciphered in the settings file moves into the keyring
// at the next save and leaves the file; the run after that finds it in the keyring.
TEST_F(Keyring, APasswordInAnOldSettingsFileMovesIntoTheKeyring)
{
    {
        auto s = settingsFile();
        writeSetting(*s, u"txtUserName"_s, u"ann"_s);
        writeSetting(*s, u"txtPasswordnew"_s, encipherPassword(u"old secret"_s));
        writeSetting(*s, u"chkSavePassword"_s, u"1"_s);
    }
    {
        StoredSettings v;
        auto s = settingsFile();
        ASSERT_TRUE(loadSettings(*s, v).complete());
        ASSERT_EQ(v.txtPassword, u"old secret"_s);
        PasswordKeeper keeper(&store);
        QSignalSpy read(&keeper, &PasswordKeeper::passwordRead);
        keeper.start(v.txtUserName, v.txtPassword, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.place() != PasswordPlace::Checking; }));
        EXPECT_EQ(keeper.place(), PasswordPlace::Keyring);
        EXPECT_EQ(read.count(), 0); // the file's password is the one in the box
        v.txtPassword = keeper.save(v.txtUserName, v.txtPassword, true);
        EXPECT_EQ(v.txtPassword, QString());
        saveSettings(*s, v, false);
    }
    EXPECT_EQ(readSetting(*settingsFile(), u"txtPasswordnew"_s, u"absent"_s), QString());
    EXPECT_EQ(readSetting(*settingsFile(), u"chkSavePassword"_s, {}), u"1"_s);
    EXPECT_EQ(read(u"ann"_s).secret, u"old secret"_s);

    // The next start: nothing in the file, the keyring gives the password.
    StoredSettings v;
    ASSERT_TRUE(loadSettings(*settingsFile(), v).complete());
    EXPECT_EQ(v.txtPassword, QString());
    PasswordKeeper keeper(&store);
    QSignalSpy got(&keeper, &PasswordKeeper::passwordRead);
    keeper.start(v.txtUserName, v.txtPassword, v.chkSavePassword == 1);
    ASSERT_TRUE(got.wait(10000));
    EXPECT_EQ(got.first().first().toString(), u"old secret"_s);
    EXPECT_EQ(keeper.place(), PasswordPlace::Keyring);

    // Unticking "Remember password" forgets it in the keyring too.
    EXPECT_EQ(keeper.save(u"ann"_s, u"old secret"_s, false), QString());
    EXPECT_EQ(read(u"ann"_s).status, SecretReply::NotFound);
}

TEST_F(Keyring, ANewUserIdTakesTheRememberedPasswordsPlace)
{
    ASSERT_EQ(write(u"first"_s, u"one"_s).status, SecretReply::Done);
    PasswordKeeper keeper(&store);
    QSignalSpy got(&keeper, &PasswordKeeper::passwordRead);
    keeper.start(u"first"_s, QString(), true);
    ASSERT_TRUE(got.wait(10000));
    EXPECT_EQ(keeper.save(u"second"_s, u"two"_s, true), QString());
    EXPECT_EQ(read(u"second"_s).secret, u"two"_s);
    EXPECT_EQ(read(u"first"_s).status, SecretReply::NotFound);
    remove(u"second"_s);
}

// A Secret Service that takes every call and never answers: a keyring hung or waiting for an
// unlock prompt nobody answers.
class SilentSecretService final : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override
    {
        return true; // taken, never answered
    }
};

// Such a keyring is given up after the store's time limit, and the settings file keeps the
// password.
TEST(HungKeyring, IsGivenUpAfterTheTimeLimit)
{
    if (mode() != "hung")
        GTEST_SKIP() << "runs on a private session bus without a keyring only";
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"hung"_s);
    ASSERT_TRUE(bus.isConnected());
    SilentSecretService service;
    ASSERT_TRUE(bus.registerVirtualObject(u"/"_s, &service, QDBusConnection::SubPath));
    ASSERT_TRUE(bus.registerService(u"org.freedesktop.secrets"_s));

    KeychainSecretStore store(u"Bandwatch test"_s, 1500);
    QElapsedTimer answeredAfter;
    answeredAfter.start();
    const SecretReply reply =
        ask([&](SecretStore::Done done) { store.read(u"john"_s, nullptr, done); });
    EXPECT_EQ(reply.status, SecretReply::Unavailable);
    EXPECT_TRUE(reply.reason.contains(u"did not answer"_s)) << reply.reason.toStdString();
    std::printf("hung keyring: given up after %lld ms\n",
                static_cast<long long>(answeredAfter.elapsed()));

    PasswordKeeper keeper(&store);
    keeper.start(u"john"_s, QString(), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.place() != PasswordPlace::Checking; }, 10000));
    EXPECT_EQ(keeper.place(), PasswordPlace::SettingsFile);
    EXPECT_EQ(keeper.save(u"john"_s, u"pw"_s, true), u"pw"_s);
    bus.unregisterService(u"org.freedesktop.secrets"_s);
    QDBusConnection::disconnectFromBus(u"hung"_s);
}

// No session bus at all: the keyring is unavailable at once, and the settings file keeps the
// password enciphered, as it always did.
class NoBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (mode() != "nobus")
            GTEST_SKIP() << "runs without a session bus only";
    }
};

TEST_F(NoBus, TheSettingsFileKeepsThePassword)
{
    KeychainSecretStore store(u"Bandwatch test"_s, 3000);
    QElapsedTimer answeredAfter;
    answeredAfter.start();
    const SecretReply reply =
        ask([&](SecretStore::Done done) { store.read(u"john"_s, nullptr, done); });
    EXPECT_EQ(reply.status, SecretReply::Unavailable);
    EXPECT_FALSE(reply.reason.isEmpty());
    std::printf("no bus: the keyring was unavailable after %lld ms (%s)\n",
                static_cast<long long>(answeredAfter.elapsed()), qPrintable(reply.reason));

    QTemporaryDir dir;
    QSettings s(dir.filePath(u"bandwatch.conf"_s), QSettings::IniFormat);
    PasswordKeeper keeper(&store);
    QSignalSpy place(&keeper, &PasswordKeeper::placeChanged);
    keeper.start(u"john"_s, QString(), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.place() != PasswordPlace::Checking; }));
    EXPECT_EQ(keeper.place(), PasswordPlace::SettingsFile);
    EXPECT_FALSE(keeper.reason().isEmpty());

    StoredSettings v;
    v.txtUserName = u"john"_s;
    v.chkSavePassword = 1;
    v.txtPassword = keeper.save(v.txtUserName, u"s3cret"_s, true);
    EXPECT_EQ(v.txtPassword, u"s3cret"_s);
    saveSettings(s, v, false);
    EXPECT_EQ(readSetting(s, u"txtPasswordnew"_s, {}), encipherPassword(u"s3cret"_s));
}

} // namespace

int main(int argc, char **argv)
{
    if (mode().isEmpty()) {
        // Not yet on a private session bus: run again on one, with its own keyring and home.
        std::vector<char *> args{const_cast<char *>("sh"), const_cast<char *>(BW_WITH_KEYRING)};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execvp("sh", args.data());
        std::perror("sh");
        return 1;
    }
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
